#pragma once

#include <QObject>
#include <QString>

class QLabel;
class QLineEdit;
class QTextEdit;
class QVBoxLayout;
class QWidget;

// How long the entry forms' texts may be, and how a long one is cut and wrapped.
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

} // namespace form_parts
