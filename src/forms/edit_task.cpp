/*
 * Shows one stored task in a form and writes back only what the user changed. The constructor
 * builds the page, the fields and the bar, starts the layout, creates the guard and then loads the
 * task into the widgets. After a load, the texts the widgets show are kept in _loaded; saving
 * compares each field with that copy, checks the changed ones from top to bottom and collects them
 * in a TaskEdit for a single write. The chosen type decides which fields are visible and which of
 * them a save looks at. A refused field ends the save before anything is written, and a successful
 * one announces itself and closes the form.
 */
#include "forms/edit_task.h"

#include "calendar/date_input.h"
#include "forms/card_page.h"
#include "forms/field_checks.h"
#include "forms/file_dialog.h"
#include "forms/form_combo_box.h"
#include "forms/messages.h"
#include "forms/recurrence_input.h"
#include "forms/task_form.h"
#include "forms/text_limits.h"
#include "store/clock.h"
#include "store/connection.h"
#include "store/dates.h"
#include "store/task_record.h"
#include "store/vocabulary.h"
#include "ui/palette.h"
#include "ui/reading_button.h"
#include "ui/window_sizing.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>
#include <QTextEdit>

namespace {

// The @ words are no Qt syntax; the text must pass through palette::style before it is set. The
// edit names come from the prefix given to build_page. The radius 28 of the header icon fits only
// the wide size of 56, and apply_page_shape overrides it.
const char *const edit_task_style = R"(
QWidget { background: @card; color: @text; }
QLabel { background: transparent; }
QFrame#editHeader { background: @header; border: 1px solid @border; border-radius: 16px; }
QLabel#editHeaderIcon {
    background: @header_icon; color: @header_icon_text; border: 1px solid @header_icon_border; border-radius: 28px;
    font-size: 26px; font-weight: 800;
}
QLabel#editTitle { color: @text; font-size: 28px; font-weight: 800; }
QLabel#editSubtitle { color: @muted; font-size: 12px; }
QFrame#editFormCard { background: @card; border: 1px solid @border; border-radius: 16px; }
QLabel#editFieldLabel { color: @label; font-size: 13px; font-weight: 800; }
QLabel#editBullet { color: @accent; font-size: 15px; font-weight: 800; }
QLineEdit, QTextEdit, QComboBox {
    background: @card; color: @text; border: 1px solid @field_edge; border-radius: 9px;
    padding: 0 12px; font-size: 13px;
}
QTextEdit { padding: 10px 12px; }
QLineEdit:focus, QTextEdit:focus, QComboBox:focus { border: 2px solid @accent; }
QComboBox::drop-down { border: none; width: 30px; }
/* The calendar button stands at the left of its line edit in this right-to-left window: they
   share that edge without radius, and only the line edit draws a line there. */
QLineEdit#editDateInput { border-top-left-radius: 0; border-bottom-left-radius: 0; }
QPushButton#editCalendarButton {
    background: @field_side; color: @label; border: 1px solid @field_edge; border-right: none;
    border-top-left-radius: 9px; border-bottom-left-radius: 9px; font-size: 17px;
}
QPushButton#editCalendarButton:hover { background: @hover_strong; }
QFrame#attachmentBox { background: @box_ground; border: 1px solid @box_border; border-radius: 10px; }
QLabel#attachmentName { color: @edit_file_name; font-size: 12px; }
QLabel#limitNote { color: @warning; font-size: 11px; }
QPushButton#editFileButton {
    background: @card; color: @label; border: 1px solid @edit_file_edge; border-radius: 9px;
    font-size: 13px; font-weight: 700; padding: 0 14px;
}
QPushButton#editFileButton:hover { background: @edit_file_hover; }
QFrame#editBottomBar { background: @card; border-top: 1px solid @bar_line; }
QPushButton#editSaveButton {
    background: @text; color: @card; border: none; border-radius: 10px;
    font-size: 15px; font-weight: 800;
}
QPushButton#editSaveButton:hover { background: @accent_hover; }
/* Where the focus is: the fields' blue on light buttons, a light ring on the dark one. */
QPushButton#editCalendarButton:focus { background: @hover_strong; border: 2px solid @accent; border-right: none; }
QPushButton#editFileButton:focus { border: 2px solid @accent; }
QPushButton#editSaveButton:focus { border: 2px solid @focus_light; }
QScrollArea { border: none; background: transparent; }
)";

using Shape = form_parts::CardPage::Shape;
// header_height is left at 0 in both shapes, because this page has a header card with an icon and
// not a band.
const Shape wide_shape{.content_margins = {24, 22, 24, 18}, .content_spacing = 16, .card_margins = {24, 22, 24, 22},
                       .card_spacing = 14, .icon_size = 56, .title_font_px = 28, .text_box_height = 150,
                       .bottom_margins = {22, 12, 22, 14}, .button_height = 50};
const Shape compact_shape{.content_margins = {14, 14, 14, 12}, .content_spacing = 10,
                          .card_margins = {16, 14, 16, 14}, .card_spacing = 10, .icon_size = 44,
                          .title_font_px = 23, .text_box_height = 110, .bottom_margins = {14, 8, 14, 10},
                          .button_height = 42};

} // namespace

// The smallest opening size, 700 by 650, and the minimum size, 640 by 560, both lie below the
// compact limits of 760 and 700, so the form has to work in its compact shape from the start as
// well as after resizing.
const form_parts::WindowSizing EditTask::sizing{
    .size_rule = {.width_percent = 62, .min_width = 700, .max_width = 980, .height_percent = 88, .min_height = 650,
                  .max_height = 900, .fallback = {820, 760}},
    .compact_below = {.width = 760, .height = 700}, .minimum_size = {640, 560}};

namespace {

// The numbers that stay the same in both layouts.
const struct {
    // Set as a minimum, so a field whose font needs more height can still grow.
    int field_height;
    QMargins attachment_margins;
    int attachment_spacing;
    int file_button_height;
} steady{.field_height = 46, .attachment_margins = {10, 8, 10, 8}, .attachment_spacing = 10, .file_button_height = 40};

// Stands in the box before a task is loaded, and afterwards when its path is null or empty.
const QString no_file_text = QStringLiteral("فایلی انتخاب نشده است");

// The edit has no parent until add_field puts it into the form card.
QLineEdit *line_edit(const QString &object_name)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(object_name);
    edit->setMinimumHeight(steady.field_height);
    return edit;
}

// `text` is the value the field starts with: today for the creation date, empty for the others. A
// loaded task replaces it.
DateInput *date_input(const QString &object_name, const QString &text, const QString &placeholder)
{
    auto *field = new DateInput(DateInput::Variant::edit, text, placeholder);
    field->setObjectName(object_name);
    return field;
}

} // namespace

// The shape callback uses desc_input and, through apply_page_shape, the bar's layout. Neither
// exists while _layout is being constructed, so the callback must not run before build_fields and
// add_bottom_bar are done; that is why _layout.start() stands after them.
EditTask::EditTask(int id, QWidget *opener)
    : task_id(id),
      _layout(this, sizing, [this](bool compact) { apply_page_shape(compact ? compact_shape : wide_shape, desc_input); })
{
    setStyleSheet(palette::style(edit_task_style) + palette::shared_style("scroll_bar"));
    build_page(this, QStringLiteral("edit"), QStringLiteral("✎"), QStringLiteral("ویرایش کار"),
               QStringLiteral("اطلاعات کار را ویرایش کرده و تغییرات را ذخیره کنید"));
    build_fields();
    build_attachment();
    add_bottom_bar(QStringLiteral("💾  ذخیره تغییرات"));
    connect_signals();
    _layout.start();
    form_parts::centre_on(this, opener);
    // A newly chosen attachment is a change as much as a typed field.
    _guard = new form_parts::FormGuard(this, [this] { save(); },
                                       [this] { return _file_chosen ? selected_file.value_or(QString()) : QString(); });
    // Last, because loading fills widgets built above and reaches _guard through remember_loaded.
    // The type's signal is connected by now, so selecting the stored type also shows the right
    // fields.
    load_task();
}

// Fields appear in the order they are added here, and save checks them in the same order. The rows
// of fields that depend on the type are kept in members, since update_event_fields needs them to
// hide label and input together.
void EditTask::build_fields()
{
    title_input = line_edit(QStringLiteral("titleInput"));
    add_field(QStringLiteral("عنوان کار"), title_input);
    // Title, sender, letter number and description have a length limit, and load_task makes room
    // in exactly these four. A field that gains a limit here needs the same step there, or a long
    // stored text may not load whole.
    form_parts::add_length_limit(form_layout, title_input, form_parts::text_limits::title);

    type_input = new form_parts::FormComboBox;
    type_input->setObjectName(QStringLiteral("typeInput"));
    type_input->setMinimumHeight(steady.field_height);
    type_input->setEditable(false);
    type_input->addItems(task_type::all);
    add_field(QStringLiteral("نوع کار"), type_input);

    sender_input = line_edit(QStringLiteral("senderInput"));
    add_field(QStringLiteral("فرستنده / شخص مرتبط"), sender_input);
    form_parts::add_length_limit(form_layout, sender_input, form_parts::text_limits::person);

    create_date_input = date_input(QStringLiteral("createDateInput"), app_clock::today_string(),
                                   QStringLiteral("انتخاب تاریخ ایجاد ..."));
    add_field(QStringLiteral("تاریخ ایجاد"), create_date_input);

    // Labelled and placed as in the new-task form; hidden unless the type is a letter.
    letter_date_input = date_input(QStringLiteral("letterDateInput"), QString(), QStringLiteral("1405/06/01"));
    letter_date_row = add_field(QStringLiteral("تاریخ نامه"), letter_date_input);
    letter_number_input = line_edit(QStringLiteral("letterNumberInput"));
    letter_number_input->setPlaceholderText(QStringLiteral("مثلاً: 1405/12345"));
    form_parts::align_at_reading_start(letter_number_input);
    letter_number_row = add_field(QStringLiteral("شماره / شناسه نامه"), letter_number_input);
    form_parts::add_length_limit(form_layout, letter_number_input, form_parts::text_limits::letter_number);

    // Labelled and placed as in the new-task form; hidden unless the type is an event.
    event_date_input = date_input(QStringLiteral("eventDateInput"), QString(), QStringLiteral("1405/06/01"));
    event_date_row = add_field(QStringLiteral("تاریخ جلسه / وبینار"), event_date_input);
    event_time_input = line_edit(QStringLiteral("eventTimeInput"));
    event_time_input->setPlaceholderText(QStringLiteral("مثلاً: 14:30"));
    form_parts::align_at_reading_start(event_time_input);
    event_time_row = add_field(QStringLiteral("ساعت جلسه / وبینار"), event_time_input);

    deadline_input = date_input(QStringLiteral("deadlineInput"), QString(), QStringLiteral("انتخاب مهلت نهایی ..."));
    add_field(QStringLiteral("مهلت نهایی"), deadline_input);

    follow_input =
        date_input(QStringLiteral("followInput"), QString(), QStringLiteral("انتخاب تاریخ پیگیری بعدی ..."));
    add_field(QStringLiteral("تاریخ پیگیری بعدی"), follow_input);

    // Hidden for a meeting or webinar, whose moment is its event time.
    follow_time_input = line_edit(QStringLiteral("followTimeInput"));
    follow_time_input->setPlaceholderText(form_parts::follow_time_placeholder);
    form_parts::align_at_reading_start(follow_time_input);
    follow_time_row = add_field(form_parts::follow_time_label, follow_time_input);

    recurrence_input = new RecurrenceInput(app_clock::today());
    add_field(QStringLiteral("تکرار"), recurrence_input);

    desc_input = new QTextEdit;
    desc_input->setObjectName(QStringLiteral("descInput"));
    // Pasted text arrives without formatting. Saving reads toPlainText, so formatting would be
    // lost there anyway.
    desc_input->setAcceptRichText(false);
    // Tab moves on to the next field, as everywhere else in the form, instead of typing a tab.
    desc_input->setTabChangesFocus(true);
    desc_input->setPlaceholderText(QStringLiteral("توضیحات مربوط به این کار را وارد کنید ..."));
    add_field(QStringLiteral("توضیحات"), desc_input);
    form_parts::add_length_limit(form_layout, desc_input, form_parts::text_limits::description);
}

// The attachment box: the file's name, then the button that replaces it.
void EditTask::build_attachment()
{
    auto *attachment_box = new QFrame;
    attachment_box->setObjectName(QStringLiteral("attachmentBox"));
    auto *attachment_layout = new QHBoxLayout(attachment_box);
    attachment_layout->setContentsMargins(steady.attachment_margins);
    attachment_layout->setSpacing(steady.attachment_spacing);
    file_name_label = new QLabel(no_file_text);
    file_name_label->setObjectName(QStringLiteral("attachmentName"));
    // With QLabel's automatic format, a file name that looks like markup would be drawn as rich
    // text instead of as it is written.
    file_name_label->setTextFormat(Qt::PlainText);
    // Next to the button at its left, not at the far end of the box.
    file_name_label->setAlignment(Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignVCenter);
    file_button = new ReadingButton(QStringLiteral("📎  انتخاب فایل جدید"));
    file_button->setObjectName(QStringLiteral("editFileButton"));
    file_button->setMinimumHeight(steady.file_button_height);
    attachment_layout->addWidget(file_name_label, 1);
    attachment_layout->addWidget(file_button);
    add_field(QStringLiteral("فایل ضمیمه"), attachment_box);
}

// Needs the save button, so the bottom bar must exist.
void EditTask::connect_signals()
{
    connect(type_input, &QComboBox::currentTextChanged, this, &EditTask::update_event_fields);
    // currentTextChanged fires only on a change. Without this call the fields would not match the
    // first type in the list, and loading a task of that same type would not put it right.
    update_event_fields(type_input->currentText());
    connect(file_button, &QPushButton::clicked, this, &EditTask::select_file);
    connect(save_button, &QPushButton::clicked, this, &EditTask::save);
}

// Copies the stored row into the widgets. A failed read arrives as DbError and a missing task as
// an empty optional; both return before anything is filled in or remembered.
void EditTask::load_task()
{
    std::optional<StoredTask> stored;
    try {
        stored = read_task(task_id);
    } catch (const DbError &error) {
        // Saving the construction values would overwrite the task, so the form cannot save.
        save_button->setEnabled(false);
        show_error_message(this,
                           QStringLiteral("خواندن کار از پایگاه داده انجام نشد؛ این فرم نمی‌تواند آن را ذخیره کند.\n"
                                          "فرم را ببندید و دوباره باز کنید؛ اگر باز هم نشد، برنامه را ببندید و "
                                          "دوباره باز کنید."),
                           error.text());
        return;
    }
    if (!stored)
        return;   // no such task: the save will say so
    const QVariantMap &row = stored->fields;

    // A stored text longer than its field's limit still loads whole, and stays so.
    const auto load_text = [](QLineEdit *field, const QString &text) {
        // The order matters: the limit must know the text's length before setText delivers it.
        form_parts::LengthLimit::of(field)->make_room(text);
        field->setText(text);
    };
    load_text(title_input, text_or_empty(row.value("title")));
    // A stored type that is not in the list is shown as a letter. remember_loaded then records the
    // letter as the loaded type, so a save leaves the stored type alone unless the user picks
    // another.
    const int type_index = type_input->findText(text_or_empty(row.value("task_type")));
    type_input->setCurrentIndex(type_index >= 0 ? type_index : type_input->findText(task_type::letter));
    load_text(sender_input, text_or_empty(row.value("sender")));
    // Dates go in as they are stored, without a check. One in an unusual writing equals its copy
    // in _loaded and is not rewritten until the user edits it.
    create_date_input->input->setText(text_or_empty(row.value("create_date")));
    letter_date_input->input->setText(text_or_empty(row.value("letter_date")));
    load_text(letter_number_input, text_or_empty(row.value("letter_number")));
    deadline_input->input->setText(text_or_empty(row.value("deadline")));
    follow_input->input->setText(text_or_empty(row.value("next_follow_date")));
    event_date_input->input->setText(text_or_empty(row.value("event_date")));
    event_time_input->setText(text_or_empty(row.value("event_time")));
    follow_time_input->setText(text_or_empty(row.value("follow_time")));
    // A stored rule that cannot be read becomes the default rule. That default is also what
    // _loaded holds, so saving other changes does not overwrite the stored text.
    recurrence_input->set_rule(Recurrence::from_text(text_or_empty(row.value("recurrence"))).value_or(Recurrence{}));
    // Plain text: a description that looks like markup is the user's text, not formatting.
    const QString description = text_or_empty(row.value("description"));
    form_parts::LengthLimit::of(desc_input)->make_room(description);
    form_parts::wrap_for(desc_input, description);
    desc_input->setPlainText(description);
    const QVariant file_path = row.value("file_path");
    // Null and an empty path stay distinct in selected_file, though the label shows both as no
    // file.
    selected_file = file_path.isNull() ? std::nullopt : std::optional<QString>(file_path.toString());
    // Cleared before remember_loaded, so that the guard's callback gives an empty string for the
    // untouched form: the stored path is not a change.
    _file_chosen = false;
    file_name_label->setText(selected_file && !selected_file->isEmpty() ? form_parts::file_name_of(*selected_file)
                                                                        : no_file_text);
    // Must follow the last field set above; a value set after it would look like the user's own
    // change.
    remember_loaded();
}

// Reads the values back from the widgets and not from the row, because a widget may hold a text
// differently. A description stored with "\r\n" line ends comes back from toPlainText with "\n";
// compared with the row, it would count as changed without a keystroke.
void EditTask::remember_loaded()
{
    // The guard and _loaded take their starting point together, so closing and saving start from
    // the same state.
    _guard->mark_unchanged();
    _loaded = {.title = title_input->text(),
               .type = type_input->currentText(),
               .sender = sender_input->text(),
               .create_date = create_date_input->input->text(),
               .letter_date = letter_date_input->input->text(),
               .letter_number = letter_number_input->text(),
               .event_date = event_date_input->input->text(),
               .event_time = event_time_input->text(),
               .deadline = deadline_input->input->text(),
               .follow = follow_input->input->text(),
               .follow_time = follow_time_input->text(),
               .recurrence = recurrence_input->rule().to_text(),
               .description = desc_input->toPlainText()};
}

// Only remembers the path; it reaches the task with the next save. Cancelling the dialog keeps an
// earlier choice. Picking the file already attached still counts as a choice, so the path is then
// written again.
void EditTask::select_file()
{
    const std::optional<QString> path = form_parts::choose_attachment(this);
    if (!path)
        return;
    selected_file = path;
    _file_chosen = true;
    file_name_label->setText(form_parts::file_name_of(*path));
    file_button->setText(QStringLiteral("📎  تغییر فایل"));
}

// Hides fields without clearing them, so a user who switches the type and then back finds the
// typed text again. A letter shows its date, its number and the follow-up hour; a meeting shows
// the event date and time and no follow-up hour.
void EditTask::update_event_fields(const QString &type)
{
    using form_parts::set_layout_visible;
    const bool letter = type == task_type::letter;
    set_layout_visible(letter_date_row.row, letter_date_input, letter);
    set_layout_visible(letter_number_row.row, letter_number_input, letter);

    const bool event = is_event_type(type);
    set_layout_visible(event_date_row.row, event_date_input, event);
    set_layout_visible(event_time_row.row, event_time_input, event);
    form_parts::set_event_labels(event_date_row.label, event_time_row.label, type);
    set_layout_visible(follow_time_row.row, follow_time_input, !event);
}

// Runs from the save button and from the guard. Every check comes before the write, and `edit` is
// local, so a return on the way leaves the stored task and the typed text as they were.
void EditTask::save()
{
    const QString title = title_input->text();
    // Checked even when unchanged, and on the trimmed text, so a title of spaces alone counts as
    // empty.
    if (title.trimmed().isEmpty()) {
        form_parts::warn_about_field(this, page_scroll, title_input, QStringLiteral("عنوان کار را وارد کنید"));
        return;
    }

    // Only what the user changed is written; a changed field is checked and stored as the new-task
    // form stores it (trimmed, dates and times in their stored writing), top to bottom as there.
    TaskEdit edit;
    // The comparison is untrimmed and the stored value trimmed: "Plan" edited to "Plan " counts as
    // a change and is written as "Plan".
    if (title != _loaded.title)
        edit.title = title.trimmed();
    // Taken from the widget whether or not it changed, because it also decides below which groups
    // of fields are looked at.
    const QString type = type_input->currentText();
    if (type != _loaded.type)
        edit.task_type = type;
    if (sender_input->text() != _loaded.sender)
        edit.sender = sender_input->text().trimmed();

    // Returns whether the save may go on. An unchanged date gives true and leaves `into` empty, so
    // it is not written; an accepted one gives true with `into` filled; a refused one gives false,
    // and the caller returns.
    const auto take_date = [this](DateInput *field, const QString &loaded, std::optional<QString> &into) {
        if (field->input->text() == loaded)
            return true;
        into = form_parts::date_to_store(this, page_scroll, field);
        return into.has_value();
    };
    if (!take_date(create_date_input, _loaded.create_date, edit.create_date))
        return;
    // A letter's own fields are hidden for any other type, and what they hold stays as stored.
    if (type == task_type::letter) {
        if (!take_date(letter_date_input, _loaded.letter_date, edit.letter_date))
            return;
        if (letter_number_input->text() != _loaded.letter_number)
            edit.letter_number = letter_number_input->text().trimmed();
    }
    // The event fields of any other type are hidden, and what they hold stays as stored. A meeting
    // or webinar needs its date, whether the user typed it now or it was stored.
    if (is_event_type(type)) {
        // An unchanged date is not enough here. When a letter without an event date is turned into
        // a meeting, the field is empty and equal to _loaded.event_date; the first condition still
        // sends it to the check.
        if (event_date_input->text().isEmpty() || event_date_input->input->text() != _loaded.event_date) {
            edit.event_date = form_parts::event_date_to_store(this, page_scroll, event_date_input, type);
            if (!edit.event_date)
                return;
        }
        if (event_time_input->text() != _loaded.event_time) {
            edit.event_time = form_parts::time_to_store(this, page_scroll, event_time_input);
            if (!edit.event_time)
                return;
        }
    }
    // The || stops at a refused deadline, so the follow-up date is not checked in the same
    // attempt.
    if (!take_date(deadline_input, _loaded.deadline, edit.deadline)
        || !take_date(follow_input, _loaded.follow, edit.next_follow_date))
        return;
    // The hour is written only when the user changed it, so one stored in another writing stays
    // as it is; a meeting's is hidden and never written.
    if (!is_event_type(type) && follow_time_input->text().trimmed() != _loaded.follow_time.trimmed()) {
        // Both sides were trimmed for the comparison, so a space typed after "10:00" is no change,
        // while "10:30" is checked and written.
        edit.follow_time = form_parts::time_to_store(this, page_scroll, follow_time_input);
        if (!edit.follow_time)
            return;
    }

    // Checked on every save, changed or not; an empty result means the rule was refused. The
    // comparison is made on to_text, the same form that remember_loaded kept.
    const std::optional<Recurrence> rule = recurrence_input->rule_to_store(this, page_scroll);
    if (!rule)
        return;
    if (rule->to_text() != _loaded.recurrence)
        edit.recurrence = rule->to_text();

    // The outer blank space of a stored description is trimmed only once the user has edited the
    // text.
    if (desc_input->toPlainText() != _loaded.description)
        edit.description = desc_input->toPlainText().trimmed();
    // Without a new choice file_path stays unset in the edit, like any other unchanged field.
    if (_file_chosen)
        edit.file_path = form_parts::path_value(selected_file);

    // Declared outside the lambda, so that what update_task puts into it can be read after the
    // write. A save without changes goes this way too, with an empty edit, which is how a missing
    // task is noticed even then.
    WriteReport report;
    const std::optional<WriteResult> result = run_task_write(this, [&] { return update_task(task_id, edit, &report); });
    // Taken before the result is looked at, so it replaces the undo of an earlier save even when
    // this write did not succeed.
    _last_undo = report.undo;
    // No result, or no such task: the form stays open with everything the user typed, and saved is
    // not emitted.
    if (!result || *result == WriteResult::missing)
        return;

    show_success_message(this, QStringLiteral("موفق"), QStringLiteral("تغییرات ذخیره شد"));
    // Emitted after the write and before closing, so receivers can read the new values while the
    // form still exists.
    emit saved();
    _guard->close_after_save();
}

// Runs the same callback as the constructor's start, so it too needs the fields and the bottom bar
// in place.
void EditTask::apply_responsive_layout() { _layout.run(); }
