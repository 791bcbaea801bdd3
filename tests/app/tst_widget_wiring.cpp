// The desktop widget in the run's lifetime: first shown a second after start at its corner, shown
// and hidden by the tray's requests, hidden by the real exit, and bringing the main window back.
#include "app/lifetime.h"
#include "app/widget_wiring.h"
#include "store/clock.h"
#include "store/database.h"
#include "support/test_env.h"
#include "widget/today_widget.h"

#include <QApplication>
#include <QMainWindow>
#include <QPushButton>
#include <QScreen>

namespace {

struct Run {
    QMainWindow main_window;
    TodayDesktopWidget widget;
    AppLifetime lifetime;

    Run()
    {
        lifetime.set_main_window(&main_window);
        connect_today_widget(lifetime, widget);
    }
};

QPoint corner_of(const QWidget &widget)
{
    return TodayDesktopWidget::corner_position(QGuiApplication::primaryScreen()->availableGeometry(), widget.size());
}

} // namespace

class TestWidgetWiring : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        test_env::fresh_data_folder();
        create_database();
    }
    void created_hidden_and_shown_a_second_later();
    void requests_data();
    void requests();
    void main_program_button_brings_the_main_window_back();
};

void TestWidgetWiring::created_hidden_and_shown_a_second_later()
{
    Run run;
    QVERIFY(!run.widget.isVisible());
    run.lifetime.start_first_widget_showing();
    // A request to hide within the first second does not stop the first showing.
    run.lifetime.hide_today_widget();
    QVERIFY(!run.widget.isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(run.widget.isVisible(), test_env::wait_guard_ms);
    QCOMPARE(run.widget.pos(), corner_of(run.widget));
}

void TestWidgetWiring::requests_data()
{
    QTest::addColumn<QString>("request");
    QTest::addColumn<bool>("visible");
    QTest::newRow("tray: show the widget") << "show" << true;
    QTest::newRow("tray: hide the widget") << "hide" << false;
    QTest::newRow("real exit") << "exit" << false;
}

void TestWidgetWiring::requests()
{
    QFETCH(QString, request);
    QFETCH(bool, visible);
    Run run;
    run.lifetime.show_today_widget();
    // Dragged away meanwhile: showing again puts it back at the corner.
    run.widget.move(10, 10);
    if (request == QLatin1String("show")) {
        run.lifetime.show_today_widget();
    } else if (request == QLatin1String("hide")) {
        run.lifetime.hide_today_widget();
    } else {
        // The quit itself is not run here; the exit's first steps are what this case is about.
        QMetaObject::invokeMethod(&run.lifetime, &AppLifetime::exit_application, Qt::DirectConnection);
        QVERIFY(run.lifetime.is_real_exit());
    }
    QCOMPARE(run.widget.isVisible(), visible);
    if (visible)
        QCOMPARE(run.widget.pos(), corner_of(run.widget));
}

void TestWidgetWiring::main_program_button_brings_the_main_window_back()
{
    Run run;
    run.main_window.show();
    run.main_window.showMinimized();
    run.lifetime.show_today_widget();
    run.widget.findChild<QPushButton *>(QStringLiteral("openAppButton"))->click();
    QVERIFY(run.main_window.isVisible());
    QVERIFY(!run.main_window.isMinimized());
}

KAVIMOR_TEST_MAIN(TestWidgetWiring)
#include "tst_widget_wiring.moc"
