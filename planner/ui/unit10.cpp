#include "planner/ui/unit10.h"

#include "planner/ui/MainState.h"

TfrmPlaySpeed* frmPlaySpeed = nullptr;

TfrmPlaySpeed::TfrmPlaySpeed(QWidget* owner, TFormBuild when) : TForm(owner), startSpeed_(MacroPlaySpeed)
{
    Build(when, [this] {
        setupUi(this);
        BitBtn1->SetKind(TBitBtnKind::bkOK);
        TrackBar1->OnChange = Handler(this, &TfrmPlaySpeed::TrackBar1Change);
        BitBtn1->OnClick = Handler(this, &TfrmPlaySpeed::BitBtn1Click);
        FormCreate();
        FixBorder();
    });
}

// The bar shows the speed as it was when the program started (when the dialog was made, even
// if its controls were made later); afterwards it keeps its own.
void TfrmPlaySpeed::FormCreate() { TrackBar1->SetPosition(startSpeed_); }

void TfrmPlaySpeed::TrackBar1Change(QObject*) { MacroPlaySpeed = TrackBar1->Position(); }

void TfrmPlaySpeed::BitBtn1Click(QObject*)
{
    if (ModalResult() == mrNone) Close();
}
