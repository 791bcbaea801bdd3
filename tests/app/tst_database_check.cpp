#include "app/database_check.h"
#include "store/paths.h"
#include "store/clock.h"
#include "store/connection.h"
#include "store/database.h"
#include "support/modal.h"
#include "support/test_env.h"
#include "support/test_files.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

using test_files::bytes_of;
using test_files::write_bytes;
using test_files::set_mtime;

const QString retry_text = QStringLiteral("تلاش دوباره");
const QString restore_text = QStringLiteral("بازیابی آخرین نسخه پشتیبان");
const QString exit_text = QStringLiteral("خروج");
const QByteArray noise = QByteArray("not a database at all; ").repeated(200);

// A valid database holding one task of the given title, placed in the backup folder.
QString make_backup(const QString &name, const QString &title, const QDateTime &mtime)
{
    const QString file = QDir(APP_DATA_PATH()).filePath(QStringLiteral("scratch.db"));
    {
        Connection db(file);
        db.exec(QStringLiteral("CREATE TABLE tasks (id INTEGER PRIMARY KEY, title TEXT NOT NULL)"));
        db.exec(QStringLiteral("INSERT INTO tasks (title) VALUES (?)"), {title});
        db.commit();
    }
    QDir().mkpath(BACKUP_FOLDER());
    const QString target = QDir(BACKUP_FOLDER()).filePath(name);
    QFile::rename(file, target);
    set_mtime(target, mtime);
    return target;
}

// An old eleven-column file whose header marks it read-only to the engine: it opens and reads,
// but the migration cannot be written.
void make_unmigratable_database()
{
    {
        Connection db;
        db.exec(QStringLiteral("CREATE TABLE tasks (id INTEGER PRIMARY KEY AUTOINCREMENT, title TEXT NOT NULL, "
                               "task_type TEXT, sender TEXT, create_date TEXT, deadline TEXT, "
                               "next_follow_date TEXT, description TEXT, file_path TEXT, status TEXT, "
                               "priority INTEGER)"));
        db.commit();
    }
    QFile f(DB_FILE());
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.seek(18));
    QVERIFY(f.putChar(3));
}

QStringList data_folder_listing()
{
    QStringList out;
    for (const QFileInfo &entry : QDir(APP_DATA_PATH()).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name))
        out << entry.fileName() + QLatin1Char(' ') + QString::number(entry.size());
    for (const QString &name : QDir(BACKUP_FOLDER()).entryList(QDir::Files, QDir::Name))
        out << QStringLiteral("backup/") + name;
    return out;
}

QString only_task_title()
{
    Connection db;
    return db.scalar(QStringLiteral("SELECT group_concat(title) FROM tasks")).toString();
}

} // namespace

class TestDatabaseCheck : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        test_env::fresh_data_folder();
        app_clock::set_now(QDateTime(QDate(2026, 8, 23), QTime(14, 5, 9)));
    }
    void cleanup() { app_clock::reset(); }
    void healthy_start_asks_nothing();
    void leaving_touches_nothing_data();
    void leaving_touches_nothing();
    void restore_puts_newest_backup_in_place();
    void failed_restore_puts_the_file_back();
    void retry_goes_on_once_the_file_opens();
};

void TestDatabaseCheck::healthy_start_asks_nothing()
{
    ModalAnswerer boxes(300);
    boxes.reject();
    QVERIFY(prepare_database());
    QTest::qWait(350);
    QVERIFY(boxes.seen().empty());
    QCOMPARE(only_task_title(), QString());
}

void TestDatabaseCheck::leaving_touches_nothing_data()
{
    QTest::addColumn<QString>("problem");
    QTest::addColumn<bool>("with_backup");
    QTest::addColumn<QStringList>("buttons");
    QTest::newRow("damaged, no backup") << "damaged" << false << QStringList{retry_text, exit_text};
    QTest::newRow("damaged, a backup") << "damaged" << true << QStringList{retry_text, restore_text, exit_text};
    // A restore would not help a file that opens; the schema step itself fails.
    QTest::newRow("migration cannot be written, a backup")
        << "unwritable" << true << QStringList{retry_text, exit_text};
}

void TestDatabaseCheck::leaving_touches_nothing()
{
    QFETCH(QString, problem);
    QFETCH(bool, with_backup);
    QFETCH(QStringList, buttons);
    if (problem == QLatin1String("damaged"))
        write_bytes(DB_FILE(), noise);
    else
        make_unmigratable_database();
    if (with_backup)
        make_backup(QStringLiteral("database_1405-05-01_09-00-00.db"), QStringLiteral("backup"),
                    QDateTime(QDate(2026, 7, 1), QTime(9, 0)));
    const QByteArray before = bytes_of(DB_FILE());
    const QStringList listing = data_folder_listing();

    ModalAnswerer boxes;
    boxes.press(exit_text);
    QVERIFY(!prepare_database());
    QVERIFY(boxes.all_answered());

    const ModalAnswerer::Seen &box = boxes.seen().at(0);
    QCOMPARE(box.title, QStringLiteral("خطا در پایگاه داده"));
    QCOMPARE(box.text, QStringLiteral("فایل پایگاه داده باز نمی‌شود:\n") + QDir::toNativeSeparators(DB_FILE())
                           + QStringLiteral("\n\nاطلاعات شما دست‌نخورده باقی مانده است."));
    QCOMPARE(box.buttons, buttons);
    QCOMPARE(bytes_of(DB_FILE()), before);
    QCOMPARE(data_folder_listing(), listing);
}

void TestDatabaseCheck::restore_puts_newest_backup_in_place()
{
    write_bytes(DB_FILE(), noise);
    // The newer copy by modification time has the name that sorts first.
    const QString newer = make_backup(QStringLiteral("database_1405-05-01_09-00-00.db"), QStringLiteral("newer"),
                                      QDateTime(QDate(2026, 8, 1), QTime(9, 0)));
    const QString older = make_backup(QStringLiteral("database_1405-05-20_09-00-00.db"), QStringLiteral("older"),
                                      QDateTime(QDate(2026, 7, 1), QTime(9, 0)));
    const QByteArray newer_bytes = bytes_of(newer);
    const QByteArray older_bytes = bytes_of(older);

    ModalAnswerer boxes;
    boxes.press(restore_text);
    QVERIFY(prepare_database());
    QVERIFY(boxes.all_answered());
    QCOMPARE(boxes.seen().size(), size_t(1));

    const QString damaged = DB_FILE() + QStringLiteral(".damaged-1405-06-01_14-05-09");
    QCOMPARE(bytes_of(damaged), noise);
    QCOMPARE(only_task_title(), QStringLiteral("newer"));
    QVERIFY(QFile::permissions(DB_FILE()) & QFileDevice::WriteOwner);
    // The backups themselves stay as they were.
    QCOMPARE(bytes_of(newer), newer_bytes);
    QCOMPARE(bytes_of(older), older_bytes);
    // The schema step has run on the restored copy.
    Connection db;
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'followups'")).toInt(), 1);
}

void TestDatabaseCheck::failed_restore_puts_the_file_back()
{
    write_bytes(DB_FILE(), noise);
    make_backup(QStringLiteral("database_1405-05-01_09-00-00.db"), QStringLiteral("backup"),
                QDateTime(QDate(2026, 8, 1), QTime(9, 0)));
    // A folder where the copy is written first makes the copy fail, as a full disk would.
    QVERIFY(QDir().mkpath(DB_FILE() + QStringLiteral(".partial")));

    ModalAnswerer boxes;
    boxes.press(restore_text).press(exit_text);
    QVERIFY(!prepare_database());
    QVERIFY(boxes.all_answered());
    // The warning comes back, instead of a start on a new empty database.
    QCOMPARE(boxes.seen().size(), size_t(2));
    QCOMPARE(boxes.seen().at(1).buttons, (QStringList{retry_text, restore_text, exit_text}));
    QCOMPARE(bytes_of(DB_FILE()), noise);
    QVERIFY(QDir(APP_DATA_PATH()).entryList({QStringLiteral("*.damaged-*")}).isEmpty());
}

void TestDatabaseCheck::retry_goes_on_once_the_file_opens()
{
    write_bytes(DB_FILE(), noise);
    ModalAnswerer boxes;
    boxes.act([](QWidget *modal) {
        // Meanwhile the user puts a good file back by hand.
        QFile::remove(DB_FILE());
        create_database();
        save_task(QStringLiteral("by hand"), QStringLiteral("سایر"), {}, {}, {}, {}, {}, QVariant());
        for (QAbstractButton *button : modal->findChildren<QAbstractButton *>())
            if (button->text() == retry_text)
                button->click();
    });
    QVERIFY(prepare_database());
    QVERIFY(boxes.all_answered());
    QCOMPARE(boxes.seen().size(), size_t(1));
    QCOMPARE(only_task_title(), QStringLiteral("by hand"));
}

KAVIMOR_TEST_MAIN(TestDatabaseCheck)
#include "tst_database_check.moc"
