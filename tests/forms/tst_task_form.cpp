/*
 * Covers the task form from opening to the stored row: starting values, the fields each type
 * shows, what is trimmed, normalized, dropped or refused on saving, the copying of the deadline
 * into the follow-up date, the attachment, and the look of the type list. Most tests build a
 * TaskForm, reach its widgets through TaskFormParts, fill them and then save by constructing
 * ConfirmedSave or DismissedSave, which answer the boxes. The result is then read from the tasks
 * table and from the form itself. Choosing the type comes before filling the fields, as the type
 * decides which of them count.
 */
#include "calendar/date_input.h"
#include "calendar/jalali_calendar.h"
#include "form_fixture.h"
#include "forms/edit_task.h"
#include "forms/task_form.h"
#include "store/clock.h"
#include "store/vocabulary.h"
#include "support/modal.h"
#include "support/test_env.h"
#include "ui/warning_box.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextEdit>
#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {
using form_fixture::today;
// Serves as the day a form is opened on, and in refused_input() as a typed deadline that has to
// survive the refusal.
const QString day = QStringLiteral("1405/10/03");
using form_fixture::ok_text;
} // namespace

class TestTaskForm : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void initial_values_data();
    void initial_values();
    void fields_by_type_data();
    void fields_by_type();
    void stored_values_by_type_data();
    void stored_values_by_type();
    void refused_input_data();
    void refused_input();
    void success_box_comes_before_task_saved();
    void failed_write_keeps_the_form();
    void success_box_look();
    void typed_values_data();
    void typed_values();
    void deadline_copy_data();
    void deadline_copy();
    void attachment();
    void type_list_drops_down_right_to_left_data();
    void type_list_drops_down_right_to_left();
};

namespace {

// The columns of `picture` within `rows` that hold ink (pixels clearly darker than the ground).
std::pair<int, int> inked_columns(const QImage &picture, int top, int bottom)
{
    // These starting values mark "no ink": if no pixel passes, the result is {width, -1}, so
    // callers test the second number for being negative.
    int left = picture.width();
    int right = -1;
    // Rows outside the picture are cut off, so a list row that is partly out of sight can be
    // passed as it is. The bottom row is not included.
    for (int y = std::max(top, 0); y < std::min(bottom, picture.height()); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            // qGray() runs from 0 for black to 255 for white. This presumes a light ground: on a
            // ground below 128, the ground itself would count as ink.
            if (qGray(picture.pixel(x, y)) < 128) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    return {left, right};
}

} // namespace

// Runs before each data row, not just once per test. The checks for 0 or 1 stored tasks, and the
// use of id 1 below, count on starting with no tasks.
void TestTaskForm::init() { form_fixture::start_case(); }

// Also runs after a failed row, so a changed clock does not carry over.
void TestTaskForm::cleanup() { app_clock::reset(); }

void TestTaskForm::initial_values_data()
{
    QTest::addColumn<QString>("preset");
    QTest::addColumn<QString>("expected");
    // A null preset stands for a form opened without a day; its date fields then start empty.
    QTest::newRow("from the main page") << QString() << QString();
    QTest::newRow("from a day view") << day << day;
}

void TestTaskForm::initial_values()
{
    QFETCH(QString, preset);
    QFETCH(QString, expected);
    TaskForm form(preset);
    const form_fixture::TaskFormParts f(form);
    // The creation date is today even when the form is opened on another day.
    QCOMPARE(f.create_date_input->input->text(), today);
    QCOMPARE(f.event_date_input->input->text(), expected);
    QCOMPARE(f.deadline_input->input->text(), expected);
    QCOMPARE(f.follow_input->input->text(), expected);
    // The preset day does not reach the letter date, although the letter is the type a new form
    // starts with.
    QCOMPARE(f.letter_date_input->input->text(), QString());
    QCOMPARE(f.type_input->currentText(), task_type::letter);
    QCOMPARE(f.type_input->count(), 6);
    QCOMPARE(f.file_name_label->text(), QStringLiteral("فایلی انتخاب نشده است"));
    // No choice is an empty optional, not an empty path.
    QVERIFY(!form.selected_file.has_value());
}

void TestTaskForm::fields_by_type_data()
{
    QTest::addColumn<QStringList>("types");   // chosen one after the other
    QTest::addColumn<bool>("letter_rows");
    QTest::addColumn<bool>("event_rows");
    QTest::addColumn<bool>("date_rows");
    QTest::addColumn<QString>("event_date_label");
    QTest::addColumn<QString>("event_time_label");
    // These joint wordings are what a fresh form holds, before a meeting or a webinar has been
    // chosen.
    const QString both_date = QStringLiteral("تاریخ جلسه / وبینار");
    const QString both_time = QStringLiteral("ساعت جلسه / وبینار");
    QTest::newRow("letter") << QStringList{task_type::letter} << true << false << true << both_date << both_time;
    QTest::newRow("call") << QStringList{task_type::call} << false << false << true << both_date << both_time;
    QTest::newRow("note") << QStringList{task_type::note} << false << false << true << both_date << both_time;
    QTest::newRow("other") << QStringList{task_type::other} << false << false << true << both_date << both_time;
    QTest::newRow("meeting") << QStringList{task_type::meeting} << false << true << false
                             << QStringLiteral("تاریخ جلسه") << QStringLiteral("ساعت جلسه");
    QTest::newRow("webinar") << QStringList{task_type::webinar} << false << true << false
                             << QStringLiteral("تاریخ وبینار") << QStringLiteral("ساعت وبینار");
    // The label texts are written on choosing an event type and not reset on leaving it. Here the
    // meeting sets its own wording, then the call hides the rows but leaves the text.
    QTest::newRow("meeting then call keeps the meeting labels")
        << QStringList{task_type::meeting, task_type::call} << false << false << true
        << QStringLiteral("تاریخ جلسه") << QStringLiteral("ساعت جلسه");
}

void TestTaskForm::fields_by_type()
{
    QFETCH(QStringList, types);
    QFETCH(bool, letter_rows);
    QFETCH(bool, event_rows);
    QFETCH(bool, date_rows);
    QFETCH(QString, event_date_label);
    QFETCH(QString, event_time_label);
    TaskForm form;
    const form_fixture::TaskFormParts f(form);
    // Applied in turn on one form, since what an earlier type left behind is part of the result.
    for (const QString &type : types)
        f.type_input->setCurrentText(type);

    // The form is never shown here, so isVisible() would be false throughout. isVisibleTo() tells
    // whether the widget would appear if the form did.
    const auto shown = [&form](QWidget *widget) { return widget->isVisibleTo(&form); };
    // The list type is spelled out because the members are pointers to different widget classes,
    // from which no common type could be deduced.
    for (QWidget *widget : std::initializer_list<QWidget *>{f.letter_date_label, f.letter_date_input,
                            f.letter_number_label, f.letter_number_input})
        QCOMPARE(shown(widget), letter_rows);
    for (QWidget *widget : std::initializer_list<QWidget *>{f.event_date_label, f.event_date_input,
                            f.event_time_label, f.event_time_input})
        QCOMPARE(shown(widget), event_rows);
    // The deadline and follow-up rows are the opposite of the event rows: each type in the table
    // shows one group or the other.
    for (QWidget *widget : std::initializer_list<QWidget *>{f.deadline_label, f.deadline_input,
                            f.follow_label, f.follow_input, form_fixture::label_of(form, f.follow_time_input),
                            f.follow_time_input})
        QCOMPARE(shown(widget), date_rows);
    // The bullet of a label row goes with its text label.
    QCOMPARE(f.letter_date_label_row->itemAt(0)->widget()->isVisibleTo(&form), letter_rows);
    // Item 0 of the label row is the bullet. If only the text label were hidden, a lone bullet
    // would stay on the form.
    QCOMPARE(f.event_time_label_row->itemAt(0)->widget()->isVisibleTo(&form), event_rows);
    // Title, sender and description do not depend on the type.
    QVERIFY(shown(f.title_input) && shown(f.sender_input) && shown(f.desc_input));
    QCOMPARE(f.event_date_label->text(), event_date_label);
    QCOMPARE(f.event_time_label->text(), event_time_label);
}

void TestTaskForm::stored_values_by_type_data()
{
    // Every row also types into the fields its type hides: " 12/ص " as letter number,
    // "1405/02/02" as letter date and " 09:30 " as time. A null text leaves a date field as
    // the form opened it; other texts are written into it after the deadline, in this order:
    // deadline, follow-up, event date.
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("preset");
    QTest::addColumn<QString>("deadline_text");
    QTest::addColumn<QString>("follow_text");
    QTest::addColumn<QString>("event_text");
    QTest::addColumn<QString>("deadline");
    QTest::addColumn<QString>("next_follow_date");
    QTest::addColumn<QString>("letter_number");
    QTest::addColumn<QString>("letter_date");
    QTest::addColumn<QString>("event_date");
    QTest::addColumn<QString>("event_time");
    // Null and empty are different instructions here: a null text leaves the field alone, an empty
    // one clears it. The test tells them apart with isNull(), so the two must not be swapped.
    const QString none;
    const QString empty = QStringLiteral("");
    const QString d1 = QStringLiteral("1405/10/05");
    const QString d2 = QStringLiteral("1405/10/01");
    const QString ev = QStringLiteral("1405/11/11");
    const QString number = QStringLiteral("12/ص");
    const QString letter_day = QStringLiteral("1405/02/02");
    const QString time = QStringLiteral("09:30");

    // With neither date given, both are stored empty: there is no deadline for the follow-up to
    // take over.
    QTest::newRow("letter, no dates") << task_type::letter << none << none << none << none
                                        << empty << empty << number << letter_day << empty << empty;
    // The follow-up is cleared after the deadline is written, yet the row holds 1405/10/05 in both
    // columns, so saving fills an empty follow-up from the deadline. The typed event date is
    // dropped, as a letter has none.
    QTest::newRow("letter, deadline and empty follow-up") << task_type::letter << none << d1 << empty << ev
                                                          << d1 << d1 << number << letter_day << empty << empty;
    // The follow-up lies before the deadline and is kept as given.
    QTest::newRow("letter, both dates") << task_type::letter << none << d1 << d2 << none
                                        << d1 << d2 << number << letter_day << empty << empty;
    // The preset day fills deadline and follow-up but, for a letter, leaves no event date in the
    // row.
    QTest::newRow("letter, preset day") << task_type::letter << day << none << none << none
                                        << day << day << number << letter_day << empty << empty;
    // The letter number and date are typed here as well, but a call stores neither.
    QTest::newRow("call, preset day") << task_type::call << day << none << none << none
                                      << day << day << empty << empty << empty << empty;
    QTest::newRow("call, no preset") << task_type::call << none << d1 << d2 << ev
                                     << d1 << d2 << empty << empty << empty << empty;
    QTest::newRow("note, deadline only") << task_type::note << none << d1 << empty << none
                                         << d1 << d1 << empty << empty << empty << empty;
    // Only the follow-up is typed over the preset, so the deadline keeps the preset day while the
    // follow-up loses its outer spaces.
    QTest::newRow("other, follow-up with spaces") << task_type::other << day << none << QStringLiteral("  1405/12/01 ")
                                                  << none << day << QStringLiteral("1405/12/01") << empty << empty
                                                  << empty << empty;
    // Of the three fields that the preset fills, a meeting stores only the event date; the hidden
    // deadline and follow-up become empty.
    QTest::newRow("meeting, preset day") << task_type::meeting << day << none << none << none
                                         << empty << empty << empty << empty << day << time;
    // Text typed into the deadline and follow-up does not reach the row once the type hides them.
    QTest::newRow("meeting, hidden dates typed") << task_type::meeting << none << d1 << d2 << ev
                                                 << empty << empty << empty << empty << ev << time;
    QTest::newRow("webinar, no preset") << task_type::webinar << none << none << none << ev
                                        << empty << empty << empty << empty << ev << time;
}

void TestTaskForm::stored_values_by_type()
{
    QFETCH(QString, type);
    QFETCH(QString, preset);
    QFETCH(QString, deadline_text);
    QFETCH(QString, follow_text);
    QFETCH(QString, event_text);

    TaskForm form(preset);
    const form_fixture::TaskFormParts f(form);
    f.type_input->setCurrentText(type);
    // Outer spaces here and in the sender have to be gone from the stored row.
    f.title_input->setText(QStringLiteral("  پاسخ نامه  "));
    f.sender_input->setText(QStringLiteral(" اداره "));
    // Tags and the ampersand must be stored as typed; only the line breaks and spaces at the ends
    // are removed.
    f.desc_input->setPlainText(QStringLiteral("\n<b>x</b> & y \n"));
    f.letter_number_input->setText(QStringLiteral(" 12/ص "));
    f.letter_date_input->input->setText(QStringLiteral("1405/02/02"));
    f.event_time_input->setText(QStringLiteral(" 09:30 "));
    // isNull() and not isEmpty(), so that an empty text is still written and clears what the form
    // filled in.
    if (!deadline_text.isNull())
        f.deadline_input->input->setText(deadline_text);
    if (!follow_text.isNull())
        f.follow_input->input->setText(follow_text);
    if (!event_text.isNull())
        f.event_date_input->input->setText(event_text);

    const form_fixture::ConfirmedSave boxes(form);
    QVERIFY(boxes.all_answered());
    QCOMPARE(boxes.seen().at(0).title, QStringLiteral("موفق"));

    QCOMPARE(form_fixture::count(QStringLiteral("tasks")), 1);
    const QVariantMap row = form_fixture::task(form_fixture::last_task_id());
    // QTEST compares with the data column of that name, so the expected values need no QFETCH of
    // their own.
    QTEST(row.value("deadline").toString(), "deadline");
    QTEST(row.value("next_follow_date").toString(), "next_follow_date");
    QTEST(row.value("letter_number").toString(), "letter_number");
    QTEST(row.value("letter_date").toString(), "letter_date");
    QTEST(row.value("event_date").toString(), "event_date");
    QTEST(row.value("event_time").toString(), "event_time");
    // Empty values are empty texts; only the attachment may be NULL.
    for (const char *column : {"deadline", "next_follow_date", "letter_number", "letter_date", "event_date",
                               "event_time", "create_date", "sender", "description"})
        QVERIFY2(!row.value(column).isNull(), column);
    QVERIFY(row.value("file_path").isNull());
    // The title and description were typed with blanks around them; the row holds them without.
    QCOMPARE(row.value("title").toString(), QStringLiteral("پاسخ نامه"));
    QCOMPARE(row.value("task_type").toString(), type);
    QCOMPARE(row.value("sender").toString(), QStringLiteral("اداره"));
    QCOMPARE(row.value("create_date").toString(), today);
    QCOMPARE(row.value("description").toString(), QStringLiteral("<b>x</b> & y"));
    // A new task starts open and has no day of completion, which is NULL and not an empty text.
    QCOMPARE(row.value("status").toString(), task_status::open);
    QVERIFY(row.value("done_date").isNull());
}

void TestTaskForm::refused_input_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty title") << task_type::letter << QString() << QStringLiteral("لطفاً عنوان کار را وارد کنید");
    // Three spaces count as no title, and bring the same message as an empty one.
    QTest::newRow("blank title") << task_type::call << QStringLiteral("   ")
                                 << QStringLiteral("لطفاً عنوان کار را وارد کنید");
    QTest::newRow("meeting without date") << task_type::meeting << QStringLiteral("جلسه")
                                          << QStringLiteral("لطفاً تاریخ جلسه را وارد کنید");
    // The message names the chosen type, so a webinar gets another text than a meeting.
    QTest::newRow("webinar with a blank date") << task_type::webinar << QStringLiteral("وبینار")
                                               << QStringLiteral("لطفاً تاریخ وبینار را وارد کنید");
}

void TestTaskForm::refused_input()
{
    QFETCH(QString, type);
    QFETCH(QString, title);
    QFETCH(QString, message);
    TaskForm form;
    const form_fixture::TaskFormParts f(form);
    // Shown, because the test later checks that the refused save left the form open.
    form.show();
    f.type_input->setCurrentText(type);
    f.title_input->setText(title);
    // Two spaces in each row: for a meeting or a webinar they must count as a missing date, while
    // a letter or a call does not show the field.
    f.event_date_input->input->setText(QStringLiteral("  "));
    f.deadline_input->input->setText(day);
    // Attached before the save, to prove that a refused one never reports the task as saved.
    QSignalSpy saved(&form, &TaskForm::task_saved);

    const form_fixture::DismissedSave boxes(form);
    QVERIFY(boxes.all_answered());
    QCOMPARE(boxes.seen().at(0).title, QStringLiteral("خطا"));
    QCOMPARE(boxes.seen().at(0).text, message);
    QCOMPARE(form_fixture::count(QStringLiteral("tasks")), 0);
    QCOMPARE(saved.count(), 0);
    QVERIFY(form.isVisible());
    // Compared with the raw title, so the refusal may not even trim what the user typed.
    QCOMPARE(f.title_input->text(), title);
    QCOMPARE(f.deadline_input->input->text(), day);
}

void TestTaskForm::success_box_comes_before_task_saved()
{
    TaskForm form;
    const form_fixture::TaskFormParts f(form);
    form.show();
    f.title_input->setText(QStringLiteral("تماس"));
    ModalAnswerer boxes;
    // The answer is lined up before save(), which waits for the success box to be closed.
    boxes.press(ok_text);
    // Stays at -1 if the signal never comes, which sets that case apart from a signal that came
    // before any box (0).
    int boxes_before_signal = -1;
    bool open_at_signal = false;
    // The lambda refers to local variables, so it relies on the signal being sent during save()
    // below.
    connect(&form, &TaskForm::task_saved, this, [&] {
        boxes_before_signal = int(boxes.seen().size());
        open_at_signal = form.isVisible();
    });
    form.save();
    QVERIFY(boxes.all_answered());
    const ModalAnswerer::Seen &box = boxes.seen().at(0);
    QCOMPARE(box.text, QStringLiteral("کار با موفقیت ذخیره شد"));
    QCOMPARE(box.buttons, QStringList{ok_text});
    // The box had already been seen when the signal came.
    QCOMPARE(boxes_before_signal, 1);
    // Listeners are told while the form is still open; it is closed by the time save() returns.
    QVERIFY(open_at_signal);
    QVERIFY(!form.isVisible());
}

void TestTaskForm::failed_write_keeps_the_form()
{
    TaskForm form;
    const form_fixture::TaskFormParts f(form);
    form.show();
    f.title_input->setText(QStringLiteral("نامه"));
    f.desc_input->setPlainText(QStringLiteral("متن"));
    {
        // The trigger makes SQLite abort the insert, so the form meets a real database error after
        // its own checks have passed. It has to be committed to affect the form's save.
        Connection db;
        db.exec(QStringLiteral("CREATE TRIGGER refuse_insert BEFORE INSERT ON tasks BEGIN SELECT RAISE(ABORT, 'x'); END"));
        db.commit();
    }
    QSignalSpy saved(&form, &TaskForm::task_saved);
    const form_fixture::DismissedSave boxes(form);
    QVERIFY(boxes.all_answered());
    // One failure brings one box: no success message or second error follows.
    QCOMPARE(boxes.seen().size(), size_t(1));
    QCOMPARE(boxes.seen().at(0).title, QStringLiteral("خطا"));
    // Only the opening sentence is compared; what comes after it is left open.
    QVERIFY(boxes.seen().at(0).text.startsWith(QStringLiteral("ذخیره در پایگاه داده انجام نشد.")));
    QCOMPARE(saved.count(), 0);
    // After a failed write the form stays open with its text, so the user can try again.
    QVERIFY(form.isVisible());
    QCOMPARE(f.desc_input->toPlainText(), QStringLiteral("متن"));
    QCOMPARE(form_fixture::count(QStringLiteral("tasks")), 0);
}

void TestTaskForm::typed_values_data()
{
    // `typed` holds field=text pairs written into a form of `type` opened from the main page,
    // the title set; `stored` the columns expected, or `warning` and the field it takes the user
    // to, with nothing stored. Fields: create, letter, event, time, deadline, follow, hour (of the
    // follow-up), title.
    QTest::addColumn<QString>("type");
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<QString>("focused");
    // The warnings quote the text as it was typed: 1405/7/31 appears without its missing zero, and
    // Persian digits stay Persian.
    const QString date_warning =
        QStringLiteral("تاریخ «%1» معتبر نیست. آن را به شکل 1405/09/29 بنویسید یا از تقویم انتخاب کنید.");
    const QString time_warning = QStringLiteral("ساعت «%1» معتبر نیست. آن را به شکل 14:30 بنویسید.");
    const QString none;
    // Only the deadline is typed. It is stored in ASCII digits, and the empty follow-up takes the
    // same day.
    QTest::newRow("a call due today typed on a Persian keyboard")
        << task_type::call << QStringList{QStringLiteral("deadline=۱۴۰۵/۰۹/۲۹")}
        << QStringList{QStringLiteral("deadline=1405/09/29"), QStringLiteral("next_follow_date=1405/09/29")} << none
        << none;
    // The copying goes one way: a follow-up alone leaves the deadline empty.
    QTest::newRow("Arabic-Indic follow-up date") << task_type::note << QStringList{QStringLiteral("follow=١٤٠٥/٠٩/٢٩")}
                                                 << QStringList{QStringLiteral("next_follow_date=1405/09/29"),
                                                                QStringLiteral("deadline=")}
                                                 << none << none;
    // Dashes become slashes and single digits are padded, so 1405-9-30 is stored as 1405/09/30.
    // The stored writing always has ten characters.
    QTest::newRow("dashes, no leading zeros") << task_type::other
                                              << QStringList{QStringLiteral("deadline=1405-9-30"),
                                                             QStringLiteral("follow=1405/9/29")}
                                              << QStringList{QStringLiteral("deadline=1405/09/30"),
                                                             QStringLiteral("next_follow_date=1405/09/29")}
                                              << none << none;
    QTest::newRow("letter dates") << task_type::letter
                                  << QStringList{QStringLiteral("letter= 1405/6/1 "), QStringLiteral("create=1405/06/01")}
                                  << QStringList{QStringLiteral("letter_date=1405/06/01"),
                                                 QStringLiteral("create_date=1405/06/01")}
                                  << none << none;
    // The form fills in today at the start, but saving does not put it back once the user has
    // cleared it.
    QTest::newRow("a cleared creation date stays empty") << task_type::call << QStringList{QStringLiteral("create=")}
                                                         << QStringList{QStringLiteral("create_date=")} << none << none;
    QTest::newRow("meeting at half past nine, Persian digits")
        << task_type::meeting << QStringList{QStringLiteral("event=1405/10/01"), QStringLiteral("time=۹:۳۰")}
        << QStringList{QStringLiteral("event_date=1405/10/01"), QStringLiteral("event_time=09:30")} << none << none;
    // A webinar needs its date; the time may stay empty.
    QTest::newRow("meeting without a time") << task_type::webinar << QStringList{QStringLiteral("event=1405/10/01")}
                                            << QStringList{QStringLiteral("event_time=")} << none << none;
    // Months 7 to 11 of the Jalali year have 30 days, so the 31st is refused rather than moved to
    // the next month.
    QTest::newRow("31 days in month 7") << task_type::call << QStringList{QStringLiteral("deadline=1405/07/31")}
                                        << QStringList{} << date_warning.arg(QStringLiteral("1405/07/31"))
                                        << QStringLiteral("deadline");
    QTest::newRow("a word as the follow-up date") << task_type::call << QStringList{QStringLiteral("follow=فردا")}
                                                  << QStringList{} << date_warning.arg(QStringLiteral("فردا"))
                                                  << QStringLiteral("follow");
    QTest::newRow("month 13 in a letter date") << task_type::letter << QStringList{QStringLiteral("letter=1405/13/01")}
                                               << QStringList{} << date_warning.arg(QStringLiteral("1405/13/01"))
                                               << QStringLiteral("letter");
    // Two dates are wrong here. The creation date is the one reported, and the later deadline
    // brings no second box. Esfand has 30 days only in a leap year, which 1404 is not.
    QTest::newRow("no leap day in 1404, creation date")
        << task_type::call << QStringList{QStringLiteral("create=1404/12/30"), QStringLiteral("deadline=1405/07/31")}
        << QStringList{} << date_warning.arg(QStringLiteral("1404/12/30")) << QStringLiteral("create");
    // Month 13 would be refused in a letter, but a call hides the field, so its text is dropped
    // without a warning.
    QTest::newRow("a hidden field is not checked") << task_type::call << QStringList{QStringLiteral("letter=1405/13/01")}
                                                   << QStringList{QStringLiteral("letter_date=")} << none << none;
    QTest::newRow("meeting at 25:00") << task_type::meeting
                                      << QStringList{QStringLiteral("event=1405/10/01"), QStringLiteral("time=25:00")}
                                      << QStringList{} << time_warning.arg(QStringLiteral("25:00")) << QStringLiteral("time");
    // Four digits alone are not read as 14:30.
    QTest::newRow("time without a colon") << task_type::webinar
                                          << QStringList{QStringLiteral("event=1405/10/01"), QStringLiteral("time=1430")}
                                          << QStringList{} << time_warning.arg(QStringLiteral("1430"))
                                          << QStringLiteral("time");
    QTest::newRow("impossible meeting date") << task_type::meeting << QStringList{QStringLiteral("event=1405/7/31")}
                                             << QStringList{} << date_warning.arg(QStringLiteral("1405/7/31"))
                                             << QStringLiteral("event");
    QTest::newRow("meeting without a date") << task_type::meeting << QStringList{}
                                            << QStringList{} << QStringLiteral("لطفاً تاریخ جلسه را وارد کنید")
                                            << QStringLiteral("event");
    // The hour and the minute are read as numbers and written with two digits each: ۹:۰۵ becomes
    // 09:05.
    QTest::newRow("a follow-up hour typed in Persian digits, unpadded")
        << task_type::call << QStringList{QStringLiteral("follow=1405/10/01"), QStringLiteral("hour=۹:۰۵")}
        << QStringList{QStringLiteral("next_follow_date=1405/10/01"), QStringLiteral("follow_time=09:05")} << none
        << none;
    QTest::newRow("no follow-up hour") << task_type::letter << QStringList{QStringLiteral("follow=1405/10/01")}
                                       << QStringList{QStringLiteral("follow_time=")} << none << none;
    // Hours end at 23; 24:00 is not taken as midnight.
    QTest::newRow("a follow-up hour of 24:00")
        << task_type::note << QStringList{QStringLiteral("follow=1405/10/01"), QStringLiteral("hour=24:00")}
        << QStringList{} << time_warning.arg(QStringLiteral("24:00")) << QStringLiteral("hour");
    // No follow-up date is given, yet the hour is checked all the same, since the field is visible
    // for a call.
    QTest::newRow("a follow-up hour of 10:60")
        << task_type::call << QStringList{QStringLiteral("hour=10:60")} << QStringList{}
        << time_warning.arg(QStringLiteral("10:60")) << QStringLiteral("hour");
    // 25:00 would be refused in a visible field. A meeting hides it, so the column is stored
    // empty.
    QTest::newRow("a meeting's hidden follow-up hour is neither checked nor stored")
        << task_type::meeting << QStringList{QStringLiteral("event=1405/10/01"), QStringLiteral("hour=25:00")}
        << QStringList{QStringLiteral("follow_time=")} << none << none;
    // The pair replaces the title set beforehand with a single space, which counts as empty.
    QTest::newRow("empty title") << task_type::call << QStringList{QStringLiteral("title= ")} << QStringList{}
                                 << QStringLiteral("لطفاً عنوان کار را وارد کنید") << QStringLiteral("title");
    // Real Jalali days, but not of a year this program's dates have; the warning names the field.
    const QString year_warning = QStringLiteral("سال تاریخ «%1» در «%2» باید بین 1300 و 1499 باشد.");
    // The first place takes the text as typed and the second the field's label, filled together by
    // the two-argument arg().
    const QString gregorian_warning =
        QStringLiteral("تاریخ «%1» در «%2» میلادی به نظر می‌رسد؛ لطفاً تاریخ شمسی وارد کنید.");
    // This row and the next three stand on either side of both limits: 1299 and 1500 are refused,
    // 1300 and 1499 are stored.
    QTest::newRow("year 1299") << task_type::call << QStringList{QStringLiteral("deadline=1299/12/29")} << QStringList{}
                               << year_warning.arg(QStringLiteral("1299/12/29"), QStringLiteral("مهلت نهایی"))
                               << QStringLiteral("deadline");
    QTest::newRow("year 1300") << task_type::call << QStringList{QStringLiteral("deadline=1300/01/01")}
                               << QStringList{QStringLiteral("deadline=1300/01/01")} << none << none;
    QTest::newRow("year 1499") << task_type::note << QStringList{QStringLiteral("follow=1499/12/29")}
                               << QStringList{QStringLiteral("next_follow_date=1499/12/29")} << none << none;
    QTest::newRow("year 1500") << task_type::call << QStringList{QStringLiteral("create=1500/01/01")} << QStringList{}
                               << year_warning.arg(QStringLiteral("1500/01/01"), QStringLiteral("تاریخ ایجاد"))
                               << QStringLiteral("create");
    // A year such as 2026 gets its own message, which points to the calendar and not to the range
    // of years.
    QTest::newRow("today's Gregorian date, by habit")
        << task_type::call << QStringList{QStringLiteral("deadline=2026/12/20")} << QStringList{}
        << gregorian_warning.arg(QStringLiteral("2026/12/20"), QStringLiteral("مهلت نهایی")) << QStringLiteral("deadline");
    // The digits are read to recognize the year, but the warning still shows them in the Persian
    // form that was typed.
    QTest::newRow("a Gregorian meeting date, Persian digits")
        << task_type::meeting << QStringList{QStringLiteral("event=۲۰۲۶/۱۲/۲۰")} << QStringList{}
        << gregorian_warning.arg(QStringLiteral("۲۰۲۶/۱۲/۲۰"), QStringLiteral("تاریخ جلسه")) << QStringLiteral("event");
    // Too far off to be taken for a Gregorian year, so it gets the range message.
    QTest::newRow("year 9999") << task_type::letter << QStringList{QStringLiteral("letter=9999/12/29")} << QStringList{}
                               << year_warning.arg(QStringLiteral("9999/12/29"), QStringLiteral("تاریخ نامه"))
                               << QStringLiteral("letter");
}

void TestTaskForm::typed_values()
{
    QFETCH(QString, type);
    QFETCH(QStringList, typed);
    QFETCH(QStringList, stored);
    QFETCH(QString, warning);
    QFETCH(QString, focused);
    TaskForm form;
    const form_fixture::TaskFormParts f(form);
    // Maps the short names used in the data rows to widgets. The values are plain QWidget pointers
    // because date fields and line edits are different classes.
    const QHash<QString, QWidget *> fields{
        {QStringLiteral("create"), f.create_date_input}, {QStringLiteral("letter"), f.letter_date_input},
        {QStringLiteral("event"), f.event_date_input},   {QStringLiteral("time"), f.event_time_input},
        {QStringLiteral("deadline"), f.deadline_input},  {QStringLiteral("follow"), f.follow_input},
        {QStringLiteral("hour"), f.follow_time_input},   {QStringLiteral("title"), f.title_input}};
    // The smallest size, so that the lower fields lie below the fold until the form scrolls.
    QVERIFY(form_fixture::show_at(form, form.minimumSize()));
    // The type and a valid title come first, so that a row's own pairs can override the title and
    // are typed with the right fields showing.
    f.type_input->setCurrentText(type);
    f.title_input->setText(QStringLiteral("کار"));
    // Splits at the first "=": "hour=24:00" gives the field "hour" and the text "24:00". The name
    // has to be a key of the map above, since an unknown one yields a null pointer.
    for (const QString &pair : typed) {
        QWidget *field = fields.value(pair.section(QLatin1Char('='), 0, 0));
        const QString text = pair.section(QLatin1Char('='), 1);
        // A date field wraps a line edit of its own, so its text goes one level deeper than for
        // the time and title fields.
        if (auto *date = qobject_cast<DateInput *>(field))
            date->input->setText(text);
        else
            static_cast<QLineEdit *>(field)->setText(text);
    }

    // A row without a warning expects a stored task and ends inside this branch; the checks after
    // it are for refused rows only.
    if (warning.isEmpty()) {
        const form_fixture::ConfirmedSave boxes(form);
        QVERIFY(boxes.all_answered());
        QCOMPARE(boxes.seen().at(0).title, QStringLiteral("موفق"));
        const QVariantMap row = form_fixture::task(form_fixture::last_task_id());
        // Here the name before "=" is a database column, not one of the field keys: "letter" is
        // typed, "letter_date" is stored.
        for (const QString &pair : stored)
            QCOMPARE(row.value(pair.section(QLatin1Char('='), 0, 0)).toString(), pair.section(QLatin1Char('='), 1));
        QCOMPARE(form_fixture::off_form_column(row), QString());
        return;
    }
    const form_fixture::DismissedSave boxes(form);
    QVERIFY(boxes.all_answered());
    // Exactly one box, also in the row with two wrong dates.
    QCOMPARE(boxes.seen().size(), size_t(1));
    QCOMPARE(boxes.seen().at(0).title, QStringLiteral("خطا"));
    QCOMPARE(boxes.seen().at(0).text, warning);
    QCOMPARE(form_fixture::count(QStringLiteral("tasks")), 0);
    QVERIFY(form.isVisible());
    // The field to blame must have the focus and also be scrolled into view; either one alone
    // could leave the user searching.
    QWidget *field = fields.value(focused);
    QVERIFY(form_fixture::has_focus(form, field));
    QVERIFY(form_fixture::in_view(f.scroll, field));
}

void TestTaskForm::success_box_look()
{
    // Built directly and shown without exec(), so the look can be measured without anything having
    // to close the box.
    const std::unique_ptr<QMessageBox> box =
        make_success_box(nullptr, QStringLiteral("موفق"), QStringLiteral("کار با موفقیت ذخیره شد"));
    box->show();
    QVERIFY(QTest::qWaitForWindowExposed(box.get()));
    // The 260 px minimum belongs to the text; the icon keeps its own width, so no hole opens
    // between them.
    auto *text = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    // This and the name above are object names that Qt gives its own labels. If either is not
    // found, the next check stops the test before the widths are read.
    auto *icon = box->findChild<QLabel *>(QStringLiteral("qt_msgboxex_icon_label"));
    QVERIFY(text && icon);
    QVERIFY(text->width() >= 260);
    QVERIFY(icon->width() < 100);
    // The OK button shows its text only, without a theme's icon over it.
    QAbstractButton *ok = box->button(QMessageBox::Ok);
    QCOMPARE(ok->text(), ok_text);
    QVERIFY(ok->icon().isNull());
    QCOMPARE(box->layoutDirection(), Qt::RightToLeft);
}

void TestTaskForm::deadline_copy_data()
{
    // Each step is "type TEXT" (key by key into the deadline, then Enter) or "pick DAY" (a day of
    // the calendar's month, 1405/09, picked in the real dialog).
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("follow_before");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("follow_after");
    QTest::newRow("typed key by key, the finished date") << task_type::call << QString()
                                                         << QStringList{QStringLiteral("type 1405/10/05")}
                                                         << QStringLiteral("1405/10/05");
    // Typed as ۱۴۰۵/۹/۳۰, it arrives in the follow-up as 1405/09/30, already in the form that is
    // saved.
    QTest::newRow("typed without zeros, in the stored writing")
        << task_type::note << QString() << QStringList{QStringLiteral("type ۱۴۰۵/۹/۳۰")} << QStringLiteral("1405/09/30");
    QTest::newRow("picked in the calendar") << task_type::letter << QString() << QStringList{QStringLiteral("pick 5")}
                                            << QStringLiteral("1405/09/05");
    // The first pick fills the empty follow-up with 1405/09/05. It is no longer empty at the
    // second pick, so the 6th changes only the deadline.
    QTest::newRow("first pick fills, second does not")
        << task_type::letter << QString() << QStringList{QStringLiteral("pick 5"), QStringLiteral("pick 6")}
        << QStringLiteral("1405/09/05");
    QTest::newRow("typed, then picked: the typed one stays")
        << task_type::other << QString() << QStringList{QStringLiteral("type 1405/10/05"), QStringLiteral("pick 6")}
        << QStringLiteral("1405/10/05");
    // The follow-up lies months before the new deadline and still stays: only an empty field is
    // ever filled.
    QTest::newRow("a typed follow-up is never overwritten, typed")
        << task_type::letter << QStringLiteral("1405/01/01") << QStringList{QStringLiteral("type 1405/10/05")}
        << QStringLiteral("1405/01/01");
    QTest::newRow("a typed follow-up is never overwritten, picked")
        << task_type::call << QStringLiteral("1405/01/01") << QStringList{QStringLiteral("pick 5")}
        << QStringLiteral("1405/01/01");
    // 1404 has no 30 Esfand, so Enter ends the typing with a text that is no date, and the
    // follow-up stays empty.
    QTest::newRow("an impossible deadline copies nothing") << task_type::call << QString()
                                                           << QStringList{QStringLiteral("type 1404/12/30")} << QString();
    // A meeting hides both fields, so a deadline changed behind the scenes must not fill the
    // follow-up.
    QTest::newRow("nothing while a meeting is chosen") << task_type::meeting << QString()
                                                       << QStringList{QStringLiteral("pick 5")} << QString();
    QTest::newRow("nothing while a webinar is chosen") << task_type::webinar << QString()
                                                       << QStringList{QStringLiteral("type 1405/10/05")} << QString();
}

void TestTaskForm::deadline_copy()
{
    QFETCH(QString, type);
    QFETCH(QString, follow_before);
    QFETCH(QStringList, steps);
    QFETCH(QString, follow_after);
    TaskForm form;
    const form_fixture::TaskFormParts f(form);
    QCOMPARE(f.follow_input->input->text(), QString());   // construction copies nothing
    f.type_input->setCurrentText(type);
    // Set before the first step, to stand for a date the user had already entered.
    f.follow_input->input->setText(follow_before);
    for (const QString &step : steps) {
        // Takes what follows the first space: a whole date for "type", a day number for "pick".
        const QString value = step.section(QLatin1Char(' '), 1);
        // Each step starts from an empty deadline; otherwise the keys would be added to the date
        // from the step before.
        f.deadline_input->input->clear();
        if (step.startsWith(QLatin1String("type"))) {
            // Kept per step, as the follow-up may already hold something when the typing starts.
            const QString before_typing = f.follow_input->input->text();
            // Key by key; QTest types Latin-1 only, so a Persian digit goes in as the keyboard
            // would insert it.
            for (const QChar key : value) {
                if (key.unicode() < 128)
                    QTest::keyClick(f.deadline_input->input, key.toLatin1());
                else
                    f.deadline_input->input->insert(QString(key));
            }
            // Every keystroke before the end is a partial date, never copied.
            QCOMPARE(f.follow_input->input->text(), before_typing);
            // Enter is what finishes the entry, so the copy is expected from here on and not
            // before.
            QTest::keyClick(f.deadline_input->input, Qt::Key_Return);
        } else {
            ModalAnswerer calendar;
            // The cast relies on the calendar being the modal that opens, as nothing else is
            // opened here.
            calendar.act([&value](QWidget *modal) { static_cast<JalaliCalendar *>(modal)->select_day(value.toInt()); });
            // Blocks until the calendar closes, which is why the picking was registered first.
            f.deadline_input->open_calendar();
            QVERIFY(calendar.all_answered());
        }
    }
    QCOMPARE(f.follow_input->input->text(), follow_after);
}

void TestTaskForm::attachment()
{
    TaskForm form;
    const form_fixture::TaskFormParts f(form);
    // The save at the end needs a title; without one it would be refused before the attachment is
    // looked at.
    f.title_input->setText(QStringLiteral("با فایل"));
    {
        form_fixture::FakeFileDialog cancelled{QString()};
        form.select_file();
        QCOMPARE(cancelled.calls, 1);
        // Cancelling must leave no value at all, not an empty path, and the button keeps its first
        // wording.
        QVERIFY(!form.selected_file.has_value());
        QCOMPARE(f.file_button->text(), QStringLiteral("📎  انتخاب فایل"));
    }
    // A folder with a space and Persian letters, and a file name without a dot.
    const QString path = QStringLiteral("/home/user/نامه‌های اداری/README");
    form_fixture::FakeFileDialog dialog{path};
    // This time through the button, while the cancelled round called select_file() directly, so
    // the click is known to lead to the same dialog.
    f.file_button->click();
    QCOMPARE(dialog.asked_parent, &form);
    QCOMPARE(dialog.asked_caption, QStringLiteral("انتخاب فایل"));
#ifdef Q_OS_WIN
    QCOMPARE(dialog.asked_filter, QStringLiteral("All Files (*.*)"));
#else
    // Outside Windows the pattern is a bare star, since "*.*" would leave out names without a dot,
    // such as README.
    QCOMPARE(dialog.asked_filter, QStringLiteral("All Files (*)"));
#endif
    QCOMPARE(form.selected_file.value(), path);
    // The label shows only the last part of the path; the full path stays in selected_file and is
    // what the row stores.
    QCOMPARE(f.file_name_label->text(), QStringLiteral("README"));
    QCOMPARE(f.file_button->text(), QStringLiteral("📎  تغییر فایل"));

    const form_fixture::ConfirmedSave boxes(form);
    QVERIFY(boxes.all_answered());
    QCOMPARE(form_fixture::task(form_fixture::last_task_id()).value("file_path").toString(), path);
}

void TestTaskForm::type_list_drops_down_right_to_left_data()
{
    QTest::addColumn<bool>("edit");
    QTest::newRow("new-task form") << false;
    QTest::newRow("edit form") << true;
}

void TestTaskForm::type_list_drops_down_right_to_left()
{
    QFETCH(bool, edit);
    // Inserted for both rows, though only the edit form opens it. As the first task of the case it
    // has id 1, which the next line relies on.
    form_fixture::insert_full_task(task_type::call, QString(), QVariant());
    // One branch is cast to QWidget because the two form classes would otherwise give the
    // conditional no common type.
    const std::unique_ptr<QWidget> form(edit ? static_cast<QWidget *>(new EditTask(1)) : new TaskForm);
    QVERIFY(form_fixture::show_at(*form, QSize(700, 640)));
    auto *list = form->findChild<QComboBox *>(QStringLiteral("typeInput"));
    list->showPopup();
    QAbstractItemView *view = list->view();
    // Waits for the list, as the popup may appear only after some events have been handled.
    QTRY_VERIFY(view->isVisible());
    // Under the box, as wide as it.
    const QRect box(list->mapToGlobal(QPoint(0, 0)), list->size());
    // The list sits in a popup window of its own, so it is that window's place and size that are
    // compared with the box.
    const QRect popup(view->window()->mapToGlobal(QPoint(0, 0)), view->window()->size());
    // QRect::bottom() is the last row inside the box: with its top at 100 and a height of 36 it is
    // 135, and a popup directly below starts at 136.
    QVERIFY(popup.top() >= box.bottom());
    QCOMPARE(popup.left(), box.left());
    QCOMPARE(popup.width(), box.width());
    // Each row's text at the right, where the box's own text ends (the highlighted row as much as
    // the others), in the box's size of the program's font.
    const QImage box_picture = list->grab().toImage();
    // A picture column plus the box's left edge gives a screen position, which holds where one
    // picture pixel equals one screen unit. The rightmost ink is taken as the end of the text.
    const int box_text_end = box.left() + inked_columns(box_picture, 0, box_picture.height()).second;
    // Taken once the popup is visible, so that one picture serves all the rows checked below.
    const QImage picture = view->grab().toImage();
    const int view_left = view->mapToGlobal(QPoint(0, 0)).x();
    for (int row = 0; row < list->count(); ++row) {
        const QRect item = view->visualRect(list->model()->index(row, 0));
        const auto [left, right] = inked_columns(picture, item.top(), item.bottom());
        // A negative value means that the row shows no ink, so its text is missing.
        QVERIFY2(right >= 0, qPrintable(list->itemText(row)));
        // The whole text has to lie in the right half; checking only its right end would also pass
        // a text that runs across the row.
        QVERIFY2(left > picture.width() / 2, qPrintable(list->itemText(row)));
        // A few pixels of difference are allowed. With the view at 100 and ink ending at column
        // 590, the text ends at 690; against 693 in the box that is 3, and passes.
        QVERIFY2(std::abs(view_left + right - box_text_end) <= 4,
                 qPrintable(list->itemText(row) + QStringLiteral(": ") + QString::number(view_left + right)
                            + QStringLiteral(" against ") + QString::number(box_text_end)));
        QVERIFY(item.height() >= 30);
    }
    QCOMPARE(view->font().family(), QApplication::font().family());
    // Given in pixels, so the expected size does not depend on the screen's resolution.
    QCOMPARE(view->font().pixelSize(), 13);
    // Closed by hand before the form that owns the list is destroyed.
    list->hidePopup();
}

// The test class is declared in this source file, so the moc output included below has to be
// compiled with it.
KAVIMOR_TEST_MAIN(TestTaskForm)
#include "tst_task_form.moc"
