// The keyboard in the entry forms and the main page: the shortcuts, Escape, and the tab order.
#include "calendar/date_input.h"
#include "calendar/jalali_calendar.h"
#include "dashboard/ui_main.h"
#include "report/report_window.h"
#include "form_fixture.h"
#include "forms/edit_task.h"
#include "forms/followup_form.h"
#include "forms/task_form.h"
#include "store/vocabulary.h"
#include "support/modal.h"
#include "support/test_env.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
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

// The main page's card whose title reads `title`, or the footer's report entry for
// "footerReport".
QWidget *page_stop(MainPage &page, const QString &name)
{
    if (auto *entry = page.findChild<QPushButton *>(name))
        return entry;
    for (QFrame *card : page.findChildren<QFrame *>(QStringLiteral("actionCard"))) {
        if (card->findChild<QLabel *>(QStringLiteral("actionTitle"))->text() == name)
            return card;
    }
    return nullptr;
}

// The window the main page opened last, by what it is: "new task", "day view", "all tasks",
// "report"; empty when it opened none.
QString opened_by(const MainPage &page)
{
    if (page.task_form)
        return QStringLiteral("new task");
    if (page.task_list)
        return QStringLiteral("day view");
    if (page.all_tasks_window)
        return QStringLiteral("all tasks");
    if (page.report_window)
        return QStringLiteral("report");
    return QString();
}

} // namespace

class TestFormKeyboard : public QObject {
    Q_OBJECT
private slots:
    void init() { form_fixture::start_case(); }
    void cleanup() { app_clock::reset(); }

    void ctrl_n_opens_the_new_task_form();
    void main_page_tab_order_data();
    void main_page_tab_order();
    void main_page_keys_open_the_cards_data();
    void main_page_keys_open_the_cards();
    void f5_recounts_the_main_page();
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

void TestFormKeyboard::main_page_tab_order_data()
{
    QTest::addColumn<bool>("notice");
    QTest::addColumn<QStringList>("stops");
    const QStringList cards{QStringLiteral("ثبت کار جدید"), QStringLiteral("تقویم کارها"), QStringLiteral("همه کارها"),
                            QStringLiteral("footerReport")};
    QTest::newRow("cards, then the report entry") << false << cards;
    QTest::newRow("a notice's button first") << true << QStringList{QStringLiteral("pageNoticeButton")} + cards;
}

void TestFormKeyboard::main_page_tab_order()
{
    QFETCH(bool, notice);
    QFETCH(QStringList, stops);
    MainPage page;
    if (notice)
        page.show_notice(QStringLiteral("در آخرین خروج از برنامه نسخه پشتیبان گرفته نشد."));
    QVERIFY(show_active(page));
    QList<QWidget *> expected;
    for (const QString &name : stops)
        expected << page_stop(page, name);
    QCOMPARE(tab_stops(page), expected);

    // As a Persian reader reads: the cards from the right, then what stands below them.
    const auto place = [&page](const QString &name) {
        QWidget *stop = page_stop(page, name);
        return QRect(stop->mapTo(&page, QPoint(0, 0)), stop->size());
    };
    QVERIFY(place(QStringLiteral("ثبت کار جدید")).left() > place(QStringLiteral("تقویم کارها")).right());
    QVERIFY(place(QStringLiteral("تقویم کارها")).left() > place(QStringLiteral("همه کارها")).right());
    QVERIFY(place(QStringLiteral("footerReport")).top() > place(QStringLiteral("همه کارها")).bottom());

    // The window's first stop holds the focus when it opens, and Tab walks the order.
    QCOMPARE(QApplication::focusWidget(), expected.first());
    for (qsizetype i = 1; i < expected.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), expected.at(i));
    }
}

void TestFormKeyboard::main_page_keys_open_the_cards_data()
{
    QTest::addColumn<QString>("stop");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("opens");
    const std::pair<QString, QString> stops[] = {{QStringLiteral("ثبت کار جدید"), QStringLiteral("new task")},
                                                 {QStringLiteral("تقویم کارها"), QStringLiteral("day view")},
                                                 {QStringLiteral("همه کارها"), QStringLiteral("all tasks")},
                                                 {QStringLiteral("footerReport"), QStringLiteral("report")}};
    const std::pair<const char *, int> keys[] = {
        {"Return", Qt::Key_Return}, {"Enter", Qt::Key_Enter}, {"Space", Qt::Key_Space}};
    for (const auto &[stop, opens] : stops) {
        for (const auto &[key_name, key] : keys)
            QTest::addRow("%s, %s", qPrintable(opens), key_name) << stop << key << opens;
        QTest::addRow("%s, a letter", qPrintable(opens)) << stop << int(Qt::Key_A) << QString();
    }
}

void TestFormKeyboard::main_page_keys_open_the_cards()
{
    QFETCH(QString, stop);
    QFETCH(int, key);
    QFETCH(QString, opens);
    MainPage page;
    QVERIFY(show_active(page));
    QWidget *target = page_stop(page, stop);
    target->setFocus(Qt::TabFocusReason);
    QTest::keyClick(target, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    QCOMPARE(opened_by(page), opens);
    // The views delete themselves when closed; the page's destructor takes the rest.
    for (QWidget *view : {page.task_list.data(), page.all_tasks_window.data()}) {
        if (view)
            view->close();
    }
}

void TestFormKeyboard::f5_recounts_the_main_page()
{
    MainPage page;
    QVERIFY(show_active(page));
    const auto total = [&page] {
        for (QFrame *stat : page.findChildren<QFrame *>(QStringLiteral("statCard"))) {
            if (stat->findChild<QLabel *>(QStringLiteral("statTitle"))->text() == QStringLiteral("کل کارها"))
                return stat->findChild<QLabel *>(QStringLiteral("statValue"))->text();
        }
        return QString();
    };
    QCOMPARE(total(), QStringLiteral("0"));
    // Written behind the program's back, as another copy of the file would be: no notice comes.
    form_fixture::insert_full_task(task_type::call, QVariant(), QVariant());
    QCOMPARE(total(), QStringLiteral("0"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
    QCOMPARE(total(), QStringLiteral("1"));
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
