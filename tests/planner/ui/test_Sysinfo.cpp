/*
 * Drives three planner dialogs as a user would: the site dialog that stores the title block, the
 * exhibit-identifier dialog and the printer-option dialog. Each case arms a WhenModal handler that
 * types, tabs and clicks inside the dialog once it runs modally, while the scripted services
 * answer each confirmation queued with ExpectMessage and record the boxes shown. The dialogs write
 * to globals the rest of the program reads (CompanyName, AuthorName, SiteName, ProposalNumber,
 * ProposalDate, ExhibitId), so each case sets them first and compares them once the dialog has
 * closed.
 */
#include "ModalScript.h"
#include "support/ScriptedUi.h"
#include "planner/engine/ProjLib.h"
#include "planner/engine/TitleBlock.h"
#include "planner/ui/MainState.h"
#include "planner/ui/PlannerServices.h"
#include "planner/ui/Sysinfo.h"
#include "planner/ui/frmPrinterOption.h"
#include "planner/ui/unit8.h"
#include "support/UserInput.h"

#include <QDate>

namespace {

// The question the site dialog's Cancel asks. It is queued with its Yes or No answer before the
// dialog opens, because the confirmation appears while the dialog is modal.
const char* const kCancelQuestion = "You are about to cancel a new system design. Are you sure?";

class Dialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        CompanyName = AuthorName = SiteName = ProposalNumber = "old";
        ProposalDate = 0;
    }
    void TearDown() override
    {
        // Empty services drop the exhibit-identifier dialog installed by a test, which points at a
        // dialog living on that test's stack.
        InstallPlannerServices({});
    }

    ScriptedUi scripted;
    TScriptedUiServices& ui = scripted.services;
};

}  // namespace

TEST_F(Dialogs, SiteDialogStoresTheTitleBlockOnNextOnly)
{
    // Next stores the values and closes. Cancel asks first and closes on Yes. Cancel answered No
    // keeps the dialog up until Next. The close box leaves with mrCancel.
    enum Act { Next, CancelYes, CancelNoThenNext, CloseBox };
    struct Case {
        const char* what;
        Act act;
        int result;
        std::string company, author, site, proposal;
        std::string wantCompany, wantAuthor, wantSite, wantProposal;
    };
    // Thirty characters is longer than every edit: company, site and proposal number keep 20 of
    // them, the author 15.
    const std::string long30 = "123456789012345678901234567890";
    // The limits count characters, not UTF-8 bytes: "Émetteur Côte-Saint-Luc" keeps its first 20
    // characters, "Émetteur Côte-Saint-", and "Jérôme Lévesque-Ar" keeps its first 15, "Jérôme
    // Lévesque".
    const Case cases[] = {
        {"next", Next, mrOk, "Belvor", "Ann", "Hill 7", "P-1", "Belvor", "Ann", "Hill 7", "P-1"},
        {"cut at 20 and 15", Next, mrOk, long30, long30, long30, long30, long30.substr(0, 20), long30.substr(0, 15),
         long30.substr(0, 20), long30.substr(0, 20)},
        {"cancel keeps the title block", CancelYes, mrCancel, "Co", "Au", "Si", "Pn", "old", "old", "old", "old"},
        {"cancel, no: the dialog stays", CancelNoThenNext, mrOk, "Co", "Au", "Si", "Pn", "Co", "Au", "Si", "Pn"},
        {"close box keeps the title block", CloseBox, mrCancel, "Co", "", "Si", "", "old", "old", "old", "old"},
        {"cut as characters", Next, mrOk, "Émetteur Côte-Saint-Luc", "Jérôme Lévesque-Ar", "", "", "Émetteur Côte-Saint-",
         "Jérôme Lévesque", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CompanyName = AuthorName = SiteName = ProposalNumber = "old";
        // A date of 1 tells an unstored date apart from the 36965 that a stored 15 March 2001
        // gives.
        ProposalDate = 1;
        TfrmSysInfo dlg;
        EXPECT_EQ(dlg.Caption(), "System Info");
        EXPECT_EQ(dlg.DateBox->date(), QDate::currentDate());
        if (c.act == CancelYes) ui.ExpectMessage(mrYes, kCancelQuestion);
        if (c.act == CancelNoThenNext) ui.ExpectMessage(mrNo, kCancelQuestion);
        WhenModal<TfrmSysInfo>([&c](TfrmSysInfo& f) {
            mwtest::TypeInto(f.CoName, QString::fromStdString(c.company));
            mwtest::TypeInto(f.edAuthor, QString::fromStdString(c.author));
            mwtest::TypeInto(f.edSiteName, QString::fromStdString(c.site));
            mwtest::TypeInto(f.edPropNum, QString::fromStdString(c.proposal));
            // Tab on to the date, which selects its month; each part full moves on to the next.
            mwtest::PressKey(Qt::Key_Tab);
            EXPECT_TRUE(f.DateBox->hasFocus());
            mwtest::TypeKeys("3152001");
            EXPECT_EQ(f.DateBox->date(), QDate(2001, 3, 15));
            switch (c.act) {
            case Next: mwtest::Click(f.BitBtn1); break;
            case CancelYes: mwtest::Click(f.BitBtn2); break;
            case CancelNoThenNext:
                mwtest::Click(f.BitBtn2);
                EXPECT_EQ(CompanyName, "old") << "nothing is stored while the dialog stays";
                // Posted with a zero-delay timer, so the Next click runs after the Cancel click
                // and its No answer have been handled, with the dialog still modal.
                QTimer::singleShot(0, &f, [&f] { mwtest::Click(f.BitBtn1); });
                break;
            case CloseBox: mwtest::CloseBox(&f); break;
            }
        });
        EXPECT_EQ(dlg.ShowModal(), c.result);
        EXPECT_EQ(CompanyName, c.wantCompany);
        EXPECT_EQ(AuthorName, c.wantAuthor);
        EXPECT_EQ(SiteName, c.wantSite);
        EXPECT_EQ(ProposalNumber, c.wantProposal);
        // The stored date is a whole day count with no time part, and only a closing with mrOk
        // stores it.
        EXPECT_DOUBLE_EQ(ProposalDate, c.result == mrOk ? 36965.0 : 1.0);  // 15 March 2001
        if (c.act == CancelYes || c.act == CancelNoThenNext) {
            EXPECT_EQ(ui.Shown().back().Caption, "Confirm");
            EXPECT_EQ(ui.Shown().back().Type, TMsgDlgType::mtConfirmation);
        }
    }
}

TEST_F(Dialogs, ExhibitIdentifierIsLoadedBeforeEachShowing)
{
    // One dialog serves every case, so its edit keeps whatever an earlier showing left in it, and
    // the test relies on that.
    Tfrm8 dlg;
    EXPECT_EQ(dlg.Caption(), "Enter Exhibit Identifier");
    // A new edit holds ten blanks, the width ExhibitId is kept at.
    EXPECT_EQ(dlg.MaskEdit1->Text(), std::string(10, ' '));
    InstallPlannerServices({.ShowExhibitIdentifierDialog = ExhibitIdentifierDialog(&dlg)});
    struct Case {
        const char* what;
        std::string before;  // ExhibitId when the dialog is asked for
        std::string typed;   // what the user leaves in the edit (nullopt-like "=" keeps it)
        std::string after;
    };
    const Case cases[] = {
        {"blank stays ten blanks", std::string(10, ' '), "=", std::string(10, ' ')},
        {"typed", std::string(10, ' '), "EX12", "EX12      "},
        {"shown again with what it holds", "EX12      ", "=", "EX12      "},
        {"changed elsewhere is what shows", "B7        ", "=", "B7        "},
        {"cut at ten", "B7        ", "ABCDEFGHIJKL", "ABCDEFGHIJ"},
        {"emptied", "ABCDEFGHIJ", "", std::string(10, ' ')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Set directly, as other code would change it; the next showing must load this value into
        // the edit.
        ExhibitId = c.before;
        // A showing before, left by the close box with something typed: it goes nowhere, and
        // stays in the edit until the next showing.
        WhenModal<Tfrm8>([](Tfrm8& f) {
            mwtest::TypeInto(f.MaskEdit1, "STALE");
            mwtest::CloseBox(&f);
        });
        EXPECT_FALSE(ShowExhibitIdentifierDialog());
        EXPECT_EQ(ExhibitId, c.before);
        // Only the first five characters are compared, since the edit may hold blanks after the
        // typed text.
        ASSERT_EQ(dlg.MaskEdit1->Text().substr(0, 5), "STALE");
        WhenModal<Tfrm8>([&c](Tfrm8& f) {
            // The text loaded for this showing is ExhibitId, not the STALE left behind; for
            // example "EX12" is held as "EX12" and six blanks.
            EXPECT_EQ(f.MaskEdit1->Text(), c.before);
            if (c.typed != "=") mwtest::TypeInto(f.MaskEdit1, QString::fromStdString(c.typed));  // the edit's limits apply
            mwtest::Click(f.BitBtn1);
        });
        ShowExhibitIdentifierDialog();
        // "EX12" pads to "EX12      ", "ABCDEFGHIJKL" is cut to "ABCDEFGHIJ", and an emptied edit
        // gives ten blanks.
        EXPECT_EQ(ExhibitId, c.after);
        EXPECT_FALSE(dlg.isVisible());
    }
}

TEST_F(Dialogs, PrinterOptionKeepsTheLastChoice)
{
    TPrinterOption dlg;
    EXPECT_EQ(dlg.Caption(), "Printer Option");
    EXPECT_EQ(dlg.RadioGroup1->Caption(), "Send to");
    ASSERT_EQ(dlg.RadioGroup1->Items().Count(), 2);
    EXPECT_EQ(dlg.RadioGroup1->Items()[0], "Send to Printer");
    EXPECT_EQ(dlg.RadioGroup1->Items()[1], "Create PDF");
    // A choice of -1 clicks no item, so OK keeps the choice left by the previous showing (1, from
    // the case before): the dialog's selection outlives each ShowModal.
    for (int choice : {0, 1, -1}) {
        SCOPED_TRACE(choice);
        WhenModal<TPrinterOption>([choice](TPrinterOption& f) {
            if (choice >= 0)
                mwtest::ClickButton(f.RadioGroup1, QString::fromStdString(f.RadioGroup1->Items()[choice]));
            mwtest::Click(f.BitBtn1);
        });
        EXPECT_EQ(dlg.ShowModal(), mrOk);
        EXPECT_EQ(dlg.RadioGroup1->ItemIndex(), choice >= 0 ? choice : 1) << "the last choice stays";
    }
}
