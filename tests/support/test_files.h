#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>
#include <QTest>
#include <algorithm>

// Small file helpers of the tests that look at database files and backups byte for byte.
namespace test_files {

inline QByteArray bytes_of(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void write_bytes(const QString &file, const QByteArray &bytes)
{
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

inline void set_mtime(const QString &file, const QDateTime &when)
{
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.setFileTime(when, QFileDevice::FileModificationTime));
}

// Byte 18 of an SQLite file is its write version; above 2 the engine opens the file read-only,
// which stands for a read-only or otherwise unwritable database whoever runs the test.
inline void make_unwritable(const QString &file)
{
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.seek(18));
    QVERIFY(f.putChar(3));
}

// Overwrites one page of an SQLite file of more than twenty pages, `from_end` pages before its
// end (by default near the end, well inside the rows of a table that fills the file): a read
// that reaches the page stops with a damaged-file error.
inline void damage_a_page(const QString &file, double from_end_share = 0)
{
    QByteArray bytes = bytes_of(file);
    const int page = 4096;
    QVERIFY(bytes.size() > 20 * page);
    const qsizetype pages = bytes.size() / page;
    const qsizetype damaged = (pages - std::max<qsizetype>(3, qsizetype(pages * from_end_share))) * page;
    for (qsizetype i = damaged; i < damaged + page; ++i)
        bytes[i] = char(0x5A);
    write_bytes(file, bytes);
}

} // namespace test_files
