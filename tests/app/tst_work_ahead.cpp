// The work ahead, as a new user meets it: a call recorded with a follow-up tomorrow at 10:00 is
// reminded at 09:50 and at 10:00, the next morning's first start says how much is due, and the
// calendar opened from a follow-up date field shows which days are already taken.
#include "calendar/date_input.h"
#include "calendar/jalali_calendar.h"
#include "forms/form_fixture.h"
#include "store/app_state.h"
#include "store/clock.h"
#include "store/vocabulary.h"
#include "support/modal.h"
#include "support/test_windows.h"
#include "tray/notifications.h"

#include <QApplication>
#include <QGridLayout>
#include <QLoggingCategory>
#include <QSignalSpy>

namespace {

// The form fixture's today is 1405/09/29 (2026-12-20); tomorrow is 1405/09/30.
const QDate tomorrow(2026, 12, 21);

} // namespace

class TestWorkAhead : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QLoggingCategory::setFilterRules(QStringLiteral("qt.core.qobject.connect.warning=false")); }
    void init() { form_fixture::start_case(); }
    void cleanup() { app_clock::reset(); }

    void a_call_followed_up_tomorrow_at_ten()
    {
        // Today: the call, with its follow-up tomorrow at 10:00 typed on a Persian keyboard.
        claim_digest_day(form_fixture::today);
        {
            TaskForm form;
            const form_fixture::TaskFormParts f(form);
            f.type_input->setCurrentText(task_type::call);
            f.title_input->setText(QStringLiteral("تماس با بیمه"));
            f.follow_input->input->setText(QStringLiteral("۱۴۰۵/۰۹/۳۰"));
            f.follow_time_input->setText(QStringLiteral("۱۰:۰۰"));
            const form_fixture::ConfirmedSave boxes(form);
            QVERIFY(boxes.all_answered());
        }

        // Picking the follow-up date of the next task now shows tomorrow as taken.
        {
            TaskForm form;
            const form_fixture::TaskFormParts f(form);
            int taken = -1;
            ModalAnswerer calendar;
            calendar.act([&taken](QWidget *dialog) {
                taken = test_windows::calendar_due_count(dialog, 30);
                static_cast<QDialog *>(dialog)->reject();
            });
            f.follow_input->open_calendar();
            QVERIFY(calendar.all_answered());
            QCOMPARE(taken, 1);
        }

        // Tomorrow's first start, at eight, tells it; the reminders follow at 09:50 and 10:00.
        app_clock::set_now(QDateTime(tomorrow, QTime(8, 0)));
        TrayNotificationManager tray(qApp);
        QSignalSpy shown(&tray, &TrayNotificationManager::message_shown);
        QList<QDateTime> at;
        connect(&tray, &TrayNotificationManager::message_shown, this, [&at] { at << app_clock::now(); });
        tray.check_digest();
        app_clock::set_now(QDateTime(tomorrow, QTime(9, 45)));
        while (app_clock::now() <= QDateTime(tomorrow, QTime(10, 5))) {
            tray.check_events();
            tray.check_digest();
            app_clock::advance(20000);
        }

        QCOMPARE(shown.size(), 3);
        QCOMPARE(shown[0][0].toString(), QStringLiteral("کارهای امروز"));
        QCOMPARE(shown[0][1].toString(), QStringLiteral("1 پیگیری امروز"));
        QCOMPARE(shown[1][0].toString(), QStringLiteral("یادآوری پیگیری"));
        QCOMPARE(shown[1][1].toString(), QStringLiteral("۱۰ دقیقه دیگر: تماس با بیمه\nساعت: 10:00"));
        QVERIFY(at[1] >= QDateTime(tomorrow, QTime(9, 49, 30)) && at[1] <= QDateTime(tomorrow, QTime(9, 51)));
        QCOMPARE(shown[2][0].toString(), QStringLiteral("زمان پیگیری"));
        QVERIFY(at[2] >= QDateTime(tomorrow, QTime(9, 59, 30)) && at[2] <= QDateTime(tomorrow, QTime(10, 1)));
    }
};

KAVIMOR_TEST_MAIN(TestWorkAhead)
#include "tst_work_ahead.moc"
