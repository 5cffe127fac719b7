/*
 * Moves each service into its engine or window hook in one pass; the printer flag is the only
 * member whose unset value clears nothing.
 */
#include "planner/ui/PlannerServices.h"

#include "planner/engine/PatternPlots.h"
#include "planner/engine/ProjLib.h"
#include "planner/exhibits/Exhibits.h"
#include "planner/ui/unit4.h"
#include "platform/printing/Printers.h"
#include "platform/printing/QtPrinters.h"

void InstallPlannerServices(TPlannerServices services)
{
    // Installs a printer only when asked and none is present, so a later empty call keeps the one
    // already installed.
    if (services.SystemPrinter && !PrinterInstalled()) InstallSystemPrinter();
    ExhibitBusyHook = std::move(services.ExhibitBusy);
    WizardExhibits = std::move(services.WizardExhibits);
    PrintLineTable = std::move(services.PrintLineTable);
    ShowExhibitIdentifierDialogHook = std::move(services.ShowExhibitIdentifierDialog);
    PlotMessageHook = std::move(services.PlotMessage);
    GIFImg::SetPainterFailureHandler(std::move(services.PainterFailure));
}
