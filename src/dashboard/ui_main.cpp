#include "dashboard/ui_main.h"

#include "forms/form_guard.h"
#include "forms/task_form.h"
#include "dashboard/report_library.h"
#include "report/report_room.h"
#include "store/change_notice.h"
#include "store/clock.h"
#include "store/connection.h"
#include "store/day_counts.h"
#include "store/paths.h"
#include "store/task_record.h"
#include "store/vocabulary.h"
#include "ui/plain_label.h"
#include "ui/reader.h"
#include "ui/reading_button.h"
#include "ui/warning_box.h"
#include "ui/window_sizing.h"
#include "views/all_tasks.h"
#include "views/backups_window.h"
#include "views/held_forms.h"
#include "views/task_list.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QKeySequence>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QShowEvent>
#include <exception>
#include <memory>
#include <optional>

namespace {

// A pixmap from the resource folder scaled into `box`; null when the file cannot be read,
// which leaves the label empty. The reader makes the image at its final size: an SVG is drawn
// at that size, a JPEG decoded at a fraction of its own before the smooth scaling, which is
// a good part of what the main page's first frame used to spend on its four images.
QPixmap scaled_resource(const QString &name, const QSize &box)
{
    QImageReader reader(resource_path(name));
    const QSize own_size = reader.size();
    if (own_size.isValid())
        reader.setScaledSize(own_size.scaled(box, Qt::KeepAspectRatio));
    const QImage image = reader.read();
    if (image.isNull())
        return {};
    return QPixmap::fromImage(image);
}

// The page's numbers. It has one layout only: its size is fixed, not taken from the screen.
const struct {
    QSize initial_size;
    QSize minimum_size;
    QMargins outer_margins;
    QMargins shell_margins;
    int shell_spacing;
    int logo_height;
    QSize logo_box;
    int space_below_brand;
    int card_spacing;
    QMargins overview_margins;
    int overview_spacing;
    int overview_header_spacing;
    int overview_icon_size;
    int stat_spacing;
    QMargins notice_margins;
    int notice_spacing;
} page_shape{.initial_size = {1120, 760},
             .minimum_size = {980, 680},
             .outer_margins = {20, 14, 20, 14},
             .shell_margins = {26, 16, 26, 14},
             .shell_spacing = 12,
             .logo_height = 120,
             .logo_box = {170, 120},
             .space_below_brand = 4,
             .card_spacing = 12,
             .overview_margins = {16, 14, 16, 14},
             .overview_spacing = 10,
             .overview_header_spacing = 8,
             .overview_icon_size = 38,
             .stat_spacing = 10,
             .notice_margins = {14, 10, 14, 10},
             .notice_spacing = 12};

const struct {
    int height;
    QMargins margins;
    int spacing;
    int arrow_width;
    int text_spacing;
    QSize image_size;
} action_card_shape{.height = 112,
                    .margins = {14, 12, 14, 12},
                    .spacing = 10,
                    .arrow_width = 22,
                    .text_spacing = 4,
                    .image_size = {58, 58}};

const struct {
    int height;
    QMargins margins;
    int spacing;
    int text_spacing;
    QSize icon_size;
} stat_card_shape{.height = 92, .margins = {12, 10, 12, 10}, .spacing = 10, .text_spacing = 1, .icon_size = {42, 42}};

// A card's word-wrapped description. The card's height is fixed, so the description simply
// takes the room below the title; it does not ask every layout of the page, at every width they
// try, what height its text would need at that width, which was the largest part of laying out
// the first frame.
class CardDescription : public QLabel {
public:
    explicit CardDescription(const QString &text)
        : QLabel(text)
    {
        setObjectName(QStringLiteral("actionDescription"));
        setTextFormat(Qt::PlainText);
        setWordWrap(true);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    }

    bool hasHeightForWidth() const override { return false; }
};

} // namespace

// ---------------------------------------------------------------------------------------------

ActionCard::ActionCard(const QString &icon_name, const QString &title, const QString &description,
                       QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("actionCard"));
    setCursor(Qt::PointingHandCursor);
    // The style sheet marks the card that holds the focus.
    setFocusPolicy(Qt::StrongFocus);
    setMinimumHeight(action_card_shape.height);
    setMaximumHeight(action_card_shape.height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // A button to a screen reader, named by its title; its arrow and image are decoration.
    reader::show_as(this, QAccessible::Button, title, description);

    // The content runs left to right: arrow, texts, image, so the image stands at the right
    // edge where a Persian reader starts. Qt mirrors a box layout inside a right-to-left
    // widget whatever its direction says, so the card itself is laid out left to right; its
    // texts are aligned to the (then truly) right side.
    setLayoutDirection(Qt::LeftToRight);
    auto *layout = new QBoxLayout(QBoxLayout::LeftToRight, this);
    layout->setDirection(QBoxLayout::LeftToRight);
    layout->setContentsMargins(action_card_shape.margins);
    layout->setSpacing(action_card_shape.spacing);

    auto *arrow = plain_label(QStringLiteral("‹"), QStringLiteral("actionArrow"));
    arrow->setAlignment(Qt::AlignCenter);
    arrow->setFixedWidth(action_card_shape.arrow_width);
    layout->addWidget(arrow);

    // QLabel mirrors a plain "right" for Persian text, which would put the titles at the left
    // while the digits of a counter stay at the right; the texts are pinned to the right side.
    auto *text_column = new QVBoxLayout;
    text_column->setContentsMargins(0, 0, 0, 0);
    text_column->setSpacing(action_card_shape.text_spacing);
    auto *title_label = plain_label(title, QStringLiteral("actionTitle"));
    title_label->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    auto *description_label = new CardDescription(description);
    description_label->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignTop);
    text_column->addWidget(title_label);
    text_column->addWidget(description_label);
    layout->addLayout(text_column, 1);

    auto *icon = plain_label(QString(), QStringLiteral("actionIconImage"));
    icon->setAlignment(Qt::AlignCenter);
    icon->setFixedSize(action_card_shape.image_size);
    const QPixmap image = scaled_resource(icon_name, action_card_shape.image_size);
    if (!image.isNull())
        icon->setPixmap(image);
    layout->addWidget(icon);
}

void ActionCard::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit clicked();
    QFrame::mouseReleaseEvent(event);
}

void ActionCard::keyPressEvent(QKeyEvent *event)
{
    // Enter is the keypad's Return; a modifier makes the key another command.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool opens = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space;
    if (opens && modifiers == Qt::NoModifier && !event->isAutoRepeat()) {
        emit clicked();
        return;
    }
    QFrame::keyPressEvent(event);
}

// ---------------------------------------------------------------------------------------------

StatCard::StatCard(const QString &icon_text, const QString &title, int value, const QString &subtitle,
                   QWidget *parent)
    : QFrame(parent), _caption(title)
{
    setObjectName(QStringLiteral("statCard"));
    setMinimumHeight(stat_card_shape.height);
    setMaximumHeight(stat_card_shape.height);
    // One text to a screen reader, its caption and its count ("تکمیل شده: 3").
    reader::show_as(this, QAccessible::StaticText, QString());

    // Texts then the symbol, left to right, for the reason given at ActionCard.
    setLayoutDirection(Qt::LeftToRight);
    auto *layout = new QBoxLayout(QBoxLayout::LeftToRight, this);
    layout->setDirection(QBoxLayout::LeftToRight);
    layout->setContentsMargins(stat_card_shape.margins);
    layout->setSpacing(stat_card_shape.spacing);

    auto *text_column = new QVBoxLayout;
    text_column->setContentsMargins(0, 0, 0, 0);
    text_column->setSpacing(stat_card_shape.text_spacing);
    auto *title_label = plain_label(title, QStringLiteral("statTitle"));
    value_label = plain_label(QString::number(value), QStringLiteral("statValue"));
    auto *subtitle_label = plain_label(subtitle, QStringLiteral("statSubtitle"));
    for (QLabel *label : {title_label, value_label, subtitle_label}) {
        label->setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
        text_column->addWidget(label);
    }
    layout->addLayout(text_column, 1);

    auto *icon = plain_label(icon_text, QStringLiteral("statIcon"));
    icon->setAlignment(Qt::AlignCenter);
    icon->setFixedSize(stat_card_shape.icon_size);
    layout->addWidget(icon);
    set_value(value);
}

void StatCard::set_value(std::optional<int> value)
{
    value_label->setText(value ? QString::number(*value) : QStringLiteral("—"));
    // A count that could not be read is said to be unknown, not read out as a dash.
    setAccessibleName(QStringLiteral("%1: %2").arg(_caption, value ? QString::number(*value) : QStringLiteral("نامعلوم")));
}

// ---------------------------------------------------------------------------------------------

MainPage::MainPage()
{
    set_up_window();
    build_notice();
    build_brand();
    build_cards();
    build_overview();
    build_footer();
    connect_signals();

    _built_count_commits = Connection::commit_count();
    _built_count_day = app_clock::today_string();
    refresh_dashboard();
    _built_count_fresh = true;
}

void MainPage::set_up_window()
{
    // The application style sheet addresses the page's own background through this name.
    setObjectName(QStringLiteral("mainPage"));
    setWindowTitle(QStringLiteral("پیگیری کارها"));
    setLayoutDirection(Qt::RightToLeft);
    resize(page_shape.initial_size);
    setMinimumSize(page_shape.minimum_size);

    // On a screen smaller than the page's minimum (a 1024 × 600 netbook) the window is sized down
    // to the screen and its content, which keeps its own minimum, scrolls.
    auto *page_layout = new QVBoxLayout(this);
    page_layout->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("mainPageScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // Not a stop of its own for Tab: the keyboard goes from card to card, and a focused card is
    // scrolled into view.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setAccessibleName(QStringLiteral("صفحه اصلی"));
    scroll->setStyleSheet(QStringLiteral(
        "QScrollArea#mainPageScroll, QWidget#mainPageContent { background: transparent; }"));
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("mainPageContent"));
    content->setMinimumSize(page_shape.minimum_size);
    scroll->setWidget(content);
    scroll->viewport()->setAutoFillBackground(false);
    page_layout->addWidget(scroll);

    auto *outer = new QVBoxLayout(content);
    outer->setContentsMargins(page_shape.outer_margins);

    auto *shell = new QFrame;
    shell->setObjectName(QStringLiteral("dashboardShell"));
    outer->addWidget(shell);

    shell_layout = new QVBoxLayout(shell);
    shell_layout->setContentsMargins(page_shape.shell_margins);
    shell_layout->setSpacing(page_shape.shell_spacing);

    // Every block keeps its own height; the room a taller window gives goes above the logo and
    // above the footer, so the content stays together in the middle and the footer at the foot.
    shell_layout->addStretch(1);
}

// The logo, the brand name and the subtitle.
void MainPage::build_brand()
{
    brand_logo = new QLabel;
    QLabel *logo = brand_logo;
    logo->setObjectName(QStringLiteral("brandLogo"));
    logo->setAlignment(Qt::AlignCenter);
    // Keeps its place when the image is missing, so the header does not jump.
    logo->setMinimumHeight(page_shape.logo_height);
    const QPixmap logo_image = scaled_resource(QStringLiteral("assets/logo.jpg"), page_shape.logo_box);
    if (!logo_image.isNull())
        logo->setPixmap(logo_image);
    // The brand's name follows it in words.
    reader::hide(logo);
    shell_layout->addWidget(logo);

    auto *title_label = plain_label(QStringLiteral("ZEMRAVO"), QStringLiteral("brandTitle"));
    title_label->setAlignment(Qt::AlignCenter);
    shell_layout->addWidget(title_label);

    auto *subtitle_label = plain_label(QStringLiteral("مدیریت و پیگیری کارها"), QStringLiteral("brandSubtitle"));
    subtitle_label->setAlignment(Qt::AlignCenter);
    shell_layout->addWidget(subtitle_label);

    for (QWidget *block : {static_cast<QWidget *>(logo), static_cast<QWidget *>(title_label), static_cast<QWidget *>(subtitle_label)})
        block->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    shell_layout->addSpacing(page_shape.space_below_brand);
}

// The three navigation cards, side by side.
void MainPage::build_cards()
{
    auto *cards = new QHBoxLayout;
    cards->setSpacing(page_shape.card_spacing);
    new_task_card = new ActionCard(QStringLiteral("assets/icons/new_task.svg"), QStringLiteral("ثبت کار جدید"),
                                   QStringLiteral("ایجاد و ثبت یک کار جدید در سیستم"));
    calendar_card = new ActionCard(QStringLiteral("assets/icons/calendar.svg"), QStringLiteral("تقویم کارها"),
                                   QStringLiteral("نمایش کارها بر اساس تاریخ و برنامه زمانی"));
    all_tasks_card = new ActionCard(QStringLiteral("assets/icons/all_tasks.svg"), QStringLiteral("همه کارها"),
                                    QStringLiteral("مشاهده و مدیریت تمامی کارهای ثبت‌شده"));
    for (ActionCard *card : {new_task_card, calendar_card, all_tasks_card})
        cards->addWidget(card, 1);
    shell_layout->addLayout(cards);
}

// The overview panel: its heading, then the four counters in one row.
void MainPage::build_overview()
{
    auto *overview = new QFrame;
    overview->setObjectName(QStringLiteral("overviewPanel"));
    overview->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *overview_layout = new QVBoxLayout(overview);
    overview_layout->setContentsMargins(page_shape.overview_margins);
    overview_layout->setSpacing(page_shape.overview_spacing);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(page_shape.overview_header_spacing);
    auto *overview_icon = plain_label(QStringLiteral("◔"), QStringLiteral("overviewIcon"));
    overview_icon->setAlignment(Qt::AlignCenter);
    overview_icon->setFixedSize(page_shape.overview_icon_size, page_shape.overview_icon_size);
    reader::hide(overview_icon);
    header->addWidget(overview_icon);
    auto *header_text = new QVBoxLayout;
    header_text->setSpacing(0);
    header_text->addWidget(plain_label(QStringLiteral("نمای کلی"), QStringLiteral("overviewTitle")));
    header_text->addWidget(
        plain_label(QStringLiteral("خلاصه وضعیت کارها، نامه‌ها و تماس‌ها"), QStringLiteral("overviewSubtitle")));
    header->addLayout(header_text);
    header->addStretch();
    overview_layout->addLayout(header);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(page_shape.stat_spacing);
    grid->setVerticalSpacing(page_shape.stat_spacing);
    total_stat = new StatCard(QStringLiteral("▣"), QStringLiteral("کل کارها"), 0, QStringLiteral("کار ثبت شده"));
    active_stat = new StatCard(QStringLiteral("↻"), QStringLiteral("در حال انجام"), 0, QStringLiteral("کار فعال"));
    done_stat = new StatCard(QStringLiteral("✓"), QStringLiteral("تکمیل شده"), 0, QStringLiteral("کار انجام شده"));
    today_stat =
        new StatCard(QStringLiteral("◷"), QStringLiteral("سررسید امروز"), 0, QStringLiteral("کار با موعد امروز"));
    int column = 0;
    for (StatCard *stat : {total_stat, active_stat, done_stat, today_stat})
        grid->addWidget(stat, 0, column++);
    overview_layout->addLayout(grid);
    shell_layout->addWidget(overview);
}

// The report entry, then the website and version at the foot, below the second stretch.
void MainPage::build_footer()
{
    auto *footer = new QVBoxLayout;
    footer_layout = footer;
    footer->setSpacing(0);
    report_entry = new ReadingButton(QStringLiteral("▤  گزارش کارها"));
    report_entry->setObjectName(QStringLiteral("footerReport"));
    report_entry->setAccessibleName(QStringLiteral("گزارش کارها"));
    report_entry->setCursor(Qt::PointingHandCursor);
    report_entry->setFlat(true);
    backups_entry = new ReadingButton(QStringLiteral("⛁  نسخه‌های پشتیبان"));
    backups_entry->setObjectName(QStringLiteral("footerBackups"));
    backups_entry->setAccessibleName(QStringLiteral("نسخه‌های پشتیبان"));
    backups_entry->setCursor(Qt::PointingHandCursor);
    backups_entry->setFlat(true);
    auto *entries = new QHBoxLayout;
    entries->setSpacing(10);
    entries->addStretch(1);
    entries->addWidget(report_entry);
    entries->addWidget(backups_entry);
    entries->addStretch(1);
    footer->addLayout(entries);
    auto *website = plain_label(QStringLiteral("◉  www.kavimor.ir"), QStringLiteral("footerWebsite"));
    website->setAlignment(Qt::AlignCenter);
    auto *version = plain_label(QStringLiteral("نسخه 2.0.0"), QStringLiteral("footerVersion"));
    version->setAlignment(Qt::AlignCenter);
    footer->addWidget(website);
    footer->addWidget(version);
    shell_layout->addStretch(1);
    shell_layout->addLayout(footer);
    for (QLabel *block : {website, version})
        block->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

// The notice strip at the top, where the eye lands first, hidden until there is a notice. Built
// in its place among the others, it is the first stop of Tab when it is shown.
void MainPage::build_notice()
{
    notice_strip = new QFrame;
    notice_strip->setObjectName(QStringLiteral("pageNotice"));
    notice_strip->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *layout = new QHBoxLayout(notice_strip);
    layout->setContentsMargins(page_shape.notice_margins);
    layout->setSpacing(page_shape.notice_spacing);
    auto *icon = plain_label(QStringLiteral("⚠"), QStringLiteral("pageNoticeIcon"));
    icon->setAlignment(Qt::AlignCenter);
    notice_text = plain_label(QString(), QStringLiteral("pageNoticeText"));
    notice_text->setWordWrap(true);
    notice_text->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    notice_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *dismiss = new QPushButton(QStringLiteral("باشه"));
    dismiss->setObjectName(QStringLiteral("pageNoticeButton"));
    dismiss->setCursor(Qt::PointingHandCursor);
    // The notice takes the logo's place while it is there: at the page's smallest size there is no
    // room for both above the counters.
    connect(dismiss, &QPushButton::clicked, this, [this] {
        notice_strip->hide();
        brand_logo->show();
    });
    notice_detail_button = new QPushButton(QStringLiteral("جزئیات"));
    notice_detail_button->setObjectName(QStringLiteral("pageNoticeDetailButton"));
    notice_detail_button->setAccessibleName(QStringLiteral("جزئیات پیام"));
    notice_detail_button->setCursor(Qt::PointingHandCursor);
    connect(notice_detail_button, &QPushButton::clicked, this, [this] {
        const std::unique_ptr<QMessageBox> box =
            make_notice_box(this, QStringLiteral("جزئیات"), notice_text->text(), _notice_detail);
        open_box_detail(box.get());
        box->exec();
    });
    layout->addWidget(icon);
    layout->addWidget(notice_text, 1);
    layout->addWidget(notice_detail_button);
    layout->addWidget(dismiss);
    notice_strip->hide();
    shell_layout->addWidget(notice_strip);
}

void MainPage::show_notice(const QString &text, const QString &detail)
{
    notice_text->setText(text);
    _notice_detail = detail;
    notice_detail_button->setVisible(!detail.isEmpty());
    notice_strip->show();
    brand_logo->hide();
}

void MainPage::show_search_preparing(bool shown)
{
    if (!search_note) {
        if (!shown)
            return;
        search_note = plain_label(QStringLiteral("در حال آماده‌سازی جست‌وجو…"), QStringLiteral("searchPreparingNote"));
        search_note->setAccessibleName(QStringLiteral("در حال آماده‌سازی جست‌وجو"));
        search_note->setAlignment(Qt::AlignCenter);
        search_note->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        // Between the entries and the website line.
        footer_layout->insertWidget(1, search_note);
    }
    search_note->setVisible(shown);
}

void MainPage::connect_signals()
{
    // The keyboard's way to the first card: Ctrl+N, as "new" in any desktop program.
    auto *new_task = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_N), this);
    connect(new_task, &QShortcut::activated, this, &MainPage::open_task_form);
    // F5 recounts, as it reloads the views.
    connect(new QShortcut(QKeySequence(Qt::Key_F5), this), &QShortcut::activated, this, &MainPage::refresh_dashboard);
    connect(new_task_card, &ActionCard::clicked, this, &MainPage::open_task_form);
    connect(calendar_card, &ActionCard::clicked, this, &MainPage::open_task_list);
    connect(all_tasks_card, &ActionCard::clicked, this, &MainPage::open_all_tasks);
    connect(report_entry, &QPushButton::clicked, this, &MainPage::open_report);
    connect(backups_entry, &QPushButton::clicked, this, &MainPage::open_backups);
    // A write in any window recounts a page on screen; a hidden one recounts when it is shown.
    connect(&ChangeNotice::instance(), &ChangeNotice::tasks_changed, this, [this] {
        if (isVisible())
            refresh_dashboard();
    });
}

MainPage::~MainPage()
{
    // The form and the report window have no parent; the page is their only owner.
    delete task_form;
    delete report_window;
}

void MainPage::refresh_dashboard()
{
    // The counters only feed the display. One that could not be read shows "—", not a zero that
    // would read as lost data; what was counted before the error stays. A NULL status is a task
    // not done, as in every other window.
    TaskTotals totals;
    try {
        read_task_totals(app_clock::today_string(), totals);
    } catch (const std::exception &) {
    }
    total_stat->set_value(totals.total);
    active_stat->set_value(totals.active);
    done_stat->set_value(totals.done);
    today_stat->set_value(totals.due_today);
}

void MainPage::show_main_page()
{
    // A hidden page recounts in its showEvent; only one already on screen needs it here.
    if (isVisible())
        refresh_dashboard();
    form_parts::show_in_front(this);
}

void MainPage::open_task_form()
{
    // Only the newest form is kept. An older one that was closed (closing only hides a form) is
    // dropped now; one still on screen may hold the user's typing, so it stays until it is
    // closed and then goes away by itself.
    view_parts::replace_form(task_form, new TaskForm(QString(), this));
    // The counters follow the change notice; once the saved form has closed, the page takes the
    // keyboard back.
    connect(task_form, &TaskForm::task_saved, this, [this] { form_parts::show_in_front(this); }, Qt::QueuedConnection);
    task_form->show();
}

void MainPage::open_task_list()
{
    // A view whose first reload failed does not open, and the page stays in view.
    auto *view = new TaskList;
    if (view->load_failed()) {
        delete view;
        return;
    }
    task_list = view;
    show_view_in_place(view);
}

void MainPage::open_all_tasks()
{
    auto *view = new AllTasks;
    if (view->load_failed()) {
        delete view;
        return;
    }
    all_tasks_window = view;
    // The view offers its listed tasks; the export belongs to the report room, which it may not use.
    connect(view, &AllTasks::export_requested, view, [view] {
        if (ReportRoom *room = report_library::room(view))
            room->export_listed_tasks(view, view->current_filter());
    });
    show_view_in_place(view);
}

void MainPage::open_report()
{
    if (!report_window) {
        ReportRoom *room = report_library::room(this);
        QWidget *window = room ? room->new_report_window() : nullptr;
        if (!window)
            return;
        report_window = window;
        form_parts::centre_on(window, this);
    }
    form_parts::show_in_front(report_window);
}

void MainPage::open_backups()
{
    if (!backups_window) {
        // A restore's change notice brings every window, this page's counters too, to the restored file.
        backups_window = new BackupsWindow;
        form_parts::centre_on(backups_window, this);
    } else {
        backups_window->load_copies();
    }
    form_parts::show_in_front(backups_window);
}

void MainPage::show_view_in_place(QWidget *view)
{
    form_parts::centre_on(view, this);
    // The page comes back exactly where the user left it, wherever the view went meanwhile: a
    // window manager may place a window that shows again anew, so the place is given back after
    // the showing too.
    const QPoint place = pos();
    hide();
    connect(view, &QObject::destroyed, this, [this, place] {
        move(place);
        show_main_page();
        if (pos() != place)
            move(place);
    });
    view->show();
}

void MainPage::keyPressEvent(QKeyEvent *event)
{
    if (!form_parts::click_focused_button(this, event))
        QWidget::keyPressEvent(event);
}

void MainPage::showEvent(QShowEvent *event)
{
    const bool built_count_holds = _built_count_fresh && Connection::commit_count() == _built_count_commits
        && app_clock::today_string() == _built_count_day;
    _built_count_fresh = false;
    if (!built_count_holds)
        refresh_dashboard();
    QWidget::showEvent(event);
}
