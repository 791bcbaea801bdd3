#pragma once

#include <QObject>
#include <QRect>
#include <QSize>
#include <functional>
#include <optional>

class QWidget;

// How a large window (the entry forms, the views, the detail window, the desktop widget, the
// report window) sizes itself from its screen and switches between its wide and compact layouts.
// Written once here, in the lowest room with windows, so that every room that has windows may use
// it; a window only states its numbers. (The namespace keeps the name it had among the forms.)
//
// A window keeps its numbers in one shape type with two values, and its sizing beside them, all
// in designated initializers, in the .cpp next to the window:
//
//     struct Shape { int header_height; QMargins content_margins; int button_height; };
//     const Shape wide_shape{.header_height = 116, .content_margins = {28, 20, 28, 20}, .button_height = 50};
//     const Shape compact_shape{.header_height = 84, .content_margins = {16, 12, 16, 12}, .button_height = 42};
//
//     const form_parts::WindowSizing MyWindow::sizing{
//         .size_rule = {.width_percent = 62, .min_width = 650, .max_width = 980,
//                       .height_percent = 90, .min_height = 620, .max_height = 900, .fallback = {760, 760}},
//         .compact_below = {.width = 760, .height = 720},
//         .minimum_size = {600, 560}};
//
// The header declares `static const form_parts::WindowSizing sizing;` (public, so tests and
// openers read the same rule) and a member `form_parts::ResponsiveLayout _layout;`. The
// constructor builds its widgets with the wide values, then hands over:
//
//     MyWindow::MyWindow() : _layout(this, sizing, [this](bool compact) { apply_shape(compact ? compact_shape :
//     wide_shape); })
//     {
//         build_header(); build_fields(); ...
//         _layout.start();    // initial size on the window's screen, minimum size, first pass
//     }
//     void MyWindow::apply_responsive_layout() { _layout.run(); }
//     std::optional<bool> compact_mode() const { return _layout.compact_mode(); }
//
// From then on the layout object runs the pass at the start of every resize of the window,
// before the window's own resizeEvent, so a window writes no resizeEvent for it. The pass calls
// the window's function only when the choice differs from the last one applied.
namespace form_parts {

// The rule by which a window sizes itself from its screen's available area: a share of the area,
// truncated, then kept within the range; `fallback` when no screen is known. A range of 0 to a
// cap only caps.
struct SizeRule {
    int width_percent = 100;
    int min_width = 0;
    int max_width = 0;
    int height_percent = 100;
    int min_height = 0;
    int max_height = 0;
    QSize fallback;
};
// A null `available` means no screen is known.
QSize initial_window_size(const QRect &available, const SizeRule &rule);
// The available area of the screen the widget is on, or a null rect without a screen.
QRect available_area(const QWidget *widget);

// Where a window opens, the one rule for every window opened from another: its frame (the window
// with the window manager's title bar and borders) of `frame_size` is centred on `on` (the frame of
// the window it opens from, or the place of the window it stands in for; a null rect centres it on
// the area), then moved wholly inside `available`, a screen's area without its panels. A frame
// larger than the area is cut to the area's size first.
QRect placed_frame(const QSize &frame_size, const QRect &on, const QRect &available);

// Places `window` by placed_frame before it is shown: centred on the window of `opener` (a widget
// inside it will do) while that is shown, else on the active window, else in the middle of the
// window's screen, and inside the available area of that screen. A window larger than the area is
// sized down to fit it, its minimum size with it. Until a window has been shown its frame is not
// known; the opener's, drawn by the same window manager, stands in for it.
void centre_on(QWidget *window, const QWidget *opener);
// The same centred on a place of the desktop (where a window that gave up its place stood), in
// the available area of the screen under the place's centre.
void centre_on(QWidget *window, const QRect &place);

// A window that opens from no other (the main page at start): unless its frame already lies
// wholly inside its screen's available area, centred on that screen and sized down to it. Called
// before the first showing and again once the window manager has drawn the frame, whose title bar
// is only known then.
void keep_on_screen(QWidget *window);

// Shows `window` in front of the others, the keyboard's focus with it.
void show_in_front(QWidget *window);

// A window is compact when it is narrower than `width` or lower than `height`; a 0 never
// makes it compact on that side.
struct CompactBelow {
    int width = 0;
    int height = 0;
};

// Everything a window's size depends on.
struct WindowSizing {
    SizeRule size_rule;
    CompactBelow compact_below;
    // The window's minimum size; an empty size sets none.
    QSize minimum_size;

    // The window size for a screen's available area; a null rect means no screen is known.
    QSize initial_size(const QRect &available) const { return initial_window_size(available, size_rule); }
    // Whether a window of this size uses the compact layout.
    bool is_compact(const QSize &size) const
    {
        return size.width() < compact_below.width || size.height() < compact_below.height;
    }
};

// The responsive pass of one window (see the top of this file). It remembers which layout was
// applied last (`_compact_mode`, no value before the first pass) and watches the window's
// resize events once started.
class ResponsiveLayout : public QObject {
public:
    using Apply = std::function<void(bool compact)>;

    ResponsiveLayout(QWidget *window, const WindowSizing &sizing, Apply apply);

    // The end of the window's construction: resizes it to its initial size on its screen, sets
    // the minimum size and runs the first pass.
    void start();
    // The pass: applies the compact or the wide values for the window's current size, unless
    // they were the last applied.
    void run();
    std::optional<bool> compact_mode() const { return _compact_mode; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *_window;
    WindowSizing _sizing;
    Apply _apply;
    bool _started = false;
    std::optional<bool> _compact_mode;
};

}   // namespace form_parts
