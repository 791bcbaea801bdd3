#include "ui/palette.h"

#include <QFile>
#include <QRegularExpression>

namespace palette {

namespace {

const char *value_of(QStringView name)
{
    for (const Role &role : roles) {
        if (name == QLatin1String(role.name))
            return role.value;
    }
    return nullptr;
}

// "rgba(r, g, b, a)" as Qt's style sheet parser reads it: an alpha of at most 1 is a fraction
// (cut, not rounded, to 0-255), else 0-255.
QColor rgba_colour(QLatin1StringView text)
{
    static const QRegularExpression form(
        QStringLiteral(R"(^rgba\(\s*(\d+)\s*,\s*(\d+)\s*,\s*(\d+)\s*,\s*([0-9.]+)\s*\)$)"));
    const QRegularExpressionMatch match = form.match(QString(text));
    if (!match.hasMatch())
        return {};
    const double alpha = match.captured(4).toDouble();
    QColor colour(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    colour.setAlpha(alpha <= 1.0 ? int(alpha * 255) : int(alpha));
    return colour;
}

} // namespace

QString style(const QString &text)
{
    static const QRegularExpression token(QStringLiteral("@([a-z_]+)"));
    QString out;
    out.reserve(text.size());
    qsizetype from = 0;
    for (auto it = token.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        out += QStringView(text).mid(from, match.capturedStart() - from);
        const char *value = value_of(match.capturedView(1));
        // A name the palette does not know stays as written, so the style sheet's own parser
        // rejects it where a wrong colour would pass unseen.
        out += value ? QString::fromLatin1(value) : match.captured(0);
        from = match.capturedEnd();
    }
    out += QStringView(text).mid(from);
    return out;
}

QString style(const char *sheet) { return style(QString::fromUtf8(sheet)); }

QString shared_style(const char *name)
{
    QFile part(QStringLiteral(":/styles/%1.qss").arg(QLatin1String(name)));
    if (!part.open(QIODevice::ReadOnly))
        return {};
    return style(QString::fromUtf8(part.readAll()));
}

QColor colour(const char *name)
{
    const char *value = value_of(QString::fromLatin1(name));
    if (!value)
        return {};
    const QLatin1StringView text(value);
    return text.startsWith(QLatin1String("rgba(")) ? rgba_colour(text) : QColor::fromString(text);
}

} // namespace palette
