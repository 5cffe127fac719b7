// The design wizard as the program opens it, taken on to a page as the user goes there.
#pragma once

#include "planner/ui/MainState.h"
#include "planner/ui/Wizard.h"
#include "support/UserInput.h"

#include <QTest>
#include <gtest/gtest.h>
#include <memory>

// The wizard from the program's own factory, at WizardFirstPage as the main window opens it.
inline std::unique_ptr<TfrmWizard> MakeDesignWizard()
{
    std::unique_ptr<TForm> made = CreateDesignWizard(WizardFirstPage);
    auto* wizard = dynamic_cast<TfrmWizard*>(made.get());
    if (!wizard) {
        ADD_FAILURE() << "the factory made no design wizard";
        return nullptr;
    }
    made.release();
    return std::unique_ptr<TfrmWizard>(wizard);
}

// The same, on the screen, then taken on to `page` by clicks on Next (none when `page` is the
// first page).
inline std::unique_ptr<TfrmWizard> OpenWizardAt(int page)
{
    std::unique_ptr<TfrmWizard> w = MakeDesignWizard();
    if (!w) return nullptr;
    w->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    for (int at = w->nb->GetPageIndex(); at < page; ++at) {
        mwtest::Click(w->BitBtnNext);
        if (w->nb->GetPageIndex() != at + 1) {
            ADD_FAILURE() << "Next did not leave page " << at << " for page " << at + 1;
            break;
        }
    }
    EXPECT_EQ(w->nb->GetPageIndex(), page);
    return w;
}
