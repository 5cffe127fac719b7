// Report generation (report/generate): the windows a report's run talks to (destination
// dialog, status window, viewer), as interfaces the preview implements.
#pragma once

#include "DaxReportTypes.h"

#include "report/core/DaxPageSetup.h"

#include <functional>
#include <memory>

class TDaxReport;
class TDaxReportPage;
class TRpxRpxFile;

class TDaxViewer {
public:
    virtual ~TDaxViewer() = default;
    virtual void Configure(const TDaxPreviewSettings& settings) { (void)settings; }
    virtual void SetDocument(std::shared_ptr<TRpxRpxFile> document) = 0;
    // Called when the user closes the viewer while the report is still generating.
    virtual void SetCloseCallback(std::function<void()> cb) = 0;
    virtual void SetGenerating(bool generating) = 0;
    virtual void Show() = 0;
    virtual void ShowModal() = 0;
    virtual void Refresh() {}
};

class TDaxStatusWindow {
public:
    virtual ~TDaxStatusWindow() = default;
    virtual void Show() = 0;
    virtual void Status(TDaxReportPage& page, TDaxStatus stat) = 0;
};

// Makes the destination dialog, the print status window and the viewer.
class TDaxReportWindows {
public:
    virtual ~TDaxReportWindows() = default;
    // The report destination dialog, modal: true when closed with OK.
    virtual bool PromptDestination(TDaxPageSetup& setup) = 0;
    virtual std::unique_ptr<TDaxStatusWindow> CreateStatusWindow(TDaxReport& report) = 0;
    virtual std::shared_ptr<TDaxViewer> CreateViewer(TDaxReportPage& page) = 0;
};
// The windows a report uses when it was given none. A plain function, so the hook is
// constant-initialised.
using TDaxReportWindowsFactory = std::shared_ptr<TDaxReportWindows> (*)();
extern TDaxReportWindowsFactory DaxReportWindowsFactory;
