#include "store/paths.h"
#include "forms/messages.h"
#include "store/connection.h"
#include "store/database.h"
#include "support/modal.h"
#include "support/test_env.h"

#include <QApplication>
#include <QFile>
#include <QWidget>

namespace {

int task_count()
{
    Connection db;
    return db.scalar(QStringLiteral("SELECT count(*) FROM tasks")).toInt();
}

// Byte 18 of an SQLite file is its write version; above 2 the engine opens the file read-only,
// which stands for a read-only or otherwise unwritable database without depending on the user.
void make_unwritable(const QString &file)
{
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.seek(18));
    QVERIFY(f.putChar(3));
}

void insert_one() { save_task(QStringLiteral("t"), QStringLiteral("سایر"), {}, {}, {}, {}, {}, QVariant()); }

} // namespace

class TestWriteFailed : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        test_env::fresh_data_folder();
        create_database();
    }
    void refused_write_warns_and_stores_nothing();
    void other_failure_warns_with_its_text();
    void successful_write_shows_nothing();
};

void TestWriteFailed::refused_write_warns_and_stores_nothing()
{
    make_unwritable(DB_FILE());
    QWidget window;
    ModalAnswerer boxes;
    boxes.reject();
    const bool written = run_write(&window, [] {
        Connection db;
        db.exec(QStringLiteral("INSERT INTO tasks (title) VALUES ('first')"));
        db.exec(QStringLiteral("INSERT INTO tasks (title) VALUES ('second')"));
        db.commit();
    });
    QVERIFY(!written);
    QVERIFY(boxes.all_answered());
    QCOMPARE(boxes.seen().size(), size_t(1));
    const ModalAnswerer::Seen &box = boxes.seen().at(0);
    QCOMPARE(box.title, QStringLiteral("خطا"));
    QVERIFY2(box.text.startsWith(QStringLiteral("ذخیره در پایگاه داده انجام نشد.\n")), qPrintable(box.text));
    QVERIFY2(box.text.contains(QStringLiteral("readonly")), qPrintable(box.text));
    QCOMPARE(box.text.count(QLatin1Char('\n')), 1);
    QCOMPARE(task_count(), 0);
}

void TestWriteFailed::other_failure_warns_with_its_text()
{
    ModalAnswerer boxes;
    boxes.reject();
    QVERIFY(!run_write(nullptr, [] {
        Connection db;
        db.exec(QStringLiteral("INSERT INTO tasks (title) VALUES ('kept out')"));
        throw DbError(QStringLiteral("database is locked"));
    }));
    QVERIFY(boxes.all_answered());
    QCOMPARE(boxes.seen().at(0).text, QStringLiteral("ذخیره در پایگاه داده انجام نشد.\ndatabase is locked"));
    QCOMPARE(task_count(), 0);
}

void TestWriteFailed::successful_write_shows_nothing()
{
    ModalAnswerer boxes(300);
    boxes.reject();
    QVERIFY(run_write(nullptr, insert_one));
    QTest::qWait(400);
    QVERIFY(boxes.seen().empty());
    QCOMPARE(task_count(), 1);
}

KAVIMOR_TEST_MAIN(TestWriteFailed)
#include "tst_write_failed.moc"
