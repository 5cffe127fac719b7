/*
 * Looks up numbered strings in two places: the tables the linker gathered into the mw_strtabs
 * section, then the tables registered at run time. The first table holding the id wins, so an id
 * present in several tables resolves to the earliest one. Each table is binary-searched, so its
 * entries must be sorted by id.
 */
#include "StrTable.h"

#include <algorithm>
#include <vector>

// The bounds of the linked tables' section, set by the linker; null when no table is linked.
extern "C" {
[[gnu::weak]] extern const TStringTable* const __start_mw_strtabs[];
[[gnu::weak]] extern const TStringTable* const __stop_mw_strtabs[];
}

namespace {
std::vector<const TStringTable*>& Tables()
{
    // A function-local static is built on first use, so a registration made from another
    // translation unit's static constructor still finds it ready.
    static std::vector<const TStringTable*> tables;
    return tables;
}

const TStrTableEntry* Find(const TStringTable& t, int32_t id)
{
    const TStrTableEntry* end = t.entries + t.count;
    const TStrTableEntry* e = std::lower_bound(t.entries, end, id, [](const TStrTableEntry& a, int32_t v) { return a.id < v; });
    return e != end && e->id == id ? e : nullptr;
}

const TStrTableEntry* Lookup(int32_t id)
{
    // The weak section bounds are null when no object file put a table in the section, and the
    // loop is then skipped.
    if (__start_mw_strtabs)
        for (const TStringTable* const* t = __start_mw_strtabs; t != __stop_mw_strtabs; ++t)
            if (const TStrTableEntry* e = Find(**t, id)) return e;
    for (const TStringTable* t : Tables())
        if (const TStrTableEntry* e = Find(*t, id)) return e;
    return nullptr;
}
} // namespace

TStringTableRegistration::TStringTableRegistration(const TStringTable& table) { Tables().push_back(&table); }

std::string LoadStr(int32_t id)
{
    const TStrTableEntry* e = Lookup(id);
    return e ? std::string(e->text) : std::string();
}

bool HasStr(int32_t id) { return Lookup(id) != nullptr; }
