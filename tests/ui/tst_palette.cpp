// The palette: every colour a window's style sheet names is one the palette has, so no window
// is left with a name where a colour should be (which Qt would drop with the whole rule).
#include "calendar/jalali_calendar.h"
#include "forms/edit_task.h"
#include "forms/followup_form.h"
#include "forms/task_form.h"
#include "report/report_window.h"
#include "store/database.h"
#include "store/save_task.h"
#include "store/vocabulary.h"
#include "support/test_env.h"
#include "ui/palette.h"
#include "views/all_tasks.h"
#include "views/backups_window.h"
#include "views/task_detail.h"
#include "views/task_list.h"
#include "widget/today_widget.h"

#include <functional>
#include <memory>

using WindowMaker = std::function<QWidget *()>;
Q_DECLARE_METATYPE(WindowMaker)

class TestPalette : public QObject {
    Q_OBJECT
private slots:
    void init() { create_database(); }
    void names_become_colours_data();
    void names_become_colours();
    void every_window_names_only_palette_colours_data();
    void every_window_names_only_palette_colours();
};

void TestPalette::names_become_colours_data()
{
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("styled");
    QTest::newRow("two names") << QStringLiteral("QLabel { color: @text; background: @card; }")
                               << QStringLiteral("QLabel { color: #102A43; background: #FFFFFF; }");
    QTest::newRow("a longer name is not read as a shorter one")
        << QStringLiteral("border: 2px solid @accent_hover;") << QStringLiteral("border: 2px solid #1E5D92;");
    QTest::newRow("a colour written out stays") << QStringLiteral("color: #123456;") << QStringLiteral("color: #123456;");
    QTest::newRow("an unknown name stays as written") << QStringLiteral("color: @nothing;")
                                                      << QStringLiteral("color: @nothing;");
}

void TestPalette::names_become_colours()
{
    QFETCH(QString, sheet);
    QFETCH(QString, styled);
    QCOMPARE(palette::style(sheet.toUtf8().constData()), styled);
}

void TestPalette::every_window_names_only_palette_colours_data()
{
    QTest::addColumn<WindowMaker>("make");
    QTest::newRow("new task") << WindowMaker([] { return new TaskForm; });
    QTest::newRow("edit") << WindowMaker([] { return new EditTask(1); });
    QTest::newRow("follow-up") << WindowMaker([] { return new FollowUpForm(1); });
    QTest::newRow("detail") << WindowMaker([] { return new TaskDetail(1); });
    QTest::newRow("day view") << WindowMaker([] { return new TaskList; });
    QTest::newRow("all tasks") << WindowMaker([] { return new AllTasks; });
    QTest::newRow("widget") << WindowMaker([] { return new TodayDesktopWidget; });
    QTest::newRow("calendar") << WindowMaker([] { return new JalaliCalendar; });
    QTest::newRow("report") << WindowMaker([] { return new ReportWindow; });
    QTest::newRow("backups") << WindowMaker([] { return new BackupsWindow; });
}

void TestPalette::every_window_names_only_palette_colours()
{
    QFETCH(WindowMaker, make);
    save_task({.title = QStringLiteral("کار"), .task_type = task_type::letter});
    std::unique_ptr<QWidget> window(make());
    QList<QWidget *> widgets = window->findChildren<QWidget *>();
    widgets.prepend(window.get());
    for (const QWidget *widget : widgets)
        QVERIFY2(!widget->styleSheet().contains(QLatin1Char('@')), qPrintable(widget->objectName()));
}

KAVIMOR_TEST_MAIN(TestPalette)
#include "tst_palette.moc"
