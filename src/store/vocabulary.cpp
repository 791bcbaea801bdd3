/*
 * Rewrites digits in trimmed text, leaving other characters alone.
 */
#include "store/vocabulary.h"

QString normalize_digits(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return QString();
    QString text = value.toString().trimmed();
    // Both digit ranges are consecutive, so the offset from zero carries over: '۵' becomes '5'.
    for (QChar &c : text) {
        const char16_t u = c.unicode();
        if (u >= u'۰' && u <= u'۹')
            c = QChar(u'0' + (u - u'۰'));
        else if (u >= u'٠' && u <= u'٩')
            c = QChar(u'0' + (u - u'٠'));
    }
    return text;
}
