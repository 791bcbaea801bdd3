#include "calendar/window_sizing.h"

#include <QEvent>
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

void centre_on(QWidget *window, const QWidget *opener)
{
    const bool opener_shown = opener && opener->isVisible();
    const QRect area = available_area(opener_shown ? opener : window);
    if (area.isNull())
        return;
    QRect placed(QPoint(0, 0), window->frameGeometry().size().expandedTo(window->size()));
    placed.moveCenter(opener_shown ? opener->frameGeometry().center() : area.center());
    // Inside the area: the right and bottom edges first, then the left and top, which win for a
    // window larger than the area.
    if (placed.right() > area.right())
        placed.moveRight(area.right());
    if (placed.bottom() > area.bottom())
        placed.moveBottom(area.bottom());
    if (placed.left() < area.left())
        placed.moveLeft(area.left());
    if (placed.top() < area.top())
        placed.moveTop(area.top());
    window->move(placed.topLeft());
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

} // namespace form_parts
