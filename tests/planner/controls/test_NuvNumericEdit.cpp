/*
 * Drives a TNuvNumericEdit through real input (clicks, keys, clipboard, drops and committed
 * input-method text) and checks its text, value and callbacks. The Edit fixture shows the widget
 * on a form beside a QLineEdit, gives it focus with a click, and tallies OnChange, OnValidChange,
 * OnInvalidEntry and OnExit into Counts. Tests assign e.n = {} after setup so only the steps under
 * test are counted. TabAway, VisitAnotherWindow and OpenAndCloseTheMenu tell truly leaving the
 * field apart from losing focus for a while. The last test mixes every input path at random and
 * checks after each step that the text fits the mask and never changes without OnChange.
 */
#include "planner/controls/NuvNumericEdit.h"

#include "platform/runtime/SysUtils.h"
#include "support/UserInput.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <memory>
#include <random>

namespace {

// Assigning {} zeroes all four tallies at once, which the tests use to drop events fired during
// setup.
struct Counts {
    int change = 0, valid = 0, invalid = 0, exit = 0;
};

// An edit with its events counted, on a form above another field to move on to.
struct Edit {
    QWidget form;
    // Created with form as its Qt parent, so form deletes it and the reference stays valid while
    // the fixture lives; it is declared after form, so form is built first.
    TNuvNumericEdit& w = *new TNuvNumericEdit(&form);
    QLineEdit& next = *new QLineEdit(&form);
    Counts n;
    Edit()
    {
        // The sender is checked on every change, so a callback that reports another object fails
        // the test at once.
        w.OnChange = [this](QObject* s) { EXPECT_EQ(s, &w); ++n.change; };
        w.OnValidChange = [this](QObject*) { ++n.valid; };
        w.OnInvalidEntry = [this](QObject*) { ++n.invalid; };
        w.OnExit = [this](QObject*) { ++n.exit; };
        next.setGeometry(0, 40, 80, 24);
        form.resize(120, 80);
        // On the screen, with the keyboard's focus from a click into it.
        form.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
        // Focus comes from a real click, and the check below fails the setup if the click did not
        // give it.
        mwtest::Click(&w);
        EXPECT_TRUE(w.hasFocus());
    }
    void Select(int start, int length) { w.setSelection(start, length); }
    void Caret(int pos) { w.setCursorPosition(pos); }
    void Type(const char* keys) { mwtest::TypeKeys(QString::fromUtf8(keys)); }
    void Key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { mwtest::PressKey(k, m); }
    // The user leaves the edit with Tab for the next field (clicking into it first when it
    // does not have the focus).
    void TabAway()
    {
        // Without the click, Tab would start from another widget and the edit would never be left.
        if (!w.hasFocus()) mwtest::Click(&w);
        mwtest::PressKey(Qt::Key_Tab);
        EXPECT_TRUE(next.hasFocus());
    }
    // A click on another window of the program, and one on the form again: the window is
    // deactivated and activated again, the edit keeps the form's focus.
    void VisitAnotherWindow()
    {
        QWidget other;
        // Placed 40 pixels to the right of the form's frame, so the click lands on this window and
        // not on the form.
        other.setGeometry(form.frameGeometry().right() + 40, form.geometry().top(), 100, 60);
        other.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
        mwtest::Click(&other);
        EXPECT_FALSE(w.hasFocus());
        // The bottom right corner of the form lies outside the edit, so the focus that returns to
        // the edit comes from the window being activated again.
        mwtest::Click(&form, QPoint(form.width() - 5, form.height() - 5));
        EXPECT_TRUE(w.hasFocus());
    }
    // The edit's menu opened with a right click and closed again with Escape once it is up.
    void OpenAndCloseTheMenu()
    {
        // A shared_ptr captured by value, so the callback holds its own share of the flag whenever
        // it runs.
        auto opened = std::make_shared<bool>(false);
        // Armed before the right click, so the watcher is already waiting when the menu appears;
        // it presses Escape only once a QMenu is the active popup.
        mwtest::WhenReady([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; },
                          [opened] {
                              *opened = true;
                              mwtest::PressKey(Qt::Key_Escape);
                          },
                          "the edit's menu");
        mwtest::ClickWith(&w, Qt::RightButton, Qt::NoModifier);
        // The menu must have been seen and closed, and the edit must still hold focus, so opening
        // the menu is not leaving the edit.
        EXPECT_TRUE(*opened);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_TRUE(w.hasFocus());
    }
    std::string Text() const { return w.Text(); }
};

// Text dropped on the edit from another program: a copy, so the source never loses its text to
// us (a read-only edit refuses the drop).
void Drop(QWidget* w, const QString& text, QPoint at, Qt::DropAction taken = Qt::CopyAction)
{
    // A read-only edit reports IgnoreAction, which the caller passes as the expected action.
    EXPECT_EQ(mwtest::DropText(w, at, text), taken);
}

} // namespace

// True for any type with a reachable setText(QString); the first assert holds only if the edit
// does not offer one, and the QLineEdit assert shows the concept does detect it.
template <class T>
concept TakesFreeText = requires(T& e) { e.setText(QString()); };
static_assert(!TakesFreeText<TNuvNumericEdit>, "free text would bypass the mask");
static_assert(TakesFreeText<QLineEdit>);

TEST(NuvNumericEdit, StartsAsTheControlIsPublished)
{
    TNuvNumericEdit w;
    // The defaults are two decimals, so the text reads 0.00, a width of 73 pixels and right
    // alignment.
    EXPECT_EQ(w.Text(), "0.00");
    EXPECT_EQ(w.width(), 73);
    EXPECT_EQ(w.Alignment(), TNuvNumericEdit::taRightJustify);
    EXPECT_TRUE(w.alignment() & Qt::AlignRight);
    EXPECT_EQ(w.Decimals(), 2);
    EXPECT_EQ(w.Version(), "1.00.08");
    // The version is fixed, so this call leaves it as it was.
    w.SetVersion("9");
    EXPECT_EQ(w.Version(), "1.00.08");
    EXPECT_EQ(w.property("Decimals").toInt(), 2); // reachable from Designer files
    // Set through the meta-object system, the value is formatted with the current two decimals.
    w.setProperty("Value", 2.5);
    EXPECT_EQ(w.Text(), "2.50");
}

TEST(NuvNumericEdit, TypingLikeACalculator)
{
    Edit e;
    e.w.selectAll();
    // Typing 1, 2, '.', 5 over the selected 0.00 gives 12.50; three of the four keys count as
    // changes.
    e.Type("12.5");
    EXPECT_EQ(e.Text(), "12.50");
    EXPECT_EQ(e.n.change, 3); // the separator only moves the caret
    EXPECT_DOUBLE_EQ(e.w.Value(), 12.5);

    e.Key(Qt::Key_End);
    // The removed digit is replaced by a padding 0, so the text reads 12.50 again; the next
    // Backspace removes the 5, which gives 12.00.
    e.Key(Qt::Key_Backspace); // the last 0 goes, a 0 comes in
    EXPECT_EQ(e.Text(), "12.50");
    e.Key(Qt::Key_Backspace);
    EXPECT_EQ(e.Text(), "12.00");
    e.Key(Qt::Key_Home);
    // Delete with the caret at the start removes the leading 1, which leaves 2.00.
    e.Key(Qt::Key_Delete);
    EXPECT_EQ(e.Text(), "2.00");
    e.Type("-");
    EXPECT_EQ(e.Text(), "2.00"); // no negative limit

    e.w.SetMinValue(-10);
    // Once the minimum is negative, each typed minus toggles the sign: 2.00 becomes -2.00 and then
    // 2.00 again.
    e.Type("-");
    EXPECT_EQ(e.Text(), "-2.00");
    e.Type("-");
    EXPECT_EQ(e.Text(), "2.00");
}

TEST(NuvNumericEdit, RefusedKeysKeepTheSelection)
{
    Edit e;
    e.w.SetValue(12.34);
    e.n = {};
    e.w.selectAll();
    // Each refused key must leave both the text and the whole selection as they were.
    for (const char* keys : {"a", " ", ",", "-", "e"}) {
        SCOPED_TRACE(keys);
        e.Type(keys);
        EXPECT_EQ(e.Text(), "12.34");
        EXPECT_EQ(e.w.selectedText(), "12.34");
    }
    // QLineEdit's own editing shortcuts never reach the text.
    for (const auto& [k, m] : {std::pair{Qt::Key_K, Qt::ControlModifier}, {Qt::Key_Backspace, Qt::ControlModifier},
                               {Qt::Key_Delete, Qt::ControlModifier}, {Qt::Key_U, Qt::ControlModifier},
                               {Qt::Key_Insert, Qt::ShiftModifier}}) {
        // With the caret at 2 and x on the clipboard, the editing shortcuts QLineEdit handles
        // itself must all leave the text as it was.
        e.w.setCursorPosition(2);
        const QString before = e.w.text();
        QGuiApplication::clipboard()->setText("x");
        e.Key(k, m);
        EXPECT_EQ(e.w.text(), before);
    }
    // Over the whole test, neither the refused keys nor the shortcuts fire a single change.
    EXPECT_EQ(e.n.change, 0);
}

TEST(NuvNumericEdit, DeletingASelectionChangesOnce)
{
    // Each case removes or overwrites the selected 34 in 12.34 with one key and expects a single
    // OnChange.
    struct Case { const char* what; Qt::Key key; Qt::KeyboardModifiers mods; const char* end; };
    const Case cases[] = {
        {"Backspace", Qt::Key_Backspace, Qt::NoModifier, "12.00"},
        {"Delete", Qt::Key_Delete, Qt::NoModifier, "12.00"},
        {"Cut", Qt::Key_X, Qt::ControlModifier, "12.00"},
        {"digit", Qt::Key_7, Qt::NoModifier, "12.70"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Edit e;
        e.w.SetValue(12.34);
        e.n = {};
        // Index 3, length 2, is the 34 in 12.34.
        e.Select(3, 2);
        e.Key(c.key, c.mods);
        // The removed places are padded back with zeros: 12.00, or 12.70 when the 7 takes the
        // first place.
        EXPECT_EQ(e.Text(), c.end);
        EXPECT_EQ(e.n.change, 1);
    }
    // Only the Cut case writes the clipboard, and the cut 34 stays there after the later case.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "34");
}

TEST(NuvNumericEdit, ValueFromCodeChangesOnlyWhenTheTextDiffers)
{
    Edit e;
    e.w.SetMinValue(0);
    e.w.SetMaxValue(100);
    e.w.SetValue(12.5);
    e.w.SetValue(12.5);
    // 12.501 formats to 12.50, the text already shown, so neither event fires again.
    e.w.SetValue(12.501); // same text
    EXPECT_EQ(e.n.change, 1);
    EXPECT_EQ(e.n.valid, 1);
    // 250 lies outside 0..100, so OnChange fires for the new text but OnValidChange does not.
    e.w.SetValue(250);
    EXPECT_EQ(e.n.change, 2);
    EXPECT_EQ(e.n.valid, 1); // outside the limits
    // An infinite value throws EConvertError and leaves the previous text in place.
    EXPECT_THROW(e.w.SetValue(std::numeric_limits<double>::infinity()), EConvertError);
    EXPECT_EQ(e.Text(), "250.00");

    // Decimals re-format without OnChange; the value still reports a valid change.
    e.w.SetValue(12.26);
    e.n = {};
    // Decimals are clamped to 0..9, so -4 becomes 0 and 40 becomes 9. Each re-format rounds the
    // value shown: 12.26 gives 12.3, then 12, then 12.000000000, since the decimals dropped at 0
    // do not come back. Each re-format fires OnValidChange but no OnChange.
    e.w.SetDecimals(1);
    EXPECT_EQ(e.Text(), "12.3");
    e.w.SetDecimals(-4);
    EXPECT_EQ(e.w.Decimals(), 0);
    EXPECT_EQ(e.Text(), "12");
    e.w.SetDecimals(40);
    EXPECT_EQ(e.w.Decimals(), 9);
    EXPECT_EQ(e.Text(), "12.000000000");
    EXPECT_EQ(e.n.change, 0);
    EXPECT_EQ(e.n.valid, 3);
}

TEST(NuvNumericEdit, InvalidEntryOnlyOnLeaving)
{
    Edit e;
    e.w.SetDecimals(0);
    e.w.SetMinValue(50);
    e.w.SetMaxValue(2500);
    e.w.SetValue(1000);
    e.n = {};
    e.w.selectAll();
    // Typing 20 below the minimum of 50 changes the text twice, but nothing is reported as valid
    // or invalid while the edit keeps focus.
    e.Type("20");
    EXPECT_EQ(e.Text(), "20");
    EXPECT_EQ(e.n.change, 2);
    EXPECT_EQ(e.n.valid, 0);
    EXPECT_EQ(e.n.invalid, 0);
    // Focus taken by another window or by the edit's own menu is not leaving, so neither
    // OnInvalidEntry nor OnExit fires.
    e.VisitAnotherWindow();   // another window took the focus for a while
    e.OpenAndCloseTheMenu();
    EXPECT_EQ(e.n.invalid, 0);
    EXPECT_EQ(e.n.exit, 0);
    // Leaving with Tab while 20 is out of range fires OnInvalidEntry and OnExit once each.
    e.TabAway();
    EXPECT_EQ(e.n.invalid, 1);
    EXPECT_EQ(e.n.exit, 1);

    // 100 lies within 50..2500, so leaving fires only OnExit.
    e.w.SetValue(100);
    e.TabAway();
    EXPECT_EQ(e.n.invalid, 1);
    EXPECT_EQ(e.n.exit, 2);

    // Equal limits switch the check off.
    e.w.SetMinValue(0);
    e.w.SetMaxValue(0);
    // With both limits at 0, -7 passes on leaving without an invalid entry.
    e.w.SetValue(-7);
    e.TabAway();
    EXPECT_EQ(e.n.invalid, 1);
    EXPECT_EQ(e.n.exit, 3);
}

TEST(NuvNumericEdit, PasteDropAndInputMethodsTypeThroughTheRules)
{
    Edit e;
    e.w.show();
    QClipboard* cb = QGuiApplication::clipboard();

    e.w.selectAll();
    cb->setText("1a2");
    // Each pasted character goes through the typing rules: the letter is dropped, and 12.00
    // arrives as a single change.
    e.Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(e.Text(), "12.00");
    EXPECT_EQ(e.n.change, 1);

    e.w.selectAll();
    cb->setText("abc");
    // A clipboard with no character the rules accept leaves both the text and the selection
    // unchanged.
    e.w.PasteFromClipboard();
    EXPECT_EQ(e.Text(), "12.00");
    EXPECT_EQ(e.w.selectedText(), "12.00");

    e.w.selectAll();
    cb->setText("3.14159");
    // Places beyond the two decimals are not kept, so 3.14159 shows as 3.14.
    e.w.PasteFromClipboard();
    EXPECT_EQ(e.Text(), "3.14");

    // No exact text is expected after a drop, only that the text still fits the two-decimal mask.
    Drop(&e.w, "7", QPoint(e.w.width() / 2, e.w.height() / 2));
    EXPECT_TRUE(NuvNumericEdit::IsMaskText(e.Text(), 2)) << e.Text();
    Drop(&e.w, "hello", QPoint(2, 2));
    EXPECT_TRUE(NuvNumericEdit::IsMaskText(e.Text(), 2)) << e.Text();

    e.w.selectAll();
    // Committed input-method text goes through the same rules and replaces the selection.
    mwtest::CommitText(QString::fromUtf8("\xEF\xBC\x94\xEF\xBC\x95")); // full-width 4 5
    EXPECT_EQ(e.Text(), "45.00");
    mwtest::CommitText("x");
    EXPECT_EQ(e.Text(), "45.00");

    // A read-only edit refuses paste, typed keys, committed text and drops alike, and reports the
    // drop as IgnoreAction.
    e.w.SetReadOnly(true);
    e.w.selectAll();
    cb->setText("9");
    e.w.PasteFromClipboard();
    e.Type("8");
    mwtest::CommitText("7");
    Drop(&e.w, "6", QPoint(2, 2), Qt::IgnoreAction);
    EXPECT_EQ(e.Text(), "45.00");
}

TEST(NuvNumericEdit, UndoSwapsWithTheLastEdit)
{
    Edit e;
    e.w.selectAll();
    e.Type("1");
    EXPECT_EQ(e.Text(), "1.00");
    // The first Ctrl+Z restores 0.00 and the second brings back 1.00; the typing and both undos
    // make three changes.
    e.Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(e.Text(), "0.00");
    e.Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(e.Text(), "1.00");
    EXPECT_EQ(e.n.change, 3);

    // Text written by the program ends what can be undone.
    e.w.selectAll();
    e.Type("5");
    // SetDecimals rewrites the text from code, so the Ctrl+Z that follows has nothing to undo and
    // 5 remains.
    e.w.SetDecimals(0);
    e.Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(e.Text(), "5");
}

TEST(NuvNumericEdit, DialogKeysGoToTheForm)
{
    QDialog dlg;
    auto* layout = new QVBoxLayout(&dlg);
    auto* edit = new TNuvNumericEdit(&dlg);
    auto* ok = new QPushButton("OK", &dlg);
    layout->addWidget(edit);
    layout->addWidget(ok);
    // With a default button set, Return in the edit must click OK and Escape must reject the
    // dialog; neither key may change the edit's text.
    ok->setDefault(true);
    int clicks = 0, rejects = 0;
    QObject::connect(ok, &QPushButton::clicked, [&] { ++clicks; });
    QObject::connect(&dlg, &QDialog::rejected, [&] { ++rejects; });
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    mwtest::Click(edit);
    ASSERT_TRUE(edit->hasFocus());
    mwtest::PressKey(Qt::Key_Return);
    EXPECT_EQ(clicks, 1);
    mwtest::PressKey(Qt::Key_Escape);
    EXPECT_EQ(rejects, 1);
    EXPECT_EQ(edit->Text(), "0.00");
}

// Every way in, mixed at random: the text keeps its mask and every change is reported.
TEST(NuvNumericEdit, TextNeverLeavesTheMask)
{
    Edit e;
    e.w.show();
    e.w.SetMinValue(-100);
    std::string lastText = e.Text();
    int expectedChanges = 0;
    // Replaces the fixture's callback, so every reported change records the text it produced; any
    // text change without an event then differs from lastText.
    e.w.OnChange = [&](QObject*) {
        ++expectedChanges;
        lastText = e.Text();
    };
    struct K { Qt::Key key; Qt::KeyboardModifiers mods; };
    const K keys[] = {
        {Qt::Key_0, {}}, {Qt::Key_1, {}}, {Qt::Key_5, {}}, {Qt::Key_9, {}}, {Qt::Key_Period, {}},
        {Qt::Key_Minus, {}}, {Qt::Key_Backspace, {}}, {Qt::Key_Delete, {}}, {Qt::Key_A, {}},
        {Qt::Key_Left, {}}, {Qt::Key_Right, {}}, {Qt::Key_Home, {}}, {Qt::Key_End, {}},
        {Qt::Key_Left, Qt::ShiftModifier}, {Qt::Key_Home, Qt::ShiftModifier}, {Qt::Key_A, Qt::ControlModifier},
        {Qt::Key_X, Qt::ControlModifier}, {Qt::Key_V, Qt::ControlModifier}, {Qt::Key_Z, Qt::ControlModifier},
        {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier}, {Qt::Key_K, Qt::ControlModifier},
        {Qt::Key_Backspace, Qt::ControlModifier}, {Qt::Key_Delete, Qt::ShiftModifier},
        {Qt::Key_Insert, Qt::ShiftModifier},
    };
    const char* clips[] = {"12", "-3.5", "abc", "9999999", ".25", "1e5", " 7 "};
    // The fixed seed replays the same sequence on every run, so a failing step can be reproduced.
    std::mt19937 rng(99);
    for (int decimals : {2, 0, 3}) {
        e.w.SetDecimals(decimals); // re-formats without OnChange
        // lastText must be taken again here, because the re-format above fires no OnChange.
        lastText = e.Text();
        for (int i = 0; i < 1500; ++i) {
            // Out of every 40 draws, 2 set the clipboard, 1 commits input-method text, 1 drops a
            // text at a random x, and the other 36 press a random key.
            const unsigned r = rng() % 40;
            if (r < 2) {
                QGuiApplication::clipboard()->setText(clips[rng() % std::size(clips)]);
            } else if (r == 2) {
                mwtest::CommitText(clips[rng() % std::size(clips)]);
            } else if (r == 3) {
                Drop(&e.w, clips[rng() % std::size(clips)], QPoint(int(rng() % 70), 5));
            } else {
                const K& k = keys[rng() % std::size(keys)];
                e.Key(k.key, k.mods);
            }
            // Checked after every step against the decimals set for this round; ASSERT stops at
            // the first step that breaks the mask.
            ASSERT_TRUE(NuvNumericEdit::IsMaskText(e.Text(), decimals)) << e.Text();
            ASSERT_EQ(e.Text(), lastText) << "the text changed without a change event";
        }
    }
    // More than 100 changes over the 4500 steps shows that the random input really did edit the
    // text.
    EXPECT_GT(expectedChanges, 100);
}
