/*
 * Drives the dashboard page against a real database file and checks what a reader would see:
 * counter texts, opened views, forms, the report window, and sizes under the shipped look. Each
 * test starts from a pinned clock and a newly created schema, writes its rows through Connection,
 * then builds or shows a page, which does its own counting. Results are read back from labels
 * looked up by object name and title. The clock, the statement observer, the save chooser and the
 * application look are shared by the whole process, so a test that changes one restores it through
 * cleanup() or a scope guard.
 */
#include "app/look.h"
#include "store/paths.h"
#include "calendar/date_input.h"
#include "dashboard/ui_main.h"
#include "forms/form_fixture.h"
#include "forms/task_form.h"
#include "report/report_window.h"
#include "report/saving.h"
#include "store/clock.h"
#include "store/connection.h"
#include "store/vocabulary.h"
#include "support/modal.h"
#include "support/test_env.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>

namespace {

// One row of a fixture; an offset is in days from today, no value means an empty date.
struct FixtureTask {
    // A null string, as opposed to an empty one, stands for a task without a type; insert_tasks()
    // turns it into an empty QVariant.
    QString type;
    // Kept as a QVariant so that a row can hold no status at all as well as an empty or an unknown
    // text.
    QVariant status;
    std::optional<int> event_day;
    std::optional<int> follow_day;
};

// Dates are relative to the pinned clock, so with today at 1405/09/29 an offset of -1 means
// 1405/09/28. No offset gives a null string.
QString day(std::optional<int> offset)
{
    return offset ? app_clock::today().add_days(*offset).to_string() : QString();
}

void insert_tasks(const QList<FixtureTask> &tasks)
{
    // The rows go in over a connection of their own, so a page learns of them only by counting
    // again. The commit comes after the last row, outside the loop.
    Connection db;
    for (const FixtureTask &task : tasks)
        db.exec(QStringLiteral("INSERT INTO tasks (title, task_type, status, event_date, next_follow_date) "
                               "VALUES (?, ?, ?, ?, ?)"),
                {QStringLiteral("کار"), task.type.isNull() ? QVariant() : QVariant(task.type), task.status,
                 day(task.event_day), day(task.follow_day)});
    db.commit();
}

using Counts = QList<int>;

// This order fixes the meaning of a position in Counts: total, active, done, due today. shown()
// and shown_texts() both walk it, and the expected lists in the data tables rely on it.
const char *const counter_titles[] = {"کل کارها", "در حال انجام", "تکمیل شده", "سررسید امروز"};

// The text of the counter whose title reads `title`, found as the style sheet finds it; empty
// when the page has no such counter.
QString counter_text(const MainPage &page, const char *title)
{
    // Both labels are dereferenced without a check, so a card named statCard has to contain a
    // statTitle and a statValue.
    for (const StatCard *stat : page.findChildren<StatCard *>(QStringLiteral("statCard"))) {
        if (stat->findChild<QLabel *>(QStringLiteral("statTitle"))->text() == QString::fromUtf8(title))
            return stat->findChild<QLabel *>(QStringLiteral("statValue"))->text();
    }
    // The null string becomes 0 in shown(), so a missing counter can look like a zero there;
    // shown_texts() keeps the two apart.
    return QString();
}

// The four counters, in the order a reader meets them.
Counts shown(const MainPage &page)
{
    // toInt() turns any text that is not a number into 0, "—" included. Tests about unreadable
    // counters therefore compare shown_texts() instead.
    Counts counts;
    for (const char *title : counter_titles)
        counts << counter_text(page, title).toInt();
    return counts;
}

// The counting statements run since the last reset, recorded through the connection helper.
int counting_statements = 0;
// Matches the signature the observer expects. It is a plain function without captures, which is
// why its tally lives at namespace scope and has to be reset by the test.
void note_statement(const QString &sql, const QVariantList &)
{
    // The match is on the literal text, case included. "INSERT INTO tasks" does not contain it, so
    // rows written by insert_tasks() leave the tally alone.
    if (sql.contains(QLatin1String("FROM tasks")))
        ++counting_statements;
}

// The counters as the user reads them, "—" included.
QStringList shown_texts(const MainPage &page)
{
    QStringList texts;
    for (const char *title : counter_titles)
        texts << counter_text(page, title);
    return texts;
}

// Opens the protected seam through which the views take the page's place.
class PageWithViews : public MainPage {
public:
    using MainPage::show_view_in_place;
};

} // namespace

// The macro specialises a Qt template in the global namespace, so it has to stand outside the
// unnamed namespace that holds the struct.
Q_DECLARE_METATYPE(FixtureTask)

class TestMainPage : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls init() before and cleanup() after each data row, and does not run them as
    // tests. A slot ending in _data fills the table for the slot of the same name, so the two
    // names must change together.
    void init();
    void cleanup();
    void counters_data();
    void counters();
    void database_errors_data();
    void database_errors();
    void first_showing_counts_only_when_needed_data();
    void first_showing_counts_only_when_needed();
    void closing_a_view_brings_the_page_back_recounted();
    void saving_a_new_task_recounts();
    void navigation_cards_open_the_views_data();
    void navigation_cards_open_the_views();
    void card_clicks_data();
    void card_clicks();
    void report_entry_opens_one_window_data();
    void report_entry_opens_one_window();
    void all_tasks_export_reaches_the_save_dialog();
    void fits_with_the_real_look_data();
    void fits_with_the_real_look();
};

// The clock is set before anything reads a date, and the new folder comes before the schema, so
// that a row begins with an empty tasks table. A count left by an earlier row would upset the
// exact figures expected below.
void TestMainPage::init()
{
    // 1405/09/29
    app_clock::set_now(QDateTime(QDate(2026, 12, 20), QTime(10, 0)));
    test_env::fresh_data_folder();
    test_env::create_schema();
}

// Runs after a failed row too, so a pinned or advanced clock does not carry over into what
// follows.
void TestMainPage::cleanup() { app_clock::reset(); }

// The rows pin down which date decides "due today": the event date for meetings and webinars, the
// follow-up date for the other types used here. A done task is not due, and an overdue one is not
// due today.
void TestMainPage::counters_data()
{
    QTest::addColumn<QList<FixtureTask>>("tasks");
    QTest::addColumn<Counts>("expected");  // total, active, done, due today

    const QString open = task_status::open;
    const QString waiting = task_status::waiting;
    const QString done = task_status::done;
    QTest::newRow("empty") << QList<FixtureTask>{} << Counts{0, 0, 0, 0};
    QTest::newRow("meeting dated today") << QList<FixtureTask>{{task_type::meeting, open, 0, {}}}
                                         << Counts{1, 1, 0, 1};
    QTest::newRow("webinar dated today") << QList<FixtureTask>{{task_type::webinar, waiting, 0, {}}}
                                         << Counts{1, 1, 0, 1};
    QTest::newRow("letter followed up today") << QList<FixtureTask>{{task_type::letter, open, {}, 0}}
                                              << Counts{1, 1, 0, 1};
    QTest::newRow("letter followed up yesterday is overdue, not due")
        << QList<FixtureTask>{{task_type::letter, open, {}, -1}} << Counts{1, 1, 0, 0};
    // The event is tomorrow and the follow-up is today. Reading the wrong column would give 1 in
    // the last place instead of 0.
    QTest::newRow("meeting goes by its event date, not the follow-up date")
        << QList<FixtureTask>{{task_type::meeting, open, 1, 0}} << Counts{1, 1, 0, 0};
    QTest::newRow("call goes by its follow-up date, not the event date")
        << QList<FixtureTask>{{task_type::call, open, 0, 1}} << Counts{1, 1, 0, 0};
    QTest::newRow("done today is not due") << QList<FixtureTask>{{task_type::letter, done, {}, 0}}
                                           << Counts{1, 0, 1, 0};
    QTest::newRow("null status counts as not done")
        << QList<FixtureTask>{{task_type::letter, QVariant(), {}, 0}} << Counts{1, 1, 0, 1};
    // Any status other than done is not done, on whichever side of it the text sorts.
    QTest::newRow("empty status is not done") << QList<FixtureTask>{{task_type::letter, QString(QLatin1String("")), {}, 0}}
                                              << Counts{1, 1, 0, 1};
    // The last text ends in a space and still has to count as active, so the status is compared
    // exactly, without trimming. All three are followed up today, hence 3 due.
    QTest::newRow("status of some other text is not done")
        << QList<FixtureTask>{{task_type::letter, QStringLiteral("بسته"), {}, 0},
                              {task_type::call, QStringLiteral("ي"), {}, 0},
                              {task_type::note, QStringLiteral("انجام شد "), {}, 0}}
        << Counts{3, 3, 0, 3};
    // Both dates are today, so whichever column was consulted would match; the 0 shows that a task
    // without a type is left out of the due count while still counting as active.
    QTest::newRow("null type is due on no day")
        << QList<FixtureTask>{{QString(), open, 0, 0}} << Counts{1, 1, 0, 0};
    // Two of the six are done, which leaves 4 active. Due today are the note, the untouched-status
    // task and the open meeting, giving 3; the call from two days ago is overdue and the meeting
    // that is done drops out.
    QTest::newRow("mixed") << QList<FixtureTask>{{task_type::letter, done, {}, -3},
                                                 {task_type::note, open, {}, 0},
                                                 {task_type::call, waiting, {}, -2},
                                                 {task_type::meeting, done, 0, {}},
                                                 {task_type::other, QVariant(), {}, 0},
                                                 {task_type::meeting, open, 0, {}}}
                           << Counts{6, 4, 2, 3};
}

void TestMainPage::counters()
{
    QFETCH(QList<FixtureTask>, tasks);
    QFETCH(Counts, expected);
    // The rows must be in place before the page is built, because the constructor does the
    // counting and this test does not show or refresh the page.
    insert_tasks(tasks);
    MainPage page;
    QCOMPARE(shown(page), expected);
}

void TestMainPage::database_errors_data()
{
    QTest::addColumn<QString>("broken_schema");
    QTest::addColumn<QStringList>("expected");   // a counter that could not be read shows "—"
    // This schema mentions neither "status" nor "tasks", so database_errors() inserts nothing and
    // already the first count fails.
    QTest::newRow("no tasks table") << QStringLiteral("CREATE TABLE other (id INTEGER)")
                                    << QStringList{"—", "—", "—", "—"};
    // The total needs no column beyond the table itself. The next count asks for the status and
    // fails, and the counters after it stay unread.
    QTest::newRow("no status column: only the total is read")
        << QStringLiteral("CREATE TABLE tasks (id INTEGER PRIMARY KEY, title TEXT)") << QStringList{"2", "—", "—", "—"};
    // The two inserted tasks are open and waiting, so 2 are active and 0 done. The due count needs
    // event_date, which is absent here.
    QTest::newRow("no event columns: the due count fails last")
        << QStringLiteral("CREATE TABLE tasks (id INTEGER PRIMARY KEY, title TEXT, task_type TEXT, status TEXT, "
                          "next_follow_date TEXT)")
        << QStringList{"2", "2", "0", "—"};
}

void TestMainPage::database_errors()
{
    QFETCH(QString, broken_schema);
    QFETCH(QStringList, expected);
    // Gives 3 in total, 2 active, 1 done and 2 due, the done call being left out of the last. The
    // replacement file holds at most 2 tasks, so a figure left over from this one shows up in the
    // total.
    insert_tasks({{task_type::letter, task_status::open, {}, 0}, {task_type::call, task_status::done, {}, 0},
                  {task_type::note, task_status::open, {}, 0}});
    MainPage page;
    QCOMPARE(shown(page), (Counts{3, 2, 1, 2}));

    // The same file replaced by one the queries cannot fully read: what was counted before the
    // error is shown, the rest reads "—" (a zero would look like lost data), never the previous
    // figures.
    QVERIFY(QFile::remove(DB_FILE()));
    {
        // The inner block destroys this connection before the page is refreshed, so the page reads
        // a finished file.
        Connection db;
        db.exec(broken_schema);
        // "status" is tested first because a schema with that column also contains "tasks"; the
        // other way round the statuses would not be written.
        if (broken_schema.contains(QStringLiteral("status")))
            db.exec(QStringLiteral("INSERT INTO tasks (title, status) VALUES ('a', ?), ('b', ?)"),
                    {task_status::open, task_status::waiting});
        else if (broken_schema.contains(QStringLiteral("tasks")))
            db.exec(QStringLiteral("INSERT INTO tasks (title) VALUES ('a'), ('b')"));
        db.commit();
    }
    // The page is not shown in this test, so the recount has to be asked for directly.
    page.refresh_dashboard();
    QCOMPARE(shown_texts(page), expected);
}

void TestMainPage::first_showing_counts_only_when_needed_data()
{
    QTest::addColumn<bool>("write_between");
    QTest::addColumn<bool>("next_day_between");
    // A full count runs 4 statements, one for each counter, and 0 means that the figures from the
    // constructor were reused.
    QTest::addColumn<int>("counts_at_showing");   // statements, not rows
    QTest::addColumn<Counts>("expected");
    QTest::newRow("nothing changed: the count of the building serves") << false << false << 0 << Counts{1, 1, 0, 0};
    QTest::newRow("a write since: counted again") << true << false << 4 << Counts{2, 2, 0, 0};
    // The meeting lies one day ahead, so moving the clock by a day makes it due without any write.
    // Watching for writes alone would leave the last counter at 0.
    QTest::newRow("a new day since: counted again") << false << true << 4 << Counts{1, 1, 0, 1};
}

void TestMainPage::first_showing_counts_only_when_needed()
{
    QFETCH(bool, write_between);
    QFETCH(bool, next_day_between);
    QFETCH(int, counts_at_showing);
    QFETCH(Counts, expected);
    insert_tasks({{task_type::meeting, task_status::open, 1, {}}});
    Connection::set_statement_observer(note_statement);
    // A failing QVERIFY or QCOMPARE returns from the function at once; the guard takes the
    // observer off on that path as well.
    auto stop_observing = qScopeGuard([] { Connection::set_statement_observer(nullptr); });

    counting_statements = 0;
    MainPage page;
    QCOMPARE(counting_statements, 4);
    if (write_between)
        insert_tasks({{task_type::letter, task_status::open, {}, 5}});
    // One day in milliseconds, 86,400,000, which takes the clock from 10:00 to 10:00 on the next
    // day.
    if (next_day_between)
        app_clock::advance(24LL * 60 * 60 * 1000);

    // Reset after the building and the optional write, so that the tally covers the showing alone.
    counting_statements = 0;
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QCOMPARE(counting_statements, counts_at_showing);
    QCOMPARE(shown(page), expected);

    // Every later showing counts again.
    page.hide();
    // Nothing has changed since the last count, yet four statements are expected: reuse is limited
    // to the first showing after the building.
    counting_statements = 0;
    page.show();
    QCOMPARE(counting_statements, 4);
}

void TestMainPage::closing_a_view_brings_the_page_back_recounted()
{
    PageWithViews page;
    // Every showing recounts, not only the return from a view.
    insert_tasks({{task_type::call, task_status::done, {}, 0}});
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    // The page was built on an empty table, so the 1 can only come from the count made at the
    // showing. The call is dated today but done, hence 0 due.
    QCOMPARE(shown(page), (Counts{1, 0, 1, 0}));

    // The view has no parent and deletes itself on closing. The QPointer turns null when that
    // happens, which is how the test sees that the page did not keep it alive.
    auto *view = new QWidget;
    view->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<QWidget> guard(view);
    page.show_view_in_place(view);
    QVERIFY(!page.isVisible());
    QVERIFY(view->isVisible());

    // Written while the page is hidden, so the figures checked after the close prove a recount on
    // the return: 2 in total, 1 active, 1 done, 1 due.
    insert_tasks({{task_type::letter, task_status::open, {}, 0}});
    view->close();
    // Deletion on close is deferred to the event loop, so the check has to spin it rather than
    // look once.
    QTRY_VERIFY(guard.isNull());
    QVERIFY(page.isVisible());
    QCOMPARE(shown(page), (Counts{2, 1, 1, 1}));
}

void TestMainPage::navigation_cards_open_the_views_data()
{
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("readable");

    QTest::newRow("calendar") << QStringLiteral("calendar") << QStringLiteral("تقویم کارها") << true;
    QTest::newRow("all tasks") << QStringLiteral("all tasks") << QStringLiteral("همه کارها") << true;
    // The title is left empty because the test returns before comparing it when the view does not
    // open.
    QTest::newRow("calendar, unreadable tasks") << QStringLiteral("calendar") << QString() << false;
    QTest::newRow("all tasks, unreadable tasks") << QStringLiteral("all tasks") << QString() << false;
}

void TestMainPage::navigation_cards_open_the_views()
{
    QFETCH(QString, card);
    QFETCH(QString, title);
    QFETCH(bool, readable);

    // Done before the page exists, so the page itself is built on the unreadable table and must
    // still show.
    if (!readable)
        test_env::make_tasks_unreadable();
    MainPage page;
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    // The answer is lined up before the view is opened, since the message box comes up inside that
    // call. In a readable row nothing is lined up and no box is expected.
    ModalAnswerer boxes;
    if (!readable)
        boxes.press(QStringLiteral("باشه"));
    if (card == QLatin1String("calendar"))
        page.open_task_list();
    else
        page.open_all_tasks();
    // Null when the open failed, which the comparison with `readable` relies on; later it also
    // reports the view's deletion.
    QPointer<QWidget> view = card == QLatin1String("calendar") ? page.task_list : page.all_tasks_window;

    // A view whose first reload fails says why and does not open; the page stays.
    QVERIFY(boxes.all_answered());
    if (!readable) {
        QCOMPARE(boxes.seen().at(0).title, QStringLiteral("خطا"));
        QVERIFY(boxes.seen().at(0).text.startsWith(QStringLiteral("خواندن کارها از پایگاه داده انجام نشد.")));
    }
    QCOMPARE(bool(view), readable);
    // Covers both outcomes: an opened view takes the page's place, a failed one leaves the page on
    // screen.
    QCOMPARE(page.isVisible(), !readable);
    if (!readable)
        return;
    QVERIFY(view->isVisible());
    QCOMPARE(view->windowTitle(), title);
    view->close();
    QTRY_VERIFY(view.isNull());
    QVERIFY(page.isVisible());
}

void TestMainPage::saving_a_new_task_recounts()
{
    // show() delivers the show event before it returns, so the first count is over, with zeros, by
    // the time the call is inserted below.
    MainPage page;
    page.show();

    // A change made elsewhere while the page stays up is not seen, and a form closed without
    // saving does not recount either.
    insert_tasks({{task_type::call, task_status::done, {}, 0}});
    page.open_task_form();
    page.task_form->close();
    QCOMPARE(shown(page), (Counts{0, 0, 0, 0}));

    page.open_task_form();
    QVERIFY(page.task_form);
    QVERIFY(page.task_form->isVisible());
    QVERIFY(page.isVisible());

    const form_fixture::TaskFormParts form(*page.task_form);
    form.title_input->setText(QStringLiteral("پاسخ نامه"));
    // Today's date makes the new task due at once, so the save has to move the last counter too.
    form.follow_input->input->setText(app_clock::today_string());
    ModalAnswerer boxes;
    boxes.press(QStringLiteral("باشه"));
    page.task_form->save();
    QVERIFY(boxes.all_answered());
    // The finished call that went unnoticed until now appears together with the new task: 2 in
    // total, 1 active, 1 done, 1 due.
    QCOMPARE(shown(page), (Counts{2, 1, 1, 1}));
    // The closed form hands the keyboard back to the page it was opened from.
    QVERIFY(!page.task_form->isVisible());
    // Window activation arrives through the event loop, so it is waited for.
    QTRY_COMPARE(QApplication::activeWindow(), &page);

    // A second form replaces the first, which was closed by its save and is let go.
    QPointer<TaskForm> first = page.task_form;
    // The QPointer taken just before lets the old form's deletion be observed after the page has
    // moved on to the new one.
    page.open_task_form();
    QVERIFY(page.task_form != first);
    QTRY_VERIFY(first.isNull());
}

void TestMainPage::card_clicks_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<bool>("release_outside");
    QTest::addColumn<int>("clicks");
    QTest::newRow("left") << Qt::LeftButton << false << 1;
    // The click counts although the button is let go elsewhere, so the card does not require the
    // release to land on it.
    QTest::newRow("left, released outside the card") << Qt::LeftButton << true << 1;
    QTest::newRow("right") << Qt::RightButton << false << 0;
    QTest::newRow("middle") << Qt::MiddleButton << false << 0;
}

void TestMainPage::card_clicks()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(bool, release_outside);
    QFETCH(int, clicks);
    ActionCard card(QStringLiteral("assets/icons/new_task.svg"), QStringLiteral("ثبت کار جدید"),
                    QStringLiteral("توضیح"));
    card.resize(300, 112);
    card.show();
    QVERIFY(QTest::qWaitForWindowExposed(&card));
    QSignalSpy spy(&card, &ActionCard::clicked);
    const QPoint inside = card.rect().center();
    QTest::mousePress(&card, button, {}, inside);
    // With a height of 112 the outside point is (-40, 172), left of the card and below it. The
    // release is sent to the card itself, as Qt does for a widget that received the press.
    QTest::mouseRelease(&card, button, {}, release_outside ? QPoint(-40, card.height() + 60) : inside);
    QCOMPARE(spy.count(), clicks);
}

void TestMainPage::report_entry_opens_one_window_data()
{
    QTest::addColumn<bool>("readable");
    QTest::newRow("readable tasks") << true;
    QTest::newRow("unreadable tasks") << false;
}

void TestMainPage::report_entry_opens_one_window()
{
    QFETCH(bool, readable);
    if (!readable)
        test_env::make_tasks_unreadable();
    MainPage page;
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    auto *entry = page.findChild<QPushButton *>(QStringLiteral("footerReport"));
    QVERIFY(entry);
    ModalAnswerer boxes;
    // Only the failing case raises a box, so only then is an answer lined up before the click.
    if (!readable)
        boxes.press(form_fixture::ok_text);
    entry->click();
    QVERIFY(boxes.all_answered());
    if (!readable) {
        // Told why, and no window; the page stays.
        QVERIFY(boxes.seen().at(0).text.startsWith(QStringLiteral("خواندن گزارش از پایگاه داده انجام نشد.")));
        QVERIFY(!page.report_window);
        QVERIFY(page.isVisible());
        return;
    }
    const QPointer<QWidget> window = page.report_window;
    // The null check matters for the comparison after the second click: two null pointers would
    // count as the same window.
    QVERIFY(window && window->isVisible());
    // The page stays beside it, and a second press brings the same window forward.
    QVERIFY(page.isVisible());
    entry->click();
    QCOMPARE(page.report_window, window);
    window->close();
    QTRY_VERIFY(window.isNull());
}

void TestMainPage::all_tasks_export_reaches_the_save_dialog()
{
    MainPage page;
    page.open_all_tasks();
    QWidget *view = page.all_tasks_window;
    QVERIFY(view);
    int asked = 0;
    QWidget *asked_over = nullptr;
    // save_chooser() returns a reference to a replaceable function, so the real one is copied here
    // before it is overwritten.
    const report_saving::SaveChooser real = report_saving::save_chooser();
    report_saving::save_chooser() = [&](QWidget *parent, const QString &, const QString &, const QString &,
                                        const QString &) {
        ++asked;
        asked_over = parent;
        return QString();   // the user cancels
    };
    auto restore = qScopeGuard([real] { report_saving::save_chooser() = real; });
    QPushButton *export_button = nullptr;
    // The button is recognised by the end of its text, which leaves room for something in front of
    // the words.
    for (QPushButton *button : view->findChildren<QPushButton *>())
        if (button->text().endsWith(QStringLiteral("خروجی اکسل")))
            export_button = button;
    QVERIFY(export_button);
    export_button->click();
    QCOMPARE(asked, 1);
    // The dialog must belong to the task view, not to the page behind it, so that it opens over
    // the window the user is working in.
    QCOMPARE(asked_over, view);
    view->close();
}

void TestMainPage::fits_with_the_real_look_data()
{
    QTest::addColumn<QSize>("requested");
    QTest::addColumn<QSize>("expected");
    QTest::newRow("start-up size") << QSize(1120, 760) << QSize(1120, 760);
    // Both dimensions asked for lie below the minimum, so the page has to stop at 980 by 680,
    // where the checks for cut-off text are hardest to meet.
    QTest::newRow("shrunk below the minimum") << QSize(600, 400) << QSize(980, 680);
}

void TestMainPage::fits_with_the_real_look()
{
    QFETCH(QSize, requested);
    QFETCH(QSize, expected);
    // The shipped fonts, images and application style sheet, as start-up applies them.
    const QFont font = QApplication::font();
    // The resource folder is switched first because applying the look reads from it. The font was
    // saved above, as the look may replace it.
    test_env::use_resources(test_env::source_dir());
    apply_application_look(*qApp);
    // Declared before the page, so the page is destroyed first and the look is undone afterwards,
    // also when a check fails midway.
    auto restore = qScopeGuard([&] {
        qApp->setStyleSheet(QString());
        QApplication::setFont(font);
        test_env::use_resources(QDir::currentPath());
    });

    MainPage page;
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    page.resize(requested);
    QCOMPARE(page.size(), expected);
    // A layout that needs more room than the window grants would squeeze its contents, so its own
    // minimum has to fit in the expected size.
    QVERIFY(page.layout()->totalMinimumSize().width() <= expected.width());
    QVERIFY(page.layout()->totalMinimumSize().height() <= expected.height());
    // Forces the layout to place its children now; otherwise the label sizes read below could
    // still be those from before the resize.
    page.layout()->activate();

    // No text is squeezed below what it needs: a clipped line would show here.
    for (const QLabel *label : page.findChildren<QLabel *>()) {
        if (label->text().isEmpty())
            continue;
        const QSize needed = label->minimumSizeHint();
        // A wrapped label needs more height the narrower it is, so its need is worked out at its
        // actual width. Its width is not checked below, since wrapping lets it become narrower
        // than its hint.
        const int height = label->wordWrap() ? label->heightForWidth(label->width()) : needed.height();
        QVERIFY2(label->height() >= height, qPrintable(label->objectName() + QStringLiteral(" is cut off")));
        if (!label->wordWrap())
            QVERIFY2(label->width() >= needed.width(), qPrintable(label->objectName() + QStringLiteral(" is cut off")));
    }
    // A missing or unreadable image file gives a null pixmap without any error, so the logo and
    // the icon of the first action card are checked explicitly.
    QVERIFY(!page.findChild<QLabel *>(QStringLiteral("brandLogo"))->pixmap().isNull());
    QVERIFY(!page.findChild<ActionCard *>(QStringLiteral("actionCard"))
                 ->findChild<QLabel *>(QStringLiteral("actionIconImage"))
                 ->pixmap()
                 .isNull());
}

// The test class is declared in a .cpp file, so the moc output included after this line is needed
// for its slots to be found.
KAVIMOR_TEST_MAIN(TestMainPage)
#include "tst_main_page.moc"
