#pragma once

#include <QList>
#include <QPair>
#include <QProcessEnvironment>
#include <QString>

struct StartupResult {
    bool ok = false;
    QString failure;
    double program_ms = 0;      // median, from fork to the first painted frame
    double bare_ms = 0;
    double program_peak_mib = 0;   // median peak over the first seconds of a run
    double bare_peak_mib = 0;      // negative when the platform does not tell
    QList<QPair<QString, double>> steps;   // median duration of each start-up step, in order
};

// Where the start-up programs show their windows: a display, as a user's program has one. The
// one the benchmark runs under, or else a virtual X display of its own while Xvfb is installed;
// without either, the offscreen platform, whose first frame costs far more than a screen's.
class StartupDisplay {
public:
    StartupDisplay();
    ~StartupDisplay();
    StartupDisplay(const StartupDisplay &) = delete;
    StartupDisplay &operator=(const StartupDisplay &) = delete;

    // What the programs' environment takes on.
    const QProcessEnvironment &environment() const { return _environment; }
    // "the display", "a virtual X display" or "offscreen", for the table's note.
    const QString &kind() const { return _kind; }

private:
    QProcessEnvironment _environment;
    QString _kind;
    qint64 _server_pid = 0;
};

// Starts the program and the bare Qt window `runs` times each, in pairs, with APPDATA at
// `appdata` and the resources of `resource_dir`, ended at their first frame; then each a few
// times for the peak memory of the first seconds, and the program a few times more reporting its
// steps.
StartupResult measure_startup(const QString &appdata, const QString &resource_dir, int runs,
                              const StartupDisplay &display);
