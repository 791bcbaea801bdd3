/*
 * Brings the data folder's database into known states and stages windows whose focus or open popup
 * has to be in the picture. The sample state starts from the empty one, saves its tasks through
 * save_task(), then sets their later progress by SQL on the same rows. The window helpers return
 * at once and finish in single-shot timers, so they need a running event loop and a picture taken
 * after their last delay: 120 ms for the focus, 110 ms after the show for the popup.
 */
#include "gallery.h"

#include "store/clock.h"
#include "store/connection.h"
#include "store/database.h"
#include "store/paths.h"
#include "store/save_task.h"
#include "store/vocabulary.h"

#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace gallery_fixture {

void empty_database()
{
    QFile::remove(DB_FILE());
    create_database();
}

void sample_database()
{
    // Starting empty lets the order of the saves below fix the ids: the follow-up SQL counts on
    // the call being task 2, and the form entries open 1, 2 and 3.
    empty_database();
    const JalaliDate today = app_clock::today();
    const QString t = today.to_string();
    const QString yesterday = today.add_days(-1).to_string();
    const QString last_week = today.add_days(-7).to_string();
    const QString tomorrow = today.add_days(1).to_string();
    save_task({.title = QStringLiteral("پاسخ به نامه اداره کل درباره بودجه"),
               .task_type = task_type::letter,
               .sender = QStringLiteral("اداره کل امور مالی"),
               .create_date = last_week,
               .deadline = tomorrow,
               .next_follow_date = t,
               .description = QStringLiteral("پیش‌نویس پاسخ آماده شود."),
               .letter_number = QStringLiteral("۱۲۳۴/ص"),
               .letter_date = last_week});
    save_task({.title = QStringLiteral("تماس با پیمانکار تأسیسات"),
               .task_type = task_type::call,
               .sender = QStringLiteral("مهندس رضایی"),
               .create_date = last_week,
               .next_follow_date = yesterday});
    save_task({.title = QStringLiteral("جلسه هماهنگی پروژه"),
               .task_type = task_type::meeting,
               .sender = QStringLiteral("واحد فناوری"),
               .create_date = t,
               .description = QStringLiteral("دستور جلسه: زمان‌بندی فاز دوم"),
               .event_date = t,
               .event_time = QStringLiteral("14:30"),
               .recurrence = QStringLiteral("weekly sat,tue")});
    save_task({.title = QStringLiteral("وبینار آموزش سامانه جدید"),
               .task_type = task_type::webinar,
               .create_date = t,
               .event_date = tomorrow,
               .event_time = QStringLiteral("10:00")});
    save_task({.title = QStringLiteral("یادداشت: تمدید قرارداد"),
               .task_type = task_type::note,
               .create_date = last_week,
               .next_follow_date = t});
    save_task({.title = QStringLiteral("گزارش ماهانه"),
               .task_type = task_type::other,
               .sender = QStringLiteral("مدیریت"),
               .create_date = last_week,
               .deadline = t,
               .next_follow_date = t});
    Connection db;
    // Found by title, so this text must stay equal to the one saved above; with another title the
    // update matches no row and the task stays open.
    db.exec(QStringLiteral("UPDATE tasks SET status = ?, done_date = ? WHERE title = ?"),
            {task_status::done, t, QStringLiteral("گزارش ماهانه")});
    // Task 2's next date here is the same yesterday it was saved with, so its history and the task
    // agree.
    db.exec(QStringLiteral("INSERT INTO followups (task_id, follow_date, person, result, next_follow_date) "
                           "VALUES (2, ?, ?, ?, ?)"),
            {last_week, QStringLiteral("مهندس رضایی"), QStringLiteral("قرار شد برآورد هزینه ارسال شود."), yesterday});
    db.exec(QStringLiteral("UPDATE tasks SET status = ? WHERE id = 2"), {task_status::waiting});
    db.commit();
}

QWidget *focused_on(QWidget *window, const QString &name, int index)
{
    // The window is the timer's context, so a window deleted earlier cancels the call. An index
    // past the last match leaves the focus alone; index 1 means the second match.
    QTimer::singleShot(120, window, [window, name, index] {
        const QList<QWidget *> named = window->findChildren<QWidget *>(name);
        if (index < named.size())
            named.at(index)->setFocus(Qt::TabFocusReason);
    });
    return window;
}

namespace {

class PopupPicture : public QLabel {
public:
    PopupPicture(QWidget *under, std::function<QWidget *()> open) : _under(under), _open(std::move(open))
    {
        setAlignment(Qt::AlignTop | Qt::AlignRight);
        setStyleSheet(QStringLiteral("background: #DDE3EA;"));
    }
    ~PopupPicture() override { delete _under; }

protected:
    // The window under the popup is shown and laid out first, the popup opened over it next, and
    // the two are pictured together once the popup has laid out its items too: all before the
    // gallery takes its picture of this window.
    void showEvent(QShowEvent *event) override
    {
        QLabel::showEvent(event);
        QTimer::singleShot(10, this, [this] {
            // Wholly on the screen, so that the popup stands where it opens on a screen.
            if (_under) {
                // Takes the size this label has once shown, which the constructor could not know.
                _under->resize(size());
                _under->move(0, 0);
                _under->show();
            }
        });
        QTimer::singleShot(60, this, [this] { _popup = _open(); });
        QTimer::singleShot(110, this, [this] { draw(); });
    }

private:
    void draw()
    {
        // Null when `_open` gave no popup or the popup was deleted since; the label then stays
        // without a picture.
        if (!_popup)
            return;
        const QPixmap popup_picture = _popup->grab();
        QPixmap picture = popup_picture;
        if (_under) {
            picture = _under->grab();
            QPainter painter(&picture);
            // The difference of the two screen positions is the popup's place inside the window: a
            // popup at (40, 120) over a window at (0, 0) is drawn at (40, 120). What reaches past
            // the window's edge is cut off.
            painter.drawPixmap(_popup->mapToGlobal(QPoint(0, 0)) - _under->mapToGlobal(QPoint(0, 0)), popup_picture);
        }
        _popup->hide();
        if (_under)
            _under->hide();
        setPixmap(picture);
    }

    // Not owned here: the pointer turns null if the popup goes with its own parent.
    QPointer<QWidget> _popup;
    QWidget *_under;
    std::function<QWidget *()> _open;
};

} // namespace

QWidget *picture_with_popup(QWidget *under, std::function<QWidget *()> open)
{
    return new PopupPicture(under, std::move(open));
}

} // namespace gallery_fixture
