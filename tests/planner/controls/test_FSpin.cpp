#include "planner/controls/FSpin.h"

#include "support/ScriptedUi.h"
#include "support/UserInput.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

namespace {

struct Spin {
    ScriptedUi scripted;
    TScriptedUiServices& ui = scripted.services;
    QWidget form;   // the spin edit on a form, above another field to move on to
    TFSpinEdit& w = *new TFSpinEdit(&form);
    QLineEdit& next = *new QLineEdit(&form);
    int changes = 0;
    Spin(float minValue, float maxValue, float increment, int precision)
    {
        w.SetMinValue(minValue);
        w.SetMaxValue(maxValue);
        w.SetIncrement(increment);
        w.SetPrecision(precision);
        w.OnChange = [this](QObject* s) {
            EXPECT_EQ(s, &w);
            ++changes;
        };
        w.resize(80, 24);
        next.setGeometry(0, 40, 80, 24);
        form.resize(120, 80);
        form.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
    }
    // The user selects the whole text: a click into it, Home, Shift+End.
    void SelectAll()
    {
        mwtest::Click(&w, QPoint(10, w.height() / 2));
        mwtest::PressKey(Qt::Key_Home);
        mwtest::PressKey(Qt::Key_End, Qt::ShiftModifier);
        EXPECT_TRUE(w.hasFocus());
    }
    QToolButton* Up() { return w.findChild<QToolButton*>("UpButton"); }
    QToolButton* Down() { return w.findChild<QToolButton*>("DownButton"); }
    // The user leaves the spin edit with Tab for the next field.
    void TabAway()
    {
        ASSERT_TRUE(w.hasFocus());
        mwtest::PressKey(Qt::Key_Tab);
        EXPECT_TRUE(next.hasFocus());
    }
};

} // namespace

TEST(FSpinEdit, StartsWithItsButton)
{
    TFSpinEdit w;
    EXPECT_EQ(w.Text(), "0");
    EXPECT_EQ(w.Increment(), 1.0f);
    EXPECT_EQ(w.Precision(), 2);
    EXPECT_TRUE(w.EditorEnabled());
    ASSERT_NE(w.Button(), nullptr);
    EXPECT_EQ(w.Button()->parentWidget(), &w);
    w.resize(100, 30);
    w.show();
    EXPECT_EQ(w.Button()->width(), 15);
    EXPECT_LE(w.Button()->geometry().right(), w.width() - 1);
    EXPECT_GT(w.Button()->geometry().left(), w.width() - 20); // at the right edge
    EXPECT_GT(w.Button()->height(), 20);                      // over the full height
    w.resize(100, 2);
    EXPECT_GE(w.height(), w.minimumHeight());
    EXPECT_GT(w.minimumHeight(), QFontMetrics(w.font()).height());
}

TEST(FSpinEdit, ButtonsAndArrowsStepWithinTheLimits)
{
    Spin s(0, 10, 0.5f, 2);
    s.w.SetValue(9.75f);
    EXPECT_EQ(s.w.Text(), "9.75");
    mwtest::Click(s.Up());
    EXPECT_EQ(s.w.Text(), "10.00");
    mwtest::Click(s.Up());
    EXPECT_EQ(s.w.Text(), "10.00");
    EXPECT_EQ(s.changes, 2); // 9.75 and 10.00; the second click wrote the same text
    mwtest::PressKey(Qt::Key_Down);
    EXPECT_EQ(s.w.Text(), "9.50");
    mwtest::Click(s.Down());
    EXPECT_EQ(s.w.Text(), "9.00");
    mwtest::PressKey(Qt::Key_Up);
    EXPECT_FLOAT_EQ(s.w.Value(), 9.5f);

    EXPECT_EQ(s.ui.Beeps(), 0);
    s.w.SetReadOnly(true);
    mwtest::Click(s.Up());
    mwtest::PressKey(Qt::Key_Up);
    EXPECT_EQ(s.w.Text(), "9.50");
    EXPECT_EQ(s.ui.Beeps(), 2);
}

TEST(FSpinEdit, TypedValueIsClampedOnLeaving)
{
    Spin s(0, 10, 0.5f, 2);
    s.SelectAll();
    mwtest::TypeKeys("12");
    EXPECT_EQ(s.w.Text(), "12");
    mwtest::TypeKeys("a ,e");
    EXPECT_EQ(s.w.Text(), "12");
    EXPECT_EQ(s.ui.Beeps(), 4); // each refused with a beep
    s.TabAway();
    EXPECT_EQ(s.w.Text(), "10.00");

    // No limits: nothing to clamp. A text that is no number reads as MinValue.
    Spin free(0, 0, 1, 2);
    free.SelectAll();
    mwtest::TypeKeys("-1-2");
    free.TabAway();
    EXPECT_EQ(free.w.Text(), "-1-2");
    EXPECT_EQ(free.w.Value(), 0.0f);
    mwtest::Click(&free.w, QPoint(10, free.w.height() / 2));   // back into it
    mwtest::PressKey(Qt::Key_Up);
    EXPECT_EQ(free.w.Text(), "1.00");
}

TEST(FSpinEdit, EditorDisabledTakesOnlySteps)
{
    Spin s(0, 100, 1, 1);
    s.w.SetEditorEnabled(false);
    s.w.SetValue(40);
    s.changes = 0;
    s.SelectAll();
    mwtest::TypeKeys("7");
    mwtest::PressKey(Qt::Key_Backspace);
    mwtest::PressKey(Qt::Key_Delete);
    QGuiApplication::clipboard()->setText("5");
    mwtest::PressKey(Qt::Key_V, Qt::ControlModifier);
    mwtest::PressKey(Qt::Key_X, Qt::ControlModifier);
    s.w.PasteFromClipboard();
    EXPECT_EQ(s.w.Text(), "40.0");
    EXPECT_EQ(s.changes, 0);
    EXPECT_EQ(s.ui.Beeps(), 2); // the digit and Backspace
    mwtest::PressKey(Qt::Key_Up);
    mwtest::Click(s.Up());
    EXPECT_EQ(s.w.Text(), "42.0");
    EXPECT_EQ(s.changes, 2);
}

TEST(FSpinEdit, PasteTakesWhatCouldBeTyped)
{
    Spin s(0, 0, 1, 2);
    s.SelectAll();
    QGuiApplication::clipboard()->setText("1a2");
    mwtest::PressKey(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(s.w.Text(), "12");
    // QLineEdit's own paste (its menu, a caller) cannot bring in other characters either.
    QGuiApplication::clipboard()->setText("x");
    s.w.selectAll();   // from code
    s.w.paste();
    EXPECT_EQ(s.w.Text(), "12");
    // Nor drops and input methods.
    EXPECT_EQ(mwtest::DropText(&s.w, QPoint(5, 5), "4x"), Qt::CopyAction);   // taken, but not its text
    mwtest::CommitText("e");
    EXPECT_EQ(s.w.Text(), "12");
    s.w.SetText("12");
    s.w.SetText("12");
    EXPECT_EQ(s.changes, 1); // the paste; writing the same text fires nothing
}
