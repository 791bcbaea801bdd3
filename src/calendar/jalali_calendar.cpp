/*
 * Shows one Jalali month as a grid of day buttons and hands the picked day back as a date string.
 * The constructor builds the fixed parts once; draw_calendar() then replaces the day buttons each
 * time the displayed month changes. The arrows, the today button and show_month() set the
 * displayed year and month and redraw, so these two values always have to be set first. Each
 * redraw also asks the store how much is due on each day, and the buttons paint that number
 * themselves. A click on a day stores the date and accepts the dialog, which ends a caller's
 * exec().
 */
#include "calendar/jalali_calendar.h"

#include "store/clock.h"
#include "store/connection.h"
#include "store/day_counts.h"
#include "store/jalali.h"
#include "ui/palette.h"
#include "ui/reading_button.h"
#include "ui/window_sizing.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayoutItem>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The names after @ are filled in by palette::style() when the dialog is built. The rules find
// their widgets by object name, so a name changed here must also be changed where the widget is
// made, or the widget loses its look.
const char *const calendar_style = R"(
QDialog {
    background-color: @card;
}
QLabel {
    background: transparent;
    color: @text;
}
QFrame#topBar {
    background-color: @card;
    border: none;
    border-bottom: 1px solid @calendar_line;
}
QLabel#dialogTitle {
    font-size: 18px;
    font-weight: 800;
    color: @text;
}
QLabel#monthHeader {
    font-size: 22px;
    font-weight: 800;
    color: @text;
}
QPushButton#navButton {
    background-color: @card;
    color: @calendar_nav_text;
    border: 1px solid @calendar_nav_edge;
    border-radius: 10px;
    font-size: 14px;
    font-weight: 700;
    padding: 6px 12px;
}
QPushButton#navButton:hover {
    background-color: @calendar_nav_hover;
    border: 1px solid @accent;
}
QLabel#weekday {
    font-size: 14px;
    font-weight: 700;
    color: @calendar_weekday;
}
QLabel#weekdayFriday {
    font-size: 14px;
    font-weight: 700;
    color: @calendar_friday;
}
QPushButton#dayButton {
    background-color: @card;
    color: @text;
    border: 1px solid @calendar_day_edge;
    border-radius: 10px;
    font-size: 15px;
    font-weight: 700;
}
QPushButton#dayButton:hover {
    background-color: @open_ground;
    border: 1px solid @calendar_day_hover_edge;
}
QPushButton#fridayButton {
    background-color: @card;
    color: @calendar_friday;
    border: 1px solid @calendar_friday_edge;
    border-radius: 10px;
    font-size: 15px;
    font-weight: 700;
}
QPushButton#fridayButton:hover {
    background-color: @calendar_friday_hover;
    border: 1px solid @calendar_friday_hover_edge;
}
QPushButton#todayButton {
    background-color: @calendar_today;
    color: @card;
    border: 2px solid @calendar_today_edge;
    border-radius: 10px;
    font-size: 15px;
    font-weight: 800;
}
QPushButton#todayButton:hover {
    background-color: @calendar_today_hover;
}
QFrame#footerBar {
    background-color: @text_box;
    border: none;
    border-top: 1px solid @calendar_line;
}
QLabel#todayInfo {
    color: @label;
    background-color: @calendar_info;
    border: 1px solid @calendar_info_edge;
    border-radius: 16px;
    padding: 6px 14px;
    font-size: 13px;
    font-weight: 700;
}
QPushButton#goTodayButton {
    background-color: @card;
    color: @calendar_nav_text;
    border: 1px solid @calendar_nav_edge;
    border-radius: 10px;
    font-size: 13px;
    font-weight: 700;
    padding: 6px 12px;
}
QPushButton#goTodayButton:hover {
    background-color: @calendar_nav_hover;
}
)";

// Saturday comes first, in the same order as the column numbers that draw_calendar() takes from
// JalaliDate::weekday(). The dialog runs right to left, so column 0 stands at the right.
const QString weekday_letters[7] = {
    QStringLiteral("ش"), QStringLiteral("ی"), QStringLiteral("د"), QStringLiteral("س"),
    QStringLiteral("چ"), QStringLiteral("پ"), QStringLiteral("ج"),
};

// Column of Friday, and also the last column: draw_calendar() starts a new row after it.
constexpr int friday = 6;
// The longest case is a month of 31 days that starts on a Friday: one day in the first row, 28 in
// the next four, and the last two in a sixth.
constexpr int max_rows = 6;

// The dialog's numbers. It has one layout; its size is a share of the screen (see
// apply_initial_size), never less than six weeks of day buttons need.
const struct {
    // The percentages apply to the screen's available area, and the result is then held between
    // the minimum and the maximum beside it.
    int width_percent;
    int min_width;
    int max_width;
    int height_percent;
    int min_height;
    int max_height;
    // Starting size when the dialog has no screen to measure.
    QSize fallback;
    QSize minimum_size;
    QMargins bar_margins;   // the top bar and the footer
    int top_bar_spacing;
    QMargins content_margins;
    int content_spacing;
    int month_row_spacing;
    QSize nav_button_size;
    qreal arrow_scale;
    int header_height;
    int grid_spacing;
    int weekday_height;
    // Used as the smallest width and height of a day button and as the smallest height of a grid
    // row; the two must agree for an empty row to keep the room of a full one.
    int day_button_min;
    int day_button_max_height;
    int footer_spacing;
} dialog_shape{.width_percent = 32, .min_width = 390, .max_width = 520,
               .height_percent = 62, .min_height = 430, .max_height = 620,
               .fallback = {430, 500}, .minimum_size = {380, 420},
               .bar_margins = {16, 10, 16, 10}, .top_bar_spacing = 8,
               .content_margins = {18, 16, 18, 14}, .content_spacing = 12,
               .month_row_spacing = 10, .nav_button_size = {105, 42}, .arrow_scale = 1.8,
               .header_height = 42,
               .grid_spacing = 6, .weekday_height = 26, .day_button_min = 42, .day_button_max_height = 46,
               .footer_spacing = 10};

// The busy-day count in a day's lower corner: small, clear of the centred day number and of the
// rounded border.
const struct {
    int font_px;
    QMargins inset;
    // The largest count written out in full; a longer text would come close to the day number.
    int most_shown;
} count_shape{.font_px = 10, .inset = {6, 0, 6, 4}, .most_shown = 99};

// "1405/03/05": the days built here are always valid dates.
QString date_string(int year, int month, int day)
{
    // The same string serves as the key into the counts of the month and as the picked date, so
    // both depend on the format of to_string(). An invalid date gives an empty string.
    const auto date = JalaliDate::from_ymd(year, month, day);
    return date ? date->to_string() : QString();
}

} // namespace

// The count is fixed for the button's life; a new count needs a new button, which each redraw
// makes.
DayButton::DayButton(int day, int due_count, QWidget *parent)
    : QPushButton(QString::number(day), parent), _day(day), _due_count(due_count)
{
    // The tooltip carries the exact number even where the corner shortens it: 120 tasks read 99+
    // on the button and 120 here. A day without tasks gets no tooltip.
    if (due_count > 0)
        setToolTip(QStringLiteral("%1 کار").arg(due_count));
}

QString DayButton::count_text() const
{
    // An empty text tells paintEvent() to draw nothing, so a free day shows no zero.
    if (_due_count <= 0)
        return QString();
    // 99 is still shown as 99, while 100 becomes 99+.
    return _due_count > count_shape.most_shown ? QString::number(count_shape.most_shown) + QLatin1Char('+')
                                                : QString::number(_due_count);
}

void DayButton::paintEvent(QPaintEvent *event)
{
    // The button paints itself first; its background would otherwise cover the count.
    QPushButton::paintEvent(event);
    const QString count = count_text();
    if (count.isEmpty())
        return;
    QPainter painter(this);
    QFont small = font();
    small.setPixelSize(count_shape.font_px);
    painter.setFont(small);
    // The colour the style sheet gives the day's number: blue-black, Friday red, white on today.
    painter.setPen(palette().color(QPalette::ButtonText));
    // Digits only, at the left corner whatever the direction.
    painter.drawText(rect().marginsRemoved(count_shape.inset), Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignBottom,
                     count);
}

JalaliCalendar::JalaliCalendar(QWidget *parent) : QDialog(parent)
{
    // Today is read once, so a dialog left open past midnight keeps marking and returning to the
    // day on which it was opened.
    const JalaliDate today = app_clock::today();
    today_year = today.year();
    today_month = today.month();
    today_day = today.day();
    year = today_year;
    month = today_month;

    setWindowTitle(QStringLiteral("انتخاب تاریخ"));
    setModal(true);
    setLayoutDirection(Qt::RightToLeft);

    main_layout = new QVBoxLayout(this);
    main_layout->setContentsMargins(0, 0, 0, 0);
    main_layout->setSpacing(0);

    // The order matters: the month row creates the content_layout that the grids are added to, and
    // connect_signals() needs the buttons of the month row and the footer.
    build_top_bar();
    build_month_row();
    build_grids();
    build_footer();
    connect_signals();

    // The style sheet and the day buttons come before the sizing, because fonts, padding and
    // buttons all count in the minimum size that apply_initial_size() asks for.
    setStyleSheet(palette::style(calendar_style));
    draw_calendar();
    apply_initial_size();
    // Centred on the form of its date field; Qt's own placement of a dialog would not size it down
    // on a screen lower than six weeks of days.
    form_parts::centre_on(this, parent);
}

void JalaliCalendar::build_top_bar()
{
    auto *top_bar = new QFrame;
    top_bar->setObjectName(QStringLiteral("topBar"));
    auto *top_layout = new QHBoxLayout(top_bar);
    top_layout->setContentsMargins(dialog_shape.bar_margins);
    top_layout->setSpacing(dialog_shape.top_bar_spacing);
    auto *title = new QLabel(QStringLiteral("انتخاب تاریخ"));
    title->setObjectName(QStringLiteral("dialogTitle"));
    top_layout->addWidget(title);
    top_layout->addStretch();
    main_layout->addWidget(top_bar);
}

// The content starts with the month's name between the two arrows.
void JalaliCalendar::build_month_row()
{
    auto *content = new QWidget;
    content_layout = new QVBoxLayout(content);
    content_layout->setContentsMargins(dialog_shape.content_margins);
    content_layout->setSpacing(dialog_shape.content_spacing);
    // The stretch gives spare height to the content, while the top bar and the footer keep their
    // own.
    main_layout->addWidget(content, 1);

    auto *month_row = new QHBoxLayout;
    month_row->setSpacing(dialog_shape.month_row_spacing);
    prev_btn = new ReadingButton(QStringLiteral("‹  ماه قبل"));
    prev_btn->set_symbol_scale(dialog_shape.arrow_scale);
    prev_btn->setObjectName(QStringLiteral("navButton"));
    prev_btn->setMinimumSize(dialog_shape.nav_button_size);
    header = new QLabel;
    header->setObjectName(QStringLiteral("monthHeader"));
    header->setAlignment(Qt::AlignCenter);
    header->setMinimumHeight(dialog_shape.header_height);
    next_btn = new ReadingButton(QStringLiteral("ماه بعد  ›"));
    next_btn->set_symbol_scale(dialog_shape.arrow_scale);
    next_btn->setObjectName(QStringLiteral("navButton"));
    next_btn->setMinimumSize(dialog_shape.nav_button_size);
    month_row->addWidget(prev_btn);
    // Only the month's name stretches, so the arrows stay at the two edges whatever the length of
    // the name.
    month_row->addWidget(header, 1);
    month_row->addWidget(next_btn);
    content_layout->addLayout(month_row);
}

// The weekday letters, then the grid of day buttons.
void JalaliCalendar::build_grids()
{
    week_layout = new QGridLayout;
    week_layout->setObjectName(QStringLiteral("weekLayout"));
    week_layout->setContentsMargins(0, 0, 0, 0);
    week_layout->setHorizontalSpacing(dialog_shape.grid_spacing);
    week_layout->setVerticalSpacing(0);
    for (int column = 0; column < 7; ++column) {
        auto *label = new QLabel(weekday_letters[column]);
        // The object name alone selects the Friday colour in the style sheet.
        label->setObjectName(column == friday ? QStringLiteral("weekdayFriday") : QStringLiteral("weekday"));
        label->setAlignment(Qt::AlignCenter);
        label->setFixedHeight(dialog_shape.weekday_height);
        week_layout->addWidget(label, 0, column);
    }
    content_layout->addLayout(week_layout);

    days_layout = new QGridLayout;
    days_layout->setObjectName(QStringLiteral("daysLayout"));
    days_layout->setContentsMargins(0, 0, 0, 0);
    days_layout->setHorizontalSpacing(dialog_shape.grid_spacing);
    days_layout->setVerticalSpacing(dialog_shape.grid_spacing);
    // Room for six weeks, the most that a month spans, whichever month is on display.
    for (int row = 0; row < max_rows; ++row)
        days_layout->setRowMinimumHeight(row, dialog_shape.day_button_min);
    content_layout->addLayout(days_layout);
    // Takes up the height left over, so that the rows stay together at the top when the dialog is
    // made taller.
    content_layout->addStretch();
}

void JalaliCalendar::build_footer()
{
    auto *footer_bar = new QFrame;
    footer_bar->setObjectName(QStringLiteral("footerBar"));
    auto *footer_layout = new QHBoxLayout(footer_bar);
    footer_layout->setContentsMargins(dialog_shape.bar_margins);
    footer_layout->setSpacing(dialog_shape.footer_spacing);
    today_info = new QLabel;
    today_info->setObjectName(QStringLiteral("todayInfo"));
    today_info->setAlignment(Qt::AlignCenter);
    go_today_btn = new QPushButton(QStringLiteral("امروز"));
    go_today_btn->setObjectName(QStringLiteral("goTodayButton"));
    // This stretch and the one after the button keep the pair centred.
    footer_layout->addStretch();
    footer_layout->addWidget(today_info);
    footer_layout->addWidget(go_today_btn);
    footer_layout->addStretch();
    main_layout->addWidget(footer_bar);
}

void JalaliCalendar::connect_signals()
{
    connect(prev_btn, &QPushButton::clicked, this, &JalaliCalendar::previous_month);
    connect(next_btn, &QPushButton::clicked, this, &JalaliCalendar::next_month);
    connect(go_today_btn, &QPushButton::clicked, this, &JalaliCalendar::go_today);
}

void JalaliCalendar::apply_initial_size()
{
    QSize size = dialog_shape.fallback;
    if (QScreen *shown_on = screen()) {
        const QRect area = shown_on->availableGeometry();
        // The fraction is cut off: an available area of 1366 by 728 gives 437 by 451, both within
        // their limits. At 1920 wide the share is 614, which is held to 520.
        const auto share = [](int length, int percent) { return static_cast<int>(length * (percent / 100.0)); };
        size = QSize(std::clamp(share(area.width(), dialog_shape.width_percent), dialog_shape.min_width,
                                dialog_shape.max_width),
                     std::clamp(share(area.height(), dialog_shape.height_percent), dialog_shape.min_height,
                                dialog_shape.max_height));
    }
    // On a low screen the rule gives less height than six weeks of day buttons need, and the
    // rows would be pressed into each other; the dialog then takes the height they need.
    const QSize needed = minimumSizeHint();
    // expandedTo() takes the larger value for width and height separately. The same floor goes
    // into the minimum size, so the user cannot shrink the dialog below it either.
    resize(size.expandedTo(needed));
    setMinimumSize(dialog_shape.minimum_size.expandedTo(needed));
}

QString JalaliCalendar::get_month_name(int month)
{
    static const QString names[12] = {
        QStringLiteral("فروردین"), QStringLiteral("اردیبهشت"), QStringLiteral("خرداد"),
        QStringLiteral("تیر"),     QStringLiteral("مرداد"),    QStringLiteral("شهریور"),
        QStringLiteral("مهر"),     QStringLiteral("آبان"),     QStringLiteral("آذر"),
        QStringLiteral("دی"),      QStringLiteral("بهمن"),     QStringLiteral("اسفند"),
    };
    // Months count from 1 while the array counts from 0; a number outside 1 to 12 gives an empty
    // name instead of a read past the array.
    if (month < 1 || month > 12)
        return QString();
    return names[month - 1];
}

int JalaliCalendar::get_days_in_month(int year, int month)
{
    // Only the last month depends on the year: 30 days in a leap year, else 29.
    return JalaliDate::days_in_month(year, month);
}

void JalaliCalendar::draw_calendar()
{
    // takeAt() hands the layout item over, so it is deleted here, but its widget is not deleted
    // with it. The old button is only deleted once control is back in the event loop, and it is
    // hidden at once so that it does not show among the new ones until then.
    while (QLayoutItem *item = days_layout->takeAt(0)) {
        if (QWidget *old = item->widget()) {
            old->hide();
            old->deleteLater();
        }
        delete item;
    }

    header->setText(get_month_name(month) + QLatin1Char(' ') + QString::number(year));
    today_info->setText(QStringLiteral("📅 امروز: ") + date_string(today_year, today_month, today_day));

    // One request covers the whole month. Days missing from the map read as 0 below, which leaves
    // their buttons without a count.
    const QMap<QString, int> due_by_day = count_due_days();
    const auto first = JalaliDate::from_ymd(year, month, 1);
    // The weekday of the first day is its column: with a Wednesday start, days 1 to 3 stand in
    // columns 4 to 6 and day 4 opens the second row at column 0.
    int column = first ? first->weekday() : 0;
    int row = 0;
    const int days = get_days_in_month(year, month);
    for (int day = 1; day <= days; ++day) {
        auto *button = new DayButton(day, due_by_day.value(date_string(year, month, day)));
        button->setMinimumSize(dialog_shape.day_button_min, dialog_shape.day_button_min);
        button->setMaximumHeight(dialog_shape.day_button_max_height);
        // Tested before the Friday case, so a today that falls on a Friday wears today's look.
        if (year == today_year && month == today_month && day == today_day) {
            button->setObjectName(QStringLiteral("todayButton"));
            // What the filled look tells the eye, said to a screen reader.
            button->setAccessibleDescription(QStringLiteral("امروز"));
        } else if (column == friday)
            button->setObjectName(QStringLiteral("fridayButton"));
        else
            button->setObjectName(QStringLiteral("dayButton"));
        // The day is captured by value, but year and month are read at the click. They still match
        // the button because the methods here that change them redraw at once.
        connect(button, &QPushButton::clicked, this, [this, day] { select_day(day); });
        days_layout->addWidget(button, row, column);
        if (++column > friday) {
            column = 0;
            ++row;
        }
    }
}

QMap<QString, int> JalaliCalendar::count_due_days() const
{
    // Only a help while picking: a file that cannot be read shows the days without counts, and
    // the dialog never creates one.
    try {
        // The range runs from the first to the last day on display; for a month of 30 days it ends
        // at day 30.
        return count_due_by_day(date_string(year, month, 1), date_string(year, month, get_days_in_month(year, month)));
    } catch (const std::exception &) {
        // An empty map makes every day read as 0, so picking works as usual.
        return {};
    }
}

// Pass a month from 1 to 12: it is taken as given, without the carry into the next year that the
// arrows do.
void JalaliCalendar::show_month(int shown_year, int shown_month)
{
    year = shown_year;
    month = shown_month;
    draw_calendar();
}

void JalaliCalendar::select_day(int day)
{
    // Set before accept(), because the caller reads selected_date as soon as exec() returns.
    // DateInput ignores it unless the dialog was accepted.
    selected_date = date_string(year, month, day);
    accept();
}

void JalaliCalendar::previous_month()
{
    // Going back from month 1 of 1405 leads to month 12 of 1404.
    if (--month < 1) {
        month = 12;
        --year;
    }
    draw_calendar();
}

void JalaliCalendar::next_month()
{
    // Going on from month 12 of 1404 leads to month 1 of 1405.
    if (++month > 12) {
        month = 1;
        ++year;
    }
    draw_calendar();
}

// Only moves the view to today's month; no date is picked and the dialog stays open.
void JalaliCalendar::go_today()
{
    year = today_year;
    month = today_month;
    draw_calendar();
}
