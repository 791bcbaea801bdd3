/*
 * Builds a label with its text format fixed, because QLabel otherwise guesses markup from content.
 */
#include "ui/plain_label.h"

#include <QLabel>

QLabel *plain_label(const QString &text, const QString &object_name, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(object_name);
    label->setTextFormat(Qt::PlainText);
    return label;
}
