/*
 * Builds the recurrence field: a box that chooses the kind and, under it, four rows of controls,
 * of which at most one shows. The kind box decides what counts: show_kind() reads it to pick the
 * visible row, and rule() reads it to pick the controls it takes values from, so hidden rows keep
 * their values without affecting the result. The constructor fills the controls from the reference
 * day and only then connects the kind and month boxes. set_rule() fills the controls of the rule's
 * kind before it chooses that kind. Edits come out as changed(), and a listener then asks for
 * rule().
 */
#include "forms/recurrence_input.h"

#include "forms/field_checks.h"
#include "forms/form_combo_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

using Kind = Recurrence::Kind;

// The choices of the kind box, in its order.
const QList<std::pair<Kind, QString>> kinds = {
    {Kind::none, QStringLiteral("بدون تکرار")},   {Kind::daily, QStringLiteral("هر روز")},
    {Kind::weekly, QStringLiteral("هر هفته")},    {Kind::monthly, QStringLiteral("هر ماه")},
    {Kind::yearly, QStringLiteral("هر سال")},     {Kind::every_n_days, QStringLiteral("هر چند روز یک بار")},
};

constexpr int field_height = 40;

// A row of the controls of one kind, hidden until its kind is chosen.
QWidget *kind_row(QHBoxLayout *&layout)
{
    // The layout is handed back through the reference, so one variable in the constructor serves
    // each row in turn. The row has no parent until the constructor adds it to the outer layout.
    auto *row = new QWidget;
    layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    row->hide();
    return row;
}

QSpinBox *spin_box(const QString &object_name, const QString &accessible_name, int minimum, int maximum)
{
    auto *box = new QSpinBox;
    box->setObjectName(object_name);
    box->setAccessibleName(accessible_name);
    box->setRange(minimum, maximum);
    box->setMinimumHeight(field_height);
    box->setMinimumWidth(90);
    return box;
}

QLabel *label_for(const QString &text, QWidget *buddy)
{
    auto *label = new QLabel(text);
    label->setBuddy(buddy);
    return label;
}

} // namespace

RecurrenceInput::RecurrenceInput(const JalaliDate &reference_day, QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);

    _kind = new form_parts::FormComboBox;
    _kind->setObjectName(QStringLiteral("recurrenceKind"));
    _kind->setAccessibleName(QStringLiteral("تکرار"));
    _kind->setMinimumHeight(46);
    // Each item carries its kind as a number, which rule() reads and set_rule() looks up, so
    // neither depends on the order of the list. The first item added becomes the current one,
    // hence no recurrence at the start.
    for (const auto &[kind, text] : kinds)
        _kind->addItem(text, int(kind));
    layout->addWidget(_kind);

    QHBoxLayout *row = nullptr;
    _weekly = kind_row(row);
    // The position in _weekdays is the weekday's number (0 is Saturday) and also its bit in the
    // rule's weekdays.
    for (int d = 0; d < 7; ++d) {
        auto *day = new QCheckBox(weekday_name(d));
        day->setObjectName(QStringLiteral("recurrenceWeekday%1").arg(d));
        day->setAccessibleName(QStringLiteral("تکرار در ") + weekday_name(d));
        row->addWidget(day);
        _weekdays << day;
        connect(day, &QCheckBox::toggled, this, &RecurrenceInput::changed);
    }
    row->addStretch();
    layout->addWidget(_weekly);

    _monthly = kind_row(row);
    _month_day = spin_box(QStringLiteral("recurrenceMonthDay"), QStringLiteral("روز ماه برای تکرار"), 1, 31);
    row->addWidget(label_for(QStringLiteral("روز ماه:"), _month_day));
    row->addWidget(_month_day);
    row->addWidget(new QLabel(QStringLiteral("(در ماه کوتاه‌تر، روز آخر آن)")));
    row->addStretch();
    layout->addWidget(_monthly);

    _yearly = kind_row(row);
    _year_day = spin_box(QStringLiteral("recurrenceYearDay"), QStringLiteral("روز سال برای تکرار"), 1, 31);
    _month = new form_parts::FormComboBox;
    _month->setObjectName(QStringLiteral("recurrenceMonth"));
    _month->setAccessibleName(QStringLiteral("ماه سال برای تکرار"));
    _month->setMinimumHeight(field_height);
    // The item data is the month's number, 1 to 12, and the index is one less: rule() reads the
    // data, set_rule() sets the index.
    for (int m = 1; m <= 12; ++m)
        _month->addItem(jalali_month_name(m), m);
    row->addWidget(label_for(QStringLiteral("روز:"), _year_day));
    row->addWidget(_year_day);
    row->addWidget(_month, 1);
    row->addStretch();
    layout->addWidget(_yearly);

    _every = kind_row(row);
    _interval = spin_box(QStringLiteral("recurrenceInterval"), QStringLiteral("هر چند روز یک بار"), 1,
                         Recurrence::max_interval);
    row->addWidget(label_for(QStringLiteral("هر"), _interval));
    row->addWidget(_interval);
    row->addWidget(new QLabel(QStringLiteral("روز")));
    row->addStretch();
    layout->addWidget(_every);

    // The reference day fills what a weekly, monthly or yearly rule asks for first.
    if (reference_day.year() != 0) {
        // For the 15th of month 7, the month box takes index 6 and both day boxes take 15. With
        // year 0 the controls keep their own starting values.
        _weekdays.at(reference_day.weekday())->setChecked(true);
        _month_day->setValue(reference_day.day());
        _month->setCurrentIndex(reference_day.month() - 1);
        _year_day->setValue(reference_day.day());
    }
    _interval->setValue(7);
    // The month box is not connected yet, so the maximum day of the starting month is set by hand.
    limit_day_to_month();

    connect(_kind, &QComboBox::currentIndexChanged, this, [this] {
        show_kind();
        emit changed();
    });
    // The day is limited before changed() goes out here, so a listener that asks for rule() does
    // not get day 31 in a month of 30.
    connect(_month, &QComboBox::currentIndexChanged, this, [this] {
        limit_day_to_month();
        emit changed();
    });
    for (QSpinBox *box : {_month_day, _year_day, _interval})
        connect(box, &QSpinBox::valueChanged, this, &RecurrenceInput::changed);
    show_kind();
}

Recurrence RecurrenceInput::rule() const
{
    Recurrence rule;
    rule.kind = Kind(_kind->currentData().toInt());
    switch (rule.kind) {
    case Kind::none:
    case Kind::daily:
        break;
    case Kind::weekly:
        // Bit d stands for weekday d: Saturday (0) and Monday (2) ticked give 1 | 4 = 5.
        for (int d = 0; d < 7; ++d)
            if (_weekdays.at(d)->isChecked())
                rule.weekdays |= 1 << d;
        break;
    case Kind::monthly:
        rule.day = _month_day->value();
        break;
    case Kind::yearly:
        rule.month = _month->currentData().toInt();
        rule.day = _year_day->value();
        break;
    case Kind::every_n_days:
        rule.interval = _interval->value();
        break;
    }
    return rule;
}

// The kind is chosen last. While the controls are being filled, changed() may go out with the
// previous kind still chosen, so the rule is whole only once this returns.
void RecurrenceInput::set_rule(const Recurrence &rule)
{
    switch (rule.kind) {
    case Kind::none:
    case Kind::daily:
        break;
    case Kind::weekly:
        // Each box is set either way, so the reference day's tick goes when the rule does not name
        // that day.
        for (int d = 0; d < 7; ++d)
            _weekdays.at(d)->setChecked(rule.weekdays & (1 << d));
        break;
    case Kind::monthly:
        _month_day->setValue(rule.day);
        break;
    case Kind::yearly:
        // The month comes before the day because it sets the day's maximum. With month 7 showing,
        // the maximum is 30, and day 31 of month 3 would be cut to 30 if the day were set first.
        _month->setCurrentIndex(rule.month - 1);
        limit_day_to_month();
        _year_day->setValue(rule.day);
        break;
    case Kind::every_n_days:
        _interval->setValue(rule.interval);
        break;
    }
    _kind->setCurrentIndex(_kind->findData(int(rule.kind)));
}

std::optional<Recurrence> RecurrenceInput::rule_to_store(QWidget *form, QScrollArea *scroll) const
{
    const Recurrence chosen = rule();
    if (chosen.is_valid())
        return chosen;
    // The first weekday box stands for the whole row: the form scrolls to it and it takes the
    // focus.
    form_parts::warn_about_field(form, scroll, _weekdays.constFirst(),
                                 QStringLiteral("برای تکرار هر هفته، دست‌کم یک روز هفته را انتخاب کنید"));
    return std::nullopt;
}

void RecurrenceInput::show_kind()
{
    const Kind kind = Kind(_kind->currentData().toInt());
    _weekly->setVisible(kind == Kind::weekly);
    _monthly->setVisible(kind == Kind::monthly);
    _yearly->setVisible(kind == Kind::yearly);
    _every->setVisible(kind == Kind::every_n_days);
}

// Lowering the maximum also cuts a larger value: going from month 6 to month 7 (index 6) turns day
// 31 into 30, and going back to month 6 does not bring 31 back.
void RecurrenceInput::limit_day_to_month()
{
    // The first six months have 31 days, the others 30 (Esfand's 30th falls on its 29th in a
    // common year).
    _year_day->setMaximum(_month->currentIndex() < 6 ? 31 : 30);
}
