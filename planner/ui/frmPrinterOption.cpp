/*
 * Builds the printer-or-PDF dialog now or on first show, as when says: printer first and selected,
 * an OK button, and a fixed size.
 */
#include "planner/ui/frmPrinterOption.h"

TPrinterOption* PrinterOption = nullptr;

TPrinterOption::TPrinterOption(QWidget* owner, TFormBuild when) : TForm(owner)
{
    Build(when, [this] {
        setupUi(this);
        TStringList items;
        items.Add("Send to Printer");
        items.Add("Create PDF");
        RadioGroup1->SetItems(items);
        RadioGroup1->SetItemIndex(0);
        BitBtn1->SetKind(TBitBtnKind::bkOK);
        setFixedSize(size());
    });
}
