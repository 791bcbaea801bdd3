#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QString>

class QProgressDialog;
class QWidget;

// The progress of a long export: a dialog with a cancel button "انصراف" that appears only once the
// work has taken longer than a moment, and that keeps every window painting in between. The
// writer calls advance() between batches of rows; nothing else runs the event loop.
class ExportProgress {
public:
    ExportProgress(QWidget *parent, const QString &label);
    ~ExportProgress();
    ExportProgress(const ExportProgress &) = delete;
    ExportProgress &operator=(const ExportProgress &) = delete;

    // `done` of `total` steps are behind; false once the user cancelled (or the dialog was
    // closed), after which it still keeps the windows painted. Cheap enough to call after every
    // row: the events run at most every few milliseconds.
    bool advance(qint64 done, qint64 total);
    // Ends the work at its next advance(), as the cancel button does.
    void cancel() { _cancelled = true; }

    // How long the work runs before the dialog shows; tests set 0 to meet it at once.
    static int &delay_ms();

private:
    QPointer<QProgressDialog> _dialog;
    QElapsedTimer _since_events;
    bool _cancelled = false;
};
