#pragma once

#include <QPushButton>
#include <QString>

// A push button whose text reads in the button's own direction. The style lays a button's text
// out in the painter's direction, which is the application's (left to right), so in a
// right-to-left window a symbol written first ("💾  ذخیره کار", "‹  ماه قبل") would stand at the
// end of the reading line instead of its start. Used by the date field's dialog and the forms.
class ReadingButton : public QPushButton {
public:
    explicit ReadingButton(const QString &text, QWidget *parent = nullptr);

    // Draws the symbol on the far side of the two spaces that separate it from the words this
    // many times larger than the words (the month arrows, too small to see at the text's size).
    void set_symbol_scale(qreal scale) { _symbol_scale = scale; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void draw_symbol_and_words(QPainter &painter, const QString &text);

    qreal _symbol_scale = 1.0;
};
