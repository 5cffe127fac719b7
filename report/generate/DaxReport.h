// Report generation (report/generate, no Qt Widgets): the report container and its
// cooperative run. A report definition is read from a component stream (DaxStreaming.cpp
// holds the classes' property tables) or built in code through the components' properties
// (see DaxBuilder.h for a compact way to write one). Including this header brings the whole
// definition: the page (DaxReportPage.h), its bands (DaxBand.h), labels (DaxLabel.h), groups
// (DaxGroup.h), data source guides (DaxDSGuide.h) and the windows a run talks to
// (DaxReportWindows.h).
#pragma once

#include "DaxBand.h"
#include "DaxDSGuide.h"
#include "DaxGroup.h"
#include "DaxLabel.h"
#include "DaxReportPage.h"
#include "DaxReportTypes.h"
#include "DaxReportWindows.h"

#include "report/core/DaxPageSetup.h"
#include "report/generate/DaxStreaming.h"
#include "report/output/RpxOutput.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TDaxReport : public TDaxComponent {
public:
    using TPromptEvent = std::function<void(TDaxReportPage& page, bool& result)>;
    using TPrintEvent = std::function<void(TDaxReport& report)>;

    // A report's classes are registered for streaming before the first report exists.
    explicit TDaxReport(TDaxComponent* owner = nullptr) : TDaxComponent(owner) { RegisterDaxReportClasses(); }
    ~TDaxReport() override;
    std::string ClassName() const override { return "TDaxReport"; }
    // With AutoRun the report runs as soon as it has been loaded (not while designing).
    void Loaded() override;

    void Run();
    bool PrepareRun();
    void RunStep();
    void StartPass();
    void FinishRun();
    virtual bool PromptDestination(TDaxReportPage& page);
    virtual void DoBeforePrint() { FireEvent(this, OnBeforePrint, *this); }
    virtual void DoAfterPrint() { FireEvent(this, OnAfterPrint, *this); }

    const std::vector<TDaxReportPage*>& Pages() const { return pages_; }
    void RegisterPage(TDaxReportPage* p);
    void UnregisterPage(TDaxReportPage* p);
    TDaxReportPage* CurrentPage() const { return page_; }
    TRpxOutput* Output() const { return output_.get(); }
    TDaxReportWindows& Windows();
    std::unique_ptr<TRpxPrintDevice> MakePrintDevice();

    bool Minimized = false;
    bool Prompt = true;
    bool AutoRun = false;
    TPromptEvent OnPromptPrint;
    TPrintEvent OnBeforePrint, OnAfterPrint;
    bool SuppressStatus = false;
    int PixelsPerInch = 96;   // the resolution of report pixels (TDaxPixels)
    // Where the designer shows the report, in screen pixels; kept for it, unused at run time.
    struct TDesign {
        int STop = 0, SLeft = 0, SWidth = 800, SHeight = 400, MTop = 0, MLeft = 0;
        uint8_t SAlign = 0;   // alNone, alTop, alBottom, alLeft, alRight, alClient
    } Design;

    bool Running = false;
    int Pass = 0;
    int PassCount = 1;
    bool AbortRequested = false;
    // The windows to use (none: DaxReportWindowsFactory's); the printer of printed
    // reports (none: the output's own).
    std::shared_ptr<TDaxReportWindows> ReportWindows;
    std::function<std::unique_ptr<TRpxPrintDevice>()> PrintDeviceFactory;
    std::unique_ptr<TDaxStatusWindow> StatusWindow;

private:
    void EndCurrentPass();
    void StepOnce() { page_->StepRecord(); }
    void RestoreStatusHandler();
    void Guarded(void (TDaxReport::*step)());

    std::vector<TDaxReportPage*> pages_;
    TDaxReportPage* page_ = nullptr;
    std::unique_ptr<TRpxOutput> output_;
    std::unique_ptr<TDaxPageSetup> setupCopy_;
    TDaxUnits savedUnits_ = unitInches;
    bool statusInstalled_ = false;
    std::function<void(TDaxReportPage&, TDaxStatus)> savedStatus_;
};
