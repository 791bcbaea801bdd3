#include "form_fixture.h"
#include "forms/edit_task.h"
#include "forms/followup_form.h"
#include "forms/task_form.h"
#include "store/vocabulary.h"
#include "support/test_env.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTextCursor>
#include <QTextEdit>
#include <memory>

namespace {

std::unique_ptr<QWidget> open_form(const QString &form)
{
    // The new-task form opens on a letter, so its letter number is shown.
    if (form == QLatin1String("new task"))
        return std::make_unique<TaskForm>();
    if (form == QLatin1String("edit"))
        return std::make_unique<EditTask>(form_fixture::insert_full_task(task_type::letter, QString(), QVariant()));
    return std::make_unique<FollowUpForm>(1);
}

// The limit's note that is on screen, or null.
QLabel *shown_note(QWidget &form)
{
    QLabel *shown = nullptr;
    for (QLabel *note : form.findChildren<QLabel *>(QStringLiteral("limitNote"))) {
        if (note->isVisibleTo(&form)) {
            if (shown)
                return nullptr;   // one field, one note
            shown = note;
        }
    }
    return shown;
}

} // namespace

class TestFieldLimits : public QObject {
    Q_OBJECT
private slots:
    void init() { form_fixture::start_case(); }
    void cleanup() { app_clock::reset(); }
    void paste_is_cut_and_told_data();
    void paste_is_cut_and_told();
    void hidden_field_hides_its_note();
};

void TestFieldLimits::paste_is_cut_and_told_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("limit");   // the characters the user can put in it
    QTest::newRow("new task, title") << "new task" << "titleInput" << 500;
    QTest::newRow("new task, sender") << "new task" << "senderInput" << 200;
    QTest::newRow("new task, letter number") << "new task" << "letterNumberInput" << 50;
    QTest::newRow("new task, description") << "new task" << "descInput" << 20000;
    QTest::newRow("edit, title") << "edit" << "titleInput" << 500;
    QTest::newRow("edit, sender") << "edit" << "senderInput" << 200;
    QTest::newRow("edit, description") << "edit" << "descInput" << 20000;
    QTest::newRow("follow-up, person") << "follow-up" << "personInput" << 200;
    QTest::newRow("follow-up, result") << "follow-up" << "resultInput" << 1000;
}

void TestFieldLimits::paste_is_cut_and_told()
{
    QFETCH(QString, form);
    QFETCH(QString, field);
    QFETCH(int, limit);
    const std::unique_ptr<QWidget> window = open_form(form);
    window->show();
    QWidget *input = window->findChild<QWidget *>(field);
    QVERIFY(input);
    auto *line = qobject_cast<QLineEdit *>(input);
    auto *box = qobject_cast<QTextEdit *>(input);
    const auto text = [&] { return line ? line->text() : box->toPlainText(); };
    const auto paste = [&](const QString &pasted) {
        if (line) {
            line->clear();
            line->insert(pasted);
        } else {
            box->clear();
            box->textCursor().insertText(pasted);
        }
    };

    // A paste that fits stays whole and says nothing.
    paste(QString(limit, QChar(u'ب')));
    QCOMPARE(text().size(), limit);
    QVERIFY(!shown_note(*window));

    // One that does not keeps what fits, and the note under the field says so.
    paste(QStringLiteral("الف") + QString(limit, QChar(u'ب')));
    QCOMPARE(text().size(), limit);
    QVERIFY(text().startsWith(QStringLiteral("الف")));
    QLabel *note = shown_note(*window);
    QVERIFY(note);
    QVERIFY2(note->text().contains(QString::number(limit)), qPrintable(note->text()));

    // Once there is room again, the note goes.
    if (line)
        line->backspace();
    else
        box->textCursor().deletePreviousChar();
    QCOMPARE(text().size(), limit - 1);
    QVERIFY(!shown_note(*window));
}

void TestFieldLimits::hidden_field_hides_its_note()
{
    TaskForm form;
    form.show();
    auto *letter_number = form.findChild<QLineEdit *>(QStringLiteral("letterNumberInput"));
    letter_number->insert(QString(80, QLatin1Char('7')));
    QVERIFY(shown_note(form));
    // A call has no letter number, nor its note; a letter again shows both.
    form.findChild<QComboBox *>(QStringLiteral("typeInput"))->setCurrentText(task_type::call);
    QVERIFY(!shown_note(form));
    form.findChild<QComboBox *>(QStringLiteral("typeInput"))->setCurrentText(task_type::letter);
    QVERIFY(shown_note(form));
}

KAVIMOR_TEST_MAIN(TestFieldLimits)
#include "tst_field_limits.moc"
