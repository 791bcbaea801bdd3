#include "report/saving.h"
#include "support/test_env.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

void make_file(const QString &path, bool from_an_earlier_run)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("half an export");
    file.flush();
    if (from_an_earlier_run)
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime));
}

} // namespace

class TestSaving : public QObject {
    Q_OBJECT
private slots:
    void stale_parts_are_removed_data();
    void stale_parts_are_removed();
};

void TestSaving::stale_parts_are_removed_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("earlier_run");
    QTest::addColumn<bool>("removed");
    QTest::newRow("a killed export of this file") << QStringLiteral(".report.pdf.0a1b2c3d.part") << true << true;
    QTest::newRow("a killed export of another file") << QStringLiteral(".کارها.xlsx.ffffffff.part") << true << true;
    QTest::newRow("one of this run, still being written") << QStringLiteral(".report.pdf.0a1b2c3d.part") << false
                                                          << false;
    QTest::newRow("seven hex digits") << QStringLiteral(".report.pdf.0a1b2c3.part") << true << false;
    QTest::newRow("not hex") << QStringLiteral(".report.pdf.0a1b2c3g.part") << true << false;
    QTest::newRow("capital hex") << QStringLiteral(".report.pdf.0A1B2C3D.part") << true << false;
    QTest::newRow("no leading dot") << QStringLiteral("report.pdf.0a1b2c3d.part") << true << false;
    QTest::newRow("another suffix") << QStringLiteral(".report.pdf.0a1b2c3d.partial") << true << false;
    QTest::newRow("someone's download") << QStringLiteral("movie.mkv.part") << true << false;
}

void TestSaving::stale_parts_are_removed()
{
    QFETCH(QString, name);
    QFETCH(bool, earlier_run);
    QFETCH(bool, removed);
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(name);
    make_file(path, earlier_run);
    // Beside it, files that are never the program's: a folder and a link of the same pattern.
    const QString stale_name = QStringLiteral(".old.pdf.12345678.part");
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("sub")));
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral(".dir.pdf.12345678.part")));
    const QString elsewhere = QDir(folder.path()).filePath(QStringLiteral("sub/") + stale_name);
    make_file(elsewhere, true);
    QVERIFY(QFile::link(elsewhere, QDir(folder.path()).filePath(QStringLiteral(".link.pdf.87654321.part"))));

    {
        report_saving::TemporaryTarget target(QDir(folder.path()).filePath(QStringLiteral("report.pdf")));
        QVERIFY(target.ready());
        QCOMPARE(QFileInfo::exists(path), !removed);
    }
    QVERIFY(QFileInfo(QDir(folder.path()).filePath(QStringLiteral(".dir.pdf.12345678.part"))).isDir());
    QVERIFY(QFileInfo(QDir(folder.path()).filePath(QStringLiteral(".link.pdf.87654321.part"))).isSymLink());
    QVERIFY(QFileInfo::exists(elsewhere));
}

KAVIMOR_TEST_MAIN(TestSaving)
#include "tst_saving.moc"
