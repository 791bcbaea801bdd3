#pragma once

#include "forms/messages.h"
#include "store/task_filter.h"
#include "ui/window_sizing.h"
#include "views/card_actions.h"
#include "views/card_list.h"

#include <QString>
#include <QWidget>
#include <optional>

class QComboBox;
class QFrame;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListView;
class QModelIndex;
class QPushButton;
class QVBoxLayout;
class TaskItemDelegate;
class TaskListModel;

// The question before a task is deleted, naming it (view_parts::title_in_question), with its look.
Question delete_question(const QString &title);

// Every task, newest first, narrowed by a search text and a status; marks tasks done and
// deletes them with their follow-ups. A top-level window that deletes itself on close.
class AllTasks : public QWidget {
    Q_OBJECT
public:
    AllTasks();
    ~AllTasks() override;

    // The initial size, the minimum size and the compact rule.
    static const form_parts::WindowSizing sizing;

    // Whether the last reload failed; the opener does not show a view whose first one did.
    bool load_failed() const { return _cards->load_failed(); }
    // Whether the compact layout was the last applied; no value before the first pass.
    std::optional<bool> compact_mode() const { return _layout.compact_mode(); }

    // The search text and the filter entry the list shows now, for the export of its tasks.
    task_filter::Choice current_filter() const;

public slots:
    void load_tasks();
    // The list for what the search field holds now, read off the GUI thread.
    void search_typed();
    void handle_card_action(CardAction action, int task_id);
    void open_followup(int task_id);
    void mark_task_done(int task_id);
    void open_detail(const QModelIndex &row);
    void open_new_task();
    void mark_done();
    void delete_task();
    void apply_responsive_layout();

signals:
    // "خروجی اکسل" was pressed: the opener writes the listed tasks (current_filter()) to a file.
    void export_requested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void set_up_window();
    void build_title();
    void build_search_bar();
    void build_list();
    void build_buttons();
    void connect_signals();
    void add_shortcuts();
    void apply_shape(bool compact);
    void show_change(int task_id);

    // The task of the selected row: no value (after the warning) when nothing is selected,
    // 0 for the placeholder row.
    std::optional<int> selected_task();
    void open_selected_detail();
    // Asks, then deletes the task of a card.
    void delete_task_of(int task_id);

    form_parts::ResponsiveLayout _layout;
    view_parts::CardActions _actions;
    std::optional<CardList> _cards;   // from the list's building on
    bool _first_shown = false;         // the first list, read as the window opens

    QLabel *page_title = nullptr;
    QLineEdit *search_input = nullptr;
    QComboBox *status_filter = nullptr;
    QFrame *search_bar = nullptr;
    QHBoxLayout *top_layout = nullptr;
    QListView *task_list = nullptr;
    TaskListModel *task_model = nullptr;
    TaskItemDelegate *task_delegate = nullptr;
    QPushButton *refresh_button = nullptr;
    QPushButton *done_button = nullptr;
    QPushButton *delete_button = nullptr;
    QPushButton *export_button = nullptr;
    QHBoxLayout *button_layout = nullptr;
    QVBoxLayout *main_layout = nullptr;
};
