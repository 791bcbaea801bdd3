#include "ui/warning_box.h"

#include "ui/palette.h"

#include "ui/window_sizing.h"

#include <QAbstractButton>
#include <QIcon>
#include <QPushButton>
#include <QShowEvent>

namespace {

const char *const success_box_style = R"(
QMessageBox QLabel#qt_msgbox_label { min-width: 260px; }
QMessageBox QPushButton {
    min-width: 100px; min-height: 34px; padding: 5px 14px; border-radius: 8px;
    background: @text; color: @card; border: none; font-weight: 700;
}
QMessageBox QPushButton:hover { background: @accent_hover; }
QMessageBox QPushButton:focus { border: 2px solid @focus_light; }
)";

} // namespace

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

void set_box_detail(QMessageBox *box, const QString &detail)
{
    if (detail.isEmpty())
        return;
    box->setDetailedText(detail);
    for (QAbstractButton *button : box->buttons()) {
        if (box->buttonRole(button) == QMessageBox::ActionRole)
            button->setText(QStringLiteral("جزئیات"));
    }
}

std::unique_ptr<QMessageBox> make_error_box(QWidget *parent, const QString &text, const QString &detail)
{
    auto box =
        std::make_unique<PlacedMessageBox>(QMessageBox::Warning, QStringLiteral("خطا"), text, QMessageBox::Ok, parent);
    box->setTextFormat(Qt::PlainText);
    box->setLayoutDirection(Qt::RightToLeft);
    box->button(QMessageBox::Ok)->setText(QStringLiteral("باشه"));
    set_box_detail(box.get(), detail);
    return box;
}

void show_error_message(QWidget *parent, const QString &text, const QString &detail)
{
    make_error_box(parent, text, detail)->exec();
}

void show_read_failed(QWidget *parent, const QString &engine_text)
{
    show_error_message(parent,
                       QStringLiteral("خواندن کارها از پایگاه داده انجام نشد.\n"
                                      "دوباره امتحان کنید؛ اگر باز هم نشد، برنامه را ببندید و دوباره باز کنید."),
                       engine_text);
}

std::unique_ptr<QMessageBox> make_success_box(QWidget *parent, const QString &title, const QString &text)
{
    auto box = std::make_unique<PlacedMessageBox>(QMessageBox::Information, title, text, QMessageBox::Ok, parent);
    box->setTextFormat(Qt::PlainText);
    box->setLayoutDirection(Qt::RightToLeft);
    box->button(QMessageBox::Ok)->setText(QStringLiteral("باشه"));
    box->setStyleSheet(palette::shared_style("message_box") + palette::style(success_box_style));
    return box;
}

void show_success_message(QWidget *parent, const QString &title, const QString &text)
{
    make_success_box(parent, title, text)->exec();
}
