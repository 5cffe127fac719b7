// The report page's layout: band order and families, room tests, page breaks, page
// footers, overlays and repeated bands.
#include "DaxReport.h"

#include <algorithm>

namespace {

// Selection sort by key; among equal keys the first found (or the last found) goes first.
template <class T, class Key>
void SelectionSort(std::vector<T*>& v, Key key, bool lastFoundFirst)
{
    // With lastFoundFirst a later key equal to the current best replaces it, so among ties the
    // last one found takes slot i; e.g. keys A=2, B=1, C=1 with i=0: B replaces A, then C replaces
    // B, and the result is C, B, A. Without it the first found wins.
    for (size_t i = 0; i < v.size(); ++i) {
        size_t best = i;
        for (size_t j = i + 1; j < v.size(); ++j) {
            const bool take = lastFoundFirst ? key(v[j]) <= key(v[best]) : key(v[j]) < key(v[best]);
            if (take) best = j;
        }
        std::swap(v[i], v[best]);
    }
}

template <class T>
void SortByOrder(std::vector<T*>& v, bool lastFoundFirst)
{
    // After sorting, Order is renumbered to 0..n-1, so ties are broken for good and later sorts
    // see dense, distinct values.
    SelectionSort(v, [](T* b) { return b->Order; }, lastFoundFirst);
    for (size_t i = 0; i < v.size(); ++i) v[i]->Order = static_cast<int>(i);
}

// A dynamic_cast test, so any type derived from the sub or overlay band class counts as well.
bool IsSubBand(const TDaxBand* b) { return dynamic_cast<const TDaxSubBand*>(b) != nullptr; }
bool IsOverlay(const TDaxBand* b) { return dynamic_cast<const TDaxOverlayBand*>(b) != nullptr; }

} // namespace

// ---- order and families -------------------------------------------------------------------

void TDaxReportPage::AppendFamilyLayout(TDaxBand* b, std::vector<TDaxBand*>& out)
{
    // A band already placed keeps its first position, so each band appears at most once in the
    // layout.
    if (!b || std::find(out.begin(), out.end(), b) != out.end()) return;
    auto* sdb = dynamic_cast<TDaxSubDataBand*>(b);
    std::vector<TDaxSubBand*> above, below;
    std::vector<TDaxSubDataBand*> subData;
    std::vector<TDaxDataHeadBand*> heads, foots;
    // Only direct children are gathered. The foot test comes before the head test, so a band
    // matching both casts is taken as a foot.
    for (TDaxBand* x : bands_) {
        if (x->OwnerBand() != b || x == b) continue;
        if (auto* s = dynamic_cast<TDaxSubBand*>(x)) (s->Above ? above : below).push_back(s);
        else if (auto* d = dynamic_cast<TDaxSubDataBand*>(x)) subData.push_back(d);
        else if (auto* f = dynamic_cast<TDaxDataFootBand*>(x)) foots.push_back(f);
        else if (auto* h = dynamic_cast<TDaxDataHeadBand*>(x)) heads.push_back(h);
    }
    // Data heads and foots are placed only around a sub data band. Under any other owner they are
    // not placed here, and Arrange appends them after every family.
    if (sdb)
        for (auto* h : heads) AppendFamilyLayout(h, out);
    SortByOrder(above, true);
    for (auto* s : above) AppendFamilyLayout(s, out);
    // The resulting layout is heads, above sub bands, the band itself, sub data bands, below sub
    // bands, then foots. Each nested family is laid out the same way.
    out.push_back(b);
    SortByOrder(subData, false);
    for (auto* d : subData) AppendFamilyLayout(d, out);
    SortByOrder(below, true);
    for (auto* s : below) AppendFamilyLayout(s, out);
    if (sdb)
        for (auto* f : foots) AppendFamilyLayout(f, out);
}

void TDaxReportPage::Arrange()
{
    // Nothing is arranged while loading or while any of the five main bands is missing.
    if (Loading() || !Head || !Detail || !Foot || !PageHead || !PageFoot) return;
    // Groups are ordered by Level, the first found winning ties, and then renumbered 0..n-1
    // through SetLevelNumber.
    SelectionSort(groups_, [](TDaxGroup* g) { return g->Level; }, false);
    for (size_t i = 0; i < groups_.size(); ++i) groups_[i]->SetLevelNumber(static_cast<int>(i));

    std::vector<TDaxBand*> order;
    AppendFamilyLayout(Head, order);
    AppendFamilyLayout(PageHead, order);
    // Group headers go outermost first and footers innermost first, so the groups nest around
    // Detail.
    for (TDaxGroup* g : groups_) AppendFamilyLayout(g->Header, order);
    AppendFamilyLayout(Detail, order);
    for (auto g = groups_.rbegin(); g != groups_.rend(); ++g) AppendFamilyLayout((*g)->Footer, order);
    AppendFamilyLayout(PageFoot, order);
    AppendFamilyLayout(Foot, order);

    // Overlays split by First. The First ones come ahead of the others, both in the layout and in
    // overlayOrder_, which PrintOverlays and BuildFamilies walk.
    std::vector<TDaxOverlayBand*> first, last;
    for (TDaxBand* b : bands_)
        if (auto* o = dynamic_cast<TDaxOverlayBand*>(b)) (o->First ? first : last).push_back(o);
    SortByOrder(first, true);
    SortByOrder(last, true);
    overlayOrder_.clear();
    for (auto* v : {&first, &last})
        for (TDaxOverlayBand* o : *v) {
            AppendFamilyLayout(o, order);
            overlayOrder_.push_back(o);
        }
    // Bands that belong to no family (an owner that is gone) keep their place at the end.
    for (TDaxBand* b : bands_)
        if (std::find(order.begin(), order.end(), b) == order.end()) order.push_back(b);
    // bands_ now holds layout order, so MakeFamily's scans list each family's members in printing
    // order.
    bands_ = std::move(order);
}

void TDaxReportPage::MakeFamily(TDaxBand* b)
{
    // A FamilyIndex of 0 or more marks a family already built, so a band reached twice is built
    // once.
    if (!b || b->FamilyIndex >= 0) return;
    b->FamilyIndex = static_cast<int>(families_.size());
    // The slot is reserved and the family is built in a local vector, then stored by index. The
    // recursive calls below grow families_, so a reference into it could be left dangling.
    families_.emplace_back();
    std::vector<TDaxBand*> family;
    for (TDaxBand* x : bands_)
        if (x == b || x->OwnerBand() == b) family.push_back(x);
    families_[static_cast<size_t>(b->FamilyIndex)] = family;
    for (TDaxBand* x : family)
        if (x != b) MakeFamily(x);
}

void TDaxReportPage::BuildFamilies()
{
    families_.clear();
    // Every index is cleared first. A band no root reaches keeps -1, and Family returns an empty
    // list for it.
    for (TDaxBand* b : bands_) b->FamilyIndex = -1;
    MakeFamily(Head);
    MakeFamily(PageHead);
    for (TDaxGroup* g : groups_) MakeFamily(g->Header);
    MakeFamily(Detail);
    for (auto g = groups_.rbegin(); g != groups_.rend(); ++g) MakeFamily((*g)->Footer);
    MakeFamily(PageFoot);
    MakeFamily(Foot);
    for (TDaxBand* o : overlayOrder_) MakeFamily(o);
}

const std::vector<TDaxBand*>& TDaxReportPage::Family(const TDaxBand* b) const
{
    // Null, unbuilt and out-of-range bands all get this shared empty vector, so the returned
    // reference always stays valid.
    static const std::vector<TDaxBand*> none;
    if (!b || b->FamilyIndex < 0 || static_cast<size_t>(b->FamilyIndex) >= families_.size()) return none;
    return families_[static_cast<size_t>(b->FamilyIndex)];
}

// ---- levels -------------------------------------------------------------------------------

void TDaxReportPage::StartLevel(TDaxBand* b)
{
    if (!b || !b->Updatelevel) return;
    // A level stays in pending_ until its band prints. BreakPage restores every pending level
    // before the page footer and enters them again afterwards.
    pending_.push_back(b->Updatelevel);
    EnterLevel(*b->Updatelevel);
}

void TDaxReportPage::RemovePending(TDaxBand* b)
{
    if (!b || !b->Updatelevel) return;
    auto it = std::find(pending_.rbegin(), pending_.rend(), b->Updatelevel);
    // The latest occurrence is erased. std::next(it).base() is the forward iterator to the same
    // element that it points at.
    if (it != pending_.rend()) pending_.erase(std::next(it).base());
}

// ---- printing families and bands ----------------------------------------------------------------

bool TDaxReportPage::IsOpen(const TDaxBand* b) const
{
    // openFamilies_ is the stack of families being printed, pushed and popped by PrintFamily. The
    // repeat logic reads it to tell how far printing got.
    return std::find(openFamilies_.begin(), openFamilies_.end(), b) != openFamilies_.end();
}

void TDaxReportPage::NewPageStep(TDaxBand* b)
{
    // The break is skipped on an empty page, so a NewPage band at the top of a page does not leave
    // a blank page. Otherwise only room for the band's height is made.
    if (!b->NewPage || PageEmpty) {
        if (!IsOverlay(b) && b->CanPrint()) EnsureRoom(b->Height);
    } else {
        BreakPage();
    }
}

void TDaxReportPage::PrintFamily(TDaxBand* b)
{
    if (!b) return;
    openFamilies_.push_back(b);
    // Sub data bands walk their records instead of printing once.
    if (auto* sdb = dynamic_cast<TDaxSubDataBand*>(b)) {
        PrintSubDataFamily(sdb, false);
    } else {
        const bool sub = IsSubBand(b);
        // Sub bands share their owner's level and do not start one of their own.
        if (!sub) StartLevel(b);
        // A copy is taken, so the loop does not depend on families_ while members print.
        const auto family = Family(b);
        for (TDaxBand* m : family) {
            if (m == b) {
                NewPageStep(b);
                PrintBand(b);
            } else {
                PrintFamily(m);
            }
        }
        // The level's totals are reset and committed only after every member has printed.
        if (!sub && b->Updatelevel) {
            MarkTotalsReset(*b->Updatelevel);
            CommitTotals(*b->Updatelevel);
        }
    }
    openFamilies_.pop_back();
}

void TDaxReportPage::PrintSubDataFamily(TDaxSubDataBand* b, bool repeat)
{
    // Printing and reprinting after a break walk the data alike; a reprint only lets the
    // bands with NewPageRepeat print and does no room pre-measure of its own.
    const auto printMember = [this, repeat](TDaxBand* m) {
        if (repeat) RepeatFamily(m);
        else PrintFamily(m);
    };
    const auto family = Family(b);
    // If several heads or foots are found, the last one of each kind is used.
    TDaxBand *head = nullptr, *foot = nullptr;
    for (TDaxBand* m : family) {
        if (dynamic_cast<TDaxDataFootBand*>(m)) foot = m;
        else if (dynamic_cast<TDaxDataHeadBand*>(m)) head = m;
    }
    // A repeat shows records the totals have counted already: they are not counted again.
    struct TNoCounting {
        TDaxPage& page;
        bool was;
        // CountTotals is restored on every exit, including when printing throws.
        ~TNoCounting() { page.CountTotals = was; }
    } noCounting{*this, CountTotals};
    if (repeat) CountTotals = false;
    TDaxLevel* level = b->Updatelevel;
    b->OpenSubData();
    openSubData_.push_back(b);
    // With no records, the level is still reset and its totals committed. The head is skipped, but
    // the foot below still prints.
    if (b->DataFinished) {
        if (level) {
            ResetLevel(*level);
            MarkTotalsReset(*level);
            CommitTotals(*level);
        }
    } else {
        if (head) {
            // The head prints inside the level, and the level is restored before the first record
            // starts it again.
            if (level) EnterLevel(*level);
            printMember(head);
            if (level) RestoreLevel(*level);
        }
        do {
            // Each record starts the level anew and commits its totals after the record's members.
            // SkipSubData moves to the next record unless the run was stopped.
            StartLevel(b);
            for (TDaxBand* m : family) {
                if (m == b) {
                    if (repeat) {
                        ReprintBand(b);
                    } else {
                        NewPageStep(b);
                        PrintBand(b);
                    }
                } else if (m != head && m != foot) {
                    printMember(m);
                }
            }
            if (level) {
                MarkTotalsReset(*level);
                CommitTotals(*level);
            }
            if (!Stopped) b->SkipSubData();
        } while (!b->DataFinished && !Stopped);
    }
    if (foot) printMember(foot);
    b->FinishSubData();
    // The band is removed by value, wherever it sits in openSubData_.
    openSubData_.erase(std::remove(openSubData_.begin(), openSubData_.end(), b), openSubData_.end());
}

void TDaxReportPage::PrintBand(TDaxBand* b)
{
    // A band that cannot print changes nothing, not even PageEmpty.
    if (!b->CanPrint()) return;
    if (Phase & phReportHead) HeadPrinted = true;
    // BreakPage leaves the border pending, and the first band printed on the new page draws it.
    if (BorderPending) PrintPageBorder();
    // The page head does not count as content, so a page holding only the page head still counts
    // as empty for NewPageStep.
    if (b != PageHead && !RtfMode) PageEmpty = false;
    if (!b->Stretch) {
        if (!IsOverlay(b)) EnsureRoom(b->ReserveSpace.Reserve() + b->Height);
        if (!IsOverlay(b) && b != PageHead && !RtfMode) CheckProgress();
        // The level is removed from pending only after room is ensured. A break caused by this
        // band therefore still restores and re-enters its level around the footer.
        RemovePending(b);
        if (RtfMode) {
            if (Rtf) b->WriteRtf(*this, *Rtf);
            if (b != PageHead) PageEmpty = false;
        } else {
            b->PrintAll(*this);
            // YPos grows by the band's full height in page mode only. RTF output does not move it.
            YPos += b->Height;
        }
    } else {
        PrintStretching(b, false);
    }
}

void TDaxReportPage::PrintStretching(TDaxBand* b, bool reprint)
{
    b->BeginSlices();
    if (!IsOverlay(b) && !RtfMode && !reprint) {
        // A KeepTogether band is measured against a whole printable height, and any other band
        // against the remaining room less one. Room is then ensured for the larger of that need
        // and the reserve plus height; e.g. needing 300 against 120 ensures 300.
        const int room = b->KeepTogether ? PrintableHeightPx() : Room() - 1;
        const int needed = b->SpaceNeeded(*this, room);
        EnsureRoom(std::max(needed, b->ReserveSpace.Reserve() + b->Height));
    }
    RemovePending(b);
    while (!b->Done) {
        // With a zero height this breaks only when the footer plus YPos already reaches the bottom
        // of the printable area.
        EnsureRoom(0);
        if (RtfMode) {
            if (Rtf) b->WriteRtf(*this, *Rtf);
            b->Done = true;
            break;
        }
        CheckProgress();
        const bool atTop = YPos <= PageStartY;
        // A negative slice result is counted as zero.
        const int used = std::max(0, b->PrintSlice(*this, Room()));
        YPos += used;
        if (used == 0 && !b->Done) {
            // A slice that took nothing needs a fresh page; at the top of one, or over a page
            // that cannot break (an overlay), no later slice would fare better.
            if (atTop || (Phase & phOverlays))
                DaxError(56466, Report() ? static_cast<TDaxComponent*>(Report()) : this);
            BreakPage();
        }
    }
    b->EndSlices();
}

void TDaxReportPage::EnsureRoom(TDaxPixels h)
{
    if (RtfMode) return;
    // The page footer is not reserved while the report head prints. The test uses >=, so with top
    // 50, printable 1000, footer 80, YPos 900 and h 70 the sum 1050 reaches 1050 and the page
    // breaks.
    const int footer = (Phase & phReportHead) ? 0 : FooterHeight;
    if (footer + h + YPos >= TopMarginPx() + PrintableHeightPx()) BreakPage();
}

void TDaxReportPage::BreakPage()
{
    // An RTF document breaks its pages where bands ask for a new one (the writer's \page).
    if (RtfMode) return;
    // No break happens if nothing printed since the page began, or while overlays print.
    if (YPos <= PageStartY || (Phase & phOverlays)) return;
    if (OnBeforeNewPage) {
        bool doNewPage = true;
        const int before = YPos;
        FireEvent(this, OnBeforeNewPage, *this, doNewPage);
        // A veto holds only when the handler also made room.
        if (YPos >= before) doNewPage = true;
        if (!doNewPage) return;
    }
    // Pending levels are restored innermost first, so the page footer and overlays see them as
    // they were before those bands began.
    for (auto it = pending_.rbegin(); it != pending_.rend(); ++it) RestoreLevel(**it);
    PrintPageFooter();
    PrintOverlays(false);

    // PagesOutput counts only pages inside the range and uses the range state from before
    // PageNumber moves on. PagesCounted counts pages unless RangeTest stopped the run.
    if (InRange()) ++PagesOutput;
    ++PageNumber;
    RangeTest();
    if (!Stopped) ++PagesCounted;
    SetOrigin();
    // The loop walks a copy, so changes to pending_ made while levels are entered do not affect
    // it.
    const auto pending = pending_;
    for (TDaxLevel* l : pending) EnterLevel(*l);

    if (InRange()) {
        // The previous page is ended only once a page has been output, and only for normal output.
        if (PagesOutput > 0 && OutputType == otNormal && Output) {
            Output->EndOutputPage();
            try {
                PageSetup.CopyPrinterSetupTo(*Output->PrinterSetup);
                if (OnNewPage) {
                    OnNewPage(*this, Output, PagesCounted);
                    PageSetup.ApplyToPrinter();
                    PageSetup.CopyPrinterSetupTo(*Output->PrinterSetup);
                    Output->PrinterSetup->ApplyToPrinter();
                }
            } catch (...) {
                // A new-page handler may change the paper; its failure only skips that change.
            }
            Output->StartOutputPage();
            Output->Progress = PercentDone;
        }
        // First overlays open the new page before anything else lands on it. The other overlays
        // closed the old page above.
        PrintOverlays(true);
        BorderPending = true;
        PrintPageBorder();
    }
    UpdateStatus(4);
    // While the page head itself prints, its own break prints neither the page head nor the
    // repeats again. During the report head only the repeats print.
    if (!(Phase & phPageHead)) {
        if (!(Phase & phReportHead)) {
            Phase |= phPageHead;
            PrintFamily(PageHead);
            Phase &= ~phPageHead;
        }
        ReprintRepeats();
    }
    // The page start is set after the page head and repeats, so a page holding only those does not
    // count as advanced.
    PageStartY = YPos;
}

void TDaxReportPage::PrintGroupHeaders(int g)
{
    // Only the group-headers bit is saved and restored, so nested calls leave the other phase bits
    // alone.
    const uint16_t saved = Phase & phGroupHeaders;
    Phase |= phGroupHeaders;
    for (int i = g; i < static_cast<int>(groups_.size()); ++i) {
        // CurrentGroup tells ReprintRepeats which headers are open if a band here breaks the page.
        CurrentGroup = i;
        TDaxBand* h = groups_[static_cast<size_t>(i)]->Header;
        if (!h) continue;
        // Without GroupPageBreaks, only group g's header may start a page. With three groups and
        // g=1, group 2's header family prints with NewPage cleared, and the flag is then put back.
        const bool suppress = !GroupPageBreaks && i != g;
        const auto family = Family(h);
        if (suppress)
            for (TDaxBand* m : family) {
                m->SavedNewPage = m->NewPage;
                m->NewPage = false;
            }
        PrintFamily(h);
        if (suppress)
            for (TDaxBand* m : family) m->NewPage = m->SavedNewPage;
    }
    Phase = static_cast<uint16_t>((Phase & ~phGroupHeaders) | saved);
}

void TDaxReportPage::PrintGroupFooters(int g)
{
    const uint16_t saved = Phase & phGroupFooters;
    Phase |= phGroupFooters;
    for (int i = static_cast<int>(groups_.size()) - 1; i >= g; --i) {
        PrintFamily(groups_[static_cast<size_t>(i)]->Footer);
        // After each footer, CurrentGroup moves out by one, so a break during the next footer
        // repeats only the groups still open. The loop leaves it at g-1.
        CurrentGroup = i - 1;
    }
    Phase = static_cast<uint16_t>((Phase & ~phGroupFooters) | saved);
}

void TDaxReportPage::PrintPageFooter()
{
    if ((Phase & (phReportHead | phPageFoot)) || !PageFoot) return;
    Phase |= phPageFoot;
    TDaxLevel* level = PageFoot->Updatelevel;
    if (level)
        for (TDaxTotalvar* t : TotalVars()) t->ApplyLevelReset(*level);
    if (level) EnterLevel(*level);
    int sum = 0;
    const auto family = Family(PageFoot);
    for (TDaxBand* m : family) {
        // Anchored to the bottom of the printable area, wherever the page's bands ended.
        XPos = LeftMarginPx();
        // With top 50, printable 1000 and footer 80, the first member goes at 970. A visible
        // member 30 high puts the next at 1000; invisible members add nothing.
        YPos = TopMarginPx() + PrintableHeightPx() - FooterHeight + sum;
        if (RtfMode) {
            if (Rtf) m->WriteRtf(*this, *Rtf);
        } else {
            m->PrintAll(*this);
        }
        if (m->Visible) sum += m->Height;
    }
    if (level) {
        MarkTotalsReset(*level);
        CommitTotals(*level);
    }
    Phase &= ~phPageFoot;
}

void TDaxReportPage::PrintOverlays(bool first)
{
    if (Phase & (phReportHead | phOverlays)) return;
    Phase |= phOverlays;
    const int x = XPos, y = YPos;
    // The loop walks a copy of overlayOrder_. The static_cast holds because Arrange fills it only
    // with overlay bands.
    for (TDaxBand* b : std::vector<TDaxBand*>(overlayOrder_)) {
        auto* o = static_cast<TDaxOverlayBand*>(b);
        if (o->First != first) continue;
        // Offsets count from the margins when UseMargins is set, and otherwise from the page's
        // corner.
        XPos = o->UseMargins ? LeftMarginPx() + o->LeftOffset : o->LeftOffset;
        YPos = o->UseMargins ? TopMarginPx() + o->TopOffset : o->TopOffset;
        PrintFamily(o);
    }
    // Overlays never move the place where the next band goes.
    XPos = x;
    YPos = y;
    Phase &= ~phOverlays;
}

void TDaxReportPage::PrintPageBorder()
{
    // The pending flag is cleared even when no border is drawn.
    BorderPending = false;
    if (BorderType != btSingle || RtfMode || !Output || !InRange()) return;
    const int l = LeftMarginPx(), t = TopMarginPx();
    DrawBorder(Canvas(), {l, t, l + PrintableWidthPx() - 1, t + PrintableHeightPx()}, btSingle, false);
}

// ---- repeats ------------------------------------------------------------------------------

void TDaxReportPage::ReprintRepeats()
{
    // Repeats never nest. The Repeat flag is set on every band only while they print.
    if (Phase & phRepeat) return;
    Phase |= phRepeat;
    for (TDaxBand* b : bands_) b->Repeat = true;
    const int groups = static_cast<int>(groups_.size());
    if (Phase & phReportHead) ReprintFamily(Head);
    // Headers are repeated outermost first, up to the current group. Footers are repeated only
    // while footers print, from the current group outwards; with CurrentGroup at -1 neither loop
    // runs.
    if (CurrentGroup >= 0 && CurrentGroup < groups)
        for (int i = 0; i <= CurrentGroup; ++i) ReprintFamily(groups_[static_cast<size_t>(i)]->Header);
    if (Phase & phDetail) ReprintFamily(Detail);
    if ((Phase & phGroupFooters) && CurrentGroup < groups)
        for (int i = CurrentGroup; i >= 0; --i) ReprintFamily(groups_[static_cast<size_t>(i)]->Footer);
    if (Phase & phReportFoot) ReprintFamily(Foot);
    for (TDaxBand* b : bands_) b->Repeat = false;
    Phase &= ~phRepeat;
}

void TDaxReportPage::ReprintFamily(TDaxBand* b)
{
    if (!b) return;
    // A sub data band that is not open has no walk under way, so it has nothing to repeat here.
    if (dynamic_cast<TDaxSubDataBand*>(b) && !IsOpen(b)) return;
    // Innermost means the band now printing. That band lands on the new page by itself.
    const bool innermost = !openFamilies_.empty() && openFamilies_.back() == b;
    const auto family = Family(b);
    const auto self = std::find(family.begin(), family.end(), b);
    bool printedSelf = false;
    if (IsOpen(b)) {
        // The family opened right after b tells how far b's family got.
        auto pos = std::find(openFamilies_.begin(), openFamilies_.end(), b);
        if (++pos != openFamilies_.end()) {
            auto child = std::find(family.begin(), family.end(), *pos);
            // If the child now open stands after b in its family, b's own band has already
            // printed; e.g. with a family of head, b, sub data, an open sub data child means b is
            // done.
            printedSelf = child != family.end() && child >= self;
        }
    }
    // A NewPageRepeat family is repeated whole once it has finished, or once its own band went
    // out.
    if (!innermost && b->NewPageRepeat && (!IsOpen(b) || printedSelf)) {
        RepeatFamily(b);
        return;
    }
    for (TDaxBand* m : family) {
        if (m == b) continue;
        if (m->NewPageRepeat)
            RepeatFamily(m);
        else
            ReprintFamily(m);
        // Members after the one still open have not printed yet, so the walk stops there.
        if (IsOpen(m)) break;
    }
}

void TDaxReportPage::RepeatFamily(TDaxBand* b)
{
    const bool innermost = !openFamilies_.empty() && openFamilies_.back() == b;
    const auto family = Family(b);
    if (auto* sdb = dynamic_cast<TDaxSubDataBand*>(b)) {
        // A repeated sub data band walks its data again. One whose walk is still under way
        // at the break is not opened again, which would move the record its walk stands on:
        // like one without NewPageRepeat, only its members are visited (its data head, say).
        if (sdb->NewPageRepeat && !IsOpen(sdb)) {
            PrintSubDataFamily(sdb, true);
            return;
        }
        for (TDaxBand* m : family)
            if (m != b) RepeatFamily(m);
        return;
    }
    // The innermost band still prints after the break, so repeating it would print it twice.
    if (innermost) return;
    // Sub bands and Detail never start a level of their own when repeated.
    const bool ownLevel = b->NewPageRepeat && !IsSubBand(b) && b != Detail;
    if (ownLevel) StartLevel(b);
    for (TDaxBand* m : family) {
        if (m == b) {
            // Only bands with NewPageRepeat are reprinted, but every member is still visited for
            // repeats nested inside it.
            if (b->NewPageRepeat) ReprintBand(b);
        } else {
            RepeatFamily(m);
        }
    }
    if (ownLevel && b->Updatelevel) {
        MarkTotalsReset(*b->Updatelevel);
        CommitTotals(*b->Updatelevel);
    }
}

void TDaxReportPage::ReprintBand(TDaxBand* b)
{
    if (!b->CanPrint()) return;
    if (BorderPending) PrintPageBorder();
    // Unlike PrintBand, a reprint leaves PageEmpty and HeadPrinted alone and does no progress
    // check. A stretching band skips its pre-measure.
    if (b->Stretch) {
        PrintStretching(b, true);
    } else {
        EnsureRoom(b->ReserveSpace.Reserve() + b->Height);
        if (RtfMode) {
            if (Rtf) b->WriteRtf(*this, *Rtf);
        } else {
            b->PrintAll(*this);
            YPos += b->Height;
        }
        RemovePending(b);
    }
}
