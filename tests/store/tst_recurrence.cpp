/*
 * Checks a repeat rule from its stored text through to the dates it yields. Recurrence::from_text
 * turns each row's text into a rule, which is then described and written out again, asked for the
 * first day after a given one, or asked when a task comes back after being done early, on time or
 * late. Expected dates are worked out by hand as zero-padded Jalali text and compared in that
 * form. The tests share no state, so rows can be added or reordered freely.
 */
#include "store/recurrence.h"
#include "support/test_env.h"

#include <QApplication>

namespace {

// Dereferences the parsed date without a check, so the text must be a readable ASCII date; a bad
// one is undefined behaviour here, not a failed comparison.
JalaliDate day(const char *stored) { return *JalaliDate::from_string(QString::fromLatin1(stored)); }

} // namespace

// Qt Test pairs each slot with the one of the same name plus _data and runs it once per row, so
// the two must be renamed together.
class TestRecurrence : public QObject {
    Q_OBJECT
private slots:
    void stored_text_data();
    void stored_text();
    void next_day_data();
    void next_day();
    void next_occurrence_skips_past_days_data();
    void next_occurrence_skips_past_days();
};

void TestRecurrence::stored_text_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<QString>("words");   // as the detail window and the card's tooltip say it

    QTest::newRow("none") << QString() << true << QString();
    // Blank text is a readable rule that does not repeat, which differs from the unreadable rows
    // at the end, where no rule comes back at all.
    QTest::newRow("blank is none") << QStringLiteral("  ") << true << QString();
    QTest::newRow("daily") << QStringLiteral("daily") << true << QStringLiteral("هر روز");
    QTest::newRow("one weekday") << QStringLiteral("weekly fri") << true << QStringLiteral("هر هفته، جمعه");
    QTest::newRow("two weekdays") << QStringLiteral("weekly sat,tue") << true
                                  << QStringLiteral("هر هفته، شنبه و سه‌شنبه");
    QTest::newRow("three weekdays") << QStringLiteral("weekly sat,mon,thu") << true
                                    << QStringLiteral("هر هفته، شنبه، دوشنبه و پنج‌شنبه");
    QTest::newRow("month day") << QStringLiteral("monthly 5") << true << QStringLiteral("هر ماه، روز 5");
    // The extra words appear for 31 but not for 5, because only a day that some months lack can
    // move to the month's last day.
    QTest::newRow("month day past some months' end")
        << QStringLiteral("monthly 31") << true << QStringLiteral("هر ماه، روز 31 (یا روز آخر ماه)");
    QTest::newRow("year day") << QStringLiteral("yearly 12/30") << true << QStringLiteral("هر سال، 30 اسفند");
    QTest::newRow("every N days") << QStringLiteral("every 10 days") << true << QStringLiteral("هر 10 روز");

    // Text no version of this program writes: the task is taken as not repeating.
    for (const char *unreadable : {"weekly", "weekly ", "weekly xyz", "weekly sat,,tue", "monthly 0", "monthly 32",
                                   "yearly 07/31", "yearly 13/01", "yearly 0/5", "every 0 days", "every 1000 days",
                                   "hourly", "Daily", "every -3 days"})
        QTest::newRow(unreadable) << QString::fromLatin1(unreadable) << false << QString();
}

void TestRecurrence::stored_text()
{
    QFETCH(QString, stored);
    QFETCH(bool, readable);
    QFETCH(QString, words);
    const std::optional<Recurrence> rule = Recurrence::from_text(stored);
    QCOMPARE(rule.has_value(), readable);
    // Unreadable rows end here: there is no rule to dereference below.
    if (!rule)
        return;
    QCOMPARE(rule->describe(), words);
    // An empty expected text doubles as the sign of a rule that does not repeat, so the table
    // needs no column for it.
    QCOMPARE(rule->repeats(), !words.isEmpty());
    // What is written reads back as the same rule, in the same words.
    QCOMPARE(rule->to_text(), stored.trimmed());
    QCOMPARE(Recurrence::from_text(rule->to_text()), rule);
}

void TestRecurrence::next_day_data()
{
    QTest::addColumn<QString>("rule");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("next");

    // 1403 is a leap year (30 Esfand), 1404 is not; 1404/01/01 is a Friday, 1405/01/01 a Saturday.
    QTest::newRow("daily into a leap day") << "daily" << "1403/12/29" << "1403/12/30";
    QTest::newRow("daily over a common year's end") << "daily" << "1404/12/29" << "1405/01/01";

    // Mehr has 30 days, so day 31 is clamped to 30; the search starts on the 15th and stays in the
    // same month.
    QTest::newRow("month day 31 in Mehr falls on its 30th") << "monthly 31" << "1403/07/15" << "1403/07/30";
    QTest::newRow("from Shahrivar 31 to Mehr 30") << "monthly 31" << "1403/06/31" << "1403/07/30";
    QTest::newRow("from a clamped day to the next month's") << "monthly 31" << "1403/07/30" << "1403/08/30";
    // The rule keeps its 31 while single dates are clamped: after 30 Esfand comes 31 Farvardin,
    // not the 30th.
    QTest::newRow("back to 31 in a long month") << "monthly 31" << "1403/12/30" << "1404/01/31";
    QTest::newRow("30 Esfand of a leap year") << "monthly 30" << "1403/12/01" << "1403/12/30";
    QTest::newRow("30 Esfand of a common year is its 29th") << "monthly 30" << "1404/12/01" << "1404/12/29";
    QTest::newRow("same month, later day") << "monthly 15" << "1404/05/14" << "1404/05/15";
    // The search is strictly after the given day; otherwise a task done on its day would come
    // straight back.
    QTest::newRow("the day itself is passed") << "monthly 15" << "1404/05/15" << "1404/06/15";
    QTest::newRow("month day over the year's end") << "monthly 15" << "1404/12/20" << "1405/01/15";

    QTest::newRow("yearly 30 Esfand in a leap year") << "yearly 12/30" << "1403/01/01" << "1403/12/30";
    QTest::newRow("yearly 30 Esfand, then a common year") << "yearly 12/30" << "1403/12/30" << "1404/12/29";
    // 1404 and 1405 both lack 30 Esfand, so the 29th is followed by the 29th; the next row returns
    // to the 30th in 1408.
    QTest::newRow("yearly 30 Esfand, common after common") << "yearly 12/30" << "1404/12/29" << "1405/12/29";
    QTest::newRow("yearly 30 Esfand, the next leap year") << "yearly 12/30" << "1407/12/29" << "1408/12/30";
    QTest::newRow("yearly, later the same year") << "yearly 07/01" << "1404/03/10" << "1404/07/01";

    // 1404/12/27 is a Wednesday, so that week's Tuesday has gone and Saturday 1405/01/01 comes
    // first.
    QTest::newRow("weekday set over the year's end") << "weekly sat,tue" << "1404/12/27" << "1405/01/01";
    QTest::newRow("next chosen weekday of the week") << "weekly sat,tue" << "1405/01/01" << "1405/01/04";
    QTest::newRow("one weekday, a week on") << "weekly sat" << "1405/01/01" << "1405/01/08";
    QTest::newRow("Friday, the week's last day") << "weekly fri" << "1404/12/28" << "1404/12/29";
    QTest::newRow("Saturday after a leap year's end") << "weekly sat" << "1403/12/29" << "1404/01/02";

    // Five days reach 1403/12/30 and five more reach 1404/01/05. The next row has one day less in
    // Esfand and so ends on the 6th.
    QTest::newRow("every 10 days over a leap year's end") << "every 10 days" << "1403/12/25" << "1404/01/05";
    QTest::newRow("every 10 days over a common year's end") << "every 10 days" << "1404/12/25" << "1405/01/06";
    // 365 days lead to 1405/01/01; of the 35 left, 31 use up Farvardin and 4 more give 1405/02/05.
    QTest::newRow("every 400 days") << "every 400 days" << "1404/01/01" << "1405/02/05";
}

void TestRecurrence::next_day()
{
    QFETCH(QString, rule);
    QFETCH(QString, after);
    QFETCH(QString, next);
    const std::optional<Recurrence> recurrence = Recurrence::from_text(rule);
    QVERIFY(recurrence.has_value());
    const std::optional<JalaliDate> found = recurrence->next_after(*JalaliDate::from_string(after));
    QVERIFY(found.has_value());
    QCOMPARE(found->to_string(), next);
}

// The expected day is the rule's first one that is later than own_day and not earlier than
// done_day. Both limits matter: the first stops an early finish from repeating the same turn, the
// second drops turns already missed.
void TestRecurrence::next_occurrence_skips_past_days_data()
{
    QTest::addColumn<QString>("rule");
    QTest::addColumn<QString>("own_day");
    QTest::addColumn<QString>("done_day");
    QTest::addColumn<QString>("next");

    QTest::newRow("done on its day") << "weekly sat,tue" << "1405/01/01" << "1405/01/01" << "1405/01/04";
    QTest::newRow("done early: after its own day") << "monthly 10" << "1405/02/10" << "1405/01/20" << "1405/03/10";
    QTest::newRow("daily done late comes back today") << "daily" << "1405/01/01" << "1405/01/10" << "1405/01/10";
    // Steps are counted from the task's own day, not from the day it was done: 01/01, 01/11,
    // 01/21, 01/31, and the last is the first not before 01/25.
    QTest::newRow("every 10 days keeps its rhythm") << "every 10 days" << "1405/01/01" << "1405/01/25" << "1405/01/31";
    QTest::newRow("weekly done weeks late") << "weekly tue" << "1405/01/04" << "1405/02/01" << "1405/02/01";
    // The turns run 07/30, 08/30, 09/30; the first two are before 09/05 and are skipped.
    QTest::newRow("month day 31 done late in a short month") << "monthly 31" << "1405/06/31" << "1405/09/05"
                                                             << "1405/09/30";
    QTest::newRow("yearly done a year late") << "yearly 12/30" << "1403/12/30" << "1405/03/01" << "1405/12/29";
}

void TestRecurrence::next_occurrence_skips_past_days()
{
    QFETCH(QString, rule);
    QFETCH(QString, own_day);
    QFETCH(QString, done_day);
    QFETCH(QString, next);
    const std::optional<JalaliDate> found =
        Recurrence::from_text(rule)->next_occurrence(day(qPrintable(own_day)), day(qPrintable(done_day)));
    QVERIFY(found.has_value());
    QCOMPARE(found->to_string(), next);
}

KAVIMOR_TEST_MAIN(TestRecurrence)
#include "tst_recurrence.moc"
