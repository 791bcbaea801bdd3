#include "forms/form_combo_box.h"

#include "ui/palette.h"

#include <QAbstractItemView>
#include <QPainterPath>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>

namespace form_parts {

void FormComboBox::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QString text = option.currentText;
    option.currentText.clear();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);

    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    const Qt::Alignment side = layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft;
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(field, Qt::AlignVCenter | Qt::AlignAbsolute | side, text);

    const QPointF centre = QRectF(style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                          QStyle::SC_ComboBoxArrow, this)).center();
    QPainterPath chevron;
    chevron.moveTo(centre.x() - 4, centre.y() - 2);
    chevron.lineTo(centre.x(), centre.y() + 2);
    chevron.lineTo(centre.x() + 4, centre.y() - 2);
    QPen pen(palette::colour("label"));
    pen.setWidthF(1.6);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(pen);
    painter.drawPath(chevron);
}

namespace {

// The list drops down under the box as a plain list (not as a menu over it), its rows as high as
// the forms' fields need, in the fields' size of the program's font.
const char *const combo_box_style = "QComboBox { combobox-popup: 0; }";
const char *const drop_down_list_style = R"(
QAbstractItemView {
    background: @card; border: 1px solid @field_edge; outline: none; font-size: 13px;
}
QAbstractItemView::item { min-height: 34px; padding: 0px 12px; border: none; color: @text; }
QAbstractItemView::item:selected { background: @header_icon; color: @text; }
)";

} // namespace

FormComboBox::FormComboBox(QWidget *parent) : QComboBox(parent)
{
    // The menu-like list of the platform's style lays its rows out left to right whatever the
    // list's direction; the plain list follows it.
    setStyleSheet(QString::fromLatin1(combo_box_style));
    // The style sheet's padding holds for every row (not only the highlighted one) with a styled
    // delegate and rows that have a border rule of their own; so the texts line up with the box's.
    setItemDelegate(new QStyledItemDelegate(this));
    view()->setStyleSheet(palette::style(drop_down_list_style));
}

} // namespace form_parts
