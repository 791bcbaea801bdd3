#include "app/search_start.h"

#include "store/connection.h"
#include "store/outside_writes.h"
#include "store/task_search.h"

#include <QCoreApplication>
#include <QDebug>
#include <exception>

BackgroundSearchIndexing::BackgroundSearchIndexing(QObject *parent) : QObject(parent) {}

BackgroundSearchIndexing::~BackgroundSearchIndexing()
{
    if (_thread) {
        stop();
        _thread->wait();
        delete _thread;
        outside_writes::fold_search_in_looks(true);
    }
}

void BackgroundSearchIndexing::start()
{
    if (_thread)
        return;
    outside_writes::fold_search_in_looks(false);
    _thread = QThread::create([this] { fold_all(); });
    connect(_thread, &QThread::finished, this, [this] {
        outside_writes::fold_search_in_looks(true);
        emit finished();
    });
    _thread->start(QThread::LowPriority);
}

void BackgroundSearchIndexing::stop() { _stop = true; }

void BackgroundSearchIndexing::fold_all()
{
    try {
        // An index whose own pages are damaged would fail every search of three letters or
        // more: it is emptied in one short transaction and filled again like a new one.
        if (!task_search::index_sound())
            task_search::rebuild_from_nothing();
    } catch (const std::exception &error) {
        // Held by another program or read-only: searches go on over the folded text, and the
        // next start looks again. The log keeps why.
        qWarning("search index not rebuilt: %s", error.what());
    }
    bool told = false;
    try {
        while (!_stop) {
            // The program's own writes go first: one that waits for the lock gets it before the
            // next batch takes it again.
            while (Connection::writers_waiting() > 0 && !_stop)
                QThread::msleep(1);
            if (_stop || !task_search::fold_noted_batch(_batch_rows))
                break;
            if (!told) {
                told = true;
                emit long_work_started();
            }
            if (_between_batches)
                _between_batches();
            QThread::yieldCurrentThread();
        }
    } catch (const std::exception &error) {
        // Read-only, held by another program past the busy wait, or damaged (the check's to
        // report): the looks fold what is left, or the next start. The log keeps why.
        qWarning("search index not brought up to date: %s", error.what());
    }
}
