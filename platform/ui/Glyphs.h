// Tool-bar glyphs drawn by code (platform/ui), so they stay sharp at any scale: each drawing is
// made when a button first paints it, in the mode and at the scale asked for, and kept for the
// run. A disabled button shows a light version of its glyph.
#pragma once

#include <QIcon>

// The planner's tool bars (24 pixels).
enum class TGlyph {
    New, Open, ListOfMaterials, Exit, Save,
    Record, Stop, Play,
    LineUtility, AzimuthCompare, Tutorial, Calculator,
    Print, Close,
};

QIcon ToolGlyph(TGlyph glyph);
// A numbered design step, 1 to 7 (20 pixels).
QIcon StepGlyph(int step);

// The report viewer's tool bar (20 pixels); disabled, a glyph is drawn in grey.
enum class TViewerGlyph { Printer, Close, First, Previous, Next, Last, Stop };

QIcon ViewerGlyph(TViewerGlyph glyph);
