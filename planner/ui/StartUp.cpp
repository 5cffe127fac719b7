// The start of Mastwise.
#include "planner/ui/StartUp.h"
#include "gif/picture/GIFImg.h"
#include "gif/picture/GIFPainter.h"
#include "planner/ui/AzPtrns.h"
#include "planner/ui/ExhibitPrinting.h"
#include "planner/ui/LOM.h"
#include "planner/ui/Main.h"
#include "planner/ui/PlannerServices.h"
#include "planner/ui/Rprtfrm.h"
#include "planner/ui/Sysinfo.h"
#include "planner/ui/Vantrel1.h"
#include "planner/ui/Wizard.h"
#include "planner/ui/frmPrinterOption.h"
#include "planner/ui/unit7.h"
#include "planner/ui/unit10.h"
#include "planner/ui/unit11.h"
#include "planner/ui/unit12.h"
#include "planner/ui/unit4.h"
#include "planner/ui/unit8.h"
#include "platform/ui/Dialogs.h"
#include "report/core/RpxPrinterBackend.h"
#include "report/generate/DaxStreaming.h"
#include "report/generate/ReportServices.h"
#include "report/output/qt/RpxPainterDevice.h"
#include "report/print/qt/RpxPlatformPrintDevice.h"
#include "report/print/qt/RpxQtPrinterBackend.h"
#include "report/rtf/qt/RpxRtfDraw.h"
#include "report/ui/RpxViewer.h"

TFrmMain* FrmMain = nullptr;
TfrmLOM* frmLOM = nullptr;

std::unique_ptr<TMacroComponent> StartMastwise()
{
    QCoreApplication::setApplicationName("Mastwise");
    Application->Initialize();
    Application->SetTitle("Mastwise");
    // The order of the start, and why:
    // 1. The classes the windows read, before the first window is made: the windows decode
    //    their GIF pictures as they are made, the report windows read their definitions as
    //    streams, the wizard's notebook finds its pages by class name.
    // 2. The report engine's services, before the windows too: the line table report window
    //    is one of them.
    // 3. The start-up windows, in their order.
    // 4. The planner's services, once the windows exist (the exhibit identifier dialog is one
    //    of them) and before anything runs the event loop (a painter's failure is handed over
    //    from it, and every hook is read only from a user's command).
    GIFImg::RegisterGIFImage();
    RegisterDaxReportClasses();
    RegisterWizardPages();
    InstallReportServices({
        .PrinterBackend = std::make_shared<TRpxQtPrinterBackend>(),  // reads the printers on first use
        .PrintDevice = NewRpxPlatformPrintDevice,
        .MeasuringDevice = NewRpxQtMeasuringDevice,
        .Viewer = NewRpxViewerLink,
        .RichTextRenderer = DrawRpxRichText,
        .ReportWindows = NewReportWindows,
        .ProcessMessages = ProcessReportMessages,
    });
    // The hint pause is read through the application's style: set before the windows are made,
    // the style is in place for them, rather than replaced (and every control polished again)
    // when the main window sets its pause.
    Application->SetHintPause(Application->HintPause());
    // Their commands reach the main window through Link(). Those never shown, and the
    // comparison window and the dialogs shown only on request, make their controls when first
    // shown:
    Application->CreateForm(FrmMain);  // the main window
    Application->CreateForm(frmSysInfo, nullptr, TFormBuild::OnFirstShow);  // never shown: a new design makes its own
    Application->CreateForm(frmLOM, nullptr, TFormBuild::OnFirstShow);
    Application->CreateForm(frmRprt);  // never used: each print makes its own
    Application->CreateForm(frmPlaySpeed, nullptr, TFormBuild::OnFirstShow);  // reads the speed now
    Application->CreateForm(frmMyDemos, nullptr, TFormBuild::OnFirstShow);
    Application->CreateForm(frmStopDemo, nullptr, TFormBuild::OnFirstShow);
    Application->CreateForm(frm8, nullptr, TFormBuild::OnFirstShow);
    Application->CreateForm(PrinterOption, nullptr, TFormBuild::OnFirstShow);
    Application->CreateForm(AzPats, nullptr, TFormBuild::OnFirstShow);
    InstallPlannerServices({
        .SystemPrinter = true,  // the exhibits print on it
        .ExhibitBusy = ShowExhibitHourGlass,
        .WizardExhibits = PrinterExhibits(),
        .PrintLineTable = TfrmRprt::PrintOnce,
        .ShowExhibitIdentifierDialog = ExhibitIdentifierDialog(frm8),
        .PlotMessage = ShowMessage,
        // An animation that fails on its own thread is reported as a window's failure is.
        .PainterFailure = [](std::exception_ptr e) { Application->HandleException(e); },
    });
    // Made per use: the site dialog and the wizard of a new design, the beam-tilt calculator
    // (CreateBeamTiltCalc). The macro component Vantrel1 belongs to the main window.
    auto Vantrel1 = std::make_unique<TMacroComponent>(FrmMain);
    TMainWindowLinks links;
    links.PlaySpeed = frmPlaySpeed;
    links.MyDemos = frmMyDemos;
    links.StopDemo = frmStopDemo;
    links.Vantrel1 = Vantrel1.get();
    links.CreateSysInfo = [] { return std::unique_ptr<TForm>(CreateFormOnce<TfrmSysInfo>()); };
    links.CreateWizard = CreateDesignWizard;
    links.CreateBeamTiltCalc = CreateBeamTiltCalculator;
    links.AzPats = AzPats;
    FrmMain->Link(std::move(links));
    return Vantrel1;
}
