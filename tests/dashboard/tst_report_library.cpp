#include "dashboard/report_library.h"
#include "dashboard/ui_main.h"
#include "report/report_room.h"
#include "report/report_window.h"
#include "store/clock.h"
#include "support/modal.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

// The main page reaching the report room as the program does: through the report library, opened
// at the first press of the report entry.
class TestReportLibrary : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void report_entry_opens_the_library();
    void report_entry_tells_what_is_wrong_data();
    void report_entry_tells_what_is_wrong();

private:
    QStringList _linked_names;
};

namespace {
// The library as built, without the platform's prefix and suffix.
QString built_library()
{
    const QFileInfo file(QStringLiteral(REPORT_LIBRARY));
    QString name = file.completeBaseName();
    if (name.startsWith(QLatin1String("lib")))
        name.remove(0, 3);
    return file.dir().filePath(name);
}

QPushButton *report_entry(MainPage &page) { return page.findChild<QPushButton *>(QStringLiteral("footerReport")); }
} // namespace

void TestReportLibrary::init()
{
    app_clock::set_now(QDateTime(QDate(2026, 12, 20), QTime(10, 0)));
    test_env::fresh_data_folder();
    test_env::create_schema();
    // This test program links the room too; the page is sent to the library instead.
    report_library::use_linked_room(nullptr);
    _linked_names = report_library::search_names();
}

void TestReportLibrary::cleanup()
{
    report_library::search_names() = _linked_names;
    app_clock::reset();
}

void TestReportLibrary::report_entry_opens_the_library()
{
    report_library::search_names() = {QDir(QStringLiteral("/nonexistent-kavimor")).filePath(QStringLiteral("kavimor_report")),
                                      built_library()};
    MainPage page;
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    report_entry(page)->click();
    const QPointer<QWidget> window = page.report_window;
    QVERIFY(window && window->isVisible());
    // The library's own window, with its chart: none of this program's linked report room.
    QVERIFY(!qobject_cast<ReportWindow *>(window.data()));
    QCOMPARE(window->windowTitle(), QStringLiteral("گزارش کارها"));
    bool chart = false;
    for (const QWidget *child : window->findChildren<QWidget *>())
        chart = chart || QLatin1String(child->metaObject()->className()) == QLatin1String("QChartView");
    QVERIFY(chart);
    // Opened once: a second press brings the same window forward.
    report_entry(page)->click();
    QCOMPARE(page.report_window, window);
    window->close();
    QTRY_VERIFY(window.isNull());
}

void TestReportLibrary::report_entry_tells_what_is_wrong_data()
{
    QTest::addColumn<QString>("file");   // what stands where the library is looked for
    QTest::newRow("no library") << QString();
    QTest::newRow("a file that is no library") << QStringLiteral("text");
    // A real library without the room's entry point (an older build, another program's).
    QTest::newRow("a library without the entry point") << QStringLiteral("other library");
}

void TestReportLibrary::report_entry_tells_what_is_wrong()
{
    QFETCH(QString, file);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString name = folder.filePath(QStringLiteral("kavimor_report"));
    const QString path = folder.filePath(QStringLiteral("libkavimor_report.so"));
    if (file == QLatin1String("text")) {
        QFile text(path);
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("not a library\n");
    } else if (file == QLatin1String("other library")) {
        const QString sqlite_driver =
            QDir(QLibraryInfo::path(QLibraryInfo::PluginsPath)).filePath(QStringLiteral("sqldrivers/libqsqlite.so"));
        if (!QFileInfo::exists(sqlite_driver))
            QSKIP("Qt's SQLite driver is not where this test looks for it");
        QVERIFY(QFile::copy(sqlite_driver, path));
    }
    report_library::search_names() = {name};

    MainPage page;
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    ModalAnswerer boxes;
    boxes.press(QStringLiteral("باشه"));
    report_entry(page)->click();
    QVERIFY(boxes.all_answered());
    QVERIFY(boxes.seen().at(0).text.startsWith(QStringLiteral("بخش گزارش‌ها و خروجی اکسل برنامه باز نشد")));
    // The loader's own words, in English, only behind the details button.
    QVERIFY(!boxes.seen().at(0).detail.isEmpty());
    QVERIFY(!page.report_window);
    QVERIFY(page.isVisible());
}

KAVIMOR_TEST_MAIN(TestReportLibrary)
#include "tst_report_library.moc"
