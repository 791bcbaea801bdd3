/*
 * Checks that a search lists just the tasks whose title, sender or description holds the typed
 * text, once both are folded to one writing, whichever way the search is answered. Terms of three
 * characters or more can go through the full-text index, shorter ones through pieces noted by
 * blocks of ids, and either can fall back on reading text. The store's own writes fold a task
 * along with the change, while writes made past it leave the task noted in task_search_dirty until
 * a start or a background batch folds it. The helpers count those notes and work out the expected
 * ids apart from the store's search, and the tests then break, drop or bypass the search tables
 * and compare again.
 */
#include "store/connection.h"
#include "store/database.h"
#include "store/save_task.h"
#include "store/search_text.h"
#include "store/task_lists.h"
#include "store/task_search.h"
#include "store/task_search_pieces.h"
#include "store/task_writes.h"
#include "store/vocabulary.h"
#include "support/test_env.h"
#include "support/write_faults.h"

#include <QApplication>
#include <QSqlQuery>

namespace {

// Writes the row without save_task(), as another program would, so nothing folds its text and it
// stays noted as changed.
int insert_raw(const QString &title, const QString &sender = QString(), const QString &description = QString())
{
    return test_env::insert_row(QStringLiteral("tasks"), {{QStringLiteral("title"), title},
                                                          {QStringLiteral("task_type"), task_type::letter},
                                                          {QStringLiteral("sender"), sender},
                                                          {QStringLiteral("description"), description},
                                                          {QStringLiteral("status"), task_status::open}});
}

// The titles a search lists, newest first, and whether it went through the index.
struct Found {
    QStringList titles;
    bool through_index = false;
};
// Runs the condition from match() as a plain query. A blank term gives an empty condition, and the
// WHERE is then left out, so that every task is listed.
Found search(const QString &term)
{
    Connection db;
    const task_search::Match match = task_search::match(db, term);
    QSqlQuery rows = db.exec(QStringLiteral("SELECT title FROM tasks") +
                                 (match.condition.isEmpty() ? QString() : QStringLiteral(" WHERE ") + match.condition) +
                                 QStringLiteral(" ORDER BY id DESC"),
                             match.params);
    Found found{.titles = {}, .through_index = match.through_index};
    while (next_row(rows))
        found.titles << rows.value(0).toString();
    return found;
}

// Stored texts for the literal terms, oldest first; all_titles() lists them newest first.
const QStringList literal_fixture = {
    QStringLiteral("جشن 😀😀😀"),     QStringLiteral("𝒜𝒝𝒞 ریاضی"),
    QStringLiteral("تخفیف 50٪"),      QStringLiteral("a AND b OR c"),
    QStringLiteral("NEAR(x y) title*"), QStringLiteral("col:value ^start {a b} -x +y"),
    QStringLiteral("quote \"x\" and 'y'"), QStringLiteral("نامه \"فوری\" اداره"),
};
QStringList all_titles()
{
    QStringList titles = literal_fixture;
    std::reverse(titles.begin(), titles.end());
    return titles;
}

// Counts the tasks whose text changed and has not been folded since. It is 0 after the store's own
// writes and goes up with each row written past it.
int noted()
{
    Connection db;
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM task_search_dirty")).toInt();
}

// The engine's own check that the index holds exactly what its folded text says.
bool index_agrees()
{
    // An engine without the index has nothing that could disagree, so the callers need no case of
    // their own for it.
    if (!task_search::index_available())
        return true;
    try {
        Connection db(Connection::Mode::write);
        // FTS5 takes commands as an insert into a column named like the table itself. A failed
        // check comes back as an SQL error, here a DbError, which is the only sign of it; no row
        // is added.
        db.exec(QStringLiteral("INSERT INTO task_search_index (task_search_index) VALUES ('integrity-check')"));
        return true;
    } catch (const DbError &) {
        return false;
    }
}


// Each task stands in a block of ids of its own: the short terms' index is read by blocks.
int save_far_apart(const QString &title, const QString &sender = QString(), const QString &description = QString())
{
    {
        Connection db(Connection::Mode::write);
        // Moves the counter the next id is taken from: when it stands at 1 it goes to 701, and the
        // task saved next gets 702. It is committed and the connection closed before save_task()
        // writes.
        db.exec(QStringLiteral("UPDATE sqlite_sequence SET seq = seq + 700 WHERE name = 'tasks'"));
        db.commit();
    }
    return save_task({.title = title, .task_type = task_type::note, .sender = sender, .description = description});
}

// The tasks whose stored title, sender or description holds the term once both are folded, newest
// first: what a search must list, worked out without the store.
QList<int> holding(const QString &term)
{
    const QString folded = fold_for_search(term);
    QList<int> ids;
    Connection db;
    QSqlQuery rows = db.exec(QStringLiteral("SELECT id, title, sender, description FROM tasks ORDER BY id DESC"));
    while (next_row(rows)) {
        for (int column = 1; column <= 3; ++column) {
            // Each field is folded and looked at alone, so a term cannot match across the end of
            // one and the start of the next. The break keeps a task that matches in two fields
            // from being listed twice.
            if (fold_for_search(rows.value(column).toString()).contains(folded)) {
                ids << rows.value(0).toInt();
                break;
            }
        }
    }
    return ids;
}

// The tasks the search's condition holds, looked for in every task.
QList<int> scanned(const QString &term)
{
    // The helper gives the ids lowest first, so they are walked backwards to match the
    // newest-first order of the view.
    const QList<qint64> lowest_first = test_env::tasks_matching(term);
    QList<int> ids;
    for (auto id = lowest_first.crbegin(); id != lowest_first.crend(); ++id)
        ids << int(*id);
    return ids;
}

// What the all-tasks view lists for the term, read as the view reads it.
QList<int> listed(const QString &term)
{
    const ListKeys keys = all_tasks_list({.search = term})->all_keys();
    QList<int> ids;
    for (qsizetype row = 0; row < keys.size(); ++row)
        ids << keys.id_at(row);
    return ids;
}

// Counts the tasks whose folded text is in place but whose pieces, by which short terms are found,
// are not noted yet.
int pending_pieces()
{
    Connection db;
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM task_search_pieces_pending")).toInt();
}

// The short terms over the fixture below: letters and pairs that some tasks hold and others do
// not, in every writing folding joins.
const QStringList short_terms = {
    QStringLiteral("ی"),  QStringLiteral("ي"),  QStringLiteral("ك"),  QStringLiteral("کل"), QStringLiteral("۱"),
    QStringLiteral("٢3"), QStringLiteral("23"), QStringLiteral("\""), QStringLiteral("ژ"), QStringLiteral("هب"),
    QStringLiteral("q"),  QStringLiteral("Q"),  QStringLiteral("😀"), QStringLiteral("x😀"), QStringLiteral("%")};

// Empty when, for every short term, the view lists what the condition finds in every task and,
// with nothing noted as changed, what the folded text holds (a task not folded yet is matched on
// its stored text); else what differs, after `step`.
QString agree(const char *step)
{
    for (const QString &term : short_terms) {
        const QList<int> shown = listed(term);
        // The second comparison is held back while some task is unfolded: such a task is matched
        // on its stored text, so a term in the other writing may rightly miss it, while holding()
        // folds everything itself.
        if (shown != scanned(term) || (noted() == 0 && shown != holding(term)))
            return QStringLiteral("%1: %2 lists %3 tasks, %4 hold it")
                .arg(QLatin1String(step), term)
                .arg(shown.size())
                .arg(holding(term).size());
    }
    return QString();
}

} // namespace

class TestTaskSearch : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // Runs before every data row, so ids and notes start afresh and the counts the tests
        // expect are exact.
        test_env::fresh_data_folder();
        test_env::create_schema();
    }
    // The switch outlives a single test, so it is put back even when a row has failed; otherwise
    // later tests would run without the index.
    void cleanup() { task_search::set_index_disabled(false); }

    void folding_data();
    void folding();
    void finds_what_was_typed_data();
    void finds_what_was_typed();
    void any_text_is_a_literal_term_data();
    void any_text_is_a_literal_term();
    void index_follows_every_write();
    void a_damaged_index_is_searched_without_then_rebuilt();
    void failed_write_leaves_the_index_as_it_was_data();
    void failed_write_leaves_the_index_as_it_was();
    void rows_changed_behind_its_back_are_found_then_folded();
    void old_file_gets_the_index_from_nothing_data();
    void old_file_gets_the_index_from_nothing();
    void short_terms_find_what_the_folded_text_holds_data();
    void short_terms_find_what_the_folded_text_holds();
    void short_terms_follow_every_write();
    void a_file_folded_before_the_pieces_gets_them_in_steps();
};

void TestTaskSearch::folding_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("folded");
    QTest::newRow("Arabic yeh") << QStringLiteral("رضايي") << QStringLiteral("رضایی");
    QTest::newRow("alef maksura") << QStringLiteral("موسى") << QStringLiteral("موسی");
    QTest::newRow("Arabic kaf") << QStringLiteral("كار") << QStringLiteral("کار");
    QTest::newRow("Persian yeh and kaf stay") << QStringLiteral("کاری") << QStringLiteral("کاری");
    // Folding joins different codes for the same letter, not letters that merely look alike: teh
    // marbuta and heh with hamza keep their own form.
    QTest::newRow("teh marbuta stays") << QStringLiteral("مدرسة") << QStringLiteral("مدرسة");
    QTest::newRow("heh with hamza stays") << QStringLiteral("خانۀ") << QStringLiteral("خانۀ");
    QTest::newRow("Persian digits, all ten") << QStringLiteral("۰۱۲۳۴۵۶۷۸۹") << QStringLiteral("0123456789");
    QTest::newRow("Arabic-Indic digits, all ten") << QStringLiteral("٠١٢٣٤٥٦٧٨٩") << QStringLiteral("0123456789");
    QTest::newRow("ASCII digits stay") << QStringLiteral("90") << QStringLiteral("90");
    QTest::newRow("tatweel") << QStringLiteral("مـــدیر") << QStringLiteral("مدیر");
    QTest::newRow("vowel and tanween marks") << QStringLiteral("مُدَیِّرٌ") << QStringLiteral("مدیر");
    QTest::newRow("superscript alef") << QStringLiteral("رحمٰن") << QStringLiteral("رحمن");
    // The joiner turns into a space instead of vanishing, so a word typed with a plain space there
    // finds the one stored with the joiner.
    QTest::newRow("zero-width non-joiner") << QStringLiteral("می‌شود") << QStringLiteral("می شود");
    QTest::newRow("no-break space") << QStringLiteral("نامه\u00A0اداری") << QStringLiteral("نامه اداری");
    QTest::newRow("double spaces and a line break") << QStringLiteral("a  b\n\tc") << QStringLiteral("a b c");
    QTest::newRow("Latin case") << QStringLiteral("ISO Report") << QStringLiteral("iso report");
    // The end holds a space and a joiner. Both count as spaces, so trimming has to take the
    // joiner's space away too.
    QTest::newRow("edges trimmed") << QStringLiteral("  نامه ‌") << QStringLiteral("نامه");
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("spaces only") << QStringLiteral(" \u200C\u00A0 ") << QString();
    // Folding leaves the wildcards of LIKE as they are; keeping them literal is left to the search
    // that uses the folded term.
    QTest::newRow("LIKE's signs stay") << QStringLiteral("50%_a\\b") << QStringLiteral("50%_a\\b");
    QTest::newRow("percent signs and separators") << QStringLiteral("٪﹪％ ٫٬") << QStringLiteral("%%% .,");
    QTest::newRow("a pair stays whole") << QStringLiteral("😀𝒜") << QStringLiteral("😀𝒜");
    // Half of a surrogate pair is no character, so it is dropped wherever it stands: after the a,
    // and after the b at the very end.
    QTest::newRow("lone halves dropped") << QStringLiteral("a") + QChar(0xD83D) + QStringLiteral(" b") + QChar(0xDE00) << QStringLiteral("a b");
    // arg() fills both %1 marks, giving two NULs in a row, which have to come out as one space.
    QTest::newRow("NUL is a space") << QString(QStringLiteral("a%1%1b")).arg(QChar(0)) << QStringLiteral("a b");
}

void TestTaskSearch::folding()
{
    QFETCH(QString, text);
    QFETCH(QString, folded);
    QCOMPARE(fold_for_search(text), folded);
}

void TestTaskSearch::finds_what_was_typed_data()
{
    QTest::addColumn<bool>("index");
    QTest::addColumn<QString>("term");
    QTest::addColumn<QStringList>("titles");   // newest first
    QTest::addColumn<bool>("through_index");   // when the index is in use

    // Every case runs with the index on and off and expects the same titles both times; only the
    // way the answer was reached may differ.
    for (const bool index : {true, false}) {
        const char *way = index ? "index" : "like";
        const auto row = [&](const char *name, const QString &term, const QStringList &titles, bool through) {
            // With the index switched off nothing can go through it, whatever the case says. With
            // it on, the cases of three characters or more expect it and the shorter or blank ones
            // do not.
            QTest::addRow("%s: %s", way, name) << index << term << titles << (index && through);
        };
        row("a word only in the description", QStringLiteral("بودجه"), {QStringLiteral("گزارش ماهانه")}, true);
        row("Arabic yeh finds the Persian", QStringLiteral("رضايي"), {QStringLiteral("تماس با آقای رضایی")}, true);
        row("Persian yeh finds the Arabic", QStringLiteral("مدیر"), {QStringLiteral("نامه به مدير كل")}, true);
        row("Arabic kaf too", QStringLiteral("كل"), {QStringLiteral("نامه به مدير كل")}, false);
        row("Persian digits find ASCII", QStringLiteral("۱۲۳۴"), {QStringLiteral("letter 1234")}, true);
        row("percent is literal", QStringLiteral("50%"), {QStringLiteral("discount 50% off")}, true);
        // Read as a LIKE wildcard this would list all seven tasks; the underscore alone, below,
        // would do the same.
        row("percent alone", QStringLiteral("%"), {QStringLiteral("discount 50% off")}, false);
        row("underscore is literal", QStringLiteral("a_b"), {QStringLiteral("file a_b")}, true);
        row("underscore alone", QStringLiteral("_"), {QStringLiteral("file a_b")}, false);
        row("backslash is literal", QStringLiteral("c:\\x"), {QStringLiteral("path c:\\x")}, true);
        row("a quote is text", QStringLiteral("\"'"), {}, false);
        // Two of the three titles have the Persian yeh and one only the Arabic, so a search on the
        // stored text as it stands would miss the newest.
        row("one letter", QStringLiteral("ی"),
            {QStringLiteral("نامه به مدير كل"), QStringLiteral("تماس با آقای رضایی"), QStringLiteral("گزارش ماهانه")},
            false);
        row("two letters", QStringLiteral("اس"), {QStringLiteral("تماس با آقای رضایی")}, false);
        row("sender, any case", QStringLiteral("MICRO"), {QStringLiteral("گزارش ماهانه")}, true);
        row("a miss", QStringLiteral("ناموجود"), {}, true);
        row("spaces only lists all", QStringLiteral("  "),
            {QStringLiteral("path c:\\x"), QStringLiteral("file a_b"), QStringLiteral("discount 50% off"),
             QStringLiteral("letter 1234"), QStringLiteral("نامه به مدير كل"), QStringLiteral("تماس با آقای رضایی"),
             QStringLiteral("گزارش ماهانه")},
            false);
    }
}

void TestTaskSearch::finds_what_was_typed()
{
    QFETCH(bool, index);
    QFETCH(QString, term);
    QFETCH(QStringList, titles);
    QFETCH(bool, through_index);
    if (index && !task_search::index_available())
        QSKIP("this engine has no FTS5");
    // Set ahead of the saves, so the tasks are written under the same setting they are searched
    // under.
    task_search::set_index_disabled(!index);
    for (const auto &[title, sender, description] :
         std::initializer_list<std::tuple<QString, QString, QString>>{
             {QStringLiteral("گزارش ماهانه"), QStringLiteral("Microsoft"), QStringLiteral("بودجه سال آینده")},
             {QStringLiteral("تماس با آقای رضایی"), QString(), QString()},
             {QStringLiteral("نامه به مدير كل"), QString(), QString()},
             {QStringLiteral("letter 1234"), QString(), QString()},
             {QStringLiteral("discount 50% off"), QString(), QString()},
             {QStringLiteral("file a_b"), QString(), QStringLiteral("axb")},
             {QStringLiteral("path c:\\x"), QString(), QString()}}) {
        save_task({.title = title, .task_type = task_type::letter, .sender = sender, .description = description});
    }
    // The text is folded with each save even when the index is switched off.
    QCOMPARE(noted(), 0);
    const Found found = search(term);
    QCOMPARE(found.titles, titles);
    QCOMPARE(found.through_index, through_index);
}

void TestTaskSearch::any_text_is_a_literal_term_data()
{
    QTest::addColumn<bool>("index");
    QTest::addColumn<QString>("term");
    QTest::addColumn<QStringList>("titles");   // newest first

    const QString nul(QChar(0));
    for (const bool index : {true, false}) {
        const char *way = index ? "index" : "folded text";
        const auto row = [&](const char *name, const QString &term, const QStringList &titles) {
            QTest::addRow("%s: %s", way, name) << index << term << titles;
        };
        // Two characters in four UTF-16 units: counted in units the term looks long enough for the
        // index, counted in characters it does not.
        row("two emoji, four units", QStringLiteral("😀😀"), {QStringLiteral("جشن 😀😀😀")});
        row("two letters outside the first plane", QStringLiteral("𝒜𝒝"), {QStringLiteral("𝒜𝒝𝒞 ریاضی")});
        // Folding drops the lone half, which leaves two whole emoji to look for.
        row("a lone half at the end", QStringLiteral("😀😀") + QChar(0xD83D), {QStringLiteral("جشن 😀😀😀")});
        row("a lone low half", QChar(0xDE00) + QStringLiteral("جشن"), {QStringLiteral("جشن 😀😀😀")});
        // The NUL becomes a space, so the term reads "a and" and is found inside the title instead
        // of ending at the NUL.
        row("NUL", QStringLiteral("a") + nul + QStringLiteral("AND"), {QStringLiteral("a AND b OR c")});
        // Nothing is left of this term after folding, so it lists everything, as a blank one does.
        row("NUL alone", nul, all_titles());
        row("percent finds the Arabic sign", QStringLiteral("50%"), {QStringLiteral("تخفیف 50٪")});
        row("the Arabic sign finds itself", QStringLiteral("٪"), {QStringLiteral("تخفیف 50٪")});
        row("AND OR", QStringLiteral("AND b OR"), {QStringLiteral("a AND b OR c")});
        // As an operator with nothing beside it this would be a syntax error in the index's query
        // language; as text it is merely in no title.
        row("NOT", QStringLiteral("NOT"), {});
        row("NEAR and a bracket", QStringLiteral("NEAR(x"), {QStringLiteral("NEAR(x y) title*")});
        row("star", QStringLiteral("*"), {QStringLiteral("NEAR(x y) title*")});
        // As a prefix query this would find "title*". Taken literally it finds nothing, because no
        // title has a star straight after "tit".
        row("prefix star", QStringLiteral("tit*"), {});
        row("column filter", QStringLiteral("col:value"), {QStringLiteral("col:value ^start {a b} -x +y")});
        row("caret, braces, minus, plus", QStringLiteral("^start {a b} -x +y"),
            {QStringLiteral("col:value ^start {a b} -x +y")});
        row("double quotes", QStringLiteral("\"x\""), {QStringLiteral("quote \"x\" and 'y'")});
        row("one double quote", QStringLiteral("\""),
            {QStringLiteral("نامه \"فوری\" اداره"), QStringLiteral("quote \"x\" and 'y'")});
        row("a word and an opening quote", QStringLiteral("نامه \"فوری"), {QStringLiteral("نامه \"فوری\" اداره")});
        row("single quotes", QStringLiteral("'y'"), {QStringLiteral("quote \"x\" and 'y'")});
        row("a megabyte", QString(1 << 20, QLatin1Char('x')), {});
        // The emoji takes two units, so 1 << 19 of them make about a million. The term starts just
        // like the first title but goes on far past its end, so it must not match.
        row("a megabyte that starts as a title", QStringLiteral("جشن ") + QStringLiteral("😀").repeated(1 << 19), {});
    }
}

void TestTaskSearch::any_text_is_a_literal_term()
{
    QFETCH(bool, index);
    QFETCH(QString, term);
    QFETCH(QStringList, titles);
    if (index && !task_search::index_available())
        QSKIP("this engine has no FTS5");
    task_search::set_index_disabled(!index);
    for (const QString &title : literal_fixture)
        save_task({.title = title, .task_type = task_type::note});
    QCOMPARE(search(term).titles, titles);
    // Rows another program wrote, not yet folded, are matched on their stored text: answered
    // too, never an error.
    {
        Connection db(Connection::Mode::write);
        // Adding an empty string changes no text, yet it is an update of every row, which is
        // enough to have them all noted as changed.
        db.exec(QStringLiteral("UPDATE tasks SET title = title || ''"));
        db.commit();
    }
    // Only the number is bounded, since what folding joins need not match on stored text: "50%"
    // need not find a title stored with the Arabic sign.
    QVERIFY(search(term).titles.size() <= literal_fixture.size());
}

void TestTaskSearch::index_follows_every_write()
{
    const int id = save_task({.title = QStringLiteral("پاسخ نامه"),
                              .task_type = task_type::letter,
                              .description = QStringLiteral("شرح اول")});
    QCOMPARE(search(QStringLiteral("شرح اول")).titles, QStringList{QStringLiteral("پاسخ نامه")});

    // Both fields change at once. The old words must be gone from the index as well as the new
    // ones present, hence the searches for either.
    QCOMPARE(update_task(id, {.title = QStringLiteral("عنوان تازه"), .description = QStringLiteral("شرح دوم")}),
             WriteResult::written);
    QCOMPARE(search(QStringLiteral("شرح اول")).titles, QStringList{});
    QCOMPARE(search(QStringLiteral("شرح دوم")).titles, QStringList{QStringLiteral("عنوان تازه")});
    QCOMPARE(search(QStringLiteral("پاسخ")).titles, QStringList{});

    // These three writes leave the title alone, so the task must stay findable through all of
    // them.
    QCOMPARE(save_followup(id, {.next_follow_date = QStringLiteral("1405/10/01")}), WriteResult::written);
    QCOMPARE(mark_task_done(id), WriteResult::written);
    QCOMPARE(restore_task(id), WriteResult::written);
    QCOMPARE(search(QStringLiteral("عنوان تازه")).titles, QStringList{QStringLiteral("عنوان تازه")});
    QVERIFY(index_agrees());

    // The deleted task must leave neither a note nor an entry behind, which the count and the
    // index's own check confirm.
    QCOMPARE(delete_task(id), WriteResult::written);
    QCOMPARE(search(QStringLiteral("عنوان")).titles, QStringList{});
    QCOMPARE(noted(), 0);
    QVERIFY(index_agrees());
}

void TestTaskSearch::failed_write_leaves_the_index_as_it_was_data()
{
    QTest::addColumn<QString>("table");
    // The two tables take part in the same transaction, so a failure in either must undo the edit
    // just as fully.
    QTest::newRow("the folded text") << QStringLiteral("task_search_text");
    QTest::newRow("the short terms' pieces") << QStringLiteral("task_search_pieces");
}

void TestTaskSearch::failed_write_leaves_the_index_as_it_was()
{
    QFETCH(QString, table);
    const int id = save_task({.title = QStringLiteral("عنوان نخست"), .task_type = task_type::call});
    // The edit's own statement goes through; a later one of the same transaction, the index's,
    // fails: nothing of the edit stays, in the task or in the index.
    write_faults::fail_on(QStringLiteral("INSERT"), table, QStringLiteral("1"));
    QVERIFY_THROWS_EXCEPTION(DbError, update_task(id, {.title = QStringLiteral("عنوان دوم")}));
    QCOMPARE(search(QStringLiteral("عنوان نخست")).titles, QStringList{QStringLiteral("عنوان نخست")});
    QCOMPARE(search(QStringLiteral("عنوان دوم")).titles, QStringList{});
    QCOMPARE(noted(), 0);
    QVERIFY(index_agrees());
}

void TestTaskSearch::rows_changed_behind_its_back_are_found_then_folded()
{
    save_task({.title = QStringLiteral("کار اول"), .task_type = task_type::call});
    // Another program, which knows nothing of the index, adds and changes rows.
    const int added = insert_raw(QStringLiteral("نامه مدير"));
    {
        Connection db(Connection::Mode::write);
        db.exec(QStringLiteral("UPDATE tasks SET description = 'بودجه' WHERE title = 'کار اول'"));
        db.commit();
    }
    // One note for the inserted row and one for the updated one; the task saved through the store
    // had left none.
    QCOMPARE(noted(), 2);
    // Found on their stored text at once, as typed.
    QCOMPARE(search(QStringLiteral("نامه مدير")).titles, QStringList{QStringLiteral("نامه مدير")});
    QCOMPARE(search(QStringLiteral("بودجه")).titles, QStringList{QStringLiteral("کار اول")});
    // The next start folds them: then the other writing finds them too.
    task_search::refresh_at_start();
    QCOMPARE(noted(), 0);
    // Typed with the Persian yeh while the title has the Arabic one, so it matches only once the
    // row has been folded.
    QCOMPARE(search(QStringLiteral("مدیر")).titles, QStringList{QStringLiteral("نامه مدير")});
    QVERIFY(index_agrees());
    QVERIFY(added > 0);
}

void TestTaskSearch::old_file_gets_the_index_from_nothing_data()
{
    QTest::addColumn<int>("tasks");
    QTest::addColumn<bool>("stopped");
    // A few rows are folded a batch at a time; most of a large file at once, the index rebuilt.
    QTest::newRow("a few tasks") << 10 << false;
    // The wanted row is number 7, the only one with a description, so a search for that word has
    // one right answer at any size.
    QTest::newRow("a file larger than a batch") << 4500 << false;
    QTest::newRow("a large file, the start stopped") << 4500 << true;
}

void TestTaskSearch::old_file_gets_the_index_from_nothing()
{
    QFETCH(int, tasks);
    QFETCH(bool, stopped);
    const QString wanted = QStringLiteral("کار شماره 7");
    {
        // Everything goes in and is taken apart in one transaction, which also spares thousands of
        // separate commits.
        Connection db(Connection::Mode::write);
        for (int i = 0; i < tasks; ++i)
            db.exec(QStringLiteral("INSERT INTO tasks (title, description) VALUES (?, ?)"),
                    {QStringLiteral("کار شماره %1").arg(i), i == 7 ? QStringLiteral("مدير") : QString()});
        // A file of an older version: no search tables at all.
        for (const char *name : {"task_search_note_insert", "task_search_note_update", "task_search_note_delete"})
            db.exec(QStringLiteral("DROP TRIGGER %1").arg(QLatin1String(name)));
        if (task_search::index_available())
            db.exec(QStringLiteral("DROP TABLE task_search_index"));
        db.exec(QStringLiteral("DROP TABLE task_search_text"));
        db.exec(QStringLiteral("DROP TABLE task_search_dirty"));
        db.commit();
    }
    // With the search tables gone the term is still found, as it is typed in the same writing as
    // the stored text.
    QCOMPARE(search(QStringLiteral("مدير")).titles, QStringList{wanted});
    create_database();
    // The schema step only makes the tables and notes every task; the folding itself is left to
    // the refresh.
    QCOMPARE(noted(), tasks);
    QList<std::pair<int, int>> steps;
    // Called with the tasks done and the total; answering false stops the work. The stopped case
    // does so at the very first call.
    task_search::refresh_at_start([&steps, stopped](int done, int total) {
        steps.append({done, total});
        return !stopped;
    });
    QVERIFY(!steps.isEmpty());
    QVERIFY(steps.first().first <= steps.last().first);
    if (stopped) {
        // Nothing half done: every task is still noted and found as typed, the index agrees.
        QCOMPARE(noted(), tasks);
        QCOMPARE(search(QStringLiteral("مدير")).titles, QStringList{wanted});
        QVERIFY(index_agrees());
        // A second start without a callback has nothing to stop it and has to finish what the
        // first gave up.
        task_search::refresh_at_start();
    } else {
        // The last report must reach the total, such as 4500 of 4500, or a progress display would
        // stop short of its end.
        QCOMPARE(steps.last(), (std::pair<int, int>{tasks, tasks}));
    }
    QCOMPARE(noted(), 0);
    QCOMPARE(search(QStringLiteral("مدیر")).titles, QStringList{wanted});
    // The last row too, through the index.
    const QString last = QStringLiteral("کار شماره %1").arg(tasks - 1);
    // The last number, 9 of 10 or 4499 of 4500, is part of no other title, so exactly one row is
    // right.
    QCOMPARE(search(last).titles, QStringList{last});
    QVERIFY(index_agrees());

    // Found damaged later, it is dropped and built again from the tasks.
    task_search::rebuild_from_nothing();
    // Rebuilding from nothing throws away the folded text too, so all the tasks are noted again
    // and the next refresh has everything to do.
    QCOMPARE(noted(), tasks);
    task_search::refresh_at_start();
    QCOMPARE(search(QStringLiteral("مدیر")).titles, QStringList{wanted});
    QVERIFY(index_agrees());
}

// The index's own pages lose their rows: a search of three letters or more still finds its tasks
// through the folded text, and the index is built again from it.
void TestTaskSearch::a_damaged_index_is_searched_without_then_rebuilt()
{
    if (!task_search::index_available())
        QSKIP("no FTS5 in this engine");
    // Enough text to give the index pages of its own; the one task with a different title is then
    // the row to look for.
    for (int i = 0; i < 300; ++i)
        save_task({.title = QStringLiteral("نامه شماره %1 به اداره").arg(i), .task_type = task_type::letter});
    save_task({.title = QStringLiteral("گزارش سالانه"), .task_type = task_type::letter});
    {
        Connection db(Connection::Mode::write);
        // FTS5 keeps its bookkeeping records under the lowest ids of this table and the word lists
        // above them. The index therefore still opens and believes it has content, but the content
        // is gone.
        db.exec(QStringLiteral("DELETE FROM task_search_index_data WHERE id > 10"));
        db.commit();
    }
    QVERIFY(!task_search::index_sound());

    const Found while_damaged = search(QStringLiteral("سالانه"));
    QCOMPARE(while_damaged.titles, QStringList{QStringLiteral("گزارش سالانه")});
    // The answer has to be right and must also own up to not coming from the index, which an empty
    // result alone would not reveal.
    QVERIFY(!while_damaged.through_index);
    // The search itself noticed the damage and left this mark; the rebuild below has to clear it.
    QVERIFY(task_search::index_met_damaged());

    task_search::rebuild_index();
    QVERIFY(task_search::index_sound());
    QVERIFY(!task_search::index_met_damaged());
    const Found rebuilt = search(QStringLiteral("سالانه"));
    QCOMPARE(rebuilt.titles, QStringList{QStringLiteral("گزارش سالانه")});
    QVERIFY(rebuilt.through_index);
    // All 300 letters hold this word and the report does not, so the count shows that the rebuilt
    // index is complete and not only good for one row.
    QCOMPARE(search(QStringLiteral("اداره")).titles.size(), qsizetype(300));
}

void TestTaskSearch::short_terms_find_what_the_folded_text_holds_data()
{
    QTest::addColumn<QString>("term");
    QTest::addColumn<QStringList>("titles");   // newest first
    const auto row = [](const char *name, const QString &term, const QStringList &titles) {
        QTest::newRow(name) << term << titles;
    };
    row("a letter in several blocks", QStringLiteral("ی"),
        {QStringLiteral("نامه به مدير كل"), QStringLiteral("کاری ۱۲۳")});
    row("the Arabic yeh finds the Persian", QStringLiteral("ي"),
        {QStringLiteral("نامه به مدير كل"), QStringLiteral("کاری ۱۲۳")});
    row("the Arabic kaf, in a pair", QStringLiteral("كل"), {QStringLiteral("نامه به مدير كل")});
    row("a Persian digit finds the ASCII one", QStringLiteral("۱"), {QStringLiteral("letter 1234"), QStringLiteral("کاری ۱۲۳")});
    row("an Arabic-Indic digit beside an ASCII one", QStringLiteral("٢3"),
        {QStringLiteral("letter 1234"), QStringLiteral("کاری ۱۲۳")});
    row("a quote", QStringLiteral("\""), {QStringLiteral("quote \"x\"")});
    row("only in the sender", QStringLiteral("ژ"), {QStringLiteral("گزارش ماهانه")});
    // One title has these letters on either side of a space. Pairs made after dropping spaces
    // would wrongly find it.
    row("two letters across a word boundary are not a pair", QStringLiteral("هب"), {});
    row("across a word boundary, with the space", QStringLiteral("ه ب"), {QStringLiteral("نامه به مدير كل")});
    // The title of one task ends with the first letter and its sender starts with the second, so
    // joining the fields without a break would make a false match.
    row("across the end of one field and the start of the next", QStringLiteral("هژ"), {});
    row("Latin in either case", QStringLiteral("Q"), {QStringLiteral("quote \"x\"")});
    // Two characters in three UTF-16 units: the pair has to be formed from whole characters, not
    // from units.
    row("outside the first plane", QStringLiteral("x😀"), {QStringLiteral("party x😀")});
    row("a letter no task holds", QStringLiteral("ظ"), {});
}

// A term of one or two characters reads only the blocks its pieces are noted in, and finds just
// what the folded text holds.
void TestTaskSearch::short_terms_find_what_the_folded_text_holds()
{
    QFETCH(QString, term);
    QFETCH(QStringList, titles);
    // The six tasks are more than 700 ids apart, so a letter that several of them hold has to be
    // gathered from several blocks.
    save_far_apart(QStringLiteral("کاری ۱۲۳"), QStringLiteral("Ali"));
    save_far_apart(QStringLiteral("گزارش ماهانه"), QStringLiteral("ژاله"), QStringLiteral("بودجه"));
    save_far_apart(QStringLiteral("letter 1234"));
    save_far_apart(QStringLiteral("quote \"x\""));
    save_far_apart(QStringLiteral("party x😀"));
    save_far_apart(QStringLiteral("نامه به مدير كل"));
    QCOMPARE(pending_pieces(), 0);
    QCOMPARE(search(term).titles, titles);
    // The view is checked as well as the bare condition, because it builds its own query around
    // the match.
    QCOMPARE(listed(term), holding(term));
}

void TestTaskSearch::short_terms_follow_every_write()
{
    const int first = save_far_apart(QStringLiteral("نامه اداری"), QStringLiteral("دکتر کریمی"));
    const int second = save_far_apart(QStringLiteral("تماس 42"), QString(), QStringLiteral("شرح \"کوتاه\""));
    QCOMPARE(agree("saved"), QString());

    const int third = save_far_apart(QStringLiteral("ژورنال كتاب"), QStringLiteral("Q"), QStringLiteral("۲۳ x😀"));
    QCOMPARE(agree("a new task"), QString());
    // The new title brings in the pair "هب" and the percent sign, while the old words go, so
    // pieces have to be both added and withdrawn.
    QCOMPARE(update_task(first, {.title = QStringLiteral("هبه %"), .description = QStringLiteral("يک")}),
             WriteResult::written);
    QCOMPARE(agree("its text changed"), QString());
    QCOMPARE(save_followup(second, {.next_follow_date = QStringLiteral("1405/10/01")}), WriteResult::written);
    QCOMPARE(agree("a follow-up"), QString());
    QCOMPARE(delete_task(third), WriteResult::written);
    QCOMPARE(agree("deleted"), QString());
    QCOMPARE(pending_pieces(), 0);

    // Another program changes a task's text and another version of this one folds it without
    // noting its pieces: found at once, and the next start notes them.
    {
        // The order matters. The first update has the task noted as changed, the delete takes that
        // note away, and the update of the folded text then leaves only the missing pieces noted.
        // So noted() is 0, and agree() compares with the folded text in full.
        Connection db(Connection::Mode::write);
        db.exec(QStringLiteral("UPDATE tasks SET sender = 'ژیلا' WHERE id = ?"), {second});
        db.exec(QStringLiteral("DELETE FROM task_search_dirty WHERE id = ?"), {second});
        db.exec(QStringLiteral("UPDATE task_search_text SET sender = 'ژیلا' WHERE id = ?"), {second});
        db.commit();
    }
    QCOMPARE(pending_pieces(), 1);
    QCOMPARE(agree("folded by another version"), QString());
    task_search::refresh_at_start();
    QCOMPARE(pending_pieces(), 0);
    QCOMPARE(agree("its pieces noted at start"), QString());

    // Rows another program wrote, not folded yet, are matched on their stored text.
    insert_raw(QStringLiteral("ژ from outside"));
    {
        Connection db(Connection::Mode::write);
        db.exec(QStringLiteral("UPDATE tasks SET title = 'کل' WHERE id = ?"), {first});
        db.commit();
    }
    // With two tasks unfolded, agree() compares the view with the scan only and leaves holding()
    // out.
    QCOMPARE(noted(), 2);
    QCOMPARE(agree("written by another program"), QString());
}

// A file whose text was folded by a version that kept no pieces gets the table at once, every
// block of it read until the background notes it; the store's own writes meanwhile note theirs.
void TestTaskSearch::a_file_folded_before_the_pieces_gets_them_in_steps()
{
    save_far_apart(QStringLiteral("کاری ۱۲۳"), QStringLiteral("ژاله"));
    save_far_apart(QStringLiteral("quote \"x\" ۲۳"));
    save_far_apart(QStringLiteral("نامه به مدير كل"), QString(), QStringLiteral("party x😀 %"));
    {
        Connection db(Connection::Mode::write);
        // These two triggers note the tasks whose pieces are missing, so they have to go together
        // with the tables they serve.
        for (const char *name : {"task_search_pieces_note_insert", "task_search_pieces_note_update"})
            db.exec(QStringLiteral("DROP TRIGGER %1").arg(QLatin1String(name)));
        db.exec(QStringLiteral("DROP TABLE task_search_pieces"));
        db.exec(QStringLiteral("DROP TABLE task_search_pieces_pending"));
        db.commit();
    }
    create_database();
    // No task is noted one by one here, so a count of 0 does not mean that the pieces are
    // complete; the batches below still find work.
    QCOMPARE(pending_pieces(), 0);
    QCOMPARE(agree("the table new"), QString());
    // Saved while older blocks are still waiting, so noted and unnoted blocks have to be searched
    // side by side.
    save_far_apart(QStringLiteral("ژورنال كتاب"), QStringLiteral("Q"));
    QCOMPARE(agree("a task saved meanwhile"), QString());
    // The background's batches, a block of them at a time.
    int steps = 0;
    // The answer tells whether there was something to do. The search must be right after each
    // step, not only at the end, as a user may type at any moment.
    while (task_search::fold_noted_batch(100)) {
        QCOMPARE(agree("a step"), QString());
        // A handful of tasks needs few steps, so the limit turns a batch that never runs out of
        // work into a failure instead of a hang.
        QVERIFY(++steps < 10);
    }
    QVERIFY(steps > 0);
    QCOMPARE(agree("all noted"), QString());
    // Once finished it stays finished: a further call finds nothing left to do.
    QVERIFY(!task_search::fold_noted_batch(100));
}

KAVIMOR_TEST_MAIN(TestTaskSearch)
#include "tst_task_search.moc"
