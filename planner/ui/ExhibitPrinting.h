// Joins the printed exhibits to the program (through InstallPlannerServices): the hourglass
// while an exhibit is drawn, and the wizard's print commands on the program's printer with
// the print dialog that sets it up.
#pragma once

#include "planner/ui/Wizard.h"

// Shows the hourglass while busy; nested stretches each put back the cursor they found.
void ShowExhibitHourGlass(bool busy);

// The wizard's print commands on Printer().
TWizardExhibits PrinterExhibits();
