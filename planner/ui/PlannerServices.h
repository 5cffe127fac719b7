// The planner's services: what its engines and windows call out to (the program's printer,
// the hourglass while an exhibit is drawn, the wizard's print commands, page 4's line table
// report, the exhibit identifier dialog, the plots' messages, the GIF painters' failures),
// installed together by one call at start-up.
#pragma once

#include "gif/picture/GIFPainter.h"
#include "planner/ui/Wizard.h"
#include "platform/runtime/Classes.h"

#include <functional>
#include <string>

struct TPlannerServices {
    // Installs the system printer as the program's printer (unless one is installed): the
    // exhibits print on it. A printer stays for the run; an empty call leaves it.
    bool SystemPrinter = false;
    std::function<void(bool busy)> ExhibitBusy{};              // ExhibitBusyHook: the hourglass
    TWizardExhibits WizardExhibits{};                          // the wizard's print commands
    std::function<void(const TStrings& lines)> PrintLineTable{};  // page 4's Print
    std::function<bool()> ShowExhibitIdentifierDialog{};       // asked before each exhibit
    std::function<void(const std::string& text)> PlotMessage{};   // the plots' messages
    GIFImg::TPainterFailureHandler PainterFailure{};           // an animation's thread failed
};

// Sets every hook from its member at once; a member left empty is cleared (as each unit's
// Reset...State() leaves it), so InstallPlannerServices({}) undoes an earlier call whole.
void InstallPlannerServices(TPlannerServices services);
