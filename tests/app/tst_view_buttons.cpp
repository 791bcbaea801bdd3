// How the views' and the desktop widget's buttons and boxes look to a right-to-left reader: the
// day arrows point away from today, the drawn symbols are there with a name, and the question
// boxes are as wide as their text.
#include "forms/form_fixture.h"
#include "store/clock.h"
#include "store/connection.h"
#include "store/vocabulary.h"
#include "support/modal.h"
#include "support/test_env.h"
#include "views/all_tasks.h"
#include "views/task_detail.h"
#include "views/task_list.h"
#include "views/views_fixture.h"
#include "widget/today_widget.h"

#include <QColor>
#include <QImage>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <memory>

namespace {

// A window of the views or the widget, shown; the caller owns it.
using MakeWindow = std::function<QWidget *()>;

QWidget *shown(QWidget *window)
{
    window->show();
    QTest::qWait(30);
    return window;
}

QPushButton *button_named(QWidget *window, const QString &tooltip_or_text)
{
    for (QPushButton *button : window->findChildren<QPushButton *>())
        if (button->toolTip() == tooltip_or_text || button->text() == tooltip_or_text
            || button->accessibleName() == tooltip_or_text)
            return button;
    return nullptr;
}

// Which way the arrow at one end of a button points, from its pixels as the window draws them:
// +1 right, -1 left, 0 when that end holds no arrow-like mark. The ink is what differs much from
// the button's ground; its columns split into marks at gaps of 4 empty columns. A chevron's tip
// rows (the middle third of its height) stand nearer its point than its arms' rows.
int arrow_at_end(QPushButton *button, bool right_end)
{
    QWidget *window = button->window();
    const QImage image = window->grab(QRect(button->mapTo(window, QPoint(0, 0)), button->size())).toImage();
    const QColor ground = image.pixelColor(image.width() / 2, 4);
    const auto ink = [&](int x, int y) {
        const QColor c = image.pixelColor(x, y);
        return std::abs(c.red() - ground.red()) + std::abs(c.green() - ground.green())
                   + std::abs(c.blue() - ground.blue())
               > 200;
    };
    const int inset = 4;
    QList<int> columns;
    for (int x = inset; x < image.width() - inset; ++x)
        for (int y = inset; y < image.height() - inset; ++y)
            if (ink(x, y)) {
                columns << x;
                break;
            }
    if (columns.isEmpty())
        return 0;
    // The mark at the asked end.
    int from = right_end ? columns.last() : columns.first();
    int to = from;
    if (right_end) {
        for (int i = columns.size() - 2; i >= 0 && columns.at(i + 1) - columns.at(i) <= 4; --i)
            from = columns.at(i);
    } else {
        for (int i = 1; i < columns.size() && columns.at(i) - columns.at(i - 1) <= 4; ++i)
            to = columns.at(i);
    }
    int top = image.height(), bottom = -1;
    for (int x = from; x <= to; ++x)
        for (int y = inset; y < image.height() - inset; ++y)
            if (ink(x, y)) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    const int height = bottom - top + 1;
    // A word's mark is wider than high; an arrow's is not.
    if (to - from + 1 > height * 3 / 2 || height < 3)
        return 0;
    double tip_x = 0, arms_x = 0;
    int tip_n = 0, arms_n = 0;
    for (int x = from; x <= to; ++x)
        for (int y = top; y <= bottom; ++y) {
            if (!ink(x, y))
                continue;
            const bool middle = y >= top + height / 3 && y <= bottom - height / 3;
            (middle ? tip_x : arms_x) += x;
            ++(middle ? tip_n : arms_n);
        }
    if (tip_n == 0 || arms_n == 0)
        return 0;
    const double lean = tip_x / tip_n - arms_x / arms_n;
    // Half a pixel: the day view's arrow is five pixels high.
    return lean >= 0.5 ? 1 : lean <= -0.5 ? -1 : 0;
}

// One task, open or done, with the clock's today as its follow-up day.
int insert_task(const QString &status)
{
    return test_env::insert_task({{QStringLiteral("title"), QStringLiteral("نامه")},
                                  {QStringLiteral("status"), status},
                                  {QStringLiteral("next_follow_date"), app_clock::today_string()}});
}

// Opens one box from a window: the window, and what the user does in it.
struct BoxCase {
    std::function<QWidget *()> make;
    std::function<void(QWidget *)> ask;
};

} // namespace

Q_DECLARE_METATYPE(BoxCase)

class TestViewButtons : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        form_fixture::start_case();
        test_env::use_resources(test_env::source_dir());
    }
    void cleanup() { views_fixture::end_case(); }
    void day_arrows_point_outward_data();
    void day_arrows_point_outward();
    void drawn_symbols_data();
    void drawn_symbols();
    void question_boxes_fit_their_text_data();
    void question_boxes_fit_their_text();
};

void TestViewButtons::day_arrows_point_outward_data()
{
    QTest::addColumn<MakeWindow>("make");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("points");

    const MakeWindow day_view = [] { return new TaskList; };
    const MakeWindow widget = [] { return new TodayDesktopWidget; };
    // The previous day's button stands at the right, at the start of the reading line, and its
    // arrow points there; the next day's at the left.
    QTest::newRow("day view, previous day") << day_view << QStringLiteral("روز قبل  ›") << 1;
    QTest::newRow("day view, next day") << day_view << QStringLiteral("‹  روز بعد") << -1;
    QTest::newRow("widget, previous day") << widget << QStringLiteral("روز قبل") << 1;
    QTest::newRow("widget, next day") << widget << QStringLiteral("روز بعد") << -1;
}

void TestViewButtons::day_arrows_point_outward()
{
    QFETCH(MakeWindow, make);
    QFETCH(QString, button);
    QFETCH(int, points);

    std::unique_ptr<QWidget> window(shown(make()));
    QPushButton *pressed = button_named(window.get(), button);
    QVERIFY(pressed);
    // The arrow stands at the end it points to, outward.
    QCOMPARE(arrow_at_end(pressed, points > 0), points);
}

void TestViewButtons::drawn_symbols_data()
{
    QTest::addColumn<MakeWindow>("make");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("words");
    QTest::addColumn<QColor>("ink");   // the button's text colour

    const MakeWindow widget = [] { return new TodayDesktopWidget; };
    QTest::newRow("day view, new task") << MakeWindow([] { return new TaskList; })
                                        << QStringLiteral("＋  ثبت کار جدید") << QStringLiteral("ثبت کار جدید")
                                        << QColor(Qt::white);
    QTest::newRow("detail window, new follow-up")
        << MakeWindow([] { return new TaskDetail(insert_task(task_status::open)); })
        << QStringLiteral("＋  ثبت پیگیری جدید") << QStringLiteral("ثبت پیگیری جدید") << QColor(Qt::white);
    QTest::newRow("widget, new task") << widget << QStringLiteral("＋  کار جدید") << QStringLiteral("کار جدید")
                                      << QColor(Qt::white);
    QTest::newRow("widget, pin") << widget << QStringLiteral("قرار دادن روی همه پنجره‌ها") << QString()
                                 << QColor(0xE6, 0xF2, 0xFA);
    // Pinned, the pin takes the active button's blue.
    QTest::newRow("widget, pinned") << MakeWindow([] {
        auto *pinned = new TodayDesktopWidget;
        pinned->toggle_pin();
        return pinned;
    }) << QStringLiteral("برداشتن حالت همیشه روی پنجره‌ها")
                                    << QString() << QColor(0x8B, 0xC5, 0xFF);
}

void TestViewButtons::drawn_symbols()
{
    QFETCH(MakeWindow, make);
    QFETCH(QString, name);
    QFETCH(QString, words);
    QFETCH(QColor, ink);

    std::unique_ptr<QWidget> window(shown(make()));
    QPushButton *button = nullptr;
    for (QPushButton *candidate : window->findChildren<QPushButton *>())
        if (candidate->accessibleName() == name)
            button = candidate;
    QVERIFY2(button, qPrintable(name));
    QCOMPARE(button->text(), words);
    QVERIFY(!button->icon().isNull());
    // Drawn for a screen of two device pixels per pixel too, in the text's colour.
    const QImage sharp = button->icon().pixmap(button->iconSize(), 2.0).toImage();
    QCOMPARE(sharp.size(), button->iconSize() * 2);
    bool inked = false;
    for (int y = 0; y < sharp.height() && !inked; ++y)
        for (int x = 0; x < sharp.width() && !inked; ++x) {
            const QColor pixel = sharp.pixelColor(x, y);
            inked = pixel.alpha() == 255 && pixel.rgb() == ink.rgb();
        }
    QVERIFY(inked);
}

void TestViewButtons::question_boxes_fit_their_text_data()
{
    QTest::addColumn<BoxCase>("box");
    QTest::addColumn<QStringList>("answers");   // the buttons pressed before the measured box
    QTest::addColumn<int>("text_minimum");

    const auto all_tasks = [] {
        insert_task(task_status::open);
        auto *view = new AllTasks;
        views_fixture::set_current_row(view->findChild<QListView *>(QStringLiteral("allTasksList")), 0);
        return view;
    };
    const auto press = [](const QString &text) {
        return [text](QWidget *window) { button_named(window, text)->click(); };
    };
    QTest::newRow("all tasks, delete question") << BoxCase{all_tasks, press(QStringLiteral("🗑  حذف کار"))}
                                                << QStringList{} << 300;
    QTest::newRow("all tasks, deleted") << BoxCase{all_tasks, press(QStringLiteral("🗑  حذف کار"))}
                                        << QStringList{QStringLiteral("بله، حذف شود")} << 280;
    QTest::newRow("detail window, done question")
        << BoxCase{[] { return new TaskDetail(insert_task(task_status::open)); }, press(QStringLiteral("✓  انجام شد"))}
        << QStringList{} << 320;
    QTest::newRow("detail window, restore question")
        << BoxCase{[] { return new TaskDetail(insert_task(task_status::done)); },
                   press(QStringLiteral("↶  بازگرداندن کار"))}
        << QStringList{} << 320;
    QTest::newRow("widget, done question")
        << BoxCase{[] {
                       insert_task(task_status::open);
                       return new TodayDesktopWidget;
                   },
                   [](QWidget *window) { static_cast<TodayDesktopWidget *>(window)->mark_done(1, QStringLiteral("نامه")); }}
        << QStringList{} << 340;
}

void TestViewButtons::question_boxes_fit_their_text()
{
    QFETCH(BoxCase, box);
    QFETCH(QStringList, answers);
    QFETCH(int, text_minimum);

    std::unique_ptr<QWidget> window(shown(box.make()));
    ModalAnswerer boxes;
    for (const QString &answer : answers)
        boxes.press(answer);
    int text_width = 0, icon_width = 0, box_width = 0;
    boxes.act([&](QWidget *modal) {
        auto *text = modal->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        auto *icon = modal->findChild<QLabel *>(QStringLiteral("qt_msgboxex_icon_label"));
        if (text && icon) {
            text_width = text->width();
            icon_width = icon->width();
            box_width = modal->width();
        }
        // No is the escape button of a question; OK that of the deleted box.
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    box.ask(window.get());
    QVERIFY(boxes.all_answered());
    QVERIFY2(text_width >= text_minimum, qPrintable(QString::number(text_width)));
    // The icon's label is as wide as its icon, not the text's minimum: no empty band beside it.
    QVERIFY2(icon_width > 0 && icon_width < 100, qPrintable(QString::number(icon_width)));
    QVERIFY2(box_width < 600, qPrintable(QString::number(box_width)));
}

KAVIMOR_TEST_MAIN(TestViewButtons)
#include "tst_view_buttons.moc"
