#pragma once

#include "store/recurrence.h"

#include <QList>
#include <QWidget>
#include <optional>

class QCheckBox;
class QComboBox;
class QScrollArea;
class QSpinBox;
class QWidget;

// The "تکرار" field of the new-task and edit forms: a choice of none (the default), every day,
// every week on chosen weekdays (Saturday first, as the calendar shows them), every month on a
// day, every year on a month and day, or every N days, with only the controls of the chosen kind
// shown under it. A weekly, monthly or yearly rule starts from the reference day (the day the
// form opens on) until the user sets its own.
//
// Object names: recurrenceKind, recurrenceWeekday0 (Saturday) ... recurrenceWeekday6 (Friday),
// recurrenceMonthDay, recurrenceMonth, recurrenceInterval.
class RecurrenceInput : public QWidget {
    Q_OBJECT
public:
    explicit RecurrenceInput(const JalaliDate &reference_day, QWidget *parent = nullptr);

    // The rule as the controls show it; a weekly rule without a weekday is not valid.
    Recurrence rule() const;
    void set_rule(const Recurrence &rule);

    // The rule to store, or no value after the warning that a weekly rule names no weekday,
    // which takes the user to the weekdays.
    std::optional<Recurrence> rule_to_store(QWidget *form, QScrollArea *scroll) const;

signals:
    void changed();

private:
    void show_kind();
    void limit_day_to_month();

    QComboBox *_kind = nullptr;
    QWidget *_weekly = nullptr;
    QList<QCheckBox *> _weekdays;
    QWidget *_monthly = nullptr;
    QSpinBox *_month_day = nullptr;
    QWidget *_yearly = nullptr;
    QComboBox *_month = nullptr;
    QSpinBox *_year_day = nullptr;
    QWidget *_every = nullptr;
    QSpinBox *_interval = nullptr;
};
