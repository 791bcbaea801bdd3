/*
 * Lists the backup copies of the database and puts a chosen one back. load_copies fills the list
 * at once from find_backup_copies; check_copies then checks the copies not known yet on a worker
 * thread, and show_checked takes each answer on the GUI thread and fills in its row. Row i of the
 * list stands for _copies[i], and the row code relies on that match. A run of checks has to be
 * stopped and waited for before the next one starts and before the window goes. restore_selected
 * asks, restores on the GUI thread, tells the outcome and reads the folder again.
 */
#include "views/backups_window.h"

#include "forms/messages.h"
#include "forms/task_form.h"
#include "store/paths.h"
#include "ui/palette.h"
#include "ui/plain_label.h"
#include "ui/reading_button.h"
#include "ui/escape_key.h"
#include "ui/warning_box.h"
#include "ui/window_sizing.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QThread>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Item data on column 0: the row's index in _copies, which restore_selected uses to get from the
// selected item back to its copy.
constexpr int copy_role = Qt::UserRole;

const form_parts::SizeRule size_rule{.width_percent = 45, .min_width = 560, .max_width = 760,
                                     .height_percent = 60, .min_height = 420, .max_height = 640,
                                     .fallback = {620, 480}};

// The @names are no Qt style sheet syntax, so this text has to go through palette::style before it
// is set. Each #name matches a setObjectName call below; renaming one side alone loses the look
// without any error.
const char style_sheet[] = R"(
QWidget#backupsWindow { background: @backups_ground; }
QLabel#backupsTitle { color: @backups_title; font-size: 18px; font-weight: 800; }
QLabel#backupsSubtitle { color: @backups_subtitle; font-size: 12px; }
QTreeWidget#backupsList { background: @card; border: 1px solid @backups_list_edge; border-radius: 8px; font-size: 13px; }
QTreeWidget#backupsList::item { padding: 6px 4px; }
QTreeWidget#backupsList::item:selected { background: @backups_selected; color: @backups_title; }
QTreeWidget#backupsList:focus { border: 2px solid @accent; }
QLabel#backupsEmpty { color: @backups_subtitle; font-size: 13px; }
QPushButton#backupsRestoreButton { background: @secondary; color: @card; border: none; border-radius: 9px;
                                   padding: 8px 18px; font-weight: 700; }
QPushButton#backupsRestoreButton:disabled { background: @backups_restore_disabled; }
QPushButton#backupsRestoreButton:focus { border: 2px solid @backups_restore_focus; }
QPushButton#backupsCloseButton { background: @card; color: @backups_title; border: 1px solid @light_button_edge; border-radius: 9px;
                                 padding: 8px 18px; }
QPushButton#backupsCloseButton:focus { border: 2px solid @accent; }
)";

} // namespace

QString when_text(const QString &made_at)
{
    // "1405/06/01 ساعت 14:05:09": the word between keeps date and time in reading order, where two
    // runs of digits side by side would be laid out the other way round.
    QString text = made_at;
    // Works on its own copy, as replace changes the string in place. Every space is replaced, so
    // the text must hold just the one between date and time.
    return text.replace(QLatin1Char(' '), QStringLiteral(" ساعت "));
}

QString size_text(qint64 bytes)
{
    // Units are steps of 1024. Kilobytes are rounded to the nearest whole number by adding half a
    // unit before the integer division: 1535 bytes give 2047 / 1024 = 1, 1536 give 2048 / 1024 =
    // 2.
    constexpr qint64 kilo = 1024;
    if (bytes < kilo)
        return QStringLiteral("%1 بایت").arg(bytes);
    if (bytes < kilo * kilo)
        return QStringLiteral("%1 کیلوبایت").arg((bytes + kilo / 2) / kilo);
    // One decimal from here on: 1572864 bytes are shown as 1.5.
    return QStringLiteral("%1 مگابایت").arg(double(bytes) / double(kilo * kilo), 0, 'f', 1);
}

BackupsWindow::BackupsWindow(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("backupsWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    // A subclass of QWidget does not paint the background its style sheet sets unless this
    // attribute is on.
    setAttribute(Qt::WA_StyledBackground);
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(QStringLiteral("نسخه‌های پشتیبان"));
    setStyleSheet(palette::style(style_sheet));
    // The build methods add to layout(), so it is installed before them. They in turn come before
    // load_copies, which uses the list, the empty label and the restore button.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 16);
    layout->setSpacing(10);
    build_header();
    build_list();
    build_buttons();
    resize(form_parts::initial_window_size(form_parts::available_area(parent ? parent : this), size_rule));
    load_copies();
}

void BackupsWindow::build_header()
{
    auto *title = plain_label(QStringLiteral("نسخه‌های پشتیبان"), QStringLiteral("backupsTitle"), this);
    auto *subtitle = plain_label(QStringLiteral("برنامه در هر خروج یک نسخه از پایگاه داده نگه می‌دارد. "
                                                "با بازگرداندن یک نسخه، پایگاه داده فعلی با نامی تازه کنار "
                                                "گذاشته و نگه داشته می‌شود."),
                                 QStringLiteral("backupsSubtitle"), this);
    subtitle->setWordWrap(true);
    layout()->addWidget(title);
    layout()->addWidget(subtitle);
}

void BackupsWindow::build_list()
{
    copy_list = new QTreeWidget(this);
    copy_list->setObjectName(QStringLiteral("backupsList"));
    copy_list->setAccessibleName(QStringLiteral("فهرست نسخه‌های پشتیبان"));
    copy_list->setRootIsDecorated(false);
    copy_list->setUniformRowHeights(true);
    copy_list->setSelectionMode(QAbstractItemView::SingleSelection);
    copy_list->setHeaderLabels({QStringLiteral("تاریخ و ساعت"), QStringLiteral("اندازه"), QStringLiteral("تعداد کارها")});
    copy_list->header()->setStretchLastSection(true);
    copy_list->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    copy_list->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    // update_buttons uses restore_button, which build_buttons makes later. The list therefore has
    // to stay without rows, and so without a selection, until that has run.
    connect(copy_list, &QTreeWidget::itemSelectionChanged, this, &BackupsWindow::update_buttons);
    connect(copy_list, &QTreeWidget::itemActivated, this, [this] { restore_selected(); });
    empty_label = plain_label(QStringLiteral("هنوز نسخه پشتیبانی ساخته نشده است. برنامه در هر خروج از منوی "
                                             "کنار ساعت یک نسخه می‌سازد."),
                              QStringLiteral("backupsEmpty"), this);
    empty_label->setWordWrap(true);
    empty_label->setAlignment(Qt::AlignCenter);
    // Both take the same place in the window: load_copies shows the list when there are copies and
    // the label when there are none.
    layout()->addWidget(copy_list);
    layout()->addWidget(empty_label);
}

void BackupsWindow::build_buttons()
{
    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    restore_button = new ReadingButton(QStringLiteral("↺  بازگرداندن این نسخه"), this);
    restore_button->setObjectName(QStringLiteral("backupsRestoreButton"));
    restore_button->setAccessibleName(QStringLiteral("بازگرداندن نسخه انتخاب‌شده"));
    close_button = new QPushButton(QStringLiteral("بستن"), this);
    close_button->setObjectName(QStringLiteral("backupsCloseButton"));
    close_button->setAccessibleName(QStringLiteral("بستن"));
    row->addWidget(restore_button);
    row->addStretch(1);
    row->addWidget(close_button);
    // layout() returns a plain QLayout, which has no addLayout. The cast holds because the
    // constructor installs a QVBoxLayout; another kind of layout there would break it.
    static_cast<QVBoxLayout *>(layout())->addLayout(row);
    connect(restore_button, &QPushButton::clicked, this, &BackupsWindow::restore_selected);
    connect(close_button, &QPushButton::clicked, this, &QWidget::close);
    close_on_escape(this);
}

// The worker calls invokeMethod on this window, so it has to end while the object still exists.
// Answers already queued are dropped by Qt when the receiver is destroyed.
BackupsWindow::~BackupsWindow() { stop_checks(); }

void BackupsWindow::load_copies()
{
    // Names, sizes and what earlier checks found: no copy is opened here.
    stop_checks();
    // The former run is stopped before this point because check_copies overwrites _checks and
    // _stop_checks; a thread still running would then have nobody to stop or delete it.
    _copies = find_backup_copies();
    copy_list->clear();
    for (qsizetype i = 0; i < _copies.size(); ++i) {
        auto *item = new QTreeWidgetItem(copy_list, {when_text(_copies[i].made_at), size_text(_copies[i].size), {}});
        item->setData(0, copy_role, int(i));
        // Sets the third column, left empty above, and whether the row can be chosen.
        fill_row(int(i));
    }
    const bool empty = _copies.isEmpty();
    copy_list->setVisible(!empty);
    empty_label->setVisible(empty);
    // Copies whose result is already known may be chosen right away; the others get their turn
    // through show_checked.
    choose_first_good_copy();
    update_buttons();
    check_copies();
}

void BackupsWindow::fill_row(int row)
{
    QTreeWidgetItem *item = copy_list->topLevelItem(row);
    const BackupCopy &copy = _copies.at(row);
    if (!item)
        return;
    // Said, not offered, until it is known to be good.
    const Qt::ItemFlags chosen = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    // Three states: not checked yet, checked without a task count (damaged), and checked with one.
    // The test is on the presence of the count, not its value, so a good copy with 0 tasks can
    // still be restored.
    if (!copy.checked) {
        item->setText(2, QStringLiteral("در حال بررسی…"));
        item->setFlags(item->flags() & ~chosen);
        item->setToolTip(2, QStringLiteral("برنامه این نسخه را بررسی می‌کند."));
    } else if (!copy.tasks) {
        item->setText(2, QStringLiteral("آسیب‌دیده؛ قابل بازگرداندن نیست"));
        item->setFlags(item->flags() & ~chosen);
        item->setToolTip(2, QStringLiteral("این نسخه در بررسی پایگاه داده رد شد."));
    } else {
        item->setText(2, QStringLiteral("%1 کار").arg(*copy.tasks));
        // Gives back the flags that the waiting state took away, which makes the row open to
        // selection.
        item->setFlags(item->flags() | chosen);
        item->setToolTip(2, QString());
    }
}

void BackupsWindow::choose_first_good_copy()
{
    // A selection already there, the user's or an earlier automatic one, is left alone when later
    // answers arrive.
    if (!copy_list->selectedItems().isEmpty())
        return;
    for (int i = 0; i < copy_list->topLevelItemCount(); ++i) {
        // Stops at the first unknown copy so that an older one is not chosen too early. With row 0
        // damaged, row 1 unchecked and row 2 good, nothing is selected; once row 1 proves good it
        // is taken, and if it is damaged the search goes on to row 2.
        if (!_copies.at(i).checked)
            return;
        if (copy_list->topLevelItem(i)->flags() & Qt::ItemIsSelectable) {
            copy_list->setCurrentItem(copy_list->topLevelItem(i));
            return;
        }
    }
}

void BackupsWindow::check_copies()
{
    // The worker gets a list of its own, so _copies is touched on the GUI thread alone and needs
    // no lock.
    QList<BackupCopy> unchecked;
    for (const BackupCopy &copy : std::as_const(_copies)) {
        if (!copy.checked)
            unchecked << copy;
    }
    if (unchecked.isEmpty())
        return;
    // Marks the answers of this run. Those of an earlier run that are still queued carry a lower
    // number and are dropped by show_checked.
    const int generation = ++_generation;
    // Shared between window and thread, and atomic because the GUI thread writes it while the
    // worker reads it.
    auto stop = std::make_shared<std::atomic<bool>>(false);
    _stop_checks = stop;
    // Each answer comes back to the GUI thread as it is known. The window waits for the thread
    // before it goes, so the thread never posts to a window that is gone.
    _checks = QThread::create([this, unchecked, stop, generation]() mutable {
        for (BackupCopy &copy : unchecked) {
            // Looked at between copies only; a check that has begun runs to its end.
            if (*stop)
                return;
            check_backup_copy(copy);
            // Runs on the GUI thread, where this window lives. The copy is captured by value
            // because the loop goes on to the next one meanwhile.
            QMetaObject::invokeMethod(this, [this, generation, copy] { show_checked(generation, copy); },
                                      Qt::QueuedConnection);
        }
    });
    _checks->start(QThread::LowPriority);
}

void BackupsWindow::stop_checks()
{
    // No run has been started, or the last one was already cleared away, so calling this again
    // does no harm.
    if (!_checks)
        return;
    *_stop_checks = true;
    // At most the copy being checked now is waited for.
    _checks->wait();
    // A thread that has finished by itself also stays in _checks until here; wait returns at once
    // for it.
    delete _checks;
    _checks = nullptr;
}

void BackupsWindow::show_checked(int generation, const BackupCopy &copy)
{
    if (generation != _generation)
        return;
    for (qsizetype i = 0; i < _copies.size(); ++i) {
        // Matched by file and not by position, since the worker's list holds just the unchecked
        // copies and its order numbers differ from the rows.
        if (_copies[i].file != copy.file)
            continue;
        _copies[i] = copy;
        fill_row(int(i));
        break;
    }
    // This answer may be the one that held back the choice, even when the copy itself is damaged.
    choose_first_good_copy();
    update_buttons();
}

void BackupsWindow::update_buttons()
{
    const QList<QTreeWidgetItem *> selected = copy_list->selectedItems();
    // Rows that are unchecked or damaged are not selectable, so a selection is enough to offer the
    // button.
    restore_button->setEnabled(!selected.isEmpty());
}

QString restore_failed_text(RestoreOutcome::Failure failure)
{
    switch (failure) {
    case RestoreOutcome::Failure::copy_damaged:
        return QStringLiteral("این نسخه بازگردانده نشد: در بررسی کامل پایگاه داده رد شد. پایگاه داده فعلی "
                              "دست‌نخورده است.\nنسخه دیگری را انتخاب کنید.");
    case RestoreOutcome::Failure::copy_in_use:
        return QStringLiteral("این نسخه بازگردانده نشد: برنامه دیگری آن را در دست دارد. پایگاه داده فعلی "
                              "دست‌نخورده است.\nآن برنامه را ببندید و دوباره امتحان کنید.");
    // Covers the remaining failures with the advice on disk space and write permission.
    default:
        return QStringLiteral("این نسخه بازگردانده نشد: گذاشتن آن به جای پایگاه داده فعلی انجام نشد. پایگاه "
                              "داده فعلی دست‌نخورده است.\nجای خالی دیسک و اجازه نوشتن در پوشه پایگاه داده را "
                              "بررسی کنید و دوباره امتحان کنید.");
    }
}

QString restored_text(const QString &made_at, const QString &kept_file, const QString &link_target)
{
    // The two further parts are added just when their path is given, so a plain restore with no
    // kept file is told in one line.
    QString text = QStringLiteral("نسخه %1 بازگردانده شد.").arg(when_text(made_at));
    if (!link_target.isEmpty())
        text += QStringLiteral("\nفایل پایگاه داده پیوندی است؛ نسخه در فایلی که پیوند به آن می‌رسد گذاشته شد و "
                               "پیوند سر جای خود ماند:\n")
            + QDir::toNativeSeparators(link_target);
    if (!kept_file.isEmpty())
        text += QStringLiteral("\nپایگاه داده قبلی با این نام نگه داشته شد:\n") + QDir::toNativeSeparators(kept_file);
    return text;
}

void BackupsWindow::restore_selected()
{
    const QList<QTreeWidgetItem *> selected = copy_list->selectedItems();
    if (selected.isEmpty())
        return;
    // Held by value: a check that comes back while the question is open may replace the entry in
    // _copies, and the restore must still use the copy the question named.
    const BackupCopy copy = _copies.value(selected.first()->data(0, copy_role).toInt());
    // Also guards the dereference of the count in the question below.
    if (!copy.tasks)
        return;
    if (!ask_question(this, {.title = QStringLiteral("بازگرداندن نسخه پشتیبان"),
                             .text = QStringLiteral("نسخه %1 با %2 کار به جای پایگاه داده فعلی گذاشته شود؟\n"
                                                    "پایگاه داده فعلی پیش از آن با نامی تازه نگه داشته می‌شود.")
                                         .arg(when_text(copy.made_at))
                                         .arg(*copy.tasks),
                             .yes_text = QStringLiteral("بله، بازگردان"),
                             .style_sheet = caution_question_style()}))
        return;
    // The restore blocks the GUI thread. Override cursors are stacked, so each set needs its
    // restore, done here before a message box opens.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const RestoreOutcome outcome = restore_backup_copy(copy.file);
    QApplication::restoreOverrideCursor();
    if (!outcome.restored) {
        show_error_message(this, restore_failed_text(outcome.failure), outcome.problem);
        // The folder is read again after a failure too, so that the list follows what is there
        // now.
        load_copies();
        return;
    }
    // When the database path is a symbolic link, its resolved target goes into the message;
    // otherwise the empty string leaves that part out.
    const QFileInfo database(DB_FILE());
    show_success_message(this, QStringLiteral("موفق"),
                         restored_text(copy.made_at, outcome.kept_file,
                                       database.isSymLink() ? database.canonicalFilePath() : QString()));
    // Sent on success alone, for listeners that have to read their tasks from the database now in
    // place.
    emit restored();
    load_copies();
}
