#include "forms/followup_form.h"

#include "calendar/date_input.h"
#include "forms/form_parts.h"
#include "forms/messages.h"
#include "forms/task_form.h"
#include "store/clock.h"
#include "store/connection.h"
#include "store/vocabulary.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSizePolicy>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

const char *const followup_style = R"(
QWidget { background: #FFFFFF; color: #102A43; }
QLabel { background: transparent; }
QFrame#followHeader { background: #F7FAFE; border: 1px solid #DCE7F3; border-radius: 16px; }
QLabel#followHeaderIcon {
    background: #EAF3FF; color: #1F6FD5; border: 1px solid #C6DCF4; border-radius: 26px;
    font-size: 24px; font-weight: 800;
}
QLabel#followTitle { color: #102A43; font-size: 28px; font-weight: 800; }
QLabel#followSubtitle { color: #72869A; font-size: 12px; }
QFrame#followFormCard { background: #FFFFFF; border: 1px solid #D9E5F2; border-radius: 16px; }
QLabel#followFieldLabel { color: #173B63; font-size: 13px; font-weight: 800; }
QLabel#followBullet { color: #2F80ED; font-size: 15px; font-weight: 800; }
QLineEdit, QTextEdit {
    background: #FFFFFF; color: #102A43; border: 1px solid #C5D5E6; border-radius: 9px;
    padding: 0 12px; font-size: 13px;
}
QTextEdit { padding: 10px 12px; }
QLineEdit:focus, QTextEdit:focus { border: 2px solid #2F80ED; }
QLineEdit#followDateInput { border-top-left-radius: 0; border-bottom-left-radius: 0; }
QPushButton#followCalendarButton {
    background: #F8FBFF; color: #173B63; border: 1px solid #C5D5E6; border-left: none;
    border-radius: 9px; font-size: 17px;
}
QPushButton#followCalendarButton:hover { background: #EAF4FF; }
QLabel#counterLabel { color: #8294A6; font-size: 10px; }
QFrame#followBottomBar { background: #FFFFFF; border-top: 1px solid #E2EAF3; }
QPushButton#followSaveButton {
    background: #123B70; color: #FFFFFF; border: none; border-radius: 10px;
    font-size: 15px; font-weight: 800;
}
QPushButton#followSaveButton:hover { background: #1D5CA3; }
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
    int result_height;
    QMargins bottom_margins;
    int save_height;
};
const Layout wide_layout{{24, 22, 24, 18}, 16, {24, 22, 24, 22}, 14, 52, 28, 190, {22, 12, 22, 14}, 50};
const Layout compact_layout{{14, 14, 14, 12}, 10, {16, 14, 16, 14}, 10, 44, 23, 140, {14, 8, 14, 10}, 42};

const form_parts::SizeRule size_rule{54, 640, 920, 78, 620, 820, QSize(760, 700)};

// Where the text's first `limit` code points end, in UTF-16 units; a surrogate pair counts as one
// code point and is never cut. `count` receives the number of code points up to there.
qsizetype code_point_end(const QString &text, qsizetype limit, qsizetype *count)
{
    qsizetype index = 0;
    qsizetype points = 0;
    while (index < text.size() && points < limit) {
        const bool pair = text.at(index).isHighSurrogate() && index + 1 < text.size()
                          && text.at(index + 1).isLowSurrogate();
        index += pair ? 2 : 1;
        ++points;
    }
    *count = points;
    return index;
}

} // namespace

FollowUpForm::FollowUpForm(int task_id) : task_id(task_id)
{
    setWindowTitle(QStringLiteral("ثبت پیگیری جدید"));
    setLayoutDirection(Qt::RightToLeft);
    setStyleSheet(QString::fromUtf8(followup_style));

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

    header_card = new QFrame;
    header_card->setObjectName(QStringLiteral("followHeader"));
    auto *header_layout = new QHBoxLayout(header_card);
    header_layout->setContentsMargins(18, 16, 18, 16);
    header_layout->setSpacing(14);
    header_icon = new QLabel(QStringLiteral("▣"));
    header_icon->setObjectName(QStringLiteral("followHeaderIcon"));
    header_icon->setAlignment(Qt::AlignCenter);
    header_icon->setFixedSize(52, 52);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    page_title = new QLabel(QStringLiteral("ثبت پیگیری جدید"));
    page_title->setObjectName(QStringLiteral("followTitle"));
    auto *subtitle = new QLabel(QStringLiteral("اطلاعات پیگیری انجام‌شده را ثبت کنید"));
    subtitle->setObjectName(QStringLiteral("followSubtitle"));
    titles->addWidget(page_title);
    titles->addWidget(subtitle);
    header_layout->addWidget(header_icon);
    header_layout->addLayout(titles);
    header_layout->addStretch();
    content_layout->addWidget(header_card);

    form_card = new QFrame;
    form_card->setObjectName(QStringLiteral("followFormCard"));
    form_layout = new QVBoxLayout(form_card);
    form_layout->setContentsMargins(24, 22, 24, 22);
    form_layout->setSpacing(14);
    content_layout->addWidget(form_card);
    content_layout->addStretch();
    scroll->setWidget(content);
    main_layout->addWidget(scroll, 1);

    auto add_label = [this](const QString &text) {
        const form_parts::LabelRow row = form_parts::make_label_row(text, QStringLiteral("followBullet"),
                                                                    QStringLiteral("followFieldLabel"));
        form_layout->addLayout(row.row);
        return row.label;
    };

    date_label = add_label(QStringLiteral("تاریخ پیگیری"));
    date_input = new DateInput(DateInput::Variant::follow_up, app_clock::today_string(),
                               QStringLiteral("انتخاب تاریخ پیگیری ..."));
    form_layout->addWidget(date_input);

    person_label = add_label(QStringLiteral("شخص پیگیری شده / مخاطب"));
    person_input = new QLineEdit;
    person_input->setMinimumHeight(46);
    person_input->setPlaceholderText(QStringLiteral("نام شخص، شرکت یا مخاطب ..."));
    form_layout->addWidget(person_input);

    result_label = add_label(QStringLiteral("نتیجه پیگیری"));
    result_input = new QTextEdit;
    result_input->setAcceptRichText(false);
    result_input->setMinimumHeight(190);
    result_input->setPlaceholderText(QStringLiteral("جزئیات نتیجه پیگیری را وارد کنید ..."));
    form_layout->addWidget(result_input);

    counter_label = new QLabel(QStringLiteral("0 / 1000"));
    counter_label->setObjectName(QStringLiteral("counterLabel"));
    counter_label->setAlignment(Qt::AlignLeft);
    form_layout->addWidget(counter_label);

    next_label = add_label(QStringLiteral("تاریخ پیگیری بعدی"));
    next_input = new DateInput(DateInput::Variant::follow_up, QString(),
                               QStringLiteral("انتخاب تاریخ پیگیری بعدی ..."));
    form_layout->addWidget(next_input);

    bottom_bar = new QFrame;
    bottom_bar->setObjectName(QStringLiteral("followBottomBar"));
    bottom_layout = new QHBoxLayout(bottom_bar);
    bottom_layout->setContentsMargins(22, 12, 22, 14);
    bottom_layout->setSpacing(12);
    save_button = new QPushButton(QStringLiteral("💾  ذخیره پیگیری"));
    save_button->setObjectName(QStringLiteral("followSaveButton"));
    save_button->setMinimumHeight(50);
    save_button->setMinimumWidth(260);
    save_button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    bottom_layout->addStretch();
    bottom_layout->addWidget(save_button);
    bottom_layout->addStretch();
    main_layout->addWidget(bottom_bar);

    connect(result_input, &QTextEdit::textChanged, this, &FollowUpForm::update_result_counter);
    connect(save_button, &QPushButton::clicked, this, &FollowUpForm::save);

    resize(initial_size(form_parts::available_area(this)));
    setMinimumSize(600, 560);
    apply_responsive_layout();
}

QSize FollowUpForm::initial_size(const QRect &available)
{
    return form_parts::initial_window_size(available, size_rule);
}

bool FollowUpForm::is_compact(const QSize &size) { return size.width() < 760 || size.height() < 680; }

void FollowUpForm::update_result_counter()
{
    QString text = result_input->toPlainText();
    qsizetype length = 0;
    code_point_end(text, max_result_length + 1, &length);
    if (length > max_result_length) {
        // Whatever lies beyond the limit is dropped, wherever the user typed or pasted.
        text.truncate(code_point_end(text, max_result_length, &length));
        const QSignalBlocker blocker(result_input);
        result_input->setPlainText(text);
        QTextCursor cursor = result_input->textCursor();
        cursor.movePosition(QTextCursor::End);
        result_input->setTextCursor(cursor);
    }
    counter_label->setText(QStringLiteral("%1 / %2").arg(length).arg(max_result_length));
}

void FollowUpForm::save()
{
    const QString next_date = next_input->text();
    if (next_date.isEmpty()) {
        show_error_message(this, QStringLiteral("لطفاً تاریخ پیگیری بعدی را وارد کنید"));
        return;
    }

    bool task_missing = false;
    const bool written = run_write(this, [&] {
        Connection db;
        // Checked in the same transaction: a follow-up for a deleted task would be an orphan row.
        if (db.scalar(QStringLiteral("SELECT 1 FROM tasks WHERE id = ?"), {task_id}).isNull()) {
            task_missing = true;
            return;
        }
        db.exec(QStringLiteral("INSERT INTO followups (task_id, follow_date, person, result, next_follow_date) "
                               "VALUES (?, ?, ?, ?, ?)"),
                {task_id, date_input->text(), person_input->text().trimmed(),
                 result_input->toPlainText().trimmed(), next_date});
        db.exec(QStringLiteral("UPDATE tasks SET next_follow_date = ?, status = ? WHERE id = ?"),
                {next_date, task_status::waiting, task_id});
        db.commit();
    });
    if (!written)
        return;
    if (task_missing) {
        form_parts::show_task_missing(this);
        return;
    }

    show_success_message(this, QStringLiteral("موفق"), QStringLiteral("پیگیری ثبت شد"));
    emit saved();
    close();
}

void FollowUpForm::apply_responsive_layout()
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
    result_input->setMinimumHeight(values.result_height);
    bottom_layout->setContentsMargins(values.bottom_margins);
    save_button->setMinimumHeight(values.save_height);
}

void FollowUpForm::resizeEvent(QResizeEvent *event)
{
    apply_responsive_layout();
    QWidget::resizeEvent(event);
}
