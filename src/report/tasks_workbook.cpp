#include "report/tasks_workbook.h"

#include "report/export_progress.h"
#include "report/saving.h"
#include "store/clock.h"
#include "store/connection.h"
#include "ui/warning_box.h"

#include <QFile>
#include <QPointer>
#include <QWidget>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <cerrno>
#include <cstdio>
#include <exception>
#include <memory>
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

QString columns_sql(const QList<Column> &columns)
{
    QStringList names;
    for (const Column &column : columns)
        names << QString::fromLatin1(column.name);
    return names.join(QStringLiteral(", "));
}

// A cell holds at most this many characters; a longer text keeps its beginning.
constexpr qsizetype cell_limit = 32767;

// The text as a spreadsheet reads it back. Readers decode "_xHHHH_" in a cell into the character
// HHHH (that is how control characters are written), so such text typed by the user has its "_"
// written as "_x005F_" to come back unchanged.
QByteArray cell_text(QString text)
{
    if (text.size() > cell_limit) {
        text.truncate(text[cell_limit - 1].isHighSurrogate() ? cell_limit - 1 : cell_limit);
    }
    if (text.contains(QLatin1String("_x"), Qt::CaseInsensitive)) {
        static const QRegularExpression escaped(QStringLiteral("_(x[0-9A-Fa-f]{4}_)"),
                                                QRegularExpression::CaseInsensitiveOption);
        text.replace(escaped, QStringLiteral("_x005F_\\1"));
    }
    return text.toUtf8();
}

// One sheet as it is filled row by row (the workbook keeps only the current row in memory).
class Sheet {
public:
    Sheet(lxw_workbook *book, const QString &name, const QList<Column> &columns, lxw_format *bold)
        : _columns(columns)
    {
        _sheet = workbook_add_worksheet(book, name.toUtf8().constData());
        if (!_sheet)
            return;
        worksheet_right_to_left(_sheet);
        worksheet_freeze_panes(_sheet, 1, 0);
        for (int c = 0; c < _columns.size(); ++c) {
            worksheet_set_column(_sheet, lxw_col_t(c), lxw_col_t(c), _columns[c].width, nullptr);
            write_cell(c, _columns[c].heading, bold);
        }
        ++_row;
    }
    bool ready() const { return _sheet && _error == LXW_NO_ERROR; }
    lxw_error error() const { return _error; }

    // Whether every row reached the sheet's temporary file; errno tells why not. The library
    // does not check those writes itself: on a full disk it would package a cut sheet as if it
    // were whole. So the file's own error state is read here, before the workbook is closed.
    bool rows_stored() const
    {
        FILE *rows = _sheet ? _sheet->optimize_tmpfile : nullptr;
        return !rows || (std::fflush(rows) == 0 && !std::ferror(rows));
    }

    // Writes the query's current row; NULL and empty values leave their cell empty.
    void write_row(const QSqlQuery &query, const QList<int> &fields)
    {
        for (int c = 0; c < fields.size(); ++c) {
            const QVariant value = query.value(fields[c]);
            if (!value.isNull())
                write_cell(c, value.toString(), nullptr);
        }
        ++_row;
    }

private:
    void write_cell(int column, const QString &text, lxw_format *format)
    {
        if (text.isEmpty() || _error != LXW_NO_ERROR)
            return;
        // Always a string cell, whatever the text looks like: never a formula, a number or a date.
        _error = worksheet_write_string(_sheet, _row, lxw_col_t(column), cell_text(text).constData(), format);
    }

    lxw_worksheet *_sheet = nullptr;
    const QList<Column> &_columns;
    lxw_row_t _row = 0;
    lxw_error _error = LXW_NO_ERROR;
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

} // namespace

QStringList task_headings() { return headings_of(task_columns); }

QStringList followup_headings() { return headings_of(followup_columns); }

QString suggested_file_name()
{
    return QStringLiteral("کارها-") + app_clock::today().format(QStringLiteral("%Y-%m-%d")) + QStringLiteral(".xlsx");
}

Outcome write(const QString &path, const task_filter::Choice &choice, const Progress &progress)
{
    report_saving::TemporaryTarget target(path);
    if (!target.ready())
        return {Outcome::Kind::failed, target.failure()};

    // One connection, one snapshot: the follow-ups are those of exactly the listed tasks.
    Connection db;
    const day_rules::Condition where = task_filter::condition(db, choice);
    const QString listed = QStringLiteral("SELECT id, title AS task_title FROM tasks WHERE ") + where.sql;
    const qint64 task_count =
        db.scalar(QStringLiteral("SELECT COUNT(*) FROM tasks WHERE ") + where.sql, where.params).toLongLong();
    const qint64 followup_count =
        db.scalar(QStringLiteral("SELECT COUNT(*) FROM (") + listed + QStringLiteral(") AS t JOIN followups AS f ON f.task_id = t.id"),
                  where.params)
            .toLongLong();
    const qint64 total = task_count + followup_count;
    qint64 done = 0;
    const auto go_on = [&] { return !progress || progress(done, total); };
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

    Sheet tasks(book, QStringLiteral("کارها"), task_columns, bold);
    Sheet followups(book, QStringLiteral("پیگیری‌ها"), followup_columns, bold);
    lxw_error failed = !tasks.ready() ? tasks.error() : !followups.ready() ? followups.error() : LXW_NO_ERROR;
    if (!tasks.ready() || !followups.ready())
        return {Outcome::Kind::failed, library_failure(failed == LXW_NO_ERROR ? LXW_ERROR_MEMORY_MALLOC_FAILED : failed, 0)};

    // Each sheet in the view's order; a sheet is written from its first row to its last.
    const auto fill = [&](Sheet &sheet, QSqlQuery query, const QList<Column> &columns) {
        const QList<int> fields = fields_of(query, columns);
        while (next_row(query)) {
            sheet.write_row(query, fields);
            if (!sheet.ready())
                return false;
            if (++done % 128 == 0 && !go_on())
                return false;
        }
        return true;
    };
    bool complete =
        fill(tasks,
             db.exec(QStringLiteral("SELECT ") + columns_sql(task_columns) +
                         QStringLiteral(" FROM tasks WHERE ") + where.sql + QStringLiteral(" ORDER BY ") + task_filter::order,
                     where.params),
             task_columns);
    complete = complete &&
        fill(followups,
             db.exec(QStringLiteral("SELECT t.task_title, f.follow_date, f.person, f.result, f.next_follow_date FROM (") +
                         listed + QStringLiteral(") AS t JOIN followups AS f ON f.task_id = t.id ORDER BY t.id DESC, f.id"),
                     where.params),
             followup_columns);
    if (!complete) {
        failed = !tasks.ready() ? tasks.error() : followups.error();
        if (failed != LXW_NO_ERROR)
            return {Outcome::Kind::failed, library_failure(failed, 0)};
        return {Outcome::Kind::cancelled, {}};
    }

    for (const Sheet *sheet : {&tasks, &followups}) {
        errno = 0;
        if (!sheet->rows_stored()) {
            const int system_error = errno;
            return {Outcome::Kind::failed, library_failure(LXW_ERROR_CREATING_TMPFILE, system_error)};
        }
    }
    errno = 0;
    const lxw_error closed = workbook_close(owned.release());
    if (closed != LXW_NO_ERROR)
        return {Outcome::Kind::failed, library_failure(closed, errno)};
    if (!target.commit())
        return {Outcome::Kind::failed, target.failure()};
    return {Outcome::Kind::written, {}};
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
        }
    } catch (const DbError &error) {
        show_read_failed(opener, error.text());
    } catch (const std::exception &error) {
        report_saving::show_write_failed(opener, report_saving::failure_text(0, QString::fromLocal8Bit(error.what())));
    }
    running = false;
}

} // namespace tasks_workbook
