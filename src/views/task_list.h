#pragma once

#include "store/day_lists.h"
#include "store/jalali.h"
#include "ui/window_sizing.h"
#include "views/card_actions.h"
#include "views/card_list.h"
#include "views/day_navigator.h"

#include <QFrame>
#include <QListView>
#include <QString>
#include <QWidget>
#include <optional>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;
class TaskItemDelegate;
class TaskListModel;

// The day view's banner: a pale band with a few soft curves and dots under the title.
class CalendarHeader : public QFrame {
    Q_OBJECT
public:
    explicit CalendarHeader(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The day view's list of cards (a TaskListModel). A drop moves the dragged card; done cards never
// move and always end at the bottom, wherever the drop fell.
class CustomListWidget : public QListView {
    Q_OBJECT
public:
    explicit CustomListWidget(QWidget *parent = nullptr);

    // What a drop at `position` (viewport coordinates) does with the current row: it moves
    // there, then the done rows go to the bottom and order_changed is emitted. A done row does
    // not move; false then, and nothing changes.
    bool move_current_to(const QPoint &position);

signals:
    void order_changed();

protected:
    void startDrag(Qt::DropActions supported_actions) override;
    void dropEvent(QDropEvent *event) override;

private:
    int drop_row(const QPoint &position) const;
};

// The tasks of one Jalali day as cards: on today's date what is due today, every overdue task
// and what was done today; on another date what is due and what was done on it. A top-level
// window that deletes itself on close.
class TaskList : public QWidget {
    Q_OBJECT
public:
    TaskList();
    ~TaskList() override;

    // The shown day.
    JalaliDate current_date() const { return _days.day(); }
    // The initial size, the minimum size and the compact rule.
    static const form_parts::WindowSizing sizing;

    // Whether the last reload failed; the opener does not show a view whose first one did.
    bool load_failed() const { return _cards->load_failed(); }
    // Whether the compact layout was the last applied; no value before the first pass.
    std::optional<bool> compact_mode() const { return _layout.compact_mode(); }

    QString get_weekday_name() const;

public slots:
    void load_tasks();
    void previous_day();
    void next_day();
    void go_today();
    void handle_card_action(CardAction action, int task_id);
    void open_followup(int task_id);
    void mark_task_done(int task_id);
    void open_detail(const QModelIndex &row);
    void open_new_task();
    void save_order();
    void apply_responsive_layout();

private:
    void set_up_window();
    void build_banner();
    void build_control_bar();
    void build_list();
    void build_bottom_row();
    void connect_signals();
    void add_shortcuts();
    void apply_shape(bool compact);

    void show_day(const JalaliDate &day);
    void show_change(int task_id);
    void update_date_label();
    void update_counters();
    void show_counts(const DayCounts &counts);
    void open_selected_detail();

    DayNavigator _days;
    std::optional<JalaliDate> _shown_date;   // the day of the rows on screen
    form_parts::ResponsiveLayout _layout;
    view_parts::CardActions _actions;
    std::optional<CardList> _cards;   // from the list's building on
    bool _saving_order = false;   // this view's own save of the order, which it already shows

    CalendarHeader *header_banner = nullptr;
    QLabel *page_title = nullptr;
    QPushButton *prev_button = nullptr;
    QPushButton *today_button = nullptr;
    QPushButton *next_button = nullptr;
    QLabel *date_label = nullptr;
    QLabel *counter_label = nullptr;
    QFrame *control_bar = nullptr;
    QHBoxLayout *control_bar_layout = nullptr;
    CustomListWidget *task_list = nullptr;
    TaskListModel *task_model = nullptr;
    TaskItemDelegate *task_delegate = nullptr;
    QWidget *list_container = nullptr;
    QVBoxLayout *list_layout = nullptr;
    QPushButton *new_task_button = nullptr;
    QPushButton *refresh_button = nullptr;
    QHBoxLayout *bottom_layout = nullptr;
    QVBoxLayout *main_layout = nullptr;
};
