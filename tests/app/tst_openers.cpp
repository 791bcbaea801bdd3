#include "forms/opener.h"
#include "support/test_env.h"
#include "views/all_tasks.h"
#include "views/task_detail.h"
#include "views/task_list.h"
#include "widget/today_widget.h"

#include <QApplication>

// Windows call back the window that opened them by name; a renamed or non-invokable method would
// fail without a sound, so every class that is handed over as an opener is checked here.
class TestOpeners : public QObject {
    Q_OBJECT
private slots:
    void every_opener_offers_its_method_data();
    void every_opener_offers_its_method();
};

void TestOpeners::every_opener_offers_its_method_data()
{
    QTest::addColumn<const QMetaObject *>("type");
    QTest::addColumn<QByteArray>("method");
    QTest::newRow("day view for the detail window") << &TaskList::staticMetaObject << QByteArray("load_tasks");
    QTest::newRow("all tasks for the detail window") << &AllTasks::staticMetaObject << QByteArray("load_tasks");
    QTest::newRow("desktop widget for the detail window")
        << &TodayDesktopWidget::staticMetaObject << QByteArray("load_tasks");
    QTest::newRow("detail window for the edit form") << &TaskDetail::staticMetaObject << QByteArray("load_task");
}

void TestOpeners::every_opener_offers_its_method()
{
    QFETCH(const QMetaObject *, type);
    QFETCH(QByteArray, method);
    QVERIFY2(has_opener_method(*type, method.constData()), type->className());
}

KAVIMOR_TEST_MAIN(TestOpeners)
#include "tst_openers.moc"
