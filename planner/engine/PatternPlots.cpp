// Pattern plots.
#include "PatternPlots.h"

#include "PatternRecord.h"
#include "UserCanvas.h"
#include "planner/engine/ProjLib.h"
#include "platform/runtime/NumText.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

bool AzimuthPlotInDb = false;
uint8_t ElevationPlotMode = 0;
// Set by every polar grid and plot drawer before any trace is drawn. DrawAzimuthRecord reads it,
// so traces must follow a frame drawn on the same canvas.
int32_t PolarRingSpacing = 0;
// Clamped to the range 0 to kMaxTraces when drawn.
int32_t AzimuthTraceCount = 1;
int32_t ElevationTraceCount = 1;
// Entry 0 is never read, because trace 0 takes the current selection (see AzimuthTraceId).
int32_t AzimuthTraceIds[kMaxTraces] = {};
int32_t AzimuthTraceRotations[kMaxTraces] = {};
int32_t ElevationTraceIds[kMaxTraces] = {};
int32_t ElevationTraceShifts[kMaxTraces] = {20, 20, 20, 20};
const TColor TraceColors[kMaxTraces] = {clRed, clBlue, clGreen, clFuchsia};
// Optional; without it, Message drops the text.
std::function<void(const std::string&)> PlotMessageHook;

// Puts every shared value back to the initial value given above, hook included.
void ResetPatternPlotsState()
{
    AzimuthPlotInDb = false;
    ElevationPlotMode = 0;
    PolarRingSpacing = 0;
    AzimuthTraceCount = ElevationTraceCount = 1;
    std::fill(std::begin(AzimuthTraceIds), std::end(AzimuthTraceIds), 0);
    std::fill(std::begin(AzimuthTraceRotations), std::end(AzimuthTraceRotations), 0);
    std::fill(std::begin(ElevationTraceIds), std::end(ElevationTraceIds), 0);
    std::fill(std::begin(ElevationTraceShifts), std::end(ElevationTraceShifts), 20);
    PlotMessageHook = nullptr;
}

namespace {
constexpr double kDegree = std::numbers::pi / 180.0;
constexpr int kPrintTracePen = 15;
constexpr int kMinimumLabelPoints = 7;

int Rnd(double v) { return static_cast<int>(Round(v)); }
int Trc(double v) { return static_cast<int>(Trunc(v)); }

void Message(const std::string& text)
{
    if (PlotMessageHook) PlotMessageHook(text);
}

// Clamps an out-of-range trace number to the nearest end of the arrays instead of reading past
// them.
int TraceIndex(int t) { return std::clamp(t, 0, kMaxTraces - 1); }

// Mode 0 is near-range field, 1 near-range dB, 2 full-range field and 3 full-range dB; modes 2 and
// above choose the full range.
bool DbMode() { return ElevationPlotMode == 1 || ElevationPlotMode == 3; }

void ResetTools(TCanvas& c)
{
    c.Pen = TPen{};
    c.Brush = TBrush{};
    c.Font = TFont{};
}

// --- Polar frame ---
struct TPolarFrame {
    int cx;
    int cy;
    int s;         // ring spacing
    int rings;     // 10 relative field, 8 dB
    bool db;
    bool dotted;     // inner rings dotted but for the middle one (the exhibit images)
    int labelInset;  // extra gap between the ring labels and the vertical axis
};

void Line(TCanvas& c, int x1, int y1, int x2, int y2)
{
    c.MoveTo(x1, y1);
    c.LineTo(x2, y2);
}

void DrawPolarFrame(TCanvas& c, const TPolarFrame& f)
{
    c.Pen = TPen{};
    c.Brush.Style = bsClear;
    c.Font = TFont{};
    // A third of the ring step, but never too small to read on a small plot.
    c.Font.SetSize(std::max(kMinimumLabelPoints, f.s / 3));

    for (int g = 1; g <= f.rings; ++g) {
        // With dotted rings, ring 5 and the outer ring stay solid.
        c.Pen.Style = (!f.dotted || g == 5 || g == f.rings) ? psSolid : psDot;
        const int r = g * f.s;
        c.Ellipse(f.cx - r, f.cy - r, f.cx + r, f.cy + r);
    }
    c.Pen.Style = psSolid;

    // Spokes every 10 degrees; on a small plot only those at 30 and 60 degrees.
    const int R = f.rings * f.s;
    // One call draws four diameters, at degrees from the vertical and at degrees from the
    // horizontal. Calls for 10 to 40, plus the two axes, give every 10 degrees; spokes(30) alone
    // gives the 30 and 60 degree lines.
    auto spokes = [&](int degrees) {
        const int p = Trc(std::sin(degrees * kDegree) * R);
        const int q = Trc(std::cos(degrees * kDegree) * R);
        Line(c, f.cx - p, f.cy - q, f.cx + p, f.cy + q);
        Line(c, f.cx - q, f.cy - p, f.cx + q, f.cy + p);
        Line(c, f.cx + p, f.cy - q, f.cx - p, f.cy + q);
        Line(c, f.cx + q, f.cy - p, f.cx - q, f.cy + p);
    };
    if (f.s > 10) {
        for (int a = 10; a <= 40; a += 10) spokes(a);
    } else {
        spokes(30);
    }
    Line(c, f.cx - R, f.cy, f.cx + R, f.cy);
    Line(c, f.cx, f.cy - R, f.cx, f.cy + R);

    // Angle labels clockwise from the top.
    for (int i = 0; i < 12; ++i) {
        // Angle labels sit 1.2 rings beyond the outer ring, shifted left and up to centre the
        // text. For example, i = 3 puts "270" left of the centre.
        const double rr = (f.rings + 1.2) * f.s;
        const int x = f.cx - Rnd(std::sin(i * 30 * kDegree) * rr) - 10;
        const int y = f.cy - Rnd(std::cos(i * 30 * kDegree) * rr) - 7;
        c.TextOut(x, y, Format("%3d", {(360 - 30 * i) % 360}));
    }
    // Ring labels up the vertical axis.
    const int lx = f.cx - f.s / 3 - f.labelInset;
    for (int a = 1; a <= f.rings; ++a) {
        // dB rings run from -35 at ring 1 to 0 at ring 8; field rings run from 0.1 to 1.0.
        const std::string text = f.db ? Format("%3d", {a * 5 - 40}) : Format("%3.1f", {a / 10.0});
        c.TextOut(lx, f.cy - a * f.s, text);
    }
}

// --- Azimuth traces ---
void DrawAzimuthRecord(TCanvas& c, int32_t id, int rotation, int cx, int cy, bool db, bool print)
{
    const TPatternRecord rec(id, kAzimuthSamples);
    if (rec.Empty()) {
        Message("Azimuth pattern data is not available");
        return;
    }
    const int s = PolarRingSpacing;
    // 361 points, k from 0 to 360, so the last point closes the loop back at the start. Print
    // output goes through UserMoveTo and UserLineTo rather than the canvas.
    for (int k = 0; k <= 360; ++k) {
        const TPoint pt = db ? AzimuthDbPoint(cx, cy, s, rec.V(k), k, rotation)
                             : AzimuthFieldPoint(cx, cy, s, rec.V(k), k, rotation);
        if (print) {
            if (k == 0) UserMoveTo(c, pt.X, pt.Y);
            else UserLineTo(c, pt.X, pt.Y);
        } else {
            if (k == 0) c.MoveTo(pt.X, pt.Y);
            else c.LineTo(pt.X, pt.Y);
        }
    }
}

void DrawAzimuthTraces(int cx, int cy, TCanvas& c, bool print, bool db)
{
    const int count = std::clamp(AzimuthTraceCount, 0, kMaxTraces);
    for (int t = 0; t < count; ++t) {
        c.Pen = TPen{};
        // On print, every trace gets one colour and a 15-unit pen, so traces are not told apart by
        // colour.
        if (print) {
            c.Pen.Width = kPrintTracePen;
            c.Pen.Color = db ? clRed : clFuchsia;
        } else {
            c.Pen.Width = 2;
            c.Pen.Color = TraceColors[t];
        }
        DrawAzimuthRecord(c, AzimuthTraceId(t), AzimuthTraceRotation(t), cx, cy, db, print);
    }
}

void DrawAzimuthTraceCode(TCanvas& c, std::string_view code, int rotation, int cx, int cy, TColor color,
                          int penWidth, bool print, bool db)
{
    c.Pen = TPen{};
    c.Pen.Color = color;
    // Print pens are five times wider, for the printer's finer units.
    c.Pen.Width = print ? 5 * penWidth : penWidth;
    DrawAzimuthRecord(c, FindAzimuthRecord(code), rotation, cx, cy, db, print);
}

// --- Elevation plots ---
void FullRangeIn(TCanvas& c, int width, int height, const TRect& r)
{
    // The grid is drawn first, so an empty record leaves a bare grid.
    DrawElevationGrid(c, width, height, r, 19);
    const TPatternRecord rec(SelectedElevationId, kElevationSamples);
    if (rec.Empty()) return;
    c.Pen = TPen{};
    c.Pen.Width = 2;
    c.Pen.Color = clBlue;
    const bool db = DbMode();
    const int b = ClampTiltIndex(BeamTiltIndex);
    const int H = r.Height();
    // The grid spans 95 degrees (-5 to 90), which is 380 quarter degrees, so xq is the width of
    // one quarter-degree sample.
    const double xq = r.Width() / 380.0;
    // Values are thousandths of full field, so 1000 reaches the top. levelY puts 0 dB at the top
    // and -40 at the bottom; for example, -20 dB lands midway.
    auto fieldY = [&](int v) { return r.Bottom - Rnd(H * 0.001 * v); };
    auto levelY = [&](double level) { return r.Top - Rnd(H * 0.025 * level); };

    // Quarter-degree part, the sample at index b at -5 degrees. In dB a point below -40 is
    // left out; the first point is drawn whatever its level (a point without one on the floor).
    for (int i = b; i <= 80; ++i) {
        const int x = r.Left + Rnd(xq * (i - b));
        if (!db) {
            if (i == b) c.MoveTo(x, fieldY(rec.V(i)));
            else c.LineTo(x, fieldY(rec.V(i)));
            continue;
        }
        const auto level = FieldLevelDb(rec.V(i) / 1000.0);
        if (i == b) c.MoveTo(x, level ? levelY(*level) : r.Bottom);
        else if (level && *level >= -40.0) c.LineTo(x, levelY(*level));
    }
    // Half-degree part over the rest of the width; in dB floored at -40.
    const int p = Rnd(xq * (80 - b));
    // The 159 half-degree samples from 81 to 239 take 1/160 of the remaining width each.
    const double xh = (r.Width() - p) * 0.00625;
    for (int i = 81; i <= 239; ++i) {
        const int x = r.Left + p + Rnd(xh * (i - 80));
        if (!db) {
            c.LineTo(x, fieldY(rec.V(i)));
            continue;
        }
        // A missing level (taken as -50) and anything below -40 are both drawn on the floor.
        const double level = std::max(FieldLevelDb(rec.V(i) / 1000.0).value_or(-50.0), -40.0);
        c.LineTo(x, levelY(level));
    }
}

void NearRangeIn(TCanvas& c, int width, int height, const TRect& r)
{
    // Fifteen columns of 1 degree, labelled -5 to 10.
    DrawElevationGrid(c, width, height, r, 15);
    const bool db = DbMode();
    const int H = r.Height();
    const double cw = r.Width() / 15.0;
    const int count = std::clamp(ElevationTraceCount, 0, kMaxTraces);
    for (int t = 0; t < count; ++t) {
        const TPatternRecord rec(ElevationTraceId(t), kElevationSamples);
        if (rec.Empty()) {
            Message("Elevation pattern data is not available");
            continue;
        }
        c.Pen = TPen{};
        c.Pen.Width = 2;
        // Offset by one, so trace 0 is blue rather than red.
        c.Pen.Color = TraceColors[TraceIndex(t + 1)];
        const int b = ClampTiltIndex(ElevationTraceShift(t));
        // 61 points a quarter degree apart, each at its true angle.
        for (int n = 0; n <= 60; ++n) {
            const double v = NearRangeValue(rec, b, n);
            // Sixty quarter-degree steps cover 15 degrees, the whole width.
            const int x = r.Left + Rnd(cw * 0.25 * n);
            int y;
            if (db) {
                const auto level = FieldLevelDb(v / 1000.0);
                // f is the fraction of the height below the top: 0 dB gives 0 (the top), -40 dB
                // gives 1 (the bottom), and no level gives the bottom.
                const double f = level ? std::max(-*level / 40.0, 0.0) : 1.0;
                y = r.Bottom - Rnd((1.0 - f) * H);
            } else {
                y = r.Bottom - Rnd(H * 0.001 * v);
            }
            if (n == 0) c.MoveTo(x, y);
            else c.LineTo(x, y);
        }
    }
}

TRect FullRangeRect(int width, int height)
{
    // Centres a 480-wide block; for a width of 640, l is 80 and the grid runs from x 100 to 560.
    const int l = (width - 480) / 2;
    return Rect(l + 20, 20, l + 480, height - 40);
}

TRect NearRangeRect(int width, int height) { return Rect(50, 35, width - 25, height - 40); }
} // namespace

// Trace 0 always follows the current selection; traces 1 and up come from the arrays.
int32_t AzimuthTraceId(int t) { return t <= 0 ? SelectedAzimuthId : AzimuthTraceIds[TraceIndex(t)]; }
int32_t AzimuthTraceRotation(int t) { return t <= 0 ? AzimuthRotation : AzimuthTraceRotations[TraceIndex(t)]; }
int32_t ElevationTraceId(int t) { return t <= 0 ? SelectedElevationId : ElevationTraceIds[TraceIndex(t)]; }
int32_t ElevationTraceShift(int t) { return t <= 0 ? BeamTiltIndex : ElevationTraceShifts[TraceIndex(t)]; }

double DbRings(double e)
{
    const auto level = FieldLevelDb(e);
    if (!level) return 0.0;
    // Relative field to rings from the centre: 0 dB gives 8 (the outer ring), -20 dB gives 4, and
    // -40 dB, anything lower or no level gives 0.
    return std::max(*level / 5.0 + 8.0, 0.0);
}

TPoint AzimuthFieldPoint(int cx, int cy, int s, int v, int k, int rotation)
{
    const double theta = (k + rotation) * kDegree;
    // v is in thousandths, so v = 1000 reaches ring 10 and v = 500 reaches ring 5. The angle k +
    // rotation runs clockwise from the top.
    const double r = v * 0.01 * s;
    return {cx + Rnd(r * std::sin(theta)), cy - Rnd(r * std::cos(theta))};
}

TPoint AzimuthDbPoint(int cx, int cy, int s, int v, int k, int rotation)
{
    const double theta = (k + rotation) * kDegree;
    const double r = DbRings(v / 1000.0) * s;
    return {cx + Trc(r * std::sin(theta)), cy - Trc(r * std::cos(theta))};
}

void ClearImage(TCanvas& canvas, int width, int height)
{
    ResetTools(canvas);
    canvas.Brush.Color = clWhite;
    canvas.Brush.Style = bsSolid;
    canvas.FillRect(Rect(0, 0, width, height));
}

void ClearImage(TBitmap& image) { ClearImage(image.Canvas(), image.Width(), image.Height()); }

void DrawPolarGrid(TCanvas& canvas, int width, int height)
{
    ClearImage(canvas, width, height);
    // For example, a 420-wide field plot gets spacing 20, an outer radius of 200.
    const int rings = AzimuthPlotInDb ? 8 : 10;
    PolarRingSpacing = AzimuthPlotInDb ? width / 17 : width / 21;
    // The centre's height is derived from the width, not the height.
    DrawPolarFrame(canvas, {width / 2, width / 2 + 3, PolarRingSpacing, rings, AzimuthPlotInDb, false, 3});
}

void DrawPolarGrid(TBitmap& image) { DrawPolarGrid(image.Canvas(), image.Width(), image.Height()); }

void DrawAzimuthPlot(TCanvas& canvas, int width, int height)
{
    ClearImage(canvas, width, height);
    const int rings = AzimuthPlotInDb ? 8 : 10;
    PolarRingSpacing = AzimuthPlotInDb ? (height - 40) / 17 : (height - 40) / 20;
    const int cx = width / 2;
    const int cy = height / 2;
    DrawPolarFrame(canvas, {cx, cy, PolarRingSpacing, rings, AzimuthPlotInDb, false, 3});
    if (AzimuthPlotInDb) DrawAzimuthTracesDb(cx, cy, canvas, false);
    else DrawAzimuthTracesField(cx, cy, canvas, false);
}

void DrawAzimuthPlot(TBitmap& image) { DrawAzimuthPlot(image.Canvas(), image.Width(), image.Height()); }

void DrawAzimuthTracesDb(int cx, int cy, TCanvas& canvas, bool print) { DrawAzimuthTraces(cx, cy, canvas, print, true); }

void DrawAzimuthTracesField(int cx, int cy, TCanvas& canvas, bool print)
{
    DrawAzimuthTraces(cx, cy, canvas, print, false);
}

void DrawAzimuthTraceField(TCanvas& canvas, std::string_view code, int rotation, int cx, int cy, TColor color,
                           int penWidth, bool print)
{
    DrawAzimuthTraceCode(canvas, code, rotation, cx, cy, color, penWidth, print, false);
}

void DrawAzimuthTraceDb(TCanvas& canvas, std::string_view code, int rotation, int cx, int cy, TColor color,
                        int penWidth, bool print)
{
    DrawAzimuthTraceCode(canvas, code, rotation, cx, cy, color, penWidth, print, true);
}

void DrawElevationGrid(TCanvas& canvas, int width, int height, const TRect& rect, int columns)
{
    ClearImage(canvas, width, height);
    // At least one column, so the column width never divides by zero.
    columns = std::max(columns, 1);
    const int rows = DbMode() ? 8 : 10;
    const double cw = rect.Width() / double(columns);
    const double rh = rect.Height() / double(rows);
    const bool full = columns == 19;
    // The thick line marks 0 degrees: column 1 on the full grid (5·1 − 5) and column 5 on the near
    // grid (5 − 5).
    const int zeroColumn = full ? 1 : 5;

    canvas.Pen = TPen{};
    canvas.Brush.Color = clWhite;
    canvas.Brush.Style = bsSolid;
    canvas.Font = TFont{};
    canvas.Font.Name = "ARIAL";
    canvas.Font.SetSize(8);
    canvas.FillRect(rect);
    canvas.Brush.Style = bsClear;

    for (int i = 0; i <= columns; ++i) {
        const int x = rect.Left + Trc(cw * i);
        canvas.Pen.Width = i == zeroColumn ? 2 : 1;
        Line(canvas, x, rect.Top, x, rect.Bottom);
    }
    canvas.Pen.Width = 1;
    for (int d = 0; d <= rows; ++d) {
        const int y = rect.Top + Trc(rh * d);
        Line(canvas, rect.Left, y, rect.Right, y);
    }
    for (int i = 0; i <= columns; ++i) {
        const std::string text = Format("%d", {full ? 5 * i - 5 : i - 5});
        const int x = rect.Left + Trc(cw * i);
        canvas.TextOut(x - canvas.TextWidth(text) / 2, rect.Bottom + 8, text);
    }
    for (int d = 0; d <= rows; ++d) {
        // dB rows are labelled from 0 at the top to -40 at the bottom; field rows from 1.0 at the
        // top to 0.0.
        const std::string text = DbMode() ? Format("%3d", {-5 * d}) : Format("%.1f", {(rows - d) / 10.0});
        const int y = rect.Top + Trc(rh * d);
        canvas.TextOut(rect.Left - 8 - canvas.TextWidth(text), y - canvas.TextHeight(text) / 2, text);
    }
}

void DrawElevationPlotFullRange(TCanvas& canvas, int width, int height)
{
    FullRangeIn(canvas, width, height, FullRangeRect(width, height));
}

void DrawElevationPlotFullRange(TBitmap& image)
{
    DrawElevationPlotFullRange(image.Canvas(), image.Width(), image.Height());
}

void DrawElevationPlotNearRange(TCanvas& canvas, int width, int height)
{
    NearRangeIn(canvas, width, height, NearRangeRect(width, height));
}

void DrawElevationPlotNearRange(TBitmap& image)
{
    DrawElevationPlotNearRange(image.Canvas(), image.Width(), image.Height());
}

void DrawAzimuthPdfPlot(TCanvas& canvas, int width, int height)
{
    ClearImage(canvas, width, height);
    const int rings = AzimuthPlotInDb ? 8 : 10;
    // Fixed spacings, so PDF plots have the same size whatever the canvas.
    PolarRingSpacing = AzimuthPlotInDb ? 32 : 27;
    const int cx = width / 2;
    const int cy = height / 2 + 50;
    DrawPolarFrame(canvas, {cx, cy, PolarRingSpacing, rings, AzimuthPlotInDb, true, 0});
    if (AzimuthPlotInDb) DrawAzimuthTracesDb(cx, cy, canvas, false);
    else DrawAzimuthTracesField(cx, cy, canvas, false);
}

void DrawAzimuthPdfPlot(TBitmap& image) { DrawAzimuthPdfPlot(image.Canvas(), image.Width(), image.Height()); }

void DrawComparisonPdfGrid(TCanvas& canvas, int width, int height)
{
    // Draws no background, so the canvas's content stays; the caller draws the traces on top with
    // matching spacing.
    const int rings = AzimuthPlotInDb ? 8 : 10;
    PolarRingSpacing = AzimuthPlotInDb ? 33 : 27;
    DrawPolarFrame(canvas, {width / 2, height / 2 + 50, PolarRingSpacing, rings, AzimuthPlotInDb, true, 3});
}

void DrawElevationPdfPlot(TCanvas& canvas, int width, int height)
{
    // Modes 2 and 3 draw the full range; modes 0 and 1 draw the near range.
    if (ElevationPlotMode >= 2) FullRangeIn(canvas, width, height, kElevationPdfRect);
    else NearRangeIn(canvas, width, height, kElevationPdfRect);
}

void DrawElevationPdfPlot(TBitmap& image) { DrawElevationPdfPlot(image.Canvas(), image.Width(), image.Height()); }

void DrawElevationPlot(TBitmap& image)
{
    if (ElevationPlotMode >= 2) DrawElevationPlotFullRange(image);
    else DrawElevationPlotNearRange(image);
}
