#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <vector>

class QWidget;

// Answers modal boxes and dialogs, which run their own event loop, from inside the test:
// a timer looks for the active modal widget and acts on it. Expectations are met in order.
//
//     ModalAnswerer boxes;
//     boxes.press(QStringLiteral("باشه"));
//     form.save();                      // runs the box's event loop; the answerer presses OK
//     QVERIFY(boxes.all_answered());
//     QCOMPARE(boxes.seen().at(0).title, QStringLiteral("موفق"));
//
// A box that runs its own event loop while no answerer expects one fails the running test at
// once and is closed (see watch_for_unexpected_boxes), so a test that expects no box needs no
// answerer.
class ModalAnswerer : public QObject {
    Q_OBJECT
public:
    struct Seen {
        QString title;
        QString text;          // a message box's text, else empty
        QString detail;        // a message box's detailed text (behind "جزئیات"), else empty
        QStringList buttons;   // texts of its push buttons
    };

    explicit ModalAnswerer(int timeout_ms = 5000);
    ~ModalAnswerer() override;

    // On the next modal widget, click the push button whose text is `button_text`.
    ModalAnswerer &press(const QString &button_text);
    // On the next modal widget, run `action` (it must close the widget, e.g. reject()).
    ModalAnswerer &act(std::function<void(QWidget *)> action);
    // On the next modal widget, reject it (Escape or close button).
    ModalAnswerer &reject();
    // Take the next modal widget as expected and leave it open: the test or the code under test
    // closes it by other means.
    ModalAnswerer &leave_open();

    // Every expectation met, none timed out.
    bool all_answered() const { return _pending.empty() && !_timed_out && !_missing_button; }
    const std::vector<Seen> &seen() const { return _seen; }

    // Whether some answerer alive now will take the next modal widget, or has taken `modal`.
    static bool expects_a_box();
    static bool has_taken(const QWidget *modal);

private:
    void poll();

    std::vector<std::function<void(QWidget *)>> _pending;
    std::vector<Seen> _seen;
    std::vector<QPointer<QWidget>> _taken;
    QPointer<QWidget> _last;
    QTimer _timer;
    int _timeout_ms;
    int _waited_ms = 0;
    bool _timed_out = false;
    bool _missing_button = false;
    // While an action runs, this answerer's timer cannot fire again, so a box opened by the
    // action itself is not taken by it.
    bool _acting = false;
};

// Installs, for the whole process, the watch that closes every modal box nobody expects: a
// modal widget that runs its own event loop while no ModalAnswerer is about to take it fails
// the running test, naming the box's title and text, and is closed at once, so the test goes on
// instead of waiting in the box until CTest ends it. A modal dialog that a test only shows (no
// event loop of its own) is left alone. Called by KAVIMOR_TEST_MAIN.
void watch_for_unexpected_boxes();
