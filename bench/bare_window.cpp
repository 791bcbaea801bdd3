// The yardstick of start-up: a bare Qt program that shows one 1120 by 760 main window.
#include "first_frame_probe.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(1120, 760);
    window.show();
    return app.exec();
}
