/*
 * Computes the beam tilt for an antenna's elevation gain and a height above average terrain. The
 * constructor sets up the three antenna types and the HAAT field's range of 100..3000, wires the
 * handlers, then calls FormCreate. FormCreate loads the design's family and elevation row, fills
 * the list from that family's catalog and computes a first result. Picking a type, a row or a HAAT
 * writes Sys().Family, Ant().ElevationIndex or BeamTiltHaat, and Optimize shows the new tilt in
 * Edit1. The globals carry the HAAT, gain and result from one opening to the next.
 */
#include "planner/ui/unit7.h"

#include "planner/engine/CatalogRows.h"
#include "planner/engine/PageCalc.h"
#include "planner/engine/ProjLib.h"
#include "platform/runtime/NumText.h"
#include "platform/runtime/StrTable.h"
#include "platform/ui/Dialogs.h"

#include <algorithm>

int32_t BeamTiltHaat = 0;
float BeamTiltGain = 0.0f;
float BeamTiltResult = 0.0f;

void ResetUnit7State()
{
    BeamTiltHaat = 0;
    BeamTiltGain = BeamTiltResult = 0.0f;
}

TfrmBTCalc::TfrmBTCalc(QWidget* owner) : TForm(owner)
{
    setupUi(this);
    TStringList types;
    for (const char* t : {"Zek-Series", "UHF Zorvan Series", "VHF Zorvan Series"}) types.Add(t);
    RadioGroup1->SetItems(types);
    // Item 1 is only the default; FormCreate replaces it with the design's family when that is
    // 0..2.
    RadioGroup1->SetItemIndex(1);
    NumEdit1->SetDecimals(0);
    NumEdit1->SetMinValue(100);
    NumEdit1->SetMaxValue(3000);
    NumEdit1->SetValue(1000);
    BitBtn1->SetKind(TBitBtnKind::bkClose);
    BitBtn1->SetCaption("Close");
    RadioGroup1->OnClick = Handler(this, &TfrmBTCalc::RadioGroup1Click);
    ListBox1->OnClick = Handler(this, &TfrmBTCalc::ListBox1Click);
    NumEdit1->OnChange = Handler(this, &TfrmBTCalc::NumEdit1Change);
    NumEdit1->OnInvalidEntry = Handler(this, &TfrmBTCalc::NumEdit1InvalidEntry);
    // Close is called only when no modal result has been set.
    BitBtn1->OnClick = [this](QObject*) {
        if (ModalResult() == mrNone) Close();
    };
    setFixedSize(size());
    FormCreate();
}

void TfrmBTCalc::FormCreate()
{
    // The antenna's gain is a starting value; ListBox1Click replaces it with the gain of the
    // chosen catalog row.
    BeamTiltGain = Ant().HElGain;
    const uint8_t family = Sys().Family;
    if (family <= 2) RadioGroup1->SetItemIndex(family);
    Refresh();
    // A row index kept from another family's catalog stays within this one.
    const int rows = ListBox1->count();
    if (rows > 0) ListBox1->SetItemIndex(std::clamp(Ant().ElevationIndex, 0, rows - 1));
    // A HAAT of 0 means never set, so the first opening starts at 1000 feet.
    if (BeamTiltHaat == 0) BeamTiltHaat = 1000;
    NumEdit1->SetValue(BeamTiltHaat);
    // This gives the first result; when no row is found, ListBox1Click returns before Optimize and
    // Edit1 stays as it was.
    ListBox1Click(ListBox1);
}

void TfrmBTCalc::Refresh()
{
    // Each radio item has its own catalog; the clamp turns no selection (-1) into the first.
    static constexpr int32_t catalogs[] = {9000, 10000, 11000};
    catalog_ = catalogs[std::clamp(RadioGroup1->ItemIndex(), 0, 2)];
    ListBox1->SetItems(CatalogNames(catalog_));
}

void TfrmBTCalc::RadioGroup1Click(QObject*)
{
    Sys().Family = static_cast<uint8_t>(std::clamp(RadioGroup1->ItemIndex(), 0, 2));
    Refresh();
    Optimize();
}

void TfrmBTCalc::ListBox1Click(QObject*)
{
    const int index = ListBox1->ItemIndex();
    // With no row for the index (such as -1), the design's elevation index and the gain are left
    // unchanged.
    const std::optional<TElevationRow> row = ElevationCatalogRow(catalog_, index);
    if (!row) return;
    Ant().ElevationIndex = index;
    BeamTiltGain = row->HGain;
    Optimize();
}

void TfrmBTCalc::NumEdit1Change(QObject*)
{
    BeamTiltHaat = ClampToInt<int32_t>(NumEdit1->Value());
    Optimize();
}

void TfrmBTCalc::NumEdit1InvalidEntry(QObject*)
{
    ShowMessage("ERROR!\r\n\r\nThe HAAT must be greater than 100 and less than 3,000 feet.");
    NumEdit1->setFocus();
}

void TfrmBTCalc::Optimize()
{
    // With no row chosen (after a change of antenna type) the gain of the row last used
    // stands; only a gain of nothing gives no result.
    if (!(BeamTiltGain > 0)) return;
    BeamTiltResult = OptimalBeamTilt(NumEdit1->Value(), BeamTiltGain);
    // The result is shown in general format with 3 significant digits.
    Edit1->SetText(FloatToStrF(BeamTiltResult, TFloatFormat::ffGeneral, 3, 4));
}

std::unique_ptr<TForm> CreateBeamTiltCalculator() { return CreateFormOnce<TfrmBTCalc>(); }
