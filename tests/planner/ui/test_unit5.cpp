/*
 * Tests the wizard's fifth page, the power balance page, by opening the wizard on that page alone
 * and driving it through simulated typing and spin-arrow clicks. Each case resets the project
 * objects, clears Page5Visited, sets the line and antenna through Design, and then opens the page.
 * Results are compared with balances that helper functions compute from the same antenna and line.
 * The looping tests destroy the wizard at the end of each case, so the next Open builds a fresh
 * one over the freshly created project.
 */
#include "WizardAtPage.h"
#include "Page5Figures.h"
#include "platform/runtime/NumText.h"
#include "support/ScriptedUi.h"
#include "planner/exhibits/Exhibits.h"
#include "planner/engine/ProjLib.h"
#include "planner/engine/TitleBlock.h"
#include "planner/ui/MainState.h"
#include "planner/ui/Wizard.h"
#include "planner/ui/unit5.h"
#include "platform/printing/Printers.h"
#include "support/PopplerTools.h"
#include "support/TestFiles.h"
#include "support/UserInput.h"

#include <QImage>
#include <QKeyEvent>
#include <QSet>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>

namespace {

// The three texts a power check can leave in Warning() after it cuts the TPO: line, antenna and
// ERP limits.
const char* const kLine = "Transmission Line is at Maximum Input Power.";
const char* const kAnt = "Antenna is at Maximum Input Power.";
const char* const kErp = "ERP is at Maximum Value.";

class Page5 : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The project objects are rebuilt before the title-block globals are set, so every test
        // starts from the same company, site and author captions.
        CreateProjectObjects();
        Page5Visited = false;
        CompanyName = "Belvor Broadcast";
        SiteName = "Harlan Falls";
        AuthorName = "A. Planner";
        ProposalNumber = "P-118";
        ProposalDate = 0;
    }
    void TearDown() override
    {
        // The wizard is destroyed while the project objects it shows still exist.
        w.reset();
    }
    // The line and antenna as pages 3 and 4 leave them.
    static void Design(double lossDb, double averageRating, float hGain, float vGain, bool elliptical, int percent)
    {
        TTLineObj& line = TLine();
        // The rating passed in is the average one; the tests take the NTSC peak limit as rating /
        // 0.7, so 42 kW average allows 60 kW peak.
        line.TotalLoss = static_cast<float>(lossDb);
        line.SetPowerRating(static_cast<float>(averageRating));
        line.LineName = "Belvor 6-1/8 in. rigid line, 50 ohm";
        TAntObj& ant = Ant();
        ant.SetHAzimuthGain(1);
        ant.SetVAzimuthGain(1);
        ant.SetHElevationGain(hGain);
        ant.SetVElevationGain(vGain);
        ant.Elliptical = elliptical;
        ant.VerticalPercent = percent;
        ant.HElName = "Rux20H3";
        ant.HAzSuffix = "C3";
    }
    Tfrm5& Open()
    {
        // With the first and last page both 5, the wizard holds only this page, and opening it
        // counts as the page's first showing.
        WizardFirstPage = 5;
        WizardLastPage = 5;
        w = OpenWizardAt(5);   // on the screen, for the user's clicks
        auto* f = dynamic_cast<Tfrm5*>(w->nb->GetPageForm(5));
        EXPECT_NE(f, nullptr);
        return *f;
    }
    // The user replaces a field's number by typing it.
    static void Type(TNuvNumericEdit* edit, double value)
    {
        // Twelve significant digits keep values such as 12.34 or 302.14 exact, where the default
        // of six could round them.
        mwtest::TypeInto(edit, QString::number(value, 'g', 12));
    }
    ScriptedUi scripted;
    TScriptedUiServices& ui = scripted.services;
    // Owned here so each case can reset it before the next Open.
    std::unique_ptr<TfrmWizard> w;
};

}  // namespace

TEST_F(Page5, TheFirstShowingStartsFromOneKilowatt)
{
    Design(1.0, 500, 20, 18, false, 0);
    // The standard is left at NTSC, so this DTV power must not be the starting point: the page
    // starts from 1 kW.
    Sys().DTVPower = 42;
    Tfrm5& f = Open();
    EXPECT_TRUE(Page5Visited);
    EXPECT_EQ(f.lblCompany->Caption(), "Belvor Broadcast");
    EXPECT_EQ(f.lblSite->Caption(), "Harlan Falls");
    EXPECT_EQ(f.lblChannel->Caption(), "32");
    EXPECT_EQ(f.lblLine->Caption(), "Belvor 6-1/8 in. rigid line, 50 ohm");
    EXPECT_EQ(f.lblVertical->Caption(), "1000");
    EXPECT_EQ(f.lblHorizontal->Caption(), "100");
    EXPECT_EQ(f.lblAntennaType->Caption(), "Rux20H3-HSC3-32S");
    EXPECT_EQ(f.Label37->Caption(), "NTSC Peak + 10% Aural");
    // 1 dB of loss passes 10^(-0.1) = 0.794 of the power, shown as 79.4 % efficiency.
    EXPECT_EQ(f.NumEdit6->Text(), "79.4") << "1 dB of line loss";
    EXPECT_EQ(f.NumEdit7->Text(), "1.00");
    // With no vertical component, the whole split goes to the horizontal side.
    EXPECT_FLOAT_EQ(Ant().HSplit, 1.0f) << "horizontal only";
    ExpectPageShowsBalance(f, ModelBalanceFromTpo(1));
    EXPECT_EQ(f.Warning(), "") << "no check on the first showing";
}

TEST_F(Page5, TypingTheTpoOrTheErpWorksTheChainBothWays)
{
    struct Case {
        const char* what;
        bool elliptical;
        int percent;
        double tpo;   // typed, or 0 when the ERP is typed
        double erp;
        // For example, 30 % gives 20 x 0.3 = 6, so the split is 18 / (6 + 18) = 0.75.
        double hSplit;  // 18 / (20 x percent / 100 + 18)
    };
    const Case cases[] = {
        {"horizontal, TPO", false, 0, 25.5, 0, 1.0},
        {"elliptical 30 %, TPO", true, 30, 40, 0, 0.75},        // 18 / 24
        {"circular, TPO", true, 100, 12.34, 0, 0.4736842},      // 18 / 38
        {"horizontal, ERP", false, 0, 0, 400, 1.0},
        {"elliptical 50 %, ERP", true, 50, 0, 750, 0.6428571},  // 18 / 28
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CreateProjectObjects();
        Page5Visited = false;
        Design(1.37, 900, 20, 18, c.elliptical, c.percent);
        Tfrm5& f = Open();
        // A positive TPO means that field is typed; otherwise the horizontal ERP field is typed,
        // and the chain must be worked backwards to the TPO.
        if (c.tpo > 0) {
            Type(f.NumEdit4, c.tpo);
            ExpectPageShowsBalance(f, ModelBalanceFromTpo(c.tpo));
        } else {
            Type(f.NumEdit1, c.erp);
            ExpectPageShowsBalance(f, BalanceFromErp(c.erp, PowerChainOf(Ant(), TLine())));
        }
        EXPECT_NEAR(Ant().HSplit, c.hSplit, 1e-6);
        EXPECT_EQ(f.Warning(), "");
        w.reset();
    }
}

TEST_F(Page5, TheChecksCutTheTpoToTheLimitAndSaySo)
{
    struct Case {
        const char* what;
        double rating;  // average, kW (NTSC peak = rating / 0.7)
        float maxInput;
        float maxErp;
        double typed;
        const char* message;
        double tpoAfter;
    };
    // Worked numbers at 1 dB loss (0.794 passes): 240 kW antenna input needs 240 / 0.794 = 302.14
    // kW TPO. A gain of 20 is 13.01 dB, so 5000 kW ERP needs 250 kW at the antenna, which is
    // 314.77 kW TPO. In the fourth case, 350 kW average gives 500 kW peak, so 600 is cut to 500.
    // That still feeds 397 kW to a 240 kW antenna, so it is cut again, and the antenna message
    // replaces the line one.
    const Case cases[] = {
        {"line: 60 kW typed against a 60 kW line", 42, 240, 5000, 60, kLine, 60},
        {"antenna: 240 kW input at 1 dB loss", 1000, 240, 5000, 400, kAnt, 302.14},
        {"ERP: 5000 kW at 13.01 dB gain", 1000, 1000, 5000, 400, kErp, 314.77},
        {"line, then antenna: the last one speaks", 350, 240, 5000, 600, kAnt, 302.14},
        {"within every limit", 1000, 1000, 5000, 100, "", 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CreateProjectObjects();
        Page5Visited = false;
        Design(1.0, c.rating, 20, 18, false, 0);
        Ant().SetMaxInputPower(c.maxInput);
        Sys().MaxERP = c.maxErp;
        Tfrm5& f = Open();
        Type(f.NumEdit4, c.typed);
        EXPECT_EQ(f.Warning(), c.message);
        // The cut value must reach both the field and the stored system power, within a hundredth
        // of a kilowatt.
        EXPECT_NEAR(f.NumEdit4->Value(), c.tpoAfter, 0.011);
        EXPECT_NEAR(Sys().GetPower(), c.tpoAfter, 0.011);
        ExpectPageShowsBalance(f, ModelBalanceFromTpo(c.tpoAfter));
        // The message sits in front of the other two.
        for (TLabel* l : {f.TLineWarn, f.AntWarn, f.ERPWarn})
            if (!l->Caption().empty()) {
                // Hit-testing at the label's centre must find the label itself, so no other
                // warning or widget covers it.
                EXPECT_EQ(f.AutoNBPanel->childAt(l->geometry().center()), l);
            }
        w.reset();
    }
}

TEST_F(Page5, NothingInGivesNothingOut)
{
    Design(1.0, 1000, 20, 18, true, 40);
    Tfrm5& f = Open();
    // A zero TPO must zero every derived field and the stored ERPs and antenna input, not leave
    // stale figures.
    Type(f.NumEdit4, 0);
    for (TNuvNumericEdit* e : {f.NumEdit1, f.NumEdit2, f.NumEdit5, f.NumEdit8, f.NumEdit9, f.NumEdit10, f.NumEdit15,
                               f.NumEdit16})
        EXPECT_EQ(e->Value(), 0) << e->objectName().toStdString();
    EXPECT_EQ(Sys().ERPH, 0);
    EXPECT_EQ(Sys().ERPV, 0);
    EXPECT_EQ(AntennaInputPower, 0);

    Type(f.NumEdit4, 10);
    // A non-zero ERP is needed first, so that typing zero into it is a real change.
    ASSERT_GT(f.NumEdit1->Value(), 0);
    Type(f.NumEdit1, 0);
    // Zero ERP worked backwards must zero the TPO and the stored power, with no warning raised.
    for (TNuvNumericEdit* e : {f.NumEdit4, f.NumEdit5, f.NumEdit2, f.NumEdit8, f.NumEdit9, f.NumEdit10})
        EXPECT_EQ(e->Value(), 0) << e->objectName().toStdString();
    EXPECT_EQ(Sys().GetPower(), 0);
    EXPECT_EQ(f.Warning(), "");
}

TEST_F(Page5, TheRatioSpinMovesTheVerticalErpAndTheTpo)
{
    struct Case {
        const char* what;
        int family;
        bool elliptical;
        int percent;
        int clicksUp;  // negative: down
        int percentAfter;
    };
    // Each click steps the vertical percentage by one, held within 1 to 100: 30 + 3 = 33, and 30 -
    // 5 = 25. A horizontal antenna, or family 0, leaves it as it was.
    const Case cases[] = {
        {"elliptical, up", 1, true, 30, 3, 33},
        {"elliptical, down", 2, true, 30, -5, 25},
        {"at 100", 1, true, 100, 2, 100},
        {"at 1", 1, true, 1, -2, 1},
        {"horizontal ignores it", 1, false, 0, 4, 0},
        {"a Zek antenna ignores it", 0, true, 100, -3, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CreateProjectObjects();
        Page5Visited = false;
        Design(1.2, 1000, 20, 18, c.elliptical, c.percent);
        Sys().Family = static_cast<uint8_t>(c.family);
        Tfrm5& f = Open();
        Type(f.NumEdit4, 50);
        const TPowerBalance before = ModelBalanceFromTpo(50);
        const double erph = f.NumEdit1->Value();
        const double tpo = f.NumEdit4->Value();
        for (int i = 0; i < std::abs(c.clicksUp); ++i)
            mwtest::ClickArrow(f.SpinButton3, c.clicksUp > 0);
        EXPECT_EQ(Ant().VerticalPercent, c.percentAfter);
        EXPECT_EQ(f.NumEdit17->Value(), c.percentAfter);
        EXPECT_EQ(f.NumEdit1->Value(), erph) << "the horizontal ERP stays";
        // When the percentage did not move, the TPO must not move either, and the balance check is
        // skipped.
        if (c.percentAfter == c.percent) {
            EXPECT_EQ(f.NumEdit4->Value(), tpo);
            continue;
        }
        // The horizontal ERP stays; the vertical ERP, the antenna input and the TPO follow.
        ExpectPageShowsBalance(f, BalanceForRatio(before, PowerChainOf(Ant(), TLine())));
        // A new ratio changes the antenna's part number, and the caption must follow it.
        EXPECT_EQ(f.lblAntennaType->Caption(), Ant().PartNumber);
    }
}

TEST_F(Page5, ALaterShowingStartsFromTheStoredPowerCutToTheLine)
{
    Design(0.8, 700, 20, 18, false, 0);
    Ant().SetMaxInputPower(1000);
    Tfrm5& f = Open();
    Type(f.NumEdit4, 200);
    EXPECT_EQ(f.Warning(), "");
    // Back on page 4 a weaker line was chosen: 70 kW average, 100 kW peak.
    TLine().SetPowerRating(70);
    // Showing the page again starts from the stored 200 kW, which is over the new 100 kW peak
    // limit, so it is cut to 100 and the line message is set.
    f.PageShown();
    EXPECT_NEAR(f.NumEdit4->Value(), 100, 0.011);
    // The check allows 0.01 of slack, so a TPO exactly at the limit still raises the message.
    EXPECT_EQ(f.Warning(), kLine) << "100 <= 100 + 0.01";
    ExpectPageShowsBalance(f, ModelBalanceFromTpo(100));

    // Under the DTV standard, a later showing starts from the DTV power and labels the figure as
    // an average.
    Sys().SetStandard(1);
    Sys().DTVPower = 30;
    f.PageShown();
    EXPECT_EQ(f.Label37->Caption(), "DTV Average");
    EXPECT_NEAR(f.NumEdit4->Value(), 30, 0.011);
}

TEST_F(Page5, GrabOfThePage)
{
    // When set, this names a directory where the page images are saved for inspection.
    const QByteArray keep = qgetenv("MW_KEEP_GRAB");
    Design(1.07, 300, 20, 18, true, 30);
    Tfrm5& f = Open();
    w->show();
    Type(f.NumEdit4, 260);
    const QImage img = w->grab().toImage();
    QSet<QRgb> colours;
    // Every second pixel is sampled. More than 40 distinct colours shows that the page's widgets
    // were painted, not just a blank window.
    for (int y = 0; y < img.height(); y += 2)
        for (int x = 0; x < img.width(); x += 2) colours.insert(img.pixel(x, y));
    EXPECT_GT(colours.size(), 40);
    if (!keep.isEmpty()) img.save(QString::fromLocal8Bit(keep) + "/page5.png");
    Type(f.NumEdit4, 400);
    // At 400 kW the antenna limit must cut in, so the second image shows the warning.
    ASSERT_EQ(f.Warning(), kAnt);
    if (!keep.isEmpty()) w->grab().toImage().save(QString::fromLocal8Bit(keep) + "/page5-limit.png");
}

// The printed system exhibit shows every figure of the page as the page shows it, however
// the page came to it: a typed TPO, a typed ERP, a stepped ratio.
TEST_F(Page5, TheExhibitPrintsThePagesFigures)
{
    struct Case {
        const char* what;
        double lossDb;
        int percent;
        double tpo, erp;  // the one typed (the other 0)
        int clicksUp;
    };
    const Case cases[] = {
        {"elliptical 30 %, TPO typed", 1.37, 30, 40.5, 0, 0},
        {"elliptical 25 %, ERP typed", 8.88, 25, 0, 700, 0},
        {"elliptical, ratio stepped", 2.43, 30, 33.3, 0, 7},
        {"horizontal, TPO typed", 8.87, 0, 120, 0, 0},
    };
    // One temporary directory serves every case; the same file name is rewritten each time.
    mwtest::TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CreateProjectObjects();
        Page5Visited = false;
        Design(c.lossDb, 1000, 20, 18, c.percent > 0, c.percent);
        Sys().Family = 1;
        Tfrm5& f = Open();
        if (c.tpo > 0) Type(f.NumEdit4, c.tpo);
        else Type(f.NumEdit1, c.erp);
        for (int i = 0; i < c.clicksUp; ++i) mwtest::ClickArrow(f.SpinButton3, true);
        ASSERT_EQ(f.Warning(), "");

        const std::string file = dir.File("summary.pdf");
        {
            TPdfPrinter printer(file);
            PrintSystemExhibitDocument(printer);
        }
        std::istringstream words(mwtest::PdfText(file));
        std::string printed;
        // Words are rejoined with single spaces, so line breaks and layout in the PDF do not
        // affect phrase matching.
        for (std::string w; words >> w;) printed += w + " ";
        auto t = [](const TNuvNumericEdit* e) { return e->Text(); };
        // Each expected phrase is built from the page's own field texts, so the exhibit must print
        // the same rounding the page shows.
        const std::string expected[] = {
            "kW: " + t(f.NumEdit1) + " " + t(f.NumEdit2),
            "dBk: " + t(f.NumEdit15) + " " + t(f.NumEdit16),
            "Ratio: " + t(f.NumEdit12) + " " + t(f.NumEdit14),
            "dBd: " + t(f.NumEdit11) + " " + t(f.NumEdit13),
            "Antenna Input kW: " + t(f.NumEdit10) + " dBk: " + t(f.NumEdit9),
            "Transmission Line Loss kW: " + t(f.NumEdit8) + " dB: " + t(f.NumEdit7),
            "Efficiency(%): " + t(f.NumEdit6),
            "kW: " + t(f.NumEdit4) + " NTSC Peak",
            "Aural dBk: " + t(f.NumEdit5),
        };
        for (const std::string& want : expected) EXPECT_NE(printed.find(want), std::string::npos) << want << "\n" << printed;
        w.reset();
    }
}
