/*
 * Computes, for the channel's band, each listed transmission line's attenuation, total loss and
 * power ratings over the entered vertical and horizontal runs, and records the chosen line in the
 * line object. CrunchTable rebuilds the grid with the customer line in row 0 and catalog lines
 * after it. It keeps rows_ parallel to the grid so that SG1Click can copy the current row's
 * figures into the line object. Length edits and spins update the model's lengths and total and
 * then call UpdateTable. The loading_ and selecting_ flags make control events raised by the
 * page's own code return early. PrintLineTable is an outside hook that enables printing.
 */
#include "planner/ui/unit4.h"

#include "platform/runtime/NumText.h"
#include "platform/runtime/StrTable.h"
#include "platform/ui/Dialogs.h"
#include "planner/engine/CatalogRows.h"
#include "planner/engine/LineTable.h"
#include "planner/engine/ProjLib.h"
#include "planner/ui/CustTLin.h"
#include "planner/ui/MainState.h"

#include <QFont>
#include <QHeaderView>

#include <algorithm>
#include <cmath>

// Set by GetTVService and SetTVService. NTSC uses the low band edge plus 1.25, so a low edge of 54
// gives 55.25; DTV uses the center frequency.
float CalcFrequency = 0.0f;
// While empty, BitBtn1Click does nothing. Whether the button is enabled is decided once, in the
// constructor.
std::function<void(const TStrings& lines)> PrintLineTable;

void ResetUnit4State()
{
    CalcFrequency = 0.0f;
    PrintLineTable = nullptr;
}

namespace {

// Shown as the grid's tooltip only while row 0, the customer line, is current.
const char* const kGridHint = "Double Click to change the\r\nvalues of the customer\r\nspecified transmission line.";

}  // namespace

Tfrm4::Tfrm4(QWidget* owner) : TChildForm(owner)
{
    setupUi(this);
    SG1->SetColCount(6);
    // No fixed rows, because row 0 holds data: the customer-defined line.
    SG1->SetFixedRows(0);
    SG1->SetFixedCols(0);
    SG1->SetRowCount(1);
    SG1->SetDefaultRowHeight(20);
    SG1->setSelectionBehavior(QAbstractItemView::SelectRows);
    SG1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    SG1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SG1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    SG1->setWordWrap(false);
    SG1->setStyleSheet("QTableView::item { padding: 0px 1px; }");
    QFont small = SG1->font();
    small.setPointSizeF(7.5);  // the part numbers fit their column
    SG1->setFont(small);

    NumEdit4->SetDecimals(0);
    NumEdit4->SetMinValue(50);
    NumEdit4->SetMaxValue(2500);
    // Vertical run: 50 to 2500 feet, starting at 1000.
    NumEdit4->SetValue(1000);
    NumEdit5->SetDecimals(0);
    NumEdit5->SetMinValue(0);
    NumEdit5->SetMaxValue(500);
    NumEdit5->SetValue(100);
    NumEdit6->SetDecimals(0);
    NumEdit6->SetReadOnly(true);
    // A read-only total whose starting value is the sum of the two starting lengths, 1000 + 100.
    NumEdit6->SetValue(1100);

    TStringList service;
    service.Add("Analog (NTSC)");
    service.Add("Digital (DTV)");
    RadioGroup2->SetItems(service);
    CompactRadioGroup(RadioGroup2);
    BitBtn1->SetCaption("&Print");
    // Reflects the hook only as it is when the page is built.
    BitBtn1->setEnabled(static_cast<bool>(PrintLineTable));

    RadioGroup2->OnClick = Handler(this, &Tfrm4::RadioGroup2Click);
    TV->OnChange = Handler(this, &Tfrm4::TVChange);
    NumEdit4->OnChange = Handler(this, &Tfrm4::NumEdit4Change);
    NumEdit5->OnChange = Handler(this, &Tfrm4::NumEdit5Change);
    NumEdit4->OnExit = Handler(this, &Tfrm4::NumEdit4Exit);
    NumEdit5->OnExit = Handler(this, &Tfrm4::NumEdit5Exit);
    NumEdit4->OnInvalidEntry = Handler(this, &Tfrm4::NumEdit4InvalidEntry);
    NumEdit5->OnInvalidEntry = Handler(this, &Tfrm4::NumEdit5InvalidEntry);
    SpinButton1->OnDownClick = Handler(this, &Tfrm4::SpinButton1DownClick);
    SpinButton1->OnUpClick = Handler(this, &Tfrm4::SpinButton1UpClick);
    SpinButton2->OnDownClick = Handler(this, &Tfrm4::SpinButton2DownClick);
    SpinButton2->OnUpClick = Handler(this, &Tfrm4::SpinButton2UpClick);
    SpinButton3->OnDownClick = Handler(this, &Tfrm4::SpinButton3DownClick);
    SpinButton3->OnUpClick = Handler(this, &Tfrm4::SpinButton3UpClick);
    BitBtn1->OnClick = Handler(this, &Tfrm4::BitBtn1Click);
    // A row chosen by the user, by mouse or keys; rows chosen from code are not clicks.
    QObject::connect(SG1, &QTableWidget::currentCellChanged, SG1, [this](int, int, int, int) {
        // Moves of the current cell made by SelectRow or by a page fill are ignored, so they never
        // overwrite the line object.
        if (!selecting_ && !loading_) CallEvent(Handler(this, &Tfrm4::SG1Click), SG1);
    });
    // Only a double click on row 0 does anything; SG1DblClick checks the row.
    QObject::connect(SG1, &QTableWidget::cellDoubleClicked, SG1,
                     [this](int, int) { CallEvent(Handler(this, &Tfrm4::SG1DblClick), SG1); });
}

// --- Showing the page ------------------------------------------------------------------

void Tfrm4::PageShown()
{
    TTLineObj& line = TLine();
    // While loading_ is set, the service, channel and length handlers return early, so filling the
    // controls from the model does not write back into it.
    loading_ = true;
    NumEdit4->SetValue(line.VerticalLength);
    NumEdit5->SetValue(line.HorizontalLength);
    NumEdit6->SetValue(line.TotalRunLength);

    if (LineUtilityMode) {
        Label8->hide();
        for (QWidget* w : std::initializer_list<QWidget*>{Label15, TV, RadioGroup2}) w->show();
        TV->SetItems(CatalogNames(kChannelTable));
        // The list starts at channel 2, so channel 2 is index 0.
        TV->SetItemIndex(Sys().GetChannel() - 2);
    } else {
        Label8->show();
        for (QWidget* w : std::initializer_list<QWidget*>{Label15, TV, RadioGroup2}) w->hide();
    }

    GetTVService();
    UpdateLabels();
    SG1->SetColWidths(0, 226);
    for (int c : {2, 3, 4}) SG1->SetColWidths(c, 47);
    SG1->SetColWidths(5, 50);
    // Builds the table with loading_ still set; SG1Click at the end copies the restored row into
    // the line object.
    CrunchTable();
    loading_ = false;

    if (Page4Fresh) {
        Page4Fresh = false;
        // The first catalog line, chosen before the lengths so that their table picks it.
        line.SelectedRow = 1;
        NumEdit4->SetValue(1000);
        NumEdit5->SetValue(100);
        // The defaults are pushed through the model and the table before the first catalog row is
        // chosen.
        UpdateLengths();
        SelectRow(1);
    } else {
        // The channel, service or lengths may have changed since the row was chosen: the
        // line object must describe the row as the table shows it now.
        SelectRow(line.SelectedRow);
    }
    SG1Click(SG1);
}

void Tfrm4::GetTVService()
{
    const TSysObj& sys = Sys();
    // The previous flag is restored rather than cleared, so a call from within PageShown stays
    // suppressed.
    const bool was = loading_;
    loading_ = true;
    RadioGroup2->SetItemIndex(sys.Standard);
    loading_ = was;
    CalcFrequency = sys.Standard == 1 ? sys.CenterFreq : sys.LowFreq + 1.25f;
}

void Tfrm4::SetTVService()
{
    TSysObj& sys = Sys();
    // With no service chosen (index -1) neither the standard nor the frequency changes.
    if (RadioGroup2->ItemIndex() == 0) {
        sys.SetStandard(0);
        CalcFrequency = sys.LowFreq + 1.25f;
    } else if (RadioGroup2->ItemIndex() == 1) {
        sys.SetStandard(1);
        CalcFrequency = sys.CenterFreq;
    }
}

void Tfrm4::RadioGroup2Click(QObject*)
{
    if (loading_) return;
    SetTVService();
    // A service change alters the frequency, labels and ratings, so the whole page is rebuilt from
    // the model.
    PageShown();
}

void Tfrm4::TVChange(QObject*)
{
    if (loading_) return;
    const std::optional<TChannelRow> channel = CatalogChannel(TV->ItemIndex());
    if (!channel) return;
    Sys().SelectChannel(*channel);
    // The chosen catalog line, by its part number: another channel lists other lines, so the
    // same row may hold another line.
    const int before = SG1->currentRow();
    // Row 0, the customer line, is not tracked across channels.
    const std::string part = before > 0 ? SG1->Cells(1, before) : std::string();
    SetTVService();
    UpdateTable();
    if (before <= 0) return;
    int kept = -1;  // no longer listed: no line chosen
    for (int r = 1; r < SG1->RowCount() && kept < 0; ++r)
        if (SG1->Cells(1, r) == part) kept = r;
    // A part number missing from the new table gives -1, which clears the selection; SG1Click then
    // empties the line object.
    SelectRow(kept);
    SG1Click(SG1);
}

// --- The table ---------------------------------------------------------------------------

void Tfrm4::WriteRow(int r, const TLineFigures& figures)
{
    // Rows are written in order, so the vector grows by at most one entry per call.
    if (static_cast<int>(rows_.size()) <= r) rows_.resize(r + 1);
    rows_[r] = figures;
    SG1->SetCells(0, r, figures.Description);
    SG1->SetCells(1, r, figures.PartNumber);
    SG1->SetCells(2, r, figures.AttenuationText);
    SG1->SetCells(3, r, figures.TotalLossText);
    SG1->SetCells(4, r, figures.AverageText);
    SG1->SetCells(5, r, figures.PeakText);
}

void Tfrm4::WriteCustomerRow(bool ntsc)
{
    // The customer line is rated at the current total run length from NumEdit6.
    WriteRow(0, CustomerLineFigures(CustomLine.Description, CustomLine.Attenuation, CustomLine.MaxPower,
                                    NumEdit6->Value(), ntsc));
}

void Tfrm4::CrunchTable()
{
    const TSysObj& sys = Sys();
    const bool ntsc = sys.Standard == 0;
    const double length = NumEdit6->Value();
    const bool was = selecting_;
    // Resizing and refilling the grid can move its current cell; the flag keeps that from counting
    // as a click.
    selecting_ = true;
    const std::vector<TLineRow> lines = CatalogLinesFor(sys.LowFreq, sys.HighFreq);
    rows_.clear();
    SG1->SetRowCount(static_cast<int>(lines.size()) + 1);
    WriteCustomerRow(ntsc);
    for (size_t i = 0; i < lines.size(); ++i)
        WriteRow(static_cast<int>(i) + 1, LineFiguresAt(lines[i], CalcFrequency, length, ntsc));
    selecting_ = was;
    // The selection is restored but the line object is not updated here; callers follow with
    // SG1Click.
    SelectRow(TLine().SelectedRow);
}

void Tfrm4::UpdateLabels()
{
    const TSysObj& sys = Sys();
    Label10->SetCaption("Ch " + IntToStr(sys.GetChannel()) + " (" + SingleToStr(sys.LowFreq) + "-" +
                        SingleToStr(sys.HighFreq) + " MHz)");
    // Only NTSC shows the aural percentage and its spin.
    if (sys.Standard == 0) {
        Label6->show();
        Label14->SetCaption("Peak Power at " + FloatToStrF(sys.AuralPercent, TFloatFormat::ffGeneral, 2, 2) +
                            "% aural");
        Label14->show();
        SpinButton3->show();
        Label16->SetCaption("Attenuation calculated at video peak of sync.");
    } else {
        Label6->hide();
        Label14->hide();
        SpinButton3->hide();
        Label16->SetCaption("Attenuation calculated at midband frequency.");
    }
}

void Tfrm4::UpdateTable()
{
    AutoNBPanel->setUpdatesEnabled(false);
    // Repainting is suspended during the rebuild and turned back on before any exception is passed
    // on, so the panel never stays frozen.
    try {
        CrunchTable();
        UpdateLabels();
    } catch (...) {
        AutoNBPanel->setUpdatesEnabled(true);
        throw;
    }
    AutoNBPanel->setUpdatesEnabled(true);
    // The rebuilt row's new figures go into the line object.
    SG1Click(SG1);
}

void Tfrm4::SelectRow(int row)
{
    const bool was = selecting_;
    selecting_ = true;
    if (row < 0) {
        SG1->setCurrentCell(-1, -1);
        SG1->clearSelection();
    } else {
        // A row past the end falls to the last row: row 12 in a 10-row table becomes row 9.
        SG1->setCurrentCell(std::min(row, SG1->RowCount() - 1), 0);
    }
    selecting_ = was;
}

int Tfrm4::SelectedGridRow() const
{
    // -1 when no cell is current.
    return SG1->currentRow() < 0 ? -1 : std::min(SG1->currentRow(), SG1->RowCount() - 1);
}

void Tfrm4::SG1Click(QObject*)
{
    const int r = SelectedGridRow();
    SG1->setToolTip(r == 0 ? ToQtLines(kGridHint) : QString());
    TTLineObj& line = TLine();
    if (r < 0) {  // no line chosen: nothing to lose in, nothing rated
        line.SelectedRow = -1;
        line.LineName.clear();
        line.LinePartNumber.clear();
        line.SetRunLoss(0);
        line.TotalLoss = 0;
        line.SetPowerRating(0);
        return;
    }
    line.SelectedRow = r;
    // A row with no stored figures keeps its index but leaves the figures unchanged.
    if (r >= static_cast<int>(rows_.size())) return;
    const TLineFigures& chosen = rows_[r];
    line.LineName = chosen.Description;
    line.LinePartNumber = chosen.PartNumber;
    // The run loss uses the vertical length only, scaled by 0.01: an attenuation of 0.5 over 1000
    // feet gives 0.5 × 1000 × 0.01 = 5. The total loss comes from the row as computed for the
    // whole run.
    line.SetRunLoss(static_cast<float>(chosen.Attenuation * line.VerticalLength * 0.01));
    line.TotalLoss = static_cast<float>(chosen.TotalLoss);
    line.SetPowerRating(static_cast<float>(chosen.AverageRating));
}

void Tfrm4::SG1DblClick(QObject*)
{
    if (SelectedGridRow() != 0) return;
    auto dialog = CreateFormOnce<TFrmCustTLine>();
    dialog->LoadLine(CustomLine);
    if (dialog->ShowModal() == mrOk) {
        dialog->StoreLine(CustomLine);
        // Only row 0 is rewritten; the catalog rows do not depend on the customer line.
        WriteCustomerRow(Sys().Standard == 0);
    }
    dialog.reset();
    // Updates the line object whether the dialog was accepted or not.
    SG1Click(SG1);
}

// --- Lengths -------------------------------------------------------------------------------

namespace {

// A length typed in feet, whole feet rounded up; one beyond the range of the line's lengths is
// held at its end (the range message follows when the field is left).
int32_t TypedLength(const TNuvNumericEdit* edit) { return ClampToInt<int32_t>(std::ceil(edit->Value())); }
int32_t RunLength(const TTLineObj& line)
{
    // The lengths are added in Extended before conversion, so the sum of two int32 values cannot
    // wrap.
    return ClampToInt<int32_t>(static_cast<Extended>(line.VerticalLength) + line.HorizontalLength);
}

}  // namespace

// Used on leaving a field and after spins: it takes both typed lengths at once, unlike
// LengthChanged.
void Tfrm4::UpdateLengths()
{
    TTLineObj& line = TLine();
    line.SetVerticalLength(TypedLength(NumEdit4));
    line.SetHorizontalLength(TypedLength(NumEdit5));
    line.TotalRunLength = RunLength(line);
    const bool was = loading_;
    loading_ = true;
    NumEdit6->SetValue(line.TotalRunLength);
    loading_ = was;
    UpdateTable();
}

void Tfrm4::LengthChanged(bool vertical)
{
    // Events raised while the page fills its own fields are ignored.
    if (loading_) return;
    TTLineObj& line = TLine();
    if (vertical)
        line.SetVerticalLength(TypedLength(NumEdit4));
    else
        line.SetHorizontalLength(TypedLength(NumEdit5));
    line.TotalRunLength = RunLength(line);
    NumEdit6->SetValue(line.TotalRunLength);
    UpdateTable();
}

void Tfrm4::NumEdit4Change(QObject*) { LengthChanged(true); }
void Tfrm4::NumEdit5Change(QObject*) { LengthChanged(false); }
void Tfrm4::NumEdit4Exit(QObject*) { UpdateLengths(); }
void Tfrm4::NumEdit5Exit(QObject*) { UpdateLengths(); }

// The spins keep the lengths inside their limits: a length typed beyond a limit comes back
// to it, and no step takes a run below its minimum.
void Tfrm4::SpinButton1DownClick(QObject*)
{
    // Steps of 50 feet kept within 50 to 2500; for example, 2480 + 50 gives 2500.
    NumEdit4->SetValue(std::clamp(NumEdit4->Value() - 50, 50.0, 2500.0));
    UpdateLengths();
}

void Tfrm4::SpinButton1UpClick(QObject*)
{
    NumEdit4->SetValue(std::clamp(NumEdit4->Value() + 50, 50.0, 2500.0));
    UpdateLengths();
}

void Tfrm4::SpinButton2DownClick(QObject*)
{
    // Steps of 10 feet kept within 0 to 500.
    NumEdit5->SetValue(std::clamp(NumEdit5->Value() - 10, 0.0, 500.0));
    UpdateLengths();
}

void Tfrm4::SpinButton2UpClick(QObject*)
{
    NumEdit5->SetValue(std::clamp(NumEdit5->Value() + 10, 0.0, 500.0));
    UpdateLengths();
}

void Tfrm4::SpinButton3DownClick(QObject*)
{
    TSysObj& sys = Sys();
    // The aural percentage moves in steps of 1 and stays between 5 and 20.
    if (sys.AuralPercent <= 5) return;
    sys.AuralPercent -= 1;
    UpdateTable();
}

void Tfrm4::SpinButton3UpClick(QObject*)
{
    TSysObj& sys = Sys();
    if (sys.AuralPercent >= 20) return;
    sys.AuralPercent += 1;
    UpdateTable();
}

void Tfrm4::NumEdit4InvalidEntry(QObject*)
{
    // After the message the field returns to its default, the model and table follow, and focus
    // goes back to the field.
    ShowMessage("Valid vertical transmission line lengths are from 50 to 2,500 feet");
    NumEdit4->SetValue(1000);
    UpdateLengths();
    NumEdit4->setFocus();
}

void Tfrm4::NumEdit5InvalidEntry(QObject*)
{
    ShowMessage("Valid horizontal transmission line lengths are from 0 to 500 feet");
    NumEdit5->SetValue(100);
    UpdateLengths();
    NumEdit5->setFocus();
}

// --- The line report -----------------------------------------------------------------------

TStringList Tfrm4::BuildLineReportList() const
{
    const bool ntsc = Sys().Standard == 0;
    TStringList list;
    list.Add(Label10->Caption());
    // The total run length, the second line of the report.
    list.Add(FloatToStr(NumEdit6->Value()));
    // An empty line for DTV keeps every later line in the same place.
    list.Add(ntsc ? Label14->Caption() : std::string());
    list.Add(Label16->Caption());
    for (int r = 0; r < SG1->RowCount(); ++r) {
        // The marker is a line of its own; the report tells rows by equality with it.
        list.Add("~");
        for (int c = 0; c < 6; ++c) list.Add(SG1->Cells(c, r));
    }
    return list;
}

void Tfrm4::BitBtn1Click(QObject*)
{
    // Without the hook nothing is built or printed.
    if (!PrintLineTable) return;
    // The busy cursor covers both building the list and the printing.
    THourGlass busy;
    const TStringList lines = BuildLineReportList();
    PrintLineTable(lines);
}
