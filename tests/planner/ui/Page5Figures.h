// The system page's figures against the engine's balance (planner/engine/PowerBalance, whose
// own tests hold it to designs worked by hand): every field shows its figure, a level without
// a value shows none, and the model holds the powers the page computed.
#pragma once

#include "planner/engine/PowerBalance.h"
#include "planner/engine/ProjObj.h"
#include "planner/ui/unit5.h"

#include <gtest/gtest.h>

inline void ExpectPageShowsBalance(const Tfrm5& f, const TPowerBalance& b)
{
    struct Field {
        const char* what;
        const TNuvNumericEdit* edit;
        double figure;
    };
    const Field fields[] = {
        {"TPO kW", f.NumEdit4, b.TpoKw},
        {"TPO dBk", f.NumEdit5, b.TpoDbk},
        {"line loss kW", f.NumEdit8, b.LossKw},
        {"line loss dB", f.NumEdit7, b.LossDb},
        {"efficiency", f.NumEdit6, b.EfficiencyPercent},
        {"antenna input kW", f.NumEdit10, b.InputKw},
        {"antenna input dBk", f.NumEdit9, b.InputDbk},
        {"horizontal split", f.HPolSplit, b.HSplit},
        {"vertical split", f.VPolSplit, b.VSplit},
        {"horizontal gain", f.NumEdit12, b.HGain},
        {"horizontal gain dBd", f.NumEdit11, b.HGainDb},
        {"vertical gain", f.NumEdit14, b.VGain},
        {"vertical gain dBd", f.NumEdit13, b.VGainDb},
        {"horizontal ERP kW", f.NumEdit1, b.HErpKw},
        {"horizontal ERP dBk", f.NumEdit15, b.HErpDbk},
        {"vertical ERP kW", f.NumEdit2, ShownFigure(b.VErpKw, kErpDecimals)},
        {"vertical ERP dBk", f.NumEdit16, b.VErpDbk},
        {"vertical / horizontal ratio", f.NumEdit17, static_cast<double>(b.VerticalPercent)},
    };
    for (const Field& x : fields) EXPECT_DOUBLE_EQ(x.edit->Value(), x.figure) << x.what << ": " << x.edit->Text();
    const TShownLevels levels = ShownLevels(b);
    const std::pair<const TNuvNumericEdit*, bool> shown[] = {
        {f.NumEdit5, levels.Tpo.has_value()},    {f.NumEdit9, levels.Input.has_value()},
        {f.NumEdit11, levels.HGain.has_value()}, {f.NumEdit13, levels.VGain.has_value()},
        {f.NumEdit15, levels.HErp.has_value()},  {f.NumEdit16, levels.VErp.has_value()},
    };
    for (const auto& [edit, hasLevel] : shown) EXPECT_EQ(edit->ShowsNoValue(), !hasLevel) << edit->objectName().toStdString();
    EXPECT_FLOAT_EQ(AntennaInputPower, static_cast<float>(b.InputKw));
    EXPECT_FLOAT_EQ(Sys().GetPower(), static_cast<float>(b.TpoKw));
    EXPECT_FLOAT_EQ(Sys().ERPH, static_cast<float>(b.HErpKw));
    EXPECT_FLOAT_EQ(Sys().ERPV, static_cast<float>(b.VErpKw));
}

// The balance of the design in the model from a TPO the page shows (its field's decimals).
inline TPowerBalance ModelBalanceFromTpo(double tpoKw)
{
    return BalanceFromTpo(ShownFigure(tpoKw, kPowerDecimals), PowerChainOf(Ant(), TLine()));
}
