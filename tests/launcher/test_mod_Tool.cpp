// The tool catalogue: title case, splitting, groups, the list of a group and writing back.
#include "LauncherFixture.h"
#include "launcher/mod_Tool.h"
#include "platform/services/Registry.h"

#include <QFileIconProvider>
#include <QFileInfo>

#include <tuple>

// The cases pin where a word starts: a letter after a blank or a comma is upper-cased, while a
// slash or hyphen starts no word ("PCS/CELLULAR" gives "Pcs/cellular"), and every other ASCII
// letter is lower-cased.
TEST(TitleCase, NormalisesGroupLists)
{
    struct Case { const char* in; const char* out; };
    const Case cases[] = {
        {"", ""},
        {"a", "A"},
        {"BROADCAST TOOLS", "Broadcast Tools"},
        {"microwave,base station", "Microwave,Base Station"},
        {"PCS/CELLULAR", "Pcs/cellular"},
        {"broadcast, MICROWAVE", "Broadcast, Microwave"},
        {" leading", " leading"},   // position 1 is upper-cased, never taken as a blank
        {"trailing,", "Trailing,"},
        {"two  BLANKS", "Two  Blanks"},
        {"x,,Y", "X,,Y"},
        {"EARTH-STATION", "Earth-station"},
        {"\xC3\x84RGER AB", "\xC3\x84rger Ab"},  // only ASCII letters change
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(TitleCase(c.in), c.out);
    }
}

TEST(SplitString, SplitsAtEveryComma)
{
    struct Case { const char* in; const char* out; };  // out: the parts joined by "|"
    const Case cases[] = {
        {"", ""}, {"a", "a"}, {"a,b", "a|b"}, {"a,,b", "a||b"}, {"a,", "a|"}, {",a", "|a"}, {" a , b ", " a | b "},
        {",", "|"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        TStringList list;
        // The stale entry has to be gone after the split, so SplitString clears the list first;
        // were it kept, every joined result would begin with "stale".
        list.Add("stale");
        SplitString(c.in, ",", list);
        std::string joined;
        // Parts are joined with "|", so an empty part shows as two adjacent separators, as in
        // "a,,b" giving "a||b".
        for (int i = 0; i < list.Count(); ++i) joined += (i ? "|" : "") + list[i];
        EXPECT_EQ(joined, c.out);
        // Even the empty input yields one empty part, so the count never falls below one, while a
        // lone "," yields two empty parts.
        EXPECT_GE(list.Count(), 1);
    }
}

namespace {

// One registry key to write; an empty addtl means no AddtlGroups line at all, not an empty value.
struct ToolEntry {
    std::string key, group, addtl, caption;
};

class Catalogue : public LauncherFixture {
protected:
    // Registers tools whose executables exist (one folder each).
    std::string Register(const std::vector<ToolEntry>& tools)
    {
        std::string text = "# test registry\n";
        for (const auto& t : tools) {
            // Each tool gets its own folder and executable; the third argument is the one the icon
            // test calls own, so these tools carry their own picture (the red pixel checked in
            // FillListView).
            const std::string path = MakeTool(t.key, t.key + ".sh", true);
            text += "[Software\\Belvor\\" + t.key + "]\nPath=" + path + "\nExeName=" + t.key + ".sh\nGroup=" + t.group +
                    "\nMenuCaption=" + t.caption + "\nDescription=About " + t.key + "\n";
            // Writing the line only when set lets tests tell a tool without additional groups from
            // one with an empty value.
            if (!t.addtl.empty()) text += "AddtlGroups=" + t.addtl + "\n";
        }
        // The whole text is returned as well, so a test can compare the file after a save with
        // what it held before.
        WriteText(registry, text);
        return text;
    }
    void Load(TToolList& list)
    {
        // RegistryFile has to be set before LoadTools, which reads from it.
        list.RegistryFile = registry;
        list.LoadTools();
    }
};

std::string Joined(const TStrings& s)
{
    std::string out;
    for (int i = 0; i < s.Count(); ++i) out += (i ? "|" : "") + s[i];
    return out;
}

}  // namespace

// Group values are split at commas, title-cased, merged without duplicates and sorted; "BROADCAST,
// microwave" adds only Microwave beside the Broadcast already taken from "broadcast".
TEST_F(Catalogue, GroupsComeFromTheGroupValuesOnly)
{
    struct Case { std::vector<std::string> groups; std::string addtl; std::string expected; };
    const Case cases[] = {
        {{}, "", ""},
        {{"broadcast", "BROADCAST, microwave"}, "", "Broadcast|Microwave"},
        {{"Broadcast Tools", "tools"}, "", "Broadcast Tools|Tools"},
        {{""}, "", ""},             // the empty name, once
        {{"a,,b", "c"}, "", "|A|B|C"},
        {{"Cellular"}, "Only Here", "Cellular"},  // additional groups make no group
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        std::vector<ToolEntry> tools;
        for (size_t i = 0; i < c.groups.size(); ++i)
            tools.push_back({"T" + std::to_string(i), c.groups[i], c.addtl, "Tool " + std::to_string(i)});
        Register(tools);
        TToolList list;
        Load(list);
        // Every tool loads, whatever its group value, because each one's executable exists.
        EXPECT_EQ(list.Count(), static_cast<int>(tools.size()));
        EXPECT_EQ(Joined(list.Groups), c.expected);
        // Joined cannot tell no group from one empty-named group, so the count is checked too: for
        // {""} the expected text is "" but one group is required, zero separators plus one.
        EXPECT_EQ(list.Groups.Count(), c.groups.empty() ? 0 : static_cast<int>(std::count(c.expected.begin(), c.expected.end(), '|')) + 1);
    }
}

TEST_F(Catalogue, LoadsEveryFieldAndSkipsMissingExecutables)
{
    const std::string a = MakeTool("alpha", "alpha.sh", false);
    // The value names "path" and "EXENAME" are matched without regard to case; Gone and Folder are
    // both dropped, so their group Lost never reaches Groups.
    WriteText(registry,
              "[Software\\Belvor\\Alpha]\npath=" + a + "/\nEXENAME=alpha.sh\nParameters=-x 'y z'\n"
              "Description=The alpha tool\nMenuCaption=Alpha\nGroup=broadcast tools\nAddtlGroups=MICROWAVE\n"
              "[Software\\Belvor\\Gone]\nPath=" + root + "/nowhere\nExeName=gone.sh\nGroup=Lost\n"
              "[Software\\Belvor\\Folder]\nPath=" + root + "\nExeName=alpha\nGroup=Lost\n");
    TToolList list;
    Load(list);
    ASSERT_EQ(list.Count(), 1);
    // The list's string is the registry key name, which IndexOf looks up elsewhere.
    EXPECT_EQ(list[0], "Alpha");
    TToolItem* t = list.GetTool(0);
    EXPECT_EQ(t->FullPath, a + "//alpha.sh");  // a trailing slash doubles; the file test decides
    EXPECT_EQ(t->Path, a + "/");
    EXPECT_EQ(t->ExeName, "alpha.sh");
    EXPECT_EQ(t->Parameters, "-x 'y z'");
    EXPECT_EQ(t->Description, "The alpha tool");
    EXPECT_EQ(t->MenuCaption, "Alpha");
    // Group and AddtlGroups are both stored title-cased, as "broadcast tools" and "MICROWAVE"
    // show.
    EXPECT_EQ(t->Group, "Broadcast Tools");
    EXPECT_EQ(t->AddtlGroups, "Microwave");
    EXPECT_FALSE(t->Modified);
    EXPECT_FALSE(t->IconLookedUp);  // not before a group shows the tool
    EXPECT_FALSE(list.IconOf(*t).isNull());  // the desktop's icon for the file type
    // Created is filled in at load, even though the registry has no such value.
    EXPECT_FALSE(t->Created.empty());
    EXPECT_EQ(Joined(list.Groups), "Broadcast Tools");
}

// Tools without a picture of their own show the desktop's icon for their file's type; the
// tools of one type share one icon (a catalogue of thousands holds a few icons, not thousands),
// and a tool with its own picture keeps it.
TEST_F(Catalogue, ToolsOfOneTypeShareTheDesktopIconOfTheType)
{
    std::string text;
    for (const auto& [key, exe, own] : {std::tuple{"A", "a.sh", false}, std::tuple{"B", "b.sh", false},
                                        std::tuple{"C", "c.txt", false}, std::tuple{"D", "d.txt", false},
                                        std::tuple{"E", "e.sh", true}}) {
        const std::string path = MakeTool(key, exe, own);
        text += std::string("[Software\\Belvor\\") + key + "]\nPath=" + path + "\nExeName=" + exe + "\nGroup=G\n";
    }
    WriteText(registry, text);
    TToolList list;
    Load(list);
    ASSERT_EQ(list.Count(), 5);
    const auto tool = [&](const char* key) { return list.GetTool(list.IndexOf(key)); };
    // Icons are compared as 32-pixel images, because two QIcon objects do not compare by their
    // pixels.
    const auto image = [](const QIcon& icon) { return icon.pixmap(32).toImage(); };
    for (const char* key : {"A", "B", "C", "D"}) {
        SCOPED_TRACE(key);
        const QIcon desktop = QFileIconProvider().icon(QFileInfo(QString::fromStdString(tool(key)->FullPath)));
        EXPECT_EQ(image(list.IconOf(*tool(key))), image(desktop));
    }
    // Equal cache keys show the two .sh tools hold one shared icon, not two equal copies.
    EXPECT_EQ(list.IconOf(*tool("A")).cacheKey(), list.IconOf(*tool("B")).cacheKey());
    EXPECT_EQ(list.IconOf(*tool("C")).cacheKey(), list.IconOf(*tool("D")).cacheKey());
    // E was made with its own picture, whose centre is red, so it does not take the desktop's
    // icon.
    EXPECT_EQ(image(list.IconOf(*tool("E"))).pixelColor(16, 16), QColor(255, 0, 0));
}

TEST_F(Catalogue, FillListViewShowsTheToolsOfOneGroup)
{
    Register({{"Zed", "Broadcast Tools", "", "zed"},
              {"Amp", "Microwave", "Broadcast", "Amplifier"},
              {"Cel", "Cellular,PCS", "", "Cell planner"},
              {"Zzz", "Broadcast Tools", "", "ZED"}});  // listed after "Zed": equal captions keep that order
    TToolList list;
    Load(list);
    struct Case { const char* group; const char* captions; };
    const Case cases[] = {
        {"Broadcast Tools", "zed|ZED"},
        {"Tools", "zed|ZED"},              // a substring test
        {"Broadcast", "Amplifier|zed|ZED"},  // the additional group, sorted by caption without regard to case
        {"Pcs", "Cell planner"},
        {"PCS", ""},                   // the group lists are title-cased; the test keeps case
        {"", ""},                      // an empty name matches nothing
        {"Earth Station", ""},
    };
    // One view serves every case, so each FillListView must replace the previous items and images
    // rather than add to them.
    TListView view;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.group);
        list.FillListView(view, c.group);
        std::string captions;
        for (int i = 0; i < view.Count(); ++i) captions += (i ? "|" : "") + view.Item(i).Caption;
        EXPECT_EQ(captions, c.captions);
        // The image list is rebuilt with each fill: one image per listed tool.
        EXPECT_EQ(list.Images.Count(), view.Count());
        for (int i = 0; i < view.Count(); ++i) {
            const TListItem& item = view.Item(i);
            const TToolItem* tool = item.DataAs<TToolItem>();
            EXPECT_EQ(item.SubItems, (std::vector<std::string>{tool->Description, tool->Created}));
            // Images are numbered in list order, whatever the sorted place of the item.
            int order = 0;
            // The expected image index counts the tools of the group that come before this one in
            // the catalogue's own order, not in the sorted view.
            for (int k = 0; k < list.Count() && list.GetTool(k) != tool; ++k)
                order += ToolInGroup(*list.GetTool(k), c.group) ? 1 : 0;
            EXPECT_EQ(item.ImageIndex, order);
            // Register gives every tool its own picture, so every listed image is red at its
            // centre.
            EXPECT_EQ(list.Images.Icon(item.ImageIndex).pixmap(32).toImage().pixelColor(16, 16), QColor(255, 0, 0));
        }
    }
}

TEST_F(Catalogue, SaveGroupsWritesOnlyTheModifiedTools)
{
    const std::string before = Register({{"One", "Broadcast", "", "One"}, {"Two", "Broadcast", "Old", "Two"},
                                         {"Three", "Microwave", "", "Three"}});
    {
        TToolList list;
        Load(list);
        list.SaveGroups();  // nothing modified: the file is left alone
        EXPECT_EQ(ReadText(registry), before);
        // All three tools change, but only Two and Three are flagged Modified below, so One's
        // change must not be written.
        for (int i = 0; i < list.Count(); ++i) list.GetTool(i)->AddtlGroups = "Changed but not modified";
        TToolItem* two = list.GetTool(list.IndexOf("Two"));
        two->AddtlGroups = "Old,Cellular";
        two->Modified = true;
        TToolItem* three = list.GetTool(list.IndexOf("Three"));
        three->AddtlGroups = "Broadcast";
        three->Modified = true;
        list.SaveGroups();
    }
    std::string expected = before;
    // 16 is the length of "AddtlGroups=Old\n"; Two's existing value is replaced where it stood.
    expected.replace(expected.find("AddtlGroups=Old\n"), 16, "AddtlGroups=Old,Cellular\n");
    const std::string threeDesc = "Description=About Three\n";
    // Three had no AddtlGroups line, so the new one lands after its Description, the last line
    // Register wrote for it.
    expected.insert(expected.find(threeDesc) + threeDesc.size(), "AddtlGroups=Broadcast\n");
    EXPECT_EQ(ReadText(registry), expected);
}

TEST_F(Catalogue, SaveGroupsRecreatesAToolKeyThatHasGone)
{
    Register({{"One", "Broadcast", "", "One"}});
    TToolList list;
    Load(list);
    // The file keeps only the parent key, so One's key has to be created again when saving.
    WriteText(registry, "[Software\\Belvor]\n");
    list.GetTool(0)->AddtlGroups = "Microwave";
    list.GetTool(0)->Modified = true;
    list.SaveGroups();
    TRegIniFile reg(kToolsKey, registry);
    EXPECT_EQ(reg.ReadString("One", "AddtlGroups", ""), "Microwave");
}

TEST_F(Catalogue, ADamagedRegistryIsReportedAndLeftAsItIs)
{
    const std::string damaged = "[Software\\Belvor\\One]\nPath=/x\nthis line is damaged\n";
    WriteText(registry, damaged);
    TToolList list;
    list.RegistryFile = registry;
    try {
        list.LoadTools();
        FAIL() << "no error";
    } catch (const ERegistryDamaged& e) {
        EXPECT_NE(e.Message().find("line 3"), std::string::npos) << e.Message();
    }
    // Nothing is loaded from a damaged file, and the SaveGroups that follows writes nothing,
    // leaving the file byte for byte.
    EXPECT_EQ(list.Count(), 0);
    list.SaveGroups();
    EXPECT_EQ(ReadText(registry), damaged);
}

TEST_F(Catalogue, NoRegistryGivesAnEmptyCatalogueAndCreatesTheKey)
{
    TToolList list;
    Load(list);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Groups.Count(), 0);
    // With no file, loading creates one that holds only the parent key.
    EXPECT_EQ(ReadText(registry), "[Software\\Belvor]\n");
    // A registry in a place that cannot be made: still an empty catalogue, no error.
    TToolList blocked;
    // The registry's parent is the registry file itself, so no folder can be made there.
    blocked.RegistryFile = registry + "/inside-a-file.txt";
    EXPECT_NO_THROW(blocked.LoadTools());
    EXPECT_EQ(blocked.Count(), 0);
}

// A catalogue of many tools sharing one program: each tool is read with its own values. Its
// speed at 5,000 tools is bench_catalogue's.
TEST_F(Catalogue, ManyToolsSharingOneProgramLoadEachWithItsValues)
{
    // With groups numbered i % 7 over 300 tools there are 7 groups; T299 falls in 299 % 7 = 5,
    // title-cased to "Group 5".
    constexpr int n = 300;
    const std::string path = MakeTool("shared", "tool.sh", true);
    std::string text;
    for (int i = 0; i < n; ++i)
        text += "[Software\\Belvor\\T" + std::to_string(i) + "]\nPath=" + path +
                "\nExeName=tool.sh\nGroup=group " + std::to_string(i % 7) + "\nMenuCaption=Tool " + std::to_string(i) +
                "\nDescription=About " + std::to_string(i) + "\n";
    WriteText(registry, text);
    TToolList list;
    Load(list);
    ASSERT_EQ(list.Count(), n);
    EXPECT_EQ(list.Groups.Count(), 7);
    const TToolItem* last = list.GetTool(list.IndexOf("T299"));
    EXPECT_EQ(last->MenuCaption, "Tool 299");
    EXPECT_EQ(last->Description, "About 299");
    EXPECT_EQ(last->Group, "Group 5");
}

TEST(SampleRegistry, RegistersMastwiseAsTheReadmeShows)
{
    // The sample is the text file kept beside the tests, parsed without any tool list.
    const TRegistryData d = TRegistryData::Parse(ReadText(MW_SOURCE_DIR "/tests/launcher/sample-registry.txt"));
    // Exactly one tool key sits under the parent key.
    EXPECT_EQ(d.SubKeys("Software\\Belvor"), (std::vector<std::string>{"Mastwise"}));
    struct Case { const char* name; const char* value; };
    const Case cases[] = {{"ExeName", "Mastwise"}, {"MenuCaption", "Mastwise"}, {"Group", "Broadcast"},
                          {"Parameters", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string v;
        // ReadValue must return true for Parameters too: the value is present, only empty.
        EXPECT_TRUE(d.ReadValue("Software\\Belvor\\Mastwise", c.name, v));
        EXPECT_EQ(v, c.value);
    }
}
