#pragma once

#include "views/card_action.h"
#include "views/task_list_model.h"

#include <QFrame>
#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QSize>
#include <QString>
#include <QStyledItemDelegate>
#include <array>
#include <optional>

class QAbstractItemView;
class QLabel;
class QPushButton;
class QVBoxLayout;

// One card of the desktop agenda as the widget's style sheet draws it: the status mark, the
// title over the type and sender, the time text, and the four actions of an open card. The title
// stands on one line, cut with "…" where it is longer, so that a card's height follows its kind
// alone. The list never shows one: its delegate fills one with a row's task to paint that row,
// and with a card of each kind to measure it.
class TodayTaskCard : public QFrame {
    Q_OBJECT
public:
    // `current` makes the card of the list's current row, drawn with the current card's border.
    TodayTaskCard(bool current, QWidget *parent);

    // Fills the card: `parts` are the title, the meta line and the time text (task_list_model.h).
    void show_task(const QStringList &parts, CardState state, bool expanded);
    // Lays the card out at `size`, the title cut to the width it gets.
    void lay_out(const QSize &size);
    // The action of the enabled button under `point` (the card's own coordinates), or none.
    std::optional<CardAction> action_at(const QPoint &point) const;
    // Where the button of `action` stands in the card, or an empty rectangle while it is closed.
    QRect button_rect(CardAction action) const;
    // Draws the card hovered and, when given, one of its buttons hovered.
    void set_hovered(bool card, std::optional<CardAction> action);

private:
    void build_top_row(QVBoxLayout *layout);
    void build_actions(QVBoxLayout *layout);

    QLabel *_open_mark = nullptr;
    QLabel *_done_mark = nullptr;
    QLabel *_title = nullptr;
    QString _full_title;   // as given, before it is cut to its width
    QLabel *_meta = nullptr;
    QLabel *_time = nullptr;
    QLabel *_late_time = nullptr;
    QFrame *_actions = nullptr;
    // The buttons by action, in the order of CardAction.
    std::array<QPushButton *, 4> _buttons = {};
    QPushButton *button(CardAction action) const { return _buttons.at(std::size_t(action)); }
};

// Paints each row of the agenda list as a TodayTaskCard, with the gap below it that parts the
// cards, and tells which of a card's buttons lies under a point. A card is as high as its kind:
// its state, whether it is open and whether it has a type or sender line; each kind is measured
// once per width, no card's text ever; only the rows on screen are painted.
class AgendaCardDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // `expanded` holds the tasks whose cards show their actions; the list owns it.
    AgendaCardDelegate(QAbstractItemView *list, const QSet<int> *expanded);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // Over an action's button, the action and its key.
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

    // The action of the enabled button of the card drawn in `row_rect` under `point`, or none.
    std::optional<CardAction> action_at(const QModelIndex &index, const QRect &row_rect, const QPoint &point) const;
    // Where the button of `action` is painted on the card drawn in `row_rect`; empty while the
    // card is closed.
    QRect button_rect(const QModelIndex &index, const QRect &row_rect, CardAction action) const;
    // The card and button under the pointer, painted hovered; 0 for none.
    void set_hover(int task_id, std::optional<CardAction> action);

private:
    // A stamp filled with the task of `index` and laid out at `size`.
    TodayTaskCard *stamp_for(const QModelIndex &index, bool current, const QSize &size) const;
    static int gap_below(const QModelIndex &index);
    QRect card_rect(const QModelIndex &index, const QRect &row_rect) const;

    QAbstractItemView *_list;
    const QSet<int> *_expanded;
    TodayTaskCard *_stamp;
    TodayTaskCard *_current_stamp;
    int _hovered_task = 0;
    std::optional<CardAction> _hovered_action;
    // The heights of the card kinds at the viewport's width below.
    mutable QHash<int, int> _heights;
    mutable int _heights_width = -1;
};
