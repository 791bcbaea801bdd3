// Where windows open: the one placement rule as a table, then the program's windows opened from
// an opener at the screen's corners, each of which must follow it.
#include "calendar/jalali_calendar.h"
#include "dashboard/ui_main.h"
#include "forms/edit_task.h"
#include "forms/followup_form.h"
#include "forms/form_fixture.h"
#include "forms/messages.h"
#include "forms/task_form.h"
#include "report/report_window.h"
#include "store/vocabulary.h"
#include "support/test_env.h"
#include "ui/warning_box.h"
#include "ui/window_sizing.h"
#include "views/task_detail.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <functional>
#include <memory>

using WindowMaker = std::function<QWidget *(QWidget *opener)>;
// Lets the maker travel through QTest's data table, which stores its cells by metatype. The macro
// has to stand at global scope, so it cannot move into the namespace below.
Q_DECLARE_METATYPE(WindowMaker)

namespace {

QRect screen_area() { return QGuiApplication::primaryScreen()->availableGeometry(); }

// A small opener, shown with its frame wholly inside the area, at the corner named.
struct Opener {
    // Tests hand this widget to the windows they make as parent, so an Opener has to outlive them
    // or their owner must release them first.
    QWidget window;
    explicit Opener(Qt::Corner corner)
    {
        window.setWindowTitle(QStringLiteral("opener"));
        window.resize(120, 80);
        window.show();
        // The frame's size is known only once the window system has shown the window, so this wait
        // comes before frameGeometry(). A failure here leaves the constructor, not the test.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QRect area = screen_area();
        // A copy of the frame is moved into the corner with its size kept. QRect's right() is the
        // last pixel inside: in an area 800 wide from 0, a frame 120 wide gets right 799 and left
        // 680. move() takes the frame's corner, not the content's, so the result fits it directly.
        QRect frame = window.frameGeometry();
        if (corner == Qt::TopLeftCorner || corner == Qt::BottomLeftCorner)
            frame.moveLeft(area.left());
        else
            frame.moveRight(area.right());
        if (corner == Qt::TopLeftCorner || corner == Qt::TopRightCorner)
            frame.moveTop(area.top());
        else
            frame.moveBottom(area.bottom());
        window.move(frame.topLeft());
        // Lets the move arrive before a test reads the opener's geometry.
        QCoreApplication::processEvents();
    }
};

// Opens the page's view in its place, which the page keeps protected.
class PageWithViews : public MainPage {
public:
    using MainPage::show_view_in_place;
};

} // namespace

class TestWindowPlacement : public QObject {
    Q_OBJECT
private slots:
    void init() { form_fixture::start_case(); }
    void cleanup() { app_clock::reset(); }
    void placed_frame_data();
    void placed_frame();
    void windows_open_by_the_rule_data();
    void windows_open_by_the_rule();
    void a_view_takes_the_page_place_and_gives_it_back();
    void main_page_fits_a_small_screen();
    void views_leave_the_page_where_it_stood_data();
    void views_leave_the_page_where_it_stood();
};

void TestWindowPlacement::placed_frame_data()
{
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<QRect>("opener");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QRect>("expected");

    // A 1920 x 1080 screen with a 32 px panel at the top.
    const QRect desk(0, 32, 1920, 1048);
    const QSize form(700, 800);
    // The plain case of the rule: x is 460 + (1000 - 700) / 2 = 610 and y is 140 + (800 - 800) / 2
    // = 140. Nothing sticks out, so nothing is shifted.
    QTest::newRow("centred on an opener in the middle") << form << QRect(460, 140, 1000, 800) << desk
                                                        << QRect(610, 140, 700, 800);
    // Centring gives x = 0 + (300 - 700) / 2 = -200, which is pushed back to the area's left edge;
    // y = 300 - 200 = 100 stays.
    QTest::newRow("opener at the left edge") << form << QRect(0, 300, 300, 400) << desk << QRect(0, 100, 700, 800);
    // Centred, x would be 1420; the last place that fits is 1920 - 700 = 1220.
    QTest::newRow("opener at the right edge") << form << QRect(1620, 300, 300, 400) << desk
                                              << QRect(1220, 100, 700, 800);
    QTest::newRow("opener under the top panel") << form << QRect(800, 32, 300, 200) << desk
                                                << QRect(600, 32, 700, 800);
    // Centred, y would be 580. The area ends at 32 + 1048 = 1080, so 1080 - 800 = 280 is the
    // lowest place.
    QTest::newRow("opener at the bottom edge") << form << QRect(800, 880, 300, 200) << desk
                                               << QRect(600, 280, 700, 800);
    QTest::newRow("opener in the top-right corner") << form << QRect(1700, 32, 220, 140) << desk
                                                    << QRect(1220, 32, 700, 800);
    QTest::newRow("opener in the bottom-left corner") << form << QRect(0, 940, 220, 140) << desk
                                                      << QRect(0, 280, 700, 800);
    QTest::newRow("opener half off the screen") << form << QRect(-200, -100, 400, 300) << desk
                                                << QRect(0, 32, 700, 800);
    // An empty opener is replaced by the area itself: (1920 - 700) / 2 = 610, and 32 + (1048 -
    // 800) / 2 = 156.
    QTest::newRow("no opener: the middle of the area") << form << QRect() << desk << QRect(610, 156, 700, 800);
    // A second screen to the right of the first; the opener stands on it.
    const QRect second(1920, 0, 1280, 1024);
    // The limits are those of the area given, not of a screen at the origin: x = 2750 is held to
    // 1920 + 1280 - 700 = 2500.
    QTest::newRow("second screen, opener at its right edge") << form << QRect(3000, 400, 200, 200) << second
                                                             << QRect(2500, 100, 700, 800);
    // A laptop's 1366 x 768 screen with a 40 px panel at the bottom.
    const QRect laptop(0, 0, 1366, 728);
    // The height is cut from 800 to 728, which leaves y = 0 as the only place. The width fits, so
    // x is still centred: 300 + (600 - 700) / 2 = 250.
    QTest::newRow("higher than the area: cut to its height") << form << QRect(300, 200, 600, 400) << laptop
                                                              << QRect(250, 0, 700, 728);
    QTest::newRow("wider than the area: cut to its width") << QSize(1500, 500) << QRect(300, 200, 600, 400) << laptop
                                                           << QRect(0, 150, 1366, 500);
    QTest::newRow("larger both ways: the whole area") << QSize(1500, 900) << QRect(900, 500, 400, 200) << laptop
                                                      << laptop;
    // Without an area there are no limits, so the negative result of centring stands: 100 - 250
    // and 100 - 300.
    QTest::newRow("no screen known: centred on the opener") << form << QRect(100, 100, 200, 200) << QRect()
                                                             << QRect(-150, -200, 700, 800);
}

void TestWindowPlacement::placed_frame()
{
    QFETCH(QSize, frame);
    QFETCH(QRect, opener);
    QFETCH(QRect, area);
    QFETCH(QRect, expected);
    const QRect placed = form_parts::placed_frame(frame, opener, area);
    QCOMPARE(placed, expected);
    // An empty rectangle contains nothing, so the row without a screen skips this check.
    if (!area.isEmpty())
        QVERIFY(area.contains(placed));
}

void TestWindowPlacement::windows_open_by_the_rule_data()
{
    QTest::addColumn<WindowMaker>("make");
    QTest::addColumn<Qt::Corner>("corner");
    // Each maker returns a window the caller owns. The two box builders return an owning pointer,
    // so release() passes that ownership on.
    const std::pair<const char *, WindowMaker> windows[] = {
        {"new-task form", [](QWidget *opener) { return new TaskForm(QString(), opener); }},
        {"edit form", [](QWidget *opener) { return new EditTask(1, opener); }},
        {"follow-up form", [](QWidget *opener) { return new FollowUpForm(1, opener); }},
        // Higher than the test screen: it is sized down as well.
        {"detail window", [](QWidget *opener) { return new TaskDetail(1, opener); }},
        {"calendar of a date field", [](QWidget *opener) { return new JalaliCalendar(opener); }},
        {"message box", [](QWidget *opener) { return make_error_box(opener, QStringLiteral("پیام")).release(); }},
        {"question box",
         [](QWidget *opener) {
             return make_question_box(opener, {.title = QStringLiteral("پرسش"), .text = QStringLiteral("پرسش؟"),
                                               .yes_text = QStringLiteral("بله")})
                 .release();
         }},
        // Opened without an opener: on the window the user is in.
        {"form opened without an opener", [](QWidget *) { return new FollowUpForm(1); }},
    };
    // Two opposite corners are enough to meet the left, top, right and bottom limits.
    for (const auto &[name, make] : windows) {
        QTest::addRow("%s, opener top left", name) << make << Qt::TopLeftCorner;
        QTest::addRow("%s, opener bottom right", name) << make << Qt::BottomRightCorner;
    }
}

void TestWindowPlacement::windows_open_by_the_rule()
{
    QFETCH(WindowMaker, make);
    QFETCH(Qt::Corner, corner);
    // The edit, follow-up and detail makers open task 1, so it has to be stored before make()
    // runs.
    form_fixture::insert_full_task(task_type::letter, QString(), QVariant());
    Opener opener(corner);
    // The maker that ignores its opener gives the form no parent to go by; the active window is
    // then its only lead to this opener.
    opener.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&opener.window));

    // Declared after the opener, so destroyed before it. The other way round the opener would
    // delete its child first and this pointer would delete it again.
    const std::unique_ptr<QWidget> window(make(&opener.window));
    // Shown, not run: a dialog's own event loop is not what is looked at here.
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    const QRect frame = window->frameGeometry();
    const QRect area = screen_area();
    QVERIFY2(area.contains(frame), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(frame.x()).arg(frame.y())
                                                  .arg(frame.width()).arg(frame.height())));
    // The expected place is worked out from the size the window really got, so a window that was
    // sized down on opening is judged by the same rule.
    QCOMPARE(frame, form_parts::placed_frame(frame.size(), opener.window.frameGeometry(), area));
}

void TestWindowPlacement::a_view_takes_the_page_place_and_gives_it_back()
{
    PageWithViews page;
    // Smaller than the page's own minimum, so that it fits the test screen.
    page.setMinimumSize(400, 300);
    page.resize(460, 340);
    page.move(40, 30);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    const QRect page_place = page.frameGeometry();
    const QRect area = screen_area();

    auto *view = new QWidget;
    // The view frees itself once closed, so it is not touched after close() below.
    view->setAttribute(Qt::WA_DeleteOnClose);
    view->resize(300, 200);
    page.show_view_in_place(view);
    QVERIFY(QTest::qWaitForWindowExposed(view));
    QVERIFY(!page.isVisible());
    QCOMPARE(view->frameGeometry().center(), page_place.center());

    // The user moves the view to the lower right before closing it.
    view->move(area.right() - 320, area.bottom() - 230);
    QCoreApplication::processEvents();
    const QRect view_place = view->frameGeometry();
    // Makes sure the move took effect; with the view still centred on the page, the last
    // comparison would prove little.
    QVERIFY(view_place.center() != page_place.center());
    QVERIFY(view->close());
    // The page may come back only after further events, so this polls instead of checking once.
    QTRY_VERIFY(page.isVisible());
    // The page stands exactly where the user left it.
    QCOMPARE(page.frameGeometry(), page_place);
}

void TestWindowPlacement::main_page_fits_a_small_screen()
{
    // This test's screen (800 × 600) is smaller than the page's 1120 × 760 and its minimum: the
    // page is sized down to it, as start-up does, and its content scrolls.
    MainPage page;
    page.resize(1120, 760);
    form_parts::keep_on_screen(&page);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    // Repeated because the first call ran before the window had a frame; now the title bar and
    // borders count as well.
    form_parts::keep_on_screen(&page);
    const QRect area = screen_area();
    QVERIFY2(area.contains(page.frameGeometry()), qPrintable(QStringLiteral("%1×%2 in %3×%4, min %5").arg(page.width()).arg(page.height()).arg(area.width()).arg(area.height()).arg(page.minimumHeight()) + QStringLiteral(" at %1,%2").arg(page.frameGeometry().x()).arg(page.frameGeometry().y())));
    auto *scroll = page.findChild<QScrollArea *>(QStringLiteral("mainPageScroll"));
    QVERIFY(scroll);
    // Narrower or lower than its content's minimum, the page scrolls to the rest.
    QCOMPARE(scroll->horizontalScrollBar()->maximum() > 0, scroll->viewport()->width() < 980);
    // A scroll bar's maximum is 0 when the content fits. Comparing two truth values tests both
    // directions: a viewport 560 high must scroll and one 700 high must not.
    QCOMPARE(scroll->verticalScrollBar()->maximum() > 0, scroll->viewport()->height() < 680);
}

void TestWindowPlacement::views_leave_the_page_where_it_stood_data()
{
    QTest::addColumn<QString>("view");
    QTest::addColumn<QPoint>("place");
    for (const QString &view : {QStringLiteral("day view"), QStringLiteral("all tasks")}) {
        QTest::addRow("%s, at the corner", qPrintable(view)) << view << QPoint(0, 0);
        QTest::addRow("%s, moved by the user", qPrintable(view)) << view << QPoint(239, 113);
    }
}

void TestWindowPlacement::views_leave_the_page_where_it_stood()
{
    QFETCH(QString, view);
    QFETCH(QPoint, place);
    PageWithViews page;
    page.setMinimumSize(400, 300);
    page.resize(460, 340);
    page.move(place);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    const QRect page_place = page.frameGeometry();

    if (view == QLatin1String("day view"))
        page.open_task_list();
    else
        page.open_all_tasks();
    QTRY_VERIFY(!page.isVisible());
    QWidget *shown = QApplication::activeWindow();
    // Activation arrives with later events, so the active window is read again on each try, and
    // the assignment leaves the one found in `shown` for the key press.
    QTRY_VERIFY((shown = QApplication::activeWindow()) != nullptr && shown != &page);
    QTest::keyClick(shown, Qt::Key_Escape);
    QTRY_VERIFY(page.isVisible());
    QCOMPARE(page.frameGeometry(), page_place);
}

KAVIMOR_TEST_MAIN(TestWindowPlacement)
#include "tst_window_placement.moc"
