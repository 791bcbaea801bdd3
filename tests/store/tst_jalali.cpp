/*
 * Checks Jalali date conversion, day steps, formatting and the settable clock against fixed known
 * dates. Most cases are table-driven: a _data slot fills named columns, and QTest runs the slot of
 * the same base name once per row, where QFETCH reads them back by name and type. A renamed or
 * retyped column therefore has to change in both slots. Expected values are literals, so an error
 * shared by both conversion directions still shows. The clock test changes state outside the test
 * object and hands it back with reset.
 */
#include "store/clock.h"
#include "store/jalali.h"
#include "support/test_env.h"

#include <QApplication>
#include <thread>
#include <vector>

class TestJalali : public QObject {
    Q_OBJECT
private slots:
    void reference_days_data();
    void reference_days();
    void refused_dates_data();
    void refused_dates();
    void weekday_data();
    void weekday();
    void day_steps_data();
    void day_steps();
    void month_lengths_data();
    void month_lengths();
    void formats();
    void threads_convert_alike();
    void clock_is_settable();
};

// The rows cluster around year ends, where a wrong leap year moves the result by a day: were 1403
// taken as a common year, 1404/01/01 would fall on 2025-03-20 instead of 2025-03-21.
void TestJalali::reference_days_data()
{
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("m");
    QTest::addColumn<int>("d");
    QTest::addColumn<QDate>("gregorian");
    QTest::newRow("leap day 1403") << 1403 << 12 << 30 << QDate(2025, 3, 20);
    QTest::newRow("new year 1404") << 1404 << 1 << 1 << QDate(2025, 3, 21);
    QTest::newRow("1405/06/01") << 1405 << 6 << 1 << QDate(2026, 8, 23);
    QTest::newRow("1405/09/29") << 1405 << 9 << 29 << QDate(2026, 12, 20);
    // Years where Qt's own Jalali calendar disagrees with the arithmetic calendar.
    QTest::newRow("leap day 1436") << 1436 << 12 << 30 << QDate(2058, 3, 20);
    QTest::newRow("1437/12/29") << 1437 << 12 << 29 << QDate(2059, 3, 20);
    QTest::newRow("leap day 1469") << 1469 << 12 << 30 << QDate(2091, 3, 20);
    QTest::newRow("1300/01/01") << 1300 << 1 << 1 << QDate(1921, 3, 21);
}

void TestJalali::reference_days()
{
    QFETCH(int, y);
    QFETCH(int, m);
    QFETCH(int, d);
    QFETCH(QDate, gregorian);
    const auto date = JalaliDate::from_ymd(y, m, d);
    QVERIFY(date.has_value());
    QCOMPARE(date->to_gregorian(), gregorian);
    const JalaliDate back = JalaliDate::from_gregorian(gregorian);
    QCOMPARE(back.year(), y);
    QCOMPARE(back.month(), m);
    QCOMPARE(back.day(), d);
}

void TestJalali::refused_dates_data()
{
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("m");
    QTest::addColumn<int>("d");
    // Month 12 has 30 days only in a leap year. 1404, 1437 and 1470 each follow a leap year listed
    // in reference_days_data, so they end on day 29.
    QTest::newRow("1404/12/30 common year") << 1404 << 12 << 30;
    QTest::newRow("1437/12/30 common year") << 1437 << 12 << 30;
    QTest::newRow("1470/12/30 common year") << 1470 << 12 << 30;
    QTest::newRow("month 13") << 1405 << 13 << 1;
    QTest::newRow("month 0") << 1405 << 0 << 1;
    QTest::newRow("day 0") << 1405 << 1 << 0;
    QTest::newRow("day 31 of month 7") << 1405 << 7 << 31;
    QTest::newRow("day 32 of month 1") << 1405 << 1 << 32;
}

void TestJalali::refused_dates()
{
    QFETCH(int, y);
    QFETCH(int, m);
    QFETCH(int, d);
    QVERIFY(!JalaliDate::from_ymd(y, m, d).has_value());
    // The calendar that refused it serves the next conversion unharmed.
    const auto next = JalaliDate::from_ymd(1405, 6, 1);
    QVERIFY(next.has_value());
    QCOMPARE(next->to_gregorian(), QDate(2026, 8, 23));
}

void TestJalali::threads_convert_alike()
{
    // Each thread has a calendar of its own; four at once give what one gives alone.
    const QDate first(2024, 1, 1);
    const int days = 2000;
    // Converts 2000 days, 2024-01-01 to 2029-06-22, into Jalali and back. A day whose round trip
    // fails gets a "!" appended, so a failure in one thread makes its list differ. The lambda only
    // reads first and days and fills a list of its own.
    auto convert_all = [&] {
        QStringList out;
        for (int i = 0; i < days; ++i) {
            const JalaliDate date = JalaliDate::from_gregorian(first.addDays(i));
            const auto back = JalaliDate::from_ymd(date.year(), date.month(), date.day());
            out << date.to_string() + (back && back->to_gregorian() == first.addDays(i) ? QString() : QStringLiteral("!"));
        }
        return out;
    };
    const QStringList alone = convert_all();
    // The vector gets its four elements before the first thread starts; growing it later would
    // move the lists that the threads hold by reference.
    std::vector<QStringList> together(4);
    std::vector<std::thread> threads;
    for (QStringList &result : together)
        threads.emplace_back([&result, &convert_all] { result = convert_all(); });
    // Joining comes before the first QCOMPARE because a failing one returns at once, and
    // destroying a joinable std::thread ends the program.
    for (std::thread &thread : threads)
        thread.join();
    for (const QStringList &result : together)
        QCOMPARE(result, alone);
    QCOMPARE(alone.first(), QStringLiteral("1402/10/11"));
}

void TestJalali::weekday_data()
{
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("m");
    QTest::addColumn<int>("d");
    QTest::addColumn<int>("weekday");
    // The week counts from Saturday as 0 to Friday as 6; the neighbouring days 1405/03/01 and
    // 1405/03/02 cover the wrap from 6 to 0.
    QTest::newRow("Sunday 1405/09/29") << 1405 << 9 << 29 << 1;
    QTest::newRow("Friday 1405/03/01") << 1405 << 3 << 1 << 6;
    QTest::newRow("Saturday 1405/03/02") << 1405 << 3 << 2 << 0;
}

void TestJalali::weekday()
{
    QFETCH(int, y);
    QFETCH(int, m);
    QFETCH(int, d);
    QFETCH(int, weekday);
    QCOMPARE(JalaliDate::from_ymd(y, m, d)->weekday(), weekday);
}

void TestJalali::day_steps_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("days");
    QTest::addColumn<QString>("to");
    QTest::newRow("across the year end") << "1403/12/30" << 1 << "1404/01/01";
    QTest::newRow("back across the year end") << "1404/01/01" << -1 << "1403/12/30";
    QTest::newRow("common year end") << "1404/12/29" << 1 << "1405/01/01";
    QTest::newRow("month 6 to 7") << "1405/06/31" << 1 << "1405/07/01";
    QTest::newRow("back into month 6") << "1405/07/01" << -1 << "1405/06/31";
}

void TestJalali::day_steps()
{
    QFETCH(QString, from);
    QFETCH(int, days);
    QFETCH(QString, to);
    // The input is cut at its slashes while the result is compared as text, so the zero padding of
    // to_string is checked as well.
    const QStringList parts = from.split(QLatin1Char('/'));
    const auto date = JalaliDate::from_ymd(parts[0].toInt(), parts[1].toInt(), parts[2].toInt());
    QVERIFY(date.has_value());
    QCOMPARE(date->add_days(days).to_string(), to);
}

void TestJalali::month_lengths_data()
{
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("m");
    QTest::addColumn<int>("days");
    for (int m = 1; m <= 6; ++m)
        QTest::addRow("month %d", m) << 1405 << m << 31;
    for (int m = 7; m <= 11; ++m)
        QTest::addRow("month %d", m) << 1405 << m << 30;
    QTest::newRow("month 12 of leap 1403") << 1403 << 12 << 30;
    QTest::newRow("month 12 of 1404") << 1404 << 12 << 29;
}

void TestJalali::month_lengths()
{
    QFETCH(int, y);
    QFETCH(int, m);
    QFETCH(int, days);
    QCOMPARE(JalaliDate::days_in_month(y, m), days);
}

void TestJalali::formats()
{
    const JalaliDateTime moment = JalaliDateTime::from_local(QDateTime(QDate(2026, 8, 23), QTime(14, 5, 9)));
    QCOMPARE(moment.date.to_string(), QStringLiteral("1405/06/01"));
    // The month (06) and the minutes (05) differ, so mixing up %m and %M would show.
    QCOMPARE(moment.format(QStringLiteral("%Y-%m-%d_%H-%M-%S")), QStringLiteral("1405-06-01_14-05-09"));
}

void TestJalali::clock_is_settable()
{
    // The clock starts one second before midnight on a leap day, so the step has to roll the day,
    // the month and the year at once.
    app_clock::set_now(QDateTime(QDate(2025, 3, 20), QTime(23, 59, 59)));
    QCOMPARE(app_clock::today_string(), QStringLiteral("1403/12/30"));
    app_clock::advance(1000);
    QCOMPARE(app_clock::today_string(), QStringLiteral("1404/01/01"));
    app_clock::reset();
    QCOMPARE(app_clock::today_gregorian(), QDate::currentDate());
}

KAVIMOR_TEST_MAIN(TestJalali)
#include "tst_jalali.moc"
