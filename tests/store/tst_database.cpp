/*
 * Checks that create_database brings a new, old or foreign file to the same set of columns without
 * losing rows, and that save_task and normalize_digits give back exactly what is expected. Tests
 * of older files first build a tasks table by hand through Connection, commit it, and then let
 * create_database work on it. The outcome is read back as text, one line per column, and compared
 * in order with the lists first_eleven and later_seven. A separate test reads DB_FILE from several
 * threads while the data folder changes.
 */
#include "store/connection.h"
#include "store/database.h"
#include "store/paths.h"
#include "store/save_task.h"
#include "store/vocabulary.h"
#include "support/test_env.h"

#include <QApplication>
#include <QDir>
#include <QSqlRecord>
#include <atomic>
#include <thread>
#include <vector>

namespace {

// One line per column of PRAGMA table_info: "name|type|notnull|default|pk".
QStringList columns_of(const QString &table)
{
    // A table that does not exist gives no rows and so an empty list, which fails the comparison
    // in the caller without an error here.
    Connection db;
    QStringList out;
    QSqlQuery q = db.exec(QStringLiteral("PRAGMA table_info(%1)").arg(table));
    while (q.next()) {
        // Value 0, the column's position, is left out because the order of the list already shows
        // it. A default comes as SQL text with its quotes, so an empty text default reads '' while
        // no default at all reads "-": title gives title|TEXT|1|-|0.
        out << QStringLiteral("%1|%2|%3|%4|%5")
                   .arg(q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                        q.value(4).isNull() ? QStringLiteral("-") : q.value(4).toString(),
                        q.value(5).toString());
    }
    return out;
}

QString schema_text()
{
    Connection db;
    QStringList out;
    // Sorted by name, so the text depends on what the schema holds and not on the order in which
    // its parts were made. Any rewritten or added definition changes it.
    QSqlQuery q = db.exec(QStringLiteral("SELECT sql FROM sqlite_master ORDER BY name"));
    while (q.next())
        out << q.value(0).toString();
    return out.join(QLatin1Char('\n'));
}

// The columns in table order, as columns_of prints them. The order counts, because whole lists are
// compared and some tests cut this one by position with mid().
const QStringList first_eleven = {
    "id|INTEGER|0|-|1",   "title|TEXT|1|-|0",       "task_type|TEXT|0|'سایر'|0",
    "sender|TEXT|0|-|0",  "create_date|TEXT|0|-|0", "deadline|TEXT|0|-|0",
    "next_follow_date|TEXT|0|-|0", "description|TEXT|0|-|0", "file_path|TEXT|0|-|0",
    "status|TEXT|0|'باز'|0", "priority|INTEGER|0|0|0"};
// Columns that older tables lack, in the order they are appended. None has a default, so rows
// already in the table read NULL in them. With the eleven above they make eighteen.
const QStringList later_seven = {"done_date|TEXT|0|-|0", "letter_number|TEXT|0|-|0",
                                 "letter_date|TEXT|0|-|0", "event_date|TEXT|0|-|0",
                                 "event_time|TEXT|0|-|0", "follow_time|TEXT|0|-|0",
                                 "recurrence|TEXT|0|-|0"};

} // namespace

class TestDatabase : public QObject {
    Q_OBJECT
private slots:
    // Each test and data row starts in a folder of its own, so a table built by hand there is the
    // only one create_database finds.
    void init() { test_env::fresh_data_folder(); }
    void new_file_has_both_tables();
    void data_file_named_on_any_thread();
    void old_file_gains_the_later_columns_data();
    void old_file_gains_the_later_columns();
    void table_from_elsewhere_gains_every_missing_column_data();
    void table_from_elsewhere_gains_every_missing_column();
    void save_task_stores_literally_data();
    void save_task_stores_literally();
    void digits_are_normalised_data();
    void digits_are_normalised();
};

// Four threads keep asking for the name while this one changes the folder 300 times. A torn or
// half-updated name would miss the expected ending and be counted.
void TestDatabase::data_file_named_on_any_thread()
{
    // Lists are read off the GUI thread, each read opening the file by name, while the data
    // folder may be fixed anew (each test case's own): every name read is a whole one.
    std::atomic<bool> stop{false};
    // Raised by four threads at once, hence atomic. The readers only count; the check itself is
    // made on the test's thread after they have ended.
    std::atomic<int> broken{0};
    std::vector<std::thread> readers;
    for (int n = 0; n < 4; ++n) {
        readers.emplace_back([&] {
            while (!stop.load()) {
                const QString file = DB_FILE();
                // Only the ending can be checked, since the part before it may change between two
                // reads.
                if (!file.endsWith(QLatin1Char('/') + APP_NAME + QLatin1String("/database.db")))
                    ++broken;
            }
        });
    }
    for (int n = 0; n < 300; ++n)
        test_env::fresh_data_folder();
    // Set before the joins, which would otherwise wait for ever. The joins in turn come before the
    // first QCOMPARE: a failed one returns from the function, and destroying a thread that is
    // still joinable ends the process.
    stop = true;
    for (std::thread &reader : readers)
        reader.join();
    QCOMPARE(broken.load(), 0);
    // Once the changes are over, the name must belong to the folder set last.
    QCOMPARE(DB_FILE(), QDir(APP_DATA_PATH()).filePath(QStringLiteral("database.db")));
}

void TestDatabase::new_file_has_both_tables()
{
    create_database();
    QCOMPARE(columns_of(QStringLiteral("tasks")), first_eleven + later_seven);
    QCOMPARE(columns_of(QStringLiteral("followups")),
             (QStringList{"id|INTEGER|0|-|1", "task_id|INTEGER|0|-|0", "follow_date|TEXT|0|-|0",
                          "person|TEXT|0|-|0", "result|TEXT|0|-|0", "next_follow_date|TEXT|0|-|0",
                          "status|TEXT|0|'باز'|0"}));
    QCOMPARE(columns_of(QStringLiteral("app_state")), (QStringList{"key|TEXT|0|-|1", "value|TEXT|0|-|0"}));
    Connection db;
    // The column is called "table", an SQL keyword, so it needs the quotes. The answer names the
    // table that followups refers to.
    QCOMPARE(db.scalar(QStringLiteral("SELECT \"table\" FROM pragma_foreign_key_list('followups')")).toString(),
             QStringLiteral("tasks"));
}

void TestDatabase::old_file_gains_the_later_columns_data()
{
    // The tasks table of an older version, up to the column it ended with.
    QTest::addColumn<QString>("last_column");
    // How many of the eighteen columns the old table lacks: eleven present leave 7, sixteen leave
    // 2, seventeen leave 1.
    QTest::addColumn<int>("added");
    QTest::newRow("the first eleven") << QStringLiteral("priority INTEGER DEFAULT 0") << 7;
    QTest::newRow("sixteen, before the follow-up hour") << QStringLiteral(
        "priority INTEGER DEFAULT 0, done_date TEXT, letter_number TEXT, letter_date TEXT, event_date TEXT, "
        "event_time TEXT") << 2;
    QTest::newRow("seventeen, before the rule of a recurring task") << QStringLiteral(
        "priority INTEGER DEFAULT 0, done_date TEXT, letter_number TEXT, letter_date TEXT, event_date TEXT, "
        "event_time TEXT, follow_time TEXT") << 1;
}

void TestDatabase::old_file_gains_the_later_columns()
{
    QFETCH(QString, last_column);
    QFETCH(int, added);
    {
        Connection db;
        // The statement stops after status, and last_column supplies the rest, from priority up to
        // the column where that version ended.
        db.exec(QStringLiteral(
            "CREATE TABLE tasks (id INTEGER PRIMARY KEY AUTOINCREMENT, title TEXT NOT NULL, "
            "task_type TEXT DEFAULT 'سایر', sender TEXT, create_date TEXT, deadline TEXT, "
            "next_follow_date TEXT, description TEXT, file_path TEXT, status TEXT DEFAULT 'باز', %1)")
                    .arg(last_column));
        db.exec(QStringLiteral("INSERT INTO tasks (title, sender, status, priority) VALUES (?, ?, ?, ?)"),
                {QStringLiteral("نامه قدیمی"), QStringLiteral("دبیرخانه"), task_status::done, 3});
        // A row with a title alone, beside the fuller one above, so that rows left to their
        // defaults are also carried over.
        db.exec(QStringLiteral("INSERT INTO tasks (title) VALUES (?)"), {QStringLiteral("تماس قدیمی")});
        // Without the commit, create_database would not see the table through its own connection.
        db.commit();
    }

    create_database();
    QCOMPARE(columns_of(QStringLiteral("tasks")), first_eleven + later_seven);
    // The old file had no app_state table, so this one was made by create_database.
    QCOMPARE(columns_of(QStringLiteral("app_state")).size(), 2);
    {
        Connection db;
        // SELECT * gives the columns in table order, which the loop below relies on when it goes
        // by position.
        QSqlQuery q = db.exec(QStringLiteral("SELECT * FROM tasks ORDER BY id"));
        QVERIFY(q.next());
        QCOMPARE(q.value(QStringLiteral("title")).toString(), QStringLiteral("نامه قدیمی"));
        QCOMPARE(q.value(QStringLiteral("sender")).toString(), QStringLiteral("دبیرخانه"));
        QCOMPARE(q.value(QStringLiteral("priority")).toInt(), 3);
        // The added columns are the last ones. With added = 2 the loop covers positions 16 and 17,
        // follow_time and recurrence; with 7 it starts at 11, done_date.
        for (int i = 18 - added; i < 18; ++i)
            QVERIFY2(q.value(i).isNull(), qPrintable(q.record().fieldName(i)));
        QVERIFY(q.next());
        QCOMPARE(q.value(QStringLiteral("title")).toString(), QStringLiteral("تماس قدیمی"));
        QVERIFY(!q.next());
    }

    // Repeating the step changes nothing.
    const QString schema = schema_text();
    create_database();
    create_database();
    // Equal text after two more runs shows that no column or table was added again.
    QCOMPARE(schema_text(), schema);
    Connection db;
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM tasks")).toInt(), 2);
}

// The engine appends new columns at the end, so the expected list is the table's own columns in
// their old places, then the missing ones in the order of the two lists. In the first row that is
// 4 + 7 + 7 = 18.
void TestDatabase::table_from_elsewhere_gains_every_missing_column_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("columns");   // the table's columns afterwards, by table_info
    QTest::newRow("no task_type") << QStringLiteral("CREATE TABLE tasks (id INTEGER PRIMARY KEY, title TEXT NOT NULL, "
                                                    "sender TEXT, status TEXT DEFAULT 'باز')")
                                  << QStringList{"id|INTEGER|0|-|1", "title|TEXT|1|-|0", "sender|TEXT|0|-|0",
                                                 "status|TEXT|0|'باز'|0", "task_type|TEXT|0|'سایر'|0",
                                                 "create_date|TEXT|0|-|0", "deadline|TEXT|0|-|0",
                                                 "next_follow_date|TEXT|0|-|0", "description|TEXT|0|-|0",
                                                 "file_path|TEXT|0|-|0", "priority|INTEGER|0|0|0"}
                                         + later_seven;
    // The engine cannot append a NOT NULL column without a default: title takes the empty text.
    QTest::newRow("only an id") << QStringLiteral("CREATE TABLE tasks (id INTEGER PRIMARY KEY AUTOINCREMENT)")
                                << QStringList{"id|INTEGER|0|-|1", "title|TEXT|1|''|0"} + first_eleven.mid(2)
                                       + later_seven;
    // Names in another letter case are the same columns to the engine, and are not added twice.
    QTest::newRow("other letter case")
        << QStringLiteral("CREATE TABLE Tasks (ID INTEGER PRIMARY KEY, Title TEXT NOT NULL, TASK_TYPE TEXT)")
        << QStringList{"ID|INTEGER|0|-|1", "Title|TEXT|1|-|0", "TASK_TYPE|TEXT|0|-|0"} + first_eleven.mid(3)
               + later_seven;
}

// First the table must have the expected columns, then a save must work on it. The second part
// matters because a matching list alone does not show that a row can be stored.
void TestDatabase::table_from_elsewhere_gains_every_missing_column()
{
    QFETCH(QString, table);
    QFETCH(QStringList, columns);
    {
        Connection db;
        db.exec(table);
        db.commit();
    }
    create_database();
    QCOMPARE(columns_of(QStringLiteral("tasks")), columns);

    // The save that failed on such a table before now goes through, with the defaults.
    save_task({.title = QStringLiteral("کار"),
               .task_type = QStringLiteral("نامه"),
               .sender = QStringLiteral("دبیرخانه"),
               .create_date = QStringLiteral("1405/06/01")});
    Connection db;
    QSqlQuery q = db.exec(QStringLiteral("SELECT title, task_type, status, priority FROM tasks"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("کار"));
    QCOMPARE(q.value(1).toString(), QStringLiteral("نامه"));
    // The save names no status or priority, so the row must hold the open status and 0 even where
    // those columns were only just added.
    QCOMPARE(q.value(2).toString(), QStringLiteral("باز"));
    QCOMPARE(q.value(3).toInt(), 0);
}

// Each list is read by position in the test: 0 is the title, 7 the file path, 13 the recurrence. A
// list shorter than fourteen would be read past its end.
void TestDatabase::save_task_stores_literally_data()
{
    QTest::addColumn<QStringList>("values");   // the fourteen fields; "<null>" for no file
    QTest::newRow("letter") << QStringList{"پاسخ نامه", "نامه", "اداره کل", "1405/06/01", "1405/06/10", "1405/06/03",
                                           "شرح", "<null>", "۱۲۳۴/ص", "1405/05/30", "", "", "09:30", "monthly 31"};
    QTest::newRow("meeting with a file")
        << QStringList{"جلسه هماهنگی", "جلسه", "", "1405/06/01", "", "", "", "C:\\Users\\a\\نامه.pdf",
                       "", "", "1405/06/02", "14:30", "", "weekly sat,tue"};
    // Text that would break or alter the statement if it were pasted into SQL, act as a wildcard,
    // or be changed by escaping. The unpadded date 1405/6/1 must also come back as it went in.
    QTest::newRow("quotes, wildcards and markup")
        << QStringList{"it's \"quoted\"; DROP TABLE tasks;--", "سایر", "100% _x_ %", "1405/6/1",
                       "<b>bold</b>", "&amp; <br>", "line one\nline two", "'", "%", "_", "\\", "<i>", "</u>", "'--"};
    // The file path here is empty text, which must be stored as text and not as the NULL that
    // "<null>" stands for.
    QTest::newRow("empty texts") << QStringList{"t", "سایر", "", "", "", "", "", "", "", "", "", "", "", ""};
}

void TestDatabase::save_task_stores_literally()
{
    QFETCH(QStringList, values);
    // An invalid QVariant is stored as NULL; a list of strings cannot carry one, hence the marker.
    const QVariant file = values[7] == QLatin1String("<null>") ? QVariant() : QVariant(values[7]);
    save_task({.title = values[0],
               .task_type = values[1],
               .sender = values[2],
               .create_date = values[3],
               .deadline = values[4],
               .next_follow_date = values[5],
               .description = values[6],
               .file_path = file,
               .letter_number = values[8],
               .letter_date = values[9],
               .event_date = values[10],
               .event_time = values[11],
               .follow_time = values[12],
               .recurrence = values[13]});

    Connection db;
    // The first fourteen columns are in the order of values, so one index serves both in the loop.
    // After them come status at 14, priority at 15, done_date at 16 and the two storage types.
    QSqlQuery q = db.exec(QStringLiteral(
        "SELECT title, task_type, sender, create_date, deadline, next_follow_date, description, "
        "file_path, letter_number, letter_date, event_date, event_time, follow_time, recurrence, status, priority, "
        "done_date, typeof(file_path), typeof(sender) FROM tasks"));
    QVERIFY(q.next());
    for (int i = 0; i < 14; ++i) {
        // NULL also turns into an empty string through toString, so the missing file needs a check
        // of its own.
        if (i == 7 && !file.isValid())
            QVERIFY(q.value(7).isNull());
        else
            QCOMPARE(q.value(i).toString(), values[i]);
    }
    QCOMPARE(q.value(14).toString(), QStringLiteral("باز"));
    QCOMPARE(q.value(15).toInt(), 0);
    QVERIFY(q.value(16).isNull());
    // The storage type separates NULL from empty text, which look the same as strings.
    QCOMPARE(q.value(17).toString(), file.isValid() ? QStringLiteral("text") : QStringLiteral("null"));
    QCOMPARE(q.value(18).toString(), QStringLiteral("text"));   // an empty input is empty text, not NULL
    QVERIFY(!q.next());
}

// The rows fix three rules: spaces around the text go, both sets of eastern digits become 0 to 9,
// and other characters stay, so ٠٩.٤٥ keeps its point and becomes 09.45. A null gives empty text
// and the number 42 its digits.
void TestDatabase::digits_are_normalised_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("null") << QVariant() << QString();
    QTest::newRow("persian") << QVariant(QStringLiteral(" ۱۴:۳۰ ")) << QStringLiteral("14:30");
    QTest::newRow("arabic-indic") << QVariant(QStringLiteral("٠٩.٤٥")) << QStringLiteral("09.45");
    QTest::newRow("all ten persian") << QVariant(QStringLiteral("۰۱۲۳۴۵۶۷۸۹")) << QStringLiteral("0123456789");
    QTest::newRow("all ten arabic-indic") << QVariant(QStringLiteral("٠١٢٣٤٥٦٧٨٩")) << QStringLiteral("0123456789");
    QTest::newRow("mixed, other letters stay") << QVariant(QStringLiteral("ساعت ۲ و 5"))
                                               << QStringLiteral("ساعت 2 و 5");
    QTest::newRow("number") << QVariant(42) << QStringLiteral("42");
}

void TestDatabase::digits_are_normalised()
{
    QFETCH(QVariant, value);
    QFETCH(QString, expected);
    // QString compares a null and an empty string as equal, so the null row accepts either.
    QCOMPARE(normalize_digits(value), expected);
}

KAVIMOR_TEST_MAIN(TestDatabase)
#include "tst_database.moc"
