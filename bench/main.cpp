// The benchmark: lays out databases of realistic tasks and prints one table of what the user waits
// for, each the program's own time beside what it is held against, measured in the same run: a
// window from opening until it has painted and the event loop is idle, a keystroke, a write and
// the list after it, each against the very statements it ran replayed raw through the SQLite C
// library; a window with a megabyte of text on one card against the same with a short one; the
// exit backup against copying the file; start-up to the first painted main window against a bare
// Qt window, on a display, and the peak memory of the first seconds of a run.
//
//   kavimor_bench [--sizes 10000,100000,1000000] [--runs 9] [--repeats 11] [--keep] [--only TEXT]
#include "cases.h"
#include "fixture.h"
#include "idle.h"
#include "raw_sql.h"
#include "startup_runs.h"

#include "app/look.h"
#include "dashboard/ui_main.h"
#include "report/tasks_workbook.h"
#include "store/clock.h"
#include "store/connection.h"
#include "store/database.h"
#include "store/jalali.h"
#include "store/backup.h"
#include "store/paths.h"
#include "store/task_search.h"
#include "store/vocabulary.h"
#include "tray/notifications.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>

namespace {

// Work that takes longer than this is measured once per size.
constexpr double slow_case_ms = 1000;

struct Options {
    QList<int> sizes{10000, 100000, million};
    int runs = 9;       // start-up runs of each program
    int repeats = 11;   // paired repetitions of each case
    bool keep = false;  // keep the laid-out databases and say where
    QString only;       // measure only the cases whose name holds this, and no start-up
};

Options read_options(const QStringList &arguments)
{
    Options options;
    for (qsizetype i = 1; i < arguments.size(); i += 2) {
        const QString &name = arguments[i];
        if (name == QLatin1String("--keep")) {
            options.keep = true;
            --i;
            continue;
        }
        if (i + 1 >= arguments.size())
            break;
        const QString &value = arguments[i + 1];
        if (name == QLatin1String("--sizes")) {
            options.sizes.clear();
            for (const QString &size : value.split(QLatin1Char(',')))
                options.sizes << size.toInt();
        } else if (name == QLatin1String("--runs")) {
            options.runs = std::max(1, value.toInt());
        } else if (name == QLatin1String("--repeats")) {
            options.repeats = std::max(1, value.toInt());
        } else if (name == QLatin1String("--only")) {
            options.only = value;
        }
    }
    std::sort(options.sizes.begin(), options.sizes.end());
    return options;
}

double median(QList<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const qsizetype mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

template <typename F>
double time_ms(F &&work)
{
    QElapsedTimer clock;
    clock.start();
    work();
    return double(clock.nsecsElapsed()) / 1e6;
}

// Points the program's data folder at `folder`, as a fresh run with that APPDATA would see it.
void use_data_folder(const QString &folder)
{
    QDir().mkpath(folder);
    qputenv("APPDATA", QFile::encodeName(folder));
    paths_detail::reset_locations();
}

struct Cell {
    bool measured = false;
    double ms = 0;         // the program's own time
    double ratio = 0;      // to the other side's
    double rise_mib = -1;  // the peak memory of the recorded run above its start
    double block_ms = -1;  // the longest the window was blocked, where the case times it
};

struct Row {
    QString name;
    QString target_text;
    Target target;
    std::map<int, Cell> cells;   // by size; 0 is an empty file
    QString verdict;
};

QString size_name(int size)
{
    return size == 0 ? QStringLiteral("0")
         : size % 1000000 == 0 ? QStringLiteral("%1M").arg(size / 1000000)
         : size % 1000 == 0 ? QStringLiteral("%1k").arg(size / 1000)
                            : QString::number(size);
}

QString ms_text(double ms) { return QStringLiteral("%1 ms").arg(ms, 0, 'f', ms < 10 ? 2 : 1); }

QString target_text(const Target &t, const QString &other_name)
{
    const QString at = size_name(t.at);
    QStringList parts;
    if (t.ms > 0)
        parts << QStringLiteral("< %1 ms at %2").arg(t.ms).arg(at);
    if (t.against_empty)
        parts << QStringLiteral("%1 ≤ 1.5 × 0 + 250 ms").arg(at);
    if (t.against_small)
        parts << QStringLiteral("%1 ≤ 2 × 10k").arg(at);
    if (t.ratio > 0)
        parts << QStringLiteral("≤ %1× %2").arg(t.ratio).arg(other_name);
    if (parts.isEmpty() && t.memory)
        parts << QStringLiteral("(its memory below)");
    return parts.isEmpty() ? QStringLiteral("(reported)") : parts.join(QStringLiteral(", "));
}

QString percent_over(double value, double limit)
{
    return QStringLiteral("%1%").arg((value / limit - 1.0) * 100.0, 0, 'f', 0);
}

const Cell *cell_at(const std::map<int, Cell> &cells, int size)
{
    const auto at = cells.find(size);
    return at == cells.end() || !at->second.measured ? nullptr : &at->second;
}

// The verdict on a row's times: each limit at its size, a ratio at every size.
QString verdict(const Target &target, const std::map<int, Cell> &cells)
{
    QStringList misses;
    QStringList unmeasured;
    bool any = false;
    const QString at_name = size_name(target.at);
    const Cell *at = cell_at(cells, target.at);
    const auto need = [&](const Cell *cell, const QString &size) {
        if (!cell && !unmeasured.contains(size))
            unmeasured << size;
        return cell != nullptr;
    };
    if (target.ms > 0) {
        any = true;
        if (need(at, at_name) && at->ms > target.ms)
            misses << QStringLiteral("misses at %1 by %2 (%3)").arg(at_name, percent_over(at->ms, target.ms), ms_text(at->ms - target.ms));
    }
    if (target.against_empty) {
        any = true;
        const Cell *empty = cell_at(cells, 0);
        if (need(at, at_name) && need(empty, QStringLiteral("0"))) {
            const double limit = 1.5 * empty->ms + 250;
            if (at->ms > limit)
                misses << QStringLiteral("misses at %1 by %2 (%3)").arg(at_name, percent_over(at->ms, limit), ms_text(at->ms - limit));
        }
    }
    if (target.against_small) {
        any = true;
        const Cell *small = cell_at(cells, 10000);
        if (need(at, at_name) && need(small, QStringLiteral("10k")) && at->ms > 2 * small->ms)
            misses << QStringLiteral("misses at %1 by %2").arg(at_name, percent_over(at->ms, 2 * small->ms));
    }
    if (target.ratio > 0) {
        any = true;
        for (const auto &[size, cell] : cells) {
            if (cell.measured && cell.ratio > target.ratio)
                misses << QStringLiteral("misses at %1 by %2").arg(size_name(size), percent_over(cell.ratio, target.ratio));
        }
    }
    if (!any)
        return QStringLiteral("(reported)");
    if (!misses.isEmpty())
        return misses.join(QStringLiteral("; "));
    if (!unmeasured.isEmpty())
        return QStringLiteral("met where measured; not measured at ") + unmeasured.join(QStringLiteral(", "));
    return QStringLiteral("met");
}

// A memory row's target: at a million tasks within 60 MiB of the same at 0.
constexpr double memory_allowance_mib = 60;
QString memory_target_text() { return QStringLiteral("%1 ≤ 0 + %2 MiB").arg(size_name(million)).arg(memory_allowance_mib); }

// The memory row of a window or a walk: its peak above the start, at a million tasks within
// 60 MiB of that at 0.
QString memory_verdict(const std::map<int, Cell> &cells)
{
    const Cell *empty = cell_at(cells, 0);
    const Cell *at = cell_at(cells, million);
    if (!empty || !at || empty->rise_mib < 0 || at->rise_mib < 0)
        return QStringLiteral("not measured at 0 and %1").arg(size_name(million));
    const double over = at->rise_mib - empty->rise_mib - memory_allowance_mib;
    return over > 0 ? QStringLiteral("misses at %1 by %2 MiB").arg(size_name(million)).arg(over, 0, 'f', 1)
                    : QStringLiteral("met");
}

QString resource_folder() { return QStringLiteral(KAVIMOR_SOURCE_DIR); }

struct Measured {
    double ms = 0;          // what the case reports: its whole work, or a part it timed itself
    double whole_ms = 0;    // its whole work, which the other side is held against
    double rise_mib = -1;   // when the memory was watched
    double block_ms = -1;   // when the case timed how long the window was blocked
};

// Runs one side of a case once: untimed set-up, the timed work, untimed end. No value when the
// case has nothing to do here. With `watch_memory` its peak memory is read too, and with `record`
// its statements are recorded.
std::optional<Measured> run_side(Program &p, const Side &side, const std::function<void(Program &)> &undo,
                                 bool watch_memory = false, RawStatements *record = nullptr,
                                 bool memory_with_prepare = false)
{
    std::optional<PeakMemory> memory;
    if (watch_memory && memory_with_prepare)
        memory.emplace();
    if (side.prepare && !side.prepare(p))
        return std::nullopt;
    p.reported_ms = -1;
    p.reported_block_ms = -1;
    if (watch_memory && !memory_with_prepare)
        memory.emplace();
    if (record)
        record->start_recording();
    Measured measured;
    measured.whole_ms = time_ms([&] { side.work(p); });
    measured.ms = measured.whole_ms;
    if (record)
        record->stop_recording();
    if (memory)
        measured.rise_mib = memory->rise_mib();
    if (p.reported_ms >= 0)
        measured.ms = p.reported_ms;
    measured.block_ms = p.reported_block_ms;
    if (side.finish)
        side.finish(p);
    if (undo)
        undo(p);
    return measured;
}

// The newest task due today or overdue and not done, which every list of today shows; newest, it
// stands first in the all-tasks view.
void find_due_task(Program &p)
{
    Connection db;
    QSqlQuery query = db.exec(QStringLiteral("SELECT id, title, description, status, priority FROM tasks WHERE "
                                             "status != ? AND task_type NOT IN (?, ?) AND next_follow_date <= ? AND "
                                             "TRIM(next_follow_date) != '' ORDER BY id DESC LIMIT 1"),
                              {task_status::done, task_type::meeting, task_type::webinar, p.today});
    p.due_task = 0;
    if (next_row(query)) {
        p.due_task = query.value(0).toInt();
        p.due_title = query.value(1).toString();
        p.due_description = query.value(2).toString();
        p.due_status = query.value(3).toString();
        p.due_priority = query.value(4).toInt();
    }
}

} // namespace

int main(int argc, char *argv[])
{
    // Headless unless a display is there to show on.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QElapsedTimer whole_run;
    whole_run.start();
    QApplication app(argc, argv);
    const Options options = read_options(app.arguments());
    // The windows look, and cost, as in the program: its font and style sheet.
    apply_application_look(app);

    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        std::fprintf(stderr, "bench: no temporary folder\n");
        return 1;
    }
    if (options.keep) {
        scratch.setAutoRemove(false);
        std::fprintf(stderr, "bench: the databases stay in %s\n", qPrintable(scratch.path()));
    }
    // A working morning, a quarter of an hour from every fixture event, so the reminder check
    // reads and parses the day's events without raising one.
    const QDate today = QDate::currentDate();
    app_clock::set_now(QDateTime(today, QTime(10, 15)));

    const BoxGuard boxes;
    const QList<Case> cases = query_cases();
    std::vector<Row> rows;
    for (const Case &c : cases)
        rows.push_back({c.name, target_text(c.target, c.other_name), c.target, {}, {}});

    const Target index_target{.ms = 5000};
    Row index_build{QStringLiteral("search index: filled from nothing at start"), target_text(index_target, {}),
                    index_target, {}, {}};
    Row index_growth{QStringLiteral("search index: the file's growth, against the folded text"),
                     QStringLiteral("≤ 3× at every size"), {.ratio = 3}, {}, {}};

    // An empty file first: what a window costs with nothing in it.
    QList<int> sizes{0};
    sizes << options.sizes;
    double export_rise = -1;
    for (int size : sizes) {
        const QString folder = QDir(scratch.path()).filePath(QStringLiteral("tasks_%1").arg(size));
        use_data_folder(folder);
        const double laid_out_ms = time_ms([&] {
            if (size == 0)
                create_database();
            else
                lay_out_database(size, today);
        });
        std::fprintf(stderr, "bench: %d tasks laid out in %.0f ms\n", size, laid_out_ms);
        // The fixture's rows reach the file behind the program's back, as an older version's
        // would: the start folds them all and fills the search index from nothing.
        if (size > 0) {
            const qint64 before = QFileInfo(DB_FILE()).size();
            const double build_ms = time_ms([] { task_search::refresh_at_start(); });
            const double growth = double(QFileInfo(DB_FILE()).size() - before);
            Connection db;
            QSqlQuery folded = db.exec(QStringLiteral("SELECT TOTAL(LENGTH(CAST(COALESCE(title, '') AS BLOB)) + LENGTH(CAST(COALESCE(sender, '') AS BLOB)) + "
                                                     "LENGTH(CAST(COALESCE(description, '') AS BLOB))) FROM task_search_text"));
            const double folded_bytes = next_row(folded) ? folded.value(0).toDouble() : 0;
            index_build.cells[size] = {true, build_ms, 0, -1};
            index_growth.cells[size] = {true, 0, growth / std::max(folded_bytes, 1.0), growth / (1024.0 * 1024.0)};
        }
        // The copies of earlier exits, as a long-used install has them: the exit backup compares
        // with the newest and prunes the oldest.
        const double copies_ms = time_ms([] { lay_out_old_backups(MAX_BACKUPS, old_copies_budget); });
        std::fprintf(stderr, "bench: %d earlier copies laid out in %.0f ms\n", MAX_BACKUPS, copies_ms);

        Program program;
        auto page = std::make_unique<MainPage>();
        auto tray = std::make_unique<TrayNotificationManager>(&app);
        program.main_page = page.get();
        program.tray = tray.get();
        program.today = app_clock::today_string();
        program.common_letter = QStringLiteral("ن");
        program.rare_word = rare_word;
        program.status = task_status::waiting;
        find_due_task(program);
        // The export's memory, on the largest database, before any case has grown the heap.
        if (size == sizes.last()) {
            const PeakMemory memory;
            tasks_workbook::write(export_file(), {});
            export_rise = memory.rise_mib();
        }

        for (std::size_t c = 0; c < std::size_t(cases.size()); ++c) {
            const Case &measured = cases[qsizetype(c)];
            if (!options.only.isEmpty() && !measured.name.contains(options.only))
                continue;
            // Once untimed, so the caches are warm and a write reaches its steady state; then once
            // recording its statements and its peak memory; then paired runs. Work that takes
            // seconds is not run again and again: once is what its size tells.
            bool once = measured.once;
            if (!once) {
                const std::optional<Measured> warm = run_side(program, measured.program, measured.undo);
                if (!warm)
                    continue;
                once = warm->whole_ms > slow_case_ms;
            }
            RawStatements raw;
            const std::optional<Measured> recorded =
                run_side(program, measured.program, measured.undo, true, &raw, measured.memory_with_opening);
            if (!recorded)
                continue;
            QList<double> program_ms, whole_ms, other_ms, block_ms;
            const int repeats = once ? 1 : options.repeats;
            for (int i = 0; i < repeats; ++i) {
                const std::optional<Measured> own = once ? recorded : run_side(program, measured.program, measured.undo);
                std::optional<double> other;
                if (measured.other.work) {
                    if (const std::optional<Measured> side = run_side(program, measured.other, measured.undo))
                        other = side->ms;
                } else {
                    other = time_ms([&] { raw.run(DB_FILE()); });
                    if (measured.undo)
                        measured.undo(program);
                }
                if (own && other) {
                    program_ms << own->ms;
                    whole_ms << own->whole_ms;
                    other_ms << *other;
                    if (own->block_ms >= 0)
                        block_ms << own->block_ms;
                }
            }
            Cell cell;
            cell.measured = !program_ms.isEmpty();
            cell.ms = median(program_ms);
            cell.ratio = median(whole_ms) / std::max(median(other_ms), 1e-6);
            cell.rise_mib = recorded->rise_mib;
            // The worst keystroke of the runs: the one a user feels.
            if (!block_ms.isEmpty())
                cell.block_ms = *std::max_element(block_ms.cbegin(), block_ms.cend());
            rows[c].cells[size] = cell;
        }
        // What this size's copies took of the disk goes before the next size's are laid out.
        if (!options.keep) {
            remove_copies();
            QFile::remove(export_file());
        }
    }
    for (Row &row : rows)
        row.verdict = verdict(row.target, row.cells);
    index_build.verdict = verdict(index_build.target, index_build.cells);
    index_growth.verdict = verdict(index_growth.target, index_growth.cells);

    // Start-up at 0 tasks, and at the largest size when more than the smallest one was asked for.
    QList<int> startup_sizes;
    if (options.only.isEmpty())
        startup_sizes << 0;
    if (options.only.isEmpty() && options.sizes.size() > 1)
        startup_sizes << options.sizes.last();
    const std::unique_ptr<StartupDisplay> display_owner =
        startup_sizes.isEmpty() ? nullptr : std::make_unique<StartupDisplay>();
    Row first_frame{QStringLiteral("start-up: first painted main window from fork, against a bare Qt window started the same way"),
                    QStringLiteral("≤ 1.3× at 0, ≤ 1.5× at %1").arg(size_name(million)), {}, {}, {}};
    Row memory{QStringLiteral("start-up: peak memory of the first seconds, program − bare (MiB)"), memory_target_text(),
               {}, {}, {}};
    std::map<int, QList<QPair<QString, double>>> steps;
    QStringList startup_misses;
    for (int size : startup_sizes) {
        const QString folder = QDir(scratch.path()).filePath(QStringLiteral("tasks_%1").arg(size));
        const StartupResult result = measure_startup(folder, resource_folder(), options.runs, *display_owner);
        if (!result.ok) {
            std::fprintf(stderr, "bench: start-up at %d tasks failed: %s\n", size, qPrintable(result.failure));
            startup_misses << QStringLiteral("failed to run at %1: %2").arg(size_name(size), result.failure);
            continue;
        }
        first_frame.cells[size] = {true, result.program_ms, result.program_ms / std::max(result.bare_ms, 1e-6), -1};
        const double limit = size == 0 ? 1.3 : 1.5;
        if (first_frame.cells[size].ratio > limit)
            startup_misses << QStringLiteral("misses at %1 by %2")
                                  .arg(size_name(size), percent_over(first_frame.cells[size].ratio, limit));
        if (result.program_peak_mib >= 0 && result.bare_peak_mib >= 0)
            memory.cells[size] = {true, 0, 0, result.program_peak_mib - result.bare_peak_mib};
        steps[size] = result.steps;
    }
    first_frame.verdict = !startup_misses.isEmpty() ? startup_misses.join(QStringLiteral("; "))
                        : startup_sizes.contains(million) ? QStringLiteral("met")
                                                          : QStringLiteral("met at 0; not measured at %1").arg(size_name(million));
    memory.verdict = memory_verdict(memory.cells);

    // The table.
    QString header = QStringLiteral("| what the user waits for | target |");
    QString rule = QStringLiteral("|---|---|");
    for (int size : sizes) {
        header += QStringLiteral(" %1 |").arg(size_name(size));
        rule += QStringLiteral("---|");
    }
    header += QStringLiteral(" verdict |");
    rule += QStringLiteral("---|");
    QStringList lines{header, rule};
    const auto add_line = [&](const QString &name, const QString &target, const std::function<QString(const Cell &)> &text,
                              const std::map<int, Cell> &cells, const QString &verdict_text) {
        QString line = QStringLiteral("| %1 | %2 |").arg(name, target);
        for (int size : sizes) {
            const Cell *cell = cell_at(cells, size);
            line += QStringLiteral(" %1 |").arg(cell ? text(*cell) : QStringLiteral("—"));
        }
        lines << line + QStringLiteral(" %1 |").arg(verdict_text);
    };
    const auto timed = [](const Cell &cell) {
        return QStringLiteral("%1 (%2×)").arg(ms_text(cell.ms)).arg(cell.ratio, 0, 'f', 2);
    };
    const auto mib = [](const Cell &cell) {
        return cell.rise_mib < 0 ? QStringLiteral("?") : QStringLiteral("%1 MiB").arg(cell.rise_mib, 0, 'f', 1);
    };
    for (std::size_t c = 0; c < rows.size(); ++c) {
        const Row &row = rows[c];
        add_line(QStringLiteral("%1, against %2").arg(row.name, cases[qsizetype(c)].other_name), row.target_text, timed,
                 row.cells, row.verdict);
        const Case &measured = cases[qsizetype(c)];
        if (!measured.block_name.isEmpty()) {
            std::map<int, Cell> blocks;
            for (const auto &[size, cell] : row.cells) {
                if (cell.measured && cell.block_ms >= 0)
                    blocks[size] = {true, cell.block_ms, 0, -1, -1};
            }
            add_line(measured.block_name, target_text(measured.block_target, {}),
                     [](const Cell &cell) { return ms_text(cell.ms); }, blocks, verdict(measured.block_target, blocks));
        }
        if (row.target.memory)
            add_line(row.name + (measured.memory_with_opening ? QStringLiteral(", its peak memory above the program before the window opened")
                                                              : QStringLiteral(", its peak memory above the start")),
                     memory_target_text(), mib, row.cells, memory_verdict(row.cells));
    }
    add_line(index_build.name, index_build.target_text, [](const Cell &cell) { return ms_text(cell.ms); },
             index_build.cells, index_build.verdict);
    add_line(index_growth.name, index_growth.target_text,
             [](const Cell &cell) { return QStringLiteral("%1 MiB (%2×)").arg(cell.rise_mib, 0, 'f', 1).arg(cell.ratio, 0, 'f', 2); },
             index_growth.cells, index_growth.verdict);
    add_line(first_frame.name, first_frame.target_text, timed, first_frame.cells, first_frame.verdict);
    add_line(memory.name, memory.target_text, mib, memory.cells, memory.verdict);

    std::printf("%s\n", qPrintable(lines.join(QLatin1Char('\n'))));
    if (display_owner)
        std::printf("\nstart-up measured on %s\n", qPrintable(display_owner->kind()));
    for (const auto &[size, list] : steps) {
        std::printf("\nstart-up steps at %s tasks, median ms:", qPrintable(size_name(size)));
        for (const auto &[name, ms] : list)
            std::printf("  %s %.1f;", qPrintable(name), ms);
        std::printf("\n");
    }
    if (export_rise >= 0)
        std::printf("\nexcel export of every task at %s: peak memory %.1f MiB above the program before it "
                    "(target ≤ 60 MiB)\n",
                    qPrintable(size_name(options.sizes.last())), export_rise);
    else
        std::printf("\nexcel export: peak memory not measured here\n");
    if (boxes.closed() > 0)
        std::printf("\nboxes the program raised and the benchmark closed: %d (their texts are on standard error); "
                    "the cases that raised them did not do their work\n",
                    boxes.closed());
    std::printf("\nwhole run: %.1f s\n", double(whole_run.elapsed()) / 1000.0);
    app_clock::reset();
    return 0;
}
