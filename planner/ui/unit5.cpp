/*
 * Shows the site and system summary and balances transmitter power against radiated power through
 * the engine's power chain. PageShown fills the labels. On the first visit it starts the TPO at 1
 * and computes forward. On later visits it restores the stored ERPs and vertical percent, caps the
 * power at the line's rating, recomputes and runs the limit checks. Typing in the TPO or
 * horizontal ERP field (caught by eventFilter) or stepping the vertical percent recomputes the
 * balance. ShowBalance then writes it to the fields, the system model, AntennaInputPower and
 * balance_, and RunChecks may cut the TPO back and recompute.
 */
#include "planner/ui/unit5.h"

#include "platform/runtime/NumText.h"
#include "planner/engine/PowerBalance.h"
#include "planner/engine/ProjLib.h"
#include "planner/engine/TitleBlock.h"
#include "planner/resources/glyphs/AntennaPictures.h"
#include "planner/ui/MainState.h"

#include <QKeyEvent>

#include <cmath>

// Written by every ShowBalance as the balance's antenna input in kW, narrowed to float.
float AntennaInputPower = 0.0f;

void ResetUnit5State() { AntennaInputPower = 0.0f; }

namespace {

constexpr int kPdfWidth = 800;
constexpr int kPdfHeight = 905;

// Shown by ShowWarning in the matching label; Warning() joins the labels' captions, so one of
// these or "" is what it returns.
const char* const kTLineMessage = "Transmission Line is at Maximum Input Power.";
const char* const kAntMessage = "Antenna is at Maximum Input Power.";
const char* const kERPMessage = "ERP is at Maximum Value.";

}  // namespace

Tfrm5::Tfrm5(QWidget* owner) : TChildForm(owner)
{
    setupUi(this);
    // Only NumEdit4 (TPO) and NumEdit1 (horizontal ERP) stay writable; every other field only
    // shows results.
    for (TNuvNumericEdit* e : {NumEdit1, NumEdit2, NumEdit4, NumEdit5, NumEdit6, NumEdit7, NumEdit8, NumEdit9, NumEdit10,
                               NumEdit11, NumEdit12, NumEdit13, NumEdit14, NumEdit15, NumEdit16, NumEdit17, HPolSplit,
                               VPolSplit}) {
        e->SetDecimals(2);
        e->SetMinValue(0);
        e->SetMaxValue(0);  // limits are the checks' business
        e->SetReadOnly(e != NumEdit4 && e != NumEdit1);
    }
    // Runs after the loop so these three end with 0 decimals (and NumEdit6 with 1) instead of the
    // loop's 2; values read back from them round to these.
    for (TNuvNumericEdit* e : {NumEdit1, NumEdit2, NumEdit17}) e->SetDecimals(0);
    NumEdit6->SetDecimals(1);
    // The split fields stay hidden but ShowBalance still writes them.
    HPolSplit->hide();
    VPolSplit->hide();
    PDFImage->SetPictureSize(kPdfWidth, kPdfHeight);
    PDFImage->hide();
    Image1->setPixmap(AntennaPicture(TAntennaPicture::SideMountedHighPower, Image1->size()));
    // Warnings start empty, so Warning() returns "" until a check fails.
    for (TLabel* l : {TLineWarn, AntWarn, ERPWarn}) l->SetCaption("");

    SpinButton3->OnDownClick = Handler(this, &Tfrm5::SpinButton3DownClick);
    SpinButton3->OnUpClick = Handler(this, &Tfrm5::SpinButton3UpClick);
    // The filter turns key releases in the two typed fields into recomputation.
    NumEdit4->installEventFilter(this);
    NumEdit1->installEventFilter(this);
}

bool Tfrm5::eventFilter(QObject* watched, QEvent* event)
{
    // Auto-repeat releases are skipped, so a held key recomputes once, on the real release.
    if (event->type() == QEvent::KeyRelease && !static_cast<QKeyEvent*>(event)->isAutoRepeat()) {
        if (watched == NumEdit4) Guarded([this] { NumEdit4KeyUp(NumEdit4); });
        if (watched == NumEdit1) Guarded([this] { NumEdit1KeyUp(NumEdit1); });
    }
    // The event still goes to the base, so the field itself handles the key as usual.
    return TChildForm::eventFilter(watched, event);
}

// --- Showing the page ------------------------------------------------------------------

void Tfrm5::PageShown()
{
    TSysObj& sys = Sys();
    const TAntObj& ant = Ant();
    const TTLineObj& line = TLine();
    lblCompany->SetCaption(CompanyName);
    lblSite->SetCaption(SiteName);
    lblProposal->SetCaption(ProposalNumber);
    lblDate->SetCaption(ProposalDate != 0 ? DateToStr(ProposalDate) : std::string());
    lblAuthor->SetCaption(AuthorName);
    lblChannel->SetCaption(IntToStr(sys.GetChannel()));
    lblLine->SetCaption(line.LineName);
    lblVertical->SetCaption(IntToStr(line.VerticalLength));
    lblHorizontal->SetCaption(IntToStr(line.HorizontalLength));

    // This balance for a TPO of 0 is used only for the line loss in dB and the efficiency it
    // carries.
    const TPowerBalance shown = BalanceFromTpo(0, PowerChainOf(Ant(), line));
    NumEdit7->SetValue(shown.LossDb);
    NumEdit6->SetValue(shown.EfficiencyPercent);
    // Standard 0 labels the power as NTSC peak plus the aural percent; any other standard as DTV
    // average.
    Label37->SetCaption(sys.Standard == 0 ? "NTSC Peak + " + SingleToStr(sys.AuralPercent) + "% Aural"
                                          : std::string("DTV Average"));

    // Only revisits run the checks; the first visit sets the flag and computes from a TPO of 1.
    if (Page5Visited) {
        NumEdit1->SetValue(sys.ERPH);
        NumEdit2->SetValue(sys.ERPV);
        // The stored power never starts above the line's rating: a rating of 30 with a power of 45
        // sets the power to 30.
        if (line.GetPowerRating() < sys.GetPower()) sys.SetPower(line.GetPowerRating());
        NumEdit4->SetValue(sys.GetPower());
        NumEdit17->SetValue(ant.VerticalPercent);
        NTSCTPOtoERP();
        RunChecks();
    } else {
        Page5Visited = true;
        sys.SetPower(1);
        NumEdit4->SetValue(sys.GetPower());
        NTSCTPOtoERP();
    }
    AntPartNumber();
}

// --- The power chain -----------------------------------------------------------------------
// The balance is computed by the engine; the page shows it and keeps it for the exhibits.

TPowerChain Tfrm5::Chain() const
{
    // The split is computed first so the chain reflects the antenna's current vertical percent.
    ComputePowerSplit();
    return PowerChainOf(Ant(), TLine());
}

void Tfrm5::ShowBalance(const TPowerBalance& b, bool fromTpo)
{
    // The checks, VPolSpinChange and ShowAbsentLevels read this copy, so it must be the balance
    // last shown.
    balance_ = b;
    NumEdit5->SetValue(b.TpoDbk);
    // The field the user typed in is left as typed: from the TPO only the ERP field is written,
    // from the ERP only the TPO field.
    if (!fromTpo) NumEdit4->SetValue(b.TpoKw);
    NumEdit8->SetValue(b.LossKw);
    NumEdit9->SetValue(b.InputDbk);
    NumEdit10->SetValue(b.InputKw);
    HPolSplit->SetValue(b.HSplit);
    VPolSplit->SetValue(b.VSplit);
    NumEdit14->SetValue(b.VGain);
    NumEdit13->SetValue(b.VGainDb);
    NumEdit12->SetValue(b.HGain);
    NumEdit11->SetValue(b.HGainDb);
    NumEdit17->SetValue(b.VerticalPercent);
    NumEdit15->SetValue(b.HErpDbk);
    if (fromTpo) NumEdit1->SetValue(b.HErpKw);
    NumEdit16->SetValue(b.VErpDbk);
    NumEdit2->SetValue(b.VErpKw);
    AntennaInputPower = static_cast<float>(b.InputKw);
    TSysObj& sys = Sys();
    // The model gets whichever value followed from the typed one, plus the vertical ERP either
    // way.
    if (fromTpo) sys.ERPH = static_cast<float>(b.HErpKw);
    else sys.SetPower(static_cast<float>(b.TpoKw));
    sys.ERPV = static_cast<float>(b.VErpKw);
    KeepSystemPowerBalance(b);
    // This comes last because the SetValue calls above leave numbers in dB fields that it then
    // replaces with "---".
    ShowAbsentLevels();
}

// A power or gain of nothing has no level: its dB field shows "---", not the 0 dB (1 kW, or a
// gain of 1) that the chain leaves in it.
void Tfrm5::ShowAbsentLevels()
{
    const TShownLevels shown = ShownLevels(balance_);
    // Each entry binds to a member of shown, which outlives the loop; an empty optional means that
    // level is absent.
    const std::pair<TNuvNumericEdit*, const std::optional<double>&> levels[] = {
        {NumEdit5, shown.Tpo},    {NumEdit9, shown.Input},  {NumEdit15, shown.HErp},
        {NumEdit16, shown.VErp},  {NumEdit11, shown.HGain}, {NumEdit13, shown.VGain},
    };
    for (const auto& [field, level] : levels)
        if (!level) field->ShowNoValue();
}

void Tfrm5::NTSCTPOtoERP() { ShowBalance(BalanceFromTpo(Sys().GetPower(), Chain()), true); }

void Tfrm5::NTSCERPtoTPO() { ShowBalance(BalanceFromErp(NumEdit1->Value(), Chain()), false); }

void Tfrm5::Recompute()
{
    // Whatever NumEdit4 holds goes into the model first; the checks write their cut TPO there
    // before calling this.
    Sys().SetPower(ClampToFloat(NumEdit4->Value()));
    NTSCTPOtoERP();
}

void Tfrm5::VPolSpinChange()
{
    // The horizontal ERP stays; the antenna input and the TPO follow the new split.
    ShowBalance(BalanceForRatio(balance_, Chain()), false);
    RunChecks();
    ShowAbsentLevels();
}

// --- Limits --------------------------------------------------------------------------------

void Tfrm5::ShowWarning(TLabel* label, const char* text)
{
    // Only one warning is visible at a time; the others are cleared and this label is raised above
    // them.
    for (TLabel* l : {TLineWarn, AntWarn, ERPWarn})
        if (l != label) l->SetCaption("");
    label->SetCaption(text);
    label->raise();
}

void Tfrm5::ClearWarning(TLabel* label) { label->SetCaption(""); }

std::string Tfrm5::Warning() const
{
    std::string text;
    for (const TLabel* l : {TLineWarn, AntWarn, ERPWarn}) text += l->Caption();
    return text;
}

bool Tfrm5::TestTLineInput()
{
    // An optional TPO means the line limit was passed. It is written into NumEdit4 and false
    // returned so RunChecks recomputes from it.
    if (const auto tpo = TpoAtLineLimit(TLine().GetPowerRating(), Sys().GetPower())) {
        ShowWarning(TLineWarn, kTLineMessage);
        NumEdit4->SetValue(*tpo);
        return false;
    }
    ClearWarning(TLineWarn);
    return true;
}

bool Tfrm5::TestAntInput()
{
    // Unlike the line check, this reads balance_, so it depends on the balance just computed.
    if (const auto tpo = TpoAtAntennaLimit(balance_, Ant().MaxInputPower, TLine().TotalLoss)) {
        ShowWarning(AntWarn, kAntMessage);
        NumEdit4->SetValue(*tpo);
        return false;
    }
    ClearWarning(AntWarn);
    return true;
}

bool Tfrm5::TestERPMax()
{
    if (const auto tpo = TpoAtErpLimit(balance_, Sys().MaxERP, TLine().TotalLoss)) {
        ShowWarning(ERPWarn, kERPMessage);
        NumEdit4->SetValue(*tpo);
        return false;
    }
    ClearWarning(ERPWarn);
    return true;
}

void Tfrm5::RunChecks()
{
    // Each check sees the balance recomputed after the one before, so a later check may cut the
    // TPO further, and its warning replaces the earlier one.
    if (!TestTLineInput()) Recompute();
    if (!TestAntInput()) Recompute();
    if (!TestERPMax()) Recompute();
}

// --- User input ------------------------------------------------------------------------------

void Tfrm5::NumEdit4KeyUp(QObject*)
{
    Recompute();
    RunChecks();
    AntPartNumber();
}

void Tfrm5::NumEdit1KeyUp(QObject*)
{
    // The typed ERP goes into the model before the TPO is computed back from it.
    Sys().ERPH = ClampToFloat(NumEdit1->Value());
    NTSCERPtoTPO();
    RunChecks();
    AntPartNumber();
}

void Tfrm5::SpinButton3DownClick(QObject*)
{
    TAntObj& ant = Ant();
    // Stepping works only for elliptical antennas in a nonzero family.
    if (!ant.Elliptical || Sys().Family == 0) return;
    // The percent stays within 1..100; at a bound the value is unchanged but the balance is still
    // recomputed.
    if (ant.VerticalPercent > 1) --ant.VerticalPercent;
    NumEdit17->SetValue(ant.VerticalPercent);
    VPolSpinChange();
    AntPartNumber();
}

void Tfrm5::SpinButton3UpClick(QObject*)
{
    TAntObj& ant = Ant();
    if (!ant.Elliptical || Sys().Family == 0) return;
    if (ant.VerticalPercent < 100) ++ant.VerticalPercent;
    NumEdit17->SetValue(ant.VerticalPercent);
    VPolSpinChange();
    AntPartNumber();
}

void Tfrm5::AntPartNumber()
{
    BuildAntennaPartNumber();
    lblAntennaType->SetCaption(Ant().PartNumber);
}
