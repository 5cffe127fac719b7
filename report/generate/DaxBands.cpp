/*
 * Implements the run-time behaviour of bands, groups and data source guides, and the page's data
 * source manager. Bands, groups and guides accept only a report page as parent; ParentChanged
 * moves their registration from the old page to the new one, and destructors unregister them. A
 * band prints either whole through PrintAll or in slices: BeginSlices fires OnBeforePrint and
 * starts the labels, then SpaceNeeded and PrintSlice are called until Done, and PrintSlice fires
 * OnAfterPrint on the slice that finishes the last label. The data source manager remembers each
 * source it opens, so that RestoreAll closes only the datasets it activated itself.
 */
#include "DaxReport.h"

#include "DaxDataLoop.h"

#include <algorithm>

namespace {

// Raised by the ValidateParent of bands, groups and guides when the new parent is not a report
// page.
[[noreturn]] void InvalidParent(const TDaxComponent& c)
{
    throw EInvalidOperation("Control '" + c.Name() + "' has no parent window");
}

} // namespace

// Without a band only Space counts; with Height 30, BandCount 2 and Space 5 the reserve is 65.
TDaxPixels TDaxReserveSpace::Reserve() const { return Band ? Band->Height * BandCount + Space : Space; }

// ---- TDaxBand ---------------------------------------------------------------------------------

TDaxBand::~TDaxBand()
{
    // Walks a copy, since detaching a label may change labels_ during the loop.
    for (TDaxLabel* l : std::vector<TDaxLabel*>(labels_)) l->SetParent(nullptr);
    if (auto* p = Page()) p->UnregisterBand(this);
}

// Null when the band has no parent or its parent is not a report page.
TDaxReportPage* TDaxBand::Page() const { return dynamic_cast<TDaxReportPage*>(Parent()); }

void TDaxBand::ValidateParent(TDaxComponent* parent)
{
    TDaxComponent::ValidateParent(parent);
    // A null parent (detaching) is accepted; any other parent that is not a page throws.
    if (parent && !dynamic_cast<TDaxReportPage*>(parent)) InvalidParent(*this);
}

void TDaxBand::ParentChanged(TDaxComponent* oldParent)
{
    // Leaving the old page first keeps the band listed only in the page it now belongs to.
    if (auto* p = dynamic_cast<TDaxReportPage*>(oldParent)) p->UnregisterBand(this);
    if (auto* p = Page()) p->RegisterBand(this);
}

void TDaxBand::RegisterLabel(TDaxLabel* l)
{
    // Registering the same label twice keeps a single entry.
    if (std::find(labels_.begin(), labels_.end(), l) == labels_.end()) labels_.push_back(l);
}

void TDaxBand::UnregisterLabel(TDaxLabel* l) { labels_.erase(std::remove(labels_.begin(), labels_.end(), l), labels_.end()); }

bool TDaxBand::CanPrint()
{
    // An invisible band never prints; a band marked Repeat prints only when NewPageRepeat allows
    // it.
    if (!Visible || (Repeat && !NewPageRepeat)) return false;
    if (!OnPrintWhen) return true;
    // Starts true, so a handler that leaves result untouched lets the band print.
    bool result = true;
    try {
        OnPrintWhen(*this, result);
    } catch (...) {
        return false;   // a failing condition is a refusal, not reported
    }
    return result;
}

// The shaded rectangle is inset one pixel on the left, top and right and shortened by shadeInset:
// h 30 with inset 2 shades 28 pixels from YPos + 1. The fill happens only for a colour other than
// white, and the border is drawn last so it stays on top.
void TDaxBand::PaintBand(TDaxReportPage& page, TDaxPixels h, TDaxPixels shadeInset)
{
    TRpxCanvas& c = page.Canvas();
    const int right = page.LeftMarginPx() + page.PrintableWidthPx();
    if (Shade != spNone) {
        // The max keeps the rectangle from turning upside down when h is smaller than shadeInset.
        const TRpxRect r{page.XPos + 1, page.YPos + 1, right - 1, page.YPos + 1 + std::max(0, h - shadeInset)};
        c.SetBrush(TRpxBrush{DaxColor::White, rbsSolid});
        c.FillRect(r);
        c.ShadeRect(r, Shade);
    }
    c.SetPen(TRpxPen{DaxColor::Black, rpsSolid, 1, rpmCopy});
    c.SetBrush(TRpxBrush{Color, rbsSolid});
    if (Color != DaxColor::White) c.FillRect({page.XPos, page.YPos + 1, right, page.YPos + 1 + h});
    DrawBorder(c, {page.XPos, page.YPos, right - 1, page.YPos + h}, BorderType, false);
}

void TDaxBand::PrintAll(TDaxReportPage& page)
{
    // A band that cannot print fires neither OnBeforePrint nor OnAfterPrint.
    if (!CanPrint()) return;
    FireEvent(this, OnBeforePrint, *this);
    Printing = true;
    // Outside the page range the events still fire, but nothing is drawn.
    if (page.InRange()) {
        PaintBand(page, Height, 2);
        for (TDaxLabel* l : std::vector<TDaxLabel*>(labels_)) l->Print(page, Height);
    }
    Printing = false;
    FireEvent(this, OnAfterPrint, *this);
}

void TDaxBand::BeginSlices()
{
    // Marked Done so the slice loop ends at once; no events fire for a band that cannot print.
    if (!CanPrint()) {
        Done = true;
        return;
    }
    FireEvent(this, OnBeforePrint, *this);
    Printing = true;
    for (TDaxLabel* l : std::vector<TDaxLabel*>(labels_)) l->StartPrint();
    Done = false;
    FirstSlice = true;
}

TDaxPixels TDaxBand::SpaceNeeded(TDaxReportPage& page, TDaxPixels room)
{
    if (!CanPrint()) return 0;
    // A band that does not stretch takes all its height or nothing: room 20 with Height 30 gives
    // 0.
    if (!Stretch) return room >= Height ? Height : 0;
    // A stretching band still asks its labels with a room of -1 or at the top of a page, even when
    // room is below Height.
    if (!(room >= Height || room == -1 || page.YPos == page.PageStartY)) return 0;
    int h = 0;
    for (TDaxLabel* l : labels_)
        if (!l->Done) h = std::max(h, l->SpaceNeeded(page, room));
    return h;
}

TDaxPixels TDaxBand::PrintSlice(TDaxReportPage& page, TDaxPixels room)
{
    // Negative room counts as none.
    room = std::max(0, room);
    if (!CanPrint()) {
        Done = true;
        return 0;
    }
    int h = 0;
    // At the top of a page the band prints even with too little room, so one that does not fit any
    // page still progresses.
    if (page.YPos == page.PageStartY || room >= Height) {
        for (TDaxLabel* l : labels_)
            if (!l->Done) h = std::max(h, l->SpaceNeeded(page, room));
        const bool inRange = page.InRange();
        if (h > 0 && inRange) {
            if (FirstSlice) h = std::max(h, Height);
            PaintBand(page, h, 2);
        }
        TRpxOutput* out = page.Output;
        const uint8_t mode = out ? out->Mode() : 0;
        // Off the page range the output is put in mode 3 while the labels slice, so they still
        // advance, and the former mode is restored after.
        if (out && !inRange) out->SetOutputMode(3);
        for (TDaxLabel* l : std::vector<TDaxLabel*>(labels_))
            if (!l->Done) h = std::max(h, l->PrintSlice(page, room, h));
        if (out && !inRange) out->SetOutputMode(mode);
        // Done only once every label is done; a band with no labels is done after one slice.
        Done = std::none_of(labels_.begin(), labels_.end(), [](TDaxLabel* l) { return !l->Done; });
        if (FirstSlice) h = std::max(h, Height);
    } else {
        // Less room than the band and not at the top of a page: take the rest of the page
        // so that the next room test breaks it.
        h = room;
    }
    // Cleared on either branch, so a band continued on a new page is not raised to Height again.
    FirstSlice = false;
    if (Done) FireEvent(this, OnAfterPrint, *this);
    return h;
}

// ---- TDaxSubDataBand ------------------------------------------------------------------------

TDaxSubDataBand::~TDaxSubDataBand() = default;

bool TDaxSubDataBand::Accepted()
{
    // Without a filter every record is accepted; unlike CanPrint, an exception from the filter is
    // not caught here.
    if (!OnDataFilter) return true;
    bool result = true;
    OnDataFilter(*this, result);
    return result;
}

// A sub data band's loop counts nothing, and has no single record in an empty dataset.
constexpr TDaxDataLoopRules kSubDataLoop{.SingleRecordNeedsRecord = true};

// No counting; when the first record is rejected the loop moves on through SkipSubData.
void TDaxSubDataBand::OpenSubData() { TDaxDataLoop::Open(*this, Page(), kSubDataLoop, [this] { SkipSubData(); }); }

void TDaxSubDataBand::SkipSubData() { TDaxDataLoop::Skip(*this, kSubDataLoop); }

void TDaxSubDataBand::FinishSubData() { TDaxDataLoop::Finish(*this); }

// ---- TDaxGroup --------------------------------------------------------------------------------

TDaxGroup::~TDaxGroup()
{
    // A group leaves its page's group list when destroyed.
    if (auto* p = dynamic_cast<TDaxReportPage*>(Parent())) p->UnregisterGroup(this);
}

void TDaxGroup::ValidateParent(TDaxComponent* parent)
{
    TDaxComponent::ValidateParent(parent);
    if (parent && !dynamic_cast<TDaxReportPage*>(parent)) InvalidParent(*this);
}

void TDaxGroup::ParentChanged(TDaxComponent* oldParent)
{
    if (auto* p = dynamic_cast<TDaxReportPage*>(oldParent)) p->UnregisterGroup(this);
    if (auto* p = dynamic_cast<TDaxReportPage*>(Parent())) p->RegisterGroup(this);
}

void TDaxGroup::SetName(const std::string& name)
{
    TDaxComponent::SetName(name);
    // The band names follow the group's name: "Totals" gives "Totals Header" and "Totals Footer".
    if (Header) Header->BandName = name + " Header";
    if (Footer) Footer->BandName = name + " Footer";
}

void TDaxGroup::SetLevelNumber(int n)
{
    Level = n;
    // Level 2 gives the caption "Group: 2".
    Caption = "Group: " + std::to_string(n);
}

bool TDaxGroup::IsBroken()
{
    Broken = false;
    // The group breaks only when its variable has a saved value and the printed value's string
    // differs, so a first record never breaks; OnCheckBroken runs after and may change Broken.
    if (Variable && Variable->SavedValue()) Broken = Variable->GetPrintValue().AsString() != Variable->SavedValue()->AsString();
    FireEvent(this, OnCheckBroken, *this);
    return Broken;
}

// ---- TDaxDSGuide --------------------------------------------------------------------------

TDaxLevel* TDaxDSGuide::UpdateLevel() const
{
    // An explicit level wins; otherwise the parent page's detail band level, null without a page
    // or a detail band.
    if (updateLevel_) return updateLevel_;
    auto* p = dynamic_cast<TDaxReportPage*>(Parent());
    return p ? p->FixedBandLevel(TDaxFixedBand::fbDetail) : nullptr;
}

void TDaxDSGuide::SetUpdateLevel(TDaxLevel* l)
{
    updateLevel_ = l;
}

void TDaxDSGuide::ValidateParent(TDaxComponent* parent)
{
    TDaxComponent::ValidateParent(parent);
    if (parent && !dynamic_cast<TDaxReportPage*>(parent)) InvalidParent(*this);
}

// ---- TRpxDataSourceManager ------------------------------------------------------------------

bool TRpxDataSourceManager::Open(TDaxDataSource* ds)
{
    if (!ds) return false;
    // A known source is not opened again; the answer is its dataset's current state.
    for (const auto& e : entries_)
        if (e->Source == ds) return ds->DataSet() && ds->DataSet()->Active();
    // The entry is recorded before the dataset checks, so a source without a dataset or already
    // active is remembered with OpenedHere false and left alone by RestoreAll.
    TRpxDataSource& e = *entries_.emplace_back(std::make_unique<TRpxDataSource>(page_));
    e.Source = ds;
    TDaxDataSet* set = ds->DataSet();
    if (!set) return false;
    if (set->Active()) return true;
    try {
        set->SetActive(true);
        // SetActive may leave the set inactive without throwing, so both flags are read back from
        // Active().
        e.OpenedHere = set->Active();
        e.OpenFailed = !set->Active();
        return set->Active();
    } catch (...) {
        e.OpenFailed = true;
        return false;
    }
}

void TRpxDataSourceManager::RestoreAll()
{
    for (auto& e : entries_) {
        // Datasets that were already active before the run stay open.
        if (!e->OpenedHere || !e->Source) continue;
        TDaxDataSet* set = e->Source->DataSet();
        if (set && set->Active()) {
            try {
                // A failing close is ignored so every entry is visited and the list still cleared.
                set->SetActive(false);
            } catch (...) {
            }
        }
    }
    entries_.clear();
}
