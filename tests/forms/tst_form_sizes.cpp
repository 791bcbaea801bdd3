/*
 * Checks how three forms choose their opening size and switch between a compact and a wide layout.
 * The table tests call each form's WindowSizing directly, without building a window, while the
 * switching tests build a real form, resize it and read its widgets through the fixture's parts.
 * Both draw their threshold cases from one shared table, so the calculation and the live window
 * are held to the same limits. A last test makes sure that a resize which stays in one layout
 * leaves the widgets alone.
 */
#include "form_fixture.h"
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

// Test table columns store their values through Qt's meta-type system, so this pointer type is
// registered before addColumn and QFETCH use it.
Q_DECLARE_METATYPE(const form_parts::WindowSizing *)

namespace {

// These pointers also serve as identities: threshold_rows compares addresses to pick out one
// form's rows.
const form_parts::WindowSizing *const new_task = &TaskForm::sizing;
const form_parts::WindowSizing *const edit = &EditTask::sizing;
const form_parts::WindowSizing *const follow_up = &FollowUpForm::sizing;

// Delivers a resize as the window system would, so the form's own resize handling runs.
void resize_to(QWidget &form, const QSize &size)
{
    // Read before resize(), because the event must carry the size the form had until now.
    const QSize old = form.size();
    form.resize(size);
    // Qt holds back the resize event of a widget that has not been shown, so resize() alone would
    // not reach the handler here. sendEvent runs the handler before it returns, so callers can
    // check the result at once.
    QResizeEvent event(size, old);
    QApplication::sendEvent(&form, &event);
}

// The cases at and next to each form's thresholds; `only` keeps one form's rows.
void threshold_rows(const form_parts::WindowSizing *only)
{
    struct Row {
        const char *name;
        const form_parts::WindowSizing *form;
        QSize size;
        bool compact;
    };
    // A form is wide only when both width and height reach their thresholds. Each one-pixel row
    // therefore misses a single limit and meets the other: 900x719 is compact for a new task
    // through its height alone, as 720 is needed.
    const Row rows[] = {
        {"new task at both thresholds", new_task, QSize(760, 720), false},
        {"new task one pixel narrower", new_task, QSize(759, 720), true},
        {"new task one pixel lower", new_task, QSize(900, 719), true},
        {"edit at both thresholds", edit, QSize(760, 700), false},
        {"edit one pixel narrower", edit, QSize(759, 800), true},
        {"edit one pixel lower", edit, QSize(900, 699), true},
        {"follow-up at both thresholds", follow_up, QSize(760, 680), false},
        {"follow-up one pixel narrower", follow_up, QSize(759, 700), true},
        {"follow-up one pixel lower", follow_up, QSize(900, 679), true},
    };
    // The order and types of the columns must match the values streamed into each row, and the
    // names must match those in the QFETCH calls.
    QTest::addColumn<const form_parts::WindowSizing *>("form");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("compact");
    for (const Row &row : rows) {
        // A null `only` keeps all nine rows; otherwise the three rows of that form remain.
        if (!only || only == row.form)
            QTest::newRow(row.name) << row.form << row.size << row.compact;
    }
}

// Gives a size in the layout opposite to `compact`. Both sizes are well clear of the limits of all
// three forms: 1000x900 is wide and 600x560 compact for each.
QSize other_layout(bool compact) { return compact ? QSize(1000, 900) : QSize(600, 560); }

} // namespace

// Qt Test pairs a slot with the one of the same name plus `_data`, and runs the test once for each
// row that slot adds.
class TestFormSizes : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void initial_size_data();
    void initial_size();
    void compact_threshold_data();
    void compact_threshold();
    void new_task_switches_data() { threshold_rows(new_task); }
    void new_task_switches();
    void edit_switches_data() { threshold_rows(edit); }
    void edit_switches();
    void follow_up_switches_data() { threshold_rows(follow_up); }
    void follow_up_switches();
    void a_pass_within_the_same_layout_changes_nothing();
};

// The parts of a form's look that its two layouts size differently.
struct Look {
    int icon;
    int text_box;
    qreal title_px;
    // True only if all three measures are strictly smaller. It is not the opposite of the reverse
    // comparison: equal or mixed looks give false both ways, which is why the tests check both
    // directions.
    bool smaller_than(const Look &other) const
    {
        return icon < other.icon && text_box < other.text_box && title_px < other.title_px;
    }
};
Look look_of(const QWidget *icon, const QWidget *text_box, QWidget *title)
{
    // Style sheet fonts are applied when a widget is polished, which normally happens on showing;
    // without this call the title's font could be read too early.
    title->ensurePolished();
    return {icon->width(), text_box->minimumHeight(), QFontInfo(title->font()).pixelSize() * 1.0};
}

void TestFormSizes::initTestCase() { test_env::create_schema(); }

void TestFormSizes::initial_size_data()
{
    QTest::addColumn<const form_parts::WindowSizing *>("form");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QSize>("expected");
    QTest::addColumn<bool>("compact");
    // The unclamped sizes fit a share of the screen, rounded down: 846 is 62% of 1366 and 655 is
    // 90% of 728. The height is below 720, so the form opens compact.
    QTest::newRow("new task, laptop 1366x728") << new_task << QRect(0, 0, 1366, 728) << QSize(846, 655) << true;
    // Same screen size with its left edge at 1366: the position must not affect the result.
    QTest::newRow("new task, second screen") << new_task << QRect(1366, 0, 1366, 728) << QSize(846, 655) << true;
    QTest::newRow("new task, 1280x800") << new_task << QRect(0, 0, 1280, 800) << QSize(793, 720) << false;
    QTest::newRow("new task, large screen clamps") << new_task << QRect(0, 0, 1920, 1040) << QSize(980, 900)
                                                   << false;
    // The lower bounds win even over the screen itself, as 620 is more than the 600 available.
    QTest::newRow("new task, small screen clamps") << new_task << QRect(0, 0, 800, 600) << QSize(650, 620)
                                                   << true;
    // A null rectangle means no screen is known, and a fixed size is expected instead of a share.
    QTest::newRow("new task, no screen") << new_task << QRect() << QSize(760, 760) << false;
    QTest::newRow("edit, laptop 1366x728") << edit << QRect(0, 0, 1366, 728) << QSize(846, 650) << true;
    QTest::newRow("edit, 1600x860") << edit << QRect(0, 0, 1600, 860) << QSize(980, 756)
                                    << false;
    QTest::newRow("edit, large screen clamps") << edit << QRect(0, 0, 1920, 1080) << QSize(980, 900) << false;
    QTest::newRow("edit, small screen clamps") << edit << QRect(0, 0, 1000, 700) << QSize(700, 650) << true;
    QTest::newRow("edit, no screen") << edit << QRect() << QSize(820, 760) << false;
    QTest::newRow("follow-up, 900x700") << follow_up << QRect(0, 0, 900, 700) << QSize(640, 620) << true;
    QTest::newRow("follow-up, laptop 1366x728") << follow_up << QRect(0, 0, 1366, 728) << QSize(737, 620)
                                                << true;
    // This form takes smaller shares: 864 is 54% of 1600 and 702 is 78% of 900.
    QTest::newRow("follow-up, 1600x900") << follow_up << QRect(0, 0, 1600, 900) << QSize(864, 702) << false;
    QTest::newRow("follow-up, large screen clamps") << follow_up << QRect(0, 0, 1920, 1080) << QSize(920, 820)
                                                    << false;
    QTest::newRow("follow-up, no screen") << follow_up << QRect() << QSize(760, 700) << false;
}

void TestFormSizes::initial_size()
{
    QFETCH(const form_parts::WindowSizing *, form);
    QFETCH(QRect, available);
    QFETCH(QSize, expected);
    QFETCH(bool, compact);
    QCOMPARE(form->initial_size(available), expected);
    // Reached only if the sizes matched, since QCOMPARE leaves the function on failure, so
    // `expected` is also the computed size here.
    QCOMPARE(form->is_compact(expected), compact);
}

void TestFormSizes::compact_threshold_data() { threshold_rows(nullptr); }

void TestFormSizes::compact_threshold()
{
    QFETCH(const form_parts::WindowSizing *, form);
    QFETCH(QSize, size);
    QFETCH(bool, compact);
    QCOMPARE(form->is_compact(size), compact);
}

// The window itself switches on resizing; each case starts from the other layout so that a pass
// must run, at and next to the window's own thresholds.
void TestFormSizes::new_task_switches()
{
    QFETCH(QSize, size);
    QFETCH(bool, compact);
    TaskForm window;
    const form_fixture::TaskFormParts parts(window);
    resize_to(window, other_layout(compact));
    resize_to(window, size);
    // Comparing with a filled optional also fails if the window has not settled on a layout yet.
    QCOMPARE(window.compact_mode(), std::optional<bool>(compact));
    // Equal minimum and maximum pin the header's height; the text box instead keeps a maximum of
    // 150 in both layouts and changes only its minimum.
    QCOMPARE(parts.header_frame->maximumHeight(), compact ? 84 : 116);
    QCOMPARE(parts.header_frame->minimumHeight(), compact ? 84 : 116);
    QCOMPARE(parts.desc_input->minimumHeight(), compact ? 90 : 110);
    QCOMPARE(parts.desc_input->maximumHeight(), 150);
    QCOMPARE(parts.form_layout->spacing(), compact ? 10 : 14);
}

void TestFormSizes::edit_switches()
{
    QFETCH(QSize, size);
    QFETCH(bool, compact);
    EditTask window(1);
    const form_fixture::EditTaskParts parts(window);
    resize_to(window, other_layout(compact));
    // Taken in the opposite layout, as the reference for the comparison after the second resize.
    const Look before = look_of(parts.header_icon, parts.desc_input, parts.page_title);
    resize_to(window, size);
    QCOMPARE(window.compact_mode(), std::optional<bool>(compact));
    // What the user sees change: in the compact layout the header's icon, the text box and the
    // title are smaller than in the wide one, and back again.
    const Look now = look_of(parts.header_icon, parts.desc_input, parts.page_title);
    // For 759x800 the window goes from wide to compact, so `now` must be smaller; for 760x700 it
    // goes the other way and `before` must be.
    QCOMPARE(now.smaller_than(before), compact);
    QCOMPARE(before.smaller_than(now), !compact);
}

void TestFormSizes::follow_up_switches()
{
    QFETCH(QSize, size);
    QFETCH(bool, compact);
    FollowUpForm window(1);
    const form_fixture::FollowUpParts parts(window);
    resize_to(window, other_layout(compact));
    const Look before = look_of(parts.header_icon, parts.result_input, parts.page_title);
    resize_to(window, size);
    QCOMPARE(window.compact_mode(), std::optional<bool>(compact));
    // What the user sees change: in the compact layout the header's icon, the text box and the
    // title are smaller than in the wide one, and back again.
    const Look now = look_of(parts.header_icon, parts.result_input, parts.page_title);
    QCOMPARE(now.smaller_than(before), compact);
    QCOMPARE(before.smaller_than(now), !compact);
}

void TestFormSizes::a_pass_within_the_same_layout_changes_nothing()
{
    TaskForm window;
    const form_fixture::TaskFormParts parts(window);
    resize_to(window, QSize(700, 600));
    QCOMPARE(window.compact_mode(), std::optional<bool>(true));
    // 33 is a marker that neither layout sets (they use 90 and 110), so any layout pass would
    // overwrite it.
    parts.desc_input->setMinimumHeight(33);
    // Still compact, as 720 is below the width limit of 760, so the marker must survive.
    resize_to(window, QSize(720, 640));
    QCOMPARE(parts.desc_input->minimumHeight(), 33);
    // Crossing into the wide layout must replace the marker, which shows that the earlier check
    // held because no pass ran, not because passes leave this property alone.
    resize_to(window, QSize(900, 800));
    QCOMPARE(parts.desc_input->minimumHeight(), 110);
}

// The class has Q_OBJECT in a .cpp file, so moc's output is included below, after the class
// definition it depends on.
KAVIMOR_TEST_MAIN(TestFormSizes)
#include "tst_form_sizes.moc"
