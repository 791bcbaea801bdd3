// The month dialog on the current month, and the three copies of the date field in a small
// form-like window.
#include "gallery.h"

#include "calendar/date_input.h"
#include "calendar/jalali_calendar.h"
#include "store/clock.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

namespace {

const char *const fields_style = R"(
QWidget#dateFieldsWindow { background: #FFFFFF; }
QLabel { background: transparent; color: #173B63; font-size: 13px; font-weight: 700; }
QLabel#fieldsTitle { color: #102A43; font-size: 20px; font-weight: 800; }
QLineEdit {
    background: #FFFFFF; color: #102A43; border: 1px solid #D9E5F2; border-radius: 9px;
    padding: 0 12px; font-size: 13px;
}
QLineEdit:focus { border: 2px solid #2F80ED; }
QLineEdit#dateLineEdit, QLineEdit#editDateInput, QLineEdit#followDateInput {
    border-top-left-radius: 0; border-bottom-left-radius: 0;
}
QPushButton#dateCalendarButton, QPushButton#editCalendarButton, QPushButton#followCalendarButton {
    background: #F8FBFF; color: #173B63; border: 1px solid #D9E5F2; border-right: none;
    border-top-left-radius: 9px; border-bottom-left-radius: 9px; font-size: 17px;
}
)";

QWidget *make_date_fields()
{
    auto *window = new QWidget;
    window->setObjectName(QStringLiteral("dateFieldsWindow"));
    window->setAttribute(Qt::WA_StyledBackground);
    window->setWindowTitle(QStringLiteral("فیلدهای تاریخ"));
    window->setLayoutDirection(Qt::RightToLeft);
    window->setStyleSheet(QString::fromUtf8(fields_style));

    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(14);
    auto *title = new QLabel(QStringLiteral("فیلدهای تاریخ"));
    title->setObjectName(QStringLiteral("fieldsTitle"));
    layout->addWidget(title);

    auto *rows = new QGridLayout;
    rows->setHorizontalSpacing(16);
    rows->setVerticalSpacing(12);
    const auto add_row = [rows](const QString &label_text, DateInput *field) {
        const int row = rows->rowCount();
        rows->addWidget(new QLabel(label_text), row, 0, Qt::AlignVCenter);
        rows->addWidget(field, row, 1);
    };
    add_row(QStringLiteral("تاریخ ایجاد (کار جدید)"),
            new DateInput(DateInput::Variant::new_task, app_clock::today_string()));
    add_row(QStringLiteral("مهلت نهایی (کار جدید، خالی)"), new DateInput(DateInput::Variant::new_task));
    add_row(QStringLiteral("مهلت نهایی (ویرایش)"),
            new DateInput(DateInput::Variant::edit, QString(), QStringLiteral("انتخاب مهلت نهایی ...")));
    add_row(QStringLiteral("تاریخ پیگیری (پیگیری)"),
            new DateInput(DateInput::Variant::follow_up, app_clock::today_string(),
                          QStringLiteral("انتخاب تاریخ پیگیری ...")));
    rows->setColumnStretch(1, 1);
    layout->addLayout(rows);
    layout->addStretch();
    return window;
}

// The largest and the smallest size that the dialog gives itself on a screen.
const GalleryRegistration calendar_dialog({QStringLiteral("jalali_calendar"),
                                           [] { return new JalaliCalendar; },
                                           QSize(520, 620), QSize(390, 430), [] {}});

// A month of six rows (1405/03 starts on a Friday), the tallest grid the dialog holds.
const GalleryRegistration six_rows({QStringLiteral("jalali_calendar_six_rows"),
                                    [] {
                                        auto *calendar = new JalaliCalendar;
                                        calendar->show_month(1405, 3);
                                        return calendar;
                                    },
                                    QSize(520, 620), QSize(390, 430), [] {}});

const GalleryRegistration date_fields({QStringLiteral("date_fields"), make_date_fields,
                                       QSize(620, 330), QSize(460, 300), [] {}});

} // namespace
