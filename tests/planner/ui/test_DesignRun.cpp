// A whole design through the program's own windows: New, the site dialog, pages 1 to 5 and
// Finish, checked against the engine's figures for the catalog rows the pages chose.
#include "ModalScript.h"
#include "Page5Figures.h"
#include "platform/runtime/NumText.h"
#include "platform/runtime/StrTable.h"
#include "support/ScriptedUi.h"
#include "planner/engine/LineTable.h"
#include "planner/engine/ProjLib.h"
#include "planner/engine/TitleBlock.h"
#include "planner/ui/Main.h"
#include "planner/ui/MainState.h"
#include "planner/ui/Sysinfo.h"
#include "planner/ui/Wizard.h"
#include "planner/ui/unit1.h"
#include "planner/ui/unit2.h"
#include "planner/ui/unit4.h"
#include "planner/ui/unit5.h"
#include "support/UserInput.h"


#include <cmath>
#include <memory>
#include <optional>
#include <string>

namespace {

double Number(int32_t id, int k) { return static_cast<double>(StrToFloat(GetDelimitedField(k, LoadStr(id), '|'))); }

struct TDesign {
    const char* what;
    int channel;
    int standard;     // 0 NTSC, 1 DTV
    int familyButton; // 2 medium/high power UHF, 4 another make
    bool elliptical;
    int percent;
    const char* linePart;
    double typedTpo;
    int ratioClicks;  // up clicks of the ratio spin after typing
    const char* message;
    double publishedRating;  // kW at the calculation frequency from published figures, 0 = not checked
};

class DesignRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        CreateProjectObjects();
        ResetWizardState();
        frm = std::make_unique<TFrmMain>();
        TMainWindowLinks links;
        links.CreateSysInfo = [] { return std::unique_ptr<TForm>(CreateFormOnce<TfrmSysInfo>()); };
        links.CreateWizard = CreateDesignWizard;
        frm->Link(links);
        frm->show();
    }
    void TearDown() override
    {
        frm.reset();
    }

    ScriptedUi scripted;
    TScriptedUiServices& ui = scripted.services;
    std::unique_ptr<TFrmMain> frm;
};

// The user replaces the TPO with the figure typed; the page works on each key let go.
void TypeTpo(Tfrm5& p5, double value)
{
    mwtest::TypeInto(p5.NumEdit4, QString::number(value, 'g', 10));
}

}  // namespace

TEST_F(DesignRun, NewDesignThroughEveryPage)
{
    const TDesign designs[] = {
        {"NTSC, horizontal, UHF medium/high power", 32, 0, 2, false, 0, "RL50-8316", 300, 0, "Antenna is at Maximum Input Power.", 0},
        {"DTV, elliptical 30 %, UHF medium/high power", 44, 1, 2, true, 30, "AC50-400", 150, 0, "Transmission Line is at Maximum Input Power.", 0},
        {"NTSC, elliptical, another make", 20, 0, 4, true, 50, "FC50-214", 5, 2, "", 0},
        // 6-1/8 in. rigid line is rated about 190 kW at 100 MHz, falling as 1 / attenuation,
        // that is as 1 / sqrt(f): 79 kW at 581 MHz.
        {"DTV, horizontal, 6-1/8 in. rigid line", 32, 1, 2, false, 0, "RL50-618", 150, 0, "Transmission Line is at Maximum Input Power.",
         190.0 * std::sqrt(100.0 / 581.0)},
    };
    for (const auto& d : designs) {
        SCOPED_TRACE(d.what);
        bool finished = false;
        TLineFigures lineRow;
        double maxInput = 0;
        TPowerBalance expected;
        int32_t lineId = 0;
        WhenModal<TfrmSysInfo>([&](TfrmSysInfo& site) {
            mwtest::TypeInto(site.CoName, "Belvor Broadcast");
            mwtest::TypeInto(site.edAuthor, "A. Planner");
            mwtest::Click(site.BitBtn1);
            WhenModal<TfrmWizard>([&](TfrmWizard& w) {
                // Page 1: channel, service, family, polarization.
                auto* p1 = dynamic_cast<Tfrm1*>(w.nb->GetPageForm(1));
                ASSERT_NE(p1, nullptr);
                mwtest::PickItem(p1->USTV, d.channel - 2);
                mwtest::ClickButton(p1->RadioGroup2, QString::fromStdString(p1->RadioGroup2->Items()[d.standard]));
                TRadioButton* families[] = {p1->RadioButton0, p1->RadioButton1, p1->RadioButton2, p1->RadioButton3,
                                            p1->RadioButton6};
                mwtest::Click(families[d.familyButton]);
                if (d.elliptical) {
                    mwtest::Click(p1->RadioButton5);
                    mwtest::Click(p1->FSpinEdit1);   // the field takes its arrow keys only
                    for (int i = 0; i < d.percent; ++i) mwtest::PressKey(Qt::Key_Up);
                }
                ASSERT_EQ(Ant().VerticalPercent, d.percent);
                // Page 2: the user looks at the vertical pattern too; page 3 as it comes.
                mwtest::Click(w.BitBtnNext);
                if (d.elliptical && d.familyButton != 4) {
                    auto* p2 = dynamic_cast<Tfrm2*>(w.nb->GetPageForm(2));
                    ASSERT_NE(p2, nullptr);
                    mwtest::ClickTab(p2->TabSet1, 1);
                    ASSERT_TRUE(ShowVerticalPattern);
                }
                mwtest::Click(w.BitBtnNext);
                mwtest::Click(w.BitBtnNext);
                ASSERT_EQ(w.nb->GetPageIndex(), 4);
                auto* p4 = dynamic_cast<Tfrm4*>(w.nb->GetPageForm(4));
                ASSERT_NE(p4, nullptr);
                int row = -1;
                for (int r = 0; r < p4->SG1->RowCount(); ++r)
                    if (p4->SG1->Cells(1, r) == d.linePart) row = r;
                ASSERT_GT(row, 0) << "the line is listed";
                mwtest::ClickCell(p4->SG1, row, 0);
                ASSERT_EQ(TLine().LinePartNumber, d.linePart) << "the click chose the line";

                // The line from its catalog row.
                for (int32_t base : {14000, 15000, 18000})
                    for (int32_t id = base + 1; id <= base + StrToInt(LoadStr(base)); ++id)
                        if (GetDelimitedField(1, LoadStr(id), '|') == d.linePart) lineId = id;
                ASSERT_NE(lineId, 0);
                // The engine's row for the line over 1000 + 100 feet; the engine is checked
                // against published lines and figures worked by hand.
                const TLineRow catalogLine =
                    ReadLineRow(LoadStr(lineId), LineLawOfBlock(lineId / 1000 * 1000));
                lineRow = LineFiguresAt(catalogLine, CalcFrequency, 1100, d.standard == 0);
                EXPECT_EQ(p4->SG1->Cells(3, row), lineRow.TotalLossText);
                EXPECT_EQ(p4->SG1->Cells(4, row), lineRow.AverageText);
                const TAntObj& ant = Ant();
                // The antenna from the catalog rows pages 2 and 3 chose.
                double gh = 1 * 20.0, gv = 1 * 20.0;
                maxInput = 1000;
                if (d.familyButton == 2) {
                    const double hAz = Number(5001 + ant.HAzIndex, 1);
                    const double vAz = d.elliptical ? Number(6001 + ant.VAzIndex, 1) : 1.0;
                    const int32_t el = 10001 + ant.ElevationIndex;
                    gh = hAz * Number(el, 2);
                    gv = vAz * Number(el, 4);
                    maxInput = Number(el, 10) * (d.standard == 1 ? 0.7 : 1.0);
                } else {
                    // The other make's gains as the pages offer them: 1 in azimuth, 20 in elevation.
                    gv = d.elliptical ? 20.0 : 0.0;
                }
                EXPECT_NEAR(ant.HAzGain * ant.HElGain, gh, 1e-3);
                if (d.elliptical) {
                    EXPECT_NEAR(ant.VAzGain * ant.VElGain, gv, 1e-3);
                }
                EXPECT_NEAR(ant.MaxInputPower, maxInput, 1e-3);
                EXPECT_FLOAT_EQ(TLine().TotalLoss, static_cast<float>(lineRow.TotalLoss));
                EXPECT_FLOAT_EQ(TLine().DTVRating, static_cast<float>(lineRow.AverageRating));

                // Page 5: a TPO typed, the checks, the ratio spin.
                mwtest::Click(w.BitBtnNext);
                ASSERT_EQ(w.nb->GetPageIndex(), 5);
                auto* p5 = dynamic_cast<Tfrm5*>(w.nb->GetPageForm(5));
                ASSERT_NE(p5, nullptr);
                TypeTpo(*p5, d.typedTpo);
                EXPECT_EQ(p5->Warning(), d.message);
                // The design reaches the limit it was made for (the engine's limits), which sets
                // the TPO; with none the typed TPO stays.
                // The line's rating as the model holds it: the shown average, or its NTSC peak.
                const double rating = d.standard == 0 ? NtscPeakFromAverage(static_cast<float>(lineRow.AverageRating))
                                                      : lineRow.AverageRating;
                EXPECT_FLOAT_EQ(TLine().GetPowerRating(), static_cast<float>(rating));
                const TPowerBalance typed = ModelBalanceFromTpo(d.typedTpo);
                std::optional<double> limit;
                if (std::string(d.message) == "Transmission Line is at Maximum Input Power.")
                    limit = TpoAtLineLimit(rating, d.typedTpo);
                else if (std::string(d.message) == "Antenna is at Maximum Input Power.")
                    limit = TpoAtAntennaLimit(typed, maxInput, lineRow.TotalLoss);
                if (*d.message) {
                    ASSERT_TRUE(limit) << "the engine's limit is reached as well";
                }
                expected = ModelBalanceFromTpo(limit.value_or(d.typedTpo));
                ExpectPageShowsBalance(*p5, expected);
                if (d.publishedRating > 0) {
                    EXPECT_NEAR(p5->NumEdit4->Value() / d.publishedRating, 1.0, 0.25) << "the line rating stops the TPO";
                }
                if (d.ratioClicks > 0) {
                    for (int i = 0; i < d.ratioClicks; ++i) mwtest::ClickArrow(p5->SpinButton3, true);
                    EXPECT_EQ(Ant().VerticalPercent, d.percent + d.ratioClicks);
                    // The horizontal ERP stays; the vertical ERP and the TPO follow.
                    expected = BalanceForRatio(expected, PowerChainOf(Ant(), TLine()));
                    ExpectPageShowsBalance(*p5, expected);
                }
                EXPECT_EQ(p5->lblAntennaType->Caption(), Ant().PartNumber);
                EXPECT_EQ(p5->lblLine->Caption(), GetDelimitedField(0, LoadStr(lineId), '|'));
                ASSERT_EQ(w.BitBtnNext->Caption(), "&Finish");
                mwtest::Click(w.BitBtnNext);
                finished = true;
            });
        });
        mwtest::Click(frm->sbNew);
        ASSERT_TRUE(finished);
        EXPECT_TRUE(frm->sb5->isEnabled()) << "a finished design enables its steps";

        // The model as the design left it.
        const TSysObj& sys = Sys();
        const TAntObj& ant = Ant();
        const TTLineObj& line = TLine();
        EXPECT_EQ(sys.GetChannel(), d.channel);
        EXPECT_EQ(sys.Standard, d.standard);
        EXPECT_EQ(line.LineName, GetDelimitedField(0, LoadStr(lineId), '|'));
        EXPECT_EQ(line.LinePartNumber, d.linePart);
        EXPECT_EQ(line.TotalRunLength, 1100);
        EXPECT_FLOAT_EQ(line.TotalLoss, static_cast<float>(lineRow.TotalLoss));
        EXPECT_FLOAT_EQ(sys.GetPower(), static_cast<float>(expected.TpoKw));
        EXPECT_FLOAT_EQ(sys.ERPH, static_cast<float>(expected.HErpKw));
        EXPECT_FLOAT_EQ(sys.ERPV, static_cast<float>(expected.VErpKw));
        EXPECT_EQ(sys.ERPV > 0, d.elliptical);
        if (d.familyButton == 4) {
            EXPECT_EQ(ant.PartNumber, "non-Belvor antenna");
        }
        EXPECT_EQ(CompanyName, "Belvor Broadcast");
    }
}
