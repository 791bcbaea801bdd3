#pragma once

#include <QObject>
#include <QTimer>

// Looks for other programs' commits to the file (outside_writes::look) on the minute's tick and
// whenever one of the program's windows becomes active, and again soon while noted rows are
// left. Start-up makes one for the whole run once the file has passed the start's check; its
// first look is made at once.
class OutsideChanges : public QObject {
    Q_OBJECT
public:
    explicit OutsideChanges(QObject *parent = nullptr);
    ~OutsideChanges() override;

    // A look now (the timers and the windows call it; tests too).
    void look();

    const QTimer &minute_timer() const { return _minute; }

private:
    QTimer _minute;
    QTimer _again;
};
