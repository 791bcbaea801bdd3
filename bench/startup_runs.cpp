#include "startup_runs.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <algorithm>
#include <map>

namespace {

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
    double wall_ms = 0;
    double peak_mib = -1;
    QStringList lines;
};

Run start_once(const QString &program, const QStringList &arguments, const QString &appdata,
               const QString &resource_dir)
{
    // The probe ends each run at once, which leaves the one-copy lock behind as a crash would; a
    // run after an ordinary exit finds none.
    QFile::remove(QDir(appdata).filePath(QStringLiteral("Kavimor/kavimor.lock")));
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("APPDATA"), appdata);
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(resource_dir);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    const bool finished = process.waitForFinished(30000);
    Run run;
    run.wall_ms = double(clock.nsecsElapsed()) / 1e6;
    if (!finished) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.lines = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &line : run.lines) {
        const QStringList words = line.split(QLatin1Char(' '));
        if (words.value(0) == QLatin1String("first_frame") && words.size() >= 3) {
            run.ok = true;
            const double kib = words[2].toDouble();
            run.peak_mib = kib < 0 ? -1 : kib / 1024.0;
        }
    }
    return run;
}

} // namespace

StartupResult measure_startup(const QString &appdata, const QString &resource_dir, int runs)
{
    const QDir here(QCoreApplication::applicationDirPath());
    const QString program = here.filePath(QStringLiteral("bench_program_start"));
    const QString bare = here.filePath(QStringLiteral("bench_bare_window"));
    StartupResult result;

    // One of each first, unmeasured: the libraries and fonts come into the file cache.
    start_once(program, {}, appdata, resource_dir);
    start_once(bare, {}, appdata, resource_dir);

    QList<double> program_ms, bare_ms, program_peak, bare_peak;
    for (int i = 0; i < runs; ++i) {
        // Alternating which goes first, so neither always meets a warmer machine.
        for (int k = 0; k < 2; ++k) {
            const bool program_turn = (i + k) % 2 == 0;
            const Run run = start_once(program_turn ? program : bare, {}, appdata, resource_dir);
            if (!run.ok) {
                result.failure = (program_turn ? QStringLiteral("the program") : QStringLiteral("the bare window"))
                    + QStringLiteral(" painted no frame");
                return result;
            }
            (program_turn ? program_ms : bare_ms) << run.wall_ms;
            (program_turn ? program_peak : bare_peak) << run.peak_mib;
        }
    }
    result.program_ms = median(program_ms);
    result.bare_ms = median(bare_ms);
    result.program_peak_mib = median(program_peak);
    result.bare_peak_mib = median(bare_peak);

    // The steps: each from the end of the one before; the last is the first frame after show.
    QStringList order;
    std::map<QString, QList<double>> durations;
    const int step_runs = std::max(3, runs / 2);
    for (int i = 0; i < step_runs; ++i) {
        const Run run = start_once(program, {QStringLiteral("--steps")}, appdata, resource_dir);
        if (!run.ok)
            continue;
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
        // Loading the libraries before static initialisation, and ending the process.
        const QString outside = QStringLiteral("outside main: loading and exit");
        if (!order.contains(outside))
            order << outside;
        durations[outside] << run.wall_ms - previous;
    }
    for (const QString &name : order)
        result.steps << qMakePair(name, median(durations[name]));
    result.ok = true;
    return result;
}
