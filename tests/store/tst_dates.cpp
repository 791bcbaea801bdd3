/*
 * Checks how typed and stored Jalali dates and times are brought to one written form, such as
 * 1405/06/01 and 09:30. The first tests pass text straight to canonical_date(), canonical_time()
 * and date_plausibility() without a database. The others prepare a file that still counts as not
 * rewritten, put rows into it and run canonicalize_stored_dates(). That rewrite happens once per
 * file, so the order of calls is part of what is tested: the schema and rows come first, then the
 * rewrite, and in some tests a second run.
 */
#include "store/connection.h"
#include "store/database.h"
#include "store/dates.h"
#include "store/paths.h"
#include "support/test_env.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSqlQuery>

namespace {
// What a refused text gives back, for the tables below.
const QString refused = QStringLiteral("<refused>");

// Turns a refusal into visible text, so a table row can tell it from an accepted empty string.
QString shown(const std::optional<QString> &result) { return result ? *result : refused; }
} // namespace

namespace {
// The schema of today in a file that predates the rewrite: the schema step of today marks a file
// it creates as holding canonical dates only, so the mark is taken off again.
void create_file_of_an_older_version()
{
    test_env::create_schema();
    Connection db;
    // user_version is a number SQLite keeps in the file header, 0 where it was never set. It
    // changes within a transaction like table data, hence the commit.
    db.exec(QStringLiteral("PRAGMA user_version = 0"));
    db.commit();
}
} // namespace

class TestDates : public QObject {
    Q_OBJECT
private slots:
    void init() { test_env::fresh_data_folder(); }
    void dates_data();
    void dates();
    void times_data();
    void times();
    void plausible_years_data();
    void plausible_years();
    void stored_rows_are_rewritten_once();
    void later_starts_leave_the_file_alone_data();
    void later_starts_leave_the_file_alone();
    void schema_step_keeps_an_old_table_named_in_capitals_for_the_rewrite();
};

void TestDates::dates_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::newRow("canonical") << "1405/06/01" << "1405/06/01";
    QTest::newRow("no leading zeros") << "1405/6/1" << "1405/06/01";
    QTest::newRow("dashes") << "1405-09-29" << "1405/09/29";
    QTest::newRow("persian digits") << "۱۴۰۵/۰۹/۲۹" << "1405/09/29";
    QTest::newRow("persian digits and dashes") << "۱۴۰۵-۰۶-۰۱" << "1405/06/01";
    QTest::newRow("arabic-indic digits") << "١٤٠٥/٠٦/٠١" << "1405/06/01";
    QTest::newRow("surrounding spaces") << " 1405/06/01 " << "1405/06/01";
    // Month 12 of the Jalali calendar has 30 days only in a leap year. 1403 is one and 1404 is
    // not, so the same day is accepted here and refused for 1404 below.
    QTest::newRow("leap day of a leap year") << "1403/12/30" << "1403/12/30";
    // No text is a valid answer meaning no date: it comes back as an empty string, not as a
    // refusal, and so do spaces alone.
    QTest::newRow("empty") << "" << "";
    QTest::newRow("spaces only") << "   " << "";
    QTest::newRow("leap day of a common year") << "1404/12/30" << refused;
    // Months 1 to 6 have 31 days and months 7 to 11 have 30, so checking the day against 1 to 31
    // alone would let this through.
    QTest::newRow("day 31 of month 7") << "1405/07/31" << refused;
    QTest::newRow("month 13") << "1405/13/01" << refused;
    QTest::newRow("day 0") << "1405/06/00" << refused;
    QTest::newRow("letter in the day") << "1405/06/1x" << refused;
    QTest::newRow("a word") << "فردا" << refused;
    QTest::newRow("two-digit year") << "05/06/01" << refused;
    QTest::newRow("mixed separators") << "1405/06-01" << refused;
    QTest::newRow("three-digit day") << "1405/06/001" << refused;
    QTest::newRow("missing day") << "1405/06" << refused;
    // A general number parser may take "+1" as 1; this row and the next require each part to be
    // digits and nothing else.
    QTest::newRow("signed day") << "1405/06/+1" << refused;
    QTest::newRow("inner space") << "1405/ 6/01" << refused;
}

void TestDates::dates()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QCOMPARE(shown(canonical_date(typed)), stored);
}

void TestDates::times_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::newRow("canonical") << "14:30" << "14:30";
    // The hour may have one digit and is padded. Minutes must have two, so "9:5" is refused below
    // rather than read as 09:05 or 09:50.
    QTest::newRow("one-digit hour") << "9:30" << "09:30";
    QTest::newRow("persian digits") << "۹:۳۰" << "09:30";
    QTest::newRow("arabic-indic digits") << "١٤:٠٥" << "14:05";
    QTest::newRow("midnight") << "00:00" << "00:00";
    QTest::newRow("last minute") << "23:59" << "23:59";
    QTest::newRow("spaces") << " 08:15 " << "08:15";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("one-digit minutes") << "9:5" << refused;
    // Accepted times run from 00:00 to 23:59. build_event_datetime(), tested in
    // tst_event_datetime.cpp, is looser: it reads 24:00 as the following midnight and tolerates
    // the seconds refused here.
    QTest::newRow("hour 24") << "24:00" << refused;
    QTest::newRow("hour 25") << "25:00" << refused;
    QTest::newRow("minute 60") << "12:60" << refused;
    QTest::newRow("no colon") << "1430" << refused;
    QTest::newRow("letters") << "ab:cd" << refused;
    QTest::newRow("seconds") << "14:30:00" << refused;
    QTest::newRow("three-digit hour") << "014:30" << refused;
}

void TestDates::times()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QCOMPARE(shown(canonical_time(typed)), stored);
}

void TestDates::plausible_years_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<int>("plausibility");
    const int plausible = int(DatePlausibility::plausible);
    const int gregorian = int(DatePlausibility::looks_gregorian);
    const int out_of_range = int(DatePlausibility::out_of_range);
    QTest::newRow("no date") << "" << plausible;
    // The rows sit on both sides of each limit: 1300 to 1499 is plausible, 1900 to 2100 looks
    // Gregorian, and the years tested outside these ranges are out of range. Year-end rows use day
    // 29 of month 12, which exists in common and leap years alike, since plausible_years() also
    // requires each date to be a real day.
    QTest::newRow("1299") << "1299/12/29" << out_of_range;
    QTest::newRow("1300") << "1300/01/01" << plausible;
    QTest::newRow("1405") << "1405/09/29" << plausible;
    QTest::newRow("1499") << "1499/12/29" << plausible;
    QTest::newRow("1500") << "1500/01/01" << out_of_range;
    QTest::newRow("1899") << "1899/12/29" << out_of_range;
    QTest::newRow("1900, first Gregorian-looking year") << "1900/01/01" << gregorian;
    QTest::newRow("today in Gregorian") << "2026/12/20" << gregorian;
    QTest::newRow("2100, last Gregorian-looking year") << "2100/12/29" << gregorian;
    QTest::newRow("2101") << "2101/01/01" << out_of_range;
    QTest::newRow("9999") << "9999/12/29" << out_of_range;
}

void TestDates::plausible_years()
{
    QFETCH(QString, date);
    QFETCH(int, plausibility);
    QCOMPARE(int(date_plausibility(date)), plausibility);
    // The door itself still takes any real day: stored data is never refused on reading.
    QCOMPARE(canonical_date(date), std::optional<QString>(date));
}

void TestDates::stored_rows_are_rewritten_once()
{
    create_file_of_an_older_version();
    struct Row {
        QString written;
        QString expected;
    };
    // Every date column receives the same text, the time column its own.
    const QList<Row> dates = {{"۱۴۰۵/۰۹/۲۹", "1405/09/29"}, {"1405-9-29", "1405/09/29"},
                              {"1405/06/01", "1405/06/01"}, {"فردا", "فردا"},
                              {"1404/12/30", "1404/12/30"}, {"", ""}};
    // dates and times are paired by index, so both lists need the same length. Text that names no
    // real day or time, such as 1404/12/30 or 25:00, is expected back exactly as written.
    const QList<Row> times = {{"۹:۳۰", "09:30"}, {"9:30", "09:30"}, {"14:30", "14:30"},
                              {"ساعت ده", "ساعت ده"}, {"25:00", "25:00"}, {"", ""}};
    {
        Connection db;
        for (int i = 0; i < dates.size(); ++i) {
            const QString d = dates[i].written;
            db.exec(QStringLiteral("INSERT INTO tasks (id, title, create_date, deadline, next_follow_date, "
                                   "done_date, letter_date, event_date, event_time) VALUES (?, 't', ?, ?, ?, ?, ?, ?, ?)"),
                    {i + 1, d, d, d, d, d, d, times[i].written});
            db.exec(QStringLiteral("INSERT INTO followups (task_id, follow_date, next_follow_date) VALUES (?, ?, ?)"),
                    {i + 1, d, d});
        }
        // A task with NULL dates and no follow-up: NULL must stay NULL. The LEFT JOIN in
        // snapshot() keeps this row, and its cells are spelled "NULL" because toString() would
        // make them look like empty text.
        db.exec(QStringLiteral("INSERT INTO tasks (id, title, deadline, event_time) VALUES (99, 'nulls', NULL, NULL)"));
        db.commit();
    }

    const auto snapshot = [] {
        Connection db;
        QStringList rows;
        QSqlQuery q = db.exec(QStringLiteral(
            "SELECT t.id, t.create_date, t.deadline, t.next_follow_date, t.done_date, t.letter_date, "
            "t.event_date, t.event_time, f.follow_date, f.next_follow_date FROM tasks t "
            "LEFT JOIN followups f ON f.task_id = t.id ORDER BY t.id"));
        while (q.next()) {
            QStringList cells;
            for (int c = 0; c < 10; ++c)
                cells << (q.value(c).isNull() ? QStringLiteral("NULL") : q.value(c).toString());
            rows << cells.join(QLatin1Char('|'));
        }
        return rows;
    };

    canonicalize_stored_dates();
    const QStringList once = snapshot();
    QStringList expected;
    for (int i = 0; i < dates.size(); ++i) {
        const QString d = dates[i].expected;
        // Ten cells in the order of the SELECT: id, six task dates, the time, two follow-up dates.
        // For i = 1 that is 2, then 1405/09/29 six times, 09:30, and 1405/09/29 twice more.
        expected << QStringList{QString::number(i + 1), d, d, d, d, d, d, times[i].expected, d, d}.join(QLatin1Char('|'));
    }
    expected << QStringLiteral("99|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL");
    QCOMPARE(once, expected);

    canonicalize_stored_dates();
    QCOMPARE(snapshot(), once);
}

void TestDates::later_starts_leave_the_file_alone_data()
{
    QTest::addColumn<bool>("read_only");
    // The rewrite reads every row, so it is made once per file; a row that came in from
    // elsewhere since keeps its writing.
    QTest::newRow("writable file") << false;
    // A read-only file that was never rewritten, with nothing to rewrite, is still usable.
    QTest::newRow("read-only file") << true;
}

void TestDates::later_starts_leave_the_file_alone()
{
    QFETCH(bool, read_only);
    create_file_of_an_older_version();
    auto insert = [](const QString &date) {
        Connection db;
        db.exec(QStringLiteral("INSERT INTO tasks (title, next_follow_date) VALUES ('t', ?)"), {date});
        db.commit();
    };
    auto stored = [] {
        Connection db;
        QStringList dates;
        QSqlQuery q = db.exec(QStringLiteral("SELECT next_follow_date FROM tasks ORDER BY id"));
        while (q.next())
            dates << q.value(0).toString();
        return dates;
    };
    if (read_only) {
        if (QFileInfo(DB_FILE()).isWritable() && QFile::setPermissions(DB_FILE(), QFileDevice::ReadOwner)
            && QFileInfo(DB_FILE()).isWritable()) {
            QFile::setPermissions(DB_FILE(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            QSKIP("this user writes read-only files");
        }
        insert(QStringLiteral("1405/09/29"));
        QVERIFY(QFile::setPermissions(DB_FILE(), QFileDevice::ReadOwner));
        auto restore = qScopeGuard([] {
            QFile::setPermissions(DB_FILE(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        });
        canonicalize_stored_dates();
        QCOMPARE(stored(), QStringList{QStringLiteral("1405/09/29")});
        return;
    }
    insert(QStringLiteral("1405-9-29"));
    canonicalize_stored_dates();
    QCOMPARE(stored(), QStringList{QStringLiteral("1405/09/29")});
    // 1405-9-30 is a real day that a rewrite would turn into 1405/09/30. Finding it unchanged
    // shows that the second call leaves the file alone, not that the text was unreadable.
    insert(QStringLiteral("1405-9-30"));
    canonicalize_stored_dates();
    QCOMPARE(stored(), (QStringList{QStringLiteral("1405/09/29"), QStringLiteral("1405-9-30")}));
}

void TestDates::schema_step_keeps_an_old_table_named_in_capitals_for_the_rewrite()
{
    // The engine reads "Tasks" as tasks: the schema step finds the table, so the file is not new
    // and its dates still wait for the rewrite.
    {
        Connection db;
        db.exec(QStringLiteral("CREATE TABLE Tasks (id INTEGER PRIMARY KEY AUTOINCREMENT, title TEXT NOT NULL, "
                               "next_follow_date TEXT)"));
        db.exec(QStringLiteral("INSERT INTO Tasks (title, next_follow_date) VALUES ('t', ?)"),
                {QStringLiteral("۱۴۰۵/۰۹/۲۹")});
        db.commit();
    }
    // If create_database() took this file for a new one, it would mark it as already canonical,
    // and the rewrite would leave the Persian digits in place. The query below uses the lower-case
    // name, which SQLite matches to the same table.
    create_database();
    canonicalize_stored_dates();
    Connection db;
    QCOMPARE(db.scalar(QStringLiteral("SELECT next_follow_date FROM tasks")).toString(), QStringLiteral("1405/09/29"));
}

KAVIMOR_TEST_MAIN(TestDates)
#include "tst_dates.moc"
