#include "app/database_check.h"

#include "app/search_start.h"
#include "forms/messages.h"
#include "store/dates.h"
#include "store/paths.h"
#include "store/backup.h"
#include "store/connection.h"
#include "store/database.h"
#include "store/integrity.h"
#include "store/outside_writes.h"
#include "store/salvage.h"
#include "store/seed.h"

#include <QAbstractButton>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <exception>
#include <memory>
#include <optional>

namespace {

enum class Choice { retry, restore, fresh, leave };

QString shown_path(const QString &file) { return QDir::toNativeSeparators(file); }

RestoreOffer restore_offer()
{
    return newest_good_backup().isEmpty() ? RestoreOffer::no_good_copy : RestoreOffer::offered;
}

Choice ask_about_database(DatabaseProblem problem, QWidget *parent = nullptr)
{
    const RestoreOffer restore = problem == DatabaseProblem::damaged ? restore_offer() : RestoreOffer::not_offered;
    std::unique_ptr<QMessageBox> box(make_database_warning(problem, restore, parent));
    box->exec();
    const QAbstractButton *clicked = box->clickedButton();
    const QString name = clicked ? clicked->objectName() : QString();
    if (name == QLatin1String("databaseRetryButton"))
        return Choice::retry;
    if (name == QLatin1String("databaseRestoreButton"))
        return Choice::restore;
    if (name == QLatin1String("databaseFreshButton"))
        return Choice::fresh;
    return Choice::leave;
}

void tell(const QString &text, QWidget *parent = nullptr)
{
    std::unique_ptr<QMessageBox> box(make_database_notice(text, parent));
    box->exec();
}

DatabaseProblem problem_of(const DbError &error)
{
    switch (error.kind()) {
    case DbError::Kind::in_use:
        return DatabaseProblem::in_use;
    case DbError::Kind::damaged:
        return DatabaseProblem::damaged;
    default:
        return DatabaseProblem::cannot_open;
    }
}

// One round of the start steps: no problem when the schema step ran on a usable file.
std::optional<DatabaseProblem> settle_database()
{
    DB_FILE(); // fixes the data folder and creates it when missing
    const DatabaseState state = database_is_valid();
    switch (state) {
    case DatabaseState::locked:
        return DatabaseProblem::in_use;
    case DatabaseState::damaged:
        return DatabaseProblem::damaged;
    case DatabaseState::unreadable:
        return DatabaseProblem::cannot_open;
    default:
        break;
    }
    const QString kept = seed_database(state);
    if (state == DatabaseState::foreign) {
        // It could not be moved aside, so nothing may be written into it either.
        if (kept.isEmpty())
            return DatabaseProblem::cannot_open;
        tell(kept_aside_text(kept));
    }
    try {
        create_database();
        // Dates typed before they were checked are brought into the stored form once per start.
        canonicalize_stored_dates();
    } catch (const DbError &error) {
        return problem_of(error);
    } catch (const std::exception &) {
        return DatabaseProblem::cannot_open;
    }
    return std::nullopt;
}

} // namespace

QMessageBox *make_database_warning(DatabaseProblem problem, RestoreOffer restore, QWidget *parent)
{
    QString text;
    if (problem == DatabaseProblem::in_use) {
        text = QStringLiteral("پایگاه داده در حال استفاده برنامه دیگری است.\n") + shown_path(DB_FILE())
            + QStringLiteral("\n\nپس از بستن آن برنامه، «تلاش دوباره» را بزنید.");
    } else {
        text = (problem == DatabaseProblem::damaged ? QStringLiteral("فایل پایگاه داده آسیب دیده است:\n")
                                                    : QStringLiteral("فایل پایگاه داده باز نمی‌شود:\n"))
            + shown_path(DB_FILE()) + QStringLiteral("\n\nاطلاعات شما دست‌نخورده باقی مانده است.");
        if (restore == RestoreOffer::no_good_copy)
            text += QStringLiteral("\nنسخه پشتیبان سالمی برای بازیابی پیدا نشد.");
        if (problem == DatabaseProblem::damaged)
            text += QStringLiteral("\n\nبا «شروع با پایگاه داده تازه»، هر کار و پیگیری که هنوز خوانده شود به پایگاه "
                                   "داده‌ای تازه برده می‌شود و فایل آسیب‌دیده با نامی دیگر کنار آن می‌ماند.");
    }
    auto *box = new PlacedMessageBox(QMessageBox::Warning, QStringLiteral("خطا در پایگاه داده"), text,
                                QMessageBox::NoButton, parent);
    box->setTextFormat(Qt::PlainText);
    box->setLayoutDirection(Qt::RightToLeft);
    QPushButton *retry = box->addButton(QStringLiteral("تلاش دوباره"), QMessageBox::AcceptRole);
    retry->setObjectName(QStringLiteral("databaseRetryButton"));
    if (restore == RestoreOffer::offered) {
        QPushButton *restore_button =
            box->addButton(QStringLiteral("بازیابی آخرین نسخه پشتیبان"), QMessageBox::ActionRole);
        restore_button->setObjectName(QStringLiteral("databaseRestoreButton"));
    }
    if (problem == DatabaseProblem::damaged) {
        QPushButton *fresh = box->addButton(QStringLiteral("شروع با پایگاه داده تازه"), QMessageBox::ActionRole);
        fresh->setObjectName(QStringLiteral("databaseFreshButton"));
    }
    QPushButton *leave = box->addButton(QStringLiteral("خروج"), QMessageBox::RejectRole);
    leave->setObjectName(QStringLiteral("databaseExitButton"));
    box->setDefaultButton(retry);
    box->setEscapeButton(leave);
    return box;
}

QMessageBox *make_database_notice(const QString &text, QWidget *parent)
{
    auto *box = new PlacedMessageBox(QMessageBox::Information, QStringLiteral("پایگاه داده"), text, QMessageBox::Ok,
                                parent);
    box->setTextFormat(Qt::PlainText);
    box->setLayoutDirection(Qt::RightToLeft);
    box->button(QMessageBox::Ok)->setText(QStringLiteral("باشه"));
    box->setEscapeButton(QMessageBox::Ok);
    return box;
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
    return cause + QLatin1Char('\n') + consequence + QLatin1Char('\n') + shown_path(DB_FILE()) + QStringLiteral("\n\n")
        + error.text();
}

QString fresh_start_text(const FreshStart &fresh)
{
    if (!fresh.started)
        return QStringLiteral("شروع با پایگاه داده تازه انجام نشد؛ فایل پایگاه داده همان‌طور که بود سر جای خود "
                              "است.\n")
            + fresh.detail;
    return QStringLiteral("برنامه با پایگاه داده تازه آغاز می‌شود. از فایل آسیب‌دیده %1 کار و %2 پیگیری خوانده و "
                          "در آن ذخیره شد.\nفایل آسیب‌دیده با این نام نگه داشته شده است:\n")
               .arg(fresh.saved.tasks)
               .arg(fresh.saved.followups)
        + shown_path(fresh.kept_file);
}

bool prepare_database()
{
    for (;;) {
        const std::optional<DatabaseProblem> problem = settle_database();
        if (!problem) {
            if (const std::optional<DbError> write_problem = database_write_problem())
                tell(write_problem_text(*write_problem));
            bring_search_up_to_date();
            return true;
        }
        switch (ask_about_database(*problem)) {
        case Choice::retry:
            break;
        case Choice::restore:
            // On success the next round finds the restored copy; otherwise the warning returns.
            restore_newest_backup();
            break;
        case Choice::fresh:
            // The next round finds the new database; a fresh start that failed says why, and the
            // warning returns.
            tell(fresh_start_text(start_fresh_database()));
            break;
        case Choice::leave:
            return false;
        }
    }
}

bool answer_damaged_database(QWidget *parent)
{
    for (;;) {
        const Choice choice = ask_about_database(DatabaseProblem::damaged, parent);
        // The file may be moved aside and replaced: no connection of the run stays open on it.
        if (choice == Choice::restore || choice == Choice::fresh)
            outside_writes::stop_watching();
        switch (choice) {
        case Choice::retry:
            if (check_file_integrity(DB_FILE()).state != Integrity::damaged)
                return true;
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
        case Choice::fresh: {
            const FreshStart fresh = start_fresh_database();
            tell(fresh_start_text(fresh), parent);
            if (fresh.started)
                return true;
            break;
        }
        case Choice::leave:
            return false;
        }
    }
}

bool check_database_now(QWidget *parent)
{
    if (check_file_integrity(DB_FILE()).state != Integrity::damaged)
        return true;
    return answer_damaged_database(parent);
}

BackgroundDatabaseCheck::BackgroundDatabaseCheck(QObject *parent) : QObject(parent) {}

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
        _detail = report.detail;
    });
    // finished() comes from the worker; the receiver lives here, so the slot runs on this thread,
    // after the worker has written its answer.
    connect(_thread, &QThread::finished, this, [this] {
        if (_sound)
            emit passed();
        else
            emit failed(_detail);
    });
    _thread->start(QThread::LowPriority);
}
