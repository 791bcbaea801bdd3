#pragma once

#include "store/backup_copies.h"

#include <QList>
#include <QWidget>
#include <atomic>
#include <memory>

class QLabel;
class QPushButton;
class QThread;
class QTreeWidget;

// «نسخه‌های پشتیبان»: the copies the program makes at every exit, newest first, each with its
// Jalali date and time, its size and the number of tasks it holds, read without writing to it.
// The chosen copy is put back in place of the database after a question; the database in place is
// kept under a new name first, which the success box names, and every open window reads its tasks
// again. A copy that fails the check says so in its row and cannot be chosen. The list shows at
// once; each copy's check runs on a thread of its own and its row fills in when it is known.
// Deletes itself on close.
class BackupsWindow : public QWidget {
    Q_OBJECT
public:
    explicit BackupsWindow(QWidget *parent = nullptr);
    ~BackupsWindow() override;

    // Reads the folder again (after a restore, and when the window is opened anew).
    void load_copies();
    // Restores the selected copy, after the question.
    void restore_selected();

signals:
    // A copy was put in place.
    void restored();

private:
    void build_header();
    void build_list();
    void build_buttons();
    void update_buttons();
    // Starts the checks of the copies not known yet, after any run still going has stopped.
    void check_copies();
    void stop_checks();
    // A copy's check came back.
    void show_checked(int generation, const BackupCopy &copy);
    void fill_row(int row);
    // The newest copy that can be chosen, once every newer copy is known.
    void choose_first_good_copy();

    QList<BackupCopy> _copies;
    QThread *_checks = nullptr;
    std::shared_ptr<std::atomic<bool>> _stop_checks;
    int _generation = 0;
    QTreeWidget *copy_list = nullptr;
    QLabel *empty_label = nullptr;
    QPushButton *restore_button = nullptr;
    QPushButton *close_button = nullptr;
};

// A copy's time as the list shows it: "1405/06/01 ساعت 14:05:09".
QString when_text(const QString &made_at);
// "12.4 مگابایت", "640 کیلوبایت", "900 بایت".
QString size_text(qint64 bytes);
// What the box says when a copy was not put back (the engine's words go behind "جزئیات"), and
// when it was: the copy's time, the file a symbolic link database.db points to, which took the
// copy while the link stayed, and where the database that was in place is kept.
QString restore_failed_text(RestoreOutcome::Failure failure);
QString restored_text(const QString &made_at, const QString &kept_file, const QString &link_target = {});
