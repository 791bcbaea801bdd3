#pragma once

#include <QString>

class QColor;
class QIcon;
class QPushButton;
class QSize;

namespace view_parts {

// A symbol the fonts may lack, drawn from one of the shipped pictures in assets/icons (its name
// without ".svg") in one colour, and in `disabled` for a disabled button: sharp at `size` on
// screens of one to three device pixels per pixel.
QIcon symbol_icon(const QString &name, const QColor &colour, const QColor &disabled, const QSize &size);

// Gives `button` the symbol `name` before its words in the colours of its text, and the text it
// had with the symbol written out ("＋  ثبت کار جدید") as the name a screen reader says.
void put_symbol(QPushButton *button, const QString &name, const QString &words, const QColor &colour,
                const QColor &disabled, const QSize &size);

} // namespace view_parts
