/*
 * Drives the edit form end to end against a database in a new data folder. A case inserts a row,
 * opens EditTask on its id, changes widgets found by object name or label, saves while an answerer
 * deals with the modal box, and reads the row back. Two rules run through the cases: a field the
 * user left alone keeps its stored bytes, and a refused or failed save changes nothing. The clock
 * is pinned before each case and reset after it, so dates such as today and tomorrow are fixed.
 * Data-driven cases take their rows from the function of the same name ending in _data.
 */
#include "calendar/date_input.h"
#include "form_fixture.h"
#include "forms/edit_task.h"
#include "forms/task_form.h"
#include "store/clock.h"
#include "store/day_rules.h"
#include "tray/notifications.h"
#include "store/vocabulary.h"
#include "support/modal.h"
#include "support/test_env.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QMap>
#include <QSqlQuery>
#include <QTextEdit>

namespace {
using form_fixture::ok_text;

// Stands in for the detail window: it only has to offer load_task.
// Stands in for the detail window the form is opened from: it counts the form's saves.
class FakeDetail : public QWidget {
    Q_OBJECT
public:
    // Starts at 0 so that a case can tell "not yet saved" from "saved once", also while the
    // success box is still up.
    int loads = 0;
    // Connected to EditTask::saved by member pointer, so it needs no slots section to be called.
    void load_task() { ++loads; }
};

// Saves the form and answers the success box.
bool save_and_confirm(EditTask &form)
{
    // The whole save runs inside this constructor: when the next line is reached the box has been
    // answered and recorded.
    const form_fixture::ConfirmedSave boxes(form);
    // Exactly one box is demanded, so a warning shown before or after the success message makes
    // this false. The size is tested before at(0), which needs an entry. The result is returned
    // rather than asserted, so that the caller's QVERIFY ends the case and reports its own line.
    return boxes.all_answered() && boxes.seen().size() == 1 && boxes.seen().at(0).text == QStringLiteral("تغییرات ذخیره شد");
}
} // namespace

// Qt Test calls the private slots in the order they are declared and runs init() and cleanup()
// around each data row, not just around each function. So every row starts from an empty schema
// and may count on ids and totals being its own.
class TestEditTask : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void loads_the_eight_columns();
    void round_trip_keeps_values_data();
    void round_trip_keeps_values();
    void writes_the_eight_columns_only();
    void unedited_save_leaves_the_row_byte_identical_data();
    void unedited_save_leaves_the_row_byte_identical();
    void one_changed_field_writes_its_column_only_data();
    void one_changed_field_writes_its_column_only();
    void meeting_from_the_new_task_form();
    void attachment_data();
    void attachment();
    void empty_title_warns();
    void missing_task_data();
    void missing_task();
    void failed_write_keeps_the_form();
    void saved_after_the_success_box_and_without_its_opener();
    void event_fields_by_type_data();
    void event_fields_by_type();
    void moving_an_event_data();
    void moving_an_event();
    void typed_dates_data();
    void typed_dates();
    void follow_up_hour_data();
    void follow_up_hour();
    void letter_fields_data();
    void letter_fields();
};

void TestEditTask::init() { form_fixture::start_case(); }

// Qt Test runs this after a case that failed half-way too, so the pinned time doesn't leak into
// the next one.
void TestEditTask::cleanup() { app_clock::reset(); }

// Compares each loaded column with what insert_full_task() stored. Nothing is saved or shown here;
// the widgets must be filled once the constructor returns.
void TestEditTask::loads_the_eight_columns()
{
    const int id = form_fixture::insert_full_task(task_type::call, QStringLiteral("شرح"), QStringLiteral("/a/b/c.pdf"));
    EditTask form(id);
    const form_fixture::EditTaskParts f(form);
    QCOMPARE(f.title_input->text(), QStringLiteral("عنوان"));
    QCOMPARE(f.type_input->currentText(), task_type::call);
    QCOMPARE(f.sender_input->text(), QStringLiteral("فرستنده"));
    QCOMPARE(f.create_date_input->input->text(), QStringLiteral("1405/01/10"));
    QCOMPARE(f.deadline_input->input->text(), QStringLiteral("1405/02/20"));
    QCOMPARE(f.follow_input->input->text(), QStringLiteral("1405/02/15"));
    QCOMPARE(f.desc_input->toPlainText(), QStringLiteral("شرح"));
    // The form keeps the full path, while the label shows the last part alone: "/a/b/c.pdf"
    // becomes "c.pdf".
    QCOMPARE(form.selected_file.value(), QStringLiteral("/a/b/c.pdf"));
    QCOMPARE(f.file_name_label->text(), QStringLiteral("c.pdf"));
    // A stored attachment doesn't change the button's text; that happens after a new file is
    // picked, as attachment() checks.
    QCOMPARE(f.file_button->text(), QStringLiteral("📎  انتخاب فایل جدید"));
    // Every field is shown whatever the type.
    for (QWidget *widget : std::initializer_list<QWidget *>{f.deadline_input, f.follow_input, f.deadline_label,
                                                            f.follow_label, f.file_button})
        QVERIFY(widget->isVisibleTo(&form));
}

// The description travels as a QVariant because one row needs a real NULL, which a QString column
// could not tell from an empty text.
void TestEditTask::round_trip_keeps_values_data()
{
    QTest::addColumn<QString>("stored_type");
    QTest::addColumn<QVariant>("description");
    QTest::addColumn<QString>("shown_type");
    QTest::addColumn<QString>("saved_description");
    // Tags and a bare ampersand are plain characters of the description and must come back as they
    // were.
    QTest::newRow("markup-like description") << task_type::note << QVariant(QStringLiteral("<b>x</b> & y"))
                                             << task_type::note << QStringLiteral("<b>x</b> & y");
    QTest::newRow("persian markup") << task_type::letter << QVariant(QStringLiteral("<b>فوری</b>"))
                                    << task_type::letter << QStringLiteral("<b>فوری</b>");
    // Entities must not be decoded on the way: "&amp;" stays five characters, and the line break
    // stays between the two lines.
    QTest::newRow("entities and lines") << task_type::call << QVariant(QStringLiteral("a &amp; b\n&lt;c&gt;"))
                                        << task_type::call << QStringLiteral("a &amp; b\n&lt;c&gt;");
    // The saved value is compared as text, so this row asks that nothing visible appears in the
    // column, not whether it is still NULL.
    QTest::newRow("null description") << task_type::webinar << QVariant() << task_type::webinar << QString();
    // Shown as a letter; untouched, it keeps its own type.
    QTest::newRow("unknown type") << QStringLiteral("کار اداری") << QVariant(QStringLiteral("-")) << task_type::letter
                                  << QStringLiteral("-");
}

// Saves without touching a widget, then compares the row with what was stored, not with what was
// shown. For the unknown type the box reads "letter", yet task_type must still hold the original
// text; writing the box's current text back would change it.
void TestEditTask::round_trip_keeps_values()
{
    QFETCH(QString, stored_type);
    QFETCH(QVariant, description);
    QFETCH(QString, shown_type);
    QFETCH(QString, saved_description);
    const int id = form_fixture::insert_full_task(stored_type, description, QVariant());
    EditTask form(id);
    const form_fixture::EditTaskParts f(form);
    QCOMPARE(f.type_input->currentText(), shown_type);
    QVERIFY(save_and_confirm(form));
    const QVariantMap row = form_fixture::task(id);
    QCOMPARE(row.value("task_type").toString(), stored_type);
    QCOMPARE(row.value("description").toString(), saved_description);
    QCOMPARE(row.value("title").toString(), QStringLiteral("عنوان"));
    QCOMPARE(row.value("create_date").toString(), QStringLiteral("1405/01/10"));
}

// Edits seven of the eight fields at once; the eighth, the attachment, is left alone and so
// belongs to the columns that must not change.
void TestEditTask::writes_the_eight_columns_only()
{
    const int id = form_fixture::insert_full_task(task_type::letter, QStringLiteral("قدیم"), QVariant());
    const QVariantMap before = form_fixture::task(id);
    EditTask form(id);
    const form_fixture::EditTaskParts f(form);
    // Spaces are put around the typed values to show that the save trims them: "  تازه  " is
    // stored as "تازه".
    f.title_input->setText(QStringLiteral("  تازه  "));
    // The switch to a meeting brings the event fields into play. The row already has an event
    // date, 1405/04/04, so the save isn't refused for a missing one.
    f.type_input->setCurrentText(task_type::meeting);
    f.sender_input->setText(QStringLiteral(" شخص "));
    f.create_date_input->input->setText(QStringLiteral(" 1405/05/05 "));
    f.deadline_input->input->setText(QString());
    f.follow_input->input->setText(QString());
    f.desc_input->setPlainText(QStringLiteral("\nجدید\n"));
    QVERIFY(save_and_confirm(form));

    const QVariantMap row = form_fixture::task(id);
    QCOMPARE(row.value("title").toString(), QStringLiteral("تازه"));
    QCOMPARE(row.value("task_type").toString(), task_type::meeting);
    QCOMPARE(row.value("sender").toString(), QStringLiteral("شخص"));
    QCOMPARE(row.value("create_date").toString(), QStringLiteral("1405/05/05"));
    // Cleared dates are empty texts; no follow-up date is derived from anything.
    QVERIFY(!row.value("deadline").isNull() && row.value("deadline").toString().isEmpty());
    // isNull() is asked as well because toString() gives an empty text for NULL too, and a cleared
    // date has to be stored as an empty text.
    QVERIFY(!row.value("next_follow_date").isNull() && row.value("next_follow_date").toString().isEmpty());
    QCOMPARE(row.value("description").toString(), QStringLiteral("جدید"));
    // The letter number and date stay although the type is no longer a letter: changing the type
    // hides those fields but doesn't clear their columns. On failure the message is the name of
    // the column that changed.
    for (const char *column : {"status", "priority", "done_date", "letter_number", "letter_date", "event_date",
                               "event_time", "follow_time", "file_path"})
        QVERIFY2(row.value(column) == before.value(column), column);
}

namespace {

// A row as another program stored it, with what a form would show otherwise than it is stored:
// a title longer than any field's limit, a type the form does not offer, no-break spaces and
// spaces at the edges, CRLF and U+2028 line breaks, bytes that are no UTF-8, dates in other
// writings, a Gregorian date, free text and a relative attachment path.
int insert_foreign_row(const QString &type)
{
    Connection db;
    // A bound QString reaches the database as valid text, so the broken bytes are appended in SQL,
    // as a blob cast to text. follow_time isn't listed and stays NULL, while status is NULL and
    // done_date is an empty text, so both kinds of "nothing" are in the row.
    db.exec(QStringLiteral("INSERT INTO tasks (title, task_type, sender, create_date, deadline, next_follow_date, "
                           "description, file_path, status, priority, done_date, letter_number, letter_date, "
                           "event_date, event_time) VALUES (?, ?, ?, ?, ?, ?, ? || CAST(X'C328FFFE41' AS TEXT), ?, "
                           "NULL, 7, '', ?, ?, ?, ?)"),
            {QString(40000, QChar(u'ع')), type, QStringLiteral("  شخص\u00A0محترم  "), QStringLiteral("1405/6/1"),
             QStringLiteral("2026/12/20"), QStringLiteral("بعد از عید"),
             QStringLiteral("  سطر یک\r\nسطر دو\u2028سطر سه\u00A0 \n\n"), QStringLiteral("attachments/نامه.pdf"),
             QStringLiteral(" ۱۲/الف "), QStringLiteral("1405-01-09"), QStringLiteral("1405/10/1"),
             QStringLiteral("9.30")});
    // SQLite keeps the last row id per connection, so it must be read through the connection that
    // did the insert.
    const int id = db.scalar(QStringLiteral("SELECT last_insert_rowid()")).toInt();
    db.commit();
    return id;
}

// Every column of the row as the engine holds it: its type and its bytes.
QMap<QString, QString> stored_bytes(int id)
{
    // Reading the values through QString would replace bytes that are no UTF-8 and hide a change
    // in them. So SQLite itself spells each value out as its type and the hex of its bytes: the
    // text "A" gives "text:41", the integer 7 gives "integer:37", and NULL gives "null:". NULL and
    // an empty text, "text:", therefore differ.
    Connection db;
    QStringList columns;
    // The names come from the table itself, so a column added to the schema later is compared
    // without a change here.
    QSqlQuery info = db.exec(QStringLiteral("PRAGMA table_info(tasks)"));
    while (next_row(info))
        columns << info.value(QStringLiteral("name")).toString();
    QMap<QString, QString> bytes;
    // A column name can't be a bound parameter, so arg() puts it in both places of %1; the id is
    // bound.
    for (const QString &column : columns)
        bytes.insert(column, db.scalar(QStringLiteral("SELECT typeof(%1) || ':' || hex(%1) FROM tasks WHERE id = ?")
                                           .arg(column),
                                       {id})
                                 .toString());
    return bytes;
}

} // namespace

void TestEditTask::unedited_save_leaves_the_row_byte_identical_data()
{
    QTest::addColumn<QString>("type");
    // Such a type is shown as a letter, so here the letter date "1405-01-09" and the padded letter
    // number are the ones on screen.
    QTest::newRow("a type the form does not offer") << QStringLiteral("کار اداری");
    // Its event date and time are shown, in their stored writing.
    QTest::newRow("a meeting") << task_type::meeting;
}

// The row holds values the form would refuse if they were typed, such as the deadline "2026/12/20"
// and a follow-up date in free text. The save must still go through, so checking and writing have
// to be limited to fields whose text was changed.
void TestEditTask::unedited_save_leaves_the_row_byte_identical()
{
    QFETCH(QString, type);
    const int id = insert_foreign_row(type);
    // Taken before the form is built, so a write made while loading would show up as well as one
    // made by the save.
    const QMap<QString, QString> before = stored_bytes(id);
    EditTask form(id);
    const form_fixture::EditTaskParts f(form);
    form.show();
    // The long title loads whole, past the field's own limit.
    QCOMPARE(f.title_input->text().size(), 40000);

    QVERIFY(save_and_confirm(form));

    // The maps hold every column, so this covers those the form has no field for too.
    QCOMPARE(stored_bytes(id), before);
}

// Each row names one widget, what is put in it and what its column must hold then. The task comes
// from insert_foreign_row(), so the other fields are full of unusual writings that a careless save
// would tidy up.
void TestEditTask::one_changed_field_writes_its_column_only_data()
{
    QTest::addColumn<QString>("field");    // object name of the field the user changes
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("stored");
    QTest::newRow("title") << "titleInput" << " عنوان تازه " << "title" << "عنوان تازه";
    // Choosing another type counts as a change of task_type alone; the letter columns stay
    // although their fields go out of sight.
    QTest::newRow("type") << "typeInput" << task_type::call << "task_type" << task_type::call;
    QTest::newRow("sender") << "senderInput" << " شخص " << "sender" << "شخص";
    // Persian digits become Latin ones and month and day are padded: "۱۴۰۵/۷/۷" is stored as
    // "1405/07/07".
    QTest::newRow("creation date") << "createDateInput" << "۱۴۰۵/۷/۷" << "create_date" << "1405/07/07";
    QTest::newRow("deadline") << "deadlineInput" << "1405-10-01" << "deadline" << "1405/10/01";
    QTest::newRow("follow-up date") << "followInput" << "1405/9/30" << "next_follow_date" << "1405/09/30";
    // This is the day the row already has, stored there as "1405-01-09". The typed text differs
    // from the loaded one, so the column is written, now as "1405/01/09".
    QTest::newRow("letter date") << "letterDateInput" << "۱۴۰۵/۱/۹" << "letter_date" << "1405/01/09";
    // A letter number is free text: its edges are trimmed, but its Persian digits stay, unlike
    // those of a date.
    QTest::newRow("letter number") << "letterNumberInput" << " ۱۲/ب " << "letter_number" << "۱۲/ب";
    QTest::newRow("description") << "descInput" << "\nشرح تازه\n" << "description" << "شرح تازه";
    // Here the typed value is what the file dialog answers once the button is clicked.
    QTest::newRow("attachment") << "editFileButton" << "/docs/new.pdf" << "file_path" << "/docs/new.pdf";
}

void TestEditTask::one_changed_field_writes_its_column_only()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, column);
    QFETCH(QString, stored);
    const int id = insert_foreign_row(QStringLiteral("کار اداری"));
    // The expected result starts as a copy of the row as stored; one entry is replaced before the
    // comparison, so a second changed column fails the case.
    QMap<QString, QString> expected = stored_bytes(id);
    EditTask form(id);
    form.show();
    // Installed for every row to keep the code in one path, though only the attachment row opens
    // the dialog.
    form_fixture::FakeFileDialog dialog(typed);
    // Looked up as a plain QWidget because the kind of widget differs from row to row; the casts
    // below find out which it is.
    QWidget *input = form.findChild<QWidget *>(field);
    QVERIFY(input);
    // Each cast gives null for a widget of another kind. What reaches the last branch is the file
    // button, the one name in the table that is none of the four kinds of input.
    if (auto *line = qobject_cast<QLineEdit *>(input))
        line->setText(typed);
    else if (auto *date = qobject_cast<DateInput *>(input))
        date->input->setText(typed);
    else if (auto *box = qobject_cast<QComboBox *>(input))
        box->setCurrentText(typed);
    else if (auto *text = qobject_cast<QTextEdit *>(input))
        text->setPlainText(typed);
    else
        static_cast<QPushButton *>(input)->click();

    QVERIFY(save_and_confirm(form));

    // Builds the entry the way stored_bytes() spells it. SQLite's hex() writes capital digits,
    // hence toUpper(): "1405/07/07" becomes "text:313430352F30372F3037".
    expected.insert(column, QStringLiteral("text:") + QString::fromLatin1(stored.toUtf8().toHex().toUpper()));
    QCOMPARE(stored_bytes(id), expected);
}

// Follows a meeting from the form that creates it to the form that edits it, so that the two agree
// on what the columns hold. Renaming it must not lose its day or its hour.
void TestEditTask::meeting_from_the_new_task_form()
{
    // The day is handed to the constructor and never typed; it must arrive in event_date, as
    // checked at the end.
    TaskForm created(QStringLiteral("1405/10/03"));
    const form_fixture::TaskFormParts c(created);
    c.type_input->setCurrentText(task_type::meeting);
    c.title_input->setText(QStringLiteral("جلسه هماهنگی"));
    c.event_time_input->setText(QStringLiteral("14:30"));
    {
        // The inner scope ends this answerer before the edit form is saved with one of its own.
        const form_fixture::ConfirmedSave boxes(created);
        QVERIFY(boxes.all_answered());
    }
    // The highest id is the new task's because the case's database holds no other task.
    const int id = form_fixture::last_task_id();

    EditTask form(id);
    const form_fixture::EditTaskParts f(form);
    QCOMPARE(f.type_input->currentText(), task_type::meeting);
    // A meeting gets neither a deadline nor a follow-up date from the creating form, and the edit
    // form must not fill them in.
    QCOMPARE(f.deadline_input->input->text(), QString());
    QCOMPARE(f.follow_input->input->text(), QString());
    f.title_input->setText(QStringLiteral("جلسه هماهنگی فاز دو"));
    QVERIFY(save_and_confirm(form));

    const QVariantMap row = form_fixture::task(id);
    QCOMPARE(row.value("title").toString(), QStringLiteral("جلسه هماهنگی فاز دو"));
    QCOMPARE(row.value("event_date").toString(), QStringLiteral("1405/10/03"));
    QCOMPARE(row.value("event_time").toString(), QStringLiteral("14:30"));
    QCOMPARE(row.value("deadline").toString(), QString());
    QCOMPARE(row.value("next_follow_date").toString(), QString());
}

// Each row combines what is stored, what the dialog answers, what is saved, and the two texts on
// the form. The button says "change" after a file was picked in this form, not because the row
// already had one.
void TestEditTask::attachment_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("chosen");   // empty: the dialog is cancelled
    QTest::addColumn<QVariant>("saved");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("button");
    const QString no_file = QStringLiteral("فایلی انتخاب نشده است");
    const QString choose = QStringLiteral("📎  انتخاب فایل جدید");
    const QString change = QStringLiteral("📎  تغییر فایل");
    const QVariant old_path(QStringLiteral("/docs/old.pdf"));
    const QVariant new_path(QStringLiteral("/docs/new file.txt"));
    // A cancelled dialog must leave NULL as it is instead of turning it into an empty text.
    QTest::newRow("null stays null") << QVariant() << QString() << QVariant() << no_file << choose;
    QTest::newRow("stored path kept") << old_path << QString() << old_path << QStringLiteral("old.pdf") << choose;
    // The label shows the file's name, spaces included, while the full path goes to the column.
    QTest::newRow("stored path replaced") << old_path << new_path.toString() << new_path
                                          << QStringLiteral("new file.txt") << change;
    QTest::newRow("null replaced") << QVariant() << new_path.toString() << new_path << QStringLiteral("new file.txt")
                                   << change;
}

void TestEditTask::attachment()
{
    QFETCH(QVariant, stored);
    QFETCH(QString, chosen);
    QFETCH(QVariant, saved);
    QFETCH(QString, label);
    QFETCH(QString, button);
    const int id = form_fixture::insert_full_task(task_type::letter, QString(), stored);
    EditTask form(id);
    const form_fixture::EditTaskParts f(form);
    // Put in place after the form was built, so the form has to look the chooser up at the click;
    // a copy taken in its constructor would open the real dialog.
    form_fixture::FakeFileDialog dialog(chosen);
    f.file_button->click();
    QCOMPARE(dialog.calls, 1);
    QCOMPARE(dialog.asked_caption, QStringLiteral("انتخاب فایل"));
    QCOMPARE(f.file_name_label->text(), label);
    QCOMPARE(f.file_button->text(), button);
    QVERIFY(save_and_confirm(form));
    const QVariant file_path = form_fixture::task(id).value("file_path");
    // Checked apart from the text because toString() gives the same empty result for NULL and for
    // an empty text.
    QCOMPARE(file_path.isNull(), saved.isNull());
    QCOMPARE(file_path.toString(), saved.toString());
}

// A title of spaces counts as empty, since it is trimmed before the check. The sender is changed
// too, to show that a refused save doesn't store the fields that were in order.
void TestEditTask::empty_title_warns()
{
    const int id = form_fixture::insert_full_task(task_type::letter, QString(), QVariant());
    EditTask form(id);
    const form_fixture::EditTaskParts f(form);
    form.show();
    f.title_input->setText(QStringLiteral("  "));
    f.sender_input->setText(QStringLiteral("تغییر"));
    const form_fixture::DismissedSave boxes(form);
    QVERIFY(boxes.all_answered());
    QCOMPARE(boxes.seen().at(0).title, QStringLiteral("خطا"));
    QCOMPARE(boxes.seen().at(0).text, QStringLiteral("عنوان کار را وارد کنید"));
    // The form stays open so the user can mend the title.
    QVERIFY(form.isVisible());
    QCOMPARE(form_fixture::task(id).value("sender").toString(), QStringLiteral("فرستنده"));
}

void TestEditTask::missing_task_data()
{
    QTest::addColumn<bool>("deleted_after_loading");
    QTest::newRow("no such id") << false;
    QTest::newRow("deleted while the form was open") << true;
}

// An UPDATE that matches no row is no error to the database, so the form has to notice a missing
// task itself. In both rows it must warn, keep the typed text and not report a save.
void TestEditTask::missing_task()
{
    QFETCH(bool, deleted_after_loading);
    // The database is new and empty, so 42 is an id without a row; the other row of data gets a
    // real id and loses its task further down.
    const int id = deleted_after_loading ? form_fixture::insert_full_task(task_type::letter, QString(), QVariant()) : 42;
    // Declared before the form so that it outlives it: locals are destroyed in reverse order.
    FakeDetail detail;
    EditTask form(id, &detail);
    QObject::connect(&form, &EditTask::saved, &detail, &FakeDetail::load_task);
    const form_fixture::EditTaskParts f(form);
    form.show();
    f.title_input->setText(QStringLiteral("عنوان تازه"));
    if (deleted_after_loading) {
        // A connection of its own, closed again before the save, plays the part of another window
        // that deletes the task.
        Connection db;
        db.exec(QStringLiteral("DELETE FROM tasks WHERE id = ?"), {id});
        db.commit();
    }
    const form_fixture::DismissedSave boxes(form);
    QVERIFY(boxes.all_answered());
    QCOMPARE(boxes.seen().size(), size_t(1));
    QCOMPARE(boxes.seen().at(0).title, QStringLiteral("خطا"));
    QCOMPARE(boxes.seen().at(0).text, QStringLiteral("این کار دیگر وجود ندارد."));
    // Zero tasks also shows that the save did not put the missing one back with an INSERT.
    QCOMPARE(form_fixture::count(QStringLiteral("tasks")), 0);
    // The signal must stay silent, or the opener would reload a task that is gone.
    QCOMPARE(detail.loads, 0);
    QVERIFY(form.isVisible());
    QCOMPARE(f.title_input->text(), QStringLiteral("عنوان تازه"));
}

void TestEditTask::failed_write_keeps_the_form()
{
    const int id = form_fixture::insert_full_task(task_type::letter, QString(), QVariant());
    EditTask form(id);
    const form_fixture::EditTaskParts f(form);
    form.show();
    f.title_input->setText(QStringLiteral("عنوان تازه"));
    // Set up after loading, so the form opens normally and the failure comes at the save. The
    // trigger covers updates alone, and reading the row back still works.
    form_fixture::make_task_updates_fail();
    const form_fixture::DismissedSave boxes(form);
    QVERIFY(boxes.all_answered());
    QCOMPARE(boxes.seen().size(), size_t(1));
    QCOMPARE(boxes.seen().at(0).title, QStringLiteral("خطا"));
    // Only the opening sentence is fixed by the test; whatever follows it in the box may vary.
    QVERIFY(boxes.seen().at(0).text.startsWith(QStringLiteral("ذخیره در پایگاه داده انجام نشد.")));
    QVERIFY(form.isVisible());
    QCOMPARE(f.title_input->text(), QStringLiteral("عنوان تازه"));
    QCOMPARE(form_fixture::task(id).value("title").toString(), QStringLiteral("عنوان"));
}

// Checks the order of events at a successful save, and that the form can do without the window
// that opened it. The order is box first, then the saved signal, with the form closed by the time
// save() returns.
void TestEditTask::saved_after_the_success_box_and_without_its_opener()
{
    const int id = form_fixture::insert_full_task(task_type::letter, QString(), QVariant());
    // On the heap because the second half deletes it while a form opened from it is still alive.
    auto *detail = new FakeDetail;
    // Starts at -1, so a callback that never ran fails the check for 0 further down.
    int loads_at_box = -1;
    {
        EditTask form(id, detail);
        QObject::connect(&form, &EditTask::saved, detail, &FakeDetail::load_task);
        const form_fixture::EditTaskParts f(form);
        form.show();
        ModalAnswerer boxes;
        // Has to be set before save(), which doesn't return until the box is closed. The callback
        // reads the counter while the box is still up, then accepts the box in place of a press on
        // OK.
        boxes.act([&](QWidget *box) {
            loads_at_box = detail->loads;
            static_cast<QDialog *>(box)->accept();
        });
        form.save();
        QVERIFY(boxes.all_answered());
        QCOMPARE(loads_at_box, 0);   // saved comes after the success box
        QCOMPARE(detail->loads, 1);
        QVERIFY(!form.isVisible());
    }
    {
        EditTask form(id, detail);
        const form_fixture::EditTaskParts f(form);
        // The form is a local variable, so if its opener owned it, this delete would destroy it as
        // well. The save that follows must work with the opener gone.
        delete detail;   // the user closed the detail window in the meantime
        f.title_input->setText(QStringLiteral("بعد از بستن"));
        QVERIFY(save_and_confirm(form));
        QCOMPARE(form_fixture::task(id).value("title").toString(), QStringLiteral("بعد از بستن"));
    }
}

// For types without an event the fields are hidden and carry the general label for both kinds; a
// meeting and a webinar each get their own word.
void TestEditTask::event_fields_by_type_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QString>("date_label");
    QTest::addColumn<QString>("time_label");
    QTest::newRow("call") << task_type::call << false << QStringLiteral("تاریخ جلسه / وبینار")
                          << QStringLiteral("ساعت جلسه / وبینار");
    QTest::newRow("letter") << task_type::letter << false << QStringLiteral("تاریخ جلسه / وبینار")
                            << QStringLiteral("ساعت جلسه / وبینار");
    QTest::newRow("meeting") << task_type::meeting << true << QStringLiteral("تاریخ جلسه") << QStringLiteral("ساعت جلسه");
    QTest::newRow("webinar") << task_type::webinar << true << QStringLiteral("تاریخ وبینار")
                             << QStringLiteral("ساعت وبینار");
}

// Every row is stored with the event date 1405/04/04 and the time 11:15, whatever its type, so
// that loading can be checked for the hidden fields too.
void TestEditTask::event_fields_by_type()
{
    QFETCH(QString, type);
    QFETCH(bool, shown);
    QFETCH(QString, date_label);
    QFETCH(QString, time_label);
    const int id = form_fixture::insert_full_task(type, QString(), QVariant());
    EditTask form(id);
    auto *date = form_fixture::part<DateInput>(form, QStringLiteral("eventDateInput"));
    auto *time = form_fixture::part<QLineEdit>(form, QStringLiteral("eventTimeInput"));
    // isVisibleTo() tells whether the field would be seen if the form were shown, so the case
    // needs no window on screen.
    QCOMPARE(date->isVisibleTo(&form), shown);
    QCOMPARE(time->isVisibleTo(&form), shown);
    // The label is found through its buddy, not its text, which is what changes with the type.
    QCOMPARE(form_fixture::label_of(form, date)->isVisibleTo(&form), shown);
    QCOMPARE(form_fixture::label_of(form, date)->text(), date_label);
    QCOMPARE(form_fixture::label_of(form, time)->text(), time_label);
    QCOMPARE(date->input->placeholderText(), QStringLiteral("1405/06/01"));
    QCOMPARE(time->placeholderText(), QStringLiteral("مثلاً: 14:30"));
    // The stored values are there, shown or not, and a hidden field is never written.
    QCOMPARE(date->input->text(), QStringLiteral("1405/04/04"));
    QCOMPARE(time->text(), QStringLiteral("11:15"));
}

void TestEditTask::moving_an_event_data()
{
    // A call or a meeting on today at 09:00 becomes a meeting on `date` at `time`; a refused
    // save names the field it takes the user to and changes nothing.
    QTest::addColumn<QString>("stored_type");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("stored_date");
    QTest::addColumn<QString>("stored_time");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<QString>("focused");
    const QString none;
    QTest::newRow("a call turned into a meeting without a date") << task_type::call << QString() << QString() << none
                                                                 << none << QStringLiteral("لطفاً تاریخ جلسه را وارد کنید")
                                                                 << QStringLiteral("eventDateInput");
    // The date is accepted in Persian digits and stored in Latin ones.
    QTest::newRow("a call turned into a meeting on a Persian-typed date")
        << task_type::call << QStringLiteral("۱۴۰۵/۰۹/۳۰") << QStringLiteral("10:30") << QStringLiteral("1405/09/30")
        << QStringLiteral("10:30") << none << none;
    QTest::newRow("a meeting moved to tomorrow 10:30") << task_type::meeting << QStringLiteral("1405/9/30")
                                                       << QStringLiteral("۱۰:۳۰") << QStringLiteral("1405/09/30")
                                                       << QStringLiteral("10:30") << none << none;
    // Hours end at 23:59, so 24:00 is refused, and the warning quotes it as typed. The stored
    // columns are left empty because a refused row is compared with its earlier state instead.
    QTest::newRow("a meeting moved to an hour that does not exist")
        << task_type::meeting << QStringLiteral("1405/09/30") << QStringLiteral("24:00") << none << none
        << QStringLiteral("ساعت «24:00» معتبر نیست. آن را به شکل 14:30 بنویسید.") << QStringLiteral("eventTimeInput");
    // The seventh month of the Persian calendar has 30 days, so its 31st doesn't exist.
    QTest::newRow("a meeting moved to a day that does not exist")
        << task_type::meeting << QStringLiteral("1405/07/31") << QStringLiteral("10:30") << none << none
        << QStringLiteral("تاریخ «1405/07/31» معتبر نیست. آن را به شکل 1405/09/29 بنویسید یا از تقویم انتخاب کنید.")
        << QStringLiteral("eventDateInput");
}

void TestEditTask::moving_an_event()
{
    QFETCH(QString, stored_type);
    QFETCH(QString, date);
    QFETCH(QString, time);
    QFETCH(QString, stored_date);
    QFETCH(QString, stored_time);
    QFETCH(QString, warning);
    QFETCH(QString, focused);
    // The clock stands at 1405/09/29, so this is the next day.
    const QString tomorrow = QStringLiteral("1405/09/30");
    int id = 0;
    {
        Connection db;
        // A call has today as its follow-up date and no event; a meeting has today at 09:00 as its
        // event and no follow-up date. Either way the task is due today before the edit, which
        // gives the check on the old day its meaning.
        db.exec(QStringLiteral("INSERT INTO tasks (title, task_type, create_date, deadline, next_follow_date, "
                               "event_date, event_time, status) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                {QStringLiteral("هماهنگی"), stored_type, form_fixture::today, QString(),
                 stored_type == task_type::call ? form_fixture::today : QString(),
                 stored_type == task_type::call ? QString() : form_fixture::today,
                 stored_type == task_type::call ? QString() : QStringLiteral("09:00"), task_status::open});
        id = db.scalar(QStringLiteral("SELECT last_insert_rowid()")).toInt();
        db.commit();
    }
    const QVariantMap before = form_fixture::task(id);
    EditTask form(id);
    const form_fixture::EditTaskParts f(form);
    // At its smallest size the form has the least room to show its fields, so in_view() tests
    // whether a refused save really scrolls to the right one. It needs a window with a settled
    // layout, hence show_at().
    QVERIFY(form_fixture::show_at(form, form.minimumSize()));
    // The type comes first because it brings out the event fields, and a hidden field is not
    // written.
    f.type_input->setCurrentText(task_type::meeting);
    auto *date_field = form_fixture::part<DateInput>(form, QStringLiteral("eventDateInput"));
    auto *time_field = form_fixture::part<QLineEdit>(form, QStringLiteral("eventTimeInput"));
    date_field->input->setText(date);
    time_field->setText(time);

    if (!warning.isEmpty()) {
        const form_fixture::DismissedSave boxes(form);
        QVERIFY(boxes.all_answered());
        QCOMPARE(boxes.seen().at(0).title, QStringLiteral("خطا"));
        QCOMPARE(boxes.seen().at(0).text, warning);
        // The whole row is compared, so for a call even the new type must not have been stored.
        QCOMPARE(form_fixture::task(id), before);
        QWidget *field = form.findChild<QWidget *>(focused);
        QVERIFY(form_fixture::has_focus(form, field));
        QVERIFY(form_fixture::in_view(f.scroll, field));
        // Ends the refused rows here; everything below is about a save that went through.
        return;
    }
    QVERIFY(save_and_confirm(form));
    const QVariantMap row = form_fixture::task(id);
    QCOMPARE(row.value("task_type").toString(), task_type::meeting);
    QCOMPARE(row.value("event_date").toString(), stored_date);
    QCOMPARE(row.value("event_time").toString(), stored_time);
    QCOMPARE(form_fixture::off_form_column(row), QString());

    // Due on the new day and no longer on the old one, and reminded at the new time.
    const auto due_ids = [](const QString &day) {
        Connection db;
        // Uses the program's own rule for what is due on a day, so the test follows that rule
        // instead of keeping a second copy of it.
        const day_rules::Condition due = day_rules::due_on(day);
        QList<int> ids;
        QSqlQuery query = db.exec(QStringLiteral("SELECT id FROM tasks WHERE ") + due.sql, due.params);
        while (query.next())
            ids << query.value(0).toInt();
        return ids;
    };
    // The database holds this task alone, so the list must be exactly its id.
    QCOMPARE(due_ids(tomorrow), QList<int>{id});
    // For the former call this also means that its follow-up date of today no longer makes it due,
    // now that it is a meeting.
    QCOMPARE(due_ids(form_fixture::today), QList<int>{});
    bool reminded = false;
    for (const TrayNotificationManager::EventRow &event : TrayNotificationManager::get_active_events()) {
        if (event.id == id) {
            reminded = true;
            // Today, 1405/09/29, is 20 December 2026, so 1405/09/30 at 10:30 must come out as 21
            // December 2026, 10:30.
            QCOMPARE(TrayNotificationManager::build_event_datetime(event.event_date, event.event_time),
                     QDateTime(QDate(2026, 12, 21), QTime(10, 30)));
        }
    }
    // Without this check the loop would pass when the task isn't among the active events at all.
    QVERIFY(reminded);
}

// Each row types all three dates. A row with an empty `focused` is a save that goes through;
// otherwise `focused` names the field that must stop it.
void TestEditTask::typed_dates_data()
{
    QTest::addColumn<QString>("create");
    QTest::addColumn<QString>("deadline");
    QTest::addColumn<QString>("follow");
    QTest::addColumn<QStringList>("stored");   // create_date, deadline, next_follow_date
    QTest::addColumn<QString>("focused");      // empty when the save goes through
    QTest::addColumn<QString>("warning");      // the end of the warning's text
    // Arabic digits without padding, dashes between spaces, and Persian digits all end as
    // YYYY/MM/DD in Latin digits.
    QTest::newRow("every writing of a date") << QStringLiteral("١٤٠٥/١/١٠") << QStringLiteral(" 1405-02-20 ")
                                             << QStringLiteral("۱۴۰۵/۰۲/۱۵")
                                             << QStringList{QStringLiteral("1405/01/10"), QStringLiteral("1405/02/20"),
                                                            QStringLiteral("1405/02/15")}
                                             << QString() << QString();
    QTest::newRow("cleared dates stay empty") << QString() << QString() << QString()
                                              << QStringList{QString(), QString(), QString()} << QString() << QString();
    // Just the end of the message, the same for each invalid date; the typed date itself is looked
    // for separately.
    const QString invalid = QStringLiteral("معتبر نیست. آن را به شکل 1405/09/29 بنویسید یا از تقویم انتخاب کنید.");
    QTest::newRow("impossible deadline") << QStringLiteral("1405/01/10") << QStringLiteral("1405/07/31")
                                         << QStringLiteral("1405/02/15") << QStringList{}
                                         << QStringLiteral("deadlineInput") << invalid;
    // Digits followed by a letter must be refused as a whole, not read as day 1.
    QTest::newRow("half-typed follow-up date") << QStringLiteral("1405/01/10") << QStringLiteral("1405/02/20")
                                               << QStringLiteral("1405/06/1x") << QStringList{}
                                               << QStringLiteral("followInput") << invalid;
    // Two dates are wrong: 1404 is no leap year, so its last month has 29 days, and the seventh
    // month has no 31st. The warning must go to the creation date, the first of the two on the
    // form.
    QTest::newRow("the first of two is named") << QStringLiteral("1404/12/30") << QStringLiteral("1405/07/31")
                                               << QStringLiteral("1405/02/15") << QStringList{}
                                               << QStringLiteral("createDateInput") << invalid;
    // 2026/12/20 gets a message of its own, which names the field and asks for a Persian date.
    QTest::newRow("a Gregorian follow-up date")
        << QStringLiteral("1405/01/10") << QStringLiteral("1405/02/20") << QStringLiteral("2026/12/20")
        << QStringList{} << QStringLiteral("followInput")
        << QStringLiteral("«تاریخ پیگیری بعدی» میلادی به نظر می‌رسد؛ لطفاً تاریخ شمسی وارد کنید.");
}

void TestEditTask::typed_dates()
{
    QFETCH(QString, create);
    QFETCH(QString, deadline);
    QFETCH(QString, follow);
    QFETCH(QStringList, stored);
    QFETCH(QString, focused);
    QFETCH(QString, warning);
    const int id = form_fixture::insert_full_task(task_type::letter, QString(), QVariant());
    const QVariantMap before = form_fixture::task(id);
    EditTask form(id);
    const form_fixture::EditTaskParts f(form);
    QVERIFY(form_fixture::show_at(form, form.minimumSize()));
    f.create_date_input->input->setText(create);
    f.deadline_input->input->setText(deadline);
    f.follow_input->input->setText(follow);
    if (focused.isEmpty()) {
        QVERIFY(save_and_confirm(form));
        const QVariantMap row = form_fixture::task(id);
        // The extra parentheses keep the commas inside the braces from being read as further
        // arguments of the macro.
        QCOMPARE((QStringList{row.value("create_date").toString(), row.value("deadline").toString(),
                              row.value("next_follow_date").toString()}),
                 stored);
        QCOMPARE(form_fixture::off_form_column(row), QString());
        return;
    }
    const form_fixture::DismissedSave boxes(form);
    QVERIFY(boxes.all_answered());
    QCOMPARE(boxes.seen().at(0).title, QStringLiteral("خطا"));
    QVERIFY2(boxes.seen().at(0).text.endsWith(warning), qPrintable(boxes.seen().at(0).text));
    // The other dates typed along with the wrong one were valid changes in some rows; none of them
    // may be stored.
    QCOMPARE(form_fixture::task(id), before);
    auto *field = form.findChild<DateInput *>(focused);
    // The message must quote the date as typed, and the field must still hold that text.
    QVERIFY(boxes.seen().at(0).text.contains(field->text()));
    QVERIFY(form_fixture::has_focus(form, field));
    QVERIFY(form_fixture::in_view(f.scroll, field));
    // Getting the focus back must not open the calendar over the field the user has to correct.
    QVERIFY(!field->calendar_is_open());
}

void TestEditTask::follow_up_hour_data()
{
    // A task of `type` whose stored hour is `stored`; `typed` is written into the hour field
    // (a null text leaves the field as loaded). `expected` is the hour stored afterwards, or the
    // field's warning with nothing changed.
    QTest::addColumn<QString>("type");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QVariant>("expected");
    QTest::addColumn<QString>("warning");
    const QString none;
    // From NULL to "09:50": the digits become Latin and the hour gets its leading zero.
    QTest::newRow("typed in Persian digits, unpadded") << task_type::letter << QVariant() << QStringLiteral("۹:۵۰")
                                                       << QVariant(QStringLiteral("09:50")) << none;
    // The empty text is built so that it isn't null; a plain QString() would mean "leave the field
    // alone" and nothing would be cleared.
    QTest::newRow("cleared") << task_type::call << QVariant(QStringLiteral("10:00")) << QString(QLatin1String(""))
                             << QVariant(QString(QLatin1String(""))) << none;
    // "9.30" is not the form's own writing of an hour, but as long as the user doesn't touch it,
    // it is neither refused nor rewritten as 09:30.
    QTest::newRow("left as loaded, another writing stays") << task_type::call << QVariant(QStringLiteral("9.30"))
                                                           << QString() << QVariant(QStringLiteral("9.30")) << none;
    // Minutes end at 59, so 10:75 is refused.
    QTest::newRow("an hour that does not exist") << task_type::note << QVariant(QStringLiteral("10:00"))
                                                 << QStringLiteral("10:75") << QVariant()
                                                 << QStringLiteral("ساعت «10:75» معتبر نیست. آن را به شکل 14:30 بنویسید.");
    // 25:00 would be refused in a visible field. Here it must cause neither a warning nor a write,
    // since a meeting doesn't use this field.
    QTest::newRow("a meeting's is hidden and never written") << task_type::meeting << QVariant(QStringLiteral("10:00"))
                                                             << QStringLiteral("25:00")
                                                             << QVariant(QStringLiteral("10:00")) << none;
}

void TestEditTask::follow_up_hour()
{
    QFETCH(QString, type);
    QFETCH(QVariant, stored);
    QFETCH(QString, typed);
    QFETCH(QVariant, expected);
    QFETCH(QString, warning);
    const int id = form_fixture::insert_full_task(type, QString(), QVariant());
    {
        Connection db;
        // insert_full_task() doesn't set follow_time, so the stored hour, NULL included, is put in
        // afterwards.
        db.exec(QStringLiteral("UPDATE tasks SET follow_time = ? WHERE id = ?"), {stored, id});
        db.commit();
    }
    const QVariantMap before = form_fixture::task(id);
    EditTask form(id);
    const form_fixture::EditTaskParts f(form);
    QVERIFY(form_fixture::show_at(form, form.minimumSize()));
    // For NULL this expects an empty field.
    QCOMPARE(f.follow_time_input->text(), stored.toString());
    // Event types have an hour of their own, so the follow-up hour is shown for the other types
    // alone.
    QCOMPARE(f.follow_time_input->isVisibleTo(&form), !is_event_type(type));
    QCOMPARE(form_fixture::label_of(form, f.follow_time_input)->text(), QStringLiteral("ساعت پیگیری"));
    // isNull() and not isEmpty(): the "cleared" row has an empty text that must be written into
    // the field.
    if (!typed.isNull())
        f.follow_time_input->setText(typed);

    if (!warning.isEmpty()) {
        const form_fixture::DismissedSave boxes(form);
        QVERIFY(boxes.all_answered());
        QCOMPARE(boxes.seen().at(0).text, warning);
        QCOMPARE(form_fixture::task(id), before);
        QVERIFY(form_fixture::has_focus(form, f.follow_time_input));
        return;
    }
    QVERIFY(save_and_confirm(form));
    QCOMPARE(form_fixture::task(id).value("follow_time"), expected);
}

void TestEditTask::letter_fields_data()
{
    // A task of `type` (stored with the letter number "ش-12" and date "1405/01/09") shown in the
    // form; for a letter, `date` and `number` are typed into its fields. `stored` is the letter's
    // date and number afterwards, or empty when the save is refused with `warning`.
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QString>("warning");
    const QString none;
    // Both are trimmed, but only the date is rewritten: its digits become Latin and it is padded
    // to 1405/02/03.
    QTest::newRow("a corrected date and number") << task_type::letter << QStringLiteral(" ۱۴۰۵/۲/۳ ")
                                                 << QStringLiteral(" 1405/12345 ")
                                                 << QStringList{QStringLiteral("1405/02/03"), QStringLiteral("1405/12345")}
                                                 << none;
    QTest::newRow("both cleared") << task_type::letter << QString() << QString() << QStringList{QString(), QString()}
                                  << none;
    // The number "ش-13" is fine by itself, yet it must not be stored when the date beside it is
    // refused.
    QTest::newRow("an impossible date") << task_type::letter << QStringLiteral("1405/07/31") << QStringLiteral("ش-13")
                                        << QStringList{}
                                        << QStringLiteral("معتبر نیست. آن را به شکل 1405/09/29 بنویسید یا از تقویم انتخاب کنید.");
    QTest::newRow("a Gregorian date") << task_type::letter << QStringLiteral("2026/04/01") << QStringLiteral("ش-13")
                                      << QStringList{}
                                      << QStringLiteral("«تاریخ نامه» میلادی به نظر می‌رسد؛ لطفاً تاریخ شمسی وارد کنید.");
    // A real date, but a year outside the accepted range. The test matches the part that names the
    // field and leaves the limits themselves open.
    QTest::newRow("a year far off") << task_type::letter << QStringLiteral("1205/01/01") << QStringLiteral("ش-13")
                                    << QStringList{} << QStringLiteral("در «تاریخ نامه» باید بین");
    // Any other type shows no letter field, and the stored ones stay.
    for (const QString &type : {task_type::call, task_type::meeting, task_type::note})
        QTest::newRow(qPrintable(type)) << type << QString() << QString()
                                        << QStringList{QStringLiteral("1405/01/09"), QStringLiteral("ش-12")} << none;
}

// Covers what the letter fields show, when they are shown, and what a save does with them. For
// other types nothing is typed, so the save has to leave both columns as they were.
void TestEditTask::letter_fields()
{
    QFETCH(QString, type);
    QFETCH(QString, date);
    QFETCH(QString, number);
    QFETCH(QStringList, stored);
    QFETCH(QString, warning);
    const int id = form_fixture::insert_full_task(type, QString(), QVariant());
    const QVariantMap before = form_fixture::task(id);
    EditTask form(id);
    QVERIFY(form_fixture::show_at(form, form.minimumSize()));
    auto *date_input = form_fixture::part<DateInput>(form, QStringLiteral("letterDateInput"));
    auto *number_input = form_fixture::part<QLineEdit>(form, QStringLiteral("letterNumberInput"));
    const bool letter = type == task_type::letter;
    // The list is given its type by hand because the two pointers are of different classes and no
    // common type could be deduced.
    for (QWidget *field : std::initializer_list<QWidget *>{date_input, number_input}) {
        QCOMPARE(field->isVisibleTo(&form), letter);
        QCOMPARE(form_fixture::label_of(form, field)->isVisibleTo(&form), letter);
    }
    QCOMPARE(form_fixture::label_of(form, date_input)->text(), QStringLiteral("تاریخ نامه"));
    QCOMPARE(form_fixture::label_of(form, number_input)->text(), QStringLiteral("شماره / شناسه نامه"));
    QCOMPARE(date_input->input->placeholderText(), QStringLiteral("1405/06/01"));
    QCOMPARE(number_input->placeholderText(), QStringLiteral("مثلاً: 1405/12345"));
    if (letter) {
        // What is stored is what the fields show.
        QCOMPARE(date_input->text(), QStringLiteral("1405/01/09"));
        QCOMPARE(number_input->text(), QStringLiteral("ش-12"));
        date_input->input->setText(date);
        number_input->setText(number);
    }

    if (warning.isEmpty()) {
        QVERIFY(save_and_confirm(form));
        const QVariantMap row = form_fixture::task(id);
        QCOMPARE((QStringList{row.value("letter_date").toString(), row.value("letter_number").toString()}), stored);
        // Fields emptied by the user must be stored as empty texts; the comparison above can't
        // tell those from NULL.
        QVERIFY(!row.value("letter_date").isNull() && !row.value("letter_number").isNull());
        QCOMPARE(form_fixture::off_form_column(row), QString());
        return;
    }
    const form_fixture::DismissedSave boxes(form);
    QVERIFY(boxes.all_answered());
    QCOMPARE(boxes.seen().at(0).title, QStringLiteral("خطا"));
    // contains() and not endsWith(), because the text for a year out of range goes on after the
    // part that is compared.
    QVERIFY2(boxes.seen().at(0).text.contains(warning), qPrintable(boxes.seen().at(0).text));
    // The typed number was valid and still must not be in the row: a save stores all changes or
    // none.
    QCOMPARE(form_fixture::task(id), before);
    QVERIFY(form_fixture::has_focus(form, date_input));
    QVERIFY(form.isVisible());
}

// The moc file is included below because FakeDetail and TestEditTask use Q_OBJECT in a source
// file; it has to come after both classes, whose definitions it needs.
KAVIMOR_TEST_MAIN(TestEditTask)
#include "tst_edit_task.moc"
