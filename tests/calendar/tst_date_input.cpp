/*
 * Drives the date field in its three variants and checks when it opens the calendar, what a pick
 * writes and which signals follow. Opening the calendar blocks until the dialog closes, so the
 * tests queue their answers in a ModalAnswerer first and look at the field once the call has
 * returned. The dialog can be reached by the button, by a click or focus in the line edit, or by
 * open_calendar(), and an open flag keeps these from stacking a second one. The clock is pinned
 * before each test, because the month the dialog opens on depends on it.
 */
#include "calendar/date_input.h"
#include "calendar/jalali_calendar.h"
#include "store/clock.h"
#include "support/modal.h"
#include "support/test_env.h"

#include <QApplication>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <stdexcept>

using Variant = DateInput::Variant;
// Needed for the variant columns of the tables. It stands outside the unnamed namespace because
// the macro specialises a Qt template at global scope.
Q_DECLARE_METATYPE(DateInput::Variant)

namespace {

// 1405/03/01: the dialog opens on month 3 of 1405, so day 5 is "1405/03/05".
const QDateTime pinned_now(QDate(2026, 5, 22), QTime(10, 0));
const QString picked_date = QStringLiteral("1405/03/05");

// The cast is unchecked, so this may be queued only where the next modal window is the calendar.
void pick_day_5(QWidget *modal) { static_cast<JalaliCalendar *>(modal)->select_day(5); }

// A stand-in for a form: a line edit before the date field, so that Tab can move into it.
struct FormWindow {
    QWidget window;
    // Both children are handed to the window through its layout, so the window deletes them and
    // these pointers own nothing.
    QLineEdit *before = nullptr;
    DateInput *field = nullptr;

    explicit FormWindow(Variant variant)
    {
        auto *layout = new QVBoxLayout(&window);
        before = new QLineEdit;
        field = new DateInput(variant);
        layout->addWidget(before);
        layout->addWidget(field);
        window.setLayoutDirection(Qt::RightToLeft);
        window.show();
    }

    // Returns the result instead of checking it here, so that a QVERIFY in the test can stop the
    // test itself. A widget reports hasFocus() only while its window is active, so the focus tests
    // call this first.
    bool activate()
    {
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }
};

// For tests whose expectation is the same for the three variants. It adds the column as well as
// the rows, so a data function that needs further columns builds its own table.
void add_variant_rows()
{
    QTest::addColumn<Variant>("variant");
    QTest::newRow("new task") << Variant::new_task;
    QTest::newRow("edit") << Variant::edit;
    QTest::newRow("follow-up") << Variant::follow_up;
}

} // namespace

class TestDateInput : public QObject {
    Q_OBJECT
private slots:
    void init() { app_clock::set_now(pinned_now); }
    void cleanup() { app_clock::reset(); }

    void variants_data();
    void variants();
    void text_is_trimmed();
    void rejecting_leaves_field_untouched_data();
    void rejecting_leaves_field_untouched();
    void pick_writes_date_data();
    void pick_writes_date();
    void no_second_dialog_while_open_data();
    void no_second_dialog_while_open();
    void failure_still_clears_the_flag();
    void focus_reasons_data();
    void focus_reasons();
    void one_dialog_per_entry_data();
    void one_dialog_per_entry();
    void window_activation_opens_nothing_data();
    void window_activation_opens_nothing();
    void focus_after_a_warning_opens_nothing_data();
    void focus_after_a_warning_opens_nothing();
};

void TestDateInput::variants_data()
{
    QTest::addColumn<Variant>("variant");
    QTest::addColumn<QString>("container");
    QTest::addColumn<QString>("line_edit");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("height");
    QTest::addColumn<QSize>("button_size");
    QTest::addColumn<QString>("placeholder");
    QTest::addColumn<bool>("signals_typing");
    // Only this variant names its container and reports text changes through date_changed. It also
    // keeps its own placeholder, although the test passes another one to the constructor.
    QTest::newRow("new task") << Variant::new_task << "dateInputWidget" << "dateLineEdit" << "dateCalendarButton"
                              << 44 << QSize(46, 44) << "1405/06/01" << true;
    // An empty container name means that the widget's object name is left unset.
    QTest::newRow("edit") << Variant::edit << "" << "editDateInput" << "editCalendarButton" << 46 << QSize(48, 46)
                          << "انتخاب مهلت نهایی ..." << false;
    QTest::newRow("follow-up") << Variant::follow_up << "" << "followDateInput" << "followCalendarButton" << 46
                               << QSize(48, 46) << "انتخاب مهلت نهایی ..." << false;
}

void TestDateInput::variants()
{
    QFETCH(Variant, variant);
    QFETCH(QString, container);
    QFETCH(QString, line_edit);
    QFETCH(QString, button);
    QFETCH(int, height);
    QFETCH(QSize, button_size);
    QFETCH(QString, placeholder);
    QFETCH(bool, signals_typing);

    DateInput field(variant, QStringLiteral("1405/01/02"), QStringLiteral("انتخاب مهلت نهایی ..."));
    QCOMPARE(field.objectName(), container);
    QCOMPARE(field.input->objectName(), line_edit);
    QCOMPARE(field.calendar_button->objectName(), button);
    QCOMPARE(field.btn, field.calendar_button);
    QCOMPARE(field.input->minimumHeight(), height);
    QCOMPARE(field.calendar_button->minimumSize(), button_size);
    QCOMPARE(field.calendar_button->maximumSize(), button_size);
    QCOMPARE(field.calendar_button->text(), QStringLiteral("📅"));
    QCOMPARE(field.input->placeholderText(), placeholder);
    QCOMPARE(field.input->text(), QStringLiteral("1405/01/02"));
    QVERIFY(field.styleSheet().isEmpty());
    QVERIFY(!field.calendar_is_open());

    // The spy starts after construction, so the initial text is not counted. setText() changes the
    // text without a key press, so the signal of the new-task variant must follow changes made by
    // code too.
    QSignalSpy changed(&field, &DateInput::date_changed);
    field.input->setText(QStringLiteral("1405/01/03"));
    QCOMPARE(changed.count(), signals_typing ? 1 : 0);
}

void TestDateInput::text_is_trimmed()
{
    DateInput field(Variant::new_task);
    QCOMPARE(field.text(), QString());
    QSignalSpy changed(&field, &DateInput::date_changed);
    // Each key press changes the text and so emits once, which is why only the last emission is
    // compared. The signal carries the text as typed, spaces included, while text() trims it.
    QTest::keyClicks(field.input, QStringLiteral("  1405/3/5 "));
    QCOMPARE(field.text(), QStringLiteral("1405/3/5"));
    QCOMPARE(changed.last().at(0).toString(), QStringLiteral("  1405/3/5 "));
}

void TestDateInput::rejecting_leaves_field_untouched_data() { add_variant_rows(); }

void TestDateInput::rejecting_leaves_field_untouched()
{
    QFETCH(Variant, variant);
    DateInput field(variant, QStringLiteral("1405/01/02"));
    QSignalSpy changed(&field, &DateInput::date_changed);
    // The edit and follow-up variants do not pass text changes on, so a zero from date_changed
    // alone would prove little for them; the line edit's own signal shows that nothing was
    // written.
    QSignalSpy edited(field.input, &QLineEdit::textChanged);

    ModalAnswerer answers;
    answers.reject();
    field.calendar_button->click();
    QVERIFY(answers.all_answered());
    QCOMPARE(answers.seen().size(), size_t(1));
    QCOMPARE(answers.seen().at(0).title, QStringLiteral("انتخاب تاریخ"));
    QCOMPARE(field.input->text(), QStringLiteral("1405/01/02"));
    QCOMPARE(changed.count(), 0);
    QCOMPARE(edited.count(), 0);
    QVERIFY(!field.calendar_is_open());
    // The calendar is created as a child of the field, so one left behind after closing would pile
    // up here with every opening.
    QVERIFY(field.findChildren<JalaliCalendar *>().isEmpty());
}

void TestDateInput::pick_writes_date_data()
{
    QTest::addColumn<Variant>("variant");
    QTest::addColumn<QString>("held");
    QTest::addColumn<int>("emitted");
    // One emission comes from the text change and one from the pick itself, which makes two.
    QTest::newRow("new task, empty field") << Variant::new_task << "" << 2;
    // Setting a line edit to the text it already holds emits no change, so only the emission for
    // the pick remains.
    QTest::newRow("new task, same date held") << Variant::new_task << "1405/03/05" << 1;
    // The same day, but a different string: "1405/3/5" becomes "1405/03/05", so the text change
    // counts again.
    QTest::newRow("new task, same day unpadded") << Variant::new_task << "1405/3/5" << 2;
    QTest::newRow("edit") << Variant::edit << "" << 0;
    QTest::newRow("follow-up, same date held") << Variant::follow_up << "1405/03/05" << 0;
}

void TestDateInput::pick_writes_date()
{
    QFETCH(Variant, variant);
    QFETCH(QString, held);
    QFETCH(int, emitted);

    DateInput field(variant, held);
    QSignalSpy changed(&field, &DateInput::date_changed);
    QSignalSpy picked(&field, &DateInput::date_picked);
    ModalAnswerer answers;
    answers.act(pick_day_5);
    field.open_calendar();
    QVERIFY(answers.all_answered());
    QCOMPARE(field.input->text(), picked_date);
    QCOMPARE(changed.count(), emitted);
    // Every copy tells of the pick itself once, whatever the field held.
    QCOMPARE(picked.count(), 1);
    QCOMPARE(picked.at(0).at(0).toString(), picked_date);
    // Neither emission may carry an empty or half-written text, as would happen if the field were
    // cleared before the date is written.
    for (const QList<QVariant> &arguments : changed)
        QCOMPARE(arguments.at(0).toString(), picked_date);
    QVERIFY(!field.calendar_is_open());
}

void TestDateInput::no_second_dialog_while_open_data() { add_variant_rows(); }

void TestDateInput::no_second_dialog_while_open()
{
    QFETCH(Variant, variant);
    DateInput field(variant);
    // The values are noted while the dialog is open and checked after it has closed, so a failed
    // check cannot leave the dialog running.
    int dialogs_while_open = 0;
    bool flag_while_open = false;

    ModalAnswerer answers;
    answers.act([&](QWidget *modal) {
        flag_while_open = field.calendar_is_open();
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        // sendEvent() hands the event straight to the line edit, past the blocking of input that a
        // modal dialog brings. The field's own flag is therefore what has to stop a second
        // calendar.
        QApplication::sendEvent(field.input, &press);
        QFocusEvent tab_in(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(field.input, &tab_in);
        field.calendar_button->click();
        field.open_calendar();
        dialogs_while_open = int(field.findChildren<JalaliCalendar *>().size());
        // Closes the first dialog, without which open_calendar() below would not return.
        static_cast<JalaliCalendar *>(modal)->reject();
    });
    answers.reject();   // closes a second dialog, should one appear
    field.open_calendar();

    QVERIFY(flag_while_open);
    QCOMPARE(dialogs_while_open, 1);
    QCOMPARE(answers.seen().size(), size_t(1));
    QVERIFY(!field.calendar_is_open());
}

void TestDateInput::failure_still_clears_the_flag()
{
    // Already holds the date that will be picked, so writing it emits no text change.
    DateInput field(Variant::new_task, picked_date);
    // Only the emission after the pick reaches the form's slot: the text itself does not change.
    connect(&field, &DateInput::date_changed, &field, [] { throw std::runtime_error("form failed"); });

    ModalAnswerer answers;
    // Answers are used in the order queued: the pick for the first opening, the reject for the
    // second.
    answers.act(pick_day_5).reject();
    field.open_calendar();
    // The call above has no try block, so the form's exception must not escape from
    // open_calendar() either.
    QVERIFY(!field.calendar_is_open());
    // A flag left set would make this call return without a dialog, and the count below would be 1
    // instead of 2.
    field.open_calendar();
    QVERIFY(answers.all_answered());
    QCOMPARE(answers.seen().size(), size_t(2));
}

void TestDateInput::focus_reasons_data()
{
    QTest::addColumn<Variant>("variant");
    // Held as int, which needs no metatype declaration, and turned back into a Qt::FocusReason in
    // the test.
    QTest::addColumn<int>("reason");
    QTest::addColumn<bool>("opens");
    QTest::newRow("new task, Tab") << Variant::new_task << int(Qt::TabFocusReason) << true;
    QTest::newRow("new task, Backtab") << Variant::new_task << int(Qt::BacktabFocusReason) << true;
    // Mouse focus alone opens nothing here; a real click on this variant still opens the calendar,
    // as one_dialog_per_entry() shows, because the press is answered as well.
    QTest::newRow("new task, mouse") << Variant::new_task << int(Qt::MouseFocusReason) << false;
    QTest::newRow("new task, shortcut") << Variant::new_task << int(Qt::ShortcutFocusReason) << false;
    QTest::newRow("new task, window activation") << Variant::new_task << int(Qt::ActiveWindowFocusReason) << false;
    QTest::newRow("new task, other") << Variant::new_task << int(Qt::OtherFocusReason) << false;
    QTest::newRow("edit, Tab") << Variant::edit << int(Qt::TabFocusReason) << true;
    QTest::newRow("edit, mouse") << Variant::edit << int(Qt::MouseFocusReason) << true;
    QTest::newRow("edit, other") << Variant::edit << int(Qt::OtherFocusReason) << true;
    // Returning to the window must stay without effect even in the variants that answer other
    // focus reasons; otherwise closing the calendar would open it again.
    QTest::newRow("edit, window activation") << Variant::edit << int(Qt::ActiveWindowFocusReason) << false;
    QTest::newRow("follow-up, shortcut") << Variant::follow_up << int(Qt::ShortcutFocusReason) << true;
    QTest::newRow("follow-up, window activation") << Variant::follow_up << int(Qt::ActiveWindowFocusReason) << false;
}

void TestDateInput::focus_reasons()
{
    QFETCH(Variant, variant);
    QFETCH(int, reason);
    QFETCH(bool, opens);

    DateInput field(variant);
    ModalAnswerer answers;
    answers.reject();
    QFocusEvent focus_in(QEvent::FocusIn, Qt::FocusReason(reason));
    // The event is delivered directly, so the reason is exactly the one in the row and no visible
    // or active window is needed. Any dialog has come and gone by the time this returns.
    QApplication::sendEvent(field.input, &focus_in);
    // The queued reject stays unused in the rows that open nothing, so the number of dialogs is
    // compared instead of all_answered().
    QCOMPARE(answers.seen().size(), size_t(opens ? 1 : 0));
    QVERIFY(!field.calendar_is_open());
}

void TestDateInput::one_dialog_per_entry_data()
{
    QTest::addColumn<Variant>("variant");
    QTest::addColumn<bool>("by_tab");
    QTest::newRow("new task, Tab") << Variant::new_task << true;
    QTest::newRow("new task, click") << Variant::new_task << false;
    QTest::newRow("edit, Tab") << Variant::edit << true;
    QTest::newRow("edit, click") << Variant::edit << false;
    QTest::newRow("follow-up, Tab") << Variant::follow_up << true;
    QTest::newRow("follow-up, click") << Variant::follow_up << false;
}

// Entering the field opens the calendar once; closing it gives the form window the focus back,
// which must not bring the calendar back.
void TestDateInput::one_dialog_per_entry()
{
    QFETCH(Variant, variant);
    QFETCH(bool, by_tab);

    FormWindow form(variant);
    QVERIFY(form.activate());
    // Puts the focus just before the field, so that one Tab moves into its line edit.
    form.before->setFocus();
    QVERIFY(form.before->hasFocus());

    ModalAnswerer answers;
    // The two rejects are spares: a calendar that came back would be closed by them and show up as
    // a wrong count instead of blocking the test.
    answers.act(pick_day_5).reject().reject();
    // A click brings both a focus change and a mouse press. The edit and follow-up variants answer
    // mouse focus too, so this path checks that the two together still give one dialog.
    if (by_tab)
        QTest::keyClick(form.before, Qt::Key_Tab);
    else
        QTest::mouseClick(form.field->input, Qt::LeftButton);
    QCOMPARE(answers.seen().size(), size_t(1));
    QCOMPARE(form.field->input->text(), picked_date);

    // The desktop gives the form the activation back when a modal dialog closes; the offscreen
    // test platform does not, so do it here.
    QVERIFY(form.activate());
    // Getting the focus back may take further events, so it is waited for; only then does the
    // count show whether the return opened anything.
    QTRY_VERIFY(form.field->input->hasFocus());
    QCOMPARE(answers.seen().size(), size_t(1));
}

void TestDateInput::window_activation_opens_nothing_data() { add_variant_rows(); }

// The field holds the focus while the user goes to another window and comes back.
void TestDateInput::window_activation_opens_nothing()
{
    QFETCH(Variant, variant);
    FormWindow form(variant);
    QVERIFY(form.activate());
    QWidget elsewhere;
    elsewhere.show();

    ModalAnswerer answers;
    answers.reject().reject();   // the second closes a dialog that should not appear
    form.field->input->setFocus(Qt::ShortcutFocusReason);
    // The shortcut focus opens the calendar in some variants and not in the new-task one, so the
    // count so far is taken as the starting point instead of a fixed number.
    const size_t opened_by_shortcut = answers.seen().size();

    elsewhere.activateWindow();
    // The form must really have lost the activation, or coming back would cause no focus event and
    // the test would prove nothing.
    QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
    QVERIFY(form.activate());
    QTRY_VERIFY(form.field->input->hasFocus());
    QCOMPARE(answers.seen().size(), opened_by_shortcut);
}

void TestDateInput::focus_after_a_warning_opens_nothing_data() { add_variant_rows(); }

// A form moves the focus into the field it warned about; the calendar must not cover the warning's
// point, whichever focus the variant otherwise answers with the calendar.
void TestDateInput::focus_after_a_warning_opens_nothing()
{
    QFETCH(Variant, variant);
    FormWindow form(variant);
    QVERIFY(form.activate());
    form.before->setFocus();
    ModalAnswerer answers;
    answers.reject();   // closes a dialog that should not appear
    // A plain setFocus() gives Qt::OtherFocusReason, which the edit variant answers with its
    // calendar, so the form has to use focus_field() for this move.
    form.field->focus_field();
    QTRY_VERIFY(form.field->input->hasFocus());
    QCOMPARE(answers.seen().size(), size_t(0));
    // The field still opens its calendar for the user's own moves.
    QTest::mouseClick(form.field->calendar_button, Qt::LeftButton);
    // The reject queued above was not needed for the focus move and closes this dialog. The count
    // going from 0 to 1 shows that the suppression did not outlast that move.
    QCOMPARE(answers.seen().size(), size_t(1));
}

KAVIMOR_TEST_MAIN(TestDateInput)
#include "tst_date_input.moc"
