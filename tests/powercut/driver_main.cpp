// Runs one of the program's paths for the power-cut check, under the recorder:
//     powercut_driver <path> <root> <snapshot>
#include "powercut/power_cut.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: powercut_driver <path> <root> <snapshot>\n");
        return 2;
    }
    QString error;
    if (!power_cut::drive(QString::fromUtf8(argv[1]), QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), &error)) {
        std::fprintf(stderr, "%s\n", error.toUtf8().constData());
        return 1;
    }
    return 0;
}
