// Report generation (report/generate): the report page, holding the bands, groups and data
// loop of one report, and running its passes (DaxGenerate.cpp) and band layout
// (DaxLayout.cpp). Geometry is in report pixels (TDaxPixels).
#pragma once

#include "DaxReportTypes.h"
#include "DaxReportWindows.h"

#include "report/core/DaxPage.h"
#include "report/core/DaxPageSetup.h"
#include "report/output/RpxOutput.h"
#include "report/rtf/DaxRtf.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TDaxBand;
class TDaxDataSource;
class TDaxGroup;
class TDaxReport;
class TDaxSubDataBand;

// Lets pending window messages run; the program installs its event loop, tests leave it
// empty. A plain function, so the hook is constant-initialised.
using TDaxProcessMessages = void (*)();
extern TDaxProcessMessages DaxProcessMessages;
void ProcessMessages();

// Datasets the run opened, to close again when it ends. Its page holds the references to the
// data sources, so that a data source freed meanwhile is forgotten.
class TRpxDataSourceManager {
public:
    explicit TRpxDataSourceManager(TDaxComponent* page) : page_(page) {}
    ~TRpxDataSourceManager() { RestoreAll(); }
    bool Open(TDaxDataSource* ds);
    void RestoreAll();

private:
    struct TRpxDataSource {
        explicit TRpxDataSource(TDaxComponent* page) : Source(page) {}
        TDaxRef<TDaxDataSource> Source;
        bool OpenedHere = false;
        bool OpenFailed = false;
    };
    TDaxComponent* page_;
    std::vector<std::unique_ptr<TRpxDataSource>> entries_;
};

// What the page is printing at the moment (bits of its Phase).
enum TDaxPhase : uint16_t {
    phReportHead = 1, phPageHead = 2, phDetail = 4, phPageFoot = 8, phReportFoot = 16, phRepeat = 32,
    phGroupHeaders = 64, phGroupFooters = 128, phOverlays = 256,
};

class TDaxReportPage : public TDaxGrouppage {
public:
    using TNotify = std::function<void(TDaxReportPage&)>;
    using TFilterEvent = std::function<void(TDaxReportPage&, bool& result)>;

    explicit TDaxReportPage(TDaxComponent* owner = nullptr);
    ~TDaxReportPage() override;
    std::string ClassName() const override { return "TDaxGrouppage"; }
    TDaxLevel* FixedBandLevel(TDaxFixedBand band) const override;
    // Arranges the bands once the whole definition has been read (DaxStreaming.cpp).
    void Loaded() override;

    TDaxReport* Report() const;
    int PixelsPerInch() const;

    // Published.
    bool TwoPass = false;
    bool ClipLabels = false;
    TDaxPageSetup PageSetup;
    TDaxBorderType BorderType = btNone;
    TDaxOutputType OutputType = otNormal;
    TNotify OnPreview;
    std::function<void(TDaxReportPage&, TDaxStatus)> OnUpdateStatus;
    std::string RpxFileName, Description;
    bool CloseDataSet = false;
    TDaxDataRange DataRange = drAllRecords;
    TNotify OnDataStart, OnDataSkip, OnDataFinish;
    TFilterEvent OnDataFilter;
    bool OmitLastPgFt = false;
    TDaxRef<TDaxBand> Head{this}, Detail{this}, Foot{this}, PageHead{this}, PageFoot{this};
    std::string RtfFile;
    TDaxRef<TDaxDataSource> DataSource{this};
    bool NoDataQuit = false;
    TNotify OnNoData;
    bool NoRecordCount = false;
    bool CloseDataSources = true;
    std::function<void(TDaxReportPage&, TRpxOutput*, int pageNum)> OnNewPage;
    std::function<void(TDaxReportPage&, bool& doNewPage)> OnBeforeNewPage;
    TNotify OnAfterDataSkip;
    bool GroupPageBreaks = false;

    // Public run state.
    bool DataFinished = false;
    TRpxOutput* Output = nullptr;
    std::shared_ptr<TDaxViewer> Viewer;
    float PercentDone = 0;   // percent of the records passed
    // The pen: where the next band starts, from the paper's top left corner.
    TDaxPixels XPos = 0, YPos = 0;
    TDaxPixels PageStartY = 0, FooterHeight = 0;
    int PageNumber = 0, PagesCounted = 0, PagesOutput = 0;
    int RecordsSkipped = 0, RecordCount = 0;
    bool Stopped = false, PageEmpty = true, BorderPending = false, HeadPrinted = false;
    uint16_t Phase = 0;
    int CurrentGroup = -1;
    bool RtfMode = false;
    bool RecordActive = false, FirstRecord = false, InStep = false;
    TDaxDestination Destination = destScreen;   // the run's destination (from the page setup)
    std::unique_ptr<TDaxRtfFile> Rtf;   // the file of an RTF pass, written by EndPass

    // Registries.
    const std::vector<TDaxBand*>& Bands() const { return bands_; }
    const std::vector<TDaxGroup*>& Groups() const { return groups_; }
    const std::vector<TDaxBand*>& OverlayOrder() const { return overlayOrder_; }
    void RegisterBand(TDaxBand* b);
    void UnregisterBand(TDaxBand* b);
    void RegisterGroup(TDaxGroup* g);
    void UnregisterGroup(TDaxGroup* g);

    // The printable area.
    TDaxPixels LeftMarginPx() const;
    TDaxPixels TopMarginPx() const;
    TDaxPixels PrintableWidthPx() const;
    TDaxPixels PrintableHeightPx() const;
    TRpxCanvas& Canvas() const { return Output->Canvas(); }
    bool InRange() const;

    // The pass (called by the report).
    bool BeginPass();
    void OpenData();
    void SkipData();
    void StartOutput();
    void PrintReportHead();
    void StepRecord();
    void EndReport();
    void FinishOutput(bool abortRequested = false);
    void EndPass();
    void UpdateStatus(TDaxStatus kind);
    void ViewerClosed();
    bool OpenDataSource(TDaxDataSource* ds) { return manager_.Open(ds); }

    // Layout.
    void Arrange();
    void BuildFamilies();
    void PrintFamily(TDaxBand* b);
    void PrintBand(TDaxBand* b);
    void EnsureRoom(TDaxPixels h);
    void BreakPage();
    void PrintGroupHeaders(int g);
    void PrintGroupFooters(int g);
    void PrintPageFooter();
    void PrintOverlays(bool first);
    void PrintPageBorder();
    void ReprintRepeats();
    void StartLevel(TDaxBand* b);
    const std::vector<TDaxBand*>& Family(const TDaxBand* b) const;

protected:
    void ParentChanged(TDaxComponent* oldParent) override;

private:
    friend struct TDaxDataLoop;
    bool Accepted();
    void AfterSkip() { FireEvent(this, OnAfterDataSkip, *this); }
    void RangeTest();
    void SetOrigin() { XPos = LeftMarginPx(); YPos = TopMarginPx(); }
    void NewPageStep(TDaxBand* b);
    void RemovePending(TDaxBand* b);
    TDaxPixels Room() const;
    void CheckProgress();
    void ReprintFamily(TDaxBand* b);
    void RepeatFamily(TDaxBand* b);
    void ReprintBand(TDaxBand* b);
    void PrintSubDataFamily(TDaxSubDataBand* b, bool repeat);
    void PrintStretching(TDaxBand* b, bool reprint);
    bool IsOpen(const TDaxBand* b) const;
    void AppendFamilyLayout(TDaxBand* b, std::vector<TDaxBand*>& out);
    void MakeFamily(TDaxBand* b);

    std::vector<TDaxBand*> bands_;          // every band, in arranged order after Arrange
    std::vector<TDaxGroup*> groups_;
    std::vector<TDaxBand*> overlayOrder_;
    std::vector<std::vector<TDaxBand*>> families_;
    std::vector<TDaxBand*> openFamilies_;
    std::vector<TDaxSubDataBand*> openSubData_;
    std::vector<TDaxLevel*> pending_;
    TRpxDataSourceManager manager_{this};
    std::shared_ptr<TDaxViewer> closedViewer_;
};
