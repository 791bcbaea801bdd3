#include "app/outside_changes.h"
#include "store/outside_writes.h"
#include "store/paths.h"
#include "store/save_task.h"
#include "store/vocabulary.h"
#include "support/test_env.h"
#include "views/all_tasks.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlQuery>

// Another program's commits reach the open windows while the program runs: at the first look,
// and whenever one of its windows becomes active.

namespace {

// Another program writing the file, through none of this program's code.
void outside(const QString &sql)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("outside"));
        db.setDatabaseName(DB_FILE());
        QVERIFY(db.open());
        QSqlQuery query(db);
        QVERIFY(query.exec(sql));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("outside"));
}

QStringList titles_of(const AllTasks &view)
{
    const auto *list = view.findChild<QAbstractItemView *>(QStringLiteral("allTasksList"));
    QStringList titles;
    for (int row = 0; row < list->model()->rowCount(); ++row)
        titles << list->model()->index(row, 0).data(Qt::AccessibleTextRole).toString().section(QLatin1Char('\n'), 0, 0);
    return titles;
}

} // namespace

class TestOutsideChanges : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        outside_writes::stop_watching();
        test_env::fresh_data_folder();
        test_env::create_schema();
    }
    void a_window_activated_shows_what_another_program_wrote();
};

void TestOutsideChanges::a_window_activated_shows_what_another_program_wrote()
{
    save_task({.title = QStringLiteral("نامه اداری"), .task_type = task_type::letter});
    // Written between runs, with an Arabic kaf: the first look folds it.
    outside(QStringLiteral("INSERT INTO tasks (title, task_type, status) VALUES ('نامه كارگزيني', 'نامه', 'باز')"));
    OutsideChanges changes;
    AllTasks view;
    view.findChild<QLineEdit *>(QStringLiteral("taskSearch"))->setText(QStringLiteral("کارگزینی"));
    QTRY_COMPARE(titles_of(view).size(), 1);
    QVERIFY(titles_of(view).first().contains(QStringLiteral("كارگزيني")));

    // Renamed while the program runs: the list follows when a window of the program is activated.
    outside(QStringLiteral("UPDATE tasks SET title = 'پاسخ كار' WHERE id = 2"));
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QTRY_COMPARE(titles_of(view), QStringList{QStringLiteral("کاری برای نمایش وجود ندارد")});
}

KAVIMOR_TEST_MAIN(TestOutsideChanges)
#include "tst_outside_changes.moc"
