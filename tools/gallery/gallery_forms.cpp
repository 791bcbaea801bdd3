// The three entry forms: the new-task form in the shape of each type, the edit form on the
// sample letter and meeting, the follow-up form partly filled in, each with its real date fields,
// their buttons with the focus, the type list dropped down, and the success, warning and question
// boxes the forms show.
#include "gallery.h"

#include "calendar/date_input.h"
#include "forms/edit_task.h"
#include "forms/followup_form.h"
#include "forms/form_guard.h"
#include "forms/messages.h"
#include "forms/task_form.h"
#include "store/clock.h"
#include "store/vocabulary.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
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
// A meeting every week on Saturday and Tuesday: the weekdays under the rule.
const GalleryRegistration task_weekly({QStringLiteral("task_form_weekly"),
                                       [] {
                                           TaskForm *form = task_form_for(task_type::meeting);
                                           part<QComboBox>(form, "recurrenceKind")->setCurrentIndex(2);
                                           part<QCheckBox>(form, "recurrenceWeekday3")->setChecked(true);
                                           return scrolled_to_end(form);
                                       },
                                       task_form_wide, task_form_compact});
const GalleryRegistration task_empty({QStringLiteral("task_form_empty"), [] { return new TaskForm; },
                                      task_form_wide, task_form_compact});
// A paste longer than the title takes: what fits stays, and the note under the field says so.
const GalleryRegistration task_title_cut({QStringLiteral("task_form_title_cut"),
                                          [] {
                                              TaskForm *form = task_form_for(task_type::call);
                                              auto *title = part<QLineEdit>(form, "titleInput");
                                              title->clear();
                                              title->insert(QStringLiteral("پیگیری پاسخ نامه اداره کل ").repeated(30));
                                              return form;
                                          },
                                          task_form_wide, task_form_compact});

// The sample database's first task is a letter with its date and number, a deadline and a
// follow-up date.
const GalleryRegistration edit_task({QStringLiteral("edit_task"), [] { return new EditTask(1); },
                                     QSize(900, 820), QSize(700, 650)});
const GalleryRegistration edit_task_end({QStringLiteral("edit_task_end"),
                                         [] { return scrolled_to_end(new EditTask(1)); }, QSize(900, 820),
                                         QSize(700, 650)});

FollowUpForm *followup_filled_in()
{
    auto *form = new FollowUpForm(2);
    part<QLineEdit>(form, "personInput")->setText(QStringLiteral("مهندس رضایی"));
    part<QTextEdit>(form, "resultInput")->setPlainText(QStringLiteral("برآورد هزینه دریافت شد؛ منتظر تأیید مدیریت."));
    return form;
}

const GalleryRegistration followup_form({QStringLiteral("followup_form"), [] { return followup_filled_in(); },
                                         QSize(840, 780), QSize(640, 620)});
const GalleryRegistration followup_form_end({QStringLiteral("followup_form_end"),
                                             [] { return scrolled_to_end(followup_filled_in()); }, QSize(840, 780),
                                             QSize(640, 620)});

// The sample meeting: the edit form with its event date and time.
const GalleryRegistration edit_meeting({QStringLiteral("edit_task_meeting"), [] { return new EditTask(3); },
                                        QSize(900, 820), QSize(700, 650)});

// A deadline being typed, digits and placeholder on the same side, the field focused to show its
// border meeting the calendar button.
const GalleryRegistration task_date_typed({QStringLiteral("task_form_date_typed"),
                                           [] {
                                               TaskForm *form = task_form_for(task_type::call);
                                               const QList<QLineEdit *> dates = form->findChildren<QLineEdit *>(
                                                   QStringLiteral("dateLineEdit"));
                                               // Creation, letter, event, deadline, follow-up.
                                               dates.at(3)->setText(QStringLiteral("1405/9/3"));
                                               dates.at(4)->clear();
                                               QLineEdit *deadline = dates.at(3);
                                               QTimer::singleShot(120, deadline, [deadline] {
                                                   deadline->setFocus(Qt::OtherFocusReason);
                                               });
                                               return form;
                                           },
                                           task_form_wide, task_form_compact});

// Where the focus is, on each kind of the forms' buttons (in the edit form, the letter date's calendar).
const GalleryRegistration task_save_focused(
    {QStringLiteral("task_form_save_focused"),
     [] { return gallery_fixture::focused_on(task_form_for(task_type::letter), QStringLiteral("formSaveButton")); },
     task_form_wide, task_form_compact});
const GalleryRegistration task_file_focused(
    {QStringLiteral("task_form_file_focused"),
     [] { return gallery_fixture::focused_on(task_form_for(task_type::letter), QStringLiteral("formFileButton")); },
     task_form_wide, task_form_compact});
const GalleryRegistration edit_calendar_focused(
    {QStringLiteral("edit_task_calendar_focused"),
     [] { return gallery_fixture::focused_on(new EditTask(1), QStringLiteral("editCalendarButton"), 1); },
     QSize(900, 820), QSize(700, 650)});
const GalleryRegistration followup_save_focused(
    {QStringLiteral("followup_form_save_focused"),
     [] { return gallery_fixture::focused_on(followup_filled_in(), QStringLiteral("followSaveButton")); },
     QSize(840, 780), QSize(640, 620)});

// The type list dropped down over the form, its items at the right in the form's font; the sizes
// fit the gallery's screen, which a popup does not leave.
const GalleryRegistration type_list_open({QStringLiteral("task_form_type_list_open"),
                                          [] {
                                              TaskForm *form = task_form_for(task_type::call);
                                              auto *list = part<QComboBox>(form, "typeInput");
                                              return gallery_fixture::picture_with_popup(form, [list] {
                                                  list->showPopup();
                                                  return list->view()->window();
                                              });
                                          },
                                          QSize(780, 760), QSize(700, 640)});

// The boxes at their own size; a long text shows how they wrap.
const QSize box_size(460, 170);
const GalleryRegistration success_box({QStringLiteral("success_box"),
                                       [] {
                                           return make_success_box(nullptr, QStringLiteral("موفق"),
                                                                   QStringLiteral("کار با موفقیت ذخیره شد"))
                                               .release();
                                       },
                                       box_size, box_size});
const GalleryRegistration warning_box(
    {QStringLiteral("warning_box"),
     [] {
         return make_error_box(nullptr, QStringLiteral("تاریخ «1405/07/31» معتبر نیست. آن را به شکل 1405/09/29 "
                                                       "بنویسید یا از تقویم انتخاب کنید."))
             .release();
     },
     box_size, box_size});
const GalleryRegistration write_failed_box(
    {QStringLiteral("write_failed_box"),
     [] {
         return make_error_box(nullptr,
                               QStringLiteral("ذخیره در پایگاه داده انجام نشد.\nدیسک پر است."),
                               QStringLiteral("database or disk is full"))
             .release();
     },
     box_size, box_size});
const GalleryRegistration question_box({QStringLiteral("question_box"),
                                        [] {
                                            return make_question_box(nullptr,
                                                                     {.title = QStringLiteral("تأیید"),
                                                                      .text = QStringLiteral("این کار انجام شد؟"),
                                                                      .yes_text = QStringLiteral("بله، انجام شد")})
                                                .release();
                                        },
                                        box_size, box_size});
// What closing a form with changes asks; No, the default, holds the focus.
const GalleryRegistration drop_changes_box({QStringLiteral("drop_changes_question"),
                                            [] {
                                                return make_question_box(nullptr, form_parts::drop_changes_question())
                                                    .release();
                                            },
                                            box_size, box_size});

} // namespace
