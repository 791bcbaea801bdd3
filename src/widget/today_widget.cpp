#include "widget/today_widget.h"

#include "calendar/reading_button.h"
#include "forms/edit_task.h"
#include "forms/followup_form.h"
#include "forms/form_parts.h"
#include "forms/messages.h"
#include "forms/task_form.h"
#include "platform/platform.h"
#include "store/change_notice.h"
#include "store/clock.h"
#include "store/connection.h"
#include "store/day_rules.h"
#include "store/event_time.h"
#include "store/paths.h"
#include "store/task_writes.h"
#include "store/vocabulary.h"
#include "views/task_detail.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>
#include <climits>
#include <exception>

namespace {

// The window's numbers.
struct WidgetShape {
    QSize expanded;
    int collapsed_min_height;
    int window_margin;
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
};

constexpr WidgetShape shape{
    .expanded = QSize(560, 660),
    .collapsed_min_height = 128,
    .window_margin = 12,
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
};

// A card's numbers.
struct CardShape {
    QMargins margins;
    int spacing;
    int top_row_spacing;
    int mark_width;
    int text_spacing;
    int time_min_width;
    QMargins actions_margins;
    int actions_h_spacing;
    int actions_v_spacing;
    int list_spacing;
};

constexpr CardShape card_shape{
    .margins = QMargins(14, 11, 14, 11),
    .spacing = 8,
    .top_row_spacing = 10,
    .mark_width = 25,
    .text_spacing = 2,
    .time_min_width = 72,
    .actions_margins = QMargins(0, 6, 0, 0),
    .actions_h_spacing = 8,
    .actions_v_spacing = 7,
    .list_spacing = 8,
};

const char *const widget_style = R"(
QFrame#widgetShell {
    background: rgba(15, 35, 53, 248); border: 1px solid rgba(111, 151, 181, 105); border-radius: 22px;
}
QWidget#taskContent, QScrollArea#taskScroll { background: transparent; border: none; }
QLabel#widgetTitle { color: #F6FBFF; font-size: 20px; font-weight: 900; }
QLabel#widgetDate { color: #A0B6C8; font-size: 11px; font-weight: 600; }
QLabel#counterBadge {
    color: #6FB7FF;
    background: qlineargradient(x1: 0, y1: 0, x2: 1, y2: 1,
                                stop: 0 rgba(49, 128, 237, 0.24), stop: 1 rgba(73, 149, 228, 0.13));
    border: 1px solid rgba(88, 165, 231, 0.55); border-radius: 14px; padding: 6px 12px; font-weight: 900;
}
QPushButton#headerButton {
    background: rgba(255, 255, 255, 0.08); color: #E6F2FA; border: 1px solid rgba(160, 195, 220, 0.22);
    border-radius: 9px; min-width: 32px; max-width: 32px; min-height: 32px; max-height: 32px;
    font-size: 19px; font-weight: 900;
}
QPushButton#headerButton:hover {
    background: rgba(80, 155, 220, 0.22); color: #FFFFFF; border-color: rgba(104, 180, 242, 0.45);
}
QPushButton#headerButtonActive {
    background: rgba(47, 128, 237, 0.30); color: #8BC5FF; border: 1px solid rgba(88, 165, 231, 0.60);
    border-radius: 9px; min-width: 32px; max-width: 32px; min-height: 32px; max-height: 32px;
    font-size: 19px; font-weight: 900;
}
QPushButton#headerButtonDanger {
    background: rgba(255, 255, 255, 0.08); color: #F0F5F8; border: 1px solid rgba(160, 195, 220, 0.22);
    border-radius: 9px; min-width: 32px; max-width: 32px; min-height: 32px; max-height: 32px;
    font-size: 21px; font-weight: 900;
}
QPushButton#headerButtonDanger:hover {
    background: rgba(220, 65, 65, 0.34); color: #FFFFFF; border-color: rgba(238, 90, 90, 0.62);
}
QLabel#brandLogo {
    background: rgba(255, 255, 255, 14); border: 1px solid rgba(88, 165, 231, 72); border-radius: 12px;
    padding: 2px;
}
QPushButton#navArrowButton {
    background: rgba(255, 255, 255, 10); color: #BFD2E0; border: 1px solid rgba(255, 255, 255, 22);
    border-radius: 10px; min-width: 46px; min-height: 38px; font-size: 22px; font-weight: 800;
}
QPushButton#navArrowButton:hover {
    background: rgba(67, 145, 219, 38); border-color: rgba(82, 163, 236, 75); color: #FFFFFF;
}
QPushButton#todayButton {
    background: rgba(47, 128, 237, 24); color: #82BCFF; border: 1px solid rgba(75, 151, 236, 55);
    border-radius: 10px; min-height: 38px; font-size: 11px; font-weight: 800;
}
QPushButton#todayButton:hover { background: rgba(47, 128, 237, 48); color: #FFFFFF; }
QWidget#footerWidget { background: transparent; }
QPushButton#footerIconButton {
    background: rgba(255, 255, 255, 10); color: #AFC4D5; border: 1px solid rgba(255, 255, 255, 20);
    border-radius: 9px; min-width: 38px; min-height: 36px; font-size: 17px; font-weight: 800;
}
QPushButton#footerIconButton:hover { background: rgba(255, 255, 255, 20); color: #FFFFFF; }
QPushButton#openAppButton {
    background: rgba(255, 255, 255, 10); color: #BFD3E1; border: 1px solid rgba(255, 255, 255, 22);
    border-radius: 9px; min-height: 36px; padding: 0 11px; font-size: 10px; font-weight: 800;
}
QPushButton#openAppButton:hover {
    background: rgba(65, 142, 210, 32); border-color: rgba(88, 165, 231, 62); color: #FFFFFF;
}
QPushButton#newTaskButton {
    background: #2F80ED; color: #FFFFFF; border: none; border-radius: 9px; min-height: 36px;
    padding: 0 14px; font-size: 11px; font-weight: 800;
}
QPushButton#newTaskButton:hover { background: #246FD1; }
QScrollBar:vertical { background: transparent; width: 7px; margin: 3px; }
QScrollBar::handle:vertical { background: rgba(143, 174, 197, 115); border-radius: 3px; min-height: 35px; }
QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0px; }
QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }
QFrame#todayTaskCard {
    background: rgba(27, 53, 73, 232); border: 1px solid rgba(123, 157, 181, 42); border-radius: 14px;
}
QFrame#todayTaskCard:hover { background: rgba(32, 62, 84, 245); border: 1px solid rgba(78, 154, 222, 100); }
QFrame#todayTaskCard:focus { border: 1px solid rgba(78, 154, 222, 170); }
QLabel#cardTitle { color: #F3F8FC; font-size: 13px; font-weight: 800; }
QLabel#cardMeta { color: #8FA8BA; font-size: 10px; }
QLabel#cardTime { color: #58A9FF; font-size: 13px; font-weight: 800; }
QLabel#cardTimeOverdue { color: #FFB64C; font-size: 11px; font-weight: 800; }
QLabel#openDot { color: #7E9AB0; font-size: 22px; }
QLabel#doneDot { color: #58D68D; font-size: 15px; font-weight: 900; }
QFrame#cardActions { background: transparent; border: none; border-top: 1px solid rgba(255, 255, 255, 18); }
QPushButton#followButton, QPushButton#doneButton, QPushButton#detailButton, QPushButton#editButton {
    border-radius: 8px; padding: 7px 10px; font-weight: 700;
}
QPushButton#followButton {
    background: rgba(47, 116, 168, 45); color: #9ED0F6; border: 1px solid rgba(99, 173, 230, 75);
}
QPushButton#doneButton {
    background: rgba(54, 157, 98, 45); color: #83E5AE; border: 1px solid rgba(87, 204, 138, 75);
}
QPushButton#detailButton {
    background: rgba(102, 126, 234, 38); color: #B9C7FF; border: 1px solid rgba(126, 148, 239, 68);
}
QPushButton#detailButton:hover { background: rgba(102, 126, 234, 72); color: #FFFFFF; }
QPushButton#editButton {
    background: rgba(178, 133, 45, 38); color: #FFD785; border: 1px solid rgba(223, 176, 82, 68);
}
QPushButton#editButton:hover { background: rgba(178, 133, 45, 70); color: #FFFFFF; }
QPushButton#followButton:disabled, QPushButton#doneButton:disabled { color: rgba(200, 215, 226, 110); }
QLabel#emptyTitle { color: #D8E5EF; font-size: 15px; font-weight: 800; }
QLabel#emptySubtitle { color: #8099AC; font-size: 10px; }
)";

const char *const confirm_box_style = R"(
QMessageBox { background: #FFFFFF; }
QMessageBox QLabel { color: #102A43; font-size: 14px; min-width: 340px; }
QMessageBox QPushButton { min-width: 120px; min-height: 36px; border-radius: 8px; font-weight: 700; }
QPushButton#questionYesButton { background: #2E8B57; color: #FFFFFF; border: none; }
QPushButton#questionYesButton:hover { background: #237346; }
QPushButton#questionNoButton { background: #FFFFFF; color: #173B63; border: 1px solid #AFC7DF; }
QPushButton#questionNoButton:hover { background: #F2F7FC; }
)";

const QString untitled_text = QStringLiteral("بدون عنوان");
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

QLabel *make_label(const QString &text, const QString &object_name)
{
    auto *label = new QLabel(text);
    label->setObjectName(object_name);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QPushButton *make_button(const QString &text, const QString &object_name, const QString &tooltip = QString())
{
    auto *button = new ReadingButton(text);
    button->setObjectName(object_name);
    button->setCursor(Qt::PointingHandCursor);
    if (!tooltip.isEmpty())
        button->setToolTip(tooltip);
    return button;
}

QHBoxLayout *make_row(int spacing)
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    return row;
}

QString text_of(const QVariant &value) { return value.isNull() ? QString() : value.toString(); }

bool is_done(const QVariant &status) { return text_of(status) == task_status::done; }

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

} // namespace

// ---------------------------------------------------------------------------------------------

Question done_question(const QString &title)
{
    return {.title = QStringLiteral("تأیید انجام کار"),
            .text = QStringLiteral("آیا مطمئن هستید «%1» انجام شده است؟").arg(title),
            .yes_text = QStringLiteral("بله، انجام شد"),
            .style_sheet = QString::fromUtf8(confirm_box_style)};
}

bool confirm_done(QWidget *parent, const QString &title) { return ask_question(parent, done_question(title)); }

// ---------------------------------------------------------------------------------------------

TodayTaskCard::TodayTaskCard(int task_id, const QString &title, const QString &task_type, const QString &sender,
                             const QString &time_text, const QString &status, bool overdue, QWidget *parent)
    : QFrame(parent), _task_id(task_id), _task_title(title.trimmed().isEmpty() ? untitled_text : title)
{
    setObjectName(QStringLiteral("todayTaskCard"));
    setCursor(Qt::PointingHandCursor);
    // A card takes the focus when pressed or tabbed to, so Return can open its details.
    setFocusPolicy(Qt::StrongFocus);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(card_shape.margins);
    layout->setSpacing(card_shape.spacing);
    const bool done = status == task_status::done;
    build_top_row(layout, task_type, sender, time_text, done, overdue);
    build_actions(layout, done);
}

void TodayTaskCard::build_top_row(QVBoxLayout *layout, const QString &task_type, const QString &sender,
                                  const QString &time_text, bool done, bool overdue)
{
    // The widget is right to left: the mark stands at the right, the time at the left.
    auto *top = make_row(card_shape.top_row_spacing);
    QLabel *mark = done ? make_label(QStringLiteral("✓"), QStringLiteral("doneDot"))
                        : make_label(QStringLiteral("○"), QStringLiteral("openDot"));
    mark->setFixedWidth(card_shape.mark_width);
    mark->setAlignment(Qt::AlignCenter);
    top->addWidget(mark);

    // A title in Latin letters would otherwise stand at the left; the texts keep to the right
    // side whatever their script.
    auto *texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(card_shape.text_spacing);
    QLabel *title = make_label(_task_title, QStringLiteral("cardTitle"));
    title->setWordWrap(true);
    title->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    QStringList meta_parts;
    for (const QString &part : {task_type, sender}) {
        if (!part.isEmpty())
            meta_parts << part;
    }
    QLabel *meta = make_label(meta_parts.join(QStringLiteral("  •  ")), QStringLiteral("cardMeta"));
    meta->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    texts->addWidget(title);
    texts->addWidget(meta);
    top->addLayout(texts, 1);

    QLabel *time = make_label(time_text, overdue ? QStringLiteral("cardTimeOverdue") : QStringLiteral("cardTime"));
    time->setMinimumWidth(card_shape.time_min_width);
    time->setAlignment(Qt::AlignCenter);
    top->addWidget(time);
    layout->addLayout(top);
}

void TodayTaskCard::build_actions(QVBoxLayout *layout, bool done)
{
    _actions = new QFrame;
    _actions->setObjectName(QStringLiteral("cardActions"));
    auto *grid = new QGridLayout(_actions);
    grid->setContentsMargins(card_shape.actions_margins);
    grid->setHorizontalSpacing(card_shape.actions_h_spacing);
    grid->setVerticalSpacing(card_shape.actions_v_spacing);
    // Column 0 is the right-hand column of the right-to-left card.
    QPushButton *follow =
        add_action(grid, 0, 0, QStringLiteral("✎  ثبت پیگیری"), QStringLiteral("followButton"), QStringLiteral("followup"));
    QPushButton *done_button = add_action(grid, 0, 1, done ? QStringLiteral("✓  انجام شده") : QStringLiteral("✓  انجام شد"),
                                          QStringLiteral("doneButton"), QStringLiteral("done"));
    add_action(grid, 1, 0, QStringLiteral("◉  مشاهده کار"), QStringLiteral("detailButton"), QStringLiteral("detail"));
    add_action(grid, 1, 1, QStringLiteral("✎  ویرایش"), QStringLiteral("editButton"), QStringLiteral("edit"));
    follow->setEnabled(!done);
    done_button->setEnabled(!done);
    _actions->hide();
    layout->addWidget(_actions);
}

QPushButton *TodayTaskCard::add_action(QGridLayout *grid, int row, int column, const QString &text,
                                       const QString &name, const QString &action)
{
    QPushButton *button = make_button(text, name);
    connect(button, &QPushButton::clicked, this, [this, action] { emit action_requested(_task_id, action, _task_title); });
    grid->addWidget(button, row, column);
    return button;
}

void TodayTaskCard::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        _expanded = !_expanded;
        _actions->setVisible(_expanded);
    }
    // Left unaccepted, the press travels on to the window, where it starts a drag.
    QFrame::mousePressEvent(event);
}

// ---------------------------------------------------------------------------------------------

TodayDesktopWidget::TodayDesktopWidget(QWidget *parent) : QWidget(parent), current_date(app_clock::today())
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
    // A write in any window shows here at once; the timer is for the date.
    connect(&ChangeNotice::instance(), &ChangeNotice::tasks_changed, this, &TodayDesktopWidget::load_tasks);

    load_tasks();
}

TodayDesktopWidget::~TodayDesktopWidget()
{
    // The windows opened here have no Qt parent; the widget is their owner.
    const auto release = [](QObject *window) { delete window; };
    for (const QPointer<FollowUpForm> &form : followup_windows)
        release(form);
    for (const QPointer<EditTask> &form : edit_windows)
        release(form);
    for (const QPointer<TaskDetail> &window : detail_windows)
        release(window);
    release(task_form);
}

void TodayDesktopWidget::set_up_window()
{
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowTitle(QStringLiteral("کارهای امروز"));
    setLayoutDirection(Qt::RightToLeft);
    setStyleSheet(QString::fromUtf8(widget_style));
    setFixedSize(shape.expanded);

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
    brand_logo = make_label(QString(), QStringLiteral("brandLogo"));
    brand_logo->setFixedSize(shape.logo_side, shape.logo_side);
    brand_logo->setAlignment(Qt::AlignCenter);
    brand_logo->setToolTip(QStringLiteral("ZEMRAVO"));
    counter = make_label(QStringLiteral("0 کار"), QStringLiteral("counterBadge"));
    brand->addWidget(brand_logo);
    brand->addWidget(counter);
    header->addLayout(brand);
    header->addStretch(1);

    auto *titles = new QVBoxLayout;
    titles->setContentsMargins(0, 0, 0, 0);
    titles->setSpacing(shape.title_spacing);
    QLabel *title = make_label(QStringLiteral("کارهای امروز"), QStringLiteral("widgetTitle"));
    title->setAlignment(Qt::AlignCenter);
    date_label = make_label(QString(), QStringLiteral("widgetDate"));
    date_label->setAlignment(Qt::AlignCenter);
    titles->addWidget(title);
    titles->addWidget(date_label);
    header->addLayout(titles);
    header->addStretch(1);

    // The close button comes last, so it stands outermost at the left-hand edge.
    auto *buttons = make_row(shape.header_button_spacing);
    collapse_btn = make_button(QStringLiteral("−"), QStringLiteral("headerButton"), QStringLiteral("جمع کردن ویجت"));
    pin_btn = make_button(QStringLiteral("⌖"), QStringLiteral("headerButton"), pin_tooltip);
    close_btn = make_button(QStringLiteral("×"), QStringLiteral("headerButtonDanger"), QStringLiteral("مخفی کردن ویجت"));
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
    prev_day_btn = make_button(QStringLiteral("›"), QStringLiteral("navArrowButton"), QStringLiteral("روز قبل"));
    today_btn = make_button(QStringLiteral("امروز"), QStringLiteral("todayButton"));
    next_day_btn = make_button(QStringLiteral("‹"), QStringLiteral("navArrowButton"), QStringLiteral("روز بعد"));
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
    scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("taskScroll"));
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setFrameShape(QFrame::NoFrame);
    task_content = new QWidget;
    task_content->setObjectName(QStringLiteral("taskContent"));
    tasks_layout = new QVBoxLayout(task_content);
    tasks_layout->setContentsMargins(0, 0, 0, 0);
    tasks_layout->setSpacing(card_shape.list_spacing);
    scroll->setWidget(task_content);
    scroll->viewport()->setAutoFillBackground(false);
    shell_layout->addWidget(scroll, 1);
}

void TodayDesktopWidget::build_footer(QVBoxLayout *shell_layout)
{
    footer_widget = new QWidget;
    footer_widget->setObjectName(QStringLiteral("footerWidget"));
    auto *footer = new QHBoxLayout(footer_widget);
    footer->setContentsMargins(0, 0, 0, 0);
    footer->setSpacing(shape.footer_spacing);
    refresh_btn = make_button(QStringLiteral("↻"), QStringLiteral("footerIconButton"), QStringLiteral("بروزرسانی"));
    open_app_btn =
        make_button(QStringLiteral("⌂  برنامه اصلی"), QStringLiteral("openAppButton"), QStringLiteral("باز کردن برنامه اصلی"));
    new_task_btn = make_button(QStringLiteral("＋  کار جدید"), QStringLiteral("newTaskButton"));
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

void TodayDesktopWidget::show_at_desktop_corner()
{
    load_tasks();
    showNormal();
    show();
    QCoreApplication::processEvents();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(corner_position(screen->availableGeometry(), size()));
    apply_window_level();
    if (_pinned)
        raise();
}

void TodayDesktopWidget::update_date_label()
{
    const QString weekday = weekday_names.value(current_date.weekday());
    const QString month = month_names.value(current_date.month() - 1);
    date_label->setText(QStringLiteral("%1، %2 %3 %4").arg(weekday).arg(current_date.day()).arg(month).arg(current_date.year()));
    today_btn->setText(current_date == app_clock::today() ? QStringLiteral("امروز") : QStringLiteral("بازگشت به امروز"));
}

void TodayDesktopWidget::previous_day()
{
    current_date = current_date.add_days(-1);
    load_tasks();
}

void TodayDesktopWidget::next_day()
{
    current_date = current_date.add_days(1);
    load_tasks();
}

void TodayDesktopWidget::go_today()
{
    current_date = app_clock::today();
    load_tasks();
}

void TodayDesktopWidget::toggle_collapsed()
{
    _collapsed = !_collapsed;
    scroll->setVisible(!_collapsed);
    footer_widget->setVisible(!_collapsed);
    if (_collapsed) {
        collapse_btn->setText(QStringLiteral("+"));
        collapse_btn->setToolTip(QStringLiteral("باز کردن ویجت"));
        setFixedSize(shape.expanded.width(), collapsed_height());
    } else {
        collapse_btn->setText(QStringLiteral("−"));
        collapse_btn->setToolTip(QStringLiteral("جمع کردن ویجت"));
        setFixedSize(shape.expanded);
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
    pin_btn->setObjectName(_pinned ? QStringLiteral("headerButtonActive") : QStringLiteral("headerButton"));
    pin_btn->setToolTip(_pinned ? unpin_tooltip : pin_tooltip);
    if (_pinned)
        raise();
    repolish(pin_btn);
}

void TodayDesktopWidget::apply_window_level()
{
#ifdef Q_OS_WIN
    // Whatever happens in the native call stays there; the stay-on-top hint still applies.
    try {
        window_level_call()(reinterpret_cast<void *>(winId()), _pinned);
    } catch (...) {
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
}

void TodayDesktopWidget::keyPressEvent(QKeyEvent *event)
{
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        if (TodayTaskCard *card = focused_card()) {
            open_detail(card->task_id());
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

TodayTaskCard *TodayDesktopWidget::focused_card() const
{
    for (QWidget *widget = focusWidget(); widget && widget != this; widget = widget->parentWidget()) {
        if (auto *card = qobject_cast<TodayTaskCard *>(widget))
            return card;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// The agenda

QList<TodayDesktopWidget::AgendaRow> TodayDesktopWidget::get_today_tasks(const QString &day)
{
    using namespace day_rules;
    // A NULL status counts as not done here, unlike in the day view.
    QList<Condition> conditions = {due_on(day, NullStatus::not_done), done_on(day)};
    if (day == app_clock::today_string())
        conditions.insert(1, overdue(day, NullStatus::not_done));
    QStringList sql;
    QVariantList params;
    for (const Condition &condition : conditions) {
        sql << condition.sql;
        params << condition.params;
    }

    QList<AgendaRow> rows;
    Connection db;
    QSqlQuery query = db.exec(QStringLiteral("SELECT id, title, task_type, sender, next_follow_date, status, "
                                             "done_date, event_date, event_time FROM tasks WHERE ")
                                  + sql.join(QStringLiteral(" OR ")),
                              params);
    const QSqlRecord record = query.record();
    const int id = record.indexOf(QStringLiteral("id"));
    const int title = record.indexOf(QStringLiteral("title"));
    const int task_type = record.indexOf(QStringLiteral("task_type"));
    const int sender = record.indexOf(QStringLiteral("sender"));
    const int next_follow_date = record.indexOf(QStringLiteral("next_follow_date"));
    const int status = record.indexOf(QStringLiteral("status"));
    const int done_date = record.indexOf(QStringLiteral("done_date"));
    const int event_date = record.indexOf(QStringLiteral("event_date"));
    const int event_time = record.indexOf(QStringLiteral("event_time"));
    while (next_row(query)) {
        rows.append({.id = query.value(id).toInt(),
                     .title = text_of(query.value(title)),
                     .task_type = query.value(task_type),
                     .sender = query.value(sender),
                     .next_follow_date = query.value(next_follow_date),
                     .status = query.value(status),
                     .done_date = query.value(done_date),
                     .event_date = query.value(event_date),
                     .event_time = query.value(event_time)});
    }

    // Open tasks first; then meetings and webinars by the minute they start, read as the
    // reminders read it (so 9:30 comes before 14:30), every other task and every event without
    // a readable time after them; newest first among equals.
    struct Key {
        int done;
        int minutes;
        int newest;
        auto operator<=>(const Key &) const = default;
    };
    const auto key_of = [](const AgendaRow &row) {
        std::optional<int> minutes;
        if (is_event_type(text_of(row.task_type)))
            minutes = event_minutes(row.event_time);
        return Key{is_done(row.status) ? 1 : 0, minutes.value_or(INT_MAX), -row.id};
    };
    // Each row's key is read once, not at every comparison of the sort.
    std::vector<std::pair<Key, qsizetype>> order;
    order.reserve(size_t(rows.size()));
    for (qsizetype i = 0; i < rows.size(); ++i)
        order.emplace_back(key_of(rows[i]), i);
    std::sort(order.begin(), order.end());
    QList<AgendaRow> sorted;
    sorted.reserve(rows.size());
    for (const auto &[key, index] : order)
        sorted.append(std::move(rows[index]));
    return sorted;
}

bool TodayDesktopWidget::follow_the_clock()
{
    // A widget lives for the whole run: one that showed today keeps showing today after
    // midnight. A day the user moved to stays.
    const JalaliDate today = app_clock::today();
    const bool moved = _today_at_last_load && current_date == *_today_at_last_load && today != *_today_at_last_load;
    if (moved)
        current_date = today;
    _today_at_last_load = today;
    return moved;
}

void TodayDesktopWidget::clear_tasks()
{
    while (QLayoutItem *item = tasks_layout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
}

void TodayDesktopWidget::show_message(const QString &title, const QString &subtitle)
{
    tasks_layout->addStretch();
    QLabel *title_label = make_label(title, QStringLiteral("emptyTitle"));
    title_label->setWordWrap(true);
    title_label->setAlignment(Qt::AlignCenter);
    tasks_layout->addWidget(title_label);
    if (!subtitle.isEmpty()) {
        QLabel *subtitle_label = make_label(subtitle, QStringLiteral("emptySubtitle"));
        subtitle_label->setAlignment(Qt::AlignCenter);
        tasks_layout->addWidget(subtitle_label);
    }
    tasks_layout->addStretch();
}

void TodayDesktopWidget::load_tasks()
{
    follow_the_clock();
    update_date_label();
    clear_tasks();

    const QString day = current_date.to_string();
    const QString today = app_clock::today_string();
    const bool on_today = day == today;
    QList<AgendaRow> rows;
    try {
        rows = get_today_tasks(day);
    } catch (const DbError &error) {
        show_message(QStringLiteral("خطا در خواندن کارها:\n") + error.text());
        return;
    } catch (const std::exception &error) {
        show_message(QStringLiteral("خطا در خواندن کارها:\n") + QString::fromLocal8Bit(error.what()));
        return;
    }

    const auto open_count = std::count_if(rows.cbegin(), rows.cend(), [](const AgendaRow &row) { return !is_done(row.status); });
    counter->setText(QStringLiteral("%1 کار").arg(open_count));

    if (rows.isEmpty()) {
        show_message(QStringLiteral("برای امروز کاری ثبت نشده"), QStringLiteral("کارهای امروز اینجا نمایش داده می‌شوند."));
        return;
    }

    for (const AgendaRow &row : rows) {
        const QString type = text_of(row.task_type);
        const QString status = text_of(row.status);
        QString time_text = on_today ? QStringLiteral("امروز") : day;
        bool overdue = false;
        if (is_event_type(type)) {
            const QString event_time = text_of(row.event_time);
            if (!event_time.isEmpty())
                time_text = event_time;
        } else {
            const QString follow = text_of(row.next_follow_date);
            overdue = on_today && status != task_status::done && !follow.isEmpty() && follow < today;
            if (overdue)
                time_text = QStringLiteral("عقب‌افتاده");
        }
        auto *card = new TodayTaskCard(row.id, row.title, type, text_of(row.sender), time_text, status, overdue);
        // Queued: the action may open a modal box, in whose event loop the minute's refresh can
        // delete this card; the button's click is over by then.
        connect(card, &TodayTaskCard::action_requested, this, &TodayDesktopWidget::handle_action, Qt::QueuedConnection);
        tasks_layout->addWidget(card);
    }
    tasks_layout->addStretch();
}

void TodayDesktopWidget::handle_action(int task_id, const QString &action, const QString &title)
{
    if (action == QLatin1String("done"))
        mark_done(task_id, title);
    else if (action == QLatin1String("followup"))
        open_followup(task_id);
    else if (action == QLatin1String("edit"))
        open_edit(task_id);
    else if (action == QLatin1String("detail"))
        open_detail(task_id);
}

void TodayDesktopWidget::mark_done(int task_id, const QString &title)
{
    if (!confirm_done(this, title))
        return;
    // The card may be a minute old: the task may have been done or deleted elsewhere meanwhile.
    // Only a task that is there and not yet done is written; a missing one is reported. A write
    // reloads the agenda through the change notice; a stale card is caught up here.
    const std::optional<WriteResult> result = run_task_write(this, [task_id] { return mark_task_done(task_id); });
    if (result && *result != WriteResult::written)
        load_tasks();
}

void TodayDesktopWidget::open_followup(int task_id)
{
    followup_windows.removeAll(nullptr);
    auto *form = new FollowUpForm(task_id);
    // Released once closed; while it is shown the list holds it.
    form->setAttribute(Qt::WA_DeleteOnClose);
    followup_windows.append(form);
    form->show();
    form->raise();
    form->activateWindow();
}

void TodayDesktopWidget::open_detail(int task_id)
{
    detail_windows.removeAll(nullptr);
    // It deletes itself when closed, and the guarded list forgets it.
    auto *detail = new TaskDetail(task_id, this);
    detail_windows.append(detail);
    detail->show();
    detail->raise();
    detail->activateWindow();
}

void TodayDesktopWidget::open_edit(int task_id)
{
    edit_windows.removeAll(nullptr);
    auto *form = new EditTask(task_id, this);
    // Destroyed when it closes, saved or not; the guarded list forgets it.
    form->setAttribute(Qt::WA_DeleteOnClose);
    edit_windows.append(form);
    form->show();
    form->raise();
    form->activateWindow();
}

void TodayDesktopWidget::open_new_task()
{
    // A day that changed since the last load is taken first, so the form starts at the new today.
    if (follow_the_clock())
        load_tasks();
    // Only the newest form is kept. An older one that was closed (closing only hides a form) is
    // dropped now; one still on screen may hold the user's typing, so it stays until it is
    // closed and then goes away by itself.
    if (task_form) {
        if (task_form->isVisible())
            task_form->setAttribute(Qt::WA_DeleteOnClose);
        else
            task_form->deleteLater();
    }
    task_form = new TaskForm(current_date.to_string());
    task_form->show();
    task_form->raise();
    task_form->activateWindow();
}
