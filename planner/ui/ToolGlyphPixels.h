// The tool and step glyphs at scale 1, drawn while the program is built (glyph_gen runs the
// drawings of GlyphDrawings.h on the build machine and writes their pixels into the program),
// so a button's first paint copies its glyph rather than drawing it: drawing the window's 17
// glyphs took about a millisecond of its first paint, the step numbers a font of their own.
// Other scales are drawn when asked for.
#pragma once

#include "planner/ui/ToolGlyphs.h"

#include <cstdint>

// side x side premultiplied ARGB pixels, row by row, or nullptr where none were drawn ahead.
const uint32_t* ToolGlyphPixels(TGlyph glyph, bool disabled);
const uint32_t* StepGlyphPixels(int step, bool disabled);
