#include "forms/text_limits.h"

#include "ui/plain_label.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextOption>
#include <QVBoxLayout>

namespace form_parts {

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

qsizetype code_points(QStringView text)
{
    qsizetype pairs = 0;
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i).isHighSurrogate() && text.at(i + 1).isLowSurrogate()) {
            ++pairs;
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
    connect(field, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (text.size() < _line->maxLength())
            set_cut(false);
    });
    field->installEventFilter(this);
}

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
        const QSignalBlocker blocker(_text_box);
        _text_box->setPlainText(text);
    }
    QTextCursor cursor = _text_box->textCursor();
    cursor.movePosition(QTextCursor::End);
    _text_box->setTextCursor(cursor);
    set_cut(true);
}

void LengthLimit::set_cut(bool cut)
{
    _cut = cut;
    if (cut)
        _note->setText(QStringLiteral("این فیلد حداکثر %1 نویسه می‌پذیرد؛ متن بیشتر از آن کنار گذاشته شد.").arg(_limit));
    // A hidden field (a letter's number on a call) hides its note too.
    _note->setVisible(cut && !_field->isHidden());
}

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

} // namespace form_parts
