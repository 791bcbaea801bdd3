// Every number that tells how much a day holds (the calendar's busy days, the daily digest, the
// main page's "سررسید امروز") is the number of tasks the day view lists as due on that day, for
// every day of a month of varied tasks, as forms and older or foreign files leave them.
#include "calendar/jalali_calendar.h"
#include "dashboard/ui_main.h"
#include "store/app_state.h"
#include "store/clock.h"
#include "store/connection.h"
#include "store/day_counts.h"
#include "store/day_lists.h"
#include "store/jalali.h"
#include "store/vocabulary.h"
#include "support/test_env.h"
#include "support/test_windows.h"
#include "tray/notifications.h"
#include "views/task_list.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QSignalSpy>

namespace {

// Today is 1405/06/10 (2026-09-01); the fixture month is 1405/06.
const QDateTime now(QDate(2026, 9, 1), QTime(9, 0));
const int fixture_year = 1405;
const int fixture_month = 6;

QString day_of_month(int day) { return JalaliDate::from_ymd(fixture_year, fixture_month, day)->to_string(); }

// A month of tasks whose kind, status and dates turn over with the row number, so every day
// gets its own mix; a few rows written as only a foreign file has them.
void lay_out_month()
{
    const QVariant none;
    const QList<QVariant> types = {task_type::letter, task_type::call, task_type::meeting, task_type::webinar,
                                   task_type::note,   task_type::other, none};
    const QList<QVariant> statuses = {task_status::open, task_status::waiting, task_status::done, none,
                                      QStringLiteral("")};
    Connection db;
    for (int n = 0; n < 160; ++n) {
        const int day = 1 + (n * 7) % 31;
        const QVariant type = types[n % types.size()];
        const QVariant status = statuses[(n / 3) % statuses.size()];
        // Events carry a follow-up date of another day too, which does not place them.
        const QVariant follow = n % 11 == 0 ? QVariant(QStringLiteral("   "))
                              : n % 13 == 0 ? QVariant(QStringLiteral("1405/6/%1").arg(day))
                                            : QVariant(day_of_month(1 + (n * 5) % 31));
        const QVariant event = n % 9 == 0 ? QVariant() : QVariant(day_of_month(day));
        db.exec(QStringLiteral("INSERT INTO tasks (title, task_type, status, next_follow_date, event_date, event_time, "
                               "done_date) VALUES ('کار', ?, ?, ?, ?, '10:00', ?)"),
                {type, status, follow, event, status == QVariant(task_status::done) ? QVariant(day_of_month(day)) : none});
    }
    // Earlier months hold overdue tasks, and events that are never overdue.
    for (const QVariant &type : types)
        db.exec(QStringLiteral("INSERT INTO tasks (title, task_type, status, next_follow_date, event_date) "
                               "VALUES ('قدیمی', ?, ?, '1405/05/20', '1405/05/20')"),
                {type, task_status::open});
    db.commit();
}

// The day view's rows of `day`, by what they are.
struct Listed {
    DueCounts due;
    int overdue = 0;
};
Listed listed_on(const QString &day)
{
    Listed listed;
    for (const TaskRow &row : day_view_list(day, app_clock::today_string())->next(1 << 20)) {
        if (row.status == task_status::done)
            continue;
        const QString &type = row.task_type;
        const bool event = is_event_type(type);
        const bool due_that_day = (event ? row.event_date : row.next_follow_date) == day;
        if (!due_that_day)
            ++listed.overdue;   // only today's list holds others
        else if (type == task_type::meeting)
            ++listed.due.meetings;
        else if (type == task_type::webinar)
            ++listed.due.webinars;
        else
            ++listed.due.follow_ups;
    }
    return listed;
}

QString main_page_due_today()
{
    MainPage page;
    for (const QWidget *stat : page.findChildren<QWidget *>(QStringLiteral("statCard"))) {
        if (stat->findChild<QLabel *>(QStringLiteral("statTitle"))->text() == QStringLiteral("سررسید امروز"))
            return stat->findChild<QLabel *>(QStringLiteral("statValue"))->text();
    }
    return QString();
}

} // namespace

class TestDayCountsAgree : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("qt.core.qobject.connect.warning=false"));
        app_clock::set_now(now);
        test_env::fresh_data_folder();
        test_env::create_schema();
        lay_out_month();
    }
    void cleanupTestCase() { app_clock::reset(); }

    void every_day_of_the_month_data()
    {
        QTest::addColumn<int>("day");
        for (int day = 1; day <= JalaliDate::days_in_month(fixture_year, fixture_month); ++day)
            QTest::newRow(qPrintable(day_of_month(day))) << day;
    }

    void every_day_of_the_month()
    {
        QFETCH(int, day);
        const QString date = day_of_month(day);
        const Listed listed = listed_on(date);

        JalaliCalendar calendar;
        calendar.show_month(fixture_year, fixture_month);
        QCOMPARE(test_windows::calendar_due_count(&calendar, day), listed.due.total());
        Connection db;
        const DueCounts counted = count_due_on(db, date);
        QCOMPARE(counted.follow_ups, listed.due.follow_ups);
        QCOMPARE(counted.meetings, listed.due.meetings);
        QCOMPARE(counted.webinars, listed.due.webinars);
        if (date != app_clock::today_string())
            return;

        // Today: the digest and the main page tell what today's list holds.
        QVERIFY(listed.due.total() > 0 && listed.overdue > 0);
        QCOMPARE(count_overdue(db, date), listed.overdue);
        QCOMPARE(main_page_due_today(), QString::number(listed.due.total()));
        TrayNotificationManager tray(qApp);
        QSignalSpy shown(&tray, &TrayNotificationManager::message_shown);
        tray.check_digest();
        QCOMPARE(shown.size(), 1);
        QStringList parts;
        for (const auto &[count, what] : {std::pair{listed.due.follow_ups, QStringLiteral("پیگیری امروز")},
                                          std::pair{listed.due.meetings, QStringLiteral("جلسه")},
                                          std::pair{listed.due.webinars, QStringLiteral("وبینار")},
                                          std::pair{listed.overdue, QStringLiteral("عقب‌افتاده")}}) {
            if (count > 0)
                parts << QStringLiteral("%1 %2").arg(count).arg(what);
        }
        QCOMPARE(shown[0][1].toString(), parts.join(QStringLiteral("، ")));
    }
};

KAVIMOR_TEST_MAIN(TestDayCountsAgree)
#include "tst_day_counts_agree.moc"
