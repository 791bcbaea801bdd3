#pragma once

#include <QMargins>
#include <QString>

class QFrame;
class QHBoxLayout;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QTextEdit;
class QVBoxLayout;
class QWidget;

// The page the three entry forms are built on, and their fields' label rows.
namespace form_parts {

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

// The follow-up hour field of the three forms: its label and its placeholder.
inline const QString follow_time_label = QStringLiteral("ساعت پیگیری");
inline const QString follow_time_placeholder = QStringLiteral("اختیاری، مثلاً: 10:00");

// The event fields' labels for a meeting or a webinar; for any other type they stay as they are.
void set_event_labels(QLabel *date_label, QLabel *time_label, const QString &type);

} // namespace form_parts
