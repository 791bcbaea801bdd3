#include "ui/warning_box.h"

#include "ui/window_sizing.h"

#include <QIcon>
#include <QPushButton>
#include <QShowEvent>

void PlacedMessageBox::showEvent(QShowEvent *event)
{
    // The program's own look on every desktop: a desktop theme (X11 window managers, Linux
    // desktops) would put its icons beside the standard buttons' texts, over their styles. Before
    // the box takes its size from them.
    for (QAbstractButton *button : buttons())
        button->setIcon(QIcon());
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
    box->button(QMessageBox::Ok)->setText(QStringLiteral("باشه"));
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
