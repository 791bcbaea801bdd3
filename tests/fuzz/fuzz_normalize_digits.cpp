// normalize_digits on any text: the result is trimmed, holds no Persian or Arabic-Indic digit,
// differs from the trimmed input only where such a digit became the ASCII digit of the same
// value, and a second pass changes nothing.

#include "fuzz_text.h"
#include "store/vocabulary.h"

#include <QVariant>

namespace {

// The ASCII digit of a Persian ("۰".."۹") or Arabic-Indic ("٠".."٩") digit, or the unit itself.
QChar expected_unit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'۰' && u <= u'۹')
        return QChar(u'0' + (u - u'۰'));
    if (u >= u'٠' && u <= u'٩')
        return QChar(u'0' + (u - u'٠'));
    return c;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    for (const QString &typed : fuzz::texts(data, size)) {
        const QString once = normalize_digits(QVariant(typed));
        fuzz::check(normalize_digits(QVariant(once)) == once, "a second pass changes the result", typed, once);
        fuzz::check(once == once.trimmed(), "the result is not trimmed", typed, once);
        const QString trimmed = typed.trimmed();
        fuzz::check(once.size() == trimmed.size(), "the length changed beyond trimming", typed, once);
        for (qsizetype i = 0; i < once.size(); ++i)
            fuzz::check(once[i] == expected_unit(trimmed[i]), "a unit other than a digit changed, or a digit stayed",
                        typed, once);
    }
    return 0;
}
