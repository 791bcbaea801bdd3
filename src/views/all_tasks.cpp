#include "views/all_tasks.h"

#include "forms/form_combo_box.h"
#include "forms/messages.h"
#include "forms/task_form.h"
#include "store/change_notice.h"
#include "store/clock.h"
#include "store/connection.h"
#include "store/task_filter.h"
#include "store/task_lists.h"
#include "store/task_record.h"
#include "store/task_writes.h"
#include "store/vocabulary.h"
#include "ui/palette.h"
#include "ui/reading_button.h"
#include "ui/window_sizing.h"
#include "views/card_access.h"
#include "views/card_shortcuts.h"
#include "views/list_setup.h"
#include "views/question_title.h"
#include "views/task_card_delegate.h"
#include "views/task_list_model.h"
#include "views/undo_strip.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>
#include <exception>

namespace {

// One of the view's two layouts.
struct Layout {
    int title_font_px;
    QMargins main_margins;
    int main_spacing;
    int field_height;       // search field and filter
    int filter_width;
    int search_spacing;
    int button_height;
    int button_width;
};

// The view's numbers: its two layouts and what both share.
struct Shape {
    Layout wide;
    Layout compact;
    int list_spacing;
    int button_spacing;
};

// Only the values under wide and compact change when the window switches layout; the two spacings
// at the end are set once, while the widgets are built.
const Shape shape{
    .wide = {.title_font_px = 28,
             .main_margins = {28, 20, 28, 12},
             .main_spacing = 14,
             .field_height = 48,
             .filter_width = 210,
             .search_spacing = 16,
             .button_height = 42,
             .button_width = 150},
    .compact = {.title_font_px = 23,
                .main_margins = {18, 14, 18, 10},
                .main_spacing = 10,
                .field_height = 40,
                .filter_width = 170,
                .search_spacing = 10,
                .button_height = 36,
                .button_width = 128},
    .list_spacing = 4,
    .button_spacing = 12,
};

} // namespace

// Defined between the two unnamed namespaces because it is a member of AllTasks. The minimum size,
// 820 by 560, lies below the compact limits of 1150 and 760 in both directions, so the window can
// be made small enough for the compact layout. Raising the minimum above those limits would leave
// that layout out of reach.
const form_parts::WindowSizing AllTasks::sizing{
    .size_rule = {.width_percent = 92, .max_width = 1400, .height_percent = 90, .max_height = 900,
                  .fallback = {1100, 720}},
    .compact_below = {.width = 1150, .height = 760},
    .minimum_size = {820, 560}};

namespace {

// The white ground and the list's look are the application style sheet's.
const char *const window_style = R"(
QLabel#allTasksTitle { color: @text; font-weight: 800; }
QFrame#searchBar { background: @card; }
QLineEdit#taskSearch { background: @card; color: @text; border: 1px solid @field_border; border-radius: 10px;
    padding: 0px 16px; font-size: 13px; }
QLineEdit#taskSearch:focus { border: 2px solid @accent; }
QComboBox#statusFilter { background: @card; color: @text; border: 1px solid @field_border; border-radius: 10px;
    padding: 0px 14px; font-weight: 700; }
QComboBox#statusFilter:hover { border-color: @filter_hover_edge; }
QComboBox#statusFilter::drop-down { border: none; width: 30px; }
QPushButton#bottomAction { background: @text; color: @card; border: none; border-radius: 9px;
    padding: 6px 18px; font-weight: 700; }
QPushButton#bottomAction:hover { background: @accent_hover; }
)";

// The minimum width is the text label's alone: given to every label of the box it widened the
// icon's label too, leaving an empty band beside the icon.
const char *const delete_question_style = R"(
QLabel#qt_msgbox_label { min-width: 300px; }
QMessageBox QPushButton { min-width: 110px; min-height: 34px; padding: 5px 14px; border-radius: 8px;
    font-weight: 700; }
QPushButton#questionYesButton { background: @danger; color: @card; border: none; border-radius: 8px;
    font-weight: 700; }
QPushButton#questionYesButton:hover { background: @danger_hover; }
QPushButton#questionNoButton { background: @card; color: @label; border: 1px solid @quiet_edge; border-radius: 8px;
    font-weight: 700; }
QPushButton#questionNoButton:hover { background: @hover_quiet; }
)";
const char *const deleted_box_style = R"(
QLabel#qt_msgbox_label { min-width: 280px; }
QMessageBox QPushButton { min-width: 100px; min-height: 34px; padding: 5px 14px; border-radius: 8px;
    background: @text; color: @card; border: none; font-weight: 700; }
QMessageBox QPushButton:hover { background: @accent_hover; }
)";

using view_parts::card_separator;

TaskCard list_card(const TaskRow &row, const QString &today)
{
    const QString &type = row.task_type;
    const QString &status = row.status;
    const QString &follow = row.next_follow_date;
    const bool done = status == task_status::done;
    const bool event = is_event_type(type);
    const bool overdue = !done && !event && !follow.isEmpty() && follow < today;
    const QString sender_part =
        row.sender.isEmpty() ? QString() : card_separator + QStringLiteral("شخص مرتبط: ") + row.sender;
    const QString type_line = QStringLiteral("نوع: ") + (type.isEmpty() ? QStringLiteral("-") : type) + sender_part;
    const QString status_line = QStringLiteral("وضعیت: ") + (status.isEmpty() ? task_status::open : status);

    QStringList lines;
    if (done) {
        lines << QStringLiteral("✓  ") + row.title << QStringLiteral("وضعیت: انجام شد");
        if (!row.done_date.isEmpty())
            lines << QStringLiteral("انجام در: ") + row.done_date;
        lines << type_line;
    } else if (overdue) {
        lines << QStringLiteral("●  ") + row.title << QStringLiteral("وضعیت: عقب‌افتاده")
              << QStringLiteral("عقب‌افتاده از: ") + follow << type_line;
    } else if (event) {
        lines << (type == task_type::meeting ? QStringLiteral("👥  ") : QStringLiteral("◷  ")) + row.title
              << status_line << type_line;
    } else {
        lines << QStringLiteral("📌  ") + row.title << status_line;
        if (!follow.isEmpty())
            lines << QStringLiteral("پیگیری: ") + follow;
        lines << type_line;
    }
    return {lines.join(QLatin1Char('\n')), card_state_for(done, overdue, status)};
}

void show_deleted(QWidget *parent)
{
    // The forms' success box, which opens as every box does, in the view's own look.
    const std::unique_ptr<QMessageBox> box =
        make_success_box(parent, QStringLiteral("حذف شد"), QStringLiteral("کار با موفقیت حذف شد"));
    box->setStyleSheet(palette::shared_style("message_box") + palette::style(deleted_box_style));
    box->exec();
}

} // namespace

Question delete_question(const QString &title)
{
    const QString named = view_parts::title_in_question(title);
    // The task on a line of its own under the question, which stays as it was: each line is
    // narrower than the text's minimum width, so the box never cuts one.
    const QString question = QStringLiteral("آیا مطمئن هستید این کار حذف شود؟");
    return {.title = QStringLiteral("تأیید حذف"),
            .text = named.isEmpty() ? question : question + QStringLiteral("\n«%1»").arg(named),
            .yes_text = QStringLiteral("بله، حذف شود"),
            .style_sheet = palette::shared_style("message_box") + palette::style(delete_question_style)};
}

// The order matters. The layout callback runs apply_shape, which uses the title, the search bar,
// the list and the buttons, so _layout starts only after all of them exist. Signals are connected
// after the filter has been filled, so filling it does not set off a load before the list is
// there.
AllTasks::AllTasks()
    : _layout(this, sizing, [this](bool compact) { apply_shape(compact); }),
      _actions(this, [this](int task_id) { show_change(task_id); })
{
    set_up_window();
    build_title();
    build_search_bar();
    build_list();
    build_buttons();
    connect_signals();
    add_shortcuts();
    _layout.start();
    load_tasks();
}

AllTasks::~AllTasks() = default;

void AllTasks::set_up_window()
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("همه کارها"));
    setLayoutDirection(Qt::RightToLeft);
    setStyleSheet(palette::style(window_style));
    main_layout = new QVBoxLayout(this);
}

void AllTasks::build_title()
{
    page_title = new QLabel(QStringLiteral("همه کارها"));
    page_title->setObjectName(QStringLiteral("allTasksTitle"));
    page_title->setAlignment(Qt::AlignCenter);
    main_layout->addWidget(page_title);
}

void AllTasks::build_search_bar()
{
    search_bar = new QFrame;
    search_bar->setObjectName(QStringLiteral("searchBar"));
    top_layout = new QHBoxLayout(search_bar);
    top_layout->setContentsMargins(0, 0, 0, 0);
    search_input = new QLineEdit;
    search_input->setObjectName(QStringLiteral("taskSearch"));
    search_input->setAccessibleName(QStringLiteral("جستجو در عنوان، شخص یا توضیحات"));
    search_input->setPlaceholderText(QStringLiteral("جستجو در عنوان، شخص یا توضیحات   🔍"));
    status_filter = new form_parts::FormComboBox;
    status_filter->setObjectName(QStringLiteral("statusFilter"));
    status_filter->addItems(task_filter::entries());
    status_filter->setCurrentIndex(0);
    top_layout->addWidget(search_input, 1);
    top_layout->addWidget(status_filter);
    main_layout->addWidget(search_bar);
}

void AllTasks::build_list()
{
    task_list = new QListView;
    task_list->setObjectName(QStringLiteral("allTasksList"));
    task_list->setAccessibleName(QStringLiteral("فهرست همه کارها"));
    task_list->setSpacing(shape.list_spacing);
    task_list->setDragDropMode(QAbstractItemView::NoDragDrop);
    task_model = new TaskListModel(QStringLiteral("کاری برای نمایش وجود ندارد"), false, this, ListReach::whole);
    task_delegate = view_parts::set_up_card_list(task_list, task_model, all_tasks_look);
    // A list that cannot be read keeps what it showed, and the user is told why it did not change.
    _cards.emplace(task_list, task_model, [this](const QString &text) { show_read_failed(this, text); });
    // The cards' actions without the mouse: their menu, their keys and a screen reader.
    // Its cards also delete, as its delete button does.
    new CardAccess(
        task_list, [](const QModelIndex &index) { return view_card_actions(index) << CardAction::remove; },
        [this](CardAction action, int task_id) {
            if (action == CardAction::remove)
                delete_task_of(task_id);
            else
                handle_card_action(action, task_id);
        },
        {CardAction::remove});
    main_layout->addWidget(task_list, 1);
    main_layout->addWidget(_actions.undo_strip());
}

void AllTasks::build_buttons()
{
    button_layout = new QHBoxLayout;
    button_layout->setSpacing(shape.button_spacing);
    refresh_button = new ReadingButton(QStringLiteral("⟳  بروزرسانی"));
    done_button = new ReadingButton(QStringLiteral("✓  انجام شد"));
    delete_button = new ReadingButton(QStringLiteral("🗑  حذف کار"));
    export_button = new ReadingButton(QStringLiteral("⇩  خروجی اکسل"));
    // They act on the selected card, as its keys do.
    done_button->setToolTip(card_action_tooltip(CardAction::done));
    delete_button->setToolTip(card_action_tooltip(CardAction::remove));
    button_layout->addStretch();
    for (QPushButton *button : {refresh_button, done_button, delete_button, export_button}) {
        button->setObjectName(QStringLiteral("bottomAction"));
        button_layout->addWidget(button);
    }
    button_layout->addStretch();
    main_layout->addLayout(button_layout);
}

void AllTasks::connect_signals()
{
    connect(search_input, &QLineEdit::textChanged, this, &AllTasks::search_typed);
    connect(status_filter, &QComboBox::currentTextChanged, this, &AllTasks::load_tasks);
    connect(task_delegate, &TaskItemDelegate::action_requested, this, &AllTasks::handle_card_action);
    connect(task_list, &QAbstractItemView::doubleClicked, this, &AllTasks::open_detail);
    connect(refresh_button, &QPushButton::clicked, this, &AllTasks::load_tasks);
    connect(done_button, &QPushButton::clicked, this, &AllTasks::mark_done);
    connect(delete_button, &QPushButton::clicked, this, &AllTasks::delete_task);
    connect(export_button, &QPushButton::clicked, this, &AllTasks::export_requested);
}

void AllTasks::add_shortcuts()
{
    view_parts::add_card_shortcuts(
        this, task_list, [this] { open_selected_detail(); }, [this] { open_new_task(); }, [this] { load_tasks(); });
    // Selecting the old text lets the next typed character replace it.
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), this), &QShortcut::activated, this, [this] {
        search_input->setFocus(Qt::ShortcutFocusReason);
        search_input->selectAll();
    });
    // Escape in a search field with text clears the search; only an empty field lets Escape
    // close the view.
    search_input->installEventFilter(this);
    // In the search field Delete edits the text; elsewhere it is the delete button.
    connect(new QShortcut(QKeySequence(Qt::Key_Delete), this), &QShortcut::activated, this, &AllTasks::delete_task);
}

bool AllTasks::eventFilter(QObject *watched, QEvent *event)
{
    // Qt first offers a key that may be a shortcut as ShortcutOverride; accepting it makes the key
    // arrive as an ordinary KeyPress instead. The text is cleared only on that second event:
    // cleared on the first, the field would already be empty when the KeyPress came, and this
    // condition would let it through. With "abc" in the field, one Escape empties it and the next
    // one is left to the view.
    if (watched == search_input && !search_input->text().isEmpty()
        && (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            // Taken before the view's Escape shortcut sees it; the list follows the emptied text.
            if (event->type() == QEvent::KeyPress)
                search_input->clear();
            event->accept();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void AllTasks::apply_responsive_layout() { _layout.run(); }

// Called through _layout with the layout to use. It sets every value that differs between the two,
// so switching back and forth leaves nothing behind from the other one.
void AllTasks::apply_shape(bool compact)
{
    const Layout &layout = compact ? shape.compact : shape.wide;

    // The title's colour and weight are the window's; its size follows the layout.
    page_title->setStyleSheet(QStringLiteral("font-size: %1px;").arg(layout.title_font_px));
    main_layout->setContentsMargins(layout.main_margins);
    main_layout->setSpacing(layout.main_spacing);
    search_input->setMinimumHeight(layout.field_height);
    status_filter->setMinimumHeight(layout.field_height);
    status_filter->setMinimumWidth(layout.filter_width);
    top_layout->setSpacing(layout.search_spacing);
    for (QPushButton *button : {refresh_button, done_button, delete_button, export_button}) {
        button->setMinimumHeight(layout.button_height);
        button->setMinimumWidth(layout.button_width);
    }

    view_parts::relayout_cards(task_list);
}

// Read from the widgets at each load, so there is no second copy to keep in step. The status is
// the entry's visible text, the same string that task_filter::entries() supplied.
task_filter::Choice AllTasks::current_filter() const
{
    return {.search = search_input->text(), .status = status_filter->currentText()};
}

void AllTasks::load_tasks()
{
    const QString today = app_clock::today_string();
    const task_filter::Choice filter = current_filter();
    const auto read = [filter] { return all_tasks_list(filter); };
    const auto make_card = [today](const TaskRow &row) { return list_card(row, today); };
    // The window opens with its list; every later reload is read off the GUI thread, the cards
    // shown staying until the new list is known.
    if (!_first_shown) {
        _first_shown = _cards->show(read, make_card, true);
        return;
    }
    _cards->reload(read, make_card);
}

void AllTasks::search_typed()
{
    // Off the GUI thread: the next keystroke never waits for this one's scan.
    const QString today = app_clock::today_string();
    const task_filter::Choice filter = current_filter();
    task_model->show_list_later([filter] { return all_tasks_list(filter); },
                                [today](const TaskRow &row) { return list_card(row, today); });
}

void AllTasks::show_change(int task_id)
{
    if (task_id == ChangeNotice::several_tasks) {
        load_tasks();
        return;
    }
    // One task changed: only its card changes, comes or goes.
    _cards->refresh(task_id);
}

void AllTasks::handle_card_action(CardAction action, int task_id) { _actions.handle(action, task_id); }

void AllTasks::open_followup(int task_id) { _actions.open_followup(task_id); }

void AllTasks::open_new_task() { _actions.open_new_task(); }

void AllTasks::mark_task_done(int task_id) { _actions.mark_task_done(task_id); }

void AllTasks::open_detail(const QModelIndex &row) { _actions.open_detail(row); }

void AllTasks::open_selected_detail() { _actions.open_selected_detail(task_list); }

// Tells the user when nothing is selected, so callers only have to stop. An id of 0 is returned
// without a message, and callers must test for it before using it as a task.
std::optional<int> AllTasks::selected_task()
{
    const std::optional<int> selected = view_parts::selected_task(task_list);
    if (!selected)
        show_error_message(this, QStringLiteral("ابتدا یک کار را انتخاب کنید"));
    return selected;
}

void AllTasks::mark_done()
{
    const std::optional<int> task_id = selected_task();
    if (task_id && *task_id != 0)
        mark_task_done(*task_id);
}

void AllTasks::delete_task()
{
    if (const std::optional<int> task_id = selected_task(); task_id && *task_id != 0)
        delete_task_of(*task_id);
}

void AllTasks::delete_task_of(int task_id)
{
    // The question names the task, so the user sees which one goes.
    QString title;
    try {
        title = stored_title(task_id);
    } catch (const DbError &error) {
        show_read_failed(this, error.text());
        return;
    }
    // No is the default and Escape answers it: only Yes deletes.
    if (!ask_question(this, delete_question(title)))
        return;
    // The follow-ups and the task go together or not at all. The change notice reloads the list.
    WriteReport report;
    const std::optional<WriteResult> result = run_task_write(this, [&] { return ::delete_task(task_id, &report); });
    if (!result)
        return;
    if (*result == WriteResult::missing) {
        // Deleted elsewhere meanwhile: its card goes now.
        show_change(task_id);
        return;
    }
    show_deleted(this);
    _actions.offer_undo(undo_texts::deleted, report.undo);
}
