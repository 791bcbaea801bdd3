#include "app/look.h"
#include "store/clock.h"
#include "store/connection.h"
#include "store/vocabulary.h"
#include "support/test_env.h"
#include "views/task_list.h"
#include "widget/today_widget.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QColor>
#include <QImage>
#include <QMap>
#include <memory>

// The cards as the user sees them: each window is rendered with the program's own font and
// style sheet, and the colours and places are read from its pixels. Nothing here depends on how
// a card is built (widgets or a painting delegate), only on what the window shows.
namespace {

bool near(const QColor &seen, const QColor &wanted, int tolerance)
{
    return qAbs(seen.red() - wanted.red()) <= tolerance && qAbs(seen.green() - wanted.green()) <= tolerance
        && qAbs(seen.blue() - wanted.blue()) <= tolerance;
}

QString names(const QColor &seen, const QColor &wanted)
{
    return seen.name(QColor::HexRgb) + QStringLiteral(" where ") + wanted.name(QColor::HexRgb) + QStringLiteral(" belongs");
}

// The pixels of `area` within `tolerance` of `colour`: how many, and the rectangle around them.
struct Ink {
    int pixels = 0;
    QRect box;
};
Ink ink_of(const QImage &image, const QRect &area, const QColor &colour, int tolerance)
{
    Ink ink;
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (near(image.pixelColor(x, y), colour, tolerance)) {
                ++ink.pixels;
                ink.box |= QRect(x, y, 1, 1);
            }
        }
    }
    return ink;
}

// The card around `inside`, a point of its fill: the rows above and below it that have the same
// colour there, and across those rows the farthest pixels of that colour. Its border is outside.
QRect card_around(const QImage &image, const QPoint &inside)
{
    const QColor fill = image.pixelColor(inside);
    int top = inside.y();
    int bottom = inside.y();
    while (top > 0 && image.pixelColor(inside.x(), top - 1) == fill)
        --top;
    while (bottom < image.height() - 1 && image.pixelColor(inside.x(), bottom + 1) == fill)
        ++bottom;
    int left = inside.x();
    int right = inside.x();
    for (int y = top; y <= bottom; ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) == fill) {
                left = qMin(left, x);
                right = qMax(right, x);
            }
        }
    }
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// The colour of a one-pixel border crossed at row `y` going right from `outside_x`, outside the
// card, to where its fill begins. Smoothed over two pixels, each holds half the border, one on
// the colour outside and one on the fill; drawn sharp, the one pixel is the border itself.
QColor border_at(const QImage &image, int outside_x, int y, const QColor &fill)
{
    const QColor outside = image.pixelColor(outside_x, y);
    int x = outside_x;
    while (x < image.width() && image.pixelColor(x, y) == outside)
        ++x;
    QList<QColor> crossed;
    while (x < image.width() && image.pixelColor(x, y) != fill && crossed.size() < 3)
        crossed << image.pixelColor(x++, y);
    if (crossed.size() == 1)
        return crossed.first();
    if (crossed.size() != 2)
        return QColor();
    const auto channel = [&](int (QColor::*part)() const) {
        return qBound(0, (crossed[0].*part)() + (crossed[1].*part)() - ((outside.*part)() + (fill.*part)()) / 2, 255);
    };
    return QColor(channel(&QColor::red), channel(&QColor::green), channel(&QColor::blue));
}

int insert_letter(const QString &title, const QString &status, const QString &follow, const QVariant &done_date)
{
    Connection db;
    db.exec(QStringLiteral("INSERT INTO tasks (title, task_type, status, next_follow_date, done_date) "
                           "VALUES (?, ?, ?, ?, ?)"),
            {title, task_type::letter, status, follow, done_date});
    const int id = db.scalar(QStringLiteral("SELECT last_insert_rowid()")).toInt();
    db.commit();
    return id;
}

QString day(int offset) { return app_clock::today().add_days(offset).to_string(); }

QImage grab_of(QWidget *widget) { return widget->grab().toImage().convertToFormat(QImage::Format_ARGB32); }

} // namespace

class TestCardLooks : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        test_env::use_resources(test_env::source_dir());
        apply_application_look(*qApp);
    }
    void init()
    {
        test_env::fresh_data_folder();
        test_env::create_schema();
        app_clock::set_now(QDateTime(QDate(2026, 12, 20), QTime(9, 0)));
    }
    void cleanup() { app_clock::reset(); }

    void widget_card_data();
    void widget_card();
    void day_view_card_colours_data();
    void day_view_card_colours();
};

void TestCardLooks::widget_card_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("follow_offset");   // the letter's next follow-up day, from today
    QTest::addColumn<QColor>("time_colour");
    QTest::addColumn<QColor>("other_time_colour");

    const QColor overdue(0xFFB64C);
    const QColor normal(0x58A9FF);
    // Left to the label's own alignment, a Latin title stands at the left of the right-to-left
    // card; a right alignment taken as mirrored puts a Persian one there.
    QTest::newRow("overdue, Latin title") << QStringLiteral("Memo") << -1 << overdue << normal;
    QTest::newRow("due today, Latin title") << QStringLiteral("Memo") << 0 << normal << overdue;
    QTest::newRow("due today, Persian title") << QStringLiteral("نامه اداره") << 0 << normal << overdue;
}

// The desktop widget's card: the title starts at the card's right edge, the time stands at its
// left, orange "عقب‌افتاده" on an overdue task and blue otherwise.
void TestCardLooks::widget_card()
{
    QFETCH(QString, title);
    QFETCH(int, follow_offset);
    QFETCH(QColor, time_colour);
    QFETCH(QColor, other_time_colour);
    insert_letter(title, task_status::open, day(follow_offset), QVariant());

    TodayDesktopWidget widget;
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    const QImage image = grab_of(&widget);

    // The title's colour, exactly, is the card title's alone in the whole window; near-white
    // blends of the header's title come close to it.
    const Ink title_ink = ink_of(image, image.rect(), QColor(0xF3F8FC), 0);
    QVERIFY2(title_ink.pixels > 0, "no title ink");
    // Between the title and the time lies the card's fill.
    const QRect time_row(0, title_ink.box.top() - 20, title_ink.box.left(), title_ink.box.height() + 40);
    const Ink time_ink = ink_of(image, time_row, time_colour, 3);
    QVERIFY2(time_ink.pixels >= 5, qPrintable(QStringLiteral("%1 pixels of the time colour").arg(time_ink.pixels)));
    const QRect card = card_around(image, QPoint((time_ink.box.right() + title_ink.box.left()) / 2,
                                                 title_ink.box.center().y()));
    QVERIFY2(card.width() > widget.width() / 2, qPrintable(QStringLiteral("card %1 wide").arg(card.width())));

    QCOMPARE(ink_of(image, card, other_time_colour, 3).pixels, 0);
    QVERIFY2(time_ink.box.right() < card.center().x(),
             qPrintable(QStringLiteral("time ends at %1 in %2..%3").arg(time_ink.box.right()).arg(card.left()).arg(card.right())));
    // Past the status mark at the right, the title begins; a short title stays in the right half.
    QVERIFY2(card.right() - title_ink.box.right() < card.width() / 4,
             qPrintable(QStringLiteral("title ends at %1 in %2..%3").arg(title_ink.box.right()).arg(card.left()).arg(card.right())));
    QVERIFY(title_ink.box.left() > card.center().x());
}

void TestCardLooks::day_view_card_colours_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<int>("follow_offset");
    QTest::addColumn<bool>("done_today");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("border");
    QTest::addColumn<QColor>("text");
    QTest::addColumn<QColor>("done_button_fill");   // invalid where it cannot be told from the card

    // A task awaiting follow-up has a yellow card of its own; its buttons are the open card's.
    QTest::newRow("waiting") << task_status::waiting << 0 << false << QColor(0xFFFBEE) << QColor(0xE6CF77)
                             << QColor(0x765E12) << QColor(0xF1FBF3);
    QTest::newRow("open") << task_status::open << 0 << false << QColor(0xF4F9FF) << QColor(0xA9CCE9)
                          << QColor(0x164F82) << QColor(0xF1FBF3);
    QTest::newRow("overdue") << task_status::open << -1 << false << QColor(0xFFF7EF) << QColor(0xF1AF74)
                             << QColor(0xA24B19) << QColor();
    QTest::newRow("done") << task_status::done << -1 << true << QColor(0xF0FBF1) << QColor(0x9FD5A5)
                          << QColor(0x27753B) << QColor();
}

// Today's day view with one task: its card's fill, border and text colours, and the fill of its
// done button.
void TestCardLooks::day_view_card_colours()
{
    QFETCH(QString, status);
    QFETCH(int, follow_offset);
    QFETCH(bool, done_today);
    QFETCH(QColor, background);
    QFETCH(QColor, border);
    QFETCH(QColor, text);
    QFETCH(QColor, done_button_fill);
    const int id = insert_letter(QStringLiteral("Memo"), status, day(follow_offset),
                                 done_today ? QVariant(day(0)) : QVariant());

    const auto view = std::make_unique<TaskList>();
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    auto *list = view->findChild<QAbstractItemView *>();
    QVERIFY(list);
    QModelIndex row;
    for (int r = 0; r < list->model()->rowCount(); ++r) {
        if (list->model()->index(r, 0).data(Qt::UserRole).toInt() == id)
            row = list->model()->index(r, 0);
    }
    QVERIFY(row.isValid());
    list->scrollTo(row);
    const QImage image = grab_of(list->viewport());
    const QRect rect = list->visualRect(row);

    // The fill covers most of the card.
    QMap<QRgb, int> counts;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            ++counts[image.pixel(x, y)];
    QRgb most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > counts.value(most))
            most = it.key();
    QVERIFY2(near(QColor(most), background, 0), qPrintable(names(QColor(most), background)));

    const QColor seen_border = border_at(image, rect.left(), rect.center().y(), background);
    QVERIFY2(seen_border.isValid() && near(seen_border, border, 4), qPrintable(names(seen_border, border)));
    const int text_pixels = ink_of(image, rect, text, 0).pixels;
    QVERIFY2(text_pixels >= 20, qPrintable(QStringLiteral("%1 pixels of %2").arg(text_pixels).arg(text.name())));
    if (done_button_fill.isValid()) {
        const int button_pixels = ink_of(image, rect, done_button_fill, 0).pixels;
        QVERIFY2(button_pixels >= 1000, qPrintable(QStringLiteral("%1 pixels of %2").arg(button_pixels).arg(done_button_fill.name())));
    }
}

KAVIMOR_TEST_MAIN(TestCardLooks)
#include "tst_card_looks.moc"
