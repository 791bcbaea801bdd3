// The keyboard in the entry forms and the main page: the shortcuts, the keys that save, Escape and
// closing a form with and without changes, and the tab order.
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
#include "views/task_detail.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <functional>
#include <memory>

using WindowMaker = std::function<QWidget *()>;
// QTest stores a row's cell as a variant, so the function type has to be a known meta type before
// tab_order_data() adds a column of it.
Q_DECLARE_METATYPE(WindowMaker)

namespace {

// The widgets that Tab stops at, in the order it visits them from the window's first stop.
QList<QWidget *> tab_stops(QWidget &window)
{
    QList<QWidget *> stops;
    // The focus chain is a ring through the window and its descendants. The walk begins at the
    // window and ends when it comes round to it again; the test stands after the step because the
    // first widget already is the window.
    QWidget *widget = &window;
    do {
        widget = widget->nextInFocusChain();
        // isVisibleTo() asks whether the widget would show once the window does, so the list is
        // right even before show(), as tab_order() needs it. Fields hidden for the chosen type and
        // disabled widgets drop out. The policy is tested by its Tab bit, which strong and wheel
        // focus carry too.
        if (widget != &window && (widget->focusPolicy() & Qt::TabFocus) && widget->isVisibleTo(&window)
            && widget->isEnabled())
            stops << widget;
    } while (widget != &window);
    return stops;
}

// A date field is two stops: its line edit, then its calendar button.
QList<QWidget *> stops_of(const QList<QWidget *> &fields)
{
    // Widens a list of fields to what tab_stops() returns for them: a title and a deadline, two
    // fields, become three stops, the title, the deadline's line edit and its button.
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
    // False when the window does not become active in time. Callers check the result, since
    // QApplication::focusWidget() and window shortcuts mean nothing while another window, or none,
    // is active.
    return QTest::qWaitForWindowActive(&window);
}

// The main page's card whose title reads `title`, or the footer's report entry for
// "footerReport".
QWidget *page_stop(MainPage &page, const QString &name)
{
    // Button names are tried first, which also serves "footerBackups" and "pageNoticeButton"; a
    // card title falls through to the search below.
    if (auto *entry = page.findChild<QPushButton *>(name))
        return entry;
    for (QFrame *card : page.findChildren<QFrame *>(QStringLiteral("actionCard"))) {
        if (card->findChild<QLabel *>(QStringLiteral("actionTitle"))->text() == name)
            return card;
    }
    // A null among the expected stops cannot equal a real one, so a missing card fails the
    // comparison in main_page_tab_order().
    return nullptr;
}

// The window the main page opened last, by what it is: "new task", "day view", "all tasks",
// "report"; empty when it opened none.
QString opened_by(const MainPage &page)
{
    // The pointers are tested in a fixed order, not by time of opening, so the answer is exact
    // while the page has opened a single window. main_page_keys_open_the_cards() keeps to that
    // with a new page for each row.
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

// QTest pairs each slot with the one of the same name ending in "_data", which fills its table,
// and runs init() and cleanup() around every row. No row sees the tasks or windows of the one
// before it.
class TestFormKeyboard : public QObject {
    Q_OBJECT
private slots:
    // The new data folder also restarts the ids: the task a test inserts first is the one its
    // forms then open as task 1.
    void init() { form_fixture::start_case(); }
    // QTest calls this after a failed check as well, so the pinned clock does not outlive its row.
    void cleanup() { app_clock::reset(); }

    void ctrl_n_opens_the_new_task_form();
    void main_page_tab_order_data();
    void main_page_tab_order();
    void main_page_keys_open_the_cards_data();
    void main_page_keys_open_the_cards();
    void f5_recounts_the_main_page();
    void save_keys_data();
    void save_keys();
    void closing_data();
    void closing();
    void buttons_show_the_focus_data();
    void buttons_show_the_focus();
    void escape_closes_the_calendar();
    void tab_order_data();
    void tab_order();
};

void TestFormKeyboard::ctrl_n_opens_the_new_task_form()
{
    MainPage page;
    QVERIFY(show_active(page));
    // Shown to be null before the key, so that the check after it proves the key opened the form.
    QVERIFY(!page.task_form);
    QTest::keyClick(&page, Qt::Key_N, Qt::ControlModifier);
    QVERIFY(page.task_form);
    QVERIFY(page.task_form->isVisible());
}

void TestFormKeyboard::main_page_tab_order_data()
{
    QTest::addColumn<bool>("notice");
    QTest::addColumn<QStringList>("stops");
    // These are the names page_stop() understands: card titles first, object names for the footer.
    // A notice adds one stop in front, making six of the five.
    const QStringList cards{QStringLiteral("ثبت کار جدید"), QStringLiteral("تقویم کارها"), QStringLiteral("همه کارها"),
                            QStringLiteral("footerReport"), QStringLiteral("footerBackups")};
    QTest::newRow("cards, then the footer's entries") << false << cards;
    QTest::newRow("a notice's button first") << true << QStringList{QStringLiteral("pageNoticeButton")} + cards;
}

void TestFormKeyboard::main_page_tab_order()
{
    QFETCH(bool, notice);
    QFETCH(QStringList, stops);
    MainPage page;
    if (notice)
        page.show_notice(QStringLiteral("در آخرین خروج از برنامه نسخه پشتیبان گرفته نشد."));
    // The notice is already up when the window appears. Its button can then be the stop that takes
    // the focus on opening, which is checked further down.
    QVERIFY(show_active(page));
    QList<QWidget *> expected;
    for (const QString &name : stops)
        expected << page_stop(page, name);
    // Whole lists are compared, so a stop too many fails as surely as a missing or misplaced one.
    QCOMPARE(tab_stops(page), expected);

    // As a Persian reader reads: the cards from the right, then what stands below them.
    const auto place = [&page](const QString &name) {
        // Cards and footer entries may have different parents, and a widget's own position counts
        // from its parent. Mapping each to the page gives rectangles that can be compared.
        QWidget *stop = page_stop(page, name);
        return QRect(stop->mapTo(&page, QPoint(0, 0)), stop->size());
    };
    // QRect::right() is the last column inside the rectangle, left + width - 1. A card 200 wide at
    // x = 10 ends at 209, so its right-hand neighbour passes from 210 on: the two may touch but
    // not overlap. bottom() works the same way for rows.
    QVERIFY(place(QStringLiteral("ثبت کار جدید")).left() > place(QStringLiteral("تقویم کارها")).right());
    QVERIFY(place(QStringLiteral("تقویم کارها")).left() > place(QStringLiteral("همه کارها")).right());
    QVERIFY(place(QStringLiteral("footerReport")).top() > place(QStringLiteral("همه کارها")).bottom());
    QVERIFY(place(QStringLiteral("footerReport")).left() > place(QStringLiteral("footerBackups")).right());

    // The window's first stop holds the focus when it opens, and Tab walks the order.
    QCOMPARE(QApplication::focusWidget(), expected.first());
    // Starts at 1 because the first stop already has the focus. Each Tab goes to the widget that
    // holds the focus at that moment, so a wrong turn fails at the step where it happens.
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
    // The first of each pair is what page_stop() looks up, the second what opened_by() answers
    // when that stop has done its work.
    const std::pair<QString, QString> stops[] = {{QStringLiteral("ثبت کار جدید"), QStringLiteral("new task")},
                                                 {QStringLiteral("تقویم کارها"), QStringLiteral("day view")},
                                                 {QStringLiteral("همه کارها"), QStringLiteral("all tasks")},
                                                 {QStringLiteral("footerReport"), QStringLiteral("report")}};
    // Qt has two codes here: Key_Return for the main key and Key_Enter for the one on the keypad.
    // A stop that handles one of them does not thereby handle the other.
    const std::pair<const char *, int> keys[] = {
        {"Return", Qt::Key_Return}, {"Enter", Qt::Key_Enter}, {"Space", Qt::Key_Space}};
    for (const auto &[stop, opens] : stops) {
        for (const auto &[key_name, key] : keys)
            QTest::addRow("%s, %s", qPrintable(opens), key_name) << stop << key << opens;
        // The counter-case: a letter must open nothing, for which opened_by() gives the empty
        // string. With it each stop has four rows, sixteen in all.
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
    // The focus arrives as if Tab had brought it, the way a keyboard user reaches the stop.
    target->setFocus(Qt::TabFocusReason);
    // A keypad's Enter comes with the keypad modifier set, so the simulated one carries it too.
    QTest::keyClick(target, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    QCOMPARE(opened_by(page), opens);
    // The views delete themselves when closed; the page's destructor takes the rest.
    for (QWidget *view : {page.task_list.data(), page.all_tasks_window.data()}) {
        // A row opens at most one of these two, and the letter rows neither, so null is the usual
        // case.
        if (view)
            view->close();
    }
}

void TestFormKeyboard::f5_recounts_the_main_page()
{
    MainPage page;
    QVERIFY(show_active(page));
    const auto total = [&page] {
        // The label is looked up anew on each call rather than kept, so the reading holds even if
        // a recount replaces the cards. With no such card the result is empty, which matches
        // neither "0" nor "1".
        for (QFrame *stat : page.findChildren<QFrame *>(QStringLiteral("statCard"))) {
            if (stat->findChild<QLabel *>(QStringLiteral("statTitle"))->text() == QStringLiteral("کل کارها"))
                return stat->findChild<QLabel *>(QStringLiteral("statValue"))->text();
        }
        return QString();
    };
    QCOMPARE(total(), QStringLiteral("0"));
    // Written behind the program's back, as another copy of the file would be: no notice comes.
    form_fixture::insert_full_task(task_type::call, QVariant(), QVariant());
    // Still 0 after the insert: the page has not noticed the new row by itself, so the 1 below can
    // be put down to F5.
    QCOMPARE(total(), QStringLiteral("0"));
    // Sent to whatever holds the focus, since the user does not first go to a particular widget to
    // press F5.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
    QCOMPARE(total(), QStringLiteral("1"));
}

namespace {

// The three forms as a test opens them, ready to be saved: the new-task form with a title, the
// edit form on task 1, the follow-up form with its next date.
QWidget *ready_form(const QString &kind)
{
    // The caller owns the form. Task 1 has to be in the table before an edit or follow-up form is
    // asked for, and a kind other than the first two gives the follow-up form. closing() builds
    // its forms itself, because text put in here would already count as an unsaved change.
    if (kind == QLatin1String("new task")) {
        auto *form = new TaskForm;
        form->findChild<QLineEdit *>(QStringLiteral("titleInput"))->setText(QStringLiteral("پاسخ نامه"));
        return form;
    }
    if (kind == QLatin1String("edit"))
        return new EditTask(1);
    // The next date lies after the pinned day: 1405/10/05 against 1405/09/29.
    auto *form = new FollowUpForm(1);
    form->findChild<DateInput *>(QStringLiteral("nextInput"))->input->setText(QStringLiteral("1405/10/05"));
    return form;
}

// A form's field by object name, or by label for the new-task form's date fields; a date field's
// line edit stands for it.
QWidget *form_field(QWidget &form, const QString &name)
{
    // The object name goes first; a label is tried when no widget has that name. If neither fits,
    // the result is null, which the cast below lets through, and save_keys() reports the name it
    // looked for.
    QWidget *field = form.findChild<QWidget *>(name);
    if (!field)
        field = form_fixture::field<QWidget>(form, name);
    if (auto *date = qobject_cast<DateInput *>(field))
        return date->input;
    return field;
}

// Moves the focus into `field` as the user would, without opening a date field's calendar.
void focus(QWidget *field)
{
    // form_field() hands out a date field's line edit, not the DateInput around it, so the date
    // field is recognised by the parent of what comes in.
    if (auto *date = qobject_cast<DateInput *>(field->parentWidget()))
        date->focus_field();
    else
        field->setFocus(Qt::OtherFocusReason);
}

// One key press as a single table cell; the number is turned back into a Qt::Key when it is sent.
struct Key {
    int key;
    Qt::KeyboardModifiers modifiers;
};

} // namespace

// The macro specialises a Qt template, so it has to stand at global scope, outside the unnamed
// namespace that holds the type, and before addColumn() first uses it.
Q_DECLARE_METATYPE(Key)

void TestFormKeyboard::save_keys_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("field");
    QTest::addColumn<Key>("key");
    // "saves", "stays" (nothing happens, a multi-line field keeps the key) or "file dialog".
    QTest::addColumn<QString>("outcome");

    // The keypad's Enter carries the keypad modifier here too, alone or joined with Ctrl, since a
    // handler that compares modifiers exactly would treat it differently from Return.
    const Key ctrl_s{Qt::Key_S, Qt::ControlModifier};
    const Key ctrl_return{Qt::Key_Return, Qt::ControlModifier};
    const Key ctrl_enter{Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier};
    const Key return_key{Qt::Key_Return, Qt::NoModifier};
    const Key enter{Qt::Key_Enter, Qt::KeypadModifier};
    // What each form calls the widgets the keys are tried in, in the names form_field() takes:
    // object names, except for the new-task form's date, which goes by its label. An empty name
    // means the form has no such widget, and its row is left out.
    struct Fields {
        QString kind, line, text_box, date, type_list, save_button, file_button;
    };
    const Fields forms[] = {
        {QStringLiteral("new task"), QStringLiteral("titleInput"), QStringLiteral("descInput"),
         QStringLiteral("مهلت نهایی"), QStringLiteral("typeInput"), QStringLiteral("formSaveButton"),
         QStringLiteral("formFileButton")},
        {QStringLiteral("edit"), QStringLiteral("senderInput"), QStringLiteral("descInput"),
         QStringLiteral("deadlineInput"), QStringLiteral("typeInput"), QStringLiteral("editSaveButton"),
         QStringLiteral("editFileButton")},
        {QStringLiteral("follow-up"), QStringLiteral("personInput"), QStringLiteral("resultInput"),
         QStringLiteral("nextInput"), QString(), QStringLiteral("followSaveButton"), QString()},
    };
    // Nine rows for each form, and two more for the forms with a type list and a file button: 11 +
    // 11 + 9, so 31.
    for (const Fields &form : forms) {
        // The row's name, kept alive until newRow has copied it.
        const auto row = [&form](const char *what) { return (form.kind + QStringLiteral(", ") + QLatin1String(what)).toUtf8(); };
        QTest::newRow(row("Ctrl+S in a line").constData()) << form.kind << form.line << ctrl_s << QStringLiteral("saves");
        QTest::newRow(row("Ctrl+S in the text box").constData()) << form.kind << form.text_box << ctrl_s << QStringLiteral("saves");
        QTest::newRow(row("Ctrl+Return in a line").constData()) << form.kind << form.line << ctrl_return << QStringLiteral("saves");
        QTest::newRow(row("Ctrl+Enter in a date").constData()) << form.kind << form.date << ctrl_enter << QStringLiteral("saves");
        QTest::newRow(row("Ctrl+Return in the text box").constData())
            << form.kind << form.text_box << ctrl_return << QStringLiteral("stays");
        QTest::newRow(row("Return in a line").constData()) << form.kind << form.line << return_key << QStringLiteral("saves");
        QTest::newRow(row("Enter in a date").constData()) << form.kind << form.date << enter << QStringLiteral("saves");
        QTest::newRow(row("Return in the text box").constData())
            << form.kind << form.text_box << return_key << QStringLiteral("stays");
        QTest::newRow(row("Return on the save button").constData())
            << form.kind << form.save_button << return_key << QStringLiteral("saves");
        // On a closed type list Return has to save like in any line, not open or change the list.
        if (!form.type_list.isEmpty())
            QTest::newRow(row("Return in the type list").constData())
                << form.kind << form.type_list << return_key << QStringLiteral("saves");
        if (!form.file_button.isEmpty())
            QTest::newRow(row("Return on the file button").constData())
                << form.kind << form.file_button << return_key << QStringLiteral("file dialog");
    }
}

void TestFormKeyboard::save_keys()
{
    QFETCH(QString, kind);
    QFETCH(QString, field);
    QFETCH(Key, key);
    QFETCH(QString, outcome);
    // The edit and follow-up forms open on this task, so it comes before the form. Its description
    // is empty, so in the edit form Return must turn "" into a single line break, wherever the
    // cursor stands.
    form_fixture::insert_full_task(task_type::call, QString(), QVariant());
    const std::unique_ptr<QWidget> form(ready_form(kind));
    QVERIFY(show_active(*form));
    QWidget *target = form_field(*form, field);
    QVERIFY2(target, qPrintable(field));
    focus(target);
    // Null for lines, dates, lists and buttons, which turns off the comparison of the text at the
    // end.
    auto *text_box = qobject_cast<QTextEdit *>(target);
    const QString text_before = text_box ? text_box->toPlainText() : QString();

    // Stands in for the dialog in every row, not just those that expect one, so that a dialog
    // opened by the wrong key is counted. The empty answer is what Qt's file dialog returns when
    // the user cancels.
    form_fixture::FakeFileDialog file_dialog{QString()};
    // The answer is given before the key is pressed: the box opens while keyClick() is still
    // running, and nothing after that call could answer it.
    ModalAnswerer boxes;
    if (outcome == QLatin1String("saves"))
        boxes.press(form_fixture::ok_text);
    QTest::keyClick(target, Qt::Key(key.key), key.modifiers);

    QVERIFY(boxes.all_answered());
    if (outcome == QLatin1String("saves")) {
        // The title tells a successful save from a refused one, whose box could be answered as
        // well. A saved form then closes by itself, and the checks below are for forms that stay.
        QCOMPARE(boxes.seen().at(0).title, QStringLiteral("موفق"));
        QVERIFY(!form->isVisible());
        return;
    }
    QVERIFY(form->isVisible());
    // A "stays" row expects no call, so the key must not have reached the file button either.
    QCOMPARE(file_dialog.calls, outcome == QLatin1String("file dialog") ? 1 : 0);
    // Return in a text box is a new line there.
    if (text_box && key.modifiers == Qt::NoModifier)
        QCOMPARE(text_box->toPlainText(), text_before + QLatin1Char('\n'));
}

void TestFormKeyboard::closing_data()
{
    QTest::addColumn<QString>("kind");
    // What the user did before closing: nothing, typed, typed and took it back, chose a type or
    // a file.
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("how");      // "Escape" or "close" (the window's close button)
    QTest::addColumn<QString>("answer");   // "yes", "no", "escape" (in the box), or "" for no question
    QTest::addColumn<bool>("closed");

    const QString yes = QStringLiteral("yes");
    const QString no = QStringLiteral("no");
    // Nine rows for each of the three forms. The follow-up form has no type list or file, so those
    // changes have their own four rows below, 31 in all.
    for (const QString &kind : {QStringLiteral("new task"), QStringLiteral("edit"), QStringLiteral("follow-up")}) {
        const auto row = [&kind](const char *what) { return (kind + QStringLiteral(", ") + QLatin1String(what)).toUtf8(); };
        QTest::newRow(row("untouched, Escape").constData()) << kind << QString() << "Escape" << QString() << true;
        QTest::newRow(row("untouched, closed").constData()) << kind << QString() << "close" << QString() << true;
        QTest::newRow(row("typed, Escape, Yes").constData()) << kind << "typed" << "Escape" << yes << true;
        QTest::newRow(row("typed, Escape, No").constData()) << kind << "typed" << "Escape" << no << false;
        QTest::newRow(row("typed, closed, Yes").constData()) << kind << "typed" << "close" << yes << true;
        QTest::newRow(row("typed, closed, No").constData()) << kind << "typed" << "close" << no << false;
        // Escape in the question counts as No: it takes back the closing, not the text.
        QTest::newRow(row("typed, Escape in the question").constData()) << kind << "typed" << "Escape" << "escape" << false;
        // This holds if the form compares its contents with what it opened with. A mark set at the
        // first key press would still ask here.
        QTest::newRow(row("typed and taken back").constData()) << kind << "undone" << "Escape" << QString() << true;
        QTest::newRow(row("a date typed").constData()) << kind << "date" << "Escape" << yes << true;
    }
    QTest::newRow("new task, another type") << "new task" << "type" << "Escape" << no << false;
    QTest::newRow("new task, a file chosen") << "new task" << "file" << "close" << no << false;
    QTest::newRow("edit, another type") << "edit" << "type" << "Escape" << yes << true;
    QTest::newRow("edit, a file chosen") << "edit" << "file" << "Escape" << no << false;
}

void TestFormKeyboard::closing()
{
    QFETCH(QString, kind);
    QFETCH(QString, change);
    QFETCH(QString, how);
    QFETCH(QString, answer);
    QFETCH(bool, closed);
    // A letter, so that choosing a note further down really is another type.
    form_fixture::insert_full_task(task_type::letter, QString(), QVariant());
    // The branches make different classes, and a conditional expression needs one type, hence the
    // casts to QWidget.
    const std::unique_ptr<QWidget> form(kind == QLatin1String("new task") ? static_cast<QWidget *>(new TaskForm)
                                        : kind == QLatin1String("edit")   ? static_cast<QWidget *>(new EditTask(1))
                                                                          : new FollowUpForm(1));
    QVERIFY(show_active(*form));
    // A line edit in two of the forms and a text box in the follow-up form; the check of the kept
    // text at the end has to tell them apart.
    const QString text_field = kind == QLatin1String("follow-up") ? QStringLiteral("resultInput")
                                                                  : QStringLiteral("senderInput");
    QWidget *field = form_field(*form, text_field);
    const QString date_field = kind == QLatin1String("new task") ? QStringLiteral("مهلت نهایی")
                               : kind == QLatin1String("edit")   ? QStringLiteral("deadlineInput")
                                                                 : QStringLiteral("nextInput");
    auto *date = static_cast<QLineEdit *>(form_field(*form, date_field));
    // Done in untouched rows too: Escape is sent to the form's focus widget, which must not be
    // null.
    focus(field);
    if (change == QLatin1String("typed") || change == QLatin1String("undone")) {
        // Four letters, matched by four Backspaces below. focus() does not give Tab as its reason,
        // on which a line edit selects all its text: the letters would then replace the edit
        // form's sender, and four Backspaces would leave the field empty instead of as it was.
        QTest::keyClicks(field, "matn");
        if (change == QLatin1String("undone")) {
            for (int i = 0; i < 4; ++i)
                QTest::keyClick(field, Qt::Key_Backspace);
        }
    } else if (change == QLatin1String("date")) {
        date->setText(QStringLiteral("1405/10/12"));
    } else if (change == QLatin1String("type")) {
        form->findChild<QComboBox *>(QStringLiteral("typeInput"))->setCurrentText(task_type::note);
    } else if (change == QLatin1String("file")) {
        form_fixture::FakeFileDialog dialog(QStringLiteral("/tmp/نامه.pdf"));
        QMetaObject::invokeMethod(form.get(), "select_file");
    }

    ModalAnswerer boxes;
    // The question comes up inside the key press or close() below, so its answer is set first. An
    // empty answer sets none.
    if (answer == QLatin1String("yes"))
        boxes.press(QStringLiteral("بله، بسته شود"));
    else if (answer == QLatin1String("no"))
        boxes.press(QStringLiteral("انصراف"));
    else if (answer == QLatin1String("escape"))
        boxes.act([](QWidget *box) { QTest::keyClick(box, Qt::Key_Escape); });
    // Sent to the widget with the focus, where a real key press arrives, so a field that swallowed
    // Escape would be noticed.
    if (how == QLatin1String("Escape"))
        QTest::keyClick(form->focusWidget(), Qt::Key_Escape);
    else
        form->close();

    QVERIFY(boxes.all_answered());
    if (!answer.isEmpty()) {
        // Exactly one question: a close that asked again after Yes would fail here.
        QCOMPARE(boxes.seen().size(), size_t(1));
        QCOMPARE(boxes.seen().at(0).title, QStringLiteral("بستن فرم"));
        QCOMPARE(boxes.seen().at(0).text, QStringLiteral("تغییرات ذخیره‌نشده از دست می‌رود. فرم بسته شود؟"));
    }
    QCOMPARE(!form->isVisible(), closed);
    // A form kept open keeps what the user typed.
    if (!closed && change == QLatin1String("typed")) {
        const QString text = qobject_cast<QTextEdit *>(field) ? static_cast<QTextEdit *>(field)->toPlainText()
                                                              : static_cast<QLineEdit *>(field)->text();
        // Compares the end and not the whole, since the edit form's sender already had text in
        // front of what was typed.
        QVERIFY(text.endsWith(QLatin1String("matn")));
    }
}

void TestFormKeyboard::buttons_show_the_focus_data()
{
    // The window, and the index-th button of that name in it.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("index");
    QTest::newRow("new task, calendar") << "new task" << "dateCalendarButton" << 0;
    QTest::newRow("new task, file") << "new task" << "formFileButton" << 0;
    QTest::newRow("new task, save") << "new task" << "formSaveButton" << 0;
    QTest::newRow("edit, calendar") << "edit" << "editCalendarButton" << 0;
    QTest::newRow("edit, file") << "edit" << "editFileButton" << 0;
    QTest::newRow("edit, save") << "edit" << "editSaveButton" << 0;
    QTest::newRow("follow-up, calendar") << "follow-up" << "followCalendarButton" << 0;
    QTest::newRow("follow-up, save") << "follow-up" << "followSaveButton" << 0;
    // The window's range buttons share one object name, so the index picks among them. The chosen
    // one is drawn differently from the others, and the focus has to show on both looks.
    QTest::newRow("report, a range") << "report" << "rangeChoice" << 1;
    QTest::newRow("report, the chosen range") << "report" << "rangeChoice" << 0;
    QTest::newRow("report, PDF") << "report" << "savePdfButton" << 0;
    QTest::newRow("detail, follow-up") << "detail" << "followButton" << 0;
    QTest::newRow("detail, done") << "detail" << "doneButton" << 0;
    QTest::newRow("detail, edit") << "detail" << "editButton" << 0;
}

void TestFormKeyboard::buttons_show_the_focus()
{
    QFETCH(QString, kind);
    QFETCH(QString, button);
    QFETCH(int, index);
    // The edit, follow-up and detail windows open on this task as number 1.
    form_fixture::insert_full_task(task_type::letter, QString(), QVariant());
    const std::unique_ptr<QWidget> window(kind == QLatin1String("report") ? static_cast<QWidget *>(new ReportWindow)
                                          : kind == QLatin1String("detail") ? static_cast<QWidget *>(new TaskDetail(1))
                                          : kind == QLatin1String("follow-up")
                                              ? static_cast<QWidget *>(new FollowUpForm(1))
                                              : ready_form(kind));
    QVERIFY(show_active(*window));
    const QList<QPushButton *> named = window->findChildren<QPushButton *>(button);
    QVERIFY2(index < named.size(), qPrintable(button));
    QPushButton *target = named.at(index);
    QVERIFY(target->isVisible());
    // On opening, the focus may already rest on the button under test. Moving it to the window
    // itself gives a picture without it.
    window->setFocus(Qt::OtherFocusReason);
    QVERIFY(!target->hasFocus());
    const QImage plain = target->grab().toImage();

    // The same button is drawn again with just the focus changed. The images are compared whole,
    // so even a thin frame is enough to tell them apart.
    target->setFocus(Qt::TabFocusReason);
    QVERIFY(target->hasFocus());
    QVERIFY2(target->grab().toImage() != plain, "the focused button looks as it did without the focus");
}

void TestFormKeyboard::escape_closes_the_calendar()
{
    DateInput field(DateInput::Variant::edit);
    ModalAnswerer escape;
    // Set before the calendar opens, because the key has to be pressed while open_calendar() is
    // still running.
    escape.act([](QWidget *modal) { QTest::keyClick(modal, Qt::Key_Escape); });
    field.open_calendar();
    QVERIFY(escape.all_answered());
    QVERIFY(!field.calendar_is_open());
    // The field began empty and stays so: leaving the calendar with Escape picks no day.
    QCOMPARE(field.text(), QString());
}

void TestFormKeyboard::tab_order_data()
{
    // The fields by object name, or by label for the new-task form's date fields, top to bottom.
    QTest::addColumn<WindowMaker>("make");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QStringList>("fields");
    // The table holds makers, not forms. QTest fills it before init() has set up the data folder,
    // when task 1 does not exist yet; tab_order() calls the maker after inserting it.
    const WindowMaker new_task = [] { return new TaskForm; };
    const QStringList head{QStringLiteral("titleInput"), QStringLiteral("typeInput"), QStringLiteral("senderInput"),
                           QStringLiteral("تاریخ ایجاد")};
    const QStringList tail{QStringLiteral("recurrenceKind"), QStringLiteral("descInput"), QStringLiteral("formFileButton"),
                           QStringLiteral("formSaveButton")};
    QTest::newRow("new task, letter") << new_task << task_type::letter
                                      << head + QStringList{QStringLiteral("تاریخ نامه"),
                                                            QStringLiteral("letterNumberInput"),
                                                            QStringLiteral("مهلت نهایی"),
                                                            QStringLiteral("تاریخ پیگیری بعدی"),
                                                            QStringLiteral("followTimeInput")}
                                             + tail;
    // field() matches a label by the text it has at that moment, so the date is named as it reads
    // once a meeting is chosen. The deadline and follow-up fields are not among a meeting's stops.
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
    const QStringList edit_tail{QStringLiteral("recurrenceKind"), QStringLiteral("descInput"),
                                QStringLiteral("editFileButton"), QStringLiteral("editSaveButton")};
    const WindowMaker edit = [] { return new EditTask(1); };
    QTest::newRow("edit, letter") << edit << task_type::letter
                                  << edit_head
                                         + QStringList{QStringLiteral("letterDateInput"), QStringLiteral("letterNumberInput")}
                                         + edit_dates + QStringList{QStringLiteral("followTimeInput")} + edit_tail;
    // Unlike the new-task form for a meeting, the edit form keeps the deadline and follow-up dates
    // for a webinar, but the follow-up time is no stop.
    QTest::newRow("edit, webinar") << edit << task_type::webinar
                                   << edit_head + QStringList{QStringLiteral("eventDateInput"),
                                                              QStringLiteral("eventTimeInput")}
                                          + edit_dates + edit_tail;
    // The lambda is wrapped by hand because a cell must have exactly its column's type. The empty
    // type leaves out the choice in the type list, which this form lacks.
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
    // The type is chosen before the names are looked up, since it decides which fields show and
    // what their labels say.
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
    // For a new letter the 13 fields, four of them dates, make 17 stops. The form has not been
    // shown yet, which tab_stops() allows for.
    QCOMPARE(tab_stops(*form), stops);

    // Tab leaves a text box for the next stop rather than typing a tab into it.
    QVERIFY(show_active(*form));
    // Stops one short of the end, so that each text box looked at has a next stop to compare with.
    for (qsizetype i = 0; i + 1 < stops.size(); ++i) {
        auto *box = qobject_cast<QTextEdit *>(stops[i]);
        if (!box)
            continue;
        box->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(box, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), stops[i + 1]);
        // By default a QTextEdit takes Tab as a character, so both the move of the focus and the
        // unchanged text are checked.
        QVERIFY(!box->toPlainText().contains(QLatin1Char('\t')));
    }
}

KAVIMOR_TEST_MAIN(TestFormKeyboard)
#include "tst_form_keyboard.moc"
