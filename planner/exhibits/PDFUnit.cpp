/*
 * Draws the PDF exhibit pages onto a canvas in image pixels: the elevation and azimuth pattern
 * pages, the comparison page's title block and the system summary page. The pattern pages share
 * one routine that draws the frame, the data box, the exhibit box and the logo, plus one footer
 * routine. Each page then adds right-aligned labels and values in fixed columns. The figures come
 * from global objects (Sys, Ant, TLine) and the pattern PDF texts. The power figures on the system
 * page all come from one power balance.
 */
#include "planner/exhibits/PDFUnit.h"

#include "planner/exhibits/Exhibits.h"
#include "planner/engine/PowerBalance.h"
#include "planner/engine/ProjLib.h"
#include "planner/engine/TitleBlock.h"
#include "platform/runtime/NumText.h"

#include <cmath>
#include <optional>

void DrawLabelRight(TCanvas& c, const std::string& text, const TRect& r)
{
    const TBrushStyle keep = c.Brush.Style;
    c.Brush.Style = bsClear;
    c.TextRect(r, r.Right - c.TextWidth(text), r.Top, text);
    c.Brush.Style = keep;
}

namespace {

// An identifier of ten blanks counts as none, and the exhibit box is then left off.
bool HasExhibitId() { return ExhibitId != std::string(10, ' '); }

// A zero date prints as empty text rather than as a formatted date.
std::string ShortDate(TDateTime d) { return d == 0 ? std::string() : DateToStr(d); }

std::string Cut(const std::string& s, int n) { return LeftChars(s, static_cast<std::size_t>(n)); }

void Line(TCanvas& c, int x1, int y1, int x2, int y2)
{
    c.MoveTo(x1, y1);
    c.LineTo(x2, y2);
}

// The colour is reset to black on every call, and a call that passes no style clears any bold or
// underline left by an earlier one.
void Font(TCanvas& c, const char* name, int points, TFontStyles style = {})
{
    c.Font.Name = name;
    c.Font.SetSize(points);
    c.Font.Style = style;
    c.Font.Color = clBlack;
}

void BlackPen(TCanvas& c, int width)
{
    c.Pen.Color = clBlack;
    c.Pen.Style = psSolid;
    c.Pen.Width = width;
}

void StretchPicture(TCanvas& c, const char* name, const TRect& r)
{
    // A picture that ExhibitBitmap does not return is simply not drawn.
    if (TBitmap* b = ExhibitBitmap(name)) c.StretchDraw(r, *b);
}

std::string Fixed(double v, int decimals) { return FloatToStrF(v, TFloatFormat::ffFixed, 15, decimals); }

// A missing value shows as on the printed exhibit.
std::string Value(std::optional<double> v, int decimals)
{
    // Both an empty optional and a non-finite number (NaN or infinity) print as "---";
    // Value(3.14159, 2) gives "3.14".
    return v && std::isfinite(*v) ? Fixed(*v, decimals) : std::string("---");
}

// --- Pattern pages ---------------------------------------------------------------------------

// Where a page puts the exhibit identifier: a box standing open on the page's frame (its
// foot is Bottom) and the caption's top left corner.
struct TExhibitBoxPlace {
    int Left, Top, Right, Bottom;
    const char* FontName;
    int CaptionX, CaptionY;
};
// The pattern box's foot (y 50) lies on the pattern frame's top line, so that line closes the box.
constexpr TExhibitBoxPlace kPatternExhibitBox{500, 25, 749, 50, "MS Sans Serif", 515, 28};
constexpr TExhibitBoxPlace kSystemExhibitBox{524, 53, 764, 83, "Arial", 530, 58};

// The identifier's box and caption; nothing without an identifier.
void DrawExhibitIdBox(TCanvas& c, const TExhibitBoxPlace& p)
{
    if (!HasExhibitId()) return;
    // Only three sides are drawn; the frame below supplies the fourth.
    c.MoveTo(p.Left, p.Bottom);
    c.LineTo(p.Left, p.Top);
    c.LineTo(p.Right, p.Top);
    c.LineTo(p.Right, p.Bottom);
    Font(c, p.FontName, 12, {fsBold});
    c.TextOut(p.CaptionX, p.CaptionY, "Exhibit: " + ExhibitId.str());
}

// The page frame with the footer's lines.
void DrawPageFrame(TCanvas& c)
{
    Font(c, "MS Sans Serif", 8);
    c.Brush.Style = bsClear;
    BlackPen(c, 3);
    // The frame spans x 50..750 and y 50..900. The footer band starts at y 850, and the line at x
    // 400 splits it into the maker's block on the left and the proposal's block on the right.
    c.Rectangle(50, 50, 750, 900);
    Line(c, 50, 850, 749, 850);
    Line(c, 400, 850, 400, 899);
}

// Frame, data box, exhibit box and logo; `boxBottom` is the data box's lower edge.
void DrawPatternFrame(TCanvas& c, int boxBottom, bool blankBox)
{
    DrawPageFrame(c);
    // The data box's left edge runs from the frame's top at x 500 down to boxBottom, then across
    // to the frame's right edge. The elevation page passes 240 and the azimuth page 220.
    c.MoveTo(500, 50);
    c.LineTo(500, boxBottom);
    c.LineTo(749, boxBottom);
    if (blankBox) {
        // The plot may run under the data block.
        c.Brush.Style = bsSolid;
        c.Brush.Color = clWhite;
        // The fill stays inside the box's lines and the frame's stroke, so only what was drawn
        // under the data block is erased.
        c.FillRect(Rect(502, 55, 740, 239));
        // The brush goes back to clear so that the rows drawn next have no background fill.
        c.Brush.Style = bsClear;
    }
    DrawExhibitIdBox(c, kPatternExhibitBox);
    StretchPicture(c, "REDBELVOR", Rect(550, 60, 685, 102));
}

// A data row: the label right-aligned before x 580, the value from x 585.
void Row(TCanvas& c, int top, const std::string& label, const std::string& value = {})
{
    DrawLabelRight(c, label, Rect(505, top, 580, top + 17));
    // An empty value draws nothing, so a row can be a heading whose columns are drawn separately.
    if (!value.empty()) c.TextOut(585, top, value);
}

void DrawPatternFooter(TCanvas& c)
{
    Font(c, "MS Sans Serif", 8);
    c.Brush.Style = bsClear;
    c.TextOut(145, 855, kMakerName);
    c.TextOut(145, 868, kMakerAddress1);
    c.TextOut(145, 881, kMakerAddress2);
    // Cut keeps each field inside its column, ahead of the next column at x 600 or the frame's
    // edge.
    c.TextOut(410, 855, Cut("Company: " + CompanyName, 29));
    c.TextOut(600, 855, "Date: " + ShortDate(ProposalDate));
    c.TextOut(410, 868, Cut("Site: " + SiteName, 26));
    c.TextOut(600, 868, Cut("Author: " + AuthorName, 23));
    c.TextOut(410, 881, Cut("Proposal Number: " + ProposalNumber, 37));
}

std::string ChannelText() { return IntToStr(Sys().GetChannel()); }

}  // namespace

void DrawElevationExhibitPage(TCanvas& c)
{
    DrawPatternFrame(c, 240, true);
    const TElevationPdfText& t = ElevationPdfText;
    Font(c, "MS Sans Serif", 8);
    Row(c, 101, "Type:", Ant().HElName);
    // "Numeric" and "dBd" head the columns 581..660 and 661..715; the gain rows below reuse the
    // same rectangles, so their figures line up under the headings.
    Row(c, 116, "Directivity:");
    DrawLabelRight(c, "Numeric", Rect(581, 116, 660, 137));
    DrawLabelRight(c, "dBd", Rect(661, 116, 715, 134));
    Row(c, 134, "Main Lobe:");
    DrawLabelRight(c, t.MainLobeGain, Rect(581, 134, 660, 150));
    DrawLabelRight(c, t.MainLobeGainDb, Rect(661, 134, 715, 150));
    Row(c, 150, "Horizontal:");
    DrawLabelRight(c, t.HorizontalGain, Rect(581, 150, 660, 167));
    DrawLabelRight(c, t.HorizontalGainDb, Rect(661, 150, 715, 167));
    Row(c, 167, "Beam Tilt:", t.BeamTiltText);
    Row(c, 184, "Beam Width:", t.BeamWidthText + " degrees");
    Row(c, 201, "Channel:", ChannelText());
    Row(c, 220, "Plot Type:", t.PlotType);
    DrawPatternFooter(c);
}

void DrawAzimuthExhibitPage(TCanvas& c)
{
    DrawPatternFrame(c, 220, false);
    const TAzimuthPdfText& t = AzimuthPdfText;
    // Runs before VAzTypeName and HAzTypeName are read in the next row.
    BuildPatternTypeNames();
    Font(c, "MS Sans Serif", 8);
    // ShowVerticalPattern chooses which pattern's type name is shown.
    Row(c, 101, "Type:", ShowVerticalPattern ? VAzTypeName.str() : HAzTypeName.str());
    Row(c, 116, "Gain:");
    // The numeric gain ends at x 625, and its dB form follows in parentheses in the right-hand
    // column.
    DrawLabelRight(c, t.NumericGain, Rect(581, 116, 625, 137));
    DrawLabelRight(c, "(" + t.PowerGainDb + " dB)", Rect(661, 116, 715, 134));
    Row(c, 134, "Polarization:", t.Polarization);
    Row(c, 150, "Channel:", ChannelText());
    Row(c, 167, "Plot Type:", t.PlotType);
    Row(c, 184, "Rotation Angle:", t.RotationAngle + " degrees");
    DrawPatternFooter(c);
}

void DrawComparisonPdfTitleBlock(TCanvas& c)
{
    DrawPageFrame(c);
    // There is no data box here, so the logo sits 40 pixels lower than on the pattern pages.
    StretchPicture(c, "REDBELVOR", Rect(550, 100, 685, 142));
    DrawPatternFooter(c);
}

// --- System page -------------------------------------------------------------------------------

void DrawSystemExhibitPage(TCanvas& c)
{
    const TSysObj& sys = Sys();
    const TAntObj& ant = Ant();
    const TTLineObj& line = TLine();

    // Frame, logo, exhibit box, the lying run of line and the footer.
    BlackPen(c, 3);
    c.Brush.Style = bsClear;
    // This frame (x 45..765, y 85..900) is taller and wider than the pattern frame, and the logo
    // and exhibit box sit above its top.
    c.Rectangle(45, 85, 765, 900);
    StretchPicture(c, "REDBELVOR", Rect(350, 20, 485, 62));
    DrawExhibitIdBox(c, kSystemExhibitBox);
    // The horizontal run ends at y 705. The vertical run drawn last spans y 150..665, which meets
    // this picture's top edge.
    StretchPicture(c, "TLINE_H", Rect(255, 665, 735, 705));
    Line(c, 45, 855, 764, 855);
    Line(c, 405, 855, 405, 898);
    Font(c, "Arial", 8);
    c.TextOut(155, 859, kMakerName);
    c.TextOut(155, 872, kMakerAddress1);
    c.TextOut(155, 883, kMakerAddress2);
    c.TextOut(410, 859, Cut("Company:  " + CompanyName, 30));
    c.TextOut(625, 859, "Date:  " + ShortDate(ProposalDate));
    c.TextOut(625, 872, Cut("Author:  " + AuthorName, 24));
    // Unlike the company and author, the site and proposal number are not cut.
    c.TextOut(410, 872, "Site:  " + SiteName);
    c.TextOut(410, 883, "Proposal Number:  " + ProposalNumber);

    // Transmitter power.
    // The figures as the system page shows them.
    const TPowerBalance b = SystemPowerBalance();
    // The box fields and the shown levels are both derived from the same balance b, so the power
    // box and the ERP column agree.
    const TPowerBoxFields power = SystemPowerBoxFields(b);
    const TShownLevels levels = ShownLevels(b);
    Font(c, "ARIAL", 12);
    BlackPen(c, 5);
    // The power box is drawn with a 5-pixel pen, and the pen returns to 3 straight after.
    c.Rectangle(50, 635, 253, 735);
    BlackPen(c, 3);
    c.TextOut(75, 615, power.Caption);
    c.TextOut(110, 650, "kW:");
    DrawLabelRight(c, Value(power.Kw, 2), Rect(140, 650, 210, 670));
    Font(c, "ARIAL", 10);
    c.TextOut(power.Analog ? 85 : 100, 675, power.Standard);
    Font(c, "ARIAL", 12);
    c.TextOut(108, 700, "dBk:");
    DrawLabelRight(c, Value(power.Dbk, 2), Rect(140, 700, 210, 720));

    // Line and site.
    c.TextOut(260, 710, "Transmission Line: " + line.LineName);
    c.TextOut(260, 730,
              "Vertical: " + IntToStr(line.VerticalLength) + " ft.     Horizontal: " + IntToStr(line.HorizontalLength) +
                  " ft.");
    const std::array<TSiteField, 7> site = SystemSiteFields();
    for (int i = 0; i < 7; ++i) {
        // The seven rows are 28 pixels apart, so the last (i = 6) is at y 353.
        c.TextOut(55, 185 + 28 * i, site[i].Caption);
        c.TextOut(180, 185 + 28 * i, site[i].Value);
    }

    // ERP and the chain behind it: the label ends at x 500, the horizontal value in
    // (505, 580), the vertical one in (582, 665).
    c.TextOut(520, 130, "Signal Polarization");
    DrawLabelRight(c, "Effective Radiated Power (ERP)", Rect(260, 160, 500, 180));
    c.Font.Style = {fsUnderline};
    c.TextOut(510, 160, "Horizontal");
    c.TextOut(612, 160, "Vertical");
    c.Font.Style = {};
    // Labels are right-aligned against x 500. A larger left edge, as the headings pass, only
    // narrows the clipping.
    auto label = [&](int top, const std::string& text, int left = 260) {
        DrawLabelRight(c, text, Rect(left, top, 500, top + 20));
    };
    auto horizontal = [&](int top, const std::string& text) { DrawLabelRight(c, text, Rect(505, top, 580, top + 20)); };
    auto vertical = [&](int top, const std::string& text) { DrawLabelRight(c, text, Rect(582, top, 665, top + 20)); };

    const double gh = b.HGain;
    const double gv = b.VGain;
    const bool ell = ant.Elliptical == 1;

    label(190, "kW:");
    horizontal(190, Value(sys.ERPH, 0));
    vertical(190, Value(sys.ERPV, 0));
    // A gain of nothing has no level, and radiates nothing: neither has a dB figure.
    label(225, "dBk:");
    horizontal(225, Value(levels.HErp, 2));
    // The vertical dBk figure is shown only when the antenna is elliptical; otherwise it prints
    // "---".
    DrawLabelRight(c, Value(ell ? levels.VErp : std::nullopt, 2), Rect(585, 225, 665, 245));
    DrawLabelRight(c, "Vertical / Horizontal ratio:", Rect(390, 260, 580, 280));
    vertical(260, Value(ant.VerticalPercent, 0));
    label(300, "Antenna Power Gain", 350);
    label(330, "Ratio:");
    horizontal(330, Value(gh, 2));
    vertical(330, Value(gv, 2));
    label(365, "dBd:");
    horizontal(365, Value(levels.HGain, 2));
    vertical(365, Value(levels.VGain, 2));
    label(410, "Antenna Input", 390);
    label(440, "kW:");
    horizontal(440, Value(b.InputKw, 2));
    label(475, "dBk:");
    horizontal(475, Value(levels.Input, 2));
    label(510, "Transmission Line Loss", 300);
    label(550, "kW:");
    horizontal(550, Value(b.LossKw, 2));
    label(585, "dB:");
    horizontal(585, Value(b.LossDb, 2));
    label(620, "Efficiency(%):", 390);
    // The efficiency is shown with one decimal, unlike the two used for the other figures.
    horizontal(620, Value(b.EfficiencyPercent, 1));

    StretchPicture(c, "TLINE_V", Rect(685, 150, 730, 665));
}
