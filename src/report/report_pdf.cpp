#include "report/report_pdf.h"

#include "report/report_texts.h"
#include "store/clock.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <cerrno>
#include <memory>

namespace report_pdf {

namespace {

// Device pixels per inch of the page; lengths below are in millimetres of the page.
constexpr int resolution = 300;
qreal mm(qreal millimetres) { return millimetres / 25.4 * resolution; }

// The page's numbers.
const struct {
    qreal margin_mm;
    qreal gap_mm;          // between the blocks of a page
    qreal chart_height_mm;
    qreal body_pt;
    qreal title_pt;
    qreal small_pt;
} page_shape{.margin_mm = 12, .gap_mm = 4, .chart_height_mm = 80, .body_pt = 8.5, .title_pt = 13, .small_pt = 7.5};

const QColor ink(0x10, 0x2A, 0x43);
const QColor quiet(0x70, 0x85, 0x9A);
const QColor rule(0xC9, 0xD8, 0xE8);
const QColor heading_fill(0xEE, 0xF5, 0xFF);

QTextCharFormat characters(qreal point_size, bool bold = false, const QColor &color = ink)
{
    QTextCharFormat format;
    format.setFont(report_texts::font(point_size, bold));
    format.setForeground(color);
    return format;
}

// A paragraph that reads from the right; `absolute` alignment keeps it at the right edge (or
// the left, for the header's date) whatever the direction of its first letters.
QTextBlockFormat reading_block(Qt::Alignment side = Qt::AlignRight)
{
    QTextBlockFormat format;
    format.setLayoutDirection(Qt::RightToLeft);
    format.setAlignment(side | Qt::AlignAbsolute);
    return format;
}

// One block of a page, laid out for the writer's resolution and the page's width.
class Block {
public:
    Block(QPaintDevice *device, qreal width)
    {
        _document.documentLayout()->setPaintDevice(device);
        _document.setDocumentMargin(0);
        _document.setDefaultFont(report_texts::font(page_shape.body_pt));
        QTextOption option;
        option.setTextDirection(Qt::RightToLeft);
        option.setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        _document.setDefaultTextOption(option);
        QTextFrameFormat root = _document.rootFrame()->frameFormat();
        root.setLayoutDirection(Qt::RightToLeft);
        _document.rootFrame()->setFrameFormat(root);
        _document.setTextWidth(width);
        _document.setUndoRedoEnabled(false);
        _cursor = QTextCursor(&_document);
        // One edit block for the whole filling: without it the document is laid out again after
        // every cell, which makes a page of forty rows take a second instead of milliseconds.
        _cursor.beginEditBlock();
        _cursor.setBlockFormat(reading_block());
    }

    void paragraph(const QString &text, const QTextCharFormat &format, Qt::Alignment side = Qt::AlignRight)
    {
        if (!_empty)
            _cursor.insertBlock(reading_block(side));
        else
            _cursor.setBlockFormat(reading_block(side));
        _cursor.insertText(text, format);
        _empty = false;
    }

    // A table whose first row is its heading; `widths` are percentages of the page's width.
    void table(const QStringList &headings, const QList<QStringList> &rows, const QList<qreal> &widths,
               bool last_row_bold = false)
    {
        if (!_empty)
            _cursor.insertBlock(reading_block());
        QTextTableFormat format;
        format.setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
        format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
        format.setCellPadding(2);
        format.setCellSpacing(0);
        format.setBorder(0.6);
        format.setBorderBrush(rule);
        format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        format.setBorderCollapse(true);
        format.setHeaderRowCount(1);
        // The document lays a table's columns out from the left whatever its direction, so the
        // first column is put last: it stands at the right, where the reader starts.
        const int columns = int(headings.size());
        QList<QTextLength> constraints;
        for (auto width = widths.crbegin(); width != widths.crend(); ++width)
            constraints << QTextLength(QTextLength::PercentageLength, *width);
        format.setColumnWidthConstraints(constraints);
        QTextTable *table = _cursor.insertTable(int(rows.size()) + 1, columns, format);
        const auto fill = [table, columns](int row, const QStringList &cells, const QTextCharFormat &chars) {
            for (int column = 0; column < cells.size(); ++column) {
                QTextCursor cell = table->cellAt(row, columns - 1 - column).firstCursorPosition();
                cell.setBlockFormat(reading_block());
                cell.insertText(cells[column], chars);
            }
        };
        QTextTableCellFormat heading_cell;
        heading_cell.setBackground(heading_fill);
        for (int column = 0; column < headings.size(); ++column)
            table->cellAt(0, column).setFormat(heading_cell);
        fill(0, headings, characters(page_shape.body_pt, true));
        for (int row = 0; row < rows.size(); ++row) {
            const bool bold = last_row_bold && row == rows.size() - 1;
            fill(row + 1, rows[row], characters(page_shape.body_pt, bold));
        }
        _cursor.movePosition(QTextCursor::End);
        _empty = false;
    }

    qreal height()
    {
        settle();
        return _document.size().height();
    }

    void draw(QPainter &painter, qreal top)
    {
        settle();
        painter.save();
        painter.translate(0, top);
        _document.drawContents(&painter);
        painter.restore();
    }

private:
    void settle()
    {
        if (_filling)
            _cursor.endEditBlock();
        _filling = false;
    }

    QTextDocument _document;
    QTextCursor _cursor;
    bool _empty = true;
    bool _filling = true;
};

const QList<qreal> count_widths = {24, 19, 19, 19, 19};
const QList<qreal> done_widths = {7, 45, 13, 21, 14};

QStringList done_list_headings() { return QStringList{QStringLiteral("ردیف")} + report_texts::done_headings(); }

// Lays the pages out and draws them, one at a time.
class Pages {
public:
    Pages(QPdfWriter &writer, QPainter &painter, const report_queries::Report &report, const QString &made_at)
        : _writer(writer), _painter(painter), _report(report), _made_at(made_at),
          _size(writer.pageLayout().paintRectPixels(resolution).size())
    {
    }

    // Starts the next page with its header and footer; returns where its body begins.
    qreal start_page()
    {
        if (_number > 0)
            _writer.newPage();
        ++_number;
        Block header(&_writer, _size.width());
        header.paragraph(report_texts::window_title + QStringLiteral("  ·  ") + report_texts::range_text(_report.range),
                         characters(page_shape.title_pt, true));
        header.paragraph(QStringLiteral("تاریخ تهیه: ") + _made_at, characters(page_shape.small_pt, false, quiet),
                         Qt::AlignLeft);
        header.draw(_painter, 0);
        const qreal line = header.height() + mm(1.5);
        _painter.setPen(QPen(rule, mm(0.3)));
        _painter.drawLine(QPointF(0, line), QPointF(_size.width(), line));

        Block footer(&_writer, _size.width());
        footer.paragraph(QStringLiteral("صفحه %1").arg(_number), characters(page_shape.small_pt, false, quiet),
                         Qt::AlignHCenter);
        _bottom = _size.height() - footer.height();
        footer.draw(_painter, _bottom);
        _bottom -= mm(page_shape.gap_mm);
        return line + mm(page_shape.gap_mm);
    }

    // The list's block for `count` rows from `first`, with the list's title above when asked.
    std::unique_ptr<Block> list_block(qsizetype first, qsizetype count, bool with_title) const
    {
        auto block = std::make_unique<Block>(&_writer, _size.width());
        if (with_title)
            block->paragraph(report_texts::done_list_heading(_report.done_tasks.size()),
                             characters(page_shape.title_pt - 2, true));
        if (_report.done_tasks.isEmpty()) {
            block->paragraph(report_texts::no_done_tasks, characters(page_shape.body_pt));
            return block;
        }
        QList<QStringList> rows;
        for (qsizetype i = first; i < first + count; ++i) {
            const report_queries::DoneTask &task = _report.done_tasks[i];
            rows << QStringList{QString::number(i + 1), report_texts::shown_text(task.title),
                                report_texts::type_label(task.type), report_texts::shown_text(task.sender),
                                task.done_date};
        }
        block->table(done_list_headings(), rows, done_widths);
        return block;
    }

    // The list's block with the most rows from `first` (at most rows_per_page) that fits between
    // `top` and the page's foot, and how many rows it holds: 0 when not even one does.
    struct Fitted {
        qsizetype rows = 0;
        std::unique_ptr<Block> block;
    };
    Fitted fit_rows(qsizetype first, qreal top, bool with_title) const
    {
        const qreal room = _bottom - top;
        const qsizetype most = std::min<qsizetype>(rows_per_page, _report.done_tasks.size() - first);
        Fitted fitted{most, list_block(first, most, with_title)};
        if (fitted.block->height() <= room)
            return fitted;
        // Long titles wrap: the most rows that fit, by halving.
        qsizetype low = 0, high = most - 1;   // `low` rows fit (or none), `high + 1` do not
        fitted = {};
        while (low < high) {
            const qsizetype middle = (low + high + 1) / 2;
            auto block = list_block(first, middle, with_title);
            if (block->height() <= room) {
                low = middle;
                fitted = {middle, std::move(block)};
            } else {
                high = middle - 1;
            }
        }
        return fitted;
    }

    qreal width() const { return _size.width(); }
    int number() const { return _number; }

private:
    QPdfWriter &_writer;
    QPainter &_painter;
    const report_queries::Report &_report;
    QString _made_at;
    QSizeF _size;
    int _number = 0;
    qreal _bottom = 0;
};

} // namespace

QString suggested_file_name()
{
    return QStringLiteral("گزارش-کارها-") + app_clock::today().format(QStringLiteral("%Y-%m-%d")) + QStringLiteral(".pdf");
}

report_saving::Outcome write(const QString &path, const report_queries::Report &report, const QString &made_at,
                             const Chart &chart, const report_saving::Progress &progress)
{
    using report_saving::Outcome;
    report_saving::TemporaryTarget target(path);
    if (!target.ready())
        return {Outcome::Kind::failed, target.failure()};
    QFile file(target.path());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {Outcome::Kind::failed, report_saving::failure_text(errno, file.errorString())};

    const qsizetype listed = report.done_tasks.size();
    const qint64 expected_pages = 1 + (listed + rows_per_page - 1) / rows_per_page;
    {
        QPdfWriter writer(&file);
        writer.setResolution(resolution);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(page_shape.margin_mm, page_shape.margin_mm, page_shape.margin_mm,
                                        page_shape.margin_mm),
                              QPageLayout::Millimeter);
        writer.setTitle(report_texts::window_title + QLatin1Char(' ') + report_texts::range_text(report.range));
        writer.setCreator(QStringLiteral("Kavimor"));
        QPainter painter;
        if (!painter.begin(&writer))
            return {Outcome::Kind::failed, report_saving::failure_text(0, file.errorString())};
        Pages pages(writer, painter, report, made_at);

        // The first page: the counts by type, the note on the overdue, the chart.
        qreal top = pages.start_page();
        Block counts(&writer, pages.width());
        QList<QStringList> rows;
        for (const report_queries::TypeCounts &row : report.by_type)
            rows << (QStringList{report_texts::type_label(row.type)} + report_texts::count_cells(row.counts));
        rows << (QStringList{report_texts::total_label} + report_texts::count_cells(report.total));
        counts.table(report_texts::count_headings(report), rows, count_widths, true);
        counts.paragraph(report_texts::overdue_note(report), characters(page_shape.small_pt, false, quiet));
        counts.draw(painter, top);
        top += counts.height() + mm(page_shape.gap_mm);
        if (chart.draw && !chart.size.isEmpty()) {
            // As wide as the page, as high as the chart's own proportions ask, within a bound.
            const qreal height = std::min(mm(page_shape.chart_height_mm),
                                          pages.width() * chart.size.height() / chart.size.width());
            const QRectF place(0, top, pages.width(), height);
            painter.save();
            painter.setClipRect(place);
            chart.draw(painter, place);
            painter.restore();
            top += place.height() + mm(page_shape.gap_mm);
        }

        // The list, from below the chart on, then page after page.
        qsizetype first = 0;
        bool with_title = true;
        bool fresh_page = false;
        do {
            Pages::Fitted fitted;
            if (listed > 0) {
                fitted = pages.fit_rows(first, top, with_title);
                if (fitted.rows == 0 && !fresh_page) {
                    // Not one row fits below the chart: the list begins on the next page.
                    top = pages.start_page();
                    fresh_page = true;
                    continue;
                }
                if (fitted.rows == 0)   // a row taller than a page is cut at its foot
                    fitted = {1, pages.list_block(first, 1, with_title)};
            } else {
                fitted.block = pages.list_block(0, 0, with_title);
            }
            fitted.block->draw(painter, top);
            first += fitted.rows;
            with_title = false;
            if (progress && !progress(pages.number(), std::max<qint64>(expected_pages, pages.number() + 1)))
                return {Outcome::Kind::cancelled, {}};
            if (first < listed) {
                top = pages.start_page();
                fresh_page = true;
            }
        } while (first < listed);
        painter.end();
    }
    errno = 0;
    file.flush();
    const int system_error = errno;
    if (file.error() != QFileDevice::NoError)
        return {Outcome::Kind::failed, report_saving::failure_text(system_error, file.errorString())};
    file.close();
    if (!target.commit())
        return {Outcome::Kind::failed, target.failure()};
    return {Outcome::Kind::written, {}};
}

} // namespace report_pdf
