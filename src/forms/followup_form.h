#pragma once

#include "forms/form_parts.h"

#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>
#include <optional>

class DateInput;
class QLabel;
class QLineEdit;
class QTextEdit;

// The window in which one follow-up of an existing task is logged. Saving adds the follow-up row,
// moves the task's next follow-up date and marks it as awaiting follow-up, all in one commit.
// A top-level window, not modal; closing hides it and the opener keeps the reference.
class FollowUpForm : public QWidget, public form_parts::CardPage {
    Q_OBJECT
public:
    explicit FollowUpForm(int task_id);

    static QSize initial_size(const QRect &available);
    static bool is_compact(const QSize &size);
    // The most characters (Unicode code points) a result may hold.
    static constexpr int max_result_length = 1000;

    const int task_id;

    DateInput *date_input = nullptr;
    QLineEdit *person_input = nullptr;
    QTextEdit *result_input = nullptr;
    QLabel *counter_label = nullptr;
    DateInput *next_input = nullptr;

    QLabel *date_label = nullptr;
    QLabel *person_label = nullptr;
    QLabel *result_label = nullptr;
    QLabel *next_label = nullptr;

    // The page's structure (header card, form card, bottom bar with save_button) comes from CardPage;
    // its scroll area, not QWidget::scroll, is what `scroll` names here.
    using form_parts::CardPage::scroll;

signals:
    void saved();

public slots:
    void update_result_counter();
    void save();
    void apply_responsive_layout();

protected:
    void resizeEvent(QResizeEvent *event) override;
};
