#pragma once

#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>
#include <optional>

class DateInput;
class QFrame;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QTextEdit;
class QVBoxLayout;

// The window in which one follow-up of an existing task is logged. Saving adds the follow-up row,
// moves the task's next follow-up date and marks it as awaiting follow-up, all in one commit.
// A top-level window, not modal; closing hides it and the opener keeps the reference.
class FollowUpForm : public QWidget {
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

    QFrame *header_card = nullptr;
    QLabel *header_icon = nullptr;
    QLabel *page_title = nullptr;
    QFrame *form_card = nullptr;
    QVBoxLayout *form_layout = nullptr;
    QWidget *content = nullptr;
    QVBoxLayout *content_layout = nullptr;
    QScrollArea *scroll = nullptr;
    QFrame *bottom_bar = nullptr;
    QHBoxLayout *bottom_layout = nullptr;
    QPushButton *save_button = nullptr;
    QVBoxLayout *main_layout = nullptr;

    std::optional<bool> compact_mode() const { return _compact_mode; }

signals:
    void saved();

public slots:
    void update_result_counter();
    void save();
    void apply_responsive_layout();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    std::optional<bool> _compact_mode;
};
