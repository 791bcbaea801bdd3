#pragma once

#include "ui/window_sizing.h"

#include <QComboBox>
#include <QMargins>
#include <QObject>
#include <QRect>
#include <QSize>
#include <QString>
#include <QVariant>
#include <functional>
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
class QWidget;

// Small pieces that the three entry forms share.
namespace form_parts {

// The most characters the forms' fields take: room for what a work note needs, and a bound on
// what one paste can bring into a window.
namespace text_limits {
inline constexpr int title = 500;
inline constexpr int person = 200;          // a task's sender, a follow-up's person
inline constexpr int letter_number = 50;
inline constexpr int description = 20000;
inline constexpr int result = 1000;
} // namespace text_limits

// Keeps a field within its limit and says when typing or a paste ran past it: the note under
// the field then tells the limit, until the text is shorter than the limit again. A line edit
// keeps what fits of an insertion; a text box keeps its first characters (Unicode code points)
// and puts the cursor at the end. The limit lives as a child of its field.
class LengthLimit : public QObject {
    Q_OBJECT
public:
    LengthLimit(QLineEdit *field, int limit, QLabel *note);
    LengthLimit(QTextEdit *field, int limit, QLabel *note);

    // The field's limit, or null for a field without one.
    static LengthLimit *of(const QWidget *field);
    // A stored text longer than the limit loads and stays whole: the limit grows to its length
    // (and back to the field's own for a shorter one). Call it before the text is set.
    void make_room(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void check_text_box();
    void set_cut(bool cut);

    QWidget *_field;
    QLineEdit *_line = nullptr;
    QTextEdit *_text_box = nullptr;
    QLabel *_note;
    const int _own_limit;
    int _limit;
    bool _cut = false;
};

// Adds the note of a limited field under it, in `layout`, and the limit that shows it.
LengthLimit *add_length_limit(QVBoxLayout *layout, QLineEdit *field, int limit);
LengthLimit *add_length_limit(QVBoxLayout *layout, QTextEdit *field, int limit);

// Sets how a text box wraps the text it is about to show. Qt's own way (at word boundaries, and
// anywhere only where a word does not fit) looks along the whole of a run without a break for
// every line it lays out, which grows with the square of the run: a pasted megabyte without a
// space keeps a window from opening for minutes. A text with a run longer than any word is
// therefore broken anywhere, which costs no more than ordinary words; any other text keeps
// Qt's way.
void wrap_for(QTextEdit *box, const QString &text);

// The number of Unicode code points of a text; a surrogate pair counts once.
qsizetype code_points(QStringView text);
// Where the text's first `limit` code points end, in UTF-16 units; a pair is never cut.
qsizetype code_point_end(QStringView text, qsizetype limit);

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

// Typed digits (dates, numbers, times) would stand at the left of a right-to-left line edit while
// its placeholder stands at the right, so the text would jump sides at the first keystroke; this
// keeps both at the right, where a Persian reader starts.
void align_at_reading_start(QLineEdit *edit);

// A field's label row: a bullet "•", the text label and a stretch, zero margins, spacing 7.
struct LabelRow {
    QHBoxLayout *row;
    QLabel *label;
};
LabelRow make_label_row(const QString &text, const QString &bullet_name, const QString &label_name);
// Shows or hides a field: every widget of its label row (stretches are skipped) and its input.
void set_layout_visible(QLayout *label_row, QWidget *input, bool visible);

// The page of the three entry forms: under a header, a scroll area whose content holds the form
// card with the fields and a stretch below it, and under the scroll area a bar with the save
// button. A form inherits it beside QWidget, so the parts are the form's own members.
//
// The header is either a card that scrolls with the form (a round icon, the title and a
// subtitle: the edit and follow-up forms) or a band above the scroll area with the title alone,
// centred (the new-task form). The bar holds the save button centred, or another button and the
// save button side by side, equally wide.
//
// The page is built without the numbers that change with the layout; the form's first layout
// pass (apply_page_shape, from its ResponsiveLayout) sets them.
class CardPage {
public:
    // The numbers of the page that change between the wide and the compact layout. A number of a
    // header the page does not have stays 0.
    struct Shape {
        QMargins content_margins;
        int content_spacing;
        QMargins card_margins;
        int card_spacing;
        int icon_size = 0;     // the header card's icon
        int header_height = 0; // the header band
        int title_font_px;
        int text_box_height;   // the form's large text box
        QMargins bottom_margins;
        int button_height;     // every button of the bottom bar
    };
    // The object names of the page's parts, which the form's style sheet addresses. A page named
    // by a prefix calls them the prefix followed by Header, Title, FormCard, Bullet, FieldLabel,
    // BottomBar and SaveButton (and its header card's icon and subtitle HeaderIcon and Subtitle).
    struct Names {
        QString header;
        QString title;
        QString card;
        QString bullet;
        QString field_label;
        QString bottom_bar;
        QString save_button;
    };
    static Names names_with_prefix(const QString &prefix);

protected:
    // Builds everything above the bottom bar in `window` with a header card, right to left and
    // titled like the page.
    void build_page(QWidget *window, const QString &prefix, const QString &icon, const QString &title,
                    const QString &subtitle);
    // The same with a header band that holds the title alone.
    void build_band_page(QWidget *window, const Names &names, const QString &title);
    // Adds a field to the form card: its label row, then the input, whose buddy the label is.
    LabelRow add_field(const QString &text, QWidget *input);
    // Adds the bottom bar once the fields are in place, so that its buttons come last in the
    // focus order: the save button alone, centred, or after `beside`, the two equally wide.
    void add_bottom_bar(const QString &save_text, QPushButton *beside = nullptr);
    // Applies one of the page's two shapes; `text_box` is the form's large text box.
    void apply_page_shape(const Shape &shape, QTextEdit *text_box);

    QFrame *header_frame = nullptr;
    QLabel *header_icon = nullptr;   // none on a page with a header band
    QLabel *page_title = nullptr;
    QVBoxLayout *form_layout = nullptr;
    QVBoxLayout *content_layout = nullptr;
    QScrollArea *page_scroll = nullptr;
    QFrame *bottom_frame = nullptr;   // the bottom bar
    QHBoxLayout *bottom_buttons = nullptr;
    QPushButton *save_button = nullptr;
    QVBoxLayout *main_layout = nullptr;

private:
    void start_page(QWidget *window, const Names &names, const QString &title);
    void add_scroll_area();

    Names _names;
    QWidget *_content = nullptr;
};

// Shows a field's warning (titled "خطا"), then scrolls the form to the field and focuses it, so
// the user sees at once what to mend. A date field takes the focus without opening its calendar.
void warn_about_field(QWidget *form, QScrollArea *scroll, QWidget *field, const QString &text);

// The field's date as it is stored ("YYYY/MM/DD", or empty when the field is empty), or no value
// after a warning: the typed text is no real date, or its year is not one this program's dates
// have (1300 to 1499; a year of 1900 to 2100 is taken for a Gregorian date typed by habit). The
// year's warning names the field by its label.
std::optional<QString> date_to_store(QWidget *form, QScrollArea *scroll, DateInput *field);
// The field's event time as it is stored ("HH:MM", or empty), or no value after the warning.
std::optional<QString> time_to_store(QWidget *form, QScrollArea *scroll, QLineEdit *field);

// The event date of a meeting or webinar as stored: required (the warning names the type), then
// a real date; no value after a warning.
std::optional<QString> event_date_to_store(QWidget *form, QScrollArea *scroll, DateInput *field, const QString &type);

// The follow-up hour field of the three forms: its label and its placeholder.
inline const QString follow_time_label = QStringLiteral("ساعت پیگیری");
inline const QString follow_time_placeholder = QStringLiteral("اختیاری، مثلاً: 10:00");

// The event fields' labels for a meeting or a webinar; for any other type they stay as they are.
void set_event_labels(QLabel *date_label, QLabel *time_label, const QString &type);

// The file dialog of the forms, replaceable so that tests never open a real one. Receives the
// parent, the caption and the name filter; returns the chosen path, or an empty text on cancel.
using FileChooser = std::function<QString(QWidget *parent, const QString &caption, const QString &filter)>;
FileChooser &file_chooser();

// "All Files (*.*)" matches every file only on Windows; elsewhere a name without a dot would be
// hidden, so the filter there is "All Files (*)".
QString all_files_filter();

// Asks for an attachment with the caption "انتخاب فایل"; no value when cancelled.
std::optional<QString> choose_attachment(QWidget *parent);

// The file name after the last path separator.
QString file_name_of(const QString &path);

// How an attachment path is bound: no value binds NULL.
inline QVariant path_value(const std::optional<QString> &path) { return path ? QVariant(*path) : QVariant(); }

} // namespace form_parts
