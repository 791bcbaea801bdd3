/*
 * Drives the recurrence field of TaskForm and EditTask through their named child widgets, saves
 * the form, and compares the recurrence column in the database with the expected rule text. Data
 * tables carry a Choice, which choose() turns into widget settings; a Choice without a kind leaves
 * the field as the form opened it. The edit cases first plant a stored rule by SQL, so the same
 * path is checked from loading to writing back. Message boxes met while saving are answered by the
 * form_fixture helpers, so their constructors take the form only once it is filled in.
 */
#include "form_fixture.h"
#include "forms/edit_task.h"
#include "forms/recurrence_input.h"
#include "forms/task_form.h"
#include "store/vocabulary.h"
#include "support/modal.h"
#include "support/test_env.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>

namespace {

using form_fixture::part;

// Sets the "تکرار" field of `form` as a user would: the kind by its text, then its controls.
// `weekdays` are the weekdays to check (Saturday 0), every other unchecked.
struct Choice {
    // Left empty, it tells the test functions to skip choose() altogether, which is how the
    // untouched rows work.
    QString kind;
    QList<int> weekdays = {};
    // Zero in this and the next two fields means "leave that control alone"; real values start at
    // 1. The month is 1-based as well, so 12 becomes list index 11.
    int month_day = 0;
    int month = 0;
    int interval = 0;
};

void choose(QWidget &form, const Choice &choice)
{
    part<QComboBox>(form, QStringLiteral("recurrenceKind"))->setCurrentText(choice.kind);
    // Goes through all seven boxes, not just the wanted ones, because the form may open with a
    // weekday already checked.
    for (int d = 0; d < 7; ++d)
        part<QCheckBox>(form, QStringLiteral("recurrenceWeekday%1").arg(d))->setChecked(choice.weekdays.contains(d));
    // The month goes in before the day because it limits the yearly day field: with month 7
    // chosen, a day of 31 ends up as 30.
    if (choice.month)
        part<QComboBox>(form, QStringLiteral("recurrenceMonth"))->setCurrentIndex(choice.month - 1);
    // The monthly and yearly kinds have separate day boxes. Both get the number, so one Choice
    // member serves either kind.
    if (choice.month_day) {
        part<QSpinBox>(form, QStringLiteral("recurrenceMonthDay"))->setValue(choice.month_day);
        part<QSpinBox>(form, QStringLiteral("recurrenceYearDay"))->setValue(choice.month_day);
    }
    if (choice.interval)
        part<QSpinBox>(form, QStringLiteral("recurrenceInterval"))->setValue(choice.interval);
}

// NULL and an empty text both come out as an empty string here; a test that must tell them apart
// reads the QVariant itself.
QString stored_rule(int id) { return form_fixture::task(id).value("recurrence").toString(); }

} // namespace

// Lets QTest carry a Choice in a data column. The macro specializes a Qt template, so it has to
// stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Choice)

class TestRecurrenceField : public QObject {
    Q_OBJECT
private slots:
    void init() { form_fixture::start_case(); }
    // QTest calls this after each data row, failed ones included, so a clock setting does not
    // reach the next row.
    void cleanup() { app_clock::reset(); }

    void new_task_stores_the_rule_data();
    void new_task_stores_the_rule();
    void starts_from_the_form_s_day();
    void weekly_without_a_weekday_is_refused();
    void edit_loads_and_writes_the_rule_data();
    void edit_loads_and_writes_the_rule();
};

void TestRecurrenceField::new_task_stores_the_rule_data()
{
    QTest::addColumn<Choice>("choice");
    QTest::addColumn<QString>("stored");
    QTest::newRow("none, the default") << Choice{} << QString();
    QTest::newRow("every day") << Choice{.kind = QStringLiteral("هر روز")} << QStringLiteral("daily");
    // The weekdays are given out of order, since choose() only asks whether a day is contained;
    // the stored rule still lists them in week order.
    QTest::newRow("Saturday and Tuesday")
        << Choice{.kind = QStringLiteral("هر هفته"), .weekdays = {3, 0}} << QStringLiteral("weekly sat,tue");
    QTest::newRow("month day 31") << Choice{.kind = QStringLiteral("هر ماه"), .month_day = 31}
                                  << QStringLiteral("monthly 31");
    QTest::newRow("30 Esfand") << Choice{.kind = QStringLiteral("هر سال"), .month_day = 30, .month = 12}
                               << QStringLiteral("yearly 12/30");
    // Mehr has no 31st: the day field goes no further than 30.
    QTest::newRow("Mehr's last day") << Choice{.kind = QStringLiteral("هر سال"), .month_day = 31, .month = 7}
                                     << QStringLiteral("yearly 07/30");
    QTest::newRow("every 10 days") << Choice{.kind = QStringLiteral("هر چند روز یک بار"), .interval = 10}
                                   << QStringLiteral("every 10 days");
}

void TestRecurrenceField::new_task_stores_the_rule()
{
    QFETCH(Choice, choice);
    QFETCH(QString, stored);
    TaskForm form;
    part<QLineEdit>(form, QStringLiteral("titleInput"))->setText(QStringLiteral("جلسه هفتگی"));
    if (!choice.kind.isEmpty())
        choose(form, choice);
    form_fixture::ConfirmedSave save(form);
    QVERIFY(save.all_answered());
    QCOMPARE(stored_rule(form_fixture::last_task_id()), stored);
}

void TestRecurrenceField::starts_from_the_form_s_day()
{
    // Opened on Tuesday 1405/10/01: a weekly rule starts on Tuesday, a monthly one on the 1st.
    TaskForm form(QStringLiteral("1405/10/01"));
    part<QLineEdit>(form, QStringLiteral("titleInput"))->setText(QStringLiteral("گزارش"));
    // Sets the kind directly. choose() with no weekdays would uncheck the very day that the form
    // filled in from its date.
    part<QComboBox>(form, QStringLiteral("recurrenceKind"))->setCurrentText(QStringLiteral("هر هفته"));
    form_fixture::ConfirmedSave save(form);
    QCOMPARE(stored_rule(form_fixture::last_task_id()), QStringLiteral("weekly tue"));
}

void TestRecurrenceField::weekly_without_a_weekday_is_refused()
{
    TaskForm form;
    part<QLineEdit>(form, QStringLiteral("titleInput"))->setText(QStringLiteral("جلسه"));
    // With no weekdays in the Choice, choose() clears the preselected day too, which leaves the
    // weekly rule empty.
    choose(form, {.kind = QStringLiteral("هر هفته")});
    form_fixture::DismissedSave save(form);
    QVERIFY(save.all_answered());
    QCOMPARE(save.seen().at(0).title, QStringLiteral("خطا"));
    QCOMPARE(save.seen().at(0).text, QStringLiteral("برای تکرار هر هفته، دست‌کم یک روز هفته را انتخاب کنید"));
    QCOMPARE(form_fixture::count(QStringLiteral("tasks")), 0);
    // focusWidget() names the child that last received the focus within the form, so it works
    // though the form was never shown or activated.
    QCOMPARE(form.focusWidget(), part<QCheckBox>(form, QStringLiteral("recurrenceWeekday0")));
}

void TestRecurrenceField::edit_loads_and_writes_the_rule_data()
{
    // A QVariant, not a QString, so that a row can tell NULL from an empty text.
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("shown");    // the kind the form shows
    QTest::addColumn<Choice>("choice");    // no kind: left as loaded
    QTest::addColumn<QVariant>("written");
    QTest::newRow("weekly, untouched") << QVariant(QStringLiteral("weekly sat,tue")) << QStringLiteral("هر هفته")
                                       << Choice{} << QVariant(QStringLiteral("weekly sat,tue"));
    QTest::newRow("weekly, a day added")
        << QVariant(QStringLiteral("weekly sat,tue")) << QStringLiteral("هر هفته")
        << Choice{.kind = QStringLiteral("هر هفته"), .weekdays = {0, 3, 5}} << QVariant(QStringLiteral("weekly sat,tue,thu"));
    // Stopping a rule writes an empty text, not NULL: a QVariant that holds a QString is not null,
    // even when the string is.
    QTest::newRow("yearly, stopped") << QVariant(QStringLiteral("yearly 12/30")) << QStringLiteral("هر سال")
                                     << Choice{.kind = QStringLiteral("بدون تکرار")} << QVariant(QString());
    QTest::newRow("none (NULL), untouched, stays NULL") << QVariant() << QStringLiteral("بدون تکرار") << Choice{}
                                                        << QVariant();
    // A rule this program does not read shows as none and stays as stored.
    QTest::newRow("unreadable, untouched") << QVariant(QStringLiteral("hourly")) << QStringLiteral("بدون تکرار")
                                           << Choice{} << QVariant(QStringLiteral("hourly"));
    QTest::newRow("none, made monthly") << QVariant() << QStringLiteral("بدون تکرار")
                                        << Choice{.kind = QStringLiteral("هر ماه"), .month_day = 5}
                                        << QVariant(QStringLiteral("monthly 5"));
}

void TestRecurrenceField::edit_loads_and_writes_the_rule()
{
    QFETCH(QVariant, stored);
    QFETCH(QString, shown);
    QFETCH(Choice, choice);
    QFETCH(QVariant, written);
    const int id = form_fixture::insert_full_task(task_type::meeting, QString(), QVariant());
    {
        // The rule goes in by SQL because the form could not produce values such as "hourly". It
        // must be committed before EditTask is built, and the block ends the connection by then.
        Connection db(Connection::Mode::write);
        db.exec(QStringLiteral("UPDATE tasks SET recurrence = ? WHERE id = ?"), {stored, id});
        db.commit();
    }
    EditTask form(id);
    QCOMPARE(part<QComboBox>(form, QStringLiteral("recurrenceKind"))->currentText(), shown);
    // Both weekly rows store "weekly sat,tue", hence boxes 0 and 3 checked and 1 not. A row with
    // other weekdays would need other checks here.
    if (stored.toString().startsWith(QLatin1String("weekly"))) {
        QVERIFY(part<QCheckBox>(form, QStringLiteral("recurrenceWeekday0"))->isChecked());
        QVERIFY(!part<QCheckBox>(form, QStringLiteral("recurrenceWeekday1"))->isChecked());
        QVERIFY(part<QCheckBox>(form, QStringLiteral("recurrenceWeekday3"))->isChecked());
    }
    if (!choice.kind.isEmpty())
        choose(form, choice);
    // Another field changes too, so a save goes through either way.
    part<QLineEdit>(form, QStringLiteral("senderInput"))->setText(QStringLiteral("دفتر"));
    form_fixture::ConfirmedSave save(form);
    QVERIFY(save.all_answered());
    const QVariant after = form_fixture::task(id).value("recurrence");
    // Compared apart from the text, because toString() makes NULL and an empty text equal.
    QCOMPARE(after.isNull(), written.isNull());
    QCOMPARE(after.toString(), written.toString());
}

KAVIMOR_TEST_MAIN(TestRecurrenceField)
#include "tst_recurrence_field.moc"
