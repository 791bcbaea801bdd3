#include "forms/edit_task.h"

#include "calendar/date_input.h"
#include "forms/form_parts.h"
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
#include <QScrollArea>
#include <QSizePolicy>
#include <QTextEdit>
#include <QVBoxLayout>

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

struct Layout {
    QMargins content_margins;
    int content_spacing;
    QMargins card_margins;
    int card_spacing;
    int icon_size;
    int title_font_px;
    int description_height;
    QMargins bottom_margins;
    int save_height;
};
const Layout wide_layout{{24, 22, 24, 18}, 16, {24, 22, 24, 22}, 14, 56, 28, 150, {22, 12, 22, 14}, 50};
const Layout compact_layout{{14, 14, 14, 12}, 10, {16, 14, 16, 14}, 10, 44, 23, 110, {14, 8, 14, 10}, 42};

const form_parts::SizeRule size_rule{62, 700, 980, 88, 650, 900, QSize(820, 760)};

const QString no_file_text = QStringLiteral("فایلی انتخاب نشده است");

QString text_of(const QVariant &value) { return value.isNull() ? QString() : value.toString(); }

} // namespace

EditTask::EditTask(int task_id, QWidget *parent_detail) : task_id(task_id), parent_detail(parent_detail)
{
    setWindowTitle(QStringLiteral("ویرایش کار"));
    setLayoutDirection(Qt::RightToLeft);
    setStyleSheet(QString::fromUtf8(edit_task_style));

    main_layout = new QVBoxLayout(this);
    main_layout->setContentsMargins(0, 0, 0, 0);
    main_layout->setSpacing(0);

    scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    content = new QWidget;
    content_layout = new QVBoxLayout(content);
    content_layout->setContentsMargins(24, 22, 24, 18);
    content_layout->setSpacing(16);

    // Header card, scrolling with the form; the icon stands at the right.
    header_card = new QFrame;
    header_card->setObjectName(QStringLiteral("editHeader"));
    auto *header_layout = new QHBoxLayout(header_card);
    header_layout->setContentsMargins(18, 16, 18, 16);
    header_layout->setSpacing(14);
    header_icon = new QLabel(QStringLiteral("✎"));
    header_icon->setObjectName(QStringLiteral("editHeaderIcon"));
    header_icon->setAlignment(Qt::AlignCenter);
    header_icon->setFixedSize(56, 56);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    page_title = new QLabel(QStringLiteral("ویرایش کار"));
    page_title->setObjectName(QStringLiteral("editTitle"));
    auto *subtitle = new QLabel(QStringLiteral("اطلاعات کار را ویرایش کرده و تغییرات را ذخیره کنید"));
    subtitle->setObjectName(QStringLiteral("editSubtitle"));
    titles->addWidget(page_title);
    titles->addWidget(subtitle);
    header_layout->addWidget(header_icon);
    header_layout->addLayout(titles);
    header_layout->addStretch();
    content_layout->addWidget(header_card);

    form_card = new QFrame;
    form_card->setObjectName(QStringLiteral("editFormCard"));
    form_layout = new QVBoxLayout(form_card);
    form_layout->setContentsMargins(24, 22, 24, 22);
    form_layout->setSpacing(14);
    content_layout->addWidget(form_card);
    content_layout->addStretch();
    scroll->setWidget(content);
    main_layout->addWidget(scroll, 1);

    auto add_label = [this](const QString &text) {
        const form_parts::LabelRow row =
            form_parts::make_label_row(text, QStringLiteral("editBullet"), QStringLiteral("editFieldLabel"));
        form_layout->addLayout(row.row);
        return row.label;
    };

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

    bottom_bar = new QFrame;
    bottom_bar->setObjectName(QStringLiteral("editBottomBar"));
    bottom_layout = new QHBoxLayout(bottom_bar);
    bottom_layout->setContentsMargins(22, 12, 22, 14);
    bottom_layout->setSpacing(12);
    save_button = new QPushButton(QStringLiteral("💾  ذخیره تغییرات"));
    save_button->setObjectName(QStringLiteral("editSaveButton"));
    save_button->setMinimumHeight(50);
    save_button->setMinimumWidth(260);
    save_button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    bottom_layout->addStretch();
    bottom_layout->addWidget(save_button);
    bottom_layout->addStretch();
    main_layout->addWidget(bottom_bar);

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

    bool task_missing = false;
    const bool written = run_write(this, [&] {
        Connection db;
        // Checked in the same transaction as the update, so a task deleted meanwhile is not
        // reported as saved.
        if (db.scalar(QStringLiteral("SELECT 1 FROM tasks WHERE id = ?"), {task_id}).isNull()) {
            task_missing = true;
            return;
        }
        db.exec(QStringLiteral("UPDATE tasks SET title = ?, task_type = ?, sender = ?, create_date = ?, "
                               "deadline = ?, next_follow_date = ?, description = ?, file_path = ? WHERE id = ?"),
                {title, type_input->currentText(), sender_input->text().trimmed(), create_date_input->text(),
                 deadline_input->text(), follow_input->text(), desc_input->toPlainText().trimmed(),
                 form_parts::path_value(selected_file), task_id});
        db.commit();
    });
    if (!written)
        return;
    if (task_missing) {
        form_parts::show_task_missing(this);
        return;
    }

    show_success_message(this, QStringLiteral("موفق"), QStringLiteral("تغییرات ذخیره شد"));
    if (parent_detail)
        QMetaObject::invokeMethod(parent_detail, "load_task");
    close();
}

void EditTask::apply_responsive_layout()
{
    const bool compact = is_compact(size());
    if (_compact_mode == compact)
        return;
    _compact_mode = compact;
    const Layout &values = compact ? compact_layout : wide_layout;

    content_layout->setContentsMargins(values.content_margins);
    content_layout->setSpacing(values.content_spacing);
    form_layout->setContentsMargins(values.card_margins);
    form_layout->setSpacing(values.card_spacing);
    header_icon->setFixedSize(values.icon_size, values.icon_size);
    page_title->setStyleSheet(
        QStringLiteral("color: #102A43; font-weight: 800; font-size: %1px;").arg(values.title_font_px));
    desc_input->setMinimumHeight(values.description_height);
    bottom_layout->setContentsMargins(values.bottom_margins);
    save_button->setMinimumHeight(values.save_height);
}

void EditTask::resizeEvent(QResizeEvent *event)
{
    apply_responsive_layout();
    QWidget::resizeEvent(event);
}
