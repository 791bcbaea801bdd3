/*
 * Binds the keys to the callbacks it is given, each shortcut a child of the list or the view and
 * deleted with it.
 */
#include "views/card_shortcuts.h"

#include "ui/escape_key.h"

#include <QAbstractItemView>
#include <QKeySequence>
#include <QShortcut>
#include <utility>

namespace view_parts {

void add_card_shortcuts(QWidget *view, QAbstractItemView *list, std::function<void()> open_selected,
                        std::function<void()> open_new_task, std::function<void()> reload)
{
    for (const QKeySequence &key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}) {
        // Answers only while the list itself has the focus, so Return elsewhere in the view opens
        // no card.
        auto *open = new QShortcut(key, list, nullptr, nullptr, Qt::WidgetShortcut);
        // Copied, not moved, since both keys need it.
        QObject::connect(open, &QShortcut::activated, view, open_selected);
    }
    QObject::connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_N), view), &QShortcut::activated, view,
                     std::move(open_new_task));
    QObject::connect(new QShortcut(QKeySequence(Qt::Key_F5), view), &QShortcut::activated, view, std::move(reload));
    close_on_escape(view);
}

} // namespace view_parts
