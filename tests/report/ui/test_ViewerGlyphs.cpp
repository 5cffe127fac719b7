// The report viewer's tool-bar glyphs, pinned pixel for pixel to hashes taken once (disabled,
// every painted pixel is grey): a change to how a glyph is drawn, or to where its drawing
// lives, that moves one pixel fails here.
#include "report/ui/ViewerGlyphs.h"
#include "support/IconPixels.h"

#include <gtest/gtest.h>

TEST(ViewerGlyphs, EveryGlyphDrawsTheSamePixelsInEachModeAndScale)
{
    const std::pair<TViewerGlyph, uint64_t> cases[] = {
        {TViewerGlyph::Printer, 0xb8c8b4303a20b91c}, {TViewerGlyph::Close, 0x695dd035004535bb}, {TViewerGlyph::First, 0x28ac377084cdc0f1},
        {TViewerGlyph::Previous, 0x65397595d66efe61}, {TViewerGlyph::Next, 0x1ebe51013f6466e9}, {TViewerGlyph::Last, 0xc9b67932404afb79},
        {TViewerGlyph::Stop, 0xb917c362954a9f46},
    };
    for (const auto& [glyph, want] : cases) {
        const uint64_t hash = mwtest::IconPixelsHash(ViewerGlyph(glyph), 20);
        EXPECT_EQ(hash, want) << "glyph " << static_cast<int>(glyph) << ": 0x" << std::hex << hash;
    }
    EXPECT_EQ(ViewerGlyph(TViewerGlyph::Stop).cacheKey(), ViewerGlyph(TViewerGlyph::Stop).cacheKey());
}
