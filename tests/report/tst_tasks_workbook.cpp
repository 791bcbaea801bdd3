/*
 * Exports tasks to an xlsx file and reads the file back with unzip, comparing its sheets with the
 * database and with what the view lists. Some tests call tasks_workbook::write directly and look
 * at its outcome; others go through export_listed_tasks, with a Chooser supplying the path and a
 * ModalAnswerer pressing the buttons of the boxes that open. Before each data row, init makes a
 * new database with the fixture tasks, a fixed clock and an empty output folder. The clock, the
 * sheet row limit and the progress delay are process-wide settings, so init and cleanup set them
 * again around every run. Tests of cancelled and failed exports also compare the whole folder,
 * which shows both a leftover file and a damaged old one.
 */
#include "report/saving.h"
#include "report/tasks_workbook.h"
#include "report_fixture.h"
#include "store/clock.h"
#include "store/connection.h"
#include "store/database.h"
#include "store/paths.h"
#include "store/task_lists.h"
#include "store/vocabulary.h"
#include "support/modal.h"
#include "support/test_env.h"
#include "support/test_files.h"
#include "views/all_tasks.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <limits>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace {

using report_fixture::files_in;
using report_fixture::read_sheet;
using Kind = tasks_workbook::Outcome::Kind;

// The status filter's entry that lets every status through.
const QString all = QStringLiteral("همه");
// The order matters: insert_fixture binds each task's values by position. follow_time is absent
// here and is set on its own for one task.
const QStringList task_columns = {"title",         "task_type",  "sender",     "create_date", "next_follow_date",
                                  "deadline",      "status",     "done_date",  "letter_date", "letter_number",
                                  "event_date",    "event_time", "description", "file_path"};
// The columns of the tasks' sheet, in its order.
const QStringList sheet_columns = {"title",       "task_type",     "sender",      "create_date", "next_follow_date",
                                   "follow_time", "deadline",      "status",      "done_date",   "letter_date",
                                   "letter_number", "event_date",  "event_time",  "description", "file_path"};

// Every type and status, NULLs, markup, texts a spreadsheet would read as a formula, a
// zero-width non-joiner, Persian and Arabic-Indic digits, a control character, a 20,000-character
// description and one longer than a cell holds.
void insert_fixture()
{
    const QVariant none;
    struct Task {
        QVariantList values;          // in the order of task_columns
        QList<QVariantList> followups; // follow_date, person, result, next_follow_date
    };
    // Ids run from 1 in this order on a new database, while the sheet lists them newest first. The
    // third and fourth tasks have a NULL and an empty status, which the filter for open tasks has
    // to include. The word used by the search rows stands in the titles of the first task, which
    // is open, and the last, which is done.
    const QList<Task> tasks = {
        {{QStringLiteral("پاسخ نامه بودجه سال ۱۴۰۵"), task_type::letter, QStringLiteral("اداره کل امور مالی"),
          "1405/09/01", "1405/09/20", "1405/10/01", task_status::open, none, "1405/08/28",
          QStringLiteral("١٢٣/٤٥٦ ص"), none, none, QStringLiteral("پیش‌نویس آماده است.\nسطر دوم، انجام‌شده"), none},
         {{"1405/09/05", QStringLiteral("خانم رضایی"), QStringLiteral("قرار شد <b>فردا</b> پاسخ دهند"), "1405/09/10"},
          {"1405/09/10", QStringLiteral("آقای محمدی"), QString(), "1405/10/01"}}},
        {{QStringLiteral("=1+2"), task_type::call, QStringLiteral("<b>x</b> & \"y\""), "1405/09/02", QString(),
          "1405/09/15", task_status::waiting, none, none, none, none, none,
          QStringLiteral("<i>markup</i> &amp; <script>alert(1)</script>"), none},
         {{"1405/09/03", none, QStringLiteral("=HYPERLINK(\"x\")"), none}}},
        {{QStringLiteral("+SUM(A1:A3)"), task_type::meeting, none, "1405/09/03", none, none, none, none, none, none,
          "1405/09/29", "14:30", none, none},
         {}},
        {{QStringLiteral("-5"), task_type::webinar, QString(), "1405/09/04", none, none, QString(), none, none, none,
          "1405/10/02", "10:00", QString(), QStringLiteral("/home/user/فایل‌ها/دعوت‌نامه.pdf")},
         {}},
        {{QStringLiteral("@cmd"), task_type::note, none, "1405/09/05", none, "1405/09/06", task_status::done,
          "1405/09/07", none, none, none, none, QString(20000, QChar(u'ب')), none},
         {{"1405/09/06", QStringLiteral("خودم"), QStringLiteral("انجام شد"), none}}},
        {{QStringLiteral("_x0041_ and a tab\there, a bell \a"), none, QStringLiteral("  فاصله در دو سو  "), none,
          none, none, task_status::open, none, none, none, none, none, none, none},
         {}},
        {{QStringLiteral("بودجه نهایی"), task_type::other, none, none, none, none, task_status::done, "1405/09/09",
          none, none, none, none, QString(40000, QChar(u'x')), none},
         {{none, none, none, none}}},
    };
    // One placeholder per column, so the statement follows task_columns when a column is added;
    // every task's value list must then grow too.
    QStringList marks;
    for (int i = 0; i < task_columns.size(); ++i)
        marks << QStringLiteral("?");
    Connection db;
    for (const Task &task : tasks) {
        const qint64 id = db.exec(QStringLiteral("INSERT INTO tasks (%1) VALUES (%2)")
                                      .arg(task_columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                                  task.values)
                              .lastInsertId()
                              .toLongLong();
        for (const QVariantList &followup : task.followups)
            db.exec(QStringLiteral("INSERT INTO followups (task_id, follow_date, person, result, next_follow_date) "
                                   "VALUES (?, ?, ?, ?, ?)"),
                    QVariantList{id} + followup);
    }
    // Relies on the first task having id 1, which holds because init creates the database anew
    // before the fixture goes in.
    db.exec(QStringLiteral("UPDATE tasks SET follow_time = '08:30' WHERE id = 1"));
    db.commit();
}

// Rows of a query as the sheet should hold them: NULL as an empty cell, a text longer than a
// cell cut to end in "…" at the cell's limit.
QList<QStringList> stored_rows(const QString &sql, const QVariantList &params = {})
{
    Connection db;
    QSqlQuery query = db.exec(sql, params);
    QList<QStringList> rows;
    while (query.next()) {
        QStringList row;
        for (int i = 0; i < query.record().count(); ++i) {
            // A NULL turns into an empty string here, so NULL and empty text compare as the same
            // empty cell.
            const QString text = query.value(i).toString();
            // The limit is 32767 characters. The 40,000-character description becomes 32766
            // characters plus the ellipsis, exactly 32767; the one of 20,000 stays whole. Escapes
            // are not counted here, so this holds only for long texts that need none;
            // long_cells_are_cut covers the others.
            row << (text.size() > 32767 ? text.left(32766) + QStringLiteral("…") : text);
        }
        rows << row;
    }
    return rows;
}

QStringList titles_of(const QList<QStringList> &rows)
{
    // Takes the first cell of each row, whatever the query or sheet put there. value(0) gives an
    // empty title for a row without cells, where an index would be out of range.
    QStringList titles;
    for (const QStringList &row : rows)
        titles << row.value(0);
    return titles;
}

// Pads every row to `width` cells, as a sheet shows the empty cells at a row's end.
QList<QStringList> padded(QList<QStringList> rows, qsizetype width)
{
    // Only ever adds cells. A row that is already wider keeps its extra cells, so a comparison
    // with the stored rows still fails on it.
    for (QStringList &row : rows)
        while (row.size() < width)
            row << QString();
    return rows;
}

// The file's sheet names, in their order.
QStringList sheet_names(const QString &file)
{
    // Reads the names from workbook.xml, where the sheets are listed in order. Names are returned
    // as they stand in the XML, without decoding entities.
    static const QRegularExpression sheet(QStringLiteral("<sheet name=\"([^\"]*)\""));
    QStringList names;
    for (auto match = sheet.globalMatch(QString::fromUtf8(report_fixture::zip_part(file, QStringLiteral("xl/workbook.xml"))));
         match.hasNext();)
        names << match.next().captured(1);
    return names;
}

// Only the tasks a test writes itself.
void remove_every_task()
{
    // Follow-ups go first because they refer to tasks through task_id.
    Connection db;
    db.exec(QStringLiteral("DELETE FROM followups"));
    db.exec(QStringLiteral("DELETE FROM tasks"));
    db.commit();
}

void add_tasks(int count)
{
    // The long description gives the tasks bulk: 200 two-byte letters make 400 bytes a row, so 600
    // tasks take some 240,000 bytes and spread over many database pages.
    Connection db;
    for (int i = 0; i < count; ++i)
        db.exec(QStringLiteral("INSERT INTO tasks (title, task_type, status, description) VALUES (?, ?, ?, ?)"),
                {QStringLiteral("کار شماره %1").arg(i), task_type::call, task_status::open, QString(200, u'ت')});
    db.commit();
}

} // namespace

// QtTest calls init and cleanup around each data row, not just around each function, so no row
// sees the database, folder or settings left by another.
class TestTasksWorkbook : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cells_are_the_stored_text();
    void lists_exactly_the_views_tasks_data();
    void lists_exactly_the_views_tasks();
    void cancel_leaves_the_folder_as_it_was_data();
    void cancel_leaves_the_folder_as_it_was();
    void cancel_from_the_progress_dialog();
    void failed_write_warns_and_leaves_no_file_data();
    void failed_write_warns_and_leaves_no_file();
    void unreadable_rows_warn_and_leave_no_file();
    void dialog_suggests_todays_name();
    void long_cells_are_cut_data();
    void long_cells_are_cut();
    void sheets_continue_past_their_row_limit_data();
    void sheets_continue_past_their_row_limit();

private:
    // Holds the folders of all runs and is deleted together with the test object.
    QTemporaryDir _out;
    // The current run's own folder, empty when the test starts. Tests compare its full listing, so
    // nothing may be put there that the test does not account for.
    QString _folder;
};

void TestTasksWorkbook::initTestCase()
{
    // A skip in initTestCase skips every test of the class; the workbooks could not be read back
    // without unzip.
    if (!report_fixture::have_unzip())
        QSKIP("unzip is not installed (scripts/setup.sh --tests installs it)");
}

void TestTasksWorkbook::init()
{
    test_env::fresh_data_folder();
    create_database();
    insert_fixture();
    // This day is 1405-09-29 in the Persian calendar, the date dialog_suggests_todays_name expects
    // in the file name.
    app_clock::set_now(QDateTime(QDate(2026, 12, 20), QTime(9, 0)));
    // The function name alone would repeat for each data row, so a random number sets the rows'
    // folders apart.
    _folder = QDir(_out.path()).filePath(QString::fromLatin1(QTest::currentTestFunction()) + QLatin1Char('_')
                                         + QString::number(QRandomGenerator::global()->generate()));
    QVERIFY(QDir().mkpath(_folder));
    // The progress dialog is a modal box of its own: only the test that answers it may meet it,
    // however slowly the machine reads the rows.
    ExportProgress::delay_ms() = std::numeric_limits<int>::max();
}

void TestTasksWorkbook::cleanup()
{
    app_clock::reset();
    // The row limit of an xlsx sheet. It is put back here, not in the test that lowers it, because
    // cleanup runs after a failed check too.
    tasks_workbook::sheet_rows() = 1048576;
}

// Compares the whole workbook with the tables: names, headings, order and text of both sheets,
// then the shape they share. An empty choice filters nothing, so every fixture task is expected.
void TestTasksWorkbook::cells_are_the_stored_text()
{
    const QString file = QDir(_folder).filePath(QStringLiteral("کارها.xlsx"));
    QCOMPARE(tasks_workbook::write(file, {}).kind, Kind::written);
    // The finished file must be alone in the folder, so no temporary file stays behind.
    QCOMPARE(files_in(_folder), QStringList{QStringLiteral("کارها.xlsx")});
    // The next export's dialog opens where this one went.
    QCOMPARE(report_saving::suggested_folder(), _folder);

    const QByteArray workbook = report_fixture::zip_part(file, QStringLiteral("xl/workbook.xml"));
    QVERIFY(workbook.contains(QStringLiteral("<sheet name=\"کارها\"").toUtf8()));
    QVERIFY(workbook.contains(QStringLiteral("<sheet name=\"پیگیری‌ها\"").toUtf8()));
    // The header rows' style is bold.
    QVERIFY(report_fixture::zip_part(file, QStringLiteral("xl/styles.xml")).contains("<b/>"));

    const report_fixture::Sheet tasks = read_sheet(file, 1);
    const QList<QStringList> stored =
        stored_rows(QStringLiteral("SELECT %1 FROM tasks ORDER BY id DESC").arg(sheet_columns.join(QStringLiteral(", "))));
    // One row more than stored, for the headings. Checking the count first keeps the index in the
    // loop below within range.
    QCOMPARE(tasks.rows.size(), stored.size() + 1);
    QCOMPARE(tasks.rows.first(), tasks_workbook::task_headings());
    // Trailing empty cells may be missing from a row that was read back, hence the padding before
    // the comparison.
    const QList<QStringList> shown = padded(tasks.rows.mid(1), sheet_columns.size());
    for (qsizetype i = 0; i < stored.size(); ++i)
        QCOMPARE(shown[i], stored[i]);

    const report_fixture::Sheet followups = read_sheet(file, 2);
    QCOMPARE(followups.rows.first(), tasks_workbook::followup_headings());
    // Follow-ups are grouped by task with the newest task first, but within a task they run from
    // the oldest to the newest.
    QCOMPARE(padded(followups.rows.mid(1), 5),
             stored_rows(QStringLiteral("SELECT t.title, f.follow_date, f.person, f.result, f.next_follow_date "
                                        "FROM followups f JOIN tasks t ON t.id = f.task_id ORDER BY t.id DESC, f.id")));

    for (const report_fixture::Sheet *sheet : {&tasks, &followups}) {
        QVERIFY(sheet->right_to_left);
        QVERIFY(sheet->header_frozen);
        // Text, always: no formula, and every written cell a string cell.
        QVERIFY(!sheet->has_formula);
        // These are the two string cell types of the format: text held in the cell itself, or an
        // index into the shared strings.
        for (const QString &type : sheet->cell_types)
            QVERIFY2(type == QLatin1String("inlineStr") || type == QLatin1String("s"), qPrintable(type));
        // Style 0 is the default one, so a heading needs another to appear bold.
        for (const QString &style : sheet->header_styles)
            QVERIFY(!style.isEmpty() && style != QLatin1String("0"));
    }
}

void TestTasksWorkbook::lists_exactly_the_views_tasks_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("filter");
    QTest::newRow("a word, every status") << QStringLiteral("بودجه") << all;
    QTest::newRow("open, a task without a status included") << QString() << task_status::open;
    QTest::newRow("done") << QString() << task_status::done;
    // The spaces around the word are deliberate: the view's choice must hold the text as typed,
    // and the export must treat it just as the list does.
    QTest::newRow("a word and a status") << QStringLiteral(" بودجه ") << task_status::done;
    QTest::newRow("markup in the related person") << QStringLiteral("<b>") << all;
    QTest::newRow("nothing matches") << QStringLiteral("no such words") << all;
}

// Expected titles are not written out per row. The same choice goes to the export and to
// all_tasks_list, and both must give the same tasks in the same order.
void TestTasksWorkbook::lists_exactly_the_views_tasks()
{
    QFETCH(QString, search);
    QFETCH(QString, filter);
    // The view, typed into as a user does.
    AllTasks view;
    view.findChild<QLineEdit *>(QStringLiteral("taskSearch"))->setText(search);
    view.findChild<QComboBox *>(QStringLiteral("statusFilter"))->setCurrentText(filter);
    const task_filter::Choice choice = view.current_filter();
    // Makes sure the typed values reached the choice. setCurrentText leaves a list-only combo box
    // unchanged when no entry matches, and the rest would then pass for a different filter.
    QCOMPARE(choice.search, search);
    QCOMPARE(choice.status, filter);

    const QString file = QDir(_folder).filePath(QStringLiteral("out.xlsx"));
    QCOMPARE(tasks_workbook::write(file, choice).kind, Kind::written);
    QStringList listed;
    QVariantList ids;
    // Asks for up to 1,048,576 rows at once, far more than the fixture's seven, so one call
    // returns the whole list.
    for (const TaskRow &row : all_tasks_list(choice)->next(1 << 20)) {
        listed << row.title;
        ids << row.key.id;
    }
    QCOMPARE(titles_of(read_sheet(file, 1).rows.mid(1)), listed);

    // The follow-ups of exactly those tasks.
    QStringList expected;
    // Goes through the ids in listed order, so the expected titles follow the sheet's grouping. A
    // task with three follow-ups would appear three times, one without any not at all.
    for (const QVariant &id : ids)
        expected << titles_of(stored_rows(
            QStringLiteral("SELECT t.title FROM followups f JOIN tasks t ON t.id = f.task_id WHERE t.id = ? ORDER BY f.id"),
            {id}));
    QCOMPARE(titles_of(read_sheet(file, 2).rows.mid(1)), expected);
}

void TestTasksWorkbook::cancel_leaves_the_folder_as_it_was_data()
{
    // The number of the progress call that answers false. With 3, the first two calls return true
    // and the third cancels; with 1, the very first does.
    QTest::addColumn<int>("cancel_at_call");
    QTest::addColumn<bool>("file_there");
    QTest::newRow("at once, new file") << 1 << false;
    QTest::newRow("half way, new file") << 3 << false;
    QTest::newRow("half way, over a chosen file") << 3 << true;
}

void TestTasksWorkbook::cancel_leaves_the_folder_as_it_was()
{
    QFETCH(int, cancel_at_call);
    QFETCH(bool, file_there);
    // Enough rows for the export to report progress at least three times, as the half-way rows
    // need.
    add_tasks(600);
    const QString file = QDir(_folder).filePath(QStringLiteral("out.xlsx"));
    if (file_there)
        test_files::write_bytes(file, "the user's own file");
    // Listed after the user's file is written, so the same comparison serves both cases: an empty
    // folder, or one holding just that file.
    const QStringList before = files_in(_folder);
    int calls = 0;
    const auto outcome = tasks_workbook::write(file, {}, [&](qint64, qint64) { return ++calls < cancel_at_call; });
    QCOMPARE(outcome.kind, Kind::cancelled);
    // Fails in both directions: if the export ended before the chosen call, or if it went on
    // asking after being told to stop.
    QCOMPARE(calls, cancel_at_call);
    QCOMPARE(files_in(_folder), before);
    if (file_there)
        QCOMPARE(test_files::bytes_of(file), QByteArray("the user's own file"));
}

void TestTasksWorkbook::cancel_from_the_progress_dialog()
{
    // Overrides the delay from init so the dialog opens at once. The 20,000 tasks keep the export
    // busy long enough for the cancel button to be pressed.
    ExportProgress::delay_ms() = 0;
    add_tasks(20000);
    report_fixture::Chooser chooser(QDir(_folder).filePath(QStringLiteral("out.xlsx")));
    QWidget opener;
    ModalAnswerer boxes;
    // The answer is queued before the export starts, because the call below returns only when the
    // export is over.
    boxes.press(QStringLiteral("انصراف"));
    tasks_workbook::export_listed_tasks(&opener, {});
    QVERIFY(boxes.all_answered());
    // Exactly one box: after the user cancels, no success or error message may follow.
    QCOMPARE(boxes.seen().size(), std::size_t(1));
    QCOMPARE(boxes.seen().at(0).title, QStringLiteral("در حال ذخیره"));
    QCOMPARE(files_in(_folder), QStringList());
}

// Each row names a way to make the write fail and the line the error box must give as its cause.
// The first two differ in how they fail but read the same to the user.
void TestTasksWorkbook::failed_write_warns_and_leaves_no_file_data()
{
    QTest::addColumn<QString>("cause");
    QTest::addColumn<QString>("cause_line");
    const QString not_writable = QStringLiteral("پوشه انتخاب‌شده قابل نوشتن نیست.");
    QTest::newRow("a file where the folder should be") << "file as folder" << not_writable;
    QTest::newRow("a read-only folder") << "read-only" << not_writable;
    QTest::newRow("a full disk") << "full disk" << QStringLiteral("دیسک پر است.");
}

void TestTasksWorkbook::failed_write_warns_and_leaves_no_file()
{
    QFETCH(QString, cause);
    QFETCH(QString, cause_line);
#ifndef Q_OS_UNIX
    QSKIP("the causes are made with POSIX calls");
#else
    QString folder = _folder;
    // In the read-only and full-disk rows this file is also the export's target, so it shows that
    // a failed export does not touch the file it was to replace. In the first row it takes the
    // place of the folder.
    const QString existing = QDir(_folder).filePath(QStringLiteral("out.xlsx"));
    test_files::write_bytes(existing, "the user's own file");
    struct rlimit saved {};
    if (cause == QLatin1String("file as folder")) {
        folder = existing;
    } else if (cause == QLatin1String("read-only")) {
        // Permission bits do not stop the superuser, so the write would succeed and the row would
        // prove nothing.
        if (geteuid() == 0)
            QSKIP("the superuser writes into a read-only folder");
        QVERIFY(QFile::setPermissions(_folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    } else {
        // Files of this process cannot grow past a few kilobytes: a disk that fills up.
        std::signal(SIGXFSZ, SIG_IGN);
        // With the signal ignored, a write past the limit returns an error; by default SIGXFSZ
        // would end the test process. Only the soft limit is lowered, to 16,384 bytes, because an
        // unprivileged process can raise that again but not a lowered hard limit.
        getrlimit(RLIMIT_FSIZE, &saved);
        struct rlimit small = saved;
        small.rlim_cur = 16 * 1024;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    }
    report_fixture::Chooser chooser(QDir(folder).filePath(QStringLiteral("out.xlsx")));
    QWidget opener;
    ModalAnswerer boxes;
    boxes.press(QStringLiteral("باشه"));
    tasks_workbook::export_listed_tasks(&opener, {});
    // Limit and permissions are put back before the first check, since a failed check returns at
    // once. Otherwise later tests could not write larger files, and the temporary folder could not
    // be emptied.
    if (cause == QLatin1String("full disk"))
        setrlimit(RLIMIT_FSIZE, &saved);
    QFile::setPermissions(_folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    QVERIFY(boxes.all_answered());
    QCOMPARE(boxes.seen().at(0).title, QStringLiteral("خطا"));
    // The box's text is read by line: what failed, its cause, then advice. value() gives an empty
    // string for a missing line, so a short message fails the check instead of going out of range.
    const QStringList lines = boxes.seen().at(0).text.split(QLatin1Char('\n'));
    QCOMPARE(lines.at(0), QStringLiteral("ذخیره فایل انجام نشد."));
    QCOMPARE(lines.value(1), cause_line);
    // What to do follows in Persian; the system's own words are behind "جزئیات" only.
    QVERIFY(!lines.value(2).isEmpty());
    QVERIFY2(!boxes.seen().at(0).text.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))),
             qPrintable(boxes.seen().at(0).text));
    QVERIFY(!boxes.seen().at(0).detail.isEmpty());
    // Only the earlier file remains, with its old content; no part of the new workbook is left
    // beside it.
    QCOMPARE(files_in(_folder), QStringList{QStringLiteral("out.xlsx")});
    QCOMPARE(test_files::bytes_of(existing), QByteArray("the user's own file"));
#endif
}

void TestTasksWorkbook::unreadable_rows_warn_and_leave_no_file()
{
    // Rows that stop part-way are a failed read, never a shorter sheet: the newest rows read,
    // then a damaged page of older ones.
    add_tasks(600);
    // Done after the inserts are committed, so the damage hits rows already stored in the file.
    test_files::damage_a_page(DB_FILE(), 0.7);
    report_fixture::Chooser chooser(QDir(_folder).filePath(QStringLiteral("out.xlsx")));
    QWidget opener;
    ModalAnswerer boxes;
    boxes.press(QStringLiteral("باشه"));
    tasks_workbook::export_listed_tasks(&opener, {});
    QVERIFY(boxes.all_answered());
    // Only the first line is compared, which must name the reading of tasks and not the saving of
    // the file as what failed.
    QCOMPARE(boxes.seen().at(0).text.section(QLatin1Char('\n'), 0, 0),
             QStringLiteral("خواندن کارها از پایگاه داده انجام نشد."));
    // The rows read before the damaged page must not end up in a file either.
    QCOMPARE(files_in(_folder), QStringList());
}

// Looks at what the file dialog is offered. The chooser gives no path, so the export ends there
// without a box to answer.
void TestTasksWorkbook::dialog_suggests_todays_name()
{
    report_fixture::Chooser chooser;   // cancels
    QWidget opener;
    tasks_workbook::export_listed_tasks(&opener, {});
    QCOMPARE(chooser.calls, 1);
    QCOMPARE(chooser.parent, &opener);
    QCOMPARE(QFileInfo(chooser.suggested).fileName(), QStringLiteral("کارها-1405-09-29.xlsx"));
    QCOMPARE(chooser.suffix, QStringLiteral("xlsx"));
    // Suggesting a name must not create the file.
    QVERIFY(!QFileInfo::exists(chooser.suggested));
}

void TestTasksWorkbook::long_cells_are_cut_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("read_back");
    const QString cut = QStringLiteral("…");
    // The text itself looks like an escape, so its underscore is escaped in turn: 7 characters in
    // the database take 13 in the file. The limit applies to the written length.
    const QString escape = QStringLiteral("_x0041_");   // written "_x005F_x0041_", 13 characters
    const QString b(1, QChar(u'ب'));
    QTest::newRow("at the limit") << b.repeated(32767) << b.repeated(32767);
    QTest::newRow("one past the limit") << b.repeated(32768) << b.repeated(32766) + cut;
    // 13 + 32754 = 32767, which just fits, so nothing is cut.
    QTest::newRow("at the limit once escaped") << escape + b.repeated(32754) << escape + b.repeated(32754);
    // Only 7 + 32755 = 32762 characters before escaping, but 13 + 32755 = 32768 as written. The
    // cut leaves 13 + 32753 + 1 for the ellipsis, again 32767.
    QTest::newRow("one past the limit once escaped, short before")
        << escape + b.repeated(32755) << escape + b.repeated(32753) + cut;
    // Each bell is written as a 7-character escape. Keeping one would need 32760 + 7 + 1 = 32768,
    // one too many, so both go and the cell ends up shorter than the limit.
    QTest::newRow("a control character's escape is never halved")
        << b.repeated(32760) + QStringLiteral("\a\a") << b.repeated(32760) + cut;
    // Each emoji is two UTF-16 units. One whole emoji would need 32765 + 2 + 1 = 32768; half of
    // one would fit but leave a broken character, so neither is kept.
    QTest::newRow("a character beyond the basic plane is never halved")
        << b.repeated(32765) + QStringLiteral("😀😀") << b.repeated(32765) + cut;
}

void TestTasksWorkbook::long_cells_are_cut()
{
    QFETCH(QString, text);
    QFETCH(QString, read_back);
    const bool was_cut = read_back != text;
    // The fixture has a too long description of its own, which would add to the number of cut
    // cells in the success box. It must also leave the first data row to this test's task.
    remove_every_task();
    {
        Connection db;
        const qint64 id = db.exec(QStringLiteral("INSERT INTO tasks (title, description) VALUES ('long', ?)"), {text})
                              .lastInsertId()
                              .toLongLong();
        // The same text goes into a task and a follow-up, so both sheets are tested and a cut
        // counts as two cells.
        db.exec(QStringLiteral("INSERT INTO followups (task_id, result) VALUES (?, ?)"), {id, text});
        db.commit();
    }
    const QString file = QDir(_folder).filePath(QStringLiteral("out.xlsx"));
    report_fixture::Chooser chooser(file);
    QWidget opener;
    ModalAnswerer boxes;
    boxes.press(QStringLiteral("باشه"));
    tasks_workbook::export_listed_tasks(&opener, {});
    QVERIFY(boxes.all_answered());

    // Row 0 holds the headings, so row 1 is the only task. In the follow-ups' sheet, column 3 is
    // the result, after title, date and person.
    QCOMPARE(read_sheet(file, 1).rows.value(1).value(int(sheet_columns.indexOf("description"))), read_back);
    QCOMPARE(read_sheet(file, 2).rows.value(1).value(3), read_back);
    // The success box says how many cells were cut: here the task's and its follow-up's.
    QCOMPARE(boxes.seen().at(0).title, QStringLiteral("موفق"));
    const QStringList lines = boxes.seen().at(0).text.split(QLatin1Char('\n'));
    QCOMPARE(lines.at(0), QStringLiteral("خروجی اکسل ذخیره شد."));
    // The second line appears only when something was cut; otherwise the box must say nothing
    // about it.
    QCOMPARE(lines.size(), was_cut ? 2 : 1);
    if (was_cut)
        QVERIFY2(lines.at(1).startsWith(QStringLiteral("متن 2 خانه ")), qPrintable(lines.at(1)));
}

void TestTasksWorkbook::sheets_continue_past_their_row_limit_data()
{
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("tasks");
    QTest::addColumn<int>("followups");
    QTest::addColumn<QStringList>("names");
    // The limit counts the heading row, so a limit of 4 leaves room for 3 rows of data.
    QTest::newRow("each sheet just full") << 4 << 3 << 3 << QStringList{"کارها", "پیگیری‌ها"};
    // Four tasks split into 3 and 1. The follow-ups' sheet is there even with no rows to hold.
    QTest::newRow("one row past, and none at all")
        << 4 << 4 << 0 << QStringList{"کارها", "کارها ۲", "پیگیری‌ها"};
    // Seven follow-ups split into 3, 3 and 1. The first sheet of a kind has no number, and the
    // count starts at ۲.
    QTest::newRow("follow-ups over three sheets")
        << 4 << 1 << 7 << QStringList{"کارها", "پیگیری‌ها", "پیگیری‌ها ۲", "پیگیری‌ها ۳"};
    // A limit of 2 holds one row under the headings, so 11 tasks need 11 sheets, numbered in
    // Persian digits up to ۱۱.
    QTest::newRow("a row a sheet, into two digits")
        << 2 << 11 << 1
        << QStringList{"کارها",   "کارها ۲", "کارها ۳", "کارها ۴",  "کارها ۵",  "کارها ۶",
                       "کارها ۷", "کارها ۸", "کارها ۹", "کارها ۱۰", "کارها ۱۱", "پیگیری‌ها"};
}

void TestTasksWorkbook::sheets_continue_past_their_row_limit()
{
    QFETCH(int, limit);
    QFETCH(int, tasks);
    QFETCH(int, followups);
    QFETCH(QStringList, names);
    remove_every_task();
    {
        Connection db;
        // Ids are given explicitly because every follow-up below belongs to task 1, which each
        // data row therefore has to create.
        for (int i = 1; i <= tasks; ++i)
            db.exec(QStringLiteral("INSERT INTO tasks (id, title) VALUES (?, ?)"), {i, QStringLiteral("کار %1").arg(i)});
        for (int i = 1; i <= followups; ++i)
            db.exec(QStringLiteral("INSERT INTO followups (task_id, person) VALUES (1, ?)"), {QStringLiteral("شخص %1").arg(i)});
        db.commit();
    }
    tasks_workbook::sheet_rows() = limit;
    const QString file = QDir(_folder).filePath(QStringLiteral("out.xlsx"));
    QCOMPARE(tasks_workbook::write(file, {}).kind, Kind::written);
    // Settles the number of sheets before the loop reads one sheet per expected name.
    QCOMPARE(sheet_names(file), names);

    // Every sheet headed and shaped as the first; the rows in order across a kind's sheets.
    QStringList task_titles, persons;
    for (int number = 1; number <= names.size(); ++number) {
        const report_fixture::Sheet sheet = read_sheet(file, number);
        // Sheet numbers start at 1 but the list at 0. A sheet's kind is told by the start of its
        // name, which its numbered continuations share.
        const bool of_tasks = names[number - 1].startsWith(QStringLiteral("کارها"));
        QCOMPARE(sheet.rows.value(0), of_tasks ? tasks_workbook::task_headings() : tasks_workbook::followup_headings());
        QVERIFY(sheet.right_to_left);
        QVERIFY(sheet.header_frozen);
        QVERIFY(sheet.rows.size() <= limit);
        // Rows of all sheets of a kind are collected in one list, so a row lost, repeated or out
        // of order where a sheet ends shows in the final comparison. Column 2 of a follow-up is
        // its person.
        for (const QStringList &row : sheet.rows.mid(1))
            (of_tasks ? task_titles : persons) << row.value(of_tasks ? 0 : 2);
    }
    QStringList expected_titles, expected_persons;
    // Tasks are exported with the highest id first, so their titles count down, while the
    // follow-ups of the single task 1 keep the order they were added in.
    for (int i = tasks; i >= 1; --i)
        expected_titles << QStringLiteral("کار %1").arg(i);
    for (int i = 1; i <= followups; ++i)
        expected_persons << QStringLiteral("شخص %1").arg(i);
    QCOMPARE(task_titles, expected_titles);
    QCOMPARE(persons, expected_persons);
}

KAVIMOR_TEST_MAIN(TestTasksWorkbook)
#include "tst_tasks_workbook.moc"
