#pragma once

#include "forms/form_parts.h"

#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>
#include <optional>

class DateInput;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;

// The window in which an existing task is changed. It loads and writes back exactly eight columns
// (title, type, sender, the three dates, description, attachment); every other column keeps its
// stored value. A top-level window, not modal; closing hides it unless the opener asked otherwise.
class EditTask : public QWidget, public form_parts::CardPage {
    Q_OBJECT
public:
    // parent_detail, when given, is the detail window to reload after a save: any window that
    // offers `load_task` as a slot or invokable. It is not the Qt parent.
    explicit EditTask(int task_id, QWidget *parent_detail = nullptr);

    static QSize initial_size(const QRect &available);
    static bool is_compact(const QSize &size);

    const int task_id;
    // Guarded: a detail window closed in the meantime is never called.
    QPointer<QWidget> parent_detail;
    // The attachment path to write back: the stored one (no value for NULL) or the newly chosen one.
    std::optional<QString> selected_file;

    QLineEdit *title_input = nullptr;
    QComboBox *type_input = nullptr;
    QLineEdit *sender_input = nullptr;
    DateInput *create_date_input = nullptr;
    DateInput *deadline_input = nullptr;
    DateInput *follow_input = nullptr;
    QTextEdit *desc_input = nullptr;
    QLabel *file_name_label = nullptr;
    QPushButton *file_button = nullptr;

    QLabel *title_label = nullptr;
    QLabel *type_label = nullptr;
    QLabel *sender_label = nullptr;
    QLabel *create_date_label = nullptr;
    QLabel *deadline_label = nullptr;
    QLabel *follow_label = nullptr;
    QLabel *desc_label = nullptr;
    QLabel *file_label = nullptr;

    // The page's structure (header card, form card, bottom bar with save_button) comes from CardPage;
    // its scroll area, not QWidget::scroll, is what `scroll` names here.
    using form_parts::CardPage::scroll;

public slots:
    void load_task();
    void save();
    void select_file();
    void apply_responsive_layout();

protected:
    void resizeEvent(QResizeEvent *event) override;
};
