#pragma once

#include "forms/card_page.h"
#include "forms/form_guard.h"
#include "store/undo.h"
#include "ui/window_sizing.h"

#include <QString>
#include <QWidget>
#include <optional>

class DateInput;
class QComboBox;
class RecurrenceInput;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;

// The window in which an existing task is changed. It loads eight columns (title, type, sender,
// the three dates, description, attachment), for a letter also its date and number, and for a
// meeting or webinar its event date and time, each shown only for its types; for any type but an
// event it shows the follow-up hour. It
// writes back only the fields the user changed; every other column keeps its stored value. A
// top-level window, not modal; closing hides it unless the opener asked otherwise.
//
// Its widgets are its own; tests and the gallery reach them through their object names
// (titleInput, typeInput, senderInput, createDateInput, letterDateInput, letterNumberInput,
// eventDateInput, eventTimeInput,
// deadlineInput, followInput, followTimeInput, descInput, attachmentName, editFileButton,
// editSaveButton, and the rule's, recurrence_input.h). A rule this program cannot read shows as
// none and is kept unless the user chooses another.
class EditTask : public QWidget, public form_parts::CardPage {
    Q_OBJECT
public:
    // opener, when given, is the window the form is opened from and opens centred on (without
    // one, on the active window); it is not the Qt parent.
    explicit EditTask(int task_id, QWidget *opener = nullptr);

    // Initial size on a screen, compact threshold and minimum size.
    static const form_parts::WindowSizing sizing;

    const int task_id;
    // The attachment path to write back: the stored one (no value for NULL) or the newly chosen one.
    std::optional<QString> selected_file;

    // Which layout was applied last; no value before the first pass.
    std::optional<bool> compact_mode() const { return _layout.compact_mode(); }

    // What undoes the last save, for the opener to offer when `saved` comes.
    const UndoStep &last_undo() const { return _last_undo; }

signals:
    // After a save was committed, before the form closes.
    void saved();

public slots:
    void load_task();
    void save();
    void select_file();
    void apply_responsive_layout();
    // Shows a letter's date and number for a letter only, and the event date and time for a
    // meeting or webinar, labelled for it; hides them for every other type.
    void update_event_fields(const QString &type);

private:
    void build_fields();
    void build_attachment();
    void connect_signals();
    // Notes what each field shows once the task is loaded.
    void remember_loaded();

    QLineEdit *title_input = nullptr;
    QComboBox *type_input = nullptr;
    QLineEdit *sender_input = nullptr;
    DateInput *create_date_input = nullptr;
    DateInput *letter_date_input = nullptr;
    QLineEdit *letter_number_input = nullptr;
    form_parts::LabelRow letter_date_row{};
    form_parts::LabelRow letter_number_row{};
    DateInput *event_date_input = nullptr;
    QLineEdit *event_time_input = nullptr;
    form_parts::LabelRow event_date_row{};
    form_parts::LabelRow event_time_row{};
    DateInput *deadline_input = nullptr;
    DateInput *follow_input = nullptr;
    QLineEdit *follow_time_input = nullptr;
    form_parts::LabelRow follow_time_row{};
    RecurrenceInput *recurrence_input = nullptr;
    QTextEdit *desc_input = nullptr;
    QLabel *file_name_label = nullptr;
    QPushButton *file_button = nullptr;

    // Each field's text right after loading, as the widget holds it. A field that still shows
    // it was not touched, and a save leaves its stored value as it is, byte for byte: a line
    // edit or a text box may show a stored text otherwise than it is stored (line breaks, no-break
    // spaces, bytes that are no UTF-8), and trimming would change it too.
    struct LoadedTexts {
        QString title, type, sender, create_date, letter_date, letter_number, event_date, event_time, deadline, follow,
            follow_time, recurrence, description;
    };
    LoadedTexts _loaded;
    bool _file_chosen = false;
    UndoStep _last_undo;

    form_parts::ResponsiveLayout _layout;
    form_parts::FormGuard *_guard = nullptr;
};
