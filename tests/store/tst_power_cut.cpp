/*
 * Runs a separate driver program under a recorder that logs its file calls, then has a checker try
 * the disk states a power cut could leave and count those that break a promise. Every scenario is
 * run with its syncs kept, where no state may break, and with them swallowed, where at least one
 * must. The second run proves that the checker can notice a loss. Without the recorder at build
 * time, the test is skipped.
 */
#include "support/test_env.h"
#ifdef POWERCUT_RECORDER
#include "powercut/power_cut.h"
#endif

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

class TestPowerCut : public QObject {
    Q_OBJECT

private slots:
    void every_state_keeps_the_promises_data();
    void every_state_keeps_the_promises();
};

#ifdef POWERCUT_RECORDER

void TestPowerCut::every_state_keeps_the_promises_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("syncs");   // the recorder keeps the program's syncs
    // The scenario's name goes to both the driver and the checker, so the log is judged by the
    // promises of the path that made it.
    for (const QString &path : power_cut::scenarios()) {
        QTest::newRow(qPrintable(path)) << path << true;
        // Without its syncs every path can lose what it promised: the checker must see it.
        QTest::newRow(qPrintable(path + QStringLiteral(", syncs swallowed"))) << path << false;
    }
}

void TestPowerCut::every_state_keeps_the_promises()
{
    QFETCH(QString, path);
    QFETCH(bool, syncs);
    QTemporaryDir work;
    // Setting KAVIMOR_POWERCUT_KEEP to any text keeps the work folder, with its log and snapshot,
    // for a look after the run.
    work.setAutoRemove(qEnvironmentVariableIsEmpty("KAVIMOR_POWERCUT_KEEP"));
    const QString root = work.filePath(QStringLiteral("root"));
    const QString snapshot = work.filePath(QStringLiteral("snapshot"));
    const QString log = work.filePath(QStringLiteral("calls.log"));
    QVERIFY(QDir().mkpath(root));

    QProcess driver;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The driver's application data goes below root, the same folder the recorder is told to
    // record.
    env.insert(QStringLiteral("APPDATA"), QDir(root).filePath(QStringLiteral("appdata")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(POWERCUT_RECORDER));
    env.insert(QStringLiteral("KAVIMOR_RECORD_LOG"), log);
    env.insert(QStringLiteral("KAVIMOR_RECORD_ROOT"), root);
    env.insert(QStringLiteral("KAVIMOR_RECORD_SYNCS"), syncs ? QStringLiteral("1") : QStringLiteral("0"));
    // Under the address sanitizer the recorder comes before its runtime in the preload order.
    env.insert(QStringLiteral("ASAN_OPTIONS"),
               env.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":verify_asan_link_order=0"));
    driver.setProcessEnvironment(env);
    driver.setWorkingDirectory(work.path());
    driver.start(QStringLiteral(POWERCUT_DRIVER), {path, root, snapshot});
    QVERIFY(driver.waitForFinished(test_env::wait_guard_ms));
    // A driver that crashed or reported an error leaves a recording that proves nothing, so the
    // test stops here and shows its error output.
    QVERIFY2(driver.exitStatus() == QProcess::NormalExit && driver.exitCode() == 0,
             driver.readAllStandardError().constData());

    // Without syncs one broken state shows that the checker can fail; the rest would only cost time.
    const power_cut::Result result = power_cut::check(path, log, root, snapshot, syncs ? -1 : 1);
    if (!work.autoRemove())
        qInfo("recording kept in %s", qPrintable(work.path()));
    qInfo("%s: %lld states tried, %lld break a promise", qPrintable(QTest::currentDataTag()), result.tried, result.broken);
    // With no states tried, the count of broken ones would be zero too, and the row with syncs
    // would pass without checking anything.
    QVERIFY(result.tried > 0);
    if (syncs)
        QVERIFY2(result.broken == 0, qPrintable(result.examples.join(u'\n')));
    else
        QVERIFY2(result.broken > 0, "the checker found nothing wrong with a program that syncs nothing");
}

#else

// The recorder is a Linux preload library.
void TestPowerCut::every_state_keeps_the_promises_data() {}
// Both slots are declared in the class, so they need bodies here as well. The empty data function
// adds no rows, and the test runs once to report the skip.
void TestPowerCut::every_state_keeps_the_promises() { QSKIP("the recorder needs Linux"); }

#endif

KAVIMOR_TEST_MAIN(TestPowerCut)
#include "tst_power_cut.moc"
