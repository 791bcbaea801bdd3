/*
 * Reads a date or time field of an entry form and gives back the text to store, or warns and gives
 * no value. The checks share one path: take the widget's text, have the store's reader judge it,
 * and on refusal show the reason through warn_about_field. A caller therefore only has to stop
 * when no value comes back. An empty text inside the optional is an accepted answer, not a
 * refusal.
 */
#include "forms/field_checks.h"

#include "calendar/date_input.h"
#include "forms/messages.h"
#include "store/dates.h"
#include "store/vocabulary.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>

namespace form_parts {

void warn_about_field(QWidget *form, QScrollArea *scroll, QWidget *field, const QString &text)
{
    show_error_message(form, text);
    scroll->ensureWidgetVisible(field);
    if (auto *date_field = qobject_cast<DateInput *>(field))
        date_field->focus_field();
    else
        field->setFocus(Qt::OtherFocusReason);
}

namespace {

// The text of the label whose buddy the field is: how the form names the field.
QString field_name(const QWidget *form, const QWidget *field)
{
    // The first label with this buddy wins; a field without one gets an empty name.
    for (const QLabel *label : form->findChildren<QLabel *>()) {
        if (label->buddy() == field)
            return label->text();
    }
    return QString();
}

} // namespace

std::optional<QString> date_to_store(QWidget *form, QScrollArea *scroll, DateInput *field)
{
    const TypedDate read = read_typed_date(field->text(), field_name(form, field));
    if (!read.date)
        warn_about_field(form, scroll, field, read.refusal);
    return read.date;
}

std::optional<QString> time_to_store(QWidget *form, QScrollArea *scroll, QLineEdit *field)
{
    // Trimmed before the check, so " 14:30 " is judged, and quoted in the warning, as "14:30".
    const QString typed = field->text().trimmed();
    const std::optional<QString> time = canonical_time(typed);
    if (!time)
        warn_about_field(form, scroll, field, QStringLiteral("ساعت «%1» معتبر نیست. آن را به شکل 14:30 بنویسید.").arg(typed));
    return time;
}

std::optional<QString> event_date_to_store(QWidget *form, QScrollArea *scroll, DateInput *field, const QString &type)
{
    // Tested here because date_to_store accepts an empty field. A type other than meeting gets the
    // webinar wording.
    if (field->text().isEmpty()) {
        warn_about_field(form, scroll, field,
                         type == task_type::meeting ? QStringLiteral("لطفاً تاریخ جلسه را وارد کنید")
                                                    : QStringLiteral("لطفاً تاریخ وبینار را وارد کنید"));
        return std::nullopt;
    }
    return date_to_store(form, scroll, field);
}

} // namespace form_parts
