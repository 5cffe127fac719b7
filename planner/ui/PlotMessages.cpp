/*
 * Sends the plots' messages to a message box, unless a hook already takes them.
 */
#include "planner/ui/PlotMessages.h"

#include "planner/engine/PatternPlots.h"
#include "platform/ui/Dialogs.h"

void InstallPlotMessages()
{
    if (!PlotMessageHook) PlotMessageHook = [](const std::string& m) { ShowMessage(m); };
}
