#include "app/database_check.h"

#include "forms/messages.h"
#include "store/dates.h"
#include "store/paths.h"
#include "store/backup.h"
#include "store/connection.h"
#include "store/database.h"
#include "store/integrity.h"
#include "store/outside_writes.h"
#include "ui/warning_box.h"
#include "store/salvage.h"
#include "store/seed.h"

#include "store/files.h"

#include <QAbstractButton>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <exception>
#include <limits>
#include <memory>
#include <optional>

namespace {

enum class Choice { retry, repair, restore, fresh, leave };

// What stands in the way, and whether the repair of the indexes would clear it.
struct Problem {
    DatabaseProblem kind;
    bool repairable = false;
    QString detail = {};   // the engine's words, behind the warning's "جزئیات"
};

// For texts only; calls that open or check the file keep the path as DB_FILE gives it.
QString shown_path(const QString &file) { return QDir::toNativeSeparators(file); }

// Looked up anew for each warning of damage, so a backup that appears or vanishes between two
// rounds changes the buttons.
RestoreOffer restore_offer()
{
    return newest_good_backup().isEmpty() ? RestoreOffer::no_good_copy : RestoreOffer::offered;
}

Choice ask_about_database(const Problem &problem, QWidget *parent = nullptr)
{
    const RestoreOffer restore =
        problem.kind == DatabaseProblem::damaged || problem.kind == DatabaseProblem::missing_beside_kept
        ? restore_offer()
        : RestoreOffer::not_offered;
    std::unique_ptr<QMessageBox> box(
        make_database_warning(problem.kind, restore, parent, problem.repairable, problem.detail));
    box->exec();
    const QAbstractButton *clicked = box->clickedButton();
    const QString name = clicked ? clicked->objectName() : QString();
    if (name == QLatin1String("databaseRetryButton"))
        return Choice::retry;
    if (name == QLatin1String("databaseRepairButton"))
        return Choice::repair;
    if (name == QLatin1String("databaseRestoreButton"))
        return Choice::restore;
    if (name == QLatin1String("databaseFreshButton"))
        return Choice::fresh;
    return Choice::leave;
}

void tell(const QString &text, QWidget *parent = nullptr, const QString &detail = {})
{
    std::unique_ptr<QMessageBox> box(make_database_notice(text, parent, detail));
    box->exec();
}

// The engine's codes of a file that cannot be opened or read at all: no permission, an error of
// the disk, a file that cannot be opened.
bool cannot_be_opened(const DbError &error)
{
    constexpr int sqlite_perm = 3;
    constexpr int sqlite_ioerr = 10;
    constexpr int sqlite_cantopen = 14;
    constexpr int sqlite_auth = 23;
    const int code = error.code();
    return code < 0 || code == sqlite_perm || code == sqlite_ioerr || code == sqlite_cantopen || code == sqlite_auth;
}

Problem problem_of(const DbError &error)
{
    switch (error.kind()) {
    case DbError::Kind::in_use:
        return {DatabaseProblem::in_use, false, error.text()};
    case DbError::Kind::damaged:
        return {DatabaseProblem::damaged, false, error.text()};
    case DbError::Kind::other:
        // The file opened, and what it holds stopped the schema step or the date rewrite.
        return {cannot_be_opened(error) ? DatabaseProblem::cannot_open : DatabaseProblem::unusable, false,
                error.text()};
    default:
        return {DatabaseProblem::cannot_open, false, error.text()};
    }
}

// Runs `work` on a thread of its own while the window stays drawn; a work that takes long shows
// `label` in a progress window over `parent`, which the user cannot act on meanwhile.
template <class Work>
void run_beside_the_window(const QString &label, QWidget *parent, Work &&work)
{
    std::atomic<int> done{0};
    std::atomic<int> total{0};
    std::unique_ptr<QThread> worker(QThread::create([&work, &done, &total] {
        work([&done, &total](int rows_done, int rows_total) {
            done = rows_done;
            total = rows_total;
        });
    }));
    QProgressDialog progress(parent);
    progress.setWindowTitle(QStringLiteral("پایگاه داده"));
    progress.setLabelText(label);
    progress.setLayoutDirection(Qt::RightToLeft);
    progress.setCancelButton(nullptr);
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setAutoReset(false);
    progress.setAutoClose(false);
    progress.setMinimumDuration(std::numeric_limits<int>::max());
    progress.setRange(0, 0);
    progress.reset();
    QEventLoop loop;
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &progress, [&progress, &done, &total] {
        if (total > 0) {
            progress.setRange(0, total);
            progress.setValue(done);
        }
    });
    // A short work is over before any window would show.
    QTimer::singleShot(1000, &progress, [&progress] { progress.show(); });
    tick.start(100);
    worker->start();
    loop.exec();
    worker->wait();
}

FreshStart run_fresh_start(QWidget *parent)
{
    FreshStart fresh;
    run_beside_the_window(QStringLiteral("ساختن پایگاه داده تازه با کارها و پیگیری‌هایی که خوانده می‌شوند…"), parent,
                          [&fresh](const SalvageProgress &progress) { fresh = start_fresh_database(progress); });
    return fresh;
}

IndexRepair run_repair(QWidget *parent)
{
    IndexRepair repair;
    run_beside_the_window(QStringLiteral("ترمیم پایگاه داده…"), parent,
                          [&repair](const SalvageProgress &) { repair = repair_indexes(); });
    return repair;
}

QString unfinished_text(const UnfinishedReplacement &unfinished)
{
    if (unfinished.state == UnfinishedReplacement::State::not_placed)
        return (unfinished.fresh_start ? QStringLiteral("شروع با پایگاه داده تازه") : QStringLiteral("ترمیم پایگاه داده"))
            + QStringLiteral(" پیش از پایان قطع شد؛ فایل پایگاه داده همان‌طور که بود سر جای خود است و می‌توانید "
                             "آن را دوباره انجام دهید.\n")
            + shown_path(DB_FILE());
    if (unfinished.fresh_start)
        return QStringLiteral("شروع با پایگاه داده تازه پیش از بسته شدن برنامه انجام شده بود.\n")
            + fresh_start_text({true, unfinished.kept_file, unfinished.saved, {}});
    return QStringLiteral("ترمیم پایگاه داده پیش از بسته شدن برنامه انجام شده بود.\n")
        + repair_text({true, unfinished.kept_file, {}});
}

// One round of the start steps: no problem when the schema step ran on a usable file.
// `new_beside_kept`: the user chose a new database though files beside the missing one may hold
// the data.
std::optional<Problem> settle_database(bool new_beside_kept)
{
    DB_FILE(); // fixes the data folder and creates it when missing
    QString detail;
    const DatabaseState state = database_is_valid(&detail);
    // A new empty database would pass over them, and the next exit's copy would put an empty
    // copy among the thirty.
    if (state == DatabaseState::missing && !new_beside_kept && !files_kept_beside_database().isEmpty())
        return Problem{DatabaseProblem::missing_beside_kept};
    switch (state) {
    case DatabaseState::locked:
        return Problem{DatabaseProblem::in_use, false, detail};
    case DatabaseState::damaged:
        return Problem{DatabaseProblem::damaged, false, detail};
    case DatabaseState::unreadable:
        return Problem{DatabaseProblem::cannot_open, false, detail};
    case DatabaseState::unusable:
        return Problem{DatabaseProblem::unusable, false, detail};
    case DatabaseState::unreachable_link:
        return Problem{DatabaseProblem::unreachable_link};
    default:
        break;
    }
    try {
        // Nothing is written to the user's file before it has passed the full check: a start
        // that would write has it checked first; any other start has it checked beside the
        // first frame, and the tray, whose digest writes, waits for that check.
        if (state == DatabaseState::usable && start_steps_would_write()) {
            const IntegrityReport report = check_file_integrity(DB_FILE());
            if (report.state == Integrity::damaged)
                return Problem{DatabaseProblem::damaged, report.only_indexes, report.detail};
            if (report.state == Integrity::in_use)
                return Problem{DatabaseProblem::in_use, false, report.detail};
        }
    } catch (const DbError &error) {
        return problem_of(error);
    }
    const QString kept = seed_database(state);
    if (state == DatabaseState::foreign) {
        // It could not be moved aside, so nothing may be written into it either.
        if (kept.isEmpty())
            return Problem{DatabaseProblem::cannot_open};
        tell(kept_aside_text(kept));
    }
    try {
        create_database();
        // Dates typed before they were checked are brought into the stored form once per start.
        canonicalize_stored_dates();
    } catch (const DbError &error) {
        return problem_of(error);
    } catch (const std::exception &error) {
        return Problem{DatabaseProblem::cannot_open, false, QString::fromLocal8Bit(error.what())};
    }
    return std::nullopt;
}

} // namespace

QMessageBox *make_database_warning(DatabaseProblem problem, RestoreOffer restore, QWidget *parent, bool repair,
                                   const QString &detail)
{
    QString text;
    const bool fresh_offered = problem == DatabaseProblem::damaged || problem == DatabaseProblem::unusable
        || problem == DatabaseProblem::unreachable_link || problem == DatabaseProblem::missing_beside_kept;
    if (problem == DatabaseProblem::in_use) {
        text = QStringLiteral("پایگاه داده در حال استفاده برنامه دیگری است.\n") + shown_path(DB_FILE())
            + QStringLiteral("\n\nپس از بستن آن برنامه، «تلاش دوباره» را بزنید.");
    } else if (problem == DatabaseProblem::unreachable_link) {
        const QString target = QFileInfo(DB_FILE()).symLinkTarget();
        text = QStringLiteral("فایل پایگاه داده پیوندی است به جایی که اکنون در دسترس نیست:\n") + shown_path(DB_FILE())
            + QStringLiteral("\nبه:\n") + shown_path(target.isEmpty() ? DB_FILE() : target)
            + QStringLiteral("\n\nشاید درایو شبکه یا دیسکی که اطلاعات شما روی آن است وصل نیست. پیوند دست‌نخورده "
                             "می‌ماند؛ پس از وصل کردن آن، «تلاش دوباره» را بزنید.\n\nبا «شروع با پایگاه داده تازه»، "
                             "پیوند با نامی دیگر کنار گذاشته می‌شود و برنامه با پایگاه داده‌ای خالی آغاز می‌شود.");
    } else if (problem == DatabaseProblem::missing_beside_kept) {
        QStringList shown;
        for (const QString &file : files_kept_beside_database())
            shown << shown_path(file);
        text = QStringLiteral("فایل پایگاه داده پیدا نشد:\n") + shown_path(DB_FILE())
            + QStringLiteral("\n\nاین فایل‌ها کنار آن هست و ممکن است اطلاعات شما در آن‌ها باشد:\n") + shown.join(u'\n')
            + QStringLiteral("\n\nبرنامه به جای آن‌ها پایگاه داده تازه‌ای نمی‌سازد.");
        if (restore == RestoreOffer::no_good_copy)
            text += QStringLiteral("\nنسخه پشتیبان سالمی برای بازیابی پیدا نشد.");
        text += QStringLiteral("\n\nبا «شروع با پایگاه داده تازه»، برنامه با پایگاه داده‌ای خالی آغاز می‌شود و این "
                               "فایل‌ها دست‌نخورده می‌مانند.");
    } else {
        text = (problem == DatabaseProblem::damaged ? QStringLiteral("فایل پایگاه داده آسیب دیده است:\n")
                                                    : QStringLiteral("فایل پایگاه داده باز نمی‌شود:\n"))
            + shown_path(DB_FILE()) + QStringLiteral("\n\nاطلاعات شما دست‌نخورده باقی مانده است.");
        if (repair)
            text += QStringLiteral("\nفقط فهرست‌های درون فایل با جدول‌های آن نمی‌خوانند و همه کارها و پیگیری‌ها سالم "
                                   "است. با «ترمیم پایگاه داده» فهرست‌ها از نو ساخته می‌شوند و فایل کنونی با نامی "
                                   "دیگر کنار آن می‌ماند.");
        if (restore == RestoreOffer::no_good_copy)
            text += QStringLiteral("\nنسخه پشتیبان سالمی برای بازیابی پیدا نشد.");
        if (fresh_offered)
            text += QStringLiteral("\n\nبا «شروع با پایگاه داده تازه»، هر کار و پیگیری که هنوز خوانده شود به پایگاه "
                                   "داده‌ای تازه برده می‌شود و فایل کنونی با نامی دیگر کنار آن می‌ماند.");
    }
    auto *box = new PlacedMessageBox(QMessageBox::Warning, QStringLiteral("خطا در پایگاه داده"), text,
                                QMessageBox::NoButton, parent);
    box->setTextFormat(Qt::PlainText);
    box->setLayoutDirection(Qt::RightToLeft);
    QPushButton *retry = box->addButton(QStringLiteral("تلاش دوباره"), QMessageBox::AcceptRole);
    retry->setObjectName(QStringLiteral("databaseRetryButton"));
    if (repair) {
        QPushButton *repair_button = box->addButton(QStringLiteral("ترمیم پایگاه داده"), QMessageBox::ActionRole);
        repair_button->setObjectName(QStringLiteral("databaseRepairButton"));
    }
    if (restore == RestoreOffer::offered) {
        QPushButton *restore_button =
            box->addButton(QStringLiteral("بازیابی آخرین نسخه پشتیبان"), QMessageBox::ActionRole);
        restore_button->setObjectName(QStringLiteral("databaseRestoreButton"));
    }
    if (fresh_offered) {
        QPushButton *fresh = box->addButton(QStringLiteral("شروع با پایگاه داده تازه"), QMessageBox::ActionRole);
        fresh->setObjectName(QStringLiteral("databaseFreshButton"));
    }
    QPushButton *leave = box->addButton(QStringLiteral("خروج"), QMessageBox::RejectRole);
    leave->setObjectName(QStringLiteral("databaseExitButton"));
    box->setDefaultButton(retry);
    box->setEscapeButton(leave);
    set_box_detail(box, detail);
    return box;
}

QMessageBox *make_database_notice(const QString &text, QWidget *parent, const QString &detail)
{
    return make_notice_box(parent, QStringLiteral("پایگاه داده"), text, detail).release();
}

QString kept_aside_text(const QString &kept_file)
{
    return QStringLiteral("فایل پایگاه داده جدول کارها را نداشت و کنار گذاشته شد؛ برنامه با پایگاه داده تازه "
                          "آغاز می‌شود.\nفایل قبلی با این نام نگه داشته شده است:\n")
        + shown_path(kept_file);
}

QString write_problem_text(const DbError &error)
{
    // The cause in the failed-write warning's own words, then what it means for this run.
    QString cause = write_failure_cause(error);
    QString consequence;
    switch (error.kind()) {
    case DbError::Kind::in_use:
        consequence = QStringLiteral("تا وقتی آن برنامه کارش را تمام نکند، ذخیره تغییرات ممکن است انجام نشود.");
        break;
    case DbError::Kind::disk_full:
        consequence = QStringLiteral("تا وقتی روی دیسک جا باز نشود، تغییرات ذخیره نخواهد شد.");
        break;
    case DbError::Kind::read_only:
    case DbError::Kind::read_only_folder:
        consequence = QStringLiteral("برنامه فقط برای خواندن باز می‌شود و تغییرات ذخیره نخواهد شد.");
        break;
    default:
        break;
    }
    if (cause.isEmpty())
        cause = QStringLiteral("در فایل پایگاه داده نمی‌توان نوشت.");
    if (consequence.isEmpty())
        consequence = QStringLiteral("تغییرات ذخیره نخواهد شد.");
    // The engine's own words go behind the notice's "جزئیات".
    return cause + QLatin1Char('\n') + consequence + QLatin1Char('\n') + shown_path(DB_FILE());
}

QString fresh_start_text(const FreshStart &fresh)
{
    if (!fresh.started)
        return QStringLiteral("شروع با پایگاه داده تازه انجام نشد؛ فایل پایگاه داده همان‌طور که بود سر جای خود "
                              "است.");
    return QStringLiteral("برنامه با پایگاه داده تازه آغاز می‌شود. از فایل آسیب‌دیده %1 کار و %2 پیگیری خوانده و "
                          "در آن ذخیره شد.\nفایل آسیب‌دیده با این نام نگه داشته شده است:\n")
               .arg(fresh.saved.tasks)
               .arg(fresh.saved.followups)
        + shown_path(fresh.kept_file);
}

QString repair_text(const IndexRepair &repair)
{
    if (!repair.repaired)
        return QStringLiteral("ترمیم پایگاه داده انجام نشد؛ فایل پایگاه داده همان‌طور که بود سر جای خود است.");
    return QStringLiteral("پایگاه داده ترمیم شد: فهرست‌های درون فایل از نو ساخته شد و همه کارها و پیگیری‌ها سر "
                          "جای خود است.\nفایل پیش از ترمیم با این نام نگه داشته شده است:\n")
        + shown_path(repair.kept_file);
}

namespace {

// The answers that put a new file in place, shared by the start and a running start. True when
// the program can go on with the new file.
bool fresh_start_answered(QWidget *parent)
{
    const FreshStart fresh = run_fresh_start(parent);
    tell(fresh_start_text(fresh), parent, fresh.detail);
    return fresh.started;
}

bool repair_answered(QWidget *parent)
{
    const IndexRepair repair = run_repair(parent);
    tell(repair_text(repair), parent, repair.detail);
    return repair.repaired;
}

bool link_set_aside(QWidget *parent)
{
    const QString kept = keep_link_aside();
    if (kept.isEmpty())
        return false;
    tell(QStringLiteral("پیوند پایگاه داده کنار گذاشته شد و برنامه با پایگاه داده تازه آغاز می‌شود.\nپیوند با این "
                        "نام نگه داشته شده است:\n")
             + shown_path(kept),
         parent);
    return true;
}

} // namespace

bool prepare_database()
{
    const UnfinishedReplacement unfinished = settle_unfinished_replacement();
    if (unfinished.state != UnfinishedReplacement::State::none)
        tell(unfinished_text(unfinished));
    bool new_beside_kept = false;
    for (;;) {
        const std::optional<Problem> problem = settle_database(new_beside_kept);
        if (!problem) {
            if (const std::optional<DbError> write_problem = database_write_problem())
                tell(write_problem_text(*write_problem), nullptr, write_problem->text());
            return true;
        }
        switch (ask_about_database(*problem)) {
        case Choice::retry:
            break;
        case Choice::repair:
            // The next round checks the repaired file; a repair that failed says why.
            repair_answered(nullptr);
            break;
        case Choice::restore:
            // On success the next round finds the restored copy; otherwise the warning returns.
            restore_newest_backup();
            break;
        case Choice::fresh:
            // The next round finds the new database; a fresh start that failed says why, and the
            // warning returns.
            if (problem->kind == DatabaseProblem::missing_beside_kept)
                new_beside_kept = true;
            else if (problem->kind == DatabaseProblem::unreachable_link)
                // The link kept aside is the user's answer: the new database goes beside it.
                new_beside_kept = link_set_aside(nullptr);
            else
                fresh_start_answered(nullptr);
            break;
        case Choice::leave:
            return false;
        }
    }
}

bool answer_damaged_database(QWidget *parent, bool repairable, QString detail)
{
    for (;;) {
        const Choice choice = ask_about_database({DatabaseProblem::damaged, repairable, detail}, parent);
        // The file may be moved aside and replaced: no connection of the run stays open on it.
        if (choice == Choice::repair || choice == Choice::restore || choice == Choice::fresh)
            outside_writes::stop_watching();
        switch (choice) {
        case Choice::retry: {
            const IntegrityReport report = check_file_integrity(DB_FILE());
            if (report.state != Integrity::damaged)
                return true;
            repairable = report.only_indexes;
            detail = report.detail;
            break;
        }
        case Choice::repair:
            if (repair_answered(parent))
                return true;
            repairable = false;
            break;
        case Choice::restore:
            if (restore_newest_backup()) {
                try {
                    create_database();
                } catch (const std::exception &) {
                    // The restored copy passed the check; a failing schema step shows at the
                    // first save, through the failed-write warning.
                }
                return true;
            }
            break;
        case Choice::fresh:
            if (fresh_start_answered(parent))
                return true;
            break;
        case Choice::leave:
            return false;
        }
    }
}

bool check_database_now(QWidget *parent)
{
    const IntegrityReport report = check_file_integrity(DB_FILE());
    if (report.state != Integrity::damaged)
        return true;
    return answer_damaged_database(parent, report.only_indexes, report.detail);
}

bool answer_damaged_write(QWidget *parent) { return check_database_now(parent); }

BackgroundDatabaseCheck::BackgroundDatabaseCheck(QObject *parent) : QObject(parent) {}

// Waits for a check still under way, because a running QThread must not be deleted and the worker
// writes into this object's fields.
BackgroundDatabaseCheck::~BackgroundDatabaseCheck()
{
    if (_thread) {
        _thread->wait();
        delete _thread;
    }
}

void BackgroundDatabaseCheck::start()
{
    if (_thread)
        return;
    const QString file = DB_FILE();
    _thread = QThread::create([this, file] {
        const IntegrityReport report = check_file_integrity(file);
        _sound = report.state != Integrity::damaged;
        _only_indexes = report.only_indexes;
        _detail = report.detail;
    });
    // finished() comes from the worker; the receiver lives here, so the slot runs on this thread,
    // after the worker has written its answer.
    connect(_thread, &QThread::finished, this, [this] {
        if (_sound)
            emit passed();
        else
            emit failed(_detail, _only_indexes);
    });
    _thread->start(QThread::LowPriority);
}
