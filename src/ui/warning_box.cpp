#include "ui/warning_box.h"

#include "ui/window_sizing.h"

#include <QIcon>
#include <QPushButton>
#include <QShowEvent>

void PlacedMessageBox::showEvent(QShowEvent *event)
{
    QMessageBox::showEvent(event);
    if (!event->spontaneous())
        form_parts::centre_on(this, parentWidget());
}

std::unique_ptr<QMessageBox> make_error_box(QWidget *parent, const QString &text)
{
    auto box =
        std::make_unique<PlacedMessageBox>(QMessageBox::Warning, QStringLiteral("خطا"), text, QMessageBox::Ok, parent);
    box->setTextFormat(Qt::PlainText);
    box->setLayoutDirection(Qt::RightToLeft);
    QAbstractButton *ok = box->button(QMessageBox::Ok);
    ok->setText(QStringLiteral("باشه"));
    // Linux themes put a check-mark icon on a standard OK button, over its text.
    ok->setIcon(QIcon());
    return box;
}

void show_error_message(QWidget *parent, const QString &text)
{
    make_error_box(parent, text)->exec();
}

void show_read_failed(QWidget *parent, const QString &engine_text)
{
    show_error_message(parent, QStringLiteral("خواندن کارها از پایگاه داده انجام نشد.\n") + engine_text);
}
