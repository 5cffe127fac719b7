/*
 * Tests for TfrmBTCalc, the beam tilt form. The first test checks how the form opens on the
 * design's antenna family and pattern, and how the tilt follows the typed HAAT and gain. It then
 * switches family and picks a pattern, and checks the out-of-range HAAT message. The second test
 * checks that the typed HAAT is remembered across instances and that the main window's link builds
 * the form.
 */
#include "planner/engine/PageCalc.h"
#include "planner/engine/ProjLib.h"
#include "planner/ui/Main.h"
#include "planner/ui/unit7.h"
#include "platform/runtime/NumText.h"
#include "platform/runtime/StrTable.h"
#include "support/ScriptedUi.h"
#include "support/UserInput.h"

#include <gtest/gtest.h>

#include <QTest>

#include <memory>

namespace {

class BeamTiltCalc : public ::testing::Test {
protected:
    void SetUp() override
    {
        CreateProjectObjects();
        // Runs before every test, so each starts from new project objects and reset unit7 state.
        ResetUnit7State();
    }
    ScriptedUi scripted;
    // A reference into scripted, so messages queued with ExpectMessage are answered by the
    // scripted services.
    TScriptedUiServices& ui = scripted.services;
};

TEST_F(BeamTiltCalc, OpensOnTheDesignAndComputesTheTilt)
{
    Sys().Family = 2;
    Ant().ElevationIndex = 40;  // from the UHF catalog: brought within the VHF one
    TfrmBTCalc calc;
    EXPECT_EQ(calc.windowTitle(), "Beam Tilt Calculator");
    EXPECT_EQ(calc.RadioGroup1->ItemIndex(), 2);
    EXPECT_EQ(calc.Catalog(), 11000);
    ASSERT_EQ(calc.ListBox1->Items().Count(), 12);
    // Elevation index 40 is past the 12-item list, so the form clamps it to the last item, 11, and
    // writes that back to Ant().
    EXPECT_EQ(calc.ListBox1->ItemIndex(), 11);
    EXPECT_EQ(Ant().ElevationIndex, 11);
    EXPECT_EQ(BeamTiltHaat, 1000);
    // The pattern's string id is catalog plus index plus one: 11000 + 11 + 1 = 11012, and field 2
    // of it is the gain.
    EXPECT_FLOAT_EQ(BeamTiltGain, static_cast<float>(StrToFloat(GetDelimitedField(2, LoadStr(11012), '|'))));
    calc.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&calc));

    struct Case { double haat; float gain; const char* shown; };
    for (const auto& c : {Case{1000, 25, "1"}, Case{100, 20, "0.75"}, Case{3000, 40, "1"}, Case{2500, 10, "2.25"}}) {
        SCOPED_TRACE(std::to_string(c.haat) + " ft, gain " + std::to_string(c.gain));
        // The gain is set directly before typing, so each expected text depends only on this pair.
        BeamTiltGain = c.gain;
        mwtest::TypeInto(calc.NumEdit1, QString::number(c.haat));
        EXPECT_EQ(calc.Edit1->Text(), c.shown);
        EXPECT_EQ(BeamTiltHaat, static_cast<int32_t>(c.haat));
    }

    // Another antenna type: the family changes, the list has no selection and the result
    // keeps following the HAAT with the gain last used until a pattern is picked.
    mwtest::ClickButton(calc.RadioGroup1, QString::fromStdString(calc.RadioGroup1->Items()[1]));
    EXPECT_EQ(Sys().Family, 1);
    EXPECT_EQ(calc.Catalog(), 10000);
    EXPECT_EQ(calc.ListBox1->ItemIndex(), -1);
    EXPECT_EQ(calc.Edit1->Text(), FloatToStrF(OptimalBeamTilt(calc.NumEdit1->Value(), BeamTiltGain),
                                              TFloatFormat::ffGeneral, 3, 4));
    mwtest::TypeInto(calc.NumEdit1, "1500");
    EXPECT_EQ(calc.Edit1->Text(), FloatToStrF(OptimalBeamTilt(1500, BeamTiltGain), TFloatFormat::ffGeneral, 3, 4));
    mwtest::ClickItem(calc.ListBox1, 0);
    EXPECT_EQ(Ant().ElevationIndex, 0);
    // Same id rule as before: 10000 + 0 + 1 = 10001.
    const float gain = static_cast<float>(StrToFloat(GetDelimitedField(2, LoadStr(10001), '|')));
    EXPECT_EQ(calc.Edit1->Text(), FloatToStrF(OptimalBeamTilt(1500, gain), TFloatFormat::ffGeneral, 3, 4));

    // Queued before the input that raises it; the scripted UI answers IDOK.
    ui.ExpectMessage(IDOK, "The HAAT must be greater than 100 and less than 3,000 feet.");
    // An HAAT out of range, typed and left: the message, and the field keeps the focus.
    mwtest::TypeInto(calc.NumEdit1, "50");
    mwtest::PressKey(Qt::Key_Tab);
    EXPECT_TRUE(calc.NumEdit1->hasFocus());
}

TEST_F(BeamTiltCalc, RemembersTheHaatAndJoinsTheMainWindow)
{
    {
        TfrmBTCalc calc;
        calc.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&calc));
        mwtest::TypeInto(calc.NumEdit1, "2000");
    }
    TfrmBTCalc again;
    EXPECT_EQ(again.NumEdit1->Text(), "2000");

    TFrmMain main;
    TMainWindowLinks links;
    links.CreateBeamTiltCalc = CreateBeamTiltCalculator;
    main.Link(links);
    EXPECT_TRUE(main.SpeedButton2->isEnabled());
    auto made = main.Links().CreateBeamTiltCalc();
    EXPECT_NE(dynamic_cast<TfrmBTCalc*>(made.get()), nullptr);
}

}  // namespace
