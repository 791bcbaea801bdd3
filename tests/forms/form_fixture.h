#pragma once

// Helpers shared by the form tests: the set-up of each case, saves with their boxes answered,
// reading rows back and a stand-in for the file dialog.

#include "forms/form_parts.h"
#include "store/clock.h"
#include "store/connection.h"
#include "support/modal.h"
#include "support/test_env.h"

#include <QSqlRecord>
#include <QString>
#include <QVariantMap>

namespace form_fixture {

// The OK button of the forms' boxes.
inline const QString ok_text = QStringLiteral("باشه");
// The day start_case() pins the clock to, as the forms write it.
inline const QString today = QStringLiteral("1405/09/29");

// Each case starts from a new data folder with the schema, the clock pinned to 20 December 2026,
// 09:00 (1405/09/29); the case's cleanup resets the clock.
inline void start_case()
{
    test_env::fresh_data_folder();
    test_env::create_schema();
    app_clock::set_now(QDateTime(QDate(2026, 12, 20), QTime(9, 0)));
}

// Saves the form while the answerer dismisses the box that comes: a refused or failed save.
class DismissedSave : public ModalAnswerer {
public:
    template <class Form>
    explicit DismissedSave(Form &form)
    {
        reject();
        form.save();
    }
};

// Saves the form while the answerer presses OK on the box that comes: a successful save.
class ConfirmedSave : public ModalAnswerer {
public:
    template <class Form>
    explicit ConfirmedSave(Form &form)
    {
        press(ok_text);
        form.save();
    }
};

// Every column of one row, by name; empty when there is no row.
inline QVariantMap row(const QString &table, int id)
{
    Connection db;
    QSqlQuery query = db.exec(QStringLiteral("SELECT * FROM %1 WHERE id = ?").arg(table), {id});
    QVariantMap values;
    if (query.next()) {
        const QSqlRecord record = query.record();
        for (int i = 0; i < record.count(); ++i)
            values.insert(record.fieldName(i), query.value(i));
    }
    return values;
}

inline QVariantMap task(int id) { return row(QStringLiteral("tasks"), id); }

inline int count(const QString &table)
{
    Connection db;
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt();
}

inline int last_task_id()
{
    Connection db;
    return db.scalar(QStringLiteral("SELECT MAX(id) FROM tasks")).toInt();
}

// A task with every column set, so that a test can see which columns a form leaves alone.
inline int insert_full_task(const QString &task_type, const QVariant &description, const QVariant &file_path)
{
    Connection db;
    db.exec(QStringLiteral("INSERT INTO tasks (title, task_type, sender, create_date, deadline, next_follow_date, "
                           "description, file_path, status, priority, done_date, letter_number, letter_date, "
                           "event_date, event_time) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {QStringLiteral("عنوان"), task_type, QStringLiteral("فرستنده"), QStringLiteral("1405/01/10"),
             QStringLiteral("1405/02/20"), QStringLiteral("1405/02/15"), description, file_path,
             QStringLiteral("باز"), 3, QStringLiteral("1405/03/03"), QStringLiteral("ش-12"),
             QStringLiteral("1405/01/09"), QStringLiteral("1405/04/04"), QStringLiteral("11:15")});
    const int id = db.scalar(QStringLiteral("SELECT last_insert_rowid()")).toInt();
    db.commit();
    return id;
}

// Every later write to tasks fails, as a full disk or a locked file would make it.
inline void make_task_updates_fail()
{
    Connection db;
    db.exec(QStringLiteral("CREATE TRIGGER refuse_update BEFORE UPDATE ON tasks BEGIN SELECT RAISE(ABORT, 'x'); END"));
    db.commit();
}

// Replaces the file dialog for the lifetime of the object and records what it was asked.
class FakeFileDialog {
public:
    explicit FakeFileDialog(const QString &answer)
        : _saved(form_parts::file_chooser())
    {
        form_parts::file_chooser() = [this, answer](QWidget *parent, const QString &caption, const QString &filter) {
            ++calls;
            asked_parent = parent;
            asked_caption = caption;
            asked_filter = filter;
            return answer;
        };
    }
    ~FakeFileDialog() { form_parts::file_chooser() = _saved; }
    FakeFileDialog(const FakeFileDialog &) = delete;
    FakeFileDialog &operator=(const FakeFileDialog &) = delete;

    int calls = 0;
    QWidget *asked_parent = nullptr;
    QString asked_caption;
    QString asked_filter;

private:
    form_parts::FileChooser _saved;
};

} // namespace form_fixture
