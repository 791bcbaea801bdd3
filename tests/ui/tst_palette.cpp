// The palette: every colour a window's style sheet names is one the palette has, so no window
// is left with a name where a colour should be (which Qt would drop with the whole rule), and a
// colour painted by hand is the one a style sheet shows for the same name.
#include "app/look.h"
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

#include <QApplication>
#include <QLabel>
#include <functional>
#include <memory>

using WindowMaker = std::function<QWidget *()>;
// Lets a std::function be stored in a test data column and fetched back with QFETCH.
Q_DECLARE_METATYPE(WindowMaker)

class TestPalette : public QObject {
    Q_OBJECT
private slots:
    // Runs before every data row, so each window below is built with a database in place.
    void init() { create_database(); }
    void names_become_colours_data();
    void names_become_colours();
    void every_window_names_only_palette_colours_data();
    void every_window_names_only_palette_colours();
    void painted_colours_match_the_sheets();
    void application_sheet_names_only_palette_colours();
    void shared_parts_are_built_in();
};

void TestPalette::names_become_colours_data()
{
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("styled");
    QTest::newRow("two names") << QStringLiteral("QLabel { color: @text; background: @card; }")
                               << QStringLiteral("QLabel { color: #102A43; background: #FFFFFF; }");
    // If @accent were replaced first, its colour would be left with "_hover" hanging on it and the
    // rule would be broken.
    QTest::newRow("a longer name is not read as a shorter one")
        << QStringLiteral("border: 2px solid @accent_hover;") << QStringLiteral("border: 2px solid #1E5D92;");
    QTest::newRow("a colour written out stays") << QStringLiteral("color: #123456;") << QStringLiteral("color: #123456;");
    // The window checks below depend on this: an unknown name keeps its '@', and that is the sign
    // they look for.
    QTest::newRow("an unknown name stays as written") << QStringLiteral("color: @nothing;")
                                                      << QStringLiteral("color: @nothing;");
}

void TestPalette::names_become_colours()
{
    QFETCH(QString, sheet);
    QFETCH(QString, styled);
    QCOMPARE(palette::style(sheet.toUtf8().constData()), styled);
}

// Each row holds a function instead of a window, because the data is gathered before init() runs
// for the row; the window is built only once the database exists.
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
    // The edit, follow-up and detail windows are built for task 1, so a task is saved before
    // make() is called.
    save_task({.title = QStringLiteral("کار"), .task_type = task_type::letter});
    // Owned here so that the window is also deleted when a check below fails and returns early.
    std::unique_ptr<QWidget> window(make());
    QList<QWidget *> widgets = window->findChildren<QWidget *>();
    // findChildren() goes through all levels but leaves out the window itself, whose sheet must be
    // checked too.
    widgets.prepend(window.get());
    for (const QWidget *widget : widgets)
        QVERIFY2(!widget->styleSheet().contains(QLatin1Char('@')), qPrintable(widget->objectName()));
}

void TestPalette::painted_colours_match_the_sheets()
{
    // Qt's own style sheet parser is the judge: a role written "rgba(…, 0.24)" or "rgba(…, 42)"
    // must paint with the alpha the sheet gives it.
    QLabel label;
    for (const palette::Role &role : palette::roles) {
        label.setStyleSheet(palette::style(QStringLiteral("QLabel { color: @%1; }").arg(QLatin1String(role.name))));
        // The label is never shown, and a style sheet reaches the palette only when the widget is
        // polished, so that is forced here.
        label.ensurePolished();
        const QColor painted = palette::colour(role.name);
        QVERIFY2(painted.isValid(), role.name);
        // rgba() compares the four channels at 8 bits each, alpha included. Comparing the QColor
        // objects would also compare how each is stored inside.
        QVERIFY2(painted.rgba() == label.palette().color(QPalette::WindowText).rgba(), role.name);
    }
    QVERIFY(!palette::colour("nothing").isValid());
}

void TestPalette::application_sheet_names_only_palette_colours()
{
    const QString before = qApp->styleSheet();
    test_env::use_resources(test_env::source_dir());
    apply_application_style_sheet(*qApp);
    const QString sheet = qApp->styleSheet();
    // Put back before the checks, since a failing check returns at once and would leave the sheet
    // on every later widget.
    qApp->setStyleSheet(before);
    // Shows that a sheet was really loaded; an empty one has no '@' either and would pass the next
    // check.
    QVERIFY(sheet.contains(QLatin1String("QWidget#mainPage")));
    QVERIFY(!sheet.contains(QLatin1Char('@')));
}

void TestPalette::shared_parts_are_built_in()
{
    // A part missing from the program would leave its windows unstyled without a word.
    for (const char *name : {"message_box", "scroll_bar"}) {
        const QString part = palette::shared_style(name);
        // The brace plays the same part here: an empty string for a missing part contains no '@',
        // but no rule either.
        QVERIFY2(part.contains(QLatin1Char('{')) && !part.contains(QLatin1Char('@')), name);
    }
}

KAVIMOR_TEST_MAIN(TestPalette)
#include "tst_palette.moc"
