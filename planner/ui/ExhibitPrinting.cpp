/*
 * Supplies the exhibit hourglass and the wizard's print commands, and every command is bound to
 * Printer().
 */
#include "planner/ui/ExhibitPrinting.h"

#include "planner/exhibits/Exhibits.h"
#include "platform/printing/QtPrinters.h"
#include "platform/ui/Dialogs.h"

#include <memory>
#include <vector>

void ShowExhibitHourGlass(bool busy)
{
    // Each busy call pushes an hourglass and each idle call pops the newest one, so nested
    // stretches unwind in order; an extra idle call does nothing.
    static std::vector<std::unique_ptr<THourGlass>> shown;
    if (busy) shown.push_back(std::make_unique<THourGlass>());
    else if (!shown.empty()) shown.pop_back();
}

TWizardExhibits PrinterExhibits()
{
    TWizardExhibits exhibits;
    exhibits.PrintPatternExhibit = [](bool azimuth) { PrintPatternExhibit(azimuth); };
    exhibits.PrintSystemExhibit = [] { PrintSystemExhibitDocument(Printer()); };
    exhibits.ExecutePrintDialog = [](TPrintDialog& dialog) { return ExecutePrintDialog(dialog, Printer()); };
    return exhibits;  // the PDF converter: the default (htmldoc)
}
