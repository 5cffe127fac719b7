// Scaled page drawing.
#include "UserCanvas.h"

#include "platform/runtime/NumText.h"

// Starting at 1.0 maps logical units one-to-one until SetUserScale is called.
double XScale = 1.0;
double YScale = 1.0;

void ResetUserCanvasState() { XScale = YScale = 1.0; }

void SetUserScale(int32_t deviceWidth, int32_t deviceHeight, int32_t logicalWidth, int32_t logicalHeight)
{
    // Skipping a zero size avoids a divide by zero and keeps the previous scale. A 4800-unit
    // device width over 800 logical gives XScale 6.
    if (logicalWidth != 0) XScale = double(deviceWidth) / logicalWidth;
    if (logicalHeight != 0) YScale = double(deviceHeight) / logicalHeight;
}

int UserX(int x) { return static_cast<int>(Round(XScale * x)); }
int UserY(int y) { return static_cast<int>(Round(YScale * y)); }
// Widths use only the vertical scale, so on a page where the scales differ a line has the same
// thickness in any direction.
int UserPenWidth(int32_t w) { return static_cast<int>(Round(YScale * w)); }

void UserMoveTo(TCanvas& canvas, int x, int y) { canvas.MoveTo(UserX(x), UserY(y)); }
void UserLineTo(TCanvas& canvas, int x, int y) { canvas.LineTo(UserX(x), UserY(y)); }

void UserRectangle(TCanvas& canvas, int x1, int y1, int x2, int y2)
{
    canvas.Rectangle(UserX(x1), UserY(y1), UserX(x2), UserY(y2));
}

void UserEllipse(TCanvas& canvas, int x1, int y1, int x2, int y2)
{
    canvas.Ellipse(UserX(x1), UserY(y1), UserX(x2), UserY(y2));
}

void UserTextOut(TCanvas& canvas, int x, int y, int vertical, int horizontal, const std::string& text)
{
    int dx = UserX(x);
    int dy = UserY(y);
    // Offsets are measured in device units with the canvas's current font, so they are applied
    // after scaling. Any code other than 1 or 2 leaves the point as the text's top-left corner.
    if (vertical == 1) dy -= canvas.TextHeight(text) / 2;
    else if (vertical == 2) dy -= canvas.TextHeight(text);
    if (horizontal == 1) dx -= canvas.TextWidth(text) / 2;
    else if (horizontal == 2) dx -= canvas.TextWidth(text);
    canvas.TextOut(dx, dy, text);
}

void UserValueBox(TCanvas& canvas, int x, int y, int decimals, double value)
{
    UserTextBox(canvas, x, y, FloatToStrF(value, TFloatFormat::ffFixed, 15, decimals));
}

void UserTextBox(TCanvas& canvas, int x, int y, const std::string& text)
{
    // The box spans x..x+65 and y-12..y+13 in logical units. The pen is left at the width of 2
    // after the call.
    canvas.Pen.Width = UserPenWidth(3);
    UserMoveTo(canvas, x, y + 13);
    UserLineTo(canvas, x, y - 12);
    UserLineTo(canvas, x + 65, y - 12);
    canvas.Pen.Width = UserPenWidth(2);
    UserLineTo(canvas, x + 65, y + 13);
    UserLineTo(canvas, x, y + 13);
    // The text is right-aligned 3 units inside the right edge and centred on y.
    UserTextOut(canvas, x + 62, y, 1, 2, text);
}
