// The list-of-materials window. It has no content yet: only closing it does anything.
#pragma once

#include "platform/ui/Buttons.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "ui_frmLOM.h"

class TfrmLOM : public TForm, public Ui::frmLOM {
public:
    // Built on first show (OnFirstShow): the start-up instance costs the start nothing.
    explicit TfrmLOM(QWidget* owner = nullptr, TFormBuild when = TFormBuild::Now);
    void sbCloseClick(QObject* Sender);
};

extern TfrmLOM* frmLOM;  // the start-up instance
