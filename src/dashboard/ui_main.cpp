#include "dashboard/ui_main.h"

#include "store/paths.h"
#include "forms/task_form.h"
#include "store/clock.h"
#include "store/connection.h"
#include "store/day_rules.h"
#include "store/vocabulary.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QShowEvent>
#include <exception>
#include <optional>

namespace {

QLabel *make_label(const QString &text, const QString &object_name, QWidget *parent = nullptr)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(object_name);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// A pixmap from the resource folder scaled into `box`; null when the file cannot be read,
// which leaves the label empty.
QPixmap scaled_resource(const QString &name, const QSize &box)
{
    QPixmap pixmap(resource_path(name));
    if (pixmap.isNull())
        return {};
    return pixmap.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

} // namespace

// ---------------------------------------------------------------------------------------------

ActionCard::ActionCard(const QString &icon_name, const QString &title, const QString &description,
                       QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("actionCard"));
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(112);
    setMaximumHeight(112);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    // The content runs left to right: arrow, texts, image, so the image stands at the right
    // edge where a Persian reader starts. Qt mirrors a box layout inside a right-to-left
    // widget whatever its direction says, so the card itself is laid out left to right; its
    // texts are aligned to the (then truly) right side.
    setLayoutDirection(Qt::LeftToRight);
    auto *layout = new QBoxLayout(QBoxLayout::LeftToRight, this);
    layout->setDirection(QBoxLayout::LeftToRight);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(10);

    arrow = make_label(QStringLiteral("‹"), QStringLiteral("actionArrow"));
    arrow->setAlignment(Qt::AlignCenter);
    arrow->setFixedWidth(22);
    layout->addWidget(arrow);

    // QLabel mirrors a plain "right" for Persian text, which would put the titles at the left
    // while the digits of a counter stay at the right; the texts are pinned to the right side.
    auto *text_column = new QVBoxLayout;
    text_column->setContentsMargins(0, 0, 0, 0);
    text_column->setSpacing(4);
    title_label = make_label(title, QStringLiteral("actionTitle"));
    title_label->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    description_label = make_label(description, QStringLiteral("actionDescription"));
    description_label->setWordWrap(true);
    description_label->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignTop);
    text_column->addWidget(title_label);
    text_column->addWidget(description_label);
    text_column->addStretch();
    layout->addLayout(text_column, 1);

    icon = make_label(QString(), QStringLiteral("actionIconImage"));
    icon->setAlignment(Qt::AlignCenter);
    icon->setFixedSize(58, 58);
    const QPixmap image = scaled_resource(icon_name, QSize(58, 58));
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

// ---------------------------------------------------------------------------------------------

StatCard::StatCard(const QString &icon_text, const QString &title, int value, const QString &subtitle,
                   QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("statCard"));
    setMinimumHeight(92);
    setMaximumHeight(92);

    // Texts then the symbol, left to right, for the reason given at ActionCard.
    setLayoutDirection(Qt::LeftToRight);
    auto *layout = new QBoxLayout(QBoxLayout::LeftToRight, this);
    layout->setDirection(QBoxLayout::LeftToRight);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(10);

    auto *text_column = new QVBoxLayout;
    text_column->setContentsMargins(0, 0, 0, 0);
    text_column->setSpacing(1);
    title_label = make_label(title, QStringLiteral("statTitle"));
    value_label = make_label(QString::number(value), QStringLiteral("statValue"));
    subtitle_label = make_label(subtitle, QStringLiteral("statSubtitle"));
    for (QLabel *label : {title_label, value_label, subtitle_label}) {
        label->setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
        text_column->addWidget(label);
    }
    layout->addLayout(text_column, 1);

    icon = make_label(icon_text, QStringLiteral("statIcon"));
    icon->setAlignment(Qt::AlignCenter);
    icon->setFixedSize(42, 42);
    layout->addWidget(icon);
}

void StatCard::set_value(std::optional<int> value)
{
    value_label->setText(value ? QString::number(*value) : QStringLiteral("—"));
}

// ---------------------------------------------------------------------------------------------

MainPage::MainPage()
{
    // The application style sheet addresses the page's own background through this name.
    setObjectName(QStringLiteral("mainPage"));
    setWindowTitle(QStringLiteral("پیگیری کارها"));
    setLayoutDirection(Qt::RightToLeft);
    resize(1120, 760);
    setMinimumSize(980, 680);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(20, 14, 20, 14);

    shell = new QFrame;
    shell->setObjectName(QStringLiteral("dashboardShell"));
    outer->addWidget(shell);

    auto *content = new QVBoxLayout(shell);
    content->setContentsMargins(26, 16, 26, 14);
    content->setSpacing(12);

    // Every block keeps its own height; the room a taller window gives goes above the logo and
    // above the footer, so the content stays together in the middle and the footer at the foot.
    content->addStretch(1);

    logo = new QLabel;
    logo->setObjectName(QStringLiteral("brandLogo"));
    logo->setAlignment(Qt::AlignCenter);
    // Keeps its place when the image is missing, so the header does not jump.
    logo->setMinimumHeight(120);
    const QPixmap logo_image = scaled_resource(QStringLiteral("assets/logo.jpg"), QSize(170, 120));
    if (!logo_image.isNull())
        logo->setPixmap(logo_image);
    content->addWidget(logo);

    title_label = make_label(QStringLiteral("ZEMRAVO"), QStringLiteral("brandTitle"));
    title_label->setAlignment(Qt::AlignCenter);
    content->addWidget(title_label);

    subtitle_label = make_label(QStringLiteral("مدیریت و پیگیری کارها"), QStringLiteral("brandSubtitle"));
    subtitle_label->setAlignment(Qt::AlignCenter);
    content->addWidget(subtitle_label);

    content->addSpacing(4);

    auto *cards = new QHBoxLayout;
    cards->setSpacing(12);
    new_task_card = new ActionCard(QStringLiteral("assets/icons/new_task.svg"), QStringLiteral("ثبت کار جدید"),
                                   QStringLiteral("ایجاد و ثبت یک کار جدید در سیستم"));
    calendar_card = new ActionCard(QStringLiteral("assets/icons/calendar.svg"), QStringLiteral("تقویم کارها"),
                                   QStringLiteral("نمایش کارها بر اساس تاریخ و برنامه زمانی"));
    all_tasks_card = new ActionCard(QStringLiteral("assets/icons/all_tasks.svg"), QStringLiteral("همه کارها"),
                                    QStringLiteral("مشاهده و مدیریت تمامی کارهای ثبت‌شده"));
    for (ActionCard *card : {new_task_card, calendar_card, all_tasks_card})
        cards->addWidget(card, 1);
    content->addLayout(cards);

    auto *overview = new QFrame;
    overview->setObjectName(QStringLiteral("overviewPanel"));
    overview->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *overview_layout = new QVBoxLayout(overview);
    overview_layout->setContentsMargins(16, 14, 16, 14);
    overview_layout->setSpacing(10);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(8);
    auto *overview_icon = make_label(QStringLiteral("◔"), QStringLiteral("overviewIcon"));
    overview_icon->setAlignment(Qt::AlignCenter);
    overview_icon->setFixedSize(38, 38);
    header->addWidget(overview_icon);
    auto *header_text = new QVBoxLayout;
    header_text->setSpacing(0);
    header_text->addWidget(make_label(QStringLiteral("نمای کلی"), QStringLiteral("overviewTitle")));
    header_text->addWidget(
        make_label(QStringLiteral("خلاصه وضعیت کارها، نامه‌ها و تماس‌ها"), QStringLiteral("overviewSubtitle")));
    header->addLayout(header_text);
    header->addStretch();
    overview_layout->addLayout(header);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(10);
    total_stat = new StatCard(QStringLiteral("▣"), QStringLiteral("کل کارها"), 0, QStringLiteral("کار ثبت شده"));
    active_stat = new StatCard(QStringLiteral("↻"), QStringLiteral("در حال انجام"), 0, QStringLiteral("کار فعال"));
    done_stat = new StatCard(QStringLiteral("✓"), QStringLiteral("تکمیل شده"), 0, QStringLiteral("کار انجام شده"));
    today_stat =
        new StatCard(QStringLiteral("◷"), QStringLiteral("سررسید امروز"), 0, QStringLiteral("کار با موعد امروز"));
    int column = 0;
    for (StatCard *stat : {total_stat, active_stat, done_stat, today_stat})
        grid->addWidget(stat, 0, column++);
    overview_layout->addLayout(grid);
    content->addWidget(overview);

    auto *footer = new QVBoxLayout;
    footer->setSpacing(0);
    auto *website = make_label(QStringLiteral("◉  www.kavimor.ir"), QStringLiteral("footerWebsite"));
    website->setAlignment(Qt::AlignCenter);
    auto *version = make_label(QStringLiteral("نسخه 2.0.0"), QStringLiteral("footerVersion"));
    version->setAlignment(Qt::AlignCenter);
    footer->addWidget(website);
    footer->addWidget(version);
    content->addStretch(1);
    content->addLayout(footer);
    for (QWidget *block : {static_cast<QWidget *>(logo), static_cast<QWidget *>(title_label),
                           static_cast<QWidget *>(subtitle_label), static_cast<QWidget *>(website),
                           static_cast<QWidget *>(version)})
        block->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    connect(new_task_card, &ActionCard::clicked, this, &MainPage::open_task_form);
    connect(calendar_card, &ActionCard::clicked, this, &MainPage::open_task_list);
    connect(all_tasks_card, &ActionCard::clicked, this, &MainPage::open_all_tasks);

    _built_count_commits = Connection::commit_count();
    _built_count_day = app_clock::today_string();
    refresh_dashboard();
    _built_count_fresh = true;
}

MainPage::~MainPage()
{
    // The form has no parent; the page is its only owner.
    delete task_form;
}

void MainPage::refresh_dashboard()
{
    // The counters only feed the display. One that could not be read shows "—", not a zero that
    // would read as lost data; what was counted before the error stays. A NULL status fails both
    // comparisons, so it counts only in the total.
    std::optional<int> total;
    std::optional<int> active;
    std::optional<int> done;
    std::optional<int> due_today;
    const QString today = app_clock::today_string();
    // "Not done" is read as the two ranges on either side of the done literal, which the status
    // index counts without visiting the done rows (most rows of a long-used file); the done rows
    // are then what is left besides the NULLs. All four read one snapshot, in one transaction.
    try {
        Connection db;
        total = db.scalar(QStringLiteral("SELECT COUNT(*) FROM tasks")).toInt();
        active = db.scalar(QStringLiteral("SELECT (SELECT COUNT(*) FROM tasks WHERE status < ?) + "
                                          "(SELECT COUNT(*) FROM tasks WHERE status > ?)"),
                           {task_status::done, task_status::done})
                     .toInt();
        const int no_status = db.scalar(QStringLiteral("SELECT COUNT(*) FROM tasks WHERE status IS NULL")).toInt();
        done = *total - *active - no_status;
        const day_rules::Condition due = day_rules::due_on(today);
        due_today = db.scalar(QStringLiteral("SELECT COUNT(*) FROM tasks WHERE ") + due.sql, due.params).toInt();
    } catch (const std::exception &) {
    }
    total_stat->set_value(total);
    active_stat->set_value(active);
    done_stat->set_value(done);
    today_stat->set_value(due_today);
}

void MainPage::show_main_page()
{
    // A hidden page recounts in its showEvent; only one already on screen needs it here.
    if (isVisible())
        refresh_dashboard();
    show();
    raise();
    activateWindow();
}

void MainPage::open_task_form()
{
    // Only the newest form is kept. An older one that was closed (closing only hides a form) is
    // dropped now; one still on screen may hold the user's typing, so it stays until it is
    // closed and then goes away by itself.
    if (task_form) {
        if (task_form->isVisible())
            task_form->setAttribute(Qt::WA_DeleteOnClose);
        else
            task_form->deleteLater();
    }
    task_form = new TaskForm;
    connect(task_form, &TaskForm::task_saved, this, &MainPage::refresh_dashboard);
    task_form->show();
}

void MainPage::open_task_list()
{
    // The day view is not part of the program yet; it will be opened here, stored in
    // task_list and shown through show_view_in_place.
}

void MainPage::open_all_tasks()
{
    // The all-tasks view is not part of the program yet; it will be opened here, stored in
    // all_tasks_window and shown through show_view_in_place.
}

void MainPage::show_view_in_place(QWidget *view)
{
    hide();
    connect(view, &QObject::destroyed, this, &MainPage::show_main_page);
    view->show();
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
