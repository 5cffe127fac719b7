/*
 * Runs the azimuth-pattern page. For a catalog family it fills the horizontal and vertical pattern
 * lists from that family's catalogs. Each choice selects the pattern, redraws the on-screen plot
 * and the hidden PDF plot, and stores name, suffix, gain and degrees in Ant(). The tab set
 * switches between the horizontal side and, for elliptical antennas, the vertical side, with
 * ShowVerticalPattern telling every handler which side is shown. The rotation field edits the
 * shown side's rotation and reverts refused text. Another maker's antenna has no catalog: two
 * panels take a name and gain per side, and Page2Fresh tells a first showing from a return.
 */
#include "planner/ui/unit2.h"

#include "planner/engine/CatalogRows.h"
#include "planner/engine/PatternPlots.h"
#include "planner/engine/PageCalc.h"
#include "planner/engine/ProjLib.h"
#include "planner/engine/TitleBlock.h"
#include "planner/ui/MainState.h"
#include "platform/runtime/NumText.h"
#include "platform/runtime/StrTable.h"
#include "platform/ui/Dialogs.h"

namespace {

// The single vertical catalog of the Zek family; PopulateVPolList offers one row of it.
constexpr int32_t kZekVerticalCatalog = 4000;
// Size of the hidden PDFImage picture that the PDF plot is drawn on, apart from the on-screen
// plots.
constexpr int kPdfWidth = 800;
constexpr int kPdfHeight = 905;

std::string Gain3(float v) { return FloatToStrF(v, TFloatFormat::ffGeneral, 3, 4); }

}  // namespace

Tfrm2::Tfrm2(QWidget* owner) : TChildForm(owner)
{
    setupUi(this);
    TStringList item;
    item.Add("custom non-Belvor antenna");
    // A placeholder item, replaced by a catalog list whenever PageShown runs for a catalog family.
    HPolAz->SetItems(item);
    TStringList print;
    for (const char* s : {"Print Graph", "Print Data", "Print to Disk", "Create PDF"}) print.Add(s);
    RadioGroup2->SetItems(print);
    RadioGroup2->SetColumns(2);
    RadioGroup2->SetItemIndex(0);
    TStringList plot;
    plot.Add("Relative Field");
    plot.Add("Decibel");
    RadioGroup1->SetItems(plot);
    RadioGroup1->SetColumns(2);
    RadioGroup1->SetItemIndex(0);
    CompactRadioGroup(RadioGroup1);
    CompactRadioGroup(RadioGroup2);
    TabSet1->AddTab("Horizontally Polarized Azimuth Pattern");
    // The gain entries of another maker's antenna: 1.00 to 6.00 in steps of 0.05, starting at 1.
    for (TFSpinEdit* e : {FSpinEdit1, FSpinEdit2}) {
        e->SetMinValue(1.0f);
        e->SetMaxValue(6.0f);
        e->SetIncrement(0.05f);
        e->SetPrecision(2);
        e->SetValue(1.0f);
    }
    PDFImage->SetPictureSize(kPdfWidth, kPdfHeight);
    PDFImage->hide();
    ShowPage("Image 1");
    HPolAz->raise();

    HPolAz->OnClick = Handler(this, &Tfrm2::HPolAzClick);
    VPolAz->OnClick = Handler(this, &Tfrm2::VPolAzClick);
    TabSet1->OnChange = [this](QObject* sender, int tab) { TabSet1Change(sender, tab); };
    RadioGroup1->OnClick = Handler(this, &Tfrm2::RadioGroup1Click);
    RadioGroup2->OnClick = Handler(this, &Tfrm2::RadioGroup2Click);
    SpinButton1->OnUpClick = Handler(this, &Tfrm2::SpinButton1UpClick);
    SpinButton1->OnDownClick = Handler(this, &Tfrm2::SpinButton1DownClick);
    Edit3->OnChange = Handler(this, &Tfrm2::Edit3Change);
    // On entering the field the last good text is saved, either a complete angle as typed or else
    // the current rotation, so Edit3Change can return to it when an entry is refused.
    Edit3->OnEnter = [this](QObject*) {
        const std::string text = Edit3->Text();
        entryText_ = CheckAngleText(text) == TAngleEntry::Complete ? text : IntToStr(AzimuthRotation);
    };
    Edit6->OnChange = Handler(this, &Tfrm2::Edit6Change);
    Edit8->OnChange = Handler(this, &Tfrm2::Edit8Change);
    FSpinEdit1->OnChange = Handler(this, &Tfrm2::FSpinEdit1Change);
    FSpinEdit2->OnChange = Handler(this, &Tfrm2::FSpinEdit2Change);
}

// --- Showing the page ------------------------------------------------------------------

void Tfrm2::ShowPage(const char* caption)
{
    // Selects the notebook page whose window title matches; with no match the page stays, and with
    // several the last one wins.
    for (int i = 0; i < Notebook1->count(); ++i)
        if (Notebook1->widget(i)->windowTitle() == QLatin1String(caption)) Notebook1->SetPageIndex(i);
}

void Tfrm2::ChooseCatalogs()
{
    const TSysObj& sys = Sys();
    switch (sys.Family) {
    case 0:
        // A Zek antenna takes catalog 3200 when elliptical, else 3100 for PowerClass 1 and 3000
        // otherwise; any family outside 0 to 2 gets 0 for both.
        hCatalog_ = Ant().Elliptical ? 3200 : (sys.PowerClass == 1 ? 3100 : 3000);
        vCatalog_ = kZekVerticalCatalog;
        break;
    case 1: hCatalog_ = 5000; vCatalog_ = 6000; break;
    case 2: hCatalog_ = 7000; vCatalog_ = 8000; break;
    default: hCatalog_ = vCatalog_ = 0; break;
    }
}

void Tfrm2::PageShown()
{
    // Each showing starts on the horizontal side and takes the print option the group already
    // shows.
    ShowVerticalPattern = false;
    PrintOption = RadioGroup2->ItemIndex();
    TAntObj& ant = Ant();

    // The horizontal tab first, while a vertical one may still be there to leave.
    if (ant.Elliptical && TabSet1->TabCount() == 1) TabSet1->AddTab("Vertically Polarized Azimuth Pattern");
    TabSet1->SetTabIndex(0);
    if (!ant.Elliptical && TabSet1->TabCount() == 2) TabSet1->DeleteTab(1);
    ShowPage("Image 1");
    HPolAz->raise();
    Edit4->SetText("Horizontal");

    // Another make: the lists are disabled and the entry panel shows instead of a plot.
    if (Sys().Family == 3) {
        HPolAz->setEnabled(false);
        VPolAz->setEnabled(false);
        ShowPage("Panel 1");
        // Another make has no catalog pattern: one chosen before for a catalog antenna must
        // not reach its exhibits or pattern files.
        SelectedAzimuthId = 0;
        ClearImage(PDFImage->Picture());
        // On the first showing the panels keep their defaults; afterwards they show the model's
        // names and gains.
        if (Page2Fresh) {
            Page2Fresh = false;
        } else {
            Edit6->SetText(ant.HAzName);
            FSpinEdit1->SetValue(ant.HAzGain);
            Edit8->SetText(ant.VAzName);
            FSpinEdit2->SetValue(ant.VAzGain);
        }
        // The model holds what the panels show, defaults included.
        FSpinEdit1Change(FSpinEdit1);
        FSpinEdit2Change(FSpinEdit2);
        ShowGain(ant.HAzGain, ant.HAzGainDb);
        return;
    }

    HPolAz->setEnabled(true);
    VPolAz->setEnabled(true);
    AzimuthTraceCount = 1;  // trace 1 follows the selected pattern
    ChooseCatalogs();
    HPolAz->SetItems(CatalogNames(hCatalog_));

    if (Page2Fresh) {
        HPolAz->SetItemIndex(0);
        ShowRotation("0");
        AzimuthPlotInDb = false;
        RadioGroup1->SetItemIndex(0);
        PopulateVPolList(false);
        // Cleared only after PopulateVPolList, which reads it to start the vertical list at row 0.
        Page2Fresh = false;
    } else {
        HPolAz->SetItemIndex(ant.HAzIndex);
        FSpinEdit1->SetValue(ant.HAzGain);
        ShowRotation(IntToStr(ant.HRotation));
        Edit6->SetText(ant.HAzName);
        FSpinEdit2->SetValue(ant.VAzGain);
        Edit8->SetText(ant.VAzName);
        RadioGroup1->SetItemIndex(AzimuthPlotInDb ? 1 : 0);
        // Restores the saved rows; HPolAzClick below then draws the horizontal one and refills the
        // Zek vertical row.
        PopulateVPolList(false);
    }
    // Selecting runs last, after both lists are filled, so the plot, gain and stored name match
    // the chosen rows.
    HPolAzClick(HPolAz);
}

void Tfrm2::PopulateVPolList(bool refill)
{
    const TSysObj& sys = Sys();
    // For a Zek antenna the horizontal row picks the vertical one: rows 0 to 4 give 0, row 5 gives
    // 1, row 6 gives 2, and any other row keeps the previous choice. A missing catalog row lists
    // an empty name.
    if (sys.Family == 0) {
        const int h = HPolAz->ItemIndex();
        if (h >= 0 && h <= 4) zekVerticalIndex_ = 0;
        else if (h == 5) zekVerticalIndex_ = 1;
        else if (h == 6) zekVerticalIndex_ = 2;
        TStringList one;
        one.Add(AzimuthCatalogRow(kZekVerticalCatalog, zekVerticalIndex_).value_or(TAzimuthRow{}).Name);
        VPolAz->SetItems(one);
        VPolAz->SetItemIndex(0);
        return;
    }
    // A refill after a horizontal choice changes nothing for the other families, whose vertical
    // list does not depend on the horizontal row.
    if (refill) return;
    // The list is replaced: the page fills it on every showing.
    VPolAz->SetItems(CatalogNames(vCatalog_));
    VPolAz->SetItemIndex(Page2Fresh ? 0 : Ant().VAzIndex);
}

// --- Choosing a pattern ----------------------------------------------------------------

void Tfrm2::DrawScreenPlot(TImage* image)
{
    DrawAzimuthPlot(image->Picture());
    image->Invalidate();
}

void Tfrm2::DrawPdfPlot() { DrawAzimuthPdfPlot(PDFImage->Picture()); }

void Tfrm2::ShowGain(float ratio, float db)
{
    Edit1->SetText(Gain3(ratio));
    Edit2->SetText(Gain3(db));
}

void Tfrm2::HPolAzClick(QObject*) { ChooseAzimuthPattern(true); }

void Tfrm2::VPolAzClick(QObject*) { ChooseAzimuthPattern(false); }

void Tfrm2::ChooseAzimuthPattern(bool horizontal)
{
    TListBox* list = horizontal ? HPolAz : VPolAz;
    // With nothing selected the first row is chosen, so a freshly filled list still draws a
    // pattern.
    if (list->ItemIndex() < 0) list->SetItemIndex(0);
    const int index = list->ItemIndex();
    std::optional<TAzimuthRow> row;
    if (horizontal) row = AzimuthCatalogRow(hCatalog_, index);
    // A Zek antenna offers one vertical row, the one its horizontal pattern calls for.
    else if (Sys().Family == 0) row = index == 0 ? AzimuthCatalogRow(kZekVerticalCatalog, zekVerticalIndex_) : std::nullopt;
    else row = AzimuthCatalogRow(vCatalog_, index);
    // With no catalog row, for example a Zek vertical index other than 0, the model and plots stay
    // untouched.
    if (!row) return;
    TAntObj& ant = Ant();
    (horizontal ? ant.HAzIndex : ant.VAzIndex) = index;
    SelectAzimuthPattern(row->Code);
    // The chosen side's saved rotation is loaded before drawing, so the plot turns by that angle;
    // the field's text is set by the caller.
    AzimuthRotation = horizontal ? ant.HRotation : ant.VRotation;
    DrawScreenPlot(horizontal ? Image1 : Image2);
    DrawPdfPlot();
    (horizontal ? ant.HAzName : ant.VAzName) = ToStd(list->item(index)->text());
    (horizontal ? ant.HAzSuffix : ant.VAzSuffix) = row->Suffix;
    (ant.*(horizontal ? &TAntObj::SetHAzimuthGain : &TAntObj::SetVAzimuthGain))(static_cast<float>(row->Gain));
    (horizontal ? ant.HAzDegrees : ant.VAzDegrees) = row->Degrees;
    if (horizontal) ShowGain(ant.HAzGain, ant.HAzGainDb);
    else ShowGain(ant.VAzGain, ant.VAzGainDb);
    // A new horizontal pattern changes the vertical ones on offer.
    if (horizontal) PopulateVPolList(true);
    StoreAzimuthPatternType();
}

void Tfrm2::TabSet1Change(QObject*, int NewTab)
{
    TAntObj& ant = Ant();
    const bool other = Sys().Family == 3;
    // ShowVerticalPattern is set before the rotation text changes, so any Edit3Change that
    // ShowRotation raises stores into the side now shown.
    if (NewTab == 1) {
        ShowVerticalPattern = true;
        if (other) {
            ShowPage("Panel 2");
            ShowGain(ant.VAzGain, ant.VAzGainDb);
        } else {
            ShowRotation(IntToStr(ant.VRotation));
            ShowPage("Image 2");
            // Re-running the list's click reloads that side's pattern, rotation and plots.
            VPolAzClick(VPolAz);
            VPolAz->raise();
            ShowGain(ant.VAzGain, ant.VAzGainDb);
        }
        Edit4->SetText("Vertical");
    } else {
        ShowVerticalPattern = false;
        if (other) {
            ShowPage("Panel 1");
            ShowGain(ant.HAzGain, ant.HAzGainDb);
        } else {
            ShowRotation(IntToStr(ant.HRotation));
            ShowPage("Image 1");
            HPolAzClick(HPolAz);
            HPolAz->raise();
            ShowGain(ant.HAzGain, ant.HAzGainDb);
        }
        Edit4->SetText("Horizontal");
    }
}

// --- Plot type, print option, rotation ---------------------------------------------------

void Tfrm2::RadioGroup1Click(QObject*)
{
    // The scale is stored even for another make, which has no plot, so the choice is kept for a
    // later catalog antenna.
    AzimuthPlotInDb = RadioGroup1->ItemIndex() == 1;
    if (Sys().Family == 3) return;
    // Only the shown plot holds the selected pattern; the other is drawn when its tab shows.
    DrawScreenPlot(ShowVerticalPattern ? Image2 : Image1);
    DrawPdfPlot();
}

// PrintOption holds the group's item in the constructor's order: 0 graph, 1 data, 2 disk, 3 PDF.
void Tfrm2::RadioGroup2Click(QObject*) { PrintOption = RadioGroup2->ItemIndex(); }

void Tfrm2::SpinButton1UpClick(QObject*)
{
    // The new text goes through ShowRotation, which also records it as the last good entry.
    ++AzimuthRotation;
    ShowRotation(IntToStr(AzimuthRotation));
}

void Tfrm2::SpinButton1DownClick(QObject*)
{
    --AzimuthRotation;
    ShowRotation(IntToStr(AzimuthRotation));
}

void Tfrm2::ShowRotation(const std::string& text)
{
    entryText_ = text;
    Edit3->SetText(text);
}

void Tfrm2::Edit3Change(QObject*)
{
    const std::string text = Edit3->Text();
    switch (CheckAngleText(text)) {
    case TAngleEntry::Incomplete:  // "-": the plot waits for the digits
        return;
    case TAngleEntry::Refused:
        // The field and the plot go back to what they showed before the entry, then the
        // user is told; the next key starts from there.
        Edit3->SetText(entryText_);
        // The field already shows the restored text when the error reports the refused one.
        throw EConvertError("'" + text + "' is not a valid integer value");
    case TAngleEntry::Complete:
        break;
    }
    if (!Edit3->hasFocus()) entryText_ = text;  // not typed: no entry under way
    // The fixed angle goes to AzimuthRotation and to the rotation of the shown side only.
    const int32_t a = FixAngle(text);
    AzimuthRotation = a;
    TAntObj& ant = Ant();
    if (ShowVerticalPattern) {
        ant.VRotation = a;
        if (Sys().Family != 3) DrawScreenPlot(Image2);
    } else {
        ant.HRotation = a;
        if (Sys().Family != 3) DrawScreenPlot(Image1);
    }
    if (Sys().Family != 3) DrawPdfPlot();
}

// --- Another maker's antenna -------------------------------------------------------------

void Tfrm2::Edit6Change(QObject*)
{
    // Names are stored only for another make; a catalog antenna's names come from its lists.
    if (Sys().Family == 3) Ant().HAzName = Edit6->Text();
}

void Tfrm2::Edit8Change(QObject*)
{
    if (Sys().Family == 3) Ant().VAzName = Edit8->Text();
}

void Tfrm2::FSpinEdit1Change(QObject*)
{
    // The entry panels belong to another maker's antenna; a catalog pattern keeps its own.
    if (Sys().Family != 3) return;
    // The name is stored with the gain, so the panel defaults reach the model when PageShown calls
    // this.
    TAntObj& ant = Ant();
    ant.HAzName = Edit6->Text();
    ant.SetHAzimuthGain(FSpinEdit1->Value());
    // The gain fields change only while this side's tab is shown.
    if (!ShowVerticalPattern) ShowGain(ant.HAzGain, ant.HAzGainDb);
}

void Tfrm2::FSpinEdit2Change(QObject*)
{
    if (Sys().Family != 3) return;
    TAntObj& ant = Ant();
    ant.VAzName = Edit8->Text();
    ant.SetVAzimuthGain(FSpinEdit2->Value());
    if (ShowVerticalPattern) ShowGain(ant.VAzGain, ant.VAzGainDb);
}
