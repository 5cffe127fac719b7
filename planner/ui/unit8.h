// The exhibit-identifier dialog, asked before each printed or PDF exhibit. Its start-up
// instance keeps what was typed last.
#pragma once

#include "platform/ui/Buttons.h"
#include "platform/ui/Mask.h"
#include "planner/ui/AutoNb.h"
#include "ui_frm8.h"

#include <functional>

class Tfrm8 : public TChildForm, public Ui::frm8 {
public:
    // Built on first show (OnFirstShow): the start-up instance costs the start nothing.
    explicit Tfrm8(QWidget* owner = nullptr, TFormBuild when = TFormBuild::Now);

    void PageShown() override;
    void BitBtn1Click(QObject* Sender);
};

extern Tfrm8* frm8;

// What ShowExhibitIdentifierDialog does with this dialog (InstallPlannerServices): shows it,
// loaded from ExhibitId first; true when closed with OK, or when the dialog is gone.
std::function<bool()> ExhibitIdentifierDialog(Tfrm8* dialog);
