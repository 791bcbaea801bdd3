#pragma once

#include <QDialog>
#include <QMap>
#include <QPushButton>
#include <QString>

class QGridLayout;
class QLabel;
class ReadingButton;
class QVBoxLayout;

// A day of the month grid: its number, and in its lower corner how many tasks fall due on it, in
// the button's own text colour, so that a busy day shows while a date is picked. The count takes
// no room of its own: the button keeps its size and look.
class DayButton : public QPushButton {
    Q_OBJECT
public:
    DayButton(int day, int due_count, QWidget *parent = nullptr);

    int day() const { return _day; }
    // The not-done tasks due on the day; 0 shows nothing.
    int due_count() const { return _due_count; }
    // What the corner shows: "" for none, up to "99", then "99+".
    QString count_text() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int _day;
    int _due_count;
};

// The month picker of the date fields: one month of the Jalali calendar as a grid of day
// buttons, opened on today's month. It ends accepted only when a day is clicked, with that day
// in selected_date as "1405/03/05"; any other close leaves selected_date empty.
//
// The grid's column is the weekday number (0 Saturday ... 6 Friday); the dialog is right to
// left, so Saturday stands at the right and Friday, the weekly holiday, at the left in red.
// Each day of the month on display shows how many tasks fall due on it (store/day_counts.h);
// the cells outside the month stay empty.
class JalaliCalendar : public QDialog {
    Q_OBJECT
public:
    explicit JalaliCalendar(QWidget *parent = nullptr);

    static QString get_month_name(int month);
    static int get_days_in_month(int year, int month);

    // Rebuilds header, footer and day grid for the month on display.
    void draw_calendar();
    // Puts another month on display (1 to 12) and draws it.
    void show_month(int year, int month);
    int shown_year() const { return year; }
    int shown_month() const { return month; }

    // The picked day, empty until a day is clicked.
    QString selected_date;

public slots:
    void select_day(int day);
    void previous_month();
    void next_month();
    void go_today();

private:
    void build_top_bar();
    void build_month_row();
    void build_grids();
    void build_footer();
    void connect_signals();
    void apply_initial_size();
    // The tasks due on each day of the month on display, by Jalali date string; none when the
    // file cannot be read.
    QMap<QString, int> count_due_days() const;

    // Today, read once at creation: a dialog left open across midnight keeps its day.
    int today_year = 0;
    int today_month = 0;
    int today_day = 0;

    // The month on display.
    int year = 0;
    int month = 0;

    // Its widgets are its own; tests find them by their object names (monthHeader, todayInfo,
    // navButton twice, previous first, goTodayButton, and the grids weekLayout and daysLayout).
    QVBoxLayout *main_layout = nullptr;
    QVBoxLayout *content_layout = nullptr;
    QLabel *header = nullptr;
    QLabel *today_info = nullptr;
    ReadingButton *prev_btn = nullptr;
    ReadingButton *next_btn = nullptr;
    QPushButton *go_today_btn = nullptr;
    QGridLayout *week_layout = nullptr;
    QGridLayout *days_layout = nullptr;
};
