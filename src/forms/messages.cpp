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
