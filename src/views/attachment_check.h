#pragma once

#include <QString>
#include <functional>

class QObject;

// Looking at an attachment that may lie on another machine, where a share that does not answer
// would hold the asking thread for as long as the network gives up only after.
namespace attachment_check {

// Whether the path names a file of a network share: "\\server\share\…", as Windows writes it,
// or "//server/share/…", as Qt's file dialog returns it.
bool on_network_share(const QString &path);

// Runs `probe` on a thread of its own and hands its answer to `done` on the GUI thread, unless
// `receiver` is gone by then. The thread is never waited for, so neither a window nor the
// program's exit waits on a share; a probe that throws answers false.
void answer_off_thread(QObject *receiver, std::function<bool()> probe, std::function<void(bool)> done);

} // namespace attachment_check
