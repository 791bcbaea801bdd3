#include "ui/warning_box.h"

#include "ui/palette.h"

#include "ui/window_sizing.h"

#include <QAbstractButton>
#include <QIcon>
#include <QLabel>
#include <QRegularExpression>
#include <QPushButton>
#include <QShowEvent>
#include <QTextEdit>
#include <QTimer>
#include <algorithm>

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

// A style sheet's min-width on the box's text fixes the text's width, and Qt then sizes the box
// by it: a word longer than that (a file's path, which the boxes name so the user can find it)
// would be cut off. The text is given the width of its longest word, within the screen.
void make_room_for_long_words(QMessageBox *box)
{
    auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    if (!label || label->minimumWidth() == 0)
        return;
    box->ensurePolished();
    const QFontMetrics metrics(label->font());
    int longest = 0;
    for (const QString &word : label->text().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        longest = std::max(longest, metrics.horizontalAdvance(word));
    const int room = form_parts::available_area(box->parentWidget() ? box->parentWidget() : box).width() * 2 / 3;
    if (longest > label->minimumWidth())
        label->setMinimumWidth(std::min(longest + metrics.averageCharWidth(), room));
}

} // namespace

void PlacedMessageBox::showEvent(QShowEvent *event)
{
    // The program's own look on every desktop: a desktop theme (X11 window managers, Linux
    // desktops) would put its icons beside the standard buttons' texts, over their styles. Before
    // the box takes its size from them.
    for (QAbstractButton *button : buttons())
        button->setIcon(QIcon());
    make_room_for_long_words(this);
    QMessageBox::showEvent(event);
    if (!event->spontaneous())
        form_parts::centre_on(this, parentWidget());
}

namespace {

const QString details_button_name = QStringLiteral("boxDetailsButton");

QAbstractButton *details_button(QMessageBox *box)
{
    for (QAbstractButton *button : box->buttons()) {
        if (button->objectName() == details_button_name)
            return button;
    }
    return nullptr;
}

} // namespace

void set_box_detail(QMessageBox *box, const QString &detail)
{
    if (detail.isEmpty())
        return;
    const QList<QAbstractButton *> before = box->buttons();
    box->setDetailedText(detail);
    if (details_button(box))
        return;
    // Qt adds its details button as one more action button: the one that was not there before.
    QAbstractButton *button = nullptr;
    for (QAbstractButton *candidate : box->buttons()) {
        if (!before.contains(candidate) && box->buttonRole(candidate) == QMessageBox::ActionRole)
            button = candidate;
    }
    if (!button)
        return;
    button->setObjectName(details_button_name);
    button->setText(QStringLiteral("جزئیات"));
    button->setAccessibleName(QStringLiteral("جزئیات"));
    // Qt names the button anew at every click, in its own words ("Hide Details..."): it reads
    // Persian either way, once Qt's own handler has run.
    QObject::connect(button, &QAbstractButton::clicked, box, [box, button] {
        QTimer::singleShot(0, button, [box, button] {
            const QTextEdit *text = box->findChild<QTextEdit *>();
            button->setText(text && text->isVisibleTo(box) ? QStringLiteral("بستن جزئیات") : QStringLiteral("جزئیات"));
        });
    });
}

void open_box_detail(QMessageBox *box)
{
    QAbstractButton *button = details_button(box);
    if (!button)
        return;
    // Qt folds the detail away as the box is shown: it is unfolded once the box is up.
    QTimer::singleShot(0, button, [box, button] {
        const QTextEdit *text = box->findChild<QTextEdit *>();
        if (text && !text->isVisibleTo(box))
            button->click();
    });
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

std::unique_ptr<QMessageBox> make_notice_box(QWidget *parent, const QString &title, const QString &text,
                                             const QString &detail)
{
    auto box = std::make_unique<PlacedMessageBox>(QMessageBox::Information, title, text, QMessageBox::Ok, parent);
    box->setTextFormat(Qt::PlainText);
    box->setLayoutDirection(Qt::RightToLeft);
    box->button(QMessageBox::Ok)->setText(QStringLiteral("باشه"));
    box->setEscapeButton(QMessageBox::Ok);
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
