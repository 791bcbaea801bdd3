#include "calendar/date_input.h"

#include <QHBoxLayout>

// Placeholder body: the calendar work replaces this file with the full behaviour.
DateInput::DateInput(Variant variant, const QString &default_date, const QString &placeholder)
    : _variant(variant)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    input = new QLineEdit(default_date);
    input->setPlaceholderText(variant == Variant::new_task ? QStringLiteral("1405/06/01") : placeholder);
    calendar_button = new QPushButton(QStringLiteral("📅"));
    layout->addWidget(input, 1);
    layout->addWidget(calendar_button);
    if (variant == Variant::new_task)
        connect(input, &QLineEdit::textChanged, this, &DateInput::date_changed);
}

QString DateInput::text() const { return input->text().trimmed(); }

void DateInput::open_calendar() {}

bool DateInput::eventFilter(QObject *watched, QEvent *event) { return QWidget::eventFilter(watched, event); }
