#include "platform/platform.h"
#include "support/test_env.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// The attachment path comes from the database, perhaps written on another machine: it must reach
// the viewer as one argument, never through a shell that would read its "&", ";" or "$(...)".
class TestOpenWithSystem : public QObject {
    Q_OBJECT
private slots:
    void path_is_one_argument_data();
    void path_is_one_argument();
    void empty_path_starts_nothing();
};

void TestOpenWithSystem::path_is_one_argument_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("spaces and &") << QStringLiteral("نامه & پیوست 2.pdf");
    QTest::newRow("shell syntax") << QStringLiteral("a; touch hacked $(id) `id` | x > y.pdf");
    QTest::newRow("Windows specials") << QStringLiteral("100% ^done \"quoted\".txt");
}

void TestOpenWithSystem::path_is_one_argument()
{
#ifdef Q_OS_WIN
    QSKIP("The Windows shell's open action takes the path as one value by its interface.");
#else
    QFETCH(QString, name);
    QTemporaryDir bin;
    const QDir dir(bin.path());
    // A stand-in viewer found first on PATH: it writes how many arguments it got and the first.
    const QString record = dir.filePath(QStringLiteral("record"));
    QFile script(dir.filePath(QStringLiteral("xdg-open")));
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n%s' \"$#\" \"$1\" > '%1.tmp'\nmv '%1.tmp' '%1'\n")
                     .arg(record)
                     .toUtf8());
    script.close();
    QVERIFY(script.setPermissions(script.permissions() | QFileDevice::ExeOwner));
    const QByteArray saved_path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin.path()) + ':' + saved_path);

    const QString path = dir.filePath(name);
    const bool started = platform::open_with_system(path.toUtf8().toStdString());
    qputenv("PATH", saved_path);
    QVERIFY(started);
    // The viewer is a process of its own; the record is there once it has run.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(record), test_env::wait_guard_ms);
    QFile out(record);
    QVERIFY(out.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(out.readAll()), QStringLiteral("1\n") + path);
    QVERIFY(!QFile::exists(QStringLiteral("hacked")));
#endif
}

void TestOpenWithSystem::empty_path_starts_nothing() { QVERIFY(!platform::open_with_system(std::string())); }

KAVIMOR_TEST_MAIN(TestOpenWithSystem)
#include "tst_open_with_system.moc"
