/*
 * Builds and keeps the tool catalogue from the registry file, one section for each tool. LoadTools
 * turns each section whose executable exists into a TToolItem, stores it as the object of a list
 * entry named after the section, and collects the names of its Group list. The tools themselves
 * are owned by tools_, keyed by the same pointer. FillListView shows the tools of one group, each
 * with an icon looked up once and shared by file type. SaveGroups writes back only the AddtlGroups
 * of modified tools, so LoadTools must have run first.
 */
#include "launcher/mod_Tool.h"

#include "platform/runtime/NumText.h"
#include "platform/services/Registry.h"
#include "platform/services/Shell.h"

#include <QDateTime>
#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QPixmap>

#include <memory>
#include <unordered_map>

bool ShellRun(const std::string& FileName, const std::string& Parameters, const std::string& Directory,
              std::string* why)
{
    return ShellExecuteOpen(FileName, Parameters, Directory, why);
}

void SplitString(const std::string& Text, const std::string& Separator, TStringList& List)
{
    List.Clear();
    std::string rest = Text;
    // Pos is 1-based, and the part before the separator is Copy(rest, 1, at - 1). For "a,,b" the
    // parts are "a", then "" (the separator is at 1), then "b" after the loop.
    for (int at = Pos(Separator, rest); at > 0; at = Pos(Separator, rest)) {
        List.Add(Copy(rest, 1, at - 1));
        rest = rest.substr(static_cast<size_t>(at));  // the part and its one-character separator
    }
    List.Add(rest);
}

std::string TitleCase(const std::string& Text)
{
    std::string s = Text;
    const size_t n = s.size();
    if (n == 0) return s;
    auto upper = [](char& c) { if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A'); };
    auto isBreak = [](char c) { return c == ' ' || c == ','; };
    upper(s[0]);
    for (size_t i = 1; i < n; ++i) {
        // A blank or comma in the last position has no letter after it to raise. A capital that
        // follows a break keeps its case, because its left neighbour is the break: "a b,c" gives
        // "A B,C".
        if (isBreak(s[i]) && i + 1 < n) {
            upper(s[i + 1]);
        } else if (s[i] >= 'A' && s[i] <= 'Z' && !isBreak(s[i - 1])) {
            s[i] = static_cast<char>(s[i] - 'A' + 'a');
        }
    }
    return s;
}

bool ToolInGroup(const TToolItem& Tool, const std::string& GroupName)
{
    return Pos(GroupName, Tool.Group) > 0 || Pos(GroupName, Tool.AddtlGroups) > 0;
}

bool TToolItem::Execute(std::string* why) const { return ShellRun(FullPath, Parameters, Path, why); }

namespace {

// The Qt date is carried through EncodeDate so that DateToStr formats it the same way as other
// dates in the program.
std::string ShortDateOf(const QFileInfo& file)
{
    const QDate d = file.lastModified().date();
    return DateToStr(EncodeDate(d.year(), d.month(), d.day()));
}

}  // namespace

TToolList::TToolList() : RegistryFile(RegistryFileName())
{
    Groups.SetSorted(true);
    Groups.Duplicates = TDuplicates::dupIgnore;
    Images.Width = 32;
    Images.Height = 32;
}

TToolList::~TToolList() { ClearTools(); }

void TToolList::ClearTools()
{
    // The entries are cleared before the tools are freed, so no entry is left pointing at a freed
    // tool.
    Clear();
    tools_.clear();
}

TToolItem* TToolList::GetTool(int Index) const
{
    // The list's own index check and message; then only a tool this list made is a tool.
    const auto found = tools_.find(static_cast<const TToolItem*>(Objects(Index)));
    // Objects(Index) does the range check; an entry whose object was not made by AddTool
    // (including a null one) raises EInvalidCast.
    if (found == tools_.end()) throw EInvalidCast("Invalid class typecast");
    return found->second.get();
}

TToolItem* TToolList::AddTool(const std::string& KeyName)
{
    auto tool = std::make_unique<TToolItem>();
    TToolItem* added = tool.get();
    tools_.emplace(added, std::move(tool));
    AddObject(KeyName, added);
    return added;
}

void TToolList::LoadTools()
{
    // The catalogue is cleared before the registry is opened, so any failure below leaves it empty
    // rather than half-old.
    ClearTools();
    std::unique_ptr<TRegIniFile> reg;
    try {
        reg = std::make_unique<TRegIniFile>(kToolsKey, RegistryFile);
    } catch (const ERegistryDamaged&) {
        throw;
    } catch (const ERegistryException&) {
        return;  // no key and none can be made: an empty catalogue
    }
    TStringList keys;
    reg->ReadSections(keys);
    TStringList values;
    for (int k = 0; k < keys.Count(); ++k) {
        reg->ReadSectionValues(keys[k], values);
        // One pass over the key's values (names without regard to case, each name once).
        std::string fields[7];  // as named below
        static const char* const kNames[7] = {"Path", "ExeName", "Parameters", "Description", "MenuCaption", "Group",
                                              "AddtlGroups"};
        // Names match without regard to case. When a name appears twice, the later value is kept.
        for (int v = 0; v < values.Count(); ++v) {
            const std::string& line = values[v];
            const size_t eq = line.find('=');
            const std::string name = line.substr(0, eq);
            for (int f = 0; f < 7; ++f)
                if (SameText(name, kNames[f])) fields[f] = line.substr(eq + 1);
        }
        auto& [path, exeName, parameters, description, menuCaption, group, addtlGroups] = fields;
        std::string fullPath = path + "/" + exeName;
        // A section whose executable is missing yields no tool and adds no groups.
        if (!FileExists(fullPath)) continue;
        TToolItem* tool = AddTool(keys[k]);
        tool->FullPath = std::move(fullPath);
        tool->Parameters = std::move(parameters);
        tool->ExeName = std::move(exeName);
        tool->Path = std::move(path);
        tool->Description = std::move(description);
        tool->MenuCaption = std::move(menuCaption);
        // Both lists are title-cased, so they compare consistently with the names collected in
        // Groups. Only Group feeds Groups.
        tool->Group = TitleCase(group);
        tool->AddtlGroups = TitleCase(addtlGroups);
        tool->Created = ShortDateOf(QFileInfo(QFile::decodeName(QByteArray::fromStdString(tool->FullPath))));
        tool->Modified = false;
        AddGroups(tool->Group);
    }
}

const QIcon& TToolList::IconOf(TToolItem& Tool)
{
    // The flag is set even when nothing is found, so a tool with no icon is not searched again.
    if (Tool.IconLookedUp) return Tool.Icon;
    Tool.IconLookedUp = true;
    for (const char* ext : {".png", ".ico"}) {
        QPixmap picture;
        // ChangeFileExt swaps the executable's extension: "tools/plan.bin" is tried as
        // "tools/plan.png", then as "tools/plan.ico".
        if (picture.load(QFile::decodeName(QByteArray::fromStdString(ChangeFileExt(Tool.FullPath, ext))))) {
            Tool.Icon = QIcon(picture);
            return Tool.Icon;
        }
    }
    const QFileInfo file(QFile::decodeName(QByteArray::fromStdString(Tool.FullPath)));
    // Links get their own key by adding "/link", so a symlinked executable does not share the icon
    // of its target's type.
    const QString type = QMimeDatabase().mimeTypeForFile(file).name() + (file.isSymLink() ? "/link" : "");
    auto known = typeIcons_.find(type);
    if (known == typeIcons_.end()) known = typeIcons_.emplace(type, QFileIconProvider().icon(file)).first;
    Tool.Icon = known->second;
    return Tool.Icon;
}

void TToolList::AddGroups(const std::string& GroupList)
{
    TStringList parts;
    SplitString(GroupList, ",", parts);
    for (int i = 0; i < parts.Count(); ++i) {
        const std::string name = Trim(parts[i]);
        // The list is sorted and ignores duplicates, and names are trimmed first, so "Rf, rf" adds
        // "Rf" and "rf" as separate names. An empty list adds one empty name.
        if (Groups.IndexOf(name) < 0) Groups.Add(name);
    }
}

void TToolList::FillListView(TListView& ListView, const std::string& GroupName)
{
    ListView.Clear();
    // The image list is rebuilt on every fill, so each item's image index matches Images.Add's
    // result in this pass.
    Images.Clear();
    ListView.SetLargeImages(&Images);
    ListView.SetSmallImages(&Images);
    std::vector<TListItem> items;
    for (int i = 0; i < Count(); ++i) {
        TToolItem* tool = GetTool(i);
        if (!ToolInGroup(*tool, GroupName)) continue;
        const QIcon& icon = IconOf(*tool);
        if (icon.isNull()) continue;
        items.push_back(TListItem{tool->MenuCaption, {tool->Description, tool->Created}, Images.Add(icon), tool});
    }
    ListView.Add(std::move(items));
}

void TToolList::SaveGroups()
{
    bool any = false;
    for (int i = 0; i < Count() && !any; ++i) any = GetTool(i)->Modified;
    // When no tool is modified, the registry file is never opened.
    if (!any) return;  // nothing to write: leave the registry file alone
    TRegIniFile reg(kToolsKey, RegistryFile);
    for (int i = 0; i < Count(); ++i) {
        const TToolItem* tool = GetTool(i);
        // Strings(i) is the tool's section name; only its AddtlGroups value is written.
        if (tool->Modified) reg.WriteString(Strings(i), "AddtlGroups", tool->AddtlGroups);
    }
}
