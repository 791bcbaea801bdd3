#pragma once

#include "views/card_action.h"
#include "views/task_list_model.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QMargins>
#include <QPair>
#include <QRect>
#include <QString>
#include <QStyledItemDelegate>
#include <optional>

class QAbstractItemModel;
class QAbstractItemView;
class QPainter;

// Hand-painted text of this right-to-left program: laid out as a right-to-left paragraph and,
// unless `flags` align it across otherwise (a centred label), aligned to the rectangle's right
// edge, which is meant literally.
void draw_rtl_text(QPainter *painter, const QRect &rect, int flags, const QString &text);

// How a card of one list looks; the day view and the all-tasks view each have one value.
struct CardLook {
    struct Colours {
        QColor background;
        QColor border;
        QColor text;
    };
    struct Button {
        QColor fill;
        QColor border;
        QColor text;
    };
    struct Buttons {
        Button followup;
        Button done;
    };
    // A card's height for n lines: max(minimum, per_line · n + base).
    struct Height {
        int minimum;
        int per_line;
        int base;
    };

    QMargins card_inset;               // the row's rectangle less these is the card
    int button_bottom_gap;             // between the buttons and the card's bottom() row
    QMargins text_inset_with_buttons;  // the card less these is the text, above the buttons
    QMargins text_inset_plain;
    Qt::Alignment text_vertical;
    Colours done;
    Colours overdue;
    Colours waiting;
    Colours open;                      // also any other state, and none
    Buttons overdue_buttons;
    Buttons waiting_buttons;
    Buttons open_buttons;
    QString followup_label;
    QString done_label;
    int compact_below;                 // list width under which the compact heights apply
    Height buttons_compact;
    Height buttons_wide;
    Height plain_compact;
    Height plain_wide;
    // Every card of the list as high as its tallest kind (one_height_lines lines with buttons):
    // the list then lays out a million cards as cheaply as one, asking none of them. Otherwise a
    // card is as high as its kind: with buttons or not, and its number of lines.
    bool one_height = false;
};

// The lines a card of one height holds.
inline constexpr int one_height_lines = 4;

extern const CardLook day_view_look;
extern const CardLook all_tasks_look;

// Paints each row of a task list as a rounded card with its text and, for a task not yet done,
// the follow-up and done buttons, and turns a click on a painted button into action_requested.
// It is created with its list as parent; it watches that list's viewport for the press that a
// button click starts with, so that only a press and release on the same button act. Each line
// of a card's text is painted on one line, cut with "…" where it is longer: a card's height
// follows its kind alone (its lines, its buttons, the list's width class and font), so that no
// card's text is ever measured, and the heights of the kinds are kept here, in one place.
class TaskItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    TaskItemDelegate(const CardLook &look, QAbstractItemView *list);

    // The follow-up and done buttons of the row drawn in option.rect, in viewport coordinates.
    QPair<QRect, QRect> get_action_rects(const QStyleOptionViewItem &option) const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    // Over a painted button, its action and key.
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

signals:
    void action_requested(CardAction action, int task_id);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The button under `point` of the row at `index`: the follow-up, the done button or none.
    std::optional<CardAction> button_at(const QModelIndex &index, const QRect &row_rect, const QPoint &point) const;
    bool is_compact() const;
    // Forgets the heights of the kinds when the list's widths or font changed since they were
    // worked out.
    void follow_layout(const QFont &font) const;
    // The height of a card of `lines` lines, with the buttons or without.
    int kind_height(const QStyleOptionViewItem &option, int lines, bool buttons) const;
    // The height of `lines` lines of card text, each as tall as the tallest a card holds.
    qreal lines_height(const QFont &font, int lines) const;

    const CardLook &_look;
    QAbstractItemView *_list;
    // The list's viewport, only ever compared with: while the list is being destroyed its
    // viewport still sends events here, and the list may no longer be called then.
    const QObject *_viewport;
    // The button the last left press began on, and its task; none when it began elsewhere.
    std::optional<CardAction> _pressed_button;
    int _pressed_task = 0;
    // The heights of the card kinds at the widths and in the font below, by lines and buttons, and
    // the height of the tallest line a card holds in that font.
    mutable QHash<int, int> _kind_heights;
    mutable qreal _line_height = -1;
    mutable QSize _heights_width;   // the list's and its viewport's widths
    mutable QFont _heights_font;
};
