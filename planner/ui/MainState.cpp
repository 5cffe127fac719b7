/*
 * Defines the shared state declared in MainState.h from named starting values. ResetMainState
 * reuses the same constants, so a reset gives exactly the start-up values.
 */
#include "planner/ui/MainState.h"

namespace {
constexpr int kPlaySpeed = 5;
constexpr int kFirstPage = 1, kLastPage = 5;
constexpr int kFirstTutorialStep = 1;
} // namespace

std::string ProgramFolder;
int MacroPlaySpeed = kPlaySpeed;
int WizardFirstPage = kFirstPage;
int WizardLastPage = kLastPage;
bool LineUtilityMode = false;
bool Page1Visited = false, Page5Visited = false;
bool Page2Fresh = true, Page3Fresh = true, Page4Fresh = true;
TCustomLine CustomLine;
std::string AzimuthSaveFolder, ElevationSaveFolder;
int TutorialStep = kFirstTutorialStep;
std::string DemoFileName;
bool PlayDemoFlag = false, RecordDemoFlag = false;

// Clears the save folders to empty strings, not to ProgramFolder as New1Click sets them.
void ResetMainState()
{
    MacroPlaySpeed = kPlaySpeed;
    WizardFirstPage = kFirstPage;
    WizardLastPage = kLastPage;
    LineUtilityMode = false;
    Page1Visited = Page5Visited = false;
    Page2Fresh = Page3Fresh = Page4Fresh = true;
    CustomLine = TCustomLine();
    AzimuthSaveFolder.clear();
    ElevationSaveFolder.clear();
    TutorialStep = kFirstTutorialStep;
    DemoFileName.clear();
    PlayDemoFlag = RecordDemoFlag = false;
}
