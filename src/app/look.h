#pragma once

#include <QString>

class QApplication;

// The application-wide look: the Vazirmatn font at 10 points (registered from the resource
// folder when its files are there), the window icon and the application style sheet.
// Returns the resolved icon path, whether or not that file exists.
QString apply_application_look(QApplication &app);

// The family of the application font: the registered regular font's first family name, else
// "Vazirmatn". Registers the regular and bold font files that exist.
QString register_application_fonts();
