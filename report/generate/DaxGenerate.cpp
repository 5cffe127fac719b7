// The report page's pass: data loop, record step, output and preview hand-off.
#include "DaxReport.h"

#include "DaxDataLoop.h"

#include "report/print/RpxPrinter.h"

#include <algorithm>
#include <cmath>

namespace {

// Raised by CheckProgress when a page has no room left for any band.
constexpr int32_t kNoRoomOnPage = 56466;

// Rounds to the nearest pixel: 0.5 inch at 96 pixels per inch gives 48.
int Pixels(double inches, int ppi) { return static_cast<int>(std::nearbyint(inches * ppi)); }

// The page's data loop counts its records for the progress, and fails without a dataset.
TDaxDataLoopRules PageLoop(TDaxReportPage& p)
{
    // The rules point at the page's own counters, so the loop writes its progress into them; with
    // NoRecordCount the dataset is not asked its count.
    return {.MissingDataSetIsError = true, .Skipped = &p.RecordsSkipped, .Count = &p.RecordCount,
            .CountRecords = !p.NoRecordCount};
}

} // namespace

// Null until set, and ProcessMessages then does nothing.
constinit TDaxProcessMessages DaxProcessMessages = nullptr;

void ProcessMessages()
{
    if (DaxProcessMessages) DaxProcessMessages();
}

TDaxReportPage::TDaxReportPage(TDaxComponent* owner) : TDaxGrouppage(owner), PageSetup(this) {}

TDaxReportPage::~TDaxReportPage()
{
    // The page leaves its report's list before its components go.
    if (auto* r = Report()) r->UnregisterPage(this);
    // Bands and labels go while the page still knows them.
    while (ComponentCount() > 0) delete Components(ComponentCount() - 1);
}

void TDaxReportPage::ParentChanged(TDaxComponent* oldParent)
{
    TDaxGrouppage::ParentChanged(oldParent);
    if (auto* r = dynamic_cast<TDaxReport*>(oldParent)) r->UnregisterPage(this);
    if (auto* r = Report()) r->RegisterPage(this);
}

TDaxReport* TDaxReportPage::Report() const { return dynamic_cast<TDaxReport*>(Parent()); }

// 96 pixels per inch when the page has no report.
int TDaxReportPage::PixelsPerInch() const { return Report() ? Report()->PixelsPerInch : 96; }

TDaxLevel* TDaxReportPage::FixedBandLevel(TDaxFixedBand band) const
{
    TDaxBand* b = nullptr;
    switch (band) {
    case TDaxFixedBand::fbHead: b = Head; break;
    case TDaxFixedBand::fbDetail: b = Detail; break;
    case TDaxFixedBand::fbFoot: b = Foot; break;
    case TDaxFixedBand::fbPageHead: b = PageHead; break;
    case TDaxFixedBand::fbPageFoot: b = PageFoot; break;
    }
    // Null when that fixed band slot is empty.
    return b ? b->Updatelevel.Get() : nullptr;
}

void TDaxReportPage::RegisterBand(TDaxBand* b)
{
    if (std::find(bands_.begin(), bands_.end(), b) == bands_.end()) bands_.push_back(b);
}

void TDaxReportPage::UnregisterBand(TDaxBand* b)
{
    bands_.erase(std::remove(bands_.begin(), bands_.end(), b), bands_.end());
    // A removed band also leaves the overlay order and every fixed or group slot that pointed at
    // it.
    overlayOrder_.erase(std::remove(overlayOrder_.begin(), overlayOrder_.end(), b), overlayOrder_.end());
    for (TDaxRef<TDaxBand>* fixed : {&Head, &Detail, &Foot, &PageHead, &PageFoot})
        if (*fixed == b) *fixed = nullptr;
    for (TDaxGroup* g : groups_) {
        if (g->Header == b) g->Header = nullptr;
        if (g->Footer == b) g->Footer = nullptr;
    }
    // The families are dropped so they are rebuilt without the band.
    families_.clear();
}

void TDaxReportPage::RegisterGroup(TDaxGroup* g)
{
    if (std::find(groups_.begin(), groups_.end(), g) == groups_.end()) groups_.push_back(g);
}

void TDaxReportPage::UnregisterGroup(TDaxGroup* g) { groups_.erase(std::remove(groups_.begin(), groups_.end(), g), groups_.end()); }

TDaxPixels TDaxReportPage::LeftMarginPx() const { return Pixels(PageSetup.LeftMargin(), PixelsPerInch()); }
TDaxPixels TDaxReportPage::TopMarginPx() const { return Pixels(PageSetup.TopMargin(), PixelsPerInch()); }
TDaxPixels TDaxReportPage::PrintableWidthPx() const { return Pixels(PageSetup.PrintableWidth(), PixelsPerInch()); }
TDaxPixels TDaxReportPage::PrintableHeightPx() const { return Pixels(PageSetup.PrintableHeight(), PixelsPerInch()); }

bool TDaxReportPage::InRange() const
{
    // A RangeEnd of 0 means no end: RangeStart 2 with RangeEnd 0 takes page 2 and every page
    // after.
    return PageNumber >= PageSetup.RangeStart && (PageSetup.RangeEnd == 0 || PageNumber <= PageSetup.RangeEnd);
}

void TDaxReportPage::RangeTest()
{
    // Without a range end a run is never stopped here.
    if (PageSetup.RangeEnd != 0 && PageNumber > PageSetup.RangeEnd) Stopped = true;
}

// ---- data ---------------------------------------------------------------------------------

bool TDaxReportPage::Accepted()
{
    if (!OnDataFilter) return true;
    bool result = true;
    OnDataFilter(*this, result);
    return result;
}

bool TDaxReportPage::BeginPass()
{
    Rtf.reset();
    RtfMode = false;
    if (OutputType == otRichText) {
        Rtf = std::make_unique<TDaxRtfFile>(RtfOutputFileName(RtfFile));
        Rtf->SetPageSetup(PageSetup);
        RtfMode = true;
    }
    openSubData_.clear();
    openFamilies_.clear();
    pending_.clear();
    for (TDaxBand* b : bands_) b->Repeat = false;
    CurrentGroup = -1;
    PageStartY = 0;
    PageEmpty = true;
    Stopped = false;
    Phase = 0;
    PercentDone = 0;

    Arrange();
    // Units are set to inches before the origin and the footer room are worked out, as Pixels
    // converts the margins from inches.
    PageSetup.SetUnits(unitInches);
    BuildFamilies();
    FooterHeight = 0;
    for (TDaxBand* m : Family(PageFoot))
        if (m->Visible) FooterHeight += m->Height;
    SetOrigin();
    NumberLevels();

    SetVariablesRunning(true);
    const auto vars = Variables();
    // Variables not bound to a database get their values before the data opens, database variables
    // only after the dataset is open and on its first record.
    for (TDaxVar* v : vars)
        if (!dynamic_cast<TDaxDBVar*>(v)) v->CreateValues();
    OpenData();
    for (TDaxVar* v : vars)
        if (dynamic_cast<TDaxDBVar*>(v)) v->CreateValues();

    if (!DataFinished) return true;
    // With no data the pass goes on only when NoDataQuit is clear and OnNoData's FireEvent does
    // not report false.
    bool goOn = !NoDataQuit;
    if (!FireEvent(this, OnNoData, *this)) goOn = false;
    if (!goOn) RecordActive = false;
    return goOn;
}

void TDaxReportPage::OpenData()
{
    // Zeroed before the loop writes into them through the page's rules.
    RecordsSkipped = 0;
    RecordCount = 0;
    TDaxDataLoop::Open(*this, this, PageLoop(*this), [this] { SkipData(); });
}

void TDaxReportPage::SkipData()
{
    TDaxDataLoop::Skip(*this, PageLoop(*this));
    if (RecordCount > 0) {
        // 50 of 200 records gives 25; a full 100 is held at 99, leaving 100 to FinishOutput.
        PercentDone = static_cast<float>(RecordsSkipped) / static_cast<float>(RecordCount) * 100.0f;
        if (PercentDone == 100.0f) PercentDone = 99.0f;
    }
}

void TDaxReportPage::EndPass()
{
    // Counts every record as done for the progress.
    RecordsSkipped = RecordCount;
    TDaxDataLoop::Finish(*this);
    SetVariablesRunning(false);
    closedViewer_.reset();
    families_.clear();
    openFamilies_.clear();
    pending_.clear();
    // The document is written now, on every way a run ends, a stopped or aborted one included:
    // what was generated goes to the file, and the file is replaced whole or not at all.
    std::unique_ptr<TDaxRtfFile> rtf = std::move(Rtf);
    // The data sources are restored before the document is written.
    if (CloseDataSources) manager_.RestoreAll();
    if (rtf) rtf->Finish();
}

// ---- output -------------------------------------------------------------------------------

void TDaxReportPage::StartOutput()
{
    PercentDone = 0;
    PageNumber = 1;
    PagesCounted = 1;
    PagesOutput = 0;
    // Only normal output with an Output object is set up; rich text goes through Rtf.
    if (OutputType == otNormal && Output) {
        Output->SaveToFile = Destination == destFile;
        Output->FileName = RpxFileName;
        Output->Title = Description;
        Output->BeginOutput();
        // A preview appears only when the output records (mode 1) to the screen; an OnPreview
        // handler replaces the built-in viewer.
        if (Output->Mode() == 1 && Destination == destScreen) {
            if (OnPreview) {
                FireEvent(this, OnPreview, *this);
            } else if (TDaxReport* r = Report()) {
                Viewer = r->Windows().CreateViewer(*this);
                if (Viewer) {
                    Viewer->Configure(PageSetup.PreviewSettings());
                    Viewer->SetDocument(Output->Document);
                    Viewer->SetCloseCallback([this] { ViewerClosed(); });
                    Viewer->SetGenerating(true);
                    // A modal preview is shown only in FinishOutput, once the pages are generated.
                    if (PageSetup.PreviewSettings().ModalPreview != mpModal) Viewer->Show();
                }
            }
        }
        // With a zero count SkipData computes no percentage.
        if (Output->Mode() == 3) RecordCount = 0;
    }
    UpdateStatus(0);
}

void TDaxReportPage::ViewerClosed()
{
    // Closing the viewer stops the run and drops the status handler; on screen the document is
    // discarded and the output put in mode 3.
    Stopped = true;
    OnUpdateStatus = nullptr;
    if (Destination == destScreen && Output) {
        if (Output->Document && Output->Document->Recording) Output->Document->EndRecording();
        Output->Document.reset();
        Output->SetOutputMode(3);
    }
    // The viewer is closing itself and calls from inside its own code: it is forgotten here
    // but released only when the pass ends.
    closedViewer_ = std::move(Viewer);
}

void TDaxReportPage::UpdateStatus(TDaxStatus kind)
{
    ProcessMessages();
    if (Viewer) Viewer->Refresh();
    // Status 2 is reported as 3 while the output is in mode 3.
    if (kind == 2 && Output && Output->Mode() == 3) kind = 3;
    FireEvent(this, OnUpdateStatus, *this, kind);
}

void TDaxReportPage::PrintReportHead()
{
    BorderPending = true;
    HeadPrinted = false;
    UpdateStatus(4);
    TDaxLevel* detailLevel = Detail ? Detail->Updatelevel.Get() : nullptr;
    // The detail level is entered for the report header and restored only after the group headers.
    if (detailLevel) EnterLevel(*detailLevel);
    Phase |= phReportHead;
    PrintFamily(Head);
    Phase &= ~phReportHead;
    if (HeadPrinted) {
        // The report header has a page of its own.
        if (InRange()) ++PagesOutput;
        ++PageNumber;
        RangeTest();
        if (!Stopped) ++PagesCounted;
        SetOrigin();
        // A header page outside the range drew nothing: its output page is reused.
        if (!Stopped && OutputType == otNormal && InRange() && Output && PagesOutput > 0) Output->AdvancePage();
        BorderPending = true;
        UpdateStatus(4);
    }
    // The report header's own page may already have passed the range end.
    if (Stopped) return;
    PageEmpty = true;
    PrintOverlays(true);
    PrintPageBorder();
    Phase |= phPageHead;
    PrintFamily(PageHead);
    Phase &= ~phPageHead;
    // Set after the page header, so the top of a page is the first line below it, as PrintSlice
    // and CheckProgress test.
    PageStartY = YPos;
    PrintGroupHeaders(0);
    if (detailLevel) RestoreLevel(*detailLevel);
    Phase |= phDetail;
    // The first step skips the group break test, since the group headers were just printed.
    FirstRecord = true;
    RecordActive = true;
    InStep = false;
}

void TDaxReportPage::StepRecord()
{
    // A call made while a step runs returns at once.
    if (InStep) return;
    InStep = true;
    try {
        TDaxLevel* detailLevel = Detail ? Detail->Updatelevel.Get() : nullptr;
        if (FirstRecord) {
            FirstRecord = false;
        } else {
            if (detailLevel) EnterLevel(*detailLevel);
            int broken = -1;
            // The first group in order that breaks decides from which group footers and headers
            // print again.
            for (size_t i = 0; i < groups_.size(); ++i)
                if (groups_[i]->IsBroken()) {
                    broken = static_cast<int>(i);
                    break;
                }
            // Footers print with the previous record's values, headers with the new one's.
            if (detailLevel) RestoreLevel(*detailLevel);
            if (broken >= 0) {
                PrintGroupFooters(broken);
                StartLevel(Detail);
                PrintGroupHeaders(broken);
                RemovePending(Detail);
                if (detailLevel) RestoreLevel(*detailLevel);
            }
        }
        if (!DataFinished) {
            if (!Output) UpdateStatus(4);
            PrintFamily(Detail);
            // The skip follows the print, so the last record prints before DataFinished turns
            // true.
            if (!Stopped) SkipData();
        }
        // Tells the caller whether another step is due.
        RecordActive = !(DataFinished || Stopped);
        InStep = false;
    } catch (...) {
        // InStep is cleared before rethrowing, so a failing step does not block later ones.
        RecordActive = false;
        InStep = false;
        throw;
    }
}

void TDaxReportPage::EndReport()
{
    Phase &= ~phDetail;
    // A stopped run prints no group footers, report footer, last page footer or closing overlays.
    if (Stopped) return;
    PrintGroupFooters(0);
    Phase |= phReportFoot;
    PrintFamily(Foot);
    Phase &= ~phReportFoot;
    if (!OmitLastPgFt) PrintPageFooter();
    PrintOverlays(false);
}

void TDaxReportPage::FinishOutput(bool)
{
    // RecordCount now holds the page total, the base of the printing progress.
    RecordCount = PagesCounted;
    PercentDone = 100;
    // A rich text run or one without output has nothing to close or print.
    if (RtfMode || !Output) return;
    Output->EndOutputPage();
    Output->EndOutput();
    // Output in mode 3 recorded nothing, so there is nothing to print.
    const bool recorded = Output->Mode() != 3;
    if (Destination == destPrinter && recorded && Output->Document) {
        // Stop flag and counters are reset for the printing phase, which counts printed pages.
        Stopped = false;
        PagesCounted = 1;
        PercentDone = 0;
        std::unique_ptr<TRpxPrintDevice> device = Report() ? Report()->MakePrintDevice() : nullptr;
        if (!device) throw EInvalidOperation("There is no printer to print the report on");
        TRpxPrinter printer(*device);
        printer.ProcessMessages = ProcessMessages;
        printer.OnProgress = [this](TRpxPrinter& p) {
            // Each progress call passes a stop or an abort request on to the printer.
            if (Stopped) p.Stopped = true;
            if (Report() && Report()->AbortRequested) p.Aborted = true;
            PagesCounted = p.CurrentPage;
            // A zero page total gives 0 rather than a division by zero.
            PercentDone = RecordCount == 0 ? 0.0f : static_cast<float>(p.CurrentPage) / RecordCount * 100.0f;
            UpdateStatus(2);
        };
        TRpxRpxFile& doc = *Output->Document;
        printer.PrintRange(doc, 1, doc.PageCount());
    }
    Output->Document.reset();
    closedViewer_.reset();
    if (Viewer) {
        // A local shared copy keeps the viewer alive while it is detached and, for a modal
        // preview, shown.
        std::shared_ptr<TDaxViewer> v = Viewer;
        // Cleared so closing the finished preview does not run ViewerClosed.
        v->SetCloseCallback(nullptr);
        v->SetGenerating(false);
        v->Refresh();
        if (PageSetup.PreviewSettings().ModalPreview == mpModal) v->ShowModal();
        Viewer.reset();
    }
}

// Guaranteed progress: a page whose header and footer leave no room for anything cannot be
// generated, and a band that cannot move on at the top of a page would break pages forever.
void TDaxReportPage::CheckProgress()
{
    // The error names the report when there is one, else the page.
    if (YPos <= PageStartY && Room() <= 0) DaxError(kNoRoomOnPage, Report() ? static_cast<TDaxComponent*>(Report()) : this);
}

// With top margin 48, printable height 960, YPos 900 and FooterHeight 60 the room is 48.
TDaxPixels TDaxReportPage::Room() const { return TopMarginPx() + PrintableHeightPx() - YPos - FooterHeight; }
