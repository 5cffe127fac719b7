// The main window's pictures, taken from the program's compiled-in GIF pictures. (The tool-bar
// glyphs are drawn by platform/ui/Glyphs.h.)
#pragma once

#include <QPixmap>

// The presenter's portrait.
QPixmap PresenterPhoto(QSize size);
