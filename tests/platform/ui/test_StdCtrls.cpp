/*
 * Drives the wrapped standard controls through code and through simulated user input, and checks
 * when their events fire. The common rule is one event per real change: setting a value equal to
 * the current one fires nothing, and combo and list indexes set from code fire nothing at all.
 * Each control is shown and waited for until exposed before any simulated click or key. Handlers
 * that throw are checked against the messages a ScriptedUi expects, while the call that fired them
 * returns normally.
 */
#include "support/ScriptedUi.h"
#include "platform/runtime/SysUtils.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "support/UserInput.h"
#include "support/WaitFor.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <vector>

namespace {

TStringList List(std::initializer_list<const char*> items)
{
    TStringList l;
    for (const char* s : items) l.Add(s);
    return l;
}

}  // namespace

TEST(StdCtrls, EditFiresChangeOnlyWhenTheTextDiffers)
{
    TEdit e;
    int changes = 0;
    e.OnChange = [&](QObject* s) {
        EXPECT_EQ(s, &e);
        ++changes;
    };
    struct Case {
        const char* text;
        int changes;
    };
    // Trace: the first "581.0" is a change (1), the repeat is not (still 1), the first empty text
    // is a change (2), its repeat is not, and "42" makes 3; each step also checks that Text reads
    // back what was set.
    const Case cases[] = {{"581.0", 1}, {"581.0", 1}, {"", 2}, {"", 2}, {"42", 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        e.SetText(c.text);
        EXPECT_EQ(e.Text(), c.text);
        EXPECT_EQ(changes, c.changes);
    }
}

TEST(StdCtrls, CheckedFromCodeFiresClickOnlyOnChange)
{
    QWidget parent;
    TCheckBox box(&parent);
    auto* r1 = new TRadioButton(&parent);
    auto* r2 = new TRadioButton(&parent);
    int boxClicks = 0, r1Clicks = 0, r2Clicks = 0;
    box.OnClick = [&](QObject*) { ++boxClicks; };
    r1->OnClick = [&](QObject*) { ++r1Clicks; };
    r2->OnClick = [&](QObject*) { ++r2Clicks; };
    box.move(0, 0);
    r1->move(0, 30);
    r2->move(0, 60);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));

    box.SetChecked(false);
    EXPECT_EQ(boxClicks, 0);
    // Only the first of these two calls changes the state, so boxClicks becomes 1, not 2.
    box.SetChecked(true);
    box.SetChecked(true);
    EXPECT_EQ(boxClicks, 1);
    mwtest::Click(&box);  // the user unticks it
    EXPECT_EQ(boxClicks, 2);
    EXPECT_FALSE(box.Checked());

    r1->SetChecked(true);
    r1->SetChecked(true);
    EXPECT_EQ(r1Clicks, 1);
    // r1 and r2 share a parent, so they act as one group: checking r2 unchecks r1 without firing
    // r1's OnClick.
    r2->SetChecked(true);  // turns r1 off: only r2 reports
    EXPECT_EQ(r1Clicks, 1);
    EXPECT_EQ(r2Clicks, 1);
    EXPECT_FALSE(r1->Checked());
    // Clicking an already checked radio button leaves it checked, so there is no change and no
    // click.
    mwtest::Click(r2);  // clicking the checked one changes nothing
    EXPECT_EQ(r2Clicks, 1);
}

TEST(StdCtrls, RadioGroupItemIndex)
{
    TRadioGroup g;
    g.SetItems(List({"Print Graph", "Print Data", "Print to Disk", "Create PDF"}));
    int clicks = 0;
    g.OnClick = [&](QObject*) { ++clicks; };
    struct Case {
        int set, index, clicks;
    };
    // Trace: 1 selects item 1 (click 1); 1 again is no change; 99 is pulled down to the last index
    // 3 (click 2); 0 selects the first (click 3); -5 gives -1, no selection, and fires nothing; 2
    // fires the fourth click.
    const Case cases[] = {{1, 1, 1}, {1, 1, 1}, {99, 3, 2}, {0, 0, 3}, {-5, -1, 3}, {2, 2, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        g.SetItemIndex(c.set);
        EXPECT_EQ(g.ItemIndex(), c.index);
        EXPECT_EQ(clicks, c.clicks);
    }
}

TEST(StdCtrls, ComboAndListIndexesFromCodeFireNothing)
{
    TComboBox combo;
    TListBox list;
    combo.SetItems(List({"2 = 54-60 MHz", "3 = 60-66 MHz", "4 = 66-72 MHz"}));
    list.SetItems(List({"a", "b", "c"}));
    int comboChanges = 0, listClicks = 0;
    combo.OnChange = [&](QObject*) { ++comboChanges; };
    list.OnClick = [&](QObject*) { ++listClicks; };
    EXPECT_EQ(combo.ItemIndex(), -1);
    EXPECT_EQ(list.ItemIndex(), -1);

    struct Case {
        int set, expected;
    };
    // Unlike the radio group, an index past the end (3 of three items) or below zero gives -1
    // rather than the nearest item, and none of these sets from code fires an event.
    const Case cases[] = {{1, 1}, {2, 2}, {3, -1}, {-7, -1}, {0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        combo.SetItemIndex(c.set);
        list.SetItemIndex(c.set);
        EXPECT_EQ(combo.ItemIndex(), c.expected);
        EXPECT_EQ(list.ItemIndex(), c.expected);
    }
    EXPECT_EQ(comboChanges, 0);
    EXPECT_EQ(listClicks, 0);

    // The user's choice fires: a click opens the list, a click on an entry takes it.
    combo.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&combo));
    mwtest::Click(&combo);
    // The popup must be open before a row in it can be clicked; the assertion stops the test
    // rather than clicking a hidden view.
    ASSERT_TRUE(combo.view()->isVisible()) << "the list did not open";
    mwtest::ClickRow(combo.view(), combo.model()->index(2, 0));
    // Taking a row closes the popup and fires OnChange once, the only change counted in this test.
    EXPECT_FALSE(combo.view()->isVisible());
    EXPECT_EQ(combo.ItemIndex(), 2);
    EXPECT_EQ(comboChanges, 1);
}

// What the handler sees is what the user chose: by mouse, by keys, once per change.
TEST(StdCtrls, ListClickFiresOncePerUserChangeWithTheChosenItem)
{
    TListBox list;
    list.SetItems(List({"Narrow cardioid", "Peanut, two panels", "Skull", "Trilobe"}));
    list.resize(200, 120);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    std::vector<int> seen;
    list.OnClick = [&](QObject* s) {
        EXPECT_EQ(s, &list);
        // The index is read inside the handler, so seen records the item current at the moment of
        // each firing.
        seen.push_back(list.ItemIndex());
    };
    auto clickRow = [&](int row) {
        const QRect r = list.visualItemRect(list.item(row));
        mwtest::Click(list.viewport(), r.center());
    };

    list.SetItemIndex(0);
    clickRow(1);
    EXPECT_EQ(seen, std::vector<int>({1}));
    clickRow(1);  // the same item again is no change
    EXPECT_EQ(seen, std::vector<int>({1}));
    // The key presses below go to the focused widget, so the list must have taken focus from the
    // clicks.
    ASSERT_TRUE(list.hasFocus());   // from the clicks
    mwtest::PressKey(Qt::Key_Down);
    mwtest::PressKey(Qt::Key_Up);
    // Down moves from item 1 to 2 and Up back to 1, each a change, so each press fires once.
    EXPECT_EQ(seen, std::vector<int>({1, 2, 1}));
    clickRow(3);
    EXPECT_EQ(seen, std::vector<int>({1, 2, 1, 3}));
    EXPECT_EQ(list.ItemIndex(), 3);

    list.SetItemIndex(0);  // code sets the index: nothing fires, and the next click counts
    list.SetItemIndex(-1);
    // Code resets the index and replaces the items; none of this fires, so the count stays at
    // four.
    list.SetItems(List({"Peanut, two panels", "Skull"}));
    EXPECT_EQ(seen.size(), 4u);
    // Row 0 now holds the new first item; the click changes the index from what code left, so it
    // fires with 0.
    clickRow(0);
    EXPECT_EQ(seen, std::vector<int>({1, 2, 1, 3, 0}));
}

TEST(StdCtrls, EnterAndExitIgnoreWindowActivation)
{
    QWidget window;
    window.resize(220, 120);
    auto* other = new QLineEdit(&window);
    other->setGeometry(10, 10, 120, 24);
    auto* e = new TEdit(&window);
    e->setGeometry(10, 50, 120, 24);
    window.show();
    QWidget elsewhere;   // another window of the program, beside the first
    elsewhere.setGeometry(window.frameGeometry().right() + 40, window.geometry().top(), 120, 80);
    elsewhere.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&elsewhere));
    int enters = 0, exits = 0;
    e->OnEnter = [&](QObject*) { ++enters; };
    e->OnExit = [&](QObject*) { ++exits; };
    struct Case {
        const char* what;
        std::function<void()> act;
        bool focus;   // the edit has the focus afterwards
        int enters, exits;
    };
    // Trace: Tab from the other field enters the edit (enters 1); clicking another window takes
    // focus from the edit's window without an exit, and clicking back returns it without an enter;
    // the menu and Escape leave focus and counts alone; a click into the other field exits (exits
    // 1); setFocus from code enters again (enters 2).
    const Case cases[] = {
        {"a click into the other field", [&] { mwtest::Click(other); }, false, 0, 0},
        {"Tab into the edit", [&] { mwtest::PressKey(Qt::Key_Tab); }, true, 1, 0},
        {"a click on another window", [&] { mwtest::Click(&elsewhere); }, false, 1, 0},
        {"a click on the window again", [&] { mwtest::Click(&window, QPoint(200, 100)); }, true, 1, 0},
        // The edit keeps the focus of its window behind the menu.
        {"the edit's menu opened",
         [&] {
             mwtest::ClickWith(e, Qt::RightButton, Qt::NoModifier);
             EXPECT_NE(QApplication::activePopupWidget(), nullptr) << "no menu opened";
         },
         true, 1, 0},
        {"the menu closed",
         [&] {
             mwtest::PressKey(Qt::Key_Escape);
             EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "the menu stayed open";
         },
         true, 1, 0},
        {"a click into the other field", [&] { mwtest::Click(other); }, false, 1, 1},
        {"the program moves the focus", [&] { e->setFocus(); }, true, 2, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.act();
        // Each case must have ServeQueued succeed before focus and counts are compared; a failure
        // there ends the test.
        ASSERT_TRUE(mwtest::ServeQueued());
        EXPECT_EQ(e->hasFocus(), c.focus);
        EXPECT_EQ(enters, c.enters);
        EXPECT_EQ(exits, c.exits);
    }
}

TEST(StdCtrls, LabelClicksWhenEnabledOnly)
{
    TLabel label;
    label.SetCaption("System Parameters");
    label.resize(120, 20);
    label.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&label));
    int clicks = 0;
    label.OnClick = [&](QObject*) { ++clicks; };
    mwtest::Click(&label, QPoint(2, 2));
    EXPECT_EQ(clicks, 1);
    label.setEnabled(false);
    // A disabled label takes no click, so the count stays at 1.
    mwtest::Click(&label, QPoint(2, 2));
    EXPECT_EQ(clicks, 1);
}

TEST(StdCtrls, HandlerExceptionNeverUnwindsThroughQt)
{
    ScriptedUi ui;
    ui.services.ExpectMessage(IDOK, "Abstract Error");
    // Expected in this order: the speed button's AbstractError first, then the check box's file
    // error.
    ui.services.ExpectMessage(IDOK, "no such file");
    TSpeedButton sb;
    sb.OnClick = [](QObject*) { AbstractError(); };
    TCheckBox cb;
    cb.OnClick = [](QObject*) { throw EFOpenError("no such file"); };
    sb.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sb));
    EXPECT_NO_THROW(mwtest::Click(&sb));
    // The check box's OnClick raises while SetChecked runs, yet nothing leaves the call and the
    // box still ends checked.
    EXPECT_NO_THROW(cb.SetChecked(true));
    EXPECT_TRUE(cb.Checked());
}

TEST(StdCtrls, MemoLinesAndSpeedButtonHints)
{
    TMemo memo;
    memo.SetLines(List({"First paragraph.", "\r", "Second paragraph."}));
    const TStringList lines = memo.Lines();
    ASSERT_EQ(lines.Count(), 3);
    EXPECT_EQ(lines[0], "First paragraph.");
    // The item holding a lone carriage return reads back as an empty line, and the count stays at
    // three.
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], "Second paragraph.");
    memo.Clear();
    EXPECT_EQ(memo.Lines().Count(), 0);

    TSpeedButton sb;
    sb.SetHint("Azimuth Pattern\r\nComparison Utility");
    EXPECT_EQ(sb.Hint(), "Azimuth Pattern\r\nComparison Utility");
    // Hint keeps the \r\n pair as given, while the Qt tooltip holds only \n.
    EXPECT_EQ(sb.toolTip(), QString("Azimuth Pattern\nComparison Utility"));
    EXPECT_TRUE(sb.Flat());
}
