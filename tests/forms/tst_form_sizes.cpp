#include "forms/edit_task.h"
#include "forms/followup_form.h"
#include "forms/task_form.h"
#include "support/test_env.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QResizeEvent>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

enum Form { new_task, edit, follow_up };

QSize initial_size(int form, const QRect &available)
{
    switch (form) {
    case new_task: return TaskForm::initial_size(available);
    case edit: return EditTask::initial_size(available);
    default: return FollowUpForm::initial_size(available);
    }
}

bool is_compact(int form, const QSize &size)
{
    switch (form) {
    case new_task: return TaskForm::is_compact(size);
    case edit: return EditTask::is_compact(size);
    default: return FollowUpForm::is_compact(size);
    }
}

// Delivers a resize as the window system would, so the form's own resize handling runs.
void resize_to(QWidget &form, const QSize &size)
{
    const QSize old = form.size();
    form.resize(size);
    QResizeEvent event(size, old);
    QApplication::sendEvent(&form, &event);
}

} // namespace

class TestFormSizes : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void initial_size_data();
    void initial_size();
    void compact_threshold_data();
    void compact_threshold();
    void a_pass_within_the_same_layout_changes_nothing();
};

void TestFormSizes::initTestCase() { test_env::create_schema(); }

void TestFormSizes::initial_size_data()
{
    QTest::addColumn<int>("form");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QSize>("expected");
    QTest::addColumn<bool>("compact");
    QTest::newRow("new task, laptop 1366x728") << int(new_task) << QRect(0, 0, 1366, 728) << QSize(846, 655) << true;
    QTest::newRow("new task, second screen") << int(new_task) << QRect(1366, 0, 1366, 728) << QSize(846, 655) << true;
    QTest::newRow("new task, 1280x800") << int(new_task) << QRect(0, 0, 1280, 800) << QSize(793, 720) << false;
    QTest::newRow("new task, large screen clamps") << int(new_task) << QRect(0, 0, 1920, 1040) << QSize(980, 900)
                                                   << false;
    QTest::newRow("new task, small screen clamps") << int(new_task) << QRect(0, 0, 800, 600) << QSize(650, 620)
                                                   << true;
    QTest::newRow("new task, no screen") << int(new_task) << QRect() << QSize(760, 760) << false;
    QTest::newRow("edit, laptop 1366x728") << int(edit) << QRect(0, 0, 1366, 728) << QSize(846, 650) << true;
    QTest::newRow("edit, 1600x860") << int(edit) << QRect(0, 0, 1600, 860) << QSize(980, 756)
                                    << false;
    QTest::newRow("edit, large screen clamps") << int(edit) << QRect(0, 0, 1920, 1080) << QSize(980, 900) << false;
    QTest::newRow("edit, small screen clamps") << int(edit) << QRect(0, 0, 1000, 700) << QSize(700, 650) << true;
    QTest::newRow("edit, no screen") << int(edit) << QRect() << QSize(820, 760) << false;
    QTest::newRow("follow-up, 900x700") << int(follow_up) << QRect(0, 0, 900, 700) << QSize(640, 620) << true;
    QTest::newRow("follow-up, laptop 1366x728") << int(follow_up) << QRect(0, 0, 1366, 728) << QSize(737, 620)
                                                << true;
    QTest::newRow("follow-up, 1600x900") << int(follow_up) << QRect(0, 0, 1600, 900) << QSize(864, 702) << false;
    QTest::newRow("follow-up, large screen clamps") << int(follow_up) << QRect(0, 0, 1920, 1080) << QSize(920, 820)
                                                    << false;
    QTest::newRow("follow-up, no screen") << int(follow_up) << QRect() << QSize(760, 700) << false;
}

void TestFormSizes::initial_size()
{
    QFETCH(int, form);
    QFETCH(QRect, available);
    QFETCH(QSize, expected);
    QFETCH(bool, compact);
    QCOMPARE(::initial_size(form, available), expected);
    QCOMPARE(is_compact(form, expected), compact);
}

void TestFormSizes::compact_threshold_data()
{
    QTest::addColumn<int>("form");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("compact");
    QTest::newRow("new task at both thresholds") << int(new_task) << QSize(760, 720) << false;
    QTest::newRow("new task one pixel narrower") << int(new_task) << QSize(759, 720) << true;
    QTest::newRow("new task one pixel lower") << int(new_task) << QSize(900, 719) << true;
    QTest::newRow("edit at both thresholds") << int(edit) << QSize(760, 700) << false;
    QTest::newRow("edit one pixel narrower") << int(edit) << QSize(759, 800) << true;
    QTest::newRow("edit one pixel lower") << int(edit) << QSize(900, 699) << true;
    QTest::newRow("follow-up at both thresholds") << int(follow_up) << QSize(760, 680) << false;
    QTest::newRow("follow-up one pixel narrower") << int(follow_up) << QSize(759, 700) << true;
    QTest::newRow("follow-up one pixel lower") << int(follow_up) << QSize(900, 679) << true;
}

void TestFormSizes::compact_threshold()
{
    QFETCH(int, form);
    QFETCH(QSize, size);
    QFETCH(bool, compact);
    QCOMPARE(is_compact(form, size), compact);

    // The window itself switches on resizing; start from the other layout so that a pass must run.
    const QSize other = compact ? QSize(1000, 900) : QSize(600, 560);
    switch (form) {
    case new_task: {
        TaskForm window;
        resize_to(window, other);
        resize_to(window, size);
        QCOMPARE(window.compact_mode(), std::optional<bool>(compact));
        QCOMPARE(window.header_frame->maximumHeight(), compact ? 84 : 116);
        QCOMPARE(window.header_frame->minimumHeight(), compact ? 84 : 116);
        QCOMPARE(window.desc_input->minimumHeight(), compact ? 90 : 110);
        QCOMPARE(window.desc_input->maximumHeight(), 150);
        QCOMPARE(window.form_layout->spacing(), compact ? 10 : 14);
        break;
    }
    case edit: {
        EditTask window(1);
        resize_to(window, other);
        resize_to(window, size);
        QCOMPARE(window.compact_mode(), std::optional<bool>(compact));
        QCOMPARE(window.header_icon->size(), compact ? QSize(44, 44) : QSize(56, 56));
        QCOMPARE(window.desc_input->minimumHeight(), compact ? 110 : 150);
        QVERIFY(window.page_title->styleSheet().contains(compact ? QStringLiteral("23px") : QStringLiteral("28px")));
        break;
    }
    default: {
        FollowUpForm window(1);
        resize_to(window, other);
        resize_to(window, size);
        QCOMPARE(window.compact_mode(), std::optional<bool>(compact));
        QCOMPARE(window.header_icon->size(), compact ? QSize(44, 44) : QSize(52, 52));
        QCOMPARE(window.result_input->minimumHeight(), compact ? 140 : 190);
        QVERIFY(window.page_title->styleSheet().contains(compact ? QStringLiteral("23px") : QStringLiteral("28px")));
        break;
    }
    }
}

void TestFormSizes::a_pass_within_the_same_layout_changes_nothing()
{
    TaskForm window;
    resize_to(window, QSize(700, 600));
    QCOMPARE(window.compact_mode(), std::optional<bool>(true));
    window.desc_input->setMinimumHeight(33);
    resize_to(window, QSize(720, 640));
    QCOMPARE(window.desc_input->minimumHeight(), 33);
    resize_to(window, QSize(900, 800));
    QCOMPARE(window.desc_input->minimumHeight(), 110);
}

KAVIMOR_TEST_MAIN(TestFormSizes)
#include "tst_form_sizes.moc"
