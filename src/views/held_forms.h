#pragma once

#include <QPointer>
#include <QWidget>

// How a window lets go of the forms it opened.
namespace view_parts {

// Lets go of a form the view held. The forms only hide when closed, so a hidden one is deleted
// now; one still on screen may hold the user's typing, so it stays and goes away when closed.
inline void release_form(QWidget *form)
{
    if (!form)
        return;
    if (form->isVisible())
        form->setAttribute(Qt::WA_DeleteOnClose);
    else
        form->deleteLater();
}

// Keeps `fresh` as the newest form of its kind, releasing the one held before.
template <class Form>
void replace_form(QPointer<Form> &held, Form *fresh)
{
    if (held && held != fresh)
        release_form(held);
    held = fresh;
}

} // namespace view_parts
