#include "report/report_pdf.h"

#include "report/report_texts.h"
#include "store/clock.h"

#include <QFile>
#include <QHash>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>
#include <algorithm>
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
    qreal cell_padding_mm;
    qreal rule_mm;         // the width of a table's lines
    qreal body_pt;
    qreal title_pt;
    qreal small_pt;
    int title_lines;       // the most lines of a cell; a longer text stops at the last
} page_shape{.margin_mm = 12,
             .gap_mm = 4,
             .chart_height_mm = 80,
             .cell_padding_mm = 0.8,
             .rule_mm = 0.15,
             .body_pt = 8.5,
             .title_pt = 13,
             .small_pt = 7.5,
             .title_lines = 4};

const QColor ink(0x10, 0x2A, 0x43);
const QColor quiet(0x70, 0x85, 0x9A);
const QColor rule(0xC9, 0xD8, 0xE8);
const QColor heading_fill(0xEE, 0xF5, 0xFF);

// A text laid out once for the page: right to left, wrapped at word boundaries (or anywhere, for
// a word wider than its place) to at most `max_lines` lines, at the right edge of its place (or
// where `side` puts it) whatever the direction of its first letters. A text longer than its lines
// ends in "…" on the last.
class Text {
public:
    Text(const QString &text, const QFont &font, qreal width, Qt::Alignment side = Qt::AlignRight,
         int max_lines = 1 << 20)
        : _layout(text, font)
    {
        QTextOption option;
        option.setTextDirection(Qt::RightToLeft);
        option.setAlignment(side | Qt::AlignAbsolute);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        _layout.setTextOption(option);
        _layout.setCacheEnabled(true);
        const qsizetype fits = lay_out(width, max_lines);
        // Shorter and shorter beginnings with the mark, until one fits in the lines.
        qsizetype shown = fits;
        for (qsizetype cut = 1; shown < _layout.text().size() && cut < text.size(); cut *= 2) {
            QString beginning = text.left(std::max<qsizetype>(0, fits - cut));
            if (!beginning.isEmpty() && beginning.back().isHighSurrogate())
                beginning.chop(1);
            _layout.setText(beginning.trimmed() + QStringLiteral("…"));
            shown = lay_out(width, max_lines);
        }
    }
    qreal height() const { return _height; }
    void draw(QPainter &painter, const QPointF &top_left) const { _layout.draw(&painter, top_left); }

private:
    // Lays the text out in at most `max_lines` lines; returns how much of it they hold.
    qsizetype lay_out(qreal width, int max_lines)
    {
        _height = 0;
        qsizetype shown = 0;
        _layout.beginLayout();
        for (int count = 0; count < max_lines; ++count) {
            QTextLine line = _layout.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(width);
            line.setPosition(QPointF(0, _height));
            _height += line.height();
            shown = line.textStart() + line.textLength();
        }
        _layout.endLayout();
        return _layout.text().isEmpty() ? 0 : shown;
    }

    QTextLayout _layout;
    qreal _height = 0;
};

// The fonts of the page, made for the writer's resolution.
struct Fonts {
    explicit Fonts(QPaintDevice *device)
        : body(report_texts::font(page_shape.body_pt), device),
          bold(report_texts::font(page_shape.body_pt, true), device),
          title(report_texts::font(page_shape.title_pt, true), device),
          list_title(report_texts::font(page_shape.title_pt - 2, true), device),
          small(report_texts::font(page_shape.small_pt), device)
    {
    }
    QFont body, bold, title, list_title, small;
};

// A table painted row by row: columns from the right, where the reader starts, each a share of
// the page's width; lines around every cell.
class Table {
public:
    Table(qreal page_width, const QList<qreal> &percents) : _padding(mm(page_shape.cell_padding_mm))
    {
        qreal right = page_width;
        for (qreal percent : percents) {
            const qreal width = page_width * percent / 100;
            _columns.append({right - width, width});
            right -= width;
        }
    }

    // A row's cells laid out; `cached` columns hold few distinct texts (a type, a date), laid out
    // once each however many rows show them.
    struct Row {
        QList<std::shared_ptr<const Text>> cells;
        qreal height = 0;
    };
    Row lay_out(const QStringList &texts, const QFont &font, int max_lines, quint32 cached = 0)
    {
        Row row;
        qreal tallest = 0;
        for (int column = 0; column < _columns.size(); ++column) {
            const QString text = texts.value(column);
            const qreal width = _columns[column].width - 2 * _padding;
            std::shared_ptr<const Text> cell;
            if (cached & (1u << column)) {
                if (_kept.size() > 4096)
                    _kept.clear();
                std::shared_ptr<const Text> &kept = _kept[{column, text}];
                if (!kept)
                    kept = std::make_shared<Text>(text, font, width, Qt::AlignRight, max_lines);
                cell = kept;
            } else {
                cell = std::make_shared<Text>(text, font, width, Qt::AlignRight, max_lines);
            }
            tallest = std::max(tallest, cell->height());
            row.cells << std::move(cell);
        }
        row.height = tallest + 2 * _padding;
        return row;
    }

    // Paints a row's texts, over its fill when it is a heading; its lines wait for draw_lines, so
    // that a page's lines go out in one stroke and the pen changes twice a page, not per row.
    void draw(QPainter &painter, const Row &row, qreal top, bool heading)
    {
        const qsizetype first = _lines.size();
        for (const Column &column : _columns)
            _lines.append(QRectF(column.left, top, column.width, row.height));
        if (heading) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(heading_fill);
            painter.drawRects(_lines.constData() + first, int(_lines.size() - first));
            painter.setBrush(Qt::NoBrush);
        }
        painter.setPen(ink);
        for (int column = 0; column < _columns.size(); ++column)
            row.cells[column]->draw(painter, QPointF(_columns[column].left + _padding, top + _padding));
    }

    // Strokes the lines around every cell drawn since the last time, before the page ends.
    void draw_lines(QPainter &painter)
    {
        if (_lines.isEmpty())
            return;
        painter.setPen(QPen(rule, mm(page_shape.rule_mm)));
        painter.setBrush(Qt::NoBrush);
        painter.drawRects(_lines.constData(), int(_lines.size()));
        _lines.clear();
    }

private:
    struct Column {
        qreal left;
        qreal width;
    };
    QList<Column> _columns;
    qreal _padding;
    QHash<std::pair<int, QString>, std::shared_ptr<const Text>> _kept;
    QList<QRectF> _lines;
};

// The list's rows read in one statement.
constexpr int rows_read_at_once = 10 * rows_per_page;

const QList<qreal> count_widths = {24, 19, 19, 19, 19};
const QList<qreal> done_widths = {7, 45, 13, 21, 14};
// The columns of the done list laid out once per distinct text: all but the row's number. The
// type, the related person and the date repeat by nature, and so do the titles of routine work.
constexpr quint32 done_cached = (1u << 1) | (1u << 2) | (1u << 3) | (1u << 4);

QStringList done_list_headings() { return QStringList{QStringLiteral("ردیف")} + report_texts::done_headings(); }

// The pages, started one after the other with their header and footer.
class Pages {
public:
    Pages(QPdfWriter &writer, QPainter &painter, const Fonts &fonts, const report_queries::Report &report,
          const QString &made_at)
        : _writer(writer), _painter(painter), _size(writer.pageLayout().paintRectPixels(resolution).size()),
          _heading(report_texts::window_title + QStringLiteral("  ·  ") + report_texts::range_text(report.range),
                   fonts.title, _size.width()),
          _made_at(QStringLiteral("تاریخ تهیه: ") + made_at, fonts.small, _size.width(), Qt::AlignLeft),
          _fonts(fonts)
    {
    }

    // Starts the next page with its header and footer; returns where its body begins.
    qreal start_page()
    {
        if (_number > 0)
            _writer.newPage();
        ++_number;
        _painter.setPen(ink);
        _heading.draw(_painter, QPointF(0, 0));
        _painter.setPen(quiet);
        _made_at.draw(_painter, QPointF(0, _heading.height()));
        const qreal line = _heading.height() + _made_at.height() + mm(1.5);
        _painter.setPen(QPen(rule, mm(0.3)));
        _painter.drawLine(QPointF(0, line), QPointF(_size.width(), line));

        const Text footer(QStringLiteral("صفحه %1").arg(_number), _fonts.small, _size.width(), Qt::AlignHCenter);
        _bottom = _size.height() - footer.height();
        _painter.setPen(quiet);
        footer.draw(_painter, QPointF(0, _bottom));
        _bottom -= mm(page_shape.gap_mm);
        return line + mm(page_shape.gap_mm);
    }

    qreal width() const { return _size.width(); }
    qreal bottom() const { return _bottom; }
    int number() const { return _number; }

private:
    QPdfWriter &_writer;
    QPainter &_painter;
    QSizeF _size;
    const Text _heading;
    const Text _made_at;
    const Fonts &_fonts;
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

    const qsizetype listed = report.total.done;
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
        const Fonts fonts(&writer);
        Pages pages(writer, painter, fonts, report, made_at);
        const auto paragraph = [&](const QString &text, const QFont &font, const QColor &color, qreal top) {
            const Text laid(text, font, pages.width());
            painter.setPen(color);
            laid.draw(painter, QPointF(0, top));
            return top + laid.height();
        };

        // The first page: the counts by type, the note on the overdue, the chart.
        qreal top = pages.start_page();
        {
            Table counts(pages.width(), count_widths);
            const auto count_row = [&](const QStringList &texts, const QFont &font, bool heading) {
                const Table::Row row = counts.lay_out(texts, font, page_shape.title_lines);
                counts.draw(painter, row, top, heading);
                top += row.height;
            };
            count_row(report_texts::count_headings(report), fonts.bold, true);
            for (const report_queries::TypeCounts &row : report.by_type)
                count_row(QStringList{report_texts::type_label(row.type)} + report_texts::count_cells(row.counts),
                          fonts.body, false);
            count_row(QStringList{report_texts::total_label} + report_texts::count_cells(report.total), fonts.bold,
                      false);
            counts.draw_lines(painter);
        }
        top = paragraph(report_texts::overdue_note(report), fonts.small, quiet, top) + mm(page_shape.gap_mm);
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

        // The list, under its title, from below the chart on, then page after page, its heading
        // row on top of every page's part. Each row is laid out and painted by itself, so a page
        // costs its own rows, however long the list.
        Table list(pages.width(), done_widths);
        const Table::Row heading = list.lay_out(done_list_headings(), fonts.bold, page_shape.title_lines);
        const Text title(report_texts::done_list_heading(listed), fonts.list_title, pages.width());
        const Text empty(report_texts::no_done_tasks, fonts.body, pages.width());
        // The title with the heading and the first row (or the empty list's line) stays together.
        const qreal opening = title.height()
            + (listed > 0 ? 2 * heading.height : empty.height());
        if (top + opening > pages.bottom())
            top = pages.start_page();
        painter.setPen(ink);
        title.draw(painter, QPointF(0, top));
        top += title.height();
        if (listed == 0) {
            painter.setPen(ink);
            empty.draw(painter, QPointF(0, top));
        }
        int on_page = -1;   // rows of the list on this page; -1 before its heading row
        // The rows are read a few pages at a time, as they are painted.
        QList<report_queries::DoneTask> read;
        qsizetype read_from = 0;
        for (qsizetype i = 0; i < listed; ++i) {
            if (i - read_from >= read.size()) {
                read_from = i;
                read = report_queries::read_done_tasks(report, i, rows_read_at_once);
                // Fewer tasks than counted: some changed since the report was read.
                if (read.isEmpty())
                    break;
            }
            const report_queries::DoneTask &task = read[i - read_from];
            const Table::Row row =
                list.lay_out({QString::number(i + 1), report_texts::shown_text(task.title),
                              report_texts::type_label(task.type), report_texts::shown_text(task.sender), task.done_date},
                             fonts.body, page_shape.title_lines, done_cached);
            if (on_page >= rows_per_page || (on_page >= 0 && top + row.height > pages.bottom())) {
                list.draw_lines(painter);
                if (progress && !progress(pages.number(), std::max<qint64>(expected_pages, pages.number() + 1)))
                    return {Outcome::Kind::cancelled, {}};
                top = pages.start_page();
                on_page = -1;
            }
            if (on_page < 0) {
                list.draw(painter, heading, top, true);
                top += heading.height;
                on_page = 0;
            }
            list.draw(painter, row, top, false);
            top += row.height;
            ++on_page;
        }
        list.draw_lines(painter);
        if (progress && !progress(pages.number(), pages.number()))
            return {Outcome::Kind::cancelled, {}};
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
