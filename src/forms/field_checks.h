#pragma once

#include <QString>
#include <optional>

class DateInput;
class QLineEdit;
class QScrollArea;
class QWidget;

// The entry forms' checks of what was typed: a warning that shows the field, and the stored date
// or time or none.
namespace form_parts {

// Shows a field's warning (titled "خطا"), then scrolls the form to the field and focuses it, so
// the user sees at once what to mend. A date field takes the focus without opening its calendar.
void warn_about_field(QWidget *form, QScrollArea *scroll, QWidget *field, const QString &text);

// The field's date as it is stored ("YYYY/MM/DD", or empty when the field is empty), or no value
// after a warning: the typed text is no real date, or its year is not one this program's dates
// have (1300 to 1499; a year of 1900 to 2100 is taken for a Gregorian date typed by habit). The
// year's warning names the field by its label.
std::optional<QString> date_to_store(QWidget *form, QScrollArea *scroll, DateInput *field);
// The field's event time as it is stored ("HH:MM", or empty), or no value after the warning.
std::optional<QString> time_to_store(QWidget *form, QScrollArea *scroll, QLineEdit *field);

// The event date of a meeting or webinar as stored: required (the warning names the type), then
// a real date; no value after a warning.
std::optional<QString> event_date_to_store(QWidget *form, QScrollArea *scroll, DateInput *field, const QString &type);

} // namespace form_parts
