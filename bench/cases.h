#pragma once

#include <QList>
#include <QString>
#include <functional>

class MainPage;
class TrayNotificationManager;

// What a case may reach of the program: the run-long objects, built once per database size on
// the fixture, and the values a user would give the windows.
struct Program {
    MainPage *main_page = nullptr;
    TrayNotificationManager *tray = nullptr;
    QString today;          // Jalali date string of the pinned today
    QString other_day;      // a day in the past with tasks on it
    QString keystroke;      // the first letter typed into a search field
    QString status;         // a status chosen in a filter
};

// Limits a case is held to; zero means none.
struct Target {
    double ratio_at_10k = 0;   // program ÷ raw at 10,000 tasks
    double ms_at_100k = 0;     // program's own time at 100,000 tasks
    double ratio_at_100k = 0;  // program ÷ raw at 100,000 tasks
};

// One measured piece of work: `run` is the program's own code; `raw` the same work done raw.
// Without `raw`, the statements `run` sent through the connection helper are recorded on a first
// run and replayed through the SQLite C library.
struct QueryCase {
    QString name;
    std::function<void(Program &)> run;
    std::function<void(Program &)> raw;
    Target target;
};

QList<QueryCase> query_cases();
