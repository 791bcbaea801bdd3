/*
 * Gives the lifetime a callback holding the widget by reference, so the widget must exist whenever
 * it runs.
 */
#include "app/widget_wiring.h"

#include "app/lifetime.h"
#include "widget/today_widget.h"

void connect_today_widget(AppLifetime &lifetime, TodayDesktopWidget &widget)
{
    lifetime.set_today_widget(&widget, [&widget] { widget.show_at_desktop_corner(); });
    QObject::connect(&widget, &TodayDesktopWidget::show_main_requested, &lifetime, &AppLifetime::show_main_window);
}
