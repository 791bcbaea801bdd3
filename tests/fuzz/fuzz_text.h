#pragma once

// What the fuzz targets share: the fuzzer's bytes as the texts a field or a database row could
// hold, and a check that stops the run with the input that broke a property.

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace fuzz {

// The bytes read as UTF-8 (as typed text and SQLite's text arrive), and the same bytes read as
// raw UTF-16, which reaches what UTF-8 cannot carry into a QString: lone surrogates, reversed
// pairs, any code unit at all.
inline QList<QString> texts(const uint8_t *data, size_t size)
{
    const auto *bytes = reinterpret_cast<const char *>(data);
    QList<QString> out;
    out.append(QString::fromUtf8(bytes, qsizetype(size)));
    QString units;
    for (size_t i = 0; i + 1 < size; i += 2)
        units.append(QChar(char16_t(data[i] | (data[i + 1] << 8))));
    out.append(units);
    return out;
}

// The text with every code unit outside printable ASCII written as \uXXXX, for the report.
inline QByteArray escaped(const QString &text)
{
    QByteArray out;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x20 && u < 0x7f && u != u'\\')
            out.append(char(u));
        else
            out.append(QByteArray("\\u") + QByteArray::number(u, 16).rightJustified(4, '0'));
    }
    return out;
}

// Stops the run, so libFuzzer keeps the input as a crash file.
[[noreturn]] inline void fail(const char *property, const QString &input, const QString &got = QString())
{
    std::fprintf(stderr, "property broken: %s\n  input: \"%s\"\n  got:   \"%s\"\n", property,
                 escaped(input).constData(), escaped(got).constData());
    std::abort();
}

inline void check(bool holds, const char *property, const QString &input, const QString &got = QString())
{
    if (!holds)
        fail(property, input, got);
}

} // namespace fuzz
