#pragma once

#include "forms/card_page.h"
#include "forms/form_guard.h"
#include "forms/text_limits.h"
#include "store/undo.h"
#include "ui/window_sizing.h"

#include <QString>
#include <QWidget>
#include <optional>

class DateInput;
class QLabel;
class QLineEdit;
class QTextEdit;

// The window in which one follow-up of an existing task is logged. Saving adds the follow-up row,
// moves the task's next follow-up date and hour and marks it as awaiting follow-up, all in one
// commit.
// A top-level window, not modal; closing hides it and the opener keeps the reference.
//
// Its widgets are its own; tests and the gallery reach them through their object names
// (dateInput, nextInput, followTimeInput, personInput, resultInput, counterLabel,
// followSaveButton).
class FollowUpForm : public QWidget, public form_parts::CardPage {
    Q_OBJECT
public:
    // The form opens centred on opener, which is not its Qt parent (without one, on the active
    // window).
    explicit FollowUpForm(int task_id, const QWidget *opener = nullptr);

    // Initial size on a screen, compact threshold and minimum size.
    static const form_parts::WindowSizing sizing;
    // The most characters (Unicode code points) a result may hold.
    static constexpr int max_result_length = form_parts::text_limits::result;

    const int task_id;

    // Which layout was applied last; no value before the first pass.
    std::optional<bool> compact_mode() const { return _layout.compact_mode(); }

    // What undoes the last save, for the opener to offer when `saved` comes.
    const UndoStep &last_undo() const { return _last_undo; }

signals:
    void saved();

public slots:
    void update_result_counter();
    void save();
    void apply_responsive_layout();

private:
    void build_fields();
    void connect_signals();

    DateInput *date_input = nullptr;
    QLineEdit *person_input = nullptr;
    QTextEdit *result_input = nullptr;
    QLabel *counter_label = nullptr;
    DateInput *next_input = nullptr;
    QLineEdit *next_time_input = nullptr;

    UndoStep _last_undo;
    form_parts::ResponsiveLayout _layout;
    form_parts::FormGuard *_guard = nullptr;
};
