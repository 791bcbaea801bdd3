#include "app/look.h"
#include "calendar/date_input.h"
#include "report/done_tasks_model.h"
#include "report/report_pdf.h"
#include "report/report_window.h"
#include "report_fixture.h"
#include "store/clock.h"
#include "store/connection.h"
#include "store/database.h"
#include "store/vocabulary.h"
#include "support/modal.h"
#include "support/test_env.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <limits>

using report_queries::Range;

namespace {

// Fourteen days that cross a month end: eight from 08/23 to 08/30 and six in month 9. They make
// two whole weeks, starting on the Saturdays 08/23 and 08/30.
const Range two_weeks{QStringLiteral("1405/08/23"), QStringLiteral("1405/09/06")};

// Done tasks spread over the two weeks across the end of month 8, a few of each type, and open
// ones around them.
void insert_tasks(int done_count)
{
    Connection db;
    const QStringList days = {"1405/08/23", "1405/08/26", "1405/08/29", "1405/08/30", "1405/09/02", "1405/09/06"};
    // The creation day runs forward through the list and the done day backward: i = 1 is done on
    // 09/06, i = 2 on 09/02. As 5 and 6 share no factor, each run of six tasks puts one done task
    // on every day, so the tests can work out their counts by hand.
    for (int i = 0; i < done_count; ++i)
        db.exec(QStringLiteral("INSERT INTO tasks (title, task_type, sender, create_date, status, done_date) "
                               "VALUES (?, ?, ?, ?, ?, ?)"),
                {QStringLiteral("کار انجام‌شده شماره %1").arg(i + 1), task_type::all[i % 6], QStringLiteral("واحد مالی"),
                 days[i % days.size()], task_status::done, days[(i * 5) % days.size()]});
    // The single open task, added even when done_count is 0. Its follow-up day has passed, which
    // gives the one overdue task the tests expect, and it makes the recorded total one more than
    // the done total.
    db.exec(QStringLiteral("INSERT INTO tasks (title, task_type, create_date, status, next_follow_date) "
                           "VALUES (?, ?, ?, ?, ?)"),
            {QStringLiteral("نامه عقب‌افتاده"), task_type::letter, "1405/08/24", task_status::open, "1405/08/25"});
    db.commit();
}

// Every cell of the row must hold an item, as item() returns null for a cell that was never set.
QStringList texts_of(const QTableWidget *table, int row)
{
    QStringList texts;
    for (int column = 0; column < table->columnCount(); ++column)
        texts << table->item(row, column)->text();
    return texts;
}

// Matches the button's exact text and returns null when there is none; the callers use the result
// unchecked, so a changed label crashes the test instead of failing a comparison.
QAbstractButton *choice_button(ReportWindow &window, const QString &text)
{
    for (QAbstractButton *button : window.findChildren<QAbstractButton *>(QStringLiteral("rangeChoice")))
        if (button->text() == text)
            return button;
    return nullptr;
}

// Index 0 is the start of the range and 1 its end. This rests on the order in which the window's
// children are found; value() gives null for an index out of range.
QLineEdit *field(ReportWindow &window, int index)
{
    return window.findChildren<QLineEdit *>(QStringLiteral("reportDateInput")).value(index);
}

// Counts the page objects in the raw bytes; "/Type /Pages", the node that groups them, must not
// match. Reading as Latin-1 turns each byte into one character, so binary streams do no harm. A
// file that cannot be opened gives -1, which fails the caller's lower bound.
int pdf_pages(const QString &file)
{
    QFile pdf(file);
    if (!pdf.open(QIODevice::ReadOnly))
        return -1;
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page\\b(?!s)"));
    return int(QString::fromLatin1(pdf.readAll()).count(page));
}

// The PDF's text as pdftotext reads it, without the direction marks it puts around each run: as
// the page lays it out, or in reading order, as a reader copies it.
QString pdf_text(const QString &file, bool reading_order = false)
{
    QProcess text;
    text.start(QStringLiteral("pdftotext"),
               reading_order ? QStringList{file, QStringLiteral("-")} : QStringList{QStringLiteral("-layout"), file, QStringLiteral("-")});
    if (!text.waitForFinished(30000))
        return {};
    static const QRegularExpression marks(QStringLiteral("[\\x{200E}\\x{200F}\\x{202A}-\\x{202E}\\x{2066}-\\x{2069}]"));
    return QString::fromUtf8(text.readAllStandardOutput()).remove(marks);
}

} // namespace

class TestReportWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void opens_on_this_month();
    void choices_fill_the_range_data();
    void choices_fill_the_range();
    void typed_range_data();
    void typed_range();
    void shows_counts_chart_and_list();
    void overdue_tile_names_what_it_counts_data();
    void overdue_tile_names_what_it_counts();
    void done_list_reads_the_pages_shown();
    void done_list_page_unread_says_so();
    void pdf_pages_and_text_data();
    void pdf_pages_and_text();
    void pdf_failure_and_cancel_leave_no_file();
    void pdf_rows_read_in_order_data();
    void pdf_rows_read_in_order();
    void pdf_paragraphs_run_right_to_left();
    void layouts_data();
    void layouts();
    void initial_size_data();
    void initial_size();

private:
    // Lives as long as the test object, so all tests share the folder; they keep apart by file
    // name or by a subfolder.
    QTemporaryDir _out;
};

void TestReportWindow::initTestCase()
{
    // The program's font, as the PDF is written in it.
    test_env::use_resources(test_env::source_dir());
    apply_application_font(*qApp);
    // No test here answers the progress dialog, so a slow machine must not meet it either.
    ExportProgress::delay_ms() = std::numeric_limits<int>::max();
}

void TestReportWindow::init()
{
    // The new folder comes first, so that the database is created in it and not beside an earlier
    // test's data. The fixed day, 2026-12-20, is 1405/09/29.
    test_env::fresh_data_folder();
    create_database();
    app_clock::set_now(QDateTime(QDate(2026, 12, 20), QTime(9, 0)));
}

void TestReportWindow::cleanup()
{
    // The tests' own windows live on the stack and are gone by now; this removes other top-level
    // widgets still around, so that the next test cannot find them.
    for (QWidget *window : QApplication::topLevelWidgets())
        delete window;
    app_clock::reset();
}

void TestReportWindow::opens_on_this_month()
{
    insert_tasks(6);
    ReportWindow window;
    QVERIFY(!window.load_failed());
    QCOMPARE(window.windowTitle(), QStringLiteral("گزارش کارها"));
    QCOMPARE(window.layoutDirection(), Qt::RightToLeft);
    // With this attribute close() deletes the window. The windows here are stack objects, so a
    // test must not close one.
    QVERIFY(window.testAttribute(Qt::WA_DeleteOnClose));
    QCOMPARE(field(window, 0)->text(), QStringLiteral("1405/09/01"));
    QCOMPARE(field(window, 1)->text(), QStringLiteral("1405/09/30"));
    QVERIFY(choice_button(window, QStringLiteral("این ماه"))->isChecked());
    QCOMPARE(window.findChild<QLabel *>(QStringLiteral("reportRange"))->text(), QStringLiteral("از 1405/09/01 تا 1405/09/30"));
    // The four tiles hold the totals: recorded, done, overdue at the end, follow-ups.
    QStringList tiles;
    // The comparison also fixes the order of the tiles, as the labels are gathered in the order
    // they are found.
    for (QLabel *value : window.findChildren<QLabel *>(QStringLiteral("tileValue")))
        tiles << value->text();
    const report_queries::Counts total = window.report().total;
    QCOMPARE(tiles, (QStringList{QString::number(total.created), QString::number(total.done),
                                 QString::number(total.overdue), QString::number(total.followups)}));
    QCOMPARE(total.done, 2);   // the two done on 1405/09/02 and 1405/09/06
    // The open task was due on 1405/08/25, before this range begins, and still counts: overdue is
    // judged at the range's end, not by what fell due inside it.
    QCOMPARE(total.overdue, 1);
}

void TestReportWindow::choices_fill_the_range_data()
{
    QTest::addColumn<QString>("choice");
    // The week row crosses a month end: three days from 09/28 to 09/30 and four from 10/01 to
    // 10/04.
    QTest::addColumn<Range>("range");
    // Today is Sunday 1405/09/29.
    QTest::newRow("this week, from Saturday") << QStringLiteral("این هفته") << Range{"1405/09/28", "1405/10/04"};
    QTest::newRow("this month") << QStringLiteral("این ماه") << Range{"1405/09/01", "1405/09/30"};
}

void TestReportWindow::choices_fill_the_range()
{
    QFETCH(QString, choice);
    QFETCH(Range, range);
    // Starts on a range that is neither this week nor this month, so the click has to change the
    // fields, the report and the checked button.
    ReportWindow window(two_weeks);
    QVERIFY(choice_button(window, QStringLiteral("بازه دلخواه"))->isChecked());
    choice_button(window, choice)->click();
    QVERIFY(choice_button(window, choice)->isChecked());
    QCOMPARE(window.report().range, range);
    QCOMPARE(field(window, 0)->text(), range.from);
    QCOMPARE(field(window, 1)->text(), range.to);
}

void TestReportWindow::typed_range_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("warning");   // empty: read
    QTest::addColumn<Range>("shown");
    QTest::addColumn<QString>("checked");
    const Range month{QStringLiteral("1405/09/01"), QStringLiteral("1405/09/30")};
    QTest::newRow("two dates") << "1405/08/23" << "1405/09/06" << QString() << two_weeks << "بازه دلخواه";
    QTest::newRow("Persian digits, no leading zeros")
        << "۱۴۰۵/۸/۲۳" << "1405-09-06" << QString() << two_weeks << "بازه دلخواه";
    QTest::newRow("this week typed is this week")
        << "1405/09/28" << "1405/10/04" << QString() << Range{"1405/09/28", "1405/10/04"} << "این هفته";
    QTest::newRow("no such day") << "1405/08/23" << "1404/12/30"
                                 << "تاریخ «1404/12/30» معتبر نیست. آن را به شکل 1405/09/29 بنویسید یا از تقویم انتخاب کنید."
                                 << month << "این ماه";
    QTest::newRow("empty") << "" << "1405/09/06"
                           << "تاریخ «» معتبر نیست. آن را به شکل 1405/09/29 بنویسید یا از تقویم انتخاب کنید." << month
                           << "این ماه";
    // The forms' own check: a year that looks Gregorian, or one no user of this program means.
    QTest::newRow("a Gregorian-looking year") << "2026/12/01" << "2026/12/20"
                                              << "تاریخ «2026/12/01» در «از» میلادی به نظر می‌رسد؛ لطفاً تاریخ شمسی وارد کنید."
                                              << month << "این ماه";
    QTest::newRow("a year out of range") << "1405/08/23" << "1600/01/01"
                                         << "سال تاریخ «1600/01/01» در «تا» باید بین 1300 و 1499 باشد." << month
                                         << "این ماه";
    QTest::newRow("ends before it begins") << "1405/09/06" << "1405/08/23" << "پایان بازه پیش از آغاز آن است." << month
                                           << "این ماه";
}

void TestReportWindow::typed_range()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, warning);
    QFETCH(Range, shown);
    QFETCH(QString, checked);
    insert_tasks(6);
    ReportWindow window;
    field(window, 0)->setText(from);
    field(window, 1)->setText(to);
    // The answer is arranged before the click, as a modal box keeps click() from returning until
    // it is closed.
    ModalAnswerer boxes;
    if (!warning.isEmpty())
        boxes.press(QStringLiteral("باشه"));
    window.findChild<QPushButton *>(QStringLiteral("rangeApply"))->click();
    QVERIFY(boxes.all_answered());
    if (!warning.isEmpty()) {
        QCOMPARE(boxes.seen().at(0).title, QStringLiteral("خطا"));
        QCOMPARE(boxes.seen().at(0).text, warning);
    } else {
        // QCOMPARE wants the same type on both sides, hence the std::size_t.
        QCOMPARE(boxes.seen().size(), std::size_t(0));
        // An accepted date is written back in its standard form: "۱۴۰۵/۸/۲۳" becomes "1405/08/23".
        QCOMPARE(field(window, 0)->text(), shown.from);
    }
    // After a warning both the report and the checked choice must be what they were before.
    QCOMPARE(window.report().range, shown);
    QVERIFY(choice_button(window, checked)->isChecked());
}

void TestReportWindow::overdue_tile_names_what_it_counts_data()
{
    QTest::addColumn<Range>("range");
    QTest::addColumn<QString>("name");
    // Today is 1405/09/29. A second letter, due 1405/08/26, was done on 1405/09/10: open at the
    // end of the two weeks, it is counted by neither, and the name of a range that is over says so.
    QTest::newRow("a range that reaches today") << Range{QStringLiteral("1405/09/01"), QStringLiteral("1405/09/30")}
                                                << QStringLiteral("عقب‌افتاده امروز");
    QTest::newRow("a range that is over") << two_weeks << QStringLiteral("سررسید تا پایان، هنوز باز");
}

void TestReportWindow::overdue_tile_names_what_it_counts()
{
    QFETCH(Range, range);
    QFETCH(QString, name);
    insert_tasks(0);
    {
        Connection db;
        db.exec(QStringLiteral("INSERT INTO tasks (title, task_type, create_date, status, next_follow_date, done_date) "
                               "VALUES ('نامه دیر انجام‌شده', ?, '1405/08/24', ?, '1405/08/26', '1405/09/10')"),
                {task_type::letter, task_status::done});
        db.commit();
    }
    ReportWindow window(range);
    QCOMPARE(window.findChildren<QLabel *>(QStringLiteral("tileTitle")).value(2)->text(), name);
    QCOMPARE(window.findChildren<QLabel *>(QStringLiteral("tileValue")).value(2)->text(), QStringLiteral("1"));
    auto *counts = window.findChild<QTableWidget *>(QStringLiteral("countsTable"));
    QCOMPARE(counts->horizontalHeaderItem(3)->text(), name);
    QVERIFY(window.findChild<QLabel *>(QStringLiteral("overdueNote"))->text().startsWith(name + QLatin1Char(':')));
}

void TestReportWindow::shows_counts_chart_and_list()
{
    insert_tasks(12);
    ReportWindow window(two_weeks);
    const report_queries::Report &report = window.report();

    auto *counts = window.findChild<QTableWidget *>(QStringLiteral("countsTable"));
    QCOMPARE(counts->rowCount(), int(report.by_type.size()) + 1);
    QCOMPARE(texts_of(counts, 0), (QStringList{task_type::letter, "3", "2", "1", "0"}));
    QCOMPARE(texts_of(counts, counts->rowCount() - 1), (QStringList{"جمع", "13", "12", "1", "0"}));

    // One bar per week; the first week stands at the right, as a Persian reader starts.
    auto *view = window.findChild<QChartView *>(QStringLiteral("weeksChart"));
    auto *series = qobject_cast<QBarSeries *>(view->chart()->series().value(0));
    QVERIFY(series);
    const QBarSet *done = series->barSets().value(0);
    QCOMPARE(done->count(), 2);
    QCOMPARE(done->at(0), double(report.weeks[1].done));
    QCOMPARE(done->at(1), double(report.weeks[0].done));
    QCOMPARE(report.weeks[0].done + report.weeks[1].done, 12);
    auto *labels = qobject_cast<QBarCategoryAxis *>(view->chart()->axes(Qt::Horizontal).value(0));
    QCOMPARE(labels->categories(), (QStringList{"08/30", "08/23"}));

    auto *list = window.findChild<QTableView *>(QStringLiteral("doneTasksTable"));
    QCOMPARE(list->model()->rowCount(), 12);
    QCOMPARE(list->model()->index(0, 3).data().toString(), QStringLiteral("1405/08/23"));
    QCOMPARE(list->model()->index(11, 3).data().toString(), QStringLiteral("1405/09/06"));

    // A range without a done task: the list's place says so.
    window.findChild<QLineEdit *>(QStringLiteral("reportDateInput"))->setText(QStringLiteral("1405/07/01"));
    field(window, 1)->setText(QStringLiteral("1405/07/30"));
    window.load_report();
    QVERIFY(list->isHidden());
    QVERIFY(!window.findChild<QLabel *>(QStringLiteral("doneListEmpty"))->isHidden());
}

void TestReportWindow::done_list_reads_the_pages_shown()
{
    insert_tasks(60);
    const report_queries::Report report = report_queries::read_report(two_weeks, app_clock::today_string());
    const QList<report_queries::DoneTask> whole = report_queries::read_done_tasks(report, 0, 100);
    QCOMPARE(whole.size(), 60);
    // Pages of 7 rows, 3 of them kept: the whole length is known before any row is read.
    DoneTasksModel model(nullptr, 7, 3);
    static int reads;
    reads = 0;
    Connection::set_statement_observer([](const QString &sql, const QVariantList &) {
        reads += sql.contains(QLatin1String("ORDER BY done_date, id LIMIT")) ? 1 : 0;
    });
    model.set_report(report);
    QCOMPARE(model.rowCount(), 60);
    QCOMPARE(reads, 0);
    // Any row, far from the last one read, as the list holds it; a row of a page held costs no
    // read; the page used longest ago is forgotten first, and read again when asked for.
    const auto title_at = [&model](int row) { return model.index(row, 0).data().toString(); };
    const struct {
        int row;
        int reads_after;
    } steps[] = {{59, 1}, {0, 2}, {6, 2}, {30, 3}, {56, 3}, {7, 4}, {59, 4}, {3, 5}, {31, 6}, {58, 6}};
    for (const auto &step : steps) {
        QCOMPARE(title_at(step.row), whole[step.row].title);
        QCOMPARE(reads, step.reads_after);
        QVERIFY(model.pages_cached() <= 3);
    }
    Connection::set_statement_observer(nullptr);
}

void TestReportWindow::done_list_page_unread_says_so()
{
    // The list's rows gone from under the window after it opened (another program's doing):
    // scrolling through the list tells once, its rows stay empty, its length stays.
    insert_tasks(250);
    ReportWindow window(two_weeks);
    QAbstractItemModel *model = window.findChild<QTableView *>(QStringLiteral("doneTasksTable"))->model();
    QCOMPARE(model->rowCount(), 250);
    {
        Connection db;
        db.exec(QStringLiteral("ALTER TABLE tasks RENAME TO tasks_elsewhere"));
        db.commit();
    }
    ModalAnswerer boxes;
    boxes.press(QStringLiteral("باشه"));
    int shown = 0;
    for (int row = 0; row < model->rowCount(); ++row)
        shown += model->index(row, 0).data().toString().isEmpty() ? 0 : 1;
    QTRY_VERIFY(boxes.all_answered());
    QCOMPARE(boxes.seen().size(), std::size_t(1));
    QCOMPARE(boxes.seen().at(0).title, QStringLiteral("خطا"));
    QVERIFY(boxes.seen().at(0).text.startsWith(QStringLiteral("خواندن کارها از پایگاه داده انجام نشد.")));
    QCOMPARE(shown, 0);
    QCOMPARE(model->rowCount(), 250);
}

void TestReportWindow::pdf_pages_and_text_data()
{
    QTest::addColumn<int>("listed");
    QTest::newRow("nothing done") << 0;
    QTest::newRow("forty") << 40;
    QTest::newRow("two hundred") << 200;
}

void TestReportWindow::pdf_pages_and_text()
{
    QFETCH(int, listed);
    insert_tasks(listed);
    ReportWindow window(two_weeks);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The row's count is part of the name, so a file left by one run cannot pass for the result of
    // the next.
    const QString file = QDir(_out.path()).filePath(QStringLiteral("report-%1.pdf").arg(listed));
    // Replaces the save dialog until the end of the function, so the click below saves to this
    // file without asking.
    report_fixture::Chooser chooser(file);
    window.findChild<QPushButton *>(QStringLiteral("savePdfButton"))->click();
    QCOMPARE(chooser.calls, 1);
    QCOMPARE(QFileInfo(chooser.suggested).fileName(), QStringLiteral("گزارش-کارها-1405-09-29.pdf"));
    QVERIFY(QFileInfo::exists(file));
    // No file with ".part" in its name may remain beside the finished PDF.
    QCOMPARE(report_fixture::files_in(_out.path()).filter(QStringLiteral(".part")), QStringList());

    // The first page holds the counts and the chart, and the list's beginning under them; then
    // about forty rows to a page.
    const int pages = pdf_pages(file);
    // Division rounded up. With nothing listed it gives 0, so the check below raises the lower
    // bound to 1, and exactly one page is accepted. The one extra page allowed leaves room for the
    // counts and the chart.
    const int full_pages = (listed + report_pdf::rows_per_page - 1) / report_pdf::rows_per_page;
    QVERIFY2(pages >= std::max(1, full_pages) && pages <= full_pages + 1, qPrintable(QString::number(pages)));

    // The checks above need no outside tool, so they still count where pdftotext is absent.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext is not installed (scripts/setup.sh --tests installs it)");
    const QString text = pdf_text(file);
    QVERIFY(text.contains(QStringLiteral("1405/08/23")));
    QVERIFY(text.contains(QStringLiteral("1405/09/06")));
    // The date and time of making.
    QVERIFY(text.contains(QStringLiteral("1405/09/29")));
    QVERIFY(text.contains(QStringLiteral("09:00")));
    // The total row of the counts: recorded, done, overdue at the end, follow-ups.
    const report_queries::Counts total = window.report().total;
    // The table runs from right to left and the text is read from left to right, so the columns
    // come out reversed: forty done tasks give "0 1 40 41", with the recorded total last.
    const QRegularExpression total_row(QStringLiteral("\\b%1\\s+%2\\s+%3\\s+%4\\b")
                                           .arg(total.followups).arg(total.overdue).arg(total.done).arg(total.created));
    QVERIFY2(text.contains(total_row), qPrintable(text.left(2000)));
    // Every listed task's row number is on some page.
    if (listed > 0)
        QVERIFY(text.contains(QRegularExpression(QStringLiteral("\\b%1\\b").arg(listed))));
}

void TestReportWindow::pdf_failure_and_cancel_leave_no_file()
{
    insert_tasks(90);
    ReportWindow window(two_weeks);
    const QString folder = QDir(_out.path()).filePath(QStringLiteral("failures"));
    QVERIFY(QDir().mkpath(folder));
    const QString blocker = QDir(folder).filePath(QStringLiteral("a-file"));
    QFile(blocker).open(QIODevice::WriteOnly);
    report_fixture::Chooser chooser(QDir(blocker).filePath(QStringLiteral("report.pdf")));
    ModalAnswerer boxes;
    boxes.press(QStringLiteral("باشه"));
    window.save_pdf();
    QVERIFY(boxes.all_answered());
    QCOMPARE(boxes.seen().at(0).text.section(QLatin1Char('\n'), 0, 0), QStringLiteral("ذخیره فایل انجام نشد."));
    QVERIFY2(!boxes.seen().at(0).text.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))),
             qPrintable(boxes.seen().at(0).text));
    QVERIFY(!boxes.seen().at(0).detail.isEmpty());

    const QString file = QDir(folder).filePath(QStringLiteral("cancelled.pdf"));
    int pages = 0;
    const auto outcome = report_pdf::write(file, window.report(), QStringLiteral("1405/09/29 09:00"), {},
                                           [&pages](qint64, qint64) { return ++pages < 2; });
    QCOMPARE(outcome.kind, report_saving::Outcome::Kind::cancelled);
    QCOMPARE(report_fixture::files_in(folder), QStringList{QStringLiteral("a-file")});
}

void TestReportWindow::pdf_rows_read_in_order_data()
{
    QTest::addColumn<QStringList>("titles");
    QTest::newRow("Latin words and digits inside Persian")
        << QStringList{QStringLiteral("کار ISO 9001 شماره 1"), QStringLiteral("نامه 12/345 به واحد IT"),
                       QStringLiteral("جلسه Zoom ساعت 10:30")};
    QTest::newRow("Persian words and Persian digits")
        << QStringList{QStringLiteral("گزارش ۱۴۰۵ واحد مالی"), QStringLiteral("نامه اداره کل")};
    QTest::newRow("a title that begins and ends in Latin") << QStringList{QStringLiteral("Excel خروجی ماهانه PDF")};
}

void TestReportWindow::pdf_rows_read_in_order()
{
    QFETCH(QStringList, titles);
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext is not installed (scripts/setup.sh --tests installs it)");
    // More rows than a page holds, so that the rows of a later page read as well as the first's.
    // The words are in letters whose shapes the program's font gives back as text: it draws the
    // joined beginnings of ت, پ and ی (as in "سایر") from shapes that carry no letter, which a
    // PDF reader cannot turn back into text.
    // Done in the order they were recorded, so the list keeps it.
    const int count = 3 * report_pdf::rows_per_page;
    const auto done_date = [](int i) { return QStringLiteral("1405/08/%1").arg(10 + i / 6); };
    {
        Connection db;
        for (int i = 0; i < count; ++i)
            db.exec(QStringLiteral("INSERT INTO tasks (title, task_type, sender, create_date, status, done_date) "
                                   "VALUES (?, ?, 'واحد مالی', '1405/08/01', ?, ?)"),
                    {titles[i % titles.size()], task_type::all[i % 5], task_status::done, done_date(i)});
        db.commit();
    }
    const report_queries::Report report = report_queries::read_report(
        {QStringLiteral("1405/08/01"), QStringLiteral("1405/08/30")}, app_clock::today_string());
    const QString file = QDir(_out.path()).filePath(QStringLiteral("order.pdf"));
    QCOMPARE(report_pdf::write(file, report, QStringLiteral("1405/09/29 09:00")).kind,
             report_saving::Outcome::Kind::written);

    // Each row's cells in reading order (number, title, type, related person, date), the rows in
    // their order, every title whole and its words in order. pdftotext gives the letters in
    // their presentation forms and guesses the spaces from the gaps between words, placing them
    // loosely around a left-to-right run, so both sides are compared folded and without spaces.
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    const auto folded = [](const QString &text) {
        return text.normalized(QString::NormalizationForm_KC).remove(spaces);
    };
    const QString text = folded(pdf_text(file, true));
    qsizetype at = 0;
    for (int i = 0; i < count; ++i) {
        const QString row = folded(QString::number(i + 1) + titles[i % titles.size()] + task_type::all[i % 5]
                                   + QStringLiteral("واحد مالی") + done_date(i));
        const qsizetype found = text.indexOf(row, at);
        QVERIFY2(found >= 0, qPrintable(QStringLiteral("row %1 «%2» not in order after: %3")
                                            .arg(i + 1)
                                            .arg(row, text.mid(at, 200))));
        at = found + row.size();
    }
}

void TestReportWindow::pdf_paragraphs_run_right_to_left()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext is not installed (scripts/setup.sh --tests installs it)");
    // Where the glyphs stand on the page, which pdftotext tells whatever order it reads them in:
    // a Persian line laid out from the right has its first word at the right, a Latin run in it
    // reads left to right in its place, and the number and full stop at its end stand leftmost.
    {
        Connection db;
        db.exec(QStringLiteral("INSERT INTO tasks (title, task_type, sender, create_date, status, done_date) "
                               "VALUES (?, ?, 'واحد مالی', '1405/08/24', ?, '1405/08/24')"),
                {QStringLiteral("کار ISO 9001 شماره 7."), task_type::letter, task_status::done});
        db.commit();
    }
    const report_queries::Report report = report_queries::read_report(two_weeks, app_clock::today_string());
    const QString file = QDir(_out.path()).filePath(QStringLiteral("direction.pdf"));
    QCOMPARE(report_pdf::write(file, report, QStringLiteral("1405/09/29 09:00")).kind,
             report_saving::Outcome::Kind::written);
    QProcess boxes;
    boxes.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), file, QStringLiteral("-")});
    QVERIFY(boxes.waitForFinished(30000));
    struct Glyphs {
        QString text;   // in its letters' plain forms
        qreal middle;
        qreal top;
    };
    QList<Glyphs> words;
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"[\\d.]+\">([^<]*)</word>"));
    for (auto match = word.globalMatch(QString::fromUtf8(boxes.readAllStandardOutput())); match.hasNext();) {
        const QRegularExpressionMatch m = match.next();
        words.append({m.captured(4).normalized(QString::NormalizationForm_KC),
                      (m.captured(1).toDouble() + m.captured(3).toDouble()) / 2, m.captured(2).toDouble()});
    }
    // The middle of the first glyphs on the line of `on` that read `text`.
    const auto middle_of = [&words](const QString &text, const QString &on) -> qreal {
        const auto line = std::find_if(words.cbegin(), words.cend(), [&](const Glyphs &g) { return g.text == on; });
        if (line == words.cend())
            return -1;
        for (const Glyphs &g : words)
            if (qAbs(g.top - line->top) < 1 && g.text == text)
                return g.middle;
        return -1;
    };

    // The list's row: "کار", then "ISO 9001", then "شماره", then "7." from right to left.
    const qreal kaf = middle_of(QStringLiteral("ک"), QStringLiteral("ISO"));
    const qreal iso = middle_of(QStringLiteral("ISO"), QStringLiteral("ISO"));
    const qreal number = middle_of(QStringLiteral("9001"), QStringLiteral("ISO"));
    const qreal shin = middle_of(QStringLiteral("ش"), QStringLiteral("ISO"));
    qreal seven = middle_of(QStringLiteral("7."), QStringLiteral("ISO"));
    if (seven < 0)
        seven = middle_of(QStringLiteral(".7"), QStringLiteral("ISO"));
    if (seven < 0)
        seven = middle_of(QStringLiteral("7"), QStringLiteral("ISO"));
    QVERIFY(kaf >= 0 && iso >= 0 && number >= 0 && shin >= 0 && seven >= 0);
    QVERIFY2(kaf > number && number > iso && iso > shin && shin > seven,
             qPrintable(QStringLiteral("ک %1, 9001 %2, ISO %3, ش %4, 7 %5").arg(kaf).arg(number).arg(iso).arg(shin).arg(seven)));
    // The page's heading: "… از 1405/08/23 تا 1405/09/06", the range's first day at the right of
    // its last.
    const qreal from = middle_of(two_weeks.from, two_weeks.to);
    const qreal to = middle_of(two_weeks.to, two_weeks.to);
    QVERIFY(from >= 0 && to >= 0);
    QVERIFY2(from > to, qPrintable(QStringLiteral("from %1, to %2").arg(from).arg(to)));
}

void TestReportWindow::layouts_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("compact");
    // The narrow row changes only the width and the low row only the height, so either one alone
    // must be enough for the compact layout.
    QTest::newRow("wide") << QSize(1240, 860) << false;
    QTest::newRow("narrow") << QSize(900, 860) << true;
    QTest::newRow("low") << QSize(1240, 680) << true;
}

void TestReportWindow::layouts()
{
    QFETCH(QSize, size);
    QFETCH(bool, compact);
    insert_tasks(6);
    ReportWindow window(two_weeks);
    window.resize(size);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Compared with a filled optional, so a window that has not chosen a layout yet fails as well.
    QCOMPARE(window.compact_mode(), std::optional<bool>(compact));
    // Wide, the chart stands at the left of the counts; compact, below them.
    const QWidget *chart = window.findChild<QChartView *>(QStringLiteral("weeksChart"));
    const QWidget *counts = window.findChild<QTableWidget *>(QStringLiteral("countsTable"));
    // Both positions are taken in the window's coordinates, as pos() counts from each widget's own
    // parent.
    const QPoint chart_at = chart->mapTo(&window, QPoint(0, 0));
    const QPoint counts_at = counts->mapTo(&window, QPoint(0, 0));
    if (compact)
        QVERIFY(chart_at.y() > counts_at.y() + counts->height() - 1);
    else
        QVERIFY(chart_at.x() + chart->width() <= counts_at.x());
}

void TestReportWindow::initial_size_data()
{
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("compact");
    QTest::newRow("large screen, at the caps") << QRect(0, 0, 1920, 1040) << QSize(1320, 915) << false;
    QTest::newRow("laptop screen") << QRect(0, 0, 1366, 728) << QSize(1092, 640) << true;
    // A null rectangle stands for no screen and must still give a usable size. Together with the
    // rows of layouts_data, these sizes place the change to compact between 900 and 1100 in width
    // and between 680 and 780 in height.
    QTest::newRow("no screen") << QRect() << QSize(1100, 780) << false;
}

void TestReportWindow::initial_size()
{
    QFETCH(QRect, available);
    QFETCH(QSize, size);
    QFETCH(bool, compact);
    // The sizes are worked out from the given rectangle without building a window, so the real
    // screen has no part in the result.
    QCOMPARE(ReportWindow::sizing.initial_size(available), size);
    QCOMPARE(ReportWindow::sizing.is_compact(size), compact);
}

KAVIMOR_TEST_MAIN(TestReportWindow)
#include "tst_report_window.moc"
