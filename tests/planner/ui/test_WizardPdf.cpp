/*
 * Checks that the wizard's Print button, with PDF output chosen, writes a one-page PDF holding the
 * page's hidden 800x905 image to the name the user picks. The save and message dialogs are
 * answered by ScriptedUi, and each answer is queued with ExpectSave or ExpectMessage before the
 * click that shows it. SetUp turns the exhibit print hooks into no-ops and counts how often the
 * exhibit identifier is asked for. Make opens the wizard on pages 2 to 5. The tests cover pages 2,
 * 3 and 5, a cancelled save, a missing extension, a failing converter and file systems that refuse
 * the file.
 */
#include "ModalScript.h"
#include "WizardAtPage.h"
#include "support/ScriptedUi.h"
#include "planner/pdf/PdfExport.h"
#include "planner/engine/ProjLib.h"
#include "planner/engine/TitleBlock.h"
#include "planner/ui/AutoNb.h"
#include "planner/ui/MainState.h"
#include "platform/ui/ExtCtrls.h"
#include "planner/ui/Wizard.h"
#include "planner/ui/frmPrinterOption.h"
#include "planner/ui/unit2.h"
#include "planner/ui/unit3.h"

#include "support/PopplerTools.h"
#include "support/ScratchMount.h"
#include "support/UserInput.h"

#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <QTest>

#include <filesystem>
#include <fstream>
#include <set>

using namespace mwtest;
namespace fs = std::filesystem;

namespace {

// Gives only the entry names, not the full paths, so comparing two listings shows whether any file
// was added or removed.
std::set<std::string> Listing(const fs::path& dir)
{
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

// Stands in for page 5 while that page is not registered: a panel with the hidden image.
class TFakeSystemPage : public TChildForm {
public:
    // The object names matter: PdfImage finds the image by "PDFImage", and 800x905 is the size
    // that ExpectOnePagePdfOfTheImage looks for in the PDF.
    explicit TFakeSystemPage(QWidget* owner = nullptr) : TChildForm(owner)
    {
        auto* panel = new QWidget(this);
        panel->setObjectName("AutoNBPanel");
        auto* image = new TImage(panel);
        image->setObjectName("PDFImage");
        image->SetPictureSize(800, 905);
        image->hide();
    }
};

class WizardPdf : public ::testing::Test {
protected:
    // CreateProjectObjects must run before Sys() is used. The identifier hook always answers true,
    // so the export goes on past that question.
    void SetUp() override
    {
        CreateProjectObjects();
        Sys().Family = 1;
        Page1Visited = true;
        Page2Fresh = Page3Fresh = true;
        SelectedAzimuthId = SelectedElevationId = 0;
        ResetWizardState();
        WizardExhibits.PrintPatternExhibit = [](bool) {};
        WizardExhibits.PrintSystemExhibit = [] {};
        ShowExhibitIdentifierDialogHook = [this] {
            ++identifierAsked;
            return true;
        };
        ExhibitId = "E-9       ";
    }
    // The wizard, project library and title block state is global and outlives the fixture, so it
    // is reset here for the next test.
    void TearDown() override
    {
        ResetWizardState();
        ResetProjLibState();
        ResetTitleBlockState();
    }
    std::unique_ptr<TfrmWizard> Make(int page)
    {
        // The page range is set before OpenWizardAt, which opens at the given page within it.
        WizardFirstPage = 2;
        WizardLastPage = 5;
        return OpenWizardAt(page);   // on the screen, for the user's clicks
    }
    static TImage* PdfImage(TfrmWizard& w, int page)
    {
        // Returns null when the page has no child named "PDFImage", which the tests assert
        // against.
        return w.nb->PageObject(page)->findChild<TImage*>("PDFImage");
    }
    static void ExpectOnePagePdfOfTheImage(const fs::path& file)
    {
        ASSERT_TRUE(fs::exists(file));
        EXPECT_EQ(PdfPageCount(file.string()), 1);
        // pdfimages lists one row per embedded image, and the row must show width 800 and height
        // 905. The file name is quoted because the chosen names contain spaces.
        const std::string list = RunCommand("pdfimages -list " + Quoted(file.string()) + " 2>/dev/null");
        EXPECT_NE(list.find(" image     800   905 "), std::string::npos) << list;
    }

    ScriptedUi scripted;
    // Declared after scripted, so it binds to an already constructed member.
    TScriptedUiServices& ui = scripted.services;
    int identifierAsked = 0;
    TempDir dir;
};

}  // namespace

TEST_F(WizardPdf, PatternPagesExportTheirExhibitThroughHtmldoc)
{
    for (int page : {2, 3}) {
        SCOPED_TRACE(page);
        identifierAsked = 0;
        auto w = Make(page);
        TImage* image = PdfImage(*w, page);
        ASSERT_NE(image, nullptr);
        const QImage plotBefore = image->Picture().ToImage();
        PrintOption = poPdf;
        const fs::path chosen = dir.path() / ("page " + std::to_string(page) + ".v2.pdf");
        ui.ExpectSave(chosen.string());
        mwtest::Click(w->btnPrint);

        EXPECT_EQ(ui.Shown().back().Filter, "PDF File   (*.pdf)|*.pdf|All Files  (*.*)|*.*");
        EXPECT_EQ(identifierAsked, 1);
        ExpectOnePagePdfOfTheImage(chosen);
        EXPECT_FALSE(fs::exists(dir.path() / ("page " + std::to_string(page) + ".pdf")));
        EXPECT_TRUE(image->Picture().ToImage() == plotBefore) << "the exhibit was drawn over the page's plot";
        if (page == 2) {
            auto* p2 = dynamic_cast<Tfrm2*>(w->nb->GetPageForm(2));
            ASSERT_NE(p2, nullptr);
            EXPECT_EQ(AzimuthPdfText.NumericGain, p2->Edit1->Text());
            EXPECT_EQ(AzimuthPdfText.PowerGainDb, p2->Edit2->Text());
            EXPECT_EQ(AzimuthPdfText.PlotType, "Relative Field");
        } else {
            auto* p3 = dynamic_cast<Tfrm3*>(w->nb->GetPageForm(3));
            ASSERT_NE(p3, nullptr);
            EXPECT_EQ(ElevationPdfText.MainLobeGain, p3->Edit1->Text());
            EXPECT_EQ(ElevationPdfText.BeamTiltText, p3->NumEdit1->Text());
        }
    }
    // Cancelling the save dialog exports nothing.
    auto w = Make(2);
    PrintOption = poPdf;
    ui.ExpectSaveCancel();
    const auto before = Listing(dir.path());
    mwtest::Click(w->btnPrint);
    EXPECT_EQ(Listing(dir.path()), before);
}

// A name typed without the extension gets ".pdf": the file opens as a PDF elsewhere.
TEST_F(WizardPdf, ANameWithoutTheExtensionGetsPdf)
{
    auto w = Make(2);
    PrintOption = poPdf;
    ui.ExpectSave((dir.path() / "site exhibit").string());
    mwtest::Click(w->btnPrint);
    EXPECT_EQ(Listing(dir.path()), std::set<std::string>{"site exhibit.pdf"});
    ExpectOnePagePdfOfTheImage(dir.path() / "site exhibit.pdf");
}

TEST_F(WizardPdf, FailingConverterShowsTheMessageAndKeepsTheUsersFile)
{
    // /bin/false exits with a failure status, so conversion always fails.
    WizardExhibits.PdfConverter = [] {
        TPdfConverter c;
        c.Program = "/bin/false";
        return c;
    };
    auto w = Make(3);
    PrintOption = poPdf;
    const fs::path chosen = dir.path() / "report.pdf";
    {
        // The file exists beforehand, so the overwrite question comes first and takes IDYES, then
        // the error takes mrOk. The old content must survive the failed export.
        std::ofstream(chosen) << "older work";
    }
    ui.ExpectSave(chosen.string());
    ui.ExpectMessage(IDYES, "report.pdf already exists.");
    ui.ExpectMessage(mrOk, "Unable to create PDF file.");
    mwtest::Click(w->btnPrint);
    EXPECT_EQ(ui.Shown().back().Text, "Unable to create PDF file.");
    EXPECT_EQ(ui.Shown().back().Type, TMsgDlgType::mtError);
    EXPECT_EQ(Listing(dir.path()), std::set<std::string>{"report.pdf"});
    EXPECT_EQ(ReadFileText(chosen), "older work");
}

// A PDF the system refuses to keep: the user is told the export's text with the system's
// reason after it, and nothing is left where the PDF was to go.
TEST_F(WizardPdf, AnExportTheSystemRefusesSaysWhy)
{
    struct Case {
        std::string what;
        std::function<fs::path()> place;   // where the user saves; empty when the case cannot be set up here
        std::string reason;                 // after the export's text; "%s" is the chosen name
    };
    // Because plain is a file, plain/x.pdf has a non-directory parent.
    const fs::path plain = dir.path() / "plain";
    std::ofstream(plain) << "a file, not a folder";
    mwtest::ScratchMount full(256 * 1024), readOnly(256 * 1024);
    const std::vector<Case> cases = {
        {"a folder that is a file", [&] { return plain / "x.pdf"; }, "Cannot create file \"%s\". Not a directory"},
        {"a full disk",
         [&] { return full.Mounted() && full.Fill() ? full.path() / "x.pdf" : fs::path(); },
         "Cannot write file \"%s\". No space left on device"},
        {"a read-only file system",
         [&] { return readOnly.MakeReadOnly() ? readOnly.path() / "x.pdf" : fs::path(); },
         "Cannot create file \"%s\". Read-only file system"},
    };
    bool unmet = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path chosen = c.place();
        // An empty path means the case could not be prepared here. It is skipped, and the test is
        // marked skipped only after the other cases have run.
        if (chosen.empty()) {
            unmet = true;
            continue;
        }
        auto w = Make(2);
        PrintOption = poPdf;
        std::string reason = c.reason;
        // Only the first "%s" is replaced; for example "Cannot create file \"%s\". Not a
        // directory" becomes that text with the full plain/x.pdf path in quotes.
        reason.replace(reason.find("%s"), 2, chosen.string());
        ui.ExpectSave(chosen.string());
        ui.ExpectMessage(mrOk, "Unable to create PDF file. " + reason);
        mwtest::Click(w->btnPrint);
        EXPECT_EQ(ui.Shown().back().Text, "Unable to create PDF file. " + reason);
        EXPECT_EQ(ui.Shown().back().Type, TMsgDlgType::mtError);
        EXPECT_FALSE(fs::exists(chosen));
        // Both the queued save answer and the queued message must have been used.
        EXPECT_TRUE(ui.AllUsed());
    }
    if (unmet) GTEST_SKIP() << "the full and read-only disks need root for a file system of their own";
}

TEST_F(WizardPdf, SystemPageAsksForTheOutputThenExports)
{
    // The real page 5 when it is registered, else a stand-in with the same hidden image.
    if (!FindFormClass("TFrm5")) RegisterFormClass<TFakeSystemPage>("TFrm5");
    TPrinterOption options;
    // The global points at a local object, so it is cleared right after the click, before options
    // goes out of scope.
    PrinterOption = &options;
    auto w = Make(5);
    ASSERT_NE(PdfImage(*w, 5), nullptr);
    const fs::path chosen = dir.path() / "system summary.pdf";
    ui.ExpectSave(chosen.string());
    // Page 5 asks for the output through the printer option dialog, so PrintOption is not set
    // directly here. The scripted dialog chooses "Create PDF" and confirms with BitBtn1.
    WhenModal<TPrinterOption>([](TPrinterOption& o) {
        mwtest::ClickButton(o.RadioGroup1, "Create PDF");
        mwtest::Click(o.BitBtn1);
    });
    mwtest::Click(w->btnPrint);
    PrinterOption = nullptr;
    EXPECT_EQ(identifierAsked, 1);
    ExpectOnePagePdfOfTheImage(chosen);
}
