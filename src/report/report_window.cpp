/*
 * Shows the counts, weekly chart and done list for one range of dates, and saves them as a PDF.
 * The constructor builds the widgets, connects them, starts the responsive layout and then reads
 * the first range. Later ranges come through choose or load_report; both end in show_range, which
 * replaces _report and refills the widgets from it. save_pdf writes that same _report and draws
 * the chart from the live view, so the window must outlive the export. closeEvent therefore holds
 * back a close while _export is set, and save_pdf finishes it.
 */
#include "report/report_window.h"

#include "calendar/date_input.h"
#include "report/done_tasks_model.h"
#include "report/export_progress.h"
#include "report/report_pdf.h"
#include "report/report_texts.h"
#include "report/saving.h"
#include "store/clock.h"
#include "store/connection.h"
#include "store/dates.h"
#include "ui/escape_key.h"
#include "ui/palette.h"
#include "ui/plain_label.h"
#include "ui/reading_button.h"
#include "ui/warning_box.h"

#include <QAbstractButton>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QChart>
#include <QChartView>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QTableView>
#include <QTableWidget>
#include <QValueAxis>
#include <QCloseEvent>
#include <algorithm>
#include <exception>

namespace {

// The @names are palette colours, filled in by palette::style before Qt reads the sheet. The
// #names must match the setObjectName and plain_label names below, or a rule silently stops
// applying. The focus rules stand last so that they win over earlier rules of equal weight, such
// as the border of #rangeChoice:checked.
const char *const window_style = R"(
QWidget { background: @card; color: @text; }
QLabel { background: transparent; }
QFrame#reportHeader { background: @header; border: 1px solid @border; border-radius: 16px; }
QLabel#reportHeaderIcon {
    background: @header_icon; color: @header_icon_text; border: 1px solid @header_icon_border; font-size: 22px; font-weight: 800;
}
QLabel#reportTitle { color: @text; font-size: 26px; font-weight: 800; }
QLabel#reportSubtitle { color: @muted; font-size: 12px; }
QLabel#reportRange { color: @emphasis; font-size: 15px; font-weight: 800; }
QFrame#rangeBar { background: @control_bar; border: 1px solid @control_bar_line; border-radius: 12px; }
QPushButton#rangeChoice {
    background: @card; color: @label; border: 1px solid @light_button_edge; border-radius: 9px;
    padding: 4px 14px; font-weight: 700;
}
QPushButton#rangeChoice:hover { background: @hover; border-color: @light_button_hover_edge; }
QPushButton#rangeChoice:checked { background: @strong; color: @card; border-color: @strong; }
QLabel#rangeFieldLabel { color: @section_title; font-size: 13px; font-weight: 700; }
QLineEdit#reportDateInput {
    background: @card; color: @text; border: 1px solid @field_border; border-top-right-radius: 9px;
    border-bottom-right-radius: 9px; padding: 0px 10px; font-size: 13px;
}
QLineEdit#reportDateInput:focus { border: 2px solid @accent; }
QPushButton#reportCalendarButton {
    background: @hover_quiet; border: 1px solid @field_border; border-right: none; border-top-left-radius: 9px;
    border-bottom-left-radius: 9px;
}
QPushButton#reportCalendarButton:hover { background: @report_calendar_hover; }
QPushButton#rangeApply {
    background: @card; color: @secondary; border: 1px solid @secondary_edge; border-radius: 9px;
    padding: 4px 14px; font-weight: 700;
}
QPushButton#rangeApply:hover { background: @hover; }
QFrame#summaryTile { background: @card; border: 1px solid @border; border-radius: 14px; }
QLabel#tileTitle { color: @section_title; font-size: 13px; font-weight: 700; }
QLabel#tileValue { font-size: 24px; font-weight: 800; }
QLabel#tileNote { color: @muted; font-size: 11px; }
QLabel#sectionTitle { color: @label; font-size: 14px; font-weight: 800; }
QLabel#overdueNote { color: @muted; font-size: 11px; }
QTableWidget#countsTable, QTableView#doneTasksTable {
    background: @card; alternate-background-color: @header; border: 1px solid @box_border; border-radius: 10px;
    gridline-color: @grid; selection-background-color: @report_selection; selection-color: @text;
}
QTableView#doneTasksTable::item:focus { border: 2px solid @accent; }
QHeaderView::section {
    background: @open_ground; color: @label; border: none; border-bottom: 1px solid @border; padding: 6px 8px;
    font-weight: 800;
}
QChartView#weeksChart { background: @card; border: 1px solid @box_border; border-radius: 10px; }
QLabel#doneListEmpty { color: @muted; font-size: 13px; }
QFrame#bottomBar { background: @card; border: none; border-top: 1px solid @bar_line; }
QPushButton#savePdfButton {
    background: @primary; color: @card; border: none; border-radius: 10px; font-size: 14px; font-weight: 800;
    padding: 0px 22px;
}
QPushButton#savePdfButton:hover { background: @primary_hover; }
QPushButton#reportRefreshButton {
    background: @card; color: @outline; border: 1px solid @outline_edge; border-radius: 10px; font-size: 14px;
    font-weight: 800; padding: 0px 22px;
}
QPushButton#reportRefreshButton:hover { background: @hover; }
/* Where the focus is: a light button's outline in its own colour, thicker; a light ring on a
   filled one. */
QPushButton#rangeChoice:focus, QPushButton#reportCalendarButton:focus { border: 2px solid @accent; }
QPushButton#reportCalendarButton:focus { border-right: none; }
QPushButton#rangeChoice:checked:focus { border: 2px solid @primary_focus; }
QPushButton#rangeApply:focus { border: 2px solid @secondary; }
QPushButton#savePdfButton:focus { border: 2px solid @primary_focus; }
QPushButton#reportRefreshButton:focus { border: 2px solid @outline; }
QScrollArea { border: none; background: transparent; }
)";

// One of the window's two layouts.
struct Shape {
    QMargins content_margins;
    int content_spacing;
    QMargins header_margins;
    int header_icon_size;
    int title_font_px;
    bool subtitle_shown;
    int field_height;
    int choice_width;
    int tile_height;
    int tile_value_px;
    // Becomes the direction of the counts_and_chart layout in apply_shape.
    bool chart_beside_counts; // the chart at the left of the counts, or below them
    // The row height that fit_counts_table adds up, so it also decides how tall the counts table
    // is.
    int count_row_height;
    int chart_height;
    int list_min_height;
    int button_height;
    QMargins bottom_margins;
    // The three widths are for list columns 1 to 3; column 0, the title, stretches over what is
    // left.
    int type_column_width;
    int sender_column_width;
    int date_column_width;
};

// Used when apply_shape is called with compact false. A new field in Shape needs a value here and
// in compact_shape, or it is zero in the one that lacks it.
const Shape wide_shape{
    .content_margins = {24, 18, 24, 16},
    .content_spacing = 12,
    .header_margins = {18, 12, 18, 12},
    .header_icon_size = 50,
    .title_font_px = 26,
    .subtitle_shown = true,
    .field_height = 40,
    .choice_width = 118,
    .tile_height = 84,
    .tile_value_px = 24,
    .chart_beside_counts = true,
    .count_row_height = 30,
    .chart_height = 270,
    .list_min_height = 240,
    .button_height = 46,
    .bottom_margins = {20, 12, 20, 14},
    .type_column_width = 120,
    .sender_column_width = 220,
    .date_column_width = 120,
};
// Tighter margins, no subtitle and the chart below the counts, which leaves the table and the
// chart the full width each.
const Shape compact_shape{
    .content_margins = {14, 10, 14, 10},
    .content_spacing = 8,
    .header_margins = {12, 8, 12, 8},
    .header_icon_size = 40,
    .title_font_px = 21,
    .subtitle_shown = false,
    .field_height = 36,
    .choice_width = 96,
    .tile_height = 72,
    .tile_value_px = 20,
    .chart_beside_counts = false,
    .count_row_height = 26,
    .chart_height = 240,
    .list_min_height = 220,
    .button_height = 40,
    .bottom_margins = {12, 8, 12, 10},
    .type_column_width = 96,
    .sender_column_width = 150,
    .date_column_width = 104,
};

// The summary tiles, in reading order: title, the palette colour of the number, the line below it.
struct Tile {
    QString title;
    // A palette key, not a colour value: apply_shape looks it up and writes the result into the
    // number's own style sheet.
    const char *colour;
    QString note;
};
// The order must be that of report_texts::count_cells (created, done, overdue, follow-ups), since
// show_counts puts number i into tile i. The colours are looked up by the same position.
const QList<Tile> tile_looks = {
    {QStringLiteral("ثبت‌شده"), "header_icon_text", QStringLiteral("کار ثبت‌شده در بازه")},
    {QStringLiteral("انجام‌شده"), "done_ink", QStringLiteral("کار انجام‌شده در بازه")},
    // Named by the report it shows (report_texts::overdue_heading).
    {QString(), "danger", QStringLiteral("کار باز با پیگیری گذشته")},
    {QStringLiteral("پیگیری‌ها"), "amber", QStringLiteral("پیگیری ثبت‌شده در بازه")},
};

// The overdue tile's position in tile_looks, and so in tile_titles. It has to move with that
// entry, or show_counts writes the overdue heading on another tile.
constexpr qsizetype overdue_tile = 2;

// A text's position becomes its button's id, which is cast to Choice when clicked. The order must
// therefore follow the values of Choice.
const QStringList choice_texts = {QStringLiteral("این هفته"), QStringLiteral("این ماه"), QStringLiteral("بازه دلخواه")};

// AlignAbsolute keeps the text at the physical right. Without it Qt mirrors AlignRight in a
// right-to-left window and the text lands at the left.
constexpr Qt::Alignment reading_side = Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter;

// Makes a counts table cell that can be neither edited nor selected, as enabled is its one flag.
// The caller hands it to the table with setItem, which then owns it.
QTableWidgetItem *cell(const QString &text, bool bold)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled);
    item->setTextAlignment(reading_side);
    if (bold) {
        QFont font = item->font();
        font.setBold(true);
        item->setFont(font);
    }
    return item;
}

} // namespace

// The minimum size lies below the compact bounds, 720 by 540 against 1080 by 720, so a user can
// shrink the window into the compact shape.
const form_parts::WindowSizing ReportWindow::sizing{
    .size_rule = {.width_percent = 80, .min_width = 800, .max_width = 1320, .height_percent = 88, .min_height = 600,
                  .max_height = 920, .fallback = {1100, 780}},
    .compact_below = {.width = 1080, .height = 720},
    .minimum_size = {720, 540}};

// The order matters: the builders add their blocks to the page from top to bottom, and
// apply_shape, which the layout calls back, touches widgets from all of them, so _layout starts
// after the last one. Checking a button by code does not emit idClicked, so choose does not run
// and the range is read once. _load_failed keeps whether this first reading failed.
ReportWindow::ReportWindow(const std::optional<report_queries::Range> &range)
    : _layout(this, sizing, [this](bool compact) { apply_shape(compact); })
{
    set_up_window();
    build_header();
    build_range_bar();
    build_summary();
    build_counts_and_chart();
    build_done_list();
    build_bottom_bar();
    connect_signals();
    _layout.start();
    if (range) {
        choice_buttons->button(int(Choice::custom))->setChecked(true);
        set_range_fields(*range);
        _load_failed = !show_range(*range);
    } else {
        choice_buttons->button(int(Choice::month))->setChecked(true);
        const report_queries::Range month = report_queries::month_of(app_clock::today());
        set_range_fields(month);
        _load_failed = !show_range(month);
    }
}

ReportWindow::~ReportWindow() = default;

// Creates content_layout, to which the next builders add their blocks, and the main layout, which
// build_bottom_bar extends. It must run before them.
void ReportWindow::set_up_window()
{
    // Closing deletes the window, so it has to be created with new, and a close during an export
    // must be put off (see closeEvent).
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(report_texts::window_title);
    // Mirrors the layouts of the child widgets too: the first widget added to a horizontal row
    // stands at its right.
    setLayoutDirection(Qt::RightToLeft);
    setStyleSheet(palette::style(window_style) + palette::shared_style("scroll_bar"));
    // Escape closes it, as it closes the views.
    close_on_escape(this);

    auto *main_layout = new QVBoxLayout(this);
    main_layout->setContentsMargins(0, 0, 0, 0);
    main_layout->setSpacing(0);
    auto *scroll = new QScrollArea;
    // Tab stops on it to scroll the report by keys; a reader names it.
    scroll->setAccessibleName(QStringLiteral("گزارش کارها"));
    // The content follows the width of the view, so its layouts stretch and shrink with the
    // window. This is also what makes a horizontal scroll bar needless.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget;
    content_layout = new QVBoxLayout(content);
    scroll->setWidget(content);
    main_layout->addWidget(scroll, 1);
}

// Adds the title block. The margins, icon size and title size are left to apply_shape.
void ReportWindow::build_header()
{
    auto *header = new QFrame;
    header->setObjectName(QStringLiteral("reportHeader"));
    header_layout = new QHBoxLayout(header);
    header_layout->setSpacing(14);
    header_icon = plain_label(QStringLiteral("▤"), QStringLiteral("reportHeaderIcon"));
    header_icon->setAlignment(Qt::AlignCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    page_title = plain_label(report_texts::window_title, QStringLiteral("reportTitle"));
    subtitle = plain_label(QStringLiteral("شمار کارها و پیگیری‌ها در یک بازه، و کارهای انجام‌شده در آن"),
                     QStringLiteral("reportSubtitle"));
    // Empty until show_range has read a report, so it names the range that was read, not the one
    // being typed.
    range_label = plain_label(QString(), QStringLiteral("reportRange"));
    range_label->setAlignment(reading_side);
    texts->addWidget(page_title);
    texts->addWidget(subtitle);
    texts->addWidget(range_label);
    header_layout->addWidget(header_icon);
    header_layout->addLayout(texts, 1);
    content_layout->addWidget(header);
}

// Adds the three choices and the two date fields. The choices act when clicked, while dates typed
// in the fields wait for Enter or the apply button.
void ReportWindow::build_range_bar()
{
    range_bar = new QFrame;
    range_bar->setObjectName(QStringLiteral("rangeBar"));
    range_layout = new QHBoxLayout(range_bar);
    range_layout->setContentsMargins(12, 8, 12, 8);
    range_layout->setSpacing(8);
    choice_buttons = new QButtonGroup(this);
    choice_buttons->setExclusive(true);
    for (int i = 0; i < choice_texts.size(); ++i) {
        auto *button = new QPushButton(choice_texts[i]);
        button->setObjectName(QStringLiteral("rangeChoice"));
        button->setCheckable(true);
        // The id is the index, which connect_signals casts back to Choice; without an explicit id
        // Qt would give out negative ones.
        choice_buttons->addButton(button, i);
        range_layout->addWidget(button);
    }
    range_layout->addSpacing(12);
    from_input = new DateInput(DateInput::Variant::report);
    to_input = new DateInput(DateInput::Variant::report);
    from_input->set_reader_name(QStringLiteral("از تاریخ"));
    to_input->set_reader_name(QStringLiteral("تا تاریخ"));
    range_layout->addWidget(plain_label(QStringLiteral("از"), QStringLiteral("rangeFieldLabel")));
    range_layout->addWidget(from_input, 1);
    range_layout->addWidget(plain_label(QStringLiteral("تا"), QStringLiteral("rangeFieldLabel")));
    range_layout->addWidget(to_input, 1);
    apply_button = new QPushButton(QStringLiteral("نمایش"));
    apply_button->setObjectName(QStringLiteral("rangeApply"));
    range_layout->addWidget(apply_button);
    content_layout->addWidget(range_bar);
}

// Builds one tile per entry of tile_looks and keeps frames, numbers and titles in three lists that
// share its positions. The lists must stay parallel, since apply_shape and show_counts index them
// together.
void ReportWindow::build_summary()
{
    summary_layout = new QGridLayout;
    summary_layout->setHorizontalSpacing(10);
    summary_layout->setVerticalSpacing(10);
    for (const Tile &look : tile_looks) {
        auto *tile = new QFrame;
        tile->setObjectName(QStringLiteral("summaryTile"));
        auto *layout = new QVBoxLayout(tile);
        layout->setContentsMargins(14, 8, 14, 8);
        layout->setSpacing(0);
        QLabel *title = plain_label(look.title, QStringLiteral("tileTitle"));
        QLabel *value = plain_label(QStringLiteral("0"), QStringLiteral("tileValue"));
        QLabel *note = plain_label(look.note, QStringLiteral("tileNote"));
        for (QLabel *line : {title, value, note}) {
            line->setAlignment(reading_side);
            layout->addWidget(line);
        }
        // The size is read before the tile is appended, so it is the tile's own column: 0 for the
        // first, 3 for the fourth.
        summary_layout->addWidget(tile, 0, int(tiles.size()));
        tiles << tile;
        tile_values << value;
        tile_titles << title;
    }
    content_layout->addLayout(summary_layout);
}

void ReportWindow::build_counts_and_chart()
{
    // In this right-to-left window Qt mirrors LeftToRight, so the counts, added first, stand at
    // the right and the chart at the left.
    counts_and_chart = new QBoxLayout(QBoxLayout::LeftToRight);
    counts_and_chart->setSpacing(12);

    auto *counts_column = new QVBoxLayout;
    counts_column->setSpacing(6);
    counts_column->addWidget(plain_label(QStringLiteral("شمار کارها بر اساس نوع"), QStringLiteral("sectionTitle")));
    // No report has been read yet, so what counts here is the number of columns. show_counts sets
    // the headings again, since the overdue one depends on the range.
    counts_table = new QTableWidget(0, int(report_texts::count_headings(_report).size()));
    counts_table->setObjectName(QStringLiteral("countsTable"));
    counts_table->setHorizontalHeaderLabels(report_texts::count_headings(_report));
    counts_table->verticalHeader()->hide();
    counts_table->setSelectionMode(QAbstractItemView::NoSelection);
    // The table is for reading only: Tab passes it by, and a click selects nothing.
    counts_table->setFocusPolicy(Qt::NoFocus);
    counts_table->setAlternatingRowColors(true);
    counts_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The bars can stay off because fit_counts_table gives the table its full height. A change to
    // the rows without a call to it would leave the lower ones out of reach.
    counts_table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    counts_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    counts_table->horizontalHeader()->setDefaultAlignment(reading_side);
    counts_table->horizontalHeader()->setHighlightSections(false);
    counts_column->addWidget(counts_table);
    overdue_note = plain_label(QString(), QStringLiteral("overdueNote"));
    overdue_note->setWordWrap(true);
    overdue_note->setAlignment(reading_side);
    counts_column->addWidget(overdue_note);
    // Takes up the spare height when the chart beside is taller, so the table and its note stay at
    // the top.
    counts_column->addStretch();
    counts_and_chart->addLayout(counts_column, 1);

    chart = new QChart;
    chart->setTitle(report_texts::chart_title);
    chart->setTitleFont(report_texts::font(11, true));
    chart->setTitleBrush(palette::colour("label"));
    chart->legend()->hide();
    // The bars stand at their final height at once, so draw_chart cannot catch them halfway
    // through an animation.
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setBackgroundRoundness(0);
    chart->setMargins(QMargins(6, 6, 6, 6));
    // Keeps the axis digits the same kind as those QString::number gives the tiles and the table.
    chart->setLocalizeNumbers(false);
    // The view takes ownership of the chart, so it lives as long as the view.
    chart_view = new QChartView(chart);
    chart_view->setObjectName(QStringLiteral("weeksChart"));
    chart_view->setAccessibleName(report_texts::chart_title);
    chart_view->setRenderHint(QPainter::Antialiasing);
    counts_and_chart->addWidget(chart_view, 1);
    content_layout->addLayout(counts_and_chart);
}

// Adds the list and the line shown in its place when it is empty. Both sit in the page layout, and
// show_done_list shows one of them at a time.
void ReportWindow::build_done_list()
{
    done_title = plain_label(report_texts::done_list_title, QStringLiteral("sectionTitle"));
    content_layout->addWidget(done_title);
    done_model = new DoneTasksModel(this);
    done_table = new QTableView;
    done_table->setObjectName(QStringLiteral("doneTasksTable"));
    // The view does not own its model; the window does, as the model's parent.
    done_table->setModel(done_model);
    done_table->verticalHeader()->hide();
    done_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    done_table->setSelectionMode(QAbstractItemView::SingleSelection);
    done_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    done_table->setAlternatingRowColors(true);
    done_table->setWordWrap(false);
    done_table->setTextElideMode(Qt::ElideLeft);
    done_table->horizontalHeader()->setDefaultAlignment(reading_side);
    done_table->horizontalHeader()->setHighlightSections(false);
    // The title column takes the width left over. The other three keep the widths that apply_shape
    // sets.
    done_table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    content_layout->addWidget(done_table, 1);
    done_empty = plain_label(report_texts::no_done_tasks, QStringLiteral("doneListEmpty"));
    done_empty->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    done_empty->hide();
    // It takes the list's room when the list is hidden, so the blocks above keep their heights.
    content_layout->addWidget(done_empty, 1);
}

void ReportWindow::build_bottom_bar()
{
    auto *bar = new QFrame;
    bar->setObjectName(QStringLiteral("bottomBar"));
    bottom_layout = new QHBoxLayout(bar);
    bottom_layout->setSpacing(12);
    refresh_button = new ReadingButton(QStringLiteral("⟳  بروزرسانی"));
    refresh_button->setObjectName(QStringLiteral("reportRefreshButton"));
    pdf_button = new ReadingButton(QStringLiteral("⇩  ذخیره PDF"));
    pdf_button->setObjectName(QStringLiteral("savePdfButton"));
    // The stretch comes first, so it fills the right side and pushes both buttons to the left end
    // of the bar.
    bottom_layout->addStretch();
    bottom_layout->addWidget(refresh_button);
    bottom_layout->addWidget(pdf_button);
    // Goes into the window's main layout, below the scroll area and not inside it, so the buttons
    // stay in view while the report scrolls.
    layout()->addWidget(bar);
}

// Ties each control to the method that serves it. idClicked comes from clicks and not from
// setChecked, so the methods here may check a button without starting choose again.
void ReportWindow::connect_signals()
{
    connect(choice_buttons, &QButtonGroup::idClicked, this, [this](int id) { choose(Choice(id)); });
    for (DateInput *field : {from_input, to_input}) {
        // Picking a day in either calendar reads the report at once, with the other field as it
        // stands.
        connect(field, &DateInput::date_picked, this, &ReportWindow::load_report);
        connect(field->input, &QLineEdit::returnPressed, this, &ReportWindow::load_report);
    }
    connect(apply_button, &QPushButton::clicked, this, &ReportWindow::load_report);
    // Refreshing reads the dates in the fields again; it does not move on to a new week. If "this
    // week" was chosen and a new week has begun since, the old dates stay and load_report marks
    // them as custom.
    connect(refresh_button, &QPushButton::clicked, this, &ReportWindow::load_report);
    connect(pdf_button, &QPushButton::clicked, this, &ReportWindow::save_pdf);
    // A failed read of the list arrives as this signal, apart from the DbError that show_range
    // catches around read_report.
    connect(done_model, &DoneTasksModel::read_failed, this, [this](const QString &text) { show_read_failed(this, text); });
}

void ReportWindow::apply_responsive_layout() { _layout.run(); }

// Applies one Shape to the widgets already built; nothing is created or read here, so it may run
// again whenever the window changes between the two shapes.
void ReportWindow::apply_shape(bool compact)
{
    const Shape &shape = compact ? compact_shape : wide_shape;
    content_layout->setContentsMargins(shape.content_margins);
    content_layout->setSpacing(shape.content_spacing);
    header_layout->setContentsMargins(shape.header_margins);
    header_icon->setFixedSize(shape.header_icon_size, shape.header_icon_size);
    // A circle at either size.
    header_icon->setStyleSheet(QStringLiteral("border-radius: %1px;").arg(shape.header_icon_size / 2));
    // A widget's own sheet wins over the window's, so this replaces the 26px there while the
    // rule's colour and weight still hold.
    page_title->setStyleSheet(QStringLiteral("font-size: %1px;").arg(shape.title_font_px));
    subtitle->setVisible(shape.subtitle_shown);
    for (QAbstractButton *button : choice_buttons->buttons()) {
        button->setMinimumHeight(shape.field_height);
        button->setMinimumWidth(shape.choice_width);
    }
    for (DateInput *field : {from_input, to_input}) {
        field->input->setMinimumHeight(shape.field_height);
        // Slightly wider than tall: 42 by 40 in the wide shape, 38 by 36 in the compact one. The
        // height equals the input's, so the two read as one field.
        field->calendar_button->setFixedSize(shape.field_height + 2, shape.field_height);
    }
    apply_button->setMinimumHeight(shape.field_height);

    for (int i = 0; i < tiles.size(); ++i) {
        tiles[i]->setFixedHeight(shape.tile_height);
        // The colour must be given again with the size, because each call replaces the label's
        // whole own sheet.
        tile_values[i]->setStyleSheet(
            QStringLiteral("color: %1; font-size: %2px;").arg(palette::colour(tile_looks[i].colour).name()).arg(shape.tile_value_px));
    }
    counts_and_chart->setDirection(shape.chart_beside_counts ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    // The row height has to be set before fit_counts_table, which adds up the rows as they then
    // are.
    counts_table->verticalHeader()->setDefaultSectionSize(shape.count_row_height);
    fit_counts_table();
    chart_view->setFixedHeight(shape.chart_height);
    done_table->setMinimumHeight(shape.list_min_height);
    done_table->setColumnWidth(1, shape.type_column_width);
    done_table->setColumnWidth(2, shape.sender_column_width);
    done_table->setColumnWidth(3, shape.date_column_width);
    bottom_layout->setContentsMargins(shape.bottom_margins);
    for (QPushButton *button : {refresh_button, pdf_button})
        button->setMinimumHeight(shape.button_height);
}

// Only fills the fields. Setting text by code does not emit returnPressed, so it does not start
// load_report; the callers go on to show_range themselves.
void ReportWindow::set_range_fields(const report_queries::Range &range)
{
    from_input->input->setText(range.from);
    to_input->input->setText(range.to);
}

// Week and month are worked out from today, written into the fields and read at once. Custom reads
// nothing: the shown report stays until the user confirms dates through load_report.
void ReportWindow::choose(Choice choice)
{
    choice_buttons->button(int(choice))->setChecked(true);
    if (choice == Choice::custom) {
        from_input->focus_field();
        return;
    }
    const JalaliDate today = app_clock::today();
    const report_queries::Range range = choice == Choice::week ? report_queries::week_of(today)
                                                               : report_queries::month_of(today);
    set_range_fields(range);
    show_range(range);
}

// Reads both fields, checks their order and shows the range. It stops at the first problem with
// one message and the focus in the field concerned, leaving the shown report as it was.
void ReportWindow::load_report()
{
    // The same check as the forms', and an empty field is no range.
    const auto read = [this](DateInput *field, const QString &name) -> std::optional<QString> {
        // The name goes along so that the refusal can say which of the two fields it is about.
        const TypedDate typed = read_typed_date(field->text(), name, true);
        if (!typed.date) {
            show_error_message(this, typed.refusal);
            field->focus_field();
            return std::nullopt;
        }
        return typed.date;
    };
    const std::optional<QString> from = read(from_input, QStringLiteral("از"));
    if (!from)
        return;
    const std::optional<QString> to = read(to_input, QStringLiteral("تا"));
    if (!to)
        return;
    // Compared as text, which gives date order as long as both are YYYY/MM/DD with leading zeros.
    // Equal dates pass, so a range of a single day is allowed.
    if (*to < *from) {
        show_error_message(this, QStringLiteral("پایان بازه پیش از آغاز آن است."));
        to_input->focus_field();
        return;
    }
    const report_queries::Range range{*from, *to};
    // Writes the dates back as the check returned them, so the fields show exactly what is read.
    set_range_fields(range);
    // The choice follows the dates: this week's or this month's days are that choice.
    const JalaliDate today = app_clock::today();
    // Both ends must match. In a month from 1405/09/01 to 1405/09/30, typing those two dates marks
    // "this month", while 1405/09/01 to 1405/09/29 stays custom.
    const Choice choice = range == report_queries::week_of(today)    ? Choice::week
                          : range == report_queries::month_of(today) ? Choice::month
                                                                     : Choice::custom;
    choice_buttons->button(int(choice))->setChecked(true);
    show_range(range);
}

// Reads the range and refills the window from the result; returns false after telling the user of
// a failure. The constructor keeps that answer, while choose and load_report do not need it, as
// the message has been shown.
bool ReportWindow::show_range(const report_queries::Range &range)
{
    try {
        // _report is assigned only once read_report has returned. If it throws, the previous
        // report stays in place together with the widgets showing it, and a PDF saved then still
        // matches the window.
        _report = report_queries::read_report(range, app_clock::today_string());
    } catch (const DbError &error) {
        show_error_message(this,
                           QStringLiteral("خواندن گزارش از پایگاه داده انجام نشد.\n"
                                          "دوباره امتحان کنید؛ اگر باز هم نشد، برنامه را ببندید و دوباره باز کنید."),
                           error.text());
        return false;
    }
    range_label->setText(report_texts::range_text(_report.range));
    show_counts();
    show_chart();
    show_done_list();
    return true;
}

// Fills the tiles and the table from _report. The tiles show the same totals as the table's last
// row, through the same count_cells.
void ReportWindow::show_counts()
{
    const QStringList totals = report_texts::count_cells(_report.total);
    for (int i = 0; i < tile_values.size(); ++i)
        tile_values[i]->setText(totals.value(i));
    overdue_note->setText(report_texts::overdue_note(_report));
    tile_titles[overdue_tile]->setText(report_texts::overdue_heading(_report));
    // Set with each report, because the overdue column changes its name between a range that is
    // over and one that reaches today.
    counts_table->setHorizontalHeaderLabels(report_texts::count_headings(_report));

    // One more row for the total: three types give four rows, with the total in row 3. Without any
    // type the total row stands alone. The count is set before filling, since setItem needs the
    // row to exist.
    counts_table->setRowCount(int(_report.by_type.size()) + 1);
    const auto fill_row = [this](int row, const QString &type, const report_queries::Counts &counts, bool bold) {
        // The table owns its items and deletes the one a cell held before, so refilling leaks
        // nothing.
        counts_table->setItem(row, 0, cell(type, bold));
        const QStringList numbers = report_texts::count_cells(counts);
        // Shifted by one column, because column 0 holds the type.
        for (int column = 0; column < numbers.size(); ++column)
            counts_table->setItem(row, column + 1, cell(numbers[column], bold));
    };
    for (int row = 0; row < _report.by_type.size(); ++row)
        fill_row(row, report_texts::type_label(_report.by_type[row].type), _report.by_type[row].counts, false);
    fill_row(int(_report.by_type.size()), report_texts::total_label, _report.total, true);
    // The number of rows may have changed, so the fixed height must be worked out again.
    fit_counts_table();
}

// Adds the header, both frame edges and the rows: four rows of 30 give 120 on top of the header
// and frame. The header's size hint is used because its real height may not be settled before the
// window is shown. It is called after a change of row height and after a change of rows.
void ReportWindow::fit_counts_table()
{
    // As tall as its rows: the table never scrolls.
    int height = counts_table->horizontalHeader()->sizeHint().height() + 2 * counts_table->frameWidth();
    for (int row = 0; row < counts_table->rowCount(); ++row)
        height += counts_table->rowHeight(row);
    counts_table->setFixedHeight(height);
}

// Builds the chart anew for each report: the old series and axes go first, then the bars, the week
// axis and the count axis are added.
void ReportWindow::show_chart()
{
    // Also deletes the series and the bar sets they own.
    chart->removeAllSeries();
    for (QAbstractAxis *axis : chart->axes()) {
        // removeAxis hands the axis back to the caller, so it is deleted here; otherwise each new
        // report would leave two axes behind. axes() returns a list of its own, which the removal
        // does not disturb.
        chart->removeAxis(axis);
        delete axis;
    }

    auto *done = new QBarSet(QStringLiteral("انجام‌شده"));
    done->setColor(palette::colour("accent"));
    done->setBorderColor(palette::colour("header_icon_text"));
    // Right to left: the first week stands at the right, where the reader starts, so the bars
    // are laid from the last week to the first.
    int most = 0;
    for (auto week = _report.weeks.crbegin(); week != _report.weeks.crend(); ++week) {
        *done << week->done;
        // The tallest bar, from which the count axis is scaled below. It stays 0 when there are no
        // weeks or nothing was done.
        most = std::max(most, week->done);
    }
    QStringList labels = report_texts::week_labels(_report.weeks);
    // Must match the reversed bars above, since bar and label are paired by position. Weeks 1, 2,
    // 3 are laid as 3, 2, 1 in both.
    std::reverse(labels.begin(), labels.end());
    auto *series = new QBarSeries;
    series->append(done);
    series->setBarWidth(0.7);
    // The chart takes ownership of the series. It has to be in the chart before attachAxis can tie
    // an axis to it.
    chart->addSeries(series);

    auto *weeks = new QBarCategoryAxis;
    // A category axis needs distinct categories and would drop a repeated one, shifting the labels
    // after it. This is why week_labels gives whole dates when the range crosses into another
    // year.
    weeks->append(labels);
    weeks->setLabelsFont(report_texts::font(8));
    // More than ten labels would not fit side by side, so they are turned upright.
    weeks->setLabelsAngle(_report.weeks.size() > 10 ? -90 : 0);
    weeks->setTitleText(QStringLiteral("هفته‌ها، از شنبه"));
    weeks->setTitleFont(report_texts::font(9));
    weeks->setGridLineVisible(false);
    chart->addAxis(weeks, Qt::AlignBottom);
    series->attachAxis(weeks);

    auto *counts = new QValueAxis;
    // Whole numbers in round steps (1, 2, 5, 10, 20, 50 …), about five of them.
    int step = 1;
    // Looks for the first round step of which five cover the tallest bar. For 37, steps 1, 2 and 5
    // reach 5, 10 and 25, then 10 reaches 50 and is taken. The break leaves the inner loop only;
    // the outer condition then ends the search. Up to 5 the loop does not run and the step stays
    // 1.
    for (int scale = 1; step * 5 < most; scale *= 10) {
        for (int factor : {1, 2, 5}) {
            step = factor * scale;
            if (step * 5 >= most)
                break;
        }
    }
    counts->setTickType(QValueAxis::TicksDynamic);
    // Ticks are counted from 0 in whole steps, so with a step of 10 they fall on 0, 10, 20 and so
    // on.
    counts->setTickAnchor(0);
    counts->setTickInterval(step);
    // The top is the tallest bar rounded up to a whole step: 37 with step 10 gives (37 + 9) / 10 *
    // 10 = 40. With nothing done that is 0, and the step takes its place, so the axis runs from 0
    // to 1 instead of having no length.
    counts->setRange(0, std::max(step, (most + step - 1) / step * step));
    counts->setLabelFormat(QStringLiteral("%d"));
    counts->setLabelsFont(report_texts::font(8));
    counts->setTitleText(QStringLiteral("تعداد"));
    counts->setTitleFont(report_texts::font(9));
    counts->setGridLineColor(palette::colour("grid"));
    // The counts stand at the right, beside the first week, where reading starts.
    chart->addAxis(counts, Qt::AlignRight);
    series->attachAxis(counts);
}

// The total of done tasks decides the heading's number and whether the list or the empty line
// shows; the rows themselves come from the model.
void ReportWindow::show_done_list()
{
    done_title->setText(report_texts::done_list_heading(_report.total.done));
    done_model->set_report(_report);
    // The two conditions exclude each other, so the list and the line that takes its room are not
    // shown together.
    done_table->setVisible(_report.total.done > 0);
    done_empty->setVisible(_report.total.done == 0);
}

// Paints the chart's own part of the scene into the target, scaled without distortion, so a target
// of other proportions is not filled entirely. The scene is drawn through the painter, not copied
// from the screen.
void ReportWindow::draw_chart(QPainter &painter, const QRectF &target) const
{
    chart_view->scene()->render(&painter, target, chart->sceneBoundingRect(), Qt::KeepAspectRatio);
}

// Asks for a path, writes the PDF under a progress dialog and reports a failure. A cancelled
// export ends without a message. The window's deferred close, if one was asked for meanwhile,
// comes last.
void ReportWindow::save_pdf()
{
    try {
        // save_chooser() returns the function that asks for the path, which is called right away.
        const QString path = report_saving::save_chooser()(
            this, QStringLiteral("ذخیره PDF گزارش"), report_saving::suggested_path(report_pdf::suggested_file_name()),
            QStringLiteral("فایل PDF (*.pdf)"), QStringLiteral("pdf"));
        // No path means the user backed out of the dialog, so nothing is written or said.
        if (path.isEmpty())
            return;
        const QString made_at = JalaliDateTime::from_local(app_clock::now()).format(QStringLiteral("%Y/%m/%d %H:%M"));
        // Declared outside the block so that it outlives the progress dialog, which is gone by the
        // time a failure box opens.
        report_saving::Outcome outcome;
        {
            ExportProgress shown(this, QStringLiteral("در حال نوشتن PDF گزارش…"));
            // Points to a local object, so it must not outlast this block. While it is set,
            // closeEvent takes the export to be running.
            _export = &shown;
            // The view's size gives the PDF the chart's proportions as shown. The drawing captures
            // this window, which closeEvent keeps alive until write has returned.
            const report_pdf::Chart drawn{
                .size = chart_view->size(),
                .draw = [this](QPainter &painter, const QRectF &target) { draw_chart(painter, target); }};
            outcome = report_pdf::write(path, _report, made_at, drawn,
                                        [&shown](qint64 done, qint64 total) { return shown.advance(done, total); });
            _export = nullptr;
        }
        // With a close pending the failure is not shown, since the user is already leaving the
        // window.
        if (outcome.kind == report_saving::Outcome::Kind::failed && !_close_after_export)
            report_saving::show_write_failed(this, outcome.failure);
    } catch (const DbError &error) {
        // An exception skips the reset after write, so each handler does it. Otherwise closeEvent
        // would go on calling a dialog that no longer exists.
        _export = nullptr;
        show_read_failed(this, error.text());
    } catch (const std::exception &error) {
        _export = nullptr;
        report_saving::show_write_failed(this, report_saving::failure_text(0, QString::fromLocal8Bit(error.what())));
    }
    // Must stay the last step: _export is null again, so closeEvent now lets the close through,
    // and the window is deleted after it.
    if (_close_after_export)
        close();
}

void ReportWindow::closeEvent(QCloseEvent *event)
{
    // The PDF is drawn from this window: closed meanwhile, the export stops first and the window
    // closes after it.
    if (_export) {
        // Only asks the export to stop. save_pdf is still running further up the call stack and
        // closes the window itself once write returns.
        _export->cancel();
        _close_after_export = true;
        // Accepting the event here would have the window deleted while write may still draw its
        // chart.
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}
