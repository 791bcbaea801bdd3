// The keyboard in the entry forms and the main page: the shortcuts, Escape, and the tab order.
#include "calendar/date_input.h"
#include "calendar/jalali_calendar.h"
#include "dashboard/ui_main.h"
#include "form_fixture.h"
#include "forms/edit_task.h"
#include "forms/followup_form.h"
#include "forms/task_form.h"
#include "store/vocabulary.h"
#include "support/modal.h"
#include "support/test_env.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <functional>
#include <memory>

using WindowMaker = std::function<QWidget *()>;
Q_DECLARE_METATYPE(WindowMaker)

namespace {

// The widgets that Tab stops at, in the order it visits them from the window's first stop.
QList<QWidget *> tab_stops(QWidget &window)
{
    QList<QWidget *> stops;
    QWidget *widget = &window;
    do {
        widget = widget->nextInFocusChain();
        if (widget != &window && (widget->focusPolicy() & Qt::TabFocus) && widget->isVisibleTo(&window)
            && widget->isEnabled())
            stops << widget;
    } while (widget != &window);
    return stops;
}

// A date field is two stops: its line edit, then its calendar button.
QList<QWidget *> stops_of(const QList<QWidget *> &fields)
{
    QList<QWidget *> stops;
    for (QWidget *field : fields) {
        if (auto *date = qobject_cast<DateInput *>(field))
            stops << date->input << date->calendar_button;
        else
            stops << field;
    }
    return stops;
}

bool show_active(QWidget &window)
{
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

} // namespace

class TestFormKeyboard : public QObject {
    Q_OBJECT
private slots:
    void init() { form_fixture::start_case(); }
    void cleanup() { app_clock::reset(); }

    void ctrl_n_opens_the_new_task_form();
    void escape_keeps_a_form_with_typed_text_data();
    void escape_keeps_a_form_with_typed_text();
    void escape_closes_the_calendar();
    void tab_order_data();
    void tab_order();
};

void TestFormKeyboard::ctrl_n_opens_the_new_task_form()
{
    MainPage page;
    QVERIFY(show_active(page));
    QVERIFY(!page.task_form);
    QTest::keyClick(&page, Qt::Key_N, Qt::ControlModifier);
    QVERIFY(page.task_form);
    QVERIFY(page.task_form->isVisible());
}

void TestFormKeyboard::escape_keeps_a_form_with_typed_text_data()
{
    // Each window gets a text typed into the field named, which keeps the focus for Escape.
    QTest::addColumn<WindowMaker>("make");
    QTest::addColumn<QString>("field");
    const int id = 1;
    QTest::newRow("new task, title") << WindowMaker([] { return new TaskForm; }) << QStringLiteral("titleInput");
    QTest::newRow("new task, description") << WindowMaker([] { return new TaskForm; }) << QStringLiteral("descInput");
    QTest::newRow("edit, sender") << WindowMaker([id] { return new EditTask(id); }) << QStringLiteral("senderInput");
    QTest::newRow("follow-up, result") << WindowMaker([id] { return new FollowUpForm(id); })
                                       << QStringLiteral("resultInput");
}

void TestFormKeyboard::escape_keeps_a_form_with_typed_text()
{
    QFETCH(WindowMaker, make);
    QFETCH(QString, field);
    form_fixture::insert_full_task(task_type::letter, QString(), QVariant());
    const std::unique_ptr<QWidget> form(make());
    QVERIFY(show_active(*form));
    QWidget *input = form->findChild<QWidget *>(field);
    input->setFocus();
    QTest::keyClicks(input, "matn");
    QTest::keyClick(input, Qt::Key_Escape);
    QVERIFY(form->isVisible());
    const QString text = qobject_cast<QTextEdit *>(input) ? static_cast<QTextEdit *>(input)->toPlainText()
                                                          : static_cast<QLineEdit *>(input)->text();
    QVERIFY(text.endsWith(QLatin1String("matn")));
}

void TestFormKeyboard::escape_closes_the_calendar()
{
    DateInput field(DateInput::Variant::edit);
    ModalAnswerer escape;
    escape.act([](QWidget *modal) { QTest::keyClick(modal, Qt::Key_Escape); });
    field.open_calendar();
    QVERIFY(escape.all_answered());
    QVERIFY(!field.calendar_is_open());
    QCOMPARE(field.text(), QString());
}

void TestFormKeyboard::tab_order_data()
{
    // The fields by object name, or by label for the new-task form's date fields, top to bottom.
    QTest::addColumn<WindowMaker>("make");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QStringList>("fields");
    const WindowMaker new_task = [] { return new TaskForm; };
    const QStringList head{QStringLiteral("titleInput"), QStringLiteral("typeInput"), QStringLiteral("senderInput"),
                           QStringLiteral("تاریخ ایجاد")};
    const QStringList tail{QStringLiteral("descInput"), QStringLiteral("formFileButton"), QStringLiteral("formSaveButton")};
    QTest::newRow("new task, letter") << new_task << task_type::letter
                                      << head + QStringList{QStringLiteral("تاریخ نامه"),
                                                            QStringLiteral("letterNumberInput"),
                                                            QStringLiteral("مهلت نهایی"),
                                                            QStringLiteral("تاریخ پیگیری بعدی"),
                                                            QStringLiteral("followTimeInput")}
                                             + tail;
    QTest::newRow("new task, meeting") << new_task << task_type::meeting
                                       << head + QStringList{QStringLiteral("تاریخ جلسه"),
                                                             QStringLiteral("eventTimeInput")}
                                              + tail;
    QTest::newRow("new task, call") << new_task << task_type::call
                                    << head + QStringList{QStringLiteral("مهلت نهایی"),
                                                          QStringLiteral("تاریخ پیگیری بعدی"),
                                                          QStringLiteral("followTimeInput")}
                                           + tail;
    const QStringList edit_head{QStringLiteral("titleInput"), QStringLiteral("typeInput"), QStringLiteral("senderInput"),
                                QStringLiteral("createDateInput")};
    const QStringList edit_dates{QStringLiteral("deadlineInput"), QStringLiteral("followInput")};
    const QStringList edit_tail{QStringLiteral("descInput"), QStringLiteral("editFileButton"),
                                QStringLiteral("editSaveButton")};
    const WindowMaker edit = [] { return new EditTask(1); };
    QTest::newRow("edit, letter") << edit << task_type::letter
                                  << edit_head + edit_dates + QStringList{QStringLiteral("followTimeInput")} + edit_tail;
    QTest::newRow("edit, webinar") << edit << task_type::webinar
                                   << edit_head + QStringList{QStringLiteral("eventDateInput"),
                                                              QStringLiteral("eventTimeInput")}
                                          + edit_dates + edit_tail;
    QTest::newRow("follow-up") << WindowMaker([] { return new FollowUpForm(1); }) << QString()
                               << QStringList{QStringLiteral("dateInput"), QStringLiteral("nextInput"),
                                              QStringLiteral("followTimeInput"), QStringLiteral("personInput"), QStringLiteral("resultInput"),
                                              QStringLiteral("followSaveButton")};
}

void TestFormKeyboard::tab_order()
{
    QFETCH(WindowMaker, make);
    QFETCH(QString, type);
    QFETCH(QStringList, fields);
    form_fixture::insert_full_task(task_type::letter, QString(), QVariant());
    const std::unique_ptr<QWidget> form(make());
    if (!type.isEmpty())
        form->findChild<QComboBox *>(QStringLiteral("typeInput"))->setCurrentText(type);
    QList<QWidget *> expected;
    for (const QString &name : fields) {
        QWidget *field = form->findChild<QWidget *>(name);
        if (!field)
            field = form_fixture::field<QWidget>(*form, name);
        QVERIFY2(field, qPrintable(name));
        expected << field;
    }
    const QList<QWidget *> stops = stops_of(expected);
    QCOMPARE(tab_stops(*form), stops);

    // Tab leaves a text box for the next stop rather than typing a tab into it.
    QVERIFY(show_active(*form));
    for (qsizetype i = 0; i + 1 < stops.size(); ++i) {
        auto *box = qobject_cast<QTextEdit *>(stops[i]);
        if (!box)
            continue;
        box->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(box, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), stops[i + 1]);
        QVERIFY(!box->toPlainText().contains(QLatin1Char('\t')));
    }
}

KAVIMOR_TEST_MAIN(TestFormKeyboard)
#include "tst_form_keyboard.moc"
