#pragma once

#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>
#include <optional>

class DateInput;
class QComboBox;
class QFrame;
class QHBoxLayout;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QTextEdit;
class QVBoxLayout;

// The information box that confirms every save of the entry forms; OK reads "باشه". Modal.
void show_success_message(QWidget *parent, const QString &title, const QString &text);

// The window in which a new task is recorded. A top-level window, not modal; closing hides it
// and the opener, which keeps a reference, owns it.
class TaskForm : public QWidget {
    Q_OBJECT
public:
    // A non-empty selected_date (a Jalali date string) presets the event date, the deadline and
    // the next follow-up date; the creation date is always today.
    explicit TaskForm(const QString &selected_date = QString());

    // The window size for a screen's available area; a null rect means no screen is known.
    static QSize initial_size(const QRect &available);
    // Whether a window of this size uses the compact layout.
    static bool is_compact(const QSize &size);

    // Full path of the chosen attachment; empty (no value) until a file is chosen.
    std::optional<QString> selected_file;

    QLineEdit *title_input = nullptr;
    QComboBox *type_input = nullptr;
    QLineEdit *sender_input = nullptr;
    DateInput *create_date_input = nullptr;
    DateInput *letter_date_input = nullptr;
    QLineEdit *letter_number_input = nullptr;
    DateInput *event_date_input = nullptr;
    QLineEdit *event_time_input = nullptr;
    DateInput *deadline_input = nullptr;
    DateInput *follow_input = nullptr;
    QTextEdit *desc_input = nullptr;

    QLabel *title_label = nullptr;
    QLabel *type_label = nullptr;
    QLabel *sender_label = nullptr;
    QLabel *create_date_label = nullptr;
    QLabel *letter_date_label = nullptr;
    QLabel *letter_number_label = nullptr;
    QLabel *event_date_label = nullptr;
    QLabel *event_time_label = nullptr;
    QLabel *deadline_label = nullptr;
    QLabel *follow_label = nullptr;
    QLabel *desc_label = nullptr;

    QHBoxLayout *letter_date_label_row = nullptr;
    QHBoxLayout *letter_number_label_row = nullptr;
    QHBoxLayout *event_date_label_row = nullptr;
    QHBoxLayout *event_time_label_row = nullptr;
    QHBoxLayout *deadline_label_row = nullptr;
    QHBoxLayout *follow_label_row = nullptr;

    QLabel *file_name_label = nullptr;
    QPushButton *file_button = nullptr;
    QPushButton *save_button = nullptr;

    QFrame *header_frame = nullptr;
    QLabel *header = nullptr;
    QScrollArea *scroll = nullptr;
    QWidget *content = nullptr;
    QVBoxLayout *content_layout = nullptr;
    QFrame *form_card = nullptr;
    QVBoxLayout *form_layout = nullptr;
    QFrame *bottom_frame = nullptr;
    QHBoxLayout *bottom_buttons = nullptr;
    QVBoxLayout *main_layout = nullptr;

    // Which layout was applied last; no value before the first pass.
    std::optional<bool> compact_mode() const { return _compact_mode; }

signals:
    void task_saved();

public slots:
    void update_dynamic_fields(const QString &type);
    void copy_deadline_to_follow(const QString &date);
    void select_file();
    void save();
    void apply_responsive_layout();

public:
    // Shows or hides every widget that an item of the layout holds; stretches are skipped.
    static void set_layout_visible(QLayout *layout, bool visible);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    std::optional<bool> _compact_mode;
};
