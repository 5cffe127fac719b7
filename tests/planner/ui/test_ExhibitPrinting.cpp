/*
 * Checks that the wizard's exhibit commands print on whichever printer a scope puts in force, and
 * that failed prints throw while putting the cursor back. The fixture creates the project objects
 * and installs planner services with the system printer, the hourglass handler and the printer
 * exhibits. Teardown undoes the global state the tests change.
 */
#include "planner/exhibits/Exhibits.h"
#include "planner/engine/ProjLib.h"
#include "planner/engine/TitleBlock.h"
#include "planner/ui/ExhibitPrinting.h"
#include "planner/ui/PlannerServices.h"
#include "planner/ui/Wizard.h"
#include "platform/printing/Printers.h"
#include "support/ScriptedUi.h"

#include "support/PopplerTools.h"

#include <gtest/gtest.h>

using namespace mwtest;

namespace {

class ExhibitPrintingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CreateProjectObjects();
        InstallPlannerServices({.SystemPrinter = true, .ExhibitBusy = ShowExhibitHourGlass, .WizardExhibits = PrinterExhibits()});
    }
    void TearDown() override
    {
        // The failure test sets this global, so it is zeroed here to keep later tests from
        // starting with a pattern chosen.
        SelectedAzimuthId = 0;
        InstallPlannerServices({});
    }
    ScriptedUi scripted;
    TScriptedUiServices& ui = scripted.services;
    TempDir dir;
};

}  // namespace

TEST_F(ExhibitPrintingTest, WizardCommandsPrintOnThePrinterInForce)
{
    const std::string file = dir.File("summary.pdf");
    TPdfPrinter pdf(file);
    TPrinterScope in(pdf);
    // The scripted UI answers the print dialog with Print, so ExecutePrintDialog returns true.
    ui.ExpectPrint(true);
    TPrintDialog dialog;
    ASSERT_TRUE(WizardExhibits.ExecutePrintDialog(dialog));
    CompanyName = "Wizard Test Co";
    WizardExhibits.PrintSystemExhibit();
    EXPECT_NE(PdfText(file).find("Wizard Test Co"), std::string::npos);
    // The hourglass came and went.
    ASSERT_FALSE(ui.CursorLog().empty());
    // The first cursor change is the hourglass, and the cursor is back to default once printing
    // ends.
    EXPECT_EQ(ui.CursorLog().front(), crHourGlass);
    EXPECT_EQ(ui.Cursor(), crDefault);
}

TEST_F(ExhibitPrintingTest, FailuresRaiseAndPutTheCursorBack)
{
    struct Case {
        const char* name;
        int option;
    };
    const Case cases[] = {{"data table", poDataTable}, {"graph", poGraph}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SelectedAzimuthId = FindPatternRecord("RuxOMX", false);
        PrintOption = c.option;
        const std::string file = dir.File("missing/x.pdf");
        TPdfPrinter pdf(file);
        TPrinterScope in(pdf);
        // Each output option must throw before the PDF printer starts a job or creates the file
        // under the missing folder.
        EXPECT_THROW(WizardExhibits.PrintPatternExhibit(true), EStreamError);
        EXPECT_FALSE(pdf.Printing());
        EXPECT_FALSE(FileExists(file));
        EXPECT_EQ(ui.Cursor(), crDefault);
    }
    // Print to Disk into a folder that is not there: an error, no file.
    PrintOption = poDiskFile;
    PatternFileName = dir.File("missing/p.pat");
    EXPECT_THROW(WizardExhibits.PrintPatternExhibit(true), EInOutError);
    // PrintOption is global, so it is set back to graph.
    PrintOption = poGraph;
}
