#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

// The Persian literals stored in the tasks table and compared by exact equality.
namespace task_type {
inline const QString letter = QStringLiteral("نامه");
inline const QString call = QStringLiteral("تماس");
inline const QString meeting = QStringLiteral("جلسه");
inline const QString webinar = QStringLiteral("وبینار");
inline const QString note = QStringLiteral("یادداشت");
inline const QString other = QStringLiteral("سایر");
// The order of the type choice in the forms.
inline const QStringList all = {letter, call, meeting, webinar, note, other};
} // namespace task_type

namespace task_status {
inline const QString open = QStringLiteral("باز");
inline const QString waiting = QStringLiteral("در انتظار پیگیری");
inline const QString done = QStringLiteral("انجام شد");
inline const QStringList all = {open, waiting, done};
} // namespace task_status

// Meetings and webinars are dated by event_date and event_time instead of next_follow_date.
inline bool is_event_type(const QString &type) { return type == task_type::meeting || type == task_type::webinar; }

// Persian and Arabic-Indic digits to ASCII, trimmed; a null value gives "".
QString normalize_digits(const QVariant &value);
