#include "views/view_parts.h"

#include "forms/followup_form.h"
#include "forms/messages.h"
#include "forms/task_form.h"
#include "store/change_notice.h"
#include "store/task_writes.h"
#include "views/task_card_delegate.h"
#include "views/task_detail.h"

#include <QKeySequence>
#include <QListWidget>
#include <QShortcut>
#include <QSqlRecord>

namespace view_parts {

namespace {

const char *const card_list_style = R"(
QListWidget { border: none; background: #FFFFFF; outline: none; font-size: 14px; }
QListWidget::item { background: transparent; border: none; padding: 0px; margin: 0px; }
QScrollBar:vertical { background: #F4F8FC; width: 10px; margin: 0px; border: none; }
QScrollBar::handle:vertical { background: #C5D6E8; border-radius: 5px; min-height: 40px; }
QScrollBar::handle:vertical:hover { background: #9DB9D6; }
QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0px; border: none; }
QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }
)";

} // namespace

CardActions::CardActions(QWidget *view, std::function<void()> reload) : _view(view), _reload(std::move(reload))
{
    // A write made anywhere, in this view or in any other window, is shown at once.
    _notice = QObject::connect(&ChangeNotice::instance(), &ChangeNotice::tasks_changed, view, [this] { _reload(); });
}

CardActions::~CardActions()
{
    // The view outlives this member by its base destructors; no notice reaches it then.
    QObject::disconnect(_notice);
    // The forms have no parent; the view lets go of them as it would on opening newer ones.
    release_form(followup_form);
    release_form(task_form);
}

void CardActions::handle(const QString &action, int task_id)
{
    if (action == QLatin1String("followup"))
        open_followup(task_id);
    else if (action == QLatin1String("done"))
        mark_task_done(task_id);
}

void CardActions::open_followup(int task_id)
{
    auto *form = new FollowUpForm(task_id);
    replace_form(followup_form, form);
    show_in_front(form);
}

void CardActions::open_new_task(const QString &selected_date)
{
    auto *form = new TaskForm(selected_date);
    replace_form(task_form, form);
    show_in_front(form);
}

void CardActions::mark_task_done(int task_id)
{
    // A task already done keeps the day it was done on. The change notice reloads the view after
    // a write; a stale card (done or deleted elsewhere) is caught up here.
    const std::optional<WriteResult> result = run_task_write(_view, [task_id] { return ::mark_task_done(task_id); });
    if (result && *result != WriteResult::written)
        _reload();
}

void CardActions::open_detail(QListWidgetItem *item)
{
    if (!item)
        return;
    const int task_id = item->data(card_role::task_id).toInt();
    if (task_id == 0)
        return;
    // A window of its own that deletes itself on close. An older one stays open; the newest is held.
    detail_window = new TaskDetail(task_id, _view);
    show_in_front(detail_window);
}

void CardActions::open_selected_detail(const QListWidget *list)
{
    const QList<QListWidgetItem *> selected = list->selectedItems();
    if (!selected.isEmpty())
        open_detail(selected.first());
}

void add_card_shortcuts(QWidget *view, QListWidget *list, std::function<void()> open_selected,
                        std::function<void()> open_new_task, std::function<void()> reload)
{
    for (const QKeySequence &key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}) {
        auto *open = new QShortcut(key, list, nullptr, nullptr, Qt::WidgetShortcut);
        QObject::connect(open, &QShortcut::activated, view, open_selected);
    }
    QObject::connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_N), view), &QShortcut::activated, view,
                     std::move(open_new_task));
    QObject::connect(new QShortcut(QKeySequence(Qt::Key_F5), view), &QShortcut::activated, view, std::move(reload));
    QObject::connect(new QShortcut(QKeySequence(Qt::Key_Escape), view), &QShortcut::activated, view, &QWidget::close);
}

TaskItemDelegate *set_up_card_list(QListWidget *list, const CardLook &look)
{
    QFont font = list->font();
    font.setPointSize(10);
    list->setFont(font);
    // Rows follow the viewport's width and wrap their long lines.
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setResizeMode(QListView::Adjust);
    // Cards are tall: scrolling by whole rows would jump by a card at a time.
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->setWordWrap(true);
    list->setStyleSheet(QString::fromUtf8(card_list_style));
    auto *delegate = new TaskItemDelegate(look, list);
    list->setItemDelegate(delegate);
    return delegate;
}

void relayout_cards(QListWidget *list)
{
    list->doItemsLayout();
    list->viewport()->update();
}

const QString card_separator = QStringLiteral("     |     ");

QString text_of(const QSqlRecord &row, const char *column) { return row.value(QLatin1String(column)).toString(); }

QListWidgetItem *card_item(const QSqlRecord &row, const Card &card)
{
    auto *item = new QListWidgetItem(card.text);
    item->setData(card_role::task_id, row.value(QStringLiteral("id")).toInt());
    item->setData(card_role::card_state, card.state);
    item->setData(card_role::priority, row.value(QStringLiteral("priority")).toInt());
    item->setData(Qt::AccessibleTextRole, card.text);
    return item;
}

void add_placeholder(QListWidget *list, const QString &text)
{
    auto *placeholder = new QListWidgetItem(text);
    placeholder->setFlags(Qt::NoItemFlags);
    placeholder->setData(Qt::AccessibleTextRole, placeholder->text());
    list->addItem(placeholder);
}

} // namespace view_parts
