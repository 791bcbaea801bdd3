#include "forms/form_fixture.h"
#include "store/clock.h"
#include "store/connection.h"
#include "store/vocabulary.h"
#include "support/modal.h"
#include "support/test_env.h"
#include "views/task_detail.h"
#include "views/undo_strip.h"
#include "views/views_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace {

using form_fixture::ok_text;

const QString yes_done = QStringLiteral("بله، انجام شد");
const QString yes_restore = QStringLiteral("بله، بازگردان");
const QString refused_text = QStringLiteral("این کار پس از آن تغییر کرده است؛ واگرد انجام نشد.");

// Every row of both tables as the engine quotes each column: equal pictures hold equal bytes.
QStringList picture()
{
    Connection db;
    QStringList rows;
    for (const QString &table : {QStringLiteral("tasks"), QStringLiteral("followups")}) {
        QStringList quoted;
        for (const QString &column : column_names(db, table))
            quoted << QStringLiteral("quote(\"%1\")").arg(column);
        QSqlQuery query = db.exec(
            QStringLiteral("SELECT %1 FROM %2 ORDER BY id").arg(quoted.join(QStringLiteral(" || '|' || ")), table));
        while (next_row(query))
            rows << table + QLatin1Char(':') + query.value(0).toString();
    }
    return rows;
}

// A weekly meeting on Saturday and Tuesday, today (Sunday 1405/09/29), with text a form would
// not write back the same.
int weekly_meeting()
{
    return test_env::insert_row(QStringLiteral("tasks"),
                                {{QStringLiteral("title"), QStringLiteral("جلسه هفتگی")},
                                 {QStringLiteral("task_type"), task_type::meeting},
                                 {QStringLiteral("sender"), QVariant()},
                                 {QStringLiteral("description"), QStringLiteral(" دو\r\nخط ")},
                                 {QStringLiteral("event_date"), form_fixture::today},
                                 {QStringLiteral("event_time"), QStringLiteral("10:00")},
                                 {QStringLiteral("status"), task_status::open},
                                 {QStringLiteral("recurrence"), QStringLiteral("weekly sat,tue")}});
}

void write_outside(const QString &sql)
{
    Connection db(Connection::Mode::write);
    db.exec(sql);
    db.commit();
}

UndoStrip *strip_of(QWidget *window) { return window->findChild<UndoStrip *>(QStringLiteral("undoStrip")); }

bool strip_shown(QWidget *window)
{
    UndoStrip *strip = strip_of(window);
    return strip && strip->isVisibleTo(window);
}

QString strip_text(QWidget *window) { return window->findChild<QLabel *>(QStringLiteral("undoText"))->text(); }

// Presses the strip's button, or Ctrl+Z in the window.
void undo_by(QWidget *window, const QString &how)
{
    if (how == QLatin1String("button")) {
        window->findChild<QPushButton *>(QStringLiteral("undoButton"))->click();
        return;
    }
    // Back in the window once its boxes have closed, as the user is.
    QVERIFY(views_fixture::show_active(window));
    QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
}

} // namespace

class TestUndoInWindows : public QObject {
    Q_OBJECT
private slots:
    void init() { form_fixture::start_case(); }
    void cleanup() { views_fixture::end_case(); }

    void detail_undoes_its_done_data();
    void detail_undoes_its_done();
    void detail_undoes_its_restore();
    void detail_refuses_over_a_change_since();
    void detail_shows_the_rule_in_words();
};

void TestUndoInWindows::detail_undoes_its_done_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("the strip's button") << QStringLiteral("button");
    QTest::newRow("Ctrl+Z") << QStringLiteral("Ctrl+Z");
}

void TestUndoInWindows::detail_undoes_its_done()
{
    QFETCH(QString, how);
    const int id = weekly_meeting();
    const QStringList before = picture();
    auto *detail = new TaskDetail(id);
    QVERIFY(views_fixture::show_active(detail));
    QVERIFY(!strip_shown(detail));
    {
        ModalAnswerer boxes;
        boxes.press(yes_done).press(ok_text);
        detail->mark_done();
        QVERIFY(boxes.all_answered());
    }
    // Done, with its next meeting on Tuesday.
    QCOMPARE(picture().size(), before.size() + 1);
    QVERIFY(strip_shown(detail));
    QCOMPARE(strip_text(detail), QStringLiteral("کار انجام شد."));

    undo_by(detail, how);
    QCOMPARE(picture(), before);
    QVERIFY(!strip_shown(detail));
    // The window follows: the task is open again.
    QVERIFY(detail->findChild<QPushButton *>(QStringLiteral("doneButton"))->isVisibleTo(detail));
    // Offered once: a second Ctrl+Z does nothing.
    QTest::keyClick(detail, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(picture(), before);
}

void TestUndoInWindows::detail_undoes_its_restore()
{
    const int id = weekly_meeting();
    auto *detail = new TaskDetail(id);
    QVERIFY(views_fixture::show_active(detail));
    {
        ModalAnswerer boxes;
        boxes.press(yes_done).press(ok_text);
        detail->mark_done();
    }
    const QStringList done = picture();
    {
        // The restore takes the done action's place in the strip.
        ModalAnswerer boxes;
        boxes.press(yes_restore).press(ok_text);
        detail->restore_task();
        QVERIFY(boxes.all_answered());
    }
    QCOMPARE(picture().size(), done.size() - 1);   // its untouched next meeting removed
    QCOMPARE(strip_text(detail), QStringLiteral("کار به وضعیت باز برگشت."));
    undo_by(detail, QStringLiteral("button"));
    QCOMPARE(picture(), done);
}

void TestUndoInWindows::detail_refuses_over_a_change_since()
{
    const int id = weekly_meeting();
    auto *detail = new TaskDetail(id);
    QVERIFY(views_fixture::show_active(detail));
    {
        ModalAnswerer boxes;
        boxes.press(yes_done).press(ok_text);
        detail->mark_done();
    }
    // Another program renames the next meeting meanwhile.
    write_outside(QStringLiteral("UPDATE tasks SET title = 'دیگر' WHERE id = %1").arg(id + 1));
    const QStringList changed = picture();
    ModalAnswerer boxes;
    boxes.press(ok_text);
    undo_by(detail, QStringLiteral("button"));
    QVERIFY(boxes.all_answered());
    QCOMPARE(boxes.seen().at(0).title, QStringLiteral("خطا"));
    QCOMPARE(boxes.seen().at(0).text, refused_text);
    QCOMPARE(picture(), changed);
    QVERIFY(!strip_shown(detail));
}

void TestUndoInWindows::detail_shows_the_rule_in_words()
{
    const int id = weekly_meeting();
    auto *detail = new TaskDetail(id);
    QString shown;
    for (InfoRow *row : detail->findChildren<InfoRow *>()) {
        if (row->findChild<QLabel *>(QStringLiteral("infoTitle"))->text() == QStringLiteral("تکرار")
            && row->isVisibleTo(detail))
            shown = row->value_text();
    }
    QCOMPARE(shown, QStringLiteral("هر هفته، شنبه و سه‌شنبه"));
}

KAVIMOR_TEST_MAIN(TestUndoInWindows)
#include "tst_undo_in_windows.moc"
