#pragma once

#include <QFrame>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>
#include <optional>

class QLabel;
class QPushButton;
class BackupsWindow;
class TaskForm;
class QKeyEvent;
class QMouseEvent;
class QShowEvent;
class QVBoxLayout;

// A large clickable navigation card: an arrow, a title with its description, and an image. It
// takes the focus from Tab and from a click, and Return, Enter or Space open it as a click does.
class ActionCard : public QFrame {
    Q_OBJECT
public:
    ActionCard(const QString &icon_name, const QString &title, const QString &description,
               QWidget *parent = nullptr);

signals:
    void clicked();

protected:
    // The button decides, not where the pointer is at release: a press that drifts off the
    // card still counts as a click.
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};

// One counter of the overview panel.
class StatCard : public QFrame {
    Q_OBJECT
public:
    StatCard(const QString &icon_text, const QString &title, int value, const QString &subtitle,
             QWidget *parent = nullptr);

    // The count, or "—" for a count that could not be read.
    void set_value(std::optional<int> value);

private:
    QString _caption;
    QLabel *value_label = nullptr;
};

// The application's main window: brand header, three navigation cards, four counters, footer.
// Its whole look comes from the application style sheet (styles/theme.qss). Its widgets are its
// own; tests reach them through the object names the style sheet addresses (brandLogo,
// actionCard, statCard with its statTitle and statValue).
class MainPage : public QWidget {
    Q_OBJECT
public:
    MainPage();
    ~MainPage() override;

    // The newest window of each kind that the page opened; guarded, so a closed one reads null.
    QPointer<TaskForm> task_form;
    QPointer<QWidget> task_list;
    QPointer<QWidget> all_tasks_window;
    // The report window comes from the report room, which the page knows only as a library.
    QPointer<QWidget> report_window;
    QPointer<BackupsWindow> backups_window;

    // A notice for the user at the top of the page, in the logo's place (something start-up
    // found, such as an exit that made no backup), until its button dismisses it: the strip
    // pageNotice with its text pageNoticeText and its button pageNoticeButton. Plain text; a
    // second notice replaces the first. A non-empty `detail` (the system's own words) is not in
    // the strip: its button "جزئیات" (pageNoticeDetailButton) shows it in a box.
    void show_notice(const QString &text, const QString &detail = QString());

    // The quiet line at the foot of the page while the search is being prepared in the background
    // ("در حال آماده‌سازی جست‌وجو…", searchPreparingNote): searching works meanwhile, only slower.
    // Built the first time it is shown.
    void show_search_preparing(bool shown);

public slots:
    void refresh_dashboard();
    void show_main_page();
    void open_task_form();
    void open_task_list();
    void open_all_tasks();
    // Shows the report window, opening one unless one is open (the footer's entry and the tray's).
    void open_report();
    // Shows the backups window, opening one unless one is open (the footer's entry and the tray's).
    void open_backups();

protected:
    void showEvent(QShowEvent *event) override;
    // Return or Enter on a focused button presses it, as Space does.
    void keyPressEvent(QKeyEvent *event) override;

    // Puts `view` on screen in the page's place, centred where the page stood: the page hides,
    // and comes back with fresh counters when the view is destroyed (the views delete themselves
    // on close), exactly where it stood before.
    void show_view_in_place(QWidget *view);

private:
    void set_up_window();
    void build_notice();
    void build_brand();
    void build_cards();
    void build_overview();
    void build_footer();
    void connect_signals();

    // The column inside the page's shell that the build steps fill top to bottom.
    QVBoxLayout *shell_layout = nullptr;
    // The notice strip, hidden until a notice comes.
    QFrame *notice_strip = nullptr;
    QLabel *notice_text = nullptr;
    QPushButton *notice_detail_button = nullptr;
    QString _notice_detail;
    // The logo, which gives the notice its place.
    QLabel *brand_logo = nullptr;
    // The footer's column, and the search's note in it once it was shown.
    QVBoxLayout *footer_layout = nullptr;
    QLabel *search_note = nullptr;

    ActionCard *new_task_card = nullptr;
    ActionCard *calendar_card = nullptr;
    ActionCard *all_tasks_card = nullptr;
    QPushButton *report_entry = nullptr;
    QPushButton *backups_entry = nullptr;

    StatCard *total_stat = nullptr;
    StatCard *active_stat = nullptr;
    StatCard *done_stat = nullptr;
    StatCard *today_stat = nullptr;

    // The count made while the page was built, still good for its first showing when nothing
    // was committed since and the day is the same: start-up then counts once, not twice, before
    // the first frame.
    bool _built_count_fresh = false;
    quint64 _built_count_commits = 0;
    QString _built_count_day;
};
