#include "forms/form_parts.h"

#include "forms/messages.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <QPainterPath>
#include <QStyleOptionComboBox>
#include <QStylePainter>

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
    QPen pen(QColor(0x17, 0x3B, 0x63));
    pen.setWidthF(1.6);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(pen);
    painter.drawPath(chevron);
}

LabelRow make_label_row(const QString &text, const QString &bullet_name, const QString &label_name)
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(7);
    auto *bullet = new QLabel(QStringLiteral("•"));
    bullet->setObjectName(bullet_name);
    auto *label = new QLabel(text);
    label->setObjectName(label_name);
    row->addWidget(bullet);
    row->addWidget(label);
    row->addStretch();
    return {row, label};
}

QSize initial_window_size(const QRect &available, const SizeRule &rule)
{
    if (available.isNull())
        return rule.fallback;
    // Integer arithmetic truncates exactly where a floating-point product could fall just short.
    const int width = std::clamp(available.width() * rule.width_percent / 100, rule.min_width, rule.max_width);
    const int height =
        std::clamp(available.height() * rule.height_percent / 100, rule.min_height, rule.max_height);
    return {width, height};
}

QRect available_area(const QWidget *widget)
{
    const QScreen *screen = widget->screen();
    return screen ? screen->availableGeometry() : QRect();
}

FileChooser &file_chooser()
{
    static FileChooser chooser = [](QWidget *parent, const QString &caption, const QString &filter) {
        return QFileDialog::getOpenFileName(parent, caption, QString(), filter);
    };
    return chooser;
}

QString all_files_filter()
{
#ifdef Q_OS_WIN
    return QStringLiteral("All Files (*.*)");
#else
    return QStringLiteral("All Files (*)");
#endif
}

std::optional<QString> choose_attachment(QWidget *parent)
{
    const QString path = file_chooser()(parent, QStringLiteral("انتخاب فایل"), all_files_filter());
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

QString file_name_of(const QString &path) { return QFileInfo(path).fileName(); }

void show_task_missing(QWidget *parent) { show_error_message(parent, QStringLiteral("این کار دیگر وجود ندارد.")); }

} // namespace form_parts
