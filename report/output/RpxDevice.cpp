/*
 * Implements a drawing device that keeps its drawing state in one record (origin, alignment,
 * background, colours, current position, font, pen and brush) with a stack of saved copies. Each
 * public drawing call works in logical coordinates, adds the viewport origin with clamping rather
 * than wrapping, and hands device coordinates to a virtual Do hook. Text placement asks the
 * derived device for TextExtent, TextHeight and TextAscent. The recording device implements the
 * hooks by appending one text line per call to Calls, which Count queries by prefix.
 */
#include "RpxDevice.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>

// Rounds half away from zero in 64-bit arithmetic: MulDiv(5,3,2) gives (15+1)/2 = 8 and
// MulDiv(-5,3,2) gives -8. A zero divisor yields -1, and results past the int range are held at
// its ends.
int MulDiv(int a, int b, int c)
{
    if (c == 0) return -1;
    const int64_t p = static_cast<int64_t>(a) * b;
    int64_t q = (std::llabs(p) + std::llabs(static_cast<int64_t>(c)) / 2) / std::llabs(static_cast<int64_t>(c));
    if ((p < 0) != (c < 0)) q = -q;
    return static_cast<int>(std::clamp<int64_t>(q, INT32_MIN, INT32_MAX));
}

TRpxLogFont TRpxDevice::StockFont()
{
    TRpxLogFont f;
    f.Height = -16;
    f.Weight = 700;
    f.FaceName = "System";
    return f;
}

// Returns the new stack depth, counting from 1; RestoreDC takes that number back.
int TRpxDevice::SaveDC()
{
    saved_.push_back(s_);
    return static_cast<int>(saved_.size());
}

bool TRpxDevice::RestoreDC(int saved)
{
    const int depth = static_cast<int>(saved_.size());
    // A negative argument counts back from the top: at depth 3, -1 gives target 3 and -3 gives
    // target 1.
    const int target = saved < 0 ? depth + saved + 1 : saved;
    // An out-of-range target returns false and leaves both the state and the stack untouched.
    if (target < 1 || target > depth) return false;
    // Restoring a level also drops it and every later level, so the stack shrinks to target - 1.
    s_ = saved_[static_cast<size_t>(target - 1)];
    saved_.resize(static_cast<size_t>(target - 1));
    return true;
}

// These setters return the previous value, so a caller can put it back later.
TRpxPoint TRpxDevice::SetViewportOrg(int x, int y) { return std::exchange(s_.Origin, TRpxPoint{x, y}); }

uint16_t TRpxDevice::SetTextAlign(uint16_t flags) { return std::exchange(s_.Align, flags); }

int TRpxDevice::SetBkMode(int mode) { return std::exchange(s_.BkMode, mode); }

TRpxColor TRpxDevice::SetBkColor(TRpxColor c) { return std::exchange(s_.BkColor, c); }

TRpxColor TRpxDevice::SetTextColor(TRpxColor c) { return std::exchange(s_.TextColor, c); }

TRpxPoint TRpxDevice::MoveTo(int x, int y)
{
    const TRpxPoint old = s_.Pos;
    s_.Pos = {x, y};
    return old;
}

void TRpxDevice::SelectFont(const TRpxLogFont& f) { s_.Font = f; }
void TRpxDevice::SelectPen(const TRpxLogPen& p) { s_.Pen = p; }
void TRpxDevice::SelectBrush(const TRpxLogBrush& b) { s_.Brush = b; }

// Resets font, pen and brush only; origin, colours and alignment keep their values.
void TRpxDevice::SelectStockObjects()
{
    s_.Font = StockFont();
    s_.Pen = StockPen();
    s_.Brush = NullBrush();
}

namespace {

// A coordinate moved by the origin, held at the ends of the range rather than wrapping.
int Shift(int v, int by) { return static_cast<int>(std::clamp<int64_t>(int64_t{v} + by, INT32_MIN, INT32_MAX)); }

// The part of a that lies in b (a fill held inside a clip), not normalised.
TRpxRect Intersected(const TRpxRect& a, const TRpxRect& b)
{
    return {std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right), std::min(a.Bottom, b.Bottom)};
}

} // namespace

TRpxRect TRpxDevice::ToDevice(const TRpxRect& r) const
{
    const TRpxPoint o = s_.Origin;
    return {Shift(r.Left, o.X), Shift(r.Top, o.Y), Shift(r.Right, o.X), Shift(r.Bottom, o.Y)};
}

void TRpxDevice::TextOut(int x, int y, std::string_view text) { PlaceText(x, y, 0, nullptr, text); }

void TRpxDevice::ExtTextOut(int x, int y, unsigned options, const TRpxRect* r, std::string_view text)
{
    PlaceText(x, y, options, r, text);
}

void TRpxDevice::PlaceText(int x, int y, unsigned options, const TRpxRect* r, std::string_view text)
{
    // With TA_UPDATECP the given coordinates are ignored and the current position is used.
    const bool updateCp = s_.Align & TA_UPDATECP;
    if (updateCp) {
        x = s_.Pos.X;
        y = s_.Pos.Y;
    }
    // TA_CENTER serves as the mask of the horizontal alignment bits, as TA_BASELINE does for the
    // vertical ones.
    const uint16_t horizontal = s_.Align & TA_CENTER;
    // The text's width places it (right, centred) and moves the position past it; else only an
    // opaque cell of its own width needs it, which the device may find as it draws the text.
    const bool placedByWidth = updateCp || horizontal == TA_RIGHT || horizontal == TA_CENTER;
    // With a rectangle and ETO_OPAQUE the rectangle is filled instead, so no separate text cell is
    // painted; without a rectangle only the background mode decides.
    const bool cellFilled = r ? !(options & ETO_OPAQUE) && s_.BkMode == OPAQUE : s_.BkMode == OPAQUE;
    // The width is measured only when placement needs it: right-aligned at x=100 with width 40
    // starts at 60, centred starts at 80.
    const int width = placedByWidth ? TextExtent(text).Cx : 0;
    int left = x;
    switch (horizontal) {
    case TA_RIGHT: left = x - width; break;
    case TA_CENTER: left = x - width / 2; break;
    default: break;
    }
    int top = y;
    switch (s_.Align & TA_BASELINE) {
    // Bottom alignment lifts the text by its height, baseline alignment by its ascent; top
    // alignment leaves y as given.
    case TA_BOTTOM: top = y - TextHeight(); break;
    case TA_BASELINE: top = y - TextAscent(); break;
    default: break;
    }
    // Centred text leaves the current position's x unchanged, and y never moves.
    if (updateCp) {
        // The position moves past the text in the direction it was placed.
        if (horizontal == TA_RIGHT) s_.Pos.X = x - width;
        else if (horizontal == TA_LEFT) s_.Pos.X = x + width;
    }
    const int dx = Shift(left, s_.Origin.X), dy = Shift(top, s_.Origin.Y);
    const TRpxRect dclip = r ? ToDevice(*r) : TRpxRect{};
    // The rectangle clips only with ETO_CLIPPED; otherwise it serves at most as an opaque fill
    // area.
    const TRpxRect* clip = r && (options & ETO_CLIPPED) ? &dclip : nullptr;
    // The cell's width is left to DoTextOnCell, as it was not measured here.
    if (cellFilled && !placedByWidth) return DoTextOnCell(dx, dy, text, clip);
    TRpxRect dfill;
    // For example, text at device (10,20) with width 40 and height 16 fills 10,20,50,36.
    if (cellFilled) dfill = {dx, dy, Shift(dx, width), Shift(dy, TextHeight())};
    else if (r && (options & ETO_OPAQUE)) dfill = dclip;
    // The intersection is not normalised, so text clipped away entirely can yield an inverted
    // fill.
    if (clip && (cellFilled || (options & ETO_OPAQUE))) dfill = Intersected(dfill, *clip);
    // A fill is passed only when a cell or an opaque rectangle was asked for.
    DoText(dx, dy, text, cellFilled || (r && (options & ETO_OPAQUE)) ? &dfill : nullptr, clip);
}

void TRpxDevice::DoTextOnCell(int x, int y, std::string_view text, const TRpxRect* clip)
{
    TRpxRect fill{x, y, Shift(x, TextExtent(text).Cx), Shift(y, TextHeight())};
    if (clip) fill = Intersected(fill, *clip);
    DoText(x, y, text, &fill, clip);
}

void TRpxDevice::LineTo(int x, int y)
{
    // The current position is stored in logical coordinates, so the origin is added to both ends
    // here.
    DoLine(Shift(s_.Pos.X, s_.Origin.X), Shift(s_.Pos.Y, s_.Origin.Y), Shift(x, s_.Origin.X), Shift(y, s_.Origin.Y));
    s_.Pos = {x, y};
}

void TRpxDevice::Rectangle(int l, int t, int r, int b)
{
    DoShape({Shape::Rectangle, ToDevice({l, t, r, b}), 0, 0, {}, {}, {}});
}

void TRpxDevice::RoundRect(int l, int t, int r, int b, int cw, int ch)
{
    DoShape({Shape::RoundRect, ToDevice({l, t, r, b}), cw, ch, {}, {}, {}});
}

void TRpxDevice::Ellipse(int l, int t, int r, int b)
{
    DoShape({Shape::Ellipse, ToDevice({l, t, r, b}), 0, 0, {}, {}, {}});
}

void TRpxDevice::Arc(int kind, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    // Kind 1 draws a chord, 2 a pie, and any other value an arc; the two radial points are shifted
    // like the box.
    const Shape k = kind == 1 ? Shape::Chord : kind == 2 ? Shape::Pie : Shape::Arc;
    const TRpxPoint o = s_.Origin;
    DoShape({k, ToDevice({x1, y1, x2, y2}), 0, 0, {Shift(x3, o.X), Shift(y3, o.Y)}, {Shift(x4, o.X), Shift(y4, o.Y)}, {}});
}

void TRpxDevice::Polygon(const std::vector<TRpxPoint>& points)
{
    ShapeArgs a{Shape::Polygon, {}, 0, 0, {}, {}, points};
    // Shifts a copy of the points, leaving the caller's vector unchanged.
    for (auto& p : a.Points) p = {Shift(p.X, s_.Origin.X), Shift(p.Y, s_.Origin.Y)};
    DoShape(a);
}

void TRpxDevice::Polyline(const std::vector<TRpxPoint>& points)
{
    ShapeArgs a{Shape::Polyline, {}, 0, 0, {}, {}, points};
    for (auto& p : a.Points) p = {Shift(p.X, s_.Origin.X), Shift(p.Y, s_.Origin.Y)};
    DoShape(a);
}

void TRpxDevice::FillRect(const TRpxRect& r) { FillRect(r, s_.Brush); }

void TRpxDevice::FillRect(const TRpxRect& r, const TRpxLogBrush& b)
{
    // A clear brush or an empty or inverted rectangle draws nothing.
    if (b.Style == rbsClear || r.Right <= r.Left || r.Bottom <= r.Top) return;
    DoFill(ToDevice(r), b);
}

void TRpxDevice::PatternFill(const TRpxRect& r, const uint8_t rows[8])
{
    if (r.Right <= r.Left || r.Bottom <= r.Top) return;
    DoPattern(ToDevice(r), rows);
}

void TRpxDevice::DrawImage(const TRpxRect& dest, const TRpxImage& image)
{
    if (image.Empty() || dest.Right <= dest.Left || dest.Bottom <= dest.Top) return;
    DoImage(ToDevice(dest), image);
}

// --- Recording device ----------------------------------------------------------------------

namespace {

std::string RectText(const TRpxRect& r)
{
    return std::to_string(r.Left) + "," + std::to_string(r.Top) + "," + std::to_string(r.Right) + "," +
           std::to_string(r.Bottom);
}

} // namespace

TRpxSize TRpxRecordingDevice::TextExtent(std::string_view text)
{
    // Without a positive CharWidth each character is half the font height wide, at least 1: Height
    // -16 and "abc" give 8 * 3 = 24 wide, 16 high.
    const int cw = CharWidth > 0 ? CharWidth : std::max(1, std::abs(Font().Height) / 2);
    return {static_cast<int>(Utf8Length(text)) * cw, TextHeight()};
}

// The font height's sign is dropped, and a zero height still measures 1.
int TRpxRecordingDevice::TextHeight() { return std::max(1, std::abs(Font().Height)); }

size_t TRpxRecordingDevice::Count(std::string_view prefix) const
{
    return static_cast<size_t>(std::count_if(Calls.begin(), Calls.end(), [&](const std::string& c) {
        // A call shorter than the prefix never matches; an empty prefix counts every recorded
        // call.
        return c.compare(0, prefix.size(), prefix) == 0;
    }));
}

void TRpxRecordingDevice::DoText(int x, int y, std::string_view text, const TRpxRect* fill, const TRpxRect* clip)
{
    std::string c = "text " + std::to_string(x) + "," + std::to_string(y) + " '" + std::string(text) + "'";
    // Colours are recorded as their plain numeric values.
    c += " font " + Font().FaceName + " " + std::to_string(Font().Height) + " c" + std::to_string(TextColor());
    if (fill) c += " fill " + RectText(*fill) + " c" + std::to_string(BkColor());
    if (clip) c += " clip " + RectText(*clip);
    Calls.push_back(std::move(c));
}

void TRpxRecordingDevice::DoLine(int x1, int y1, int x2, int y2)
{
    Calls.push_back("line " + std::to_string(x1) + "," + std::to_string(y1) + "-" + std::to_string(x2) + "," +
                    std::to_string(y2) + " w" + std::to_string(Pen().Width) + " c" + std::to_string(Pen().Color));
}

void TRpxRecordingDevice::DoShape(const ShapeArgs& a)
{
    // The table is indexed by the Shape value, so its order must follow that enumeration.
    static const char* const names[] = {"rectangle", "roundrect", "ellipse", "arc", "chord", "pie", "polygon", "polyline"};
    std::string c = names[static_cast<int>(a.Kind)];
    auto point = [&c](int x, int y) {
        c.append(" ").append(std::to_string(x)).append(",").append(std::to_string(y));
    };
    if (a.Kind == Shape::Polygon || a.Kind == Shape::Polyline) {
        for (const auto& p : a.Points) point(p.X, p.Y);
    } else {
        c.append(" ").append(RectText(a.Box));
        if (a.Kind == Shape::RoundRect) point(a.CornerW, a.CornerH);
        // Every kind from Arc onward that reaches this branch (arc, chord, pie) records its start
        // and end points.
        if (a.Kind >= Shape::Arc) {
            point(a.Start.X, a.Start.Y);
            point(a.End.X, a.End.Y);
        }
    }
    c.append(" w").append(std::to_string(Pen().Width));
    Calls.push_back(std::move(c));
}

void TRpxRecordingDevice::DoFill(const TRpxRect& r, const TRpxLogBrush& b)
{
    Calls.push_back("fill " + RectText(r) + " s" + std::to_string(b.Style) + " c" + std::to_string(b.Color));
}

void TRpxRecordingDevice::DoPattern(const TRpxRect& r, const uint8_t rows[8])
{
    std::string c = "pattern " + RectText(r);
    static const char hex[] = "0123456789ABCDEF";
    for (int i = 0; i < 8; ++i) {
        // Each of the eight rows becomes two hex digits, the first after a space and the rest
        // after dots, as in " A5.00".
        c += i ? "." : " ";
        c += hex[rows[i] >> 4];
        c += hex[rows[i] & 15];
    }
    Calls.push_back(std::move(c));
}

void TRpxRecordingDevice::DoImage(const TRpxRect& dest, const TRpxImage& image)
{
    // Records only the destination and the image's size, not its pixels.
    Calls.push_back("image " + RectText(dest) + " " + std::to_string(image.Width) + "x" + std::to_string(image.Height));
}
