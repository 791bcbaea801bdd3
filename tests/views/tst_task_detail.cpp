/*
 * Drives the task detail window through real widgets and a real database, and checks both what it
 * shows and what it stores. A case inserts rows, builds the window through the Detail wrapper,
 * queues answers for the modal boxes and then triggers an action; the answers have to be queued
 * first because the action blocks inside the box. Helper functions change rows behind the window's
 * back to imitate another view. Two process-wide hooks, one that opens files and one that looks
 * for them on shares, are swapped for fakes that put the originals back when they are destroyed.
 */
#include "calendar/date_input.h"
#include "forms/edit_task.h"
#include "forms/followup_form.h"
#include "forms/form_fixture.h"
#include "store/clock.h"
#include "store/connection.h"
#include "store/paths.h"
#include "store/snooze.h"
#include "store/vocabulary.h"
#include "support/modal.h"
#include "support/test_files.h"
#include "support/test_env.h"
#include "views/task_detail.h"
#include "views/views_fixture.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTextOption>
#include <QThread>
#include <QVBoxLayout>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace {
using form_fixture::ok_text;
using form_fixture::today;

// Captions by which ModalAnswerer is told what to press or which are looked for among a box's
// buttons, so they have to match the window's own wording character for character.
const QString yes_done = QStringLiteral("بله، انجام شد");
const QString yes_restore = QStringLiteral("بله، بازگردان");
const QString cancel_text = QStringLiteral("انصراف");
const QString missing_text = QStringLiteral("این کار دیگر وجود ندارد.");

// Stands in for the window that opened the detail window and listens to its task_changed.
class FakeOpener : public QWidget {
    Q_OBJECT
public:
    // Counts deliveries of task_changed. Cases compare it with 0 or 1, so a missed reload and a
    // doubled one both fail.
    int loads = 0;
    QStringList undo_offers;   // what each offered undo said
public slots:
    void load_tasks() { ++loads; }
    // Records an offer only when its step can undo something; an offer with an empty step leaves
    // no trace, so a case that expects the text also proves that the step was filled.
    void offer_undo(const QString &what, const UndoStep &step)
    {
        if (!step.is_empty())
            undo_offers << what;
    }
};

// The columns are QVariant so that a case can pass QVariant() for a missing value beside ordinary
// text. Nothing tells an open window about the new row; it appears at the next load_task() or in a
// window built afterwards.
void insert_followup(int task_id, const QVariant &date, const QVariant &person, const QVariant &result,
                     const QVariant &next)
{
    Connection db;
    db.exec(QStringLiteral("INSERT INTO followups (task_id, follow_date, person, result, next_follow_date) "
                           "VALUES (?, ?, ?, ?, ?)"),
            {task_id, date, person, result, next});
    // Committed before the connection goes out of scope, so that the window, which does its own
    // reading, finds the row.
    db.commit();
}

// Changes one column without telling the window, which is how the cases produce a window that
// shows an outdated state. The column name is put into the statement text because SQL cannot bind
// an identifier, so it has to be a literal column name from the test; the value is bound.
void set_task(int id, const QString &column, const QVariant &value)
{
    Connection db;
    db.exec(QStringLiteral("UPDATE tasks SET %1 = ? WHERE id = ?").arg(column), {value, id});
    db.commit();
}

// Removes the task row alone. A case that needs the follow-ups gone as well deletes them with a
// statement of its own.
void delete_row(int id)
{
    Connection db;
    db.exec(QStringLiteral("DELETE FROM tasks WHERE id = ?"), {id});
    db.commit();
}

// The detail window deletes itself when closed, so it lives on the heap; whatever is still
// alive at the end of a case is deleted.
struct Detail {
    // Connects the opener's slots only when it is a FakeOpener. With a plain QWidget or no opener
    // the cast gives null, no connection is made, and the window emits to nobody.
    explicit Detail(int id, QWidget *opener = nullptr) : window(new TaskDetail(id, opener))
    {
        if (auto *fake = qobject_cast<FakeOpener *>(opener))
        {
            QObject::connect(window, &TaskDetail::task_changed, fake, &FakeOpener::load_tasks);
            QObject::connect(window, &TaskDetail::undo_offered, fake, &FakeOpener::offer_undo);
        }
    }
    // The QPointer turns null once the window has deleted itself, and deleting null does nothing,
    // so cases that close the window and cases that leave it open can end the same way.
    ~Detail() { delete window; }
    TaskDetail *operator->() const { return window; }
    template <class T>
    T *find(const QString &name) const { return window->findChild<T *>(name); }
    QPushButton *button(const char *name) const { return find<QPushButton>(QString::fromLatin1(name)); }
    // Finds a row by its visible title, since the rows are told apart by nothing else here. It
    // relies on every InfoRow having an infoTitle label, and returns null when no title matches.
    InfoRow *row(const QString &title) const
    {
        for (InfoRow *row : window->findChildren<InfoRow *>()) {
            if (row->findChild<QLabel *>(QStringLiteral("infoTitle"))->text() == title)
                return row;
        }
        return nullptr;
    }
    // Needs a title that exists, because the result of row() is used without a null check. It
    // reads the text of hidden rows too, so visibility has to be checked separately with shown().
    QString value(const QString &title) const { return row(title)->value_text(); }
    // Asks whether the widget would be visible if the window were, so a case can check hidden
    // buttons and rows without calling show() first.
    bool shown(QWidget *widget) const { return widget->isVisibleTo(window); }
    // Becomes null when the window is destroyed, which is what the cases check to prove that it
    // closed. After that the arrow operator has no object to give.
    QPointer<TaskDetail> window;
};

// Delivers the pending deleteLater() calls of all objects at once. A window that deletes itself on
// close is only scheduled for deletion, so without this step its QPointer would still be set in
// the checks that follow.
void process_deferred_deletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Replaces the way attachments are handed to the system, and records what it was given.
class FakeFileOpener {
public:
    // Keeps the current opener and puts in one that reports the given result; false plays a system
    // that could not open the file. The replacement holds a pointer to this object, so the fake
    // must be declared before the window that may call it and must not be copied.
    explicit FakeFileOpener(bool result = true) : _saved(TaskDetail::file_opener())
    {
        TaskDetail::file_opener() = [this, result](const QString &path) {
            opened << path;
            return result;
        };
    }
    ~FakeFileOpener() { TaskDetail::file_opener() = _saved; }
    FakeFileOpener(const FakeFileOpener &) = delete;
    FakeFileOpener &operator=(const FakeFileOpener &) = delete;
    // Paths in the order they were handed over, exactly as received. An empty list proves that the
    // window stopped before reaching the system.
    QStringList opened;

private:
    TaskDetail::FileOpener _saved;
};

// Stands in for a network share: it answers whether the file is there only once the test lets
// it, and records what it was asked, and whether on the GUI thread (there it answers at once, so
// that the fault fails the test instead of hanging it).
class SlowShare {
public:
    // With answering left false, a probe on a worker thread blocks until answer() is called; with
    // true it returns at once. The hook captures the shared state rather than this object, so a
    // probe that outlives the test still has valid memory to work with.
    explicit SlowShare(bool found, bool answering = false) : _saved(TaskDetail::file_probe())
    {
        _state->found = found;
        _state->open = answering;
        TaskDetail::file_probe() = [state = _state](const QString &path) {
            std::unique_lock lock(state->mutex);
            // Noted before any waiting, so a case can see that the question was asked while the
            // answer is still held back.
            state->asked << path;
            if (QThread::currentThread() == QCoreApplication::instance()->thread()) {
                state->on_gui_thread = true;
                return state->found;
            }
            // The wait gives up the mutex, so the test can read the records or change the answer
            // meanwhile. The predicate covers both a spurious wake-up and an answer() that came
            // before the probe got here: open is then already true and the wait ends at once.
            state->wake.wait(lock, [&] { return state->open; });
            // Counted only for probes off the GUI thread and only after the wait, so the number
            // means worker probes that are about to return.
            ++state->answered;
            // Read after the wait, so a set_found() made while the probe was blocked decides what
            // it returns.
            return state->found;
        };
    }
    // Releases a probe that is still blocked before the real hook is put back; otherwise a case
    // that ends early would leave its thread waiting for good.
    ~SlowShare()
    {
        answer();
        TaskDetail::file_probe() = _saved;
    }
    SlowShare(const SlowShare &) = delete;
    SlowShare &operator=(const SlowShare &) = delete;

    // Opens the share for good: the flag is not cleared again, so later probes pass straight
    // through. The lock ends before the notification, so a woken thread does not run into a mutex
    // that is still held.
    void answer()
    {
        {
            const std::lock_guard lock(_state->mutex);
            _state->open = true;
        }
        _state->wake.notify_all();
    }
    // Changes what later probes report. It does not release a waiting one; that takes answer().
    void set_found(bool found)
    {
        const std::lock_guard lock(_state->mutex);
        _state->found = found;
    }
    // Returns a copy made under the lock, because a worker thread may be appending to the list at
    // the same moment. The two getters below lock for the same reason.
    QStringList asked() const
    {
        const std::lock_guard lock(_state->mutex);
        return _state->asked;
    }
    int answered() const
    {
        const std::lock_guard lock(_state->mutex);
        return _state->answered;
    }
    bool asked_on_gui_thread() const
    {
        const std::lock_guard lock(_state->mutex);
        return _state->on_gui_thread;
    }

private:
    // Everything the probe's thread and the test both touch. The fields are read and written with
    // the mutex held, except in the constructor, where no probe can know of them yet.
    struct State {
        std::mutex mutex;
        std::condition_variable wake;
        QStringList asked;
        bool found = false;
        bool open = false;
        bool on_gui_thread = false;
        int answered = 0;
    };
    // Shared with the probe, which may still run on its thread when the test is over.
    std::shared_ptr<State> _state = std::make_shared<State>();
    TaskDetail::FileProbe _saved;
};

// An answer from the share's thread is posted as soon as the probe returns; this lets it arrive.
void let_the_answer_arrive(const SlowShare &share, int answers)
{
    QTRY_COMPARE_WITH_TIMEOUT(share.answered(), answers, test_env::wait_guard_ms);
    QTest::qWait(100);
}

// Returns the full path, or an empty string when the file cannot be created, which callers can
// check so that a failed setup is not taken for a result. The execute bit is added to the existing
// permissions, so the file stays readable and removable.
QString write_file(const QDir &dir, const QString &name, bool executable = false)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write("content\n");
    file.close();
    if (executable)
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    return path;
}

} // namespace

// Qt Test runs the private slots in the order they are declared, with init() before and cleanup()
// after each data row. A slot whose name ends in _data is not a case: it fills the table from
// which the slot of the same name fetches one row per run.
class TestTaskDetail : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void shows_the_task();
    void unreadable_database_warns_once();
    void status_and_type_data();
    void status_and_type();
    void user_text_is_plain();
    void history_numbered_oldest_first();
    void attachment_row_data();
    void attachment_row();
    void value_ink_at_the_reading_side_data();
    void value_ink_at_the_reading_side();
    void long_runs_show_whole();
    void title_beyond_any_form_is_cut_data();
    void title_beyond_any_form_is_cut();

    void mark_done_confirmed();
    void question_declined_changes_nothing_data();
    void question_declined_changes_nothing();
    void mark_done_on_a_task_done_meanwhile();
    void restore_in_the_same_window();
    void restore_on_a_task_reopened_meanwhile();
    void deleted_task_warns_and_stores_nothing_data();
    void deleted_task_warns_and_stores_nothing();
    void failed_write_warns_data();
    void failed_write_warns();

    void opener_closed_meanwhile_is_not_called();
    void opener_without_load_tasks();
    void followup_reloads_the_opener_and_closes();
    void edit_reloads_this_window_only();
    void edit_form_saves_after_this_window_closed();

    void open_attachment_data();
    void open_attachment();
    void attachment_deleted_after_loading_warns();
    void relative_path_is_no_file();
    void viewer_that_cannot_start_warns();
    void shared_attachment_looked_for_once_shown_data();
    void shared_attachment_looked_for_once_shown();
    void shared_answer_after_a_reload_or_close_is_dropped_data();
    void shared_answer_after_a_reload_or_close_is_dropped();
    void shared_attachment_looked_for_again_when_opened_data();
    void shared_attachment_looked_for_again_when_opened();

    void initial_size_data();
    void initial_size();
    void opens_centred_on_its_opener_data();
    void opens_centred_on_its_opener();
    void layout_follows_the_size_data();
    void layout_follows_the_size();
    void escape_closes();
    void reminded_again_later_data();
    void reminded_again_later();
};

void TestTaskDetail::init() { form_fixture::start_case(); }

void TestTaskDetail::cleanup() { views_fixture::end_case(); }

void TestTaskDetail::shows_the_task()
{
    // The texts and dates compared below are the defaults that insert_task() stores when no column
    // is given, so changing those defaults changes what is expected here.
    Detail detail(test_env::insert_task());
    QCOMPARE(detail->windowTitle(), QStringLiteral("جزئیات کار"));
    QVERIFY(detail->testAttribute(Qt::WA_DeleteOnClose));
    QVERIFY(!detail->parent());
    QCOMPARE(detail.find<QLabel>(QStringLiteral("taskTitle"))->text(), QStringLiteral("پاسخ به نامه"));
    QCOMPARE(detail.value(QStringLiteral("نوع کار")), task_type::letter);
    QCOMPARE(detail.value(QStringLiteral("فرستنده")), QStringLiteral("اداره کل"));
    QCOMPARE(detail.value(QStringLiteral("تاریخ ایجاد")), QStringLiteral("1405/09/01"));
    QCOMPARE(detail.value(QStringLiteral("مهلت نهایی")), QStringLiteral("1405/10/01"));
    QCOMPARE(detail.value(QStringLiteral("پیگیری بعدی")), QStringLiteral("1405/09/20"));
    QCOMPARE(detail.find<QTextEdit>(QStringLiteral("descriptionBox"))->toPlainText(), QStringLiteral("شرح کار"));
    // A task without follow-ups shows a sentence in the history box, while a window whose task was
    // not found, further down, leaves the box empty. The difference shows whether the history was
    // loaded at all.
    QCOMPARE(detail.find<QTextEdit>(QStringLiteral("historyBox"))->toPlainText(),
             QStringLiteral("هنوز پیگیری ثبت نشده است."));

    // A window for a task that is not there keeps its construction state.
    Detail missing(99);
    QCOMPARE(missing.find<QLabel>(QStringLiteral("taskTitle"))->text(), QString());
    QCOMPARE(missing.value(QStringLiteral("نوع کار")), QStringLiteral("-"));
    QCOMPARE(missing.find<QLabel>(QStringLiteral("attachmentLabel"))->text(), QStringLiteral("فایلی وجود ندارد"));
    QCOMPARE(missing.find<QTextEdit>(QStringLiteral("historyBox"))->toPlainText(), QString());
}

void TestTaskDetail::unreadable_database_warns_once()
{
    const int id = test_env::insert_task();
    // The file is overwritten after the insert, so the id is a real one and the failure can only
    // come from reading the database.
    test_files::write_bytes(DB_FILE(), QByteArray("this is not a database file, whatever it was before"));
    ModalAnswerer boxes;
    // Queued before the window is built because the constructor does the loading and shows the
    // warning itself; with no answer waiting, the case would stop inside that box.
    boxes.press(ok_text);
    Detail detail(id);
    QVERIFY(boxes.all_answered());
    QCOMPARE(boxes.seen().size(), size_t(1));
    QCOMPARE(boxes.seen().at(0).title, QStringLiteral("خطا"));
    QVERIFY(boxes.seen().at(0).text.startsWith(QStringLiteral("خواندن کار از پایگاه داده انجام نشد.")));
    // The engine's "file is not a database" is behind "جزئیات", not in the text.
    QVERIFY(!boxes.seen().at(0).text.contains(QLatin1String("database")));
    QVERIFY(boxes.seen().at(0).detail.contains(QLatin1String("database")));
    // The window still opens, in its construction state.
    QCOMPARE(detail.value(QStringLiteral("نوع کار")), QStringLiteral("-"));
    QCOMPARE(detail.find<QLabel>(QStringLiteral("attachmentLabel"))->text(), QStringLiteral("فایلی وجود ندارد"));
}

// Three rules run through the table. A null or empty status shows a dash. The badge is the done or
// the waiting one for those two statuses and the open one for anything else, unknown text
// included. Only done hides the done button and disables follow-ups. The event rows depend on the
// type alone, so a finished webinar still shows them.
void TestTaskDetail::status_and_type_data()
{
    QTest::addColumn<QVariant>("status");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("shown_status");
    QTest::addColumn<QString>("badge");
    QTest::addColumn<bool>("done_shown");
    QTest::addColumn<bool>("follow_enabled");
    QTest::addColumn<bool>("event_rows");

    const QString done = QStringLiteral("statusBadgeDone");
    const QString waiting = QStringLiteral("statusBadgeWaiting");
    const QString open = QStringLiteral("statusBadgeOpen");
    QTest::newRow("done letter") << QVariant(task_status::done) << task_type::letter << task_status::done << done
                                 << false << false << false;
    QTest::newRow("waiting call") << QVariant(task_status::waiting) << task_type::call << task_status::waiting
                                  << waiting << true << true << false;
    QTest::newRow("open note") << QVariant(task_status::open) << task_type::note << task_status::open << open << true
                               << true << false;
    QTest::newRow("null status") << QVariant() << task_type::other << QStringLiteral("-") << open << true << true
                                 << false;
    QTest::newRow("empty status") << QVariant(QString()) << task_type::letter << QStringLiteral("-") << open << true
                                  << true << false;
    QTest::newRow("other text") << QVariant(QStringLiteral("معلق")) << task_type::letter << QStringLiteral("معلق")
                                << open << true << true << false;
    QTest::newRow("open meeting") << QVariant(task_status::open) << task_type::meeting << task_status::open << open
                                  << true << true << true;
    QTest::newRow("done webinar") << QVariant(task_status::done) << task_type::webinar << task_status::done << done
                                  << false << false << true;
}

void TestTaskDetail::status_and_type()
{
    QFETCH(QVariant, status);
    QFETCH(QString, type);
    QFETCH(QString, shown_status);
    QFETCH(QString, badge);
    QFETCH(bool, done_shown);
    QFETCH(bool, follow_enabled);
    QFETCH(bool, event_rows);

    // Each data row stores event and letter values whatever its type, so a row that is hidden
    // below is hidden because of the type and not because its value is missing.
    Detail detail(test_env::insert_task({{QStringLiteral("status"), status},
                               {QStringLiteral("task_type"), type},
                               {QStringLiteral("event_date"), QStringLiteral("1405/09/30")},
                               {QStringLiteral("event_time"), QStringLiteral("14:30")},
                               {QStringLiteral("letter_number"), QStringLiteral("12/ص")},
                               {QStringLiteral("letter_date"), QStringLiteral("1405/08/15")}}));
    QLabel *badge_label = detail.find<QLabel>(badge);
    QVERIFY(badge_label);
    QCOMPARE(badge_label->text(), shown_status);
    QCOMPARE(detail.value(QStringLiteral("وضعیت")), shown_status);
    QCOMPARE(detail.shown(detail.button("doneButton")), done_shown);
    // Done and restore exclude each other: exactly one of them is shown for any status in the
    // table.
    QCOMPARE(detail.shown(detail.button("restoreButton")), !done_shown);
    QCOMPARE(detail.button("followButton")->isEnabled(), follow_enabled);
    QVERIFY(detail.shown(detail.button("editButton")));
    QVERIFY(detail.button("editButton")->isEnabled());
    if (done_shown)
        QCOMPARE(detail.button("doneButton")->text(), QStringLiteral("✓  انجام شد"));

    // A meeting and a webinar are dated by their own date and hour.
    InfoRow *event_date = detail.row(QStringLiteral("تاریخ برگزاری"));
    InfoRow *event_time = detail.row(QStringLiteral("ساعت برگزاری"));
    QCOMPARE(detail.shown(event_date), event_rows);
    QCOMPARE(detail.shown(event_time), event_rows);
    if (event_rows) {
        QCOMPARE(event_date->value_text(), QStringLiteral("1405/09/30"));
        QCOMPARE(event_time->value_text(), QStringLiteral("14:30"));
    }
    // A letter shows its number and date, as its card does.
    const bool letter = type == task_type::letter;
    QCOMPARE(detail.shown(detail.row(QStringLiteral("شماره/شناسه نامه"))), letter);
    QCOMPARE(detail.shown(detail.row(QStringLiteral("تاریخ نامه"))), letter);
    if (letter) {
        QCOMPARE(detail.value(QStringLiteral("شماره/شناسه نامه")), QStringLiteral("12/ص"));
        QCOMPARE(detail.value(QStringLiteral("تاریخ نامه")), QStringLiteral("1405/08/15"));
    }
    for (const QString &title : {QStringLiteral("نوع کار"), QStringLiteral("فرستنده"), QStringLiteral("تاریخ ایجاد"),
                                 QStringLiteral("مهلت نهایی"), QStringLiteral("پیگیری بعدی"), QStringLiteral("وضعیت")})
        QVERIFY2(detail.shown(detail.row(title)), qPrintable(title));
}

void TestTaskDetail::user_text_is_plain()
{
    // Has a complete tag, an ampersand that could be taken for an entity or a shortcut mark, and a
    // lone angle bracket, so each kind of unwanted interpretation would alter what is displayed.
    const QString markup = QStringLiteral("<b>x</b> & y a<c");
    Detail detail(test_env::insert_task({{QStringLiteral("title"), markup},
                               {QStringLiteral("sender"), markup},
                               {QStringLiteral("description"), markup}}));
    QCOMPARE(detail.find<QTextEdit>(QStringLiteral("descriptionBox"))->toPlainText(), markup);
    QLabel *title = detail.find<QLabel>(QStringLiteral("taskTitle"));
    QCOMPARE(title->text(), markup);
    // Comparing the text is not enough, since a QLabel returns its source string unchanged even
    // when it renders it as rich text. The format shows how the label will draw it.
    QCOMPARE(title->textFormat(), Qt::PlainText);
    for (InfoRow *row : detail->findChildren<InfoRow *>()) {
        for (QLabel *label : row->findChildren<QLabel *>()) {
            // Row titles and icons are the window's own texts, so their format is left open; every
            // other label in a row may hold what a user typed.
            if (label->objectName() != QStringLiteral("infoTitle") && label->objectName() != QStringLiteral("infoIcon"))
                QCOMPARE(label->textFormat(), Qt::PlainText);
        }
    }
    QCOMPARE(detail.value(QStringLiteral("فرستنده")), markup);
}

void TestTaskDetail::history_numbered_oldest_first()
{
    const int id = test_env::insert_task();
    const int other = test_env::insert_task();
    insert_followup(id, QStringLiteral("1405/09/02"), QStringLiteral("آقای احمدی"), QStringLiteral("تماس گرفته شد"),
                    QStringLiteral("1405/09/05"));
    // Belongs to the second task and is stored between the first task's follow-ups. It must not
    // appear, and the numbering must still run 1, 2, 3 without a gap, so the number is a position
    // in this task's history and not a row id.
    insert_followup(other, QStringLiteral("1405/09/03"), QStringLiteral("دیگری"), QStringLiteral("کار دیگر"),
                    QStringLiteral("1405/09/04"));
    insert_followup(id, QStringLiteral("1405/09/05"), QString(), QVariant(), QString());
    // Has no date and is stored last. It is expected as number 3, so a missing date does not move
    // an entry to the front of the history.
    insert_followup(id, QVariant(), QStringLiteral("خانم رضایی"), QStringLiteral("پاسخ رسید"), QVariant());
    Detail detail(id);

    const QString line = QStringLiteral("\n\n──────────────\n\n");
    QCOMPARE(detail.find<QTextEdit>(QStringLiteral("historyBox"))->toPlainText(),
             QStringLiteral("پیگیری شماره 1\nتاریخ: 1405/09/02\nشخص: آقای احمدی\nنتیجه: تماس گرفته شد\n"
                            "پیگیری بعدی: 1405/09/05")
                 + line
                 + QStringLiteral("پیگیری شماره 2\nتاریخ: 1405/09/05\nشخص: -\nنتیجه: -\nپیگیری بعدی: -") + line
                 + QStringLiteral("پیگیری شماره 3\nتاریخ: -\nشخص: خانم رضایی\nنتیجه: پاسخ رسید\nپیگیری بعدی: -"));
}

// The button is enabled only for a path that leads to an existing regular file. The other four
// rows, a missing value, an empty path, a file that is gone and a folder, share one text, so the
// user is not told which of them applies.
void TestTaskDetail::attachment_row_data()
{
    QTest::addColumn<QString>("file");   // "" for NULL, "empty" for an empty path
    QTest::addColumn<bool>("create");
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("enabled");
    const QString none = QStringLiteral("فایل ضمیمه‌ای ثبت نشده است.");
    QTest::newRow("no attachment") << QString() << false << none << false;
    QTest::newRow("empty path") << QStringLiteral("empty") << false << none << false;
    QTest::newRow("file deleted") << QStringLiteral("نامه.pdf") << false << none << false;
    QTest::newRow("file present") << QStringLiteral("نامه & پیوست.pdf") << true << QStringLiteral("نامه & پیوست.pdf")
                                  << true;
    QTest::newRow("a folder, not a file") << QStringLiteral("پوشه") << false << none << false;
}

void TestTaskDetail::attachment_row()
{
    QFETCH(QString, file);
    QFETCH(bool, create);
    QFETCH(QString, label);
    QFETCH(bool, enabled);
    QTemporaryDir dir;
    // Stays a null QVariant when the data row names no file, which stores NULL; the branches below
    // replace it with an empty string, the folder itself, or a path inside the folder with or
    // without a file behind it.
    QVariant path;
    if (file == QStringLiteral("empty"))
        path = QString();
    else if (file == QStringLiteral("پوشه"))
        path = dir.path();
    else if (!file.isEmpty())
        path = create ? write_file(QDir(dir.path()), file) : QDir(dir.path()).filePath(file);
    // The window is not shown before the label is checked: a path on this machine is looked up
    // during construction, unlike one on a network share, which waits until the window is visible.
    Detail detail(test_env::insert_task({{QStringLiteral("file_path"), path}}));
    QCOMPARE(detail.find<QLabel>(QStringLiteral("attachmentLabel"))->text(), label);
    QCOMPARE(detail.button("attachmentButton")->isEnabled(), enabled);
    QCOMPARE(detail.button("attachmentButton")->text(), QStringLiteral("📎  باز کردن فایل"));
}

// Mixes right-to-left text, left-to-right text, digits with slashes and the placeholder for a
// missing value, because alignment that follows the direction of the text would put some of these
// at the opposite edge.
void TestTaskDetail::value_ink_at_the_reading_side_data()
{
    QTest::addColumn<QVariant>("sender");
    QTest::newRow("Persian") << QVariant(QStringLiteral("اداره کل"));
    QTest::newRow("Latin") << QVariant(QStringLiteral("Finance"));
    QTest::newRow("date") << QVariant(QStringLiteral("1405/06/01"));
    QTest::newRow("dash") << QVariant();
}

// Checks the alignment on the drawn pixels instead of on alignment flags. The label's area is
// scanned column by column for dark pixels, which gives the leftmost and rightmost ink. Widget
// coordinates are used directly as image coordinates, so the check needs a screen scale of 1.
void TestTaskDetail::value_ink_at_the_reading_side()
{
    QFETCH(QVariant, sender);
    Detail detail(test_env::insert_task({{QStringLiteral("sender"), sender}}));
    detail->resize(900, 760);
    detail->show();
    QVERIFY(QTest::qWaitForWindowExposed(detail.window));
    const QImage image = detail->grab().toImage();
    InfoRow *row = detail.row(QStringLiteral("فرستنده"));
    QLabel *value = row->findChild<QLabel *>(QStringLiteral("infoValue"));
    QLabel *title = row->findChild<QLabel *>(QStringLiteral("infoTitle"));
    const QRect area(value->mapTo(detail.window, QPoint(0, 0)), value->size());
    const int title_left = title->mapTo(detail.window, QPoint(0, 0)).x();

    int ink_left = -1;
    int ink_right = -1;
    for (int x = area.left(); x <= area.right(); ++x) {
        for (int y = area.top(); y <= area.bottom(); ++y) {
            // A grey value under 160 counts as ink, which leaves the light background and the
            // faintest smoothing at glyph edges out. One such pixel is enough for a column, so the
            // inner loop stops there.
            if (qGray(image.pixel(x, y)) < 160) {
                if (ink_left < 0)
                    ink_left = x;
                ink_right = x;
                break;
            }
        }
    }
    // Without any ink both positions would still be -1, so this comes before the comparisons that
    // use them.
    QVERIFY(ink_left >= 0);
    // The value's text ends at the edge that faces the row's title, whatever script it is in.
    QVERIFY2(ink_right >= area.right() - 6, qPrintable(QStringLiteral("%1 of %2").arg(ink_right).arg(area.right())));
    QVERIFY(ink_right < title_left);
    // The samples are short, so their ink has to lie wholly in the half next to the title; a
    // centred or stretched text would cross the middle.
    QVERIFY(ink_left > area.center().x());
}

void TestTaskDetail::long_runs_show_whole()
{
    // A pasted run without a space, longer than any form takes, stored by another program.
    const QString description(200000, QLatin1Char('d'));
    const QString result(200000, QLatin1Char('r'));
    const int id = test_env::insert_task({{QStringLiteral("description"), description}});
    insert_followup(id, QStringLiteral("1405/09/01"), QStringLiteral("شخص"), result, QVariant());
    Detail detail(id);
    detail->show();
    auto *description_box = detail.find<QTextEdit>(QStringLiteral("descriptionBox"));
    auto *history_box = detail.find<QTextEdit>(QStringLiteral("historyBox"));
    QCOMPARE(description_box->toPlainText(), description);
    QVERIFY(history_box->toPlainText().contains(result));
    // Broken anywhere, a run costs no more to lay out than words.
    QCOMPARE(description_box->wordWrapMode(), QTextOption::WrapAnywhere);
    QCOMPARE(history_box->wordWrapMode(), QTextOption::WrapAnywhere);

    // Words keep their own breaks, and so does a long web address of a work note, up to 200
    // characters without a space; one more and the run is broken anywhere.
    for (const auto &[text, mode] :
         {std::pair{QStringLiteral("شرح کوتاه کار"), QTextOption::WrapAtWordBoundaryOrAnywhere},
          std::pair{QStringLiteral("پیوند: ") + QString(200, QLatin1Char('w')), QTextOption::WrapAtWordBoundaryOrAnywhere},
          std::pair{QStringLiteral("پیوند: ") + QString(201, QLatin1Char('w')), QTextOption::WrapAnywhere}}) {
        set_task(id, QStringLiteral("description"), text);
        // Reloads the same window, and the box pointers taken before the loop are used again, so
        // load_task() has to refill these boxes and not replace them. The mode must also switch
        // back to word breaks after the long run loaded earlier.
        detail->load_task();
        QCOMPARE(description_box->wordWrapMode(), mode);
    }
}

void TestTaskDetail::title_beyond_any_form_is_cut_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("shown");
    const QString words = QStringLiteral("گزارش ماهانه ").repeated(80);   // 1040 characters
    QTest::newRow("the longest a form saves, whole") << words.left(500) << words.left(500);
    QTest::newRow("a thousand, whole") << words.left(1000) << words.left(1000);
    QTest::newRow("longer, cut") << words << words.left(1000) + QStringLiteral("…");
    // A cut never leaves half of a character outside the Basic Multilingual Plane.
    const QString emoji = QString(999, QLatin1Char('a')) + QStringLiteral("😀😀");
    QTest::newRow("cut before a surrogate pair") << emoji << QString(999, QLatin1Char('a')) + QStringLiteral("…");
}

void TestTaskDetail::title_beyond_any_form_is_cut()
{
    // Written by another program: a wrapped label would lay a megabyte out on every resize.
    QFETCH(QString, title);
    QFETCH(QString, shown);
    Detail detail(test_env::insert_task({{QStringLiteral("title"), title}}));
    QCOMPARE(detail.find<QLabel>(QStringLiteral("taskTitle"))->text(), shown);
}

void TestTaskDetail::mark_done_confirmed()
{
    const int id = test_env::insert_task({{QStringLiteral("status"), task_status::waiting}});
    FakeOpener opener;
    Detail detail(id, &opener);
    detail->show();
    ModalAnswerer boxes;
    // Answered by a function and not by a caption, so that the box can be inspected while it is
    // open. Cancel has to be both the default and the escape button, so that Enter or Escape
    // pressed by habit does not finish the task.
    boxes.act([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        QVERIFY(box);
        QCOMPARE(box->icon(), QMessageBox::Question);
        QCOMPARE(box->defaultButton()->text(), cancel_text);
        QVERIFY(box->escapeButton());
        QCOMPARE(box->escapeButton()->text(), cancel_text);
        box->button(QMessageBox::Yes)->click();
    });
    // Second in the queue: the success message that follows the question. Answers are used in the
    // order they were queued.
    boxes.press(ok_text);
    detail->mark_done();
    QVERIFY(boxes.all_answered());
    QCOMPARE(boxes.seen().size(), size_t(2));
    QCOMPARE(boxes.seen().at(0).title, QStringLiteral("تأیید انجام کار"));
    QCOMPARE(boxes.seen().at(0).text, QStringLiteral("آیا مطمئن هستید این کار انجام شده است؟"));
    QVERIFY(boxes.seen().at(0).buttons.contains(yes_done));
    QCOMPARE(boxes.seen().at(1).title, QStringLiteral("انجام شد"));
    QCOMPARE(boxes.seen().at(1).text, QStringLiteral("کار با موفقیت انجام شد."));

    const QVariantMap row = form_fixture::task(id);
    QCOMPARE(row.value("status").toString(), task_status::done);
    QCOMPARE(row.value("done_date").toString(), today);
    // The next follow-up date is still the one the task was inserted with, so finishing a task
    // sets its status and done date and leaves its plan alone.
    QCOMPARE(row.value("next_follow_date").toString(), QStringLiteral("1405/09/20"));
    // One write, one reload of the opener. The checks after it show that the window has refreshed
    // itself too, without being reopened.
    QCOMPARE(opener.loads, 1);
    QVERIFY(detail.find<QLabel>(QStringLiteral("statusBadgeDone")));
    QVERIFY(!detail.shown(detail.button("doneButton")));
    QVERIFY(detail.shown(detail.button("restoreButton")));
    QVERIFY(!detail.button("followButton")->isEnabled());
}

void TestTaskDetail::question_declined_changes_nothing_data()
{
    QTest::addColumn<bool>("restore");
    QTest::addColumn<bool>("escape");
    QTest::newRow("done, cancel pressed") << false << false;
    QTest::newRow("done, escape") << false << true;
    QTest::newRow("restore, cancel pressed") << true << false;
    QTest::newRow("restore, escape") << true << true;
}

void TestTaskDetail::question_declined_changes_nothing()
{
    QFETCH(bool, restore);
    QFETCH(bool, escape);
    const int id = test_env::insert_task({{QStringLiteral("status"), restore ? task_status::done : task_status::open},
                                {QStringLiteral("done_date"), restore ? QVariant(QStringLiteral("1405/09/10")) : QVariant()},
                                {QStringLiteral("next_follow_date"), QString()}});
    // The whole row is kept and compared afterwards, so a write to any column shows, not just one
    // to the status. The next follow-up date starts out empty, which makes a date filled in by
    // mistake visible.
    const QVariantMap before = form_fixture::task(id);
    FakeOpener opener;
    Detail detail(id, &opener);
    detail->show();
    ModalAnswerer boxes;
    // Escape is sent to the box as a key, because it is a different way out from pressing the
    // cancel button and has to end in the same refusal.
    if (escape)
        boxes.act([](QWidget *modal) { QTest::keyClick(modal, Qt::Key_Escape); });
    else
        boxes.press(cancel_text);
    if (restore)
        detail->restore_task();
    else
        detail->mark_done();
    QVERIFY(boxes.all_answered());
    QCOMPARE(boxes.seen().size(), size_t(1));
    if (restore) {
        QCOMPARE(boxes.seen().at(0).title, QStringLiteral("بازگرداندن کار"));
        QCOMPARE(boxes.seen().at(0).text, QStringLiteral("آیا می‌خواهید این کار دوباره به وضعیت باز برگردد؟"));
        QVERIFY(boxes.seen().at(0).buttons.contains(yes_restore));
    }
    QCOMPARE(form_fixture::task(id), before);
    QCOMPARE(opener.loads, 0);
}

void TestTaskDetail::mark_done_on_a_task_done_meanwhile()
{
    const int id = test_env::insert_task();
    FakeOpener opener;
    Detail detail(id, &opener);
    detail->show();
    // The window was loaded before these changes and still shows the task as not done, so
    // mark_done() asks its question from an outdated view and meets the finished task only when it
    // tries to write.
    set_task(id, QStringLiteral("status"), task_status::done);
    set_task(id, QStringLiteral("done_date"), QStringLiteral("1405/09/10"));
    ModalAnswerer boxes;
    boxes.press(yes_done);
    detail->mark_done();
    QVERIFY(boxes.all_answered());
    // No success box for a write that did not happen, and the day it was done stays.
    QCOMPARE(boxes.seen().size(), size_t(1));
    QCOMPARE(form_fixture::task(id).value("done_date").toString(), QStringLiteral("1405/09/10"));
    // The opener is told to reload although this window wrote nothing, because the stored task is
    // no longer what either of them may be showing.
    QCOMPARE(opener.loads, 1);
    QVERIFY(detail.find<QLabel>(QStringLiteral("statusBadgeDone")));
}

void TestTaskDetail::restore_in_the_same_window()
{
    const int id = test_env::insert_task({{QStringLiteral("status"), task_status::done},
                                {QStringLiteral("done_date"), QStringLiteral("1405/09/10")}});
    Detail detail(id);
    detail->show();
    ModalAnswerer boxes;
    boxes.press(yes_restore).press(ok_text);
    detail->restore_task();
    QVERIFY(boxes.all_answered());
    QVERIFY(detail.find<QLabel>(QStringLiteral("statusBadgeOpen")));
    // Badges are told apart by object name, so the old name has to be gone; otherwise the window
    // would hold two badges after the change.
    QVERIFY(!detail.find<QLabel>(QStringLiteral("statusBadgeDone")));
    QCOMPARE(detail.value(QStringLiteral("وضعیت")), task_status::open);
    QVERIFY(detail.shown(detail.button("doneButton")));
    QVERIFY(!detail.shown(detail.button("restoreButton")));
    QVERIFY(detail.button("followButton")->isEnabled());

    // And done again from the same window.
    ModalAnswerer again;
    again.press(yes_done).press(ok_text);
    detail->mark_done();
    QVERIFY(again.all_answered());
    QVERIFY(detail.find<QLabel>(QStringLiteral("statusBadgeDone")));
    QCOMPARE(form_fixture::task(id).value("done_date").toString(), today);
}

void TestTaskDetail::restore_on_a_task_reopened_meanwhile()
{
    const int id = test_env::insert_task({{QStringLiteral("status"), task_status::done},
                                {QStringLiteral("next_follow_date"), QString()}});
    FakeOpener opener;
    Detail detail(id, &opener);
    detail->show();
    set_task(id, QStringLiteral("status"), task_status::waiting);
    ModalAnswerer boxes;
    boxes.press(yes_restore);
    detail->restore_task();
    QVERIFY(boxes.all_answered());
    QCOMPARE(boxes.seen().size(), size_t(1));
    const QVariantMap row = form_fixture::task(id);
    // The task was reopened as waiting elsewhere. A restore that wrote regardless would set it to
    // open, so the kept status and the still empty follow-up date prove that the write was
    // skipped, while the window and its opener catch up with the stored state.
    QCOMPARE(row.value("status").toString(), task_status::waiting);
    QCOMPARE(row.value("next_follow_date").toString(), QString());
    QCOMPARE(opener.loads, 1);
    QVERIFY(detail.find<QLabel>(QStringLiteral("statusBadgeWaiting")));
}

void TestTaskDetail::deleted_task_warns_and_stores_nothing_data()
{
    QTest::addColumn<bool>("restore");
    QTest::newRow("done") << false;
    QTest::newRow("restore") << true;
}

// Both actions have to notice that their row is gone. The question still appears, because the
// window learns of the deletion only after the answer; then an error takes the place of the
// success message.
void TestTaskDetail::deleted_task_warns_and_stores_nothing()
{
    QFETCH(bool, restore);
    const int id = test_env::insert_task({{QStringLiteral("status"), restore ? task_status::done : task_status::open}});
    insert_followup(id, QStringLiteral("1405/09/02"), QStringLiteral("شخص"), QStringLiteral("نتیجه"),
                    QStringLiteral("1405/09/05"));
    FakeOpener opener;
    Detail detail(id, &opener);
    detail->show();
    // Deleted in the all-tasks view while this window is open, with its follow-ups.
    delete_row(id);
    {
        Connection db;
        db.exec(QStringLiteral("DELETE FROM followups WHERE task_id = ?"), {id});
        db.commit();
    }
    ModalAnswerer boxes;
    boxes.press(restore ? yes_restore : yes_done).press(ok_text);
    if (restore)
        detail->restore_task();
    else
        detail->mark_done();
    QVERIFY(boxes.all_answered());
    QCOMPARE(boxes.seen().size(), size_t(2));
    QCOMPARE(boxes.seen().at(1).title, QStringLiteral("خطا"));
    QCOMPARE(boxes.seen().at(1).text, missing_text);
    // Zero rows in both tables show that the action did not bring the task back and left no
    // follow-up behind for a task that no longer exists.
    QCOMPARE(form_fixture::count(QStringLiteral("tasks")), 0);
    QCOMPARE(form_fixture::count(QStringLiteral("followups")), 0);
    // Nothing was stored, so the opener is not asked to reload, and the window stays open with
    // what it last showed.
    QCOMPARE(opener.loads, 0);
    QVERIFY(detail->isVisible());
}

void TestTaskDetail::failed_write_warns_data()
{
    QTest::addColumn<bool>("restore");
    QTest::newRow("done") << false;
    QTest::newRow("restore") << true;
}

void TestTaskDetail::failed_write_warns()
{
    QFETCH(bool, restore);
    const int id = test_env::insert_task({{QStringLiteral("status"), restore ? task_status::done : task_status::open},
                                {QStringLiteral("next_follow_date"), QString()}});
    const QVariantMap before = form_fixture::task(id);
    FakeOpener opener;
    Detail detail(id, &opener);
    detail->show();
    // Called after the insert and after the window has loaded, so that the one thing to fail is
    // the update made by the action itself.
    form_fixture::make_task_updates_fail();
    ModalAnswerer boxes;
    boxes.press(restore ? yes_restore : yes_done).press(ok_text);
    if (restore)
        detail->restore_task();
    else
        detail->mark_done();
    QVERIFY(boxes.all_answered());
    QCOMPARE(boxes.seen().size(), size_t(2));
    QCOMPARE(boxes.seen().at(1).title, QStringLiteral("خطا"));
    QVERIFY(boxes.seen().at(1).text.startsWith(QStringLiteral("ذخیره در پایگاه داده انجام نشد.")));
    // The row is unchanged after the error, so a failed action leaves no half-written mix of
    // status and dates.
    QCOMPARE(form_fixture::task(id), before);
    QCOMPARE(opener.loads, 0);
}

void TestTaskDetail::opener_closed_meanwhile_is_not_called()
{
    const int id = test_env::insert_task();
    auto *opener = new FakeOpener;
    Detail detail(id, opener);
    detail->show();
    // Qt drops an object's connections when it is destroyed, so the signals sent below reach
    // nobody. The window must not use its opener pointer from here on without noticing that the
    // object is gone.
    delete opener;   // the day view was closed while its detail window stayed open
    ModalAnswerer boxes;
    boxes.press(yes_done).press(ok_text);
    detail->mark_done();
    QVERIFY(boxes.all_answered());
    QCOMPARE(form_fixture::task(id).value("status").toString(), task_status::done);
    // Called directly in place of saving a form. It notifies and then closes the window, so both
    // halves have to work without an opener.
    detail->after_followup_saved();
    process_deferred_deletes();
    QVERIFY(detail.window.isNull());
}

void TestTaskDetail::opener_without_load_tasks()
{
    const int id = test_env::insert_task();
    QWidget opener;
    // A plain QWidget gets no connections from the wrapper, so the action has to complete and
    // refresh this window without relying on anything the opener offers.
    Detail detail(id, &opener);
    detail->show();
    ModalAnswerer boxes;
    boxes.press(yes_done).press(ok_text);
    detail->mark_done();
    QVERIFY(boxes.all_answered());
    QCOMPARE(form_fixture::task(id).value("status").toString(), task_status::done);
    QVERIFY(detail.find<QLabel>(QStringLiteral("statusBadgeDone")));
}

void TestTaskDetail::followup_reloads_the_opener_and_closes()
{
    const int id = test_env::insert_task();
    FakeOpener opener;
    Detail detail(id, &opener);
    detail->show();
    detail.button("followButton")->click();
    // Picked from the open windows by task id, because the form is a window of its own and not a
    // child that could be found inside the detail window.
    FollowUpForm *form = nullptr;
    for (FollowUpForm *candidate : test_windows::open_windows<FollowUpForm>())
        if (candidate->task_id == id)
            form = candidate;
    QVERIFY(form);
    QVERIFY(form->isVisible());
    // Taken before the save, because the form deletes itself afterwards and the plain pointer
    // would then be left dangling.
    QPointer<FollowUpForm> form_alive(form);
    form->findChild<QLineEdit *>(QStringLiteral("personInput"))->setText(QStringLiteral("آقای احمدی"));
    form->findChild<QTextEdit *>(QStringLiteral("resultInput"))->setPlainText(QStringLiteral("پاسخ رسید"));
    form->findChild<DateInput *>(QStringLiteral("nextInput"))->input->setText(QStringLiteral("1405/10/05"));
    // The save runs while this object is constructed, boxes included, so the fields have to be
    // filled before this line and the results can be checked right after it.
    const form_fixture::ConfirmedSave boxes(*form);
    QVERIFY(boxes.all_answered());
    // The saved form reports to the detail window, which passes a single reload on to its opener
    // before closing.
    QCOMPARE(opener.loads, 1);
    // The user is back at the opener, which offers the follow-up's undo.
    QCOMPARE(opener.undo_offers, QStringList{QStringLiteral("پیگیری ثبت شد.")});
    process_deferred_deletes();
    QVERIFY(detail.window.isNull());
    QVERIFY(form_alive.isNull());
    QCOMPARE(form_fixture::task(id).value("status").toString(), task_status::waiting);
    QCOMPARE(form_fixture::count(QStringLiteral("followups")), 1);
}

void TestTaskDetail::edit_reloads_this_window_only()
{
    const int id = test_env::insert_task();
    FakeOpener opener;
    Detail detail(id, &opener);
    detail->show();
    detail.button("editButton")->click();
    EditTask *form = test_windows::newest_window<EditTask>();
    QVERIFY(form);
    form->findChild<QLineEdit *>(QStringLiteral("titleInput"))->setText(QStringLiteral("عنوان تازه"));
    const form_fixture::ConfirmedSave boxes(*form);
    QVERIFY(boxes.all_answered());
    QCOMPARE(detail.find<QLabel>(QStringLiteral("taskTitle"))->text(), QStringLiteral("عنوان تازه"));
    // Unlike a saved follow-up, an edit keeps this window open and refreshes it in place, and the
    // opener is not notified.
    QCOMPARE(opener.loads, 0);
    QVERIFY(detail->isVisible());
}

void TestTaskDetail::edit_form_saves_after_this_window_closed()
{
    const int id = test_env::insert_task();
    Detail detail(id);
    detail->show();
    detail->open_edit();
    detail->open_followup();
    // Both forms are held by QPointer, so the check after it fails cleanly if one was not opened,
    // and a form destroyed together with the detail window would turn null instead of dangling.
    QPointer<EditTask> edit = test_windows::newest_window<EditTask>();
    QPointer<FollowUpForm> followup = test_windows::newest_window<FollowUpForm>();
    QVERIFY(edit && followup);
    // The forms have to outlive the window that opened them: being its children would destroy them
    // here, and with them whatever the user had typed. Saving below also sends their signals to a
    // window that no longer exists.
    detail->close();
    process_deferred_deletes();
    QVERIFY(detail.window.isNull());

    edit->findChild<QLineEdit *>(QStringLiteral("titleInput"))->setText(QStringLiteral("بعد از بستن"));
    const form_fixture::ConfirmedSave edit_saved(*edit);
    QVERIFY(edit_saved.all_answered());
    QCOMPARE(form_fixture::task(id).value("title").toString(), QStringLiteral("بعد از بستن"));

    followup->findChild<QTextEdit *>(QStringLiteral("resultInput"))->setPlainText(QStringLiteral("پاسخ رسید"));
    followup->findChild<DateInput *>(QStringLiteral("nextInput"))->input->setText(QStringLiteral("1405/10/05"));
    const form_fixture::ConfirmedSave followup_saved(*followup);
    QVERIFY(followup_saved.all_answered());
    QCOMPARE(form_fixture::count(QStringLiteral("followups")), 1);
}

// Whether a question comes first depends on the kind of file: a program, script or shortcut suffix
// in either letter case, or an execute bit on a file without a suffix. A document opens straight
// away, even with characters in its name that a command shell would treat specially. The answer
// "escape" is no caption but a sign to press the key.
void TestTaskDetail::open_attachment_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("executable");
    QTest::addColumn<bool>("asks");
    QTest::addColumn<QString>("answer");   // empty when nothing is asked
    QTest::addColumn<bool>("opened");

    QTest::newRow("a document with & and spaces") << QStringLiteral("نامه & پیوست ^ 100%.pdf") << false << false
                                                  << QString() << true;
    QTest::newRow("a program, declined") << QStringLiteral("setup.exe") << false << true << cancel_text << false;
    QTest::newRow("a program, upper-case suffix, escape") << QStringLiteral("RUN.BAT") << false << true
                                                          << QStringLiteral("escape") << false;
    QTest::newRow("a script, accepted") << QStringLiteral("start.ps1") << false << true
                                        << QStringLiteral("بله، باز شود") << true;
    QTest::newRow("a shortcut, declined") << QStringLiteral("report.lnk") << false << true << cancel_text << false;
    QTest::newRow("a shell script without execute bits, declined") << QStringLiteral("run.sh") << false << true
                                                                   << cancel_text << false;
#ifndef Q_OS_WIN
    // Names Windows itself could not create, but which may arrive from elsewhere.
    QTest::newRow("a program with trailing dots and spaces") << QStringLiteral("setup.exe. .") << false << true
                                                             << cancel_text << false;
    // This name has no suffix, so the execute bit is the sole reason to ask. The row is left out
    // on Windows, where files carry no such bit.
    QTest::newRow("an executable file, declined") << QStringLiteral("tool") << true << true << cancel_text << false;
#endif
}

void TestTaskDetail::open_attachment()
{
    QFETCH(QString, name);
    QFETCH(bool, executable);
    QFETCH(bool, asks);
    QFETCH(QString, answer);
    QFETCH(bool, opened);

    QTemporaryDir dir;
    const QString path = write_file(QDir(dir.path()), name, executable);
    QVERIFY(!path.isEmpty());
    FakeFileOpener viewer;
    Detail detail(test_env::insert_task({{QStringLiteral("file_path"), path}}));
    detail->show();
    QVERIFY(detail.button("attachmentButton")->isEnabled());

    ModalAnswerer boxes;
    if (answer == QStringLiteral("escape"))
        boxes.act([](QWidget *modal) { QTest::keyClick(modal, Qt::Key_Escape); });
    else if (!answer.isEmpty())
        boxes.press(answer);
    detail.button("attachmentButton")->click();
    QVERIFY(boxes.all_answered());
    // With no question expected nothing was queued, and the count of zero proves that the document
    // was opened without one.
    QCOMPARE(boxes.seen().size(), size_t(asks ? 1 : 0));
    if (asks) {
        QCOMPARE(boxes.seen().at(0).title, QStringLiteral("باز کردن فایل"));
        QVERIFY(boxes.seen().at(0).buttons.contains(cancel_text));
    }
    // The whole native path as one value, nothing quoted or split.
    QCOMPARE(viewer.opened, opened ? QStringList{QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath())}
                                   : QStringList{});
}

void TestTaskDetail::attachment_deleted_after_loading_warns()
{
    QTemporaryDir dir;
    const QString path = write_file(QDir(dir.path()), QStringLiteral("نامه.pdf"));
    FakeFileOpener viewer;
    Detail detail(test_env::insert_task({{QStringLiteral("file_path"), path}}));
    detail->show();
    // Removed once the window has found it, so the button is still enabled; opening has to look
    // for the file again instead of trusting the result from loading.
    QVERIFY(QFile::remove(path));
    ModalAnswerer boxes;
    boxes.press(ok_text);
    detail->open_attachment();
    QVERIFY(boxes.all_answered());
    QCOMPARE(boxes.seen().size(), size_t(1));
    QCOMPARE(boxes.seen().at(0).title, QStringLiteral("خطا"));
    QCOMPARE(boxes.seen().at(0).text, QStringLiteral("فایل پیدا نشد"));
    QVERIFY(viewer.opened.isEmpty());
}

void TestTaskDetail::relative_path_is_no_file()
{
    // A file of that name in the working folder is not the attachment another machine stored.
    const QString name = QStringLiteral("نامه نسبی.pdf");
    // The file really has to exist in the working folder. If writing it failed, the window would
    // report no attachment for the wrong reason and the case would prove nothing.
    QVERIFY(!write_file(QDir::current(), name).isEmpty());
    FakeFileOpener viewer;
    Detail detail(test_env::insert_task({{QStringLiteral("file_path"), name}}));
    detail->show();
    QCOMPARE(detail.find<QLabel>(QStringLiteral("attachmentLabel"))->text(),
             QStringLiteral("فایل ضمیمه‌ای ثبت نشده است."));
    QVERIFY(!detail.button("attachmentButton")->isEnabled());
    ModalAnswerer boxes;
    boxes.press(ok_text);
    // Called directly because the disabled button would swallow a click. The path is refused here
    // as well, so the rule does not depend on the button's state.
    detail->open_attachment();
    QVERIFY(boxes.all_answered());
    QCOMPARE(boxes.seen().at(0).text, QStringLiteral("فایل پیدا نشد"));
    QVERIFY(viewer.opened.isEmpty());
    QFile::remove(QDir::current().filePath(name));
}

void TestTaskDetail::viewer_that_cannot_start_warns()
{
    QTemporaryDir dir;
    const QString path = write_file(QDir(dir.path()), QStringLiteral("نامه.pdf"));
    FakeFileOpener viewer(false);
    Detail detail(test_env::insert_task({{QStringLiteral("file_path"), path}}));
    detail->show();
    ModalAnswerer boxes;
    boxes.press(ok_text);
    detail->open_attachment();
    QVERIFY(boxes.all_answered());
    QCOMPARE(boxes.seen().size(), size_t(1));
    QCOMPARE(boxes.seen().at(0).title, QStringLiteral("خطا"));
    QCOMPARE(boxes.seen().at(0).text, QStringLiteral("امکان باز کردن فایل وجود ندارد"));
    // The file was handed over once and the refusal reported once; there is no second attempt
    // behind the warning.
    QCOMPARE(viewer.opened.size(), 1);
}

// A path that starts with two slashes or two backslashes counts as a network path. In the last row
// each backslash is doubled for C++, so the stored text begins with two of them.
void TestTaskDetail::shared_attachment_looked_for_once_shown_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("found");
    QTest::newRow("found") << QStringLiteral("//server/share/نامه.pdf") << true;
    QTest::newRow("not there") << QStringLiteral("//server/share/نامه.pdf") << false;
    QTest::newRow("as Windows writes it") << QStringLiteral("\\\\server\\share\\نامه.pdf") << true;
}

void TestTaskDetail::shared_attachment_looked_for_once_shown()
{
    QFETCH(QString, path);
    QFETCH(bool, found);
    // The share stays silent until answer() is called, which holds the window in its checking
    // state long enough to be examined.
    SlowShare share(found);
    Detail detail(test_env::insert_task({{QStringLiteral("file_path"), path}}));
    QLabel *label = detail.find<QLabel>(QStringLiteral("attachmentLabel"));
    const QString checking = QStringLiteral("در حال بررسی فایل…");
    QCOMPARE(label->text(), checking);
    QVERIFY(!detail.button("attachmentButton")->isEnabled());
    // Nothing is asked during construction: the search begins when the window is shown, so
    // building a window does not touch the network.
    QCOMPARE(share.asked(), QStringList());

    detail->show();
    // The request comes from another thread, so it has to be waited for. The comparison also
    // requires the path to arrive exactly as stored, backslashes included, and to be asked for
    // once.
    QTRY_COMPARE_WITH_TIMEOUT(share.asked(), QStringList{path}, test_env::wait_guard_ms);
    QVERIFY(!share.asked_on_gui_thread());
    // The window goes on while the share is silent.
    QCoreApplication::processEvents();
    QCOMPARE(label->text(), checking);
    QVERIFY(!detail.button("attachmentButton")->isEnabled());

    share.answer();
    // Waits for the text to change at all and leaves the exact comparison to the next line, so a
    // wrong result fails with both texts shown instead of as a timeout.
    QTRY_VERIFY_WITH_TIMEOUT(label->text() != checking, test_env::wait_guard_ms);
    QCOMPARE(label->text(), found ? form_parts::file_name_of(path) : QStringLiteral("فایل ضمیمه‌ای ثبت نشده است."));
    QCOMPARE(detail.button("attachmentButton")->isEnabled(), found);
}

void TestTaskDetail::shared_answer_after_a_reload_or_close_is_dropped_data()
{
    QTest::addColumn<bool>("close");
    QTest::newRow("reloaded with a local file") << false;
    QTest::newRow("closed") << true;
}

void TestTaskDetail::shared_answer_after_a_reload_or_close_is_dropped()
{
    QFETCH(bool, close);
    QTemporaryDir dir;
    const QString local = write_file(QDir(dir.path()), QStringLiteral("پیوست.pdf"));
    // The share will answer that the file is not there. If that late answer were applied to the
    // reloaded window, it would replace the local file's name and disable the button, so the
    // mistake would be visible. It also shows that the local file is not looked for through this
    // hook.
    SlowShare share(false);
    const int id = test_env::insert_task({{QStringLiteral("file_path"), QStringLiteral("//server/share/نامه.pdf")}});
    Detail detail(id);
    detail->show();
    // The probe has to be under way before the window is closed or reloaded; otherwise there would
    // be no late answer to drop.
    QTRY_COMPARE_WITH_TIMEOUT(share.asked().size(), 1, test_env::wait_guard_ms);
    if (close) {
        detail->close();
        process_deferred_deletes();
        // From here on the wrapper has no window. What remains to be shown in this branch is that
        // an answer for a destroyed window arrives without harm.
        QVERIFY(!detail.window);
    } else {
        set_task(id, QStringLiteral("file_path"), local);
        detail->load_task();
    }
    share.answer();
    let_the_answer_arrive(share, 1);
    if (!close) {
        QCOMPARE(detail.find<QLabel>(QStringLiteral("attachmentLabel"))->text(), QStringLiteral("پیوست.pdf"));
        QVERIFY(detail.button("attachmentButton")->isEnabled());
    }
}

void TestTaskDetail::shared_attachment_looked_for_again_when_opened_data()
{
    QTest::addColumn<bool>("still_there");
    QTest::newRow("still there") << true;
    QTest::newRow("gone meanwhile") << false;
}

void TestTaskDetail::shared_attachment_looked_for_again_when_opened()
{
    QFETCH(bool, still_there);
    const QString path = QStringLiteral("//server/share/نامه.pdf");
    // Found and answering at once, so the first search finishes without help and the case can
    // concentrate on the second.
    SlowShare share(true, true);
    FakeFileOpener viewer;
    Detail detail(test_env::insert_task({{QStringLiteral("file_path"), path}}));
    detail->show();
    QTRY_VERIFY_WITH_TIMEOUT(detail.button("attachmentButton")->isEnabled(), test_env::wait_guard_ms);

    // Changed only after the enabled button has proved that the first answer arrived, so the first
    // search reports the file as found and the second gets the new value.
    share.set_found(still_there);
    ModalAnswerer boxes;
    if (!still_there)
        boxes.press(ok_text);
    detail.button("attachmentButton")->click();
    // The click returns at once: the share is asked off the GUI thread.
    QVERIFY(!detail.button("attachmentButton")->isEnabled());
    // Two requests in all, one from showing the window and one from the click. The earlier answer
    // is not reused, since a file on a share can disappear at any time.
    QTRY_COMPARE_WITH_TIMEOUT(share.asked().size(), 2, test_env::wait_guard_ms);
    QVERIFY(!share.asked_on_gui_thread());
    if (still_there) {
        QTRY_COMPARE_WITH_TIMEOUT(viewer.opened,
                                  QStringList{QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath())},
                                  test_env::wait_guard_ms);
        // The button comes back after a successful opening, so the file can be opened again; in
        // the other branch it stays disabled, because there is no longer a file to open.
        QVERIFY(detail.button("attachmentButton")->isEnabled());
    } else {
        // Waits for a box to have been seen as well as for the queue to be done, because the
        // warning appears only after the worker's answer has reached the GUI thread.
        QTRY_VERIFY_WITH_TIMEOUT(boxes.all_answered() && !boxes.seen().empty(), test_env::wait_guard_ms);
        QCOMPARE(boxes.seen().at(0).text, QStringLiteral("فایل پیدا نشد"));
        QVERIFY(viewer.opened.isEmpty());
        QVERIFY(!detail.button("attachmentButton")->isEnabled());
    }
}

// The sizes fit 72% of the available width and 86% of the height, rounded down, then held between
// 760 x 600 and 1100 x 820. For 1366 x 756 that is 983.52 and 650.16, giving 983 x 650. One pixel
// less in height gives 649.3, so 649, which is compact. A width of 1138 gives 819.36, so 819,
// compact because of the width. An empty rectangle falls back to 900 x 700.
void TestTaskDetail::initial_size_data()
{
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("compact");
    QTest::newRow("no screen") << QRect() << QSize(900, 700) << false;
    QTest::newRow("large screen, capped") << QRect(0, 0, 1920, 1040) << QSize(1100, 820) << false;
    QTest::newRow("small screen, floored") << QRect(0, 0, 1000, 650) << QSize(760, 600) << true;
    QTest::newRow("height 756 opens wide") << QRect(0, 0, 1366, 756) << QSize(983, 650) << false;
    QTest::newRow("height 755 opens compact") << QRect(0, 0, 1366, 755) << QSize(983, 649) << true;
    QTest::newRow("width 1138 opens compact") << QRect(0, 0, 1138, 900) << QSize(819, 774) << true;
}

void TestTaskDetail::initial_size()
{
    QFETCH(QRect, available);
    QFETCH(QSize, size);
    QFETCH(bool, compact);
    // Works on the sizing rules alone, without building a window, so screens of any size can be
    // tried on any machine.
    QCOMPARE(TaskDetail::sizing.initial_size(available), size);
    QCOMPARE(TaskDetail::sizing.is_compact(size), compact);
}

// The wide layout needs at least 820 in width and 650 in height together. The first and last rows
// each miss one limit by a single pixel while the other side has room to spare, and the middle row
// meets both exactly.
void TestTaskDetail::layout_follows_the_size_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("compact");
    QTest::newRow("819 x 700") << QSize(819, 700) << true;
    QTest::newRow("820 x 650") << QSize(820, 650) << false;
    QTest::newRow("900 x 649") << QSize(900, 649) << true;
}

void TestTaskDetail::layout_follows_the_size()
{
    QFETCH(QSize, size);
    QFETCH(bool, compact);
    Detail detail(test_env::insert_task());
    // Shown before it is resized, because a visible widget gets its resize event at once, while a
    // hidden one would get it only on being shown and the checks right after resize() would see
    // the old layout.
    detail->show();
    QLabel *icon = detail.find<QLabel>(QStringLiteral("headerIcon"));
    QFrame *header = detail.find<QFrame>(QStringLiteral("headerCard"));
    // An empty name matches any object name, so this takes the first scroll area found in the
    // window.
    QLayout *content = detail.find<QScrollArea>(QString())->widget()->layout();
    QLayout *bar = detail.find<QFrame>(QStringLiteral("bottomBar"))->layout();
    // Covers all that changes with the layout: icon size, margins, spacing, button heights and the
    // header's style sheet. Hidden buttons are measured as well, since done and restore trade
    // places later and have to match by then.
    const auto check = [&](bool is_compact) {
        QCOMPARE(icon->size(), is_compact ? QSize(46, 46) : QSize(56, 56));
        QCOMPARE(content->contentsMargins(), is_compact ? QMargins(14, 14, 14, 12) : QMargins(24, 22, 24, 18));
        QCOMPARE(content->spacing(), is_compact ? 10 : 16);
        QCOMPARE(bar->contentsMargins(), is_compact ? QMargins(12, 8, 12, 10) : QMargins(20, 12, 20, 14));
        QCOMPARE(bar->spacing(), is_compact ? 8 : 12);
        for (const char *name : {"editButton", "doneButton", "restoreButton", "followButton"})
            QCOMPARE(detail.button(name)->minimumHeight(), is_compact ? 40 : 48);
        QVERIFY(header->styleSheet().contains(is_compact ? QStringLiteral("14px") : QStringLiteral("16px")));
    };
    detail->resize(size);
    check(compact);
    // Into the other layout and back again.
    detail->resize(compact ? QSize(1000, 800) : QSize(700, 560));
    check(!compact);
    detail->resize(size);
    check(compact);
}

void TestTaskDetail::escape_closes()
{
    Detail detail(test_env::insert_task());
    detail->show();
    QVERIFY(QTest::qWaitForWindowExposed(detail.window));
    // Sent to the history box and not to the window, because a text box in focus receives keys
    // first and must let Escape through to the window.
    QTest::keyClick(detail.find<QTextEdit>(QStringLiteral("historyBox")), Qt::Key_Escape);
    process_deferred_deletes();
    QVERIFY(detail.window.isNull());

    // The same key sent to the window itself, on a second window since the first has been
    // destroyed by now.
    Detail second(test_env::insert_task());
    second->show();
    QTest::keyClick(second.window, Qt::Key_Escape);
    process_deferred_deletes();
    QVERIFY(second.window.isNull());
}

void TestTaskDetail::reminded_again_later_data()
{
    // Offered where the tray reminds: a meeting or webinar, or a follow-up with an hour, not done.
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("hour");   // the follow-up hour
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("offered");
    QTest::newRow("meeting") << task_type::meeting << QString() << task_status::open << true;
    QTest::newRow("webinar done") << task_type::webinar << QString() << task_status::done << false;
    QTest::newRow("call with a follow-up hour") << task_type::call << QStringLiteral("10:00") << task_status::waiting
                                                << true;
    QTest::newRow("call without one") << task_type::call << QString() << task_status::open << false;
    QTest::newRow("letter with an hour, done") << task_type::letter << QStringLiteral("10:00") << task_status::done
                                               << false;
}

void TestTaskDetail::reminded_again_later()
{
    QFETCH(QString, type);
    QFETCH(QString, hour);
    QFETCH(QString, status);
    QFETCH(bool, offered);
    // Each data row has an event date and hour, so for a call or a letter the outcome depends on
    // the follow-up hour and the status. A call without that hour gets no button although an event
    // hour is stored.
    const int id = test_env::insert_task({{QStringLiteral("task_type"), type},
                                {QStringLiteral("status"), status},
                                {QStringLiteral("event_date"), QStringLiteral("1405/09/29")},
                                {QStringLiteral("event_time"), QStringLiteral("09:30")},
                                {QStringLiteral("follow_time"), hour}});
    Detail detail(id);
    // A follow-up's hour is shown beside its date; a meeting's moment is its own.
    QCOMPARE(detail.shown(detail.row(QStringLiteral("ساعت پیگیری"))), !is_event_type(type));
    if (!is_event_type(type))
        QCOMPARE(detail.value(QStringLiteral("ساعت پیگیری")), hour.isEmpty() ? QStringLiteral("-") : hour);
    QPushButton *later = detail.button("snoozeButton");
    // Checked before leaving early, so the rows without an offer still prove that the button is
    // hidden.
    QCOMPARE(detail.shown(later), offered);
    if (!offered)
        return;
    QCOMPARE(later->text(), QStringLiteral("یادآوری ۱۰ دقیقه بعد"));

    // Pressed at 09:00: the tray's check finds the task due again at 09:10.
    ModalAnswerer boxes;
    boxes.press(ok_text);
    later->click();
    QVERIFY(boxes.all_answered());
    QCOMPARE(boxes.seen().at(0).title, QStringLiteral("یادآوری"));
    QCOMPARE(boxes.seen().at(0).text, QStringLiteral("ساعت 09:10 دوباره یادآوری می‌شود."));
    // The ten minutes run from the moment of pressing and not from the event at 09:30 or the
    // follow-up at 10:00. 1405/09/29 is 20 December 2026, so 09:00 on that day becomes 09:10.
    QCOMPARE(snooze::due_of(id), QDateTime(QDate(2026, 12, 20), QTime(9, 10)));
    // The reminder is kept outside the window, so it is cleared here to leave nothing behind for
    // the next data row.
    snooze::clear();
}

// The corner rows put the opener where exact centring would leave the screen. On an area of 1920 x
// 1040 the window is 1100 x 820; an opener centred at 10%, x = 192, would need a left edge of 192
// - 550 = -358. The middle row, x = 960, gives 410 and fits.
void TestTaskDetail::opens_centred_on_its_opener_data()
{
    // Where the opener's centre stands, as fractions of the screen's available area.
    QTest::addColumn<QPointF>("opener_at");

    QTest::newRow("opener in the middle") << QPointF(0.5, 0.5);
    QTest::newRow("opener at the top-left corner") << QPointF(0.1, 0.1);
    QTest::newRow("opener at the bottom-right corner") << QPointF(0.9, 0.9);
}

void TestTaskDetail::opens_centred_on_its_opener()
{
    QFETCH(QPointF, opener_at);

    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget opener;
    opener.resize(300, 200);
    // The rectangle is moved by its centre and the opener is then placed at its top left corner,
    // because a widget is positioned by a corner while the data gives the centre.
    QRect opener_frame(QPoint(), opener.size());
    opener_frame.moveCenter(area.topLeft() + QPoint(int(area.width() * opener_at.x()), int(area.height() * opener_at.y())));
    opener.move(opener_frame.topLeft());
    opener.show();

    // Lives on the stack, unlike in the other cases, which works because it is not closed here;
    // closing would make the window delete itself.
    TaskDetail detail(test_env::insert_task(), &opener);
    // Placed before it is shown; the frame the window manager adds is then where it was meant.
    detail.show();
    // The frame is read only after the window is on screen, since its borders may not be known
    // earlier.
    QVERIFY(QTest::qWaitForWindowExposed(&detail));
    const QRect frame = detail.frameGeometry();
    QVERIFY2(area.contains(frame), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())));
    // Centred on the opener along each side where the area leaves room for that.
    const QPoint centre = opener.frameGeometry().center();
    // Each direction is judged by itself: centring is required only where half the frame fits on
    // both sides of the opener's centre. Elsewhere the check that the frame lies inside the area
    // is all that applies. The one pixel allowed covers the rounding when odd sizes are halved.
    if (centre.x() - frame.width() / 2 >= area.left() && centre.x() + frame.width() / 2 <= area.right())
        QVERIFY(std::abs(frame.center().x() - centre.x()) <= 1);
    if (centre.y() - frame.height() / 2 >= area.top() && centre.y() + frame.height() / 2 <= area.bottom())
        QVERIFY(std::abs(frame.center().y() - centre.y()) <= 1);
}

// The moc output included after it is needed because FakeOpener and TestTaskDetail declare
// Q_OBJECT in this source file and not in a header; without it their signal and slot tables would
// be missing at link time.
KAVIMOR_TEST_MAIN(TestTaskDetail)
#include "tst_task_detail.moc"
