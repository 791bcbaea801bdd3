#pragma once

class AppLifetime;
class TodayDesktopWidget;

// Plugs the desktop widget into the run's lifetime: the tray's and the first second's requests
// show it at its desktop corner, the tray hides it, the real exit hides it, and its
// "⌂  برنامه اصلی" brings the main window back.
void connect_today_widget(AppLifetime &lifetime, TodayDesktopWidget &widget);
