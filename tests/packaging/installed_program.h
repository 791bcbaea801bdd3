#pragma once

// Starting an installed copy of the program as a user would, from outside: its own data folder,
// a working directory of the test's choosing, offscreen, and (where strace can run) a record of
// every file it opened. Shared by the install-tree and the Debian package tests.

#include "dashboard/report_library.h"
#include "store/connection.h"
#include "support/process_signals.h"
#include "support/test_env.h"

#include <QDir>
#include <QLibraryInfo>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <optional>

namespace installed_program {

inline const QString seed_marker = QStringLiteral("ردیف نشان‌دار بذر نصب‌شده");

// The resource names an installed program must read from its own resource folder at start.
inline QStringList resources_read_at_start(const QString &resource_folder)
{
    QStringList names{QStringLiteral("styles/theme.qss"), QStringLiteral("assets/Kavimor.ico"),
                      QStringLiteral("data/database.db")};
    // The font files are there only when the set-up could fetch them.
    for (const QString &font : {QStringLiteral("assets/fonts/Vazirmatn-Regular.ttf"),
                               QStringLiteral("assets/fonts/Vazirmatn-Bold.ttf")}) {
        if (QFileInfo::exists(QDir(resource_folder).filePath(font)))
            names << font;
    }
    return names;
}

// Adds a row to the installed seed, so that a data folder made from it can be told apart from
// a fresh empty database or another seed.
inline void mark_seed(const QString &seed_file)
{
    QVERIFY2(QFileInfo::exists(seed_file), qPrintable(seed_file));
    Connection db(seed_file);
    db.exec(QStringLiteral("INSERT INTO tasks (title) VALUES (?)"), {seed_marker});
    db.commit();
}

inline bool is_sqlite_file(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) && f.read(16) == QByteArray("SQLite format 3", 16);
}

// The rows of `title` in the tasks table of `database`, or -1 when it cannot be read.
inline int rows_titled(const QString &database, const QString &title)
{
    if (!QFileInfo::exists(database))
        return -1;
    try {
        Connection db(database);
        return db.scalar(QStringLiteral("SELECT count(*) FROM tasks WHERE title = ?"), {title}).toInt();
    } catch (const DbError &) {
        return -1;
    }
}

// The report library, as the program in `bin_folder` looks for it at the first report or export,
// is found and opens, with its room behind the entry point. Opened in this test's process: the
// program itself takes no option that would open it.
inline void verify_report_library_opens(const QString &bin_folder)
{
    QStringList failures;
    for (const QString &name : report_library::library_names(bin_folder)) {
        QString failure;
        if (report_library::open_library(name, &failure))
            return;
        failures << failure;
    }
    QFAIL(qPrintable(failures.join(QLatin1Char('\n'))));
}

using test_env::catches_sigterm;

// strace, when it is installed and allowed to trace here.
inline QString tracer()
{
#if defined(__SANITIZE_ADDRESS__)
    // In the sanitizer build the installed program runs untraced: LeakSanitizer cannot work in a
    // traced process and ends it with exit code 1 instead of checking it. The files it opens are
    // checked by the plain build of the same test.
    return QString();
#endif
    const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
    if (strace.isEmpty())
        return QString();
    QProcess probe;
    probe.start(strace, {QStringLiteral("-o"), QStringLiteral("/dev/null"), QStringLiteral("true")});
    return probe.waitForFinished(test_env::wait_guard_ms) && probe.exitCode() == 0 ? strace : QString();
}

inline qint64 read_pid(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().toLongLong() : 0;
}

struct Run {
    int exit_code = -1;
    bool traced = false;
    QStringList opened;   // absolute paths the program opened successfully
};

// Starts `program` from `working_dir` on the data folder APPDATA/Kavimor, waits until start-up
// has finished (its SIGTERM handler is in place, which comes after the main page is built),
// then ends it with SIGTERM as a session end would.
inline void run(const QString &program, const QString &working_dir, const QString &appdata, Run &result)
{
    QVERIFY2(QFileInfo(program).isExecutable(), qPrintable(program));
    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    const QString pid_file = QDir(scratch.path()).filePath(QStringLiteral("pid"));
    const QString log_file = QDir(scratch.path()).filePath(QStringLiteral("opened.log"));
    const QString strace = tracer();

    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("APPDATA"), appdata);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(working_dir);
    // The shell writes its own id and then becomes the program, so the id is the program's.
    QStringList arguments{QStringLiteral("-c"), QStringLiteral("echo $$ > \"$1\"; exec \"$2\""),
                          QStringLiteral("sh"), pid_file, program};
    if (strace.isEmpty()) {
        process.start(QStringLiteral("/bin/sh"), arguments);
    } else {
        arguments.prepend(QStringLiteral("/bin/sh"));
        arguments = QStringList{QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-e"),
                                QStringLiteral("trace=open,openat"), QStringLiteral("-o"), log_file}
            + arguments;
        process.start(strace, arguments);
    }
    QVERIFY(process.waitForStarted());
    auto stop = qScopeGuard([&] {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(test_env::wait_guard_ms);
        }
    });

    qint64 pid = 0;
    QTRY_VERIFY_WITH_TIMEOUT((pid = read_pid(pid_file)) > 0, test_env::wait_guard_ms);
    QTRY_VERIFY_WITH_TIMEOUT(catches_sigterm(pid).value_or(false) || process.state() == QProcess::NotRunning,
                             test_env::wait_guard_ms);
    QVERIFY2(process.state() != QProcess::NotRunning,
             qPrintable(QStringLiteral("the program ended at start: ") + QString::fromLocal8Bit(process.readAllStandardError())));
    QCOMPARE(::kill(static_cast<pid_t>(pid), SIGTERM), 0);
    QVERIFY(process.waitForFinished(test_env::wait_guard_ms));
    result.exit_code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;

    result.traced = !strace.isEmpty();
    if (result.traced) {
        QFile log(log_file);
        QVERIFY(log.open(QIODevice::ReadOnly));
        // 1234  openat(AT_FDCWD, "/usr/share/kavimor/styles/theme.qss", O_RDONLY|O_CLOEXEC) = 7
        static const QRegularExpression opened(QStringLiteral("open(?:at)?\\((?:[^,]*, )?\"([^\"]*)\".*\\)\\s*=\\s*(\\d+)"));
        for (const QByteArray &line : log.readAll().split('\n')) {
            const QRegularExpressionMatch m = opened.match(QString::fromUtf8(line));
            if (m.hasMatch()) {
                const QString path = m.captured(1);
                result.opened << (QFileInfo(path).isAbsolute() ? QDir::cleanPath(path)
                                                               : QDir::cleanPath(QDir(working_dir).filePath(path)));
            }
        }
    }
}

// What an installed program started from `working_dir` must have done: made its data folder
// from the installed seed, read its look from `resource_folder`, and opened nothing in the
// working directory.
inline void verify_started_from_install(const Run &result, const QString &resource_folder,
                                        const QString &working_dir, const QString &appdata)
{
    QCOMPARE(result.exit_code, 0);
    const QString database = QDir(appdata).filePath(QStringLiteral("Kavimor/database.db"));
    QCOMPARE(rows_titled(database, seed_marker), 1);
    if (!result.traced)
        return;
    for (const QString &name : resources_read_at_start(resource_folder)) {
        const QString expected = QDir::cleanPath(QDir(resource_folder).filePath(name));
        QVERIFY2(result.opened.contains(expected), qPrintable(expected + QStringLiteral(" was not read")));
    }
    // Qt's own texts in Persian: the system's catalogue, which the package depends on.
    const QString catalogue = QDir(QLibraryInfo::path(QLibraryInfo::TranslationsPath)).filePath(QStringLiteral("qtbase_fa.qm"));
    QVERIFY2(result.opened.contains(QDir::cleanPath(catalogue)), qPrintable(catalogue + QStringLiteral(" was not read")));
    const QString cwd = QDir::cleanPath(working_dir);
    for (const QString &path : result.opened)
        QVERIFY2(!path.startsWith(cwd + QLatin1Char('/')), qPrintable(path + QStringLiteral(" was read from the working directory")));
}

// Working directories a user may start the program from; the last two hold what an old lookup
// took for a resource folder.
enum class WorkingDir { empty, empty_data, own_resources };

inline void fill_working_dir(const QString &folder, WorkingDir kind)
{
    if (kind == WorkingDir::empty)
        return;
    QVERIFY(QDir(folder).mkpath(QStringLiteral("data")));
    if (kind == WorkingDir::own_resources) {
        QVERIFY(QDir(folder).mkpath(QStringLiteral("assets/fonts")));
        QVERIFY(QDir(folder).mkpath(QStringLiteral("styles")));
        QFile sheet(QDir(folder).filePath(QStringLiteral("styles/theme.qss")));
        QVERIFY(sheet.open(QIODevice::WriteOnly));
        sheet.write("QWidget { background: red; }");
        // Another seed, without the installed seed's marker row.
        Connection db(QDir(folder).filePath(QStringLiteral("data/database.db")));
        db.exec(QStringLiteral("CREATE TABLE tasks (id INTEGER PRIMARY KEY, title TEXT)"));
        db.exec(QStringLiteral("INSERT INTO tasks (title) VALUES ('seed of the working directory')"));
        db.commit();
    }
}

inline void add_working_dir_rows()
{
    QTest::addColumn<WorkingDir>("working_dir");
    QTest::newRow("an empty folder") << WorkingDir::empty;
    QTest::newRow("a folder holding an empty data/") << WorkingDir::empty_data;
    QTest::newRow("a folder holding assets/, styles/ and a seed of its own") << WorkingDir::own_resources;
}

} // namespace installed_program

Q_DECLARE_METATYPE(installed_program::WorkingDir)
