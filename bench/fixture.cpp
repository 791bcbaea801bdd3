/*
 * Builds the data the benchmark runs on: a database with a given number of synthetic tasks, and a
 * folder of backup copies. The program's own code creates the schema, then the rows go in through
 * raw SQLite inside one transaction. The random draws are seeded from the task count, so the same
 * count and the same day give the same rows. The backups are copied from the finished database
 * file, so the database has to be laid out before them.
 */
#include "fixture.h"

#include "store/backup.h"
#include "store/database.h"
#include "store/jalali.h"
#include "store/paths.h"
#include "store/vocabulary.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringList>
#include <algorithm>
#include <filesystem>
#include <sqlite3.h>
#include <stdexcept>
#include <vector>

namespace {

const QStringList title_heads = {
    QStringLiteral("پاسخ نامه"), QStringLiteral("پیگیری درخواست"), QStringLiteral("جلسه هماهنگی"),
    QStringLiteral("تماس با"), QStringLiteral("ارسال گزارش"), QStringLiteral("بررسی قرارداد"),
    QStringLiteral("وبینار آموزشی"), QStringLiteral("تهیه صورتجلسه"), QStringLiteral("تمدید مجوز"),
    QStringLiteral("ثبت سفارش")};
const QStringList title_tails = {
    QStringLiteral("اداره مالیات"), QStringLiteral("واحد مالی"), QStringLiteral("شرکت پخش البرز"),
    QStringLiteral("معاونت فنی"), QStringLiteral("بیمه تأمین اجتماعی"), QStringLiteral("شهرداری منطقه ۶"),
    QStringLiteral("دفتر مدیرعامل"), QStringLiteral("کارگزینی"), QStringLiteral("انبار مرکزی")};
// The empty last entry leaves about one sender in eight blank, and one follow-up person in eight.
const QStringList people = {
    QStringLiteral("آقای محمدی"), QStringLiteral("خانم رضایی"), QStringLiteral("مهندس کریمی"),
    QStringLiteral("دکتر احمدی"), QStringLiteral("خانم حسینی"), QStringLiteral("آقای موسوی"),
    QStringLiteral("واحد حقوقی"), QString()};
const QStringList descriptions = {
    QStringLiteral("پیش‌نویس پاسخ آماده است و باید پس از تأیید مدیر ارسال شود."),
    QStringLiteral("مدارک ناقص است؛ با متقاضی تماس گرفته شود و نسخه اصل درخواست گردد."),
    QStringLiteral("دستور جلسه: بودجه سه‌ماهه، برنامه آموزش کارکنان و گزارش پروژه‌ها."),
    QString()};

// About one task in a thousand mentions it.
constexpr int rare_every = 997;

// Row and done count as success, so one helper serves open, exec, prepare and step. It throws with
// the connection's latest error text.
void check(int code, sqlite3 *db)
{
    if (code != SQLITE_OK && code != SQLITE_DONE && code != SQLITE_ROW)
        throw std::runtime_error(sqlite3_errmsg(db));
}

void bind_text(sqlite3_stmt *statement, int index, const QString &text)
{
    // The UTF-8 bytes die with this call, so SQLITE_TRANSIENT makes SQLite take its own copy. A
    // null QString is stored as empty text, not as NULL; columns meant to be NULL are bound with
    // sqlite3_bind_null.
    const QByteArray bytes = text.toUtf8();
    sqlite3_bind_text(statement, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
}

} // namespace

const QString rare_word = QStringLiteral("زنجان");

void lay_out_database(int tasks, const QDate &today)
{
    QFile::remove(DB_FILE());
    create_database();

    // Day 0 is two years before today; the last days lie a few weeks after it.
    const QDate first = today.addDays(-730);
    // Holds 791 date strings, with today at index 730, so a date in the row loop is an index and
    // not a Jalali conversion.
    std::vector<QString> days;
    for (int i = 0; i <= 730 + 60; ++i)
        days.push_back(JalaliDate::from_gregorian(first.addDays(i)).to_string());
    const int today_index = 730;

    sqlite3 *db = nullptr;
    check(sqlite3_open(QFile::encodeName(DB_FILE()).constData(), &db), db);
    // One transaction with a large page cache: a million rows and their indexes in well under a
    // minute.
    check(sqlite3_exec(db, "PRAGMA cache_size = -524288", nullptr, nullptr, nullptr), db);
    check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
    sqlite3_stmt *task = nullptr;
    check(sqlite3_prepare_v2(db,
                             "INSERT INTO tasks (title, task_type, sender, create_date, deadline, next_follow_date, "
                             "description, file_path, status, priority, done_date, letter_number, letter_date, "
                             "event_date, event_time, follow_time) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                             -1, &task, nullptr),
          db);
    sqlite3_stmt *followup = nullptr;
    check(sqlite3_prepare_v2(db,
                             "INSERT INTO followups (task_id, follow_date, person, result, next_follow_date) "
                             "VALUES (?, ?, ?, ?, ?)",
                             -1, &followup, nullptr),
          db);

    // The order of the draws is part of the fixture: one more or one fewer shifts all values after
    // it. Since the count is in the seed, a small database is not the beginning of a larger one.
    QRandomGenerator random(20261220u + quint32(tasks));
    for (int n = 0; n < tasks; ++n) {
        // Types: letters and calls most, then notes, meetings, other, webinars.
        const int t = random.bounded(100);
        // The thresholds are cumulative: a draw of 72 is past 70 but under 85, so it gives a
        // meeting, which makes meetings 15 in 100.
        const QString type = t < 30 ? task_type::letter : t < 55 ? task_type::call : t < 70 ? task_type::note
                           : t < 85 ? task_type::meeting : t < 90 ? task_type::webinar : task_type::other;
        const bool event = is_event_type(type);
        const int created = random.bounded(today_index + 1);
        // Old work is nearly all done, as in an office that follows its items up; the last
        // month is mostly still open.
        const int age = today_index - created;
        // A task created at index 700 has age 30 and is done in 15 of 100 cases; one at 699 has
        // age 31 and gets 75.
        const int done_percent = age > 90 ? 95 : age > 30 ? 75 : 15;
        const int s = random.bounded(100);
        // Of the tasks not done, about a third wait and the rest are open. The second draw is made
        // only for these.
        const QString status = s < done_percent ? task_status::done
                             : random.bounded(3) == 0 ? task_status::waiting : task_status::open;
        const int follow = std::min(created + random.bounded(60), int(days.size()) - 1);

        // A reset keeps the old bindings, so each row binds all sixteen parameters, NULLs
        // included; a skipped one would carry over the previous row's value.
        sqlite3_reset(task);
        bind_text(task, 1, title_heads[random.bounded(title_heads.size())] + QLatin1Char(' ')
                               + title_tails[random.bounded(title_tails.size())]);
        bind_text(task, 2, type);
        bind_text(task, 3, people[random.bounded(people.size())]);
        bind_text(task, 4, days[created]);
        // The limit matters here: a follow index of 789 plus 20 would pass the last entry, 790.
        bind_text(task, 5, event || random.bounded(3) == 0 ? QString() : days[std::min(follow + 20, int(days.size()) - 1)]);
        bind_text(task, 6, event ? QString() : days[follow]);
        const QString description = descriptions[random.bounded(descriptions.size())];
        // Matches when n is 498, 1495 and so on, which is ten tasks in 10,000 and none below 499.
        bind_text(task, 7, n % rare_every == rare_every / 2 ? description + QLatin1Char(' ') + rare_word : description);
        sqlite3_bind_null(task, 8);
        bind_text(task, 9, status);
        sqlite3_bind_int(task, 10, random.bounded(4) == 0 ? random.bounded(20) : 0);
        // A done date never passes today: created at 720 with a draw of 25 gives 745, cut to 730.
        if (status == task_status::done)
            bind_text(task, 11, days[std::min(created + random.bounded(40), today_index)]);
        else
            sqlite3_bind_null(task, 11);
        const bool letter = type == task_type::letter;
        bind_text(task, 12, letter ? QStringLiteral("ن-%1").arg(1000 + n) : QString());
        bind_text(task, 13, letter ? days[created] : QString());
        bind_text(task, 14, event ? days[std::min(created + random.bounded(30), int(days.size()) - 1)] : QString());
        // Hours run from 08 to 18, zero-padded so that times sort correctly as text.
        bind_text(task, 15, event ? QStringLiteral("%1:%2").arg(8 + random.bounded(11), 2, 10, QLatin1Char('0'))
                                        .arg(random.bounded(2) ? 30 : 0, 2, 10, QLatin1Char('0'))
                                  : QString());
        // One follow-up in five has an hour, on the hour or the half as the events, which the
        // reminder check reads too; taken from the row's number, so the random draws, and with
        // them the rest of the fixture, stay as before.
        bind_text(task, 16, !event && n % 5 == 0 ? QStringLiteral("%1:%2")
                                                       .arg(8 + n % 10, 2, 10, QLatin1Char('0'))
                                                       .arg(n % 10 < 5 ? 0 : 30, 2, 10, QLatin1Char('0'))
                                                 : QString());
        check(sqlite3_step(task), db);

        // Read before the follow-ups go in, because each of their inserts changes the connection's
        // last row id.
        const qint64 id = sqlite3_last_insert_rowid(db);
        const int followups = status == task_status::waiting ? 1 + random.bounded(3)
                            : random.bounded(100) < 30 ? 1 + random.bounded(2) : 0;
        for (int f = 0; f < followups; ++f) {
            sqlite3_reset(followup);
            sqlite3_bind_int64(followup, 1, id);
            // Follow-ups are a week apart but not later than today, so those of a recent task can
            // share a date.
            bind_text(followup, 2, days[std::min(created + f * 7, today_index)]);
            bind_text(followup, 3, people[random.bounded(people.size())]);
            bind_text(followup, 4, QStringLiteral("پاسخ داده شد؛ منتظر تأیید نهایی"));
            bind_text(followup, 5, days[follow]);
            check(sqlite3_step(followup), db);
        }
    }
    // Both statements are finalized before the close, which SQLite refuses while a statement is
    // still alive.
    sqlite3_finalize(task);
    sqlite3_finalize(followup);
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    sqlite3_close(db);
}

void lay_out_old_backups(int count, qint64 budget_bytes)
{
    ensure_backup_folder();
    const QDir folder(BACKUP_FOLDER());
    const std::filesystem::path database = QFile::encodeName(DB_FILE()).toStdString();
    const qint64 size = std::max<qint64>(1, QFileInfo(DB_FILE()).size());
    // With a budget of 1000 MB and a 300 MB database, three copies are real. At least one is, as
    // the links need a file to point to; count must be 1 or more for the clamp to be valid.
    const int real = int(std::clamp<qint64>(budget_bytes / size, 1, count));
    const QDateTime now = QDateTime::currentDateTime();
    std::filesystem::path oldest_real;
    // From the newest down: the newest `real` are copies of their own, an hour apart.
    for (int i = count; i >= 1; --i) {
        const QString name = folder.filePath(QStringLiteral("database_1403-01-%1_09-00-00.db").arg(i, 2, 10, QLatin1Char('0')));
        const std::filesystem::path copy = QFile::encodeName(name).toStdString();
        std::error_code failed;
        // An old name may be a hard link from an earlier run. Overwriting it in place would change
        // the other names of that file, and creating a link fails where the name exists.
        std::filesystem::remove(copy, failed);
        const bool own = count - i < real;
        if (!own) {
            std::filesystem::create_hard_link(oldest_real, copy, failed);
            // A link shares its target's modification time, so none is set for it. Where the file
            // system refuses links, a full copy is made below.
            if (!failed)
                continue;
        }
        std::filesystem::copy_file(database, copy, std::filesystem::copy_options::overwrite_existing);
        QFile file(name);
        // The newest copy is dated one hour ago and the third newest three hours ago; without this
        // they would all carry the time of copying.
        if (file.open(QIODevice::ReadWrite))
            file.setFileTime(now.addSecs(-3600 * (count - i + 1)), QFileDevice::FileModificationTime);
        oldest_real = copy;
    }
}

// Empties the folder of its files whatever their names, so the raw copy of the exit backup cases
// goes too.
void remove_copies()
{
    QDir folder(BACKUP_FOLDER());
    for (const QString &name : folder.entryList(QDir::Files))
        folder.remove(name);
}
