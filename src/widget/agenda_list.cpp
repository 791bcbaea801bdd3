#include "widget/agenda_list.h"

#include "store/connection.h"
#include "store/day_lists.h"
#include "store/recurrence.h"
#include "store/vocabulary.h"
#include "ui/palette.h"
#include "views/card_access.h"
#include "views/question_title.h"
#include "views/task_list_model.h"
#include "widget/agenda_card.h"

#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <exception>

namespace {

// The minimum width is the text label's alone: given to every label of the box it widened the
// icon's label too, leaving an empty band beside the icon.
const char *const confirm_box_style = R"(
QLabel#qt_msgbox_label { min-width: 340px; }
QMessageBox QPushButton { min-width: 120px; min-height: 36px; border-radius: 8px; font-weight: 700; }
QPushButton#questionYesButton { background: @confirm; color: @card; border: none; }
QPushButton#questionYesButton:hover { background: @confirm_hover; }
QPushButton#questionNoButton { background: @card; color: @label; border: 1px solid @quiet_edge; }
QPushButton#questionNoButton:hover { background: @hover_quiet; }
)";

// The space between the message's lines.
constexpr int message_spacing = 8;

const QString untitled_text = QStringLiteral("بدون عنوان");

// A task's card on the agenda of `day`: the title, the type and the sender, and the time text,
// which is the time of a meeting or webinar, "عقب‌افتاده" for a task overdue today, the hour of
// a follow-up set for an hour on that day, and otherwise "امروز" on today and the day's date on
// another day.
TaskCard agenda_card(const TaskRow &row, const QString &day, const QString &today)
{
    const bool on_today = day == today;
    const QString title = row.title.trimmed().isEmpty() ? untitled_text : row.title;
    QStringList meta_parts;
    for (const QString &part : {row.task_type, row.sender}) {
        if (!part.isEmpty())
            meta_parts << part;
    }
    // A recurring task's mark; its rule is the card's tooltip.
    if (Recurrence::from_text(row.recurrence).value_or(Recurrence{}).repeats())
        meta_parts << QStringLiteral("⟳");
    const QString meta = meta_parts.join(QStringLiteral("  •  "));
    const bool done = row.status == task_status::done;

    QString time_text = on_today ? QStringLiteral("امروز") : day;
    bool overdue = false;
    if (is_event_type(row.task_type)) {
        if (!row.event_time.isEmpty())
            time_text = row.event_time;
    } else {
        const QString &follow = row.next_follow_date;
        overdue = on_today && !done && !follow.isEmpty() && follow < today;
        if (overdue)
            time_text = QStringLiteral("عقب‌افتاده");
        else if (!row.follow_time.isEmpty() && follow == day)
            // A follow-up set for an hour on this day shows its hour, as an event its time.
            time_text = row.follow_time;
    }
    return {QStringList{title, meta, time_text}.join(QLatin1Char('\n')),
            card_state_for(done, overdue, row.status),
            {title, meta, time_text}};
}

QLabel *message_label(const QString &object_name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(object_name);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

Question done_question(const QString &title)
{
    return {.title = QStringLiteral("تأیید انجام کار"),
            .text = QStringLiteral("آیا مطمئن هستید «%1» انجام شده است؟").arg(view_parts::title_in_question(title)),
            .yes_text = QStringLiteral("بله، انجام شد"),
            .style_sheet = palette::shared_style("message_box") + palette::style(confirm_box_style)};
}

bool confirm_done(QWidget *parent, const QString &title) { return ask_question(parent, done_question(title)); }

// ---------------------------------------------------------------------------------------------

AgendaList::AgendaList(QWidget *parent) : QListView(parent)
{
    setObjectName(QStringLiteral("taskScroll"));
    setAccessibleName(QStringLiteral("کارهای روز"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setResizeMode(QListView::Adjust);
    setSelectionMode(QAbstractItemView::NoSelection);
    viewport()->setAutoFillBackground(false);
    viewport()->setMouseTracking(true);

    _model = new TaskListModel(QString(), false, this);
    setModel(_model);
    _cards.emplace(this, _model, [this](const QString &text) { show_read_failure(text); });
    _delegate = new AgendaCardDelegate(this, &_expanded);
    setItemDelegate(_delegate);
    connect(_model, &TaskListModel::read_failed, this, &AgendaList::show_read_failure);
    // The card's four actions without the mouse, whether the card is open or not: its menu, its
    // keys and a screen reader. Those of the views' cards (the follow-up and the done only on a
    // task not yet done, then the detail), and the edit after them, as the card's buttons stand.
    new CardAccess(
        this,
        [](const QModelIndex &index) { return view_card_actions(index) << CardAction::edit; },
        [this](CardAction action, int task_id) {
            emit action_requested(task_id, action,
                                  _model->index(_model->row_of(task_id)).data(card_role::parts).toStringList().value(0));
        });
    build_message();
}

void AgendaList::build_message()
{
    // Over the cards' place, centred in it, like the cards scrolled at the top.
    _message = new QWidget(viewport());
    auto *layout = new QVBoxLayout(_message);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(message_spacing);
    _message_title = message_label(QStringLiteral("emptyTitle"), _message);
    _message_title->setWordWrap(true);
    _message_subtitle = message_label(QStringLiteral("emptySubtitle"), _message);
    layout->addStretch();
    layout->addWidget(_message_title);
    layout->addWidget(_message_subtitle);
    layout->addStretch();
    _message->hide();
}

void AgendaList::show_message(const QString &title, const QString &subtitle)
{
    _message_title->setText(title);
    _message_subtitle->setText(subtitle);
    _message_subtitle->setVisible(!subtitle.isEmpty());
    _message->setGeometry(viewport()->rect());
    _message->setVisible(!title.isEmpty());
}

void AgendaList::show_read_failure(const QString &engine_text)
{
    _model->clear();
    _shown_day.clear();
    show_message(QStringLiteral("خطا در خواندن کارها:\n") + engine_text);
}

void AgendaList::show_cards_or_empty_day()
{
    // The same two texts serve for any shown day.
    if (_model->loaded() == 0)
        show_message(QStringLiteral("برای امروز کاری ثبت نشده"), QStringLiteral("کارهای امروز اینجا نمایش داده می‌شوند."));
    else
        show_message(QString());
}

bool AgendaList::show_day(const QString &day, const QString &today)
{
    // Every load shows every card closed.
    _expanded.clear();
    const auto make_card = [day, today](const TaskRow &row) { return agenda_card(row, day, today); };
    if (!_cards->show([&] { return get_today_tasks(day, today); }, make_card, day == _shown_day))
        return false;
    _shown_day = day;
    show_cards_or_empty_day();
    return true;
}

std::optional<TaskListModel::CardChange> AgendaList::refresh_task(int task_id)
{
    if (_shown_day.isEmpty())
        return std::nullopt;
    _expanded.remove(task_id);
    const std::optional<TaskListModel::CardChange> change = _cards->refresh(task_id);
    if (change)
        show_cards_or_empty_day();
    return change;
}

int AgendaList::focused_task() const { return hasFocus() ? _model->task_at(currentIndex().row()) : 0; }

void AgendaList::toggle(int task_id)
{
    if (!_expanded.remove(task_id))
        _expanded.insert(task_id);
    // Its height changes: the cards are laid out again (their heights are cached).
    scheduleDelayedItemsLayout();
}

QRect AgendaList::button_rect(int task_id, CardAction action) const
{
    // A card opened or closed a moment ago is laid out at its new height first.
    const_cast<AgendaList *>(this)->executeDelayedItemsLayout();
    const QModelIndex index = _model->index(_model->row_of(task_id));
    return _delegate->button_rect(index, visualRect(index), action);
}

std::optional<CardAction> AgendaList::action_at(const QPoint &point, int *task) const
{
    const_cast<AgendaList *>(this)->executeDelayedItemsLayout();
    const QModelIndex index = indexAt(point);
    if (task)
        *task = index.isValid() ? _model->task_at(index.row()) : 0;
    return _delegate->action_at(index, visualRect(index), point);
}

void AgendaList::mousePressEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        int task = 0;
        const std::optional<CardAction> action = action_at(point, &task);
        if (action) {
            // The button takes the press: the card stays as it is and the window does not move.
            _pressed_action = action;
            _pressed_task = task;
            event->accept();
            return;
        }
    }
    _pressed_action.reset();
    _pressed_task = 0;
    QListView::mousePressEvent(event);
    const QModelIndex index = indexAt(point);
    if (event->button() == Qt::LeftButton && index.isValid())
        toggle(_model->task_at(index.row()));
    // Left unaccepted, the press travels on to the window, where it starts a drag.
    event->ignore();
}

void AgendaList::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !_pressed_action) {
        QListView::mouseReleaseEvent(event);
        return;
    }
    int task = 0;
    const std::optional<CardAction> action = action_at(event->position().toPoint(), &task);
    // A release acts only on the button its press began on.
    const bool same_button = action && action == _pressed_action && task == _pressed_task;
    _pressed_action.reset();
    _pressed_task = 0;
    event->accept();
    if (!same_button)
        return;
    const int row = _model->row_of(task);
    emit action_requested(task, *action, _model->index(row).data(card_role::parts).toStringList().value(0));
}

void AgendaList::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second press of a double click is a press like the first, as on any widget.
    mousePressEvent(event);
}

void AgendaList::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() & Qt::LeftButton) {
        // A press on a button holds the pointer; any other moves the window.
        if (!_pressed_action)
            event->ignore();
        return;
    }
    const QPoint point = event->position().toPoint();
    int task = 0;
    const std::optional<CardAction> action = action_at(point, &task);
    _delegate->set_hover(task, action);
    viewport()->setCursor(task != 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QListView::mouseMoveEvent(event);
}

void AgendaList::leaveEvent(QEvent *event)
{
    _delegate->set_hover(0, std::nullopt);
    QListView::leaveEvent(event);
}

void AgendaList::resizeEvent(QResizeEvent *event)
{
    QListView::resizeEvent(event);
    _message->setGeometry(viewport()->rect());
}
