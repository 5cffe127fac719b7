/*
 * Implements how each kind of band label decides whether it prints, measures the space it needs
 * and draws itself onto the page canvas at the band's current origin. The Done flag and the
 * LabelPrintWhen handler, asked through CanPrint, decide whether a label still prints. StartPrint
 * resets a label for one band print; SpaceNeeded and PrintSlice then answer and draw one slice at
 * a time, or Print draws the whole label at once. Text labels lay out their text in a TRpxMemo,
 * and when stretching they carry LinesPrinted and FirstSlice from one slice to the next. Image
 * labels reload their picture on each ask, and vertical dividers refit themselves to the band's
 * height before they print.
 */
#include "DaxReport.h"

#include "report/output/RpxPicture.h"

#include <algorithm>
#include <climits>

namespace {

// Every fill in this file ends by restoring this clear-style brush.
constexpr TRpxBrush kClearBrush{DaxColor::White, rbsClear};

// A label's text without its variable: caption, first line, or the design text.
std::string FallbackText(TDaxTVLabel& l)
{
    // The caption wins over Lines, and only the first of the Lines is used here, where PrepareText
    // joins all of them.
    if (!l.Caption.empty()) return l.Caption;
    if (l.Lines.Count() > 0) return l.Lines.Strings(0);
    return l.GetDesignText();
}

// Types with no printable value; GetPrintText shows the design text for them instead.
bool NoValueType(TDaxDataTypes t) { return t == dtypeBlob || t == dtypeMemo || t == dtypeGraphic; }

} // namespace

// ---- TDaxLabel ------------------------------------------------------------------------------

TDaxLabel::~TDaxLabel()
{
    // Undoes the band registration, just as ParentChanged does when the label leaves a band.
    if (auto* b = Band()) b->UnregisterLabel(this);
}

// Null when the parent is not a band, and Page is then null as well.
TDaxBand* TDaxLabel::Band() const { return dynamic_cast<TDaxBand*>(Parent()); }

TDaxReportPage* TDaxLabel::Page() const
{
    auto* b = Band();
    return b ? b->Page() : nullptr;
}

void TDaxLabel::ValidateParent(TDaxComponent* parent)
{
    TDaxComponent::ValidateParent(parent);
    // Only a band, or no parent at all, may hold a label; the base validation runs first.
    if (parent && !dynamic_cast<TDaxBand*>(parent)) throw EInvalidOperation("Control '" + Name() + "' has no parent window");
}

void TDaxLabel::ParentChanged(TDaxComponent* oldParent)
{
    // Registration follows the parent: the old band drops the label before the new band adds it.
    if (auto* b = dynamic_cast<TDaxBand*>(oldParent)) b->UnregisterLabel(this);
    if (auto* b = Band()) b->RegisterLabel(this);
}

void TDaxLabel::SetWrapText(bool v)
{
    WrapText = v;
    // While loading, the stored Stretch value is kept; otherwise turning wrap on also turns
    // Stretch on.
    if (v && !Loading()) Stretch = true;
}

void TDaxLabel::SetShade(TRpxShadePercent v)
{
    Shade = v;
    // Any shade makes the label opaque, because DrawBackground ignores the shade of a transparent
    // label.
    if (v != spNone) Transparent = false;
}

bool TDaxLabel::CanPrint()
{
    if (Done) return false;
    if (!LabelPrintWhen) return true;
    // With a handler, the label prints only if the handler sets the result to true.
    bool result = false;
    try {
        LabelPrintWhen(*this, result);
    } catch (...) {
        return false;   // a failing condition counts as a refusal and is not reported
    }
    return result;
}

TRpxRect TDaxLabel::PageRect(const TDaxReportPage& page, TDaxPixels height) const
{
    // For example, XPos 50, YPos 200, Left 10, Top 5, Width 65 and height 17 give {60, 205, 125,
    // 222}.
    const int l = page.XPos + Left, t = page.YPos + Top;
    return {l, t, l + Width, t + height};
}

void TDaxLabel::Print(TDaxReportPage& page, TDaxPixels height)
{
    (void)height;
    // The height argument is ignored: the label draws at its own Height. Done is cleared first so
    // that CanPrint can answer.
    Done = false;
    if (CanPrint()) {
        FireBefore();
        DrawLabel(page.Canvas(), PageRect(page, Height), Height);
        FireAfter();
    }
    Done = true;
}

bool TDaxLabel::BeginPrint()
{
    // Done is what the previous band print left behind; CanPrint refuses a done label, so
    // it is cleared before the new print asks.
    Done = false;
    Done = !CanPrint();
    return !Done;
}

void TDaxLabel::StartPrint() { BeginPrint(); }

// The label's bottom within the band, whatever the room; 0 when it refuses to print.
TDaxPixels TDaxLabel::SpaceNeeded(TDaxReportPage&, TDaxPixels) { return CanPrint() ? Top + Height : 0; }

TDaxPixels TDaxLabel::PrintSlice(TDaxReportPage& page, TDaxPixels, TDaxPixels sliceHeight)
{
    int result = 0;
    if (CanPrint()) {
        Print(page, sliceHeight);
        result = Top + Height;
    }
    // Set whether or not the label printed, so that a later slice of the same band print skips it.
    Done = true;
    return result;
}

void TDaxLabel::AnchorOf(const TRpxRect& r, int& x, int& y) const
{
    switch (AlignHorizontal) {
    case laLeft: x = r.Left + BorderMargin; break;
    case laCenter: x = r.Left + Width / 2; break;
    case laRight: x = r.Left + Width - BorderMargin; break;
    }
    switch (AlignVertical) {
    case laTop: y = r.Top + BorderMargin; break;
    case laMiddle: y = r.Top + Height / 2; break;
    case laBottom: y = r.Top + Height - BorderMargin; break;
    }
}

uint16_t TDaxLabel::AlignFlags() const
{
    // One table for each axis, indexed by the enum's ordinal value; the two entries are added to
    // give the canvas text-alignment flags.
    static constexpr uint16_t v[] = {0, 24, 8}, h[] = {0, 6, 2};
    return static_cast<uint16_t>(v[AlignVertical] + h[AlignHorizontal]);
}

bool TDaxLabel::Clipped() const
{
    // ctClip always clips and any other explicit type never does; ctDefault follows the page's
    // ClipLabels, and with no page the text is not clipped.
    if (ClipType == ctClip) return true;
    if (ClipType != ctDefault) return false;
    auto* p = Page();
    return p && p->ClipLabels;
}

void TDaxLabel::DrawBackground(TRpxCanvas& c, const TRpxRect& r) const
{
    // A transparent label fills nothing and only leaves the brush clear.
    if (Transparent) {
        c.SetBrush(kClearBrush);
        return;
    }
    if (Shade != spNone) {
        // A shade is drawn over a white fill, not over Color.
        c.SetBrush(TRpxBrush{DaxColor::White, rbsSolid});
        c.FillRect(r);
        c.ShadeRect(r, Shade);
    } else {
        c.SetBrush(TRpxBrush{Color, rbsSolid});
        c.FillRect(r);
    }
    c.SetBrush(kClearBrush);
}

void TDaxLabel::DrawText(TRpxCanvas& c, const TRpxRect& r, const std::string& text)
{
    DrawBackground(c, r);
    // The font is set only when it differs from the canvas's current one.
    if (!(c.Font() == Font)) c.SetFont(Font);
    c.SetTextAlign(AlignFlags());
    c.SetFontAngle(RotateFont);
    int x = 0, y = 0;
    AnchorOf(r, x, y);
    // Clipped text is cut to r; unclipped text may run past the label's edges.
    if (Clipped())
        c.TextRect(r, x, y, text);
    else
        c.TextOut(x, y, text);
    DrawBorder(c, r, BorderType, DesignPaint);
}

void TDaxLabel::DrawLabel(TRpxCanvas& canvas, const TRpxRect& r, TDaxPixels)
{
    DrawText(canvas, r, GetPrintText());
}

void DrawBorder(TRpxCanvas& c, const TRpxRect& r, TDaxBorderType type, bool design)
{
    // In design paint, a label without a single border gets a dotted outline; a single border is
    // drawn solid below instead.
    if (design && type != btSingle) {
        c.SetPen(TRpxPen{DaxColor::Black, rpsDot, 1, rpmCopy});
        c.SetBrush(kClearBrush);
        c.MoveTo(r.Left, r.Top);
        c.LineTo(r.Right, r.Top);
        c.LineTo(r.Right, r.Bottom);
        c.LineTo(r.Left, r.Bottom);
        c.LineTo(r.Left, r.Top);
    }
    if (type == btSingle || type == btUnderLine) {
        c.SetBrush(TRpxBrush{DaxColor::Black, rbsSolid});
        if (type == btSingle) {
            // Each edge is a filled 1-pixel rectangle; Right + 1 takes in the right column. For r
            // {60, 205, 125, 222}, the top edge covers x 60 to 125.
            c.FillRect({r.Left, r.Top, r.Right + 1, r.Top + 1});
            c.FillRect({r.Right, r.Top, r.Right + 1, r.Bottom});
            c.FillRect({r.Left, r.Top, r.Left + 1, r.Bottom});
        }
        // The bottom edge is drawn for both the single and the underline border.
        c.FillRect({r.Left, r.Bottom, r.Right + 1, r.Bottom + 1});
    }
    c.SetBrush(kClearBrush);
}

// ---- text labels --------------------------------------------------------------------------------

TDaxTVLabel::TDaxTVLabel(TDaxComponent* owner) : TDaxLabel(owner), DataFormat(this)
{
    Color = DaxColor::White;
}

std::string TDaxTVLabel::GetPrintText()
{
    if (TDaxVar* v = Variable()) {
        // Before any values exist, or while designing, values are created on demand; a value that
        // is missing or unprintable shows the design text.
        if (Designing() || !v->ValuesCreated) {
            if (!v->ValuesCreated) v->CreateValues();
            if (v->HasData() && !NoValueType(v->GetDataType())) return v->FormatText(DataFormat);
            return GetDesignText();
        }
        return v->FormatText(DataFormat);
    }
    return FallbackText(*this);
}

void TDaxTVLabel::PrepareText()
{
    auto* page = Page();
    // Falls back to 96 pixels per inch when there is no page.
    Memo.PixelsPerInch = page ? page->PixelsPerInch() : 96;
    Memo.PlainText = page && page->PageSetup.TextDriverCompatibility;
    Memo.SetFont(Font);
    // The text width excludes both margins: Width 65 with margin 2 gives 61.
    Memo.Width = Width - 2 * BorderMargin;
    Memo.WordWrap = WrapText;
    Memo.LineSpacing = WrapHeightPercent;
    Memo.SkipBlankLines = SuppressBlankLines;
    Memo.TrimBlankEnds = SuppressWhiteSpace;
    // JustifyMemo overrides AlignHorizontal.
    Memo.Alignment = JustifyMemo ? 3 : static_cast<uint8_t>(AlignHorizontal == laLeft ? 0 : AlignHorizontal == laCenter ? 1 : 2);
    std::string text;
    TDaxVar* v = Variable();
    if (v && v->HasData()) {
        // Memo and blob variables give the raw bytes of their stream, unformatted.
        if (v->GetDataType() == dtypeMemo || v->GetDataType() == dtypeBlob) {
            TMemoryStream& s = v->AsStream();
            text.assign(reinterpret_cast<const char*>(s.Memory()), static_cast<size_t>(s.Size()));
        } else {
            text = v->FormatText(DataFormat);
        }
    } else if (!Caption.empty()) {
        text = Caption;
    } else if (Lines.Count() > 0) {
        text = Lines.Text();
    } else {
        text = GetDesignText();
    }
    Memo.Text = std::move(text);
    // Measurement and drawing read LineCount, Lines and LineHeight after this layout; the layout
    // is redone on each call.
    Memo.Layout();
}

void TDaxTVLabel::SkipLeadingBlanks()
{
    while (LinesPrinted < Memo.LineCount && Memo.Lines[static_cast<size_t>(LinesPrinted)].empty()) ++LinesPrinted;
}

// Advances LinesPrinted past empty lines, so a continuation slice does not open with blanks.
void TDaxTVLabel::StartPrint()
{
    if (BeginPrint()) {
        // In RTF mode, a label with RtfPrint off counts as done before anything prints.
        if (auto* p = Page(); p && p->RtfMode && !RtfPrint) Done = true;
    }
    if (Done) return;
    // Slice state is reset only for a label that will print.
    LinesPrinted = 0;
    FirstSlice = true;
    PrepareText();
}

TDaxPixels TDaxTVLabel::SpaceNeeded(TDaxReportPage&, TDaxPixels room)
{
    if (!CanPrint()) return 0;
    if (!UsesMemo()) return Top + Height;
    PrepareText();
    // Leading blanks are skipped on continuation slices before counting, just as PrintMemoLines
    // does.
    if (SuppressWhiteSpace && !FirstSlice) SkipLeadingBlanks();
    if (!Stretch) return Top + Height;
    const int lh = std::max(1, Memo.LineHeight);
    if (FirstSlice) {
        // If the design height does not fit in the room, the design height is still asked for: Top
        // 5, Height 17 and room 20 give 22.
        if (room - Top < Height) return Top + Height;
        // Top 5, margin 2, LineHeight 14, room 100 and 10 lines left give n = 91 / 14 = 6 and an
        // answer of 5 + 84 + 4 = 93.
        const int n = std::max(0, (room - Top - 2 * BorderMargin) / lh);
        int answer = Top + std::min(n, LinesLeft()) * lh + 2 * BorderMargin;
        // A short memo still takes its design height when that fits: 0 lines give 9, which is
        // raised to 22.
        if (answer < Top + Height && Top + Height <= room) answer = Top + Height;
        return answer;
    }
    const int n = std::max(0, (room - 2 * BorderMargin) / lh);
    // A continuation has no Top; the +1 matches the one-pixel offset in PrintSlice. Room 50 with 4
    // lines left gives 3 * 14 + 4 + 1 = 47.
    return std::min(n, LinesLeft()) * lh + 2 * BorderMargin + 1;
}

TDaxPixels TDaxTVLabel::PrintSlice(TDaxReportPage& page, TDaxPixels room, TDaxPixels)
{
    if (!CanPrint()) {
        Done = true;
        return 0;
    }
    // A label without a memo prints whole on its first slice and is done.
    if (!UsesMemo()) {
        Print(page, Height);
        Done = true;
        return Top + Height;
    }
    TRpxRect r;
    const bool first = FirstSlice;
    // The page coordinate where the room ends; a negative room counts as none.
    const int roomBottom = page.YPos + std::max(0, room);
    if (first) {
        FireBefore();
        r = PageRect(page, Height);
        // Lines start below Top, so Top is taken out of the room, then added back to the result so
        // that it is relative to the band.
        room -= Top;
    } else {
        // A continuation starts one pixel below the slice's top.
        r = {page.XPos + Left, page.YPos + 1, page.XPos + Left + Width, page.YPos + 1 + Height};
    }
    // At the top of a page a line that does not fit still prints, so the label moves on.
    int h = PrintMemoLines(page.Canvas(), r, room, page.YPos <= page.PageStartY, roomBottom);
    if (first) h += Top;
    // OnAfterPrint fires only on the slice that finishes the text, while OnBeforePrint fired only
    // on the first.
    if (Done) FireAfter();
    FirstSlice = false;
    return h;
}

TDaxPixels TDaxTVLabel::PrintMemoLines(TRpxCanvas& c, const TRpxRect& r, TDaxPixels room, bool atPageTop, TDaxPixels roomBottom)
{
    room = std::max(0, room);
    // Memo text is drawn unrotated, whatever RotateFont says.
    c.SetFontAngle(0);
    PrepareText();
    if (SuppressWhiteSpace && !FirstSlice) SkipLeadingBlanks();
    const int lh = std::max(1, Memo.LineHeight);
    int n = 0, height = 0;
    bool forced = false;
    if (Stretch) {
        // Room 30 with margin 2 and LineHeight 14 fits (30 - 4) / 14 = 1 line.
        const int fit = std::max(0, (room - 2 * BorderMargin) / lh);
        n = fit;
        if (FirstSlice) n = std::max(n, 1);
        if (atPageTop) n = std::max(n, 1);
        n = std::max(0, std::min(n, LinesLeft()));
        // At the top of a page no later page has more room: the line is forced on.
        forced = atPageTop && n > fit;
        height = n * lh + 2 * BorderMargin;
        if (FirstSlice) height = std::max(height, Height);
        // Done is true when the memo is empty or this slice prints its last line.
        Done = Memo.LineCount == 0 || LinesPrinted + n >= Memo.LineCount;
        // When no line fits and lines remain, the slice takes all of the room, and the lines wait
        // for the next slice.
        if (n == 0 && !Done) height = std::max(0, room);
    } else {
        height = Height;
        // Without stretch, only the lines that fit the fixed Height print, but always at least
        // one, and the label is then done. Height 17 gives 13 / 14 = 0, so one line prints.
        n = std::min(Memo.LineCount, std::max(1, (Height - 2 * BorderMargin) / lh));
        Done = true;
    }
    if (forced && roomBottom != INT_MAX) {
        // A line printed without the room for it keeps to the room there is.
        height = std::max(0, std::min(height, roomBottom - r.Top));
        Memo.ClipBottom = roomBottom;
    }
    // The background stops one pixel short of the slice height.
    DrawBackground(c, {r.Left, r.Top, r.Left + Width, r.Top + std::max(0, height - 1)});
    if (n > 0) {
        // Limits PrintLines to this slice's lines; both bounds are set back to -1 afterwards.
        Memo.FirstLine = LinesPrinted;
        Memo.LastLine = LinesPrinted + n - 1;
        Memo.PrintLines(c, r.Left + BorderMargin, r.Top + BorderMargin);
        Memo.FirstLine = Memo.LastLine = -1;
    }
    Memo.ClipBottom = INT_MAX;
    // A design paint borders the design rectangle; a print borders the height this slice used.
    DrawBorder(c, DesignPaint ? r : TRpxRect{r.Left, r.Top, r.Left + Width, r.Top + height}, BorderType, DesignPaint);
    LinesPrinted += n;
    return height;
}

void TDaxTVLabel::Print(TDaxReportPage& page, TDaxPixels height)
{
    Done = false;
    if (CanPrint()) {
        FireBefore();
        // A whole-label print starts its memo from the first line.
        LinesPrinted = 0;
        FirstSlice = true;
        // For a memo, the band height less Top is the room for its lines.
        if (UsesMemo()) height -= Top;
        DrawLabel(page.Canvas(), PageRect(page, Height), height);
        FireAfter();
    }
    Done = true;
}

void TDaxTVLabel::DrawLabel(TRpxCanvas& c, const TRpxRect& r, TDaxPixels height)
{
    if (UsesMemo()) {
        // Not treated as the top of a page, so no line is forced on.
        PrintMemoLines(c, r, height, false);
        return;
    }
    DrawText(c, r, GetPrintText());
}

// ---- variable and text labels ----------------------------------------------------------------

void TDaxvarlabel::SetVariable(TDaxVar* v) { variable_ = v; }

std::string TDaxvarlabel::GetDesignText()
{
    if (variable_) return variable_->Name();
    // Without a variable, the placeholder shows only in design paint; printing shows nothing.
    return DesignPaint ? "Fill in variable." : std::string();
}

bool TDaxvarlabel::UsesMemo() const
{
    if (variable_) {
        const TDaxDataTypes t = variable_->DataType();
        // Memo and blob variables always lay out as a memo, whatever WrapText says.
        if (t == dtypeMemo || t == dtypeBlob) return true;
    }
    return WrapText;
}

void TDaxvarlabel::DrawLabel(TRpxCanvas& c, const TRpxRect& r, TDaxPixels height)
{
    // Repeats are compared only for single-line output, once the variable has values and a saved
    // previous value.
    if (!UsesMemo() && variable_ && variable_->HasData() && SuppressRepeats && variable_->ValuesCreated &&
        variable_->SavedValue()) {
        // A value equal to the previous record's draws nothing at all, not even its border.
        const std::string now = variable_->GetPrintValue().AsString();
        if (now == variable_->SavedValue()->AsString()) return;
    }
    TDaxTVLabel::DrawLabel(c, r, height);
}

std::string TDaxTextLabel::GetDesignText()
{
    if (!Caption.empty()) return Caption;
    return DesignPaint ? "Fill in caption." : std::string();
}

// ---- check, total, line, image, divider ----------------------------------------------------------

TDaxCheckLabel::TDaxCheckLabel(TDaxComponent* owner) : TDaxLabel(owner)
{
    // A check label defaults to a 12 by 12 square.
    Width = Height = 12;
}

void TDaxCheckLabel::SetVariable(TDaxVar* v) { variable_ = v; }

void TDaxCheckLabel::DrawLabel(TRpxCanvas& c, const TRpxRect& r, TDaxPixels)
{
    bool value = true;
    // Design paint, or a missing variable, shows the box checked.
    if (variable_ && !DesignPaint) value = variable_->AsBoolean();
    DrawBackground(c, r);
    // A false value draws only the background and the border.
    if (value) c.CheckBox(r, CheckStyle, Pen.Width, Pen.Color);
    DrawBorder(c, r, BorderType, DesignPaint);
}

TDaxTotalvarLabel::TDaxTotalvarLabel(TDaxComponent* owner) : TDaxLabel(owner), DataFormat(this)
{
    // Totals default to right alignment.
    AlignHorizontal = laRight;
}

void TDaxTotalvarLabel::SetTotalVariable(TDaxTotalvar* v) { total_ = v; }

void TDaxTotalvarLabel::SetLevel(TDaxLevel* l) { level_ = l; }

std::string TDaxTotalvarLabel::GetDesignText()
{
    if (total_) return total_->Name();
    return DesignPaint ? "Fill in variable." : std::string();
}

std::string TDaxTotalvarLabel::GetPrintText()
{
    if (!total_) return GetDesignText();
    // With AutoLevel on or no level set, the band's update level is used; with no band there is no
    // level.
    TDaxLevel* level = (AutoLevel || !level_) ? (Band() ? Band()->Updatelevel.Get() : nullptr) : level_;
    if (Designing() || !total_->ValuesCreated) {
        if (!total_->ValuesCreated) total_->CreateValues();
        // Missing data, a missing level or a missing total all show the design text.
        if (!total_->HasData()) return GetDesignText();
    }
    if (!level) return GetDesignText();
    TDaxFloat* t = total_->GetTotal(*level, TotalType);
    return t ? t->FormatText(DataFormat) : GetDesignText();
}

void TDaxLine::DrawLabel(TRpxCanvas& c, const TRpxRect& r, TDaxPixels)
{
    DrawBackground(c, r);
    c.SetPen(Pen);
    c.SetBrush(kClearBrush);
    const int w = Pen.Width;
    int x1 = r.Left, y1 = r.Top, x2 = r.Right, y2 = r.Bottom;
    switch (LineType) {
    case ltHorizontal:
        // The line is placed at the top, the middle or the bottom; at the bottom it is moved up by
        // the pen width to stay inside r. Bottom 222 with width 2 fills rows 220 and 221.
        y1 = y2 = AlignVertical == laTop ? r.Top : AlignVertical == laMiddle ? r.Top + Height / 2 : r.Bottom - w;
        c.SetBrush(TRpxBrush{Pen.Color, rbsSolid});
        c.FillRect({x1, y1, x2 + 1, y1 + w});
        break;
    case ltVertical:
        x1 = x2 = AlignHorizontal == laLeft ? r.Left : AlignHorizontal == laCenter ? r.Left + Width / 2 : r.Right - w;
        // A zero-width pen draws no vertical line.
        if (w > 0) {
            c.SetBrush(TRpxBrush{Pen.Color, rbsSolid});
            c.FillRect({x1, y1, x1 + w, y2 + 1});
        }
        break;
    case ltDiagonalLeft:
        // Diagonals are stroked with the pen, while straight lines are filled rectangles.
        c.MoveTo(r.Left, r.Top);
        c.LineTo(r.Right, r.Bottom);
        break;
    case ltDiagonalRight:
        c.MoveTo(r.Right, r.Top);
        c.LineTo(r.Left, r.Bottom);
        break;
    }
    c.SetBrush(kClearBrush);
    // Only the design outline is drawn; the line's own BorderType is not used.
    DrawBorder(c, r, btNone, DesignPaint);
}

void TDaxImageLabel::SetVariable(TDaxVar* v) { variable_ = v; }

void TDaxImageLabel::PrepareImage()
{
    // Reset on each call, so any bytes that fail to load leave no image to draw.
    image_.clear();
    bitmap_ = false;
    imageWidth_ = imageHeight_ = 0;
    const bool fromVariable =
        variable_ && (variable_->DataType() == dtypeGraphic || variable_->DataType() == dtypeBlob) && variable_->HasData();
    if (fromVariable) {
        TMemoryStream& s = variable_->AsStream();
        const uint8_t* p = s.Memory();
        image_.assign(p, p + s.Size());
    } else {
        image_ = Picture;
    }
    if (image_.empty()) return;
    const TDaxReportPage* page = Page();
    const int ppi = page ? page->PixelsPerInch() : 96;
    // Bytes beginning with the BMP signature load as a bitmap, sized at the page's resolution.
    if (image_.size() >= 2 && image_[0] == 'B' && image_[1] == 'M') {
        TRpxBitmap b;
        b.LoadFromBytes(image_);
        b.DesignResolution = ppi;
        if (b.Empty()) {
            image_.clear();
            return;
        }
        bitmap_ = true;
        imageWidth_ = b.DrawWidth(ppi);
        imageHeight_ = b.DrawHeight(ppi);
        return;
    }
    const auto picture = GraphicFromBytes(image_);
    if (!picture) {
        image_.clear();
        return;
    }
    switch (picture->PictureKind) {
    // Converts the decoded kind to the kind number that DrawGraphic takes.
    case TRpxPicture::pkBitmap: imageKind_ = 1; break;
    case TRpxPicture::pkIcon: imageKind_ = 0; break;
    case TRpxPicture::pkMetafile: imageKind_ = 2; break;
    case TRpxPicture::pkJpeg: imageKind_ = 3; break;
    }
    if (picture->Image.Empty() && !fromVariable) {
        // A picture this program recognises but cannot decode keeps the size it was stored with.
        imageWidth_ = PictureWidth;
        imageHeight_ = PictureHeight;
    } else {
        imageWidth_ = picture->Width();
        imageHeight_ = picture->Height();
    }
}

TDaxPixels TDaxImageLabel::Measure()
{
    // Top 5 with an image 40 high gives 45; stretched or empty images use the design height.
    if (Stretch || image_.empty()) return Top + Height;
    return Top + imageHeight_;
}

void TDaxImageLabel::StartPrint()
{
    // The picture is loaded only for a label that will print.
    if (BeginPrint()) PrepareImage();
}

TDaxPixels TDaxImageLabel::SpaceNeeded(TDaxReportPage&, TDaxPixels)
{
    // The picture is reloaded on each ask, so a variable's current record is measured.
    PrepareImage();
    return CanPrint() ? Measure() : 0;
}

TDaxPixels TDaxImageLabel::PrintSlice(TDaxReportPage& page, TDaxPixels, TDaxPixels sliceHeight)
{
    int result = 0;
    if (CanPrint()) {
        Print(page, sliceHeight);
        result = Measure();
    }
    Done = true;
    return result;
}

void TDaxImageLabel::DrawLabel(TRpxCanvas& c, const TRpxRect& r, TDaxPixels)
{
    // Reloaded here as well, so that Print works without an earlier StartPrint.
    PrepareImage();
    DrawBackground(c, r);
    if (!image_.empty()) {
        TMemoryStream bmp;
        // Bitmaps go to the canvas as a stream; other kinds go as the raw bytes.
        if (bitmap_) bmp.Write(image_.data(), static_cast<int64_t>(image_.size()));
        if (Stretch) {
            if (bitmap_) c.StretchBitmap(r, &bmp);
            else c.StretchGraphic(r, imageKind_, image_);
        } else {
            TRpxRect at = r;
            if (Center) {
                // Width 65 and an image 41 wide move the image right by 12; an image wider than
                // the label moves it left.
                at.Left += (Width - imageWidth_) / 2;
                at.Top += (Height - imageHeight_) / 2;
            }
            if (bitmap_) c.DrawBitmap(at.Left, at.Top, &bmp);
            else c.DrawGraphic(at.Left, at.Top, imageKind_, image_);
            if (!DesignPaint)
                DrawBorder(c, {at.Left, at.Top, at.Left + imageWidth_ + 1, at.Top + imageHeight_ + 1}, BorderType, false);
        }
    }
    DrawBorder(c, r, BorderType, DesignPaint);
}

TDaxVerticalDivider::TDaxVerticalDivider(TDaxComponent* owner) : TDaxLabel(owner)
{
    // Placeholder bounds until FitBand sizes the divider to a band.
    Top = 1;
    Width = 2;
    Height = 1000;
}

void TDaxVerticalDivider::SetDividerWidth(TDaxPixels w)
{
    dividerWidth_ = w;
    // The label is one pixel wider than the bar it draws.
    Width = w + 1;
}

void TDaxVerticalDivider::FitBand()
{
    const TDaxBand* b = Band();
    if (!b) return;
    Top = 1;
    // A band 40 high gives Top 1 and Height 39; a band of height 0 gives a Height of 0.
    Height = std::max(0, b->Height - 1);
    Width = dividerWidth_ + 1;
}

void TDaxVerticalDivider::ParentChanged(TDaxComponent* oldParent)
{
    TDaxLabel::ParentChanged(oldParent);
    // Refits after a move to another band, replacing the bounds that were set.
    FitBand();
}

void TDaxVerticalDivider::Loaded()
{
    TDaxLabel::Loaded();
    // Refits after loading, replacing the bounds that were read.
    FitBand();
}

void TDaxVerticalDivider::Print(TDaxReportPage& page, TDaxPixels height)
{
    // The band's height may have changed since the divider was placed.
    FitBand();
    TDaxLabel::Print(page, height);
}

TDaxPixels TDaxVerticalDivider::PrintSlice(TDaxReportPage& page, TDaxPixels, TDaxPixels sliceHeight)
{
    FitBand();
    if (CanPrint()) {
        FireBefore();
        // The rectangle takes the slice's height rather than the label's own.
        DrawLabel(page.Canvas(), PageRect(page, sliceHeight), sliceHeight);
        FireAfter();
    }
    Done = true;
    // Returns 0, so a divider never makes a band taller.
    return 0;
}

void TDaxVerticalDivider::DrawLabel(TRpxCanvas& c, const TRpxRect& r, TDaxPixels height)
{
    // The divider asks its own print condition and fires its events here as well, so a
    // printed divider does both twice.
    if (!CanPrint()) return;
    FireBefore();
    if (dividerWidth_ > 0) {
        c.SetBrush(TRpxBrush{DividerColor, rbsSolid});
        // Starts one row above r.Top, which is the band's own top row given Top 1: with YPos 200,
        // the fill runs from row 200 down for height rows.
        c.FillRect({r.Left, r.Top - 1, r.Left + dividerWidth_, r.Top - 1 + height});
        c.SetBrush(kClearBrush);
    } else {
        // A zero width draws a pen line instead of a filled bar.
        c.SetPen(TRpxPen{DividerColor, rpsSolid, 0, rpmCopy});
        c.MoveTo(r.Left, r.Top - 1);
        c.LineTo(r.Left, r.Top + height);
    }
    FireAfter();
    Done = true;
}
