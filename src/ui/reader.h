#pragma once

#include <QAccessible>
#include <QString>

class QWidget;

// How a composed widget shows to a screen reader, where Qt's own view of it (a frame holding a
// few labels) says nothing useful.
namespace reader {

// Shows `widget` as one control of `role` named `name` and described by `description`, its
// child labels and pictures not read on their own. A button (QAccessible::Button) offers the
// press, which emits the widget's clicked() signal from the event loop.
void show_as(QWidget *widget, QAccessible::Role role, const QString &name, const QString &description = QString());

// Keeps a decorative picture or symbol from the reader.
void hide(QWidget *widget);

} // namespace reader
