#include "calendar/date_input.h"

#include "calendar/jalali_calendar.h"
#include "store/dates.h"

#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QPointer>
#include <QTimer>

namespace {

struct VariantLook {
    const char *container;   // object name of the container, or nullptr for none
    const char *line_edit;
    const char *button;
    int line_edit_height;
    QSize button_size;
};

VariantLook look_of(DateInput::Variant variant)
{
    switch (variant) {
    case DateInput::Variant::new_task:
        return {"dateInputWidget", "dateLineEdit", "dateCalendarButton", 44, QSize(46, 44)};
    case DateInput::Variant::edit:
        return {nullptr, "editDateInput", "editCalendarButton", 46, QSize(48, 46)};
    case DateInput::Variant::report:
        return {nullptr, "reportDateInput", "reportCalendarButton", 40, QSize(42, 40)};
    case DateInput::Variant::follow_up:
        break;
    }
    return {nullptr, "followDateInput", "followCalendarButton", 46, QSize(48, 46)};
}

} // namespace

DateInput::DateInput(Variant variant, const QString &default_date, const QString &placeholder)
    : _variant(variant)
{
    const VariantLook look = look_of(variant);
    if (look.container)
        setObjectName(QString::fromLatin1(look.container));

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    input = new QLineEdit(default_date);
    input->setObjectName(QString::fromLatin1(look.line_edit));
    input->setMinimumHeight(look.line_edit_height);
    const bool example_placeholder = variant == Variant::new_task || variant == Variant::report;
    input->setPlaceholderText(example_placeholder ? QStringLiteral("1405/06/01") : placeholder);
    // Typed digits would stand at the left while the placeholder stands at the right of the
    // right-to-left forms; both stay at the right.
    input->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);

    calendar_button = new QPushButton(QStringLiteral("📅"));
    calendar_button->setObjectName(QString::fromLatin1(look.button));
    calendar_button->setFixedSize(look.button_size);
    set_reader_name(QStringLiteral("تاریخ"));

    layout->addWidget(input, 1);
    layout->addWidget(calendar_button);

    if (variant == Variant::new_task)
        connect(input, &QLineEdit::textChanged, this, &DateInput::date_changed);
    connect(calendar_button, &QPushButton::clicked, this, &DateInput::open_calendar);
    input->installEventFilter(this);
}

QString DateInput::text() const { return input->text().trimmed(); }

void DateInput::open_calendar()
{
    if (_calendar_opening)
        return;
    _calendar_opening = true;
    const QPointer<DateInput> alive(this);
    try {
        run_calendar();
    } catch (...) {
        // Nothing may leave a slot; what matters is that the field can open the calendar again.
    }
    if (!alive)
        return;
    _calendar_opening = false;
    _just_closed = true;
    QTimer::singleShot(0, this, [this] { _just_closed = false; });
}

void DateInput::run_calendar()
{
    const QPointer<JalaliCalendar> dialog = new JalaliCalendar(this);
    const int result = dialog->exec();
    if (!dialog)
        return;   // the field, and the dialog with it, went away while it ran
    const QString picked = result == QDialog::Accepted ? dialog->selected_date : QString();
    delete dialog;
    if (picked.isEmpty())
        return;
    input->setText(picked);
    // Also when the text did not change, so that the form copies the picked date on.
    if (_variant == Variant::new_task)
        emit date_changed(picked);
    emit date_picked(picked);
}

void DateInput::focus_field()
{
    _focusing = true;
    input->setFocus(Qt::OtherFocusReason);
    _focusing = false;
}

bool DateInput::focus_opens_calendar(Qt::FocusReason reason) const
{
    if (_variant == Variant::new_task)
        return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason;
    // The report's range is read as a whole; passing through its fields opens nothing.
    if (_variant == Variant::report)
        return false;
    // The focus comes back with this reason whenever the form window becomes active again: when
    // the calendar (or any message box) closes, when the form is first shown, when the user
    // returns from another window. None of these is the user moving into the field, and the
    // first would reopen the calendar after every close.
    return reason != Qt::ActiveWindowFocusReason;
}

bool DateInput::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == input && !_calendar_opening && !_just_closed && !_focusing) {
        if (event->type() == QEvent::MouseButtonPress) {
            open_calendar();
        } else if (event->type() == QEvent::FocusIn) {
            if (focus_opens_calendar(static_cast<QFocusEvent *>(event)->reason()))
                open_calendar();
        }
    }
    // Never consumed: the line edit takes the focus and places its cursor as usual.
    return QWidget::eventFilter(watched, event);
}

void DateInput::set_reader_name(const QString &field)
{
    input->setAccessibleName(field);
    calendar_button->setAccessibleName(QStringLiteral("انتخاب %1 از تقویم").arg(field));
}

TypedDate read_typed_date(const QString &typed, const QString &field_name, bool required)
{
    const std::optional<QString> date = canonical_date(typed);
    if (!date || (required && date->isEmpty()))
        return {.date = std::nullopt,
                .refusal = QStringLiteral("تاریخ «%1» معتبر نیست. آن را به شکل 1405/09/29 بنویسید یا از تقویم انتخاب کنید.")
                               .arg(typed)};
    switch (date_plausibility(*date)) {
    case DatePlausibility::plausible:
        return {.date = date, .refusal = {}};
    case DatePlausibility::looks_gregorian:
        return {.date = std::nullopt,
                .refusal = QStringLiteral("تاریخ «%1» در «%2» میلادی به نظر می‌رسد؛ لطفاً تاریخ شمسی وارد کنید.")
                               .arg(typed, field_name)};
    case DatePlausibility::out_of_range:
        break;
    }
    return {.date = std::nullopt,
            .refusal = QStringLiteral("سال تاریخ «%1» در «%2» باید بین %3 و %4 باشد.")
                           .arg(typed, field_name)
                           .arg(first_plausible_year)
                           .arg(last_plausible_year)};
}
