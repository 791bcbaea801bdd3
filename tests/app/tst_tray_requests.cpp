// A click on a tray message opens what the message was about: the digest the day view on today,
// a reminder its task's detail window.
#include "app/tray_requests.h"
#include "dashboard/ui_main.h"
#include "store/clock.h"
#include "store/save_task.h"
#include "store/vocabulary.h"
#include "support/test_env.h"
#include "support/test_windows.h"
#include "tray/notifications.h"
#include "views/task_detail.h"
#include "views/task_list.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QPointer>

namespace {

int add_meeting(const QString &title)
{
    return save_task({.title = title,
                      .task_type = task_type::meeting,
                      .create_date = QStringLiteral("1405/06/01"),
                      .event_date = QStringLiteral("1405/06/01"),
                      .event_time = QStringLiteral("10:00")});
}

QList<TaskDetail *> detail_windows() { return test_windows::shown_windows<TaskDetail>(); }

} // namespace

class TestTrayRequests : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QLoggingCategory::setFilterRules(QStringLiteral("qt.core.qobject.connect.warning=false")); }
    void init()
    {
        test_env::fresh_data_folder();
        test_env::create_schema();
        app_clock::set_now(QDateTime(QDate(2026, 8, 23), QTime(9, 0)));
    }
    void cleanup()
    {
        for (QWidget *window : QApplication::topLevelWidgets())
            window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        app_clock::reset();
    }

    void digest_opens_the_day_view_on_today_data()
    {
        QTest::addColumn<int>("open_on");   // a day view already open this many days from today; 0 for none
        QTest::newRow("no day view open") << 0;
        QTest::newRow("a day view on another day") << 3;
    }

    void digest_opens_the_day_view_on_today()
    {
        QFETCH(int, open_on);
        MainPage page;
        page.show();
        TrayNotificationManager tray(qApp);
        connect_tray_to_windows(tray, page);
        QPointer<QWidget> open_view;
        if (open_on != 0) {
            page.open_task_list();
            auto *view = qobject_cast<TaskList *>(page.task_list.data());
            for (int i = 0; i < open_on; ++i)
                view->next_day();
            QCOMPARE(view->current_date(), app_clock::today().add_days(open_on));
            open_view = view;
        }

        emit tray.day_view_requested();
        auto *view = qobject_cast<TaskList *>(page.task_list.data());
        QVERIFY(view);
        QVERIFY(view->isVisible());
        QCOMPARE(view->current_date(), app_clock::today());
        if (open_view)
            QCOMPARE(view, open_view.data());
        // The day view stands in the main page's place, as when opened from it.
        QVERIFY(!page.isVisible());
    }

    void reminder_opens_its_task()
    {
        const int budget = add_meeting(QStringLiteral("جلسه بودجه"));
        const int review = add_meeting(QStringLiteral("جلسه بازبینی"));
        MainPage page;
        TrayNotificationManager tray(qApp);
        connect_tray_to_windows(tray, page);

        emit tray.task_requested(budget);
        QCOMPARE(detail_windows().size(), 1);
        QPointer<TaskDetail> first = detail_windows().first();
        QCOMPARE(first->task_id, budget);
        // Clicked again, the same task's window comes to the front; another task gets its own.
        emit tray.task_requested(budget);
        QCOMPARE(detail_windows(), QList<TaskDetail *>{first.data()});
        emit tray.task_requested(review);
        QCOMPARE(detail_windows().size(), 2);

        // Closed, it is gone, and the next click opens a fresh one.
        first->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!first);
        emit tray.task_requested(budget);
        QCOMPARE(detail_windows().size(), 2);
    }
};

KAVIMOR_TEST_MAIN(TestTrayRequests)
#include "tst_tray_requests.moc"
