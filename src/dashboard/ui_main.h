#pragma once

#include <QFrame>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>

class QLabel;
class TaskForm;
class QMouseEvent;
class QShowEvent;

// A large clickable navigation card: an arrow, a title with its description, and an image.
class ActionCard : public QFrame {
    Q_OBJECT
public:
    ActionCard(const QString &icon_name, const QString &title, const QString &description,
               QWidget *parent = nullptr);

    QLabel *arrow = nullptr;
    QLabel *title_label = nullptr;
    QLabel *description_label = nullptr;
    QLabel *icon = nullptr;

signals:
    void clicked();

protected:
    // The button decides, not where the pointer is at release: a press that drifts off the
    // card still counts as a click.
    void mouseReleaseEvent(QMouseEvent *event) override;
};

// One counter of the overview panel.
class StatCard : public QFrame {
    Q_OBJECT
public:
    StatCard(const QString &icon_text, const QString &title, int value, const QString &subtitle,
             QWidget *parent = nullptr);

    // The count, or "—" for a count that could not be read.
    void set_value(std::optional<int> value);

    QLabel *icon = nullptr;
    QLabel *title_label = nullptr;
    QLabel *value_label = nullptr;
    QLabel *subtitle_label = nullptr;
};

// The application's main window: brand header, three navigation cards, four counters, footer.
// Its whole look comes from the application style sheet (styles/theme.qss).
class MainPage : public QWidget {
    Q_OBJECT
public:
    MainPage();
    ~MainPage() override;

    QPointer<TaskForm> task_form;
    QPointer<QWidget> task_list;
    QPointer<QWidget> all_tasks_window;

    ActionCard *new_task_card = nullptr;
    ActionCard *calendar_card = nullptr;
    ActionCard *all_tasks_card = nullptr;

    StatCard *total_stat = nullptr;
    StatCard *active_stat = nullptr;
    StatCard *done_stat = nullptr;
    StatCard *today_stat = nullptr;

    QFrame *shell = nullptr;
    QLabel *logo = nullptr;
    QLabel *title_label = nullptr;
    QLabel *subtitle_label = nullptr;

public slots:
    void refresh_dashboard();
    void show_main_page();
    void open_task_form();
    void open_task_list();
    void open_all_tasks();

protected:
    void showEvent(QShowEvent *event) override;

    // Puts `view` on screen in the page's place: the page hides, and comes back with fresh
    // counters when the view is destroyed (the views delete themselves on close).
    void show_view_in_place(QWidget *view);

private:
    // The count made while the page was built, still good for its first showing when nothing
    // was committed since and the day is the same: start-up then counts once, not twice, before
    // the first frame.
    bool _built_count_fresh = false;
    quint64 _built_count_commits = 0;
    QString _built_count_day;
};
