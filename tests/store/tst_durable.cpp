/*
 * Checks that a file is either replaced completely or left as it was. The tests work in temporary
 * folders, provoke success or failure with real files and folders, and then compare contents and
 * folder listings. write_file_whole makes its own temporary and must leave none behind, while
 * replace_durably is handed one by its caller and must keep it when the replace fails.
 */
#include "store/durable.h"
#include "support/test_env.h"
#include "support/test_files.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

namespace {

using test_files::bytes_of;
using test_files::write_bytes;

// Hidden names are listed too, so a leftover temporary whose name starts with a dot still shows
// up. Sorting by name lets two listings be compared directly.
QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

class TestDurable : public QObject {
    Q_OBJECT

private slots:
    void writes_the_whole_file_and_leaves_no_temporary_data();
    void writes_the_whole_file_and_leaves_no_temporary();
    void a_failed_write_leaves_the_target_as_it_was_data();
    void a_failed_write_leaves_the_target_as_it_was();
    void a_failed_replace_keeps_its_temporary();
};

void TestDurable::writes_the_whole_file_and_leaves_no_temporary_data()
{
    QTest::addColumn<QByteArray>("old_bytes");
    QTest::addColumn<QByteArray>("new_bytes");
    QTest::newRow("a new file") << QByteArray() << QByteArray("state=1\n");
    // Five new bytes over 5000 old ones: writing in place without truncating would leave 4995 of
    // the old bytes behind.
    QTest::newRow("over a longer file") << QByteArray(5000, 'x') << QByteArray("short");
    QTest::newRow("emptied") << QByteArray("old") << QByteArray();
}

void TestDurable::writes_the_whole_file_and_leaves_no_temporary()
{
    QFETCH(QByteArray, old_bytes);
    QFETCH(QByteArray, new_bytes);
    QTemporaryDir folder;
    const QString target = folder.filePath(QStringLiteral("state.txt"));
    // With no old bytes the target isn't created, so the write has to make the file itself.
    if (!old_bytes.isEmpty())
        write_bytes(target, old_bytes);
    QString error;
    QVERIFY2(write_file_whole(target, new_bytes, &error), qPrintable(error));
    QCOMPARE(bytes_of(target), new_bytes);
    QCOMPARE(entries(folder.path()), QStringList{QStringLiteral("state.txt")});
}

void TestDurable::a_failed_write_leaves_the_target_as_it_was_data()
{
    QTest::addColumn<QString>("place");
    // A folder stands where the file goes: the rename fails after the temporary was written.
    QTest::newRow("a folder in the file's place") << QStringLiteral("state.txt");
    QTest::newRow("no such folder") << QStringLiteral("missing/state.txt");
}

void TestDurable::a_failed_write_leaves_the_target_as_it_was()
{
    QFETCH(QString, place);
    QTemporaryDir folder;
    // The folder inside makes state.txt a folder that isn't empty, and shows afterwards that its
    // contents survived.
    QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("state.txt/inside")));
    const QStringList before = entries(folder.path());
    QString error;
    QVERIFY(!write_file_whole(folder.filePath(place), "new", &error));
    QVERIFY(!error.isEmpty());
    // In the "missing" row this also proves that the absent parent folder wasn't created on the
    // way.
    QCOMPARE(entries(folder.path()), before);
    QCOMPARE(entries(folder.filePath(QStringLiteral("state.txt"))), QStringList{QStringLiteral("inside")});
}

void TestDurable::a_failed_replace_keeps_its_temporary()
{
    QTemporaryDir folder;
    const QString temporary = folder.filePath(QStringLiteral("copy.partial"));
    const QString target = folder.filePath(QStringLiteral("copy.db"));
    write_bytes(temporary, "new");
    QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("copy.db/inside")));
    QString error;
    QVERIFY(!replace_durably(temporary, target, &error));
    QVERIFY(!error.isEmpty());
    // The temporary may be the sole copy of the new data, so a failed replace must leave it to the
    // caller.
    QCOMPARE(bytes_of(temporary), QByteArray("new"));
    QVERIFY(!replace_durably(folder.filePath(QStringLiteral("none")), folder.filePath(QStringLiteral("x")), &error));
    QVERIFY(error.contains(QStringLiteral("none")));
}

KAVIMOR_TEST_MAIN(TestDurable)
#include "tst_durable.moc"
