// Tasklander's hand cursors in the screen's cursor table.
#include "launcher/QVConst.h"
#include "platform/ui/Dialogs.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QGuiApplication>

TEST(QvCursors, HandAndDragInTheScreenTable)
{
    // Registration must come first, or the screen table holds no hand cursors to set.
    RegisterQvCursors();
    TQtUiServices ui;
    ui.SetCursor(crQvHand);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BitmapCursor);
    EXPECT_EQ(QGuiApplication::overrideCursor()->hotSpot(), QPoint(10, 4));
    ui.SetCursor(crQvDrag);
    EXPECT_EQ(QGuiApplication::overrideCursor()->hotSpot(), QPoint(14, 12));
    // The default cursor clears the override instead of setting one.
    ui.SetCursor(crDefault);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}
