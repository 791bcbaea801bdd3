#include "forms/edit_task.h"

#include "calendar/date_input.h"
#include "forms/form_parts.h"
#include "forms/opener.h"
#include "forms/messages.h"
#include "forms/task_form.h"
#include "store/clock.h"
#include "store/connection.h"
#include "store/vocabulary.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>
#include <QResizeEvent>
#include <QTextEdit>

namespace {

const char *const edit_task_style = R"(
QWidget { background: #FFFFFF; color: #102A43; }
QLabel { background: transparent; }
QFrame#editHeader { background: #F7FAFE; border: 1px solid #DCE7F3; border-radius: 16px; }
QLabel#editHeaderIcon {
    background: #EAF3FF; color: #1F6FD5; border: 1px solid #C6DCF4; border-radius: 28px;
    font-size: 26px; font-weight: 800;
}
QLabel#editTitle { color: #102A43; font-size: 28px; font-weight: 800; }
QLabel#editSubtitle { color: #74879A; font-size: 12px; }
QFrame#editFormCard { background: #FFFFFF; border: 1px solid #D9E5F2; border-radius: 16px; }
QLabel#editFieldLabel { color: #173B63; font-size: 13px; font-weight: 800; }
QLabel#editBullet { color: #2F80ED; font-size: 15px; font-weight: 800; }
QLineEdit, QTextEdit, QComboBox {
    background: #FFFFFF; color: #102A43; border: 1px solid #C5D5E6; border-radius: 9px;
    padding: 0 12px; font-size: 13px;
}
QTextEdit { padding: 10px 12px; }
QLineEdit:focus, QTextEdit:focus, QComboBox:focus { border: 2px solid #2F80ED; }
QComboBox::drop-down { border: none; width: 30px; }
QLineEdit#editDateInput { border-top-left-radius: 0; border-bottom-left-radius: 0; }
QPushButton#editCalendarButton {
    background: #F8FBFF; color: #173B63; border: 1px solid #C5D5E6; border-left: none;
    border-radius: 9px; font-size: 17px;
}
QPushButton#editCalendarButton:hover { background: #EAF4FF; }
QFrame#attachmentBox { background: #F9FBFE; border: 1px solid #DCE6F1; border-radius: 10px; }
QLabel#attachmentName { color: #6C8194; font-size: 12px; }
QPushButton#editFileButton {
    background: #FFFFFF; color: #173B63; border: 1px solid #B9CCE0; border-radius: 9px;
    font-size: 13px; font-weight: 700; padding: 0 14px;
}
QPushButton#editFileButton:hover { background: #F1F7FD; }
QFrame#editBottomBar { background: #FFFFFF; border-top: 1px solid #E3EBF4; }
QPushButton#editSaveButton {
    background: #102A43; color: #FFFFFF; border: none; border-radius: 10px;
    font-size: 15px; font-weight: 800;
}
QPushButton#editSaveButton:hover { background: #1E5D92; }
QScrollArea { border: none; background: transparent; }
QScrollBar:vertical { width: 9px; background: #F4F7FA; }
QScrollBar::handle:vertical { background: #A6BCD1; border-radius: 4px; min-height: 28px; }
QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0px; }
QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }
)";

using Layout = form_parts::CardPage::Layout;
const Layout wide_layout{{24, 22, 24, 18}, 16, {24, 22, 24, 22}, 14, 56, 28, 150, {22, 12, 22, 14}, 50};
const Layout compact_layout{{14, 14, 14, 12}, 10, {16, 14, 16, 14}, 10, 44, 23, 110, {14, 8, 14, 10}, 42};

const form_parts::SizeRule size_rule{62, 700, 980, 88, 650, 900, QSize(820, 760)};

const QString no_file_text = QStringLiteral("فایلی انتخاب نشده است");

QString text_of(const QVariant &value) { return value.isNull() ? QString() : value.toString(); }

} // namespace

EditTask::EditTask(int task_id, QWidget *parent_detail) : task_id(task_id), parent_detail(parent_detail)
{
    setStyleSheet(QString::fromUtf8(edit_task_style));
    build_page(this, QStringLiteral("edit"), QStringLiteral("✎"), QStringLiteral("ویرایش کار"),
               QStringLiteral("اطلاعات کار را ویرایش کرده و تغییرات را ذخیره کنید"), wide_layout);

    title_label = add_label(QStringLiteral("عنوان کار"));
    title_input = new QLineEdit;
    title_input->setMinimumHeight(46);
    form_layout->addWidget(title_input);

    type_label = add_label(QStringLiteral("نوع کار"));
    type_input = new form_parts::FormComboBox;
    type_input->setMinimumHeight(46);
    type_input->setEditable(false);
    type_input->addItems(task_type::all);
    form_layout->addWidget(type_input);

    sender_label = add_label(QStringLiteral("فرستنده / شخص مرتبط"));
    sender_input = new QLineEdit;
    sender_input->setMinimumHeight(46);
    form_layout->addWidget(sender_input);

    create_date_label = add_label(QStringLiteral("تاریخ ایجاد"));
    create_date_input = new DateInput(DateInput::Variant::edit, app_clock::today_string(),
                                      QStringLiteral("انتخاب تاریخ ایجاد ..."));
    form_layout->addWidget(create_date_input);

    deadline_label = add_label(QStringLiteral("مهلت نهایی"));
    deadline_input = new DateInput(DateInput::Variant::edit, QString(), QStringLiteral("انتخاب مهلت نهایی ..."));
    form_layout->addWidget(deadline_input);

    follow_label = add_label(QStringLiteral("تاریخ پیگیری بعدی"));
    follow_input =
        new DateInput(DateInput::Variant::edit, QString(), QStringLiteral("انتخاب تاریخ پیگیری بعدی ..."));
    form_layout->addWidget(follow_input);

    desc_label = add_label(QStringLiteral("توضیحات"));
    desc_input = new QTextEdit;
    desc_input->setAcceptRichText(false);
    desc_input->setMinimumHeight(150);
    desc_input->setPlaceholderText(QStringLiteral("توضیحات مربوط به این کار را وارد کنید ..."));
    form_layout->addWidget(desc_input);

    file_label = add_label(QStringLiteral("فایل ضمیمه"));
    auto *attachment_box = new QFrame;
    attachment_box->setObjectName(QStringLiteral("attachmentBox"));
    auto *attachment_layout = new QHBoxLayout(attachment_box);
    attachment_layout->setContentsMargins(10, 8, 10, 8);
    attachment_layout->setSpacing(10);
    file_name_label = new QLabel(no_file_text);
    file_name_label->setObjectName(QStringLiteral("attachmentName"));
    file_name_label->setTextFormat(Qt::PlainText);
    file_button = new QPushButton(QStringLiteral("📎  انتخاب فایل جدید"));
    file_button->setObjectName(QStringLiteral("editFileButton"));
    file_button->setMinimumHeight(40);
    attachment_layout->addWidget(file_name_label, 1);
    attachment_layout->addWidget(file_button);
    form_layout->addWidget(attachment_box);

    add_bottom_bar(QStringLiteral("💾  ذخیره تغییرات"), wide_layout);

    connect(file_button, &QPushButton::clicked, this, &EditTask::select_file);
    connect(save_button, &QPushButton::clicked, this, &EditTask::save);

    resize(initial_size(form_parts::available_area(this)));
    setMinimumSize(640, 560);
    apply_responsive_layout();
    load_task();
}

QSize EditTask::initial_size(const QRect &available) { return form_parts::initial_window_size(available, size_rule); }

bool EditTask::is_compact(const QSize &size) { return size.width() < 760 || size.height() < 700; }

void EditTask::load_task()
{
    QVariantList row;
    try {
        Connection db;
        QSqlQuery query = db.exec(QStringLiteral("SELECT title, task_type, sender, create_date, deadline, "
                                                 "next_follow_date, description, file_path FROM tasks WHERE id = ?"),
                                  {task_id});
        if (query.next()) {
            for (int i = 0; i < 8; ++i)
                row << query.value(i);
        }
    } catch (const DbError &error) {
        // Saving the construction values would overwrite the task, so the form cannot save.
        save_button->setEnabled(false);
        show_error_message(this, QStringLiteral("خواندن کار از پایگاه داده انجام نشد.\n") + error.text());
        return;
    }
    if (row.isEmpty())
        return;

    title_input->setText(text_of(row[0]));
    const int type_index = type_input->findText(text_of(row[1]));
    type_input->setCurrentIndex(type_index >= 0 ? type_index : type_input->findText(task_type::letter));
    sender_input->setText(text_of(row[2]));
    create_date_input->input->setText(text_of(row[3]));
    deadline_input->input->setText(text_of(row[4]));
    follow_input->input->setText(text_of(row[5]));
    // Plain text: a description that looks like markup is the user's text, not formatting.
    desc_input->setPlainText(text_of(row[6]));
    selected_file = row[7].isNull() ? std::nullopt : std::optional<QString>(row[7].toString());
    file_name_label->setText(selected_file && !selected_file->isEmpty() ? form_parts::file_name_of(*selected_file)
                                                                        : no_file_text);
}

void EditTask::select_file()
{
    const std::optional<QString> path = form_parts::choose_attachment(this);
    if (!path)
        return;
    selected_file = path;
    file_name_label->setText(form_parts::file_name_of(*path));
    file_button->setText(QStringLiteral("📎  تغییر فایل"));
}

void EditTask::save()
{
    const QString title = title_input->text().trimmed();
    if (title.isEmpty()) {
        show_error_message(this, QStringLiteral("عنوان کار را وارد کنید"));
        return;
    }

    const bool written = form_parts::write_existing_task(this, task_id, [&](Connection &db) {
        db.exec(QStringLiteral("UPDATE tasks SET title = ?, task_type = ?, sender = ?, create_date = ?, "
                               "deadline = ?, next_follow_date = ?, description = ?, file_path = ? WHERE id = ?"),
                {title, type_input->currentText(), sender_input->text().trimmed(), create_date_input->text(),
                 deadline_input->text(), follow_input->text(), desc_input->toPlainText().trimmed(),
                 form_parts::path_value(selected_file), task_id});
    });
    if (!written)
        return;

    show_success_message(this, QStringLiteral("موفق"), QStringLiteral("تغییرات ذخیره شد"));
    if (parent_detail)
        call_opener(parent_detail, "load_task");
    close();
}

void EditTask::apply_responsive_layout()
{
    apply_page_layout(is_compact(size()), wide_layout, compact_layout, desc_input);
}

void EditTask::resizeEvent(QResizeEvent *event)
{
    apply_responsive_layout();
    QWidget::resizeEvent(event);
}
