// Tasklander's catalogue loaded from a registry of 5,000 tools sharing one program: one pass
// over the registry file in all, and each tool's date looked up (its icon waits until a group
// shows it). Bound: about a second for the 5,000, growing with their number (one pass over the
// file per tool would take minutes). Then one group of the catalogue shown in the list view, as
// the window does at start-up for the group chosen last: 2,000 tools, every icon looked up,
// the items sorted and the name column fitted, growing with their number, not its square.
#include "BenchQt.h"
#include "launcher/mod_Tool.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>

#include <filesystem>
#include <fstream>

namespace {

// A registry of `tools` tools sharing one program in dir, in 7 groups ("group 0" .. "group 6"),
// or all in "group 0" when oneGroup; returns the registry file.
std::string MakeCatalogue(const std::filesystem::path& dir, int tools, bool oneGroup)
{
    namespace fs = std::filesystem;
    fs::create_directories(dir);
    const std::string program = (dir / "tool.sh").string();
    {
        std::ofstream(program) << "#!/bin/sh\n";
        fs::permissions(program, fs::perms::owner_all);
    }
    const std::string registry = (dir / "registry.txt").string();
    std::ofstream out(registry, std::ios::binary | std::ios::trunc);
    for (int i = 0; i < tools; ++i)
        out << "[Software\\Belvor\\T" << i << "]\nPath=" << dir.string() << "\nExeName=tool.sh\nGroup=group "
            << (oneGroup ? 0 : i % 7) << "\nMenuCaption=Tool " << (tools - i) << "\nDescription=About " << i << "\n";
    return registry;
}

void BM_LoadFiveThousandTools(benchmark::State& state)
{
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / "bench_catalogue";
    const std::string registry = MakeCatalogue(dir, 5000, false);
    for (auto _ : state) {
        TToolList list;
        list.RegistryFile = registry;
        list.LoadTools();
        benchmark::DoNotOptimize(list.Count());
    }
    fs::remove_all(dir);
    state.SetItemsProcessed(state.iterations() * 5000);
}
BENCHMARK(BM_LoadFiveThousandTools)->Unit(benchmark::kMillisecond);

void BM_ShowOneGroup(benchmark::State& state)
{
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / "bench_catalogue_group";
    const int tools = static_cast<int>(state.range(0));
    const std::string registry = MakeCatalogue(dir, tools, true);
    TListView view;
    view.SetColumns({{"Name", 100}, {"Desciption", 350}, {"Created", 85}});
    view.SetViewStyle(TViewStyle::vsReport);
    view.resize(531, 400);
    view.show();
    for (auto _ : state) {
        state.PauseTiming();
        TToolList list;  // a fresh catalogue: no icon looked up yet
        list.RegistryFile = registry;
        list.LoadTools();
        state.ResumeTiming();
        list.FillListView(view, "Group 0");
        benchmark::DoNotOptimize(view.Count());
        state.PauseTiming();
        view.Clear();  // before the catalogue the items point into goes
        state.ResumeTiming();
    }
    fs::remove_all(dir);
    state.SetItemsProcessed(state.iterations() * tools);
}
BENCHMARK(BM_ShowOneGroup)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarksUnderQt<QApplication>(argc, argv); }
