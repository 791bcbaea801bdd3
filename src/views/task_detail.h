#pragma once

#include "store/undo.h"
#include "ui/window_sizing.h"

#include <QFrame>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <optional>

enum class WriteResult;   // store/task_writes.h
class EditTask;
class FollowUpForm;
class QHBoxLayout;
class QKeyEvent;
class QShowEvent;
class QLabel;
class QPushButton;
class QScrollArea;
class QTextEdit;
class UndoStrip;
class QVBoxLayout;

// One label/value line of the detail window's card: an icon, the title, and the value, which is
// the user's text and therefore always plain.
class InfoRow : public QFrame {
    Q_OBJECT
public:
    explicit InfoRow(const QString &title, const QString &icon = QStringLiteral("•"), QWidget *parent = nullptr);

    // Shows the value, or "-" when it is null or empty.
    void set_value(const QVariant &value);
    // Shows the value as a badge: the value label takes `badge_name` as its object name, so that
    // the window's style sheet draws it, and is re-polished.
    void set_badge(const QString &text, const QString &badge_name);

    QString value_text() const;

private:
    QLabel *icon_label = nullptr;
    QLabel *title_label = nullptr;
    QLabel *value_label = nullptr;
};

// The window that shows one task in full, with its follow-up history, and from which the task is
// followed up, marked done, reopened, edited and its attachment opened. A top-level window that
// deletes itself when closed; Escape closes it.
class TaskDetail : public QWidget {
    Q_OBJECT
public:
    // opener, when given, is the window the detail window is opened from and opens centred on
    // (without one, on the active window); it is not the Qt parent and is held guarded.
    explicit TaskDetail(int task_id, QWidget *opener = nullptr);

    // The size rule, the compact thresholds and the minimum size.
    static const form_parts::WindowSizing sizing;

    const int task_id;

    // Which layout was applied last; no value before the first pass.
    std::optional<bool> compact_mode() const { return _layout.compact_mode(); }

    // How an attachment is handed to the system, replaceable so that tests never start a viewer.
    // Receives the file's native absolute path; false when nothing could be started.
    using FileOpener = std::function<bool(const QString &native_path)>;
    static FileOpener &file_opener();

    // How an attachment on a network share is looked for, off the GUI thread: true when it is a
    // file. Replaceable so that tests stand in for a share that is slow to answer.
    using FileProbe = std::function<bool(const QString &path)>;
    static FileProbe &file_probe();

signals:
    // After this window marked its task done, reopened it or logged a follow-up, or found it
    // already so; the store's change notice has told every window of a write by then.
    void task_changed();
    // A follow-up logged from here, which closes this window: the opener's undo strip offers its
    // undo. A window nobody takes it from stays open after the follow-up and offers it itself.
    void undo_offered(const QString &what, const UndoStep &step);

public slots:
    void load_task();
    void open_followup();
    void after_followup_saved();
    void mark_done();
    void restore_task();
    void open_attachment();
    void open_edit();
    // "یادآوری ۱۰ دقیقه بعد": the tray reminds of the task again ten minutes from now.
    void remind_later();
    void apply_responsive_layout();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // After the done or the restore write: the success box, or only catching up when the task
    // was already so; nothing more after a failure or a task that is gone.
    void show_status_write(std::optional<WriteResult> result, const QString &title, const QString &text);
    void set_up_window();
    void build_header();
    void build_details();
    void build_description();
    void build_attachment();
    void build_history();
    void build_bottom_bar();
    void connect_signals();
    void apply_shape(bool compact);
    void show_status(const QString &status);
    void show_attachment(bool exists);
    // Looks for the shared attachment off the GUI thread, then hands the answer to `then`, unless
    // the window loaded the task again meanwhile.
    void check_shared_attachment(std::function<void(bool exists)> then);
    void open_found_attachment(bool exists);

    QString file_path;
    UndoStep _followup_undo;      // the undo of the follow-up the form saved last
    bool _has_reminder = false;   // an event, or a follow-up with an hour, as last loaded
    bool _attachment_check_waits = false;   // a shared attachment to look for once the window shows
    int _attachment_checks = 0;             // which look an answer belongs to; older ones are dropped
    form_parts::ResponsiveLayout _layout;
    QMap<QString, InfoRow *> info_fields;

    QVBoxLayout *content_layout = nullptr;
    QFrame *header_card = nullptr;
    QLabel *header_icon = nullptr;
    QLabel *task_title = nullptr;
    QPushButton *snooze_button = nullptr;
    QTextEdit *description_box = nullptr;
    QLabel *attachment_label = nullptr;
    QPushButton *attachment_button = nullptr;
    QTextEdit *history_box = nullptr;
    QFrame *bottom_bar = nullptr;
    QHBoxLayout *bottom_layout = nullptr;
    QPushButton *edit_button = nullptr;
    QPushButton *done_button = nullptr;
    QPushButton *restore_button = nullptr;
    QPushButton *follow_button = nullptr;
    UndoStrip *undo_strip = nullptr;
};
