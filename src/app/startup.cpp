#include "app/startup.h"

#include "app/look.h"

#include <QApplication>
#include <QMainWindow>

int run_application(int argc, char *argv[])
{
    QApplication app(argc, argv);
    apply_application_look(app);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("پیگیری کارها"));
    window.setLayoutDirection(Qt::RightToLeft);
    window.resize(1120, 760);
    window.show();
    return app.exec();
}
