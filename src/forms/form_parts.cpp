#include "forms/form_parts.h"

#include "calendar/date_input.h"
#include "forms/messages.h"
#include "store/dates.h"
#include "store/vocabulary.h"
#include "ui/palette.h"
#include "ui/plain_label.h"
#include "ui/reading_button.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSizePolicy>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextOption>
#include <QVBoxLayout>
#include <QWidget>

namespace form_parts {

void FormComboBox::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QString text = option.currentText;
    option.currentText.clear();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);

    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    const Qt::Alignment side = layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft;
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(field, Qt::AlignVCenter | Qt::AlignAbsolute | side, text);

    const QPointF centre = QRectF(style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                          QStyle::SC_ComboBoxArrow, this)).center();
    QPainterPath chevron;
    chevron.moveTo(centre.x() - 4, centre.y() - 2);
    chevron.lineTo(centre.x(), centre.y() + 2);
    chevron.lineTo(centre.x() + 4, centre.y() - 2);
    QPen pen(palette::colour("label"));
    pen.setWidthF(1.6);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(pen);
    painter.drawPath(chevron);
}

namespace {

// The list drops down under the box as a plain list (not as a menu over it), its rows as high as
// the forms' fields need, in the fields' size of the program's font.
const char *const combo_box_style = "QComboBox { combobox-popup: 0; }";
const char *const drop_down_list_style = R"(
QAbstractItemView {
    background: @card; border: 1px solid @field_edge; outline: none; font-size: 13px;
}
QAbstractItemView::item { min-height: 34px; padding: 0px 12px; border: none; color: @text; }
QAbstractItemView::item:selected { background: @header_icon; color: @text; }
)";

} // namespace

FormComboBox::FormComboBox(QWidget *parent) : QComboBox(parent)
{
    // The menu-like list of the platform's style lays its rows out left to right whatever the
    // list's direction; the plain list follows it.
    setStyleSheet(QString::fromLatin1(combo_box_style));
    // The style sheet's padding holds for every row (not only the highlighted one) with a styled
    // delegate and rows that have a border rule of their own; so the texts line up with the box's.
    setItemDelegate(new QStyledItemDelegate(this));
    view()->setStyleSheet(palette::style(drop_down_list_style));
}

// Gives the UTF-16 index at which the first `limit` code points end, never between the halves of a
// surrogate pair. For "a", one emoji and "b" (4 units) a limit of 2 gives 3: one unit for the
// letter, two for the pair. A text shorter than the limit gives its full size, and an unpaired
// half counts as one.
qsizetype code_point_end(QStringView text, qsizetype limit)
{
    qsizetype index = 0;
    for (qsizetype points = 0; index < text.size() && points < limit; ++points) {
        const bool pair = text.at(index).isHighSurrogate() && index + 1 < text.size()
                          && text.at(index + 1).isLowSurrogate();
        index += pair ? 2 : 1;
    }
    return index;
}

// Chooses the wrap mode for the whole box from the longest run without white space. A run of 200
// characters still breaks at word boundaries where it can; the 201st switches to breaking anywhere
// and ends the scan. The text is only examined here, not put into the box.
void wrap_for(QTextEdit *box, const QString &text)
{
    // Longer than any word of a work note, shorter than what makes a line's search for a break
    // noticeable.
    constexpr qsizetype longest_word = 200;
    qsizetype run = 0;
    bool long_run = false;
    for (const QChar c : text) {
        run = c.isSpace() ? 0 : run + 1;
        if (run > longest_word) {
            long_run = true;
            break;
        }
    }
    box->setWordWrapMode(long_run ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere);
}

// Each surrogate pair is two units but one code point, so the pairs are subtracted from the size:
// 4 units with one pair give 3. Unpaired halves count as one each, in agreement with
// code_point_end().
qsizetype code_points(QStringView text)
{
    qsizetype pairs = 0;
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i).isHighSurrogate() && text.at(i + 1).isLowSurrogate()) {
            ++pairs;
            // Steps over the low half, which has been counted with its partner.
            ++i;
        }
    }
    return text.size() - pairs;
}

LengthLimit::LengthLimit(QLineEdit *field, int limit, QLabel *note)
    : QObject(field), _field(field), _line(field), _note(note), _own_limit(limit), _limit(limit)
{
    field->setMaxLength(limit);
    // The line edit keeps what fits and reports the rest, typed or pasted, as rejected.
    connect(field, &QLineEdit::inputRejected, this, [this] { set_cut(true); });
    // The note goes only once the text is shorter than the maximum. A cut leaves the field exactly
    // full, so clearing it at that length would remove the note the moment it appeared.
    connect(field, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (text.size() < _line->maxLength())
            set_cut(false);
    });
    field->installEventFilter(this);
}

// A text edit has no maximum length of its own, so the text is checked after each change and
// shortened if needed.
LengthLimit::LengthLimit(QTextEdit *field, int limit, QLabel *note)
    : QObject(field), _field(field), _text_box(field), _note(note), _own_limit(limit), _limit(limit)
{
    connect(field, &QTextEdit::textChanged, this, &LengthLimit::check_text_box);
    field->installEventFilter(this);
}

LengthLimit *LengthLimit::of(const QWidget *field)
{
    return field ? field->findChild<LengthLimit *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

// Raises the limit so that a text longer than the field's own limit can be shown whole, and must
// come before that text is set, or the old limit would cut it. With an own limit of 500, a text of
// 620 makes the limit 620, and a later call with a text of 40 brings it back to 500. The text is
// measured in the unit its kind of field is limited in.
void LengthLimit::make_room(const QString &text)
{
    _limit = qMax<qsizetype>(_own_limit, _line ? text.size() : code_points(text));
    if (_line)
        _line->setMaxLength(_limit);
    set_cut(false);
}

void LengthLimit::check_text_box()
{
    // The document's length in UTF-16 units, never fewer than its code points: most changes end
    // here without reading the text.
    const qsizetype units = _text_box->document()->characterCount() - 1;
    // A text exactly at the limit does not count as shorter, so the note of a cut stays until
    // something is deleted. With a limit of 5 and no pairs, 4 units clear the note, 5 leave it as
    // it is and 6 are cut. Five code points that take 6 units get as far as code_point_end() and
    // are kept.
    if (units < _limit) {
        set_cut(false);
        return;
    }
    QString text = _text_box->toPlainText();
    const qsizetype end = code_point_end(text, _limit);
    if (end >= text.size())
        return;
    // Whatever lies beyond the limit is dropped, wherever the user typed or pasted.
    text.truncate(end);
    {
        // setPlainText() emits textChanged, which would call this method again from within itself.
        const QSignalBlocker blocker(_text_box);
        _text_box->setPlainText(text);
    }
    // Replacing the text puts the cursor at the start, so it is moved to the end for typing to go
    // on there.
    QTextCursor cursor = _text_box->textCursor();
    cursor.movePosition(QTextCursor::End);
    _text_box->setTextCursor(cursor);
    set_cut(true);
}

// The message is rebuilt at each cut because make_room() may have changed the limit it quotes.
// isHidden() asks about the field's own state, so a field is not taken for hidden just because its
// window is.
void LengthLimit::set_cut(bool cut)
{
    _cut = cut;
    if (cut)
        _note->setText(QStringLiteral("این فیلد حداکثر %1 نویسه می‌پذیرد؛ متن بیشتر از آن کنار گذاشته شد.").arg(_limit));
    // A hidden field (a letter's number on a call) hides its note too.
    _note->setVisible(cut && !_field->isHidden());
}

// Keeps the note in step when the field is shown or hidden within its form. _cut outlasts the
// hiding, so a note still due comes back with its field. The event itself is passed on.
bool LengthLimit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _field && (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent))
        _note->setVisible(_cut && event->type() == QEvent::ShowToParent);
    return QObject::eventFilter(watched, event);
}

namespace {

// The note under a limited field, hidden until a paste is cut.
template <class Field> LengthLimit *limit_with_note(QVBoxLayout *layout, Field *field, int limit)
{
    QLabel *note = plain_label(QString(), QStringLiteral("limitNote"));
    note->setWordWrap(true);
    note->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    note->hide();
    // The field has to be in this layout already: for an unknown one indexOf() gives -1, and the
    // note would land at the top instead of under the field.
    layout->insertWidget(layout->indexOf(field) + 1, note);
    return new LengthLimit(field, limit, note);
}

} // namespace

LengthLimit *add_length_limit(QVBoxLayout *layout, QLineEdit *field, int limit)
{
    return limit_with_note(layout, field, limit);
}

LengthLimit *add_length_limit(QVBoxLayout *layout, QTextEdit *field, int limit)
{
    return limit_with_note(layout, field, limit);
}

// Without AlignAbsolute, Qt would mirror AlignRight to the left side in a right-to-left window.
void align_at_reading_start(QLineEdit *edit) { edit->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter); }

void set_layout_visible(QLayout *label_row, QWidget *input, bool visible)
{
    for (int i = 0; i < label_row->count(); ++i) {
        if (QWidget *widget = label_row->itemAt(i)->widget())
            widget->setVisible(visible);
    }
    input->setVisible(visible);
}

// The row has no parent yet; it belongs to the caller until it is added to another layout, as
// add_field() does.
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

// The prefix "follow", for example, gives "followFormCard" and "followSaveButton".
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

// Has to run before the rest of the page is built, since the later steps take their object names
// from _names and add to the layouts made here. The outer layout has no margins or spacing, so
// what is added to it reaches the window's edges.
void CardPage::start_page(QWidget *window, const Names &names, const QString &title)
{
    _names = names;
    window->setWindowTitle(title);
    window->setLayoutDirection(Qt::RightToLeft);

    main_layout = new QVBoxLayout(window);
    main_layout->setContentsMargins(0, 0, 0, 0);
    main_layout->setSpacing(0);

    page_scroll = new QScrollArea;
    page_scroll->setWidgetResizable(true);
    page_scroll->setFrameShape(QFrame::NoFrame);
    page_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    page_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Not a stop of its own in the tab order: the fields inside it are.
    page_scroll->setFocusPolicy(Qt::NoFocus);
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
    // Takes up the spare height in a tall window, so that the card stays at the top instead of
    // being stretched.
    content_layout->addStretch();
    // The scroll area takes ownership of the content here. QScrollArea expects the content's
    // layout to be in place before this call.
    page_scroll->setWidget(_content);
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
    // The header goes into the scrolled content, and before add_scroll_area() so that it stands
    // above the card.
    content_layout->addWidget(header_frame);

    add_scroll_area();
}

// Unlike build_page(), this puts the header into the outer layout, outside the scroll area, and
// leaves header_icon unset. apply_page_shape() tells the two kinds of page apart by that pointer.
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
    if (header_icon) {
        header_icon->setFixedSize(values.icon_size, values.icon_size);
        // Half the side keeps the icon round at the compact size too, where the window's radius
        // would exceed half of it and the corners would be drawn square.
        header_icon->setStyleSheet(QStringLiteral("border-radius: %1px;").arg(values.icon_size / 2));
    } else {
        header_frame->setMinimumHeight(values.header_height);
        header_frame->setMaximumHeight(values.header_height);
    }
    page_title->setStyleSheet(
        palette::style("color: @text; font-weight: 800; font-size: %1px;").arg(values.title_font_px));
    text_box->setMinimumHeight(values.text_box_height);
    bottom_buttons->setContentsMargins(values.bottom_margins);
    for (int i = 0; i < bottom_buttons->count(); ++i) {
        if (QWidget *button = bottom_buttons->itemAt(i)->widget())
            button->setMinimumHeight(values.button_height);
    }
}

// The message comes first and the scrolling and focus after it, so that the user ends up in the
// field concerned. A DateInput is given the focus through its own focus_field() rather than
// setFocus().
void warn_about_field(QWidget *form, QScrollArea *scroll, QWidget *field, const QString &text)
{
    show_error_message(form, text);
    scroll->ensureWidgetVisible(field);
    if (auto *date_field = qobject_cast<DateInput *>(field))
        date_field->focus_field();
    else
        field->setFocus(Qt::OtherFocusReason);
}

namespace {

// The text of the label whose buddy the field is: how the form names the field.
QString field_name(const QWidget *form, const QWidget *field)
{
    for (const QLabel *label : form->findChildren<QLabel *>()) {
        if (label->buddy() == field)
            return label->text();
    }
    return QString();
}

} // namespace

std::optional<QString> date_to_store(QWidget *form, QScrollArea *scroll, DateInput *field)
{
    const TypedDate read = read_typed_date(field->text(), field_name(form, field));
    if (!read.date)
        warn_about_field(form, scroll, field, read.refusal);
    return read.date;
}

// Blanks around the time are dropped before it is read and quoted. On failure the empty result of
// canonical_time() is itself what the caller gets.
std::optional<QString> time_to_store(QWidget *form, QScrollArea *scroll, QLineEdit *field)
{
    const QString typed = field->text().trimmed();
    const std::optional<QString> time = canonical_time(typed);
    if (!time)
        warn_about_field(form, scroll, field, QStringLiteral("ساعت «%1» معتبر نیست. آن را به شکل 14:30 بنویسید.").arg(typed));
    return time;
}

// An empty field is caught before date_to_store() so that the message can say which date is
// missing. A type other than a meeting gets the webinar wording.
std::optional<QString> event_date_to_store(QWidget *form, QScrollArea *scroll, DateInput *field, const QString &type)
{
    if (field->text().isEmpty()) {
        warn_about_field(form, scroll, field,
                         type == task_type::meeting ? QStringLiteral("لطفاً تاریخ جلسه را وارد کنید")
                                                    : QStringLiteral("لطفاً تاریخ وبینار را وارد کنید"));
        return std::nullopt;
    }
    return date_to_store(form, scroll, field);
}

// For a type that is neither a meeting nor a webinar, both labels keep the text they had.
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

// The chooser is one object for the whole process, created on first use and returned by reference.
// Assigning another function to it replaces the file dialog in later calls of choose_attachment().
FileChooser &file_chooser()
{
    static FileChooser chooser = [](QWidget *parent, const QString &caption, const QString &filter) {
        return QFileDialog::getOpenFileName(parent, caption, QString(), filter);
    };
    return chooser;
}

QString all_files_filter()
{
#ifdef Q_OS_WIN
    return QStringLiteral("All Files (*.*)");
#else
    // Here *.* would leave out names without a dot, such as README.
    return QStringLiteral("All Files (*)");
#endif
}

std::optional<QString> choose_attachment(QWidget *parent)
{
    const QString path = file_chooser()(parent, QStringLiteral("انتخاب فایل"), all_files_filter());
    // A cancelled dialog gives an empty path, which becomes no value, so a caller can keep an
    // earlier choice.
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

// Works on the path alone, whether or not the file exists: "/a/b/report.pdf" gives "report.pdf",
// and a path ending in a slash gives an empty name.
QString file_name_of(const QString &path) { return QFileInfo(path).fileName(); }

} // namespace form_parts
