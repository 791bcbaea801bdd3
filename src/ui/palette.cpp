#include "ui/palette.h"

#include <QRegularExpression>
#include <cstring>

namespace palette {

namespace {

const char *hex_of(QStringView name)
{
    for (const Role &role : roles) {
        if (name == QLatin1String(role.name))
            return role.hex;
    }
    return nullptr;
}

} // namespace

QString style(const char *sheet)
{
    static const QRegularExpression token(QStringLiteral("@([a-z_]+)"));
    const QString text = QString::fromUtf8(sheet);
    QString out;
    out.reserve(text.size());
    qsizetype from = 0;
    for (auto it = token.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        out += QStringView(text).mid(from, match.capturedStart() - from);
        const char *hex = hex_of(match.capturedView(1));
        // A name the palette does not know stays as written, so the style sheet's own parser
        // rejects it where a wrong colour would pass unseen.
        out += hex ? QString::fromLatin1(hex) : match.captured(0);
        from = match.capturedEnd();
    }
    out += QStringView(text).mid(from);
    return out;
}

QColor colour(const char *name)
{
    const char *hex = hex_of(QString::fromLatin1(name));
    return hex ? QColor(QLatin1String(hex)) : QColor();
}

} // namespace palette
