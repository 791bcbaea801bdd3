#pragma once

#include <QRect>

class QPainter;

// The ring around the card that has the keyboard focus, in the program's accent colour, so a
// keyboard user sees which card Return and the card's keys act on.
namespace focus_ring {

inline constexpr int width = 2;

// Draws the ring, in the palette's accent, just outside `card` (a rounded rectangle of `radius`), kept inside `row`.
void draw(QPainter *painter, const QRect &card, const QRect &row, qreal radius);

} // namespace focus_ring
