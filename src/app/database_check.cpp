#include "app/database_check.h"

#include "store/dates.h"
#include "store/paths.h"
#include "store/backup.h"
#include "store/database.h"
#include "store/seed.h"

#include <QAbstractButton>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <exception>
#include <memory>

namespace {

enum class Choice { retry, restore, leave };

Choice ask_about_database(bool offer_restore)
{
    std::unique_ptr<QMessageBox> box(make_database_warning(offer_restore));
    box->exec();
    const QAbstractButton *clicked = box->clickedButton();
    const QString name = clicked ? clicked->objectName() : QString();
    if (name == QLatin1String("databaseRetryButton"))
        return Choice::retry;
    if (name == QLatin1String("databaseRestoreButton"))
        return Choice::restore;
    return Choice::leave;
}

// True when the schema step ran on a usable file.
bool settle_database(bool &unreadable)
{
    DB_FILE(); // fixes the data folder and creates it when missing
    const DatabaseState state = database_is_valid();
    unreadable = state == DatabaseState::unreadable;
    if (unreadable)
        return false;
    seed_database(state);
    try {
        create_database();
        // Dates typed before they were checked are brought into the stored form once per start.
        canonicalize_stored_dates();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace

QMessageBox *make_database_warning(bool offer_restore, QWidget *parent)
{
    const QString text = QStringLiteral("فایل پایگاه داده باز نمی‌شود:\n")
        + QDir::toNativeSeparators(DB_FILE())
        + QStringLiteral("\n\nاطلاعات شما دست‌نخورده باقی مانده است.");
    auto *box = new QMessageBox(QMessageBox::Warning, QStringLiteral("خطا در پایگاه داده"), text,
                                QMessageBox::NoButton, parent);
    box->setTextFormat(Qt::PlainText);
    box->setLayoutDirection(Qt::RightToLeft);
    QPushButton *retry = box->addButton(QStringLiteral("تلاش دوباره"), QMessageBox::AcceptRole);
    retry->setObjectName(QStringLiteral("databaseRetryButton"));
    if (offer_restore) {
        QPushButton *restore =
            box->addButton(QStringLiteral("بازیابی آخرین نسخه پشتیبان"), QMessageBox::ActionRole);
        restore->setObjectName(QStringLiteral("databaseRestoreButton"));
    }
    QPushButton *leave = box->addButton(QStringLiteral("خروج"), QMessageBox::RejectRole);
    leave->setObjectName(QStringLiteral("databaseExitButton"));
    box->setDefaultButton(retry);
    box->setEscapeButton(leave);
    return box;
}

bool prepare_database()
{
    for (;;) {
        bool unreadable = false;
        if (settle_database(unreadable))
            return true;
        switch (ask_about_database(unreadable && !newest_backup().isEmpty())) {
        case Choice::retry:
            break;
        case Choice::restore:
            // On success the next round finds the restored copy; otherwise the warning returns.
            restore_newest_backup();
            break;
        case Choice::leave:
            return false;
        }
    }
}
