#pragma once

#include <functional>

// Whether the desktop composites windows, so that a window's transparent pixels show what lies
// behind it. Windows and Wayland desktops always do; on X11 a compositing manager holds the
// screen's _NET_WM_CM_S<n> selection, and without one a translucent window's clear pixels show
// black.
bool desktop_composites();

// The check the desktop widget asks, replaceable so that tests can take either desktop.
std::function<bool()> &compositor_check();
