// The benchmark: lays out databases of realistic tasks and prints one table of ratios, each the
// program's own work measured in the same run against the same work done raw: the windows'
// queries against the same statements through the SQLite C library, the exit backup against
// copying the file, and start-up to the first painted main window against a bare Qt window.
//
//   kavimor_bench [--sizes 1000,10000,100000] [--runs 9] [--repeats 11] [--keep]
#include "cases.h"
#include "fixture.h"
#include "raw_sql.h"
#include "startup_runs.h"

#include "dashboard/ui_main.h"
#include "report/tasks_workbook.h"
#include "store/clock.h"
#include "store/database.h"
#include "store/jalali.h"
#include "store/paths.h"
#include "store/vocabulary.h"
#include "tray/notifications.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QIcon>
#include <QPixmap>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>

namespace {

struct Options {
    QList<int> sizes{1000, 10000, 100000};
    int runs = 9;       // start-up runs of each program
    int repeats = 11;   // paired repetitions of each query
    bool keep = false;  // keep the laid-out databases and say where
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
    double ratio = 0;
    double ms = 0;        // the program's own time
    qint64 rows = -1;     // rows the raw statements read, when they were replayed
};

struct Row {
    QString name;
    QString target_text;
    std::map<int, Cell> cells;   // by size; 0 rows is size 0
    QString verdict;
};

QString format_cell(const Cell &cell, bool with_ms)
{
    if (!cell.measured)
        return QStringLiteral("—");
    QString text = QStringLiteral("%1×").arg(cell.ratio, 0, 'f', 2);
    if (with_ms)
        text += QStringLiteral(" (%1 ms)").arg(cell.ms, 0, 'f', cell.ms < 10 ? 2 : 1);
    return text;
}

QString target_text(const Target &target)
{
    QStringList parts;
    if (target.ratio_at_10k > 0)
        parts << QStringLiteral("≤ %1× at 10k").arg(target.ratio_at_10k);
    if (target.ms_at_100k > 0)
        parts << QStringLiteral("< %1 ms at 100k").arg(target.ms_at_100k);
    if (target.ratio_at_100k > 0)
        parts << QStringLiteral("≤ %1× at 100k").arg(target.ratio_at_100k);
    return parts.isEmpty() ? QStringLiteral("(none)") : parts.join(QStringLiteral(", "));
}

QString percent_over(double value, double limit)
{
    return QStringLiteral("%1%").arg((value / limit - 1.0) * 100.0, 0, 'f', 0);
}

QString query_verdict(const Target &target, const std::map<int, Cell> &cells)
{
    if (target.ratio_at_10k <= 0 && target.ms_at_100k <= 0 && target.ratio_at_100k <= 0)
        return QStringLiteral("(reported)");
    QStringList misses;
    QStringList unmeasured;
    if (target.ratio_at_10k > 0) {
        const auto at = cells.find(10000);
        if (at == cells.end() || !at->second.measured)
            unmeasured << QStringLiteral("10k");
        else if (at->second.ratio > target.ratio_at_10k)
            misses << QStringLiteral("misses at 10k by %1").arg(percent_over(at->second.ratio, target.ratio_at_10k));
    }
    if (target.ms_at_100k > 0 || target.ratio_at_100k > 0) {
        const auto at = cells.find(100000);
        if (at == cells.end() || !at->second.measured)
            unmeasured << QStringLiteral("100k");
        else if (target.ms_at_100k > 0 && at->second.ms > target.ms_at_100k)
            misses << QStringLiteral("misses at 100k by %1").arg(percent_over(at->second.ms, target.ms_at_100k));
        else if (target.ratio_at_100k > 0 && at->second.ratio > target.ratio_at_100k)
            misses << QStringLiteral("misses at 100k by %1").arg(percent_over(at->second.ratio, target.ratio_at_100k));
    }
    if (!misses.isEmpty())
        return misses.join(QStringLiteral("; "));
    if (!unmeasured.isEmpty())
        return QStringLiteral("not measured at ") + unmeasured.join(QStringLiteral(", "));
    return QStringLiteral("met");
}

// The start-up programs run where the program would: in the source folder, which holds the
// resources of this build.
QString size_name(int size)
{
    return size == 0 ? QStringLiteral("0") : size % 1000 == 0 ? QStringLiteral("%1k").arg(size / 1000) : QString::number(size);
}

QString resource_folder() { return QStringLiteral(KAVIMOR_SOURCE_DIR); }

// A line of /proc/self/status in MiB ("VmRSS", "VmHWM"); negative where there is none.
double status_mib(const char *name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(name))
            return line.mid(qstrlen(name) + 1).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

// How far the process's peak memory rises above what it held before `work`, in MiB; negative
// where the system cannot tell (the peak is reset through /proc on Linux).
double peak_rise_mib(const std::function<void()> &work)
{
    QFile reset(QStringLiteral("/proc/self/clear_refs"));
    const double before = status_mib("VmRSS:");
    if (before < 0 || !reset.open(QIODevice::WriteOnly) || reset.write("5") != 1)
        return -1;
    reset.close();
    work();
    const double peak = status_mib("VmHWM:");
    return peak < 0 ? -1 : peak - before;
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
    QPixmap icon(16, 16);
    icon.fill(Qt::darkBlue);
    QApplication::setWindowIcon(QIcon(icon));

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

    const QList<QueryCase> cases = query_cases();
    std::vector<Row> rows;
    for (const QueryCase &query : cases)
        rows.push_back({query.name, target_text(query.target), {}, {}});

    QList<int> columns{0};
    for (int size : options.sizes)
        columns << size;

    double export_rise = -1;
    for (int size : options.sizes) {
        const QString folder = QDir(scratch.path()).filePath(QStringLiteral("tasks_%1").arg(size));
        use_data_folder(folder);
        const double laid_out_ms = time_ms([&] {
            lay_out_database(size, today);
            lay_out_old_backups(30);
        });
        std::fprintf(stderr, "bench: %d tasks laid out in %.0f ms\n", size, laid_out_ms);

        Program program;
        auto page = std::make_unique<MainPage>();
        auto tray = std::make_unique<TrayNotificationManager>(&app);
        program.main_page = page.get();
        program.tray = tray.get();
        program.today = app_clock::today_string();
        program.other_day = app_clock::today().add_days(-45).to_string();
        program.keystroke = QStringLiteral("ن");
        program.status = task_status::waiting;
        // The export's memory, on the largest database, before any case has grown the heap.
        if (size == options.sizes.last())
            export_rise = peak_rise_mib([] {
                tasks_workbook::write(QDir(APP_DATA_PATH()).filePath(QStringLiteral("export.xlsx")), {});
            });

        for (std::size_t c = 0; c < std::size_t(cases.size()); ++c) {
            const QueryCase &query = cases[qsizetype(c)];
            RawStatements raw;
            raw.start_recording();
            query.run(program);
            raw.stop_recording();
            QList<double> program_ms, raw_ms;
            qint64 rows_read = -1;
            for (int i = 0; i < options.repeats; ++i) {
                program_ms << time_ms([&] { query.run(program); });
                raw_ms << time_ms([&] {
                    if (query.raw)
                        query.raw(program);
                    else
                        rows_read = raw.run(DB_FILE());
                });
            }
            Cell cell;
            cell.measured = true;
            cell.rows = rows_read;
            cell.ms = median(program_ms);
            cell.ratio = cell.ms / std::max(median(raw_ms), 1e-6);
            rows[c].cells[size] = cell;
        }
    }
    for (std::size_t c = 0; c < rows.size(); ++c)
        rows[c].verdict = query_verdict(cases[qsizetype(c)].target, rows[c].cells);

    // Start-up at 0 rows, and at the largest size when more than the smallest one was asked for.
    QList<int> startup_sizes{0};
    if (options.sizes.size() > 1)
        startup_sizes << options.sizes.last();
    const QString empty_folder = QDir(scratch.path()).filePath(QStringLiteral("tasks_0"));
    use_data_folder(empty_folder);
    create_database();
    lay_out_old_backups(30);

    Row first_frame{QStringLiteral("start-up: first painted main window, against a bare Qt window"),
                    QStringLiteral("≤ 1.3× at 0, ≤ 1.5× at 100k"), {}, {}};
    Row memory{QStringLiteral("start-up: peak memory, program − bare (MiB)"), QStringLiteral("≤ 15 MiB"), {}, {}};
    std::map<int, QList<QPair<QString, double>>> steps;
    QStringList startup_misses;
    QStringList memory_misses;
    bool memory_known = true;
    for (int size : startup_sizes) {
        const QString folder = QDir(scratch.path()).filePath(QStringLiteral("tasks_%1").arg(size));
        const StartupResult result = measure_startup(folder, resource_folder(), options.runs);
        if (!result.ok) {
            std::fprintf(stderr, "bench: start-up at %d tasks failed: %s\n", size, qPrintable(result.failure));
            return 1;
        }
        Cell cell{true, result.program_ms / std::max(result.bare_ms, 1e-6), result.program_ms};
        first_frame.cells[size] = cell;
        const double limit = size == 0 ? 1.3 : 1.5;
        if (cell.ratio > limit)
            startup_misses << QStringLiteral("misses at %1 by %2").arg(size_name(size), percent_over(cell.ratio, limit));
        if (result.program_peak_mib < 0 || result.bare_peak_mib < 0) {
            memory_known = false;
        } else {
            Cell extra{true, result.program_peak_mib - result.bare_peak_mib, 0};
            memory.cells[size] = extra;
            if (extra.ratio > 15)
                memory_misses << QStringLiteral("misses at %1 by %2 MiB").arg(size_name(size)).arg(extra.ratio - 15, 0, 'f', 1);
        }
        steps[size] = result.steps;
    }
    first_frame.verdict = !startup_misses.isEmpty() ? startup_misses.join(QStringLiteral("; "))
                        : startup_sizes.contains(100000) ? QStringLiteral("met")
                                                         : QStringLiteral("met at 0; not measured at 100k");
    memory.verdict = !memory_known ? QStringLiteral("not measured here")
                   : !memory_misses.isEmpty() ? memory_misses.join(QStringLiteral("; "))
                                              : QStringLiteral("met");

    // The table.
    QString header = QStringLiteral("| what, program ÷ raw | target |");
    QString rule = QStringLiteral("|---|---|");
    for (int size : columns) {
        header += QStringLiteral(" %1 |").arg(size_name(size));
        rule += QStringLiteral("---|");
    }
    header += QStringLiteral(" verdict |");
    rule += QStringLiteral("---|");
    QStringList lines{header, rule};
    auto add_row = [&](const Row &row, bool ratio_cells) {
        QString line = QStringLiteral("| %1 | %2 |").arg(row.name, row.target_text);
        for (int size : columns) {
            const auto at = row.cells.find(size);
            const Cell cell = at == row.cells.end() ? Cell{} : at->second;
            if (!ratio_cells && cell.measured)
                line += QStringLiteral(" %1 |").arg(cell.ratio, 0, 'f', 1);
            else
                line += QStringLiteral(" %1 |").arg(format_cell(cell, true));
        }
        line += QStringLiteral(" %1 |").arg(row.verdict);
        lines << line;
    };
    for (const Row &row : rows)
        add_row(row, true);
    add_row(first_frame, true);
    add_row(memory, false);

    std::printf("%s\n", qPrintable(lines.join(QLatin1Char('\n'))));
    // What each query returned, which is what most of its time at the large sizes goes into.
    std::printf("\nrows read, by size:");
    for (const Row &row : rows) {
        QStringList counts;
        for (const auto &[size, cell] : row.cells)
            if (cell.rows >= 0)
                counts << QStringLiteral("%1 at %2").arg(cell.rows).arg(size_name(size));
        if (!counts.isEmpty())
            std::printf("  %s: %s;", qPrintable(row.name), qPrintable(counts.join(QStringLiteral(", "))));
    }
    std::printf("\n");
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
    std::printf("\nwhole run: %.1f s\n", double(whole_run.elapsed()) / 1000.0);
    app_clock::reset();
    return 0;
}
