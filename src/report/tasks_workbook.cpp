#include "report/tasks_workbook.h"

#include "report/export_progress.h"
#include "report/saving.h"
#include "store/clock.h"
#include "store/connection.h"
#include "store/export_rows.h"
#include "ui/warning_box.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QWidget>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <exception>
#include <future>
#include <memory>
#include <optional>
#include <vector>
#include <xlsxwriter.h>

namespace tasks_workbook {

namespace {

// One column of a sheet: its heading, the stored column it shows and its width in characters.
struct Column {
    QString heading;
    const char *name;
    double width;
};

const QList<Column> task_columns = {
    {QStringLiteral("عنوان"), "title", 42},
    {QStringLiteral("نوع کار"), "task_type", 11},
    {QStringLiteral("فرستنده"), "sender", 24},
    {QStringLiteral("تاریخ ایجاد"), "create_date", 13},
    {QStringLiteral("پیگیری بعدی"), "next_follow_date", 13},
    {QStringLiteral("ساعت پیگیری"), "follow_time", 12},
    {QStringLiteral("مهلت نهایی"), "deadline", 13},
    {QStringLiteral("وضعیت"), "status", 17},
    {QStringLiteral("تاریخ انجام"), "done_date", 13},
    {QStringLiteral("تاریخ نامه"), "letter_date", 13},
    {QStringLiteral("شماره نامه"), "letter_number", 16},
    {QStringLiteral("تاریخ برگزاری"), "event_date", 13},
    {QStringLiteral("ساعت برگزاری"), "event_time", 12},
    {QStringLiteral("توضیحات"), "description", 60},
    {QStringLiteral("مسیر فایل ضمیمه"), "file_path", 40},
};

const QList<Column> followup_columns = {
    {QStringLiteral("عنوان کار"), "task_title", 42},
    {QStringLiteral("تاریخ"), "follow_date", 13},
    {QStringLiteral("شخص"), "person", 24},
    {QStringLiteral("نتیجه"), "result", 60},
    {QStringLiteral("پیگیری بعدی"), "next_follow_date", 13},
};

QStringList headings_of(const QList<Column> &columns)
{
    QStringList headings;
    for (const Column &column : columns)
        headings << column.heading;
    return headings;
}

QStringList column_names(const QList<Column> &columns)
{
    QStringList names;
    for (const Column &column : columns)
        names << QString::fromLatin1(column.name);
    return names;
}

// A cell holds at most this many characters, counted as they are written (escapes included).
constexpr qsizetype cell_limit = 32767;
const QString cut_mark = QStringLiteral("…");

// Whether a "_xHHHH_" begins at `at`: readers decode it into the character HHHH.
bool escape_at(const QString &text, qsizetype at)
{
    if (at + 6 >= text.size() || text[at + 6] != u'_' || (text[at + 1] != u'x' && text[at + 1] != u'X'))
        return false;
    for (qsizetype i = at + 2; i < at + 6; ++i)
        if (!isxdigit(text[i].unicode() < 0x80 ? int(text[i].unicode()) : 0))
            return false;
    return true;
}

// A character XML cannot keep as it is: a control character (a carriage return included, which
// a reader would turn into a line feed). Written "_xHHHH_", read back as itself.
bool needs_escape(char16_t c) { return c < 0x20 && c != u'\t' && c != u'\n'; }

struct CellText {
    QByteArray utf8;
    bool cut = false;
};

// The text as a spreadsheet reads it back, within a cell's limit. Control characters are written
// "_xHHHH_", and such text typed by the user has its "_" written "_x005F_" to come back unchanged.
// A text longer than a cell once so written keeps its beginning, never half an escape or half a
// character, and ends in "…".
CellText cell_text(const QString &text)
{
    const bool plain = text.size() <= cell_limit && std::none_of(text.cbegin(), text.cend(), [](QChar c) {
                           return needs_escape(c.unicode()) || c == u'_';
                       });
    if (plain)
        return {text.toUtf8(), false};
    QString out;
    out.reserve(std::min<qsizetype>(text.size(), cell_limit) + 16);
    qsizetype fits = 0;   // the written length up to the last whole piece that leaves room for the mark
    for (qsizetype i = 0; i < text.size();) {
        const char16_t c = text[i].unicode();
        if (needs_escape(c)) {
            out += QStringLiteral("_x%1_").arg(QString::number(uint(c), 16).toUpper().rightJustified(4, u'0'));
            ++i;
        } else if (c == u'_' && escape_at(text, i)) {
            out += QStringLiteral("_x005F_");
            ++i;
        } else {
            const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
            out += QStringView(text).mid(i, length);
            i += length;
        }
        if (out.size() > cell_limit) {
            out.truncate(fits);
            out += cut_mark;
            return {out.toUtf8(), true};
        }
        if (out.size() <= cell_limit - cut_mark.size())
            fits = out.size();
    }
    return {out.toUtf8(), false};
}

// A number as the sheet names write it, in Persian digits.
QString persian_number(qsizetype number)
{
    QString digits = QString::number(number);
    for (QChar &c : digits)
        c = QChar(char16_t(u'۰' + (c.unicode() - u'0')));
    return digits;
}

// The rows of one kind on as many sheets as they need, filled row by row (the workbook keeps
// only the current row in memory). A sheet holds at most sheet_rows() rows, its heading row
// among them; the rows past them continue on a next sheet of the same name with its number,
// "پیگیری‌ها ۲", headed and shaped as the first.
class Sheets {
public:
    Sheets(lxw_workbook *book, const QString &name, const QList<Column> &columns, lxw_format *bold)
        : _book(book), _name(name), _columns(columns), _bold(bold)
    {
        open_sheet();
    }
    bool ready() const { return _sheet && _error == LXW_NO_ERROR; }
    lxw_error error() const { return _sheet || _error != LXW_NO_ERROR ? _error : LXW_ERROR_MEMORY_MALLOC_FAILED; }
    qint64 cut_cells() const { return _cut; }

    // Whether every row reached the sheets' temporary files; errno tells why not. The library
    // does not check those writes itself: on a full disk it would package a cut sheet as if it
    // were whole. So the files' own error state is read here, before the workbook is closed.
    bool rows_stored() const
    {
        return std::all_of(_sheets.cbegin(), _sheets.cend(), [](lxw_worksheet *sheet) {
            FILE *rows = sheet->optimize_tmpfile;
            return !rows || (std::fflush(rows) == 0 && !std::ferror(rows));
        });
    }

    // Writes the query's current row; NULL and empty values leave their cell empty.
    void write_row(const QSqlQuery &query, const QList<int> &fields)
    {
        if (_row >= sheet_rows() && !open_sheet())
            return;
        for (int c = 0; c < fields.size(); ++c) {
            const QVariant value = query.value(fields[c]);
            if (!value.isNull())
                write_cell(c, value.toString(), nullptr);
        }
        ++_row;
    }

private:
    bool open_sheet()
    {
        const QString name = _sheets.empty() ? _name : _name + QLatin1Char(' ') + persian_number(qsizetype(_sheets.size()) + 1);
        _sheet = workbook_add_worksheet(_book, name.toUtf8().constData());
        if (!_sheet)
            return false;
        _sheets.push_back(_sheet);
        _row = 0;
        worksheet_right_to_left(_sheet);
        worksheet_freeze_panes(_sheet, 1, 0);
        for (int c = 0; c < _columns.size(); ++c) {
            worksheet_set_column(_sheet, lxw_col_t(c), lxw_col_t(c), _columns[c].width, nullptr);
            write_cell(c, _columns[c].heading, _bold);
        }
        ++_row;
        return ready();
    }

    void write_cell(int column, const QString &text, lxw_format *format)
    {
        if (text.isEmpty() || _error != LXW_NO_ERROR)
            return;
        const CellText cell = cell_text(text);
        _cut += cell.cut;
        // Always a string cell, whatever the text looks like: never a formula, a number or a date.
        _error = worksheet_write_string(_sheet, _row, lxw_col_t(column), cell.utf8.constData(), format);
    }

    lxw_workbook *_book;
    QString _name;
    const QList<Column> &_columns;
    lxw_format *_bold;
    std::vector<lxw_worksheet *> _sheets;
    lxw_worksheet *_sheet = nullptr;
    lxw_row_t _row = 0;
    lxw_error _error = LXW_NO_ERROR;
    qint64 _cut = 0;
};

QList<int> fields_of(const QSqlQuery &query, const QList<Column> &columns)
{
    const QSqlRecord record = query.record();
    QList<int> fields;
    for (const Column &column : columns)
        fields << record.indexOf(QString::fromLatin1(column.name));
    return fields;
}

// A path as the library opens it: the system's file names here; on Windows it takes UTF-8 and
// opens the file by its wide name.
QByteArray library_path(const QString &path)
{
#ifdef Q_OS_WIN
    return path.toUtf8();
#else
    return QFile::encodeName(path);
#endif
}

QString library_failure(lxw_error error, int system_error)
{
    return report_saving::failure_text(system_error, QString::fromUtf8(lxw_strerror(error)));
}

// The box after a written file: "موفق", and the cells that were cut, when any were.
void show_written(QWidget *parent, qint64 cut_cells)
{
    QString text = QStringLiteral("خروجی اکسل ذخیره شد.");
    if (cut_cells > 0)
        text += QStringLiteral("\nمتن %1 خانه از گنجایش یک خانه اکسل (32767 نویسه) بلندتر بود؛ آغاز آن نوشته شد و «…» در "
                               "پایانش آمد.")
                    .arg(cut_cells);
    show_success_message(parent, QStringLiteral("موفق"), text);
}

} // namespace

QStringList task_headings() { return headings_of(task_columns); }

QStringList followup_headings() { return headings_of(followup_columns); }

qint64 &sheet_rows()
{
    static qint64 rows = 1048576;
    return rows;
}

QString suggested_file_name()
{
    return QStringLiteral("کارها-") + app_clock::today().format(QStringLiteral("%Y-%m-%d")) + QStringLiteral(".xlsx");
}

Outcome write(const QString &path, const task_filter::Choice &choice, const Progress &progress)
{
    report_saving::TemporaryTarget target(path);
    if (!target.ready())
        return {Outcome::Kind::failed, target.failure()};

    // One connection, one snapshot: the follow-ups are those of exactly the listed tasks. It ends
    // once the rows are read, before the file is put in place: the commit remembers the folder,
    // a write that would otherwise wait out the busy timeout behind this very read and fail.
    std::optional<ExportRows> rows(std::in_place, choice);
    const qint64 task_count = rows->task_count();
    const qint64 followup_count = rows->followup_count();
    // The rows, and the packing of the file after them (counted as half as many steps).
    const qint64 total = task_count + followup_count;
    const qint64 all_steps = total + std::max<qint64>(1, total / 2);
    qint64 done = 0;
    QElapsedTimer since_start;
    since_start.start();
    const auto go_on = [&] { return !progress || progress(done, all_steps); };
    if (!go_on())
        return {Outcome::Kind::cancelled, {}};

    // Rows go straight to temporary files beside the target, so memory stays flat for any count.
    const QByteArray file = library_path(target.path());
    QByteArray temporary_folder = library_path(target.folder());
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = temporary_folder.data();
    errno = 0;
    // Freed without being written on every way out but the close below, which frees it itself.
    struct Discard {
        void operator()(lxw_workbook *book) const { lxw_workbook_free(book); }
    };
    std::unique_ptr<lxw_workbook, Discard> owned(workbook_new_opt(file.constData(), &options));
    lxw_workbook *book = owned.get();
    if (!book)
        return {Outcome::Kind::failed, library_failure(LXW_ERROR_CREATING_TMPFILE, errno)};
    lxw_format *bold = workbook_add_format(book);
    format_set_bold(bold);

    // Each kind in the view's order, from its first row to its last; the follow-ups' sheets
    // come after every sheet of the tasks.
    const auto fill = [&](std::optional<Sheets> &sheets, const QString &name, const QList<Column> &columns,
                          QSqlQuery query) {
        sheets.emplace(book, name, columns, bold);
        if (!sheets->ready())
            return false;
        const QList<int> fields = fields_of(query, columns);
        while (next_row(query)) {
            sheets->write_row(query, fields);
            if (!sheets->ready())
                return false;
            if (++done % 128 == 0 && !go_on())
                return false;
        }
        return true;
    };
    std::optional<Sheets> tasks;
    std::optional<Sheets> followups;
    bool complete = fill(tasks, QStringLiteral("کارها"), task_columns, rows->tasks(column_names(task_columns)));
    complete = complete && fill(followups, QStringLiteral("پیگیری‌ها"), followup_columns, rows->followups());
    rows.reset();
    if (!complete) {
        const Sheets &stopped = followups ? *followups : *tasks;
        if (!stopped.ready())
            return {Outcome::Kind::failed, library_failure(stopped.error(), 0)};
        return {Outcome::Kind::cancelled, {}};
    }

    for (const Sheets *sheets : {&*tasks, &*followups}) {
        errno = 0;
        if (!sheets->rows_stored()) {
            const int system_error = errno;
            return {Outcome::Kind::failed, library_failure(LXW_ERROR_CREATING_TMPFILE, system_error)};
        }
    }
    // The library packs the sheets into the file in one call, as long again as the rows took at
    // most. It runs beside this thread, which meanwhile keeps the progress going and the windows
    // painted; a cancel then waits for it and discards what it wrote.
    const qint64 rows_done = done;
    const qint64 packing_steps = all_steps - total;
    const qint64 rows_ms = std::max<qint64>(1, since_start.elapsed());
    struct Closed {
        lxw_error error;
        int system_error;
    };
    std::future<Closed> closing = std::async(std::launch::async, [book = owned.release()] {
        errno = 0;
        const lxw_error error = workbook_close(book);
        return Closed{error, errno};
    });
    QElapsedTimer packing;
    packing.start();
    bool cancelled = false;
    while (closing.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
        const double share = std::min(0.95, double(packing.elapsed()) / double(rows_ms));
        if (progress && !progress(rows_done + qint64(share * double(packing_steps)), all_steps))
            cancelled = true;
    }
    const Closed closed = closing.get();
    if (cancelled)
        return {Outcome::Kind::cancelled, {}};
    if (closed.error != LXW_NO_ERROR)
        return {Outcome::Kind::failed, library_failure(closed.error, closed.system_error)};
    if (!target.commit())
        return {Outcome::Kind::failed, target.failure()};
    return {Outcome::Kind::written, {}, tasks->cut_cells() + followups->cut_cells()};
}

void export_listed_tasks(QWidget *parent, const task_filter::Choice &choice)
{
    // A second press while a file is being written (its dialog runs the events) does nothing.
    static bool running = false;
    if (running)
        return;
    running = true;
    // The view may close while the dialogs run; after that nothing is shown over it.
    const QPointer<QWidget> opener(parent);
    try {
        const QString path = report_saving::save_chooser()(
            parent, QStringLiteral("ذخیره خروجی اکسل"), report_saving::suggested_path(suggested_file_name()),
            QStringLiteral("فایل اکسل (*.xlsx)"), QStringLiteral("xlsx"));
        if (!path.isEmpty()) {
            Outcome outcome;
            {
                ExportProgress shown(parent, QStringLiteral("در حال نوشتن فایل اکسل…"));
                outcome = write(path, choice, [&shown](qint64 done, qint64 total) { return shown.advance(done, total); });
            }
            if (outcome.kind == Outcome::Kind::failed && opener)
                report_saving::show_write_failed(opener, outcome.failure);
            if (outcome.kind == Outcome::Kind::written && opener)
                show_written(opener, outcome.cut_cells);
        }
    } catch (const DbError &error) {
        show_read_failed(opener, error.text());
    } catch (const std::exception &error) {
        report_saving::show_write_failed(opener, report_saving::failure_text(0, QString::fromLocal8Bit(error.what())));
    }
    running = false;
}

} // namespace tasks_workbook
