// The planner's tool-bar glyphs (24 pixels) and its numbered design steps (20 pixels), drawn by
// code on the window layer's glyph machinery (platform/ui/Glyphs.h). A disabled button shows a
// light version of its glyph.
#pragma once

#include <QIcon>

enum class TGlyph {
    New, Open, ListOfMaterials, Exit, Save,
    Record, Stop, Play,
    LineUtility, AzimuthCompare, Tutorial, Calculator,
    Print, Close,
};

QIcon ToolGlyph(TGlyph glyph);
// A numbered design step, 1 to 7.
QIcon StepGlyph(int step);
