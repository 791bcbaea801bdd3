/*
 * Qt Test cases for the folders the program keeps its data in and reads its resources from, and
 * for the look, menu alignment and Persian Qt texts of the application. The state they work on
 * belongs to the whole process: environment variables, the working directory, remembered
 * locations, and the sheet, icon and fonts of qApp. So init() saves the folder and APPDATA before
 * each row and cleanup() puts things back after it. Locations stay fixed once asked for, so a test
 * that changes the environment calls paths_detail::reset_locations() before it asks for a path.
 */
#include "app/look.h"
#include "store/paths.h"
#include "support/test_env.h"
#include "tray/notifications.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QIcon>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMenu>
#include <QRegularExpression>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <QTemporaryDir>

namespace {

void put_file(const QString &folder, const QString &name, const QByteArray &bytes)
{
    // The name may carry folders, as "styles/theme.qss" does, and opening a file for writing does
    // not make them, so "styles" is made first.
    QVERIFY(QDir(folder).mkpath(QFileInfo(name).path()));
    QFile f(QDir(folder).filePath(name));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A file that cannot be opened and an empty one both give an empty array.
// look_from_the_resources_present() relies on that: it skips the row for a missing font and fails
// for another missing file.
QByteArray repository_file(const QString &name)
{
    QFile f(QDir(test_env::source_dir()).filePath(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The sheet holds Persian letters, so comparing it with the applied sheet also shows that its
// bytes were read as UTF-8.
const QByteArray theme = QStringLiteral("QLabel#x { color: #102A43; } /* پس‌زمینه */").toUtf8();

} // namespace

// The data folder and the resource folder, and the application-wide look taken from the latter.
class TestLook : public QObject {
    Q_OBJECT
private slots:
    // Asked once before the first test, while no test has registered a font yet; later the list
    // could hold the family because of a test's own file.
    void initTestCase() { _system_has_vazirmatn = QFontDatabase::families().contains(QStringLiteral("Vazirmatn")); }
    void init();
    void cleanup();
    void data_folder_data();
    void data_folder();
    void locations_are_fixed_at_first_use();
    void resource_folder_follows_the_executable_data();
    void resource_folder_follows_the_executable();
    void working_directory_is_never_the_resource_folder();
    void look_from_the_resources_present_data();
    void look_from_the_resources_present();
    void menus_read_from_the_right_data();
    void menus_read_from_the_right();
    void qt_texts_read_persian();

private:
    QString _start_folder;
    QByteArray _appdata;
    bool _system_has_vazirmatn = false;
};

void TestLook::init()
{
    _start_folder = QDir::currentPath();
    _appdata = qgetenv("APPDATA");
}

void TestLook::cleanup()
{
    QDir::setCurrent(_start_folder);
    test_env::use_resources(_start_folder);
    qputenv("APPDATA", _appdata);
    qunsetenv("XDG_DATA_HOME");
    // The environment is put back first, so the locations worked out next come from the restored
    // values.
    paths_detail::reset_locations();
    // Sheet, icon and fonts outlive a test function. Left in place after the row "everything",
    // they would fail the row "nothing at all", which expects an empty sheet and a null icon.
    qApp->setStyleSheet(QString());
    qApp->setWindowIcon(QIcon());
    QFontDatabase::removeAllApplicationFonts();
}

void TestLook::data_folder_data()
{
    QTest::addColumn<bool>("appdata_set");
    QTest::newRow("APPDATA names a folder not made yet") << true;
#ifndef Q_OS_WIN
    // XDG_DATA_HOME names the per-user data folder here; Windows always sets APPDATA.
    QTest::newRow("no APPDATA: the per-user data folder") << false;
#endif
}

void TestLook::data_folder()
{
    QFETCH(bool, appdata_set);
    QTemporaryDir root;
    // Several levels deep in a new temporary root, and none of them made here, so the folder check
    // below holds only if the whole chain gets created.
    const QString base = QDir(root.path()).filePath(QStringLiteral("Users/u/AppData/Roaming"));
    if (appdata_set) {
        qputenv("APPDATA", QFile::encodeName(base));
    } else {
        qunsetenv("APPDATA");
        qputenv("XDG_DATA_HOME", QFile::encodeName(base));
    }
    paths_detail::reset_locations();

    const QString data = QDir(base).filePath(QStringLiteral("Kavimor"));
    // This call comes before the check that the folder exists, since asking for the path is what
    // brings the folder into being.
    QCOMPARE(APP_DATA_PATH(), data);
    QVERIFY(QFileInfo(data).isDir());
    QCOMPARE(DB_FILE(), QDir(data).filePath(QStringLiteral("database.db")));
    QCOMPARE(BACKUP_FOLDER(), QDir(data).filePath(QStringLiteral("backup")));
    // Asking for the two names must leave the disk as it is; the backup folder appears only with
    // ensure_backup_folder().
    QVERIFY(!QFileInfo::exists(BACKUP_FOLDER()));
    QVERIFY(!QFileInfo::exists(DB_FILE()));

    ensure_backup_folder();
    QVERIFY(QFileInfo(BACKUP_FOLDER()).isDir());
}

void TestLook::locations_are_fixed_at_first_use()
{
    const QString first = DB_FILE();
    QTemporaryDir other;
    // Changed without reset_locations(), so the answer must stay the first one, and no data folder
    // may turn up under the new place.
    qputenv("APPDATA", QFile::encodeName(other.path()));
    QCOMPARE(DB_FILE(), first);
    QVERIFY(!QFileInfo::exists(QDir(other.path()).filePath(QStringLiteral("Kavimor"))));
}

void TestLook::resource_folder_follows_the_executable_data()
{
    QTest::addColumn<QString>("executable_dir");   // "@build" is the build tree this test runs from
    QTest::addColumn<QString>("expected");          // "@source" is the repository
    QTest::newRow("a test in the build tree") << "@build/tests" << "@source";
    QTest::newRow("the program at the build tree's top") << "@build" << "@source";
#ifdef Q_OS_WIN
    QTest::newRow("installed: the resources beside the program") << "Kavimor" << "Kavimor";
    QTest::newRow("a folder whose name starts like the build tree's") << "@build-copy" << "@build-copy";
#else
    QTest::newRow("installed: bin/ beside share/kavimor") << "usr/bin" << "usr/share/kavimor";
    // With a build tree at /b this is /b-copy/bin. A comparison of bare string beginnings would
    // count it as inside /b, so the match has to end at a folder boundary.
    QTest::newRow("a folder whose name starts like the build tree's") << "@build-copy/bin" << "@build-copy/share/kavimor";
    // The path as written does not begin with the build tree's; only after the link is resolved
    // does it.
    QTest::newRow("the build tree reached through a link") << "link/tests" << "@source";
#endif
}

void TestLook::resource_folder_follows_the_executable()
{
    QFETCH(QString, executable_dir);
    QFETCH(QString, expected);
    QTemporaryDir root;
    // The temporary root may itself be reached through a link, and paths are compared as text, so
    // the canonical form is used for all three bases.
    const QString base = QFileInfo(root.path()).canonicalFilePath();
    // canonicalPath() leaves out the last component: from /b/tests it gives /b. This relies on the
    // test program standing one folder below the top of the build tree.
    const QString build = QFileInfo(QCoreApplication::applicationDirPath()).canonicalPath();
    const QString source = QFileInfo(test_env::source_dir()).canonicalFilePath();
    QVERIFY(QFile::link(build, QDir(base).filePath(QStringLiteral("link"))));
    // Turns a row's shorthand into a full path: "@build/tests" becomes the build tree plus
    // "/tests", "@build-copy/bin" becomes its sibling with "-copy" in the name, and a plain
    // "usr/bin" goes under the temporary root.
    const auto place = [&](QString path) {
        if (path.startsWith(QLatin1String("@build")))
            return QDir::cleanPath(path.replace(0, 6, build));
        if (path.startsWith(QLatin1String("@source")))
            return path.replace(0, 7, source);
        return QDir(base).filePath(path);
    };
    const QString dir = place(executable_dir);
    // Only the folders of the temporary root are made; the lookup needs none of them to exist.
    if (!executable_dir.startsWith(QLatin1Char('@')))
        QVERIFY(QDir().mkpath(dir));
    QCOMPARE(resource_folder_for(dir), place(expected));
}

void TestLook::working_directory_is_never_the_resource_folder()
{
    // Everything an old lookup took for a resource folder, in the working directory.
    QTemporaryDir cwd;
    put_file(cwd.path(), QStringLiteral("styles/theme.qss"), theme);
    // The same relative name is asked for below. A lookup through the working directory would find
    // this file and answer with a path in the temporary folder.
    put_file(cwd.path(), QStringLiteral("data/database.db"), {});
    QVERIFY(QDir(cwd.path()).mkpath(QStringLiteral("assets")));
    QDir::setCurrent(cwd.path());
    paths_detail::set_resource_folder(QString());

    // This test runs from the build tree, so the repository is its resource folder.
    const QString source = QFileInfo(test_env::source_dir()).canonicalFilePath();
    QCOMPARE(resource_path(QStringLiteral("data/database.db")),
             QDir(source).filePath(QStringLiteral("data/database.db")));
    // Only a join: a name that is not there is answered all the same.
    QCOMPARE(resource_path(QStringLiteral("assets/none.svg")),
             QDir(source).filePath(QStringLiteral("assets/none.svg")));
}

void TestLook::look_from_the_resources_present_data()
{
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QString>("icon");         // the path handed on to the tray, by resource name
    QTest::addColumn<bool>("icon_set");
    QTest::addColumn<bool>("sheet_applied");
    QTest::addColumn<bool>("font_registered");
    QTest::newRow("everything") << QStringList{"assets/Kavimor.ico", "assets/logo.jpg", "styles/theme.qss",
                                               "assets/fonts/Vazirmatn-Regular.ttf",
                                               "assets/fonts/Vazirmatn-Bold.ttf"}
                                << "assets/Kavimor.ico" << true << true << true;
    QTest::newRow("only the JPEG logo") << QStringList{"assets/logo.jpg"} << "assets/logo.jpg" << true << false
                                        << false;
    // The logo's path is expected even with no file behind it; that the icon is null shows in the
    // next column.
    QTest::newRow("nothing at all") << QStringList{} << "assets/logo.jpg" << false << false << false;
    // The prefix "bad:" is not part of the file name: the test strips it and writes unreadable
    // bytes under the rest.
    QTest::newRow("a sheet that is not UTF-8") << QStringList{"bad:styles/theme.qss"} << "assets/logo.jpg"
                                               << false << false << false;
    QTest::newRow("a font file that does not load")
        << QStringList{"bad:assets/fonts/Vazirmatn-Regular.ttf"} << "assets/logo.jpg" << false << false << false;
}

void TestLook::look_from_the_resources_present()
{
    QFETCH(QStringList, present);
    QFETCH(QString, icon);
    QFETCH(bool, icon_set);
    QFETCH(bool, sheet_applied);
    QFETCH(bool, font_registered);

    QTemporaryDir resources;
    // A copy of each name, because the prefix is cut off in place.
    for (QString name : present) {
        const bool bad = name.startsWith(QLatin1String("bad:"));
        if (bad)
            name = name.mid(4);
        // In UTF-8 the byte c3 needs a continuation byte after it, which 28 is not, and ff never
        // occurs, so strict decoding fails. The same bytes serve as a font file that does not
        // load.
        const QByteArray bytes = bad ? QByteArray("\xc3\x28 not text \xff")
                                     : name.endsWith(QLatin1String(".qss")) ? theme : repository_file(name);
        // The font files are not kept in the repository but fetched beside it; without them
        // there is no font to register.
        if (bytes.isEmpty() && name.endsWith(QLatin1String(".ttf")))
            QSKIP(qPrintable(QStringLiteral("the font file %1 is not in the repository").arg(name)));
        QVERIFY2(!bytes.isEmpty(), qPrintable(name));
        put_file(resources.path(), name, bytes);
    }
    test_env::use_resources(resources.path());

    const QString icon_path = apply_application_look(*qApp);

    QCOMPARE(icon_path, QDir(resources.path()).filePath(icon));
    QCOMPARE(!qApp->windowIcon().isNull(), icon_set);
    QCOMPARE(qApp->styleSheet(), sheet_applied ? QString::fromUtf8(theme) : QString());
    // QFont::family() gives the family asked for, not the one found for drawing, so this holds in
    // the rows without a font file too; registration is checked separately below.
    QCOMPARE(qApp->font().family(), QStringLiteral("Vazirmatn"));
    QCOMPARE(qApp->font().pointSize(), 10);
    // Where the system has the face installed itself, registering ours adds no family to see.
    if (!_system_has_vazirmatn)
        QCOMPARE(QFontDatabase::families().contains(QStringLiteral("Vazirmatn")), font_registered);
}

void TestLook::menus_read_from_the_right_data()
{
    QTest::addColumn<QString>("menu");
    QTest::newRow("the tray's menu") << QStringLiteral("tray");
    QTest::newRow("a field's own menu") << QStringLiteral("field");
}

void TestLook::menus_read_from_the_right()
{
    QFETCH(QString, menu);
    // Without a platform tray Qt complains about its own missing native hooks.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.core.qobject.connect.warning=false"));
    apply_application_style(*qApp);
    std::unique_ptr<TrayNotificationManager> tray;
    QLineEdit field;
    field.setLayoutDirection(Qt::RightToLeft);
    field.setText(QStringLiteral("پاسخ نامه"));
    field.selectAll();
    // The caller owns a standard context menu, while the tray's menu is only borrowed through
    // "shown". Declared after the field, this one is destroyed before it, so the field, its
    // parent, does not delete it a second time.
    std::unique_ptr<QMenu> own_menu;
    QMenu *shown = nullptr;
    if (menu == QLatin1String("tray")) {
        tray = std::make_unique<TrayNotificationManager>(qApp);
        shown = tray->tray_menu;
    } else {
        own_menu.reset(field.createStandardContextMenu());
        shown = own_menu.get();
    }
    // popup() returns at once, where exec() would block until the menu closes.
    shown->popup(QPoint(0, 0));
    QVERIFY(QTest::qWaitForWindowExposed(shown));
    const QImage picture = shown->grab().toImage();
    shown->hide();

    // The entries' texts end at one column (they are aligned at the right, not at the left), and a
    // short one ends in the menu's last third. (An entry with a shortcut has it at the other
    // side; those are left out.)
    QList<int> ends;
    for (QAction *action : shown->actions()) {
        if (action->isSeparator() || action->text().isEmpty() || action->text().contains(QLatin1Char('\t')))
            continue;
        const QRect row = shown->actionGeometry(action);
        // Start values outside the picture: a row without a dark pixel keeps right at -1 and fails
        // the check after the loops.
        int left = picture.width();
        int right = -1;
        for (int y = row.top(); y <= row.bottom(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                // Gray runs from 0 to 255, and the darker half counts as text, which takes a light
                // menu background for granted.
                if (qGray(picture.pixel(x, y)) < 128) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
        }
        const QString where = action->text() + QStringLiteral(": %1..%2 of %3").arg(left).arg(right).arg(picture.width());
        QVERIFY2(right >= 0, qPrintable(where));
        // In a menu 200 pixels wide, a text under 100 pixels must end beyond pixel 133. A longer
        // one may reach that far from either side, so it proves nothing.
        if (right - left < picture.width() / 2)
            QVERIFY2(right > picture.width() * 2 / 3, qPrintable(where));
        if (!ends.isEmpty())
            QVERIFY2(std::abs(right - ends.first()) <= 2, qPrintable(where));
        ends << right;
    }
    // Without this, a menu whose entries were all passed over would succeed unchecked.
    QVERIFY(!ends.isEmpty());
}

void TestLook::qt_texts_read_persian()
{
    // Loaded before the menu is made, because the entries take their texts when they are created.
    QVERIFY(load_qt_translation(*qApp));
    QLineEdit field;
    field.setText(QStringLiteral("پاسخ نامه"));
    const std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
    QStringList texts;
    for (QAction *action : menu->actions()) {
        // The part after the tab is the shortcut, such as Ctrl+Z, whose Latin letters would fail
        // the check below.
        if (!action->isSeparator())
            texts << action->text().section(QLatin1Char('\t'), 0, 0);
    }
    QVERIFY(!texts.isEmpty());
    // Every entry (Undo, Redo, Cut, Copy, Paste, Delete, Select All) in Persian: not a Latin
    // letter left.
    static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    for (const QString &text : texts)
        QVERIFY2(!text.contains(latin) && !text.isEmpty(), qPrintable(texts.join(QStringLiteral(" | "))));
}

KAVIMOR_TEST_MAIN(TestLook)
#include "tst_look.moc"
