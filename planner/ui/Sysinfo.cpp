#include "planner/ui/Sysinfo.h"

#include "platform/ui/Dialogs.h"
#include "planner/engine/TitleBlock.h"
#include "planner/ui/MainState.h"

#include <QDate>

TfrmSysInfo* frmSysInfo = nullptr;

namespace {

// The day a date of 0 stands for.
const QDate& DayZero()
{
    static const QDate day(1899, 12, 30);
    return day;
}

}  // namespace

TfrmSysInfo::TfrmSysInfo(QWidget* owner, TFormBuild when) : TForm(owner)
{
    Build(when, [this] {
        setupUi(this);
        // Typing stops at what the title block keeps, so nothing is cut unseen.
        CoName->setMaxLength(20);
        edAuthor->setMaxLength(15);
        edSiteName->setMaxLength(20);
        edPropNum->setMaxLength(20);
        BitBtn1->OnClick = Handler(this, &TfrmSysInfo::BitBtn1Click);
        BitBtn2->OnClick = Handler(this, &TfrmSysInfo::BitBtn2Click);
        OnClose = [this](QObject* s, TCloseAction& a) { FormClose(s, a); };
        setFixedSize(size());
        FormCreate();
    });
}

void TfrmSysInfo::FormCreate() { DateBox->setDate(QDate::currentDate()); }

double TfrmSysInfo::Date() const { return static_cast<double>(DayZero().daysTo(DateBox->date())); }

void TfrmSysInfo::SetDate(double date) { DateBox->setDate(DayZero().addDays(static_cast<qint64>(date))); }

void TfrmSysInfo::FormClose(QObject*, TCloseAction&)
{
    // Only Next starts a new design: Cancel and the close box give the finished design back,
    // and its title block with it, so what was typed here is dropped.
    if (ModalResult() != mrOk) return;
    // The title block keeps the first 20 (author 15) characters, cut as characters so that
    // a name in another script never ends in half a character.
    CompanyName = LeftChars(ToStd(CoName->text()), 20);
    AuthorName = LeftChars(ToStd(edAuthor->text()), 15);
    SiteName = LeftChars(ToStd(edSiteName->text()), 20);
    ProposalNumber = LeftChars(ToStd(edPropNum->text()), 20);
    ProposalDate = Date();
}

void TfrmSysInfo::BitBtn1Click(QObject*)
{
    // Shown on its own, it closes too, with Next's result, so the title block is stored.
    SetModalResult(mrOk);
    if (!Modal()) Close();
}

void TfrmSysInfo::BitBtn2Click(QObject*)
{
    if (MessageDlg("You are about to cancel a new system design. Are you sure?", TMsgDlgType::mtConfirmation,
                   mbYes | mbNo) == mrYes)
        SetModalResult(mrCancel);
    else
        SetModalResult(mrNone);
}
