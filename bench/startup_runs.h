#pragma once

#include <QList>
#include <QPair>
#include <QString>

struct StartupResult {
    bool ok = false;
    QString failure;
    double program_ms = 0;      // median, spawn to first painted frame
    double bare_ms = 0;
    double program_peak_mib = 0;
    double bare_peak_mib = 0;   // negative when the platform does not tell
    QList<QPair<QString, double>> steps;   // median duration of each start-up step, in order
};

// Starts the program and the bare Qt window `runs` times each, in pairs, with APPDATA at
// `appdata` and the resources of `resource_dir`, then the program a few times more reporting
// its steps.
StartupResult measure_startup(const QString &appdata, const QString &resource_dir, int runs);
