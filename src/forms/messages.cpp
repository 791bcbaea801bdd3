#include "forms/messages.h"

#include <QMessageBox>
#include <QPushButton>

void show_error_message(QWidget *parent, const QString &text)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("خطا"), text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.setLayoutDirection(Qt::RightToLeft);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("باشه"));
    box.exec();
}

void show_write_failed(QWidget *parent, const QString &engine_text)
{
    show_error_message(parent, QStringLiteral("ذخیره در پایگاه داده انجام نشد.\n") + engine_text);
}

QString write_failure_cause(const DbError &error)
{
    switch (error.kind()) {
    case DbError::Kind::in_use:
        return QStringLiteral("پایگاه داده در حال استفاده برنامه دیگری است.");
    case DbError::Kind::disk_full:
        return QStringLiteral("دیسک پر است.");
    case DbError::Kind::read_only:
        return QStringLiteral("فایل پایگاه داده قابل نوشتن نیست (فقط‌خواندنی).");
    default:
        return {};
    }
}

void show_write_failed(QWidget *parent, const DbError &error)
{
    const QString cause = write_failure_cause(error);
    show_write_failed(parent, cause.isEmpty() ? error.text() : cause + QLatin1Char('\n') + error.text());
}

bool ask_question(QWidget *parent, const Question &question)
{
    QMessageBox box(QMessageBox::Question, question.title, question.text, QMessageBox::Yes | QMessageBox::No, parent);
    box.setTextFormat(Qt::PlainText);
    box.setLayoutDirection(Qt::RightToLeft);
    QAbstractButton *yes = box.button(QMessageBox::Yes);
    QAbstractButton *no = box.button(QMessageBox::No);
    yes->setText(question.yes_text);
    no->setText(question.no_text);
    yes->setObjectName(QStringLiteral("questionYesButton"));
    no->setObjectName(QStringLiteral("questionNoButton"));
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    if (!question.style_sheet.isEmpty())
        box.setStyleSheet(question.style_sheet);
    return box.exec() == QMessageBox::Yes;
}
