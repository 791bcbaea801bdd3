/*
 * Builds the form that records a follow-up on one task and plans the next one. The constructor
 * builds the page, the fields and the bottom bar, then connects the signals and starts the
 * responsive layout, which switches between two sets of measures. Saving checks the fields from
 * top to bottom and stops at the first refusal. Only when all pass does it gather them into one
 * FollowUp and write it, keep the undo step, announce the save and close.
 */
#include "forms/followup_form.h"

#include "calendar/date_input.h"
#include "forms/card_page.h"
#include "forms/field_checks.h"
#include "forms/messages.h"
#include "forms/task_form.h"
#include "forms/text_limits.h"
#include "store/clock.h"
#include "store/vocabulary.h"
#include "ui/palette.h"
#include "ui/window_sizing.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QTextEdit>

namespace {

// The @names are not Qt style syntax, so this text has to go through palette::style before
// setStyleSheet gets it. The selectors depend on object names: renaming counterLabel in
// build_fields, for example, would silently drop its rule. The order of rules matters too:
// QTextEdit's own padding wins over the one it shares with QLineEdit because it comes later.
const char *const followup_style = R"(
QWidget { background: @card; color: @text; }
QLabel { background: transparent; }
QFrame#followHeader { background: @header; border: 1px solid @border; border-radius: 16px; }
QLabel#followHeaderIcon {
    background: @header_icon; color: @header_icon_text; border: 1px solid @header_icon_border; border-radius: 26px;
    font-size: 24px; font-weight: 800;
}
QLabel#followTitle { color: @text; font-size: 28px; font-weight: 800; }
QLabel#followSubtitle { color: @muted; font-size: 12px; }
QFrame#followFormCard { background: @card; border: 1px solid @border; border-radius: 16px; }
QLabel#followFieldLabel { color: @label; font-size: 13px; font-weight: 800; }
QLabel#followBullet { color: @accent; font-size: 15px; font-weight: 800; }
QLineEdit, QTextEdit {
    background: @card; color: @text; border: 1px solid @field_edge; border-radius: 9px;
    padding: 0 12px; font-size: 13px;
}
QTextEdit { padding: 10px 12px; }
QLineEdit:focus, QTextEdit:focus { border: 2px solid @accent; }
/* The calendar button stands at the left of its line edit in this right-to-left window: they
   share that edge without radius, and only the line edit draws a line there. */
QLineEdit#followDateInput { border-top-left-radius: 0; border-bottom-left-radius: 0; }
QPushButton#followCalendarButton {
    background: @field_side; color: @label; border: 1px solid @field_edge; border-right: none;
    border-top-left-radius: 9px; border-bottom-left-radius: 9px; font-size: 17px;
}
QPushButton#followCalendarButton:hover { background: @hover_strong; }
QLabel#counterLabel { color: @follow_counter; font-size: 10px; }
QLabel#limitNote { color: @warning; font-size: 11px; }
QFrame#followBottomBar { background: @card; border-top: 1px solid @bar_line; }
QPushButton#followSaveButton {
    background: @follow_save; color: @card; border: none; border-radius: 10px;
    font-size: 15px; font-weight: 800;
}
QPushButton#followSaveButton:hover { background: @follow_save_hover; }
/* Where the focus is: the fields' blue on the light button, a light ring on the dark one. */
QPushButton#followCalendarButton:focus { background: @hover_strong; border: 2px solid @accent; border-right: none; }
QPushButton#followSaveButton:focus { border: 2px solid @focus_light; }
QScrollArea { border: none; background: transparent; }
)";

using Shape = form_parts::CardPage::Shape;
// Both shapes fill the same members, so a switch in either direction replaces every measure set
// here. A member given in one shape only would fall back to its default in the other. The
// initialisers must follow the order in which Shape declares its members.
const Shape wide_shape{.content_margins = {24, 22, 24, 18}, .content_spacing = 16, .card_margins = {24, 22, 24, 22},
                       .card_spacing = 14, .icon_size = 52, .title_font_px = 28, .text_box_height = 190,
                       .bottom_margins = {22, 12, 22, 14}, .button_height = 50};
const Shape compact_shape{.content_margins = {14, 14, 14, 12}, .content_spacing = 10,
                          .card_margins = {16, 14, 16, 14}, .card_spacing = 10, .icon_size = 44,
                          .title_font_px = 23, .text_box_height = 140, .bottom_margins = {14, 8, 14, 10},
                          .button_height = 42};

} // namespace

// Percentages come with limits in pixels. On a width of 1366, for instance, 54 percent is about
// 737, which lies between 640 and 920 but under the compact threshold of 760. The minimum size
// lies below that threshold in both directions, so the compact shape has room to apply.
const form_parts::WindowSizing FollowUpForm::sizing{
    .size_rule = {.width_percent = 54, .min_width = 640, .max_width = 920, .height_percent = 78, .min_height = 620,
                  .max_height = 820, .fallback = {760, 700}},
    .compact_below = {.width = 760, .height = 680}, .minimum_size = {600, 560}};

namespace {

// The numbers that stay the same in both layouts.
const struct {
    int field_height;
} steady{.field_height = 46};

} // namespace

// The order of the steps matters. The layout's lambda reads result_input, which is set only in
// build_fields, so _layout.start() has to come after it. connect_signals needs both result_input
// and save_button, so it follows the building steps. The opener serves for centring alone and is
// not passed on as a parent.
FollowUpForm::FollowUpForm(int id, const QWidget *opener)
    : task_id(id),
      _layout(this, sizing, [this](bool compact) { apply_page_shape(compact ? compact_shape : wide_shape, result_input); })
{
    setStyleSheet(palette::style(followup_style) + palette::shared_style("scroll_bar"));
    build_page(this, QStringLiteral("follow"), QStringLiteral("▣"), QStringLiteral("ثبت پیگیری جدید"),
               QStringLiteral("اطلاعات پیگیری انجام‌شده را ثبت کنید"));
    build_fields();
    add_bottom_bar(QStringLiteral("💾  ذخیره پیگیری"));
    connect_signals();
    _layout.start();
    form_parts::centre_on(this, opener);
    _guard = new form_parts::FormGuard(this, [this] { save(); });
}

void FollowUpForm::build_fields()
{
    // This date starts as today's, while the next one below starts empty, so the user has to
    // choose it before save() goes on.
    date_input = new DateInput(DateInput::Variant::follow_up, app_clock::today_string(),
                               QStringLiteral("انتخاب تاریخ پیگیری ..."));
    date_input->setObjectName(QStringLiteral("dateInput"));
    add_field(QStringLiteral("تاریخ پیگیری"), date_input);

    // The required next date stands right below the first, in view at the initial size of every
    // screen; below the large result box it would lie under the fold of a laptop's compact form.
    next_input = new DateInput(DateInput::Variant::follow_up, QString(),
                               QStringLiteral("انتخاب تاریخ پیگیری بعدی ..."));
    next_input->setObjectName(QStringLiteral("nextInput"));
    add_field(QStringLiteral("تاریخ پیگیری بعدی"), next_input);

    // The hour of the next follow-up, optional: with one the tray reminds of it as of a meeting.
    next_time_input = new QLineEdit;
    next_time_input->setObjectName(QStringLiteral("followTimeInput"));
    next_time_input->setMinimumHeight(steady.field_height);
    next_time_input->setPlaceholderText(form_parts::follow_time_placeholder);
    form_parts::align_at_reading_start(next_time_input);
    add_field(form_parts::follow_time_label, next_time_input);

    person_input = new QLineEdit;
    person_input->setObjectName(QStringLiteral("personInput"));
    person_input->setMinimumHeight(steady.field_height);
    person_input->setPlaceholderText(QStringLiteral("نام شخص، شرکت یا مخاطب ..."));
    add_field(QStringLiteral("شخص پیگیری شده / مخاطب"), person_input);
    form_parts::add_length_limit(form_layout, person_input, form_parts::text_limits::person);

    result_input = new QTextEdit;
    result_input->setObjectName(QStringLiteral("resultInput"));
    // Pasted formatting is dropped on entry, so the box shows the same plain text that save()
    // reads and the counter counts.
    result_input->setAcceptRichText(false);
    // Tab moves on to the next field, as everywhere else in the form, instead of typing a tab.
    result_input->setTabChangesFocus(true);
    result_input->setPlaceholderText(QStringLiteral("جزئیات نتیجه پیگیری را وارد کنید ..."));
    add_field(QStringLiteral("نتیجه پیگیری"), result_input);
    // Cuts what is typed or pasted past the limit before the counter below counts it.
    form_parts::add_length_limit(form_layout, result_input, max_result_length);

    // Written out because the counter is otherwise updated only when the text changes. The 1000
    // here is a literal: whoever changes max_result_length must change it too.
    counter_label = new QLabel(QStringLiteral("0 / 1000"));
    counter_label->setObjectName(QStringLiteral("counterLabel"));
    counter_label->setAlignment(Qt::AlignLeft);
    form_layout->addWidget(counter_label);

}

void FollowUpForm::connect_signals()
{
    // Qt calls the slots of a signal in the order of their connection. This one is made after
    // add_length_limit has run in build_fields; moved ahead of it, the counter could show a length
    // that is about to be cut.
    connect(result_input, &QTextEdit::textChanged, this, &FollowUpForm::update_result_counter);
    connect(save_button, &QPushButton::clicked, this, &FollowUpForm::save);
}

void FollowUpForm::update_result_counter()
{
    // The result's limit has already cut what lay beyond it.
    const qsizetype length = form_parts::code_points(result_input->toPlainText());
    // The length is in code points, not in QString's UTF-16 units: an emoji that takes two units
    // counts as one here.
    counter_label->setText(QStringLiteral("%1 / %2").arg(length).arg(max_result_length));
}

// Each early return leaves the form open with its contents, and nothing is written before all
// checks have passed. If the next date is missing and the hour is mistyped as well, the user hears
// of the date first and of the hour on the next try.
void FollowUpForm::save()
{
    // Top to bottom: the first field in need of mending is the one the user is taken to.
    const std::optional<QString> follow_date = form_parts::date_to_store(this, page_scroll, date_input);
    if (!follow_date)
        return;
    // The next date is required, and date_to_store would let an empty field through, so emptiness
    // is refused here first.
    if (next_input->text().isEmpty()) {
        form_parts::warn_about_field(this, page_scroll, next_input, QStringLiteral("لطفاً تاریخ پیگیری بعدی را وارد کنید"));
        return;
    }
    const std::optional<QString> next = form_parts::date_to_store(this, page_scroll, next_input);
    if (!next)
        return;
    const QString &next_date = *next;
    // An empty hour is no refusal: it comes back as an empty text, and the save goes on without
    // one.
    const std::optional<QString> next_time = form_parts::time_to_store(this, page_scroll, next_time_input);
    if (!next_time)
        return;

    // The free texts are trimmed, so a person or result made of spaces alone is stored as an empty
    // text.
    const FollowUp followup{.follow_date = *follow_date,
                            .person = person_input->text().trimmed(),
                            .result = result_input->toPlainText().trimmed(),
                            .next_follow_date = next_date,
                            .next_follow_time = *next_time};
    // Declared outside the lambda, which captures by reference, so that the undo step can still be
    // read once the write has returned.
    WriteReport report;
    const std::optional<WriteResult> result =
        run_task_write(this, [&] { return save_followup(task_id, followup, &report); });
    // Kept before saved() is emitted, so that a slot reacting to the signal already finds this
    // save's undo step.
    _last_undo = report.undo;
    // No value and a missing task end alike: no success message, no signal, and the form stays
    // open with what was typed.
    if (!result || *result == WriteResult::missing)
        return;

    show_success_message(this, QStringLiteral("موفق"), QStringLiteral("پیگیری ثبت شد"));
    // Emitted before the form is closed, so the receivers run while it is still open.
    emit saved();
    _guard->close_after_save();
}

// Runs a layout pass on request; the lambda given to _layout in the constructor then applies the
// wide or the compact shape.
void FollowUpForm::apply_responsive_layout() { _layout.run(); }
