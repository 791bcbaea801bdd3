/*
 * Paints the rows of a task list as cards, works out their heights, and turns mouse input on the
 * painted buttons into action requests. Painting, tooltips and clicks take the button rectangles
 * from one function, so what is drawn is what is hit. The viewport's event filter remembers the
 * button and task of a press, and the release that reaches editorEvent() must match them. Heights
 * are kept by number of lines and presence of buttons, and forgotten when the list's widths or
 * font change. The two looks hold the numbers, labels and colours in which the lists differ.
 */
#include "views/task_card_delegate.h"

#include "ui/focus_ring.h"
#include "ui/palette.h"
#include "views/card_access.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QToolTip>
#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace {

// The button's height and the gap under it must fit in the bottom inset of a text with buttons, or
// the text runs into them: 34 + 10 = 44 of 70 px in the day view, 34 + 11 = 45 of 58 px in the
// all-tasks view.
constexpr int button_height = 34;
constexpr int followup_width = 132;
constexpr int done_width = 116;
constexpr int button_left_margin = 16;
constexpr int button_gap = 10;
constexpr qreal card_radius = 13;
constexpr qreal button_radius = 8;
const QColor selected_border(0x2F, 0x80, 0xED);
// The one size of a card's text, whatever the list's own font.
constexpr int card_font_points = 10;
// A row with no task id, or with id 0, gets no buttons, like a done task. Painting, hit testing
// and the height of cards that vary all ask this function, so that they agree on a row.
bool has_buttons(const QModelIndex &index)
{
    const QVariant id = index.data(card_role::task_id);
    return id.isValid() && id.toInt() != 0 && card_state_of(index) != CardState::done;
}

// Separators plus one: a text with one line break has 2 lines, and an empty text counts as 1.
int line_count(const QString &text) { return int(text.count(QLatin1Char('\n'))) + 1; }

// The result refers into `look` and lives no longer than it does.
const CardLook::Colours &colours_of(const CardLook &look, CardState state)
{
    switch (state) {
    case CardState::done:
        return look.done;
    case CardState::overdue:
        return look.overdue;
    case CardState::waiting:
        return look.waiting;
    case CardState::open:
        break;
    }
    return look.open;
}

} // namespace

void draw_rtl_text(QPainter *painter, const QRect &rect, int flags, const QString &text)
{
    // Under a right-to-left direction Qt mirrors a plain AlignRight to the left edge;
    // AlignAbsolute prevents that. paint() passes a vertical alignment alone for the card's text
    // and so gets this default, while a label's Qt::AlignCenter already has a horizontal part and
    // is kept.
    if (!(flags & Qt::AlignHorizontal_Mask))
        flags |= Qt::AlignRight | Qt::AlignAbsolute;
    painter->save();
    painter->setLayoutDirection(Qt::RightToLeft);
    painter->drawText(rect, flags, text);
    painter->restore();
}

// Built with the program's globals, so palette::colour() must not depend on anything set up later,
// such as the application object. By these numbers a card of 4 lines with buttons takes max(170,
// 25 · 4 + 88) = 188 px in a list at least 1180 px wide, and more only if its text needs it.
const CardLook day_view_look{
    .card_inset = {5, 7, 5, 5},
    .button_bottom_gap = 10,
    .text_inset_with_buttons = {18, 12, 18, 70},
    .text_inset_plain = {18, 14, 18, 16},
    .text_vertical = Qt::AlignTop,
    .done = {palette::colour("day_card_done"), palette::colour("day_card_done_edge"), palette::colour("day_card_done_ink")},
    .overdue = {palette::colour("day_card_overdue"), palette::colour("day_card_overdue_edge"), palette::colour("day_card_overdue_ink")},
    .waiting = {palette::colour("day_card_waiting"), palette::colour("day_card_waiting_edge"), palette::colour("day_card_waiting_ink")},
    .open = {palette::colour("day_card_open"), palette::colour("day_card_open_edge"), palette::colour("day_card_open_ink")},
    .overdue_buttons = {.followup = {palette::colour("card"), palette::colour("day_card_overdue_button_edge"), palette::colour("day_card_overdue_ink")},
                        .done = {palette::colour("day_card_overdue"), palette::colour("day_card_overdue_button_edge"), palette::colour("day_card_overdue_ink")}},
    .waiting_buttons = {.followup = {palette::colour("card"), palette::colour("day_card_button_edge"), palette::colour("day_card_button_ink")},
                        .done = {palette::colour("day_card_done_button"), palette::colour("day_card_done_button_edge"), palette::colour("day_card_done_button_ink")}},
    .open_buttons = {.followup = {palette::colour("card"), palette::colour("day_card_button_edge"), palette::colour("day_card_button_ink")},
                     .done = {palette::colour("day_card_done_button"), palette::colour("day_card_done_button_edge"), palette::colour("day_card_done_button_ink")}},
    .followup_label = QStringLiteral("📌 ثبت پیگیری"),
    .done_label = QStringLiteral("✓ انجام شد"),
    .compact_below = 1180,
    .buttons_compact = {158, 24, 82},
    .buttons_wide = {170, 25, 88},
    .plain_compact = {108, 23, 34},
    .plain_wide = {118, 24, 38},
};

// With one_height each row is sized as 4 lines with buttons: max(142, 22 · 4 + 72) = 160 px in a
// wide list and max(122, 20 · 4 + 62) = 142 px in a compact one, unless the text needs more.
const CardLook all_tasks_look{
    .card_inset = {5, 5, 5, 5},
    .button_bottom_gap = 11,
    .text_inset_with_buttons = {18, 12, 18, 58},
    .text_inset_plain = {18, 12, 18, 12},
    .text_vertical = Qt::AlignVCenter,
    .done = {palette::colour("list_card_done"), palette::colour("list_card_done_edge"), palette::colour("list_card_done_ink")},
    .overdue = {palette::colour("list_card_overdue"), palette::colour("list_card_overdue_edge"), palette::colour("list_card_overdue_ink")},
    .waiting = {palette::colour("list_card_waiting"), palette::colour("list_card_waiting_edge"), palette::colour("list_card_waiting_ink")},
    .open = {palette::colour("list_card_open"), palette::colour("list_card_open_edge"), palette::colour("list_card_open_ink")},
    .overdue_buttons = {.followup = {palette::colour("card"), palette::colour("list_card_overdue_button_edge"), palette::colour("list_card_overdue_button_ink")},
                        .done = {palette::colour("list_card_overdue_done_button"), palette::colour("list_card_overdue_button_edge"), palette::colour("list_card_overdue_button_ink")}},
    .waiting_buttons = {.followup = {palette::colour("card"), palette::colour("list_card_waiting_button_edge"), palette::colour("list_card_waiting_button_ink")},
                        .done = {palette::colour("list_card_waiting_done_button"), palette::colour("list_card_waiting_button_edge"), palette::colour("list_card_waiting_button_ink")}},
    .open_buttons = {.followup = {palette::colour("card"), palette::colour("list_card_button_edge"), palette::colour("list_card_button_ink")},
                     .done = {palette::colour("list_card_done_button"), palette::colour("list_card_button_edge"), palette::colour("list_card_button_ink")}},
    .followup_label = QStringLiteral("☆  ثبت پیگیری"),
    .done_label = QStringLiteral("✓  انجام شد"),
    .compact_below = 1050,
    .buttons_compact = {122, 20, 62},
    .buttons_wide = {142, 22, 72},
    .plain_compact = {82, 20, 24},
    .plain_wide = {98, 22, 28},
    .one_height = true,
};

// The look is kept by reference and must outlive the delegate, as the two global looks do. The
// viewport is taken once, here, so it has to be the list's final one.
TaskItemDelegate::TaskItemDelegate(const CardLook &look, QAbstractItemView *list)
    : QStyledItemDelegate(list), _look(look), _list(list), _viewport(list->viewport())
{
    list->viewport()->installEventFilter(this);
}

// Depends on the row's rectangle alone, so callers need to fill in no other part of the option. In
// the day view a row of 600 × 188 px at (0, 0) has a card from (5, 7) to bottom() = 182. The
// buttons' top is then 182 - 34 - 10 = 138; the follow-up button covers x = 21 to 152, and the
// done button begins at 152 + 10 = 162.
QPair<QRect, QRect> TaskItemDelegate::get_action_rects(const QStyleOptionViewItem &option) const
{
    const QRect card = option.rect.marginsRemoved(_look.card_inset);
    const int top = card.bottom() - button_height - _look.button_bottom_gap;
    const QRect followup(card.left() + button_left_margin, top, followup_width, button_height);
    const QRect done(followup.right() + button_gap, top, done_width, button_height);
    return {followup, done};
}

namespace {
const QString repeat_mark = QStringLiteral("⟳");
constexpr int repeat_mark_height = 20;
} // namespace

void TaskItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The view paints its other rows with the same painter, so the pen, brush, font and render
    // hint changed here are put back at the end.
    painter->save();
    const CardState state = card_state_of(index);
    const bool buttons = has_buttons(index);

    const CardLook::Colours &colours = colours_of(_look, state);
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    QPen border(selected ? selected_border : colours.border);
    border.setWidth(selected ? 2 : 1);

    painter->setRenderHint(QPainter::Antialiasing);
    const QRect card = option.rect.marginsRemoved(_look.card_inset);
    painter->setPen(border);
    painter->setBrush(colours.background);
    painter->drawRoundedRect(card, card_radius, card_radius);

    QFont font = option.font;
    font.setPointSize(card_font_points);
    painter->setFont(font);
    const QRect text_rect = card.marginsRemoved(buttons ? _look.text_inset_with_buttons : _look.text_inset_plain);
    painter->setPen(colours.text);
    {
        // Each line on one line, as the card's height counts it; a longer one is cut.
        const QFontMetrics metrics(font);
        QStringList lines = index.data(Qt::DisplayRole).toString().split(QLatin1Char('\n'));
        for (QString &line : lines)
            line = metrics.elidedText(line, Qt::ElideRight, text_rect.width());
        draw_rtl_text(painter, text_rect, int(_look.text_vertical), lines.join(QLatin1Char('\n')));
    }

    // A recurring task's mark, in the margin at the card's far end from the title, where no line
    // reaches; its rule is the row's tooltip.
    if (index.data(card_role::repeats).isValid()) {
        // The box ends where the text begins: a left text inset of 18 px leaves it 16 px, starting
        // 2 px inside the card.
        const QRect mark(card.left() + 2, text_rect.top(), text_rect.left() - card.left() - 2, repeat_mark_height);
        painter->setPen(colours.text);
        painter->drawText(mark, Qt::AlignCenter, repeat_mark);
    }

    if (buttons) {
        // A done card never gets here, so the last choice means open or a state without buttons of
        // its own.
        const CardLook::Buttons &set = state == CardState::overdue   ? _look.overdue_buttons
                                       : state == CardState::waiting ? _look.waiting_buttons
                                                                     : _look.open_buttons;
        const auto [followup_rect, done_rect] = get_action_rects(option);
        const auto draw_button = [painter](const QRect &rect, const CardLook::Button &look, const QString &label) {
            painter->setPen(QPen(look.border, 1));
            painter->setBrush(look.fill);
            painter->drawRoundedRect(rect, button_radius, button_radius);
            painter->setPen(look.text);
            draw_rtl_text(painter, rect, Qt::AlignCenter, label);
        };
        draw_button(followup_rect, set.followup, _look.followup_label);
        draw_button(done_rect, set.done, _look.done_label);
    }
    if (option.state.testFlag(QStyle::State_HasFocus))
        focus_ring::draw(painter, card, option.rect, card_radius);
    painter->restore();
}

// Measures the whole list and not its viewport, so a scroll bar that comes or goes cannot switch
// the heights. The limit itself is wide: in the day view 1179 px is compact and 1180 px is not.
bool TaskItemDelegate::is_compact() const { return _list->width() < _look.compact_below; }

QSize TaskItemDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // A row is as wide as the viewport, never as wide as its longest line, so the painted
    // buttons stay in view.
    const int row_width = std::max(_list->viewport()->width(), 0);
    if (_look.one_height)
        return {row_width, kind_height(option, one_height_lines, true)};
    const QString text = index.data(Qt::DisplayRole).toString();
    if (text.isEmpty())
        return QStyledItemDelegate::sizeHint(option, index);
    return {row_width, kind_height(option, line_count(text), has_buttons(index))};
}

void TaskItemDelegate::follow_layout(const QFont &font) const
{
    // The list's own width decides between compact and wide, so heights kept across that limit
    // would be wrong. A line height of -1 means not measured yet.
    const QSize widths(_list->width(), _list->viewport()->width());
    if (widths != _heights_width || !(font == _heights_font)) {
        _kind_heights.clear();
        _line_height = -1;
        _heights_width = widths;
        _heights_font = font;
    }
}

namespace {

// The lines a card's text is made of, each of the kind that stands tallest: the title with each
// symbol the lists put at its head (a symbol's glyph may come from the taller colour emoji face),
// and the other lines in both scripts.
const QStringList tallest_lines = {
    QStringLiteral("📌  عنوان Title"), QStringLiteral("👥  عنوان"), QStringLiteral("◷  عنوان"),
    QStringLiteral("●  عنوان"),        QStringLiteral("✓  عنوان"),  QStringLiteral("☆  عنوان"),
    QStringLiteral("وضعیت: باز     |     شخص مرتبط: Microsoft"),
};

} // namespace

qreal TaskItemDelegate::lines_height(const QFont &font, int lines) const
{
    if (_line_height < 0) {
        _line_height = 0;
        for (const QString &line : tallest_lines) {
            QTextLayout layout(line, font);
            layout.beginLayout();
            QTextLine laid = layout.createLine();
            if (laid.isValid()) {
                // Room for as many columns as the string has characters, so that the whole sample
                // lies on this one line and its tallest glyph counts.
                laid.setNumColumns(int(line.size()));
                _line_height = std::max(_line_height, laid.ascent() + laid.descent());
            }
            layout.endLayout();
        }
    }
    // As QFontMetrics::boundingRect() stacks lines: each begins at the next whole pixel after the
    // one before and its leading.
    const qreal leading = QFontMetricsF(font).leading();
    qreal height = 0;
    for (int line = 0; line < lines; ++line)
        height = std::ceil(height + (line > 0 ? leading : 0)) + _line_height;
    return height;
}

int TaskItemDelegate::kind_height(const QStyleOptionViewItem &option, int lines, bool buttons) const
{
    follow_layout(option.font);
    // Doubling the lines leaves the lowest bit for the buttons: 4 lines give 9 with buttons and 8
    // without.
    const int key = lines * 2 + (buttons ? 1 : 0);
    if (const auto found = _kind_heights.constFind(key); found != _kind_heights.constEnd())
        return *found;
    const CardLook::Height &rule = buttons ? (is_compact() ? _look.buttons_compact : _look.buttons_wide)
                                           : (is_compact() ? _look.plain_compact : _look.plain_wide);
    const int by_lines = std::max(rule.minimum, rule.per_line * lines + rule.base);
    QFont font = option.font;
    font.setPointSize(card_font_points);
    const QMargins &text_inset = buttons ? _look.text_inset_with_buttons : _look.text_inset_plain;
    // The look's rule is in pixels but the font is in points, so on some screens the text outgrows
    // the rule and this height takes over. In the day view a card with buttons adds 7 + 5 + 12 +
    // 70 = 94 px to its lines.
    const int by_text = int(std::ceil(lines_height(font, lines))) + _look.card_inset.top()
                        + _look.card_inset.bottom() + text_inset.top() + text_inset.bottom();
    const int height = std::max(by_lines, by_text);
    _kind_heights.insert(key, height);
    return height;
}

bool TaskItemDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                                 const QModelIndex &index)
{
    if (event->type() == QEvent::ToolTip) {
        // A button's tooltip goes before the row's own, which the base class shows elsewhere on
        // the card.
        if (const std::optional<CardAction> button = button_at(index, option.rect, event->pos())) {
            QToolTip::showText(event->globalPos(), card_action_tooltip(*button), view->viewport(), option.rect);
            return true;
        }
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

std::optional<CardAction> TaskItemDelegate::button_at(const QModelIndex &index, const QRect &row_rect,
                                                      const QPoint &point) const
{
    if (!index.isValid() || !has_buttons(index))
        return {};
    QStyleOptionViewItem option;
    option.rect = row_rect;
    const auto [followup_rect, done_rect] = get_action_rects(option);
    if (followup_rect.contains(point))
        return CardAction::followup;
    if (done_rect.contains(point))
        return CardAction::done;
    return {};
}

// Ends a click on a painted button. A left release over a button is consumed even when its press
// began elsewhere, and then does nothing; a release beside the buttons goes to the base class.
bool TaskItemDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                   const QModelIndex &index)
{
    if (event->type() != QEvent::MouseButtonRelease)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    const auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::LeftButton || !has_buttons(index))
        return QStyledItemDelegate::editorEvent(event, model, option, index);

    const std::optional<CardAction> button = button_at(index, option.rect, mouse->position().toPoint());
    const int task_id = index.data(card_role::task_id).toInt();
    // A release acts only on the button its press began on: after a click has reloaded the
    // list, another task's button may lie under the pointer.
    const bool same_press = button && button == _pressed_button && task_id == _pressed_task;
    // Forgotten before the signal goes out, since whatever answers it may reload the list or let
    // further mouse events in. One press serves one release.
    _pressed_button.reset();
    _pressed_task = 0;
    if (!button)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    if (same_press)
        emit action_requested(*button, task_id);
    return true;
}

bool TaskItemDelegate::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != _viewport)
        return false;
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick)
        return false;
    const auto *mouse = static_cast<QMouseEvent *>(event);
    const QPoint point = mouse->position().toPoint();
    const QModelIndex index = _list->indexAt(point);
    const std::optional<CardAction> button =
        mouse->button() == Qt::LeftButton ? button_at(index, _list->visualRect(index), point) : std::nullopt;

    if (event->type() == QEvent::MouseButtonPress) {
        // Stored for each press, also one beside the buttons or with another mouse button, so that
        // an old press cannot pair with a later release. The press still goes on to the view,
        // which handles the row as usual.
        _pressed_button = button;
        _pressed_task = button ? index.data(card_role::task_id).toInt() : 0;
        return false;
    }
    // The second click of a double click never acts, and on a button it is swallowed whole:
    // it must neither press the row that has moved under the pointer nor open a detail window.
    _pressed_button.reset();
    _pressed_task = 0;
    return button.has_value();
}
