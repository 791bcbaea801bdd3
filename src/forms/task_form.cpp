#include "forms/task_form.h"

#include "calendar/date_input.h"
#include "forms/form_parts.h"
#include "forms/messages.h"
#include "store/clock.h"
#include "store/database.h"
#include "store/vocabulary.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

const char *const success_box_style = R"(
QMessageBox { background: #FFFFFF; }
QMessageBox QLabel { color: #102A43; font-size: 14px; min-width: 260px; }
QMessageBox QPushButton {
    min-width: 100px; min-height: 34px; padding: 5px 14px; border-radius: 8px;
    background: #102A43; color: #FFFFFF; border: none; font-weight: 700;
}
QMessageBox QPushButton:hover { background: #1E5D92; }
)";

const char *const task_form_style = R"(
QWidget { background: #FFFFFF; }
QLabel { background: transparent; color: #102A43; }
QFrame#formHeader { background: #F6FAFF; border-bottom: 1px solid #DCE8F5; }
QLabel#formTitle { color: #102A43; font-size: 30px; font-weight: 800; }
QLabel#fieldLabel { color: #173B63; font-size: 13px; font-weight: 700; }
QLabel#fieldBullet { color: #2F80ED; font-size: 14px; font-weight: 800; }
QFrame#formCard { background: #FFFFFF; border: 1px solid #D7E3EF; border-radius: 16px; }
QLineEdit, QTextEdit, QComboBox {
    background: #FFFFFF; color: #102A43; border: 1px solid #C6D5E5; border-radius: 9px;
    padding: 0 12px; font-size: 13px;
}
QTextEdit { padding: 10px 12px; }
QComboBox { padding-right: 12px; }
QLineEdit:focus, QTextEdit:focus, QComboBox:focus { border: 2px solid #2F80ED; }
QComboBox::drop-down { border: none; width: 30px; }
QLineEdit#dateLineEdit { border-top-left-radius: 0; border-bottom-left-radius: 0; }
QPushButton#dateCalendarButton {
    background: #F8FBFF; color: #173B63; border: 1px solid #C6D5E5; border-left: none;
    border-radius: 9px; font-size: 17px;
}
QPushButton#dateCalendarButton:hover { background: #EAF4FF; }
QPushButton#formSaveButton {
    background: #102A43; color: #FFFFFF; border: none; border-radius: 10px;
    font-size: 15px; font-weight: 800;
}
QPushButton#formSaveButton:hover { background: #1B5C93; }
QPushButton#formFileButton {
    background: #FFFFFF; color: #102A43; border: 1px solid #BFD1E4; border-radius: 10px;
    font-size: 15px; font-weight: 700;
}
QPushButton#formFileButton:hover { background: #F2F7FC; }
QLabel#fileNameLabel { color: #6F8193; font-size: 11px; }
QScrollArea { border: none; background: transparent; }
QScrollBar:vertical { width: 9px; background: #F3F7FB; }
QScrollBar::handle:vertical { background: #9FB8D0; border-radius: 4px; min-height: 30px; }
QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0px; }
QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }
)";

const char *const bottom_bar_style = R"(
QFrame { background: #FFFFFF; border-top: 1px solid #E3EBF4; }
)";

// The two layouts of the window.
struct Layout {
    int header_height;
    int title_font_px;
    QMargins content_margins;
    QMargins card_margins;
    int card_spacing;
    QMargins bottom_margins;
    int button_height;
    int description_height;
};
const Layout wide_layout{116, 30, {28, 20, 28, 20}, {26, 22, 26, 22}, 14, {28, 12, 28, 16}, 50, 110};
const Layout compact_layout{84, 24, {16, 12, 16, 12}, {18, 16, 18, 16}, 10, {16, 10, 16, 12}, 42, 90};

const form_parts::SizeRule size_rule{62, 650, 980, 90, 620, 900, QSize(760, 760)};

QLineEdit *line_edit(const QString &placeholder)
{
    auto *edit = new QLineEdit;
    edit->setMinimumHeight(46);
    edit->setPlaceholderText(placeholder);
    return edit;
}

} // namespace

void show_success_message(QWidget *parent, const QString &title, const QString &text)
{
    QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.setLayoutDirection(Qt::RightToLeft);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("باشه"));
    box.setStyleSheet(QString::fromUtf8(success_box_style));
    box.exec();
}

TaskForm::TaskForm(const QString &selected_date)
{
    setWindowTitle(QStringLiteral("ثبت کار جدید"));
    setLayoutDirection(Qt::RightToLeft);
    setStyleSheet(QString::fromUtf8(task_form_style));

    main_layout = new QVBoxLayout(this);
    main_layout->setContentsMargins(0, 0, 0, 0);
    main_layout->setSpacing(0);

    // Header band, outside the scroll area.
    header_frame = new QFrame;
    header_frame->setObjectName(QStringLiteral("formHeader"));
    header_frame->setMinimumHeight(116);
    auto *header_layout = new QVBoxLayout(header_frame);
    header_layout->setContentsMargins(24, 18, 24, 12);
    header = new QLabel(QStringLiteral("ثبت کار جدید"));
    header->setObjectName(QStringLiteral("formTitle"));
    header->setAlignment(Qt::AlignCenter);
    header_layout->addStretch();
    header_layout->addWidget(header);
    header_layout->addStretch();
    main_layout->addWidget(header_frame);

    // The scrolling card of fields.
    scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    content = new QWidget;
    content_layout = new QVBoxLayout(content);
    content_layout->setContentsMargins(28, 20, 28, 20);
    content_layout->setSpacing(12);
    form_card = new QFrame;
    form_card->setObjectName(QStringLiteral("formCard"));
    form_layout = new QVBoxLayout(form_card);
    form_layout->setContentsMargins(26, 22, 26, 22);
    form_layout->setSpacing(14);
    content_layout->addWidget(form_card);
    content_layout->addStretch();
    scroll->setWidget(content);
    main_layout->addWidget(scroll, 1);

    auto add_row = [this](const QString &text, QWidget *input) {
        const form_parts::LabelRow row =
            form_parts::make_label_row(text, QStringLiteral("fieldBullet"), QStringLiteral("fieldLabel"));
        form_layout->addLayout(row.row);
        form_layout->addWidget(input);
        return row;
    };
    auto add_hideable_row = [&add_row](const QString &text, QWidget *input, QHBoxLayout *&row, QLabel *&label) {
        const form_parts::LabelRow made = add_row(text, input);
        row = made.row;
        label = made.label;
    };

    title_input = line_edit(QStringLiteral("مثلاً: پیگیری پاسخ نامه اداره ..."));
    title_label = add_row(QStringLiteral("عنوان کار"), title_input).label;

    type_input = new form_parts::FormComboBox;
    type_input->setMinimumHeight(46);
    type_input->setEditable(false);
    type_input->addItems(task_type::all);
    type_input->setCurrentIndex(0);
    type_label = add_row(QStringLiteral("نوع کار"), type_input).label;

    sender_input = line_edit(QStringLiteral("نام شخص، اداره، شرکت و ..."));
    sender_label = add_row(QStringLiteral("فرستنده / شخص مرتبط"), sender_input).label;

    create_date_input = new DateInput(DateInput::Variant::new_task, app_clock::today_string());
    create_date_label = add_row(QStringLiteral("تاریخ ایجاد"), create_date_input).label;

    letter_date_input = new DateInput(DateInput::Variant::new_task);
    add_hideable_row(QStringLiteral("تاریخ نامه"), letter_date_input, letter_date_label_row, letter_date_label);

    letter_number_input = line_edit(QStringLiteral("مثلاً: 1405/12345"));
    add_hideable_row(QStringLiteral("شماره / شناسه نامه"), letter_number_input, letter_number_label_row,
                     letter_number_label);

    event_date_input = new DateInput(DateInput::Variant::new_task, selected_date);
    add_hideable_row(QStringLiteral("تاریخ جلسه / وبینار"), event_date_input, event_date_label_row,
                     event_date_label);

    event_time_input = line_edit(QStringLiteral("مثلاً: 14:30"));
    add_hideable_row(QStringLiteral("ساعت جلسه / وبینار"), event_time_input, event_time_label_row,
                     event_time_label);

    deadline_input = new DateInput(DateInput::Variant::new_task, selected_date);
    add_hideable_row(QStringLiteral("مهلت نهایی"), deadline_input, deadline_label_row, deadline_label);

    follow_input = new DateInput(DateInput::Variant::new_task, selected_date);
    add_hideable_row(QStringLiteral("تاریخ پیگیری بعدی"), follow_input, follow_label_row, follow_label);

    desc_input = new QTextEdit;
    desc_input->setAcceptRichText(false);
    desc_input->setMinimumHeight(110);
    desc_input->setMaximumHeight(150);
    desc_input->setPlaceholderText(QStringLiteral("هر توضیحی که لازم است ..."));
    desc_label = add_row(QStringLiteral("توضیحات"), desc_input).label;

    file_name_label = new QLabel(QStringLiteral("فایلی انتخاب نشده است"));
    file_name_label->setObjectName(QStringLiteral("fileNameLabel"));
    file_name_label->setTextFormat(Qt::PlainText);
    file_name_label->setAlignment(Qt::AlignRight);
    form_layout->addWidget(file_name_label);

    // Bottom bar: in the right-to-left window the file button stands at the right.
    bottom_frame = new QFrame;
    bottom_frame->setStyleSheet(QString::fromUtf8(bottom_bar_style));
    bottom_buttons = new QHBoxLayout(bottom_frame);
    bottom_buttons->setSpacing(14);
    bottom_buttons->setContentsMargins(28, 12, 28, 16);
    file_button = new QPushButton(QStringLiteral("📎  انتخاب فایل"));
    file_button->setObjectName(QStringLiteral("formFileButton"));
    file_button->setMinimumHeight(50);
    save_button = new QPushButton(QStringLiteral("💾  ذخیره کار"));
    save_button->setObjectName(QStringLiteral("formSaveButton"));
    save_button->setMinimumHeight(50);
    bottom_buttons->addWidget(file_button, 1);
    bottom_buttons->addWidget(save_button, 1);
    main_layout->addWidget(bottom_frame);

    connect(type_input, &QComboBox::currentTextChanged, this, &TaskForm::update_dynamic_fields);
    connect(file_button, &QPushButton::clicked, this, &TaskForm::select_file);
    connect(save_button, &QPushButton::clicked, this, &TaskForm::save);
    update_dynamic_fields(type_input->currentText());
    // Connected only now that the date fields hold their initial texts, so construction copies nothing.
    connect(deadline_input, &DateInput::date_changed, this, &TaskForm::copy_deadline_to_follow);

    resize(initial_size(form_parts::available_area(this)));
    setMinimumSize(600, 560);
    apply_responsive_layout();
}

QSize TaskForm::initial_size(const QRect &available) { return form_parts::initial_window_size(available, size_rule); }

bool TaskForm::is_compact(const QSize &size) { return size.width() < 760 || size.height() < 720; }

void TaskForm::set_layout_visible(QLayout *layout, bool visible)
{
    for (int i = 0; i < layout->count(); ++i) {
        if (QWidget *widget = layout->itemAt(i)->widget())
            widget->setVisible(visible);
    }
}

void TaskForm::update_dynamic_fields(const QString &type)
{
    const bool letter = type == task_type::letter;
    const bool event = is_event_type(type);

    set_layout_visible(letter_date_label_row, letter);
    letter_date_input->setVisible(letter);
    set_layout_visible(letter_number_label_row, letter);
    letter_number_input->setVisible(letter);

    set_layout_visible(event_date_label_row, event);
    event_date_input->setVisible(event);
    set_layout_visible(event_time_label_row, event);
    event_time_input->setVisible(event);

    set_layout_visible(deadline_label_row, !event);
    deadline_input->setVisible(!event);
    set_layout_visible(follow_label_row, !event);
    follow_input->setVisible(!event);

    if (type == task_type::meeting) {
        event_date_label->setText(QStringLiteral("تاریخ جلسه"));
        event_time_label->setText(QStringLiteral("ساعت جلسه"));
    } else if (type == task_type::webinar) {
        event_date_label->setText(QStringLiteral("تاریخ وبینار"));
        event_time_label->setText(QStringLiteral("ساعت وبینار"));
    }
}

void TaskForm::copy_deadline_to_follow(const QString &date)
{
    if (is_event_type(type_input->currentText()))
        return;
    // A follow-up date that holds anything is never overwritten.
    if (follow_input->text().isEmpty())
        follow_input->input->setText(date);
}

void TaskForm::select_file()
{
    const std::optional<QString> path = form_parts::choose_attachment(this);
    if (!path)
        return;
    selected_file = path;
    file_button->setText(QStringLiteral("📎  تغییر فایل"));
    file_name_label->setText(form_parts::file_name_of(*path));
}

void TaskForm::save()
{
    const QString title = title_input->text().trimmed();
    if (title.isEmpty()) {
        show_error_message(this, QStringLiteral("لطفاً عنوان کار را وارد کنید"));
        return;
    }

    // Only the fields of the chosen type are read; hidden ones keep their text but are not stored.
    const QString type = type_input->currentText();
    // Empty values stay empty texts (a null QString binds as "", never as NULL).
    QString letter_number, letter_date, event_date, event_time, deadline, next_follow_date;
    if (type == task_type::letter) {
        letter_number = letter_number_input->text().trimmed();
        letter_date = letter_date_input->text();
        deadline = deadline_input->text();
        next_follow_date = follow_input->text();
    } else if (is_event_type(type)) {
        event_date = event_date_input->text();
        event_time = event_time_input->text().trimmed();
        if (event_date.isEmpty()) {
            show_error_message(this, type == task_type::meeting ? QStringLiteral("لطفاً تاریخ جلسه را وارد کنید")
                                                                : QStringLiteral("لطفاً تاریخ وبینار را وارد کنید"));
            return;
        }
    } else {
        deadline = deadline_input->text();
        next_follow_date = follow_input->text();
    }
    if (!is_event_type(type) && !deadline.isEmpty() && next_follow_date.isEmpty())
        next_follow_date = deadline;

    const bool stored = run_write(this, [&] {
        save_task(title, type, sender_input->text().trimmed(), create_date_input->text(), deadline,
                  next_follow_date, desc_input->toPlainText().trimmed(), form_parts::path_value(selected_file),
                  letter_number, letter_date, event_date, event_time);
    });
    if (!stored)
        return;

    show_success_message(this, QStringLiteral("موفق"), QStringLiteral("کار با موفقیت ذخیره شد"));
    emit task_saved();
    close();
}

void TaskForm::apply_responsive_layout()
{
    const bool compact = is_compact(size());
    if (_compact_mode == compact)
        return;
    _compact_mode = compact;
    const Layout &values = compact ? compact_layout : wide_layout;

    header_frame->setMinimumHeight(values.header_height);
    header_frame->setMaximumHeight(values.header_height);
    header->setStyleSheet(
        QStringLiteral("color: #102A43; font-weight: 800; font-size: %1px;").arg(values.title_font_px));
    content_layout->setContentsMargins(values.content_margins);
    form_layout->setContentsMargins(values.card_margins);
    form_layout->setSpacing(values.card_spacing);
    bottom_buttons->setContentsMargins(values.bottom_margins);
    file_button->setMinimumHeight(values.button_height);
    save_button->setMinimumHeight(values.button_height);
    desc_input->setMinimumHeight(values.description_height);
}

void TaskForm::resizeEvent(QResizeEvent *event)
{
    apply_responsive_layout();
    QWidget::resizeEvent(event);
}
