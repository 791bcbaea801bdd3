/*
 * Checks the message boxes the forms share: the yes/no question, the success box and the error
 * box, with its foldable detail. Modal boxes are handled by a ModalAnswerer whose action is
 * registered before the blocking call and runs while the box is open; the other tests show the box
 * without blocking and inspect it directly. One test swaps the application's style for a while,
 * and must put it back before its first check can leave the function.
 */
#include "forms/messages.h"
#include "forms/task_form.h"
#include "ui/warning_box.h"
#include "support/modal.h"
#include "support/test_env.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleFactory>

namespace {

// The tags in the text reveal whether the box treats it as rich text: question_answers() wants
// plain format and the same characters back.
const Question done_question{.title = QStringLiteral("تأیید انجام کار"),
                             .text = QStringLiteral("«<b>x</b>» انجام شده است؟"),
                             .yes_text = QStringLiteral("بله، انجام شد")};

// The look of a desktop whose theme puts icons on dialog buttons, as some X11 desktops do.
class IconsOnDialogButtons : public QProxyStyle {
public:
    // The proxy style takes ownership of the Fusion style created here.
    IconsOnDialogButtons() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returned) const override
    {
        // Only this one hint is forced; the rest go on to Fusion, so the boxes otherwise look and
        // behave as usual.
        if (hint == SH_DialogButtonBox_ButtonsHaveIcons)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

} // namespace

class TestSharedBoxes : public QObject {
    Q_OBJECT
private slots:
    void question_answers_data();
    void question_answers();
    void buttons_without_desktop_icons_data();
    void buttons_without_desktop_icons();
    void details_behind_a_persian_button_data();
    void details_behind_a_persian_button();
    void a_long_path_is_shown_whole_data();
    void a_long_path_is_shown_whole();
};

void TestSharedBoxes::question_answers_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("yes");
    QTest::newRow("yes") << "yes" << true;
    QTest::newRow("no") << "no" << false;
    QTest::newRow("escape") << "escape" << false;
    // The default button is the cancelling one, so pressing Enter without looking answers no.
    QTest::newRow("return on the default") << "return" << false;
}

void TestSharedBoxes::question_answers()
{
    QFETCH(QString, answer);
    QFETCH(bool, yes);
    ModalAnswerer boxes;
    QString shown_text;
    // Registered first, since ask_question() does not return until the box is closed. A failed
    // check inside the lambda leaves only the lambda, not the test function.
    boxes.act([&](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        QVERIFY(box);
        // Copied out while the box is open, because ask_question() hands back nothing but the
        // answer.
        shown_text = box->text();
        QCOMPARE(box->textFormat(), Qt::PlainText);
        QCOMPARE(box->defaultButton()->text(), QStringLiteral("انصراف"));
        // The buttons are found by object name, so their wording can change freely; the two keys
        // go to the box itself, as a user's would.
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

void TestSharedBoxes::buttons_without_desktop_icons_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("question") << "question";
    QTest::newRow("success") << "success";
    QTest::newRow("warning") << "warning";
}

void TestSharedBoxes::buttons_without_desktop_icons()
{
    QFETCH(QString, kind);
    // The name is kept rather than the pointer, because setStyle() deletes the application's
    // former style. Restoring by name builds a new one.
    const QString saved_style = QApplication::style()->name();
    // Set before the box is made, so that its buttons are created under the style that asks for
    // icons. The application owns the new style.
    QApplication::setStyle(new IconsOnDialogButtons);
    const std::unique_ptr<QMessageBox> box = kind == "question" ? make_question_box(nullptr, done_question)
                                             : kind == "success"
                                                 ? make_success_box(nullptr, QStringLiteral("موفق"), QStringLiteral("x"))
                                                 : make_error_box(nullptr, QStringLiteral("x"));
    // Collects the texts of offending buttons, so a failure shows which ones carry an icon.
    QStringList with_icons;
    ModalAnswerer boxes;
    boxes.act([&](QWidget *) {
        for (QAbstractButton *button : box->buttons()) {
            if (!button->icon().isNull())
                with_icons << button->text();
        }
        // Ends exec(), which would otherwise go on waiting.
        box->reject();
    });
    box->exec();
    // Restored before the checks: a failing QVERIFY returns at once and would leave the icon style
    // in force for later tests.
    QApplication::setStyle(saved_style);
    QVERIFY(boxes.all_answered());
    QCOMPARE(with_icons, QStringList());
}

void TestSharedBoxes::details_behind_a_persian_button_data()
{
    QTest::addColumn<bool>("own_action");
    QTest::newRow("a warning") << false;
    // A box whose own ways forward are action buttons too, as the database's warning.
    QTest::newRow("a box with an action of its own") << true;
}

void TestSharedBoxes::details_behind_a_persian_button()
{
    QFETCH(bool, own_action);
    const QString engine = QStringLiteral("database or disk is full");
    const std::unique_ptr<QMessageBox> box = make_error_box(nullptr, QStringLiteral("دیسک پر است."));
    // Qt gives its details button the action role too, so the role cannot tell the two apart. The
    // check further down makes sure that this button kept its own text.
    QPushButton *action = own_action ? box->addButton(QStringLiteral("ترمیم پایگاه داده"), QMessageBox::ActionRole)
                                     : nullptr;
    set_box_detail(box.get(), engine);
    QCOMPARE(box->detailedText(), engine);
    QAbstractButton *details = nullptr;
    // Found by its Persian label, so a button left with Qt's wording is not found and the check
    // below stops the test.
    for (QAbstractButton *button : box->buttons()) {
        if (button->text() == QStringLiteral("جزئیات"))
            details = button;
    }
    QVERIFY(details);
    if (action)
        QCOMPARE(action->text(), QStringLiteral("ترمیم پایگاه داده"));
    box->show();
    // Each press says in Persian what the next does, never in Qt's own words.
    details->click();
    // The retrying compare keeps the event loop running, so a label that changes only after the
    // click has been handled still counts.
    QTRY_COMPARE(details->text(), QStringLiteral("بستن جزئیات"));
    details->click();
    QTRY_COMPARE(details->text(), QStringLiteral("جزئیات"));
    // A box may open with its detail unfolded.
    open_box_detail(box.get());
    // Two clicks have folded the detail again, so this label can only come from open_box_detail().
    QTRY_COMPARE(details->text(), QStringLiteral("بستن جزئیات"));
    box->hide();
}

void TestSharedBoxes::a_long_path_is_shown_whole_data()
{
    QTest::addColumn<QString>("kind");
    // Both carry a style sheet that fixes their text's width.
    QTest::newRow("success") << "success";
    QTest::newRow("caution question") << "question";
}

void TestSharedBoxes::a_long_path_is_shown_whole()
{
    QFETCH(QString, kind);
    // No space or hyphen where a line could break.
    const QString path = QStringLiteral("/home/user/.local/share/Kavimor/database.db.restoring");
    // The line break gives the path a line of its own, so the label has to be at least as wide as
    // the path.
    const QString text = QStringLiteral("پایگاه داده قبلی با این نام نگه داشته شد:\n") + path;
    const std::unique_ptr<QMessageBox> box =
        kind == "success" ? make_success_box(nullptr, QStringLiteral("موفق"), text)
                          : make_question_box(nullptr, {.title = QStringLiteral("تأیید"), .text = text,
                                                        .yes_text = QStringLiteral("بله"),
                                                        .style_sheet = caution_question_style()});
    box->show();
    // The label gets its final width from the layout, so it is measured only once the window is on
    // screen.
    QVERIFY(QTest::qWaitForWindowExposed(box.get()));
    // Qt's own object name for the label that holds the message text.
    auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    QVERIFY(label);
    // Measured in the label's own font, which a style sheet may have changed. On failure both
    // widths are printed.
    QVERIFY2(label->width() >= QFontMetrics(label->font()).horizontalAdvance(path),
             qPrintable(QStringLiteral("%1 < %2").arg(label->width()).arg(QFontMetrics(label->font()).horizontalAdvance(path))));
    box->hide();
}

KAVIMOR_TEST_MAIN(TestSharedBoxes)
#include "tst_shared_boxes.moc"
