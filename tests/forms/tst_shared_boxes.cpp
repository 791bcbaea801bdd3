/*
 * Puts one yes-or-no question on screen through ask_question and checks what each way of answering
 * returns. The answer is queued on a ModalAnswerer first, because ask_question does not return
 * until its box is closed; the queued function inspects the box, then clicks or presses a key.
 */
#include "forms/messages.h"
#include "support/modal.h"
#include "support/test_env.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>

namespace {

// The tags in the text show that it is displayed as written: read as rich text, they would vanish
// and turn the x bold.
const Question done_question{.title = QStringLiteral("تأیید انجام کار"),
                             .text = QStringLiteral("«<b>x</b>» انجام شده است؟"),
                             .yes_text = QStringLiteral("بله، انجام شد")};

} // namespace

class TestSharedBoxes : public QObject {
    Q_OBJECT
private slots:
    void question_answers_data();
    void question_answers();
};

void TestSharedBoxes::question_answers_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("yes");
    QTest::newRow("yes") << "yes" << true;
    QTest::newRow("no") << "no" << false;
    QTest::newRow("escape") << "escape" << false;
    // Enter presses the default button, which is the refusing one, so Enter alone must not
    // confirm.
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
        // Copied out while the box exists, for the comparison after it has closed.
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
