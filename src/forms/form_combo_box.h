#pragma once

#include <QComboBox>

namespace form_parts {

// The type choice of the forms. A style-sheeted combo box draws its text at the left even in a
// right-to-left window and loses its arrow once the drop-down is styled; this one draws the
// current text on the reading side and a small chevron in the drop-down area. Its list drops down
// under it as a plain list, right to left in the fields' size of the program's font.
class FormComboBox : public QComboBox {
public:
    explicit FormComboBox(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace form_parts
