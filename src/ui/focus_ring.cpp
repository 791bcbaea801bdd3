#include "ui/focus_ring.h"

#include "ui/palette.h"

#include <QPainter>
#include <QPen>

namespace focus_ring {

void draw(QPainter *painter, const QRect &card, const QRect &row, qreal radius)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPen pen(palette::colour("accent"));
    pen.setWidth(width);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    // The pen is centred on the outline: a rectangle a pixel inside the row holds all of it.
    const QRect ring = card.adjusted(-width, -width, width, width) & row.adjusted(1, 1, -1, -1);
    painter->drawRoundedRect(QRectF(ring), radius + width, radius + width);
    painter->restore();
}

} // namespace focus_ring
