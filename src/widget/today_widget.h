#pragma once

#include "forms/messages.h"
#include "store/jalali.h"

#include <QFrame>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <optional>

class EditTask;
class FollowUpForm;
class QGridLayout;
class QKeyEvent;
class QLabel;
class QMouseEvent;
class QPushButton;
class QResizeEvent;
class QScrollArea;
class QTimer;
class QVBoxLayout;
class TaskDetail;
class TaskForm;

// Asks whether the task `title` is done: a modal question whose No ("انصراف") is the default and
// the answer to Escape. True exactly when the user pressed "بله، انجام شد".
bool confirm_done(QWidget *parent, const QString &title);
// The question that confirm_done asks, with its look.
Question done_question(const QString &title);

// One task of the desktop agenda: a status mark, the title with its type and sender, and the time
// text; a left press opens or closes its four actions and still travels on to the window, so the
// widget can be dragged by a card.
class TodayTaskCard : public QFrame {
    Q_OBJECT
public:
    TodayTaskCard(int task_id, const QString &title, const QString &task_type, const QString &sender,
                  const QString &time_text, const QString &status, bool overdue = false,
                  QWidget *parent = nullptr);

    int task_id() const { return _task_id; }
    // The title, or "بدون عنوان" when it is empty.
    const QString &task_title() const { return _task_title; }
    bool is_expanded() const { return _expanded; }

signals:
    void action_requested(int task_id, const QString &action, const QString &title);

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    void build_top_row(QVBoxLayout *layout, const QString &task_type, const QString &sender,
                       const QString &time_text, bool done, bool overdue);
    void build_actions(QVBoxLayout *layout, bool done);
    QPushButton *add_action(QGridLayout *grid, int row, int column, const QString &text, const QString &name,
                            const QString &action);

    int _task_id;
    QString _task_title;
    bool _expanded = false;
    QFrame *_actions = nullptr;
};

// The frameless agenda window at the desktop corner: the tasks of one day (today unless the user
// moves to another), with the actions on them. Created once by start-up and only ever hidden.
class TodayDesktopWidget : public QWidget {
    Q_OBJECT
public:
    // One row of the agenda query, as stored.
    struct AgendaRow {
        int id = 0;
        QString title;
        QVariant task_type;
        QVariant sender;
        QVariant next_follow_date;
        QVariant status;
        QVariant done_date;
        QVariant event_date;
        QVariant event_time;
    };

    explicit TodayDesktopWidget(QWidget *parent = nullptr);
    ~TodayDesktopWidget() override;

    // The agenda of `day` (a Jalali date string) as the widget lists it: on today the tasks due
    // today, the overdue ones and those done today; on another day those due and those done on
    // it. Open tasks first, then by event time (empty or unreadable times last), newest first.
    // Throws DbError when the database cannot be read.
    static QList<AgendaRow> get_today_tasks(const QString &day);

    // Where the window of `size` stands in the work area `area`: 22 px from its bottom-right
    // corner, and never outside it.
    static QPoint corner_position(const QRect &area, const QSize &size);

    // The native window-level call, replaceable so that tests can see whether it is made.
    using WindowLevelCall = std::function<void(void *native_window, bool topmost)>;
    static WindowLevelCall &window_level_call();

    const JalaliDate &shown_day() const { return current_date; }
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

    // The agenda's one entry point; a detail window opened here calls it by name, so it stays a
    // slot without arguments.
    void load_tasks();
    void handle_action(int task_id, const QString &action, const QString &title);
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

private:
    void set_up_window();
    void build_header(QVBoxLayout *shell_layout);
    void build_navigation(QVBoxLayout *shell_layout);
    void build_list(QVBoxLayout *shell_layout);
    void build_footer(QVBoxLayout *shell_layout);
    void build_watermark();
    void place_watermark();
    // The height of the collapsed window: what its header and navigation rows need.
    int collapsed_height();

    // Moves a widget that was on today at its last load to the new today once the date changed.
    bool follow_the_clock();
    void clear_tasks();
    void show_message(const QString &title, const QString &subtitle = QString());
    TodayTaskCard *focused_card() const;

    JalaliDate current_date;
    // Today's date at the last load; no value before the first.
    std::optional<JalaliDate> _today_at_last_load;
    bool _pinned = false;
    bool _collapsed = false;
    QPoint drag_position;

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
    QScrollArea *scroll = nullptr;
    QWidget *task_content = nullptr;
    QVBoxLayout *tasks_layout = nullptr;
    QWidget *footer_widget = nullptr;
    QPushButton *refresh_btn = nullptr;
    QPushButton *open_app_btn = nullptr;
    QPushButton *new_task_btn = nullptr;
    QTimer *refresh_timer = nullptr;

    QList<QPointer<FollowUpForm>> followup_windows;
    QList<QPointer<EditTask>> edit_windows;
    QList<QPointer<TaskDetail>> detail_windows;
    QPointer<TaskForm> task_form;
};
