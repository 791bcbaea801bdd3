// The three entry forms: the new-task form in the shape of each type, the edit form on the
// sample letter and the follow-up form partly filled in.
#include "gallery.h"

#include "calendar/date_input.h"
#include "forms/edit_task.h"
#include "forms/followup_form.h"
#include "forms/task_form.h"
#include "store/clock.h"
#include "store/vocabulary.h"

#include <QComboBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>
#include <QTimer>
#include <utility>

namespace {

// Wide sizes are above each form's thresholds, compact ones below.
const QSize task_form_wide(900, 860);
const QSize task_form_compact(846, 655);

// A form's own widget, by its object name.
template <class Widget>
Widget *part(QWidget *form, const char *name)
{
    return form->findChild<Widget *>(QLatin1String(name));
}

TaskForm *task_form_for(const QString &type)
{
    auto *form = new TaskForm(app_clock::today_string());
    part<QComboBox>(form, "typeInput")->setCurrentText(type);
    part<QLineEdit>(form, "titleInput")->setText(QStringLiteral("پیگیری پاسخ نامه اداره کل"));
    part<QLineEdit>(form, "senderInput")->setText(QStringLiteral("اداره کل امور مالی"));
    part<QLineEdit>(form, "letterNumberInput")->setText(QStringLiteral("1405/12345"));
    part<QLineEdit>(form, "eventTimeInput")->setText(QStringLiteral("14:30"));
    part<QTextEdit>(form, "descInput")->setPlainText(QStringLiteral("پیش‌نویس پاسخ تا پایان هفته آماده شود."));
    return form;
}

// Scrolls the form's card to its end once the gallery has shown and sized the window, so the
// lower fields are pictured too.
QWidget *scrolled_to_end(QWidget *form)
{
    QTimer::singleShot(160, form, [form] {
        QScrollBar *bar = form->findChild<QScrollArea *>()->verticalScrollBar();
        bar->setValue(bar->maximum());
    });
    return form;
}

// One pair of pictures per shape of the new-task form.
const bool task_form_shapes = [] {
    const std::pair<QString, QString> shapes[] = {{QStringLiteral("letter"), task_type::letter},
                                                  {QStringLiteral("call"), task_type::call},
                                                  {QStringLiteral("meeting"), task_type::meeting},
                                                  {QStringLiteral("webinar"), task_type::webinar},
                                                  {QStringLiteral("note"), task_type::note}};
    for (const auto &[name, type] : shapes)
        gallery_entries().push_back({QStringLiteral("task_form_") + name, [type] { return task_form_for(type); },
                                     task_form_wide, task_form_compact});
    return true;
}();
const GalleryRegistration task_letter_end({QStringLiteral("task_form_letter_end"),
                                           [] { return scrolled_to_end(task_form_for(task_type::letter)); },
                                           task_form_wide, task_form_compact});
const GalleryRegistration task_empty({QStringLiteral("task_form_empty"), [] { return new TaskForm; },
                                      task_form_wide, task_form_compact});

// The sample database's first task is a letter with a deadline and a follow-up date.
const GalleryRegistration edit_task({QStringLiteral("edit_task"), [] { return new EditTask(1); },
                                     QSize(900, 820), QSize(700, 650)});
const GalleryRegistration edit_task_end({QStringLiteral("edit_task_end"),
                                         [] { return scrolled_to_end(new EditTask(1)); }, QSize(900, 820),
                                         QSize(700, 650)});

const GalleryRegistration followup_form({QStringLiteral("followup_form"),
                                         [] {
                                             auto *form = new FollowUpForm(2);
                                             part<QLineEdit>(form, "personInput")->setText(QStringLiteral("مهندس رضایی"));
                                             part<QTextEdit>(form, "resultInput")->setPlainText(
                                                 QStringLiteral("برآورد هزینه دریافت شد؛ منتظر تأیید مدیریت."));
                                             return form;
                                         },
                                         QSize(840, 780), QSize(640, 620)});

} // namespace
