#include "ui/window_sizing.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <utility>

namespace form_parts {

QSize initial_window_size(const QRect &available, const SizeRule &rule)
{
    if (available.isNull())
        return rule.fallback;
    // Integer arithmetic truncates exactly where a floating-point product could fall just short.
    // The cap first, then the floor: a floor above the cap wins, as the rules are written.
    const int width = std::max(std::min(available.width() * rule.width_percent / 100, rule.max_width), rule.min_width);
    const int height =
        std::max(std::min(available.height() * rule.height_percent / 100, rule.max_height), rule.min_height);
    return {width, height};
}

QRect available_area(const QWidget *widget)
{
    const QScreen *screen = widget->screen();
    return screen ? screen->availableGeometry() : QRect();
}

QRect placed_frame(const QSize &frame_size, const QRect &on, const QRect &available)
{
    if (available.isEmpty()) {
        QRect placed(QPoint(0, 0), frame_size);
        if (!on.isNull())
            placed.moveCenter(on.center());
        return placed;
    }
    QRect placed(QPoint(0, 0), frame_size.boundedTo(available.size()));
    placed.moveCenter(on.isNull() ? available.center() : on.center());
    // The frame fits the area now, so at most one edge of each pair stands outside it.
    if (placed.right() > available.right())
        placed.moveRight(available.right());
    if (placed.bottom() > available.bottom())
        placed.moveBottom(available.bottom());
    if (placed.left() < available.left())
        placed.moveLeft(available.left());
    if (placed.top() < available.top())
        placed.moveTop(available.top());
    return placed;
}

namespace {

// How far the frame reaches beyond the window's own area on each side.
QMargins frame_margins(const QWidget *window)
{
    const QRect frame = window->frameGeometry();
    const QRect inner = window->geometry();
    return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
            frame.bottom() - inner.bottom()};
}

// `window` placed on `on` inside `area`, its frame taken to reach `margins` beyond it.
void place(QWidget *window, const QRect &on, const QRect &area, const QMargins &margins)
{
    const QRect frame = placed_frame(window->size().grownBy(margins), on, area);
    const QSize inner = frame.size().shrunkBy(margins);
    if (inner != window->size()) {
        window->setMinimumSize(window->minimumSize().boundedTo(inner));
        window->resize(inner);
    }
    // A window's position is that of its frame, except for a window already created whose frame
    // the window manager has not drawn yet: that one is placed by its own area.
    const bool by_frame = !frame_margins(window).isNull() || !window->testAttribute(Qt::WA_WState_Created);
    window->move(by_frame ? frame.topLeft() : frame.topLeft() + QPoint(margins.left(), margins.top()));
}

QMargins known_margins(const QWidget *window, const QWidget *stand_in)
{
    const QMargins own = frame_margins(window);
    if (!own.isNull() || !stand_in)
        return own;
    return frame_margins(stand_in);
}

}   // namespace

void centre_on(QWidget *window, const QWidget *opener)
{
    const QWidget *on = opener && opener->isVisible() ? opener->window() : nullptr;
    if (!on) {
        const QWidget *active = QApplication::activeWindow();
        on = active && active != window && active->isVisible() ? active : nullptr;
    }
    place(window, on ? on->frameGeometry() : QRect(), available_area(on ? on : window), known_margins(window, on));
}

void centre_on(QWidget *window, const QRect &place_on)
{
    const QScreen *screen = QGuiApplication::screenAt(place_on.center());
    const QRect area = screen ? screen->availableGeometry() : available_area(window);
    place(window, place_on, area, frame_margins(window));
}

void keep_on_screen(QWidget *window)
{
    const QRect area = available_area(window);
    if (area.isEmpty() || !area.contains(window->frameGeometry()))
        centre_on(window, nullptr);
}

ResponsiveLayout::ResponsiveLayout(QWidget *window, const WindowSizing &sizing, Apply apply)
    : _window(window), _sizing(sizing), _apply(std::move(apply))
{
    window->installEventFilter(this);
}

void ResponsiveLayout::start()
{
    _window->resize(_sizing.initial_size(available_area(_window)));
    if (!_sizing.minimum_size.isEmpty())
        _window->setMinimumSize(_sizing.minimum_size);
    _started = true;
    run();
}

void ResponsiveLayout::run()
{
    const bool compact = _sizing.is_compact(_window->size());
    if (_compact_mode == compact)
        return;
    _compact_mode = compact;
    _apply(compact);
}

bool ResponsiveLayout::eventFilter(QObject *watched, QEvent *event)
{
    // Before start() the window's widgets may not all exist yet; the first pass comes from start().
    if (_started && watched == _window && event->type() == QEvent::Resize)
        run();
    return QObject::eventFilter(watched, event);
}

void show_in_front(QWidget *window)
{
    window->show();
    window->raise();
    window->activateWindow();
}

}   // namespace form_parts
