/*
 * Tests page 1 of the wizard (Tfrm1), where the user picks a channel, a standard (1 is DTV), a
 * mounting, an antenna family button and a polarization. The results are read back from the form
 * and from the Sys() and Ant() globals. Expect works out, from channel, standard and requested
 * button, the family, the enabled and checked buttons, the power limits and the visible picture,
 * and Check compares these against the form. Each case is checked right after the clicks, again
 * after PageShown on the same form, and on a new form. The new form only agrees if the page reads
 * its state back from the globals.
 */
#include "support/ScriptedUi.h"
#include "planner/engine/ProjLib.h"
#include "planner/ui/MainState.h"
#include "planner/ui/unit1.h"
#include "support/UserInput.h"

#include <gtest/gtest.h>

#include <QTest>

namespace {

// The family button the user clicks.
enum TRequest { Low, Medium, MedHigh, Vhf, Other };
// Indexed by TRequest, so the order must follow the enum.
const char* const kRequestNames[] = {"low", "medium", "medium/high", "VHF", "other make"};

struct TChannel {
    int number;
    // Channel edges in MHz; Check expects the centre frequency to be their midpoint.
    float low, high;  // the public channel plan
};

// What page 1 shows and writes.
struct TExpected {
    int family;
    // Sys().PowerClass is compared only when the family is 0.
    int powerClass;  // checked only for family 0
    // Same order as TRequest, since Buttons(f)[r] is the button for request r.
    int checked;     // index into Buttons()
    bool enabled[5];
    // Whether the mounting group RadioGroup1 is enabled.
    bool mounting;
    float maxErp;
    float maxInput;
    // Exactly one of Image1..Image4 is visible; Check treats the others as hidden.
    int image;  // 1..4
};

std::vector<TRadioButton*> Buttons(Tfrm1& f)
{
    // RadioButton6 stands for Other, which keeps the vector in TRequest order.
    return {f.RadioButton0, f.RadioButton1, f.RadioButton2, f.RadioButton3, f.RadioButton6};
}

// For example, channel 10 with standard 1 and Medium falls in 7..13 and is not Other. That gives
// family 2 with the VHF button checked (index 3), only VHF and Other enabled, ERP 100 and input
// 42, and Image1.
TExpected Expect(int channel, int standard, TRequest r)
{
    const bool dtv = standard == 1;
    const float uhf = dtv ? 168.0f : 240.0f;
    const float vhf = dtv ? 42.0f : 60.0f;
    TExpected e{};
    // Channels 2 to 6 ignore the request and always end on another maker's antenna, with the
    // mounting group disabled.
    if (channel <= 6) {
        // Only another maker's antenna fits; channels 2 to 6 have their own limit.
        e = {3, 0, 4, {false, false, false, false, true}, false, dtv ? 45.0f : 100.0f, 1000.0f, 4};
    } else if (channel <= 13) {
        const float erp = dtv ? 100.0f : 316.0f;
        if (r == Other)
            e = {3, 0, 4, {false, false, false, true, true}, true, erp, 1000.0f, 4};
        else
            e = {2, 0, 3, {false, false, false, true, true}, true, erp, vhf, 1};
    } else {
        // The switch leaves enabled all false through {}. The UHF pattern, with every button but
        // VHF on, is copied in afterwards.
        const float erp = dtv ? 1000.0f : 5000.0f;
        const bool on[5] = {true, true, true, false, true};
        switch (r) {
        case Low: e = {0, 0, 0, {}, true, erp, uhf, 3}; break;  // Zek: the power carries over
        case Medium: e = {0, 1, 1, {}, true, erp, uhf, 3}; break;
        case MedHigh:
        case Vhf: e = {1, 0, 2, {}, true, erp, uhf, 1}; break;  // VHF is disabled: no change
        case Other: e = {3, 0, 4, {}, true, erp, 1000.0f, 4}; break;
        }
        std::copy(std::begin(on), std::end(on), e.enabled);
    }
    return e;
}

class Page1 : public ::testing::Test {
protected:
    void SetUp() override
    {
        CreateProjectObjects();
        Page1Visited = false;
    }

    // On the screen, for the user's clicks.
    static void ShowOnScreen(Tfrm1& f)
    {
        f.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&f));
    }

    // The user clicks entry `index` of a radio group.
    static void ClickEntry(TRadioGroup* group, int index)
    {
        mwtest::ClickButton(group, QString::fromStdString(group->Items()[index]));
    }

    // The user picks a channel from the list.
    static void PickChannel(Tfrm1& f, int channel)
    {
        // The list starts at channel 2 ("2 = 54-60 MHz"), so channel n is item n - 2 and channel
        // 69 is item 67.
        mwtest::PickItem(f.USTV, channel - 2);
    }

    // A worked centre value: channel 32 gives (578 + 584) / 2 = 581 MHz.
    static void Check(Tfrm1& f, const TChannel& ch, int standard, const TExpected& e)
    {
        EXPECT_EQ(f.USTV->Items().Count(), 68);
        EXPECT_EQ(f.USTV->ItemIndex(), ch.number - 2);
        EXPECT_EQ(Sys().GetChannel(), ch.number);
        EXPECT_FLOAT_EQ(Sys().LowFreq, ch.low);
        EXPECT_FLOAT_EQ(Sys().HighFreq, ch.high);
        EXPECT_FLOAT_EQ(Sys().CenterFreq, (ch.low + ch.high) / 2);
        EXPECT_EQ(Sys().Standard, standard);
        EXPECT_EQ(f.RadioGroup2->ItemIndex(), standard);
        EXPECT_EQ(Sys().Family, e.family);
        if (e.family == 0) {
            EXPECT_EQ(Sys().PowerClass, e.powerClass);
        }
        const auto buttons = Buttons(f);
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(buttons[i]->objectName().toStdString());
            EXPECT_EQ(buttons[i]->isEnabled(), e.enabled[i]);
            EXPECT_EQ(buttons[i]->Checked(), i == e.checked);
        }
        EXPECT_EQ(f.RadioGroup1->isEnabled(), e.mounting);
        EXPECT_NEAR(Sys().MaxERP, e.maxErp, 1e-3);
        EXPECT_NEAR(Ant().MaxInputPower, e.maxInput, 1e-3);
        const QLabel* images[] = {f.Image1, f.Image2, f.Image3, f.Image4};
        // Only the image numbered e.image may be shown.
        for (int i = 0; i < 4; ++i) EXPECT_EQ(!images[i]->isHidden(), i + 1 == e.image) << "Image" << i + 1;
    }

    ScriptedUi scripted;
    TScriptedUiServices& ui = scripted.services;
};

}  // namespace

// With no clicks, the page shows channel 32 on NTSC with the UHF medium/high button, which is what
// Expect gives for MedHigh there.
TEST_F(Page1, FreshShowingHasTheDefaults)
{
    Tfrm1 f;
    f.PageShown();
    ShowOnScreen(f);
    EXPECT_TRUE(Page1Visited);
    EXPECT_EQ(f.USTV->Items()[0], "2 = 54-60 MHz");
    EXPECT_EQ(f.USTV->Items()[67], "69 = 800-806 MHz");
    EXPECT_EQ(f.RadioGroup1->ItemIndex(), 1);
    EXPECT_EQ(Sys().GetMounting(), 1);
    EXPECT_TRUE(f.RadioButton4->Checked());
    EXPECT_TRUE(f.FSpinEdit1->isHidden());
    EXPECT_EQ(Ant().Elliptical, 0);
    Check(f, {32, 578, 584}, 0, Expect(32, 0, MedHigh));
}

TEST_F(Page1, ChannelServiceAndFamilyOnAFreshFormAndOnARevisit)
{
    // The channels sit at band edges: 2 to 6 and 7 to 13 on VHF, and 14 to 69 on UHF.
    const TChannel channels[] = {{2, 54, 60},    {5, 76, 82},    {6, 82, 88},    {7, 174, 180}, {10, 192, 198},
                                 {13, 210, 216}, {14, 470, 476}, {32, 578, 584}, {69, 800, 806}};
    for (const TChannel& ch : channels)
        for (int standard : {0, 1})
            for (TRequest r : {Low, Medium, MedHigh, Vhf, Other}) {
                SCOPED_TRACE("channel " + std::to_string(ch.number) + (standard ? " DTV " : " NTSC ") +
                             kRequestNames[r]);
                // Fresh project objects for each combination, so no earlier case's family or power
                // carries over.
                CreateProjectObjects();
                Page1Visited = false;
                const TExpected e = Expect(ch.number, standard, r);
                {
                    Tfrm1 f;
                    f.PageShown();
                    ShowOnScreen(f);
                    ClickEntry(f.RadioGroup2, standard);
                    PickChannel(f, ch.number);
                    mwtest::Click(Buttons(f)[r]);  // a disabled button takes no click
                    {
                        SCOPED_TRACE("fresh");
                        Check(f, ch, standard, e);
                    }
                    // A second PageShown on the same form stands for returning to the page.
                    f.PageShown();
                    SCOPED_TRACE("back to the page");
                    Check(f, ch, standard, e);
                }
                // A new form has nothing of its own, so it must rebuild the page from Sys() and
                // Ant().
                Tfrm1 again;  // the next wizard run
                again.PageShown();
                SCOPED_TRACE("a later wizard run");
                Check(again, ch, standard, e);
            }
}

TEST_F(Page1, ChannelChangesKeepWhatTheBandAllows)
{
    struct Step {
        // When channel is 0, the step clicks the request's button and keeps the channel.
        int channel;  // 0: click the request instead
        TRequest request;
        int family;
    };
    const Step steps[] = {
        {10, MedHigh, 2},
        {40, MedHigh, 1},  // back to UHF from VHF: medium/high power
        {0, Low, 0},
        {20, MedHigh, 0},  // a Zek choice stays on UHF
        {8, MedHigh, 2},
        {50, MedHigh, 1},  // ... but not after the VHF band
        {0, Other, 3},
        {11, MedHigh, 3},  // another maker's antenna stays on every band
        {45, MedHigh, 3},
        {3, MedHigh, 3},
        {60, MedHigh, 3},
        {0, MedHigh, 1},
    };
    Tfrm1 f;
    f.PageShown();
    ShowOnScreen(f);
    for (const Step& s : steps) {
        SCOPED_TRACE(std::to_string(s.channel) + " " + kRequestNames[s.request]);
        if (s.channel)
            PickChannel(f, s.channel);
        else
            mwtest::Click(Buttons(f)[s.request]);
        EXPECT_EQ(Sys().Family, s.family);
        // On click steps the channel is left unchecked; only the family is compared.
        EXPECT_EQ(Sys().GetChannel(), s.channel ? s.channel : Sys().GetChannel());
    }
}

TEST_F(Page1, TopMountTakesNoZekAntenna)
{
    Tfrm1 f;
    f.PageShown();
    ShowOnScreen(f);
    mwtest::Click(f.RadioButton1);
    ASSERT_EQ(Sys().Family, 0);
    // Queued before the click, because the message shows while RadioGroup1 is being changed.
    ui.ExpectMessage(IDOK, "UHF low/medium power antennas are not available in top mounted configurations.  Your "
                           "choice of antenna will be changed to UHF medium/high power.");
    ClickEntry(f.RadioGroup1, 0);
    EXPECT_EQ(Sys().GetMounting(), 0);
    EXPECT_EQ(Sys().Family, 1);
    EXPECT_TRUE(f.RadioButton2->Checked());
    EXPECT_FALSE(f.Image2->isHidden());

    // Channel changes while top mounted keep the Zek buttons off.
    for (int channel : {40, 10, 55, 33}) {
        SCOPED_TRACE(channel);
        PickChannel(f, channel);
        EXPECT_FALSE(f.RadioButton0->isEnabled());
        EXPECT_FALSE(f.RadioButton1->isEnabled());
    }
    ClickEntry(f.RadioGroup1, 1);
    EXPECT_EQ(Sys().GetMounting(), 1);
    EXPECT_TRUE(f.RadioButton0->isEnabled());
    EXPECT_TRUE(f.RadioButton1->isEnabled());
    EXPECT_FALSE(f.Image1->isHidden());

    // Side mount on a VHF channel enables no Zek antenna either, whatever the family.
    mwtest::Click(f.RadioButton6);
    PickChannel(f, 9);
    ClickEntry(f.RadioGroup1, 0);
    EXPECT_FALSE(f.Image4->isHidden()) << "another maker's picture, top or side";
    ClickEntry(f.RadioGroup1, 1);
    EXPECT_FALSE(f.RadioButton0->isEnabled());
    EXPECT_FALSE(f.RadioButton1->isEnabled());
    EXPECT_FALSE(f.Image4->isHidden());
}

TEST_F(Page1, EllipticalPolarization)
{
    Tfrm1 f;
    f.PageShown();
    ShowOnScreen(f);
    // Set before the click, so the spin edit opens showing "30.0".
    Ant().VerticalPercent = 30;
    mwtest::Click(f.RadioButton5);
    EXPECT_EQ(Ant().Elliptical, 1);
    EXPECT_FALSE(f.FSpinEdit1->isHidden());
    EXPECT_FALSE(f.Label3->isHidden());
    EXPECT_EQ(f.FSpinEdit1->Text(), "30.0");
    EXPECT_FALSE(f.FSpinEdit1->ReadOnly());
    mwtest::Click(f.FSpinEdit1);
    // One step up goes from 30 to 31.
    mwtest::PressKey(Qt::Key_Up);
    EXPECT_EQ(Ant().VerticalPercent, 31);

    struct Case {
        TRequest request;
        bool readOnly;
        int percent;
    };
    // After Low the percentage is 100, and later requests only change whether it is read-only,
    // never the value.
    const Case cases[] = {
        {Low, true, 100},      // the Zek antennas are circular
        {MedHigh, false, 100}, // writable again; the value stays
        {Medium, true, 100},
        {Other, false, 100},   // another maker's: the user's to set
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(kRequestNames[c.request]);
        mwtest::Click(Buttons(f)[c.request]);
        EXPECT_EQ(f.FSpinEdit1->ReadOnly(), c.readOnly);
        EXPECT_EQ(Ant().VerticalPercent, c.percent);
    }
    mwtest::Click(f.FSpinEdit1);
    // One step down from 100 gives 99.
    mwtest::PressKey(Qt::Key_Down);
    EXPECT_EQ(Ant().VerticalPercent, 99);

    // A later run shows the elliptical choice with its percentage.
    {
        // The inner scope destroys this form before f is used again.
        Tfrm1 again;
        again.PageShown();
        EXPECT_TRUE(again.RadioButton5->Checked());
        EXPECT_FALSE(again.FSpinEdit1->isHidden());
        EXPECT_EQ(again.FSpinEdit1->Text(), "99.0");
        EXPECT_EQ(Ant().VerticalPercent, 99);
    }
    // Returning to RadioButton4 clears both the elliptical flag and the percentage to 0.
    mwtest::Click(f.RadioButton4);
    EXPECT_EQ(Ant().Elliptical, 0);
    EXPECT_EQ(Ant().VerticalPercent, 0);
    EXPECT_TRUE(f.FSpinEdit1->isHidden());
    EXPECT_TRUE(f.Label4->isHidden());
}

TEST_F(Page1, ServiceSetsTheInputPowerOfTheFamily)
{
    struct Case {
        TRequest request;
        int channel;
        float ntsc, dtv;
    };
    const Case cases[] = {
        {MedHigh, 32, 240, 168},
        {Vhf, 10, 60, 42},
        {Other, 32, 1000, 1000},
        {Other, 4, 1000, 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(kRequestNames[c.request]);
        CreateProjectObjects();
        Page1Visited = false;
        Tfrm1 f;
        f.PageShown();
        ShowOnScreen(f);
        PickChannel(f, c.channel);
        mwtest::Click(Buttons(f)[c.request]);
        // Standard 1, then 0, then 1 again checks that switching both ways rewrites the input
        // power.
        for (int standard : {1, 0, 1}) {
            ClickEntry(f.RadioGroup2, standard);
            EXPECT_NEAR(Ant().MaxInputPower, standard ? c.dtv : c.ntsc, 1e-3) << standard;
        }
    }
}
