/*
 * Builds the common page of the entry forms and applies the sizes that change with the layout. A
 * form first calls one of the two page builders, which make the window's column, the header and
 * the scrolling form card; it then adds its fields one by one and the bottom bar last. The layouts
 * and widgets made on the way are kept in members, and the later steps use them without a null
 * check, so the order is fixed. The shape step can be repeated, since it only sets sizes and
 * styles on parts that already exist. The free functions serve single fields: their label rows,
 * visibility, alignment and wording.
 */
#include "forms/card_page.h"

#include "calendar/date_input.h"
#include "store/vocabulary.h"
#include "ui/palette.h"
#include "ui/plain_label.h"
#include "ui/reading_button.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSizePolicy>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWidget>

namespace form_parts {

// AlignAbsolute keeps the right side right: without it Qt mirrors AlignRight to the left in a
// right-to-left widget.
void align_at_reading_start(QLineEdit *edit) { edit->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter); }

// A QLayout cannot be hidden itself, so its widgets are, one by one. Box layouts give hidden
// widgets no room, so the fields below move up.
void set_layout_visible(QLayout *label_row, QWidget *input, bool visible)
{
    for (int i = 0; i < label_row->count(); ++i) {
        if (QWidget *widget = label_row->itemAt(i)->widget())
            widget->setVisible(visible);
    }
    input->setVisible(visible);
}

// The row and its labels have no parent yet. They get one when the row is added to a widget's
// layout, as add_field does; a row that is never added has no owner.
LabelRow make_label_row(const QString &text, const QString &bullet_name, const QString &label_name)
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(7);
    auto *bullet = new QLabel(QStringLiteral("•"));
    bullet->setObjectName(bullet_name);
    auto *label = new QLabel(text);
    label->setObjectName(label_name);
    row->addWidget(bullet);
    row->addWidget(label);
    row->addStretch();
    return {row, label};
}

// The prefix "edit" gives editHeader, editFormCard and editSaveButton, the names the edit form's
// style sheet uses; a suffix changed here must change in the style sheets too.
CardPage::Names CardPage::names_with_prefix(const QString &prefix)
{
    return {.header = prefix + QStringLiteral("Header"),
            .title = prefix + QStringLiteral("Title"),
            .card = prefix + QStringLiteral("FormCard"),
            .bullet = prefix + QStringLiteral("Bullet"),
            .field_label = prefix + QStringLiteral("FieldLabel"),
            .bottom_bar = prefix + QStringLiteral("BottomBar"),
            .save_button = prefix + QStringLiteral("SaveButton")};
}

// First step of both builders. It sets _names, main_layout and content_layout, which all later
// steps read. The window must not have a layout yet, since Qt refuses a second one.
void CardPage::start_page(QWidget *window, const Names &names, const QString &title)
{
    _names = names;
    window->setWindowTitle(title);
    window->setLayoutDirection(Qt::RightToLeft);

    main_layout = new QVBoxLayout(window);
    main_layout->setContentsMargins(0, 0, 0, 0);
    main_layout->setSpacing(0);

    page_scroll = new QScrollArea;
    // The content follows the width of the viewport, so the page can do without a horizontal bar;
    // content with a larger minimum width would be cut off.
    page_scroll->setWidgetResizable(true);
    page_scroll->setFrameShape(QFrame::NoFrame);
    page_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    page_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Not a stop of its own in the tab order: the fields inside it are.
    page_scroll->setFocusPolicy(Qt::NoFocus);
    // Without a parent until add_scroll_area hands it to the scroll area, which then owns it.
    _content = new QWidget;
    content_layout = new QVBoxLayout(_content);
}

// The form card and the stretch below it, after the header; then the scroll area under the header.
void CardPage::add_scroll_area()
{
    auto *form_card = new QFrame;
    form_card->setObjectName(_names.card);
    form_layout = new QVBoxLayout(form_card);
    content_layout->addWidget(form_card);
    // Takes the spare height on a tall window, so that the card stays at the top instead of being
    // pulled apart.
    content_layout->addStretch();
    page_scroll->setWidget(_content);
    // Stretch 1 gives the scroll area the height that the header band and the bottom bar leave
    // over.
    main_layout->addWidget(page_scroll, 1);
}

void CardPage::build_page(QWidget *window, const QString &prefix, const QString &icon, const QString &title,
                          const QString &subtitle)
{
    start_page(window, names_with_prefix(prefix), title);

    // Header card, scrolling with the form; in the right-to-left window the icon stands at the right.
    header_frame = new QFrame;
    header_frame->setObjectName(_names.header);
    auto *header_layout = new QHBoxLayout(header_frame);
    header_layout->setContentsMargins(18, 16, 18, 16);
    header_layout->setSpacing(14);
    header_icon = new QLabel(icon);
    // The icon's and the subtitle's names come straight from the prefix, because Names has no
    // entry for them.
    header_icon->setObjectName(prefix + QStringLiteral("HeaderIcon"));
    header_icon->setAlignment(Qt::AlignCenter);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    page_title = new QLabel(title);
    page_title->setObjectName(_names.title);
    auto *subtitle_label = new QLabel(subtitle);
    subtitle_label->setObjectName(prefix + QStringLiteral("Subtitle"));
    titles->addWidget(page_title);
    titles->addWidget(subtitle_label);
    header_layout->addWidget(header_icon);
    header_layout->addLayout(titles);
    header_layout->addStretch();
    // Added before add_scroll_area appends the form card to the same column, which puts the header
    // above it.
    content_layout->addWidget(header_frame);

    add_scroll_area();
}

// header_icon stays null here, and apply_page_shape takes that as the sign of a band whose height
// it must set.
void CardPage::build_band_page(QWidget *window, const Names &names, const QString &title)
{
    start_page(window, names, title);

    // The band stays in view above the scrolling fields.
    header_frame = new QFrame;
    header_frame->setObjectName(_names.header);
    auto *header_layout = new QVBoxLayout(header_frame);
    header_layout->setContentsMargins(24, 18, 24, 12);
    page_title = new QLabel(title);
    page_title->setObjectName(_names.title);
    page_title->setAlignment(Qt::AlignCenter);
    header_layout->addStretch();
    header_layout->addWidget(page_title);
    header_layout->addStretch();
    main_layout->addWidget(header_frame);

    add_scroll_area();
}

// Needs form_layout, so a page builder must have run. Adding both parts gives them the form card
// as parent. A caller that hides the field later keeps the returned row for set_layout_visible.
LabelRow CardPage::add_field(const QString &text, QWidget *input)
{
    const LabelRow row = make_label_row(text, _names.bullet, _names.field_label);
    row.label->setBuddy(input);
    // The label names the date field's own text box and button to a screen reader too.
    if (auto *date = qobject_cast<DateInput *>(input))
        date->set_reader_name(text);
    form_layout->addLayout(row.row);
    form_layout->addWidget(input);
    return row;
}

// Must run before the first apply_page_shape, which uses bottom_buttons. The bar goes to the end
// of main_layout, under the scroll area, and takes over `beside` as its child.
void CardPage::add_bottom_bar(const QString &save_text, QPushButton *beside)
{
    bottom_frame = new QFrame;
    bottom_frame->setObjectName(_names.bottom_bar);
    bottom_buttons = new QHBoxLayout(bottom_frame);
    save_button = new ReadingButton(save_text);
    save_button->setObjectName(_names.save_button);
    if (beside) {
        // In the right-to-left window the first stands at the right.
        bottom_buttons->setSpacing(14);
        bottom_buttons->addWidget(beside, 1);
        bottom_buttons->addWidget(save_button, 1);
    } else {
        bottom_buttons->setSpacing(12);
        save_button->setMinimumWidth(260);
        save_button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        bottom_buttons->addStretch();
        bottom_buttons->addWidget(save_button);
        bottom_buttons->addStretch();
    }
    main_layout->addWidget(bottom_frame);
}

void CardPage::apply_page_shape(const Shape &values, QTextEdit *text_box)
{
    content_layout->setContentsMargins(values.content_margins);
    content_layout->setSpacing(values.content_spacing);
    form_layout->setContentsMargins(values.card_margins);
    form_layout->setSpacing(values.card_spacing);
    // The edit form's icon sizes 56 and 44 give the radii 28 and 22. The label's own style sheet
    // wins over the window's, so the radius written there does not apply.
    if (header_icon) {
        header_icon->setFixedSize(values.icon_size, values.icon_size);
        // Half the side keeps the icon round at the compact size too, where the window's radius
        // would exceed half of it and the corners would be drawn square.
        header_icon->setStyleSheet(QStringLiteral("border-radius: %1px;").arg(values.icon_size / 2));
    } else {
        // Equal minimum and maximum fix the band's height; the stretches around the title then
        // centre it.
        header_frame->setMinimumHeight(values.header_height);
        header_frame->setMaximumHeight(values.header_height);
    }
    page_title->setStyleSheet(
        palette::style("color: @text; font-weight: 800; font-size: %1px;").arg(values.title_font_px));
    text_box->setMinimumHeight(values.text_box_height);
    bottom_buttons->setContentsMargins(values.bottom_margins);
    // Covers both forms of the bar: the stretches beside a lone save button have no widget and are
    // passed over.
    for (int i = 0; i < bottom_buttons->count(); ++i) {
        if (QWidget *button = bottom_buttons->itemAt(i)->widget())
            button->setMinimumHeight(values.button_height);
    }
}

void set_event_labels(QLabel *date_label, QLabel *time_label, const QString &type)
{
    if (type == task_type::meeting) {
        date_label->setText(QStringLiteral("تاریخ جلسه"));
        time_label->setText(QStringLiteral("ساعت جلسه"));
    } else if (type == task_type::webinar) {
        date_label->setText(QStringLiteral("تاریخ وبینار"));
        time_label->setText(QStringLiteral("ساعت وبینار"));
    }
}

} // namespace form_parts
