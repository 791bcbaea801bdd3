// fold_for_search on any text: a second pass changes nothing; nothing that folding replaces or
// drops is left (Arabic yeh, alef maksura and kaf, Persian and Arabic-Indic digits, the tatweel,
// the vowel and tanween marks, the Arabic and other percent signs and number separators, NUL, the
// non-joiner and every other space but single plain ones); no surrogate half is left alone, so the
// engine reads the result as it is; the result is trimmed, and the letters it keeps keep their
// order.

#include "fuzz_text.h"
#include "store/search_text.h"

namespace {

bool left_unfolded(QChar c)
{
    const char16_t u = c.unicode();
    return u == 0x064A || u == 0x0649 || u == 0x0643 || (u >= 0x06F0 && u <= 0x06F9) || (u >= 0x0660 && u <= 0x0669)
        || u == 0x0640 || (u >= 0x064B && u <= 0x0652) || u == 0x0670 || u == 0x200C
        || u == 0x066A || u == 0x066B || u == 0x066C || u == 0xFE6A || u == 0xFF05 || u == 0
        || (c.isSpace() && u != u' ');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    for (const QString &typed : fuzz::texts(data, size)) {
        const QString once = fold_for_search(typed);
        fuzz::check(fold_for_search(once) == once, "a second pass changes the result", typed, once);
        fuzz::check(once == once.trimmed(), "the result is not trimmed", typed, once);
        fuzz::check(!once.contains(QStringLiteral("  ")), "a run of spaces is left", typed, once);
        for (const QChar c : once)
            fuzz::check(!left_unfolded(c), "a unit that folds is left", typed, once);
        for (qsizetype i = 0; i < once.size(); ++i) {
            const bool paired = once[i].isHighSurrogate() ? i + 1 < once.size() && once[i + 1].isLowSurrogate()
                : once[i].isLowSurrogate()                ? i > 0 && once[i - 1].isHighSurrogate()
                                                          : true;
            fuzz::check(paired, "a lone surrogate half is left", typed, once);
        }
        fuzz::check(once.size() <= typed.size(), "the result is longer than the text", typed, once);
    }
    return 0;
}
