#include "widget/agenda_card.h"

#include "ui/focus_ring.h"
#include "ui/plain_label.h"
#include "ui/reading_button.h"
#include "views/card_access.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QToolTip>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// A card's numbers.
struct CardShape {
    QMargins margins;
    int spacing;
    int top_row_spacing;
    int mark_width;
    int text_spacing;
    int time_min_width;
    QMargins actions_margins;
    int actions_h_spacing;
    int actions_v_spacing;
    int gap;                 // between one card and the next
    int radius;              // the style sheet's rounding of the card
};

constexpr CardShape card_shape{
    .margins = QMargins(14, 11, 14, 11),
    .spacing = 8,
    .top_row_spacing = 10,
    .mark_width = 25,
    .text_spacing = 2,
    .time_min_width = 72,
    .actions_margins = QMargins(0, 6, 0, 0),
    .actions_h_spacing = 8,
    .actions_v_spacing = 7,
    .gap = 8,
    .radius = 14,
};

const QString done_text = QStringLiteral("✓  انجام شد");
const QString already_done_text = QStringLiteral("✓  انجام شده");

// The texts keep to the right side of the right-to-left card whatever their script.
constexpr Qt::Alignment reading_side = Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter;

} // namespace

TodayTaskCard::TodayTaskCard(bool current, QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("todayTaskCard"));
    if (current)
        setProperty("current", true);
    // Never on screen, so never in the way of the pointer or the keyboard.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(card_shape.margins);
    layout->setSpacing(card_shape.spacing);
    build_top_row(layout);
    build_actions(layout);
    // The card itself stays hidden; its parts count in its layout as if it were shown.
    for (QWidget *part : findChildren<QWidget *>()) {
        part->setFocusPolicy(Qt::NoFocus);
        if (part != _done_mark && part != _late_time && part != _actions)
            part->setVisible(true);
    }
}

void TodayTaskCard::build_top_row(QVBoxLayout *layout)
{
    // The widget is right to left: the mark stands at the right, the time at the left.
    auto *top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(card_shape.top_row_spacing);
    _open_mark = plain_label(QStringLiteral("○"), QStringLiteral("openDot"), this);
    _done_mark = plain_label(QStringLiteral("✓"), QStringLiteral("doneDot"), this);
    for (QLabel *mark : {_open_mark, _done_mark}) {
        mark->setFixedWidth(card_shape.mark_width);
        mark->setAlignment(Qt::AlignCenter);
        top->addWidget(mark);
    }

    auto *texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(card_shape.text_spacing);
    _title = plain_label(QString(), QStringLiteral("cardTitle"), this);
    _title->setAlignment(reading_side);
    // As wide as the row leaves it, however long the title: it is cut to that width.
    _title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    _meta = plain_label(QString(), QStringLiteral("cardMeta"), this);
    _meta->setAlignment(reading_side);
    texts->addWidget(_title);
    texts->addWidget(_meta);
    top->addLayout(texts, 1);

    _time = plain_label(QString(), QStringLiteral("cardTime"), this);
    _late_time = plain_label(QString(), QStringLiteral("cardTimeOverdue"), this);
    for (QLabel *time : {_time, _late_time}) {
        time->setMinimumWidth(card_shape.time_min_width);
        time->setAlignment(Qt::AlignCenter);
        top->addWidget(time);
    }
    layout->addLayout(top);
}

void TodayTaskCard::build_actions(QVBoxLayout *layout)
{
    _actions = new QFrame(this);
    _actions->setObjectName(QStringLiteral("cardActions"));
    auto *grid = new QGridLayout(_actions);
    grid->setContentsMargins(card_shape.actions_margins);
    grid->setHorizontalSpacing(card_shape.actions_h_spacing);
    grid->setVerticalSpacing(card_shape.actions_v_spacing);
    // Column 0 is the right-hand column of the right-to-left card.
    const struct {
        CardAction action;
        QString text;
        const char *name;
        int row, column;
    } buttons[] = {{CardAction::followup, QStringLiteral("✎  ثبت پیگیری"), "followButton", 0, 0},
                   {CardAction::done, done_text, "doneButton", 0, 1},
                   {CardAction::detail, QStringLiteral("◉  مشاهده کار"), "detailButton", 1, 0},
                   {CardAction::edit, QStringLiteral("✎  ویرایش"), "editButton", 1, 1}};
    for (const auto &shown : buttons) {
        auto *button = new ReadingButton(shown.text, _actions);
        button->setObjectName(QLatin1String(shown.name));
        grid->addWidget(button, shown.row, shown.column);
        _buttons.at(std::size_t(shown.action)) = button;
    }
    layout->addWidget(_actions);
}

void TodayTaskCard::show_task(const QStringList &parts, CardState state, bool expanded)
{
    const bool done = state == CardState::done;
    const bool late = state == CardState::overdue;
    _open_mark->setVisible(!done);
    _done_mark->setVisible(done);
    // One line: a title of several shows them side by side.
    _full_title = parts.value(0);
    _full_title.replace(QLatin1Char('\n'), QLatin1Char(' '));
    _title->setText(_full_title);
    _meta->setText(parts.value(1));
    _time->setVisible(!late);
    _late_time->setVisible(late);
    (late ? _late_time : _time)->setText(parts.value(2));
    _actions->setVisible(expanded);
    // A task done already can only be looked at or edited.
    button(CardAction::followup)->setEnabled(!done);
    QPushButton *done_button = button(CardAction::done);
    done_button->setEnabled(!done);
    done_button->setText(done ? already_done_text : done_text);
}

void TodayTaskCard::lay_out(const QSize &size)
{
    // Never shown, it gets no resize events: its layouts are run here, the action area's too,
    // with its parts measured afresh for what it now shows.
    ensurePolished();
    resize(size);
    for (QLayout *layout : {this->layout(), _actions->layout()}) {
        layout->invalidate();
        layout->activate();
    }
    _title->setText(_title->fontMetrics().elidedText(_full_title, Qt::ElideRight, _title->width()));
}

std::optional<CardAction> TodayTaskCard::action_at(const QPoint &point) const
{
    for (const CardAction action : {CardAction::followup, CardAction::done, CardAction::detail, CardAction::edit}) {
        if (button(action)->isEnabled() && button_rect(action).contains(point))
            return action;
    }
    return {};
}

QRect TodayTaskCard::button_rect(CardAction action) const
{
    if (_actions->isHidden())
        return {};
    const QPushButton *shown = button(action);
    return {shown->mapTo(this, QPoint(0, 0)), shown->size()};
}

void TodayTaskCard::set_hovered(bool card, std::optional<CardAction> action)
{
    setAttribute(Qt::WA_UnderMouse, card);
    for (std::size_t i = 0; i < _buttons.size(); ++i)
        _buttons.at(i)->setAttribute(Qt::WA_UnderMouse, card && action && std::size_t(*action) == i);
}

// ---------------------------------------------------------------------------------------------

AgendaCardDelegate::AgendaCardDelegate(QAbstractItemView *list, const QSet<int> *expanded)
    : QStyledItemDelegate(list), _list(list), _expanded(expanded),
      // Inside the widget, so that the widget's style sheet draws them.
      _stamp(new TodayTaskCard(false, list->viewport())), _current_stamp(new TodayTaskCard(true, list->viewport()))
{
}

TodayTaskCard *AgendaCardDelegate::stamp_for(const QModelIndex &index, bool current, const QSize &size) const
{
    TodayTaskCard *stamp = current ? _current_stamp : _stamp;
    stamp->show_task(index.data(card_role::parts).toStringList(), card_state_of(index),
                     _expanded->contains(index.data(card_role::task_id).toInt()));
    stamp->lay_out(size);
    return stamp;
}

int AgendaCardDelegate::gap_below(const QModelIndex &index)
{
    // The cards stand apart; nothing follows the last one.
    const QAbstractItemModel *model = index.model();
    // While more rows can be read, the last one loaded is not the end: with 50 rows loaded and
    // more to come, row 49 keeps its gap of 8.
    const bool last = index.row() == model->rowCount() - 1 && !model->canFetchMore(QModelIndex());
    return last ? 0 : card_shape.gap;
}

QRect AgendaCardDelegate::card_rect(const QModelIndex &index, const QRect &row_rect) const
{
    // Takes off what `sizeHint` added: a card measured at 90 gets a row of 98 and is drawn 90 high
    // again.
    return row_rect.adjusted(0, 0, 0, -gap_below(index));
}

QSize AgendaCardDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    const int width = _list->viewport()->width();
    if (width != _heights_width) {
        _heights.clear();
        _heights_width = width;
    }
    const bool expanded = _expanded->contains(index.data(card_role::task_id).toInt());
    const QStringList parts = index.data(card_role::parts).toStringList();
    const bool meta = !parts.value(1).isEmpty();
    const CardState state = card_state_of(index);
    // The kind: the state, the openness and whether the type or sender line holds anything.
    const int key = int(state) * 4 + (expanded ? 2 : 0) + (meta ? 1 : 0);
    int height = _heights.value(key, -1);
    if (height < 0) {
        // Measured on a card of that kind, with words of its own.
        _stamp->show_task({QStringLiteral("عنوان Title"), meta ? QStringLiteral("نامه  •  Microsoft") : QString(),
                           parts.value(2)},
                          state, expanded);
        _stamp->lay_out(QSize(width, _stamp->height()));
        height = _stamp->heightForWidth(width);
        if (height < 0)
            height = _stamp->sizeHint().height();
        _heights.insert(key, height);
    }
    return {width, height + gap_below(index)};
}

void AgendaCardDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QRect card = card_rect(index, option.rect);
    const int task = index.data(card_role::task_id).toInt();
    TodayTaskCard *stamp = stamp_for(index, option.state.testFlag(QStyle::State_HasFocus), card.size());
    stamp->set_hovered(task != 0 && task == _hovered_task, _hovered_action);
    // Drawn straight into what the list paints on, which is the window's: its offset is counted
    // in the window's own coordinates.
    const qreal ratio = painter->device()->devicePixelRatioF();
    const QPoint offset = (painter->deviceTransform().map(QPointF(card.topLeft())) / ratio).toPoint();
    painter->save();
    stamp->render(painter, offset, QRegion(), QWidget::DrawChildren);
    painter->restore();
    if (option.state.testFlag(QStyle::State_HasFocus))
        focus_ring::draw(painter, card, option.rect, card_shape.radius);
}

bool AgendaCardDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                                   const QModelIndex &index)
{
    if (event->type() == QEvent::ToolTip) {
        if (const std::optional<CardAction> action = action_at(index, option.rect, event->pos())) {
            QToolTip::showText(event->globalPos(), card_action_tooltip(*action), view->viewport(), option.rect);
            return true;
        }
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

std::optional<CardAction> AgendaCardDelegate::action_at(const QModelIndex &index, const QRect &row_rect,
                                                        const QPoint &point) const
{
    if (!index.isValid())
        return {};
    const QRect card = card_rect(index, row_rect);
    if (!card.contains(point))
        return {};
    return stamp_for(index, false, card.size())->action_at(point - card.topLeft());
}

QRect AgendaCardDelegate::button_rect(const QModelIndex &index, const QRect &row_rect, CardAction action) const
{
    if (!index.isValid())
        return {};
    const QRect card = card_rect(index, row_rect);
    const QRect button = stamp_for(index, false, card.size())->button_rect(action);
    return button.isEmpty() ? QRect() : button.translated(card.topLeft());
}

void AgendaCardDelegate::set_hover(int task_id, std::optional<CardAction> action)
{
    if (task_id == _hovered_task && action == _hovered_action)
        return;
    _hovered_task = task_id;
    _hovered_action = action;
    _list->viewport()->update();
}
