#pragma once

#include "forms/card_page.h"
#include "forms/form_guard.h"
#include "ui/window_sizing.h"

#include <QString>
#include <QWidget>
#include <memory>
#include <optional>

class DateInput;
class QComboBox;
class RecurrenceInput;
class QHBoxLayout;
class QLabel;
class QLayout;
class QLineEdit;
class QMessageBox;
class QPushButton;
class QTextEdit;

// The window in which a new task is recorded. A top-level window, not modal; closing hides it
// and the opener, which keeps a reference, owns it.
//
// Its widgets are its own; tests and the gallery reach them through their object names
// (titleInput, typeInput, senderInput, letterNumberInput, eventTimeInput, followTimeInput,
// descInput, fileNameLabel, formFileButton, formSaveButton, and the rule's, recurrence_input.h), and the date fields through the label whose
// buddy they are.
class TaskForm : public QWidget, public form_parts::CardPage {
    Q_OBJECT
public:
    // A non-empty selected_date (a Jalali date string) presets the event date, the deadline and
    // the next follow-up date; the creation date is always today. The form opens centred on
    // opener, which is not its Qt parent (without one, on the active window).
    explicit TaskForm(const QString &selected_date = QString(), const QWidget *opener = nullptr);

    // Initial size on a screen, compact threshold and minimum size.
    static const form_parts::WindowSizing sizing;

    // Full path of the chosen attachment; empty (no value) until a file is chosen.
    std::optional<QString> selected_file;

    // Which layout was applied last; no value before the first pass.
    std::optional<bool> compact_mode() const { return _layout.compact_mode(); }

signals:
    void task_saved();

public slots:
    void update_dynamic_fields(const QString &type);
    void copy_deadline_to_follow(const QString &date);
    void select_file();
    void save();
    void apply_responsive_layout();

private:
    void build_fields(const QString &selected_date);
    void build_file_name();
    void connect_signals();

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
    QLineEdit *follow_time_input = nullptr;
    RecurrenceInput *recurrence_input = nullptr;
    QTextEdit *desc_input = nullptr;

    QLabel *event_date_label = nullptr;
    QLabel *event_time_label = nullptr;

    QHBoxLayout *letter_date_label_row = nullptr;
    QHBoxLayout *letter_number_label_row = nullptr;
    QHBoxLayout *event_date_label_row = nullptr;
    QHBoxLayout *event_time_label_row = nullptr;
    QHBoxLayout *deadline_label_row = nullptr;
    QHBoxLayout *follow_label_row = nullptr;
    QHBoxLayout *follow_time_label_row = nullptr;

    QLabel *file_name_label = nullptr;
    QPushButton *file_button = nullptr;

    form_parts::ResponsiveLayout _layout;
    form_parts::FormGuard *_guard = nullptr;
};
