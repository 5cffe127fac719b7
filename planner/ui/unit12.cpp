/*
 * Builds the stop-demo notice now or on first show: its picture when the resources hold one, and
 * an OK button that closes it.
 */
#include "planner/ui/unit12.h"

#include "planner/resources/PlannerPictures.h"

#include <QPixmap>

TfrmStopDemo* frmStopDemo = nullptr;

TfrmStopDemo::TfrmStopDemo(QWidget* owner, TFormBuild when) : TForm(owner), Ui::frmStopDemo()
{
    Build(when, [this] {
        setupUi(this);
        if (const auto picture = LoadPlannerPicture("StopDemo")) Image1->setPixmap(QPixmap::fromImage(picture->ToImage()));
        BitBtn1->SetKind(TBitBtnKind::bkOK);
        BitBtn1->OnClick = Handler(this, &TfrmStopDemo::BitBtn1Click);
        FixBorder();
    });
}

void TfrmStopDemo::BitBtn1Click(QObject*)
{
    // Close runs only while the form has no modal result yet.
    if (ModalResult() == mrNone) Close();
}
