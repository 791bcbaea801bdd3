#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <functional>

class MainPage;
class QWidget;
class TrayNotificationManager;

// What a case may reach of the program: the run-long objects, built once per database size on
// the fixture, the values a user would give the windows, and the window a case opened.
struct Program {
    MainPage *main_page = nullptr;
    TrayNotificationManager *tray = nullptr;
    QString today;           // Jalali date string of the pinned today
    QString common_letter;   // a search keystroke that most tasks match
    QString rare_word;       // a word about one task in a thousand has
    QString missing_word;    // a word no task has
    QString status;          // a status chosen in a filter
    // A task due today or overdue and not done, which every list of today shows, with what a case
    // may change of it; 0 when the database has none.
    int due_task = 0;
    QString due_status;
    int due_priority = 0;
    QString due_title;
    QString due_description;
    QPointer<QWidget> window;   // the window the case opened, closed after it
    double reported_ms = -1;    // what the case itself timed, when not the whole of its work
};

// Limits a case is held to; a zero or false one does not apply.
struct Target {
    double ms_at_100k = 0;       // the program's own time at 100,000 tasks
    bool against_empty = false;  // at 100,000 within 1.5× of the same at 0 tasks, plus 0.25 s
    bool against_1k = false;     // at 100,000 within 2× of the same at 1,000
    double ratio = 0;            // within this many times the other side, at every size
    bool memory = false;         // its peak memory at 100,000 within 40 MiB of that at 0 tasks
};

// One side of a case: what is set up and ended untimed, and the work timed, which ends when what
// the user waits for is on screen and the event loop is idle.
struct Side {
    std::function<bool(Program &)> prepare = {};   // false: the case has nothing to do here
    std::function<void(Program &)> work = {};
    std::function<void(Program &)> finish = {};
};

// One measured piece of work: the program's own, against `other`: by default the very statements
// the program ran, recorded on a run of its own and replayed raw through the SQLite C library.
struct Case {
    QString name;
    Side program;
    Side other = {};
    QString other_name = QStringLiteral("raw");
    Target target = {};
    // Undoes a write of either side, so that the next run finds the database as the first did.
    std::function<void(Program &)> undo = {};
    bool once = false;   // a long walk, measured once per size
};

QList<Case> query_cases();
// Where the export cases write their workbook.
QString export_file();
