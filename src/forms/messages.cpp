#include "forms/messages.h"

#include "ui/palette.h"
#include <QMessageBox>
#include <QPushButton>

void show_task_missing(QWidget *parent) { show_error_message(parent, QStringLiteral("این کار دیگر وجود ندارد.")); }

namespace {
const QString retry_text = QStringLiteral("چیزی ذخیره نشد؛ دوباره امتحان کنید.");
} // namespace

QString write_failure_cause(const DbError &error)
{
    switch (error.kind()) {
    case DbError::Kind::in_use:
        return QStringLiteral("پایگاه داده در حال استفاده برنامه دیگری است.");
    case DbError::Kind::disk_full:
        return QStringLiteral("دیسک پر است.");
    case DbError::Kind::read_only:
        return QStringLiteral("فایل پایگاه داده قابل نوشتن نیست (فقط‌خواندنی).");
    case DbError::Kind::read_only_folder:
        return QStringLiteral("پوشه پایگاه داده قابل نوشتن نیست (فقط‌خواندنی).");
    default:
        return {};
    }
}

namespace {
std::function<void(QWidget *)> damaged_write_answer;
} // namespace

void set_damaged_write_answer(std::function<void(QWidget *parent)> answer) { damaged_write_answer = std::move(answer); }

void show_write_failed(QWidget *parent, const DbError &error)
{
    if (error.kind() == DbError::Kind::damaged && damaged_write_answer) {
        // Held by value: the answer may replace itself while it runs.
        const std::function<void(QWidget *)> answer = damaged_write_answer;
        answer(parent);
        return;
    }
    // The cause in Persian, else what the user can do; the engine's words behind "جزئیات".
    const QString cause = write_failure_cause(error);
    show_error_message(parent, QStringLiteral("ذخیره در پایگاه داده انجام نشد.\n") + (cause.isEmpty() ? retry_text : cause),
                       error.text());
}

namespace {

// Added to a question's own look, so that every styled question shows where the focus is: the No
// button's outline in the fields' blue, the filled Yes button ringed in navy. (A question without a
// look of its own is drawn by the platform's style, which marks the focus itself.)
const char *const question_focus_marks = R"(
QMessageBox QPushButton#questionNoButton:focus { border: 2px solid @accent; }
QMessageBox QPushButton#questionYesButton:focus { border: 2px solid @text; }
)";

// A question whose Yes gives something up, in the amber of the forms' cautions.
const char *const caution_style = R"(
QMessageBox QLabel#qt_msgbox_label { min-width: 320px; }
QMessageBox QPushButton {
    min-width: 110px; min-height: 34px; padding: 5px 14px; border-radius: 8px; font-weight: 700;
    background: @card; color: @label; border: 1px solid @quiet_edge;
}
QMessageBox QPushButton:hover { background: @hover_quiet; }
QMessageBox QPushButton#questionYesButton { background: @caution; color: @card; border: none; }
QMessageBox QPushButton#questionYesButton:hover { background: @caution_hover; }
)";

} // namespace

QString caution_question_style() { return palette::shared_style("message_box") + palette::style(caution_style); }

bool ask_question(QWidget *parent, const Question &question)
{
    return make_question_box(parent, question)->exec() == QMessageBox::Yes;
}

std::unique_ptr<QMessageBox> make_question_box(QWidget *parent, const Question &question)
{
    auto box = std::make_unique<PlacedMessageBox>(QMessageBox::Question, question.title, question.text,
                                             QMessageBox::Yes | QMessageBox::No, parent);
    QMessageBox &shown = *box;
    shown.setTextFormat(Qt::PlainText);
    shown.setLayoutDirection(Qt::RightToLeft);
    QAbstractButton *yes = shown.button(QMessageBox::Yes);
    QAbstractButton *no = shown.button(QMessageBox::No);
    yes->setText(question.yes_text);
    no->setText(question.no_text);
    yes->setObjectName(QStringLiteral("questionYesButton"));
    no->setObjectName(QStringLiteral("questionNoButton"));
    shown.setDefaultButton(QMessageBox::No);
    shown.setEscapeButton(QMessageBox::No);
    if (!question.style_sheet.isEmpty())
        shown.setStyleSheet(question.style_sheet + palette::style(question_focus_marks));
    return box;
}
