#include "widget/today_widget.h"

#include "platform/platform.h"
#include "store/app_state.h"
#include "store/change_notice.h"
#include "store/connection.h"
#include "store/clock.h"
#include "store/day_lists.h"
#include "store/paths.h"
#include "ui/palette.h"
#include "ui/plain_label.h"
#include "ui/reader.h"
#include "ui/reading_button.h"
#include "views/symbol_icon.h"
#include "views/undo_strip.h"
#include "widget/agenda_list.h"
#include "widget/compositor.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>
#include <QRegion>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

namespace {

// The window's numbers.
struct WidgetShape {
    QSize expanded;
    int collapsed_min_height;
    int window_margin;
    int shell_radius;      // the panel's rounded corners, as its style sheet draws them
    QColor shell_ground;   // under the panel where the desktop cannot show through
    QMargins shell_margins;
    int shell_spacing;
    int header_spacing;
    int brand_spacing;
    int title_spacing;
    int header_button_spacing;
    int navigation_spacing;
    int footer_spacing;
    int logo_side;
    QSize logo_image;
    QSize watermark;
    QSize watermark_image;
    double watermark_opacity;
    int watermark_x;
    int watermark_min_y;
    int watermark_bottom_gap;
    int corner_margin;
    int refresh_ms;
    QSize pin_icon;
    QColor pin_ink;      // the header buttons' text colours, unpinned and pinned
    QColor pinned_ink;
};

const WidgetShape shape{
    .expanded = QSize(560, 660),
    .collapsed_min_height = 128,
    .window_margin = 12,
    .shell_radius = 22,
    .shell_ground = palette::colour("widget_shell_solid"),
    .shell_margins = QMargins(18, 16, 18, 16),
    .shell_spacing = 12,
    .header_spacing = 10,
    .brand_spacing = 8,
    .title_spacing = 1,
    .header_button_spacing = 5,
    .navigation_spacing = 5,
    .footer_spacing = 8,
    .logo_side = 48,
    .logo_image = QSize(42, 42),
    .watermark = QSize(180, 180),
    .watermark_image = QSize(155, 155),
    .watermark_opacity = 0.075,
    .watermark_x = 18,
    .watermark_min_y = 125,
    .watermark_bottom_gap = 82,
    .corner_margin = 22,
    .refresh_ms = 60000,
    .pin_icon = QSize(18, 18),
    .pin_ink = palette::colour("widget_button_text"),
    .pinned_ink = palette::colour("widget_pinned_text"),
};

const char *const widget_style = R"(
QFrame#widgetShell {
    background: @widget_shell; border: 1px solid @widget_shell_edge; border-radius: 22px;
}
QListView#taskScroll { background: transparent; border: none; }
QLabel#widgetTitle { color: @widget_title; font-size: 20px; font-weight: 900; }
QLabel#widgetDate { color: @widget_date; font-size: 11px; font-weight: 600; }
QLabel#counterBadge {
    color: @widget_badge_text;
    background: qlineargradient(x1: 0, y1: 0, x2: 1, y2: 1,
                                stop: 0 @widget_badge_from, stop: 1 @widget_badge_to);
    border: 1px solid @widget_badge_edge; border-radius: 14px; padding: 6px 12px; font-weight: 900;
}
QPushButton#headerButton {
    background: @widget_button; color: @widget_button_text; border: 1px solid @widget_button_edge;
    border-radius: 9px; min-width: 32px; max-width: 32px; min-height: 32px; max-height: 32px;
    font-size: 19px; font-weight: 900;
}
QPushButton#headerButton:hover {
    background: @widget_button_hover; color: @card; border-color: @widget_button_hover_edge;
}
QPushButton#headerButtonActive {
    background: @widget_pinned; color: @widget_pinned_text; border: 1px solid @widget_pinned_edge;
    border-radius: 9px; min-width: 32px; max-width: 32px; min-height: 32px; max-height: 32px;
    font-size: 19px; font-weight: 900;
}
QPushButton#headerButtonDanger {
    background: @widget_button; color: @widget_close_text; border: 1px solid @widget_button_edge;
    border-radius: 9px; min-width: 32px; max-width: 32px; min-height: 32px; max-height: 32px;
    font-size: 21px; font-weight: 900;
}
QPushButton#headerButtonDanger:hover {
    background: @widget_close_hover; color: @card; border-color: @widget_close_hover_edge;
}
QLabel#brandLogo {
    background: @widget_logo; border: 1px solid @widget_logo_edge; border-radius: 12px;
    padding: 2px;
}
QPushButton#navArrowButton {
    background: @widget_glass; color: @widget_arrow_text; border: 1px solid @widget_glass_edge;
    border-radius: 10px; min-width: 46px; min-height: 38px; font-size: 22px; font-weight: 800;
}
QPushButton#navArrowButton:hover {
    background: @widget_arrow_hover; border-color: @widget_arrow_hover_edge; color: @card;
}
QPushButton#todayButton {
    background: @widget_today; color: @widget_today_text; border: 1px solid @widget_today_edge;
    border-radius: 10px; min-height: 38px; font-size: 11px; font-weight: 800;
}
QPushButton#todayButton:hover { background: @widget_today_hover; color: @card; }
QWidget#footerWidget { background: transparent; }
QPushButton#footerIconButton {
    background: @widget_glass; color: @widget_icon_text; border: 1px solid @widget_glass_edge_faint;
    border-radius: 9px; min-width: 38px; min-height: 36px; font-size: 17px; font-weight: 800;
}
QPushButton#footerIconButton:hover { background: @widget_glass_edge_faint; color: @card; }
QPushButton#openAppButton {
    background: @widget_glass; color: @widget_open_app_text; border: 1px solid @widget_glass_edge;
    border-radius: 9px; min-height: 36px; padding: 0 11px; font-size: 10px; font-weight: 800;
}
QPushButton#openAppButton:hover {
    background: @widget_open_app_hover; border-color: @widget_open_app_hover_edge; color: @card;
}
QPushButton#newTaskButton {
    background: @accent; color: @card; border: none; border-radius: 9px; min-height: 36px;
    padding: 0 14px; font-size: 11px; font-weight: 800;
}
QPushButton#newTaskButton:hover { background: @widget_new_task_hover; }
QFrame#todayTaskCard {
    background: @widget_card; border: 1px solid @widget_card_edge; border-radius: 14px;
}
QFrame#todayTaskCard:hover { background: @widget_card_hover; border: 1px solid @widget_card_hover_edge; }
QFrame#todayTaskCard[current="true"] { border: 1px solid @widget_card_current_edge; }
QLabel#cardTitle { color: @widget_card_title; font-size: 13px; font-weight: 800; }
QLabel#cardMeta { color: @widget_card_meta; font-size: 10px; }
QLabel#cardTime { color: @widget_card_time; font-size: 13px; font-weight: 800; }
QLabel#cardTimeOverdue { color: @widget_card_late; font-size: 11px; font-weight: 800; }
QLabel#openDot { color: @widget_open_dot; font-size: 22px; }
QLabel#doneDot { color: @widget_done_dot; font-size: 15px; font-weight: 900; }
QFrame#cardActions { background: transparent; border: none; border-top: 1px solid @widget_actions_line; }
QPushButton#followButton, QPushButton#doneButton, QPushButton#detailButton, QPushButton#editButton {
    border-radius: 8px; padding: 7px 10px; font-weight: 700;
}
QPushButton#followButton {
    background: @widget_follow; color: @widget_follow_text; border: 1px solid @widget_follow_edge;
}
QPushButton#doneButton {
    background: @widget_done; color: @widget_done_text; border: 1px solid @widget_done_edge;
}
QPushButton#detailButton {
    background: @widget_detail; color: @widget_detail_text; border: 1px solid @widget_detail_edge;
}
QPushButton#detailButton:hover { background: @widget_detail_hover; color: @card; }
QPushButton#editButton {
    background: @widget_edit; color: @widget_edit_text; border: 1px solid @widget_edit_edge;
}
QPushButton#editButton:hover { background: @widget_edit_hover; color: @card; }
QPushButton#followButton:disabled, QPushButton#doneButton:disabled { color: @widget_disabled_text; }
QLabel#emptyTitle { color: @widget_empty_title; font-size: 15px; font-weight: 800; }
QLabel#emptySubtitle { color: @widget_empty_subtitle; font-size: 10px; }
)";

const QString pin_tooltip = QStringLiteral("قرار دادن روی همه پنجره‌ها");
const QString unpin_tooltip = QStringLiteral("برداشتن حالت همیشه روی پنجره‌ها");

const QStringList weekday_names = {QStringLiteral("شنبه"),     QStringLiteral("یکشنبه"),
                                   QStringLiteral("دوشنبه"),   QStringLiteral("سه‌شنبه"),
                                   QStringLiteral("چهارشنبه"), QStringLiteral("پنج‌شنبه"),
                                   QStringLiteral("جمعه")};
const QStringList month_names = {QStringLiteral("فروردین"), QStringLiteral("اردیبهشت"), QStringLiteral("خرداد"),
                                 QStringLiteral("تیر"),     QStringLiteral("مرداد"),    QStringLiteral("شهریور"),
                                 QStringLiteral("مهر"),     QStringLiteral("آبان"),     QStringLiteral("آذر"),
                                 QStringLiteral("دی"),      QStringLiteral("بهمن"),     QStringLiteral("اسفند")};

// `name` is what a screen reader says for a button whose text is a symbol alone.
ReadingButton *make_button(const QString &text, const QString &object_name, const QString &tooltip = QString(),
                           const QString &name = QString())
{
    auto *button = new ReadingButton(text);
    button->setObjectName(object_name);
    button->setCursor(Qt::PointingHandCursor);
    if (!tooltip.isEmpty())
        button->setToolTip(tooltip);
    if (!name.isEmpty())
        button->setAccessibleName(name);
    return button;
}

QHBoxLayout *make_row(int spacing)
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    return row;
}

// A stored image scaled to fit `box`; null when the file is missing or does not load.
QPixmap scaled_image(const QPixmap &image, const QSize &box)
{
    return image.isNull() ? QPixmap() : image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// Re-applies the style sheet to a widget whose object name changed.
void repolish(QWidget *widget)
{
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

// The screen that holds the most of `frame`; none when it lies on no screen (that screen is gone).
const QScreen *screen_under(const QRect &frame)
{
    const QScreen *best = nullptr;
    qint64 most = 0;
    for (const QScreen *screen : QGuiApplication::screens()) {
        const QRect common = screen->geometry().intersected(frame);
        const qint64 area = qint64(common.width()) * common.height();
        if (!common.isEmpty() && area > most) {
            most = area;
            best = screen;
        }
    }
    return best;
}

// Where the user left the widget, in the program's state table as "x,y".
const QString place_key = QStringLiteral("widget_place");

std::optional<QPoint> kept_place()
{
    QString text;
    try {
        text = state_value(place_key);
    } catch (const DbError &) {
        // Not knowing the place only sends the widget to its corner.
    }
    const QStringList parts = text.split(QLatin1Char(','));
    bool x_ok = false, y_ok = false;
    const int x = parts.size() == 2 ? parts.at(0).toInt(&x_ok) : 0;
    const int y = parts.size() == 2 ? parts.at(1).toInt(&y_ok) : 0;
    if (!x_ok || !y_ok)
        return std::nullopt;
    return QPoint(x, y);
}

void keep_place(const QPoint &place)
{
    try {
        set_state_value(place_key, QStringLiteral("%1,%2").arg(place.x()).arg(place.y()));
    } catch (const DbError &) {
        // The widget stays where it is; only the next run's place is lost.
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------

TodayDesktopWidget::TodayDesktopWidget(QWidget *parent)
    : QWidget(parent), _days([this](const DayCounts &counts) { show_counts(counts); }),
      _actions(this, [this](int task_id) { show_change(task_id); })
{
    set_up_window();
    auto *shell_layout = new QVBoxLayout(shell);
    shell_layout->setContentsMargins(shape.shell_margins);
    shell_layout->setSpacing(shape.shell_spacing);
    build_header(shell_layout);
    build_navigation(shell_layout);
    build_list(shell_layout);
    build_footer(shell_layout);
    build_watermark();

    // Reloads for the whole run, shown or hidden, collapsed or not.
    refresh_timer = new QTimer(this);
    refresh_timer->setInterval(shape.refresh_ms);
    connect(refresh_timer, &QTimer::timeout, this, &TodayDesktopWidget::load_tasks);
    refresh_timer->start();
    // A write in any window shows here at once (CardActions); the timer is for the date and for
    // what other programs write. The agenda is read first when the widget is first shown.
    update_date_label();
}

TodayDesktopWidget::~TodayDesktopWidget() = default;

void TodayDesktopWidget::set_up_window()
{
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    // Where the desktop composites, everything outside the rounded panel is transparent. Where it
    // does not, those pixels would show black: the window is cut to the panel's shape instead
    // (update_shape_mask), over the panel's own colour.
    _cut_to_shape = !compositor_check()();
    if (_cut_to_shape) {
        QPalette ground = palette();
        ground.setColor(QPalette::Window, shape.shell_ground);
        setPalette(ground);
        setAutoFillBackground(true);
    } else {
        setAttribute(Qt::WA_TranslucentBackground);
    }
    setWindowTitle(QStringLiteral("کارهای امروز"));
    setLayoutDirection(Qt::RightToLeft);
    setStyleSheet(palette::style(widget_style));
    setFixedSize(shape.expanded);
    update_shape_mask();

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(shape.window_margin, shape.window_margin, shape.window_margin, shape.window_margin);
    shell = new QFrame;
    shell->setObjectName(QStringLiteral("widgetShell"));
    outer->addWidget(shell);
}

void TodayDesktopWidget::build_header(QVBoxLayout *shell_layout)
{
    auto *header = make_row(shape.header_spacing);

    auto *brand = make_row(shape.brand_spacing);
    brand_logo = plain_label(QString(), QStringLiteral("brandLogo"));
    brand_logo->setFixedSize(shape.logo_side, shape.logo_side);
    brand_logo->setAlignment(Qt::AlignCenter);
    brand_logo->setToolTip(QStringLiteral("ZEMRAVO"));
    reader::hide(brand_logo);
    counter = plain_label(QStringLiteral("0 کار"), QStringLiteral("counterBadge"));
    brand->addWidget(brand_logo);
    brand->addWidget(counter);
    header->addLayout(brand);
    header->addStretch(1);

    auto *titles = new QVBoxLayout;
    titles->setContentsMargins(0, 0, 0, 0);
    titles->setSpacing(shape.title_spacing);
    QLabel *title = plain_label(QStringLiteral("کارهای امروز"), QStringLiteral("widgetTitle"));
    title->setAlignment(Qt::AlignCenter);
    date_label = plain_label(QString(), QStringLiteral("widgetDate"));
    date_label->setAlignment(Qt::AlignCenter);
    titles->addWidget(title);
    titles->addWidget(date_label);
    header->addLayout(titles);
    header->addStretch(1);

    // The close button comes last, so it stands outermost at the left-hand edge.
    auto *buttons = make_row(shape.header_button_spacing);
    collapse_btn = make_button(QStringLiteral("−"), QStringLiteral("headerButton"), QStringLiteral("جمع کردن ویجت"),
                               QStringLiteral("کوچک کردن"));
    // No installed font has a pin: it is drawn, in the colour of the button's state.
    pin_btn = make_button(QString(), QStringLiteral("headerButton"), pin_tooltip);
    pin_btn->setIconSize(shape.pin_icon);
    show_pin_state();
    close_btn = make_button(QStringLiteral("×"), QStringLiteral("headerButtonDanger"), QStringLiteral("مخفی کردن ویجت"),
                            QStringLiteral("بستن"));
    buttons->addWidget(collapse_btn);
    buttons->addWidget(pin_btn);
    buttons->addWidget(close_btn);
    header->addLayout(buttons);
    shell_layout->addLayout(header);

    connect(collapse_btn, &QPushButton::clicked, this, &TodayDesktopWidget::toggle_collapsed);
    connect(pin_btn, &QPushButton::clicked, this, &TodayDesktopWidget::toggle_pin);
    connect(close_btn, &QPushButton::clicked, this, &QWidget::hide);
}

void TodayDesktopWidget::build_navigation(QVBoxLayout *shell_layout)
{
    auto *navigation = make_row(shape.navigation_spacing);
    // Each arrow points away from today, out of the row: the previous day's to the right.
    ReadingButton *previous = make_button(QStringLiteral("›"), QStringLiteral("navArrowButton"), QStringLiteral("روز قبل"),
                                            QStringLiteral("روز قبل"));
    today_btn = make_button(QStringLiteral("امروز"), QStringLiteral("todayButton"));
    ReadingButton *next = make_button(QStringLiteral("‹"), QStringLiteral("navArrowButton"), QStringLiteral("روز بعد"),
                                        QStringLiteral("روز بعد"));
    for (ReadingButton *button : {previous, next})
        button->set_laid_as_written(true);
    prev_day_btn = previous;
    next_day_btn = next;
    navigation->addWidget(prev_day_btn);
    navigation->addWidget(today_btn, 1);
    navigation->addWidget(next_day_btn);
    shell_layout->addLayout(navigation);

    connect(prev_day_btn, &QPushButton::clicked, this, &TodayDesktopWidget::previous_day);
    connect(today_btn, &QPushButton::clicked, this, &TodayDesktopWidget::go_today);
    connect(next_day_btn, &QPushButton::clicked, this, &TodayDesktopWidget::next_day);
}

void TodayDesktopWidget::build_list(QVBoxLayout *shell_layout)
{
    agenda_list = new AgendaList(shell);
    // Queued: the action may open a modal box, in whose event loop the minute's refresh can
    // change the list; the click is over by then.
    connect(agenda_list, &AgendaList::action_requested, this, &TodayDesktopWidget::handle_action,
            Qt::QueuedConnection);
    shell_layout->addWidget(agenda_list, 1);
    // After a done here, or a follow-up or an edit saved from here.
    shell_layout->addWidget(_actions.undo_strip());
}

void TodayDesktopWidget::build_footer(QVBoxLayout *shell_layout)
{
    footer_widget = new QWidget;
    footer_widget->setObjectName(QStringLiteral("footerWidget"));
    auto *footer = new QHBoxLayout(footer_widget);
    footer->setContentsMargins(0, 0, 0, 0);
    footer->setSpacing(shape.footer_spacing);
    refresh_btn = make_button(QStringLiteral("↻"), QStringLiteral("footerIconButton"), QStringLiteral("بروزرسانی"),
                              QStringLiteral("بروزرسانی"));
    open_app_btn =
        make_button(QStringLiteral("⌂  برنامه اصلی"), QStringLiteral("openAppButton"), QStringLiteral("باز کردن برنامه اصلی"));
    new_task_btn = make_button(QStringLiteral("＋  کار جدید"), QStringLiteral("newTaskButton"));
    // No installed font has the full-width plus: it is drawn, in the button's white.
    const QColor white = palette::colour("card");
    view_parts::put_symbol(new_task_btn, QStringLiteral("plus"), QStringLiteral("کار جدید"), white, white, QSize(12, 12));
    footer->addWidget(refresh_btn);
    footer->addWidget(open_app_btn);
    footer->addWidget(new_task_btn, 1);
    shell_layout->addWidget(footer_widget);

    connect(refresh_btn, &QPushButton::clicked, this, &TodayDesktopWidget::load_tasks);
    connect(open_app_btn, &QPushButton::clicked, this, &TodayDesktopWidget::show_main_requested);
    connect(new_task_btn, &QPushButton::clicked, this, &TodayDesktopWidget::open_new_task);
}

void TodayDesktopWidget::build_watermark()
{
    const QPixmap logo(resource_path(QStringLiteral("assets/Kavimor.ico")));
    if (logo.isNull())
        return;
    brand_logo->setPixmap(scaled_image(logo, shape.logo_image));

    // A faint copy of the logo behind the list, outside every layout; presses pass through it.
    brand_watermark = new QLabel(shell);
    reader::hide(brand_watermark);
    brand_watermark->setAttribute(Qt::WA_TransparentForMouseEvents);
    brand_watermark->setFixedSize(shape.watermark);
    brand_watermark->setAlignment(Qt::AlignCenter);
    brand_watermark->setPixmap(scaled_image(logo, shape.watermark_image));
    auto *opacity = new QGraphicsOpacityEffect(brand_watermark);
    opacity->setOpacity(shape.watermark_opacity);
    brand_watermark->setGraphicsEffect(opacity);
    place_watermark();
}

void TodayDesktopWidget::place_watermark()
{
    if (!brand_watermark)
        return;
    // Measured by the window's height, so in the collapsed window it lies below the panel.
    const int y = std::max(shape.watermark_min_y, height() - shape.watermark.height() - shape.watermark_bottom_gap);
    brand_watermark->move(shape.watermark_x, y);
    brand_watermark->lower();
}

// ---------------------------------------------------------------------------------------------
// The window

QPoint TodayDesktopWidget::corner_position(const QRect &area, const QSize &size)
{
    const int x = area.left() + area.width() - size.width() - shape.corner_margin;
    const int y = area.top() + area.height() - size.height() - shape.corner_margin;
    // A work area too small for the margin (or the window) keeps the window's top-left inside it.
    return {std::max(x, area.left()), std::max(y, area.top())};
}

TodayDesktopWidget::WindowLevelCall &TodayDesktopWidget::window_level_call()
{
    static WindowLevelCall call = [](void *native_window, bool topmost) {
        platform::set_window_topmost(native_window, topmost);
    };
    return call;
}

int TodayDesktopWidget::expanded_height_for(const QRect &area)
{
    return std::clamp(area.height() - 2 * shape.corner_margin, shape.collapsed_min_height, shape.expanded.height());
}

void TodayDesktopWidget::fit_height_to(const QRect &area)
{
    _expanded_height = expanded_height_for(area);
    if (!_collapsed)
        setFixedSize(shape.expanded.width(), _expanded_height);
}

int TodayDesktopWidget::collapsed_height()
{
    // What the header and the navigation row need with the look applied, the list and the footer
    // being hidden; never less than the collapsed size of the design.
    ensurePolished();
    QLayout *shell_layout = shell->layout();
    int rows = 0;
    for (int i = 0; i < 2 && i < shell_layout->count(); ++i) {
        QLayoutItem *row = shell_layout->itemAt(i);
        rows += std::max(row->sizeHint().height(), row->minimumSize().height());
    }
    const QMargins shell_margins = shell_layout->contentsMargins();
    const QMargins window_margins = layout()->contentsMargins();
    const int needed = window_margins.top() + window_margins.bottom() + shell_margins.top() + shell_margins.bottom()
                       + rows + shell_layout->spacing();
    return std::max(shape.collapsed_min_height, needed);
}

QPoint TodayDesktopWidget::kept_position(const QRect &area, const QRect &frame)
{
    // The right and bottom edges first, then the left and top, which win for a larger window.
    QRect placed = frame;
    placed.moveRight(std::min(placed.right(), area.right()));
    placed.moveBottom(std::min(placed.bottom(), area.bottom()));
    placed.moveLeft(std::max(placed.left(), area.left()));
    placed.moveTop(std::max(placed.top(), area.top()));
    return placed.topLeft();
}

void TodayDesktopWidget::show_at_desktop_corner()
{
    load_tasks();
    showNormal();
    show();
    QCoreApplication::processEvents();
    // The first showing goes to the corner; later ones come back where the user left the widget,
    // on the screen under it. The place is kept across runs too (read at the first showing: the widget reads nothing
    // before); a place on a screen that is gone is given up for the corner of the primary screen.
    if (!_place_read) {
        _place_read = true;
        if (!_kept_place)
            _kept_place = kept_place();
    }
    const QRect frame(_kept_place.value_or(pos()), frameGeometry().size());
    const QScreen *kept_screen = _kept_place ? screen_under(frame) : nullptr;
    const QScreen *screen = kept_screen ? kept_screen : QGuiApplication::primaryScreen();
    if (screen) {
        // A screen lower than the widget (1024 × 600) gets it shortened, its list scrolling.
        fit_height_to(screen->availableGeometry());
        const QRect fitted(frame.topLeft(), frameGeometry().size());
        move(kept_screen ? kept_position(screen->availableGeometry(), fitted)
                         : corner_position(screen->availableGeometry(), size()));
    }
    apply_window_level();
    if (_pinned)
        raise();
}

void TodayDesktopWidget::update_date_label()
{
    const JalaliDate &day = _days.day();
    const QString weekday = weekday_names.value(day.weekday());
    const QString month = month_names.value(day.month() - 1);
    date_label->setText(QStringLiteral("%1، %2 %3 %4").arg(weekday).arg(day.day()).arg(month).arg(day.year()));
    today_btn->setText(day == app_clock::today() ? QStringLiteral("امروز") : QStringLiteral("بازگشت به امروز"));
}

void TodayDesktopWidget::previous_day()
{
    _days.set_day(_days.day_before());
    load_tasks();
}

void TodayDesktopWidget::next_day()
{
    _days.set_day(_days.day_after());
    load_tasks();
}

void TodayDesktopWidget::go_today()
{
    _days.set_day(app_clock::today());
    load_tasks();
}

void TodayDesktopWidget::toggle_collapsed()
{
    _collapsed = !_collapsed;
    agenda_list->setVisible(!_collapsed);
    footer_widget->setVisible(!_collapsed);
    if (_collapsed) {
        collapse_btn->setText(QStringLiteral("+"));
        collapse_btn->setAccessibleName(QStringLiteral("باز کردن"));
        collapse_btn->setToolTip(QStringLiteral("باز کردن ویجت"));
        setFixedSize(shape.expanded.width(), collapsed_height());
    } else {
        collapse_btn->setText(QStringLiteral("−"));
        collapse_btn->setAccessibleName(QStringLiteral("کوچک کردن"));
        collapse_btn->setToolTip(QStringLiteral("جمع کردن ویجت"));
        setFixedSize(shape.expanded.width(), _expanded_height);
    }
}

void TodayDesktopWidget::toggle_pin()
{
    _pinned = !_pinned;
    const QPoint position = pos();
    const bool was_visible = isVisible();
    // Changing a window flag hides the window; it comes back where it was.
    setWindowFlag(Qt::WindowStaysOnTopHint, _pinned);
    if (was_visible)
        show();
    move(position);
    apply_window_level();
    show_pin_state();
    if (_pinned)
        raise();
}

void TodayDesktopWidget::show_pin_state()
{
    pin_btn->setObjectName(_pinned ? QStringLiteral("headerButtonActive") : QStringLiteral("headerButton"));
    const QString &tip = _pinned ? unpin_tooltip : pin_tooltip;
    pin_btn->setToolTip(tip);
    pin_btn->setAccessibleName(tip);
    const QColor ink = _pinned ? shape.pinned_ink : shape.pin_ink;
    const QIcon pin = view_parts::symbol_icon(QStringLiteral("pin"), ink, ink, shape.pin_icon);
    pin_btn->setIcon(pin);
    // Without its picture the button keeps the written symbol.
    pin_btn->setText(pin.isNull() ? QStringLiteral("⌖") : QString());
    repolish(pin_btn);
}

void TodayDesktopWidget::apply_window_level()
{
#ifdef Q_OS_WIN
    // Whatever happens in the native call stays there; the stay-on-top hint still applies, and
    // the log says the call failed.
    try {
        window_level_call()(reinterpret_cast<void *>(winId()), _pinned);
    } catch (const std::exception &error) {
        qWarning("window level not set: %s", error.what());
    } catch (...) {
        qWarning("window level not set");
    }
#endif
}

void TodayDesktopWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    drag_position = event->globalPosition().toPoint() - frameGeometry().topLeft();
    event->accept();
}

void TodayDesktopWidget::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton)) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    move(event->globalPosition().toPoint() - drag_position);
    event->accept();
}

void TodayDesktopWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place_watermark();
    update_shape_mask();
}

void TodayDesktopWidget::update_shape_mask()
{
    if (!_cut_to_shape)
        return;
    const int margin = shape.window_margin;
    QPainterPath panel;
    panel.addRoundedRect(QRectF(rect().adjusted(margin, margin, -margin, -margin)), shape.shell_radius,
                         shape.shell_radius);
    setMask(QRegion(panel.toFillPolygon().toPolygon()));
}

void TodayDesktopWidget::keyPressEvent(QKeyEvent *event)
{
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        if (const int task_id = agenda_list->focused_task()) {
            open_detail(task_id);
            event->accept();
            return;
        }
    } else if (event->matches(QKeySequence::New)) {
        open_new_task();
        event->accept();
        return;
    } else if (plain && event->key() == Qt::Key_F5) {
        load_tasks();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TodayDesktopWidget::hideEvent(QHideEvent *event)
{
    // Kept, for this run and the next ones, so the widget comes back where the user dragged it;
    // written only when it stands somewhere else than the place last kept.
    if (_kept_place != pos()) {
        _kept_place = pos();
        keep_place(*_kept_place);
    }
    QWidget::hideEvent(event);
}

void TodayDesktopWidget::showEvent(QShowEvent *event)
{
    // Shown without the corner placement (which reads it first): the agenda is read now, once.
    if (!_days.loaded_once())
        load_tasks();
    QWidget::showEvent(event);
}

// ---------------------------------------------------------------------------------------------
// The agenda

void TodayDesktopWidget::load_tasks()
{
    // A widget lives for the whole run: one that showed today keeps showing today after
    // midnight. A day the user moved to stays.
    _days.follow_the_clock();
    update_date_label();
    // A list that could not be read shows why in its place; the counter keeps its last value.
    if (agenda_list->show_day(_days.day().to_string(), app_clock::today_string()))
        _days.count();
}

void TodayDesktopWidget::show_change(int task_id)
{
    // Nothing is shown before the first load.
    if (!_days.loaded_once())
        return;
    if (task_id == ChangeNotice::several_tasks || _days.follow_the_clock()) {
        load_tasks();
        return;
    }
    // The counter follows the one card.
    if (const std::optional<TaskListModel::CardChange> change = agenda_list->refresh_task(task_id))
        _days.follow(*change);
}

void TodayDesktopWidget::show_counts(const DayCounts &counts)
{
    // The tasks not done: those due on the day and the overdue ones.
    counter->setText(QStringLiteral("%1 کار").arg(counts.overdue + counts.due));
}

void TodayDesktopWidget::handle_action(int task_id, CardAction action, const QString &title)
{
    switch (action) {
    case CardAction::done:
        mark_done(task_id, title);
        break;
    case CardAction::followup:
        open_followup(task_id);
        break;
    case CardAction::edit:
        open_edit(task_id);
        break;
    case CardAction::detail:
        open_detail(task_id);
        break;
    case CardAction::remove:
        // The widget's cards offer no delete.
        break;
    }
}

void TodayDesktopWidget::mark_done(int task_id, const QString &title)
{
    if (!confirm_done(this, title))
        return;
    // The card may be a minute old: the task may have been done or deleted elsewhere meanwhile.
    // Only a task that is there and not yet done is written; a missing one is reported.
    _actions.mark_task_done(task_id);
}

void TodayDesktopWidget::open_followup(int task_id) { _actions.open_followup(task_id); }

void TodayDesktopWidget::open_detail(int task_id) { _actions.open_detail(task_id); }

void TodayDesktopWidget::open_edit(int task_id) { _actions.open_edit(task_id); }

void TodayDesktopWidget::open_new_task()
{
    // A day that changed since the last load is taken first, so the form starts at the new today.
    if (_days.follow_the_clock())
        load_tasks();
    _actions.open_new_task(_days.day().to_string());
}
