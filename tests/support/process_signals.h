#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <csignal>
#include <optional>

namespace test_env {

// Whether the process has a handler for SIGTERM, from the caught-signals mask in
// /proc/<pid>/status; empty where that cannot be read.
inline std::optional<bool> catches_sigterm(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return std::nullopt;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("SigCgt:")) {
            bool ok = false;
            const qulonglong mask = line.mid(7).trimmed().toULongLong(&ok, 16);
            return ok && (mask & (1ULL << (SIGTERM - 1))) != 0;
        }
    }
    return std::nullopt;
}

} // namespace test_env
