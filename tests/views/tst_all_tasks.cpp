/*
 * Drives the AllTasks window against a real database. A case usually inserts its rows first, then
 * builds the view, works it through its list, buttons and search field, and compares both the
 * cards shown and the rows stored. Rows go in before the view because the view reads them when it
 * is built. A search or a reload is read off the GUI thread, so those cases wait for the model
 * before looking at the list. Message boxes block the click that opens them, so their answers are
 * queued beforehand.
 */
#include "forms/followup_form.h"
#include "forms/form_fixture.h"
#include "forms/task_form.h"
#include "store/clock.h"
#include "store/connection.h"
#include "store/paths.h"
#include "store/vocabulary.h"
#include "support/modal.h"
#include "support/test_env.h"
#include "support/test_files.h"
#include "views/all_tasks.h"
#include "views/task_card_delegate.h"
#include "views/task_detail.h"
#include "views/views_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>

namespace {
using views_fixture::flush_deletes;
using views_fixture::open_windows;

// These must agree with the clock the cases run under: done_keeps_an_earlier_done_day() expects
// the button to write exactly today, and the overdue card depends on yesterday being one day
// earlier.
const QString today = QStringLiteral("1405/09/29");
const QString yesterday = QStringLiteral("1405/09/28");

// The defaults make an ordinary open call, so a case names only what matters to it. Type and
// status are variants because an empty QVariant stores NULL, which a string could not express
// clearly.
struct Row {
    QString title;
    QVariant type = task_type::call;
    QVariant status = task_status::open;
    QString sender = {};
    QString description = {};
    QString follow = {};
    QString done_date = {};
};

// Returns the id of the last row written, or 0 for an empty list. Rows are written in the order
// given, so in a list that shows the newest first they appear reversed.
int insert(const QList<Row> &rows)
{
    Connection db;
    int last = 0;
    for (const Row &row : rows)
        last = db.exec(QStringLiteral("INSERT INTO tasks (title, task_type, status, sender, description, "
                                      "next_follow_date, done_date) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                       {row.title, row.type, row.status, row.sender, row.description, row.follow, row.done_date})
                   .lastInsertId()
                   .toInt();
    db.commit();
    return last;
}

// Opens a connection of its own for each question, so the answer is what is stored and not what
// the view remembers.
QVariant scalar(const QString &sql, const QVariantList &params = {})
{
    Connection db;
    return db.scalar(sql, params);
}

// Found by object name, so renaming the list in the window breaks every case here.
QListView *list_of(AllTasks &view) { return view.findChild<QListView *>(QStringLiteral("allTasksList")); }

// A task row by its title, the placeholder by its text.
QStringList titles_of(AllTasks &view) { return views_fixture::titles_of(list_of(view)); }

// Waits for the list a search or a reload read off the GUI thread.
bool search_read(AllTasks &view)
{
    const auto *model = qobject_cast<const TaskListModel *>(list_of(view)->model());
    // qWaitFor() keeps the event loop running, which the result from the other thread needs in
    // order to arrive. Gives false when the model is still reading after five seconds.
    return QTest::qWaitFor([model] { return !model->reading(); }, 5000);
}

QModelIndex row_of(AllTasks &view, int row) { return list_of(view)->model()->index(row, 0); }

// Matches the whole caption, with its sign and both spaces, so a changed caption has to be changed
// in the cases as well. Gives null when no button has that text.
QPushButton *button(AllTasks &view, const QString &text)
{
    for (QPushButton *candidate : view.findChildren<QPushButton *>())
        if (candidate->text() == text)
            return candidate;
    return nullptr;
}

// An empty result is shown as a row of its own in the list, so titles_of() returns this text
// instead of an empty list.
const QString placeholder = QStringLiteral("کاری برای نمایش وجود ندارد");
const QString pick_first = QStringLiteral("ابتدا یک کار را انتخاب کنید");

// Newest first: ids 1 to 9 in this order.
const QList<Row> search_fixture = {
    {.title = QStringLiteral("budget report"), .sender = QStringLiteral("Microsoft")},
    {.title = QStringLiteral("quiet call"), .description = QStringLiteral("the word hidden lives here")},
    {.title = QStringLiteral("progress 100% done")},
    {.title = QStringLiteral("file_name check")},
    {.title = QStringLiteral("filexname check")},
    {.title = QStringLiteral("no status"), .status = QVariant()},
    {.title = QStringLiteral("overdue letter"), .type = task_type::letter, .follow = yesterday},
    {.title = QStringLiteral("finished"), .status = task_status::done, .done_date = yesterday},
    {.title = QStringLiteral("awaiting"), .status = task_status::waiting, .follow = today},
};

} // namespace

// Has to stand outside the unnamed namespace, because it specialises a Qt template, which is only
// possible at global scope.
Q_DECLARE_METATYPE(Row)

class TestAllTasks : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void search_and_filter_data();
    void search_and_filter();
    void card_texts_data();
    void card_texts();
    void acts_only_on_the_selected_row_data();
    void acts_only_on_the_selected_row();
    void delete_answers_data();
    void delete_answers();
    void delete_question_names_the_task_data();
    void delete_question_names_the_task();
    void done_keeps_an_earlier_done_day();
    void failed_reads_keep_the_cards_data();
    void failed_reads_keep_the_cards();
    void failed_writes_warn_and_change_nothing_data();
    void failed_writes_warn_and_change_nothing();
    void keyboard_data();
    void keyboard();
    void layouts_data();
    void layouts();
    void initial_size_data();
    void initial_size();
};

void TestAllTasks::init() { form_fixture::start_case(); }

void TestAllTasks::cleanup() { views_fixture::end_case(); }

void TestAllTasks::search_and_filter_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("titles");

    // All nine fixture rows in reverse order of insertion, as the list puts the newest first.
    const QStringList everything{QStringLiteral("awaiting"),        QStringLiteral("finished"),
                                 QStringLiteral("overdue letter"),  QStringLiteral("no status"),
                                 QStringLiteral("filexname check"), QStringLiteral("file_name check"),
                                 QStringLiteral("progress 100% done"), QStringLiteral("quiet call"),
                                 QStringLiteral("budget report")};
    QTest::newRow("nothing typed") << QString() << QStringLiteral("همه") << everything;
    QTest::newRow("only spaces") << QStringLiteral("   ") << QStringLiteral("همه") << everything;
    QTest::newRow("a word only in a description") << QStringLiteral("hidden") << QStringLiteral("همه")
                                                  << QStringList{QStringLiteral("quiet call")};
    // The spaces around the word are dropped, and "micro" finds "Microsoft" in the sender, not in
    // the title.
    QTest::newRow("related person, any case") << QStringLiteral(" micro ") << QStringLiteral("همه")
                                              << QStringList{QStringLiteral("budget report")};
    // What is typed is matched as it stands: LIKE's own signs are letters here.
    QTest::newRow("underscore is an underscore") << QStringLiteral("file_name") << QStringLiteral("همه")
                                                 << QStringList{QStringLiteral("file_name check")};
    QTest::newRow("percent is a percent") << QStringLiteral("100% done") << QStringLiteral("همه")
                                          << QStringList{QStringLiteral("progress 100% done")};
    // The stored title has a space between "100%" and "done". Read as a wildcard, the percent sign
    // would cover that space and find the task; read as a letter, it finds nothing.
    QTest::newRow("percent is no wildcard") << QStringLiteral("100%done") << QStringLiteral("همه")
                                            << QStringList{placeholder};
    // Put into the SQL text directly, a quote would end the string there and make the query fail.
    QTest::newRow("a quote is text") << QStringLiteral("'") << QStringLiteral("همه") << QStringList{placeholder};
    // Overdue is no status of its own: the late letter is stored as open, and a NULL status counts
    // as open too. That leaves out only the waiting and the finished task, seven of nine.
    QTest::newRow("open includes overdue and status-less tasks")
        << QString() << task_status::open
        << QStringList{QStringLiteral("overdue letter"), QStringLiteral("no status"), QStringLiteral("filexname check"),
                       QStringLiteral("file_name check"), QStringLiteral("progress 100% done"),
                       QStringLiteral("quiet call"), QStringLiteral("budget report")};
    QTest::newRow("waiting") << QString() << task_status::waiting << QStringList{QStringLiteral("awaiting")};
    QTest::newRow("done") << QString() << task_status::done << QStringList{QStringLiteral("finished")};
    // Two titles contain "check", but both tasks are open, so the two conditions together leave
    // nothing.
    QTest::newRow("search and filter together") << QStringLiteral("check") << task_status::done
                                                << QStringList{placeholder};
}

void TestAllTasks::search_and_filter()
{
    QFETCH(QString, search);
    QFETCH(QString, filter);
    QFETCH(QStringList, titles);

    insert(search_fixture);
    AllTasks view;
    // Chosen before typing, so each search below already runs under the filter.
    view.findChild<QComboBox *>(QStringLiteral("statusFilter"))->setCurrentText(filter);
    // Typed one character at a time, the list follows each keystroke.
    auto *field = view.findChild<QLineEdit *>(QStringLiteral("taskSearch"));
    // toLatin1() gives 0 for a character outside Latin-1, so the search texts in the rows have to
    // stay within it.
    for (const QChar character : search)
        QTest::keyClick(field, character.toLatin1());
    QCOMPARE(field->text(), search);
    // Without the wait the list could still hold the result for an earlier keystroke.
    QVERIFY(search_read(view));
    QCOMPARE(titles_of(view), titles);

    if (titles == QStringList{placeholder}) {
        // The placeholder is a row like the others to the list, so it must be neither selectable
        // nor enabled, or a button could act on it as if it were a task.
        QCOMPARE(row_of(view, 0).flags(), Qt::NoItemFlags);
        return;
    }
    for (const QModelIndex &row : views_fixture::rows_of(list_of(view))) {
        if (filter == task_status::done)
            QCOMPARE(card_state_of(row), CardState::done);
        QCOMPARE(row.data(Qt::AccessibleTextRole).toString(), row.data().toString());
    }
}

void TestAllTasks::card_texts_data()
{
    QTest::addColumn<Row>("row");
    QTest::addColumn<QString>("text");
    QTest::addColumn<CardState>("state");

    // The follow-up day 1405/09/28 is before today, 1405/09/29, so the open letter turns overdue
    // and its date line says since when.
    QTest::newRow("overdue letter")
        << Row{.title = QStringLiteral("t"), .type = task_type::letter, .sender = QStringLiteral("Microsoft"),
               .follow = yesterday}
        << QStringLiteral("●  t\nوضعیت: عقب‌افتاده\nعقب‌افتاده از: 1405/09/28\nنوع: نامه     |     شخص مرتبط: Microsoft")
        << CardState::overdue;
    // The same past day on a meeting changes nothing: the card stays open and the date is not
    // shown at all.
    QTest::newRow("past meeting is no overdue card")
        << Row{.title = QStringLiteral("t"), .type = task_type::meeting, .follow = yesterday}
        << QStringLiteral("👥  t\nوضعیت: باز\nنوع: جلسه") << CardState::open;
    // While a task waits, the sign for waiting takes the place of the sign for its type.
    QTest::newRow("webinar with a related person")
        << Row{.title = QStringLiteral("t"), .type = task_type::webinar, .status = task_status::waiting,
               .sender = QStringLiteral("واحد")}
        << QStringLiteral("◷  t\nوضعیت: در انتظار پیگیری\nنوع: وبینار     |     شخص مرتبط: واحد") << CardState::waiting;
    // A follow-up due today is not yet overdue; this row holds that boundary as well as the NULL
    // status.
    QTest::newRow("null status reads open")
        << Row{.title = QStringLiteral("t"), .status = QVariant(), .follow = today}
        << QStringLiteral("📌  t\nوضعیت: باز\nپیگیری: 1405/09/29\nنوع: تماس") << CardState::open;
    // Without a type the card shows a dash and the same pin a call has.
    QTest::newRow("null type") << Row{.title = QStringLiteral("t"), .type = QVariant()}
                               << QStringLiteral("📌  t\nوضعیت: باز\nنوع: -") << CardState::open;
    QTest::newRow("done") << Row{.title = QStringLiteral("t"), .status = task_status::done, .done_date = yesterday}
                          << QStringLiteral("✓  t\nوضعیت: انجام شد\nانجام در: 1405/09/28\nنوع: تماس")
                          << CardState::done;
}

void TestAllTasks::card_texts()
{
    QFETCH(Row, row);
    QFETCH(QString, text);
    QFETCH(CardState, state);

    const int id = insert({row});
    AllTasks view;
    // Read without waiting: the first page has to be there as soon as the window is built, unlike
    // the result of a search.
    const QModelIndex item = row_of(view, 0);
    QCOMPARE(item.data().toString(), text);
    QCOMPARE(card_state_of(item), state);
    // The card carries the id of its row, so what is done to a card reaches the right task.
    QCOMPARE(item.data(card_role::task_id).toInt(), id);
}

// A list has a current row and a selection, and the two can differ. Each row here leaves nothing
// selected, in two of the ways with a current row still set.
void TestAllTasks::acts_only_on_the_selected_row_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("button_text");

    QTest::newRow("Tab into the list, then delete") << QStringLiteral("tab") << QStringLiteral("🗑  حذف کار");
    QTest::newRow("Tab into the list, then done") << QStringLiteral("tab") << QStringLiteral("✓  انجام شد");
    QTest::newRow("Ctrl+click deselected, then delete") << QStringLiteral("deselect") << QStringLiteral("🗑  حذف کار");
    QTest::newRow("nothing at all, then done") << QStringLiteral("none") << QStringLiteral("✓  انجام شد");
}

void TestAllTasks::acts_only_on_the_selected_row()
{
    QFETCH(QString, how);
    QFETCH(QString, button_text);

    insert({{.title = QStringLiteral("a")}, {.title = QStringLiteral("b")}});
    AllTasks view;
    view.show();
    QListView *list = list_of(view);
    if (how == QLatin1String("tab")) {
        list->setFocus(Qt::TabFocusReason);
        // NoUpdate makes the row current without selecting it, the state a list is in when Tab
        // merely brings the focus to it.
        views_fixture::set_current_row(list, 0, QItemSelectionModel::NoUpdate);
    } else if (how == QLatin1String("deselect")) {
        views_fixture::set_current_row(list, 0);
        // Takes the selection away again but leaves the row current, as Ctrl+click on a selected
        // row does.
        views_fixture::set_current_row(list, 0, QItemSelectionModel::Deselect);
    }
    // Confirms the state the case is about: a current row but no selection. Without these two
    // checks the warning could come for another reason.
    QVERIFY(how == QLatin1String("none") || list->currentIndex().row() == 0);
    QVERIFY(list->selectionModel()->selectedRows().isEmpty());

    ModalAnswerer boxes;
    // Queued before the click, because click() does not return until the box has been closed.
    boxes.press(QStringLiteral("باشه"));
    button(view, button_text)->click();
    QVERIFY(boxes.all_answered());
    QCOMPARE(boxes.seen().size(), size_t(1));
    QCOMPARE(boxes.seen().at(0).title, QStringLiteral("خطا"));
    QCOMPARE(boxes.seen().at(0).text, pick_first);
    // Two open tasks left means that neither was deleted and neither was marked done, so one count
    // serves both buttons.
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM tasks WHERE status = ?"), {task_status::open}).toInt(), 2);
}

void TestAllTasks::delete_answers_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("deleted");

    QTest::newRow("yes") << QStringLiteral("yes") << true;
    QTest::newRow("no") << QStringLiteral("no") << false;
    QTest::newRow("Escape") << QStringLiteral("escape") << false;
    QTest::newRow("closed") << QStringLiteral("closed") << false;
}

void TestAllTasks::delete_answers()
{
    QFETCH(QString, answer);
    QFETCH(bool, deleted);

    QTemporaryDir folder;
    const QString attachment = QDir(folder.path()).filePath(QStringLiteral("letter.pdf"));
    {
        QFile file(attachment);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("scan");
    }
    // Goes in first and so gets id 1, which the follow-up written for "other" below relies on. The
    // doomed task is newer and therefore stands in row 0.
    insert({{.title = QStringLiteral("kept")}});
    const int id = insert({{.title = QStringLiteral("doomed")}});
    {
        Connection db;
        db.exec(QStringLiteral("UPDATE tasks SET file_path = ? WHERE id = ?"), {attachment, id});
        // Two follow-ups for the doomed task and one for the kept one, so that deleting too few
        // and deleting too many both show.
        for (int n = 0; n < 2; ++n)
            db.exec(QStringLiteral("INSERT INTO followups (task_id, result) VALUES (?, 'r')"), {id});
        db.exec(QStringLiteral("INSERT INTO followups (task_id, result) VALUES (1, 'other')"));
        db.commit();
    }
    AllTasks view;
    view.show();
    views_fixture::set_current_row(list_of(view), 0);

    ModalAnswerer boxes;
    // Runs while the box is open. A failed check in here leaves only this function, not the whole
    // test.
    boxes.act([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        QVERIFY(box);
        // The default button is the one that cancels, so a hasty Enter deletes nothing.
        QCOMPARE(box->defaultButton()->text(), QStringLiteral("انصراف"));
        // Without an escape button QMessageBox ignores Escape and the close button, and those two
        // rows would never get past the box.
        QVERIFY(box->escapeButton());
        if (answer == QLatin1String("yes"))
            box->button(QMessageBox::Yes)->click();
        else if (answer == QLatin1String("no"))
            box->button(QMessageBox::No)->click();
        else if (answer == QLatin1String("escape"))
            QTest::keyClick(box, Qt::Key_Escape);
        else
            box->close();
    });
    // Only a real deletion is followed by a second box, the report of success, so only then is a
    // second answer queued.
    if (deleted)
        boxes.press(QStringLiteral("باشه"));
    button(view, QStringLiteral("🗑  حذف کار"))->click();
    QVERIFY(boxes.all_answered());
    QCOMPARE(boxes.seen().at(0).title, QStringLiteral("تأیید حذف"));
    QCOMPARE(boxes.seen().at(0).text, QStringLiteral("آیا مطمئن هستید این کار حذف شود؟\n«doomed»"));
    QCOMPARE(boxes.seen().size(), size_t(deleted ? 2 : 1));
    if (deleted) {
        QCOMPARE(boxes.seen().at(1).title, QStringLiteral("حذف شد"));
        QCOMPARE(boxes.seen().at(1).text, QStringLiteral("کار با موفقیت حذف شد"));
    }

    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM tasks WHERE id = ?"), {id}).toInt(), deleted ? 0 : 1);
    // Follow-ups go together with their task; the next line makes sure the other task's follow-up
    // is untouched.
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM followups WHERE task_id = ?"), {id}).toInt(), deleted ? 0 : 2);
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM followups WHERE task_id = 1")).toInt(), 1);
    // Deleting a task removes its record only. The attached file belongs to the user and stays on
    // the disk whatever the answer.
    QVERIFY(QFile::exists(attachment));
    const QStringList left = deleted ? QStringList{QStringLiteral("kept")}
                                     : QStringList{QStringLiteral("doomed"), QStringLiteral("kept")};
    QCOMPARE(titles_of(view), left);
}

// The second column is the title as it should stand between the quotation marks. A lone ellipsis
// marks the row where only the start and the end can be checked.
void TestAllTasks::delete_question_names_the_task_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("named");

    QTest::newRow("a short title") << QStringLiteral("تماس با پیمانکار") << QStringLiteral("تماس با پیمانکار");
    // Shown as rich text, this title would lose its tags and appear as a bold x.
    QTest::newRow("markup stays text") << QStringLiteral("<b>x</b>") << QStringLiteral("<b>x</b>");
    QTest::newRow("lines become one") << QStringLiteral("first\nsecond") << QStringLiteral("first second");
    // Ends cut: its start and the ellipsis are named, as much of it as keeps the box narrow.
    QTest::newRow("a long title is cut") << QStringLiteral("گزارش ").repeated(60) << QStringLiteral("…");
    QTest::newRow("no title") << QString() << QString();
}

void TestAllTasks::delete_question_names_the_task()
{
    QFETCH(QString, title);
    QFETCH(QString, named);

    insert({{.title = title}});
    AllTasks view;
    view.show();
    views_fixture::set_current_row(list_of(view), 0);

    QString text;
    // Starts as a value the check below rejects, so the case also fails if the box never came.
    Qt::TextFormat format = Qt::AutoText;
    int box_width = 0;
    ModalAnswerer boxes;
    // The box is gone once the click returns, so its text, format and width are copied out while
    // it is open.
    boxes.act([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        QVERIFY(box);
        text = box->text();
        format = box->textFormat();
        box_width = box->width();
        box->button(QMessageBox::No)->click();
    });
    button(view, QStringLiteral("🗑  حذف کار"))->click();
    QVERIFY(boxes.all_answered());

    QCOMPARE(format, Qt::PlainText);
    // The title of the long row has 360 characters; on a single uncut line it would stretch the
    // box far beyond this.
    QVERIFY2(box_width < 640, qPrintable(QString::number(box_width)));
    const QString question = QStringLiteral("آیا مطمئن هستید این کار حذف شود؟");
    // The question is the first line and the title the second. A line break kept from
    // "first\nsecond" would make a third line and fail the comparison.
    const QStringList lines = text.split(QLatin1Char('\n'));
    QCOMPARE(lines.first(), question);
    if (title.isEmpty()) {
        // Without a title the question stands alone, with no empty quotation marks under it.
        QCOMPARE(lines.size(), 1);
    } else if (named == QStringLiteral("…")) {
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines.at(1).startsWith(QStringLiteral("«گزارش گزارش")), qPrintable(text));
        QVERIFY2(lines.at(1).endsWith(QStringLiteral("…»")), qPrintable(text));
        // The quotation marks and the ellipsis are included in this length, so the title itself
        // has really been shortened.
        QVERIFY(lines.at(1).size() < title.size());
    } else {
        QCOMPARE(lines, (QStringList{question, QStringLiteral("«%1»").arg(named)}));
    }
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM tasks")).toInt(), 1);
}

void TestAllTasks::done_keeps_an_earlier_done_day()
{
    insert({{.title = QStringLiteral("finished"), .status = task_status::done, .done_date = yesterday},
            {.title = QStringLiteral("open")}});
    AllTasks view;
    ModalAnswerer boxes;   // nothing may come
    // Closes any box that does come, so the case fails on the check below instead of hanging.
    boxes.reject();
    // The open task first, then the one already done.
    for (int row : {0, 1}) {
        // Marking a task done does not move it: the open task, inserted last, stays in row 0 and
        // the finished one in row 1.
        views_fixture::set_current_row(list_of(view), row);
        button(view, QStringLiteral("✓  انجام شد"))->click();
    }
    QVERIFY(boxes.seen().empty());
    QCOMPARE(scalar(QStringLiteral("SELECT done_date FROM tasks WHERE title = 'open'")).toString(), today);
    // Pressing the button on a task that is already done must leave its first done day alone, not
    // move it to today.
    QCOMPARE(scalar(QStringLiteral("SELECT done_date FROM tasks WHERE title = 'finished'")).toString(), yesterday);
    // The cards follow the writes, and the task picked last stays picked.
    QCOMPARE(views_fixture::title_of(list_of(view)->selectionModel()->selectedRows().value(0)), QStringLiteral("finished"));
}

void TestAllTasks::failed_reads_keep_the_cards_data()
{
    QTest::addColumn<bool>("next_page");
    QTest::newRow("a keystroke reads the list again") << false;
    QTest::newRow("the view scrolls to the next page") << true;
}

void TestAllTasks::failed_reads_keep_the_cards()
{
    QFETCH(bool, next_page);
    // More rows than the list keeps read: reading them all forgets the first.
    const int count = 2 * TaskListModel::cache_bound;
    QList<Row> rows;
    for (int n = 0; n < count; ++n)
        rows.append({.title = QStringLiteral("t%1").arg(n)});
    insert(rows);
    AllTasks view;
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QScrollBar *bar = list_of(view)->verticalScrollBar();
    bar->setValue(bar->maximum());
    // Lets the scrolled list paint and read what it needs, so that no such read is still to come
    // once the table has been broken.
    QCoreApplication::processEvents();
    // Every card read once: the first ones are forgotten.
    titles_of(view);
    // The last cards, read last: those the list still holds, without reading any other.
    const int kept = TaskListModel::page_size;
    // Takes the id along with the text, so a card that kept its words but lost its task would be
    // noticed.
    const auto last_titles = [&] {
        QStringList titles;
        for (int row = count - kept; row < count; ++row)
            titles << row_of(view, row).data(card_role::task_id).toString() + row_of(view, row).data().toString();
        return titles;
    };
    // Taken while the table can still be read; everything after this has to come from the cache.
    const QStringList last = last_titles();
    test_env::make_tasks_unreadable();
    ModalAnswerer boxes;
    boxes.press(QStringLiteral("باشه"));
    if (next_page) {
        // Back to the top, whose rows were forgotten.
        bar->setValue(0);
        // The read is set off by painting the rows scrolled into view, which happens in the event
        // loop, so the box has to be waited for.
        QTRY_VERIFY(!boxes.seen().empty());
    } else {
        // Every title contains "t", so the search would match all rows; the keystroke is there
        // only to force a new read.
        QTest::keyClick(view.findChild<QLineEdit *>(QStringLiteral("taskSearch")), 't');
        QTRY_VERIFY(!boxes.seen().empty());
    }
    QVERIFY(boxes.all_answered());
    QCOMPARE(boxes.seen().at(0).title, QStringLiteral("خطا"));
    // Only the start is compared, as what follows may differ with the error.
    QVERIFY(boxes.seen().at(0).text.startsWith(QStringLiteral("خواندن کارها از پایگاه داده انجام نشد.")));
    // The cards read last are still shown as they were.
    QCOMPARE(last_titles(), last);
    // t0 was inserted first and so stands last. This also rules out that both lists were equal
    // only because they were empty.
    QVERIFY2(last.last().contains(QStringLiteral("t0\n")), qPrintable(last.last()));
}

void TestAllTasks::failed_writes_warn_and_change_nothing_data()
{
    QTest::addColumn<QString>("button_text");
    QTest::addColumn<QStringList>("answers");   // the buttons pressed, box by box
    QTest::addColumn<QStringList>("titles");    // of the boxes seen

    QTest::newRow("done") << QStringLiteral("✓  انجام شد") << QStringList{QStringLiteral("باشه")}
                          << QStringList{QStringLiteral("خطا")};
    // Deleting asks first, so the failure appears in the second box, after the question was
    // answered with yes.
    QTest::newRow("delete") << QStringLiteral("🗑  حذف کار")
                            << QStringList{QStringLiteral("بله، حذف شود"), QStringLiteral("باشه")}
                            << QStringList{QStringLiteral("تأیید حذف"), QStringLiteral("خطا")};
}

void TestAllTasks::failed_writes_warn_and_change_nothing()
{
    QFETCH(QString, button_text);
    QFETCH(QStringList, answers);
    QFETCH(QStringList, titles);

    const int id = insert({{.title = QStringLiteral("t")}});
    {
        Connection db;
        // Gives the deletion something to remove besides the task, so a deletion that stops
        // halfway can be seen.
        db.exec(QStringLiteral("INSERT INTO followups (task_id, result) VALUES (?, 'r')"), {id});
        db.commit();
    }
    AllTasks view;
    views_fixture::set_current_row(list_of(view), 0);
    // Comes after the inserts and after the view has read its list, so only the write behind the
    // button can fail.
    test_files::make_unwritable(DB_FILE());
    ModalAnswerer boxes;
    for (const QString &answer : answers)
        boxes.press(answer);
    button(view, button_text)->click();
    QVERIFY(boxes.all_answered());
    QStringList seen;
    for (const ModalAnswerer::Seen &box : boxes.seen())
        seen << box.title;
    QCOMPARE(seen, titles);
    // The error is the last box in both rows, whether or not a question came before it.
    QVERIFY(boxes.seen().back().text.startsWith(QStringLiteral("ذخیره در پایگاه داده انجام نشد.")));
    QCOMPARE(scalar(QStringLiteral("SELECT status FROM tasks WHERE id = ?"), {id}).toString(), task_status::open);
    // The follow-up must survive as well: a deletion that fails may not leave the task without its
    // follow-ups.
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM followups")).toInt(), 1);
    QCOMPARE(titles_of(view), QStringList{QStringLiteral("t")});
}

// The same key can mean different things depending on where the focus is. The outcome column
// therefore chooses both the widget that gets the key and the checks afterwards.
void TestAllTasks::keyboard_data()
{
    QTest::addColumn<QKeyCombination>("key");
    QTest::addColumn<bool>("row_selected");
    QTest::addColumn<QString>("outcome");

    QTest::newRow("Return opens the selected card") << QKeyCombination(Qt::Key_Return) << true
                                                    << QStringLiteral("detail");
    QTest::newRow("Return with nothing selected") << QKeyCombination(Qt::Key_Return) << false
                                                  << QStringLiteral("nothing");
    QTest::newRow("Ctrl+F goes to the search") << QKeyCombination(Qt::CTRL, Qt::Key_F) << false << QStringLiteral("search");
    QTest::newRow("Ctrl+N opens the new-task form") << QKeyCombination(Qt::CTRL, Qt::Key_N) << false
                                                    << QStringLiteral("new task form");
    QTest::newRow("F5 reloads") << QKeyCombination(Qt::Key_F5) << false << QStringLiteral("reloaded");
    QTest::newRow("Delete asks about the selected task") << QKeyCombination(Qt::Key_Delete) << true
                                                         << QStringLiteral("question");
    QTest::newRow("Delete without a selection warns") << QKeyCombination(Qt::Key_Delete) << false
                                                      << QStringLiteral("warning");
    QTest::newRow("Escape closes") << QKeyCombination(Qt::Key_Escape) << false << QStringLiteral("closed");
    QTest::newRow("Delete in the search field edits the text") << QKeyCombination(Qt::Key_Delete) << true
                                                               << QStringLiteral("edited");
    QTest::newRow("Escape in the search field clears its text") << QKeyCombination(Qt::Key_Escape) << true
                                                                << QStringLiteral("search cleared");
    // Follows from the row above: the first Escape clears the text, and with nothing left to clear
    // it closes the window.
    QTest::newRow("Escape in the empty search field closes") << QKeyCombination(Qt::Key_Escape) << false
                                                             << QStringLiteral("closed from the search");
}

void TestAllTasks::keyboard()
{
    QFETCH(QKeyCombination, key);
    QFETCH(bool, row_selected);
    QFETCH(QString, outcome);

    insert({{.title = QStringLiteral("t")}});
    // The window deletes itself when closed, so it is not owned here, and the guarded pointer
    // turns null to show that it has gone.
    QPointer<AllTasks> view = new AllTasks;
    // Shortcuts work only in the active window, so the keys are sent only once it is one.
    QVERIFY(views_fixture::show_active(view));
    QListView *list = list_of(*view);
    views_fixture::focus_first_row(list, row_selected);
    // Added after the view has read its list, so this task can be shown only if the list was read
    // again.
    insert({{.title = QStringLiteral("added meanwhile")}});

    auto *search = view->findChild<QLineEdit *>(QStringLiteral("taskSearch"));
    QWidget *target = list;
    if (outcome == QLatin1String("edited")) {
        // With the cursor at the start, Delete takes one of the two letters and leaves "t". A card
        // is selected meanwhile, so a key that reached the list would bring up the question.
        search->setText(QStringLiteral("tt"));
        search->setFocus();
        search->setCursorPosition(0);
        target = search;
    } else if (outcome == QLatin1String("search cleared") || outcome == QLatin1String("closed from the search")) {
        // A search that matches nothing: the list shows the placeholder until it is cleared.
        if (outcome == QLatin1String("search cleared"))
            search->setText(QStringLiteral("no such task"));
        search->setFocus();
        target = search;
    }

    ModalAnswerer boxes;
    // A box where none belongs is closed rather than left waiting; it is then seen.
    boxes.reject();
    QTest::keyClick(target, key.key(), key.keyboardModifiers());
    // Closing only schedules the deletion; it has to be carried out before the pointer is checked.
    flush_deletes();
    if (outcome.startsWith(QLatin1String("closed"))) {
        QVERIFY(!view);
        return;
    }
    QVERIFY(view);
    const QList<TaskDetail *> details = open_windows<TaskDetail>();
    // Checked for every outcome that keeps the window open, so no other key may open a detail
    // window.
    QCOMPARE(details.size(), outcome == QLatin1String("detail") ? 1 : 0);
    if (outcome == QLatin1String("detail")) {
        QCOMPARE(details.first()->task_id, 1);
    } else if (outcome == QLatin1String("nothing")) {
        QVERIFY(boxes.seen().empty());
    } else if (outcome == QLatin1String("search")) {
        QVERIFY(search->hasFocus());
    } else if (outcome == QLatin1String("edited")) {
        QCOMPARE(search->text(), QStringLiteral("t"));
        QVERIFY(boxes.seen().empty());
    } else if (outcome == QLatin1String("search cleared")) {
        QVERIFY(search->text().isEmpty());
        QVERIFY(search->hasFocus());
        QVERIFY(search_read(*view));
        // Emptying the field searches again, so the task added meanwhile turns up without a
        // reload.
        QCOMPARE(titles_of(*view), (QStringList{QStringLiteral("added meanwhile"), QStringLiteral("t")}));
        QVERIFY(boxes.seen().empty());
    } else if (outcome == QLatin1String("new task form")) {
        QCOMPARE(test_windows::shown_windows<TaskForm>().size(), 1);
    } else if (outcome == QLatin1String("reloaded")) {
        QVERIFY(search_read(*view));
        QCOMPARE(titles_of(*view), (QStringList{QStringLiteral("added meanwhile"), QStringLiteral("t")}));
    } else {
        // Only the question and the warning are left for this branch; both came from Delete and
        // differ in the title of the box.
        QVERIFY(boxes.all_answered());
        QCOMPARE(boxes.seen().at(0).title,
                 outcome == QLatin1String("question") ? QStringLiteral("تأیید حذف") : QStringLiteral("خطا"));
        // Rejecting the question counts as a no, so both tasks are still there.
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM tasks")).toInt(), 2);
    }
}

// The wide layout needs at least 1150 by 760. One pixel less in either direction is enough for the
// compact one, even at a width of 1300.
void TestAllTasks::layouts_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("compact");
    QTest::addColumn<int>("field_height");

    QTest::newRow("wide") << QSize(1150, 760) << false << 48;
    QTest::newRow("narrow") << QSize(1149, 760) << true << 40;
    QTest::newRow("low") << QSize(1300, 759) << true << 40;
}

void TestAllTasks::layouts()
{
    QFETCH(QSize, size);
    QFETCH(bool, compact);
    QFETCH(int, field_height);

    AllTasks view;
    view.resize(size);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // The mode is an optional, so a view that has not yet chosen a layout fails this comparison
    // instead of passing for wide.
    QCOMPARE(view.compact_mode(), std::optional<bool>(compact));
    QCOMPARE(view.findChild<QLineEdit *>(QStringLiteral("taskSearch"))->minimumHeight(), field_height);
    QVERIFY(view.testAttribute(Qt::WA_DeleteOnClose));
}

void TestAllTasks::initial_size_data()
{
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("compact");

    QTest::newRow("large screen, at the caps") << QRect(0, 0, 1920, 1040) << QSize(1400, 900) << false;
    // The window takes about 92 percent of the width and 90 percent of the height: 1256 of 1366
    // and 655 of 728. It is wide enough for the full layout, but 655 is below 760, so it starts
    // compact.
    QTest::newRow("laptop screen") << QRect(0, 0, 1366, 728) << QSize(1256, 655) << true;
    // An empty rectangle gives a fixed size instead of a share of nothing, and that size is below
    // both limits.
    QTest::newRow("no screen") << QRect() << QSize(1100, 720) << true;
}

void TestAllTasks::initial_size()
{
    QFETCH(QRect, available);
    QFETCH(QSize, size);
    QFETCH(bool, compact);
    // The sizing rules are reached through the class, so screens of any size can be tried without
    // having one or opening a window.
    QCOMPARE(AllTasks::sizing.initial_size(available), size);
    QCOMPARE(AllTasks::sizing.is_compact(size), compact);
}

// The include after this is needed because the class with Q_OBJECT is declared in a source file;
// its generated code has to be compiled in here.
KAVIMOR_TEST_MAIN(TestAllTasks)
#include "tst_all_tasks.moc"
