#pragma once

#include <QString>

class QLabel;
class QWidget;

// A label named for the style sheets that shows its text as plain text: user and stored text is
// never read as markup.
QLabel *plain_label(const QString &text, const QString &object_name, QWidget *parent = nullptr);
