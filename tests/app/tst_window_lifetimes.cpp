/*
 * Opens one window from another, gets rid of the two in one of three orders and checks that
 * neither is left. The data function lists the pairs of opener and form; for each row init()
 * prepares the database and pins the clock, insert_task() supplies one task and open_from()
 * returns both windows. From then on they are watched through QPointer. flush() has to follow a
 * close or delete, because a window freed by deferred deletion exists until that event is
 * delivered.
 */
#include "calendar/date_input.h"
#include "forms/edit_task.h"
#include "forms/followup_form.h"
#include "forms/task_form.h"
#include "store/clock.h"
#include "store/connection.h"
#include "store/vocabulary.h"
#include "support/modal.h"
#include "support/test_env.h"
#include "support/test_windows.h"
#include "views/all_tasks.h"
#include "views/task_detail.h"
#include "views/task_list.h"
#include "widget/today_widget.h"

#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QPointer>

// A window opened from another outlives it, or goes with it, in whatever order the user closes
// them; run under the sanitizers this catches a window that is called, or deleted, after it is
// gone, and one that is never freed.

namespace {

// One open letter due on the clock's today.
int insert_task()
{
    // open_from() relies on this row: from the list views it opens the model's first item as a
    // detail window.
    return test_env::insert_task({{QStringLiteral("title"), QStringLiteral("نامه")},
                                  {QStringLiteral("next_follow_date"), app_clock::today_string()}});
}

const QDateTime pinned_now(QDate(2026, 12, 20), QTime(9, 0));   // 1405/09/29

int count(const QString &table)
{
    // A table name cannot be bound as a value, so it goes into the statement's text; callers pass
    // literals.
    Connection db;
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt();
}

void flush()
{
    // processEvents() alone can leave deferred deletions waiting, so they are sent by type first.
    // An object destroyed in one round may post the deletion of another; three rounds cover such a
    // chain three deep.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

// Opens `form` ("follow-up", "edit", "new task" or "detail") from a new window of kind `opener`.
std::pair<QWidget *, QWidget *> open_from(const QString &opener, const QString &form, int id)
{
    QWidget *window = nullptr;
    if (opener == QLatin1String("widget")) {
        auto *widget = new TodayDesktopWidget;
        window = widget;
        // A new task belongs to no card, hence its own call. In handle_action() a form name that
        // is neither "follow-up" nor "edit" means the detail window.
        if (form == QLatin1String("new task"))
            widget->open_new_task();
        else
            widget->handle_action(id, form == QLatin1String("follow-up") ? CardAction::followup
                                      : form == QLatin1String("edit")    ? CardAction::edit
                                                                         : CardAction::detail,
                                  QStringLiteral("نامه"));
    } else if (opener == QLatin1String("day view") || opener == QLatin1String("all tasks")) {
        const bool day_view = opener == QLatin1String("day view");
        // The cast gives both arms of the conditional a common type. The slots below are then
        // called by name, so renaming one in either view has to be repeated here.
        QWidget *view = day_view ? static_cast<QWidget *>(new TaskList) : new AllTasks;
        window = view;
        if (form == QLatin1String("follow-up"))
            QMetaObject::invokeMethod(view, "open_followup", Q_ARG(int, id));
        else if (form == QLatin1String("new task"))
            QMetaObject::invokeMethod(view, "open_new_task");
        else {
            auto *list = view->findChild<QListView *>();
            QMetaObject::invokeMethod(view, "open_detail", Q_ARG(QModelIndex, list->model()->index(0, 0)));
        }
    } else {
        auto *detail = new TaskDetail(id);
        window = detail;
        if (form == QLatin1String("follow-up"))
            detail->open_followup();
        else
            detail->open_edit();
    }
    window->show();
    using test_windows::newest_window;
    QWidget *opened = newest_window<TaskDetail>();
    if (form == QLatin1String("follow-up"))
        opened = newest_window<FollowUpForm>();
    else if (form == QLatin1String("edit"))
        opened = newest_window<EditTask>();
    else if (form == QLatin1String("new task"))
        opened = newest_window<TaskForm>();
    // When the lookup finds only the opener, no form came up. Null makes the caller's check fail
    // instead of letting it close one window as two.
    return {window, opened == window ? nullptr : opened};
}

// Fills what the form needs and saves it, answering its success box.
void save(QWidget *form)
{
    ModalAnswerer boxes;
    // A detail window has nothing to save, so marking its task done stands in. That brings a
    // question before the success box, so two answers are queued, and before the call, since the
    // boxes run inside it.
    if (auto *detail = qobject_cast<TaskDetail *>(form)) {
        boxes.press(QStringLiteral("بله، انجام شد")).press(QStringLiteral("باشه"));
        detail->mark_done();
        QVERIFY(boxes.all_answered());
        return;
    }
    boxes.press(QStringLiteral("باشه"));
    if (auto *followup = qobject_cast<FollowUpForm *>(form)) {
        // Three days after the pinned 1405/09/29, so the new date lies ahead.
        followup->findChild<DateInput *>(QStringLiteral("nextInput"))->input->setText(QStringLiteral("1405/10/02"));
        followup->save();
    } else if (auto *task_form = qobject_cast<TaskForm *>(form)) {
        task_form->findChild<QLineEdit *>(QStringLiteral("titleInput"))->setText(QStringLiteral("کار تازه"));
        task_form->save();
    } else if (auto *edit = qobject_cast<EditTask *>(form)) {
        edit->save();
    }
    QVERIFY(boxes.all_answered());
}

} // namespace

class TestWindowLifetimes : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        test_env::fresh_data_folder();
        test_env::create_schema();
        app_clock::set_now(pinned_now);
    }
    void cleanup()
    {
        // Deferred, not immediate: deleting one window may destroy another in this list, whose
        // pointer would then dangle. A pending deletion is dropped with its object.
        for (QWidget *widget : QApplication::topLevelWidgets())
            widget->deleteLater();
        flush();
        app_clock::reset();
    }

    void opener_and_opened_in_any_order_data();
    void opener_and_opened_in_any_order();
};

void TestWindowLifetimes::opener_and_opened_in_any_order_data()
{
    QTest::addColumn<QString>("opener");
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("order");
    // Twelve pairs in three orders make 36 rows. open_from() does not refuse an unlisted pair:
    // "edit" from the day view would open the detail window.
    const QList<std::pair<const char *, QStringList>> pairs = {
        {"widget", {"follow-up", "edit", "new task", "detail"}},
        {"day view", {"follow-up", "new task", "detail"}},
        {"all tasks", {"follow-up", "new task", "detail"}},
        {"detail", {"follow-up", "edit"}},
    };
    for (const auto &[opener, forms] : pairs) {
        for (const QString &form : forms) {
            for (const char *order : {"opener first", "form closed first", "form saved after the opener"}) {
                QTest::addRow("%s, %s, %s", opener, qPrintable(form), order)
                    << QString::fromLatin1(opener) << form << QString::fromLatin1(order);
            }
        }
    }
}

void TestWindowLifetimes::opener_and_opened_in_any_order()
{
    QFETCH(QString, opener);
    QFETCH(QString, form);
    QFETCH(QString, order);
    const int id = insert_task();
    const auto [window, opened] = open_from(opener, form, id);
    // These become null when the widgets are destroyed; the raw pointers above do not, so they are
    // not used again.
    QPointer<QWidget> opener_alive(window);
    QPointer<QWidget> form_alive(opened);
    QVERIFY(form_alive);
    QVERIFY(form_alive->isVisible());

    if (order == QLatin1String("form closed first")) {
        // Nothing here deletes the form, so closing it has to lead to its destruction for the last
        // check to hold.
        form_alive->close();
        flush();
        delete opener_alive.data();
        flush();
    } else {
        delete opener_alive.data();
        flush();
        // Deleting the opener may have taken the form with it; then there is nothing to save.
        if (form_alive && order == QLatin1String("form saved after the opener")) {
            const int tasks = count(QStringLiteral("tasks"));
            const int followups = count(QStringLiteral("followups"));
            save(form_alive);
            flush();
            // Only the growth counts: a new task takes tasks from 1 to 2, a follow-up adds one to
            // followups, and "edit" and "detail" leave both as they were.
            QCOMPARE(count(QStringLiteral("tasks")), tasks + (form == QLatin1String("new task") ? 1 : 0));
            QCOMPARE(count(QStringLiteral("followups")), followups + (form == QLatin1String("follow-up") ? 1 : 0));
        }
        if (form_alive)
            form_alive->close();
        flush();
    }
    // Once both are closed, nothing of either is left.
    QVERIFY(opener_alive.isNull());
    QVERIFY2(form_alive.isNull(), qPrintable(form));
}

KAVIMOR_TEST_MAIN(TestWindowLifetimes)
#include "tst_window_lifetimes.moc"
