#pragma once

#include "store/day_lists.h"
#include "store/jalali.h"
#include "views/card_actions.h"
#include "views/day_navigator.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class AgendaList;
class QFrame;
class QKeyEvent;
class QLabel;
class QMouseEvent;
class QPushButton;
class QResizeEvent;
class QHideEvent;
class QShowEvent;
class QTimer;
class QVBoxLayout;

// The frameless agenda window at the desktop corner: the tasks of one day (today unless the user
// moves to another), with the actions on them. Created once by start-up and only ever hidden.
class TodayDesktopWidget : public QWidget {
    Q_OBJECT
public:
    explicit TodayDesktopWidget(QWidget *parent = nullptr);
    ~TodayDesktopWidget() override;

    // Where the window of `size` stands in the work area `area`: 22 px from its bottom-right
    // corner, and never outside it.
    static QPoint corner_position(const QRect &area, const QSize &size);
    // Where a window whose frame was `frame` stands again: there, moved wholly inside `area`.
    static QPoint kept_position(const QRect &area, const QRect &frame);
    // The expanded widget's height in the work area `area`: its full 660, shortened to leave the
    // corner's margin above and below on a lower screen, never below the collapsed height.
    static int expanded_height_for(const QRect &area);

    // The native window-level call, replaceable so that tests can see whether it is made.
    using WindowLevelCall = std::function<void(void *native_window, bool topmost)>;
    static WindowLevelCall &window_level_call();

    const JalaliDate &shown_day() const { return _days.day(); }
    // The agenda's list of cards.
    AgendaList *agenda() const { return agenda_list; }
    bool is_pinned() const { return _pinned; }
    bool is_collapsed() const { return _collapsed; }

signals:
    void show_main_requested();

public slots:
    void show_at_desktop_corner();
    void update_date_label();
    void previous_day();
    void next_day();
    void go_today();
    void toggle_collapsed();
    void toggle_pin();
    void apply_window_level();

    // The agenda's one entry point for a whole reload: the day's cards and the counter. The
    // widget loads it first when it is first shown.
    void load_tasks();
    void handle_action(int task_id, CardAction action, const QString &title);
    void mark_done(int task_id, const QString &title);
    void open_followup(int task_id);
    void open_detail(int task_id);
    void open_edit(int task_id);
    void open_new_task();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void set_up_window();
    void build_header(QVBoxLayout *shell_layout);
    void build_navigation(QVBoxLayout *shell_layout);
    void build_list(QVBoxLayout *shell_layout);
    void build_footer(QVBoxLayout *shell_layout);
    void build_watermark();
    void place_watermark();
    void update_shape_mask();
    void fit_height_to(const QRect &area);
    // The pin button's look, icon, tooltip and name for the pinned state or not.
    void show_pin_state();
    // The height of the collapsed window: what its header and navigation rows need.
    int collapsed_height();

    // After a write to one task (ChangeNotice::several_tasks for many).
    void show_change(int task_id);
    void show_counts(const DayCounts &counts);

    // The shown day, today's date at the last load, and the counter's counts.
    DayNavigator _days;
    bool _pinned = false;
    bool _collapsed = false;
    bool _place_read = false;   // the place kept from an earlier run is read at the first showing
    int _expanded_height = 660;   // shortened on a low screen (fit_height_to)
    bool _cut_to_shape = false;   // no compositor: the window is masked to its rounded panel
    QPoint drag_position;
    // Where the widget stood when it was last hidden; no value before the first hiding.
    std::optional<QPoint> _kept_place;

    QFrame *shell = nullptr;
    QLabel *counter = nullptr;
    QLabel *date_label = nullptr;
    QLabel *brand_logo = nullptr;
    QLabel *brand_watermark = nullptr;
    QPushButton *collapse_btn = nullptr;
    QPushButton *pin_btn = nullptr;
    QPushButton *close_btn = nullptr;
    QPushButton *prev_day_btn = nullptr;
    QPushButton *today_btn = nullptr;
    QPushButton *next_day_btn = nullptr;
    AgendaList *agenda_list = nullptr;
    QWidget *footer_widget = nullptr;
    QPushButton *refresh_btn = nullptr;
    QPushButton *open_app_btn = nullptr;
    QPushButton *new_task_btn = nullptr;
    QTimer *refresh_timer = nullptr;
    // The windows the cards and the new-task button open.
    view_parts::CardActions _actions;
};
