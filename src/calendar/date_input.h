#pragma once

#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QWidget>
#include <optional>

// The date field of the entry forms: a line edit with a calendar button beside it. Pressing
// into the field, focusing it (see the variants) or clicking the button opens the Jalali
// calendar; a picked day is written into the field. Typed text is neither checked nor changed.
class DateInput : public QWidget {
    Q_OBJECT
public:
    // The three forms' copies and the report window's range fields differ in object names,
    // sizes, placeholder, which focus-ins open the calendar and whether date_changed is emitted.
    enum class Variant { new_task, edit, follow_up, report };

    explicit DateInput(Variant variant, const QString &default_date = QString(),
                       const QString &placeholder = QStringLiteral("انتخاب تاریخ ..."));

    // The line edit's text, trimmed: what the forms save.
    QString text() const;
    Variant variant() const { return _variant; }
    bool calendar_is_open() const { return _calendar_opening; }
    // What a screen reader calls the text box, `field` (its label), and the calendar button.
    void set_reader_name(const QString &field);

    // Read and written directly by the forms when they load values or copy one date into another.
    QLineEdit *input = nullptr;
    // The calendar button (the follow-up form's copy calls it `btn`).
    QPushButton *calendar_button = nullptr;
    QPushButton *&btn = calendar_button;

    // Moves the focus into the line edit without opening the calendar: the forms do so after a
    // warning about the field.
    void focus_field();

public slots:
    // Runs a fresh calendar dialog modally, never two at once.
    void open_calendar();

signals:
    // New-task copy only: every change of the line edit's text (untrimmed), and once more with
    // the picked date after every accepted pick.
    void date_changed(const QString &text);
    // Every copy: a day was picked in the calendar and written into the field.
    void date_picked(const QString &date);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void run_calendar();
    bool focus_opens_calendar(Qt::FocusReason reason) const;

    Variant _variant;
    bool _calendar_opening = false;
    bool _focusing = false;   // focus_field() is moving the focus in
    // Set while the events that were already on their way when the dialog closed are still
    // being delivered (such as the press of the click whose focus-in opened it); they must not
    // open it again.
    bool _just_closed = false;
};

// A typed date as the store takes it, or the Persian warning that refuses it: not a real Jalali
// day, a year that looks Gregorian (2026/12/20), or one outside the years a user of this program
// means. Every window that reads a typed date (the forms, the report's range) refuses the same
// dates with the same words; `field_name` is the field's label. Empty text is the empty date,
// unless a date is `required`.
struct TypedDate {
    std::optional<QString> date;
    QString refusal;   // empty when the date was taken
};
TypedDate read_typed_date(const QString &typed, const QString &field_name, bool required = false);
