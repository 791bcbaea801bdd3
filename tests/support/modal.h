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
class ModalAnswerer : public QObject {
    Q_OBJECT
public:
    struct Seen {
        QString title;
        QString text;          // a message box's text, else empty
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

    // Every expectation met, none timed out.
    bool all_answered() const { return _pending.empty() && !_timed_out && !_missing_button; }
    const std::vector<Seen> &seen() const { return _seen; }

private:
    void poll();

    std::vector<std::function<void(QWidget *)>> _pending;
    std::vector<Seen> _seen;
    QPointer<QWidget> _last;
    QTimer _timer;
    int _timeout_ms;
    int _waited_ms = 0;
    bool _timed_out = false;
    bool _missing_button = false;
};
