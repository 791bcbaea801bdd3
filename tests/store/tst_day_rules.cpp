/*
 * Runs the SQL conditions for due, overdue and done tasks against one fixed set of rows and
 * compares the titles they select. init() prepares the database and inserts the rows anew for each
 * case, and titles_where() puts a condition after WHERE and lists the matching titles by id. The
 * rows are chosen so that a meeting's event date, another task's follow-up date and a NULL status
 * each affect the outcome. The last test joins three conditions into one query.
 */
#include "store/connection.h"
#include "store/database.h"
#include "store/day_rules.h"
#include "store/vocabulary.h"
#include "support/test_env.h"

#include <QApplication>
#include <QSqlQuery>

using day_rules::NullStatus;
// Registers the enum with the type system through which Qt Test passes column values; the macro
// has to stand at global scope.
Q_DECLARE_METATYPE(NullStatus)

namespace {

struct Row {
    const char *title;
    QVariant type, status, next_follow_date, event_date, done_date;
};

const QString day = QStringLiteral("1405/06/01");

// Tasks around 1405/06/01, as forms and older or foreign files leave them.
void insert_rows()
{
    const QVariant none;
    const QVariant letter = task_type::letter, meeting = task_type::meeting, other = task_type::other;
    const QVariant open = task_status::open, waiting = task_status::waiting, done = task_status::done;
    // List order becomes id order, and titles_where() sorts by id, so the expected lists follow
    // this order. Several rows must match no rule tested here, such as "typed unpadded", whose
    // 1405/6/1 is not the same text as 1405/06/01, and "done without a date".
    const Row rows[] = {
        {"letter due", letter, open, day, QString(), none},
        {"call waiting due", task_type::call, waiting, day, QString(), none},
        {"letter done that day", letter, done, day, QString(), day},
        {"meeting that day", meeting, open, QString(), day, none},
        {"meeting, later, follow-up that day", meeting, open, day, QStringLiteral("1405/06/05"), none},
        {"meeting without a date", task_type::webinar, open, QString(), QString(), none},
        {"typed unpadded", other, open, QStringLiteral("1405/6/1"), QString(), none},
        {"null type", none, open, day, day, none},
        {"null status due", other, none, day, QString(), none},
        {"null status earlier", other, none, QStringLiteral("1405/05/25"), QString(), none},
        {"call earlier", task_type::call, open, QStringLiteral("1405/05/20"), QString(), none},
        {"blank follow-up", other, open, QStringLiteral("   "), QString(), none},
        {"no follow-up", other, open, none, none, none},
        {"meeting earlier", meeting, open, QString(), QStringLiteral("1405/05/20"), none},
        {"done earlier", letter, done, QStringLiteral("1405/05/20"), QString(), QStringLiteral("1405/05/30")},
        {"done without a date", letter, done, day, QString(), none},
    };
    Connection db;
    for (const Row &row : rows) {
        // Every column is named in the INSERT so that an invalid QVariant stores NULL. If status
        // were left out, it would take its default 'باز' and the null status rows would test
        // nothing.
        db.exec(QStringLiteral("INSERT INTO tasks (title, task_type, status, next_follow_date, event_date, "
                               "done_date) VALUES (?, ?, ?, ?, ?, ?)"),
                {QString::fromUtf8(row.title), row.type, row.status, row.next_follow_date, row.event_date,
                 row.done_date});
    }
    db.commit();
}

QStringList titles_where(const day_rules::Condition &condition)
{
    Connection db;
    QSqlQuery q = db.exec(QStringLiteral("SELECT title FROM tasks WHERE ") + condition.sql + QStringLiteral(" ORDER BY id"),
                          condition.params);
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

} // namespace

class TestDayRules : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        test_env::fresh_data_folder();
        create_database();
        insert_rows();
    }
    void rules_data();
    void rules();
    void rules_combine_with_or();
};

void TestDayRules::rules_data()
{
    QTest::addColumn<QString>("rule");
    QTest::addColumn<QString>("date");
    QTest::addColumn<NullStatus>("null_status");
    QTest::addColumn<QStringList>("titles");
    // "meeting, later, follow-up that day" is absent although its follow-up date matches: its
    // event date, 1405/06/05, decides, and the case for that day below finds it.
    QTest::newRow("due, null status left out")
        << "due" << day << NullStatus::left_out
        << QStringList{"letter due", "call waiting due", "meeting that day"};
    QTest::newRow("due, null status not done")
        << "due" << day << NullStatus::not_done
        << QStringList{"letter due", "call waiting due", "meeting that day", "null status due"};
    QTest::newRow("due on the meeting's own day")
        << "due" << "1405/06/05" << NullStatus::left_out << QStringList{"meeting, later, follow-up that day"};
    QTest::newRow("overdue, null status left out")
        << "overdue" << day << NullStatus::left_out << QStringList{"call earlier"};
    QTest::newRow("overdue, null status not done")
        << "overdue" << day << NullStatus::not_done << QStringList{"null status earlier", "call earlier"};
    QTest::newRow("done that day") << "done" << day << NullStatus::left_out << QStringList{"letter done that day"};
    // The completion date counts, not the follow-up: this task had its follow-up on 1405/05/20 and
    // is found on 1405/05/30.
    QTest::newRow("done earlier") << "done" << "1405/05/30" << NullStatus::left_out << QStringList{"done earlier"};
}

void TestDayRules::rules()
{
    QFETCH(QString, rule);
    QFETCH(QString, date);
    QFETCH(NullStatus, null_status);
    QFETCH(QStringList, titles);
    // Any rule name other than due or overdue runs done_on(), which is given no NullStatus, so
    // that column has no effect on the done cases.
    const day_rules::Condition condition = rule == QLatin1String("due")       ? day_rules::due_on(date, null_status)
                                           : rule == QLatin1String("overdue") ? day_rules::overdue(date, null_status)
                                                                              : day_rules::done_on(date);
    QCOMPARE(titles_where(condition), titles);
}

void TestDayRules::rules_combine_with_or()
{
    // Today's list: due today, overdue and done today.
    const auto due = day_rules::due_on(day), late = day_rules::overdue(day), done = day_rules::done_on(day);
    // Placeholders are filled by position, so params must be joined in the same order as the SQL
    // texts. OR binds loosest in SQL, so the three need no brackets here; joined with AND they
    // might.
    const day_rules::Condition today{due.sql + QStringLiteral(" OR ") + late.sql + QStringLiteral(" OR ") + done.sql,
                                     due.params + late.params + done.params};
    QCOMPARE(titles_where(today), (QStringList{"letter due", "call waiting due", "letter done that day",
                                               "meeting that day", "call earlier"}));
}

KAVIMOR_TEST_MAIN(TestDayRules)
#include "tst_day_rules.moc"
