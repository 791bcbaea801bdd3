#pragma once

#include "store/backup_copies.h"

#include <QList>
#include <QWidget>

class QLabel;
class QPushButton;
class QTreeWidget;

// «نسخه‌های پشتیبان»: the copies the program makes at every exit, newest first, each with its
// Jalali date and time, its size and the number of tasks it holds, read without writing to it.
// The chosen copy is put back in place of the database after a question; the database in place is
// kept under a new name first, which the success box names, and every open window reads its tasks
// again. A copy that fails the check says so in its row and cannot be chosen. Deletes itself on
// close.
class BackupsWindow : public QWidget {
    Q_OBJECT
public:
    explicit BackupsWindow(QWidget *parent = nullptr);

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

    QList<BackupCopy> _copies;
    QTreeWidget *copy_list = nullptr;
    QLabel *empty_label = nullptr;
    QPushButton *restore_button = nullptr;
    QPushButton *close_button = nullptr;
};

// A copy's time as the list shows it: "1405/06/01 ساعت 14:05:09".
QString when_text(const QString &made_at);
// "12.4 مگابایت", "640 کیلوبایت", "900 بایت".
QString size_text(qint64 bytes);
