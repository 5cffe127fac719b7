// The report viewer's tool-bar glyphs (20 pixels), drawn by code on the window layer's glyph
// machinery (platform/ui/Glyphs.h); disabled, a glyph is drawn in grey.
#pragma once

#include <QIcon>

enum class TViewerGlyph { Printer, Close, First, Previous, Next, Last, Stop };

QIcon ViewerGlyph(TViewerGlyph glyph);
