/*
 * Renders a shipped SVG picture into a one-colour icon, with a pixmap for each of four screen
 * scales in a normal and a disabled ink, and swaps a button's written symbol for that icon. A
 * picture that cannot be read gives a null icon, and the button then stays as it was.
 */
#include "views/symbol_icon.h"

#include "store/paths.h"

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSize>
#include <QSvgRenderer>
#include <utility>

namespace view_parts {

QIcon symbol_icon(const QString &name, const QColor &colour, const QColor &disabled, const QSize &size)
{
    QSvgRenderer picture(resource_path(QStringLiteral("assets/icons/") + name + QStringLiteral(".svg")));
    QIcon icon;
    if (!picture.isValid())
        return icon;
    for (const qreal ratio : {1.0, 1.5, 2.0, 3.0}) {
        for (const auto &[mode, ink] : {std::pair{QIcon::Normal, colour}, std::pair{QIcon::Disabled, disabled}}) {
            // At ratio 1.5 a 14 px icon is painted on 21 device pixels. The ratio is set on the
            // finished pixmap only, so the picture fills the whole image here.
            QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            picture.render(&painter);
            // The picture's shape in the text's colour.
            painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
            painter.fillRect(image.rect(), ink);
            painter.end();
            QPixmap pixmap = QPixmap::fromImage(image);
            pixmap.setDevicePixelRatio(ratio);
            icon.addPixmap(pixmap, mode);
        }
    }
    return icon;
}

void put_symbol(QPushButton *button, const QString &name, const QString &words, const QColor &colour,
                const QColor &disabled, const QSize &size)
{
    const QIcon icon = symbol_icon(name, colour, disabled, size);
    // Without its picture the button keeps the written symbol.
    if (icon.isNull())
        return;
    // Taken before setText() replaces it.
    button->setAccessibleName(button->text());
    button->setText(words);
    button->setIcon(icon);
    button->setIconSize(size);
}

} // namespace view_parts
