#pragma once

#include <QString>
#include <QTest>

// Each test executable runs in its own temporary APPDATA, working directory and resource folder,
// so no real user's data and no resource of the repository is ever touched by accident.
namespace test_env {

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

} // namespace test_env

#define KAVIMOR_TEST_MAIN(TestObject)                                                              \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        test_env::init();                                                                          \
        QApplication app(argc, argv);                                                              \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                   \
        TestObject tc;                                                                             \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&tc, argc, argv);                                                      \
    }
