// The desktop widget's window: its place at the desktop corner, collapsing, pinning, the day
// navigation and its date label, following the clock across midnight, hiding, and the logo.
#include "forms/task_form.h"
#include "calendar/date_input.h"
#include "store/vocabulary.h"
#include "support/test_windows.h"
#include "widget/compositor.h"
#include "widget_fixture.h"

#include <QApplication>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

using namespace widget_fixture;

namespace {

// Replaces the native window-level call for the lifetime of the object and records its calls.
class FakeWindowLevel {
public:
    // window_level_call() gives access to a callable shared by the widgets. The current one is
    // kept first, so the destructor can put it back for later tests.
    FakeWindowLevel() : _saved(TodayDesktopWidget::window_level_call())
    {
        // The lambda holds this object's address, so the fake has to outlive any widget that may
        // still make the call. The window handle is ignored and just the requested level is kept.
        TodayDesktopWidget::window_level_call() = [this](void *, bool topmost) { calls << topmost; };
    }
    ~FakeWindowLevel() { TodayDesktopWidget::window_level_call() = _saved; }
    // Copying is barred because the installed lambda would still write to the original's list, and
    // two destructors would each put a saved call back.
    FakeWindowLevel(const FakeWindowLevel &) = delete;
    FakeWindowLevel &operator=(const FakeWindowLevel &) = delete;

    // One entry per call in call order: true asks for topmost, false for the normal level.
    QList<bool> calls;

private:
    TodayDesktopWidget::WindowLevelCall _saved;
};

QWidget *child(const QWidget &widget, const QString &name) { return widget.findChild<QWidget *>(name); }

// Where a child of the window stands, in the window's coordinates.
QRect rect_in_window(const QWidget &window, const QWidget *child)
{
    // mapTo() needs the window to be an ancestor of the child. Bringing rectangles to the window's
    // coordinates lets parts with different parents be compared directly.
    return QRect(child->mapTo(&window, QPoint(0, 0)), child->size());
}

// value(0) yields a null pointer when no task form is shown, so callers check the result before
// using it.
TaskForm *shown_task_form() { return test_windows::shown_windows<TaskForm>().value(0); }

} // namespace

// Qt Test calls a slot ending in _data to fill the rows for the slot of the same name, then runs
// init() and cleanup() around each row. A row therefore can't rely on the clock, windows or tasks
// of the row before it.
class TestTodayWindow : public QObject {
    Q_OBJECT
private slots:
    void init() { start_case(); }
    void cleanup()
    {
        // Tests that set or advance the clock never put it back themselves; it is done here so
        // that it also happens after a failed check, which leaves the test function early.
        app_clock::reset();
        // Widgets on a test's stack are already destroyed by now; this catches windows opened
        // along the way, such as the task form. deleteLater() keeps the pointers in the list valid
        // during the loop, where a direct delete could take an owned window further down the list
        // with it.
        for (QWidget *window : QApplication::topLevelWidgets())
            window->deleteLater();
        settle();
    }
    void window_kind();
    void corner_position_data();
    void corner_position();
    void kept_position_data();
    void kept_position();
    void shown_at_the_corner_then_where_left_data();
    void shown_at_the_corner_then_where_left();
    void shortened_on_a_low_screen_data();
    void shortened_on_a_low_screen();
    void place_kept_across_runs_data();
    void place_kept_across_runs();
    void a_hide_where_it_stood_writes_nothing();
    void collapsing_keeps_the_rows_apart();
    void pinning_and_unpinning();
    void date_label_data();
    void date_label();
    void navigation();
    void across_midnight_data();
    void across_midnight();
    void close_only_hides();
    void logo_and_watermark_data();
    void logo_and_watermark();
    void corners_with_and_without_a_compositor_data();
    void corners_with_and_without_a_compositor();
};

void TestTodayWindow::window_kind()
{
    TodayDesktopWidget widget;
    QVERIFY(!widget.isVisible());
    // The stay-on-top bit is part of the mask but not of the expected value, so the comparison
    // also proves that a new widget is not pinned.
    QCOMPARE(widget.windowFlags() & (Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
             Qt::Window | Qt::FramelessWindowHint);
    QVERIFY(widget.testAttribute(Qt::WA_TranslucentBackground));
    // Closing must not delete the widget: the tests keep it on the stack, and close_only_hides()
    // shows it again after a close.
    QVERIFY(!widget.testAttribute(Qt::WA_DeleteOnClose));
    QCOMPARE(widget.windowTitle(), QStringLiteral("کارهای امروز"));
    QCOMPARE(widget.layoutDirection(), Qt::RightToLeft);
    QCOMPARE(widget.size(), QSize(560, 660));
    // Equal minimum and maximum sizes make the window fixed, so collapsing has to change both
    // limits along with the size.
    QCOMPARE(widget.minimumSize(), widget.maximumSize());
    // The one-minute refresh runs from the start, shown or not.
    bool ticking = false;
    // The timer is found by its behaviour, not by a name: active, repeating and set to 60000 ms.
    // Other timers owned by the widget don't disturb the check.
    for (const QTimer *timer : widget.findChildren<QTimer *>())
        ticking = ticking || (timer->isActive() && timer->interval() == 60000 && !timer->isSingleShot());
    QVERIFY(ticking);
}

void TestTodayWindow::corner_position_data()
{
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("expected");

    // The expected point is the area's right and bottom edge less the window's size and a margin
    // of 22: 560 + 22 = 582 and 660 + 22 = 682, which gives (1338, 358) here.
    QTest::newRow("expanded, full HD") << QRect(0, 0, 1920, 1040) << QSize(560, 660) << QPoint(1920 - 582, 1040 - 682);
    QTest::newRow("collapsed, full HD") << QRect(0, 0, 1920, 1040) << QSize(560, 160) << QPoint(1920 - 582, 1040 - 182);
    QTest::newRow("taskbar at the top") << QRect(0, 48, 1366, 720) << QSize(560, 660) << QPoint(1366 - 582, 48 + 720 - 682);
    // The area's right edge is at -1280 + 1280 = 0, so x = 0 - 582 = -582. Negative coordinates
    // are ordinary here and must not be clamped to zero.
    QTest::newRow("second screen to the left") << QRect(-1280, 0, 1280, 984) << QSize(560, 660)
                                              << QPoint(-582, 984 - 682);
    // 640 - 682 = -42 would put the header above the area, so y is held at the area's top. The
    // next row is the boundary, where 682 - 682 gives 0 without any clamping.
    QTest::newRow("640 high: the top stays inside") << QRect(0, 0, 1024, 640) << QSize(560, 660) << QPoint(1024 - 582, 0);
    QTest::newRow("exactly room for the margin") << QRect(0, 0, 1024, 682) << QSize(560, 660) << QPoint(1024 - 582, 0);
    // 100 + 500 - 582 = 18 lies left of the area, which starts at 100, so x becomes 100. The
    // height still has room: 900 - 682 = 218.
    QTest::newRow("narrow: the left stays inside") << QRect(100, 0, 500, 900) << QSize(560, 660) << QPoint(100, 900 - 682);
}

void TestTodayWindow::corner_position()
{
    QFETCH(QRect, area);
    QFETCH(QSize, size);
    QFETCH(QPoint, expected);
    QCOMPARE(TodayDesktopWidget::corner_position(area, size), expected);
}

void TestTodayWindow::kept_position_data()
{
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QPoint>("expected");

    QTest::newRow("inside stays") << QRect(0, 0, 1920, 1040) << QRect(300, 200, 560, 660) << QPoint(300, 200);
    // Without the corner's margin, the furthest place that fits is 1920 - 560 = 1360 and 1040 -
    // 660 = 380. Both coordinates are pulled back, from 1700 and 900.
    QTest::newRow("past the right and bottom") << QRect(0, 0, 1920, 1040) << QRect(1700, 900, 560, 660)
                                               << QPoint(1920 - 560, 1040 - 660);
    QTest::newRow("past the left and top") << QRect(0, 48, 1366, 720) << QRect(-200, 10, 560, 660) << QPoint(0, 48);
    // The frame would end at -100 + 560 = 460, past the area's right edge at 0, so x moves back to
    // -560. The y of 100 fits and stays.
    QTest::newRow("second screen to the left") << QRect(-1280, 0, 1280, 984) << QRect(-100, 100, 560, 660)
                                              << QPoint(-560, 100);
    // The bottom limit, 600 - 660 = -60, lies above the area's top. The top limit has to win, so
    // it must be applied after the bottom one.
    QTest::newRow("taller than the area: the top stays inside") << QRect(0, 0, 1024, 600) << QRect(50, 100, 560, 660)
                                                                << QPoint(50, 0);
}

void TestTodayWindow::kept_position()
{
    QFETCH(QRect, area);
    QFETCH(QRect, frame);
    QFETCH(QPoint, expected);
    QCOMPARE(TodayDesktopWidget::kept_position(area, frame), expected);
}

void TestTodayWindow::shown_at_the_corner_then_where_left_data()
{
    QTest::addColumn<bool>("collapsed");
    QTest::addColumn<bool>("hidden_by_button");

    QTest::newRow("expanded, hidden from the tray") << false << false;
    QTest::newRow("expanded, hidden by its button") << false << true;
    QTest::newRow("collapsed") << true << false;
}

void TestTodayWindow::shown_at_the_corner_then_where_left()
{
    QFETCH(bool, collapsed);
    QFETCH(bool, hidden_by_button);

    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    TodayDesktopWidget widget;
    // A place set before the first showing must not count as the user's choice; the first showing
    // still goes to the corner.
    widget.move(5, 5);
    widget.show_at_desktop_corner();
    QVERIFY(widget.isVisible());
    // The fixed 660 holds on a screen area at least 660 + 44 = 704 high; on a lower one
    // expanded_height_for() gives a shorter window.
    QCOMPARE(widget.pos(), TodayDesktopWidget::corner_position(area, QSize(560, 660)));
    if (collapsed)
        widget.toggle_collapsed();

    // Dragged, hidden and shown again: where the user left it, for the rest of the run.
    const QPoint dragged = area.topLeft() + QPoint(13, 0);
    widget.move(dragged);
    if (hidden_by_button)
        button(widget, QStringLiteral("headerButtonDanger"))->click();
    else
        widget.hide();
    widget.show_at_desktop_corner();
    QVERIFY(widget.isVisible());
    QCOMPARE(widget.pos(), dragged);
    QCOMPARE(widget.is_collapsed(), collapsed);

    // Dragged half off the screen: it comes back wholly inside where it fits.
    widget.move(area.right() - 100, area.top() - 60);
    widget.hide();
    widget.show_at_desktop_corner();
    QCOMPARE(widget.frameGeometry().right(), area.right());
    QCOMPARE(widget.frameGeometry().top(), area.top());
}

void TestTodayWindow::place_kept_across_runs_data()
{
    QTest::addColumn<QPoint>("dragged_from_corner");   // where the user left it, from the area's top left
    QTest::addColumn<bool>("screen_gone");
    QTest::newRow("on its screen") << QPoint(13, 7) << false;
    // The point must lie outside every connected screen. kept_position() would pull such a frame
    // to the area's top left; the test expects the corner instead, so a lost screen is treated
    // differently from a window partly off its screen.
    QTest::newRow("on a screen that is gone") << QPoint(-6000, -6000) << true;
}

void TestTodayWindow::place_kept_across_runs()
{
    QFETCH(QPoint, dragged_from_corner);
    QFETCH(bool, screen_gone);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QPoint dragged = area.topLeft() + dragged_from_corner;
    {
        // The inner block destroys the first widget before the second is made, so the place can't
        // come from the old object and has to have been stored outside it.
        TodayDesktopWidget widget;
        widget.show_at_desktop_corner();
        widget.move(dragged);
        // The tray's exit hides the widget.
        widget.hide();
    }
    // The next run's widget.
    TodayDesktopWidget widget;
    widget.show_at_desktop_corner();
    // The corner is worked out from the widget's own size, so the check also holds where a low
    // screen has shortened the window.
    QCOMPARE(widget.pos(), screen_gone ? TodayDesktopWidget::corner_position(area, widget.size()) : dragged);
}

void TestTodayWindow::a_hide_where_it_stood_writes_nothing()
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    TodayDesktopWidget widget;
    widget.show_at_desktop_corner();
    widget.move(area.topLeft() + QPoint(21, 9));
    // Counting starts after the show and the move, so the rise below belongs to hide() alone. The
    // check asks for more commits, not an exact number.
    quint64 commits = Connection::commit_count();
    widget.hide();
    QVERIFY(Connection::commit_count() > commits);

    // Shown and hidden again where it stood (the tray's hide and show, a collapse): no write.
    widget.show_at_desktop_corner();
    // The count is taken again after the show, so that a commit made while showing or reloading
    // isn't blamed on the hide.
    commits = Connection::commit_count();
    widget.hide();
    QCOMPARE(Connection::commit_count(), commits);
}

void TestTodayWindow::shortened_on_a_low_screen_data()
{
    QTest::addColumn<QRect>("area");
    QTest::addColumn<int>("height");
    QTest::newRow("1600 × 1000") << QRect(0, 0, 1600, 960) << 660;
    QTest::newRow("1366 × 768") << QRect(0, 0, 1366, 728) << 660;
    // The height is the area's less 22 above and 22 below, held between 128 and 660. Here 560 - 44
    // = 516, while 728 - 44 = 684 is cut to 660 in the row before.
    QTest::newRow("1024 × 600: the margin above and below") << QRect(0, 0, 1024, 560) << 560 - 44;
    // 100 - 44 = 56 is under the lower bound, so 128 is returned even though the window is then
    // taller than the area.
    QTest::newRow("never below the collapsed height") << QRect(0, 0, 800, 100) << 128;
}

void TestTodayWindow::shortened_on_a_low_screen()
{
    QFETCH(QRect, area);
    QFETCH(int, height);
    QCOMPARE(TodayDesktopWidget::expanded_height_for(area), height);
    // Shown on this test's screen, the widget fits it whole, collapsed and expanded again.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    TodayDesktopWidget widget;
    widget.show_at_desktop_corner();
    QCOMPARE(widget.height(), TodayDesktopWidget::expanded_height_for(screen));
    QVERIFY(screen.contains(widget.frameGeometry()));
    // Expanding again must work out the height for the screen anew; going back to a fixed 660
    // would overflow a low screen.
    widget.toggle_collapsed();
    widget.toggle_collapsed();
    QCOMPARE(widget.height(), TodayDesktopWidget::expanded_height_for(screen));
}

void TestTodayWindow::collapsing_keeps_the_rows_apart()
{
    TodayDesktopWidget widget;
    widget.show();
    // Child visibility and layout sizes are only meaningful once the window is really shown, so
    // the test waits for it before measuring.
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    auto *collapse = button(widget, QStringLiteral("headerButton"));
    QCOMPARE(collapse->text(), QStringLiteral("−"));
    collapse->click();
    QVERIFY(widget.is_collapsed());
    QCOMPARE(collapse->text(), QStringLiteral("+"));
    QCOMPARE(collapse->toolTip(), QStringLiteral("باز کردن ویجت"));
    QCOMPARE(widget.width(), 560);
    QVERIFY(widget.height() >= 128);
    QCOMPARE(widget.minimumSize(), widget.maximumSize());
    QVERIFY(!child(widget, QStringLiteral("taskScroll"))->isVisible());
    QVERIFY(!child(widget, QStringLiteral("footerWidget"))->isVisible());
    // Pending layout events from the collapse are handled here; without this the rectangles read
    // below could still be those of the expanded window.
    QApplication::processEvents();

    // Every part of the header and the navigation row is whole and none lies over another.
    const QRect panel = rect_in_window(widget, child(widget, QStringLiteral("widgetShell")));
    const QRect logo = rect_in_window(widget, child(widget, QStringLiteral("brandLogo")));
    const QRect today = rect_in_window(widget, child(widget, QStringLiteral("todayButton")));
    const QRect date = rect_in_window(widget, child(widget, QStringLiteral("widgetDate")));
    for (const QString &name : {QStringLiteral("brandLogo"), QStringLiteral("counterBadge"),
                                QStringLiteral("widgetTitle"), QStringLiteral("widgetDate"),
                                QStringLiteral("todayButton"), QStringLiteral("navArrowButton")}) {
        QWidget *part = child(widget, name);
        QVERIFY2(part->isVisible(), qPrintable(name));
        // A part squeezed below its minimum size hint would have its text or icon clipped even
        // though it still counts as visible.
        QVERIFY2(part->height() >= part->minimumSizeHint().height(), qPrintable(name));
        QVERIFY2(panel.contains(rect_in_window(widget, part)), qPrintable(name));
    }
    // QRect::bottom() is the last row inside the rectangle, so a part starting directly beneath
    // another has a top one greater and passes; sharing a single row fails.
    QVERIFY2(today.top() > logo.bottom(), qPrintable(QStringLiteral("%1 / %2").arg(today.top()).arg(logo.bottom())));
    QVERIFY(today.top() > date.bottom());
    QVERIFY(panel.bottom() < widget.height());

    collapse->click();
    QVERIFY(!widget.is_collapsed());
    QCOMPARE(widget.size(), QSize(560, 660));
    QCOMPARE(collapse->text(), QStringLiteral("−"));
    QCOMPARE(collapse->toolTip(), QStringLiteral("جمع کردن ویجت"));
    QVERIFY(child(widget, QStringLiteral("taskScroll"))->isVisible());
    QVERIFY(child(widget, QStringLiteral("footerWidget"))->isVisible());
}

void TestTodayWindow::pinning_and_unpinning()
{
    // Declared before the widget and so destroyed after it, which keeps the recording lambda valid
    // for calls made up to the widget's end.
    FakeWindowLevel level;
    TodayDesktopWidget widget;
    widget.show_at_desktop_corner();
    widget.move(200, 150);
    // Collapse and pin share one object name and are told apart by their order: collapse is 0, pin
    // is 1. The pointer is kept because pinning renames the button, after which this lookup would
    // no longer find it.
    QPushButton *pin = widget.findChildren<QPushButton *>(QStringLiteral("headerButton")).value(1);
    QVERIFY(pin);
    QCOMPARE(pin->toolTip(), QStringLiteral("قرار دادن روی همه پنجره‌ها"));

    pin->click();
    QVERIFY(widget.is_pinned());
    QVERIFY(widget.windowFlags() & Qt::WindowStaysOnTopHint);
    // Qt hides a window when its flags are changed through setWindowFlags(), so visibility and
    // place are checked after each click: pinning must not make the widget vanish or jump.
    QVERIFY(widget.isVisible());
    QCOMPARE(widget.pos(), QPoint(200, 150));
    QCOMPARE(pin->objectName(), QStringLiteral("headerButtonActive"));
    QCOMPARE(pin->toolTip(), QStringLiteral("برداشتن حالت همیشه روی پنجره‌ها"));
    auto *collapse = widget.findChildren<QPushButton *>(QStringLiteral("headerButton")).value(0);
    // Renaming a widget doesn't restyle it by itself. A differing text colour shows that the style
    // sheet was applied again for the active name.
    QVERIFY(pin->palette().color(QPalette::ButtonText) != collapse->palette().color(QPalette::ButtonText));

    pin->click();
    QVERIFY(!widget.is_pinned());
    QVERIFY(!(widget.windowFlags() & Qt::WindowStaysOnTopHint));
    QVERIFY(widget.isVisible());
    QCOMPARE(widget.pos(), QPoint(200, 150));
    QCOMPARE(pin->objectName(), QStringLiteral("headerButton"));
    QCOMPARE(pin->toolTip(), QStringLiteral("قرار دادن روی همه پنجره‌ها"));
    // The style sheet reads the new name: the pin looks like the collapse button again.
    QCOMPARE(pin->palette().color(QPalette::ButtonText), collapse->palette().color(QPalette::ButtonText));

#ifdef Q_OS_WIN
    // Placing at the corner (not pinned), pinning, unpinning.
    QCOMPARE(level.calls, (QList<bool>{false, true, false}));
#else
    // Outside Windows the stay-on-top hint is all there is.
    QVERIFY(level.calls.isEmpty());
#endif
}

void TestTodayWindow::date_label_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("today_button");

    QTest::newRow("today") << QDate(2026, 12, 20) << 0 << QStringLiteral("یکشنبه، 29 آذر 1405") << "امروز";
    QTest::newRow("a Tuesday") << QDate(2026, 12, 15) << 0 << QStringLiteral("سه‌شنبه، 24 آذر 1405") << "امروز";
    QTest::newRow("a Thursday") << QDate(2026, 12, 17) << 0 << QStringLiteral("پنج‌شنبه، 26 آذر 1405") << "امروز";
    QTest::newRow("first of the year, no leading zero")
        << QDate(2026, 3, 21) << 0 << QStringLiteral("شنبه، 1 فروردین 1405") << "امروز";
    // 21 March 2026 is 1 Farvardin 1405. The day before is 29 Esfand 1404, as that year is not a
    // leap year, so the year, month and weekday all change with a single click.
    QTest::newRow("back across the year's end") << QDate(2026, 3, 21) << -1 << QStringLiteral("جمعه، 29 اسفند 1404")
                                                << "بازگشت به امروز";
    // Azar has 30 days, so two days on from the 29th passes the 30th and lands on 1 Dey.
    QTest::newRow("forward across a month's end")
        << QDate(2026, 12, 20) << 2 << QStringLiteral("سه‌شنبه، 1 دی 1405") << "بازگشت به امروز";
}

void TestTodayWindow::date_label()
{
    QFETCH(QDate, today);
    QFETCH(int, offset);
    QFETCH(QString, label);
    QFETCH(QString, today_button);
    // The clock is set before the widget is built, because the label is read below without loading
    // tasks first.
    app_clock::set_now(QDateTime(today, QTime(10, 0)));
    TodayDesktopWidget widget;
    // At most one of the two loops runs: a negative offset clicks the first arrow, the previous
    // day, and a positive one the second. Offset 0 clicks neither.
    for (int i = 0; i > offset; --i)
        button(widget, QStringLiteral("navArrowButton"))->click();
    for (int i = 0; i < offset; ++i)
        widget.findChildren<QPushButton *>(QStringLiteral("navArrowButton")).value(1)->click();
    QCOMPARE(label_text(widget, QStringLiteral("widgetDate")), label);
    QCOMPARE(button(widget, QStringLiteral("todayButton"))->text(), today_button);
}

void TestTodayWindow::navigation()
{
    insert({.title = "yesterday's letter", .type = task_type::letter, .next_follow_date = day(-1)});
    TodayDesktopWidget widget;
    widget.load_tasks();
    QPushButton *previous = widget.findChildren<QPushButton *>(QStringLiteral("navArrowButton")).value(0);
    QCOMPARE(previous->text(), QStringLiteral("›"));
    QCOMPARE(previous->toolTip(), QStringLiteral("روز قبل"));
    // On today's page the letter from yesterday is carried along and marked overdue. On its own
    // day, below, the same card shows its date instead.
    QCOMPARE(time_of(cards(widget).value(0)).text, QStringLiteral("عقب‌افتاده"));

    previous->click();
    QCOMPARE(widget.shown_day().to_string(), day(-1));
    QCOMPARE(button(widget, QStringLiteral("todayButton"))->text(), QStringLiteral("بازگشت به امروز"));
    QCOMPARE(time_of(cards(widget).value(0)).text, day(-1));

    button(widget, QStringLiteral("todayButton"))->click();
    QCOMPARE(widget.shown_day().to_string(), day(0));
    QCOMPARE(button(widget, QStringLiteral("todayButton"))->text(), QStringLiteral("امروز"));
    QCOMPARE(time_of(cards(widget).value(0)).text, QStringLiteral("عقب‌افتاده"));
}

void TestTodayWindow::across_midnight_data()
{
    QTest::addColumn<int>("moved_by");   // days the user moved before midnight
    QTest::addColumn<QString>("after");  // what happens after midnight: "load" or "new task"
    // A widget left on today follows the clock, so 0 becomes 1. One moved by the user keeps its
    // date: moved forward by 1 it also stays at 1, which is by then the new today.
    QTest::addColumn<int>("shown_after"); // the shown day after midnight, in days from the old today

    QTest::newRow("on today, next load") << 0 << "load" << 1;
    QTest::newRow("on today, a new task before the next load") << 0 << "new task" << 1;
    QTest::newRow("moved back a day stays") << -1 << "load" << -1;
    QTest::newRow("moved forward a day stays") << 1 << "load" << 1;
    QTest::newRow("moved back, new task on that day") << -1 << "new task" << -1;
}

void TestTodayWindow::across_midnight()
{
    QFETCH(int, moved_by);
    QFETCH(QString, after);
    QFETCH(int, shown_after);
    // Thirty seconds before midnight: the 60 seconds added later bring the clock to 00:00:30 on 21
    // December.
    app_clock::set_now(QDateTime(QDate(2026, 12, 20), QTime(23, 59, 30)));
    // Due on the old today: overdue once the new day has come.
    insert({.title = "letter", .type = task_type::letter, .next_follow_date = day(0)});
    // Both days are turned into text before the clock advances, because day(0) and today() give
    // the new date afterwards.
    const QString old_today = day(0);
    const QString expected_day = app_clock::today().add_days(shown_after).to_string();

    TodayDesktopWidget widget;
    widget.load_tasks();
    for (int i = 0; i > moved_by; --i)
        widget.previous_day();
    for (int i = 0; i < moved_by; ++i)
        widget.next_day();

    app_clock::advance(60 * 1000);
    QVERIFY(day(0) != old_today);
    if (after == QLatin1String("load")) {
        widget.load_tasks();
    } else {
        // No load_tasks() comes first in this branch, so opening the form has to notice the new
        // day by itself. Otherwise the form would be filled with the day that has just ended.
        widget.open_new_task();
        TaskForm *form = shown_task_form();
        QVERIFY(form);
        QStringList dates;
        for (const DateInput *input : form->findChildren<DateInput *>())
            dates << input->text();
        // The form may hold several date fields; at least one must carry the shown day, and none
        // may carry the old today.
        QVERIFY2(dates.contains(expected_day), qPrintable(dates.join(QLatin1Char(','))));
        QVERIFY2(!dates.contains(old_today), qPrintable(dates.join(QLatin1Char(','))));
    }
    QCOMPARE(widget.shown_day().to_string(), expected_day);
    const bool on_today = expected_day == day(0);
    QCOMPARE(button(widget, QStringLiteral("todayButton"))->text(),
             on_today ? QStringLiteral("امروز") : QStringLiteral("بازگشت به امروز"));
    // This covers the rows left on today and the one moved forward. In the new task case it also
    // proves that the cards were refreshed, not just the date.
    if (on_today)
        QCOMPARE(time_of(cards(widget).value(0)), (TimeShown{QStringLiteral("عقب‌افتاده"), true}));
}

void TestTodayWindow::close_only_hides()
{
    TodayDesktopWidget widget;
    widget.show_at_desktop_corner();
    // A QPointer becomes null when its object is destroyed, so it reveals a deletion that close()
    // might have queued and settle() would carry out.
    QPointer<TodayDesktopWidget> alive(&widget);
    button(widget, QStringLiteral("headerButtonDanger"))->click();
    QVERIFY(!widget.isVisible());
    widget.show();
    QVERIFY(widget.close());
    settle();
    QVERIFY(alive);
    QVERIFY(!widget.isVisible());

    // Shown again from the tray, with the list reloaded.
    insert({.title = "added while hidden", .type = task_type::letter, .next_follow_date = day(0)});
    widget.show_at_desktop_corner();
    QVERIFY(widget.isVisible());
    QCOMPARE(cards(widget).size(), 1);

    // The button is expected to send a single request; opening the main window is left to whoever
    // is connected to the signal.
    QSignalSpy main_requested(&widget, &TodayDesktopWidget::show_main_requested);
    QPushButton *open_app = button(widget, QStringLiteral("openAppButton"));
    QCOMPARE(open_app->text(), QStringLiteral("⌂  برنامه اصلی"));
    open_app->click();
    QCOMPARE(main_requested.count(), 1);
}

void TestTodayWindow::logo_and_watermark_data()
{
    QTest::addColumn<bool>("resources");
    QTest::newRow("with the application's resources") << true;
    QTest::newRow("without them") << false;
}

void TestTodayWindow::logo_and_watermark()
{
    QFETCH(bool, resources);
    QTemporaryDir empty;
    test_env::use_resources(resources ? test_env::source_dir() : empty.path());
    // A failed check returns from the function at once, so the resource directory is reset by a
    // guard and not by a last statement that could be skipped.
    const auto back = qScopeGuard([] { test_env::use_resources(QString()); });
    TodayDesktopWidget widget;

    auto *logo = widget.findChild<QLabel *>(QStringLiteral("brandLogo"));
    QCOMPARE(logo->size(), QSize(48, 48));
    QCOMPARE(logo->toolTip(), QStringLiteral("ZEMRAVO"));
    QWidget *shell = child(widget, QStringLiteral("widgetShell"));
    QLabel *watermark = nullptr;
    // The watermark is looked up by its 180 × 180 size among the panel's direct children. Another
    // direct label of that size would be taken for it.
    for (QLabel *label : shell->findChildren<QLabel *>(Qt::FindDirectChildrenOnly)) {
        if (label->size() == QSize(180, 180))
            watermark = label;
    }
    if (!resources) {
        QVERIFY(logo->pixmap().isNull());
        QVERIFY(!watermark);
        return;
    }
    QVERIFY(!logo->pixmap().isNull());
    // The image may be at most 42 pixels in a 48 pixel label, which leaves 3 pixels free on each
    // side when centred.
    QVERIFY(logo->pixmap().width() <= 42 && logo->pixmap().height() <= 42);
    QVERIFY(watermark);
    // The watermark overlaps the area of other parts, so it must let mouse events through to them.
    QVERIFY(watermark->testAttribute(Qt::WA_TransparentForMouseEvents));
    QCOMPARE(watermark->pos(), QPoint(18, 398));
    // Beneath everything else in the panel.
    QCOMPARE(shell->children().indexOf(watermark), 0);
    widget.show();
    widget.toggle_collapsed();
    // Collapsing must move the watermark up from 398 to 125, since its old place lies below the
    // shortened panel.
    QCOMPARE(watermark->pos(), QPoint(18, 125));
}

void TestTodayWindow::corners_with_and_without_a_compositor_data()
{
    QTest::addColumn<bool>("composited");
    QTest::addColumn<bool>("collapsed");
    QTest::newRow("a compositor: transparent around the panel") << true << false;
    QTest::newRow("no compositor: cut to the panel") << false << false;
    QTest::newRow("no compositor, collapsed: the cut follows") << false << true;
}

void TestTodayWindow::corners_with_and_without_a_compositor()
{
    QFETCH(bool, composited);
    QFETCH(bool, collapsed);
    // A copy of the current check is kept and put back by the guard, also when a check fails
    // midway, so later tests see the original again.
    const auto kept = compositor_check();
    const auto restore = qScopeGuard([kept] { compositor_check() = kept; });
    // Replaced before the widget is built, so that its choice between translucency and a mask
    // already sees the wanted answer.
    compositor_check() = [composited] { return composited; };

    TodayDesktopWidget widget;
    if (collapsed)
        widget.toggle_collapsed();
    widget.show();
    settle();
    QCOMPARE(widget.testAttribute(Qt::WA_TranslucentBackground), composited);
    const QRegion mask = widget.mask();
    if (composited) {
        // An empty region means that no mask is set, so nothing is cut off and the transparent
        // margin does the work.
        QVERIFY(mask.isEmpty());
        return;
    }
    // The panel lies 12 pixels inside the window. Expanded, that is 536 × 636 from (12, 12) to
    // (547, 647); using the current rectangle makes the same checks fit the collapsed window.
    const QRect panel = widget.rect().adjusted(12, 12, -12, -12);
    // The panel is shown whole, its rounded corners and the margin around it are not.
    QVERIFY(mask.contains(panel.center()));
    QVERIFY(mask.contains(QPoint(panel.center().x(), panel.bottom() - 1)));
    QVERIFY(mask.contains(QPoint(panel.left() + 1, panel.center().y())));
    // For the expanded window these are (2, 2) in the margin, (14, 14) and (545, 645) inside two
    // rounded corners, and (279, 651) just below the panel.
    for (const QPoint &outside : {QPoint(2, 2), QPoint(panel.left() + 2, panel.top() + 2),
                                  QPoint(panel.right() - 2, panel.bottom() - 2), QPoint(panel.center().x(), panel.bottom() + 4)})
        QVERIFY2(!mask.contains(outside), qPrintable(QStringLiteral("%1,%2").arg(outside.x()).arg(outside.y())));
}

KAVIMOR_TEST_MAIN(TestTodayWindow)
#include "tst_today_window.moc"
