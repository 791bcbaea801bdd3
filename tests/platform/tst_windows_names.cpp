/*
 * Feeds a table of Windows paths to platform::detail::windows_runs_code and compares each answer
 * with the expected one. runs_code_data fills three columns, the path, a PATHEXT value and the
 * answer, and Qt Test then calls runs_code once for each row. PATHEXT is an argument here, so the
 * rows do not depend on the environment the test runs in.
 */
#include "platform/windows_names.h"
#include "support/test_env.h"

#include <QString>

// The Windows build asks before opening an attachment by this rule; it runs here on names alone,
// as Windows would read them.
class TestWindowsNames : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs this with runs_code by the _data ending, so the two must be renamed together.
    void runs_code_data();
    void runs_code();
};

void TestWindowsNames::runs_code_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("pathext");
    QTest::addColumn<bool>("runs");
    // Rows that must get their answer without help from PATHEXT pass an empty string instead of
    // this list.
    const QString standard = QStringLiteral(".COM;.EXE;.BAT;.CMD;.VBS;.VBE;.JS;.JSE;.WSF;.WSH;.MSC");

    QTest::newRow("a document") << QStringLiteral("C:\\Users\\me\\نامه.pdf") << standard << false;
    QTest::newRow("a picture, upper case") << QStringLiteral("\\\\server\\share\\SCAN.JPG") << standard << false;
    QTest::newRow("no suffix") << QStringLiteral("C:\\readme") << standard << false;
    // Only the last part of the path counts: the folder ends in .exe, but readme has no suffix.
    QTest::newRow("a dot in the folder only") << QStringLiteral("C:\\tools.exe\\readme") << standard << false;
    QTest::newRow("a program behind a document's suffix") << QStringLiteral("C:\\a\\report.exe.pdf") << standard
                                                            << false;
    QTest::newRow("a document behind a program's suffix") << QStringLiteral("C:\\a\\report.pdf.exe") << standard
                                                            << true;
    // .msi is not in the standard list above, so this answer has to come from the rule's own
    // suffixes.
    QTest::newRow("forward slashes, as Qt writes paths") << QStringLiteral("//server/share/setup.msi") << standard
                                                           << true;

    // Names the shell runs, among them those an early list missed.
    for (const char *suffix :
         {"exe",  "scr",    "cpl",    "msu",      "msix",   "appinstaller", "bat",  "ps1",     "psm1",  "sct",
          "wsc",  "ws",     "vb",     "vbe",      "psd1",   "ps1xml",       "msh",  "jar",     "jnlp",  "pyz",
          "lnk",  "url",    "website", "shb",     "shs",    "search-ms",    "settingcontent-ms", "hta", "chm",
          "xll",  "xlam",   "mde",    "accde",    "xbap",   "application",  "iso",  "vhdx",    "reg",   "inf",
          "diagcab", "theme", "wsb"})
        QTest::addRow("a .%s file", suffix) << QStringLiteral("C:\\in\\file.") + QLatin1String(suffix) << QString()
                                            << true;

    // The name as Windows reads it.
    QTest::newRow("upper case") << QStringLiteral("C:\\in\\SETUP.EXE") << QString() << true;
    QTest::newRow("mixed case") << QStringLiteral("C:\\in\\Run.Ps1") << QString() << true;
    // Windows drops trailing dots and spaces from a name, so this opens report.exe.
    QTest::newRow("a trailing dot") << QStringLiteral("C:\\in\\report.exe.") << QString() << true;
    QTest::newRow("trailing dots and spaces") << QStringLiteral("C:\\in\\report.exe . .") << QString() << true;
    // ::$DATA names a file's unnamed main stream, which is x.exe itself.
    QTest::newRow("the file's own stream") << QStringLiteral("C:\\in\\x.exe::$DATA") << QString() << true;
    // After a stream's colon the stream's name decides, not the file's: .txt before it, .exe after
    // it.
    QTest::newRow("a program in a document's stream") << QStringLiteral("C:\\in\\x.txt:evil.exe") << QString()
                                                      << true;
    QTest::newRow("a program in a typed stream") << QStringLiteral("C:\\in\\x.txt:evil.exe:$DATA") << QString()
                                                 << true;
    // The reverse of the rows above: what opens is notes.txt, though the file holding it is a
    // program.
    QTest::newRow("a document in a program's stream") << QStringLiteral("C:\\in\\x.exe:notes.txt") << QString()
                                                      << false;
    // The colon after a drive letter starts no stream.
    QTest::newRow("a drive-relative program") << QStringLiteral("C:setup.exe") << QString() << true;
    // Of the two colons the first belongs to the drive and the second starts the stream, so
    // notes.txt decides.
    QTest::newRow("a drive-relative program's document stream") << QStringLiteral("C:x.exe:notes.txt") << QString()
                                                                << false;
    // Nothing is left once the trailing dots are gone, and an empty name runs nothing.
    QTest::newRow("only dots") << QStringLiteral("C:\\in\\...") << QString() << false;

    // PATHEXT makes its suffixes commands, however it is written.
    QTest::newRow("a suffix only PATHEXT names") << QStringLiteral("C:\\in\\tool.foo") << standard + QStringLiteral(";.FOO")
                                                 << true;
    QTest::newRow("the same suffix, PATHEXT without it") << QStringLiteral("C:\\in\\tool.foo") << standard << false;
    // The entry " foo " has to match .Foo although it has blanks around it, no dot and another
    // case.
    QTest::newRow("PATHEXT with blanks, empty entries, no dot") << QStringLiteral("C:\\in\\tool.Foo")
                                                                << QStringLiteral(";; foo ;.COM") << true;
    QTest::newRow("a PATHEXT entry that only begins the suffix") << QStringLiteral("C:\\in\\tool.food")
                                                                 << QStringLiteral(".FOO") << false;
}

void TestWindowsNames::runs_code()
{
    QFETCH(QString, path);
    QFETCH(QString, pathext);
    QFETCH(bool, runs);
    const std::string ext = pathext.toStdString();
    QCOMPARE(platform::detail::windows_runs_code(path.toStdString(), ext), runs);
}

KAVIMOR_TEST_MAIN(TestWindowsNames)
#include "tst_windows_names.moc"
