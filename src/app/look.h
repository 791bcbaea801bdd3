#pragma once

#include <QString>

class QApplication;

// The application-wide look: the Vazirmatn font at 10 points (registered from the resource
// folder when its files are there), the platform's style with menus (the tray's, a field's own)
// whose texts read from the right in a right-to-left menu, the window icon and the application
// style sheet.
// Returns the resolved icon path, whether or not that file exists.
QString apply_application_look(QApplication &app);

// The family of the application font: the registered regular font's first family name, else
// "Vazirmatn". Registers the regular and bold font files that exist.
QString register_application_fonts();

// Installs Qt's Persian translation of its own texts; false when no catalogue was found.
bool load_qt_translation(QApplication &app);

// The parts of apply_application_look, in its order.
void apply_application_font(QApplication &app);
void apply_application_style(QApplication &app);
QString apply_application_icon(QApplication &app);
void apply_application_style_sheet(QApplication &app);
