/*
 * Runs the antenna page of the design: the channel, the antenna family with its power class, the
 * mounting, the service and the polarization, each written into the shared system and antenna
 * objects through Sys() and Ant(). Choosing a channel goes through PowerChoices, which enables
 * only the families that channel allows and may change the family already chosen. Each family
 * handler sets the maximum input power and the picture. The Zek low and medium power antennas lock
 * the elliptical vertical component at 100 percent. PageShown restores the controls from the model
 * on a revisit, or sets first-visit defaults, and then reapplies the channel rules.
 */
#include "planner/ui/unit1.h"

#include "platform/runtime/NumText.h"
#include "platform/runtime/StrTable.h"
#include "platform/ui/Dialogs.h"
#include "planner/engine/CatalogRows.h"
#include "planner/engine/ProjLib.h"
#include "planner/resources/glyphs/AntennaPictures.h"
#include "planner/ui/MainState.h"

namespace {

// Base maximum input power of a family, kW, as an NTSC peak value.
constexpr float kUhfBasePower = 240.0f;
// The VHF family's base rating; under DTV SetAntPower passes either base through
// NtscAverageFromPeak, under NTSC it is used as it stands.
constexpr float kVhfBasePower = 60.0f;
// An antenna of another maker: the page does not know its rating.
constexpr float kOtherMakePower = 1000.0f;

// The UHF channels, 14 to 69, are the only ones on which the Zek antennas are offered.
bool ZekChannel(int channel) { return channel >= 14 && channel <= 69; }

}  // namespace

Tfrm1::Tfrm1(QWidget* owner) : TChildForm(owner)
{
    setupUi(this);
    TStringList mounting;
    mounting.Add("Top mount");
    mounting.Add("Side mount");
    RadioGroup1->SetItems(mounting);
    // These starting items are not final: PageShown sets the mounting from the model on every
    // showing.
    RadioGroup1->SetItemIndex(1);
    TStringList service;
    service.Add("Analog (NTSC)");
    service.Add("Digital (DTV)");
    RadioGroup2->SetItems(service);
    RadioGroup2->SetItemIndex(0);

    // The vertical component is a whole percentage from 0 to 100, changed by the spin arrows only,
    // since typing is turned off.
    FSpinEdit1->SetIncrement(1);
    FSpinEdit1->SetMaxValue(100);
    FSpinEdit1->SetMinValue(0);
    FSpinEdit1->SetPrecision(1);
    FSpinEdit1->SetEditorEnabled(false);
    // Horizontal polarization is the starting state, so the percentage controls stay hidden until
    // RadioButton5Click shows them.
    for (QWidget* w : std::initializer_list<QWidget*>{Label3, Label4, FSpinEdit1}) w->hide();

    const std::pair<QLabel*, TAntennaPicture> pictures[] = {
        {Image1, TAntennaPicture::SideMountedHighPower},
        {Image2, TAntennaPicture::TopMounted},
        {Image3, TAntennaPicture::SideMountedLowPower},
        {Image4, TAntennaPicture::OtherMake},
    };
    // Each picture is rendered at its label's size, so the label's designed size sets the image's
    // size.
    for (const auto& [image, picture] : pictures) image->setPixmap(AntennaPicture(picture, image->size()));

    USTV->OnChange = Handler(this, &Tfrm1::USTVChange);
    RadioGroup1->OnClick = Handler(this, &Tfrm1::RadioGroup1Click);
    RadioGroup2->OnClick = Handler(this, &Tfrm1::RadioGroup2Click);
    RadioButton0->OnClick = Handler(this, &Tfrm1::RadioButton0Click);
    RadioButton1->OnClick = Handler(this, &Tfrm1::RadioButton1Click);
    RadioButton2->OnClick = Handler(this, &Tfrm1::RadioButton2Click);
    RadioButton3->OnClick = Handler(this, &Tfrm1::RadioButton3Click);
    RadioButton6->OnClick = Handler(this, &Tfrm1::RadioButton6Click);
    RadioButton4->OnClick = Handler(this, &Tfrm1::RadioButton4Click);
    RadioButton5->OnClick = Handler(this, &Tfrm1::RadioButton5Click);
    FSpinEdit1->OnChange = Handler(this, &Tfrm1::FSpinEdit1Change);
}

// --- Showing the page ------------------------------------------------------------------

void Tfrm1::FillChannels()
{
    // The list is replaced, never added to: the page shows again on every visit.
    USTV->SetItems(CatalogNames(kChannelTable));
}

void Tfrm1::PageShown()
{
    // The list is loaded before any index is set, so the indexes below refer to the freshly loaded
    // list.
    FillChannels();
    ClearImages();
    Image2->show();
    TSysObj& sys = Sys();
    if (Page1Visited) {
        // The list starts at channel 2, so index = channel - 2: channel 32 sits at index 30, as
        // the first-visit default below uses.
        USTV->SetItemIndex(sys.GetChannel() - 2);
        switch (sys.Family) {
        // Family 0 is the Zek pair, told apart by PowerClass: 1 checks RadioButton1, any other
        // value RadioButton0.
        case 0: (sys.PowerClass == 1 ? RadioButton1 : RadioButton0)->SetChecked(true); break;
        case 1: RadioButton2->SetChecked(true); break;
        case 2: RadioButton3->SetChecked(true); break;
        case 3: RadioButton6->SetChecked(true); break;
        default: break;
        }
        // The polarization goes through its click handlers, not only a check, so the percentage
        // controls and the Zek lock follow the model.
        if (Ant().Elliptical)
            RadioButton5Click(RadioButton5);
        else
            RadioButton4Click(RadioButton4);
        // Service and mounting are restored without their handlers, since the model already holds
        // these values.
        RadioGroup2->SetItemIndex(sys.Standard);
        RadioGroup1->SetItemIndex(sys.GetMounting());
    } else {
        Page1Visited = true;
        USTV->SetItemIndex(30);  // channel 32
        // First visit: the UHF family, the service group's current item and horizontal
        // polarization, each through its handler so the model takes them.
        RadioButton2Click(RadioButton2);
        RadioGroup2Click(RadioGroup2);
        RadioButton4Click(RadioButton4);
        // The mounting carries over from the last design: show it, not the group's default.
        RadioGroup1->SetItemIndex(sys.GetMounting());
    }
    // Runs after the family is restored so the channel's rules can override it; for example, a
    // stored UHF family on channel 7 to 13 becomes the VHF family.
    USTVChange(USTV);
    // A choice that was already checked ran no handler: the picture must still match it.
    SetGraphic();
}

// --- Channel, service, mounting ----------------------------------------------------------

void Tfrm1::USTVChange(QObject*)
{
    // When the index has no catalog row, the channel and the family choices stay as they are.
    const std::optional<TChannelRow> channel = CatalogChannel(USTV->ItemIndex());
    if (!channel) return;
    Sys().SelectChannel(*channel);
    PowerChoices();
}

void Tfrm1::ChooseFamily(TRadioButton* button, void (Tfrm1::*handler)(QObject*))
{
    // Checks the button and runs its handler, so the family, power and picture follow the check.
    button->SetChecked(true);
    (this->*handler)(button);
}

void Tfrm1::PowerChoices()
{
    TSysObj& sys = Sys();
    const int channel = sys.GetChannel();
    // Channels 2 to 6 allow only another maker's antenna, and the mounting cannot be changed
    // there. A channel above 69 matches no branch and leaves the buttons as they were.
    if (channel >= 2 && channel <= 6) {
        RadioGroup1->setEnabled(false);
        for (TRadioButton* b : {RadioButton0, RadioButton1, RadioButton2, RadioButton3}) b->setEnabled(false);
        RadioButton6->SetChecked(true);
    } else if (channel >= 7 && channel <= 13) {
        // Channels 7 to 13 take the VHF family or another make; any family other than 3 becomes
        // family 2.
        RadioGroup1->setEnabled(true);
        for (TRadioButton* b : {RadioButton0, RadioButton1, RadioButton2}) b->setEnabled(false);
        RadioButton3->setEnabled(true);
        if (sys.Family == 3) {
            ChooseFamily(RadioButton6, &Tfrm1::RadioButton6Click);
        } else {
            sys.Family = 2;
            RadioButton3->SetChecked(true);
        }
    } else if (ZekChannel(channel)) {
        // The Zek antennas are side mounted only.
        const bool zek = sys.GetMounting() != 0;
        RadioGroup1->setEnabled(true);
        RadioButton0->setEnabled(zek);
        RadioButton1->setEnabled(zek);
        RadioButton2->setEnabled(true);
        RadioButton3->setEnabled(false);
        // Order of choice: another make stays; a non-Zek family, or a Zek family on a top mount,
        // becomes UHF; a Zek family on a side mount keeps its power class.
        if (sys.Family == 3)
            ChooseFamily(RadioButton6, &Tfrm1::RadioButton6Click);
        else if (sys.Family != 0 || !zek)
            ChooseFamily(RadioButton2, &Tfrm1::RadioButton2Click);
        else if (sys.PowerClass == 1)
            ChooseFamily(RadioButton1, &Tfrm1::RadioButton1Click);
        else
            ChooseFamily(RadioButton0, &Tfrm1::RadioButton0Click);
    }
}

void Tfrm1::RadioGroup1Click(QObject*)
{
    TSysObj& sys = Sys();
    // Top mount: a checked Zek button is moved to the UHF button with a message, and both Zek
    // buttons are disabled.
    if (RadioGroup1->ItemIndex() == 0) {
        sys.SetMounting(0);
        if (RadioButton0->Checked() || RadioButton1->Checked()) {
            ShowMessage("UHF low/medium power antennas are not available in top mounted configurations.  Your choice "
                        "of antenna will be changed to UHF medium/high power.");
            RadioButton2->SetChecked(true);
        }
        RadioButton0->setEnabled(false);
        RadioButton1->setEnabled(false);
    } else if (RadioGroup1->ItemIndex() == 1) {
        sys.SetMounting(1);
        // Only the UHF channels take a Zek antenna.
        if (ZekChannel(sys.GetChannel())) {
            RadioButton0->setEnabled(true);
            RadioButton1->setEnabled(true);
        }
    }
    // The picture depends on the mounting, so it is redrawn after either choice.
    SetGraphic();
}

void Tfrm1::RadioGroup2Click(QObject*)
{
    // Only items 0 and 1 change the standard; with no item selected the standard stays, and the
    // power is recomputed either way.
    const int service = RadioGroup2->ItemIndex();
    if (service == 0) Sys().SetStandard(0);
    if (service == 1) Sys().SetStandard(1);
    SetAntPower();
}

// --- Family ------------------------------------------------------------------------------

void Tfrm1::RadioButton0Click(QObject*)
{
    // Zek low power is PowerClass 0. SetAntPower leaves the Zek power untouched, and an elliptical
    // choice locks the vertical component at 100.
    Sys().Family = 0;
    Sys().PowerClass = 0;
    SetAntPower();
    SetGraphic();
    if (RadioButton5->Checked()) Zek_E_Pol_Lock();
}

void Tfrm1::RadioButton1Click(QObject*)
{
    Sys().Family = 0;
    Sys().PowerClass = 1;
    SetAntPower();
    SetGraphic();
    if (RadioButton5->Checked()) Zek_E_Pol_Lock();
}

void Tfrm1::RadioButton2Click(QObject*)
{
    // Leaving for the UHF family always unlocks the percentage, and the last value stays in the
    // model.
    Sys().Family = 1;
    SetAntPower();
    SetGraphic();
    Zek_E_Pol_Unlock();
}

void Tfrm1::RadioButton3Click(QObject*)
{
    Sys().Family = 2;
    SetAntPower();
    SetGraphic();
    // Unlocks only when elliptical; under horizontal polarization RadioButton4Click has already
    // unlocked it.
    if (RadioButton5->Checked()) Zek_E_Pol_Unlock();
}

void Tfrm1::RadioButton6Click(QObject*)
{
    Sys().Family = 3;
    SetAntPower();
    SetGraphic();
    // The vertical component is the user's again once a Zek antenna is no longer chosen.
    Zek_E_Pol_Unlock();
}

void Tfrm1::SetAntPower()
{
    const TSysObj& sys = Sys();
    // Example: family 1 under NTSC sets 240; under DTV it sets NtscAverageFromPeak(240). Another
    // make gets 1000 whatever the service.
    float base = 0;
    switch (sys.Family) {
    case 1: base = kUhfBasePower; break;
    case 2: base = kVhfBasePower; break;
    case 3: Ant().SetMaxInputPower(kOtherMakePower); return;
    default: return;  // the Zek antennas take theirs from their elevation catalog
    }
    Ant().SetMaxInputPower(sys.Standard == 1 ? NtscAverageFromPeak(base) : base);
}

// --- Polarization ------------------------------------------------------------------------

void Tfrm1::RadioButton4Click(QObject*)
{
    // Checks itself so PageShown can call it directly; going horizontal zeroes VerticalPercent, so
    // a later elliptical choice starts the spin edit at 0.
    RadioButton4->SetChecked(true);
    for (QWidget* w : std::initializer_list<QWidget*>{Label3, Label4, FSpinEdit1}) w->hide();
    Zek_E_Pol_Unlock();
    Ant().VerticalPercent = 0;
    Ant().Elliptical = 0;
}

void Tfrm1::RadioButton5Click(QObject*)
{
    RadioButton5->SetChecked(true);
    Label3->show();
    Label4->show();
    // The spin edit is loaded from the model before it shows, and is then locked to 100 when a Zek
    // button is checked.
    FSpinEdit1->SetValue(static_cast<float>(Ant().VerticalPercent));
    FSpinEdit1->show();
    if (RadioButton0->Checked() || RadioButton1->Checked()) Zek_E_Pol_Lock();
    Ant().Elliptical = 1;
}

// The spin range keeps the value within 0 to 100 before ClampToInt turns it into the stored whole
// percent.
void Tfrm1::FSpinEdit1Change(QObject*) { Ant().VerticalPercent = ClampToInt<int32_t>(FSpinEdit1->Value()); }

void Tfrm1::Zek_E_Pol_Lock()
{
    // The Zek low and medium power antennas are circularly polarized when elliptical.
    FSpinEdit1->SetValue(100);
    // Read-only holds the 100 while a Zek family and elliptical stay chosen; the direct
    // FSpinEdit1Change call writes the 100 into VerticalPercent.
    FSpinEdit1->SetReadOnly(true);
    FSpinEdit1Change(FSpinEdit1);
}

void Tfrm1::Zek_E_Pol_Unlock() { FSpinEdit1->SetReadOnly(false); }

// --- Pictures ----------------------------------------------------------------------------

void Tfrm1::ClearImages()
{
    for (QLabel* image : {Image1, Image2, Image3, Image4}) image->hide();
}

void Tfrm1::SetGraphic()
{
    ClearImages();
    QLabel* shown = nullptr;
    // One picture shows. Top mount: Image4 for another make, Image2 otherwise. Side mount: Image4
    // for another make, Image1 for the UHF or VHF family, Image3 for a Zek antenna.
    if (RadioGroup1->ItemIndex() == 0)
        shown = RadioButton6->Checked() ? Image4 : Image2;
    else if (RadioButton6->Checked())
        shown = Image4;
    else if (RadioButton3->Checked() || RadioButton2->Checked())
        shown = Image1;
    else
        shown = Image3;
    shown->show();
}
