#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

// A power-cut check in the manner of the crash-consistency checkers. A driver program runs one
// of the program's paths under the recorder (recorder.cpp), which logs every call that changes a
// file under a root folder. From the log the checker builds every state a journaling file system
// (ext4, ordered mode) may hold after a power cut at each point:
// - a file's bytes written after its last sync are all there, all gone, or there up to one of
//   its later writes, that write cut at a 512-byte sector;
// - the names made, renamed, linked and removed are there as a prefix of their order, and at
//   least up to the last one whose folder was synced after it.
// Each state is then checked against the path's promises, after the engine's own recovery of a
// database from its journal.

namespace power_cut {

// The driver's paths: "store writes", "exit copy", "export", "fresh start", "restore".
QStringList scenarios();

// Runs in the driver: builds the path's fixture under `root` (the data folder is
// root/appdata/Kavimor), keeps a snapshot of it at `snapshot`, starts the recording and runs the
// path, marking each acknowledged step. Returns false, with the reason in *error, when the path
// itself failed.
bool drive(const QString &scenario, const QString &root, const QString &snapshot, QString *error);

struct Result {
    qint64 tried = 0;       // states built
    qint64 broken = 0;      // states that break a promise
    QStringList examples;   // a few of them: the point, the state, the promise broken
};

// Builds and checks the states of a recording: the log, the folder the recorder watched and the
// snapshot taken at the start. With `enough` broken states found it stops, the counts then
// being those so far.
Result check(const QString &scenario, const QString &log, const QString &root, const QString &snapshot,
             qint64 enough = -1);

// The tasks and follow-ups of a database, row by row, for comparing states; empty when it does
// not read.
QByteArray fingerprint(const QString &database_file);

} // namespace power_cut
