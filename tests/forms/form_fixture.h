#pragma once

// Helpers shared by the form tests: the set-up of each case, saves with their boxes answered,
// reading rows back and a stand-in for the file dialog.

#include "calendar/date_input.h"
#include "forms/edit_task.h"
#include "forms/file_dialog.h"
#include "forms/followup_form.h"
#include "forms/task_form.h"
#include "store/clock.h"
#include "store/connection.h"
#include "support/modal.h"
#include "support/test_env.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSqlRecord>
#include <QString>
#include <QTest>
#include <QTextEdit>
#include <QVariantMap>

namespace form_fixture {

// The OK button of the forms' boxes.
inline const QString ok_text = QStringLiteral("باشه");
// The day start_case() pins the clock to, as the forms write it.
inline const QString today = QStringLiteral("1405/09/29");

// Each case starts from a new data folder with the schema, the clock pinned to 20 December 2026,
// 09:00 (1405/09/29); the case's cleanup resets the clock.
inline void start_case()
{
    test_env::fresh_data_folder();
    test_env::create_schema();
    app_clock::set_now(QDateTime(QDate(2026, 12, 20), QTime(9, 0)));
}

// Saves the form while the answerer dismisses the box that comes: a refused or failed save.
class DismissedSave : public ModalAnswerer {
public:
    template <class Form>
    explicit DismissedSave(Form &form)
    {
        reject();
        form.save();
    }
};

// Saves the form while the answerer presses OK on the box that comes: a successful save.
class ConfirmedSave : public ModalAnswerer {
public:
    template <class Form>
    explicit ConfirmedSave(Form &form)
    {
        press(ok_text);
        form.save();
    }
};

// Every column of one row, by name; empty when there is no row.
inline QVariantMap row(const QString &table, int id)
{
    Connection db;
    QSqlQuery query = db.exec(QStringLiteral("SELECT * FROM %1 WHERE id = ?").arg(table), {id});
    QVariantMap values;
    if (query.next()) {
        const QSqlRecord record = query.record();
        for (int i = 0; i < record.count(); ++i)
            values.insert(record.fieldName(i), query.value(i));
    }
    return values;
}

inline QVariantMap task(int id) { return row(QStringLiteral("tasks"), id); }

// The first date or time column of a task or follow-up row that is neither empty nor in its
// stored writing ("YYYY/MM/DD", "HH:MM"); empty when every one is.
inline QString off_form_column(const QVariantMap &row)
{
    static const QRegularExpression date(QStringLiteral("^[0-9]{4}/[0-9]{2}/[0-9]{2}$"));
    static const QRegularExpression time(QStringLiteral("^[0-9]{2}:[0-9]{2}$"));
    for (const char *column : {"create_date", "deadline", "next_follow_date", "letter_date", "event_date", "follow_date"}) {
        const QString value = row.value(column).toString();
        if (!value.isEmpty() && !date.match(value).hasMatch())
            return QString::fromLatin1(column);
    }
    for (const char *column : {"event_time", "follow_time"}) {
        const QString value = row.value(column).toString();
        if (!value.isEmpty() && !time.match(value).hasMatch())
            return QString::fromLatin1(column);
    }
    return QString();
}

inline int count(const QString &table)
{
    Connection db;
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt();
}

inline int last_task_id()
{
    Connection db;
    return db.scalar(QStringLiteral("SELECT MAX(id) FROM tasks")).toInt();
}

// A task with every column set, so that a test can see which columns a form leaves alone.
inline int insert_full_task(const QString &task_type, const QVariant &description, const QVariant &file_path)
{
    Connection db;
    db.exec(QStringLiteral("INSERT INTO tasks (title, task_type, sender, create_date, deadline, next_follow_date, "
                           "description, file_path, status, priority, done_date, letter_number, letter_date, "
                           "event_date, event_time) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {QStringLiteral("عنوان"), task_type, QStringLiteral("فرستنده"), QStringLiteral("1405/01/10"),
             QStringLiteral("1405/02/20"), QStringLiteral("1405/02/15"), description, file_path,
             QStringLiteral("باز"), 3, QStringLiteral("1405/03/03"), QStringLiteral("ش-12"),
             QStringLiteral("1405/01/09"), QStringLiteral("1405/04/04"), QStringLiteral("11:15")});
    const int id = db.scalar(QStringLiteral("SELECT last_insert_rowid()")).toInt();
    db.commit();
    return id;
}

// Every later write to tasks fails, as a full disk or a locked file would make it.
inline void make_task_updates_fail()
{
    Connection db;
    db.exec(QStringLiteral("CREATE TRIGGER refuse_update BEFORE UPDATE ON tasks BEGIN SELECT RAISE(ABORT, 'x'); END"));
    db.commit();
}

// A form's own widget by its object name, which the style sheets and the gallery rely on too.
// Null (and the test fails at its use) when the form has no such widget.
template <class Widget>
Widget *part(QWidget &form, const QString &name)
{
    auto *widget = form.findChild<Widget *>(name);
    if (!widget)
        qWarning("the form has no widget named %s", qPrintable(name));
    return widget;
}

// The field label whose buddy is `input`: the label of its row.
inline QLabel *label_of(QWidget &form, const QWidget *input)
{
    for (QLabel *label : form.findChildren<QLabel *>()) {
        if (label->buddy() == input)
            return label;
    }
    return nullptr;
}

// The input of the field whose label now reads `text`.
template <class Widget>
Widget *field(QWidget &form, const QString &text)
{
    for (QLabel *label : form.findChildren<QLabel *>()) {
        if (label->text() == text && label->buddy())
            return qobject_cast<Widget *>(label->buddy());
    }
    qWarning("the form has no field labelled %s", qPrintable(text));
    return nullptr;
}

// The label row (bullet, label, stretch) that holds `label`.
inline QHBoxLayout *row_of(QLabel *label)
{
    for (QHBoxLayout *row : label->parentWidget()->findChildren<QHBoxLayout *>()) {
        if (row->indexOf(label) >= 0)
            return row;
    }
    return nullptr;
}

// Whether the whole of `field` stands inside the scroll area's visible part.
inline bool in_view(QScrollArea *scroll, QWidget *field)
{
    const QRect shown(field->mapTo(scroll->viewport(), QPoint(0, 0)), field->size());
    return scroll->viewport()->rect().contains(shown);
}

// Whether `field` holds the form's focus (a date field through its line edit).
inline bool has_focus(QWidget &form, QWidget *field)
{
    if (auto *date = qobject_cast<DateInput *>(field))
        field = date->input;
    return form.focusWidget() == field;
}

// Shows the form at `size` and lets its layout settle, as a window on screen.
inline bool show_at(QWidget &form, const QSize &size)
{
    form.resize(size);
    form.show();
    const bool exposed = QTest::qWaitForWindowExposed(&form);
    QCoreApplication::processEvents();
    return exposed;
}

// The new-task form's widgets, found as a caller outside the form finds them. The five date
// fields share the object names of their kind, so they are found by their labels.
struct TaskFormParts {
    explicit TaskFormParts(TaskForm &form)
        : title_input(part<QLineEdit>(form, QStringLiteral("titleInput"))),
          type_input(part<QComboBox>(form, QStringLiteral("typeInput"))),
          sender_input(part<QLineEdit>(form, QStringLiteral("senderInput"))),
          create_date_input(field<DateInput>(form, QStringLiteral("تاریخ ایجاد"))),
          letter_date_input(field<DateInput>(form, QStringLiteral("تاریخ نامه"))),
          letter_number_input(part<QLineEdit>(form, QStringLiteral("letterNumberInput"))),
          event_date_input(field<DateInput>(form, QStringLiteral("تاریخ جلسه / وبینار"))),
          event_time_input(part<QLineEdit>(form, QStringLiteral("eventTimeInput"))),
          deadline_input(field<DateInput>(form, QStringLiteral("مهلت نهایی"))),
          follow_input(field<DateInput>(form, QStringLiteral("تاریخ پیگیری بعدی"))),
          follow_time_input(part<QLineEdit>(form, QStringLiteral("followTimeInput"))),
          desc_input(part<QTextEdit>(form, QStringLiteral("descInput"))),
          title_label(label_of(form, title_input)),
          letter_date_label(label_of(form, letter_date_input)),
          letter_number_label(label_of(form, letter_number_input)),
          event_date_label(label_of(form, event_date_input)),
          event_time_label(label_of(form, event_time_input)),
          deadline_label(label_of(form, deadline_input)),
          follow_label(label_of(form, follow_input)),
          letter_date_label_row(row_of(letter_date_label)),
          event_time_label_row(row_of(event_time_label)),
          file_name_label(part<QLabel>(form, QStringLiteral("fileNameLabel"))),
          file_button(part<QPushButton>(form, QStringLiteral("formFileButton"))),
          save_button(part<QPushButton>(form, QStringLiteral("formSaveButton"))),
          header_frame(part<QFrame>(form, QStringLiteral("formHeader"))),
          form_layout(part<QFrame>(form, QStringLiteral("formCard"))->layout()),
          scroll(form.findChild<QScrollArea *>())
    {
    }
    QLineEdit *title_input;
    QComboBox *type_input;
    QLineEdit *sender_input;
    DateInput *create_date_input;
    DateInput *letter_date_input;
    QLineEdit *letter_number_input;
    DateInput *event_date_input;
    QLineEdit *event_time_input;
    DateInput *deadline_input;
    DateInput *follow_input;
    QLineEdit *follow_time_input;
    QTextEdit *desc_input;
    QLabel *title_label;
    QLabel *letter_date_label;
    QLabel *letter_number_label;
    QLabel *event_date_label;
    QLabel *event_time_label;
    QLabel *deadline_label;
    QLabel *follow_label;
    QHBoxLayout *letter_date_label_row;
    QHBoxLayout *event_time_label_row;
    QLabel *file_name_label;
    QPushButton *file_button;
    QPushButton *save_button;
    QFrame *header_frame;
    QLayout *form_layout;
    QScrollArea *scroll;
};

// The edit form's widgets, by their object names.
struct EditTaskParts {
    explicit EditTaskParts(EditTask &form)
        : title_input(part<QLineEdit>(form, QStringLiteral("titleInput"))),
          type_input(part<QComboBox>(form, QStringLiteral("typeInput"))),
          sender_input(part<QLineEdit>(form, QStringLiteral("senderInput"))),
          create_date_input(part<DateInput>(form, QStringLiteral("createDateInput"))),
          deadline_input(part<DateInput>(form, QStringLiteral("deadlineInput"))),
          follow_input(part<DateInput>(form, QStringLiteral("followInput"))),
          follow_time_input(part<QLineEdit>(form, QStringLiteral("followTimeInput"))),
          desc_input(part<QTextEdit>(form, QStringLiteral("descInput"))),
          file_name_label(part<QLabel>(form, QStringLiteral("attachmentName"))),
          file_button(part<QPushButton>(form, QStringLiteral("editFileButton"))),
          save_button(part<QPushButton>(form, QStringLiteral("editSaveButton"))),
          deadline_label(label_of(form, deadline_input)),
          follow_label(label_of(form, follow_input)),
          header_icon(part<QLabel>(form, QStringLiteral("editHeaderIcon"))),
          page_title(part<QLabel>(form, QStringLiteral("editTitle"))),
          scroll(form.findChild<QScrollArea *>())
    {
    }
    QLineEdit *title_input;
    QComboBox *type_input;
    QLineEdit *sender_input;
    DateInput *create_date_input;
    DateInput *deadline_input;
    DateInput *follow_input;
    QLineEdit *follow_time_input;
    QTextEdit *desc_input;
    QLabel *file_name_label;
    QPushButton *file_button;
    QPushButton *save_button;
    QLabel *deadline_label;
    QLabel *follow_label;
    QLabel *header_icon;
    QLabel *page_title;
    QScrollArea *scroll;
};

// The follow-up form's widgets, by their object names.
struct FollowUpParts {
    explicit FollowUpParts(FollowUpForm &form)
        : date_input(part<DateInput>(form, QStringLiteral("dateInput"))),
          person_input(part<QLineEdit>(form, QStringLiteral("personInput"))),
          result_input(part<QTextEdit>(form, QStringLiteral("resultInput"))),
          counter_label(part<QLabel>(form, QStringLiteral("counterLabel"))),
          next_input(part<DateInput>(form, QStringLiteral("nextInput"))),
          next_time_input(part<QLineEdit>(form, QStringLiteral("followTimeInput"))),
          save_button(part<QPushButton>(form, QStringLiteral("followSaveButton"))),
          header_icon(part<QLabel>(form, QStringLiteral("followHeaderIcon"))),
          page_title(part<QLabel>(form, QStringLiteral("followTitle"))),
          scroll(form.findChild<QScrollArea *>())
    {
    }
    DateInput *date_input;
    QLineEdit *person_input;
    QTextEdit *result_input;
    QLabel *counter_label;
    DateInput *next_input;
    QLineEdit *next_time_input;
    QPushButton *save_button;
    QLabel *header_icon;
    QLabel *page_title;
    QScrollArea *scroll;
};

// Replaces the file dialog for the lifetime of the object and records what it was asked.
class FakeFileDialog {
public:
    explicit FakeFileDialog(const QString &answer)
        : _saved(form_parts::file_chooser())
    {
        form_parts::file_chooser() = [this, answer](QWidget *parent, const QString &caption, const QString &filter) {
            ++calls;
            asked_parent = parent;
            asked_caption = caption;
            asked_filter = filter;
            return answer;
        };
    }
    ~FakeFileDialog() { form_parts::file_chooser() = _saved; }
    FakeFileDialog(const FakeFileDialog &) = delete;
    FakeFileDialog &operator=(const FakeFileDialog &) = delete;

    int calls = 0;
    QWidget *asked_parent = nullptr;
    QString asked_caption;
    QString asked_filter;

private:
    form_parts::FileChooser _saved;
};

} // namespace form_fixture
