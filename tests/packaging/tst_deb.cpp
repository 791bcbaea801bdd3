/*
 * Builds one Debian package from the build tree, then examines it from outside through dpkg-deb.
 * initTestCase does the building and fills the package's path, the tool's path and the parsed file
 * listing; the tests after it only read these, so it has to succeed first. Control fields are
 * asked for one at a time, while file checks search the listing. Tests that need real files
 * extract the package into a temporary root of their own, so a change to one root's seed never
 * reaches another. Starting the program and judging the result are left to the helpers in
 * installed_program.
 */
#include "packaging/installed_program.h"
#include "support/test_env.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// Runs a command to its end; the standard output, or a null array when it failed.
QByteArray output_of(const QString &program, const QStringList &arguments, QString *errors = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    // The wait lasts at most three minutes. It also returns false when the program could not be
    // started, so a missing tool, a timeout, a crash and a nonzero exit code all end in the null
    // array.
    if (!process.waitForFinished(180000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        if (errors)
            *errors = QString::fromLocal8Bit(process.readAllStandardError() + process.readAllStandardOutput());
        return QByteArray();
    }
    const QByteArray out = process.readAllStandardOutput();
    // A command that succeeds without printing may leave a null array here. It is turned into an
    // empty one that is not null, because callers test isNull() alone: dpkg-deb --extract is
    // silent and must still count as a success.
    return out.isNull() ? QByteArray("") : out;
}

} // namespace

// The Debian package CPack builds from this build tree: its control fields, its files, and the
// program it holds, unpacked into a throwaway root and started as a user would.
class TestDeb : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void control_fields_data();
    void control_fields();
    void depends_on_data();
    void depends_on();
    void holds_files_data();
    void holds_files();
    void touches_nothing_outside_its_files();
    void report_library_opens_from_the_program_folder();
    void starts_from_a_throwaway_root_data();
    void starts_from_a_throwaway_root();

private:
    QString field(const QString &name) const;

    // Holds the built package for the whole run. The path in _deb points into it, so the folder
    // has to outlive each test; it is removed with the test object.
    QTemporaryDir _work;
    QString _deb;
    QString _dpkg_deb;
    QStringList _entries;   // "mode owner path" of every entry of the data archive
};

// Qt Test calls this once before the other slots. A skip or a failure here keeps them from
// running, so none of them has to check that _deb or _entries was filled.
void TestDeb::initTestCase()
{
#ifdef Q_OS_WIN
    QSKIP("a Debian package is built on Linux only");
#endif
    _dpkg_deb = QStandardPaths::findExecutable(QStringLiteral("dpkg-deb"));
    if (_dpkg_deb.isEmpty())
        QSKIP("dpkg-deb is not installed: not a Debian system");
    QVERIFY(_work.isValid());
    QString errors;
    const QByteArray built = output_of(QStringLiteral(KAVIMOR_CPACK_PROGRAM),
                                       {QStringLiteral("--config"), QStringLiteral(KAVIMOR_BUILD_DIR "/CPackConfig.cmake"),
                                        QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("-B"), _work.path()},
                                       &errors);
    QVERIFY2(!built.isNull(), qPrintable(errors));
    const QStringList debs = QDir(_work.path()).entryList({QStringLiteral("*.deb")}, QDir::Files);
    // Exactly one package is expected, which makes taking the first name unambiguous. None at all,
    // or a split into several packages, fails here.
    QCOMPARE(debs.size(), 1);
    _deb = QDir(_work.path()).filePath(debs.first());

    const QByteArray listing = output_of(_dpkg_deb, {QStringLiteral("--contents"), _deb});
    QVERIFY(!listing.isNull());
    // -rwxr-xr-x root/root    313952 2026-12-20 23:41 ./usr/bin/kavimor
    static const QRegularExpression entry(QStringLiteral("^(\\S+)\\s+(\\S+)\\s+\\d+\\s+\\S+\\s+\\S+\\s+(.+)$"));
    // A line that does not fit the pattern is passed over, such as the empty piece after the last
    // newline. The sample line above is stored as "-rwxr-xr-x root/root ./usr/bin/kavimor",
    // without size, date and time, which may differ between builds.
    for (const QByteArray &line : listing.split('\n')) {
        const QRegularExpressionMatch m = entry.match(QString::fromUtf8(line));
        if (m.hasMatch())
            _entries << m.captured(1) + QLatin1Char(' ') + m.captured(2) + QLatin1Char(' ') + m.captured(3);
    }
    // With an empty list, the loop in touches_nothing_outside_its_files would pass without having
    // looked at anything.
    QVERIFY(!_entries.isEmpty());
}

QString TestDeb::field(const QString &name) const
{
    // A failed query gives a null array and so an empty string. Trimming drops the newline
    // dpkg-deb prints after the value.
    return QString::fromUtf8(output_of(_dpkg_deb, {QStringLiteral("--field"), _deb, name})).trimmed();
}

void TestDeb::control_fields_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");   // a pattern the whole value must match
    QTest::newRow("package") << "Package" << "kavimor";
    // The whole value has to match, so 1.2.3 passes while 1.2 or 1.2.3-1 does not.
    QTest::newRow("version") << "Version" << "\\d+\\.\\d+\\.\\d+";
    QTest::newRow("maintainer") << "Maintainer" << ".+ <[^@ ]+@[^@ ]+>";
    QTest::newRow("section") << "Section" << "misc";
    // Asks for a summary line and at least one more line after it. In a control file, a continued
    // line begins with a space, hence the space after the newline.
    QTest::newRow("summary and description") << "Description" << "Record office work items.*\\n .+";
}

void TestDeb::control_fields()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    const QString value = field(name);
    // The anchored pattern rejects extra text on either side. The dot must match newlines too, or
    // the description pattern could not reach past the first line of the long text.
    QVERIFY2(QRegularExpression(QRegularExpression::anchoredPattern(expected),
                                QRegularExpression::DotMatchesEverythingOption)
                 .match(value).hasMatch(),
             qPrintable(name + QStringLiteral(": ") + value));
}

void TestDeb::depends_on_data()
{
    QTest::addColumn<QString>("package");   // a pattern for the package's name
    QTest::newRow("Qt Core") << "libqt6core6";
    QTest::newRow("Qt GUI, with the X11 platform") << "libqt6gui6";
    QTest::newRow("Qt Widgets") << "libqt6widgets6";
    QTest::newRow("Qt SQL") << "libqt6sql6";
    QTest::newRow("the SQLite driver") << "libqt6sql6-sqlite";
    QTest::newRow("the SVG image plugin") << "libqt6svg6";
    QTest::newRow("Qt Charts, for the report's chart") << "libqt6charts6";
    // The digits belong to the library's binary interface version and differ between distribution
    // releases, so any number is accepted here and for ICU below.
    QTest::newRow("libxlsxwriter, for the Excel export") << "libxlsxwriter\\d+";
    QTest::newRow("ICU") << "libicu\\d+";
    QTest::newRow("the colour emoji font") << "fonts-noto-color-emoji";
    QTest::newRow("Qt's Persian translation") << "qt6-translations-l10n";
    QTest::newRow("the C library") << "libc6";
    QTest::newRow("the C++ library") << "libstdc\\+\\+6";
}

void TestDeb::depends_on()
{
    QFETCH(QString, package);
    const QRegularExpression name(QRegularExpression::anchoredPattern(package));
    QStringList names;
    // Each entry after a comma starts with a space. It is trimmed before the first word is taken,
    // or that word would be empty.
    for (const QString &dependency : field(QStringLiteral("Depends")).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        // "libicu72 (>= 72.1~rc-1~)" or "a | b": the names alone.
        for (const QString &choice : dependency.split(QLatin1Char('|')))
            names << choice.trimmed().section(QLatin1Char(' '), 0, 0);
    }
    // One matching name is enough, and an alternative after "|" counts like a plain dependency.
    // Names are matched whole: libqt6sql6-sqlite does not satisfy the row for libqt6sql6.
    bool found = false;
    for (const QString &n : names)
        found = found || name.match(n).hasMatch();
    QVERIFY2(found, qPrintable(names.join(QStringLiteral(", "))));
}

void TestDeb::holds_files_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("mode");
    QTest::newRow("program") << "./usr/bin/kavimor" << "-rwxr-xr-x";
    QTest::newRow("report library") << "./usr/lib/kavimor/plugins/libkavimor_report.so" << "-rw-r--r--";
    QTest::newRow("seed") << "./usr/share/kavimor/data/database.db" << "-rw-r--r--";
    QTest::newRow("style sheet") << "./usr/share/kavimor/styles/theme.qss" << "-rw-r--r--";
    QTest::newRow("application icon") << "./usr/share/kavimor/assets/Kavimor.ico" << "-rw-r--r--";
    QTest::newRow("logo") << "./usr/share/kavimor/assets/logo.jpg" << "-rw-r--r--";
    QTest::newRow("card image") << "./usr/share/kavimor/assets/icons/new_task.svg" << "-rw-r--r--";
    QTest::newRow("menu entry") << "./usr/share/applications/kavimor.desktop" << "-rw-r--r--";
    QTest::newRow("scalable menu icon") << "./usr/share/icons/hicolor/scalable/apps/kavimor.svg" << "-rw-r--r--";
    QTest::newRow("raster menu icon") << "./usr/share/icons/hicolor/48x48/apps/kavimor.png" << "-rw-r--r--";
    // The regular font in the source tree decides for all three rows, so a tree without fonts does
    // not fail for files it never had.
    if (QFileInfo::exists(QDir(test_env::source_dir()).filePath(QStringLiteral("assets/fonts/Vazirmatn-Regular.ttf")))) {
        QTest::newRow("regular font") << "./usr/share/kavimor/assets/fonts/Vazirmatn-Regular.ttf" << "-rw-r--r--";
        QTest::newRow("bold font") << "./usr/share/kavimor/assets/fonts/Vazirmatn-Bold.ttf" << "-rw-r--r--";
        QTest::newRow("font licence") << "./usr/share/kavimor/assets/fonts/OFL.txt" << "-rw-r--r--";
    }
}

void TestDeb::holds_files()
{
    QFETCH(QString, path);
    QFETCH(QString, mode);
    // The search compares complete entries, so a wrong mode or an owner other than root/root fails
    // just as a missing file does.
    QVERIFY2(_entries.contains(mode + QStringLiteral(" root/root ") + path),
             qPrintable(path + QStringLiteral(" not in the package as ") + mode));
}

void TestDeb::touches_nothing_outside_its_files()
{
    // Everything lies under /usr, so removing the package leaves the user's data folder alone.
    for (const QString &e : _entries) {
        // Takes everything from the third field on, which keeps a path with spaces whole:
        // "drwxr-xr-x root/root ./usr/" gives "./usr/". The archive's own root, "./", is the one
        // entry allowed outside usr.
        const QString path = e.section(QLatin1Char(' '), 2);
        QVERIFY2(path == QLatin1String("./") || path.startsWith(QLatin1String("./usr/")), qPrintable(path));
    }
    // And no maintainer script runs at install or removal.
    QTemporaryDir control;
    // Unpacks only the control files, where maintainer scripts would lie beside the control file
    // itself.
    QVERIFY(!output_of(_dpkg_deb, {QStringLiteral("--control"), _deb, control.path()}).isNull());
    const QStringList files = QDir(control.path()).entryList(QDir::Files);
    const QStringList scripts{QStringLiteral("preinst"), QStringLiteral("postinst"), QStringLiteral("prerm"),
                              QStringLiteral("postrm"), QStringLiteral("config")};
    for (const QString &script : scripts)
        QVERIFY2(!files.contains(script), qPrintable(script));
}

void TestDeb::report_library_opens_from_the_program_folder()
{
    QTemporaryDir root;
    // Extracting unpacks the files without installing them. The layout below usr is kept, so the
    // library lies in the same place relative to usr/bin as on an installed system.
    QVERIFY(!output_of(_dpkg_deb, {QStringLiteral("--extract"), _deb, root.path()}).isNull());
    installed_program::verify_report_library_opens(QDir(root.path()).filePath(QStringLiteral("usr/bin")));
}

void TestDeb::starts_from_a_throwaway_root_data() { installed_program::add_working_dir_rows(); }

void TestDeb::starts_from_a_throwaway_root()
{
    QFETCH(installed_program::WorkingDir, working_dir);
    QTemporaryDir root;
    QVERIFY(!output_of(_dpkg_deb, {QStringLiteral("--extract"), _deb, root.path()}).isNull());
    const QString resource_folder = QDir(root.path()).filePath(QStringLiteral("usr/share/kavimor"));
    // The marker has to be in the seed before the program starts, since the data folder is made
    // from that seed. The root is new for each row, so the marker is added once and the later
    // count of exactly 1 holds.
    installed_program::mark_seed(QDir(resource_folder).filePath(QStringLiteral("data/database.db")));

    QTemporaryDir cwd;
    // Starts out empty, so a marker row found in it afterwards can only have come through the
    // program's start.
    QTemporaryDir appdata;
    installed_program::fill_working_dir(cwd.path(), working_dir);
    installed_program::Run result;
    installed_program::run(QDir(root.path()).filePath(QStringLiteral("usr/bin/kavimor")), cwd.path(), appdata.path(),
                           result);
    // A failed check inside a helper returns from that helper alone, not from this test. Without
    // this test of the state, a half-filled result would be judged as if the run had finished.
    if (QTest::currentTestFailed())
        return;
    installed_program::verify_started_from_install(result, resource_folder, cwd.path(), appdata.path());
    // Reached after the exit code and the marker row were compared. The skip makes the report show
    // that the list of opened files was not available for this row.
    if (!result.traced)
        QSKIP("strace cannot run here: the seed was checked, the files read were not");
}

KAVIMOR_TEST_MAIN(TestDeb)
#include "tst_deb.moc"
