// The planner's tool-bar and step glyphs, pinned pixel for pixel to hashes taken once: a change
// to how a glyph is drawn, or to where its drawing lives, that moves one pixel fails here.
#include "planner/ui/GlyphDrawings.h"
#include "planner/ui/ToolGlyphPixels.h"
#include "planner/ui/ToolGlyphs.h"
#include "support/IconPixels.h"

#include <gtest/gtest.h>

#include <string>

TEST(PlannerGlyphs, EveryGlyphDrawsTheSamePixelsInEachModeAndScale)
{
    struct Case {
        const char* what;
        QIcon icon;
        int side;
        uint64_t hash;
    };
    const Case cases[] = {
        {"New", ToolGlyph(TGlyph::New), 24, 0x7e0d081d489e6f},
        {"Open", ToolGlyph(TGlyph::Open), 24, 0xdaafede245174949},
        {"ListOfMaterials", ToolGlyph(TGlyph::ListOfMaterials), 24, 0x976d86b00757e10},
        {"Exit", ToolGlyph(TGlyph::Exit), 24, 0x44aaea7072edfaf6},
        {"Save", ToolGlyph(TGlyph::Save), 24, 0x67459be4fbc00f52},
        {"Record", ToolGlyph(TGlyph::Record), 24, 0xf62115ff85b15bd9},
        {"Stop", ToolGlyph(TGlyph::Stop), 24, 0x403cd565aae5bb5a},
        {"Play", ToolGlyph(TGlyph::Play), 24, 0x569112d769079c75},
        {"LineUtility", ToolGlyph(TGlyph::LineUtility), 24, 0xd626eac348725fd3},
        {"AzimuthCompare", ToolGlyph(TGlyph::AzimuthCompare), 24, 0xb0e1bfa9e03b9170},
        {"Tutorial", ToolGlyph(TGlyph::Tutorial), 24, 0x7f135ca2c3c1322f},
        {"Calculator", ToolGlyph(TGlyph::Calculator), 24, 0x13f20b0ab3730d66},
        {"Print", ToolGlyph(TGlyph::Print), 24, 0xab6d35c080e2714c},
        {"Close", ToolGlyph(TGlyph::Close), 24, 0x62b0750236938c29},
        {"Step 1", StepGlyph(1), 20, 0x72020a4ffceb7e1b},
        {"Step 4", StepGlyph(4), 20, 0x3a9eecc8a57a0cce},
        {"Step 7", StepGlyph(7), 20, 0x4fcca8e6f44fbd58},
    };
    for (const Case& c : cases) {
        const uint64_t hash = mwtest::IconPixelsHash(c.icon, c.side);
        EXPECT_EQ(hash, c.hash) << c.what << ": 0x" << std::hex << hash;
    }
    // Buttons showing the same glyph share one icon.
    EXPECT_EQ(ToolGlyph(TGlyph::Save).cacheKey(), ToolGlyph(TGlyph::Save).cacheKey());
}

// The glyphs the build drew ahead (the first window copies them rather than drawing them) are
// the drawings the program makes now, pixel for pixel, for every glyph and step in both modes.
TEST(PlannerGlyphs, TheBuildsDrawingsAreTheProgramsOwn)
{
    const auto same = [](const uint32_t* ahead, const QPixmap& drawn, int side, const std::string& what) {
        ASSERT_NE(ahead, nullptr) << what;
        const QImage now = drawn.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        ASSERT_EQ(now.size(), QSize(side, side)) << what;
        int differing = 0;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                differing += reinterpret_cast<const uint32_t*>(now.constScanLine(y))[x] != ahead[y * side + x];
        EXPECT_EQ(differing, 0) << what;
    };
    for (int g = 0; g <= static_cast<int>(TGlyph::Close); ++g)
        for (bool disabled : {false, true})
            same(ToolGlyphPixels(static_cast<TGlyph>(g), disabled), DrawToolGlyph(static_cast<TGlyph>(g), disabled, 1),
                 kToolGlyphSide, "tool glyph " + std::to_string(g) + (disabled ? " disabled" : ""));
    for (int step = 1; step <= kStepCount; ++step)
        for (bool disabled : {false, true})
            same(StepGlyphPixels(step, disabled), DrawStepGlyph(step, disabled, 1), kStepGlyphSide,
                 "step " + std::to_string(step) + (disabled ? " disabled" : ""));
    EXPECT_EQ(StepGlyphPixels(kStepCount + 1, false), nullptr);  // drawn when asked for
}
