/*
 * Checks how run_write() reports a write that fails and that nothing of it is stored. Each data
 * row names a cause; the test brings it about on the real database file, runs two inserts through
 * run_write() and lets a ModalAnswerer dismiss and record the warning box. The box's text, its
 * details and the number of stored tasks are then compared. Two shorter tests cover an error
 * thrown by the write itself and a write that succeeds.
 */
#include "forms/messages.h"
#include "store/connection.h"
#include "store/database.h"
#include "store/paths.h"
#include "store/save_task.h"
#include "support/modal.h"
#include "support/test_env.h"
#include "support/test_files.h"

#include <QApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <optional>
#include <QWidget>

namespace {

int task_count()
{
    Connection db;
    return db.scalar(QStringLiteral("SELECT count(*) FROM tasks")).toInt();
}

void insert_one()
{
    save_task({.title = QStringLiteral("t"), .task_type = QStringLiteral("سایر")});
}

} // namespace

class TestWriteFailed : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // The folder comes first, so that the database is created inside it.
        test_env::fresh_data_folder();
        create_database();
    }
    void refused_write_warns_and_stores_nothing_data();
    void refused_write_warns_and_stores_nothing();
    void other_failure_warns_with_its_text();
    void successful_write_shows_nothing();
};

void TestWriteFailed::refused_write_warns_and_stores_nothing_data()
{
    QTest::addColumn<QString>("cause");
    QTest::addColumn<QString>("line");      // the Persian line naming the cause
    QTest::addColumn<QString>("engine");    // a word of the engine's text, kept below it
    QTest::newRow("read-only file") << "read-only" << QStringLiteral("فایل پایگاه داده قابل نوشتن نیست (فقط‌خواندنی).")
                                    << "readonly";
    QTest::newRow("disk full") << "full" << QStringLiteral("دیسک پر است.") << "full";
    // The test waits out the five-second busy wait once.
    QTest::newRow("in use by another program")
        << "in use" << QStringLiteral("پایگاه داده در حال استفاده برنامه دیگری است.") << "locked";
}

void TestWriteFailed::refused_write_warns_and_stores_nothing()
{
    QFETCH(QString, cause);
    QFETCH(QString, line);
    QFETCH(QString, engine);
    if (cause == QLatin1String("read-only"))
        test_files::make_unwritable(DB_FILE());
    const bool full = cause == QLatin1String("full");
    std::optional<QSqlDatabase> other;
    if (cause == QLatin1String("in use")) {
        // The connection gets a name of its own so that it does not replace Qt's default one.
        other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
        other->setDatabaseName(DB_FILE());
        QVERIFY(other->open());
        QSqlQuery hold(*other);
        // Takes the lock at once; a plain BEGIN would wait for the first statement. The
        // transaction belongs to the connection, so it outlasts this query object.
        QVERIFY(hold.exec(QStringLiteral("BEGIN EXCLUSIVE")));
    }
    QWidget window;
    ModalAnswerer boxes(15000);
    boxes.reject();
    const bool written = run_write(&window, [full] {
        Connection db;
        if (full) {
            // The engine meets a full disk when the file may not grow: the limit is this file's size.
            const int pages = db.scalar(QStringLiteral("PRAGMA page_count")).toInt();
            // SQLite keeps this limit per connection, so it has to be set on the one that does the
            // inserts.
            db.exec(QStringLiteral("PRAGMA max_page_count = %1").arg(pages));
        }
        db.exec(QStringLiteral("INSERT INTO tasks (title) VALUES ('first')"));
        // Too long for the pages already there: at 4096 bytes a page, 20,000 characters need about
        // five. The short insert before it may succeed, so a count of 0 at the end also shows that
        // it was undone.
        db.exec(QStringLiteral("INSERT INTO tasks (title) VALUES (?)"), {QString(20000, QLatin1Char('x'))});
        db.commit();
    });
    // Done before the checks, since a failing one returns and would leave the file locked. The
    // handle is reset before removeDatabase(), which expects a connection no longer in use.
    if (other) {
        QSqlQuery(*other).exec(QStringLiteral("ROLLBACK"));
        other->close();
        other.reset();
        QSqlDatabase::removeDatabase(QStringLiteral("other"));
    }
    QVERIFY(!written);
    QVERIFY(boxes.all_answered());
    QCOMPARE(boxes.seen().size(), size_t(1));
    const ModalAnswerer::Seen &box = boxes.seen().at(0);
    QCOMPARE(box.title, QStringLiteral("خطا"));
    const QStringList lines = box.text.split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.at(0), QStringLiteral("ذخیره در پایگاه داده انجام نشد."));
    QCOMPARE(lines.at(1), line);
    // The engine's words only behind "جزئیات".
    QVERIFY2(box.detail.contains(engine), qPrintable(box.detail));
    QVERIFY(box.buttons.contains(QStringLiteral("جزئیات")));
    QCOMPARE(task_count(), 0);
}

void TestWriteFailed::other_failure_warns_with_its_text()
{
    ModalAnswerer boxes;
    boxes.reject();
    // The thrown text reads like a lock, yet the box is expected to show the general line: the
    // wording alone does not decide which cause is named.
    QVERIFY(!run_write(nullptr, [] {
        Connection db;
        db.exec(QStringLiteral("INSERT INTO tasks (title) VALUES ('kept out')"));
        throw DbError(QStringLiteral("database is locked"));
    }));
    QVERIFY(boxes.all_answered());
    QCOMPARE(boxes.seen().at(0).text, QStringLiteral("ذخیره در پایگاه داده انجام نشد.\nچیزی ذخیره نشد؛ دوباره امتحان کنید."));
    QCOMPARE(boxes.seen().at(0).detail, QStringLiteral("database is locked"));
    QCOMPARE(task_count(), 0);
}

void TestWriteFailed::successful_write_shows_nothing()
{
    // A warning would run within the write and fail the test as a box nobody expects.
    QVERIFY(run_write(nullptr, insert_one));
    QCOMPARE(task_count(), 1);
}

KAVIMOR_TEST_MAIN(TestWriteFailed)
#include "tst_write_failed.moc"
