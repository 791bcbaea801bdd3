// Escape in the views and the report window: it closes the window, but while a list of the
// window is open it closes only that list.
#include "report/report_window.h"
#include "store/database.h"
#include "support/test_env.h"
#include "views/all_tasks.h"
#include "views/task_list.h"
#include "views/views_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QTest>
#include <functional>

namespace {

using MakeWindow = std::function<QWidget *()>;

} // namespace

Q_DECLARE_METATYPE(MakeWindow)

class TestEscapeKey : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        test_env::fresh_data_folder();
        create_database();
    }
    void cleanup() { views_fixture::end_case(); }
    void escape_data();
    void escape();
};

void TestEscapeKey::escape_data()
{
    QTest::addColumn<MakeWindow>("make");
    QTest::addColumn<QString>("open_list");   // the object name of a combo box to open first, or empty

    const MakeWindow all_tasks = [] { return new AllTasks; };
    QTest::newRow("all-tasks view") << all_tasks << QString();
    QTest::newRow("all-tasks view, its status list open") << all_tasks << QStringLiteral("statusFilter");
    QTest::newRow("day view") << MakeWindow([] { return new TaskList; }) << QString();
    QTest::newRow("report window") << MakeWindow([] { return new ReportWindow; }) << QString();
}

void TestEscapeKey::escape()
{
    QFETCH(MakeWindow, make);
    QFETCH(QString, open_list);

    QPointer<QWidget> window = make();
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QComboBox *combo = nullptr;
    QWidget *target = window;
    if (!open_list.isEmpty()) {
        combo = window->findChild<QComboBox *>(open_list);
        QVERIFY(combo);
        const QString before = combo->currentText();
        combo->showPopup();
        QTRY_VERIFY(QApplication::activePopupWidget());
        target = combo->view();
        QTest::keyClick(target, Qt::Key_Escape);
        QTRY_VERIFY(!QApplication::activePopupWidget());
        QCOMPARE(combo->currentText(), before);
        QCoreApplication::processEvents();
        QVERIFY2(window && window->isVisible(), "Escape on the open list closed the window");
        // The next Escape, with no list open, closes the window.
        target = window;
    }
    QTest::keyClick(target, Qt::Key_Escape);
    views_fixture::flush_deletes();
    QVERIFY(!window || !window->isVisible());
}

KAVIMOR_TEST_MAIN(TestEscapeKey)
#include "tst_escape_key.moc"
