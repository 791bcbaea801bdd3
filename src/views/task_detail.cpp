/*
 * Shows one stored task in a window and offers the actions on it: done, reopen, follow-up, edit,
 * remind later and opening the attached file. The constructor builds and connects the widgets,
 * starts the responsive layout and loads the task last, so load_task() finds all its widgets in
 * place. Actions write to the store and not to the fields shown; the window reads the row again
 * when a change notice concerns its task. An attachment on a network share is looked for off the
 * GUI thread, and a running number drops answers that have been overtaken.
 */
#include "views/task_detail.h"


#include "forms/edit_task.h"
#include "forms/file_dialog.h"
#include "forms/followup_form.h"
#include "forms/messages.h"
#include "forms/task_form.h"
#include "forms/text_limits.h"
#include "platform/platform.h"
#include "store/change_notice.h"
#include "store/clock.h"
#include "store/connection.h"
#include "store/dates.h"
#include "store/recurrence.h"
#include "store/snooze.h"
#include "store/task_record.h"
#include "store/text_cut.h"
#include "store/vocabulary.h"
#include "ui/palette.h"
#include "ui/reading_button.h"
#include "ui/window_sizing.h"
#include "views/attachment_check.h"
#include "views/symbol_icon.h"
#include "views/undo_strip.h"

#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMetaMethod>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QSizePolicy>
#include <QStringList>
#include <QStyle>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextOption>
#include <QVBoxLayout>
#include <utility>

namespace {

// The white ground, the text's colour and the scroll bar are the application style sheet's.
const char *const task_detail_style = R"(
QFrame#headerCard { background: @header; border: 1px solid @border; border-radius: 16px; }
QLabel#headerIcon {
    background: @header_icon; color: @header_icon_text; border: 1px solid @header_icon_border; border-radius: 28px;
    font-size: 26px; font-weight: 800;
}
QLabel#pageTitle { color: @text; font-size: 28px; font-weight: 800; }
QLabel#pageSubtitle { color: @muted; font-size: 12px; }
QLabel#taskTitle { color: @emphasis; font-size: 18px; font-weight: 800; }
QFrame#detailsCard { background: @card; border: 1px solid @border; border-radius: 16px; }
QFrame#infoRow { background: transparent; border: none; border-bottom: 1px solid @grid; }
QLabel#infoIcon { color: @detail_info_icon; font-size: 18px; font-weight: 700; }
QLabel#infoTitle { color: @section_title; font-size: 13px; font-weight: 700; }
QLabel#infoValue { color: @text; font-size: 13px; }
QLabel#sectionTitle { color: @label; font-size: 14px; font-weight: 800; }
QTextEdit#descriptionBox, QTextEdit#historyBox {
    background: @text_box; color: @text; border: 1px solid @box_border; border-radius: 10px; padding: 8px;
}
QFrame#attachmentBox { background: @box_ground; border: 1px solid @box_border; border-radius: 10px; }
QLabel#attachmentLabel { color: @detail_attachment_label; font-size: 12px; }
QPushButton#attachmentButton {
    background: @card; color: @detail_link; border: 1px solid @detail_link_edge; border-radius: 8px;
    padding: 6px 12px; font-weight: 700;
}
QPushButton#attachmentButton:hover { background: @hover; }
QPushButton#snoozeButton {
    background: @card; color: @detail_link; border: 1px solid @detail_link_edge; border-radius: 8px;
    padding: 6px 12px; font-weight: 700;
}
QPushButton#snoozeButton:hover { background: @hover; }
QFrame#bottomBar { background: @card; border: none; border-top: 1px solid @bar_line; }
QPushButton#followButton {
    background: @primary; color: @card; border: none; border-radius: 10px; font-size: 14px; font-weight: 800;
}
QPushButton#followButton:hover { background: @primary_hover; }
QPushButton#doneButton {
    background: @card; color: @done_ink; border: 1px solid @detail_done_edge; border-radius: 10px;
    font-size: 14px; font-weight: 800;
}
QPushButton#doneButton:hover { background: @detail_done_hover; }
QPushButton#restoreButton {
    background: @detail_reopen; color: @amber; border: 1px solid @detail_reopen_edge; border-radius: 10px;
    font-size: 14px; font-weight: 800;
}
QPushButton#restoreButton:hover { background: @page_reopen_hover; }
QPushButton#editButton {
    background: @card; color: @outline; border: 1px solid @outline_edge; border-radius: 10px;
    font-size: 14px; font-weight: 800;
}
QPushButton#editButton:hover { background: @hover; }
QPushButton#attachmentButton:focus, QPushButton#snoozeButton:focus { border: 2px solid @detail_link; }
QPushButton#followButton:focus { border: 2px solid @primary_focus; }
QPushButton#doneButton:focus { border: 2px solid @done_ink; }
QPushButton#restoreButton:focus { border: 2px solid @amber; }
QPushButton#editButton:focus { border: 2px solid @outline; }
QPushButton#attachmentButton:disabled, QPushButton#followButton:disabled {
    background: @detail_disabled; color: @detail_disabled_text; border: 1px solid @detail_disabled_edge;
}
QLabel#statusBadgeDone, QLabel#statusBadgeOpen, QLabel#statusBadgeWaiting {
    border-radius: 12px; padding: 4px 10px; font-size: 13px; font-weight: 800;
}
QLabel#statusBadgeDone { background: @detail_done_badge; color: @detail_done_badge_text; border: 1px solid @detail_done_badge_edge; }
QLabel#statusBadgeOpen { background: @open_ground; color: @detail_open_badge_text; border: 1px solid @detail_open_badge_edge; }
QLabel#statusBadgeWaiting { background: @waiting_ground; color: @waiting_ink; border: 1px solid @waiting_edge; }
QScrollArea { border: none; background: transparent; }
)";

// The confirmation boxes: the Yes button in the action's colour, the No button plain.
// The minimum width is the text label's alone: given to every label of the box it widened the
// icon's label too, leaving an empty band beside the icon.
const char *const done_question_style = R"(
QLabel#qt_msgbox_label { min-width: 320px; }
QMessageBox QPushButton {
    min-width: 120px; min-height: 36px; padding: 6px 14px; border-radius: 8px; font-weight: 700;
    background: @card; color: @label; border: 1px solid @quiet_edge;
}
QMessageBox QPushButton:hover { background: @hover_quiet; }
QMessageBox QPushButton#questionYesButton { background: @confirm; color: @card; border: none; }
QMessageBox QPushButton#questionYesButton:hover { background: @confirm_hover; }
)";

// One of the window's two layouts.
struct Layout {
    // Left, top, right and bottom, as in the other margins here.
    QMargins content_margins;
    int content_spacing;
    // Both the width and the height; apply_shape() derives the icon's corner radius from it.
    int header_icon_size;
    int header_radius;
    QMargins bottom_margins;
    int bottom_spacing;
    // The least height of the buttons in the bottom bar.
    int button_height;
};

// The window's numbers: its two layouts and what both share.
struct Shape {
    Layout wide;
    Layout compact;
    // A minimum: a value that wraps makes its row taller.
    int info_row_height;
    QMargins info_row_margins;
    int info_row_spacing;
    // The same in each row, so that the titles line up under one another.
    int info_icon_width;
    QMargins header_margins;
    int header_spacing;
    int header_text_spacing;
    int space_above_title;     // between the subtitle and the task's title
    QMargins details_margins;
    int description_min_height;
    // A longer description scrolls inside its box and does not push the attachment and the history
    // down.
    int description_max_height;
    QMargins attachment_margins;
    int attachment_spacing;
    int history_min_height;
};

// The build steps start from the wide numbers, and apply_shape() then puts in those of the layout
// that fits the window. A number that differs between the two layouts must therefore be set in
// apply_shape() as well, or it stays wide.
const Shape shape{
    .wide = {.content_margins = {24, 22, 24, 18},
             .content_spacing = 16,
             .header_icon_size = 56,
             .header_radius = 16,
             .bottom_margins = {20, 12, 20, 14},
             .bottom_spacing = 12,
             .button_height = 48},
    .compact = {.content_margins = {14, 14, 14, 12},
                .content_spacing = 10,
                .header_icon_size = 46,
                .header_radius = 14,
                .bottom_margins = {12, 8, 12, 10},
                .bottom_spacing = 8,
                .button_height = 40},
    .info_row_height = 58,
    .info_row_margins = {14, 8, 14, 8},
    .info_row_spacing = 10,
    .info_icon_width = 34,
    .header_margins = {18, 16, 18, 16},
    .header_spacing = 14,
    .header_text_spacing = 2,
    .space_above_title = 6,
    .details_margins = {14, 8, 14, 8},
    .description_min_height = 90,
    .description_max_height = 150,
    .attachment_margins = {12, 10, 12, 10},
    .attachment_spacing = 10,
    .history_min_height = 150,
};

// The rows of the details card, top to bottom. The two event rows are shown for meetings and
// webinars only, which are dated by them instead of the follow-up date.
struct InfoRowEntry {
    // Also the row's key in info_fields, so no two rows may share a title.
    QString title;
    QString icon;
    // The key of the value in the task's fields as read_task() returns them.
    const char *column;
};
// The titles by which the code below looks rows up are named once. A lookup with a title that is
// not in the table yields a null pointer, which the callers use without a check.
const QString type_row = QStringLiteral("نوع کار");
const QString status_row = QStringLiteral("وضعیت");
const QString event_date_row = QStringLiteral("تاریخ برگزاری");
const QString event_time_row = QStringLiteral("ساعت برگزاری");
// The forms save a title of at most a few hundred characters; a longer one (written by another
// program) is shown cut, with "…": a wrapped label lays its whole text out again on every resize,
// which for a megabyte takes seconds. The edit form still holds the whole title.
constexpr int shown_title_limit = 1000;

QString shown_title(const QString &title) { return cut_text(title, shown_title_limit); }

const QString follow_time_row = QStringLiteral("ساعت پیگیری");
const QString letter_number_row = QStringLiteral("شماره/شناسه نامه");
const QString letter_date_row = QStringLiteral("تاریخ نامه");
const QString recurrence_row = QStringLiteral("تکرار");
// Must stand below the titles it copies: the globals of one file are initialised from top to
// bottom, and a title defined further down would still be empty here. The order of the entries is
// the order on the card.
const InfoRowEntry rows[] = {
    {type_row, QStringLiteral("◇"), "task_type"},
    {QStringLiteral("فرستنده"), QStringLiteral("♙"), "sender"},
    {letter_number_row, QStringLiteral("#"), "letter_number"},
    {letter_date_row, QStringLiteral("▤"), "letter_date"},
    {QStringLiteral("تاریخ ایجاد"), QStringLiteral("▣"), "create_date"},
    {event_date_row, QStringLiteral("▦"), "event_date"},
    {event_time_row, QStringLiteral("◔"), "event_time"},
    {QStringLiteral("مهلت نهایی"), QStringLiteral("◷"), "deadline"},
    {QStringLiteral("پیگیری بعدی"), QStringLiteral("↻"), "next_follow_date"},
    {follow_time_row, QStringLiteral("◔"), "follow_time"},
    {recurrence_row, QStringLiteral("⟳"), "recurrence"},
    {status_row, QStringLiteral("⚑"), "status"},
};

// The label's first text, before a task has been loaded; a loaded task without a usable file shows
// the next one.
const QString no_file_text = QStringLiteral("فایلی وجود ندارد");
const QString no_attachment_text = QStringLiteral("فایل ضمیمه‌ای ثبت نشده است.");
// Stands in the label, with the button disabled, while a network share has not answered.
const QString checking_text = QStringLiteral("در حال بررسی فایل…");
// Shared by the button's construction and show_status(), which writes it again on each load.
const QString done_text = QStringLiteral("✓  انجام شد");
// A rule of 14 line characters with an empty line above and below, put between two follow-ups.
const QString history_separator = QStringLiteral("\n\n") + QString(14, QChar(0x2500)) + QStringLiteral("\n\n");

// Values read from the database and the user's text sit at the reading side of their label
// whatever their own direction: Latin digits would otherwise be pushed to the far left.
constexpr Qt::Alignment value_alignment = Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter;

// Keeps an empty value visible as a dash. A text of spaces alone is not empty and stays as it is.
QString or_dash(const QString &text) { return text.isEmpty() ? QStringLiteral("-") : text; }

// The attachment as a file to open: a stored path that is not absolute would name a file of the
// working folder, whichever that is, so it counts as no file at all.
bool attachment_exists(const QString &path)
{
    const QFileInfo file(path);
    // A folder, or a path whose file has gone, counts as no attachment too.
    return !path.isEmpty() && file.isAbsolute() && file.isFile();
}

QLabel *section_title(const QString &text)
{
    // Made without a parent: the layout the caller adds it to gives it one, and with that an
    // owner.
    auto *label = new QLabel(text);
    label->setObjectName(QStringLiteral("sectionTitle"));
    return label;
}

QTextEdit *read_only_box(const QString &name)
{
    auto *box = new QTextEdit;
    box->setObjectName(name);
    box->setReadOnly(true);
    // The callers fill the box with setPlainText(), so markup in a task's text shows as it was
    // typed.
    box->setAcceptRichText(false);
    // Every paragraph at the reading side, a Latin one and the history's separator line too.
    QTextOption option = box->document()->defaultTextOption();
    option.setAlignment(value_alignment);
    // defaultTextOption() returned a copy, so the change takes effect only when it is handed back.
    box->document()->setDefaultTextOption(option);
    return box;
}

} // namespace

// ---------------------------------------------------------------------------------------------

InfoRow::InfoRow(const QString &title, const QString &icon, QWidget *parent) : QFrame(parent)
{
    // The window's style sheet selects by the object names set here and in the build steps. A name
    // changed on one side alone loses its look without any error.
    setObjectName(QStringLiteral("infoRow"));
    setMinimumHeight(shape.info_row_height);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(shape.info_row_margins);
    layout->setSpacing(shape.info_row_spacing);

    icon_label = new QLabel(icon);
    icon_label->setObjectName(QStringLiteral("infoIcon"));
    icon_label->setAlignment(Qt::AlignCenter);
    icon_label->setFixedWidth(shape.info_icon_width);

    title_label = new QLabel(title);
    title_label->setObjectName(QStringLiteral("infoTitle"));
    title_label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    value_label = new QLabel(QStringLiteral("-"));
    value_label->setObjectName(QStringLiteral("infoValue"));
    // The value is stored text: as plain text, anything in it that looks like markup is shown and
    // not interpreted.
    value_label->setTextFormat(Qt::PlainText);
    value_label->setAlignment(value_alignment);
    value_label->setWordWrap(true);
    value_label->setTextInteractionFlags(Qt::TextSelectableByMouse);

    layout->addWidget(icon_label);
    layout->addWidget(title_label);
    layout->addStretch();
    // The value alone has a stretch factor, so it gets the row's spare width and wraps within it.
    layout->addWidget(value_label, 1);
}

void InfoRow::set_value(const QVariant &value)
{
    value_label->setText(or_dash(text_or_empty(value)));
}

// Turns the value label into a badge by giving it the object name that a badge rule of the style
// sheet selects. The text is set in any case; the restyling is left out when the name stays the
// same, as on a reload with an unchanged status.
void InfoRow::set_badge(const QString &text, const QString &badge_name)
{
    value_label->setText(or_dash(text));
    if (value_label->objectName() == badge_name)
        return;
    value_label->setObjectName(badge_name);
    // A badge is as wide as its text, at the reading side of the value's place.
    layout()->setAlignment(value_label, value_alignment);
    // Qt matches style sheet rules when a widget is polished, so a new object name shows only
    // after the old style is taken off and the widget polished again.
    value_label->style()->unpolish(value_label);
    value_label->style()->polish(value_label);
}

QString InfoRow::value_text() const { return value_label->text(); }

// ---------------------------------------------------------------------------------------------

const form_parts::WindowSizing TaskDetail::sizing{
    .size_rule = {.width_percent = 72, .min_width = 760, .max_width = 1100, .height_percent = 86, .min_height = 600,
                  .max_height = 820, .fallback = {900, 700}},
    .compact_below = {.width = 820, .height = 650},
    .minimum_size = {680, 540}};

// The order of the steps matters. set_up_window() makes the layout that the build steps fill, in
// the order the sections stand on the page. apply_shape(), given to _layout before any widget
// exists, reaches into the header and the bottom bar, so _layout starts only after all are built.
// `opener` is used here for placing the window only.
TaskDetail::TaskDetail(int id, QWidget *opener)
    : task_id(id), _layout(this, sizing, [this](bool compact) { apply_shape(compact); })
{
    set_up_window();
    build_header();
    build_details();
    build_description();
    build_attachment();
    build_history();
    build_bottom_bar();
    connect_signals();
    _layout.start();
    form_parts::centre_on(this, opener);
    load_task();
}

// One function shared by all these windows, made on the first call. It is returned by reference,
// so assigning to the result replaces how each of them opens a file. It gets a path with native
// separators and returns whether the file was opened.
TaskDetail::FileOpener &TaskDetail::file_opener()
{
    static FileOpener opener = [](const QString &native_path) {
        return platform::open_with_system(native_path.toUtf8().toStdString());
    };
    return opener;
}

// Replaceable in the same way, but asked only about files on a network share; a local path goes
// straight to attachment_exists(). It runs off the GUI thread, so a replacement must not touch
// widgets.
TaskDetail::FileProbe &TaskDetail::file_probe()
{
    static FileProbe probe = [](const QString &path) { return attachment_exists(path); };
    return probe;
}

void TaskDetail::set_up_window()
{
    setWindowTitle(QStringLiteral("جزئیات کار"));
    // Closing also deletes the window, so a plain pointer to it must not be used after close().
    setAttribute(Qt::WA_DeleteOnClose);
    setLayoutDirection(Qt::RightToLeft);
    setStyleSheet(palette::style(task_detail_style));

    auto *main_layout = new QVBoxLayout(this);
    // No margins here, so that the bottom bar reaches the window's edges; the scrolled content has
    // margins of its own.
    main_layout->setContentsMargins(0, 0, 0, 0);
    main_layout->setSpacing(0);

    auto *scroll = new QScrollArea;
    // Tab stops on it to scroll the task's fields by keys; a reader names it.
    scroll->setAccessibleName(QStringLiteral("جزئیات کار"));
    // The content follows the viewport's width, so long values wrap. That matters because the
    // horizontal scroll bar is switched off just below.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto *content = new QWidget;
    content_layout = new QVBoxLayout(content);
    content_layout->setContentsMargins(shape.wide.content_margins);
    content_layout->setSpacing(shape.wide.content_spacing);
    scroll->setWidget(content);
    // Takes the spare height. The undo strip and the button bar join this same layout later and so
    // stay below the scrolled part, in view at any scroll position.
    main_layout->addWidget(scroll, 1);
}

void TaskDetail::build_header()
{
    header_card = new QFrame;
    header_card->setObjectName(QStringLiteral("headerCard"));
    auto *layout = new QHBoxLayout(header_card);
    layout->setContentsMargins(shape.header_margins);
    layout->setSpacing(shape.header_spacing);

    header_icon = new QLabel(QStringLiteral("▣"));
    header_icon->setObjectName(QStringLiteral("headerIcon"));
    header_icon->setAlignment(Qt::AlignCenter);
    header_icon->setFixedSize(shape.wide.header_icon_size, shape.wide.header_icon_size);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(shape.header_text_spacing);
    auto *page_title = new QLabel(QStringLiteral("جزئیات کار"));
    page_title->setObjectName(QStringLiteral("pageTitle"));
    auto *subtitle = new QLabel(QStringLiteral("مشاهده و مدیریت جزئیات کار"));
    subtitle->setObjectName(QStringLiteral("pageSubtitle"));
    task_title = new QLabel;
    task_title->setObjectName(QStringLiteral("taskTitle"));
    task_title->setTextFormat(Qt::PlainText);
    task_title->setAlignment(value_alignment);
    task_title->setWordWrap(true);
    texts->addWidget(page_title);
    texts->addWidget(subtitle);
    texts->addSpacing(shape.space_above_title);
    texts->addWidget(task_title);

    // Offered for a reminder's task only (see show_status): an event, or a follow-up with an hour.
    snooze_button = new QPushButton(QStringLiteral("یادآوری ۱۰ دقیقه بعد"));
    snooze_button->setObjectName(QStringLiteral("snoozeButton"));
    // Stays hidden until show_status() knows both the task's status and whether it has a reminder.
    snooze_button->hide();

    layout->addWidget(header_icon);
    layout->addLayout(texts, 1);
    layout->addWidget(snooze_button, 0, Qt::AlignVCenter);
    content_layout->addWidget(header_card);
}

void TaskDetail::build_details()
{
    auto *card = new QFrame;
    card->setObjectName(QStringLiteral("detailsCard"));
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(shape.details_margins);
    layout->setSpacing(0);
    for (const InfoRowEntry &entry : rows) {
        auto *row = new InfoRow(entry.title, entry.icon);
        // Kept by title, so that load_task() and show_status() can fill, show and hide single
        // rows.
        info_fields.insert(entry.title, row);
        layout->addWidget(row);
    }
    // The rows for events and letters start hidden and appear when a loaded task's type calls for
    // them. If the first read fails, they stay out of the window.
    info_fields.value(event_date_row)->hide();
    info_fields.value(event_time_row)->hide();
    info_fields.value(letter_number_row)->hide();
    info_fields.value(letter_date_row)->hide();
    content_layout->addWidget(card);
}

void TaskDetail::build_description()
{
    content_layout->addWidget(section_title(QStringLiteral("توضیحات")));
    description_box = read_only_box(QStringLiteral("descriptionBox"));
    // The heading is a separate label with no tie to the box, so the box has to carry its own name
    // for a screen reader.
    description_box->setAccessibleName(QStringLiteral("توضیحات"));
    description_box->setMinimumHeight(shape.description_min_height);
    description_box->setMaximumHeight(shape.description_max_height);
    content_layout->addWidget(description_box);
}

void TaskDetail::build_attachment()
{
    content_layout->addWidget(section_title(QStringLiteral("فایل ضمیمه")));
    auto *box = new QFrame;
    box->setObjectName(QStringLiteral("attachmentBox"));
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(shape.attachment_margins);
    layout->setSpacing(shape.attachment_spacing);
    attachment_label = new QLabel(no_file_text);
    attachment_label->setObjectName(QStringLiteral("attachmentLabel"));
    attachment_label->setTextFormat(Qt::PlainText);
    attachment_label->setAlignment(value_alignment);
    attachment_label->setWordWrap(true);
    attachment_button = new ReadingButton(QStringLiteral("📎  باز کردن فایل"));
    attachment_button->setObjectName(QStringLiteral("attachmentButton"));
    // Enabled by show_attachment() alone, once a file has been found.
    attachment_button->setEnabled(false);
    layout->addWidget(attachment_label, 1);
    layout->addWidget(attachment_button);
    content_layout->addWidget(box);
}

void TaskDetail::build_history()
{
    content_layout->addWidget(section_title(QStringLiteral("تاریخچه پیگیری‌ها")));
    history_box = read_only_box(QStringLiteral("historyBox"));
    history_box->setAccessibleName(QStringLiteral("تاریخچه پیگیری‌ها"));
    // Unlike the description this box has no maximum, so it may grow with a tall window.
    history_box->setMinimumHeight(shape.history_min_height);
    content_layout->addWidget(history_box);
    content_layout->addStretch();
}

void TaskDetail::build_bottom_bar()
{
    bottom_bar = new QFrame;
    bottom_bar->setObjectName(QStringLiteral("bottomBar"));
    bottom_layout = new QHBoxLayout(bottom_bar);
    bottom_layout->setContentsMargins(shape.wide.bottom_margins);
    bottom_layout->setSpacing(shape.wide.bottom_spacing);

    // Equal stretch factors share the bar's width evenly among the buttons that show, and a hidden
    // one leaves its share to the others. The buttons stand in the bar in the order of the calls.
    const auto make_button = [this](const QString &text, const QString &name) {
        auto *button = new ReadingButton(text);
        button->setObjectName(name);
        button->setMinimumHeight(shape.wide.button_height);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        bottom_layout->addWidget(button, 1);
        return button;
    };
    edit_button = make_button(QStringLiteral("✎  ویرایش کار"), QStringLiteral("editButton"));
    // This button and the restore button are never offered together: show_status() shows one and
    // hides the other.
    done_button = make_button(done_text, QStringLiteral("doneButton"));
    restore_button = make_button(QStringLiteral("↶  بازگرداندن کار"), QStringLiteral("restoreButton"));
    follow_button = make_button(QStringLiteral("＋  ثبت پیگیری جدید"), QStringLiteral("followButton"));
    // No installed font has the full-width plus: it is drawn, in the button's text colours.
    view_parts::put_symbol(follow_button, QStringLiteral("plus"), QStringLiteral("ثبت پیگیری جدید"), palette::colour("card"),
                           palette::colour("detail_disabled_text"), QSize(14, 14));
    restore_button->hide();

    // Above the buttons, after a done, a restore or an edit's save made here.
    undo_strip = new UndoStrip(this);
    layout()->addWidget(undo_strip);
    layout()->addWidget(bottom_bar);
}

// Each connection has this window as its context, so the one to the shared ChangeNotice ends with
// the window and cannot call into a deleted one.
void TaskDetail::connect_signals()
{
    connect(edit_button, &QPushButton::clicked, this, &TaskDetail::open_edit);
    connect(done_button, &QPushButton::clicked, this, &TaskDetail::mark_done);
    connect(restore_button, &QPushButton::clicked, this, &TaskDetail::restore_task);
    connect(follow_button, &QPushButton::clicked, this, &TaskDetail::open_followup);
    connect(attachment_button, &QPushButton::clicked, this, &TaskDetail::open_attachment);
    connect(snooze_button, &QPushButton::clicked, this, &TaskDetail::remind_later);
    // Whichever window changed this task, the window shows it as it now is.
    connect(&ChangeNotice::instance(), &ChangeNotice::tasks_changed, this, [this](int changed) {
        if (concerns(changed, this->task_id))
            load_task();
    });
}

// ---------------------------------------------------------------------------------------------

void TaskDetail::load_task()
{
    // Runs at opening, on change notices and after some actions, so it must set each widget
    // afresh, also those an earlier state of the task had hidden. The row is read before the first
    // widget is touched, and a failed read leaves the window as it was.
    std::optional<StoredTask> stored;
    try {
        stored = read_task(task_id, true);
    } catch (const DbError &error) {
        // The window keeps what it showed; the actions read the row afresh, so they stay safe.
        show_error_message(this,
                           QStringLiteral("خواندن کار از پایگاه داده انجام نشد.\n"
                                          "پنجره را ببندید و دوباره باز کنید؛ اگر باز هم نشد، برنامه را ببندید و "
                                          "دوباره باز کنید."),
                           error.text());
        return;
    }
    // The row no longer exists: the window keeps its last contents and stays open.
    if (!stored)
        return;
    const QVariantMap &task = stored->fields;
    QStringList entries;
    for (const StoredFollowUp &followup : std::as_const(stored->followups)) {
        // Numbered from 1 in the order read. The four texts go in through one arg() call, because
        // with a call for each, a "%4" typed in a person's name would be taken for a place to
        // fill.
        entries << QStringLiteral("پیگیری شماره %1\nتاریخ: %2\nشخص: %3\nنتیجه: %4\nپیگیری بعدی: %5")
                       .arg(entries.size() + 1)
                       .arg(or_dash(followup.follow_date), or_dash(followup.person), or_dash(followup.result),
                            or_dash(followup.next_follow_date));
    }

    task_title->setText(or_dash(shown_title(text_or_empty(task.value("title")))));
    for (const InfoRowEntry &entry : rows) {
        // These two are not shown as stored: the status becomes a badge in show_status(), and the
        // recurrence is put into words below.
        if (entry.title != status_row && entry.title != recurrence_row)
            info_fields.value(entry.title)->set_value(task.value(QString::fromLatin1(entry.column)));
    }
    // The rule in words, for a task that repeats by a rule this program reads.
    const QString rule =
        Recurrence::from_text(text_or_empty(task.value("recurrence"))).value_or(Recurrence{}).describe();
    info_fields.value(recurrence_row)->set_value(rule);
    // A rule that has no words hides its row, where other empty fields show a dash.
    info_fields.value(recurrence_row)->setVisible(!rule.isEmpty());
    // An event shows its own date and hour in place of the follow-up hour. Each row is set both
    // ways, since an edit may change the type while the window is open.
    const bool event = is_event_type(text_or_empty(task.value("task_type")));
    info_fields.value(event_date_row)->setVisible(event);
    info_fields.value(event_time_row)->setVisible(event);
    info_fields.value(follow_time_row)->setVisible(!event);
    const bool letter = text_or_empty(task.value("task_type")) == task_type::letter;
    info_fields.value(letter_number_row)->setVisible(letter);
    info_fields.value(letter_date_row)->setVisible(letter);
    // Reminded of are the events and the follow-ups with an hour; those can be reminded again.
    _has_reminder = event || !text_or_empty(task.value("follow_time")).trimmed().isEmpty();
    // Must come after _has_reminder is set, which decides about the snooze button there.
    show_status(text_or_empty(task.value("status")));

    // A stored text of any length shows whole; one long run in it is broken anywhere.
    const QString description = or_dash(text_or_empty(task.value("description")));
    form_parts::wrap_for(description_box, description);
    description_box->setPlainText(description);

    file_path = text_or_empty(task.value("file_path"));
    // Outdates any check still under way. One begun at number 3 finds 4 when its answer arrives
    // and is dropped, because the path may have changed since.
    ++_attachment_checks;
    // A check put off by an earlier load is cancelled too; otherwise showEvent() would start one
    // for a path that may now be local.
    _attachment_check_waits = false;
    if (attachment_check::on_network_share(file_path)) {
        // A share that does not answer would freeze the window: it is looked for off the GUI
        // thread, once the window shows.
        attachment_label->setText(checking_text);
        attachment_button->setEnabled(false);
        // The constructor loads the task before the window is shown, so a first check is left to
        // showEvent(). Later loads in a visible window start theirs at once.
        if (isVisible())
            check_shared_attachment([this](bool exists) { show_attachment(exists); });
        else
            _attachment_check_waits = true;
    } else {
        show_attachment(attachment_exists(file_path));
    }

    const QString history =
        entries.isEmpty() ? QStringLiteral("هنوز پیگیری ثبت نشده است.") : entries.join(history_separator);
    form_parts::wrap_for(history_box, history);
    history_box->setPlainText(history);
}

void TaskDetail::show_attachment(bool exists)
{
    // The name is shown and the button enabled together, so a file that can be clicked is one that
    // was found.
    attachment_label->setText(exists ? form_parts::file_name_of(file_path) : no_attachment_text);
    attachment_button->setEnabled(exists);
}

// Hands the probe's answer to `then`, but only if _attachment_checks still has the value it had at
// the start. Otherwise `then` is not called at all, and the newer load or click settles the label
// and the button. Whoever starts a check for a new reason must therefore raise the number first,
// as load_task() and open_attachment() do.
void TaskDetail::check_shared_attachment(std::function<void(bool exists)> then)
{
    const int check = _attachment_checks;
    // The work gets copies of the probe and the path and not the window's members, which may
    // change or be gone while it runs.
    attachment_check::answer_off_thread(
        this, [probe = file_probe(), path = file_path] { return probe(path); },
        [this, check, then = std::move(then)](bool exists) {
            if (check == _attachment_checks)
                then(exists);
        });
}

// Sets each control for both outcomes, because the same window sees a task go from open to done
// and back. A waiting task differs from an open one in its badge only. A status that is neither
// done nor waiting gets the open badge, with its stored words.
void TaskDetail::show_status(const QString &status)
{
    const bool done = status == task_status::done;
    const QString badge = done                              ? QStringLiteral("statusBadgeDone")
                          : status == task_status::waiting ? QStringLiteral("statusBadgeWaiting")
                                                            : QStringLiteral("statusBadgeOpen");
    info_fields.value(status_row)->set_badge(status, badge);

    done_button->setVisible(!done);
    done_button->setEnabled(true);
    done_button->setText(done_text);
    restore_button->setVisible(done);
    follow_button->setEnabled(!done);
    edit_button->setEnabled(true);
    snooze_button->setVisible(_has_reminder && !done);
}

// ---------------------------------------------------------------------------------------------

void TaskDetail::open_followup()
{
    auto *form = new FollowUpForm(task_id, this);
    // The form lives on its own: it is freed when closed, and a save after this window closed
    // reaches no one here.
    form->setAttribute(Qt::WA_DeleteOnClose);
    // The undo step is fetched while the signal is being handled and the form still exists; once
    // closed, the form is deleted.
    connect(form, &FollowUpForm::saved, this, [this, form] {
        _followup_undo = form->last_undo();
        after_followup_saved();
    });
    form_parts::show_in_front(form);
}

// Settles who offers the undo. If someone listens to undo_offered, the step goes there and this
// window closes. If nobody does, the window stays, reloads and shows the offer itself. Without a
// step there is nothing to offer, and it closes.
void TaskDetail::after_followup_saved()
{
    emit task_changed();
    // Taken out of the member, so that one save's step cannot be offered a second time.
    const UndoStep step = std::exchange(_followup_undo, {});
    if (!step.is_empty() && !isSignalConnected(QMetaMethod::fromSignal(&TaskDetail::undo_offered))) {
        // Nobody else would offer the undo: the window stays, shows the task as it now is, and
        // offers it on its own strip.
        load_task();
        undo_strip->offer(undo_texts::followed_up, step);
        return;
    }
    if (!step.is_empty())
        emit undo_offered(undo_texts::followed_up, step);
    close();
}

void TaskDetail::mark_done()
{
    // Without a yes nothing is written. The shared box style comes before this question's own
    // rules, so the later ones win where both set the same property with equal weight.
    if (!ask_question(this, {.title = QStringLiteral("تأیید انجام کار"),
                             .text = QStringLiteral("آیا مطمئن هستید این کار انجام شده است؟"),
                             .yes_text = QStringLiteral("بله، انجام شد"),
                             .style_sheet = palette::shared_style("message_box") + palette::style(done_question_style)}))
        return;

    // Only a task that is not done yet is stamped: one already done keeps the day it was done.
    WriteReport report;
    // The write fills `report` through the pointer; its undo step is used only if the result is
    // `written`.
    const std::optional<WriteResult> result = run_task_write(this, [&] { return mark_task_done(task_id, &report); });
    show_status_write(result, QStringLiteral("انجام شد"), QStringLiteral("کار با موفقیت انجام شد."));
    // An empty optional equals no value, so a write that returned no result offers no undo either.
    if (result == WriteResult::written)
        undo_strip->offer(undo_texts::done, report.undo);
}

void TaskDetail::restore_task()
{
    if (!ask_question(this, {.title = QStringLiteral("بازگرداندن کار"),
                             .text = QStringLiteral("آیا می‌خواهید این کار دوباره به وضعیت باز برگردد؟"),
                             .yes_text = QStringLiteral("بله، بازگردان"),
                             .style_sheet = caution_question_style()}))
        return;

    // Only a done task is reopened; one reopened meanwhile is left as it is.
    WriteReport report;
    // The leading :: calls the store's function; the bare name would mean this method.
    const std::optional<WriteResult> result = run_task_write(this, [&] { return ::restore_task(task_id, &report); });
    // The longer text tells the user that the task's next occurrence had been changed and was
    // therefore not deleted, so that finding it still in the list is no surprise.
    show_status_write(result, QStringLiteral("وضعیت اصلاح شد"),
                      report.next_occurrence_kept ? QStringLiteral("کار با موفقیت به وضعیت باز برگشت.\n"
                                                                   "نوبت بعدی این کار تغییر کرده بود و حذف نشد.")
                                                  : QStringLiteral("کار با موفقیت به وضعیت باز برگشت."));
    if (result == WriteResult::written)
        undo_strip->offer(undo_texts::restored, report.undo);
}

// Shared ending of done and restore. Without a result, or for a missing row, it says and signals
// nothing. An unchanged row reloads the window and signals the opener, but brings no success
// message. Only a real write gets the message and then the signal.
void TaskDetail::show_status_write(std::optional<WriteResult> result, const QString &title, const QString &text)
{
    if (!result || *result == WriteResult::missing)
        return;
    if (*result == WriteResult::unchanged) {
        // Changed so elsewhere meanwhile: this window and its opener only catch up.
        load_task();
        emit task_changed();
        return;
    }
    show_success_message(this, title, text);
    emit task_changed();
}

void TaskDetail::remind_later()
{
    snooze::remind_later(task_id);
    // The hour is read back from the stored reminder, so the message names the time that was set
    // and not one worked out a second time.
    show_success_message(this, QStringLiteral("یادآوری"),
                         QStringLiteral("ساعت %1 دوباره یادآوری می‌شود.")
                             .arg(snooze::due_of(task_id).time().toString(QStringLiteral("HH:mm"))));
}

void TaskDetail::open_attachment()
{
    if (attachment_check::on_network_share(file_path)) {
        // Looked for again, as a local file is, but off the GUI thread; the button waits meanwhile.
        ++_attachment_checks;
        attachment_label->setText(checking_text);
        attachment_button->setEnabled(false);
        // The number raised above also drops a load's check still under way, which could otherwise
        // enable the button too early. In the same way a reload during the wait drops this click:
        // no file opens, since the path may be another by then.
        check_shared_attachment([this](bool exists) {
            show_attachment(exists);
            open_found_attachment(exists);
        });
        return;
    }
    // A local file is checked on the spot and opened in the same call.
    open_found_attachment(attachment_exists(file_path));
}

void TaskDetail::open_found_attachment(bool exists)
{
    if (!exists) {
        show_error_message(this, QStringLiteral("فایل پیدا نشد"));
        return;
    }
    // One absolute path serves both the question whether the file runs code and the opening, so
    // the warning is about the very file that opens.
    const QString native_path = QDir::toNativeSeparators(QFileInfo(file_path).absoluteFilePath());
    // An ordinary document fails the first test and opens without a question; a file that runs
    // code opens only after a yes.
    if (platform::runs_code(native_path.toUtf8().toStdString())
        && !ask_question(this, {.title = QStringLiteral("باز کردن فایل"),
                                .text = QStringLiteral("این فایل می‌تواند برنامه‌ای را اجرا کند. آیا می‌خواهید آن را باز کنید؟"),
                                .yes_text = QStringLiteral("بله، باز شود"),
                                // A caution, not a confirmation.
                                .style_sheet = caution_question_style()}))
        return;
    // The first call fetches the shared opener and the second runs it; false brings the message.
    if (!file_opener()(native_path))
        show_error_message(this, QStringLiteral("امکان باز کردن فایل وجود ندارد"));
}

void TaskDetail::open_edit()
{
    auto *form = new EditTask(task_id, this);
    form->setAttribute(Qt::WA_DeleteOnClose);
    // The step is read while the form still exists. Unlike a saved follow-up, a saved edit leaves
    // this window open, so its own strip makes the offer.
    connect(form, &EditTask::saved, this, [this, form] { undo_strip->offer(undo_texts::edited, form->last_undo()); });
    form_parts::show_in_front(form);
}

// ---------------------------------------------------------------------------------------------

void TaskDetail::apply_responsive_layout() { _layout.run(); }

// Sets each value in which the layouts differ, so a call fully replaces the one before, in either
// direction. The widgets of the header and the bottom bar must exist by then.
void TaskDetail::apply_shape(bool compact)
{
    const Layout &layout = compact ? shape.compact : shape.wide;

    content_layout->setContentsMargins(layout.content_margins);
    content_layout->setSpacing(layout.content_spacing);
    // The size is fixed, so the radius below has to follow it: 56 px gives 28 px and 46 px gives
    // 23 px.
    header_icon->setFixedSize(layout.header_icon_size, layout.header_icon_size);
    // Half the side keeps the icon round at either size.
    header_icon->setStyleSheet(QStringLiteral("border-radius: %1px;").arg(layout.header_icon_size / 2));
    // The card's own style sheet goes before the window's but sets the radius only; the ground and
    // the border still come from the window's.
    header_card->setStyleSheet(QStringLiteral("QFrame#headerCard { border-radius: %1px; }").arg(layout.header_radius));
    bottom_layout->setContentsMargins(layout.bottom_margins);
    bottom_layout->setSpacing(layout.bottom_spacing);
    for (QPushButton *button : {edit_button, done_button, restore_button, follow_button})
        button->setMinimumHeight(layout.button_height);
}

void TaskDetail::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (_attachment_check_waits) {
        // Cleared first, so that hiding the window and showing it again does not repeat the check.
        _attachment_check_waits = false;
        check_shared_attachment([this](bool exists) { show_attachment(exists); });
    }
}

void TaskDetail::keyPressEvent(QKeyEvent *event)
{
    // A plain QWidget, unlike a QDialog, does not close on Escape by itself. With a modifier held,
    // the key goes to the base class like any other.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}
