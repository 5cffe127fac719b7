// How each tool-bar glyph and numbered step is drawn, uncached: ToolGlyphs.h keeps the
// drawings as icons, and the build draws the scale 1 ones ahead with the same code
// (glyph_gen, ToolGlyphPixels.h) so that the first window shows them without drawing them.
#pragma once

#include "planner/ui/ToolGlyphs.h"

#include <QPixmap>

constexpr int kToolGlyphSide = 24;
constexpr int kStepGlyphSide = 20;
constexpr int kStepCount = 7;

// A tool glyph in one mode (disabled or not) at one scale (1 or 2).
QPixmap DrawToolGlyph(TGlyph glyph, bool disabled, int scale);
// Step 1 to 7 in one mode at one scale.
QPixmap DrawStepGlyph(int step, bool disabled, int scale);
