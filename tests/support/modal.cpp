#include "support/modal.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

namespace {
constexpr int poll_ms = 15;
}

ModalAnswerer::ModalAnswerer(int timeout_ms) : _timeout_ms(timeout_ms)
{
    _timer.setInterval(poll_ms);
    connect(&_timer, &QTimer::timeout, this, &ModalAnswerer::poll);
}

ModalAnswerer::~ModalAnswerer() = default;

ModalAnswerer &ModalAnswerer::press(const QString &button_text)
{
    return act([this, button_text](QWidget *modal) {
        const auto buttons = modal->findChildren<QAbstractButton *>();
        for (QAbstractButton *button : buttons) {
            if (button->text() == button_text && button->isVisible()) {
                button->click();
                return;
            }
        }
        // Close it anyway, so the test fails instead of hanging in the box's event loop.
        _missing_button = true;
        qWarning("ModalAnswerer: no button \"%s\" in \"%s\"", qPrintable(button_text),
                 qPrintable(modal->windowTitle()));
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
        else
            modal->close();
    });
}

ModalAnswerer &ModalAnswerer::reject()
{
    return act([](QWidget *modal) {
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
        else
            modal->close();
    });
}

ModalAnswerer &ModalAnswerer::act(std::function<void(QWidget *)> action)
{
    _pending.push_back(std::move(action));
    _waited_ms = 0;
    _timer.start();
    return *this;
}

void ModalAnswerer::poll()
{
    if (_pending.empty()) {
        _timer.stop();
        return;
    }
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || modal == _last || !modal->isVisible()) {
        _waited_ms += poll_ms;
        if (_waited_ms > _timeout_ms) {
            _timed_out = true;
            _pending.clear();
            _timer.stop();
        }
        return;
    }
    Seen seen;
    seen.title = modal->windowTitle();
    if (auto *box = qobject_cast<QMessageBox *>(modal))
        seen.text = box->text();
    for (QPushButton *button : modal->findChildren<QPushButton *>())
        seen.buttons << button->text();
    _seen.push_back(seen);
    _last = modal;
    _waited_ms = 0;
    auto action = _pending.front();
    _pending.erase(_pending.begin());
    action(modal);
    if (_pending.empty())
        _timer.stop();
}
