#include "forms/messages.h"
#include "forms/opener.h"
#include "support/modal.h"
#include "support/test_env.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>

namespace {

// Stand-ins for the windows that are called back by name.
class SlotOpener : public QObject {
    Q_OBJECT
public:
    int calls = 0;
public slots:
    void load_tasks() { ++calls; }
};

class InvokableOpener : public QObject {
    Q_OBJECT
public:
    int calls = 0;
    Q_INVOKABLE void load_task() { ++calls; }
};

class PlainOpener : public QObject {
    Q_OBJECT
public:
    void load_tasks() {} // not invokable by name
};

const Question done_question{.title = QStringLiteral("تأیید انجام کار"),
                             .text = QStringLiteral("«<b>x</b>» انجام شده است؟"),
                             .yes_text = QStringLiteral("بله، انجام شد")};

} // namespace

class TestSharedBoxes : public QObject {
    Q_OBJECT
private slots:
    void opener_is_called_only_when_it_can_be_data();
    void opener_is_called_only_when_it_can_be();
    void destroyed_opener_is_not_called();
    void question_answers_data();
    void question_answers();
};

void TestSharedBoxes::opener_is_called_only_when_it_can_be_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<bool>("called");
    QTest::newRow("slot") << "slot" << QByteArray("load_tasks") << true;
    QTest::newRow("invokable") << "invokable" << QByteArray("load_task") << true;
    QTest::newRow("misspelt") << "slot" << QByteArray("load_task") << false;
    QTest::newRow("plain member") << "plain" << QByteArray("load_tasks") << false;
}

void TestSharedBoxes::opener_is_called_only_when_it_can_be()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, method);
    QFETCH(bool, called);
    SlotOpener slot_opener;
    InvokableOpener invokable;
    PlainOpener plain;
    QObject *target = kind == "slot" ? static_cast<QObject *>(&slot_opener)
                      : kind == "invokable" ? static_cast<QObject *>(&invokable)
                                            : static_cast<QObject *>(&plain);
    QCOMPARE(call_opener(QPointer<QObject>(target), method.constData()), called);
    QCOMPARE(slot_opener.calls + invokable.calls, called ? 1 : 0);
}

void TestSharedBoxes::destroyed_opener_is_not_called()
{
    auto *opener = new SlotOpener;
    QPointer<SlotOpener> guarded(opener);
    delete opener;
    QVERIFY(!call_opener(guarded, "load_tasks"));
}

void TestSharedBoxes::question_answers_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("yes");
    QTest::newRow("yes") << "yes" << true;
    QTest::newRow("no") << "no" << false;
    QTest::newRow("escape") << "escape" << false;
    QTest::newRow("return on the default") << "return" << false;
}

void TestSharedBoxes::question_answers()
{
    QFETCH(QString, answer);
    QFETCH(bool, yes);
    ModalAnswerer boxes;
    QString shown_text;
    boxes.act([&](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        QVERIFY(box);
        shown_text = box->text();
        QCOMPARE(box->textFormat(), Qt::PlainText);
        QCOMPARE(box->defaultButton()->text(), QStringLiteral("انصراف"));
        if (answer == "yes")
            box->findChild<QPushButton *>(QStringLiteral("questionYesButton"))->click();
        else if (answer == "no")
            box->findChild<QPushButton *>(QStringLiteral("questionNoButton"))->click();
        else
            QTest::keyClick(box, answer == "escape" ? Qt::Key_Escape : Qt::Key_Return);
    });
    QCOMPARE(ask_question(nullptr, done_question), yes);
    QVERIFY(boxes.all_answered());
    QCOMPARE(shown_text, done_question.text);
}

KAVIMOR_TEST_MAIN(TestSharedBoxes)
#include "tst_shared_boxes.moc"
