#pragma once

#include <QList>
#include <QString>
#include <QVariantList>
#include <string>
#include <vector>

// Statements as the program ran them, recorded through the connection helper's observer, ready
// to be run again through the SQLite C library directly.
class RawStatements {
public:
    // Starts recording every statement the program runs, until stop_recording().
    void start_recording();
    void stop_recording();
    bool empty() const { return _statements.empty(); }
    QStringList sql() const;

    // Runs the recorded statements on one fresh connection to `file`, as the connection helper
    // does (five-second busy wait, foreign keys off, one transaction), stepping every row and
    // reading every value of it. Returns the number of rows read.
    qint64 run(const QString &file) const;

private:
    struct Param {
        enum Kind { null, integer, real, text } kind = null;
        qint64 integer_value = 0;
        double real_value = 0;
        std::string text_value;
    };
    struct Statement {
        std::string sql;
        std::vector<Param> params;
    };
    static void note(const QString &sql, const QVariantList &params);
    std::vector<Statement> _statements;
};

// Marks `task_id` done through the SQLite C library in one write transaction, with the engine's
// `synchronous` setting: "FULL" (its default, which syncs the journal and the file but not the
// folder) or "EXTRA" (which syncs the folder too, after the journal's unlink).
void mark_done_raw(const QString &file, const char *synchronous, int task_id, const QString &today);
