/*
 * Shows the tasks of one day as a list of cards, with buttons to change the day, counters, and
 * drag and drop to reorder. A change of day goes through show_day, which sets the day in _days and
 * then has load_tasks read it through _cards; day_card turns each stored row into the card's text
 * and state. A drop moves the row in the model first, then order_changed leads to save_order,
 * which writes the new order. _shown_date remembers the last day read successfully, so a failed
 * read can return to it. The widgets must be built before the first layout pass and the first
 * load, as the constructor's order ensures.
 */
#include "views/task_list.h"

#include "forms/messages.h"
#include "store/change_notice.h"
#include "store/clock.h"
#include "store/connection.h"
#include "store/day_lists.h"
#include "store/task_writes.h"
#include "store/vocabulary.h"
#include "ui/palette.h"
#include "ui/reading_button.h"
#include "ui/window_sizing.h"
#include "views/card_access.h"
#include "views/card_shortcuts.h"
#include "views/list_setup.h"
#include "views/symbol_icon.h"
#include "views/task_card_delegate.h"
#include "views/task_list_model.h"
#include "views/undo_strip.h"

#include <QCursor>
#include <QDrag>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>
#include <exception>

namespace {

// One of the view's two layouts.
struct Layout {
    int banner_height;
    int title_font_px;
    int nav_height;
    int nav_width;          // previous and next day
    int today_width;
    int date_font_px;
    int counter_font_px;
    QMargins bar_margins;
    int bar_spacing;
    int list_side_margin;
    int bottom_height;
    int bottom_min_width;
    int bottom_max_width;
    int bottom_spacing;
};

// The banner's drawing: a pale band, three soft curves and eight dots. A curve's points have their
// x as a fraction of the width, its ends moved a few pixels past the edges, and their y in
// pixels; a dot is placed by fractions of the width and the height.
struct Banner {
    struct Curve {
        // The four points of a cubic Bézier curve: it starts and ends at the outer two and is only
        // pulled towards `first` and `second`, without having to pass through them.
        QPointF start, first, second, end;
        qreal start_shift;
        qreal end_shift;
        int alpha;
    };
    QColor fill;
    QColor curve_colour;   // its alpha is each curve's own
    qreal curve_width;
    Curve curves[3];
    QColor dot_colour;
    qreal dot_radius;
    QPointF dots[8];
    QColor bottom_line;
};

// The view's numbers and colours: its two layouts and what both share.
struct Shape {
    Layout wide;
    Layout compact;
    QMargins main_margins;
    QMargins banner_margins;
    int navigation_spacing;
    int bar_to_list;            // the space between the control bar and the list
    QMargins list_viewport_margins;
    int list_spacing;
    QMargins bottom_margins;
    Banner banner;
};

// This constant is filled during static initialisation, normally before main runs, so
// palette::colour must work without anything that main sets up.
const Shape shape{
    .wide = {.banner_height = 96,
             .title_font_px = 29,
             .nav_height = 42,
             .nav_width = 118,
             .today_width = 112,
             .date_font_px = 19,
             .counter_font_px = 13,
             .bar_margins = {18, 10, 18, 10},
             .bar_spacing = 12,
             .list_side_margin = 28,
             .bottom_height = 42,
             .bottom_min_width = 165,
             .bottom_max_width = 190,
             .bottom_spacing = 12},
    .compact = {.banner_height = 76,
                .title_font_px = 24,
                .nav_height = 36,
                .nav_width = 102,
                .today_width = 98,
                .date_font_px = 16,
                .counter_font_px = 11,
                .bar_margins = {12, 7, 12, 7},
                .bar_spacing = 8,
                .list_side_margin = 18,
                .bottom_height = 36,
                .bottom_min_width = 145,
                .bottom_max_width = 165,
                .bottom_spacing = 10},
    .main_margins = {0, 0, 0, 10},
    .banner_margins = {16, 8, 16, 8},
    .navigation_spacing = 8,
    .bar_to_list = 10,
    .list_viewport_margins = {0, 1, 0, 0},
    .list_spacing = 3,
    .bottom_margins = {0, 8, 0, 0},
    .banner = {.fill = palette::colour("soft_ground"),
               .curve_colour = palette::colour("day_banner_curve"),
               .curve_width = 1.2,
               .curves = {{{0, 70}, {0.24, 25}, {0.38, 82}, {0.55, 35}, -20, 0, 34},
                          {{0.43, 75}, {0.64, 18}, {0.77, 82}, {1, 42}, 0, 30, 24},
                          {{0, 38}, {0.18, 86}, {0.30, 16}, {0.49, 62}, -10, 0, 18}},
               .dot_colour = palette::colour("day_banner_dot"),
               .dot_radius = 3.2,
               .dots = {{0.08, 0.63}, {0.16, 0.31}, {0.27, 0.71}, {0.35, 0.28},
                        {0.67, 0.30}, {0.76, 0.70}, {0.86, 0.34}, {0.94, 0.61}},
               .bottom_line = palette::colour("day_banner_line")},
};

} // namespace

const form_parts::WindowSizing TaskList::sizing{
    .size_rule = {.width_percent = 92, .max_width = 1400, .height_percent = 90, .max_height = 900,
                  .fallback = {1180, 760}},
    .compact_below = {.width = 1250, .height = 800},
    .minimum_size = {820, 560}};

namespace {

// The white ground and the list's look are the application style sheet's.
const char *const window_style = R"(
QLabel#calendarTitle { background: transparent; color: @day_title; font-weight: 800; }
QFrame#calendarControlBar { background: @control_bar; border: none;
    border-top: 1px solid @control_bar_line; border-bottom: 1px solid @control_bar_line; }
QPushButton#calendarNavButton { background: @card; color: @label; border: 1px solid @light_button_edge;
    border-radius: 9px; padding: 6px 14px; font-weight: 600; }
QPushButton#calendarNavButton:hover { background: @hover; border-color: @light_button_hover_edge; }
QPushButton#calendarTodayButton { background: @card; color: @label; border: 1px solid @day_today_edge;
    border-radius: 9px; padding: 6px 14px; font-weight: 700; }
QPushButton#calendarTodayButton:hover { background: @hover_strong; border-color: @day_today_hover_edge; }
QLabel#calendarDateLabel { color: @label; background: transparent; font-weight: 800; }
QLabel#calendarCounterLabel { color: @day_counter; background: transparent; font-weight: 700; }
QPushButton#calendarPrimaryBottom { background: @strong; color: @card; border: none; border-radius: 9px;
    padding: 7px 18px; font-weight: 700; }
QPushButton#calendarPrimaryBottom:hover { background: @day_primary_hover; }
QPushButton#calendarSecondaryBottom { background: @card; color: @secondary; border: 1px solid @secondary_edge;
    border-radius: 9px; padding: 7px 18px; font-weight: 700; }
QPushButton#calendarSecondaryBottom:hover { background: @hover; }
)";

// The position is the number that weekday() returns, so Saturday must stay at 0 and Friday at 6;
// get_weekday_name looks the name up by it.
const QStringList weekday_names = {QStringLiteral("شنبه"),      QStringLiteral("یکشنبه"),
                                   QStringLiteral("دوشنبه"),    QStringLiteral("سه‌شنبه"),
                                   QStringLiteral("چهارشنبه"),  QStringLiteral("پنج‌شنبه"),
                                   QStringLiteral("جمعه")};

using view_parts::card_separator;

// Builds the card as lines joined by newlines, in a fixed order: title, type, letter or event
// details, dates, description, status. Lines with nothing to say are left out, but title, type and
// status are there on every card. `todays_list` tells whether the shown day is `today`; without it
// no card counts as overdue.
TaskCard day_card(const TaskRow &row, bool todays_list, const QString &today)
{
    const QString &type = row.task_type;
    const QString &status = row.status;
    const QString &follow = row.next_follow_date;
    const bool done = status == task_status::done;
    const bool event = is_event_type(type);
    // The dates are compared as text, which matches calendar order only while both are written
    // year first with zero-padded parts. A follow-up dated today is not overdue yet, since the
    // test is strictly less. Without the check for an empty date, a task with no follow-up would
    // sort before today and count as overdue.
    const bool overdue = todays_list && !event && !done && !follow.isEmpty() && follow < today;

    // The first match wins, so a finished meeting shows the tick and not the meeting's symbol. The
    // last symbol serves all remaining types.
    const QString marker = done                          ? QStringLiteral("✓")
                           : overdue                     ? QStringLiteral("●")
                           : type == task_type::meeting  ? QStringLiteral("👥")
                           : type == task_type::webinar  ? QStringLiteral("◷")
                                                         : QStringLiteral("📌");
    QStringList lines{marker + QStringLiteral("  ") + row.title};

    QString type_line = QStringLiteral("نوع: ") + (type.isEmpty() ? QStringLiteral("-") : type);
    if (!row.sender.isEmpty())
        type_line += card_separator + QStringLiteral("شخص مرتبط: ") + row.sender;
    lines << type_line;

    const auto joined = [](const QStringList &parts) { return parts.join(card_separator); };
    if (type == task_type::letter) {
        QStringList parts;
        if (!row.letter_number.isEmpty())
            parts << QStringLiteral("شماره/شناسه نامه: ") + row.letter_number;
        if (!row.letter_date.isEmpty())
            parts << QStringLiteral("تاریخ نامه: ") + row.letter_date;
        // The line is added only when it has a part, so a letter with neither number nor date
        // leaves no blank line in the card. The event and date lines below follow the same rule.
        if (!parts.isEmpty())
            lines << joined(parts);
    }
    if (event) {
        QStringList parts;
        // There are only two labels: an event that is not a meeting gets the webinar's.
        if (!row.event_date.isEmpty())
            parts << (type == task_type::meeting ? QStringLiteral("تاریخ جلسه: ") : QStringLiteral("تاریخ وبینار: "))
                         + row.event_date;
        if (!row.event_time.isEmpty())
            parts << QStringLiteral("ساعت: ") + row.event_time;
        if (!parts.isEmpty())
            lines << joined(parts);
    }
    QStringList date_parts;
    // A done task shows only when it was finished; its deadline and follow-up no longer matter. An
    // event that is not done gets nothing here, because its date and time already have their own
    // line.
    if (done) {
        if (!row.done_date.isEmpty())
            date_parts << QStringLiteral("انجام در: ") + row.done_date;
    } else if (!event) {
        if (!row.deadline.isEmpty())
            date_parts << QStringLiteral("مهلت نهایی: ") + row.deadline;
        // The same follow-up date is worded in one of two ways, never both: with today the 10th, a
        // follow-up on the 8th reads as overdue since the 8th, and one on the 10th as a plain
        // follow-up.
        if (overdue)
            date_parts << QStringLiteral("عقب‌افتاده از: ") + follow;
        else if (!follow.isEmpty())
            date_parts << QStringLiteral("پیگیری: ") + follow;
        // The follow-up's hour, as an event's time is shown.
        if (!row.follow_time.isEmpty())
            date_parts << QStringLiteral("ساعت پیگیری: ") + row.follow_time;
    }
    if (!date_parts.isEmpty())
        lines << joined(date_parts);

    // Trimming first means a description of blanks alone adds no line. Inner newlines become
    // spaces because a newline separates the card's own lines. The text is copied since replace
    // changes the string it is called on.
    if (const QString description = row.description.trimmed(); !description.isEmpty())
        lines << QStringLiteral("توضیحات: ") + QString(description).replace(QLatin1Char('\n'), QLatin1Char(' '));

    // Done wins over overdue, and overdue over the stored status, so a waiting task whose
    // follow-up has passed reads as overdue. An empty status is shown as open.
    lines << (done      ? QStringLiteral("وضعیت: انجام شد")
              : overdue ? QStringLiteral("وضعیت: عقب‌افتاده")
                        : QStringLiteral("وضعیت: ") + (status.isEmpty() ? task_status::open : status));

    // The state comes from the same two flags as the wording, so the card's look and its text
    // cannot disagree.
    return {lines.join(QLatin1Char('\n')), card_state_for(done, overdue, status)};
}

} // namespace

// ---------------------------------------------------------------------------------------------

CalendarHeader::CalendarHeader(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("calendarHeader"));
    // A starting height only; TaskList::apply_shape sets the height of the chosen layout.
    setFixedHeight(shape.wide.banner_height);
}

void CalendarHeader::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal w = width();
    const qreal h = height();
    const Banner &banner = shape.banner;
    painter.fillRect(rect(), banner.fill);

    painter.setBrush(Qt::NoBrush);
    // Scales x by the width and leaves y in pixels, so the curves stretch sideways with the window
    // but keep their height. On a banner 1000 wide, {0.24, 25} becomes (240, 25).
    const auto at = [w](const QPointF &point, qreal shift = 0) { return QPointF(point.x() * w + shift, point.y()); };
    for (const Banner::Curve &curve : banner.curves) {
        // Only the ends take a shift. At 1000 wide the first curve starts at 0 * 1000 - 20 = -20
        // and the second ends at 1 * 1000 + 30 = 1030, so neither line's tip shows at the edge.
        QPainterPath path(at(curve.start, curve.start_shift));
        path.cubicTo(at(curve.first), at(curve.second), at(curve.end, curve.end_shift));
        // A copy, because the shared colour is constant and each curve sets its own alpha on it.
        QColor colour = banner.curve_colour;
        colour.setAlpha(curve.alpha);
        QPen pen(colour);
        pen.setWidthF(banner.curve_width);
        painter.setPen(pen);
        painter.drawPath(path);
    }

    // Without this the dots would be outlined with the last curve's pen.
    painter.setPen(Qt::NoPen);
    painter.setBrush(banner.dot_colour);
    // Both coordinates are fractions here, unlike the curves': the first dot, {0.08, 0.63}, lands
    // at (80, 60.48) on a banner of 1000 by 96.
    for (const QPointF &dot : banner.dots)
        painter.drawEllipse(QPointF(dot.x() * w, dot.y() * h), banner.dot_radius, banner.dot_radius);

    painter.setPen(QPen(banner.bottom_line, 1));
    // One pixel up from the height, since y = h already lies outside the widget.
    painter.drawLine(QPointF(0, h - 1), QPointF(w, h - 1));
}

// ---------------------------------------------------------------------------------------------

CustomListWidget::CustomListWidget(QWidget *parent) : QListView(parent)
{
    setViewportMargins(shape.list_viewport_margins);
}

// Gives the place to insert before, from 0 to the row count, counted while the dragged card is
// still in its old row. The upper half of a card means before it and the lower half after it: over
// row 2 the result is 2 or 3. A point over no card means the end of the list.
int CustomListWidget::drop_row(const QPoint &position) const
{
    const QModelIndex over = indexAt(position);
    if (!over.isValid())
        return model()->rowCount();
    const QRect rect = visualRect(over);
    return position.y() < rect.center().y() ? over.row() : over.row() + 1;
}

void CustomListWidget::startDrag(Qt::DropActions)
{
    // The drop moves the row itself (move_current_to), so the drag only carries it: unlike the
    // base class's, it removes nothing from the list when it ends.
    const QModelIndex dragged = currentIndex();
    // The model withholds the drag flag from done cards and from the placeholder row, so neither
    // starts a drag.
    if (!dragged.isValid() || !(model()->flags(dragged) & Qt::ItemIsDragEnabled))
        return;
    // The list is the drag's source, which is what dropEvent compares with to recognise its own
    // drag. Qt deletes the object once the drag is over, so it must be on the heap.
    auto *drag = new QDrag(this);
    // A drag needs some data to start, but the drop does not read it: move_current_to goes by the
    // current row.
    drag->setMimeData(model()->mimeData({dragged}));
    const QRect card = visualRect(dragged);
    drag->setPixmap(viewport()->grab(card));
    // Keeps the picture under the pointer where the card was grabbed: with the pointer at (60,
    // 130) and the card's corner at (10, 100), the hot spot is (50, 30).
    drag->setHotSpot(viewport()->mapFromGlobal(QCursor::pos()) - card.topLeft());
    // Blocks until the drag ends. The result is not needed, because dropEvent has already done the
    // move by then.
    drag->exec(Qt::MoveAction, Qt::MoveAction);
}

void CustomListWidget::dropEvent(QDropEvent *event)
{
    // The source is tested first, so a drag from another widget is turned away before it could
    // move this list's current card.
    if (event->source() != this || !move_current_to(event->position().toPoint())) {
        event->ignore();
        return;
    }
    // The base class's handler is not called: the model has already moved the row, and the default
    // handling would try to move it again from the drag's data.
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

bool CustomListWidget::move_current_to(const QPoint &position)
{
    auto *cards = qobject_cast<TaskListModel *>(model());
    const QModelIndex dragged = currentIndex();
    // move_card takes the place as counted before the move: dropping row 1 on the lower half of
    // row 2 passes 3, and the card ends up in row 2. A drop that leaves the card where it was also
    // succeeds, so the order is saved then too.
    if (!cards || !dragged.isValid() || !cards->move_card(dragged.row(), drop_row(position)))
        return false;
    emit order_changed();
    return true;
}

// ---------------------------------------------------------------------------------------------

TaskList::TaskList()
    : _days([this](const DayCounts &counts) { show_counts(counts); }),
      _layout(this, sizing, [this](bool compact) { apply_shape(compact); }),
      _actions(this, [this](int task_id) { show_change(task_id); })
{
    // The order matters. set_up_window makes main_layout, the build steps add to it from top to
    // bottom, and the signals and shortcuts need the widgets those steps create.
    set_up_window();
    build_banner();
    build_control_bar();
    build_list();
    build_bottom_row();
    connect_signals();
    add_shortcuts();
    // apply_shape touches widgets from all the build steps, so the layout may start only after
    // them.
    _layout.start();
    // Comes last because it uses _cards, made in build_list, and writes to the labels of the
    // control bar.
    load_tasks();
}

TaskList::~TaskList() = default;

void TaskList::set_up_window()
{
    // The window must be created with new, and a pointer to it is dead once it has closed.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("تقویم کارها"));
    // Horizontal layouts now fill from the right, so the widget added first stands rightmost.
    setLayoutDirection(Qt::RightToLeft);
    setStyleSheet(palette::style(window_style));

    main_layout = new QVBoxLayout(this);
    main_layout->setContentsMargins(shape.main_margins);
    // No general spacing: the gaps between the sections are set one by one, by bar_to_list and the
    // margins of the bottom row.
    main_layout->setSpacing(0);
}

void TaskList::build_banner()
{
    // Widgets are made without a parent here and in the steps below; adding them to a layout of
    // this window gives them one, and with it an owner.
    header_banner = new CalendarHeader;
    auto *banner_layout = new QVBoxLayout(header_banner);
    banner_layout->setContentsMargins(shape.banner_margins);
    page_title = new QLabel(QStringLiteral("تقویم کارها"));
    page_title->setObjectName(QStringLiteral("calendarTitle"));
    page_title->setAlignment(Qt::AlignCenter);
    // Equal stretches above and below keep the title centred whatever height the layout gives the
    // banner.
    banner_layout->addStretch();
    banner_layout->addWidget(page_title);
    banner_layout->addStretch();
    main_layout->addWidget(header_banner);
}

void TaskList::build_control_bar()
{
    control_bar = new QFrame;
    control_bar->setObjectName(QStringLiteral("calendarControlBar"));
    control_bar_layout = new QHBoxLayout(control_bar);

    auto *navigation = new QHBoxLayout;
    navigation->setContentsMargins(0, 0, 0, 0);
    navigation->setSpacing(shape.navigation_spacing);
    // Each arrow points away from today, out of the bar: the previous day's to the right.
    auto *previous = new ReadingButton(QStringLiteral("روز قبل  ›"));
    previous->set_laid_as_written(true);
    prev_button = previous;
    prev_button->setObjectName(QStringLiteral("calendarNavButton"));
    today_button = new ReadingButton(QStringLiteral("📅  امروز"));
    today_button->setObjectName(QStringLiteral("calendarTodayButton"));
    today_button->setToolTip(QStringLiteral("بازگشت به تاریخ امروز"));
    auto *next = new ReadingButton(QStringLiteral("‹  روز بعد"));
    next->set_laid_as_written(true);
    next_button = next;
    next_button->setObjectName(QStringLiteral("calendarNavButton"));
    navigation->addWidget(prev_button);
    navigation->addWidget(today_button);
    navigation->addWidget(next_button);
    navigation->addStretch();

    auto *counters = new QHBoxLayout;
    counter_label = new QLabel;
    counter_label->setObjectName(QStringLiteral("calendarCounterLabel"));
    counter_label->setTextFormat(Qt::PlainText);
    counter_label->setAlignment(Qt::AlignCenter);
    counters->addWidget(counter_label);

    auto *date_box = new QHBoxLayout;
    date_label = new QLabel;
    date_label->setObjectName(QStringLiteral("calendarDateLabel"));
    date_label->setTextFormat(Qt::PlainText);
    date_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The stretch comes first and pushes the date to the far end of its section, the left side in
    // this right-to-left window.
    date_box->addStretch();
    date_box->addWidget(date_label);

    // Equal stretch factors share the bar's width among the three sections, which keeps the
    // counters in the middle.
    control_bar_layout->addLayout(navigation, 1);
    control_bar_layout->addLayout(counters, 1);
    control_bar_layout->addLayout(date_box, 1);
    main_layout->addWidget(control_bar);
    main_layout->addSpacing(shape.bar_to_list);
}

void TaskList::build_list()
{
    list_container = new QWidget;
    list_layout = new QVBoxLayout(list_container);
    task_list = new CustomListWidget;
    task_list->setObjectName(QStringLiteral("calendarTaskList"));
    task_list->setAccessibleName(QStringLiteral("کارهای روز"));
    task_list->setDragDropMode(QAbstractItemView::InternalMove);
    task_list->setSpacing(shape.list_spacing);
    // The text is the single row shown when the day turns out to have no tasks, and `true` lets
    // the cards be dragged. The window owns the model.
    task_model = new TaskListModel(QStringLiteral("کاری برای این روز وجود ندارد"), true, this);
    task_delegate = view_parts::set_up_card_list(task_list, task_model, day_view_look);
    // A list that cannot be read keeps what it showed, and the user is told why it did not change.
    _cards.emplace(task_list, task_model, [this](const QString &text) { show_read_failed(this, text); });
    // The cards' actions without the mouse: their menu, their keys and a screen reader.
    new CardAccess(task_list, view_card_actions,
                   [this](CardAction action, int task_id) { handle_card_action(action, task_id); });
    list_layout->addWidget(task_list);
    // The only section with a stretch factor, so the list takes the height the others leave.
    main_layout->addWidget(list_container, 1);
    main_layout->addWidget(_actions.undo_strip());
}

void TaskList::build_bottom_row()
{
    bottom_layout = new QHBoxLayout;
    bottom_layout->setContentsMargins(shape.bottom_margins);
    refresh_button = new ReadingButton(QStringLiteral("⟳  بروزرسانی"));
    refresh_button->setObjectName(QStringLiteral("calendarSecondaryBottom"));
    new_task_button = new ReadingButton(QStringLiteral("＋  ثبت کار جدید"));
    new_task_button->setObjectName(QStringLiteral("calendarPrimaryBottom"));
    // No installed font has the full-width plus: it is drawn, in the button's white.
    const QColor white = palette::colour("card");
    view_parts::put_symbol(new_task_button, QStringLiteral("plus"), QStringLiteral("ثبت کار جدید"), white, white,
                           QSize(14, 14));
    bottom_layout->addStretch();
    bottom_layout->addWidget(refresh_button);
    bottom_layout->addWidget(new_task_button);
    bottom_layout->addStretch();
    main_layout->addLayout(bottom_layout);
}

void TaskList::connect_signals()
{
    connect(prev_button, &QPushButton::clicked, this, &TaskList::previous_day);
    connect(today_button, &QPushButton::clicked, this, &TaskList::go_today);
    connect(next_button, &QPushButton::clicked, this, &TaskList::next_day);
    connect(refresh_button, &QPushButton::clicked, this, &TaskList::load_tasks);
    connect(new_task_button, &QPushButton::clicked, this, &TaskList::open_new_task);
    connect(task_delegate, &TaskItemDelegate::action_requested, this, &TaskList::handle_card_action);
    // Signal and slot live in the same thread, so the order is saved before move_current_to
    // returns.
    connect(task_list, &CustomListWidget::order_changed, this, &TaskList::save_order);
    connect(task_list, &QAbstractItemView::doubleClicked, this, &TaskList::open_detail);
}

void TaskList::add_shortcuts()
{
    view_parts::add_card_shortcuts(
        this, task_list, [this] { open_selected_detail(); }, [this] { open_new_task(); }, [this] { load_tasks(); });
}

void TaskList::apply_responsive_layout() { _layout.run(); }

// Called by _layout with the outcome of its compact rule. It sets the same properties for both
// layouts, so switching back leaves nothing over from the other one.
void TaskList::apply_shape(bool compact)
{
    const Layout &layout = compact ? shape.compact : shape.wide;

    header_banner->setFixedHeight(layout.banner_height);
    // The labels' colours and weights are the window's; their sizes follow the layout.
    const QString font_size = QStringLiteral("font-size: %1px;");
    page_title->setStyleSheet(font_size.arg(layout.title_font_px));
    for (QPushButton *button : {prev_button, next_button}) {
        button->setMinimumHeight(layout.nav_height);
        button->setMinimumWidth(layout.nav_width);
    }
    today_button->setMinimumHeight(layout.nav_height);
    today_button->setMinimumWidth(layout.today_width);
    date_label->setStyleSheet(font_size.arg(layout.date_font_px));
    counter_label->setStyleSheet(font_size.arg(layout.counter_font_px));
    control_bar_layout->setContentsMargins(layout.bar_margins);
    control_bar_layout->setSpacing(layout.bar_spacing);
    list_layout->setContentsMargins(layout.list_side_margin, 0, layout.list_side_margin, 0);
    for (QPushButton *button : {refresh_button, new_task_button}) {
        button->setMinimumHeight(layout.bottom_height);
        button->setMinimumWidth(layout.bottom_min_width);
        button->setMaximumWidth(layout.bottom_max_width);
    }
    bottom_layout->setSpacing(layout.bottom_spacing);

    // Done last, since the side margins set above change the width available to the cards.
    view_parts::relayout_cards(task_list);
}

// Reads the current day again and shows it. When the read fails it returns early, leaving the old
// rows, date and counters together on screen.
void TaskList::load_tasks()
{
    const QString day = current_date().to_string();
    const QString today = app_clock::today_string();
    // Captured by value because the model keeps this function and calls it for rows it reads
    // later, long after this method has returned. Those rows are therefore judged by the same
    // `today` as the first ones.
    const auto make_card = [todays_list = day == today, today](const TaskRow &row) {
        return day_card(row, todays_list, today);
    };
    // The same day read again keeps its place; another day starts at its top.
    if (!_cards->show([&] { return day_view_list(day, today); }, make_card, _shown_date == current_date()))
        return;
    // Set only after a successful read, as show_day relies on it to go back. Before the first one
    // it is empty and equals no day, so the first list starts at its top.
    _shown_date = current_date();
    update_date_label();
    update_counters();
}

// Receives the id of a changed task from _actions and does the least work that fits: nothing
// during this view's own save, a full reload for several tasks, otherwise a refresh of one card.
// When refresh returns no change, the counters stay as they are.
void TaskList::show_change(int task_id)
{
    // This view's own save of the order: the list already shows it.
    if (_saving_order)
        return;
    if (task_id == ChangeNotice::several_tasks) {
        load_tasks();
        return;
    }
    // One task changed: only its card moves, and the counters follow it.
    if (const std::optional<TaskListModel::CardChange> change = _cards->refresh(task_id))
        _days.follow(*change);
}

QString TaskList::get_weekday_name() const
{
    const int weekday = current_date().weekday();
    // The bounds check gives an empty name for a number outside 0 to 6, where at() would abort in
    // a debug build.
    return weekday >= 0 && weekday < weekday_names.size() ? weekday_names.at(weekday) : QString();
}

void TaskList::update_date_label()
{
    date_label->setText(QStringLiteral("📅  %1  %2").arg(get_weekday_name(), current_date().to_string()));
}

// The result does not come back here: _days passes it to show_counts through the function given in
// the constructor.
void TaskList::update_counters() { _days.count(); }

void TaskList::show_counts(const DayCounts &counts)
{
    counter_label->setText(QStringLiteral("● عقب‌افتاده: %1    │    📌 کارهای روز: %2    │    ✓ انجام‌شده: %3")
                               .arg(counts.overdue)
                               .arg(counts.due)
                               .arg(counts.done));
}

void TaskList::show_day(const JalaliDate &day)
{
    // The day must be set before loading, because load_tasks takes it from current_date(). If the
    // read then fails, the day is put back: with the 10th on screen and the 11th unreadable, the
    // next press on the forward button tries the 11th again and not the 12th. When nothing has
    // been shown yet there is no day to return to, and the new one stays.
    _days.set_day(day);
    load_tasks();
    // A day whose tasks could not be read is not shown: the view stays on the one it shows.
    if (_cards->load_failed() && _shown_date)
        _days.set_day(*_shown_date);
}

void TaskList::previous_day() { show_day(_days.day_before()); }

void TaskList::next_day() { show_day(_days.day_after()); }

// The clock is read at each press, so a window left open past midnight goes to the new day.
void TaskList::go_today() { show_day(app_clock::today()); }

void TaskList::handle_card_action(CardAction action, int task_id) { _actions.handle(action, task_id); }

void TaskList::open_followup(int task_id) { _actions.open_followup(task_id); }

void TaskList::mark_task_done(int task_id) { _actions.mark_task_done(task_id); }

void TaskList::open_detail(const QModelIndex &row) { _actions.open_detail(row); }

void TaskList::open_selected_detail() { _actions.open_selected_detail(task_list); }

void TaskList::open_new_task() { _actions.open_new_task(current_date().to_string()); }

void TaskList::save_order()
{
    // Every task of the list, the rows not read yet after the shown ones, in one commit: a failure
    // stores none of it, and the list keeps the order the user made until the next reload.
    WriteReport report;
    const bool saved = run_write(this, [&] {
        // shown_order may have to read the rest of the list from the store, so it is called inside
        // run_write, together with the save that depends on it.
        const QList<ShownPriority> rows = task_model->shown_order();
        // While this is set, show_change ignores the notices that the save sends out, which would
        // otherwise reload a list that is already right. The flag is restored when the block is
        // left, also by an exception, so later changes get through again.
        const QScopedValueRollback saving(_saving_order, true);
        ::save_order(rows, &report);
    });
    if (!saved)
        return;
    // Gives the rows in the model the priorities just stored, falling by one per row, and lets
    // further reading go on after the last of them. It must not run after a failed save: the
    // model's priorities would then differ from the stored ones, and a refreshed card would be put
    // in the wrong place.
    task_model->order_saved();
    _actions.offer_undo(undo_texts::reordered, report.undo);
}
