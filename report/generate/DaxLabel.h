// Report generation (report/generate): the labels a band prints (text, variable, total,
// check, line, picture, vertical divider). Geometry is in report pixels (TDaxPixels).
#pragma once

#include "DaxReportTypes.h"

#include "report/core/DaxFormat.h"
#include "report/core/DaxVars.h"
#include "report/output/RpxMemo.h"
#include "report/output/RpxOutput.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TDaxBand;
class TDaxReportPage;
class TDaxRtfFile;

class TDaxLabel : public TDaxComponent {
public:
    using TPrintWhenEvent = std::function<void(TDaxLabel& lb, bool& result)>;
    using TPrintEvent = std::function<void(TDaxLabel& lb)>;

    explicit TDaxLabel(TDaxComponent* owner = nullptr) : TDaxComponent(owner) {}
    ~TDaxLabel() override;
    std::string ClassName() const override { return "TDaxLabel"; }

    TDaxBand* Band() const;
    TDaxReportPage* Page() const;

    bool CanPrint();
    virtual std::string GetPrintText() { return GetDesignText(); }
    virtual std::string GetDesignText() { return std::string(); }
    virtual void Print(TDaxReportPage& page, TDaxPixels height);
    virtual void StartPrint();
    // Bottom (relative to the band) this label needs in `room`, and the bottom it used.
    virtual TDaxPixels SpaceNeeded(TDaxReportPage& page, TDaxPixels room);
    virtual TDaxPixels PrintSlice(TDaxReportPage& page, TDaxPixels room, TDaxPixels sliceHeight);
    virtual void DrawLabel(TRpxCanvas& canvas, const TRpxRect& r, TDaxPixels height);
    // RTF output: the tab stops of `row`, then the texts of `row` (rows count from 0 within
    // the band; a label writes on its own Row, a memo one line per row from there).
    virtual void WriteRtfTab(TDaxReportPage& page, TDaxRtfFile& file, int row);
    virtual void WriteRtf(TDaxReportPage& page, TDaxRtfFile& file, int row);
    // The last RTF row this label can write on (known once StartPrint has run).
    virtual int RtfLastRow() const { return Row; }
    // Where the label's text hangs horizontally: its left edge, centre or right edge.
    TDaxPixels RtfAnchor() const;

    void SetWrapText(bool v);
    void SetShade(TRpxShadePercent v);

    TPrintWhenEvent LabelPrintWhen;
    TPrintEvent OnBeforePrint, OnAfterPrint;
    int Row = 0;
    bool RtfPrint = true;
    // From the band's top left corner.
    TDaxPixels Left = 0, Top = 0, Width = 65, Height = 17;
    TDaxClipTypes ClipType = ctDefault;
    TDaxVerticalAlign AlignVertical = laBottom;
    TDaxHorizontalAlign AlignHorizontal = laLeft;
    TDaxBorderType BorderType = btNone;
    bool WrapText = false;
    bool Stretch = false;
    int RotateFont = 0;   // degrees anticlockwise, 0 to 360
    TRpxShadePercent Shade = spNone;
    TDaxPixels BorderMargin = 2;   // between the text's anchor and the label's edge
    TRpxPen Pen;
    bool Transparent = true;
    TRpxColor Color = DaxColor::White;
    TRpxFont Font;
    bool Done = false;
    bool DesignPaint = false;

protected:
    void ValidateParent(TDaxComponent* parent) override;
    void ParentChanged(TDaxComponent* oldParent) override;
    void FireBefore() { FireEvent(this, OnBeforePrint, *this); }
    void FireAfter() { FireEvent(this, OnAfterPrint, *this); }
    // Starts one band print: Done := not CanPrint; true when the label prints.
    bool BeginPrint();
    // The label's rectangle at the band's origin on the page.
    TRpxRect PageRect(const TDaxReportPage& page, TDaxPixels height) const;
    void DrawBackground(TRpxCanvas& c, const TRpxRect& r) const;
    void AnchorOf(const TRpxRect& r, int& x, int& y) const;
    uint16_t AlignFlags() const;
    bool Clipped() const;
    void DrawText(TRpxCanvas& c, const TRpxRect& r, const std::string& text);
    // A tab in the font without underline (the gap is not underlined), then the text in the
    // label's own font.
    void WriteRtfText(TDaxRtfFile& file, const std::string& text) const;
};

// Draws a label's, band's or page's border (1 report pixel).
void DrawBorder(TRpxCanvas& canvas, const TRpxRect& r, TDaxBorderType type, bool design);

class TDaxTVLabel : public TDaxLabel {
public:
    explicit TDaxTVLabel(TDaxComponent* owner = nullptr);
    std::string ClassName() const override { return "TDaxTVLabel"; }

    std::string GetPrintText() override;
    void Print(TDaxReportPage& page, TDaxPixels height) override;
    void StartPrint() override;
    TDaxPixels SpaceNeeded(TDaxReportPage& page, TDaxPixels room) override;
    TDaxPixels PrintSlice(TDaxReportPage& page, TDaxPixels room, TDaxPixels sliceHeight) override;
    void DrawLabel(TRpxCanvas& canvas, const TRpxRect& r, TDaxPixels height) override;
    void WriteRtfTab(TDaxReportPage& page, TDaxRtfFile& file, int row) override;
    void WriteRtf(TDaxReportPage& page, TDaxRtfFile& file, int row) override;
    int RtfLastRow() const override;
    virtual void PrepareText();
    virtual bool UsesMemo() const { return WrapText; }
    virtual TDaxVar* Variable() const { return nullptr; }

    int WrapHeightPercent = 100;   // line spacing, percent of the font's line height
    bool JustifyMemo = false;
    TStringList Lines;
    bool SuppressBlankLines = false;
    bool SuppressWhiteSpace = false;
    std::string Caption;
    TDaxFormat DataFormat;
    TRpxMemo Memo;
    int LinesPrinted = 0;
    bool FirstSlice = true;

protected:
    // Draws the memo lines that fit in room from r's top; a line forced onto the slice
    // without room for it is clipped at roomBottom.
    TDaxPixels PrintMemoLines(TRpxCanvas& canvas, const TRpxRect& r, TDaxPixels room, bool atPageTop,
                              TDaxPixels roomBottom = INT_MAX);
    int LinesLeft() const { return std::max(0, Memo.LineCount - LinesPrinted); }
    void SkipLeadingBlanks();
};

class TDaxvarlabel : public TDaxTVLabel {
public:
    explicit TDaxvarlabel(TDaxComponent* owner = nullptr) : TDaxTVLabel(owner) {}
    std::string ClassName() const override { return "TDaxvarlabel"; }
    std::string GetDesignText() override;
    bool UsesMemo() const override;
    TDaxVar* Variable() const override { return variable_; }
    void SetVariable(TDaxVar* v);
    void DrawLabel(TRpxCanvas& canvas, const TRpxRect& r, TDaxPixels height) override;

    bool SuppressRepeats = false;

private:
    TDaxRef<TDaxVar> variable_{this};
};

class TDaxTextLabel : public TDaxTVLabel {
public:
    explicit TDaxTextLabel(TDaxComponent* owner = nullptr) : TDaxTVLabel(owner) {}
    std::string ClassName() const override { return "TDaxTextLabel"; }
    std::string GetDesignText() override;
    bool AutoSize = false;
};

class TDaxCheckLabel : public TDaxLabel {
public:
    explicit TDaxCheckLabel(TDaxComponent* owner = nullptr);
    std::string ClassName() const override { return "TDaxCheckLabel"; }
    void DrawLabel(TRpxCanvas& canvas, const TRpxRect& r, TDaxPixels height) override;
    // Nothing of it goes into RTF output.
    void WriteRtfTab(TDaxReportPage&, TDaxRtfFile&, int) override {}
    void WriteRtf(TDaxReportPage&, TDaxRtfFile&, int) override { Done = true; }
    void SetVariable(TDaxVar* v);
    TDaxVar* Variable() const { return variable_; }
    TDaxCheckStyle CheckStyle = csCross;

private:
    TDaxRef<TDaxVar> variable_{this};
};

class TDaxTotalvarLabel : public TDaxLabel {
public:
    explicit TDaxTotalvarLabel(TDaxComponent* owner = nullptr);
    std::string ClassName() const override { return "TDaxTotalvarLabel"; }
    std::string GetPrintText() override;
    std::string GetDesignText() override;
    void SetTotalVariable(TDaxTotalvar* v);
    void SetLevel(TDaxLevel* l);
    TDaxTotalvar* TotalVariable() const { return total_; }
    TDaxLevel* Level() const { return level_; }

    bool AutoLevel = true;
    TDaxTotalType TotalType = ttSum;
    TDaxFloatFormat DataFormat;

private:
    TDaxRef<TDaxTotalvar> total_{this};
    TDaxRef<TDaxLevel> level_{this};
};

class TDaxLine : public TDaxLabel {
public:
    explicit TDaxLine(TDaxComponent* owner = nullptr) : TDaxLabel(owner) {}
    std::string ClassName() const override { return "TDaxLine"; }
    void DrawLabel(TRpxCanvas& canvas, const TRpxRect& r, TDaxPixels height) override;
    // Nothing of it goes into RTF output.
    void WriteRtfTab(TDaxReportPage&, TDaxRtfFile&, int) override {}
    void WriteRtf(TDaxReportPage&, TDaxRtfFile&, int) override { Done = true; }
    TDaxLineType LineType = ltHorizontal;
};

// A picture from the label's own bytes (what a picture saves to) or a graphic variable.
class TDaxImageLabel : public TDaxLabel {
public:
    explicit TDaxImageLabel(TDaxComponent* owner = nullptr) : TDaxLabel(owner) {}
    std::string ClassName() const override { return "TDaxImageLabel"; }
    void StartPrint() override;
    TDaxPixels SpaceNeeded(TDaxReportPage& page, TDaxPixels room) override;
    TDaxPixels PrintSlice(TDaxReportPage& page, TDaxPixels room, TDaxPixels sliceHeight) override;
    void DrawLabel(TRpxCanvas& canvas, const TRpxRect& r, TDaxPixels height) override;
    // Nothing of it goes into RTF output.
    void WriteRtfTab(TDaxReportPage&, TDaxRtfFile&, int) override {}
    void WriteRtf(TDaxReportPage&, TDaxRtfFile&, int) override { Done = true; }
    void SetVariable(TDaxVar* v);
    TDaxVar* Variable() const { return variable_; }

    std::vector<uint8_t> Picture;   // the picture's saved bytes
    int PictureKind = 1;            // as TRpxCanvas::DrawGraphic
    // The size stored with the picture, used for one this program cannot decode.
    TDaxPixels PictureWidth = 0, PictureHeight = 0;
    bool Center = false;

private:
    // The picture to print (the variable's or the stored one) and its natural size in
    // report pixels; nothing when its bytes are no picture.
    void PrepareImage();
    TDaxPixels Measure();
    std::vector<uint8_t> image_;
    bool bitmap_ = false;   // a BMP file, drawn at the resolution it gives
    int imageKind_ = 1;
    TDaxPixels imageWidth_ = 0, imageHeight_ = 0;
    TDaxRef<TDaxVar> variable_{this};
};

class TDaxVerticalDivider : public TDaxLabel {
public:
    explicit TDaxVerticalDivider(TDaxComponent* owner = nullptr);
    std::string ClassName() const override { return "TDaxVerticalDivider"; }
    TDaxPixels SpaceNeeded(TDaxReportPage&, TDaxPixels) override { return 0; }
    TDaxPixels PrintSlice(TDaxReportPage& page, TDaxPixels room, TDaxPixels sliceHeight) override;
    void DrawLabel(TRpxCanvas& canvas, const TRpxRect& r, TDaxPixels height) override;
    // Nothing of it goes into RTF output.
    void WriteRtfTab(TDaxReportPage&, TDaxRtfFile&, int) override {}
    void WriteRtf(TDaxReportPage&, TDaxRtfFile&, int) override { Done = true; }
    void Print(TDaxReportPage& page, TDaxPixels height) override;
    void SetDividerWidth(TDaxPixels w);
    TDaxPixels DividerWidth() const { return dividerWidth_; }
    TRpxColor DividerColor = DaxColor::Black;

protected:
    void ParentChanged(TDaxComponent* oldParent) override;
    void Loaded() override;

private:
    // A divider on a band runs from the band's second pixel row to its bottom, whatever
    // bounds were set or read.
    void FitBand();
    TDaxPixels dividerWidth_ = 1;
};
