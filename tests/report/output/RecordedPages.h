// Recorded documents for the output and printing tests: pages that name themselves, and the
// texts a page drew.
#pragma once

#include "report/output/RpxFile.h"
#include "report/output/RpxOutput.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

inline TRpxFont Arial()
{
    TRpxFont f;
    f.Name = "Arial";
    f.Size = 10;
    return f;
}

// A document of `pages` pages, each naming itself ("P1", "P2" ...).
inline std::shared_ptr<TRpxRpxFile> Record(int pages, std::function<void(TRpxOutput&, int)> perPage = nullptr)
{
    TRpxOutput out;
    out.SetOutputMode(1);
    out.Title = "Line report";
    out.BeginOutput();
    out.Canvas().SetFont(Arial());
    out.Canvas().SetBrush(TRpxBrush{0xC0C0C0, rbsSolid});
    for (int p = 1; p <= pages; ++p) {
        if (p > 1) {
            if (perPage) perPage(out, p);
            out.AdvancePage();
        }
        out.Canvas().TextOut(10, 10, "P" + std::to_string(p));
        out.Canvas().FillRect({0, 0, 5, 5});
    }
    out.EndOutput();
    return out.Document;
}

inline std::vector<std::string> Texts(const std::vector<std::string>& calls)
{
    std::vector<std::string> t;
    for (const auto& c : calls) {
        if (c.rfind("text", 0) != 0) continue;
        const size_t a = c.find('\''), b = c.find('\'', a + 1);
        t.push_back(c.substr(a + 1, b - a - 1));
    }
    return t;
}
