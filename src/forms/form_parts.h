#pragma once

#include <QComboBox>
#include <QRect>
#include <QSize>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

class QHBoxLayout;
class QLabel;
class QWidget;

// Small pieces that the three entry forms share.
namespace form_parts {

// The type choice of the forms. A style-sheeted combo box draws its text at the left even in a
// right-to-left window and loses its arrow once the drop-down is styled; this one draws the
// current text on the reading side and a small chevron in the drop-down area.
class FormComboBox : public QComboBox {
public:
    using QComboBox::QComboBox;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A field's label row: a bullet "•", the text label and a stretch, zero margins, spacing 7.
struct LabelRow {
    QHBoxLayout *row;
    QLabel *label;
};
LabelRow make_label_row(const QString &text, const QString &bullet_name, const QString &label_name);

// The rule by which a form sizes itself from its screen's available area: a share of the area,
// truncated, then kept within the range; `fallback` when no screen is known.
struct SizeRule {
    int width_percent;
    int min_width;
    int max_width;
    int height_percent;
    int min_height;
    int max_height;
    QSize fallback;
};
// A null `available` means no screen is known.
QSize initial_window_size(const QRect &available, const SizeRule &rule);
// The available area of the screen the widget is on, or a null rect without a screen.
QRect available_area(const QWidget *widget);

// The file dialog of the forms, replaceable so that tests never open a real one. Receives the
// parent, the caption and the name filter; returns the chosen path, or an empty text on cancel.
using FileChooser = std::function<QString(QWidget *parent, const QString &caption, const QString &filter)>;
FileChooser &file_chooser();

// "All Files (*.*)" matches every file only on Windows; elsewhere a name without a dot would be
// hidden, so the filter there is "All Files (*)".
QString all_files_filter();

// Asks for an attachment with the caption "انتخاب فایل"; no value when cancelled.
std::optional<QString> choose_attachment(QWidget *parent);

// The file name after the last path separator.
QString file_name_of(const QString &path);

// How an attachment path is bound: no value binds NULL.
inline QVariant path_value(const std::optional<QString> &path) { return path ? QVariant(*path) : QVariant(); }

// "The task no longer exists" warning of the forms that write to an existing task.
void show_task_missing(QWidget *parent);

} // namespace form_parts
