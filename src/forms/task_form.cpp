/*
 * Builds the window for entering a new task, checks what was typed and stores it. The constructor
 * puts together the page, the fields, the bottom bar, the signals, the layout and the guard, in an
 * order where each step uses parts made by earlier ones. The chosen type steers the rest:
 * update_dynamic_fields() shows the rows that belong to it, and save() reads the dates, times and
 * letter number of those rows only, so the two must agree. save() stops at the first field that
 * needs mending and writes only when the checks have passed; then it reports success, emits
 * task_saved() and closes through the guard.
 */
#include "forms/task_form.h"

#include "calendar/date_input.h"
#include "forms/card_page.h"
#include "forms/field_checks.h"
#include "forms/file_dialog.h"
#include "forms/form_combo_box.h"
#include "forms/messages.h"
#include "forms/recurrence_input.h"
#include "forms/text_limits.h"
#include "store/clock.h"
#include "store/dates.h"
#include "store/save_task.h"
#include "store/vocabulary.h"
#include "ui/palette.h"
#include "ui/reading_button.h"
#include "ui/window_sizing.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// The words with @ are colour names that palette::style() replaces. A selector with # works only
// while it matches an object name set in code, and a mismatch goes unreported: the part just loses
// its look. Order matters between rules of equal weight, where the later one wins: the QTextEdit
// padding must follow the shared rule for the three inputs, and a button's :focus rule follows its
// :hover rule so that the focus mark stays while the mouse is over it.
const char *const task_form_style = R"(
QWidget { background: @card; }
QLabel { background: transparent; color: @text; }
QFrame#formHeader { background: @soft_ground; border-bottom: 1px solid @form_header_line; }
QLabel#formTitle { color: @text; font-size: 30px; font-weight: 800; }
QLabel#fieldLabel { color: @label; font-size: 13px; font-weight: 700; }
QLabel#fieldBullet { color: @accent; font-size: 14px; font-weight: 800; }
QFrame#formCard { background: @card; border: 1px solid @form_card_edge; border-radius: 16px; }
QLineEdit, QTextEdit, QComboBox {
    background: @card; color: @text; border: 1px solid @field_edge; border-radius: 9px;
    padding: 0 12px; font-size: 13px;
}
QTextEdit { padding: 10px 12px; }
QComboBox { padding-right: 12px; }
QLineEdit:focus, QTextEdit:focus, QComboBox:focus { border: 2px solid @accent; }
QComboBox::drop-down { border: none; width: 30px; }
/* The calendar button stands at the left of its line edit in this right-to-left window: they
   share that edge without radius, and only the line edit draws a line there. */
QLineEdit#dateLineEdit { border-top-left-radius: 0; border-bottom-left-radius: 0; }
QPushButton#dateCalendarButton {
    background: @field_side; color: @label; border: 1px solid @field_edge; border-right: none;
    border-top-left-radius: 9px; border-bottom-left-radius: 9px; font-size: 17px;
}
QPushButton#dateCalendarButton:hover { background: @hover_strong; }
QPushButton#formSaveButton {
    background: @text; color: @card; border: none; border-radius: 10px;
    font-size: 15px; font-weight: 800;
}
QPushButton#formSaveButton:hover { background: @form_save_hover; }
QPushButton#formFileButton {
    background: @card; color: @text; border: 1px solid @field_border; border-radius: 10px;
    font-size: 15px; font-weight: 700;
}
QPushButton#formFileButton:hover { background: @hover_quiet; }
/* Where the focus is: the fields' blue on light buttons, a light ring on the dark one. */
QPushButton#dateCalendarButton:focus { background: @hover_strong; border: 2px solid @accent; border-right: none; }
QPushButton#formFileButton:focus { border: 2px solid @accent; }
QPushButton#formSaveButton:focus { border: 2px solid @focus_light; }
QLabel#fileNameLabel { color: @form_file_name; font-size: 11px; }
QLabel#limitNote { color: @warning; font-size: 11px; }
QFrame#formBottomBar { background: @card; border-top: 1px solid @bar_line; }
QScrollArea { border: none; background: transparent; }
QScrollBar:vertical { width: 9px; background: @form_scroll_ground; }
QScrollBar::handle:vertical { background: @form_scroll_handle; border-radius: 4px; min-height: 30px; }
QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0px; }
QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }
)";

using Shape = form_parts::CardPage::Shape;
// Margins run left, top, right, bottom. The title size of 30 repeats the one in QLabel#formTitle
// of the style sheet, so a change to the wide title concerns both places. The text box heights of
// the two shapes, 110 and 90, stay under steady.description_max_height (150).
const Shape wide_shape{.content_margins = {28, 20, 28, 20}, .content_spacing = 12, .card_margins = {26, 22, 26, 22},
                       .card_spacing = 14, .header_height = 116, .title_font_px = 30, .text_box_height = 110,
                       .bottom_margins = {28, 12, 28, 16}, .button_height = 50};
const Shape compact_shape{.content_margins = {16, 12, 16, 12}, .content_spacing = 12,
                          .card_margins = {18, 16, 18, 16}, .card_spacing = 10, .header_height = 84,
                          .title_font_px = 24, .text_box_height = 90, .bottom_margins = {16, 10, 16, 12},
                          .button_height = 42};

} // namespace

// The numbers depend on each other: minimum_size (600 by 560) lies under min_width and min_height
// (650 and 620), and also under compact_below (760 and 720), which leaves room to shrink the
// window below its opening size and into the compact shape.
const form_parts::WindowSizing TaskForm::sizing{
    .size_rule = {.width_percent = 62, .min_width = 650, .max_width = 980, .height_percent = 90, .min_height = 620,
                  .max_height = 900, .fallback = {760, 760}},
    .compact_below = {.width = 760, .height = 720}, .minimum_size = {600, 560}};

namespace {

// The numbers that stay the same in both layouts.
const struct {
    // Shared by the line edits and the type choice. RecurrenceInput gives its kind box the same 46
    // by itself, so a change here needs one there to keep the fields equally high.
    int field_height;
    // A cap and not a size: a longer description scrolls inside its box instead of pushing the
    // form card down.
    int description_max_height;
} steady{.field_height = 46, .description_max_height = 150};

// The edit is returned without a parent; it belongs to the form once add_field() has put it into
// the card.
QLineEdit *line_edit(const QString &object_name, const QString &placeholder)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(object_name);
    edit->setMinimumHeight(steady.field_height);
    edit->setPlaceholderText(placeholder);
    return edit;
}

} // namespace

// `selected_date` is handed to the event, deadline and follow-up dates, and it is the recurrence's
// reference day when it reads as a date; otherwise today takes that place. The layout function is
// given to _layout before any widget exists. It looks up desc_input when it runs, so it finds the
// box that build_fields() makes later.
TaskForm::TaskForm(const QString &selected_date, const QWidget *opener)
    : _layout(this, sizing, [this](bool compact) { apply_page_shape(compact ? compact_shape : wide_shape, desc_input); })
{
    setStyleSheet(palette::style(task_form_style));
    // These names are the ones task_form_style addresses, so a name changed here has to change
    // there too.
    build_band_page(this,
                    {.header = QStringLiteral("formHeader"),
                     .title = QStringLiteral("formTitle"),
                     .card = QStringLiteral("formCard"),
                     .bullet = QStringLiteral("fieldBullet"),
                     .field_label = QStringLiteral("fieldLabel"),
                     .bottom_bar = QStringLiteral("formBottomBar"),
                     .save_button = QStringLiteral("formSaveButton")},
                    QStringLiteral("ثبت کار جدید"));
    build_fields(selected_date);
    build_file_name();
    // In the right-to-left window the file button stands at the right.
    file_button = new ReadingButton(QStringLiteral("📎  انتخاب فایل"));
    file_button->setObjectName(QStringLiteral("formFileButton"));
    // This makes save_button, so it has to come before connect_signals(), which connects it.
    add_bottom_bar(QStringLiteral("💾  ذخیره کار"), file_button);
    connect_signals();
    // The first layout pass sets sizes on the header, the card, the description box and the bottom
    // bar, so it waits until they have been built.
    _layout.start();
    form_parts::centre_on(this, opener);
    _guard = new form_parts::FormGuard(this, [this] { save(); },
                                       [this] { return selected_file.value_or(QString()); });
}

// The card of fields, one label row and its input after the other; the label is the input's
// buddy, which is also how a test finds a date field.
void TaskForm::build_fields(const QString &selected_date)
{
    // The order of the add_field() calls is the order on the card. save() checks the fields in the
    // same order, so a field that moves here should move there as well. add_length_limit() comes
    // right after its field, because its note is placed under what the layout holds by then.
    title_input = line_edit(QStringLiteral("titleInput"), QStringLiteral("مثلاً: پیگیری پاسخ نامه اداره ..."));
    add_field(QStringLiteral("عنوان کار"), title_input);
    form_parts::add_length_limit(form_layout, title_input, form_parts::text_limits::title);

    type_input = new form_parts::FormComboBox;
    type_input->setObjectName(QStringLiteral("typeInput"));
    type_input->setMinimumHeight(steady.field_height);
    // With no free typing, the current text is one of task_type::all. update_dynamic_fields() and
    // save() compare that text directly, and save() stores it as the type.
    type_input->setEditable(false);
    type_input->addItems(task_type::all);
    type_input->setCurrentIndex(0);
    add_field(QStringLiteral("نوع کار"), type_input);

    sender_input = line_edit(QStringLiteral("senderInput"), QStringLiteral("نام شخص، اداره، شرکت و ..."));
    add_field(QStringLiteral("فرستنده / شخص مرتبط"), sender_input);
    form_parts::add_length_limit(form_layout, sender_input, form_parts::text_limits::person);

    // The creation date alone starts from today's date, whatever day the form was opened on; the
    // letter's date gets no starting value.
    create_date_input = new DateInput(DateInput::Variant::new_task, app_clock::today_string());
    add_field(QStringLiteral("تاریخ ایجاد"), create_date_input);

    letter_date_input = new DateInput(DateInput::Variant::new_task);
    // The label row is kept so that update_dynamic_fields() can hide it together with its input.
    // Rows that show for any type, such as the title's, are not kept.
    letter_date_label_row = add_field(QStringLiteral("تاریخ نامه"), letter_date_input).row;

    letter_number_input = line_edit(QStringLiteral("letterNumberInput"), QStringLiteral("مثلاً: 1405/12345"));
    form_parts::align_at_reading_start(letter_number_input);
    letter_number_label_row = add_field(QStringLiteral("شماره / شناسه نامه"), letter_number_input).row;
    form_parts::add_length_limit(form_layout, letter_number_input, form_parts::text_limits::letter_number);

    event_date_input = new DateInput(DateInput::Variant::new_task, selected_date);
    // Both parts of the row are needed later: the row to hide it, the label to reword it for a
    // meeting or a webinar.
    const form_parts::LabelRow event_date_row = add_field(QStringLiteral("تاریخ جلسه / وبینار"), event_date_input);
    event_date_label_row = event_date_row.row;
    event_date_label = event_date_row.label;

    event_time_input = line_edit(QStringLiteral("eventTimeInput"), QStringLiteral("مثلاً: 14:30"));
    form_parts::align_at_reading_start(event_time_input);
    const form_parts::LabelRow event_time_row = add_field(QStringLiteral("ساعت جلسه / وبینار"), event_time_input);
    event_time_label_row = event_time_row.row;
    event_time_label = event_time_row.label;

    deadline_input = new DateInput(DateInput::Variant::new_task, selected_date);
    deadline_label_row = add_field(QStringLiteral("مهلت نهایی"), deadline_input).row;

    // It is given the same day as the deadline, so copy_deadline_to_follow() has something to fill
    // only when this field was opened empty or has been cleared.
    follow_input = new DateInput(DateInput::Variant::new_task, selected_date);
    follow_label_row = add_field(QStringLiteral("تاریخ پیگیری بعدی"), follow_input).row;

    // The hour of that follow-up, optional: with one the tray reminds of it as of a meeting.
    follow_time_input = line_edit(QStringLiteral("followTimeInput"), form_parts::follow_time_placeholder);
    form_parts::align_at_reading_start(follow_time_input);
    follow_time_label_row = add_field(form_parts::follow_time_label, follow_time_input).row;

    // A weekly, monthly or yearly rule starts from the day the form was opened on.
    recurrence_input = new RecurrenceInput(
        JalaliDate::from_string(selected_date).value_or(app_clock::today()));
    add_field(QStringLiteral("تکرار"), recurrence_input);

    desc_input = new QTextEdit;
    desc_input->setObjectName(QStringLiteral("descInput"));
    // Pasted formatting is dropped on entry, so what the box shows matches the plain text that
    // save() takes from it.
    desc_input->setAcceptRichText(false);
    // Tab moves on to the next field, as everywhere else in the form, instead of typing a tab.
    desc_input->setTabChangesFocus(true);
    desc_input->setMaximumHeight(steady.description_max_height);
    desc_input->setPlaceholderText(QStringLiteral("هر توضیحی که لازم است ..."));
    add_field(QStringLiteral("توضیحات"), desc_input);
    form_parts::add_length_limit(form_layout, desc_input, form_parts::text_limits::description);
}

void TaskForm::build_file_name()
{
    // This text stands until select_file() replaces it. A file name may hold characters such as <
    // and &, so the label is set to plain text and shows them as they are.
    file_name_label = new QLabel(QStringLiteral("فایلی انتخاب نشده است"));
    file_name_label->setObjectName(QStringLiteral("fileNameLabel"));
    file_name_label->setTextFormat(Qt::PlainText);
    // At the right, over the file button, where a right-to-left reader looks for it.
    file_name_label->setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
    form_layout->addWidget(file_name_label);
}

// Runs once, after the fields and the bottom bar exist. The type box already had its first item
// chosen before it was connected, so no signal announced that choice and update_dynamic_fields()
// is called by hand for it.
void TaskForm::connect_signals()
{
    connect(type_input, &QComboBox::currentTextChanged, this, &TaskForm::update_dynamic_fields);
    connect(file_button, &QPushButton::clicked, this, &TaskForm::select_file);
    connect(save_button, &QPushButton::clicked, this, &TaskForm::save);
    update_dynamic_fields(type_input->currentText());
    // The deadline is copied when it is finished: picked in the calendar, or typed and left (or
    // confirmed with Enter). Each keystroke before that is a partial date.
    connect(deadline_input, &DateInput::date_picked, this, &TaskForm::copy_deadline_to_follow);
    // This signal carries no text, so the field is read at that moment; date_picked passes the
    // date itself.
    connect(deadline_input->input, &QLineEdit::editingFinished, this,
            [this] { copy_deadline_to_follow(deadline_input->text()); });
}

// A letter shows its date and number beside the deadline and follow-up rows; a meeting or webinar
// shows only the event rows out of these; any other type shows only the deadline and follow-up
// rows. Hiding leaves the typed text in place, so switching the type back brings it up again.
void TaskForm::update_dynamic_fields(const QString &type)
{
    const bool letter = type == task_type::letter;
    const bool event = is_event_type(type);

    using form_parts::set_layout_visible;
    set_layout_visible(letter_date_label_row, letter_date_input, letter);
    set_layout_visible(letter_number_label_row, letter_number_input, letter);
    set_layout_visible(event_date_label_row, event_date_input, event);
    set_layout_visible(event_time_label_row, event_time_input, event);
    set_layout_visible(deadline_label_row, deadline_input, !event);
    set_layout_visible(follow_label_row, follow_input, !event);
    set_layout_visible(follow_time_label_row, follow_time_input, !event);

    form_parts::set_event_labels(event_date_label, event_time_label, type);
}

// Takes the date from the calendar or from the typed text. For an event type both fields are
// hidden and are not stored, so nothing is copied. save() applies the same default once more when
// it stores.
void TaskForm::copy_deadline_to_follow(const QString &date)
{
    if (is_event_type(type_input->currentText()))
        return;
    // Only a finished, real deadline is copied, in its stored writing; a follow-up date that holds
    // anything is never overwritten.
    const std::optional<QString> deadline = canonical_date(date);
    // An unreadable date gives no value and an empty field may give an empty text; either one
    // leaves the follow-up date as it is.
    if (deadline && !deadline->isEmpty() && follow_input->text().isEmpty())
        follow_input->input->setText(*deadline);
}

// Cancelling the dialog keeps the file chosen before, with its name and the button's text. A
// second choice replaces the first. Only the path is remembered here; it goes to the store in
// save().
void TaskForm::select_file()
{
    const std::optional<QString> path = form_parts::choose_attachment(this);
    if (!path)
        return;
    // The full path is kept for storing, while the label shows just the name after the last
    // separator.
    selected_file = path;
    file_button->setText(QStringLiteral("📎  تغییر فایل"));
    file_name_label->setText(form_parts::file_name_of(*path));
}

// Runs from the save button and from the guard. Each early return comes after a warning has been
// shown and before anything is written, so the form stays open with what was typed.
void TaskForm::save()
{
    // Trimming comes before the check, so a title made only of spaces counts as empty.
    const QString title = title_input->text().trimmed();
    if (title.isEmpty()) {
        form_parts::warn_about_field(this, page_scroll, title_input, QStringLiteral("لطفاً عنوان کار را وارد کنید"));
        return;
    }

    // The fields are checked top to bottom, so the first one in need of mending is the one the
    // user is taken to. A date or time stored is always in its one stored writing.
    const auto take_date = [this](DateInput *field, QString &into) {
        // No value means that the warning was shown and save() must stop. An empty field is a
        // valid answer: `into` becomes empty and the result is still true.
        const std::optional<QString> date = form_parts::date_to_store(this, page_scroll, field);
        if (date)
            into = *date;
        return date.has_value();
    };
    // Empty values stay empty texts (a null QString binds as "", never as NULL).
    QString create_date;
    if (!take_date(create_date_input, create_date))
        return;

    // Only the fields of the chosen type are read; hidden ones keep their text but are not stored.
    const QString type = type_input->currentText();
    QString letter_number, letter_date, event_date, event_time, deadline, next_follow_date, follow_time;
    // This is a separate test and not the first branch of the next one, because a letter also has
    // a deadline and a follow-up, which are read in the else part below.
    if (type == task_type::letter) {
        letter_number = letter_number_input->text().trimmed();
        if (!take_date(letter_date_input, letter_date))
            return;
    }
    if (is_event_type(type)) {
        // Unlike the other dates, this one may not be empty; the type is passed along for the
        // wording of the warning.
        const std::optional<QString> date = form_parts::event_date_to_store(this, page_scroll, event_date_input, type);
        if (!date)
            return;
        event_date = *date;
        const std::optional<QString> time = form_parts::time_to_store(this, page_scroll, event_time_input);
        if (!time)
            return;
        event_time = *time;
    } else {
        // The || stops at the first failure, so a bad deadline gives one warning and the follow-up
        // date is not looked at until the next attempt.
        if (!take_date(deadline_input, deadline) || !take_date(follow_input, next_follow_date))
            return;
        // A deadline of 1405/03/20 with an empty follow-up date is stored with 1405/03/20 in both.
        // This also covers a follow-up date that the user cleared after the copy. When both are
        // empty, both stay empty.
        if (!deadline.isEmpty() && next_follow_date.isEmpty())
            next_follow_date = deadline;
        const std::optional<QString> time = form_parts::time_to_store(this, page_scroll, follow_time_input);
        if (!time)
            return;
        follow_time = *time;
    }
    // Read for each type, since the recurrence field is not among the rows that
    // update_dynamic_fields() hides. A value holding the kind "none" is a normal answer; no value
    // means that the weekday warning was shown.
    const std::optional<Recurrence> rule = recurrence_input->rule_to_store(this, page_scroll);
    if (!rule)
        return;

    // run_write() turns an exception from the store into a warning and false, so no failure leaves
    // this slot and the form stays open for another attempt.
    const bool stored = run_write(this, [&] {
        // Without a file the path is bound as NULL, while the unused dates, times and letter
        // number go in as empty texts. The sender and the description are optional and are only
        // trimmed.
        save_task({.title = title,
                   .task_type = type,
                   .sender = sender_input->text().trimmed(),
                   .create_date = create_date,
                   .deadline = deadline,
                   .next_follow_date = next_follow_date,
                   .description = desc_input->toPlainText().trimmed(),
                   .file_path = form_parts::path_value(selected_file),
                   .letter_number = letter_number,
                   .letter_date = letter_date,
                   .event_date = event_date,
                   .event_time = event_time,
                   .follow_time = follow_time,
                   .recurrence = rule->to_text()});
    });
    if (!stored)
        return;

    // The signal goes out before the form closes, so a directly connected slot runs while the
    // window is still there.
    show_success_message(this, QStringLiteral("موفق"), QStringLiteral("کار با موفقیت ذخیره شد"));
    emit task_saved();
    _guard->close_after_save();
}

// Runs the layout pass on demand; it ends in the function given to _layout in the constructor,
// which picks wide_shape or compact_shape.
void TaskForm::apply_responsive_layout() { _layout.run(); }
