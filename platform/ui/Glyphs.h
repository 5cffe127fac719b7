// Glyphs drawn by code, so they stay sharp at any scale: each drawing is made when a button
// first paints it, in the mode and at the scale asked for, and kept for the run. Each window
// layer above draws its own glyphs on this machinery.
#pragma once

#include <QIcon>
#include <QPixmap>

#include <functional>
#include <map>

class QPainter;

// Draws a glyph in one mode (disabled or not) at one scale (1 or 2).
using TGlyphDraw = std::function<QPixmap(bool disabled, int scale)>;

// An icon of side x side points whose drawings `draw` makes when the icon is first painted in a
// mode at a scale; each drawing is kept, and a glyph on a hidden button is never drawn.
QIcon GlyphIcon(int side, TGlyphDraw draw);

// A drawing of side x side points made at a scale on a transparent canvas, with smooth edges.
QPixmap DrawnGlyph(int side, int scale, const std::function<void(QPainter&)>& paint);

// A disabled glyph: every painted pixel grey, keeping its coverage.
QPixmap GreyGlyph(const QPixmap& drawn, int scale);

// One icon per key for the whole run, so buttons showing the same glyph share its drawings;
// draw(key, disabled, scale) makes a drawing.
template <class Key, class Draw>
QIcon CachedGlyph(Key key, int side, Draw draw)
{
    static std::map<Key, QIcon> cache;
    auto it = cache.find(key);
    if (it == cache.end())
        it = cache.emplace(key, GlyphIcon(side, [key, draw](bool disabled, int scale) { return draw(key, disabled, scale); }))
                 .first;
    return it->second;
}
