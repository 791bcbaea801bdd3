// What a screen reader finds in the main page, the views and the desktop widget, through Qt's
// accessibility interfaces in process: the navigation cards are buttons, the counters are named
// by their captions, every control the keyboard reaches has a Persian name, and pictures that
// only decorate are not read.
#include "dashboard/ui_main.h"
#include "forms/task_form.h"
#include "store/vocabulary.h"
#include "store/connection.h"
#include "forms/edit_task.h"
#include "forms/followup_form.h"
#include "report/report_window.h"
#include "views/all_tasks.h"
#include "views/backups_window.h"
#include "views/task_detail.h"
#include "views/task_list.h"
#include "views/views_fixture.h"
#include "widget/widget_fixture.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QLabel>
#include <QRegularExpression>
#include <QTest>

namespace {

enum class Window { main_page, day_view, all_tasks, widget, detail, report, backups, new_task, followup, edit };

// Makes the window asked for, shows it and returns it as a plain pointer. The detail, follow-up
// and edit windows take the lowest task id, so a task must be inserted first: on an empty table
// MIN(id) is NULL and the id becomes 0.
QWidget *open_window(Window window)
{
    QWidget *shown = nullptr;
    switch (window) {
    case Window::main_page:
        shown = new MainPage;
        break;
    case Window::day_view:
        shown = new TaskList;
        break;
    case Window::all_tasks:
        shown = new AllTasks;
        break;
    case Window::detail: {
        Connection db;
        shown = new TaskDetail(db.scalar(QStringLiteral("SELECT MIN(id) FROM tasks")).toInt(), nullptr);
        break;
    }
    case Window::report:
        shown = new ReportWindow;
        break;
    case Window::backups:
        shown = new BackupsWindow;
        break;
    case Window::new_task:
        shown = new TaskForm;
        break;
    case Window::followup:
    case Window::edit: {
        Connection db;
        const int task_id = db.scalar(QStringLiteral("SELECT MIN(id) FROM tasks")).toInt();
        // The cast gives both branches one type, QWidget *; the two window classes do not convert
        // to each other.
        shown = window == Window::edit ? static_cast<QWidget *>(new EditTask(task_id)) : new FollowUpForm(task_id);
        break;
    }
    case Window::widget: {
        auto *widget = new TodayDesktopWidget;
        // Of the windows opened here, only the widget is told to load its tasks explicitly, before
        // it is shown.
        widget->load_tasks();
        shown = widget;
        break;
    }
    }
    views_fixture::show_active(shown);
    return shown;
}

// True once a visible top-level window of the given class exists; one that was made but is hidden
// does not count. Each instance is an ordinary function without arguments, so the data rows can
// carry it as their check.
template <class Opened>
bool opened()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (qobject_cast<Opened *>(window) && window->isVisible())
            return true;
    }
    return false;
}

// Qt keeps these interfaces in a cache of its own, so callers must not delete the result.
QAccessibleInterface *reader_view(QWidget *widget) { return QAccessible::queryAccessibleInterface(widget); }

} // namespace

class ReaderNamesTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before the test body, so tasks are inserted only after the case has been started, and
    // before the window that shows them is opened.
    void init() { widget_fixture::start_case(); }
    void cleanup() { views_fixture::end_case(); }

    void navigation_cards_are_buttons_data();
    void navigation_cards_are_buttons();
    void counters_are_named_by_their_captions();
    void every_control_has_a_persian_name_data();
    void every_control_has_a_persian_name();
    void tab_follows_the_reading_order_data();
    void tab_follows_the_reading_order();
};

void ReaderNamesTest::navigation_cards_are_buttons_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");
    // Each row brings its own check for the window its card should open, which lets one test body
    // serve three window classes.
    QTest::addColumn<std::function<bool()>>("opens");
    QTest::newRow("new task") << QStringLiteral("ثبت کار جدید") << QStringLiteral("ایجاد و ثبت یک کار جدید در سیستم")
                              << std::function<bool()>(opened<TaskForm>);
    QTest::newRow("calendar") << QStringLiteral("تقویم کارها")
                              << QStringLiteral("نمایش کارها بر اساس تاریخ و برنامه زمانی")
                              << std::function<bool()>(opened<TaskList>);
    QTest::newRow("all tasks") << QStringLiteral("همه کارها") << QStringLiteral("مشاهده و مدیریت تمامی کارهای ثبت‌شده")
                               << std::function<bool()>(opened<AllTasks>);
}

void ReaderNamesTest::navigation_cards_are_buttons()
{
    QFETCH(QString, name);
    QFETCH(QString, description);
    QFETCH(std::function<bool()>, opens);
    QWidget *page = open_window(Window::main_page);
    // Stays null when no card has the name, and the check after the loop then ends the test before
    // the pointer is used.
    QAccessibleInterface *card = nullptr;
    for (ActionCard *candidate : page->findChildren<ActionCard *>()) {
        if (reader_view(candidate)->text(QAccessible::Name) == name)
            card = reader_view(candidate);
    }
    QVERIFY(card);
    QCOMPARE(card->role(), QAccessible::Button);
    QCOMPARE(card->text(QAccessible::Description), description);
    // Its labels and picture are the button's, not read on their own.
    QCOMPARE(card->childCount(), 0);
    QVERIFY(card->state().focusable);
    QVERIFY(card->actionInterface());
    QVERIFY(card->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    // Pressed through the accessibility interface, the way a screen reader does it, not by a
    // simulated mouse click.
    card->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // Keeps the event loop running and asks again until the window is there or the time is up, so
    // the card need not open it at once.
    QTRY_VERIFY(opens());
}

void ReaderNamesTest::counters_are_named_by_their_captions()
{
    const QString today = widget_fixture::day(0);
    // Two tasks that tell the counters apart: the letter is due today and not done, the call is
    // done and has no follow-up date. That gives 2 in total, 1 in progress, 1 done and 1 due
    // today.
    widget_fixture::insert({.title = QStringLiteral("الف"), .type = task_type::letter, .next_follow_date = today});
    widget_fixture::insert({.title = QStringLiteral("ب"), .type = task_type::call, .status = task_status::done,
                            .done_date = today});
    QWidget *page = open_window(Window::main_page);
    QStringList names;
    for (StatCard *stat : page->findChildren<StatCard *>())
        names << reader_view(stat)->text(QAccessible::Name);
    // The list is compared whole, so the order of the cards counts as well. The parentheses keep
    // the commas inside the braces from splitting the macro's arguments.
    QCOMPARE(names, (QStringList{QStringLiteral("کل کارها: 2"), QStringLiteral("در حال انجام: 1"),
                                 QStringLiteral("تکمیل شده: 1"), QStringLiteral("سررسید امروز: 1")}));
}

void ReaderNamesTest::every_control_has_a_persian_name_data()
{
    QTest::addColumn<Window>("window");
    QTest::newRow("main page") << Window::main_page;
    QTest::newRow("day view") << Window::day_view;
    QTest::newRow("all tasks") << Window::all_tasks;
    QTest::newRow("widget") << Window::widget;
    QTest::newRow("detail window") << Window::detail;
    QTest::newRow("report") << Window::report;
    QTest::newRow("backups") << Window::backups;
    QTest::newRow("new task") << Window::new_task;
    QTest::newRow("follow-up") << Window::followup;
    QTest::newRow("edit") << Window::edit;
}

void ReaderNamesTest::every_control_has_a_persian_name()
{
    QFETCH(Window, window);
    // Gives the detail, follow-up and edit windows a task to open.
    widget_fixture::insert({.title = QStringLiteral("الف"), .type = task_type::letter,
                            .next_follow_date = widget_fixture::day(0)});
    QWidget *shown = open_window(window);
    // The Arabic letters from U+0620 to U+064A, and the Persian ones outside that range: پ چ ژ ک گ
    // ی. One such letter is enough, so a name may also hold digits or Latin, but an empty name
    // fails.
    static const QRegularExpression persian(QStringLiteral("[\\x{0620}-\\x{064A}\\x{067E}\\x{0686}\\x{0698}"
                                                           "\\x{06A9}\\x{06AF}\\x{06CC}]"));
    for (QWidget *control : shown->findChildren<QWidget *>()) {
        // Left out are controls hidden within the window, those Tab does not stop at, and those
        // that pass their focus on to a proxy. Visibility is asked relative to the window, so it
        // does not depend on the window itself being on screen.
        if (!control->isVisibleTo(shown) || !(control->focusPolicy() & Qt::TabFocus) || control->focusProxy())
            continue;
        const QString name = reader_view(control)->text(QAccessible::Name);
        QVERIFY2(name.contains(persian), qPrintable(QString::fromLatin1(control->metaObject()->className()) + QLatin1Char(' ') + control->objectName() + QStringLiteral(": ") + name));
    }
    // A picture without words is decoration, which the reader does not show.
    for (QLabel *label : shown->findChildren<QLabel *>()) {
        // Only labels with a picture and no text are held to this; a label with words may be read.
        if (label->isVisibleTo(shown) && label->text().isEmpty() && !label->pixmap().isNull())
            QVERIFY2(reader_view(label)->state().invisible, qPrintable(label->objectName()));
    }
}

void ReaderNamesTest::tab_follows_the_reading_order_data()
{
    // The windows without a scrolling area of fields, whose places on screen are the reading order.
    QTest::addColumn<Window>("window");
    QTest::newRow("main page") << Window::main_page;
    QTest::newRow("day view") << Window::day_view;
    QTest::newRow("all tasks") << Window::all_tasks;
    QTest::newRow("widget") << Window::widget;
}

void ReaderNamesTest::tab_follows_the_reading_order()
{
    QFETCH(Window, window);
    widget_fixture::insert({.title = QStringLiteral("الف"), .type = task_type::letter,
                            .next_follow_date = widget_fixture::day(0)});
    QWidget *shown = open_window(window);
    // The controls Tab reaches, in the order it reaches them.
    QList<QWidget *> stops;
    // The focus chain is a ring through the window's widgets, so the walk ends when it is back at
    // the window. It also holds widgets that Tab passes over, hence the filter inside.
    for (QWidget *next = shown->nextInFocusChain(); next != shown; next = next->nextInFocusChain()) {
        // Disabled controls are left out here, unlike in the name test, because Tab skips them.
        if ((next->focusPolicy() & Qt::TabFocus) && next->isVisibleTo(shown) && next->isEnabled() && !next->focusProxy())
            stops << next;
    }
    // With fewer than two stops the loop below has no pair to compare and would pass without
    // checking anything.
    QVERIFY(stops.size() > 1);
    // Controls may have different parents, so their places are all measured from the window's
    // corner before they are compared.
    const auto place = [shown](const QWidget *control) {
        return QRect(control->mapTo(shown, QPoint(0, 0)), control->size());
    };
    for (qsizetype i = 1; i < stops.size(); ++i) {
        const QRect before = place(stops.at(i - 1));
        const QRect after = place(stops.at(i));
        const QString pair = stops.at(i - 1)->objectName() + QStringLiteral(" → ") + stops.at(i)->objectName();
        // Down the window, and along a row from its right-hand end.
        QVERIFY2(after.center().y() >= before.top(), qPrintable(pair));
        // Two controls share a row when their heights overlap: spans 10 to 39 and 30 to 59 do,
        // since 30 is above 39 and 10 is above 59. The second must then have its centre further
        // left.
        const bool same_row = after.top() < before.bottom() && before.top() < after.bottom();
        // Without an overlap the sideways position is free, so Tab may go from the left end of one
        // row back to the right end of the next.
        QVERIFY2(!same_row || after.center().x() < before.center().x(), qPrintable(pair));
    }
}

KAVIMOR_TEST_MAIN(ReaderNamesTest)
#include "tst_reader_names.moc"
