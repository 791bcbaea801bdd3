#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>
#include <QTest>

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

} // namespace test_files
