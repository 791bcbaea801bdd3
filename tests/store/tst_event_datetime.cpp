/*
 * Checks how build_event_datetime turns a stored Persian calendar date and a clock time into one
 * local moment. A data table pairs raw column values with the expected QDateTime, and a single
 * test function runs the conversion on them. The first part of the table holds spellings that must
 * be read alike, with the day's edges and a leap day; the rest holds input that must give no
 * moment at all.
 */
#include "store/event_time.h"
#include "support/test_env.h"

#include <QApplication>

// How the stored event date and time of a meeting or webinar become the moment it is reminded of.
class TestEventDatetime : public QObject {
    Q_OBJECT
private slots:
    void readings_data();
    void readings();
};

void TestEventDatetime::readings_data()
{
    QTest::addColumn<QVariant>("event_date");
    QTest::addColumn<QVariant>("event_time");
    // A null value tells readings() to expect no moment, so accepted and refused input share one
    // table.
    QTest::addColumn<QDateTime>("expected"); // null: no reminder at all

    // 1405/06/01 is 23 August 2026: the year 1405 begins on 21 March 2026, and five months of 31
    // days put the sixth month 155 days later.
    const QDateTime half_past_two(QDate(2026, 8, 23), QTime(14, 30));
    const QString day = QStringLiteral("1405/06/01");
    QTest::newRow("14:30") << QVariant(day) << QVariant(QStringLiteral("14:30")) << half_past_two;
    QTest::newRow("Persian digits") << QVariant(day) << QVariant(QStringLiteral("۱۴:۳۰")) << half_past_two;
    QTest::newRow("Arabic-Indic digits") << QVariant(day) << QVariant(QStringLiteral("١٤:٣٠")) << half_past_two;
    QTest::newRow("14.30") << QVariant(day) << QVariant(QStringLiteral("14.30")) << half_past_two;
    QTest::newRow("14:30:00") << QVariant(day) << QVariant(QStringLiteral("14:30:00")) << half_past_two;
    // The seconds are dropped, not rounded: 14:30:59 stays 14:30 and doesn't become 14:31.
    QTest::newRow("seconds not read") << QVariant(day) << QVariant(QStringLiteral("14:30:59")) << half_past_two;
    QTest::newRow("spaces around") << QVariant(QStringLiteral(" 1405/06/01 ")) << QVariant(QStringLiteral(" 14:30 "))
                                   << half_past_two;
    QTest::newRow("date with dashes") << QVariant(QStringLiteral("1405-06-01")) << QVariant(QStringLiteral("14:30"))
                                      << half_past_two;
    QTest::newRow("date in Persian digits") << QVariant(QStringLiteral("۱۴۰۵/۰۶/۰۱"))
                                            << QVariant(QStringLiteral("14:30")) << half_past_two;
    // A single digit is accepted for the month, the day and the hour, but the minute keeps its two
    // digits here; "14:3" further down is refused.
    QTest::newRow("single-digit parts") << QVariant(QStringLiteral("1405/6/1")) << QVariant(QStringLiteral("9:05"))
                                        << QDateTime(QDate(2026, 8, 23), QTime(9, 5));
    QTest::newRow("00:00 starts the day") << QVariant(day) << QVariant(QStringLiteral("00:00"))
                                          << QDateTime(QDate(2026, 8, 23), QTime(0, 0));
    // 24:00 is the midnight that closes the day, so it lands on 00:00 of the next date, 24 August.
    // It is the one reading with hour 24: 24:30 is refused below.
    QTest::newRow("24:00 ends the day") << QVariant(day) << QVariant(QStringLiteral("24:00"))
                                        << QDateTime(QDate(2026, 8, 24), QTime(0, 0));
    // The step to the next day has to cross a month: 1405/06/31 is 22 September 2026, so its end
    // is 00:00 on 23 September, the first day of month seven.
    QTest::newRow("24:00 on a month's last day") << QVariant(QStringLiteral("1405/06/31"))
                                                 << QVariant(QStringLiteral("24:00"))
                                                 << QDateTime(QDate(2026, 9, 23), QTime(0, 0));
    // Month twelve has 30 days in a leap year such as 1403 and 29 in a common one. The same day in
    // 1404 is therefore among the refused rows.
    QTest::newRow("leap day 1403/12/30") << QVariant(QStringLiteral("1403/12/30")) << QVariant(QStringLiteral("14:30"))
                                         << QDateTime(QDate(2025, 3, 20), QTime(14, 30));

    const QDateTime none;
    QTest::newRow("25:00") << QVariant(day) << QVariant(QStringLiteral("25:00")) << none;
    QTest::newRow("24:30") << QVariant(day) << QVariant(QStringLiteral("24:30")) << none;
    QTest::newRow("14:60") << QVariant(day) << QVariant(QStringLiteral("14:60")) << none;
    QTest::newRow("14 without minutes") << QVariant(day) << QVariant(QStringLiteral("14")) << none;
    QTest::newRow("14: nothing after colon") << QVariant(day) << QVariant(QStringLiteral("14:")) << none;
    QTest::newRow("empty time") << QVariant(day) << QVariant(QString(QLatin1String(""))) << none;
    QTest::newRow("blank time") << QVariant(day) << QVariant(QStringLiteral("   ")) << none;
    QTest::newRow("null time") << QVariant(day) << QVariant() << none;
    QTest::newRow("empty date") << QVariant(QString(QLatin1String(""))) << QVariant(QStringLiteral("14:30")) << none;
    QTest::newRow("null date") << QVariant() << QVariant(QStringLiteral("14:30")) << none;
    QTest::newRow("1404/12/30 common year") << QVariant(QStringLiteral("1404/12/30"))
                                            << QVariant(QStringLiteral("14:30")) << none;
    QTest::newRow("1405/13/01") << QVariant(QStringLiteral("1405/13/01")) << QVariant(QStringLiteral("14:30")) << none;
    QTest::newRow("two date parts") << QVariant(QStringLiteral("1405/06")) << QVariant(QStringLiteral("14:30")) << none;
    QTest::newRow("four date parts") << QVariant(QStringLiteral("1405/06/01/01")) << QVariant(QStringLiteral("14:30"))
                                     << none;
    QTest::newRow("time in words") << QVariant(day) << QVariant(QStringLiteral("ساعت دو")) << none;
    QTest::newRow("date in words") << QVariant(QStringLiteral("فردا")) << QVariant(QStringLiteral("14:30")) << none;
    QTest::newRow("letters in a number") << QVariant(day) << QVariant(QStringLiteral("14:3a")) << none;
    // "14:3" could mean 14:03 or 14:30, and a wrong guess would put the reminder 27 minutes off.
    QTest::newRow("one-digit minute not guessed") << QVariant(day) << QVariant(QStringLiteral("14:3")) << none;
    // As a number, 14.30 and 14.3 are the same value, so the lost zero can't be recovered and the
    // minute is as ambiguous as in "14:3".
    QTest::newRow("a stored number 14.3") << QVariant(day) << QVariant(14.3) << none;
    QTest::newRow("negative minute") << QVariant(day) << QVariant(QStringLiteral("14:-5")) << none;
}

void TestEventDatetime::readings()
{
    QFETCH(QVariant, event_date);
    QFETCH(QVariant, event_time);
    QFETCH(QDateTime, expected);
    const QDateTime got = build_event_datetime(event_date, event_time);
    if (expected.isNull()) {
        // The result must be null, not just invalid; on failure the message shows the moment that
        // was wrongly read.
        QVERIFY2(got.isNull(), qPrintable(got.toString(Qt::ISODate)));
    } else {
        QCOMPARE(got, expected);
        // Comparing two QDateTime values compares instants, so a UTC value for the same instant
        // would pass the line above. This check pins the result to local time.
        QCOMPARE(got.timeSpec(), Qt::LocalTime);
    }
}

KAVIMOR_TEST_MAIN(TestEventDatetime)
#include "tst_event_datetime.moc"
