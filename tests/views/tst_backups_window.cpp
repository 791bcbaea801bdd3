/*
 * Drives the backups window against real files in a data folder that is made afresh for each run.
 * init() lays out two good copies and one damaged one, then a live database whose task count
 * differs from both, so task_count() afterwards tells which file is in use. The tests wait for the
 * window's background checks before they click restore, and a ModalAnswerer has its answers queued
 * before the click. They then compare the boxes that were shown with what is on disk: the task
 * count, the bytes, the kept file and the link.
 */
#include "store/connection.h"
#include "store/backup.h"
#include "store/paths.h"
#include "store/save_task.h"
#include "store/vocabulary.h"
#include "support/modal.h"
#include "support/test_env.h"
#include "support/test_files.h"
#include "views/backups_window.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QRegularExpression>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// The old file is removed first, so the database ends with exactly the given titles and none from
// an earlier call.
void make_database(const QStringList &titles)
{
    QFile::remove(DB_FILE());
    test_env::create_schema();
    for (const QString &title : titles)
        save_task({.title = title, .task_type = task_type::note, .create_date = QStringLiteral("1405/06/01")});
}

// The copy is made by building the live database and copying its file, so DB_FILE() is left
// holding the copy's tasks. QFile::copy never overwrites, so the name must not be in the folder
// yet. A failing QVERIFY returns from this helper only; the caller goes on.
void make_copy(const QString &name, const QStringList &titles)
{
    make_database(titles);
    QDir().mkpath(BACKUP_FOLDER());
    QVERIFY(QFile::copy(DB_FILE(), QDir(BACKUP_FOLDER()).filePath(name)));
}

// Opens a connection of its own on each call, so after a restore it counts the file that is in
// place then. Read-only, so counting changes nothing.
int task_count()
{
    Connection db(Connection::Mode::read_only);
    return db.scalar(QStringLiteral("SELECT count(*) FROM tasks")).toInt();
}

} // namespace

class TestBackupsWindow : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs init() before each test function and again before each data row, so a restore
    // in one row does not reach the next.
    void init();
    void lists_and_restores_data();
    void lists_and_restores();
    void no_copies_yet();
    void a_restore_that_fails_says_why_data();
    void a_restore_that_fails_says_why();
    void restored_through_a_link();
};

void TestBackupsWindow::init()
{
    test_env::fresh_data_folder();
    make_copy(QStringLiteral("database_1405-05-30_09-00-00.db"), {QStringLiteral("الف")});
    make_copy(QStringLiteral("database_1405-06-01_14-05-09.db"), {QStringLiteral("الف"), QStringLiteral("ب")});
    // Named as the newest of the three but filled with plain 'x' bytes, so it sorts to the top and
    // still has to be passed over when the first choice is made.
    test_files::write_bytes(QDir(BACKUP_FOLDER()).filePath(QStringLiteral("database_1405-06-02_08-00-00.db")),
                            QByteArray(4096, 'x'));
    // Must come last, because each make_copy() replaces the live database. Three tasks here
    // against one and two in the copies make every outcome distinguishable by count.
    make_database({QStringLiteral("۱"), QStringLiteral("۲"), QStringLiteral("۳")});
}

void TestBackupsWindow::lists_and_restores_data()
{
    // tasks_after is also the switch for the test: 3 means the live database was kept, so no
    // second box and no kept file are expected.
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("tasks_after");
    // 2 is the task count of the 1405/06/01 copy, the one selected when the window opens.
    QTest::newRow("restored") << "بله، بازگردان" << 2;
    QTest::newRow("cancelled") << "انصراف" << 3;
}

void TestBackupsWindow::lists_and_restores()
{
    QFETCH(QString, answer);
    QFETCH(int, tasks_after);
    BackupsWindow window;
    window.show();
    auto *list = window.findChild<QTreeWidget *>(QStringLiteral("backupsList"));
    auto *restore = window.findChild<QPushButton *>(QStringLiteral("backupsRestoreButton"));
    QVERIFY(list && restore);
    QCOMPARE(list->topLevelItemCount(), 3);
    // The list is there at once; the checks, on a thread of their own, come back through the
    // event loop, and until then no copy can be chosen.
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(list->topLevelItem(i)->text(2), QStringLiteral("در حال بررسی…"));
        QVERIFY(!(list->topLevelItem(i)->flags() & Qt::ItemIsSelectable));
    }
    QVERIFY(!restore->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(restore->isEnabled(), test_env::wait_guard_ms);
    // The button can be enabled by the middle row alone, so the oldest row is waited for
    // separately. The rows above it are read after this without waiting, which relies on their
    // results having arrived by then.
    QTRY_COMPARE_WITH_TIMEOUT(list->topLevelItem(2)->text(2), QStringLiteral("1 کار"), test_env::wait_guard_ms);
    // Newest first; the damaged one says so and cannot be chosen.
    const QTreeWidgetItem *damaged = list->topLevelItem(0);
    QCOMPARE(damaged->text(0), QStringLiteral("1405/06/02 ساعت 08:00:00"));
    QCOMPARE(damaged->text(2), QStringLiteral("آسیب‌دیده؛ قابل بازگرداندن نیست"));
    QVERIFY(!(damaged->flags() & Qt::ItemIsSelectable));
    QCOMPARE(list->topLevelItem(1)->text(0), QStringLiteral("1405/06/01 ساعت 14:05:09"));
    QCOMPARE(list->topLevelItem(1)->text(2), QStringLiteral("2 کار"));
    QVERIFY(list->topLevelItem(1)->text(1).endsWith(QStringLiteral("کیلوبایت")));
    QCOMPARE(list->topLevelItem(2)->text(2), QStringLiteral("1 کار"));
    // The newest good copy is the one chosen at first.
    QCOMPARE(list->selectedItems(), QList<QTreeWidgetItem *>{list->topLevelItem(1)});

    // The answers are queued before the click, because click() does not return until the modal
    // boxes it opens are closed. A cancelled restore shows one box; a completed one shows a
    // second, which needs its own answer.
    ModalAnswerer boxes;
    boxes.press(answer);
    if (tasks_after != 3)
        boxes.press(QStringLiteral("باشه"));
    restore->click();
    QVERIFY(boxes.all_answered());
    QCOMPARE(boxes.seen().at(0).title, QStringLiteral("بازگرداندن نسخه پشتیبان"));
    QVERIFY(boxes.seen().at(0).text.contains(QStringLiteral("1405/06/01 ساعت 14:05:09")));
    QCOMPARE(task_count(), tasks_after);
    if (tasks_after != 3) {
        QCOMPARE(boxes.seen().at(1).title, QStringLiteral("موفق"));
        // The replaced database is kept under a new name in the data folder. Exactly one such file
        // may exist, and the success box has to name it.
        const QStringList kept = QDir(APP_DATA_PATH()).entryList({QStringLiteral("database.db.before-restore-*")});
        QCOMPARE(kept.size(), 1);
        QVERIFY(boxes.seen().at(1).text.contains(kept.first()));
    }
}

void TestBackupsWindow::no_copies_yet()
{
    // Removes the folder itself, not just the copies in it, so the window has to cope with a
    // missing folder.
    QDir(BACKUP_FOLDER()).removeRecursively();
    BackupsWindow window;
    window.show();
    // isVisible() is false for any child of a window that is not shown, so the checks mean
    // something only after show().
    QVERIFY(!window.findChild<QTreeWidget *>(QStringLiteral("backupsList"))->isVisible());
    QVERIFY(window.findChild<QLabel *>(QStringLiteral("backupsEmpty"))->isVisible());
    QVERIFY(!window.findChild<QPushButton *>(QStringLiteral("backupsRestoreButton"))->isEnabled());
}

void TestBackupsWindow::a_restore_that_fails_says_why_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("first_line");
    // The copy was damaged after the list had checked it: the full check refuses it.
    QTest::newRow("copy damaged since") << "damaged since"
                                        << "این نسخه بازگردانده نشد: در بررسی کامل پایگاه داده رد شد. پایگاه "
                                           "داده فعلی دست‌نخورده است.";
    // Something stands where the copy is to be built: the system refuses the copy.
    QTest::newRow("not put in place") << "blocked"
                                      << "این نسخه بازگردانده نشد: گذاشتن آن به جای پایگاه داده فعلی انجام نشد. "
                                         "پایگاه داده فعلی دست‌نخورده است.";
}

void TestBackupsWindow::a_restore_that_fails_says_why()
{
    QFETCH(QString, how);
    QFETCH(QString, first_line);
    BackupsWindow window;
    window.show();
    auto *restore = window.findChild<QPushButton *>(QStringLiteral("backupsRestoreButton"));
    QTRY_VERIFY_WITH_TIMEOUT(restore->isEnabled(), test_env::wait_guard_ms);
    // The obstacle is put in place only after the button is enabled, so the list has already
    // accepted the copy. The file overwritten is the preselected one. In the other case a
    // directory with a child stands at restoring_file(), which neither a file removal nor a plain
    // rmdir clears.
    if (how == QLatin1String("damaged since"))
        test_files::write_bytes(QDir(BACKUP_FOLDER()).filePath(QStringLiteral("database_1405-06-01_14-05-09.db")),
                                QByteArray(8192, 'x'));
    else
        QVERIFY(QDir().mkpath(restoring_file() + QStringLiteral("/in-the-way")));
    // Taken after the obstacle is set and compared at the end, so a failed restore must leave the
    // live database identical byte for byte.
    const QByteArray before = test_files::bytes_of(DB_FILE());

    ModalAnswerer boxes;
    boxes.press(QStringLiteral("بله، بازگردان")).press(QStringLiteral("باشه"));
    restore->click();
    QVERIFY(boxes.all_answered());
    const ModalAnswerer::Seen &failed = boxes.seen().at(1);
    QCOMPARE(failed.title, QStringLiteral("خطا"));
    QCOMPARE(failed.text.section(QLatin1Char('\n'), 0, 0), first_line);
    // What the user can do follows in Persian; the engine's or the system's own words are behind
    // "جزئیات" only.
    QVERIFY(!failed.text.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))));
    // The technical text has to be present as the box's detail, even though the main text may hold
    // no Latin letter.
    QVERIFY(!failed.detail.isEmpty());
    QVERIFY(failed.buttons.contains(QStringLiteral("جزئیات")));
    QCOMPARE(test_files::bytes_of(DB_FILE()), before);
}

void TestBackupsWindow::restored_through_a_link()
{
    // The user keeps the database elsewhere and links it into the data folder.
    const QString elsewhere = QDir(APP_DATA_PATH()).filePath(QStringLiteral("elsewhere"));
    QVERIFY(QDir().mkpath(elsewhere));
    const QString target = QDir(elsewhere).filePath(QStringLiteral("tasks.sqlite"));
    // The file is moved away first, since QFile::link fails when its name is already taken.
    QVERIFY(QFile::rename(DB_FILE(), target));
    QVERIFY(QFile::link(target, DB_FILE()));
    const QByteArray before = test_files::bytes_of(target);

    BackupsWindow window;
    window.show();
    auto *restore = window.findChild<QPushButton *>(QStringLiteral("backupsRestoreButton"));
    QTRY_VERIFY_WITH_TIMEOUT(restore->isEnabled(), test_env::wait_guard_ms);
    ModalAnswerer boxes;
    boxes.press(QStringLiteral("بله، بازگردان")).press(QStringLiteral("باشه"));
    restore->click();
    QVERIFY(boxes.all_answered());

    // The link stays as the user made it; the file it points to holds the copy, and the file that
    // was there is kept beside it under a new name, which the box names.
    QVERIFY(QFileInfo(DB_FILE()).isSymLink());
    QCOMPARE(QFileInfo(DB_FILE()).symLinkTarget(), target);
    QCOMPARE(task_count(), 2);
    // The kept file is looked for beside the link's target, and its bytes must equal those the
    // target had before the restore.
    const QStringList kept = QDir(elsewhere).entryList({QStringLiteral("tasks.sqlite.before-restore-*")});
    QCOMPARE(kept.size(), 1);
    QCOMPARE(test_files::bytes_of(QDir(elsewhere).filePath(kept.first())), before);
    QVERIFY(boxes.seen().at(1).text.contains(QDir::toNativeSeparators(QDir(elsewhere).filePath(kept.first()))));
    QVERIFY(boxes.seen().at(1).text.contains(QStringLiteral("پیوند سر جای خود ماند")));
    QVERIFY(boxes.seen().at(1).text.contains(QDir::toNativeSeparators(target)));
    // The pattern needs a dot after database.db, so the link itself does not match; anything else
    // named after it in the data folder does.
    QVERIFY(QDir(APP_DATA_PATH()).entryList({QStringLiteral("database.db.*")}).isEmpty());
}

// The moc output is included below because a class with Q_OBJECT is declared in this .cpp and not
// in a header.
KAVIMOR_TEST_MAIN(TestBackupsWindow)
#include "tst_backups_window.moc"
