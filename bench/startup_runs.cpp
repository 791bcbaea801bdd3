#include "startup_runs.h"

#include "first_frame_probe.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QThread>
#include <algorithm>
#include <csignal>
#include <map>

namespace {

// How long a run stays for the peak memory of its first seconds: past the desktop widget's first
// showing (a second after the first frame) and the tray's (two and a half).
constexpr int stay_ms = 3500;
// The median of two is their mean: peaks of 80 and 84 MiB give 82.
constexpr int memory_runs = 2;

// Sorts its own copy, so the caller's order stays. 3, 1, 2 gives 2; 4, 1, 2, 3 gives 2.5. An empty
// list gives 0.
double median(QList<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const qsizetype mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

struct Run {
    bool ok = false;
    double from_fork_ms = 0;    // from the fork to the first frame drawn
    double frame_ms = 0;        // the same frame on the run's own clock, from its static initialisation
    double peak_mib = -1;
    QStringList lines;
};

// A first start of a million tasks' file may check it whole before its window.
constexpr int longest_start_ms = 120000;

Run start_once(const QString &program, const QStringList &arguments, const QString &appdata,
               const QString &resource_dir, const QProcessEnvironment &display, bool stay = false)
{
    // The probe ends each run at once, which leaves the one-copy lock behind as a crash would; a
    // run after an ordinary exit finds none.
    QFile::remove(QDir(appdata).filePath(QStringLiteral("Kavimor/kavimor.lock")));
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(display);
    environment.insert(QStringLiteral("APPDATA"), appdata);
    if (stay)
        environment.insert(QStringLiteral("KAVIMOR_PROBE_STAY_MS"), QString::number(stay_ms));
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(resource_dir);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    // The run's clock and this one are the system's monotonic clock: its frame less this moment is
    // its time from fork, as a user's click in a launcher starts it.
    const double forked_at = monotonic_ms();
    process.start(program, arguments);
    const bool finished = process.waitForFinished(longest_start_ms);
    Run run;
    if (!finished) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.lines = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &line : run.lines) {
        const QStringList words = line.split(QLatin1Char(' '));
        const bool frame = words.value(0) == QLatin1String("first_frame");
        if ((frame || words.value(0) == QLatin1String("peak")) && words.size() >= 3) {
            const double kib = words[2].toDouble();
            run.peak_mib = kib < 0 ? -1 : kib / 1024.0;
        }
        if (frame && words.size() >= 4) {
            run.ok = true;
            run.frame_ms = words[1].toDouble();
            run.from_fork_ms = words[3].toDouble() - forked_at;
        }
    }
    return run;
}

// A display number no X server holds.
int free_display()
{
    for (int number = 90; number < 200; ++number) {
        // Either the socket or the lock file marks a number as taken.
        if (!QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number))
            && !QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)))
            return number;
    }
    return -1;
}

} // namespace

// Takes the first that works: the display already there, a virtual one started here, or Qt's
// offscreen platform. A fallback is not an error; kind() tells the reader which one the figures
// belong to.
StartupDisplay::StartupDisplay()
{
    const QProcessEnvironment own = QProcessEnvironment::systemEnvironment();
    if (!own.value(QStringLiteral("DISPLAY")).isEmpty()) {
        _environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        _kind = QStringLiteral("the display");
        return;
    }
    const QString server = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    const int number = free_display();
    if (!server.isEmpty() && number > 0) {
        const QString name = QStringLiteral(":%1").arg(number);
        // Detached, so no QProcess object owns the server; its process id is kept for the
        // destructor to stop it.
        if (QProcess::startDetached(server, {name, QStringLiteral("-screen"), QStringLiteral("0"),
                                             QStringLiteral("1920x1080x24"), QStringLiteral("-nolisten"),
                                             QStringLiteral("tcp")},
                                    QString(), &_server_pid)) {
            const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(number);
            // The server accepts windows only once its socket exists. 50 waits of 100 ms give it
            // about five seconds before the offscreen fallback.
            for (int waited = 0; waited < 50 && !QFile::exists(socket); ++waited)
                QThread::msleep(100);
            if (QFile::exists(socket)) {
                _environment.insert(QStringLiteral("DISPLAY"), name);
                _environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
                _kind = QStringLiteral("a virtual X display");
                return;
            }
        }
    }
    _environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    _kind = QStringLiteral("offscreen");
}

StartupDisplay::~StartupDisplay()
{
    // Also stops a server that started but whose socket did not appear in time. With a display
    // that was already there, no server was started and nothing is stopped.
    if (_server_pid > 0)
        ::kill(pid_t(_server_pid), SIGTERM);
}

StartupResult measure_startup(const QString &appdata, const QString &resource_dir, int runs,
                              const StartupDisplay &display)
{
    const QProcessEnvironment &screen = display.environment();
    const QDir here(QCoreApplication::applicationDirPath());
    const QString program = here.filePath(QStringLiteral("bench_program_start"));
    const QString bare = here.filePath(QStringLiteral("bench_bare_window"));
    StartupResult result;

    // One of each first, unmeasured: the libraries and fonts come into the file cache.
    start_once(program, {}, appdata, resource_dir, screen);
    start_once(bare, {}, appdata, resource_dir, screen);

    QList<double> program_ms, bare_ms, program_peak, bare_peak;
    for (int i = 0; i < runs; ++i) {
        // Alternating which goes first, so neither always meets a warmer machine.
        for (int k = 0; k < 2; ++k) {
            const bool program_turn = (i + k) % 2 == 0;
            const Run run = start_once(program_turn ? program : bare, {}, appdata, resource_dir, screen);
            if (!run.ok) {
                result.failure = (program_turn ? QStringLiteral("the program") : QStringLiteral("the bare window"))
                    + QStringLiteral(" painted no frame");
                return result;
            }
            (program_turn ? program_ms : bare_ms) << run.from_fork_ms;
        }
    }
    result.program_ms = median(program_ms);
    result.bare_ms = median(bare_ms);
    for (int i = 0; i < memory_runs; ++i) {
        program_peak << start_once(program, {}, appdata, resource_dir, screen, true).peak_mib;
        bare_peak << start_once(bare, {}, appdata, resource_dir, screen, true).peak_mib;
    }
    result.program_peak_mib = median(program_peak);
    result.bare_peak_mib = median(bare_peak);

    // The steps: each from the end of the one before; the first from the fork to the run's static
    // initialisation (exec and the loading of its libraries), the last the first frame after show.
    const QString loading = QStringLiteral("from fork to static initialisation: exec and loading");
    QStringList order{loading};
    std::map<QString, QList<double>> durations;
    const int step_runs = std::max(3, runs / 2);
    for (int i = 0; i < step_runs; ++i) {
        const Run run = start_once(program, {QStringLiteral("--steps")}, appdata, resource_dir, screen);
        if (!run.ok)
            continue;
        durations[loading] << run.from_fork_ms - run.frame_ms;
        double previous = 0;
        for (const QString &line : run.lines) {
            const QStringList words = line.split(QLatin1Char(' '));
            QString name;
            double at = 0;
            if (words.value(0) == QLatin1String("step") && words.size() >= 3) {
                name = words.mid(1, words.size() - 2).join(QLatin1Char(' '));
                at = words.last().toDouble();
            } else if (words.value(0) == QLatin1String("first_frame") && words.size() >= 3) {
                name = QStringLiteral("first frame painted");
                at = words[1].toDouble();
            } else {
                continue;
            }
            if (!order.contains(name))
                order << name;
            durations[name] << at - previous;
            previous = at;
        }
    }
    for (const QString &name : order)
        result.steps << qMakePair(name, median(durations[name]));
    result.ok = true;
    return result;
}
