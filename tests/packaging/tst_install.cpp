/*
 * Installs the build tree into a temporary prefix once and checks the result there. initTestCase
 * runs the install and then marks the installed seed; the other tests share that prefix. Some look
 * at the files directly: presence, image size, database header, menu entry. The last one starts
 * the installed program from several working directories and uses the marker row to tell that its
 * data folder came from this prefix's seed.
 */
#include "packaging/installed_program.h"
#include "support/test_env.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>



// `cmake --install` of this build tree into a temporary prefix: the usual Linux layout, and the
// installed program finds its resources there wherever it is started from.
class TestInstall : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void installed_files_data();
    void installed_files();
    void menu_entry_data();
    void menu_entry();
    void report_library_opens_from_the_program_folder();
    void started_from_another_folder_data();
    void started_from_another_folder();

private:
    QTemporaryDir _prefix;
};

// Runs once before the other slots. The seed is marked here and not in each row, because the
// start-up check expects exactly one marker row in the copied database and a second marking would
// make it two.
void TestInstall::initTestCase()
{
#ifdef Q_OS_WIN
    QSKIP("the Windows layout is checked where it is built");
#endif
    QVERIFY(_prefix.isValid());
    QProcess install;
    // Joins both output channels, so the failure message below holds the errors as well as the
    // progress lines.
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start(QStringLiteral(KAVIMOR_CMAKE_PROGRAM),
                  {QStringLiteral("--install"), QStringLiteral(KAVIMOR_BUILD_DIR), QStringLiteral("--prefix"),
                   _prefix.path()});
    // Gives the install two minutes; false also means that cmake could not be started.
    QVERIFY(install.waitForFinished(120000));
    QVERIFY2(install.exitStatus() == QProcess::NormalExit && install.exitCode() == 0,
             install.readAll().constData());
    // A row of this prefix's own in its seed, so that a data folder made from it shows where it
    // came from.
    installed_program::mark_seed(QDir(_prefix.path()).filePath(QStringLiteral("share/kavimor/data/database.db")));
}

void TestInstall::installed_files_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("kind");   // what the file must be: "program", "library", "image", "sqlite", "text"
    QTest::newRow("program") << "bin/kavimor" << "program";
    QTest::newRow("report library") << "lib/kavimor/plugins/libkavimor_report.so" << "library";
    QTest::newRow("seed") << "share/kavimor/data/database.db" << "sqlite";
    QTest::newRow("style sheet") << "share/kavimor/styles/theme.qss" << "text";
    QTest::newRow("application icon") << "share/kavimor/assets/Kavimor.ico" << "image";
    QTest::newRow("logo") << "share/kavimor/assets/logo.jpg" << "image";
    QTest::newRow("new task card") << "share/kavimor/assets/icons/new_task.svg" << "image";
    QTest::newRow("calendar card") << "share/kavimor/assets/icons/calendar.svg" << "image";
    QTest::newRow("all tasks card") << "share/kavimor/assets/icons/all_tasks.svg" << "image";
    QTest::newRow("menu entry") << "share/applications/kavimor.desktop" << "text";
    QTest::newRow("scalable menu icon") << "share/icons/hicolor/scalable/apps/kavimor.svg" << "image";
    // Both places of %1 take the same number: 48 gives share/icons/hicolor/48x48/apps/kavimor.png.
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        QTest::addRow("menu icon %dx%d", size, size)
            << QStringLiteral("share/icons/hicolor/%1x%1/apps/kavimor.png").arg(size) << "image";
    }
    // Only when the set-up fetched them; then the licence goes with them.
    if (QFileInfo::exists(QDir(test_env::source_dir()).filePath(QStringLiteral("assets/fonts/Vazirmatn-Regular.ttf")))) {
        QTest::newRow("regular font") << "share/kavimor/assets/fonts/Vazirmatn-Regular.ttf" << "font";
        QTest::newRow("bold font") << "share/kavimor/assets/fonts/Vazirmatn-Bold.ttf" << "font";
        QTest::newRow("font licence") << "share/kavimor/assets/fonts/OFL.txt" << "text";
    }
}

// Every kind must be a regular file that is not empty. Programs, images and the database are
// examined further; the kinds "library", "text" and "font" get no more than that here.
void TestInstall::installed_files()
{
    QFETCH(QString, file);
    QFETCH(QString, kind);
    const QFileInfo info(QDir(_prefix.path()).filePath(file));
    QVERIFY2(info.isFile(), qPrintable(file + QStringLiteral(" is missing")));
    QVERIFY(info.size() > 0);
    if (kind == QLatin1String("program"))
        QVERIFY(info.isExecutable());
    if (kind == QLatin1String("image")) {
        QImageReader reader(info.filePath());
        // Needs an image plugin for the format in the test's own Qt, so the SVG rows also depend
        // on Qt's SVG support being there.
        QVERIFY2(reader.canRead(), qPrintable(reader.errorString()));
        // The \1 demands the same number twice between slashes. From /48x48/ it takes 48 and
        // expects an image of 48 by 48; paths such as the logo's or the scalable icon's do not
        // match and have no size compared.
        const QRegularExpressionMatch sized = QRegularExpression(QStringLiteral("/(\\d+)x\\1/")).match(file);
        if (sized.hasMatch())
            QCOMPARE(reader.size(), QSize(sized.captured(1).toInt(), sized.captured(1).toInt()));
    }
    if (kind == QLatin1String("sqlite"))
        QVERIFY(installed_program::is_sqlite_file(info.filePath()));
}

void TestInstall::report_library_opens_from_the_program_folder()
{
    installed_program::verify_report_library_opens(QDir(_prefix.path()).filePath(QStringLiteral("bin")));
}

void TestInstall::menu_entry_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::newRow("type") << "Type" << "Application";
    QTest::newRow("English name") << "Name" << "Kavimor";
    QTest::newRow("Persian name") << "Name[fa]" << "کاویمر";
    // A bare name, without the temporary prefix: the desktop looks the command up in PATH, and the
    // icon below in the icon theme.
    QTest::newRow("command") << "Exec" << "kavimor";
    QTest::newRow("icon of the theme") << "Icon" << "kavimor";
    QTest::newRow("not in a terminal") << "Terminal" << "false";
    // The closing semicolon is part of the value, as the desktop entry format ends list values
    // with one.
    QTest::newRow("office category") << "Categories" << "Office;";
}

void TestInstall::menu_entry()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFile entry(QDir(_prefix.path()).filePath(QStringLiteral("share/applications/kavimor.desktop")));
    QVERIFY(entry.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(entry.readAll()).split(QLatin1Char('\n'));
    QCOMPARE(lines.first(), QStringLiteral("[Desktop Entry]"));
    QStringList found;
    for (const QString &line : lines) {
        // Including the equals sign keeps "Name" from also picking up the "Name[fa]" line.
        if (line.startsWith(key + QLatin1Char('=')))
            found << line.mid(key.size() + 1);
    }
    // Comparing the whole list makes a missing key fail, and a repeated one too, even when both
    // lines hold the right value.
    QCOMPARE(found, QStringList{value});
}

void TestInstall::started_from_another_folder_data() { installed_program::add_working_dir_rows(); }

void TestInstall::started_from_another_folder()
{
    QFETCH(installed_program::WorkingDir, working_dir);
    const QString resource_folder = QDir(_prefix.path()).filePath(QStringLiteral("share/kavimor"));
    QTemporaryDir cwd;
    // New for each row, so the program finds no database from an earlier start and has to make one
    // from the seed.
    QTemporaryDir appdata;
    installed_program::fill_working_dir(cwd.path(), working_dir);
    installed_program::Run result;
    installed_program::run(QDir(_prefix.path()).filePath(QStringLiteral("bin/kavimor")), cwd.path(), appdata.path(), result);
    // The helpers' checks return only from the helpers, so a failed set-up or run has to be
    // noticed here before its result is judged.
    if (QTest::currentTestFailed())
        return;
    installed_program::verify_started_from_install(result, resource_folder, cwd.path(), appdata.path());
    // Without a trace the list of opened files is empty, so the row is reported as skipped after
    // the checks that need no trace.
    if (!result.traced)
        QSKIP("strace cannot run here: the seed was checked, the files read were not");
}

KAVIMOR_TEST_MAIN(TestInstall)
#include "tst_install.moc"
