/*
 * Checks report_saving against real folders: which leftover part files a TemporaryTarget deletes
 * when it is constructed, and which folder suggested_path proposes for the next export. Each test
 * is driven by its data rows, which name the case and the expected result. The stale-part test
 * lays out a temporary folder, builds a target in it and looks at what survived. The folder test
 * points the desktop's environment variables at a temporary home, commits an export where the row
 * asks for one, and compares the suggestion. Those variables belong to the whole process, so they
 * are put back on every way out.
 */
#include "report/saving.h"
#include "store/app_state.h"
#include "store/database.h"
#include "support/test_env.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>

namespace {

// The flush has to come before the time is set: bytes still buffered would be written on close and
// make the file look new again.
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
    void suggested_folder_data();
    void suggested_folder();
};

void TestSaving::stale_parts_are_removed_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("earlier_run");
    QTest::addColumn<bool>("removed");
    // Both rows are removed by a target for report.pdf, so the sweep covers leftovers of any
    // export in the folder, not only those of the file being saved.
    QTest::newRow("a killed export of this file") << QStringLiteral(".report.pdf.0a1b2c3d.part") << true << true;
    QTest::newRow("a killed export of another file") << QStringLiteral(".کارها.xlsx.ffffffff.part") << true << true;
    // Same name as the first row, so only the file's age can make the difference.
    QTest::newRow("one of this run, still being written") << QStringLiteral(".report.pdf.0a1b2c3d.part") << false
                                                          << false;
    // From here on each name misses the pattern in one respect or more. All are a day old, so it
    // is the name that must spare them.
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
    // The name matches and the file is a day old; it must survive because it lies in a subfolder.
    // The link made below points at it, so following that link would also lead to a stale file.
    const QString elsewhere = QDir(folder.path()).filePath(QStringLiteral("sub/") + stale_name);
    make_file(elsewhere, true);
    QVERIFY(QFile::link(elsewhere, QDir(folder.path()).filePath(QStringLiteral(".link.pdf.87654321.part"))));

    {
        // Constructing the target does the sweep, so the check comes while it is still alive. It
        // is never committed, and the block ends its life before the neighbours are checked.
        report_saving::TemporaryTarget target(QDir(folder.path()).filePath(QStringLiteral("report.pdf")));
        QVERIFY(target.ready());
        QCOMPARE(QFileInfo::exists(path), !removed);
    }
    // The link and the file it points to are checked separately, since isSymLink stays true for a
    // link whose target has been deleted.
    QVERIFY(QFileInfo(QDir(folder.path()).filePath(QStringLiteral(".dir.pdf.12345678.part"))).isDir());
    QVERIFY(QFileInfo(QDir(folder.path()).filePath(QStringLiteral(".link.pdf.87654321.part"))).isSymLink());
    QVERIFY(QFileInfo::exists(elsewhere));
}

void TestSaving::suggested_folder_data()
{
    QTest::addColumn<bool>("documents_made");   // the desktop's documents folder exists
    QTest::addColumn<QString>("last_export");   // "" none, "there" a folder that exists, "gone" one removed
    QTest::addColumn<QString>("expected");      // "documents", "home" or "last"
    QTest::newRow("a fresh desktop without its documents folder: home") << false << "" << "home";
    QTest::newRow("the documents folder as the desktop names it") << true << "" << "documents";
    QTest::newRow("the folder of the last export") << true << "there" << "last";
    QTest::newRow("the last export's folder is gone") << true << "gone" << "documents";
    QTest::newRow("both gone: home") << false << "gone" << "home";
}

void TestSaving::suggested_folder()
{
#ifdef Q_OS_WIN
    QSKIP("the documents folder is the shell's own there");
#else
    QFETCH(bool, documents_made);
    QFETCH(QString, last_export);
    QFETCH(QString, expected);
    test_env::fresh_data_folder();
    create_database();
    QTemporaryDir home;
    const QByteArray old_home = qgetenv("HOME");
    const QByteArray old_config = qgetenv("XDG_CONFIG_HOME");
    // A failed check returns from the function early, so a guard does the restoring. It captures
    // by reference and must therefore be declared after both saved values. A null old_config means
    // the variable was unset, which differs from set but empty.
    const auto restore = qScopeGuard([&] {
        qputenv("HOME", old_home);
        if (old_config.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", old_config);
    });
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(QDir(home.path()).filePath(QStringLiteral(".config"))));
    // A Persian desktop names its documents folder in its own words.
    QVERIFY(QDir(home.path()).mkpath(QStringLiteral(".config")));
    {
        QFile dirs(QDir(home.path()).filePath(QStringLiteral(".config/user-dirs.dirs")));
        QVERIFY(dirs.open(QIODevice::WriteOnly));
        dirs.write(QStringLiteral("XDG_DOCUMENTS_DIR=\"$HOME/اسناد\"\n").toUtf8());
    }
    // Must be the same folder name as in the user-dirs.dirs entry written above.
    const QString documents = QDir(home.path()).filePath(QStringLiteral("اسناد"));
    if (documents_made)
        QVERIFY(QDir().mkpath(documents));

    const QString last = QDir(home.path()).filePath(QStringLiteral("گزارش‌ها"));
    if (!last_export.isEmpty()) {
        // An export put in place there remembers its folder.
        QVERIFY(QDir().mkpath(last));
        {
            report_saving::TemporaryTarget target(QDir(last).filePath(QStringLiteral("report.pdf")));
            QVERIFY(target.ready());
            QVERIFY(target.commit());
        }
        // Removed only after the commit, so the remembered path is one that no longer exists.
        if (last_export == QLatin1String("gone"))
            QVERIFY(QDir(last).removeRecursively());
    }

    const QString folder = expected == QLatin1String("home") ? home.path()
                           : expected == QLatin1String("documents") ? documents
                                                                    : last;
    QCOMPARE(QDir::cleanPath(report_saving::suggested_path(QStringLiteral("a.pdf"))),
             QDir(folder).filePath(QStringLiteral("a.pdf")));
#endif
}

KAVIMOR_TEST_MAIN(TestSaving)
#include "tst_saving.moc"
