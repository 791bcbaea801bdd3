#pragma once

#include <QPushButton>
#include <QString>

// A push button whose text reads in the button's own direction. The style lays a button's text
// out in the painter's direction, which is the application's (left to right), so in a
// right-to-left window a symbol written first ("💾  ذخیره کار", "‹  ماه قبل") would stand at the
// end of the reading line instead of its start. Used by the date field's dialog and the forms.
// An icon with words stands where a written symbol would, before the words.
class ReadingButton : public QPushButton {
public:
    explicit ReadingButton(const QString &text, QWidget *parent = nullptr);

    // Draws the symbol on the far side of the two spaces that separate it from the words this
    // many times larger than the words (the month arrows, too small to see at the text's size).
    void set_symbol_scale(qreal scale) { _symbol_scale = scale; }

    // Lays the text out left to right as it is written, as a plain button does, whatever the
    // window's direction: an arrow keeps its own way and its place ("روز قبل  ›" ends in an arrow
    // at the right pointing right), where the reading direction would turn it round.
    void set_laid_as_written(bool as_written) { _as_written = as_written; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void draw_symbol_and_words(QPainter &painter, const QString &text);
    void draw_icon_and_words(QPainter &painter, const QString &words);
    // One part of the text, centred in `rect` in the button's colour and reading direction.
    void draw_part(QPainter &painter, const QRect &rect, const QString &part, const QFont &part_font) const;
    Qt::LayoutDirection text_direction() const { return _as_written ? Qt::LeftToRight : layoutDirection(); }

    qreal _symbol_scale = 1.0;
    bool _as_written = false;
};
