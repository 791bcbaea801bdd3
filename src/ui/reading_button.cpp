#include "ui/reading_button.h"

#include <QFontMetrics>
#include <QIcon>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTextOption>

namespace {
// What stands between a button's symbol and its words.
const QString gap = QStringLiteral("  ");
}   // namespace

ReadingButton::ReadingButton(const QString &text, QWidget *parent) : QPushButton(text, parent) {}

void ReadingButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString text = option.text;
    if (!option.icon.isNull() && !text.isEmpty()) {
        // An icon stands for the symbol: before the words, as far from them as a written one.
        option.text.clear();
        option.icon = QIcon();
        painter.drawControl(QStyle::CE_PushButton, option);
        draw_icon_and_words(painter, text);
        return;
    }
    if (!text.contains(gap)) {
        // Drawn as a plain button: a lone symbol as written, an icon at the start of the
        // reading line (the option's direction) with the words beside it.
        painter.drawControl(QStyle::CE_PushButton, option);
        return;
    }
    painter.setLayoutDirection(text_direction());
    // The frame and background from the style, the two parts of the text by hand: the style's
    // drawText ignores the painter's direction.
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);
    draw_symbol_and_words(painter, text);
}

void ReadingButton::draw_symbol_and_words(QPainter &painter, const QString &text)
{
    const qsizetype at = text.indexOf(gap);
    QString first = text.left(at);
    QString last = text.mid(at + gap.size());
    // The symbol is the short side: "‹" in "‹  ماه قبل", "›" in "ماه بعد  ›".
    const bool symbol_first = first.size() <= last.size();
    const QString symbol = symbol_first ? first : last;
    const QString words = symbol_first ? last : first;

    QFont symbol_font = font();
    if (symbol_font.pixelSize() > 0)
        symbol_font.setPixelSize(qRound(symbol_font.pixelSize() * _symbol_scale));
    else
        symbol_font.setPointSizeF(symbol_font.pointSizeF() * _symbol_scale);
    const QFontMetrics word_metrics(font());
    const QFontMetrics symbol_metrics(symbol_font);
    const int symbol_width = symbol_metrics.horizontalAdvance(symbol);
    const int gap_width = word_metrics.horizontalAdvance(gap);
    const int words_width = word_metrics.horizontalAdvance(words);
    const int left = (width() - symbol_width - gap_width - words_width) / 2;

    // The reading line runs from the right in a right-to-left button: there the first part
    // stands at the right.
    const bool first_at_right = text_direction() == Qt::RightToLeft;

    const bool symbol_at_right = symbol_first == first_at_right;
    const QRect symbol_rect(symbol_at_right ? left + words_width + gap_width : left, 0, symbol_width, height());
    const QRect words_rect(symbol_at_right ? left : left + symbol_width + gap_width, 0, words_width, height());

    draw_part(painter, symbol_rect, symbol, symbol_font);
    draw_part(painter, words_rect, words, font());
}

void ReadingButton::draw_icon_and_words(QPainter &painter, const QString &words)
{
    const QFontMetrics metrics(font());
    const int icon_width = iconSize().width();
    const int gap_width = metrics.horizontalAdvance(gap);
    const int words_width = metrics.horizontalAdvance(words);
    const int left = (width() - icon_width - gap_width - words_width) / 2;
    const bool icon_at_right = text_direction() == Qt::RightToLeft;
    const QRect icon_rect(icon_at_right ? left + words_width + gap_width : left, (height() - iconSize().height()) / 2,
                          icon_width, iconSize().height());
    const QRect words_rect(icon_at_right ? left : left + icon_width + gap_width, 0, words_width, height());
    icon().paint(&painter, icon_rect, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
    draw_part(painter, words_rect, words, font());
}

void ReadingButton::draw_part(QPainter &painter, const QRect &rect, const QString &part, const QFont &part_font) const
{
    // Laid out in the button's direction, so a mirrored symbol ("‹") turns to face its side.
    QTextOption centred(Qt::AlignCenter);
    centred.setTextDirection(text_direction());
    centred.setWrapMode(QTextOption::NoWrap);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter.setFont(part_font);
    painter.drawText(QRectF(rect), part, centred);
}
