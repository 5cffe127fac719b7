/*
 * Runs the window that compares azimuth patterns. The catalog rows for the chosen antenna type
 * fill the pattern list. Clicking a row previews it in the lowest slot that is not included, and
 * Include turns that preview into an included slot. Included slots get a name line and a rotation
 * spin, and selectedCount_ counts them. Each slot draws on its own transparent layer over the grid
 * layer Image0, and a redraw clears the layer first. UpdateControls and UpdatePrintOptions derive
 * button, list and option states from the slots and the count. Button1 sends the RadioGroup2
 * choice to print, file or PDF output and then restores the screen grid.
 */
#include "planner/ui/AzPtrns.h"

#include "planner/controls/FSpin.h"
#include "planner/exhibits/Exhibits.h"
#include "planner/exhibits/PDFUnit.h"
#include "planner/exhibits/PatternFiles.h"
#include "planner/engine/PatternPlots.h"
#include "planner/engine/ProjLib.h"
#include "planner/engine/TitleBlock.h"
#include "planner/engine/UserCanvas.h"
#include "planner/ui/Wizard.h"
#include "platform/printing/Printers.h"
#include "platform/runtime/NumText.h"
#include "platform/runtime/StrTable.h"
#include "platform/ui/ExtCtrls.h"

#include <algorithm>
#include <cmath>

// The start-up instance declared in the header; it starts as null.
TAzPats* AzPats = nullptr;

namespace {

// The pixel size of the off-screen PDF page. The trace centre is derived from it, e.g. 800 / 2 =
// 400 and 905 / 2 + 50 = 452 + 50 = 502.
constexpr int kPdfWidth = 800;
constexpr int kPdfHeight = 905;
// Shown by PrintData and PrintToDisk when SinglePatternSlot finds no slot.
const char* const kNoPattern = "Azimuth pattern data is not available";
// Pairs of description and mask for the Print to Disk dialog, whose default extension is "pat".
const char* const kPatternFilter =
    "Pattern files (*.pat)|*.PAT|Data files (*.dat)|*.DAT|Text files (*.txt)|*.TXT|All files (*.*)|*.*";

// The catalog block and polarization of each antenna type.
struct TAntennaType {
    int32_t block;
    const char* polarization;
};
// Indexed by the RadioGroup3 item index, so this order must match the item list set in the
// constructor.
constexpr TAntennaType kAntennaTypes[] = {
    {7000, "Horizontal"}, {8000, "Vertical"}, {5000, "Horizontal"},
    {6000, "Vertical"},   {3000, "Horizontal"}, {4000, "Vertical"},
};
constexpr int kDefaultType = 2;  // UHF H-Pol, block 5000

// Builds a list from a brace list; it is used for the radio group items and for the four blank
// selected-list lines.
TStringList Strings(std::initializer_list<const char*> items)
{
    TStringList list;
    for (const char* s : items) list.Add(s);
    return list;
}

// The fields show a gain in 15 characters with 2 decimals.
std::string Field15(double v) { return FixedWidth(v, 15, 2); }

// Draws a slot's code at its rotation around (cx, cy). The global AzimuthPlotInDb chooses the dB
// or the relative-field trace, so one switch governs the screen, the printout and the PDF.
void DrawTrace(TCanvas& c, const AzPtrns::Display& slot, int cx, int cy, TColor color, int penWidth, bool print)
{
    if (AzimuthPlotInDb)
        DrawAzimuthTraceDb(c, slot.GetCode(), slot.GetRotation(), cx, cy, color, penWidth, print);
    else
        DrawAzimuthTraceField(c, slot.GetCode(), slot.GetRotation(), cx, cy, color, penWidth, print);
}

// A filled swatch in the slot's colour; the brush is put back.
template <class RectangleFn>
void Swatch(TCanvas& c, TColor color, RectangleFn rectangle)
{
    // The pen is saved and restored as well as the brush, so the caller's text and traces keep
    // their drawing state.
    const TBrush brush = c.Brush;
    const TPen pen = c.Pen;
    c.Brush.Style = bsSolid;
    c.Brush.Color = color;
    // A default-constructed pen drops the caller's width and style before the outline takes the
    // fill colour.
    c.Pen = TPen{};
    c.Pen.Color = color;
    rectangle();
    c.Brush = brush;
    c.Pen = pen;
}

}  // namespace

// Any call makes the slot a preview and resets its rotation, even if the slot was included;
// AzPatListClick only picks slots that are not included.
void AzPtrns::Display::AssignPattern(const std::string& code, const std::string& polarization, double gain)
{
    state_ = dsPreviewed;
    code_ = code;
    polarization_ = polarization;
    gain_ = gain;
    rotation_ = 0;
}

// The ratio comes first, then RatioToDb of the gain narrowed to float. Both use fixed notation
// with 2 decimals.
std::string ComparisonGainText(double gain)
{
    return FloatToStrF(gain, TFloatFormat::ffFixed, 15, 2) + " (" +
           FloatToStrF(RatioToDb(static_cast<float>(gain)), TFloatFormat::ffFixed, 15, 2) + " dB)";
}

int32_t TAzPats::SlotColor(int n)
{
    static constexpr TColor colors[kComparisonSlots] = {clBlue, clRed, clGreen, clFuchsia};
    // An n outside 1..4 is clamped, e.g. 0 gives blue and 9 gives fuchsia.
    return colors[std::clamp(n, 1, kComparisonSlots) - 1];
}

TAzPats::TAzPats(QWidget* owner, TFormBuild when) : TForm(owner)
{
    // The setup lambda is passed to Build together with 'when'. Handlers are bound last, after
    // every control has its items and limits.
    Build(when, [this] {
        setupUi(this);
        setFixedSize(size());
        RadioGroup3->SetItems(Strings({"VHF H-Pol (Zorvan)", "VHF V-Pol (Zorvan)", "UHF H-Pol (Zorvan)",
                                       "UHF V-Pol (Zorvan)", "Zek-series H-Pol", "Zek-series V-Pol"}));
        RadioGroup3->SetColumns(2);
        RadioGroup3->SetItemIndex(kDefaultType);
        RadioGroup1->SetItems(Strings({"Relative Field", "Decibel"}));
        RadioGroup1->SetColumns(2);
        RadioGroup1->SetItemIndex(0);
        RadioGroup2->SetItems(Strings({"Print Graph", "Print Data (single pattern only)",
                                       "Print to Disk (single pattern only)", "Create PDF File"}));
        RadioGroup2->SetItemIndex(0);
        for (TRadioGroup* g : {RadioGroup1, RadioGroup2, RadioGroup3}) CompactRadioGroup(g);
        // The four blank items must exist before SetLine or the selected-list handlers index item
        // k.
        EmptySelectedLines();

        // images_[0] is the grid layer and images_[n] is the layer of slot n, while slots_, names_
        // and spins_ use n - 1.
        images_ = {Image0, Image1, Image2, Image3, Image4};
        for (int n = 1; n <= kComparisonSlots; ++n) {
            // The trace layers let the grid and the other traces show through their white.
            TBitmap& b = images_[n]->Picture();
            b.SetTransparent(true);
            b.SetTransparentColor(clWhite);
            ClearImage(b);
        }
        // The PDF page is drawn on this hidden control's picture and is never shown on screen.
        PDFImage->SetPictureSize(kPdfWidth, kPdfHeight);
        PDFImage->hide();

        spins_ = {SpinEdit1, SpinEdit2, SpinEdit3, SpinEdit4};
        // Rotations run from 0 to 360 in whole degrees. A spin stays disabled until UpdateControls
        // finds its slot included.
        for (TFSpinEdit* e : spins_) {
            e->SetMinValue(0);
            e->SetMaxValue(360);
            e->SetIncrement(1);
            e->SetPrecision(0);
            e->SetValue(0);
            e->setEnabled(false);
        }

        SaveDialog1.Filter = "PDF Files   (*.pdf)|*.pdf";
        SaveDialog1.DefaultExt = "pdf";
        SaveDialog1.OverwritePrompt = true;
        SaveDialog2.Filter = kPatternFilter;
        SaveDialog2.DefaultExt = "pat";
        SaveDialog2.OverwritePrompt = true;

        OnShow = Handler(this, &TAzPats::FormShow);
        OnClose = [this](QObject* sender, TCloseAction& action) { FormClose(sender, action); };
        RadioGroup3->OnClick = Handler(this, &TAzPats::RadioGroup3Click);
        AzPatList->OnClick = Handler(this, &TAzPats::AzPatListClick);
        IncludeBtn->OnClick = Handler(this, &TAzPats::IncludeBtnClick);
        ExcludeBtn->OnClick = Handler(this, &TAzPats::ExcludeBtnClick);
        ExcAllBtn->OnClick = Handler(this, &TAzPats::ExcAllBtnClick);
        SelList->OnClick = Handler(this, &TAzPats::SelListClick);
        SelList->OnEnter = Handler(this, &TAzPats::SelListEnter);
        // Each lambda captures its own slot number, so one handler serves all four spins.
        for (int n = 1; n <= kComparisonSlots; ++n) spins_[n - 1]->OnChange = [this, n](QObject*) { SpinEditChange(n); };
        RadioGroup1->OnClick = Handler(this, &TAzPats::RadioGroup1Click);
        Button1->OnClick = Handler(this, &TAzPats::Button1Click);
        Button2->OnClick = Handler(this, &TAzPats::Button2Click);
    });
}

// --- Showing -------------------------------------------------------------------------------

void TAzPats::FormShow(QObject*) { InitComparison(); }

// Resets all slot state, loads the default block and draws an empty grid. UpdateControls runs
// after the slots and count are cleared because it reads them.
void TAzPats::InitComparison()
{
    slots_ = {};
    names_ = {};
    selectedCount_ = 0;
    // Set back to relative field so the traces match RadioGroup1 item 0, which is selected below.
    AzimuthPlotInDb = false;
    // Every showing starts on block 5000 in relative field: the radio groups say so too.
    RadioGroup3->SetItemIndex(kDefaultType);
    RadioGroup1->SetItemIndex(0);
    // The block and polarization are set directly here rather than through RadioGroup3Click.
    LoadBlock(kAntennaTypes[kDefaultType].block);
    polarization_ = kAntennaTypes[kDefaultType].polarization;
    EmptySelectedLines();
    // A preview left on screen at the last closing goes with its slot.
    for (int n = 1; n <= kComparisonSlots; ++n) ClearTraceImage(n);
    DrawGrid();
    ShowPatternData(nullptr);
    for (TFSpinEdit* e : spins_) e->SetValue(0);
    UpdateControls();
    UpdatePrintOptions();
}

void TAzPats::LoadBlock(int32_t base)
{
    // rows_ is replaced and the names are listed in the same order, which keeps rows_ parallel to
    // AzPatList so a list index selects its row.
    rows_ = AzimuthCatalog(base);
    TStringList names;
    for (const TAzimuthRow& row : rows_) names.Add(row.Name);
    AzPatList->SetItems(names);
}

// Changing the type only reloads the list. Slots that are already filled keep their pattern and
// the polarization they were given.
void TAzPats::RadioGroup3Click(QObject*)
{
    const int type = RadioGroup3->ItemIndex();
    // With no selection (-1) or an index past the table, nothing changes.
    if (type < 0 || type >= static_cast<int>(std::size(kAntennaTypes))) return;
    polarization_ = kAntennaTypes[type].polarization;
    LoadBlock(kAntennaTypes[type].block);
}

// --- Slots ---------------------------------------------------------------------------------

void TAzPats::ClearTraceImage(int n)
{
    ClearImage(images_[n]->Picture());
    images_[n]->Invalidate();
}

void TAzPats::DrawSlot(int n, int penWidth)
{
    TBitmap& b = images_[n]->Picture();
    // The centre is the middle of the layer moved 3 pixels down, e.g. a 300 x 300 layer draws
    // around (150, 153).
    DrawTrace(b.Canvas(), slots_[n - 1], b.Width() / 2, b.Height() / 2 + 3, SlotColor(n), penWidth, false);
    images_[n]->Invalidate();
}

void TAzPats::DrawGrid()
{
    DrawPolarGrid(Image0->Picture());
    Image0->Invalidate();
}

void TAzPats::ShowPatternData(const Display* slot)
{
    // A slot without a pattern (or a gain of 0) has no level to show.
    if (!slot || slot->GetState() == Display::dsEmpty || !(slot->GetGain() > 0)) {
        Edit1->SetText("");
        Edit2->SetText("");
        Edit4->SetText("");
        return;
    }
    Edit1->SetText(Field15(slot->GetGain()));
    // The dB value is 10 log10 of the ratio, e.g. a gain of 2 gives 3.01, right-aligned in 15
    // characters.
    Edit2->SetText(Field15(10.0 * std::log10(slot->GetGain())));
    Edit4->SetText(slot->GetPolarization());
}

void TAzPats::EmptySelectedLines()
{
    // Line k of the selected list belongs to slot k + 1.
    SelList->SetItems(Strings({"", "", "", ""}));
    // One line beside each rotation field.
    for (int k = 0; k < kComparisonSlots; ++k) SelList->item(k)->setSizeHint(QSize(0, SpinEdit2->y() - SpinEdit1->y()));
}

void TAzPats::SetLine(int k, const std::string& text) { SelList->item(k)->setText(ToQt(text)); }

// Redraws the grid and drops any earlier preview. It then puts the row's pattern into the lowest
// slot that is not included; when all four are included, nothing is previewed.
void TAzPats::AzPatListClick(QObject*)
{
    const int row = AzPatList->ItemIndex();
    if (row < 0 || row >= static_cast<int>(rows_.size())) return;
    DrawGrid();
    SelList->SetItemIndex(-1);
    // One preview at a time, wherever an earlier one was left.
    for (int n = 1; n <= kComparisonSlots; ++n)
        if (slots_[n - 1].GetState() == Display::dsPreviewed) {
            slots_[n - 1].ClearSlot();
            ClearTraceImage(n);
        }
    int target = 0;
    // target stays 0 only when all four slots are included, e.g. with slots 1 and 3 included,
    // target becomes 2.
    for (int n = 1; n <= kComparisonSlots && target == 0; ++n)
        if (slots_[n - 1].GetState() != Display::dsIncluded) target = n;
    if (target == 0) return;
    Display& slot = slots_[target - 1];
    slot.AssignPattern(rows_[row].Code, polarization_, rows_[row].Gain);
    // The name is copied now because the list can be reloaded for another type before Include is
    // pressed.
    names_[target - 1] = ToStd(AzPatList->item(row)->text());
    // Previews and mode redraws use pen width 2, while rotation redraws use width 1.
    DrawSlot(target, 2);
    ShowPatternData(&slot);
}

void TAzPats::IncludeBtnClick(QObject*)
{
    // AssignPattern is called only from AzPatListClick, which first clears every preview, so
    // included is 0 or 1.
    int included = 0;
    for (int n = 1; n <= kComparisonSlots; ++n) {
        Display& slot = slots_[n - 1];
        if (slot.GetState() != Display::dsPreviewed) continue;
        slot.MarkDrawn();
        // The line names the pattern previewed, even when the list has moved on since.
        SetLine(n - 1, names_[n - 1]);
        ++included;
    }
    selectedCount_ += included;
    // A row clicked again previews again (the same pattern, to be rotated differently).
    if (included > 0) AzPatList->SetItemIndex(-1);
    UpdateControls();
    UpdatePrintOptions();
}

void TAzPats::ExcludeBtnClick(QObject*)
{
    // The selected line's slot is cleared whether it is included or previewed. The count drops
    // only for an included slot, and the print options are refreshed even when no line is
    // selected.
    const int k = SelList->ItemIndex();
    if (k >= 0 && k < kComparisonSlots) {
        SetLine(k, "");
        SelList->SetItemIndex(-1);
        // Line k and slot k + 1 share index k in slots_.
        Display& slot = slots_[k];
        const bool wasIncluded = slot.GetState() == Display::dsIncluded;
        slot.ClearSlot();
        ClearTraceImage(k + 1);
        if (wasIncluded) --selectedCount_;
        ShowPatternData(nullptr);
        spins_[k]->SetValue(0);
        UpdateControls();
    }
    UpdatePrintOptions();
}

void TAzPats::ExcAllBtnClick(QObject*)
{
    // Only included slots are cleared, so a preview on screen stays. Closing the window also runs
    // this through FormClose.
    for (int n = 1; n <= kComparisonSlots; ++n)
        if (slots_[n - 1].GetState() == Display::dsIncluded) {
            slots_[n - 1].ClearSlot();
            ClearTraceImage(n);
        }
    selectedCount_ = 0;
    for (int k = 0; k < kComparisonSlots; ++k) SetLine(k, "");
    AzPatList->setEnabled(true);
    AzPatList->setFocus();
    ShowPatternData(nullptr);
    for (TFSpinEdit* e : spins_) e->SetValue(0);
    UpdateControls();
    UpdatePrintOptions();
}

void TAzPats::SelListClick(QObject*)
{
    const int k = SelList->ItemIndex();
    // Selecting a line shows its slot's data and clears the pattern-list selection; an empty slot
    // blanks the fields.
    if (k < 0 || k >= kComparisonSlots) return;
    AzPatList->SetItemIndex(-1);
    ExcludeBtn->setEnabled(true);
    ShowPatternData(&slots_[k]);
}

void TAzPats::SelListEnter(QObject*)
{
    // Focus moving into the selected list drops any preview, so only included traces remain.
    for (int n = 1; n <= kComparisonSlots; ++n)
        if (slots_[n - 1].GetState() == Display::dsPreviewed) {
            slots_[n - 1].ClearSlot();
            ClearTraceImage(n);
        }
}

void TAzPats::SpinEditChange(int n)
{
    Display& slot = slots_[n - 1];
    // Changes to the spin of a slot that is not included are ignored, such as the reset to 0 done
    // by UpdateControls.
    if (slot.GetState() != Display::dsIncluded) return;
    TFSpinEdit* e = spins_[n - 1];
    // The spin value is rounded to whole degrees and passed through ClampToInt before it is
    // stored.
    slot.SetRotation(ClampToInt<int32_t>(std::round(e->CheckValue(e->Value()))));
    // The layer is cleared first; otherwise the old trace would stay under the rotated one.
    ClearTraceImage(n);
    DrawSlot(n, 1);
}

void TAzPats::RadioGroup1Click(QObject*)
{
    // Any item other than 0 selects dB. Every non-empty slot is then redrawn, previews included.
    AzimuthPlotInDb = RadioGroup1->ItemIndex() != 0;
    for (int n = 1; n <= kComparisonSlots; ++n) ClearTraceImage(n);
    DrawGrid();
    for (int n = 1; n <= kComparisonSlots; ++n)
        if (slots_[n - 1].GetState() != Display::dsEmpty) DrawSlot(n, 2);
    UpdateControls();
}

void TAzPats::UpdateControls()
{
    // With four slots included, the pattern list is disabled, its selection is cleared and focus
    // moves to the selected list; otherwise the list is enabled again. The spins of slots that are
    // not included go back to 0.
    IncludeBtn->setEnabled(AzPatList->count() > 0);
    ExcAllBtn->setEnabled(selectedCount_ != 0);
    if (selectedCount_ >= kComparisonSlots) {
        SelList->setFocus();
        AzPatList->SetItemIndex(-1);
        AzPatList->setEnabled(false);
        SelList->SetItemIndex(-1);
        ShowPatternData(nullptr);
        IncludeBtn->setEnabled(false);
    } else {
        AzPatList->setEnabled(true);
        AzPatList->setFocus();
    }
    ExcludeBtn->setEnabled(selectedCount_ != 0 && SelList->ItemIndex() >= 0);
    for (int n = 1; n <= kComparisonSlots; ++n) {
        const bool included = slots_[n - 1].GetState() == Display::dsIncluded;
        spins_[n - 1]->setEnabled(included);
        if (!included) spins_[n - 1]->SetValue(0);
    }
}

void TAzPats::UpdatePrintOptions()
{
    const QList<TRadioButton*> items = RadioGroup2->findChildren<TRadioButton*>(Qt::FindDirectChildrenOnly);
    const bool several = selectedCount_ >= 2;
    // With two or more included slots, the choice is forced to Print Graph and items 1 and 2, the
    // single-pattern outputs, are disabled among the direct-child buttons.
    if (several) RadioGroup2->SetItemIndex(0);
    for (int i : {1, 2})
        if (i < items.size()) items[i]->setEnabled(!several);
}

// --- Output --------------------------------------------------------------------------------

int TAzPats::SinglePatternSlot() const
{
    // Slot 1 is chosen whenever it holds anything, even a preview, e.g. slot 1 previewed and slot
    // 3 included gives 1.
    if (slots_[0].GetState() != Display::dsEmpty) return 1;
    // Otherwise included slots are searched before previews, with the lowest number first.
    for (uint8_t state : {Display::dsIncluded, Display::dsPreviewed})
        for (int n = 1; n <= kComparisonSlots; ++n)
            if (slots_[n - 1].GetState() == state) return n;
    return 0;
}

void TAzPats::Button1Click(QObject*)
{
    try {
        // Any item index other than 0..3 produces no output.
        switch (RadioGroup2->ItemIndex()) {
        case 0: PrintGraph(); break;
        case 1: PrintData(); break;
        case 2: PrintToDisk(); break;
        case 3: CreateComparisonPdf(); break;
        default: break;
        }
    } catch (...) {
        // The screen grid is restored even when the output throws, and then the exception is
        // rethrown.
        DrawGrid();
        throw;
    }
    // The printed and PDF grids set their own ring spacing; the screen takes its own back.
    DrawGrid();
}

void TAzPats::Button2Click(QObject*) { Close(); }

// Closing clears the included slots and their lines; InitComparison resets the rest on the next
// show.
void TAzPats::FormClose(QObject*, TCloseAction&) { ExcAllBtnClick(this); }

void TAzPats::PrintGraph()
{
    // PrintComparisonGraph passes its print canvas to the legend callback.
    if (RunPrintDialog(PrintDialog1)) PrintComparisonGraph([this](TCanvas& c) { DrawComparisonLegend(c); });
}

void TAzPats::DrawComparisonLegend(TCanvas& c)
{
    c.Font.Name = "TIMES NEW ROMAN";
    c.Font.SetHeight(UserPenWidth(16));
    c.Font.Style = {};
    c.Brush.Style = bsClear;
    // Positions are in user units. The first included slot's row is at 110, and each further row
    // is 15 lower.
    int y = 110;
    for (int i = 1; i <= kComparisonSlots; ++i) {
        const Display& slot = slots_[i - 1];
        // Previews are left off the printed legend, although the PDF page shows them.
        if (slot.GetState() != Display::dsIncluded) continue;
        const TColor color = SlotColor(i);
        c.Font.Color = color;
        UserTextOut(c, 100, y, 0, 0, FormatPatternCode(slot.GetCode()));
        UserTextOut(c, 200, y, 0, 0, ComparisonGainText(slot.GetGain()));
        // The swatch height and the trace pen width both grow with the slot number, e.g. slot 3 is
        // 6 units tall and uses pen width 3.
        Swatch(c, color, [&] { UserRectangle(c, 402, y, 435, y + 2 * i); });
        y += 15;
        DrawTrace(c, slot, 405, 550, color, i, true);
    }
    c.Font.Color = clBlack;
}

void TAzPats::PrintData()
{
    const int n = SinglePatternSlot();
    if (n == 0) {
        ShowMessage(kNoPattern);
        return;
    }
    if (!RunPrintDialog(PrintDialog1)) return;
    const Display& slot = slots_[n - 1];
    TPrinter& printer = Printer();
    printer.SetOrientation(TPrinterOrientation::poPortrait);
    GraphPage = false;
    // The logical page is mapped onto the printer page before any drawing in user units.
    SetUserScale(printer.PageWidth(), printer.PageHeight(), kLogicalPageWidth, kLogicalPageHeight);
    TPrintJob job(printer);
    TCanvas& c = job.Canvas();
    DrawComparisonHeader(c, FormatPatternCode(slot.GetCode()), ComparisonGainText(slot.GetGain()), false);
    {
        // TExhibitBusy covers only the table drawing; its scope ends before Finish.
        TExhibitBusy busy;
        c.Font.Name = "TIMES NEW ROMAN";
        c.Font.SetHeight(UserPenWidth(16));
        c.Font.Style = {};
        c.Font.Color = clBlack;
        PrintAzimuthTable(c, FindAzimuthRecord(slot.GetCode()), slot.GetRotation());
    }
    job.Finish();
}

void TAzPats::PrintToDisk()
{
    const int n = SinglePatternSlot();
    if (n == 0) {
        ShowMessage(kNoPattern);
        return;
    }
    const Display& slot = slots_[n - 1];
    // The pattern code is offered as the file name.
    SaveDialog2.FileName = slot.GetCode();
    if (!SaveDialog2.Execute()) return;
    // Exactly the file chosen, replaced only once the whole text is written.
    WriteTextFileSafely(SaveDialog2.FileName, AzimuthPatternText(FindAzimuthRecord(slot.GetCode()), slot.GetRotation()));
}

// Builds the page off-screen: clear, title block, grid, headings, then one row and one trace for
// each non-empty slot. The file name is asked for only at the end, and cancelling discards the
// drawing.
void TAzPats::CreateComparisonPdf()
{
    TBitmap& page = PDFImage->Picture();
    // Clearing first keeps traces from an earlier PDF off the reused picture.
    ClearImage(page);
    TCanvas& c = page.Canvas();
    DrawComparisonPdfTitleBlock(c);
    DrawComparisonPdfGrid(c, page.Width(), page.Height());
    c.Brush.Style = bsClear;
    c.Font.Name = "MS Sans Serif";
    c.Font.SetHeight(12);
    c.Font.Color = clBlack;
    c.Font.Style = {fsUnderline};
    c.TextOut(100, 75, "Pattern Type");
    c.TextOut(200, 75, "Gain");
    c.TextOut(400, 75, "Legend");
    c.Font.Style = {};
    int y = 92;
    // The page shows what is on the screen: the preview as well as the included patterns.
    for (int i = 1; i <= kComparisonSlots; ++i) {
        const Display& slot = slots_[i - 1];
        if (slot.GetState() == Display::dsEmpty) continue;
        const TColor color = SlotColor(i);
        c.Font.Color = color;
        c.TextOut(100, y, FormatPatternCode(slot.GetCode()));
        c.TextOut(200, y, ComparisonGainText(slot.GetGain()));
        Swatch(c, color, [&] { c.Rectangle(402, y, 435, y + 2 * i); });
        y += 15;
        // On the 800 x 905 page every trace is centred at (400, 502), with pen width 2i, e.g. 8
        // for slot 4.
        DrawTrace(c, slot, page.Width() / 2, page.Height() / 2 + 50, color, 2 * i, false);
    }
    c.Font.Color = clBlack;
    if (SaveDialog1.Execute()) MakeExhibitPdf(page, SaveDialog1.FileName);
}
