#include "platform/platform.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

// The login entry as the desktop reads it: written where the desktop looks, valid, starting the
// program whatever its folder is called, and read back from the file, so a switch the desktop's
// own settings made counts.
class TestStartAtLogin : public QObject {
    Q_OBJECT
private slots:
    void init();
    void written_read_back_removed_data();
    void written_read_back_removed();
    void state_from_the_file_data();
    void state_from_the_file();

private:
    QString entry_path() const
    {
        return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
            .filePath(QStringLiteral("autostart/kavimor.desktop"));
    }
};

void TestStartAtLogin::init()
{
#ifdef Q_OS_WIN
    QSKIP("Windows keeps it in the Run key of the registry.");
#endif
    // A configuration folder that does not exist yet: the entry makes its folders.
    QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)).removeRecursively();
}

void TestStartAtLogin::written_read_back_removed_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("exec_line");   // as the file holds it
    QTest::newRow("installed") << "/usr/bin/kavimor" << "Exec=/usr/bin/kavimor";
    QTest::newRow("folder with a space") << "/home/u/My Programs/kavimor"
                                         << "Exec=\"/home/u/My Programs/kavimor\"";
    QTest::newRow("Persian folder") << "/home/u/برنامه‌ها/kavimor" << "Exec=/home/u/برنامه‌ها/kavimor";
    // The launcher's own characters are escaped inside the quotes, then as the file's text.
    QTest::newRow("shell characters") << "/opt/a$b`c\"d\\e/kavimor"
                                      << "Exec=\"/opt/a\\\\$b\\\\`c\\\\\"d\\\\\\\\e/kavimor\"";
    QTest::newRow("percent sign") << "/opt/100%/kavimor" << "Exec=\"/opt/100%%/kavimor\"";
}

void TestStartAtLogin::written_read_back_removed()
{
    QFETCH(QString, program);
    QFETCH(QString, exec_line);
    QVERIFY(!platform::starts_at_login());
    QVERIFY(platform::set_start_at_login(true, program.toStdString()));
    QVERIFY(platform::starts_at_login());

    QFile entry(entry_path());
    QVERIFY(entry.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(entry.readAll()).split(QLatin1Char('\n'));
    QCOMPARE(lines.first(), QStringLiteral("[Desktop Entry]"));
    QVERIFY(lines.contains(exec_line));

    QProcess validate;
    validate.start(QStringLiteral("desktop-file-validate"), {entry_path()});
    QVERIFY2(validate.waitForStarted(), "desktop-file-validate (scripts/setup.sh --tests installs it)");
    QVERIFY(validate.waitForFinished());
    const QByteArray said = validate.readAllStandardOutput() + validate.readAllStandardError();
    QVERIFY2(validate.exitCode() == 0 && said.isEmpty(), said.constData());

    // Written again, it stays one entry; removed, it is gone, and removing it again is no error.
    QVERIFY(platform::set_start_at_login(true, program.toStdString()));
    QVERIFY(platform::set_start_at_login(false, program.toStdString()));
    QVERIFY(!QFile::exists(entry_path()));
    QVERIFY(!platform::starts_at_login());
    QVERIFY(platform::set_start_at_login(false, program.toStdString()));
}

void TestStartAtLogin::state_from_the_file_data()
{
    QTest::addColumn<QByteArray>("added");   // to the entry the program writes
    QTest::addColumn<bool>("starts");
    QTest::newRow("as written") << QByteArray() << true;
    QTest::newRow("hidden by the desktop") << QByteArray("Hidden=true\n") << false;
    QTest::newRow("switched off in GNOME") << QByteArray("X-GNOME-Autostart-enabled=false\n") << false;
    QTest::newRow("hidden=false") << QByteArray("Hidden=false\n") << true;
    QTest::newRow("a key of another group") << QByteArray("[Desktop Action x]\nHidden=true\n") << true;
}

void TestStartAtLogin::state_from_the_file()
{
    QFETCH(QByteArray, added);
    QFETCH(bool, starts);
    QVERIFY(platform::set_start_at_login(true, "/usr/bin/kavimor"));
    QFile entry(entry_path());
    QVERIFY(entry.open(QIODevice::Append));
    entry.write(added);
    entry.close();
    QCOMPARE(platform::starts_at_login(), starts);
}

KAVIMOR_TEST_MAIN(TestStartAtLogin)
#include "tst_start_at_login.moc"
