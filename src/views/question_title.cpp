#include "views/question_title.h"

#include <QApplication>
#include <QFontMetrics>

namespace view_parts {

QString title_in_question(const QString &title)
{
    // Narrower than the boxes' text minimum (300 px and more) with its quotation marks, so a
    // title on a line of its own is never cut by the box, and beside a short question it keeps
    // the box far under the screen's width.
    constexpr int title_width = 220;
    QFont font = QApplication::font();
    font.setPixelSize(14);
    // Every run of line breaks and spaces becomes one space: a title of several lines is one.
    const QString one_line = title.simplified();
    return QFontMetrics(font).elidedText(one_line, Qt::ElideRight, title_width);
}

} // namespace view_parts
