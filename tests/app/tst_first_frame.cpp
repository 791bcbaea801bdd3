#include "app/first_frame.h"
#include "support/test_env.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace {

// A window that notes its paints next to the deferred work, in one log.
class LoggingWindow : public QWidget {
public:
    explicit LoggingWindow(QStringList &log) : _log(log) { resize(200, 100); }

protected:
    void paintEvent(QPaintEvent *) override { _log << QStringLiteral("paint"); }

private:
    QStringList &_log;
};

} // namespace

class TestFirstFrame : public QObject {
    Q_OBJECT
private slots:
    void work_follows_the_first_frame_data()
    {
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("first");
        QTest::newRow("shown: after its first paint") << true << QStringLiteral("paint");
        // A window the platform never paints still gets the work.
        QTest::newRow("never shown: after the wait") << false << QStringLiteral("work");
    }

    void work_follows_the_first_frame()
    {
        QFETCH(bool, shown);
        QFETCH(QString, first);
        QStringList log;
        LoggingWindow window(log);
        after_first_frame(&window, [&log] { log << QStringLiteral("work"); });
        QVERIFY(log.isEmpty());
        if (shown)
            window.show();
        QTRY_VERIFY(log.contains(QStringLiteral("work")));
        QCOMPARE(log.first(), first);
        // Once only, even when the window paints again and the wait runs out.
        window.update();
        QTest::qWait(700);
        QCOMPARE(log.count(QStringLiteral("work")), 1);
    }

    void no_work_after_the_window_is_gone()
    {
        bool ran = false;
        auto *window = new QWidget;
        after_first_frame(window, [&ran] { ran = true; });
        delete window;
        QTest::qWait(700);
        QVERIFY(!ran);
    }
};

KAVIMOR_TEST_MAIN(TestFirstFrame)
#include "tst_first_frame.moc"
