/*
 * Drives the follow-up form through its widgets and checks what the user sees and what reaches the
 * `followups` and `tasks` tables. The saving tests insert a task, build the form on its id, fill
 * in the fields and then save, mostly by constructing a `ConfirmedSave` or `DismissedSave`, whose
 * constructor does the saving. Fields and signal spies therefore have to be ready before that
 * object is declared. A good save adds a follow-up row and moves the task to waiting with the new
 * date. A refused one must leave both tables alone and the form open.
 */
#include "app/look.h"
#include "calendar/date_input.h"
#include "form_fixture.h"
#include "forms/followup_form.h"
#include "store/clock.h"
#include "store/vocabulary.h"
#include "support/modal.h"
#include "support/test_env.h"

#include <QApplication>
#include <QDir>
#include <QScopeGuard>
#include <QScrollBar>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTextCursor>
#include <QTextEdit>

namespace {
using form_fixture::ok_text;
using form_fixture::today;
const QString emoji = QStringLiteral("😀");   // one code point, two UTF-16 units

QString repeated(const QString &piece, int times) { return piece.repeated(times); }

// The tests compare this with absolute numbers, so they depend on `start_case` leaving the table
// empty.
int followup_count() { return form_fixture::count(QStringLiteral("followups")); }
} // namespace

// QtTest fills the table of a test from the slot with the same name plus `_data`, then runs the
// test once per row.
class TestFollowUpForm : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void new_form();
    void result_cap_data();
    void result_cap();
    void empty_next_date_warns();
    void save_stores_row_and_moves_task();
    void second_followup_moves_the_date_again();
    void failure_in_second_statement_stores_neither();
    void missing_task_stores_nothing();
    void typed_dates_data();
    void typed_dates();
    void next_date_in_view_data();
    void next_date_in_view();
    void next_follow_up_hour_data();
    void next_follow_up_hour();
};

// Runs before each row of a data table too. `next_follow_up_hour` expects exactly one follow-up in
// two successive rows, which holds because each row starts afresh.
void TestFollowUpForm::init() { form_fixture::start_case(); }

// QtTest calls this after a failed check as well, so a changed clock cannot leak into the next
// test.
void TestFollowUpForm::cleanup() { app_clock::reset(); }

void TestFollowUpForm::new_form()
{
    // No task is inserted first: opening the form must not depend on the row being there.
    FollowUpForm form(1);
    const form_fixture::FollowUpParts f(form);
    QCOMPARE(f.date_input->input->text(), today);
    // The next date gets no default, unlike the follow-up date, and a save with it empty is
    // refused.
    QCOMPARE(f.next_input->input->text(), QString());
    QCOMPARE(f.counter_label->text(), QStringLiteral("0 / 1000"));
    QCOMPARE(form.windowTitle(), QStringLiteral("ثبت پیگیری جدید"));
}

void TestFollowUpForm::result_cap_data()
{
    QTest::addColumn<QString>("before");     // content already in the box
    QTest::addColumn<int>("position");       // where the cursor stands, in UTF-16 units
    QTest::addColumn<QString>("inserted");
    QTest::addColumn<bool>("typed");         // key by key (Latin-1 only) rather than pasted
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("counter");
    const QString a = QStringLiteral("a");
    QTest::newRow("short text") << QString() << 0 << QStringLiteral("سلام") << false << QStringLiteral("سلام")
                                << QStringLiteral("4 / 1000");
    QTest::newRow("emoji count once") << QString() << 0 << repeated(emoji, 3) << false << repeated(emoji, 3)
                                      << QStringLiteral("3 / 1000");
    // 1500 letters go in at once and the first 1000 stay; the paste is cut, not refused.
    QTest::newRow("paste of 1500") << QString() << 0 << repeated(a, 1500) << false << repeated(a, 1000)
                                   << QStringLiteral("1000 / 1000");
    // 1000 emoji are 2000 UTF-16 units, so a cap measured with `QString::size()` would wrongly cut
    // this text in half.
    QTest::newRow("1000 emoji fit") << QString() << 0 << repeated(emoji, 1000) << false << repeated(emoji, 1000)
                                    << QStringLiteral("1000 / 1000");
    // 999 letters, the emoji and "bc" make 1002 characters. The first 1000 end with the emoji, at
    // 1001 units; a cut at 1000 units would leave half of its surrogate pair.
    QTest::newRow("cut never splits a pair") << QString() << 0 << repeated(a, 999) + emoji + QStringLiteral("bc")
                                             << false << repeated(a, 999) + emoji << QStringLiteral("1000 / 1000");
    // The new letter stays where it was typed and the end pays for it: 500 + 1 + 500 is 1001, so
    // the last "c" goes and 499 remain.
    QTest::newRow("typing in the middle of a full result")
        << repeated(a, 500) + repeated(QStringLiteral("c"), 500) << 500 << QStringLiteral("b") << true
        << repeated(a, 500) + QStringLiteral("b") + repeated(QStringLiteral("c"), 499) << QStringLiteral("1000 / 1000");
    // Removing one character here means removing two units: 2000 + 1 becomes 1 + 999 * 2 = 1999.
    QTest::newRow("emoji typed into a full result drops the last emoji")
        << repeated(emoji, 1000) << 0 << QStringLiteral("x") << true << QStringLiteral("x") + repeated(emoji, 999)
        << QStringLiteral("1000 / 1000");
}

void TestFollowUpForm::result_cap()
{
    QFETCH(QString, before);
    QFETCH(int, position);
    QFETCH(QString, inserted);
    QFETCH(bool, typed);
    QFETCH(QString, after);
    QFETCH(QString, counter);
    FollowUpForm form(1);
    const form_fixture::FollowUpParts f(form);
    // The text goes in before the cursor is placed, because `setPlainText` replaces the document
    // and resets the cursor.
    f.result_input->setPlainText(before);
    QTextCursor cursor = f.result_input->textCursor();
    cursor.setPosition(position);
    // `textCursor()` returned a copy, so moving it has no effect on the box until it is set back.
    f.result_input->setTextCursor(cursor);
    // Typing passes through the key handling one character at a time, while `insertPlainText`
    // arrives as one change, as a paste does. The cap has to hold on both ways in.
    if (typed)
        QTest::keyClicks(f.result_input, inserted);
    else
        f.result_input->insertPlainText(inserted);
    QCOMPARE(f.result_input->toPlainText(), after);
    QCOMPARE(f.counter_label->text(), counter);
    // Sizes are in UTF-16 units, as cursor positions are. For the paste of 1500, 0 + 1500 > 1000,
    // so position 1000 is expected; for "سلام", 0 + 4 equals 4 and the check is skipped.
    if (before.size() + inserted.size() > after.size())   // cut: the cursor goes to the end
        QCOMPARE(f.result_input->textCursor().position(), int(after.size()));
}

void TestFollowUpForm::empty_next_date_warns()
{
    const int id = form_fixture::insert_full_task(task_type::call, QString(), QVariant());
    FollowUpForm form(id);
    const form_fixture::FollowUpParts f(form);
    f.person_input->setFocus();
    form.show();
    // Blanks alone must count as empty and bring the request for a date, not the message about an
    // invalid one.
    f.next_input->input->setText(QStringLiteral("   "));
    f.result_input->setPlainText(QStringLiteral("نتیجه"));
    // The spy has to exist before the next line, which already runs the save.
    QSignalSpy saved(&form, &FollowUpForm::saved);
    const form_fixture::DismissedSave boxes(form);
    QVERIFY(boxes.all_answered());
    QCOMPARE(boxes.seen().at(0).title, QStringLiteral("خطا"));
    QCOMPARE(boxes.seen().at(0).text, QStringLiteral("لطفاً تاریخ پیگیری بعدی را وارد کنید"));
    QCOMPARE(followup_count(), 0);
    QCOMPARE(saved.count(), 0);
    // A refused save costs the user nothing: the form stays open with the result text as typed.
    QVERIFY(form.isVisible());
    QCOMPARE(f.result_input->toPlainText(), QStringLiteral("نتیجه"));
}

void TestFollowUpForm::save_stores_row_and_moves_task()
{
    const int id = form_fixture::insert_full_task(task_type::letter, QStringLiteral("شرح"), QVariant());
    // Taken before the save, to be compared column by column at the end.
    const QVariantMap before = form_fixture::task(id);
    QCOMPARE(before.value("status").toString(), task_status::open);

    FollowUpForm form(id);
    const form_fixture::FollowUpParts f(form);
    f.person_input->setFocus();
    form.show();
    f.date_input->input->setText(QString());   // an empty follow-up date is allowed
    f.person_input->setText(QStringLiteral("  آقای احمدی "));
    f.result_input->setPlainText(QStringLiteral("قرار شد پاسخ بدهند.  \n\n"));
    f.next_input->input->setText(QStringLiteral(" 1405/10/10 "));
    // The sentence has 19 characters; two spaces and two newlines bring it to 23. The stored
    // result below is the trimmed one.
    QCOMPARE(f.counter_label->text(), QStringLiteral("23 / 1000"));   // trailing blanks count while in the box

    ModalAnswerer boxes;
    // The answer is queued first, because `save` does not return until its message box has been
    // closed.
    boxes.press(ok_text);
    int boxes_at_signal = -1;
    // Records how many boxes had been seen when the signal came. 1 means the success message was
    // answered before `saved` was emitted, and -1 would mean that the signal did not come at all.
    connect(&form, &FollowUpForm::saved, this, [&] { boxes_at_signal = int(boxes.seen().size()); });
    form.save();
    QVERIFY(boxes.all_answered());
    QCOMPARE(boxes.seen().at(0).title, QStringLiteral("موفق"));
    QCOMPARE(boxes.seen().at(0).text, QStringLiteral("پیگیری ثبت شد"));
    QCOMPARE(boxes_at_signal, 1);
    QVERIFY(!form.isVisible());

    QCOMPARE(followup_count(), 1);
    const QVariantMap followup = form_fixture::row(QStringLiteral("followups"), 1);
    QCOMPARE(followup.value("task_id").toInt(), id);
    // `toString()` gives an empty string for NULL too, so this separate check is what shows that
    // the empty date is stored as text.
    QVERIFY(!followup.value("follow_date").isNull());
    QCOMPARE(followup.value("follow_date").toString(), QString());
    QCOMPARE(followup.value("person").toString(), QStringLiteral("آقای احمدی"));
    QCOMPARE(followup.value("result").toString(), QStringLiteral("قرار شد پاسخ بدهند."));
    QCOMPARE(followup.value("next_follow_date").toString(), QStringLiteral("1405/10/10"));
    // The follow-up row itself reads open, while the task it belongs to moves to waiting just
    // below.
    QCOMPARE(followup.value("status").toString(), task_status::open);

    QVariantMap after = form_fixture::task(id);
    QCOMPARE(after.value("status").toString(), task_status::waiting);
    QCOMPARE(after.value("next_follow_date").toString(), QStringLiteral("1405/10/10"));
    // No other column of the task is touched, the done date included.
    after.remove("status");
    after.remove("next_follow_date");
    // Walks over whatever columns the row has, so a column added to the table later is covered
    // without a change here. The message names the column that differs.
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        QVERIFY2(it.value() == before.value(it.key()), qPrintable(it.key()));
}

void TestFollowUpForm::second_followup_moves_the_date_again()
{
    const int id = form_fixture::insert_full_task(task_type::call, QString(), QVariant());
    for (const QString &next : {QStringLiteral("1405/10/10"), QStringLiteral("1405/11/01")}) {
        // A new form each time round, since a successful save closes the form. In the second round
        // the task is already waiting, which must not stop the save.
        FollowUpForm form(id);
        const form_fixture::FollowUpParts f(form);
        f.next_input->input->setText(next);
        const form_fixture::ConfirmedSave boxes(form);
        QVERIFY(boxes.all_answered());
    }
    QCOMPARE(followup_count(), 2);
    QCOMPARE(form_fixture::task(id).value("status").toString(), task_status::waiting);
    // Both follow-ups stay on record, but the task carries the date of the latest one.
    QCOMPARE(form_fixture::task(id).value("next_follow_date").toString(), QStringLiteral("1405/11/01"));
}

void TestFollowUpForm::failure_in_second_statement_stores_neither()
{
    const int id = form_fixture::insert_full_task(task_type::call, QString(), QVariant());
    // From here on, updating the task fails. Adding the follow-up and moving the task must succeed
    // or fail together, or a follow-up would remain whose date the task does not know.
    form_fixture::make_task_updates_fail();
    FollowUpForm form(id);
    const form_fixture::FollowUpParts f(form);
    f.person_input->setFocus();
    form.show();
    f.result_input->setPlainText(QStringLiteral("نتیجه"));
    f.next_input->input->setText(QStringLiteral("1405/10/10"));
    QSignalSpy saved(&form, &FollowUpForm::saved);
    const form_fixture::DismissedSave boxes(form);
    QVERIFY(boxes.all_answered());
    QCOMPARE(boxes.seen().size(), size_t(1));
    QCOMPARE(boxes.seen().at(0).title, QStringLiteral("خطا"));
    // Checks just the fixed opening of the message, leaving the wording after it open.
    QVERIFY(boxes.seen().at(0).text.startsWith(QStringLiteral("ذخیره در پایگاه داده انجام نشد.")));
    QCOMPARE(followup_count(), 0);
    QCOMPARE(form_fixture::task(id).value("status").toString(), task_status::open);
    QCOMPARE(saved.count(), 0);
    QVERIFY(form.isVisible());
    QCOMPARE(f.result_input->toPlainText(), QStringLiteral("نتیجه"));
}

void TestFollowUpForm::missing_task_stores_nothing()
{
    // No task has this id. In SQL an update that matches no row is not an error, so the form has
    // to notice the missing task itself rather than wait for the database to complain.
    FollowUpForm form(77);
    const form_fixture::FollowUpParts f(form);
    f.person_input->setFocus();
    form.show();
    f.next_input->input->setText(QStringLiteral("1405/10/10"));
    QSignalSpy saved(&form, &FollowUpForm::saved);
    const form_fixture::DismissedSave boxes(form);
    QVERIFY(boxes.all_answered());
    QCOMPARE(boxes.seen().size(), size_t(1));
    QCOMPARE(boxes.seen().at(0).title, QStringLiteral("خطا"));
    QCOMPARE(boxes.seen().at(0).text, QStringLiteral("این کار دیگر وجود ندارد."));
    QCOMPARE(followup_count(), 0);
    QCOMPARE(saved.count(), 0);
    QVERIFY(form.isVisible());
}

void TestFollowUpForm::typed_dates_data()
{
    // A refused row names the field that the warning takes the user to; nothing is stored then.
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("next");
    QTest::addColumn<QString>("stored_date");
    QTest::addColumn<QString>("stored_next");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<QString>("focused");
    const QString none;
    // %1 is the text as the user typed it, so the warning quotes the faulty entry.
    const QString bad_date = QStringLiteral("تاریخ «%1» معتبر نیست. آن را به شکل 1405/09/29 بنویسید یا از تقویم انتخاب کنید.");
    QTest::newRow("Persian digits") << today << QStringLiteral("۱۴۰۵/۱۰/۰۱") << today << QStringLiteral("1405/10/01")
                                    << none << none;
    // These digits have other code points than the Persian ones in the row above; both sets must
    // be stored as ASCII digits, with slashes for dashes.
    QTest::newRow("Arabic-Indic digits and dashes") << QStringLiteral("١٤٠٥-٠٩-٢٨") << QStringLiteral("1405-10-01")
                                                    << QStringLiteral("1405/09/28") << QStringLiteral("1405/10/01")
                                                    << none << none;
    // The blanks go and the month is padded, 9 to 09, which gives the same text as `today`.
    QTest::newRow("no leading zeros, spaces") << QStringLiteral(" 1405/9/29 ") << QStringLiteral("1405/10/1")
                                              << today << QStringLiteral("1405/10/01") << none << none;
    QTest::newRow("leap day of a leap year") << today << QStringLiteral("1403/12/30") << today
                                             << QStringLiteral("1403/12/30") << none << none;
    // The first six months of the Jalali year have 31 days and the seventh has 30, so this date is
    // well formed but does not exist.
    QTest::newRow("impossible next date") << today << QStringLiteral("1405/07/31") << none << none
                                          << bad_date.arg(QStringLiteral("1405/07/31")) << QStringLiteral("nextInput");
    QTest::newRow("no leap day in 1404") << today << QStringLiteral("1404/12/30") << none << none
                                         << bad_date.arg(QStringLiteral("1404/12/30")) << QStringLiteral("nextInput");
    // The next date is valid here, so the warning must lead to the other field.
    QTest::newRow("a word as the follow-up date") << QStringLiteral("فردا") << QStringLiteral("1405/10/01") << none
                                                  << none << bad_date.arg(QStringLiteral("فردا"))
                                                  << QStringLiteral("dateInput");
    QTest::newRow("empty next date") << today << QString() << none << none
                                     << QStringLiteral("لطفاً تاریخ پیگیری بعدی را وارد کنید") << QStringLiteral("nextInput");
}

void TestFollowUpForm::typed_dates()
{
    QFETCH(QString, date);
    QFETCH(QString, next);
    QFETCH(QString, stored_date);
    QFETCH(QString, stored_next);
    QFETCH(QString, warning);
    QFETCH(QString, focused);
    const int id = form_fixture::insert_full_task(task_type::call, QString(), QVariant());
    FollowUpForm form(id);
    const form_fixture::FollowUpParts f(form);
    // The smallest size, so that the lower fields lie below the fold until the form scrolls.
    QVERIFY(form_fixture::show_at(form, form.minimumSize()));
    f.date_input->input->setText(date);
    f.next_input->input->setText(next);
    f.result_input->setPlainText(QStringLiteral("پاسخ داده شد"));

    // An empty warning marks a row that must be saved; the other rows go on to the refusal checks
    // after this block.
    if (warning.isEmpty()) {
        const form_fixture::ConfirmedSave boxes(form);
        QVERIFY(boxes.all_answered());
        QCOMPARE(boxes.seen().at(0).title, QStringLiteral("موفق"));
        Connection db;
        QCOMPARE(db.scalar(QStringLiteral("SELECT follow_date FROM followups WHERE task_id = ?"), {id}).toString(),
                 stored_date);
        QCOMPARE(db.scalar(QStringLiteral("SELECT next_follow_date FROM followups WHERE task_id = ?"), {id}).toString(),
                 stored_next);
        QCOMPARE(form_fixture::task(id).value("next_follow_date").toString(), stored_next);
        const int followup_id = db.scalar(QStringLiteral("SELECT id FROM followups WHERE task_id = ?"), {id}).toInt();
        QCOMPARE(form_fixture::off_form_column(form_fixture::row(QStringLiteral("followups"), followup_id)), QString());
        return;
    }
    const form_fixture::DismissedSave boxes(form);
    QVERIFY(boxes.all_answered());
    QCOMPARE(boxes.seen().size(), size_t(1));
    QCOMPARE(boxes.seen().at(0).title, QStringLiteral("خطا"));
    QCOMPARE(boxes.seen().at(0).text, warning);
    QCOMPARE(followup_count(), 0);
    // The date that `insert_full_task` gave the task, still in place.
    QCOMPARE(form_fixture::task(id).value("next_follow_date").toString(), QStringLiteral("1405/02/15"));
    auto *field = form.findChild<DateInput *>(focused);
    QVERIFY(form_fixture::has_focus(form, field));
    // Focus alone is not enough: at the smallest size the field may be scrolled out of sight, so
    // the form must also bring it into view.
    QVERIFY(form_fixture::in_view(f.scroll, field));
    // Taking the user back to the field must not pop up its calendar.
    QVERIFY(!field->calendar_is_open());
}

void TestFollowUpForm::next_date_in_view_data()
{
    QTest::addColumn<QRect>("available");
    // The area a window may use on the screen. The taskbar rows take 40 pixels off the height: 768
    // becomes 728, and 1080 becomes 1040.
    QTest::newRow("1366x768, no taskbar") << QRect(0, 0, 1366, 768);
    QTest::newRow("1366x768 with a taskbar") << QRect(0, 0, 1366, 728);
    QTest::newRow("1920x1080, no taskbar") << QRect(0, 0, 1920, 1080);
    QTest::newRow("1920x1080 with a taskbar") << QRect(0, 0, 1920, 1040);
}

void TestFollowUpForm::next_date_in_view()
{
    QFETCH(QRect, available);
    // The shipped fonts and application style sheet, as start-up applies them.
    const QFont font = QApplication::font();
    test_env::use_resources(test_env::source_dir());
    apply_application_look(*qApp);
    // The application object is shared by all tests in this program, and a failed check returns
    // early, so the look is put back by a scope guard. It is declared before the form, so the form
    // is destroyed first.
    auto restore = qScopeGuard([&] {
        qApp->setStyleSheet(QString());
        QApplication::setFont(font);
        test_env::use_resources(QDir::currentPath());
    });
    FollowUpForm form(1);
    const form_fixture::FollowUpParts f(form);
    QVERIFY(form_fixture::show_at(form, FollowUpForm::sizing.initial_size(available)));
    // Still at the top: the field must be visible without any scrolling, not because the form
    // scrolled to it.
    QCOMPARE(f.scroll->verticalScrollBar()->value(), 0);
    QVERIFY(form_fixture::in_view(f.scroll, f.next_input));
}

void TestFollowUpForm::next_follow_up_hour_data()
{
    // The task's hour before is 08:00; `typed` goes into the hour field of the next follow-up.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");    // the task's hour afterwards
    QTest::addColumn<QString>("warning");   // empty when the save goes through
    QTest::newRow("Persian digits, unpadded") << QStringLiteral("۹:۳۰") << QStringLiteral("09:30") << QString();
    // Saving with an empty hour clears the 08:00, which belonged to the date that is being
    // replaced.
    QTest::newRow("no hour: the old one went with the old date") << QString() << QString() << QString();
    // 99 minutes is refused, and the task keeps its 08:00.
    QTest::newRow("an hour that does not exist")
        << QStringLiteral("7:99") << QStringLiteral("08:00")
        << QStringLiteral("ساعت «7:99» معتبر نیست. آن را به شکل 14:30 بنویسید.");
}

void TestFollowUpForm::next_follow_up_hour()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(QString, warning);
    const int id = form_fixture::insert_full_task(task_type::call, QString(), QVariant());
    {
        // Committed and closed in a block of its own, so that the form finds the hour in the
        // database.
        Connection db;
        db.exec(QStringLiteral("UPDATE tasks SET follow_time = '08:00' WHERE id = ?"), {id});
        db.commit();
    }
    FollowUpForm form(id);
    const form_fixture::FollowUpParts f(form);
    QVERIFY(form_fixture::show_at(form, form.minimumSize()));
    QCOMPARE(form_fixture::label_of(form, f.next_time_input)->text(), QStringLiteral("ساعت پیگیری"));
    f.next_input->input->setText(QStringLiteral("1405/10/01"));
    f.next_time_input->setText(typed);

    if (warning.isEmpty()) {
        const form_fixture::ConfirmedSave boxes(form);
        QVERIFY(boxes.all_answered());
        QCOMPARE(followup_count(), 1);
    } else {
        const form_fixture::DismissedSave boxes(form);
        QVERIFY(boxes.all_answered());
        QCOMPARE(boxes.seen().at(0).text, warning);
        QCOMPARE(followup_count(), 0);
        QVERIFY(form_fixture::has_focus(form, f.next_time_input));
    }
    const QVariant hour = form_fixture::task(id).value("follow_time");
    // A cleared hour is an empty text and not NULL, which the string comparison alone would not
    // tell apart.
    QVERIFY(!hour.isNull());
    QCOMPARE(hour.toString(), stored);
}

KAVIMOR_TEST_MAIN(TestFollowUpForm)
#include "tst_followup_form.moc"
