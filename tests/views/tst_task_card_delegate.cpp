/*
 * Checks a list delegate that draws tasks as cards with two buttons, by sending mouse events to a
 * real list, asking for row heights and reading painted pixels. CardList builds the right-to-left
 * list for each case and turns a named Spot into a viewport point, which the mouse tests replay as
 * a sequence of Steps. The height tests compare the delegate's answers with the look's rules and
 * with font metrics, while the colour and text direction tests paint one row into an image through
 * painted_row(). The rows of a case share one kind and one text, and the first one is the row
 * clicked, measured as a sample or painted.
 */
#include "support/test_env.h"
#include "views/task_card_delegate.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QListWidget>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <memory>

namespace {

// What a test row is built as. The first three carry a task id and a state; a placeholder has
// neither and no item flags.
enum class RowKind { open, overdue, done, placeholder };

// Where on the first row's card a mouse event lands.
enum class Spot { followup, done, followup_last_column, gap_first, gap_last, done_first_column, above_buttons,
                  card_text };

// One mouse event of a sequence. button is the one that caused the event, so it is set on a
// release too; send() works out which buttons are still held.
struct Step {
    QEvent::Type type;
    Qt::MouseButton button;
    Spot spot;
};

// The default text has two lines and stays short, so it leaves the left part of a wide card empty,
// where the colour test samples the fill.
const QString two_lines = QStringLiteral("📌  پاسخ به نامه\nوضعیت: باز");

// A right-to-left list with the given look, its delegate installed, two rows of the kind
// given, shown at a fixed size.
struct CardList {
    std::unique_ptr<QListWidget> list = std::make_unique<QListWidget>();
    // Owned by the list, which is its QObject parent, so the pointer is valid for as long as list
    // is.
    TaskItemDelegate *delegate;

    // Shows the list before returning, because the row rectangles used by card() and point() need
    // a finished layout. The default width of 1276 falls in the wide range of the day view, which
    // starts at 1180 in heights_data().
    CardList(const CardLook &look, RowKind kind, const QString &text = two_lines, QSize size = QSize(1276, 700),
             int rows = 2)
    {
        list->setLayoutDirection(Qt::RightToLeft);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list->setResizeMode(QListView::Adjust);
        list->setWordWrap(true);
        delegate = new TaskItemDelegate(look, list.get());
        list->setItemDelegate(delegate);
        list->resize(size);
        // Ids start at 7, so the first row has id 7 at row 0 and a row number passed by mistake
        // would be noticed.
        for (int id = 7; id < 7 + rows; ++id) {
            auto *item = new QListWidgetItem(text);
            if (kind == RowKind::placeholder) {
                // With no flags the item is neither enabled nor selectable, and with no task id
                // set there is nothing for a button to act on.
                item->setFlags(Qt::NoItemFlags);
            } else {
                item->setData(card_role::task_id, id);
                item->setData(card_role::card_state,
                              QVariant::fromValue(kind == RowKind::done      ? CardState::done
                                                  : kind == RowKind::overdue ? CardState::overdue
                                                                             : CardState::open));
            }
            list->addItem(item);
        }
        list->show();
        QVERIFY(QTest::qWaitForWindowExposed(list.get()));
    }

    // The row rectangle less its margins: 5 pixels at the left, right and bottom and 7 at the top.
    // The numbers are written out here, while the painting tests take theirs from the look's
    // card_inset, so a change of margins has to be made in both places.
    QRect card(int row = 0) const { return list->visualItemRect(list->item(row)).adjusted(5, 7, -5, -5); }

    // Places are counted from the card's left and bottom edges. Follow-up covers columns 16 to
    // 147, the gap 148 to 156 and done starts at 157; with the card's left at 5 that is 21 to 152,
    // 153 to 161 and from 162 on. The buttons are 34 high and end 10 above the card's bottom, so
    // adding 17 gives their middle.
    QPoint point(Spot spot) const
    {
        const QRect c = card();
        const int button_y = c.bottom() - 34 - 10 + 17;
        switch (spot) {
        case Spot::followup: return {c.left() + 16 + 66, button_y};
        case Spot::done: return {c.left() + 157 + 58, button_y};
        case Spot::followup_last_column: return {c.left() + 147, button_y};
        case Spot::gap_first: return {c.left() + 148, button_y};
        case Spot::gap_last: return {c.left() + 156, button_y};
        case Spot::done_first_column: return {c.left() + 157, button_y};
        // Column 80 lies within follow-up's columns and the point is 3 pixels above its top, so
        // only the vertical bound can turn this click down.
        case Spot::above_buttons: return {c.left() + 80, c.bottom() - 34 - 10 - 3};
        // Near the right edge, where right-to-left text begins, and far from the buttons at the
        // lower left.
        case Spot::card_text: return {c.right() - 40, c.top() + 20};
        }
        return {};
    }

    void send(const Step &step) const
    {
        QWidget *viewport = list->viewport();
        const QPoint at = point(step.spot);
        // Qt reports in buttons() the state after the event: a press includes its own button,
        // while the release of the only button leaves none held.
        const Qt::MouseButtons held = step.type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(step.button);
        QMouseEvent event(step.type, at, viewport->mapToGlobal(at), step.button, held, Qt::NoModifier);
        // Sent to the viewport, since that is the widget on which an item view gets its mouse
        // events. sendEvent delivers at once, so any signal has been emitted when it returns.
        QApplication::sendEvent(viewport, &event);
    }
};

QList<Step> click(Spot spot, Qt::MouseButton button = Qt::LeftButton)
{
    return {{QEvent::MouseButtonPress, button, spot}, {QEvent::MouseButtonRelease, button, spot}};
}

} // namespace

// The macro specialises a Qt template, so it has to stand at global scope, outside the unnamed
// namespace. Test columns and QFETCH need the types registered this way.
Q_DECLARE_METATYPE(RowKind)
Q_DECLARE_METATYPE(QList<Step>)

class TestTaskCardDelegate : public QObject {
    Q_OBJECT
private slots:
    void mouse_sequences_data();
    void mouse_sequences();
    void heights_data();
    void heights();
    void heights_follow_the_kind_data();
    void heights_follow_the_kind();
    void lines_are_never_cut_off_data();
    void lines_are_never_cut_off();
    void long_description_keeps_the_buttons_in_view();
    void painted_colours_data();
    void painted_colours();
    void title_line_reads_right_to_left();
};

// Each row replays its steps on the first card and lists the actions expected in order. The count
// of double clicks is checked separately, because a double click on a button must not open the
// detail window as well.
void TestTaskCardDelegate::mouse_sequences_data()
{
    QTest::addColumn<RowKind>("kind");
    QTest::addColumn<QList<Step>>("steps");
    QTest::addColumn<QList<CardAction>>("actions");
    QTest::addColumn<int>("double_clicks");   // itemDoubleClicked, which opens the detail window

    const auto press = [](Spot spot) { return Step{QEvent::MouseButtonPress, Qt::LeftButton, spot}; };
    const auto release = [](Spot spot) { return Step{QEvent::MouseButtonRelease, Qt::LeftButton, spot}; };
    const auto dclick = [](Spot spot) { return Step{QEvent::MouseButtonDblClick, Qt::LeftButton, spot}; };
    const QList<CardAction> followup{CardAction::followup};
    const QList<CardAction> done{CardAction::done};
    const QList<CardAction> none;

    QTest::newRow("click on follow-up") << RowKind::open << click(Spot::followup) << followup << 0;
    QTest::newRow("click on done") << RowKind::open << click(Spot::done) << done << 0;
    QTest::newRow("overdue card's done button") << RowKind::overdue << click(Spot::done) << done << 0;
    // This row and the next three pin both button edges to the pixel: column 147 still acts, 148
    // and 156 do nothing, and 157 acts as done.
    QTest::newRow("follow-up's last column") << RowKind::open << click(Spot::followup_last_column) << followup << 0;
    QTest::newRow("gap's first column") << RowKind::open << click(Spot::gap_first) << none << 0;
    QTest::newRow("gap's last column") << RowKind::open << click(Spot::gap_last) << none << 0;
    QTest::newRow("done's first column") << RowKind::open << click(Spot::done_first_column) << done << 0;
    QTest::newRow("above the buttons") << RowKind::open << click(Spot::above_buttons) << none << 0;
    // Here and in the next row the release alone would hit done. An action needs the press and the
    // release on the same button.
    QTest::newRow("press on the text, release on done")
        << RowKind::open << QList<Step>{press(Spot::card_text), release(Spot::done)} << none << 0;
    QTest::newRow("press on follow-up, release on done")
        << RowKind::open << QList<Step>{press(Spot::followup), release(Spot::done)} << none << 0;
    // This is the order Qt uses for a double click, with the second press replaced by the
    // double-click event. The first release acts, and the one after the double click must not act
    // again.
    QTest::newRow("double click on done acts once")
        << RowKind::open
        << QList<Step>{press(Spot::done), release(Spot::done), dclick(Spot::done), release(Spot::done)} << done << 0;
    // Here an ordinary press comes before the double-click event too. The double click has to
    // cancel that press, or the last release would complete a second click.
    QTest::newRow("double click with its second press on done acts once")
        << RowKind::open
        << QList<Step>{press(Spot::done), release(Spot::done), press(Spot::done), dclick(Spot::done),
                       release(Spot::done)}
        << done << 0;
    QTest::newRow("double click on the text opens, acts on nothing")
        << RowKind::open
        << QList<Step>{press(Spot::card_text), release(Spot::card_text), dclick(Spot::card_text),
                       release(Spot::card_text)}
        << none << 1;
    QTest::newRow("right button on done") << RowKind::open << click(Spot::done, Qt::RightButton) << none << 0;
    // The click lands where an open card has its done button, since the point is counted from the
    // card's bottom whatever its height. The same place on a card without buttons must stay inert.
    QTest::newRow("done row has no buttons") << RowKind::done << click(Spot::done) << none << 0;
    QTest::newRow("placeholder row has no buttons") << RowKind::placeholder << click(Spot::done) << none << 0;
}

void TestTaskCardDelegate::mouse_sequences()
{
    QFETCH(RowKind, kind);
    QFETCH(QList<Step>, steps);
    QFETCH(QList<CardAction>, actions);
    QFETCH(int, double_clicks);

    CardList cards(day_view_look, kind);
    QList<CardAction> seen;
    connect(cards.delegate, &TaskItemDelegate::action_requested, this, [&](CardAction action, int task_id) {
        // A failed comparison returns from the lambda only, so an action with the wrong id is also
        // missing from seen.
        QCOMPARE(task_id, 7);
        seen << action;
    });
    QSignalSpy opened(cards.list.get(), &QListWidget::itemDoubleClicked);
    // The steps run on one list in order, so whatever the delegate remembers from a press is
    // carried to the later events, as with a real mouse.
    for (const Step &step : steps)
        cards.send(step);
    QCOMPARE(seen, actions);
    QCOMPARE(opened.count(), double_clicks);
}

// The widths sit on both sides of each look's limit: 1180 is wide and 1179 compact for the day
// view, 1050 and 1049 for all tasks. For the day view height is the exact result, for all tasks a
// lower bound.
void TestTaskCardDelegate::heights_data()
{
    QTest::addColumn<bool>("day_view");
    QTest::addColumn<int>("list_width");
    QTest::addColumn<bool>("buttons");
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("height");

    QTest::newRow("day, six lines, wide") << true << 1180 << true << 6 << 238;
    QTest::newRow("day, six lines, compact") << true << 1179 << true << 6 << 226;
    // With a single line the minimum decides: 170 wide and 158 compact, against 238 and 226 for
    // six lines.
    QTest::newRow("day, one line, wide minimum") << true << 1300 << true << 1 << 170;
    QTest::newRow("day, one line, compact minimum") << true << 900 << true << 1 << 158;
    QTest::newRow("day placeholder, wide") << true << 1300 << false << 1 << 118;
    QTest::newRow("day placeholder, compact") << true << 900 << false << 1 << 108;
    // All tasks: every card as high as four lines with buttons, whatever it holds.
    QTest::newRow("all tasks, six lines, wide") << false << 1050 << true << 6 << 160;
    QTest::newRow("all tasks, six lines, compact") << false << 1049 << true << 6 << 142;
    QTest::newRow("all tasks, done card, wide") << false << 1300 << false << 4 << 160;
    QTest::newRow("all tasks, done card, compact") << false << 900 << false << 2 << 142;
}

void TestTaskCardDelegate::heights()
{
    QFETCH(bool, day_view);
    QFETCH(int, list_width);
    QFETCH(bool, buttons);
    QFETCH(int, lines);
    QFETCH(int, height);

    QStringList text;
    for (int line = 0; line < lines; ++line)
        text << QStringLiteral("خط کوتاه");
    // Every case without buttons is built as a placeholder, including the ones whose row name
    // speaks of a done card.
    CardList cards(day_view ? day_view_look : all_tasks_look, buttons ? RowKind::open : RowKind::placeholder,
                   text.join(QLatin1Char('\n')), QSize(list_width, 900));
    // sizeHint() is called directly with an option filled by hand, so the number is the delegate's
    // own and not one the view has adjusted.
    QStyleOptionViewItem option;
    option.initFrom(cards.list.get());
    option.font = cards.list->font();
    // Short lines fit in one line each at any font, so the heights are the list's own numbers.
    const int measured = cards.delegate->sizeHint(option, cards.list->model()->index(0, 0)).height();
    if (!day_view) {
        // At least the rule's height for four lines (more where the font's four lines need it),
        // and the same as a card of one line without buttons.
        QVERIFY2(measured >= height, qPrintable(QString::number(measured)));
        // The second list has the same width, so both fall on the same side of the compact limit,
        // and only the line count and the buttons differ.
        CardList other(all_tasks_look, RowKind::placeholder, QStringLiteral("خط"), QSize(list_width, 900));
        QCOMPARE(other.delegate->sizeHint(option, other.list->model()->index(0, 0)).height(), measured);
        return;
    }
    QCOMPARE(measured, height);
}

// Three texts at two widths give six rows: 700 is compact and 1300 wide. They cover an ordinary
// card, one line far too long for the width, and many lines with symbols that may come from
// fallback fonts.
void TestTaskCardDelegate::heights_follow_the_kind_data()
{
    QTest::addColumn<int>("list_width");
    QTest::addColumn<QString>("text");

    QString long_title = QStringLiteral("📌  ");
    for (int word = 0; word < 45; ++word)
        long_title += QStringLiteral("عنوان بلند ");
    const QString card = QStringLiteral("📌  پاسخ به نامه اداره کل\nنوع: نامه     |     شخص مرتبط: Microsoft\n"
                                        "مهلت نهایی: 1405/10/02     |     پیگیری: 1405/09/29\nوضعیت: باز");
    // Each of the 14 pieces ends in a newline, so with the closing word added the text has 15
    // lines.
    QString many_lines;
    for (int line = 0; line < 14; ++line)
        many_lines += QStringLiteral("👥  خط %1 ◷ ✓ ●\n").arg(line);
    // The all-tasks cards are of one height (heights).
    for (const int width : {700, 1300}) {
        QTest::addRow("%d, a card", width) << width << card;
        QTest::addRow("%d, a long title", width) << width << long_title + QStringLiteral("\nوضعیت: باز");
        QTest::addRow("%d, many lines", width) << width << many_lines + QStringLiteral("پایان");
    }
}

void TestTaskCardDelegate::heights_follow_the_kind()
{
    // A day card is as high as its kind, whatever its lines hold: as a card of as many short
    // lines, and at least its rule for them. A long line is cut, not wrapped, so it never makes a
    // card taller (lines_are_never_cut_off: what is shown fits).
    QFETCH(int, list_width);
    QFETCH(QString, text);
    // addApplicationFont returns -1 when the file cannot be loaded. Without the check the test
    // would go on with some other font and measure the wrong line heights.
    const int face = QFontDatabase::addApplicationFont(test_env::source_dir() +
                                                       QStringLiteral("/assets/fonts/Vazirmatn-Regular.ttf"));
    QVERIFY(face >= 0);
    QFont font = QApplication::font();
    font.setFamily(QFontDatabase::applicationFontFamilies(face).value(0));
    // Lines are newlines plus one, so 14 newlines count as 15 lines. The short text for comparison
    // gets the same number.
    const int lines = int(text.count(QLatin1Char('\n'))) + 1;
    QStringList short_lines;
    for (int line = 0; line < lines; ++line)
        short_lines << QStringLiteral("خط");
    // Builds a new list for each text, so no layout is carried over. The font is set after the
    // list was laid out, so the layout is forced again before the row's height is read.
    const auto height_of = [&](const QString &card_text) {
        CardList cards(day_view_look, RowKind::open, card_text, QSize(list_width, 900));
        cards.list->setFont(font);
        cards.list->doItemsLayout();
        return cards.list->visualItemRect(cards.list->item(0)).height();
    };
    const int height = height_of(text);
    QCOMPARE(height, height_of(short_lines.join(QLatin1Char('\n'))));
    // The same choice by width as the card's: below compact_below the compact rule applies, at or
    // above it the wide one.
    const CardLook::Height &rule = list_width < day_view_look.compact_below ? day_view_look.buttons_compact
                                                                            : day_view_look.buttons_wide;
    // A lower bound and not an equality, because the font's lines may need more than the rule
    // gives. The minimum wins where there are few lines.
    QVERIFY(height >= std::max(rule.minimum, rule.per_line * lines + rule.base));
}

void TestTaskCardDelegate::lines_are_never_cut_off_data()
{
    QTest::addColumn<bool>("day_view");
    QTest::addColumn<int>("list_width");
    QTest::addColumn<QString>("text");

    const QString four_lines = QStringLiteral("📌  عنوان\nوضعیت: باز\nپیگیری: 1405/09/29\nنوع: نامه");
    QString long_title = QStringLiteral("📌  ");
    for (int word = 0; word < 60; ++word)
        long_title += QStringLiteral("عنوان بلند ");
    long_title += QStringLiteral("\nوضعیت: باز");
    QString many_lines;
    for (int line = 0; line < 14; ++line)
        many_lines += QStringLiteral("👥  خط %1 ◷ ✓ ●\n").arg(line);
    many_lines += QStringLiteral("پایان");
    QTest::newRow("all tasks compact, four lines") << false << 900 << four_lines;
    QTest::newRow("all tasks compact, long title") << false << 900 << long_title;
    QTest::newRow("day wide, long title") << true << 1300 << long_title;
    QTest::newRow("day compact, long title") << true << 900 << long_title;
    QTest::newRow("day compact, many lines of symbols") << true << 900 << many_lines;
}

// Works out by font metrics how high the shown text is and compares that with the room left in the
// row. Only the height is compared, since each line is first cut to the width.
void TestTaskCardDelegate::lines_are_never_cut_off()
{
    QFETCH(bool, day_view);
    QFETCH(int, list_width);
    QFETCH(QString, text);

    // The program's own face, whose lines are taller than the fallback's.
    const int face = QFontDatabase::addApplicationFont(test_env::source_dir() +
                                                       QStringLiteral("/assets/fonts/Vazirmatn-Regular.ttf"));
    QVERIFY(face >= 0);
    QFont font = QApplication::font();
    font.setFamily(QFontDatabase::applicationFontFamilies(face).value(0));
    CardList cards(day_view ? day_view_look : all_tasks_look, RowKind::open, text, QSize(list_width, 900));
    // The font arrives after the list was shown, so the rows still have their old heights until
    // the layout is run again.
    cards.list->setFont(font);
    cards.list->doItemsLayout();

    const CardLook &look = day_view ? day_view_look : all_tasks_look;
    const QRect row = cards.list->visualItemRect(cards.list->item(0));
    // Taking the card's margins and then the text's off the row leaves the rectangle for the text.
    // The margins with buttons apply, as the row is an open card.
    const QRect text_rect = row.marginsRemoved(look.card_inset).marginsRemoved(look.text_inset_with_buttons);
    QFont card_font = cards.list->font();
    // The measuring is done at 10 points, whatever size the list's own font has.
    card_font.setPointSize(10);
    const QFontMetrics metrics(card_font);
    // Each line on one line, cut: a card of one height shows its first lines, any other all.
    QStringList lines = text.split(QLatin1Char('\n'));
    // mid() returns what there is when the text has fewer lines, so a text of two lines is
    // measured whole.
    if (look.one_height)
        lines = lines.mid(0, one_height_lines);
    // Cutting comes before measuring, so a long title counts as one line, just as it would if it
    // were short.
    for (QString &line : lines)
        line = metrics.elidedText(line, Qt::ElideRight, text_rect.width());
    // No wrap flag is given, so only the newlines break lines. The rectangle is 100000 high so
    // that its height does not limit the result.
    const QRect needed = metrics.boundingRect(QRect(0, 0, text_rect.width(), 100000), 0, lines.join(QLatin1Char('\n')));
    QVERIFY2(needed.height() <= text_rect.height(),
             qPrintable(QStringLiteral("%1 needed, %2 given").arg(needed.height()).arg(text_rect.height())));
}

void TestTaskCardDelegate::long_description_keeps_the_buttons_in_view()
{
    QString description = QStringLiteral("توضیحات: ");
    // Repeats whole phrases until the text has at least 400 characters, enough to exceed the width
    // of the card.
    while (description.size() < 400)
        description += QStringLiteral("متن توضیحات بسیار طولانی ");
    CardList cards(day_view_look, RowKind::open, QStringLiteral("📌  عنوان\n") + description + QStringLiteral("\nوضعیت: باز"),
                   QSize(1276, 700), 8);

    // Eight such cards need the vertical scroll bar, which narrows the viewport.
    QVERIFY(cards.list->verticalScrollBar()->isVisible());
    // The bar is switched off by policy, so its being hidden does not show that the rows fit. The
    // maximum of 0 does: there is nothing to scroll to sideways.
    QVERIFY(!cards.list->horizontalScrollBar()->isVisible());
    QCOMPARE(cards.list->horizontalScrollBar()->maximum(), 0);
    const QRect viewport = cards.list->viewport()->rect();
    for (int row = 0; row < cards.list->count(); ++row) {
        QStyleOptionViewItem option;
        // The rectangle comes from the list's real layout, after the scroll bar took its share of
        // the width.
        option.rect = cards.list->visualItemRect(cards.list->item(row));
        // A row still laid out for the full width would be wider than the viewport, and its
        // buttons could then fall outside.
        QVERIFY2(option.rect.width() <= viewport.width(), qPrintable(QString::number(option.rect.width())));
        const auto [followup, done] = cards.delegate->get_action_rects(option);
        // Across: the rows below the fold are out of view only until scrolled to.
        for (const QRect &button : {followup, done})
            QVERIFY2(button.left() >= viewport.left() && button.right() <= viewport.right(),
                     qPrintable(QStringLiteral("row %1: %2..%3 in 0..%4")
                                    .arg(row).arg(button.left()).arg(button.right()).arg(viewport.right())));
    }
}

namespace {

// The first row painted alone into an image of its own size, its rectangle at the origin.
QImage painted_row(const CardList &cards, bool selected)
{
    // Calls the delegate's paint() without the view, so no focus frame, hover or neighbouring row
    // gets into the pixels.
    QStyleOptionViewItem option;
    option.initFrom(cards.list.get());
    option.font = cards.list->font();
    const QModelIndex index = cards.list->model()->index(0, 0);
    // The size is asked for while option.rect is still the list's, and only then replaced by the
    // row's own rectangle at the origin.
    option.rect = QRect(QPoint(0, 0), cards.delegate->sizeHint(option, index));
    // Replaces the whole state that initFrom() took from the widget, so selection is the only flag
    // that can be set.
    option.state = selected ? QStyle::State_Selected : QStyle::State_None;
    QImage image(option.rect.size(), QImage::Format_ARGB32);
    // A new QImage has undefined contents, so pixels the delegate leaves alone, such as the
    // margins, would otherwise be random.
    image.fill(Qt::white);
    QPainter painter(&image);
    cards.delegate->paint(&painter, option, index);
    return image;
}

} // namespace

// Colours are given as RGB numbers, which QColor takes as opaque. An invalid QColor in the last
// column stands for a card without buttons.
void TestTaskCardDelegate::painted_colours_data()
{
    QTest::addColumn<bool>("day_view");
    QTest::addColumn<RowKind>("kind");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<QColor>("border");
    QTest::addColumn<QColor>("fill");
    QTest::addColumn<QColor>("done_button_fill");   // invalid: no buttons

    QTest::newRow("day, overdue") << true << RowKind::overdue << false << QColor(0xF1AF74) << QColor(0xFFF7EF)
                                  << QColor(0xFFF7EF);
    // Selection changes the border only: the fill is the same as in the row above.
    QTest::newRow("day, overdue selected") << true << RowKind::overdue << true << QColor(0x2F80ED) << QColor(0xFFF7EF)
                                           << QColor(0xFFF7EF);
    QTest::newRow("day, open") << true << RowKind::open << false << QColor(0xA9CCE9) << QColor(0xF4F9FF)
                               << QColor(0xF1FBF3);
    QTest::newRow("day, done") << true << RowKind::done << false << QColor(0x9FD5A5) << QColor(0xF0FBF1) << QColor();
    QTest::newRow("day, placeholder") << true << RowKind::placeholder << false << QColor(0xA9CCE9) << QColor(0xF4F9FF)
                                      << QColor();
    QTest::newRow("all tasks, overdue") << false << RowKind::overdue << false << QColor(0xF1B17A) << QColor(0xFFF6EE)
                                        << QColor(0xFFF7F0);
    QTest::newRow("all tasks, open selected") << false << RowKind::open << true << QColor(0x2F80ED)
                                              << QColor(0xF3F8FF) << QColor(0xF2F8FF);
}

void TestTaskCardDelegate::painted_colours()
{
    QFETCH(bool, day_view);
    QFETCH(RowKind, kind);
    QFETCH(bool, selected);
    QFETCH(QColor, border);
    QFETCH(QColor, fill);
    QFETCH(QColor, done_button_fill);

    const CardLook &look = day_view ? day_view_look : all_tasks_look;
    CardList cards(look, kind);
    const QImage image = painted_row(cards, selected);
    const QRect card = image.rect().marginsRemoved(look.card_inset);
    const int middle = card.center().y();
    // The point is inside the border and at the left, where the short right-to-left text does not
    // reach, so it shows the bare fill.
    QCOMPARE(image.pixelColor(card.left() + 6, card.top() + 20).rgb(), fill.rgb());
    // The card's last column: all border when it is two pixels wide; a one-pixel border is
    // smoothed over two columns, half border and half fill in this one.
    const QColor edge = image.pixelColor(card.right(), middle);
    // For the overdue day card, border (241, 175, 116) and fill (255, 247, 239) average to (248,
    // 211, 177) with whole-number division. A selected card expects the border colour itself.
    const QColor expected = selected ? border
                                     : QColor((border.red() + fill.red()) / 2, (border.green() + fill.green()) / 2,
                                              (border.blue() + fill.blue()) / 2);
    // Each channel may be off by 3, which allows for rounding when the edge is blended.
    QVERIFY2(qAbs(edge.red() - expected.red()) <= 3 && qAbs(edge.green() - expected.green()) <= 3 &&
                 qAbs(edge.blue() - expected.blue()) <= 3,
             qPrintable(edge.name() + QStringLiteral(" for ") + expected.name()));

    QStyleOptionViewItem option;
    option.rect = image.rect();
    // get_action_rects() is given only a rectangle here, so it yields the button's place for a
    // card without buttons as well. There the pixel must show the card's fill.
    const QRect done_button = cards.delegate->get_action_rects(option).second;
    // Near the button's top left corner but inside its border, and above the label, so the pixel
    // is background.
    const QColor at_done = image.pixelColor(done_button.left() + 10, done_button.top() + 4);
    if (done_button_fill.isValid())
        QCOMPARE(at_done.rgb(), done_button_fill.rgb());
    else
        QCOMPARE(at_done.rgb(), fill.rgb());
}

void TestTaskCardDelegate::title_line_reads_right_to_left()
{
    // "●  HHHHHH" read right to left puts the marker at the right end and the Latin word left
    // of it; read left to right the marker would stand at the left of the word.
    CardList cards(day_view_look, RowKind::done, QStringLiteral("●  HHHHHHHHHH"));
    // A done card has no buttons, so the only ink expected in the band scanned below is that of
    // the text line.
    const QImage image = painted_row(cards, false);
    const QColor text_colour(0x27753B);
    const QRect card = image.rect().marginsRemoved(day_view_look.card_inset);
    QList<QPair<int, int>> runs;   // ink column runs, apart by more than a letter's gap
    // Far enough to the left that the first inked column always opens a run, so runs.last() is
    // never called on an empty list.
    int last_ink = -100;
    // Scans columns from left to right, leaving out two at each side so that the border is not
    // taken for ink.
    for (int x = card.left() + 2; x < card.right() - 2; ++x) {
        bool ink = false;
        // Only the 26 pixel rows from 14 to 39 below the card's top are searched, and the first
        // ink found settles the column.
        for (int y = card.top() + 14; y < card.top() + 40 && !ink; ++y) {
            const QColor c = image.pixelColor(x, y);
            // The text's green is 117, so 58 to 176 counts as ink, which takes in smoothed letter
            // edges. The fill, with green 251 and red 240, fails both tests.
            ink = qAbs(c.green() - text_colour.green()) < 60 && c.red() < 160;
        }
        if (!ink)
            continue;
        // After ink at column 50, ink at 54 continues the run and ink at 55 starts a new one, so
        // narrow gaps between letters do not split the word.
        if (x - last_ink > 4)
            runs.append({x, x});
        runs.last().second = x;
        last_ink = x;
    }
    // One run for the word and one for the marker. Any other count would make the two widths below
    // meaningless.
    QCOMPARE(runs.size(), 2);
    // Runs are stored from left to right, so the first should be the word and the second the
    // marker. Were the line read the other way, the narrow run would come first and the comparison
    // would fail.
    const int word_width = runs.at(0).second - runs.at(0).first;
    const int marker_width = runs.at(1).second - runs.at(1).first;
    QVERIFY2(marker_width < word_width, qPrintable(QStringLiteral("%1 then %2").arg(word_width).arg(marker_width)));
    // Aligned to the right: the marker ends near the text rectangle's right edge.
    QVERIFY(runs.at(1).second > card.right() - 18 - 12);
}

KAVIMOR_TEST_MAIN(TestTaskCardDelegate)
#include "tst_task_card_delegate.moc"
