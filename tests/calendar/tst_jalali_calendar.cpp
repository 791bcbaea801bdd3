/*
 * Drives the date-picking dialog through its own buttons and compares what it shows with known
 * dates. The helpers find its parts by object name and read day buttons from the grid, where
 * column 0 is Saturday and column 6 Friday. The clock is pinned before a calendar is built,
 * because the dialog takes its today at creation. The tests cover month lengths, the grid's
 * layout, moving between months, how the dialog closes and what selected_date then holds, the look
 * of today, and the counts of due tasks on the days.
 */
#include "calendar/jalali_calendar.h"
#include "store/clock.h"
#include "store/connection.h"
#include "store/database.h"
#include "store/jalali.h"
#include "store/vocabulary.h"
#include "support/test_env.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QImage>
#include <QPushButton>
#include <QSignalSpy>

namespace {

// The dialog's own parts, by the object names its style sheet addresses.
QGridLayout *days_layout(const JalaliCalendar &calendar)
{
    // The object names are a contract between the dialog and these tests: after a rename the
    // lookup gives null, and the callers use the result unchecked.
    return calendar.findChild<QGridLayout *>(QStringLiteral("daysLayout"));
}
QGridLayout *week_layout(const JalaliCalendar &calendar)
{
    return calendar.findChild<QGridLayout *>(QStringLiteral("weekLayout"));
}
QLabel *header(const JalaliCalendar &calendar) { return calendar.findChild<QLabel *>(QStringLiteral("monthHeader")); }
QLabel *today_info(const JalaliCalendar &calendar)
{
    return calendar.findChild<QLabel *>(QStringLiteral("todayInfo"));
}
// The two month arrows share their name; the previous month's comes first.
QPushButton *prev_btn(const JalaliCalendar &calendar)
{
    // value() gives null when there are fewer arrows, where indexing would be out of range.
    return calendar.findChildren<QPushButton *>(QStringLiteral("navButton")).value(0);
}
QPushButton *next_btn(const JalaliCalendar &calendar)
{
    return calendar.findChildren<QPushButton *>(QStringLiteral("navButton")).value(1);
}
QPushButton *go_today_btn(const JalaliCalendar &calendar)
{
    return calendar.findChild<QPushButton *>(QStringLiteral("goTodayButton"));
}

// 1405/09/29, a Sunday.
const QDateTime ordinary_day(QDate(2026, 12, 20), QTime(10, 0));

QPushButton *button_at(const JalaliCalendar &calendar, int row, int column)
{
    // Null stands for an empty cell, which the tests use to check that the places before day 1
    // hold nothing.
    QLayoutItem *item = days_layout(calendar)->itemAtPosition(row, column);
    return item ? qobject_cast<QPushButton *>(item->widget()) : nullptr;
}

QPushButton *day_button(const JalaliCalendar &calendar, int day)
{
    // Finds a day by its label, in Latin digits. That is unambiguous only because the grid holds
    // the shown month's days and no neighbours; a day the month lacks gives null.
    for (int i = 0; i < days_layout(calendar)->count(); ++i) {
        auto *button = qobject_cast<QPushButton *>(days_layout(calendar)->itemAt(i)->widget());
        if (button && button->text() == QString::number(day))
            return button;
    }
    return nullptr;
}

// The colour a day button is filled with, at its reading-side edge, clear of the day's number
// in the middle and of the count in the lower left corner.
QRgb ground_of(QPushButton *button)
{
    // The right edge is the reading side in a right-to-left layout. grab() paints the button even
    // when the dialog has not been shown.
    const QImage image = button->grab().toImage();
    return image.pixel(image.width() - 6, image.height() / 2);
}

// The days shown as today: filled in a colour of their own (which no other day of the month
// has) and told to a screen reader as today.
QStringList today_buttons(const JalaliCalendar &calendar)
{
    // Groups the days by fill colour and separately collects those described as today. A described
    // day has to be alone in its colour: in a month of 30 days with today on the 29th, the 29th
    // forms a group of one. With no day described, the result is empty.
    QMap<QRgb, QStringList> days_by_ground;
    QStringList told_today;
    for (int i = 0; i < days_layout(calendar)->count(); ++i) {
        auto *button = static_cast<QPushButton *>(days_layout(calendar)->itemAt(i)->widget());
        days_by_ground[ground_of(button)] << button->text();
        if (button->accessibleDescription() == QStringLiteral("امروز"))
            told_today << button->text();
    }
    QStringList filled_alone;
    for (const QStringList &days : std::as_const(days_by_ground)) {
        if (days.size() == 1)
            filled_alone << days;
    }
    // A Friday would stand alone too in a month with one; the description settles which is today.
    for (const QString &day : std::as_const(told_today)) {
        // Returns a sentence instead of a day, so the caller's comparison fails and prints the
        // reason.
        if (!filled_alone.contains(day))
            return {QStringLiteral("told but not filled: ") + day};
    }
    return told_today;
}

void show_month(JalaliCalendar &calendar, int year, int month) { calendar.show_month(year, month); }

} // namespace

class TestJalaliCalendar : public QObject {
    Q_OBJECT
private slots:
    // Has to precede the calendar, which reads the clock when it is built; a test that needs
    // another day sets the clock again before building its own.
    void init() { app_clock::set_now(ordinary_day); }
    void cleanup() { app_clock::reset(); }

    void month_lengths_data();
    void month_lengths();
    void grid_follows_weekdays_data();
    void grid_follows_weekdays();
    void saturday_stands_at_the_right();
    void six_weeks_fit_at_the_smallest_size();
    void navigation_data();
    void navigation();
    void today_button_returns_without_closing();
    void day_click_returns_padded_date_data();
    void day_click_returns_padded_date();
    void other_closes_reject_data();
    void other_closes_reject();
    void today_look_data();
    void today_look();
    void busy_days();
};

void TestJalaliCalendar::month_lengths_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("days");
    // Months 1 to 6 have 31 days and 7 to 11 have 30; month 12 has 30 in a leap year and 29
    // otherwise, so both kinds of year are listed.
    QTest::newRow("1405 month 1") << 1405 << 1 << 31;
    QTest::newRow("1405 month 6") << 1405 << 6 << 31;
    QTest::newRow("1405 month 7") << 1405 << 7 << 30;
    QTest::newRow("1405 month 11") << 1405 << 11 << 30;
    QTest::newRow("1403 month 12, leap") << 1403 << 12 << 30;
    QTest::newRow("1404 month 12, common") << 1404 << 12 << 29;
}

void TestJalaliCalendar::month_lengths()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, days);
    QCOMPARE(JalaliCalendar::get_days_in_month(year, month), days);

    JalaliCalendar calendar;
    show_month(calendar, year, month);
    // One item per day: the grid has no filler cells, so its item count is the month's length.
    QCOMPARE(days_layout(calendar)->count(), days);
    QVERIFY(day_button(calendar, days));
    QVERIFY(!day_button(calendar, days + 1));
}

void TestJalaliCalendar::grid_follows_weekdays_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("first_column");
    QTest::addColumn<int>("rows");
    QTest::newRow("1405/01 starts on Saturday") << 1405 << 1 << 0 << 5;
    // With day 1 in column 6, the 31st falls in row (6 + 31 - 1) / 7 = 5, the sixth row. The
    // 29-day month below starts in the same column but ends in row 34 / 7 = 4.
    QTest::newRow("1405/03 starts on Friday, 31 days") << 1405 << 3 << 6 << 6;
    QTest::newRow("1405/07 starts on Wednesday") << 1405 << 7 << 4 << 5;
    QTest::newRow("1403/12 leap, starts on Wednesday") << 1403 << 12 << 4 << 5;
    QTest::newRow("1404/12 starts on Friday, 29 days") << 1404 << 12 << 6 << 5;
}

void TestJalaliCalendar::grid_follows_weekdays()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, first_column);
    QFETCH(int, rows);

    JalaliCalendar calendar;
    show_month(calendar, year, month);
    QCOMPARE(header(calendar)->text(), JalaliCalendar::get_month_name(month) + QLatin1Char(' ') + QString::number(year));

    QPushButton *first = button_at(calendar, 0, first_column);
    QVERIFY(first);
    QCOMPARE(first->text(), QStringLiteral("1"));
    for (int column = 0; column < first_column; ++column)
        QVERIFY2(!button_at(calendar, 0, column), "cells before day 1 stay empty");

    const int days = JalaliCalendar::get_days_in_month(year, month);
    int last_row = 0;
    for (int day = 1; day <= days; ++day) {
        // Dereferenced unchecked: the day runs only up to the month's own length, so the date
        // exists.
        const JalaliDate date = *JalaliDate::from_ymd(year, month, day);
        QPushButton *button = day_button(calendar, day);
        QVERIFY(button);
        int row = 0, column = 0, row_span = 0, column_span = 0;
        days_layout(calendar)->getItemPosition(days_layout(calendar)->indexOf(button), &row, &column,
                                              &row_span, &column_span);
        // The column is checked against the date's own weekday, the row against arithmetic from
        // the first column. In 1405/03 day 2 gives (6 + 2 - 1) / 7 = 1 and so opens the second
        // row.
        QCOMPARE(column, date.weekday());
        QCOMPARE(row, (first_column + day - 1) / 7);
        // The object name carries the style, so a Friday is told apart by it and not by a
        // property.
        QCOMPARE(button->objectName(),
                 date.weekday() == 6 ? QStringLiteral("fridayButton") : QStringLiteral("dayButton"));
        last_row = row;
    }
    QCOMPARE(last_row + 1, rows);
}

void TestJalaliCalendar::saturday_stands_at_the_right()
{
    JalaliCalendar calendar;
    show_month(calendar, 1405, 1);   // day 1 Saturday, day 7 Friday
    calendar.show();
    // Positions mean something only after the layout has run, so the dialog is shown first.
    QVERIFY(QTest::qWaitForWindowExposed(&calendar));

    QPushButton *saturday = day_button(calendar, 1);
    QPushButton *friday = day_button(calendar, 7);
    // Both corners are mapped to the dialog, which makes x comparable whatever parent a widget
    // has. Column 0 being further right shows that the grid is mirrored.
    QVERIFY(saturday->mapTo(&calendar, QPoint()).x() > friday->mapTo(&calendar, QPoint()).x());

    auto *saturday_label = qobject_cast<QLabel *>(week_layout(calendar)->itemAtPosition(0, 0)->widget());
    auto *friday_label = qobject_cast<QLabel *>(week_layout(calendar)->itemAtPosition(0, 6)->widget());
    QCOMPARE(saturday_label->text(), QStringLiteral("ش"));
    QCOMPARE(friday_label->text(), QStringLiteral("ج"));
    // The week's day of rest stands out in its own colour.
    friday_label->ensurePolished();
    // Style sheet colours reach a label's palette when it is polished, so both labels are polished
    // before their colours are compared.
    saturday_label->ensurePolished();
    QVERIFY(friday_label->palette().color(QPalette::WindowText) != saturday_label->palette().color(QPalette::WindowText));
    QVERIFY(saturday_label->mapTo(&calendar, QPoint()).x() > friday_label->mapTo(&calendar, QPoint()).x());
}

// Shrunk as far as it goes, on a month of six weeks (and after moving to one), the day buttons
// keep their height, the rows do not run into each other and the footer stays below them.
void TestJalaliCalendar::six_weeks_fit_at_the_smallest_size()
{
    for (const bool navigated : {false, true}) {
        JalaliCalendar calendar;
        if (navigated) {
            show_month(calendar, 1405, 2);
            // Arrives at the same six-week month from a shorter one, so that a minimum size worked
            // out for the earlier grid would show up.
            next_btn(calendar)->click();   // 1405/03 starts on a Friday: six rows
        } else {
            show_month(calendar, 1405, 3);
        }
        calendar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&calendar));
        // Smaller than the dialog allows: Qt holds the resize at the minimum size, which is the
        // size wanted here.
        calendar.resize(300, 300);
        QCoreApplication::processEvents();
        QVERIFY(calendar.width() >= 380 && calendar.height() >= 420);

        const auto *footer = calendar.findChild<QWidget *>(QStringLiteral("footerBar"));
        QVERIFY(footer);
        const int footer_top = footer->mapTo(&calendar, QPoint()).y();
        int previous_bottom = -1;
        for (int row = 0; row < 6; ++row) {
            // The month starts on a Friday, so row 0 has only column 6 filled. The rows after it
            // all have a Saturday, from day 2 down to day 30, so column 0 serves there.
            QPushButton *button = button_at(calendar, row, row == 0 ? 6 : 0);
            QVERIFY2(button, qPrintable(QStringLiteral("row %1").arg(row)));
            const QRect box(button->mapTo(&calendar, QPoint()), button->size());
            QVERIFY(button->height() >= 42);
            // bottom() is the last pixel inside the button, so strictly greater means no overlap.
            // The start value of -1 lets the first row begin at 0.
            QVERIFY(box.top() > previous_bottom);
            previous_bottom = box.bottom();
        }
        QVERIFY(previous_bottom < footer_top);
    }
}

void TestJalaliCalendar::navigation_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<bool>("forward");
    QTest::addColumn<int>("new_year");
    QTest::addColumn<int>("new_month");
    QTest::addColumn<QString>("header");
    // The two year ends are the cases where the year has to change with the month; the other two
    // rows check that it otherwise stays.
    QTest::newRow("previous from month 1") << 1405 << 1 << false << 1404 << 12 << QStringLiteral("اسفند 1404");
    QTest::newRow("next from month 12") << 1405 << 12 << true << 1406 << 1 << QStringLiteral("فروردین 1406");
    QTest::newRow("next within the year") << 1405 << 6 << true << 1405 << 7 << QStringLiteral("مهر 1405");
    QTest::newRow("previous within the year") << 1405 << 6 << false << 1405 << 5 << QStringLiteral("مرداد 1405");
}

void TestJalaliCalendar::navigation()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(bool, forward);
    QFETCH(int, new_year);
    QFETCH(int, new_month);
    QFETCH(QString, header);

    JalaliCalendar calendar;
    show_month(calendar, year, month);
    (forward ? next_btn(calendar) : prev_btn(calendar))->click();
    QCOMPARE(calendar.shown_year(), new_year);
    QCOMPARE(calendar.shown_month(), new_month);
    // The fetched column hides the helper of the same name, hence the leading colons.
    QCOMPARE(::header(calendar)->text(), header);
    QCOMPARE(days_layout(calendar)->count(), JalaliCalendar::get_days_in_month(new_year, new_month));
    // Moving between months must not choose a date, since callers read this field as the user's
    // choice.
    QVERIFY(calendar.selected_date.isEmpty());
}

void TestJalaliCalendar::today_button_returns_without_closing()
{
    JalaliCalendar calendar;
    QCOMPARE(calendar.shown_year(), 1405);
    QCOMPARE(calendar.shown_month(), 9);
    calendar.show();
    // The clicks leave today's month, so the grid has no day to mark until the button below brings
    // it back.
    next_btn(calendar)->click();
    next_btn(calendar)->click();
    next_btn(calendar)->click();   // 1406/12
    QVERIFY(today_buttons(calendar).isEmpty());

    // Created just before the click, so a count of 0 says that this button neither accepts nor
    // rejects the dialog.
    QSignalSpy finished(&calendar, &QDialog::finished);
    go_today_btn(calendar)->click();
    QCOMPARE(calendar.shown_year(), 1405);
    QCOMPARE(calendar.shown_month(), 9);
    QCOMPARE(header(calendar)->text(), QStringLiteral("آذر 1405"));
    QCOMPARE(today_buttons(calendar), QStringList{QStringLiteral("29")});
    QVERIFY(calendar.isVisible());
    QCOMPARE(finished.count(), 0);
    QVERIFY(calendar.selected_date.isEmpty());
}

void TestJalaliCalendar::day_click_returns_padded_date_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::addColumn<QString>("expected");
    // The zeros matter beyond looks: busy_days() expects a task stored as 1405/6/4 to go
    // uncounted, so a date picked without padding would be lost to the calendar.
    QTest::newRow("1405/03/05") << 1405 << 3 << 5 << QStringLiteral("1405/03/05");
    QTest::newRow("last day of a common year") << 1404 << 12 << 29 << QStringLiteral("1404/12/29");
    QTest::newRow("two-digit month and day") << 1405 << 11 << 30 << QStringLiteral("1405/11/30");
}

void TestJalaliCalendar::day_click_returns_padded_date()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, day);
    QFETCH(QString, expected);

    JalaliCalendar calendar;
    show_month(calendar, year, month);
    calendar.show();
    day_button(calendar, day)->click();
    QCOMPARE(calendar.selected_date, expected);
    // Accepted is how a caller tells a picked day from a dialog that was merely closed.
    QCOMPARE(calendar.result(), int(QDialog::Accepted));
    QVERIFY(!calendar.isVisible());
}

void TestJalaliCalendar::other_closes_reject_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("Escape key") << true;
    QTest::newRow("window closed") << false;
}

void TestJalaliCalendar::other_closes_reject()
{
    QFETCH(bool, escape);
    JalaliCalendar calendar;
    calendar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&calendar));
    QSignalSpy finished(&calendar, &QDialog::finished);
    if (escape)
        QTest::keyClick(&calendar, Qt::Key_Escape);
    else
        calendar.close();
    // Needed beside the result, which is Rejected from the start: only the signal shows that the
    // dialog really finished, and that it did so once.
    QCOMPARE(finished.count(), 1);
    QCOMPARE(calendar.result(), int(QDialog::Rejected));
    QVERIFY(calendar.selected_date.isEmpty());
}

void TestJalaliCalendar::today_look_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("footer");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::newRow("today is a Friday") << QDate(2026, 5, 22) << QStringLiteral("📅 امروز: 1405/03/01") << 0 << 6;
    // The 29th is 28 days after the 1st, so both are Sundays: column 1, row (1 + 29 - 1) / 7 = 4.
    QTest::newRow("today is a Sunday") << QDate(2026, 12, 20) << QStringLiteral("📅 امروز: 1405/09/29") << 4 << 1;
    // 1403/12 starts on a Wednesday, column 4, so the 30th is cell 4 + 29 = 33: row 4, column 5.
    QTest::newRow("last day of a leap year") << QDate(2025, 3, 20) << QStringLiteral("📅 امروز: 1403/12/30") << 4 << 5;
}

void TestJalaliCalendar::today_look()
{
    QFETCH(QDate, today);
    QFETCH(QString, footer);
    QFETCH(int, row);
    QFETCH(int, column);
    // One minute before midnight, so that the hour added later carries the clock to 00:59 of the
    // next day.
    app_clock::set_now(QDateTime(today, QTime(23, 59)));

    JalaliCalendar calendar;
    QCOMPARE(today_info(calendar)->text(), footer);
    QPushButton *button = button_at(calendar, row, column);
    QVERIFY(button);
    const QString day = button->text();
    QCOMPARE(today_buttons(calendar), QStringList{day});

    // The day was taken at creation: the highlight stays after midnight, and only in its own year.
    app_clock::advance(60 * 60 * 1000);
    // Leaving the month and coming back fills the grid again, so the highlight has to come from
    // the day kept by the dialog and not from the clock.
    calendar.previous_month();
    calendar.next_month();
    QCOMPARE(today_buttons(calendar), QStringList{day});
    QCOMPARE(today_info(calendar)->text(), footer);
    // The same month and day number exist a year earlier, so a mark that ignored the year would
    // appear here.
    show_month(calendar, calendar.shown_year() - 1, calendar.shown_month());
    QVERIFY(today_buttons(calendar).isEmpty());
}

namespace {

// Dark pixels (the count's digits; the border and the background are light, and outside the
// rounded border nothing is drawn) in the lower left corner of a day button, clear of the day's
// own number, where the count is drawn.
int dark_pixels_in_corner(QPushButton *button)
{
    const QImage image = button->grab().toImage();
    int dark = 0;
    // Scans 10 by 12 pixels. Alpha leaves out what lies outside the rounded border, and red below
    // 160 picks dark pixels from the light ground, so a result above 0 means digits were drawn.
    for (int x = 3; x < 13; ++x)
        for (int y = image.height() - 14; y < image.height() - 2; ++y)
            dark += qAlpha(image.pixel(x, y)) > 128 && qRed(image.pixel(x, y)) < 160 ? 1 : 0;
    return dark;
}

} // namespace

// A month with tasks on its 1st, its 15th (three), its 31st and a Friday shows those numbers and
// no other, and the days around it that the grid does not show have none.
void TestJalaliCalendar::busy_days()
{
    test_env::fresh_data_folder();
    test_env::create_schema();
    {
        // An empty QVariant is stored as NULL: the note has no status at all and is still expected
        // to count.
        const QVariant open = task_status::open, none;
        // The rows fix which date counts: the meeting and the webinar go by their event date, the
        // other types by the follow-up date. So the 15th gets three, while the webinar's follow-up
        // on the 20th and the meeting's on the 5th give nothing. Waiting counts as due, done does
        // not.
        const struct {
            QString type;
            QVariant status;
            QString follow, event;
        } tasks[] = {
            {task_type::letter, open, QStringLiteral("1405/06/01"), {}},
            {task_type::call, open, QStringLiteral("1405/06/15"), {}},
            {task_type::meeting, open, {}, QStringLiteral("1405/06/15")},
            {task_type::webinar, task_status::waiting, QStringLiteral("1405/06/20"), QStringLiteral("1405/06/15")},
            {task_type::note, none, QStringLiteral("1405/06/31"), {}},
            {task_type::other, open, QStringLiteral("1405/06/13"), {}},   // a Friday
            // None of these is due on a day of the month.
            {task_type::letter, task_status::done, QStringLiteral("1405/06/02"), {}},
            {task_type::call, open, QStringLiteral("1405/6/4"), {}},
            {task_type::meeting, open, QStringLiteral("1405/06/05"), {}},
            {task_type::call, open, QStringLiteral("1405/05/31"), {}},
            {task_type::call, open, QStringLiteral("1405/07/01"), {}},
        };
        Connection db;
        for (const auto &task : tasks)
            db.exec(QStringLiteral("INSERT INTO tasks (title, task_type, status, next_follow_date, event_date) "
                                   "VALUES ('کار', ?, ?, ?, ?)"),
                    {task.type, task.status, task.follow, task.event});
        // Committed, and the connection ended with this block, before the calendar reads the
        // tasks.
        db.commit();
    }

    JalaliCalendar calendar;
    show_month(calendar, 1405, 6);   // starts on a Sunday, 31 days: the grid shows no other month's days
    calendar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&calendar));
    QMap<int, int> shown;
    // Geometry is kept by day number, because the buttons themselves may not survive the move to
    // another month below.
    QMap<int, QRect> cells;
    for (int i = 0; i < days_layout(calendar)->count(); ++i) {
        auto *button = qobject_cast<DayButton *>(days_layout(calendar)->itemAt(i)->widget());
        QVERIFY(button);
        if (button->due_count() > 0)
            shown.insert(button->day(), button->due_count());
        cells.insert(button->day(), button->geometry());
    }
    // The whole map is compared, so a count on a day that should have none fails as well as a
    // missing one.
    QCOMPARE(shown, (QMap<int, int>{{1, 1}, {13, 1}, {15, 3}, {31, 1}}));
    QVERIFY2(!button_at(calendar, 0, 0), "the cell before day 1 stays empty");
    QCOMPARE(day_button(calendar, 13)->objectName(), QStringLiteral("fridayButton"));
    QCOMPARE(qobject_cast<DayButton *>(day_button(calendar, 15))->count_text(), QStringLiteral("3"));
    QCOMPARE(day_button(calendar, 15)->toolTip(), QStringLiteral("3 کار"));
    QVERIFY(dark_pixels_in_corner(day_button(calendar, 15)) > 0);
    // A day without tasks is the control: it shows that neither the border nor the day's number
    // reaches the scanned corner.
    QCOMPARE(dark_pixels_in_corner(day_button(calendar, 16)), 0);
    QVERIFY(day_button(calendar, 16)->toolTip().isEmpty());

    // Each month shown is counted afresh.
    next_btn(calendar)->click();
    // The task on 1405/07/01, ignored while month 6 was shown, now counts, and the three of the
    // earlier 15th do not stay with that day number.
    QCOMPARE(qobject_cast<DayButton *>(day_button(calendar, 1))->due_count(), 1);
    QCOMPARE(qobject_cast<DayButton *>(day_button(calendar, 15))->due_count(), 0);

    // The counts take no room of their own: the grid is laid out as for a month without tasks.
    test_env::fresh_data_folder();
    JalaliCalendar idle;
    show_month(idle, 1405, 6);
    // The cells stretch with the window, so their geometry can be compared only between dialogs of
    // equal size.
    idle.resize(calendar.size());
    idle.show();
    QVERIFY(QTest::qWaitForWindowExposed(&idle));
    for (auto it = cells.cbegin(); it != cells.cend(); ++it)
        QCOMPARE(day_button(idle, it.key())->geometry(), it.value());
}

KAVIMOR_TEST_MAIN(TestJalaliCalendar)
#include "tst_jalali_calendar.moc"
