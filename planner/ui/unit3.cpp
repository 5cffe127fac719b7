/*
 * Lets the user pick a catalog elevation pattern for the system's family, set its electrical beam
 * tilt and see the resulting plot and horizon gain; for another make (family 3) it shows two
 * numeric gain fields instead. PageShown fills the list from the catalog the family selects, then
 * calls SelectRow. SelectRow copies the row's gains, tilt limits and input power into the antenna
 * object and the file's tilt globals. NumEdit1Change turns the tilt into BeamTiltIndex and the
 * tilted patterns. The spin buttons move the tilt within those limits and refresh the horizon gain
 * through SetElHorGain.
 */
#include "planner/ui/unit3.h"

#include "planner/engine/CatalogRows.h"
#include "planner/engine/ElevationTable.h"
#include "planner/engine/PageCalc.h"
#include "planner/engine/PatternPlots.h"
#include "planner/engine/PatternRecord.h"
#include "planner/engine/ProjLib.h"
#include "planner/engine/TitleBlock.h"
#include "planner/ui/MainState.h"
#include "platform/runtime/NumText.h"
#include "platform/runtime/StrTable.h"

#include <QToolTip>

#include <algorithm>

// Written only by SelectRow and ResetUnit3State. While both are 0, the down spin stops at a tilt
// of 0 and the up spin shows the maximum hint instead of stepping.
float MaximumTilt = 0.0f;
float MinimumTilt = 0.0f;

void ResetUnit3State() { MaximumTilt = MinimumTilt = 0.0f; }

namespace {

constexpr int kPdfWidth = 800;
constexpr int kPdfHeight = 905;
// ShowTiltHint also makes these texts the tilt group's tooltip, so TiltHint can tell which limit
// was reached.
constexpr const char* kMinimumHint = "You've reached the \r\nMinimum beam tilt \r\nfor this antenna.";
constexpr const char* kMaximumHint = "You've reached the \r\nMaximum beam tilt \r\nfor this antenna.";

// Gains are shown by FloatToStrF in general format with precision 3 and 4 digits.
std::string Gain3(float v) { return FloatToStrF(v, TFloatFormat::ffGeneral, 3, 4); }

}  // namespace

Tfrm3::Tfrm3(QWidget* owner) : TChildForm(owner)
{
    setupUi(this);
    TStringList item;
    item.Add("non-Belvor antenna");
    // This single entry stays in the list only until PageShown loads a family's catalog names.
    HPolEl->SetItems(item);
    // Fills a group from the texts, sets its column count and selects the first item, so each
    // group starts with a valid choice.
    auto items = [](TRadioGroup* g, std::initializer_list<const char*> texts, int columns) {
        TStringList l;
        for (const char* t : texts) l.Add(t);
        g->SetItems(l);
        g->SetColumns(columns);
        g->SetItemIndex(0);
        CompactRadioGroup(g);
    };
    items(RadioGroup1, {"Relative Field", "Decibels"}, 2);
    items(RadioGroup2, {"-5 to 10 deg.", "-5 to 90 deg."}, 2);
    items(RadioGroup3, {"Print Graph", "Print Data", "Print to Disk", "Create PDF"}, 2);
    for (TFSpinEdit* e : {FSpinEdit1, FSpinEdit2}) {
        e->SetMinValue(1.0f);
        e->SetMaxValue(35.0f);
        e->SetIncrement(0.5f);
        e->SetPrecision(2);  // catalog gains carry two decimals
        e->SetValue(20.0f);
    }
    NumEdit1->SetDecimals(2);
    NumEdit1->SetReadOnly(true);
    // An off-screen image at exhibit size; Redraw draws into it alongside the screen plot.
    PDFImage->SetPictureSize(kPdfWidth, kPdfHeight);
    PDFImage->hide();
    Panel2->lower();

    HPolEl->OnClick = Handler(this, &Tfrm3::HPolElClick);
    NumEdit1->OnChange = Handler(this, &Tfrm3::NumEdit1Change);
    SpinButton1->OnUpClick = Handler(this, &Tfrm3::SpinButton1UpClick);
    SpinButton1->OnDownClick = Handler(this, &Tfrm3::SpinButton1DownClick);
    RadioGroup1->OnClick = Handler(this, &Tfrm3::RadioGroup1Click);
    // The plot mode depends on both groups, so both share one handler.
    RadioGroup2->OnClick = Handler(this, &Tfrm3::RadioGroup1Click);
    RadioGroup3->OnClick = Handler(this, &Tfrm3::RadioGroup3Click);
    FSpinEdit1->OnChange = Handler(this, &Tfrm3::FSpinEdit1Change);
    FSpinEdit2->OnChange = Handler(this, &Tfrm3::FSpinEdit2Change);
}

// --- Showing the page ------------------------------------------------------------------

void Tfrm3::PageShown()
{
    // The print choice is recorded on every visit, not only when RadioGroup3 is clicked.
    PrintOption = RadioGroup3->ItemIndex();
    ClearImage(Image1->Picture());
    Image1->Invalidate();
    const TSysObj& sys = Sys();
    TAntObj& ant = Ant();

    if (sys.Family == 3) {
        HPolEl->setEnabled(false);
        Image1->hide();
        // No catalog pattern for another make (see page 2).
        SelectedElevationId = 0;
        ClearImage(PDFImage->Picture());
        Panel1->lower();
        Panel2->show();
        // On a first visit the spins keep their default of 20; on later visits they show the
        // antenna's stored gains.
        if (Page3Fresh) {
            Page3Fresh = false;
        } else {
            FSpinEdit1->SetValue(ant.HElGain);
            FSpinEdit2->SetValue(ant.VElGain);
        }
        // The vertical gain applies only to an elliptical antenna.
        Label9->setVisible(ant.Elliptical != 0);
        FSpinEdit2->setVisible(ant.Elliptical != 0);
        // The model holds the gains the panel shows, defaults included.
        FSpinEdit1Change(FSpinEdit1);
        if (ant.Elliptical) FSpinEdit2Change(FSpinEdit2);
        return;
    }

    HPolEl->setEnabled(true);
    Panel2->lower();
    Panel1->show();
    Panel1->raise();
    Image1->show();
    ElevationTraceCount = 1;  // trace 1 follows the selected pattern
    // The family picks the catalog: family 0 uses 9000, family 1 uses 10000, and any other family
    // reaching this point uses 11000.
    catalog_ = sys.Family == 0 ? 9000 : (sys.Family == 1 ? 10000 : 11000);
    // Family 0 patterns cannot be tilted from this page.
    SpinButton1->setEnabled(sys.Family != 0);
    const TStringList rows = CatalogNames(catalog_);
    HPolEl->SetItems(rows);
    // A provisional value; NumEdit1Change recomputes it from the row's tilt.
    BeamTiltIndex = 20;

    const bool fresh = Page3Fresh;
    if (fresh) {
        Page3Fresh = false;
        // A first visit resets the plot to relative field and the short range, and it takes the
        // first row.
        ElevationPlotMode = 0;
        RadioGroup1->SetItemIndex(0);
        RadioGroup2->SetItemIndex(0);
        HPolEl->SetItemIndex(0);
    } else {
        // An index kept from another family's catalog stays within this one.
        HPolEl->SetItemIndex(std::clamp(ant.ElevationIndex, 0, std::max(rows.Count() - 1, 0)));
        FSpinEdit1->SetValue(ant.HElGain);
        FSpinEdit2->SetValue(ant.VElGain);
        const uint8_t mode = ElevationPlotMode;
        // Decodes ElevationPlotMode the same way RadioGroup1Click encodes it. For example, mode 3
        // selects Decibels and -5 to 90 deg.
        RadioGroup1->SetItemIndex(mode == 1 || mode == 3 ? 1 : 0);
        RadioGroup2->SetItemIndex(mode >= 2 ? 1 : 0);
    }
    // A revisit keeps the stored tilt; a first visit starts from the row's built-in tilt.
    SelectRow(!fresh);
}

// --- Choosing a pattern ----------------------------------------------------------------

void Tfrm3::HPolElClick(QObject*) { SelectRow(false); }

void Tfrm3::SelectRow(bool keepTilt)
{
    const int index = HPolEl->ItemIndex();
    const std::optional<TElevationRow> row = ElevationCatalogRow(catalog_, index);
    // With no item chosen, or an index past the catalog, nothing in the antenna object changes.
    if (!row) return;
    const TSysObj& sys = Sys();
    TAntObj& ant = Ant();
    ant.ElevationIndex = index;
    // A new row has new limits, so any limit hint left from the previous row is cleared.
    ShowTiltHint(nullptr);
    ant.CatalogTilt = row->CatalogTilt;
    MaximumTilt = row->MaximumTilt;
    MinimumTilt = row->MinimumTilt;

    int power = 0;
    // For family 0 the column packs three bits: elliptical adds 1, a power class of 1 or more adds
    // 2, and a nonzero standard adds 4. For example, elliptical, class 2 and standard 1 give
    // 1+2+4=7. Other families read column 0.
    if (sys.Family == 0) power = (ant.Elliptical ? 1 : 0) + 2 * std::min<int>(sys.PowerClass, 1) + 4 * (sys.Standard ? 1 : 0);
    ant.SetMaxInputPower(row->InputPower[power]);
    if (sys.Standard == 1 && sys.Family != 0) ant.SetMaxInputPower(NtscAverageFromPeak(ant.MaxInputPower));

    // A revisit keeps the user's tilt within this row's limits; a new choice starts from the
    // tilt built into the record.
    const float tilt = keepTilt ? std::clamp(ant.TiltAngle, std::min(MinimumTilt, MaximumTilt), MaximumTilt)
                                : ant.CatalogTilt;
    // std::min keeps clamp's lower bound at or below its upper bound even for a row whose minimum
    // exceeds its maximum. With limits 3 and 1, any tilt becomes 1.
    SetTilt(tilt);
    SelectElevationPattern(row->Code);
    Redraw();

    ant.SetHElevationGain(row->HGain);
    Edit1->SetText(Gain3(ant.HElGain));
    Edit2->SetText(Gain3(ant.HElGainDb));
    Edit3->SetText(row->BeamWidthText);
    ant.BeamWidth = row->BeamWidth;
    // Runs after SetHElevationGain because the horizon gain is built on HElGainDb.
    SetElHorGain();
    ant.HElListName = row->Name;
    ant.SetVElevationGain(row->VGain);
    ant.VElListName = ant.HElListName;
    // Called explicitly so that BeamTiltIndex and the tilted patterns follow the new row even when
    // the tilt value is unchanged.
    NumEdit1Change(NumEdit1);
    StoreElevationPatternType();
}

void Tfrm3::SetTilt(float tilt) { NumEdit1->SetValue(tilt); }

void Tfrm3::NumEdit1Change(QObject*)
{
    TAntObj& ant = Ant();
    const float tilt = ClampToFloat(NumEdit1->Value());
    ant.TiltAngle = tilt;
    BeamTiltIndex = BeamTiltIndexFor(ant.CatalogTilt, tilt);
    const int index = HPolEl->ItemIndex();
    // Before a catalog is loaded, or with no row, only the tilt and its index are stored.
    if (index < 0 || catalog_ == 0) return;
    SetElevationPatternFromCatalog(catalog_, index, true, tilt);
    // An elliptical antenna also gets its second pattern (flag false) at the same tilt.
    if (ant.Elliptical) SetElevationPatternFromCatalog(catalog_, index, false, tilt);
}

// --- Beam tilt -------------------------------------------------------------------------

std::string Tfrm3::TiltHint() const { return ToStd(GroupBox2->toolTip()); }

void Tfrm3::ShowTiltHint(const char* text)
{
    // A null text clears the tooltip and hides any tip already on screen.
    if (!text) {
        GroupBox2->setToolTip(QString());
        QToolTip::hideText();
        return;
    }
    GroupBox2->setToolTip(ToQtLines(text));
    // The tip pops up below the group's lower left corner, and only while the group is visible.
    if (GroupBox2->isVisible()) QToolTip::showText(GroupBox2->mapToGlobal(QPoint(0, GroupBox2->height())), GroupBox2->toolTip(), GroupBox2);
}

void Tfrm3::SpinButton1DownClick(QObject*)
{
    const float tilt = ClampToFloat(NumEdit1->Value());
    // The step is a quarter degree, taken only while the tilt is above the minimum; at the minimum
    // the hint appears instead.
    if (tilt > MinimumTilt) {
        ShowTiltHint(nullptr);
        SetTilt(tilt - 0.25f);
        Redraw();
    } else {
        ShowTiltHint(kMinimumHint);
    }
    // Called on every click, including one refused at a limit.
    SetElHorGain();
}

void Tfrm3::SpinButton1UpClick(QObject*)
{
    const float tilt = ClampToFloat(NumEdit1->Value());
    // A tilt at or above the row's maximum is refused with the hint; otherwise it rises by 0.25.
    if (tilt >= MaximumTilt) {
        ShowTiltHint(kMaximumHint);
    } else {
        ShowTiltHint(nullptr);
        SetTilt(tilt + 0.25f);
        Redraw();
    }
    SetElHorGain();
}

void Tfrm3::SetElHorGain()
{
    TAntObj& ant = Ant();
    const TPatternRecord rec(SelectedElevationId, kElevationSamples);
    // The record holds the field at each sample as thousandths. The sample is the one facing the
    // horizon for the current tilt relative to the catalog tilt.
    const double e = rec.V(HorizonSampleIndex(ant.CatalogTilt, ant.TiltAngle)) / 1000.0;
    if (e > 0) {
        // The field is squared to a power ratio and added in dB to the main gain. For example, a
        // sample of 500 gives e = 0.5 and a ratio of 0.25, whose dB value is added to HElGainDb.
        ant.HorizonGainDb = RatioToDb(static_cast<float>(e * e)) + ant.HElGainDb;
        ant.HorizonGain = DbToRatio(ant.HorizonGainDb);
        Edit4->SetText(Gain3(ant.HorizonGain));
        Edit5->SetText(Gain3(ant.HorizonGainDb));
    } else {
        // No field toward the horizon (or no record): no value rather than the main lobe's.
        ant.HorizonGain = 0.0f;
        ant.HorizonGainDb = kNoLevel;
        Edit4->SetText("0");
        Edit5->SetText("---");
    }
}

// --- Plots, options, another maker's antenna ---------------------------------------------

void Tfrm3::Redraw()
{
    DrawElevationPlot(Image1->Picture());
    Image1->Invalidate();
    // Both images are redrawn so that the exhibit matches the screen.
    DrawElevationPdfPlot(PDFImage->Picture());
}

void Tfrm3::RadioGroup1Click(QObject*)
{
    const bool db = RadioGroup1->ItemIndex() == 1;
    const bool full = RadioGroup2->ItemIndex() == 1;
    // Two bits: Decibels adds 1 and the -5 to 90 range adds 2, so relative field over the full
    // range is mode 2.
    ElevationPlotMode = static_cast<uint8_t>(full ? (db ? 3 : 2) : (db ? 1 : 0));
    // Another make has no plot, so only the mode is stored.
    if (Sys().Family != 3) Redraw();
}

void Tfrm3::RadioGroup3Click(QObject*) { PrintOption = RadioGroup3->ItemIndex(); }

void Tfrm3::FSpinEdit1Change(QObject*)
{
    // Catalog families take their gains from the row, so these fields act only for another make.
    if (Sys().Family != 3) return;
    TAntObj& ant = Ant();
    ant.SetHElevationGain(FSpinEdit1->Value());
    // The list name becomes the gain's text followed by " Gain".
    ant.HElListName = SingleToStr(ant.HElGain) + " Gain";
}

void Tfrm3::FSpinEdit2Change(QObject*)
{
    if (Sys().Family != 3) return;
    TAntObj& ant = Ant();
    ant.SetVElevationGain(FSpinEdit2->Value());
    ant.VElListName = SingleToStr(ant.VElGain) + " Gain";
}
