/*
 * Serves the tool and step icons through the shared glyph cache. At scale 1 it copies the pixels
 * prepared at build time. At other scales, or where none were prepared, it draws the glyph.
 */
#include "planner/ui/ToolGlyphs.h"

#include "planner/ui/GlyphDrawings.h"
#include "planner/ui/ToolGlyphPixels.h"
#include "platform/ui/Glyphs.h"

#include <QImage>

namespace {

// The pixels drawn at build time as a pixmap; they are the drawing's own, pixel for pixel.
QPixmap FromPixels(const uint32_t* pixels, int side)
{
    const QImage image(reinterpret_cast<const uchar*>(pixels), side, side, side * 4, QImage::Format_ARGB32_Premultiplied);
    // The image only wraps the pixel table. copy() gives it pixels of its own before the pixmap is
    // made.
    return QPixmap::fromImage(image.copy());
}

QPixmap ToolGlyphAt(TGlyph glyph, bool disabled, int scale)
{
    // Only scale 1 was prepared, so a null table or any other scale falls through to drawing.
    if (scale == 1)
        if (const uint32_t* pixels = ToolGlyphPixels(glyph, disabled)) return FromPixels(pixels, kToolGlyphSide);
    return DrawToolGlyph(glyph, disabled, scale);
}

QPixmap StepGlyphAt(int step, bool disabled, int scale)
{
    if (scale == 1)
        if (const uint32_t* pixels = StepGlyphPixels(step, disabled)) return FromPixels(pixels, kStepGlyphSide);
    return DrawStepGlyph(step, disabled, scale);
}

}  // namespace

QIcon ToolGlyph(TGlyph glyph) { return CachedGlyph(glyph, kToolGlyphSide, ToolGlyphAt); }

QIcon StepGlyph(int step) { return CachedGlyph(step, kStepGlyphSide, StepGlyphAt); }
