/*
 * One object, built on first use, carries each send() to listeners.
 */
#include "store/change_notice.h"

ChangeNotice &ChangeNotice::instance()
{
    static ChangeNotice notice;
    return notice;
}

void ChangeNotice::send(int task_id) { emit tasks_changed(task_id); }
