// The desktop widget's agenda: which tasks it lists on a day and in which order, what their cards
// show, the counter, marking done from a card and the windows that a card opens.
#include "forms/edit_task.h"
#include "forms/followup_form.h"
#include "forms/task_form.h"
#include "calendar/date_input.h"
#include "store/vocabulary.h"
#include "views/task_detail.h"
#include "support/modal.h"
#include "support/test_env.h"
#include "support/test_windows.h"
#include "widget_fixture.h"

#include "widget/agenda_card.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QSignalSpy>

using namespace widget_fixture;

namespace {

// The cases find a button by comparing its whole caption with these texts, so they must match the
// message boxes to the letter. A changed caption leaves the question unanswered.
const QString yes_text = QStringLiteral("بله، انجام شد");
const QString cancel_text = QStringLiteral("انصراف");
const QString ok_text = QStringLiteral("باشه");

// One card as a case expects it: title, time text and whether the time has the overdue look.
struct Expected {
    QString title;
    QString time;
    // The default lets a row leave the flag out: `{"meeting 14:30", "14:30"}` expects a time
    // without the overdue look, and `{"overdue letter", late, true}` one with it.
    bool overdue = false;
    // Memberwise comparison, which `QList` needs for its own `==`. `agenda()` compares whole lists
    // with it, so a wrong title, time, look or position fails the case alike.
    bool operator==(const Expected &) const = default;
};

// Turns the cards that the widget shows now into the form the cases compare. The order of the
// cards is kept, since the order is part of what `agenda()` checks.
QList<Expected> shown(const TodayDesktopWidget &widget)
{
    QList<Expected> list;
    for (const Shown &card : cards(widget)) {
        const TimeShown time = time_of(card);
        list.append({card.title, time.text, time.overdue});
    }
    return list;
}

QString describe(const QList<Expected> &list)
{
    QStringList lines;
    for (const Expected &card : list)
        lines << card.title + QStringLiteral(" | ") + card.time + (card.overdue ? QStringLiteral(" | late") : QString());
    return lines.join(QLatin1Char('\n'));
}

// A widget shown, which reads its agenda, with its cards laid out where a pointer can reach them.
struct LoadedWidget {
    // Constructing the widget reads no tasks; showing it does. A case therefore inserts its tasks
    // before it creates a `LoadedWidget`, and calls `load_tasks()` for later changes made straight
    // in the database.
    TodayDesktopWidget widget;
    LoadedWidget()
    {
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
    }
};

// Every kind of task around today, 1405/09/29 (yesterday 09/28, the day before 09/27).
QList<Task> mixed_day()
{
    const QString today = pinned_day(0);
    const QString yesterday = pinned_day(-1);
    const QString before = pinned_day(-2);
    // The order of this list matters: tasks are inserted in it, and the agenda puts those without
    // an event time newest first, so they come out in reverse. Moving an entry changes the
    // expected lists in `agenda_data()`. Some entries are there to be left out, such as "null
    // type", which is open and due today yet appears in neither of the two lists.
    return {
        {.title = "meeting 14:30", .type = task_type::meeting, .event_date = today, .event_time = "14:30"},
        {.title = "webinar 09:00", .type = task_type::webinar, .event_date = today, .event_time = "09:00"},
        {.title = "meeting 9:30", .type = task_type::meeting, .event_date = today, .event_time = "9:30"},
        {.title = "meeting, empty time", .type = task_type::meeting, .event_date = today, .event_time = ""},
        {.title = "meeting, no time", .type = task_type::meeting, .event_date = today},
        {.title = "letter due today", .type = task_type::letter, .next_follow_date = today},
        {.title = "newer letter due today", .type = task_type::letter, .status = task_status::waiting,
         .next_follow_date = today},
        {.title = "overdue letter", .type = task_type::letter, .next_follow_date = yesterday},
        {.title = "letter due two days back", .type = task_type::letter, .next_follow_date = before},
        {.title = "done today", .type = task_type::letter, .status = task_status::done, .next_follow_date = before,
         .done_date = today},
        {.title = "null status", .type = task_type::call, .status = QVariant(), .next_follow_date = today},
        {.title = "null type", .type = QVariant(), .next_follow_date = today},
        {.title = "null type done today", .type = QVariant(), .status = task_status::done, .done_date = today},
        {.title = "meeting yesterday", .type = task_type::meeting, .event_date = yesterday, .event_time = "10:00"},
        {.title = "done yesterday", .type = task_type::note, .status = task_status::done, .next_follow_date = before,
         .done_date = yesterday},
        {.title = "letter due tomorrow", .type = task_type::letter, .next_follow_date = pinned_day(1)},
        {.title = "meeting done today", .type = task_type::meeting, .status = task_status::done,
         .event_date = yesterday, .event_time = "08:00", .done_date = today},
    };
}

// The shown window of one type, or null when there is none, so callers verify the pointer before
// they use it. Should several be shown, it is the last of the list.
template <class Window>
Window *only_window()
{
    const QList<Window *> shown = test_windows::shown_windows<Window>();
    return shown.isEmpty() ? nullptr : shown.last();
}

// The texts of a form's date fields.
QStringList preset_dates(const QWidget &form)
{
    // `findChildren` searches the whole tree below the form, so a date field nested in a group or
    // a row is found too. The order is that of the object tree, which is why `keyboard()` asks
    // only whether a date is contained.
    QStringList dates;
    for (const DateInput *input : form.findChildren<DateInput *>())
        dates << input->text();
    return dates;
}

} // namespace

// These let the lists travel through `QVariant`, as `addColumn`, the row data and `QFETCH` need.
// The macro has to stand at global scope, after the complete types.
Q_DECLARE_METATYPE(QList<Task>)
Q_DECLARE_METATYPE(QList<Expected>)

class TestTodayAgenda : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls `init()` before and `cleanup()` after each data row, not just once per
    // function, so no row sees the tasks or windows of the one before.
    void init() { start_case(); }
    void cleanup()
    {
        app_clock::reset();
        // Widgets that a case held on its stack are gone by now; what is left are windows opened
        // from them. `deleteLater` suits windows that own each other: if one dies with its parent,
        // its pending delete is dropped, where a plain `delete` over this list could hit it twice.
        for (QWidget *window : QApplication::topLevelWidgets())
            window->deleteLater();
        // Carries out the deletes posted above, so that the windows are gone before the next row
        // starts.
        settle();
    }
    // Qt Test pairs a function with its rows by name: `agenda_data()` fills the table for
    // `agenda()`. Renaming one without the other leaves the test without its data.
    void agenda_data();
    void agenda();
    void read_once_when_first_shown();
    void unreadable_database_shows_the_error();
    void long_agenda_holds_no_widget_per_card();
    void cards_are_as_high_as_their_kind();
    void card_press_opens_its_actions_and_moves_the_window();
    void card_look_data();
    void card_look();
    void mark_done_data();
    void mark_done();
    void refresh_while_the_question_is_open();
    void saves_of_windows_opened_here_show_data();
    void saves_of_windows_opened_here_show();
    void detail_window_reloads_its_opener();
    void keyboard_data();
    void keyboard();
};

// Each row streams its values in the order of these columns: tasks, days to step from today, the
// cards expected from top to bottom, and the counter's text.
void TestTodayAgenda::agenda_data()
{
    QTest::addColumn<QList<Task>>("tasks");
    QTest::addColumn<int>("day_offset");
    QTest::addColumn<QList<Expected>>("expected");
    QTest::addColumn<QString>("counter");

    const QString today = QStringLiteral("امروز");
    const QString late = QStringLiteral("عقب‌افتاده");
    // The hour is compared as a time, not as text: "9:30" stands between "09:00" and "14:30",
    // although as text it would come last. Meetings with a null or an empty time fall in with the
    // untimed tasks. A done task is not overdue, so "done today" shows today's word despite a
    // follow-up date two days back. The counter leaves out done tasks: 13 cards, 3 of them done,
    // give 10.
    QTest::newRow("today: events by their minute, the rest newest first, done last")
        << mixed_day() << 0
        << QList<Expected>{{"webinar 09:00", "09:00"},
                           {"meeting 9:30", "9:30"},
                           {"meeting 14:30", "14:30"},
                           {"null status", today},
                           {"letter due two days back", late, true},
                           {"overdue letter", late, true},
                           {"newer letter due today", today},
                           {"letter due today", today},
                           {"meeting, no time", today},
                           {"meeting, empty time", today},
                           {"meeting done today", "08:00"},
                           {"null type done today", today},
                           {"done today", today}}
        << QStringLiteral("10 کار");
    // Overdue tasks are carried along only to today. On 09/28 "overdue letter" is simply due and
    // shows its date, while the letter due on 09/27 is absent. "meeting done today" is absent too:
    // its event was on 09/28, but a done task is listed on the day it was done.
    QTest::newRow("yesterday: due and done on it, nothing overdue, the date as time text")
        << mixed_day() << -1
        << QList<Expected>{{"meeting yesterday", "10:00"}, {"overdue letter", "1405/09/28"}, {"done yesterday", "1405/09/28"}}
        << QStringLiteral("2 کار");
    // A follow-up's hour changes the text, not the place: "call at 11:15" is not lifted among the
    // timed events but stays below the newer "late call". For the overdue one, the overdue word
    // replaces its hour of 08:00.
    QTest::newRow("a follow-up's hour on its day; an overdue one stays overdue")
        << QList<Task>{{.title = "call at 11:15", .type = task_type::call, .next_follow_date = pinned_day(0),
                        .follow_time = "11:15"},
                       {.title = "late call", .type = task_type::call, .next_follow_date = pinned_day(-1),
                        .follow_time = "08:00"}}
        << 0 << QList<Expected>{{"late call", late, true}, {"call at 11:15", "11:15"}} << QStringLiteral("2 کار");
    // The word for today is used on today only. One day after 1405/09/29, both cards show
    // 1405/09/30, the letter first because it was inserted later.
    QTest::newRow("tomorrow: a meeting without a time shows the date")
        << QList<Task>{{.title = "meeting", .type = task_type::meeting, .event_date = pinned_day(1)},
                       {.title = "letter", .type = task_type::letter, .next_follow_date = pinned_day(1)}}
        << 1 << QList<Expected>{{"letter", "1405/09/30"}, {"meeting", "1405/09/30"}} << QStringLiteral("2 کار");
    // Newest first holds within each of the two groups: open c, b, a, then done e, d. Five cards
    // are shown and the counter says 3.
    QTest::newRow("three open and two done")
        << QList<Task>{{.title = "a", .type = task_type::letter, .next_follow_date = pinned_day(0)},
                       {.title = "b", .type = task_type::call, .next_follow_date = pinned_day(0)},
                       {.title = "c", .type = task_type::note, .next_follow_date = pinned_day(0)},
                       {.title = "d", .type = task_type::note, .status = task_status::done, .done_date = pinned_day(0)},
                       {.title = "e", .type = task_type::other, .status = task_status::done, .done_date = pinned_day(0)}}
        << 0 << QList<Expected>{{"c", today}, {"b", today}, {"a", today}, {"e", today}, {"d", today}}
        << QStringLiteral("3 کار");
    // An empty title is replaced by the text for "untitled", and the tags of the other title have
    // to come through as plain characters.
    QTest::newRow("untitled, and a title that looks like markup")
        << QList<Task>{{.title = "", .type = task_type::letter, .next_follow_date = pinned_day(0)},
                       {.title = "<b>bold</b>", .type = task_type::letter, .next_follow_date = pinned_day(0)}}
        << 0 << QList<Expected>{{"<b>bold</b>", today}, {"بدون عنوان", today}} << QStringLiteral("2 کار");
    // The row that takes the empty branch of `agenda()`: no cards, the message in their place, and
    // a counter that still says 0.
    QTest::newRow("no tasks") << QList<Task>{} << 0 << QList<Expected>{} << QStringLiteral("0 کار");
}

void TestTodayAgenda::agenda()
{
    QFETCH(QList<Task>, tasks);
    QFETCH(int, day_offset);
    QFETCH(QList<Expected>, expected);
    QFETCH(QString, counter);
    // Has to come before the widget is shown, because showing it is what reads the agenda.
    insert_all(tasks);

    LoadedWidget loaded;
    TodayDesktopWidget &widget = loaded.widget;
    // At most one of the two loops runs. With an offset of -1 the first steps back once (0 > -1,
    // then -1 > -1 fails) and the second not at all; with 0 the widget stays on today.
    for (int i = 0; i > day_offset; --i)
        widget.previous_day();
    for (int i = 0; i < day_offset; ++i)
        widget.next_day();
    // Checks the day by itself first, so that a fault in stepping is not reported as a wrong list
    // of cards.
    QCOMPARE(widget.shown_day().to_string(), day(day_offset));

    const QList<Expected> got = shown(widget);
    QVERIFY2(got == expected, qPrintable(QStringLiteral("got:\n") + describe(got) + QStringLiteral("\nexpected:\n")
                                         + describe(expected)));
    QCOMPARE(label_text(widget, QStringLiteral("counterBadge")), counter);
    // The message stands in place of the cards only when there are none.
    auto *empty_title = widget.findChild<QLabel *>(QStringLiteral("emptyTitle"));
    // `isVisibleTo` asks whether the label would show if the widget did, so the answer does not
    // hang on the state of the window on the screen.
    QCOMPARE(empty_title->isVisibleTo(&widget), expected.isEmpty());
    if (expected.isEmpty()) {
        QCOMPARE(empty_title->text(), QStringLiteral("برای امروز کاری ثبت نشده"));
        QCOMPARE(label_text(widget, QStringLiteral("emptySubtitle")),
                 QStringLiteral("کارهای امروز اینجا نمایش داده می‌شوند."));
    }
    // What a screen reader reads of a card: its title, its type and sender, its time.
    for (int row = 0; row < expected.size(); ++row) {
        // The lists were found equal above, so row n of the model is entry n of `expected`. Only
        // the first and the last line are compared; the type and the sender between them are not.
        const QStringList lines =
            widget.agenda()->cards()->index(row).data(Qt::AccessibleTextRole).toString().split(QLatin1Char('\n'));
        QCOMPARE(lines.first(), expected.at(row).title);
        QCOMPARE(lines.last(), expected.at(row).time);
    }
}

// Counts the SQL statements through the connection's observer. The number a plain `load_tasks()`
// needs is the measure of one read.
void TestTodayAgenda::read_once_when_first_shown()
{
    // Created at start-up, the widget reads nothing until it is first shown, and then once.
    insert({.title = "letter", .type = task_type::letter, .next_follow_date = day(0)});
    QStringList *reads = new QStringList;
    // The observer is taken off before the list it writes to is deleted. The guard is declared
    // before the widget and so runs after the widget's destructor; a statement sent from there
    // would still find a living list.
    const auto forget = qScopeGuard([reads] {
        Connection::set_statement_observer(nullptr);
        delete reads;
    });
    // A static can be used in a lambda without capturing it, which keeps the observer below free
    // of captures. It is set anew on the next line because a static is initialised only once.
    static QStringList *recorded = nullptr;
    recorded = reads;
    // The agenda's reads; the first showing also reads where an earlier run left the widget.
    Connection::set_statement_observer([](const QString &sql, const QVariantList &) {
        if (!sql.contains(QLatin1String("app_state")))
            recorded->append(sql);
    });

    TodayDesktopWidget widget;
    QVERIFY(reads->isEmpty());
    widget.show_at_desktop_corner();
    // If one read takes n statements, reading twice on first showing would give 2n here and n
    // after the reload below, and the last comparison would fail.
    const qsizetype first_show = reads->size();
    QVERIFY(first_show > 0);
    QCOMPARE(cards(widget).size(), 1);
    // Without this the reload's statements would be added to those of the first showing and the
    // two counts could not be compared.
    reads->clear();
    widget.load_tasks();
    QCOMPARE(reads->size(), first_show);
}

// Loads one task, makes the table unreadable and reloads. A failed read has to empty the list and
// put the error where the message for an empty day stands, so that old cards are not taken for
// current ones.
void TestTodayAgenda::unreadable_database_shows_the_error()
{
    insert_all({{.title = "a", .type = task_type::letter, .next_follow_date = day(0)}});
    LoadedWidget loaded;
    TodayDesktopWidget &widget = loaded.widget;
    // The value to hold on to: the last comparison of the case expects the same text after the
    // failed read.
    QCOMPARE(label_text(widget, QStringLiteral("counterBadge")), QStringLiteral("1 کار"));
    test_env::make_tasks_unreadable();
    widget.load_tasks();
    QVERIFY(cards(widget).isEmpty());
    const QString error = label_text(widget, QStringLiteral("emptyTitle"));
    QVERIFY2(error.startsWith(QStringLiteral("خطا در خواندن کارها:\n")), qPrintable(error));
    // The cause has to reach the user too, not just the heading: the message names the table that
    // could not be read.
    QVERIFY2(error.contains(QStringLiteral("tasks")), qPrintable(error));
    QVERIFY(widget.findChild<QLabel *>(QStringLiteral("emptyTitle"))->isVisibleTo(&widget));
    // The counter keeps what it showed last.
    QCOMPARE(label_text(widget, QStringLiteral("counterBadge")), QStringLiteral("1 کار"));
}

void TestTodayAgenda::long_agenda_holds_no_widget_per_card()
{
    // Two thousand overdue letters: the widget has as many child widgets as with one, shows
    // them a page at a time, and its cards still answer.
    const auto children_with = [](int letters) {
        // The lambda runs twice in one case, so it starts from empty data itself; otherwise the
        // first run's letter would make the second counter 2001.
        start_case();
        {
            // The block commits and lets go of the connection before the widget reads. One
            // connection and one commit for all rows keeps two thousand inserts quick.
            Connection db;
            for (int n = 0; n < letters; ++n)
                db.exec(QStringLiteral("INSERT INTO tasks (title, task_type, status, next_follow_date) VALUES (?, ?, ?, ?)"),
                        {QStringLiteral("letter %1").arg(n), task_type::letter, task_status::open, day(-1 - n % 300)});
            db.commit();
        }
        auto widget = std::make_unique<TodayDesktopWidget>();
        widget->show_at_desktop_corner();
        QCoreApplication::processEvents();
        // Inside braces the values are worked out from left to right, so the children are counted
        // before the pointer is moved away. Swapping the two would count through an empty pointer.
        return std::pair{widget->findChildren<QWidget *>().size(), std::move(widget)};
    };
    // Only the number is kept. The first widget dies at the end of this statement, before the
    // second call resets the data under it.
    const qsizetype with_one = children_with(1).first;
    auto [with_many, widget] = children_with(2000);
    QCOMPARE(with_many, with_one);
    // The counter covers the whole agenda, not just the page that is loaded: the model below holds
    // only `page_size` rows at this point.
    QCOMPARE(label_text(*widget, QStringLiteral("counterBadge")), QStringLiteral("2000 کار"));
    const TaskListModel *model = widget->agenda()->cards();
    QCOMPARE(model->loaded(), TaskListModel::page_size);
    // The remaining rows must still be reachable: the model tells the view that there is more to
    // fetch when it scrolls.
    QVERIFY(model->canFetchMore(QModelIndex()));

    // Follow-up, detail and edit open their windows; done asks and marks the task.
    const int first = cards(*widget).first().id;
    QVERIFY(click_action(*widget, first, CardAction::followup));
    QVERIFY(only_window<FollowUpForm>());
    QCOMPARE(only_window<FollowUpForm>()->task_id, first);
    QVERIFY(click_action(*widget, first, CardAction::detail));
    QVERIFY(only_window<TaskDetail>());
    QCOMPARE(only_window<TaskDetail>()->task_id, first);
    QVERIFY(click_action(*widget, first, CardAction::edit));
    QVERIFY(only_window<EditTask>());
    // The answers have to be ready before the click, because the question runs its own event loop
    // and `click_action` does not return until it is closed.
    ModalAnswerer boxes;
    boxes.press(yes_text);
    QVERIFY(click_action(*widget, first, CardAction::done));
    QVERIFY(boxes.all_answered());
    QCOMPARE(column(first, QStringLiteral("status")), QVariant(task_status::done));
    QCOMPARE(label_text(*widget, QStringLiteral("counterBadge")), QStringLiteral("1999 کار"));
}

void TestTodayAgenda::cards_are_as_high_as_their_kind()
{
    // A title far longer than the card stands on one line, cut: its card is as high as one with a
    // short title; an open card is higher, by its actions, and closed again as high as before.
    QString long_title;
    // Builds a title of at least 600 characters, so that it is sure to be wider than the card.
    while (long_title.size() < 600)
        long_title += QStringLiteral("عنوان بسیار بلند یک کار ");
    // The oldest comes last, where no gap follows its card.
    insert({.title = "last", .type = task_type::letter, .next_follow_date = day(0)});
    const int short_id = insert({.title = "short", .type = task_type::letter, .next_follow_date = day(0)});
    const int long_id = insert({.title = long_title, .type = task_type::letter, .next_follow_date = day(0)});
    LoadedWidget loaded;
    AgendaList *list = loaded.widget.agenda();
    const auto height_of = [list](int id) {
        // A list view puts its layout off until the event loop runs. Doing it now makes
        // `visualRect` measure the state after the last `toggle`, not the one before.
        list->doItemsLayout();
        return list->visualRect(list->cards()->index(list->cards()->row_of(id))).height();
    };
    const int closed = height_of(short_id);
    QVERIFY(closed > 0);
    QCOMPARE(height_of(long_id), closed);
    list->toggle(long_id);
    QVERIFY(height_of(long_id) > closed);
    // Opening one card must not stretch its neighbours: the rows have heights of their own, not a
    // shared one.
    QCOMPARE(height_of(short_id), closed);
    list->toggle(long_id);
    QCOMPARE(height_of(long_id), closed);
}

void TestTodayAgenda::card_press_opens_its_actions_and_moves_the_window()
{
    const int id = insert({.title = "letter", .type = task_type::letter, .next_follow_date = day(0)});
    // Not a `LoadedWidget`, since the window has to be placed before it is shown, at a known spot
    // from which it is then dragged.
    TodayDesktopWidget widget;
    widget.move(300, 200);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    AgendaList *list = widget.agenda();
    QVERIFY(!list->is_expanded(id));
    // An empty rectangle is how the list says that a button is not there. A closed card has no
    // buttons to hit, and the press below makes this same rectangle non-empty.
    QVERIFY(list->button_rect(id, CardAction::done).isEmpty());

    // A press on the card's title opens the card and, travelling on, starts a drag of the window,
    // which the moves that follow carry out.
    const QPoint start = card_point(widget, id);
    send_mouse(widget, QEvent::MouseButtonPress, start);
    QVERIFY(list->is_expanded(id));
    QVERIFY(!list->button_rect(id, CardAction::done).isEmpty());
    // Taken after the press and before the move: the press alone must not shift the window, and
    // the distance is measured from here. A window at (300, 200) ends at (260, 225).
    const QPoint before = widget.pos();
    send_mouse(widget, QEvent::MouseMove, start + QPoint(-40, 25));
    QCOMPARE(widget.pos(), before + QPoint(-40, 25));
    send_mouse(widget, QEvent::MouseButtonRelease, start + QPoint(-40, 25));

    // A second press closes it; a right press neither opens it nor moves anything.
    send_mouse(widget, QEvent::MouseButtonPress, card_point(widget, id));
    QVERIFY(!list->is_expanded(id));
    send_mouse(widget, QEvent::MouseButtonPress, card_point(widget, id), Qt::RightButton);
    QVERIFY(!list->is_expanded(id));

    // The one-minute refresh brings the cards back closed.
    send_mouse(widget, QEvent::MouseButtonPress, card_point(widget, id));
    // Makes sure the card is open before the reload, as otherwise the check after it would pass
    // without the reload closing anything.
    QVERIFY(list->is_expanded(id));
    widget.load_tasks();
    QVERIFY(!list->is_expanded(id));
}

// The `done` column repeats what the state implies, so that `card_look()` can pick its
// expectations without deriving them from the state under test.
void TestTodayAgenda::card_look_data()
{
    QTest::addColumn<CardState>("state");
    QTest::addColumn<bool>("done");
    QTest::newRow("open") << CardState::open << false;
    QTest::newRow("waiting") << CardState::waiting << false;
    QTest::newRow("overdue") << CardState::overdue << false;
    QTest::newRow("done") << CardState::done << true;
}

void TestTodayAgenda::card_look()
{
    // The card the list paints its rows with, filled and opened.
    QFETCH(CardState, state);
    QFETCH(bool, done);
    // Declared before the card and so destroyed after it. The card leaves its parent's child list
    // first, and the parent does not try to delete an object on the stack.
    QWidget parent;
    TodayTaskCard card(false, &parent);
    card.show_task({QStringLiteral("<b>title</b>"), QStringLiteral("نامه  •  x"), QStringLiteral("امروز")}, state, true);
    // A done task can no longer be followed up or marked done, while its detail and edit buttons
    // stay enabled, as the checks further down require.
    QCOMPARE(button(card, QStringLiteral("followButton"))->isEnabled(), !done);
    QCOMPARE(button(card, QStringLiteral("doneButton"))->isEnabled(), !done);
    QCOMPARE(button(card, QStringLiteral("doneButton"))->text(),
             done ? QStringLiteral("✓  انجام شده") : QStringLiteral("✓  انجام شد"));
    QVERIFY(button(card, QStringLiteral("detailButton"))->isEnabled());
    QVERIFY(button(card, QStringLiteral("editButton"))->isEnabled());
    // The done and the open mark are two labels, of which the one that fits the state must not be
    // hidden.
    const QString mark = done ? QStringLiteral("doneDot") : QStringLiteral("openDot");
    QCOMPARE(label_text(card, mark), done ? QStringLiteral("✓") : QStringLiteral("○"));
    // Asks `isHidden`, not `isVisible`: the parent is never shown, so nothing in it counts as
    // visible, whereas `isHidden` tells whether the card itself hid the label.
    QVERIFY(!card.findChild<QLabel *>(mark)->isHidden());
    // The overdue look is a label with a name of its own, not a property of the usual one, so the
    // name alone tells which look is on.
    const QString time = state == CardState::overdue ? QStringLiteral("cardTimeOverdue") : QStringLiteral("cardTime");
    QVERIFY(!card.findChild<QLabel *>(time)->isHidden());
    QCOMPARE(label_text(card, time), QStringLiteral("امروز"));
    // Text from a task is never read as markup.
    for (const QLabel *label : card.findChildren<QLabel *>())
        QCOMPARE(label->textFormat(), Qt::PlainText);
}

// Each row expects the database's final `status` and `done_date`, which shows for a refused or
// failed action that nothing was written.
void TestTodayAgenda::mark_done_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("answer");   // the button pressed, or "escape"
    QTest::addColumn<QString>("meanwhile"); // what happens to the task while its card is shown
    QTest::addColumn<QVariant>("status");
    QTest::addColumn<QVariant>("done_date");
    QTest::addColumn<QString>("warning"); // the first line of a box after the question, if any

    const QVariant open = task_status::open;
    const QVariant done = task_status::done;
    // An invalid `QVariant` stands for NULL in the expected columns; `same` in `mark_done()`
    // compares it by `isNull()`.
    const QVariant none;
    QTest::newRow("yes") << "letter" << yes_text << "" << done << QVariant(pinned_day(0)) << "";
    QTest::newRow("cancel") << "letter" << cancel_text << "" << open << none << "";
    QTest::newRow("escape") << "letter" << "escape" << "" << open << none << "";
    QTest::newRow("untitled") << "" << yes_text << "" << done << QVariant(pinned_day(0)) << "";
    QTest::newRow("markup in the title") << "<i>x</i> & y" << yes_text << "" << done << QVariant(pinned_day(0)) << "";
    // The task was done yesterday by someone else while its card still looks open. Answering yes
    // must not move its day to today, and no warning follows.
    QTest::newRow("done elsewhere meanwhile keeps its day")
        << "letter" << yes_text << "done" << done << QVariant(pinned_day(-1)) << "";
    // Reading a column of a row that is gone gives null, hence the null status and date. The user
    // learns of it from a second box.
    QTest::newRow("deleted meanwhile") << "letter" << yes_text << "deleted" << QVariant() << none
                                       << "این کار دیگر وجود ندارد.";
    QTest::newRow("write fails") << "letter" << yes_text << "locked" << open << none
                                 << "ذخیره در پایگاه داده انجام نشد.";
}

void TestTodayAgenda::mark_done()
{
    QFETCH(QString, title);
    QFETCH(QString, answer);
    QFETCH(QString, meanwhile);
    QFETCH(QVariant, status);
    QFETCH(QVariant, done_date);
    QFETCH(QString, warning);
    const int id = insert({.title = title, .type = task_type::letter, .next_follow_date = day(0)});
    // The card is read before the change below, so the click acts on what the widget still
    // believes, not on what the database holds.
    LoadedWidget loaded;
    TodayDesktopWidget &widget = loaded.widget;
    QCOMPARE(cards(widget).size(), 1);

    {
        Connection db;
        // Made straight in the database, so the widget gets no notice of it. The trigger of the
        // "locked" row aborts each UPDATE on `tasks` but leaves reading alone: the save fails
        // while the agenda can still be read.
        if (meanwhile == QLatin1String("done"))
            db.exec(QStringLiteral("UPDATE tasks SET status = ?, done_date = ? WHERE id = ?"),
                    {task_status::done, day(-1), id});
        else if (meanwhile == QLatin1String("deleted"))
            db.exec(QStringLiteral("DELETE FROM tasks WHERE id = ?"), {id});
        else if (meanwhile == QLatin1String("locked"))
            db.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON tasks BEGIN SELECT RAISE(ABORT, 'x'); END"));
        db.commit();
    }

    ModalAnswerer boxes;
    // Starts with a value other than the one expected, so the comparison with `PlainText` fails as
    // well if the box is not a `QMessageBox` or is never seen.
    Qt::TextFormat question_format = Qt::AutoText;
    const auto note_format = [&](QWidget *box) {
        if (auto *message = qobject_cast<QMessageBox *>(box))
            question_format = message->textFormat();
    };
    if (answer == QLatin1String("escape")) {
        // The handler runs while the question is open, the only time its text format can be read:
        // after the click returns, the box is closed.
        boxes.act([&](QWidget *box) {
            note_format(box);
            QTest::keyClick(box, Qt::Key_Escape);
        });
    } else {
        boxes.act([&](QWidget *box) {
            note_format(box);
            for (QAbstractButton *b : box->findChildren<QAbstractButton *>()) {
                if (b->text() == answer)
                    b->click();
            }
        });
    }
    // Queued second because the boxes come in this order: the question, then the warning. Rows
    // without a warning queue a single answer.
    if (!warning.isEmpty())
        boxes.press(ok_text);
    QVERIFY(click_action(widget, id, CardAction::done));
    QVERIFY(boxes.all_answered());

    const ModalAnswerer::Seen &question = boxes.seen().at(0);
    QCOMPARE(question.title, QStringLiteral("تأیید انجام کار"));
    const QString shown_title = title.isEmpty() ? QStringLiteral("بدون عنوان") : title;
    // An empty title is asked about by its substitute text, and one with tags is quoted as it
    // stands, which is why the box has to use plain text.
    QCOMPARE(question.text, QStringLiteral("آیا مطمئن هستید «%1» انجام شده است؟").arg(shown_title));
    QCOMPARE(question_format, Qt::PlainText);
    QCOMPARE(question.buttons.size(), 2);
    QVERIFY(question.buttons.contains(yes_text));
    QVERIFY(question.buttons.contains(cancel_text));
    if (warning.isEmpty()) {
        // `QCOMPARE` wants both sides of one type, hence the cast of the literal.
        QCOMPARE(boxes.seen().size(), size_t(1));
    } else {
        QCOMPARE(boxes.seen().size(), size_t(2));
        QVERIFY2(boxes.seen().at(1).text.startsWith(warning), qPrintable(boxes.seen().at(1).text));
    }

    // NULL comes back as a null value of the column's type.
    const auto same = [](const QVariant &got, const QVariant &want) {
        return want.isNull() ? got.isNull() : got == want;
    };
    QVERIFY2(same(column(id, QStringLiteral("status")), status), qPrintable(column(id, "status").toString()));
    QVERIFY2(same(column(id, QStringLiteral("done_date")), done_date), qPrintable(column(id, "done_date").toString()));
    // After an answer of yes the card follows: a task deleted meanwhile is gone, one done today
    // moves to the done look, one done another day leaves today's agenda.
    const QList<Shown> now = cards(widget);
    // A row marked done elsewhere has yesterday's date here, so its card is gone from today. Rows
    // that leave the task open match neither branch; for them the database checks above are the
    // test.
    if (meanwhile == QLatin1String("deleted") || (status == task_status::done && done_date != day(0))) {
        QVERIFY(now.isEmpty());
    } else if (status == task_status::done) {
        QCOMPARE(now.size(), 1);
        QCOMPARE(now.at(0).state, CardState::done);
        // The action that was just carried out must not be on offer again: the done card gives no
        // area for its done button.
        QVERIFY(widget.agenda()->button_rect(id, CardAction::done).isEmpty());
        QCOMPARE(label_text(widget, QStringLiteral("counterBadge")), QStringLiteral("0 کار"));
    }
}

void TestTodayAgenda::refresh_while_the_question_is_open()
{
    // The minute's refresh may read the list anew while the question waits for an answer; the
    // action goes on with the id and title it was given.
    const int id = insert({.title = "letter", .type = task_type::letter, .next_follow_date = day(0)});
    // This task is listed when the widget loads and is then deleted behind its back. The widget
    // holds two cards until something makes it read again.
    insert({.title = "added meanwhile", .type = task_type::call, .next_follow_date = day(0)});
    LoadedWidget loaded;
    TodayDesktopWidget &widget = loaded.widget;
    {
        Connection db;
        db.exec(QStringLiteral("DELETE FROM tasks WHERE title = 'added meanwhile'"));
        db.commit();
    }

    ModalAnswerer boxes;
    // No list has -1 cards, so the comparison below also fails if the handler never ran.
    int cards_while_asking = -1;
    boxes.act([&](QWidget *box) {
        // Replaces the cards while the click on one of them is still being handled. Anything the
        // action kept that points into the old list would be stale from here on.
        widget.load_tasks();
        cards_while_asking = int(cards(widget).size());
        for (QAbstractButton *b : box->findChildren<QAbstractButton *>()) {
            if (b->text() == yes_text)
                b->click();
        }
    });
    QVERIFY(click_action(widget, id, CardAction::done));
    QVERIFY(boxes.all_answered());
    // One card, not two, proves that the reload took effect while the question was still open.
    QCOMPARE(cards_while_asking, 1);
    QCOMPARE(column(id, QStringLiteral("status")), QVariant(task_status::done));
    QCOMPARE(label_text(widget, QStringLiteral("counterBadge")), QStringLiteral("0 کار"));
}

void TestTodayAgenda::saves_of_windows_opened_here_show_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("edit form saved") << "edit";
    QTest::newRow("follow-up saved") << "followup";
    QTest::newRow("new task saved") << "new";
}

// Each branch opens a window from the widget, saves in it and closes its message box. The shared
// end then checks that the change shows without a call to `load_tasks()`.
void TestTodayAgenda::saves_of_windows_opened_here_show()
{
    QFETCH(QString, window);
    const int id = insert({.title = "letter", .type = task_type::letter, .next_follow_date = day(0)});
    LoadedWidget loaded;
    TodayDesktopWidget &widget = loaded.widget;
    // A task that another program adds meanwhile sends no notice: it shows at the next reload,
    // not with a save here, which reads only the task it changed.
    insert({.title = "added elsewhere", .type = task_type::call, .next_follow_date = day(0)});

    ModalAnswerer boxes;
    // Each of the three saves is followed by one message box that waits for OK. The answer is
    // queued before any window is opened.
    boxes.press(ok_text);
    QStringList expected;
    if (window == QLatin1String("edit")) {
        QVERIFY(click_action(widget, id, CardAction::edit));
        EditTask *form = only_window<EditTask>();
        QVERIFY(form);
        QVERIFY(form->testAttribute(Qt::WA_DeleteOnClose));
        // A save writes what the user changed; one without a change writes nothing.
        form->findChild<QLineEdit *>(QStringLiteral("titleInput"))->setText(QStringLiteral("letter, edited"));
        // Calls the slot by its name through the meta-object; `invokeMethod` returns false if
        // there is none, so a renamed slot fails here.
        QVERIFY(QMetaObject::invokeMethod(form, "save"));
        expected = {QStringLiteral("letter, edited")};
    } else if (window == QLatin1String("followup")) {
        QVERIFY(click_action(widget, id, CardAction::followup));
        FollowUpForm *form = only_window<FollowUpForm>();
        QVERIFY(form);
        // Three days on from today. The save gives the task this next date, which takes it off the
        // day that is shown.
        form->findChild<DateInput *>(QStringLiteral("nextInput"))->input->setText(day(3));
        form->save();
        // Followed up to a later day, it leaves today's agenda.
        expected = {};
    } else {
        widget.open_new_task();
        TaskForm *form = only_window<TaskForm>();
        QVERIFY(form);
        form->findChild<QLineEdit *>(QStringLiteral("titleInput"))->setText(QStringLiteral("new here"));
        form->save();
        // Newest first. "added elsewhere" was inserted between these two and must be missing:
        // seeing it here would mean that the save read the whole agenda again.
        expected = {QStringLiteral("new here"), QStringLiteral("letter")};
    }
    QVERIFY(boxes.all_answered());
    // Lets the saved form's pending events and deletes run before the cards are read.
    settle();

    QStringList titles;
    for (const Shown &card : cards(widget))
        titles << card.title;
    QCOMPARE(titles, expected);
    widget.load_tasks();
    // The task was in the database all along and only needed a full reload, so its absence above
    // was not a failed insert.
    QVERIFY(card_titled(widget, QStringLiteral("added elsewhere")));
}

void TestTodayAgenda::detail_window_reloads_its_opener()
{
    const int id = insert({.title = "letter", .type = task_type::letter, .next_follow_date = day(0)});
    LoadedWidget loaded;
    TodayDesktopWidget &widget = loaded.widget;
    QVERIFY(click_action(widget, id, CardAction::detail));
    // A `QPointer` turns null when its window is deleted, so the case can test for the deletion at
    // the end without touching freed memory.
    QPointer<TaskDetail> detail = only_window<TaskDetail>();
    QVERIFY(detail);
    QCOMPARE(detail->task_id, id);
    QVERIFY(detail->testAttribute(Qt::WA_DeleteOnClose));
    QCOMPARE(label_text(widget, QStringLiteral("counterBadge")), QStringLiteral("1 کار"));

    // Done in the detail window: the agenda shows it done at once.
    ModalAnswerer boxes;
    // Two boxes, answered in this order: the question whether the task is done, then a message to
    // close.
    boxes.press(yes_text).press(ok_text);
    detail->mark_done();
    QVERIFY(boxes.all_answered());
    QCOMPARE(label_text(widget, QStringLiteral("counterBadge")), QStringLiteral("0 کار"));
    // `value(0)` gives a default card for an empty list where `at(0)` would assert, so a missing
    // card is reported as a failed comparison.
    QCOMPARE(cards(widget).value(0).state, CardState::done);

    // Closed, it is gone; the widget outlives it and opens another.
    detail->close();
    // With `WA_DeleteOnClose`, closing only posts the delete; it has to be carried out before the
    // pointer can be null.
    settle();
    QVERIFY(detail.isNull());
    QVERIFY(click_action(widget, id, CardAction::detail));
    QVERIFY(only_window<TaskDetail>());
}

// Keys and modifiers are kept as plain integers in the table and turned back into their Qt types
// where `keyboard()` sends them.
void TestTodayAgenda::keyboard_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("expect");
    QTest::newRow("F5 reloads") << int(Qt::Key_F5) << int(Qt::NoModifier) << "reload";
    QTest::newRow("Return opens the focused card's detail window") << int(Qt::Key_Return) << int(Qt::NoModifier)
                                                                    << "detail";
    // The keypad's Enter is a key code of its own in Qt, separate from Return, so a handler for
    // one does not cover the other.
    QTest::newRow("Enter on the keypad too") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << "detail";
    QTest::newRow("Ctrl+N opens the new-task form for the shown day") << int(Qt::Key_N) << int(Qt::ControlModifier)
                                                                       << "new task";
}

void TestTodayAgenda::keyboard()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, expect);
    TodayDesktopWidget widget;
    // Yesterday is shown, not today, so that the new-task row can tell the shown day from the
    // current one.
    widget.previous_day();
    widget.show();
    widget.activateWindow();
    // Key events and focus depend on the window being active, so no key is sent before that.
    QVERIFY(QTest::qWaitForWindowActive(&widget));
    // Inserted after the widget has read its agenda and without notice to it. The list stays
    // empty, and in the F5 row the one card can only come from the key.
    insert({.title = "added", .type = task_type::letter, .next_follow_date = day(-1)});
    QVERIFY(cards(widget).isEmpty());
    if (expect == QLatin1String("detail")) {
        const int second = insert({.title = "second", .type = task_type::letter, .next_follow_date = day(-1)});
        widget.load_tasks();
        QApplication::processEvents();
        QVERIFY(card_titled(widget, QStringLiteral("second")));
        // Without a card in focus, Return opens nothing.
        QTest::keyClick(&widget, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // Cards are listed by now, so this shows that Return does not fall back on the first one
        // when none has the focus.
        QVERIFY(!only_window<TaskDetail>());
        // A click gives the card the focus; the key goes to whatever inside the window has it.
        QTest::mouseClick(widget.agenda()->viewport(), Qt::LeftButton, Qt::NoModifier, card_point(widget, second));
        // The focus is kept by task id. With two cards listed, the id also shows that the click
        // landed on the intended one and not on "added".
        QCOMPARE(widget.agenda()->focused_task(), second);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        TaskDetail *detail = only_window<TaskDetail>();
        QVERIFY(detail);
        QCOMPARE(detail->task_id, second);
        return;
    }

    QTest::keyClick(&widget, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    if (expect == QLatin1String("reload")) {
        QCOMPARE(cards(widget).size(), 1);
    } else {
        TaskForm *form = only_window<TaskForm>();
        QVERIFY(form);
        // The form must start from the day the widget shows: stepped back once, that is yesterday.
        QVERIFY(preset_dates(*form).contains(day(-1)));
    }
}

KAVIMOR_TEST_MAIN(TestTodayAgenda)
#include "tst_today_agenda.moc"
