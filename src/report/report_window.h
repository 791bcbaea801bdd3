#pragma once

#include "store/report_queries.h"
#include "ui/window_sizing.h"

#include <QString>
#include <QWidget>
#include <optional>

class DateInput;
class DoneTasksModel;
class ExportProgress;
class QBoxLayout;
class QButtonGroup;
class QChart;
class QChartView;
class QFrame;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPainter;
class QPushButton;
class QRectF;
class QTableView;
class QTableWidget;
class QVBoxLayout;

// "گزارش کارها": for a range of Jalali days (this week from Saturday, this month, or two dates),
// the counts of tasks recorded, done, overdue at the end and follow-ups logged, by type; a bar
// chart of the tasks done in each Jalali week; the list of the tasks done; and the whole of it
// saved as a PDF. A top-level window that deletes itself on close.
class ReportWindow : public QWidget {
    Q_OBJECT
public:
    // Opens on `range`, or on this month.
    explicit ReportWindow(const std::optional<report_queries::Range> &range = std::nullopt);
    ~ReportWindow() override;

    // The initial size, the minimum size and the compact rule.
    static const form_parts::WindowSizing sizing;

    // The range choices, in the order of their buttons.
    enum class Choice { week, month, custom };

    // Whether the last reading failed; the opener does not show a window whose first one did.
    bool load_failed() const { return _load_failed; }
    std::optional<bool> compact_mode() const { return _layout.compact_mode(); }
    // What the window shows now.
    const report_queries::Report &report() const { return _report; }

    // Draws the chart as the window shows it into `target` (the PDF draws it so).
    void draw_chart(QPainter &painter, const QRectF &target) const;

public slots:
    // Puts this week's or this month's days in the fields and reads them; the custom choice
    // only moves the focus to the first field.
    void choose(Choice choice);
    // Reads the report for the range in the fields; a date that is not a real day, or a range
    // that ends before it begins, gets a warning and leaves the report as it was.
    void load_report();
    void save_pdf();
    void apply_responsive_layout();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void set_up_window();
    void build_header();
    void build_range_bar();
    void build_summary();
    void build_counts_and_chart();
    void build_done_list();
    void build_bottom_bar();
    void connect_signals();
    void apply_shape(bool compact);

    void set_range_fields(const report_queries::Range &range);
    // Reads and shows `range`; false (after a warning) when the database could not be read.
    bool show_range(const report_queries::Range &range);
    void show_counts();
    void show_chart();
    void show_done_list();
    void fit_counts_table();

    form_parts::ResponsiveLayout _layout;
    report_queries::Report _report;
    bool _load_failed = false;
    // The PDF export under way, if any, and whether the window was asked to close meanwhile.
    ExportProgress *_export = nullptr;
    bool _close_after_export = false;

    QVBoxLayout *content_layout = nullptr;
    QHBoxLayout *header_layout = nullptr;
    QLabel *header_icon = nullptr;
    QLabel *page_title = nullptr;
    QLabel *subtitle = nullptr;
    QLabel *range_label = nullptr;
    QFrame *range_bar = nullptr;
    QHBoxLayout *range_layout = nullptr;
    QButtonGroup *choice_buttons = nullptr;
    DateInput *from_input = nullptr;
    DateInput *to_input = nullptr;
    QPushButton *apply_button = nullptr;
    QGridLayout *summary_layout = nullptr;
    QList<QFrame *> tiles;
    QList<QLabel *> tile_values;
    QList<QLabel *> tile_titles;
    QLabel *overdue_note = nullptr;
    QBoxLayout *counts_and_chart = nullptr;
    QTableWidget *counts_table = nullptr;
    QChart *chart = nullptr;
    QChartView *chart_view = nullptr;
    QLabel *done_title = nullptr;
    QTableView *done_table = nullptr;
    DoneTasksModel *done_model = nullptr;
    QLabel *done_empty = nullptr;
    QHBoxLayout *bottom_layout = nullptr;
    QPushButton *refresh_button = nullptr;
    QPushButton *pdf_button = nullptr;
};
