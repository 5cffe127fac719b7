// The plots' messages (planner/engine/PatternPlots.h) in a message box.
#pragma once

// Shows the plots' messages in a message box (unless something else already takes them).
void InstallPlotMessages();
