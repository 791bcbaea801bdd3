#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets into tests/fuzz/corpus/<target>/.

The seeds are the table tests' inputs and their near relatives: Persian and Arabic-Indic
digits, other separators, right-to-left marks, NUL, and lone surrogates in (invalid) UTF-8.
Each is written as UTF-8; a few are also written as UTF-16LE, which the targets read too.
Run it again after changing the lists; it replaces the folders.
"""
import hashlib
import pathlib
import shutil

RLM, LRM, ALM = "\u200f", "\u200e", "\u061c"
LONE_HIGH = b"\xed\xa0\x80"  # U+D800 written as UTF-8, which no decoder should accept
LONE_LOW = b"\xed\xb0\x80"   # U+DC00

DATES = [
    "1405/06/01", "1405/6/1", " 1405/06/01 ", "1405-06-01", "۱۴۰۵/۰۶/۰۱", "١٤٠٥/٠٦/٠١",
    "۱۴۰۵/6/۰۱", "1403/12/30", "1404/12/30", "1405/13/01", "1405/00/10", "1405/06/00",
    "1405/06/31", "1405/07/31", "1405/12/29", "1300/01/01", "1469/12/30", "0001/01/01",
    "9999/12/29", "99999/01/01", "2147483647/01/01", "-1405/06/01", "+1405/06/01",
    "1405/06", "1405/06/01/01", "1405//01", "/06/01", "1405/06/", "14050601", "1405.06.01",
    "1405 / 06 / 01", "1405\\06\\01", "1405٫06٫01", "1405،06،01", "1405٬06٬01",
    "１４０５/０６/０１", "فردا", "امروز", "", " ", "\t1405/06/01\n",
    RLM + "1405/06/01", "1405/06/01" + RLM, LRM + "۱۴۰۵/۰۶/۰۱", ALM + "1405/06/01",
    "1405/06/01\x00", "1405\x00/06/01", "\x00", "1405-09-29", "۱۴۰۵-۰۶-۰۱", "05/06/01", "1405/06-01",
    "1405/06/001", "1405/06/+1", "1405/ 6/01", "1405/06/1x", "0000/01/01", "0405/01/01",
]
TIMES = [
    "14:30", "9:05", "09:05", "0:00", "00:00", "23:59", "24:00", "24:30", "25:00", "14:60",
    "14", "14:", ":30", "14:30:00", "14:30:59", "14.30", "۱۴:۳۰", "١٤:٣٠", "٢٣:٥٩", "۹:۰۵",
    " 14:30 ", "014:30", "14:030", "1:5", "14:3a", "14:-5", "-1:30", "+9:05", "14٫30", "14 : 30",
    "ساعت دو", "２:３０", "", "   ", RLM + "14:30", "14:30" + RLM, LRM + "۱۴:۳۰", ALM + "9:05",
    "14:30\x00", "14\x00:30", "99999999999:00", "9:30", "۹:۳۰", "١٤:٠٥", " 08:15 ", "9:5", "12:60",
    "1430", "ab:cd",
]
PAIRS = [
    ("1405/06/01", "14:30"), ("1405/06/01", "۱۴:۳۰"), ("1405/06/01", "١٤:٣٠"), ("1405/06/01", "14.30"),
    ("1405/06/01", "14:30:59"), (" 1405/06/01 ", " 14:30 "), ("1405-06-01", "14:30"),
    ("۱۴۰۵/۰۶/۰۱", "14:30"), ("1405/6/1", "9:05"), ("1405/06/01", "00:00"), ("1405/06/01", "24:00"),
    ("1405/06/31", "24:00"), ("1403/12/30", "14:30"), ("1403/12/30", "24:00"), ("1404/12/30", "14:30"),
    ("1405/13/01", "14:30"), ("1405/06", "14:30"), ("1405/06/01/01", "14:30"), ("فردا", "14:30"),
    ("1405/06/01", "ساعت دو"), ("1405/06/01", "25:00"), ("1405/06/01", "14:60"), ("1405/06/01", ""),
    ("", "14:30"), (RLM + "1405/06/01", "14:30" + RLM), ("1405/06/01\x00", "14:30"),
    ("2147483647/01/01", "14:30"), ("99999/12/29", "24:00"), ("0/1/1", "0:0"),
    ("1405/06/01", "2147483648:00"), ("٠٠٠١/٠١/٠١", "٢٤:٠٠"),
]

UTF16_TEXTS = ["1405/06/01", "14:30", "۱۴۰۵/۰۶/۰۱", "١٤:٣٠"]
SEARCHES = [
    "رضايي", "رضایی", "موسى", "كار", "مدرسة", "خانۀ", "۱۲۳۴", "٥٦٧٨", "مـــدیر", "مُدَیِّرٌ", "رحمٰن",
    "می\u200cشود", "نامه\u00a0اداری", "a  b\n\tc", "ISO Report", "  نامه \u200c", "", " ", "50%_a\\b",
    "İstanbul", "ΣΊΣΥΦΟΣ", "ـ ـ", "\u064b\u064c", RLM + "نامه", "x\x00y",
]


def utf8(text):
    return text.encode("utf-8")


def with_surrogates(texts):
    """The texts with a lone surrogate put in front and behind, as raw UTF-8 bytes."""
    out = []
    for t in texts[:3]:
        out += [LONE_HIGH + utf8(t), utf8(t) + LONE_LOW, utf8(t)[:2] + LONE_HIGH + utf8(t)[2:]]
    return out


def utf16(texts):
    out = [t.encode("utf-16-le") for t in texts]
    # A lone high surrogate, a lone low one and a reversed pair among the digits.
    out.append("1405/06/01".encode("utf-16-le") + b"\x00\xd8")
    out.append(b"\x00\xdc" + "14:30".encode("utf-16-le"))
    out.append("14".encode("utf-16-le") + b"\x00\xdc\x00\xd8" + ":30".encode("utf-16-le"))
    return out


def write(target, seeds):
    folder = pathlib.Path(__file__).resolve().parent / "corpus" / target
    shutil.rmtree(folder, ignore_errors=True)
    folder.mkdir(parents=True)
    for seed in dict.fromkeys(seeds):  # no duplicates, order kept
        (folder / hashlib.sha1(seed).hexdigest()[:16]).write_bytes(seed)


dates = [utf8(d) for d in DATES] + with_surrogates(DATES)
times = [utf8(t) for t in TIMES] + with_surrogates(TIMES)
pairs = [utf8(d + "\n" + t) for d, t in PAIRS] + [LONE_HIGH + b"\n14:30", b"1405/06/01\n" + LONE_LOW]
write("canonical_date", dates + utf16(UTF16_TEXTS))
write("canonical_time", times + utf16(UTF16_TEXTS))
write("event_datetime", pairs + [("1405/06/01\n14:30").encode("utf-16-le")])
write("normalize_digits", dates + times + utf16(UTF16_TEXTS))
searches = [utf8(t) for t in SEARCHES] + with_surrogates(SEARCHES)
write("fold_for_search", searches + utf16(SEARCHES[:6]))
