#pragma once

#include "support/modal.h"

#include <QString>
#include <QVariantMap>
#include <QTest>

// Each test executable runs in its own temporary APPDATA, working directory and resource folder,
// so no real user's data and no resource of the repository is ever touched by accident.
namespace test_env {

// The most a test waits for a state that another process or thread brings about: a guard
// against a hang, never a measure. The sanitizer pass runs the whole suite at once, on a machine
// that may be loaded besides, where such a state comes late but comes.
inline constexpr int wait_guard_ms = 120000;

// Prepares the process: temporary APPDATA and working directory, and that working directory,
// empty, as the resource folder. Called by KAVIMOR_TEST_MAIN.
void init();

// A new, empty data folder for the next case; the location constants are read afresh.
// Returns the new APPDATA folder (the data folder is APPDATA/Kavimor).
QString fresh_data_folder();

// The repository's root, for tests that need the real resources (fonts, theme, seed).
QString source_dir();

// Makes `folder` the resource folder (source_dir() for the real resources).
void use_resources(const QString &folder);

// Creates the schema in the current data folder.
void create_schema();

// Writes one row of `table` with these columns, as another program would (no notice, no search
// refresh); returns its id.
int insert_row(const QString &table, const QVariantMap &columns);

// A task of the given columns; the others are those of an open letter (a sender, a created,
// deadline and follow-up day, a description). Returns its id.
int insert_task(const QVariantMap &columns = {});

// Every row of the tasks and followups tables as the engine quotes each of its columns: a text, a
// number, a blob and NULL each quote differently, so two equal pictures hold the same bytes.
QStringList table_picture();

// Runs `sql` in a write of its own, as another window or program would (no notice).
void write_outside(const QString &sql, const QVariantList &values = {});

// The resource folder's seed, data/database.db under the working directory.
QString seed_file();
// Makes the seed a database that holds one marker task titled "seed" (made in a fresh data
// folder, which stays the current one); false when it cannot be put in place.
bool put_marker_seed();
// Takes the seed away again.
void remove_seed();

// The ids of the tasks that the search's condition for `term` holds, looked for in every task,
// lowest first.
QList<qint64> tasks_matching(const QString &term);

// Drops the tasks table, so that every later read of tasks fails as it does in a damaged file.
void make_tasks_unreadable();

} // namespace test_env

// The main of every test executable: the prepared process, and the watch that fails a test in
// which a modal box nobody expects appears (modal.h).
#define KAVIMOR_TEST_MAIN(TestObject)                                                              \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        test_env::init();                                                                          \
        QApplication app(argc, argv);                                                              \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                   \
        watch_for_unexpected_boxes();                                                              \
        TestObject tc;                                                                             \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&tc, argc, argv);                                                      \
    }
