// The main window's pictures, taken from the program's compiled-in GIF pictures. (The tool-bar
// glyphs are drawn by planner/ui/ToolGlyphs.h.)
#pragma once

#include <QPixmap>

// The presenter's portrait.
QPixmap PresenterPhoto(QSize size);
