/*
 * Checks two calls of the platform layer: open_with_system, which hands a path to the desktop's
 * viewer, and runs_code, which tells whether opening a file would run it. The first runs for real
 * against a small script placed ahead on PATH, which records the arguments it received. The second
 * gets files created on disk, so that both the name and the permission bits can count. Each data
 * slot feeds the test of the same name, one run per row.
 */
#include "platform/platform.h"
#include "support/test_env.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

// The attachment path comes from the database, perhaps written on another machine: it must reach
// the viewer as one argument, never through a shell that would read its "&", ";" or "$(...)".
class TestOpenWithSystem : public QObject {
    Q_OBJECT
private slots:
    void path_is_one_argument_data();
    void path_is_one_argument();
    void empty_path_starts_nothing();
    void files_that_run_code_data();
    void files_that_run_code();
};

void TestOpenWithSystem::path_is_one_argument_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("spaces and &") << QStringLiteral("نامه & پیوست 2.pdf");
    QTest::newRow("shell syntax") << QStringLiteral("a; touch hacked $(id) `id` | x > y.pdf");
    QTest::newRow("Windows specials") << QStringLiteral("100% ^done \"quoted\".txt");
}

void TestOpenWithSystem::path_is_one_argument()
{
#ifdef Q_OS_WIN
    QSKIP("The Windows shell's open action takes the path as one value by its interface.");
#else
    QFETCH(QString, name);
    QTemporaryDir bin;
    const QDir dir(bin.path());
    // A stand-in viewer found first on PATH: it writes how many arguments it got and the first.
    const QString record = dir.filePath(QStringLiteral("record"));
    QFile script(dir.filePath(QStringLiteral("xdg-open")));
    QVERIFY(script.open(QIODevice::WriteOnly));
    // The record is written under a .tmp name and then renamed, so the polling below cannot find
    // it half written. arg() replaces every %1 and leaves printf's %s alone.
    script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n%s' \"$#\" \"$1\" > '%1.tmp'\nmv '%1.tmp' '%1'\n")
                     .arg(record)
                     .toUtf8());
    script.close();
    QVERIFY(script.setPermissions(script.permissions() | QFileDevice::ExeOwner));
    const QByteArray saved_path = qgetenv("PATH");
    // The old PATH stays behind the temporary folder, as the script still has to find mv.
    qputenv("PATH", QFile::encodeName(bin.path()) + ':' + saved_path);

    const QString path = dir.filePath(name);
    const bool started = platform::open_with_system(path.toUtf8().toStdString());
    // Restored before the check: a failing QVERIFY returns at once and would leave the changed
    // PATH to later tests.
    qputenv("PATH", saved_path);
    QVERIFY(started);
    // The viewer is a process of its own; the record is there once it has run.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(record), test_env::wait_guard_ms);
    QFile out(record);
    QVERIFY(out.open(QIODevice::ReadOnly));
    // Split at its spaces, "نامه & پیوست 2.pdf" would arrive as four pieces; the count must be 1
    // and the path whole.
    QCOMPARE(QString::fromUtf8(out.readAll()), QStringLiteral("1\n") + path);
    QVERIFY(!QFile::exists(QStringLiteral("hacked")));
#endif
}

void TestOpenWithSystem::empty_path_starts_nothing() { QVERIFY(!platform::open_with_system(std::string())); }

void TestOpenWithSystem::files_that_run_code_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("executable");
    QTest::addColumn<bool>("runs");
    QTest::newRow("a document") << QStringLiteral("نامه.pdf") << false << false;
    QTest::newRow("a picture, upper case") << QStringLiteral("SCAN.JPG") << false << false;
    QTest::newRow("no suffix") << QStringLiteral("readme") << false << false;
    // The suffix has to come from the last path component: cut at the last dot of the whole path
    // it would be "2/readme".
    QTest::newRow("a dot in the folder only") << QStringLiteral("v1.2/readme") << false << false;
    QTest::newRow("a program") << QStringLiteral("setup.exe") << false << true;
    // Windows drops trailing dots and spaces from a name, so this one means setup.exe although
    // nothing follows its last dot.
    QTest::newRow("trailing dots and spaces") << QStringLiteral("setup.exe. .") << false << true;
    QTest::newRow("a batch file, upper case") << QStringLiteral("RUN.BAT") << false << true;
    // Scripts run through their interpreters whatever their bits say.
    for (const char *suffix : {"sh", "bash", "py", "pyw", "pl", "rb", "jar", "desktop"})
        QTest::addRow("a .%s file", suffix) << QStringLiteral("tool.") + QLatin1String(suffix) << false << true;
#ifdef Q_OS_WIN
    for (const char *suffix : {"reg", "wsh", "wsf", "scf", "url", "msc", "chm", "hta", "cpl", "inf", "application",
                               "appref-ms", "gadget", "psm1", "vbe", "jse"})
        QTest::addRow("a .%s file", suffix) << QStringLiteral("tool.") + QLatin1String(suffix) << false << true;
#else
    // Away from Windows the executable bit decides too: the same نامه.pdf is a plain document in
    // the first row and runs here.
    QTest::newRow("an executable without a suffix") << QStringLiteral("tool") << true << true;
    QTest::newRow("an executable document") << QStringLiteral("نامه.pdf") << true << true;
#endif
}

void TestOpenWithSystem::files_that_run_code()
{
    QFETCH(QString, name);
    QFETCH(bool, executable);
    QFETCH(bool, runs);
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(name);
    // Needed for "v1.2/readme", as opening a QFile does not create missing folders.
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("content\n");
    file.close();
    if (executable)
        QVERIFY(file.setPermissions(file.permissions() | QFileDevice::ExeOwner));
    // The path goes in with the platform's own separators, which are backslashes on Windows.
    QCOMPARE(platform::runs_code(QDir::toNativeSeparators(path).toUtf8().toStdString()), runs);
}

KAVIMOR_TEST_MAIN(TestOpenWithSystem)
#include "tst_open_with_system.moc"
