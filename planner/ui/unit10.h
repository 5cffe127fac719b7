// The playback-speed dialog: a bar from slower to faster that sets MacroPlaySpeed.
#pragma once

#include "platform/ui/Buttons.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Forms.h"
#include "ui_frmPlaySpeed.h"

class TfrmPlaySpeed : public TForm, public Ui::frmPlaySpeed {
public:
    // Built on first show (OnFirstShow): the bar still shows the speed as it was when the
    // dialog was made.
    explicit TfrmPlaySpeed(QWidget* owner = nullptr, TFormBuild when = TFormBuild::Now);

    void FormCreate();
    void TrackBar1Change(QObject* Sender);
    void BitBtn1Click(QObject* Sender);

private:
    int startSpeed_;  // MacroPlaySpeed when the dialog was made
};

extern TfrmPlaySpeed* frmPlaySpeed;
