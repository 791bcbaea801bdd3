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
    double reported_block_ms = -1;   // the longest the window was blocked meanwhile, when timed
};

// The size the targets speak of: a million tasks, years of office work in one file.
inline constexpr int million = 1000000;

// Limits a case is held to; a zero or false one does not apply.
struct Target {
    double ms = 0;               // the program's own time at `at` tasks, at most
    int at = million;            // the size the limits below are held at (all but `ratio`)
    bool against_empty = false;  // within 1.5× of the same at 0 tasks, plus 0.25 s
    bool against_small = false;  // within 2× of the same at 10,000
    double ratio = 0;            // within this many times the other side, at every size
    bool memory = false;         // its peak memory within 60 MiB of that at 0 tasks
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
    // Its peak memory is read from before its set-up (the window's opening) on: what the program
    // holds more than before the window was opened, wherever the case took the window.
    bool memory_with_opening = false;
    // When the case also reports the longest the window was blocked (reported_block_ms), the
    // name of that row, held to `block_target`.
    QString block_name = {};
    Target block_target = {};
};

QList<Case> query_cases();
// Where the export cases write their workbook.
QString export_file();
