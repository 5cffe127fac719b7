#include "DemoWalks.h"

#include "platform/input/KeyTable.h"
#include "planner/controls/ImpGrid.h"
#include "planner/engine/ProjObj.h"
#include "planner/ui/Main.h"
#include "planner/ui/Sysinfo.h"
#include "planner/ui/Wizard.h"
#include "planner/ui/unit1.h"
#include "planner/ui/unit2.h"
#include "planner/ui/unit3.h"
#include "planner/ui/unit4.h"
#include "planner/ui/unit5.h"

#include <QAbstractButton>

#include <cstdio>

namespace {

template <class T>
T* Page(int index)
{
    auto* w = ShownWindow<TfrmWizard>();
    if (!w || w->nb->GetPageIndex() != index) return nullptr;
    return dynamic_cast<T*>(w->nb->GetPageForm(index));
}

QWidget* RadioItem(TRadioGroup* group, const char* text)
{
    for (QAbstractButton* b : group->findChildren<QAbstractButton*>())
        if (b->text() == text) return b;
    return nullptr;
}

// The cell of the line grid in the part's row and the column, at its middle.
QWidget* LineCell(const char* part, int column, QPoint& at)
{
    auto* p4 = Page<Tfrm4>(4);
    if (!p4 || !p4->SG1->isVisible()) return nullptr;
    if (lcDemoScript().isDebugEnabled())
        for (int r = 0; r < p4->SG1->RowCount(); ++r)
            if (QTableWidgetItem* item = p4->SG1->item(r, 1))
                qCDebug(lcDemoScript, "row %d %s %s", r, item->text().toStdString().c_str(),
                        p4->SG1->viewport()->rect().contains(p4->SG1->visualItemRect(item).center()) ? "shown" : "");
    for (int r = 0; r < p4->SG1->RowCount(); ++r) {
        QTableWidgetItem* item = p4->SG1->item(r, 1);
        if (!item || item->text() != part) continue;
        // Scrolling is no input a recording keeps: the row must show.
        const QTableWidgetItem* cell = p4->SG1->item(r, column);
        const QRect rect = cell ? p4->SG1->visualItemRect(cell) : QRect();
        if (!p4->SG1->viewport()->rect().contains(rect.center())) return nullptr;
        at = rect.center();
        return p4->SG1->viewport();
    }
    return nullptr;
}

void Next(TInputScript& s, int fromPage)
{
    s.Click("Next on page " + std::to_string(fromPage), [fromPage]() -> QWidget* {
        auto* w = ShownWindow<TfrmWizard>();
        return w && w->nb->GetPageIndex() == fromPage ? w->BitBtnNext : nullptr;
    });
}

void ChooseLine(TInputScript& s, const TDemoDesign& d)
{
    s.ClickAt(std::string("the line ") + d.linePart, [part = d.linePart](QPoint& at) { return LineCell(part, 1, at); });
    s.Pause(1000);
    // The presenter shows the line's total loss.
    s.PointAt("the line's loss", [part = d.linePart](QPoint& at) { return LineCell(part, 3, at); });
    s.Pause(2500);
}

// Types into a field of page 4.
void LineLength(TInputScript& s, const char* what, TNuvNumericEdit* Tfrm4::*field, const char* feet)
{
    s.Type(what, [field] { auto* p = Page<Tfrm4>(4); return p ? p->*field : nullptr; }, feet);
    s.Pause(1200);
}

}  // namespace

const std::vector<TDemoDesign>& BuiltInDemos()
{
    static const std::vector<TDemoDesign> demos = {
        {"hpntsc.dms", "H-pol NTSC", false, 32, 0, false, 0, "WR1500", "60", "Rux8L2-HSOmni-32S", 531.00f, 0.00f},
        {"epntsc.dms", "E-pol NTSC", false, 20, 0, true, 30, "WR1800", "40", "Rux8L2-ESOmni-20S", 274.00f, 82.22f},
        {"hpdtv.dms", "H-pol DTV", false, 44, 1, false, 0, "RL50-318", "15", "Rux8L2-HSOmni-44S", 79.00f, 0.00f},
        {"epdtv.dms", "E-pol DTV", false, 44, 1, true, 20, "CWG-150", "30", "Rux8L2-ESOmni-44S", 225.00f, 45.08f},
        {"txtable.dms", "TxLine Table", true, 32, 0, false, 0, "WR1500", "", "", 0.0f, 0.0f},
    };
    return demos;
}

void AddDemoWalk(TInputScript& s, TFrmMain& main, const TDemoDesign& d)
{
    TFrmMain* m = &main;
    s.Pause(1500);
    if (d.lineUtility) {
        // The table for a tower: the lengths of its run, then the line.
        s.Click("the line utility", [m] { return m->sbForm4; });
        s.Pause(2500);
        s.Point("the table", [] { auto* p = Page<Tfrm4>(4); return p ? p->SG1 : nullptr; });
        s.Pause(2000);
        // The channel and the service the table is for, whatever the open design has: the list
        // closes again, goes to its first channel and steps down from there.
        s.Click("the channel list", [] { auto* p = Page<Tfrm4>(4); return p ? p->TV : nullptr; });
        s.Pause(1200);
        s.Key("close the list", VK_ESCAPE);
        s.Pause(500);
        s.Key("the first channel", VK_HOME);
        for (int i = 2; i < d.channel; ++i) s.Key("a channel step", VK_DOWN);
        s.Pause(1000);
        s.ClickChoice("the service", [std = d.standard] {
            auto* p = Page<Tfrm4>(4);
            return p ? RadioItem(p->RadioGroup2, std == 0 ? "Analog (NTSC)" : "Digital (DTV)") : nullptr;
        });
        s.Pause(1200);
        LineLength(s, "the vertical length", &Tfrm4::NumEdit4, "1200");
        LineLength(s, "the horizontal length", &Tfrm4::NumEdit5, "150");
        s.Pause(1000);
        ChooseLine(s, d);
        s.Click("Finish", [] { auto* w = ShownWindow<TfrmWizard>(); return w ? w->BitBtnNext : nullptr; });
        s.Pause(1500);
        return;
    }
    s.Click("Start New Design", [m] { return m->BitBtnStart; });
    s.Pause(1200);
    auto site = [] { return ShownWindow<TfrmSysInfo>(); };
    s.Type("the company", [site] { auto* f = site(); return f ? f->CoName : nullptr; }, "Belvor Broadcast");
    s.Pause(500);
    s.Type("the site", [site] { auto* f = site(); return f ? f->edSiteName : nullptr; }, std::string("Demo ") + d.what);
    s.Pause(1200);
    s.Click("OK", [site] { auto* f = site(); return f ? f->BitBtn1 : nullptr; });

    // Page 1: channel from the list (a new design opens it at channel 32), mounting, service,
    // family, polarization.
    s.Pause(2500);
    s.Click("the channel list", [] { auto* p = Page<Tfrm1>(1); return p ? p->USTV : nullptr; });
    s.Pause(1500);
    // The list closes again and the arrow keys step the channel in the box itself.
    s.Key("close the list", VK_ESCAPE);
    s.Pause(600);
    const int steps = d.channel - 32;
    for (int i = 0; i < std::abs(steps); ++i) s.Key("a channel step", steps > 0 ? VK_DOWN : VK_UP);
    s.Pause(1200);
    // The mounting carries over from the design before; the demonstration's is side mount.
    s.ClickChoice("the mounting", [] { auto* p = Page<Tfrm1>(1); return p ? RadioItem(p->RadioGroup1, "Side mount") : nullptr; });
    s.Pause(900);
    s.ClickChoice("the service", [std = d.standard] {
        auto* p = Page<Tfrm1>(1);
        return p ? RadioItem(p->RadioGroup2, std == 0 ? "Analog (NTSC)" : "Digital (DTV)") : nullptr;
    });
    s.Pause(900);
    s.ClickChoice("the antenna family", []() -> QWidget* { auto* p = Page<Tfrm1>(1); return p ? p->RadioButton2 : nullptr; });
    s.Pause(900);
    s.ClickChoice("the polarization", [ell = d.elliptical]() -> QWidget* {
        auto* p = Page<Tfrm1>(1);
        return p ? (ell ? p->RadioButton5 : p->RadioButton4) : nullptr;
    });
    if (d.elliptical) {
        // The vertical component steps up with the arrow key from the field (it takes no typing).
        s.Pause(900);
        s.Click("the vertical component", [] { auto* p = Page<Tfrm1>(1); return p ? p->FSpinEdit1 : nullptr; }, QPoint(8, 8));
        s.Pause(400);
        for (int i = 0; i < d.verticalPercent; ++i) s.Key("a step of the vertical component", VK_UP);
    }
    s.Pause(2000);
    Next(s, 1);

    // Pages 2 and 3: the presenter shows the azimuth and the elevation pattern.
    s.Pause(1500);
    s.Point("the azimuth pattern", [] { auto* p = Page<Tfrm2>(2); return p ? p->Image1 : nullptr; });
    s.Pause(3000);
    Next(s, 2);
    s.Pause(1500);
    s.Point("the elevation pattern", [] { auto* p = Page<Tfrm3>(3); return p ? p->Image1 : nullptr; });
    s.Pause(3000);
    Next(s, 3);

    s.Pause(2000);
    ChooseLine(s, d);
    Next(s, 4);

    // Page 5: the transmitter power, and the ERP it gives.
    s.Pause(2000);
    s.Type("the transmitter power", [] { auto* p = Page<Tfrm5>(5); return p ? p->NumEdit4 : nullptr; }, d.tpo);
    s.Pause(800);
    s.Point("the ERP", [] { auto* p = Page<Tfrm5>(5); return p ? p->NumEdit1 : nullptr; });
    s.Pause(3000);
    s.Click("Finish", [] { auto* w = ShownWindow<TfrmWizard>(); return w && w->nb->GetPageIndex() == 5 ? w->BitBtnNext : nullptr; });
    s.Pause(1500);
}

std::string DesignSummary()
{
    char power[32];
    std::snprintf(power, sizeof power, "%.2f kW", static_cast<double>(Sys().GetPower()));
    char erp[64];
    std::snprintf(erp, sizeof erp, "ERP %.2f kW H, %.2f kW V", static_cast<double>(Sys().ERPH), static_cast<double>(Sys().ERPV));
    return "channel " + std::to_string(Sys().GetChannel()) + ", " + (Sys().Standard == 0 ? "NTSC" : "DTV") + ", " +
           (Ant().Elliptical ? "elliptical " + std::to_string(Ant().VerticalPercent) + " % vertical" : "horizontal") + ", antenna " + Ant().PartNumber + ", line " +
           TLine().LinePartNumber + ", " + power + ", " + erp;
}
