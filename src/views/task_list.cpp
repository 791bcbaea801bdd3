#include "views/task_list.h"

#include "calendar/reading_button.h"
#include "forms/form_parts.h"
#include "forms/messages.h"
#include "store/clock.h"
#include "store/connection.h"
#include "store/day_rules.h"
#include "store/task_writes.h"
#include "store/vocabulary.h"
#include "views/task_card_delegate.h"
#include "views/view_parts.h"

#include <QCursor>
#include <QDrag>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>
#include <exception>

namespace {

// One of the view's two layouts.
struct Shape {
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

const Shape wide_shape{
    .banner_height = 96,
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
    .bottom_spacing = 12,
};

const Shape compact_shape{
    .banner_height = 76,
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
    .bottom_spacing = 10,
};

} // namespace

const form_parts::WindowSizing TaskList::sizing{
    .size_rule = {.width_percent = 92, .max_width = 1400, .height_percent = 90, .max_height = 900,
                  .fallback = {1180, 760}},
    .compact_below = {.width = 1250, .height = 800},
    .minimum_size = {820, 560}};

namespace {

const char *const window_style = R"(
QWidget { background: #FFFFFF; }
QFrame#calendarControlBar { background: #FBFDFF; border: none;
    border-top: 1px solid #E2ECF7; border-bottom: 1px solid #E2ECF7; }
QPushButton#calendarNavButton { background: #FFFFFF; color: #173B63; border: 1px solid #BFD6EE;
    border-radius: 9px; padding: 6px 14px; font-weight: 600; }
QPushButton#calendarNavButton:hover { background: #EEF6FF; border-color: #80AFE0; }
QPushButton#calendarTodayButton { background: #FFFFFF; color: #173B63; border: 1px solid #A9CAE9;
    border-radius: 9px; padding: 6px 14px; font-weight: 700; }
QPushButton#calendarTodayButton:hover { background: #EAF4FF; border-color: #6FA5DA; }
QLabel#calendarDateLabel { color: #173B63; background: transparent; font-size: 19px; font-weight: 800; }
QLabel#calendarCounterLabel { color: #365775; background: transparent; font-size: 13px; font-weight: 700; }
QListWidget#calendarTaskList { background: #FFFFFF; border: none; outline: none; }
QPushButton#calendarPrimaryBottom { background: #166CC4; color: #FFFFFF; border: none; border-radius: 9px;
    padding: 7px 18px; font-weight: 700; }
QPushButton#calendarPrimaryBottom:hover { background: #0E5CAD; }
QPushButton#calendarSecondaryBottom { background: #FFFFFF; color: #1E5F9C; border: 1px solid #8EB7DF;
    border-radius: 9px; padding: 7px 18px; font-weight: 700; }
QPushButton#calendarSecondaryBottom:hover { background: #EEF6FF; }
)";

const QStringList weekday_names = {QStringLiteral("شنبه"),      QStringLiteral("یکشنبه"),
                                   QStringLiteral("دوشنبه"),    QStringLiteral("سه‌شنبه"),
                                   QStringLiteral("چهارشنبه"),  QStringLiteral("پنج‌شنبه"),
                                   QStringLiteral("جمعه")};

using view_parts::Card;
using view_parts::text_of;
using view_parts::card_separator;

Card day_card(const QSqlRecord &row, bool todays_list, const QString &today)
{
    const QString type = text_of(row, "task_type");
    const QString status = text_of(row, "status");
    const QString sender = text_of(row, "sender");
    const QString follow = text_of(row, "next_follow_date");
    const bool done = status == task_status::done;
    const bool event = is_event_type(type);
    const bool overdue = todays_list && !event && !done && !follow.isEmpty() && follow < today;

    const QString marker = done                          ? QStringLiteral("✓")
                           : overdue                     ? QStringLiteral("●")
                           : type == task_type::meeting  ? QStringLiteral("👥")
                           : type == task_type::webinar  ? QStringLiteral("◷")
                                                         : QStringLiteral("📌");
    QStringList lines{marker + QStringLiteral("  ") + text_of(row, "title")};

    QString type_line = QStringLiteral("نوع: ") + (type.isEmpty() ? QStringLiteral("-") : type);
    if (!sender.isEmpty())
        type_line += card_separator + QStringLiteral("شخص مرتبط: ") + sender;
    lines << type_line;

    const auto joined = [](const QStringList &parts) { return parts.join(card_separator); };
    if (type == task_type::letter) {
        QStringList parts;
        if (const QString number = text_of(row, "letter_number"); !number.isEmpty())
            parts << QStringLiteral("شماره/شناسه نامه: ") + number;
        if (const QString date = text_of(row, "letter_date"); !date.isEmpty())
            parts << QStringLiteral("تاریخ نامه: ") + date;
        if (!parts.isEmpty())
            lines << joined(parts);
    }
    if (event) {
        QStringList parts;
        if (const QString date = text_of(row, "event_date"); !date.isEmpty())
            parts << (type == task_type::meeting ? QStringLiteral("تاریخ جلسه: ") : QStringLiteral("تاریخ وبینار: ")) +
                         date;
        if (const QString time = text_of(row, "event_time"); !time.isEmpty())
            parts << QStringLiteral("ساعت: ") + time;
        if (!parts.isEmpty())
            lines << joined(parts);
    }
    QStringList date_parts;
    if (done) {
        if (const QString done_date = text_of(row, "done_date"); !done_date.isEmpty())
            date_parts << QStringLiteral("انجام در: ") + done_date;
    } else if (!event) {
        if (const QString deadline = text_of(row, "deadline"); !deadline.isEmpty())
            date_parts << QStringLiteral("مهلت نهایی: ") + deadline;
        if (overdue)
            date_parts << QStringLiteral("عقب‌افتاده از: ") + follow;
        else if (!follow.isEmpty())
            date_parts << QStringLiteral("پیگیری: ") + follow;
    }
    if (!date_parts.isEmpty())
        lines << joined(date_parts);

    if (const QString description = text_of(row, "description").trimmed(); !description.isEmpty())
        lines << QStringLiteral("توضیحات: ") + QString(description).replace(QLatin1Char('\n'), QLatin1Char(' '));

    lines << (done      ? QStringLiteral("وضعیت: انجام شد")
              : overdue ? QStringLiteral("وضعیت: عقب‌افتاده")
                        : QStringLiteral("وضعیت: ") + (status.isEmpty() ? task_status::open : status));

    const QString state = done                            ? card_state::done
                          : overdue                       ? card_state::overdue
                          : status == task_status::waiting ? card_state::waiting
                                                          : card_state::open;
    return {lines.join(QLatin1Char('\n')), state};
}

// The day's tasks, read the same way by the list and by its counters. A NULL status is a task
// not done, as everywhere else in the program.
constexpr auto not_done = day_rules::NullStatus::not_done;

} // namespace

// ---------------------------------------------------------------------------------------------

CalendarHeader::CalendarHeader(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("calendarHeader"));
    setFixedHeight(wide_shape.banner_height);
}

void CalendarHeader::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal w = width();
    const qreal h = height();
    painter.fillRect(rect(), QColor(0xF6, 0xFA, 0xFF));

    struct Curve {
        QPointF start, first, second, end;
        int alpha;
    };
    const Curve curves[] = {
        {{-20, 70}, {0.24 * w, 25}, {0.38 * w, 82}, {0.55 * w, 35}, 34},
        {{0.43 * w, 75}, {0.64 * w, 18}, {0.77 * w, 82}, {w + 30, 42}, 24},
        {{-10, 38}, {0.18 * w, 86}, {0.30 * w, 16}, {0.49 * w, 62}, 18},
    };
    painter.setBrush(Qt::NoBrush);
    for (const Curve &curve : curves) {
        QPainterPath path(curve.start);
        path.cubicTo(curve.first, curve.second, curve.end);
        QPen pen(QColor(91, 155, 235, curve.alpha));
        pen.setWidthF(1.2);
        painter.setPen(pen);
        painter.drawPath(path);
    }

    const QPointF dots[] = {{0.08, 0.63}, {0.16, 0.31}, {0.27, 0.71}, {0.35, 0.28},
                            {0.67, 0.30}, {0.76, 0.70}, {0.86, 0.34}, {0.94, 0.61}};
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(90, 155, 235, 42));
    for (const QPointF &dot : dots)
        painter.drawEllipse(QPointF(dot.x() * w, dot.y() * h), 3.2, 3.2);

    painter.setPen(QPen(QColor(0xD9, 0xE9, 0xFB), 1));
    painter.drawLine(QPointF(0, h - 1), QPointF(w, h - 1));
}

// ---------------------------------------------------------------------------------------------

CustomListWidget::CustomListWidget(QWidget *parent) : QListWidget(parent) { setViewportMargins(0, 1, 0, 0); }

int CustomListWidget::drop_row(const QPoint &position) const
{
    const QListWidgetItem *over = itemAt(position);
    if (!over)
        return count();
    const QRect rect = visualItemRect(over);
    return position.y() < rect.center().y() ? row(over) : row(over) + 1;
}

void CustomListWidget::startDrag(Qt::DropActions)
{
    // The drop moves the row itself (move_current_to), so the drag only carries it: unlike the
    // base class's, it removes nothing from the list when it ends.
    QListWidgetItem *dragged = currentItem();
    if (!dragged || !(dragged->flags() & Qt::ItemIsDragEnabled))
        return;
    auto *drag = new QDrag(this);
    drag->setMimeData(model()->mimeData({indexFromItem(dragged)}));
    const QRect card = visualItemRect(dragged);
    drag->setPixmap(viewport()->grab(card));
    drag->setHotSpot(viewport()->mapFromGlobal(QCursor::pos()) - card.topLeft());
    drag->exec(Qt::MoveAction, Qt::MoveAction);
}

void CustomListWidget::dropEvent(QDropEvent *event)
{
    if (event->source() != this || !move_current_to(event->position().toPoint())) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

bool CustomListWidget::move_current_to(const QPoint &position)
{
    QListWidgetItem *dragged = currentItem();
    if (!dragged || dragged->data(card_role::card_state).toString() == card_state::done)
        return false;
    const int from = row(dragged);
    int to = drop_row(position);
    if (to > from)
        --to;
    insertItem(to, takeItem(from));

    QList<QListWidgetItem *> open_rows;
    QList<QListWidgetItem *> done_rows;
    while (count() > 0) {
        QListWidgetItem *item = takeItem(0);
        (item->data(card_role::card_state).toString() == card_state::done ? done_rows : open_rows) << item;
    }
    for (QListWidgetItem *item : open_rows + done_rows)
        addItem(item);
    setCurrentItem(dragged);
    emit order_changed();
    return true;
}

// ---------------------------------------------------------------------------------------------

TaskList::TaskList()
    : current_date(app_clock::today()),
      _layout(this, sizing, [this](bool compact) { apply_shape(compact); }),
      _actions(this, [this] { load_tasks(); })
{
    set_up_window();
    build_banner();
    build_control_bar();
    build_list();
    build_bottom_row();
    connect_signals();
    add_shortcuts();
    _layout.start();
    load_tasks();
}

TaskList::~TaskList() = default;

void TaskList::set_up_window()
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("تقویم کارها"));
    setLayoutDirection(Qt::RightToLeft);
    setStyleSheet(QString::fromUtf8(window_style));

    main_layout = new QVBoxLayout(this);
    main_layout->setContentsMargins(0, 0, 0, 10);
    main_layout->setSpacing(0);
}

void TaskList::build_banner()
{
    header_banner = new CalendarHeader;
    auto *banner_layout = new QVBoxLayout(header_banner);
    banner_layout->setContentsMargins(16, 8, 16, 8);
    page_title = new QLabel(QStringLiteral("تقویم کارها"));
    page_title->setAlignment(Qt::AlignCenter);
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
    navigation->setSpacing(8);
    prev_button = new ReadingButton(QStringLiteral("روز قبل  ›"));
    prev_button->setObjectName(QStringLiteral("calendarNavButton"));
    today_button = new ReadingButton(QStringLiteral("📅  امروز"));
    today_button->setObjectName(QStringLiteral("calendarTodayButton"));
    today_button->setToolTip(QStringLiteral("بازگشت به تاریخ امروز"));
    next_button = new ReadingButton(QStringLiteral("‹  روز بعد"));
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
    date_box->addStretch();
    date_box->addWidget(date_label);

    control_bar_layout->addLayout(navigation, 1);
    control_bar_layout->addLayout(counters, 1);
    control_bar_layout->addLayout(date_box, 1);
    main_layout->addWidget(control_bar);
    main_layout->addSpacing(10);
}

void TaskList::build_list()
{
    list_container = new QWidget;
    list_layout = new QVBoxLayout(list_container);
    task_list = new CustomListWidget;
    task_list->setObjectName(QStringLiteral("calendarTaskList"));
    task_list->setDragDropMode(QAbstractItemView::InternalMove);
    task_list->setSpacing(3);
    task_delegate = view_parts::set_up_card_list(task_list, day_view_look);
    list_layout->addWidget(task_list);
    main_layout->addWidget(list_container, 1);
}

void TaskList::build_bottom_row()
{
    bottom_layout = new QHBoxLayout;
    bottom_layout->setContentsMargins(0, 8, 0, 0);
    refresh_button = new ReadingButton(QStringLiteral("⟳  بروزرسانی"));
    refresh_button->setObjectName(QStringLiteral("calendarSecondaryBottom"));
    new_task_button = new ReadingButton(QStringLiteral("＋  ثبت کار جدید"));
    new_task_button->setObjectName(QStringLiteral("calendarPrimaryBottom"));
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
    connect(task_list, &CustomListWidget::order_changed, this, &TaskList::save_order);
    connect(task_list, &QListWidget::itemDoubleClicked, this, &TaskList::open_detail);
}

void TaskList::add_shortcuts()
{
    view_parts::add_card_shortcuts(
        this, task_list, [this] { open_selected_detail(); }, [this] { open_new_task(); }, [this] { load_tasks(); });
}

void TaskList::apply_responsive_layout() { _layout.run(); }

void TaskList::apply_shape(bool compact)
{
    const Shape &shape = compact ? compact_shape : wide_shape;

    header_banner->setFixedHeight(shape.banner_height);
    page_title->setStyleSheet(
        QStringLiteral("background: transparent; color: #12385F; font-size: %1px; font-weight: 800;")
            .arg(shape.title_font_px));
    for (QPushButton *button : {prev_button, next_button}) {
        button->setMinimumHeight(shape.nav_height);
        button->setMinimumWidth(shape.nav_width);
    }
    today_button->setMinimumHeight(shape.nav_height);
    today_button->setMinimumWidth(shape.today_width);
    date_label->setStyleSheet(QStringLiteral("color: #173B63; background: transparent; font-size: %1px; "
                                             "font-weight: 800;")
                                  .arg(shape.date_font_px));
    counter_label->setStyleSheet(QStringLiteral("color: #365775; background: transparent; font-size: %1px; "
                                                "font-weight: 700;")
                                     .arg(shape.counter_font_px));
    control_bar_layout->setContentsMargins(shape.bar_margins);
    control_bar_layout->setSpacing(shape.bar_spacing);
    list_layout->setContentsMargins(shape.list_side_margin, 0, shape.list_side_margin, 0);
    for (QPushButton *button : {refresh_button, new_task_button}) {
        button->setMinimumHeight(shape.bottom_height);
        button->setMinimumWidth(shape.bottom_min_width);
        button->setMaximumWidth(shape.bottom_max_width);
    }
    bottom_layout->setSpacing(shape.bottom_spacing);

    view_parts::relayout_cards(task_list);
}

QList<QSqlRecord> TaskList::query_rows(const QString &day) { return query_rows(day, app_clock::today_string()); }

QList<QSqlRecord> TaskList::query_rows(const QString &day, const QString &today)
{
    const bool todays_list = day == today;
    QStringList branches;
    QVariantList params;
    for (const day_rules::Condition &condition :
         todays_list ? QList<day_rules::Condition>{day_rules::due_on(today, not_done),
                                                   day_rules::overdue(today, not_done), day_rules::done_on(today)}
                     : QList<day_rules::Condition>{day_rules::due_on(day, not_done), day_rules::done_on(day)}) {
        branches << condition.sql;
        params << condition.params;
    }
    params << task_status::done;
    Connection db;
    // The id keeps rows of equal priority in one order from one reload to the next.
    QSqlQuery query = db.exec(
        QStringLiteral("SELECT id, title, task_type, sender, next_follow_date, status, done_date, priority, "
                       "description, letter_number, letter_date, event_date, event_time, deadline "
                       "FROM tasks WHERE %1 "
                       "ORDER BY CASE WHEN status = ? THEN 1 ELSE 0 END, priority DESC, id")
            .arg(branches.join(QStringLiteral(" OR "))),
        params);
    QList<QSqlRecord> rows;
    while (next_row(query))
        rows << query.record();
    return rows;
}

void TaskList::load_tasks()
{
    const QString day = current_date.to_string();
    const QString today = app_clock::today_string();
    QList<QSqlRecord> rows;
    try {
        rows = query_rows(day, today);
    } catch (const DbError &error) {
        // The list keeps what it showed, and the user is told why it did not change.
        _load_failed = true;
        show_read_failed(this, error.text());
        return;
    } catch (const std::exception &error) {
        _load_failed = true;
        show_read_failed(this, QString::fromLocal8Bit(error.what()));
        return;
    }
    _load_failed = false;
    _shown_date = current_date;

    task_list->clear();
    update_date_label();
    update_counters();
    if (rows.isEmpty()) {
        view_parts::add_placeholder(task_list, QStringLiteral("کاری برای این روز وجود ندارد"));
        return;
    }
    for (const QSqlRecord &row : rows) {
        const Card card = day_card(row, day == today, today);
        QListWidgetItem *item = view_parts::card_item(row, card);
        if (card.state == card_state::done)
            item->setFlags(item->flags() & ~Qt::ItemIsDragEnabled);
        task_list->addItem(item);
    }
}

QString TaskList::get_weekday_name() const
{
    const int weekday = current_date.weekday();
    return weekday >= 0 && weekday < weekday_names.size() ? weekday_names.at(weekday) : QString();
}

void TaskList::update_date_label()
{
    date_label->setText(QStringLiteral("📅  %1  %2").arg(get_weekday_name(), current_date.to_string()));
}

void TaskList::update_counters()
{
    const QString day = current_date.to_string();
    const QString today = app_clock::today_string();
    try {
        Connection db;
        int overdue = 0;
        if (day == today) {
            const day_rules::Condition rule = day_rules::overdue(today, not_done);
            overdue = db.scalar(QStringLiteral("SELECT COUNT(*) FROM tasks WHERE ") + rule.sql, rule.params).toInt();
        }
        const day_rules::Condition due = day_rules::due_on(day, not_done);
        const int due_count = db.scalar(QStringLiteral("SELECT COUNT(*) FROM tasks WHERE ") + due.sql, due.params).toInt();
        const day_rules::Condition done = day_rules::done_on(day);
        const int done_count =
            db.scalar(QStringLiteral("SELECT COUNT(*) FROM tasks WHERE ") + done.sql, done.params).toInt();
        counter_label->setText(QStringLiteral("● عقب‌افتاده: %1    │    📌 کارهای روز: %2    │    ✓ انجام‌شده: %3")
                                   .arg(overdue)
                                   .arg(due_count)
                                   .arg(done_count));
    } catch (const std::exception &) {
        // The counters keep their earlier text.
    }
}

void TaskList::show_day(const JalaliDate &day)
{
    current_date = day;
    load_tasks();
    // A day whose tasks could not be read is not shown: the view stays on the one it shows.
    if (_load_failed && _shown_date)
        current_date = *_shown_date;
}

void TaskList::previous_day() { show_day(current_date.add_days(-1)); }

void TaskList::next_day() { show_day(current_date.add_days(1)); }

void TaskList::go_today() { show_day(app_clock::today()); }

void TaskList::handle_card_action(const QString &action, int task_id) { _actions.handle(action, task_id); }

void TaskList::open_followup(int task_id) { _actions.open_followup(task_id); }

void TaskList::mark_task_done(int task_id) { _actions.mark_task_done(task_id); }

void TaskList::open_detail(QListWidgetItem *item) { _actions.open_detail(item); }

void TaskList::open_selected_detail() { _actions.open_selected_detail(task_list); }

void TaskList::open_new_task() { _actions.open_new_task(current_date.to_string()); }

void TaskList::save_order()
{
    // All priorities in one commit: a failure stores none of them, and the list keeps the
    // order the user made until the next reload.
    QList<ShownPriority> rows;
    for (int row = 0; row < task_list->count(); ++row) {
        const QListWidgetItem *item = task_list->item(row);
        const int task_id = item->data(card_role::task_id).toInt();
        if (task_id != 0)
            rows.append({task_id, item->data(card_role::priority).toInt()});
    }
    run_write(this, [&] { ::save_order(rows); });
}
