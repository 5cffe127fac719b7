/*
 * The launcher's main window shows the tool registry's groups as a tree under one root node, and
 * the chosen group's tools in a list view. It runs a tool on double click or Return, and copies a
 * tool into a leaf group when the tool is dragged there. The constructor builds the widgets and
 * binds every event, then calls FormCreate, which loads the registry, fills the tree and applies
 * the saved settings in that order. The destructor calls FormDestroy, which saves the groups and
 * settings. ViewStyleCaption, CatalogueRead and the panel header's caption carry the session's
 * choices into the INI file written at close.
 */
#include "launcher/uMain.h"

#include "launcher/Pictures.h"
#include "launcher/URLLabel.h"
#include "launcher/about.h"
#include "platform/services/ConfigPaths.h"
#include "platform/services/IniFiles.h"
#include "platform/services/Shell.h"
#include "platform/ui/Dialogs.h"
#include "ui_uMain.h"

#include <QActionGroup>
#include <QCoreApplication>
#include <QFile>
#include <QMimeData>
#include <QPainter>
#include <QScreen>

TfrmMainForm* frmMainForm = nullptr;

namespace {

constexpr const char* kSettings = "Tasklander.ini";
constexpr const char* kSection = "ViewStyle";
// Shown as the name of the root node's page and used as the default "Group" setting; LoadSettings
// matches that setting against node texts.
constexpr const char* kDesktop = "Tasklander Desktop";

}  // namespace

TfrmMainForm::TfrmMainForm(QWidget* owner, const std::string& exeDir)
    : TForm(owner), ExeDir(exeDir), ui(std::make_unique<Ui::TfrmMainForm>())
{
    ui->setupUi(this);
    ui->New1->menuAction()->setVisible(false);
    // A QActionGroup is exclusive by default, so checking one of the three view actions unchecks
    // the other two.
    auto* views = new QActionGroup(this);
    for (QAction* a : {ui->Icon1, ui->List1, ui->Details1}) views->addAction(a);

    StatusPanel = new QLabel(ui->StatusBar1);
    ui->StatusBar1->addWidget(StatusPanel, 1);
    // One whole line of the panel's text, whatever the window's size.
    ui->StatusBar1->setMinimumHeight(StatusPanel->sizeHint().height() + 4);
    ui->lvwTools->SetColumns({{"Name", 100}, {"Desciption", 350}, {"Created", 85}});
    // Drags started from the list carry this format; tvwGroupsDragOver accepts nothing else.
    ui->lvwTools->SetDragFormat(kToolDragFormat);
    ui->Splitter1->setSizes({188, 531});
    ui->Splitter1->setStretchFactor(1, 1);
    // Index 0 is the root node's icon and index 1 is each group node's icon, as FillGroupTree uses
    // them.
    ImgGroupList.Add(DesktopIcon());
    ImgGroupList.Add(GroupIcon());
    // Image1 holds the grip that Splitter1Paint reads back and draws on the splitter handle.
    ui->Image1->setPixmap(GripPicture());
    ui->ImgPanelHdr->setPixmap(MainIconPicture());
    ui->imgTaskLander->setPixmap(WelcomePicture());
    ui->sbBelvorCom->setIcon(QIcon(WebPicture()));
    ui->sbBelvorCom->SetHint("Click here to download the latest version of Tasklander\r\n"
                             "from the Belvor Corporation web site");
    setWindowIcon(QIcon(MainIconPicture()));

    // Events, bound as the window layout names them.
    connect(ui->Close1, &QAction::triggered, this, [this] { Guarded([&] { Close1Click(); }); });
    connect(ui->Icon1, &QAction::triggered, this, [this] { Guarded([&] { Icon1Click(); }); });
    connect(ui->List1, &QAction::triggered, this, [this] { Guarded([&] { List1Click(); }); });
    connect(ui->Details1, &QAction::triggered, this, [this] { Guarded([&] { Details1Click(); }); });
    connect(ui->About1, &QAction::triggered, this, [this] { Guarded([&] { About1Click(); }); });
    ui->tvwGroups->OnChange = [this](QObject*, QTreeWidgetItem* node) { tvwGroupsChange(node); };
    ui->tvwGroups->OnDragOver = [this](QObject*, QObject*, const QMimeData* d, const QPoint& p, bool& accept) {
        tvwGroupsDragOver(d, p, accept);
    };
    ui->tvwGroups->OnDragDrop = [this](QObject*, QObject*, const QMimeData* d, const QPoint& p) {
        tvwGroupsDragDrop(d, p);
    };
    ui->lvwTools->OnClick = Handler(this, &TfrmMainForm::lvwToolsClick);
    ui->lvwTools->OnChange = Handler(this, &TfrmMainForm::lvwToolsChange);
    ui->lvwTools->OnDblClick = Handler(this, &TfrmMainForm::lvwToolsDblClick);
    ui->lvwTools->OnKeyDown = [this](QObject*, int& key) { lvwToolsKeyDown(key); };
    ui->Splitter1->OnPaint = [this](QObject*, QPainter& p, const QRect& r) { Splitter1Paint(p, r); };
    ui->sbBelvorCom->OnClick = Handler(this, &TfrmMainForm::sbBelvorComClick);

    // Centres the window on the primary screen's free area; with no screen the window stays where
    // the layout put it.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // Runs only after every event is bound, so LoadSettings' calls to Icon1Click and the like
    // reach handlers that are already connected.
    FormCreate();
    ui->tvwGroups->setFocus();
}

TfrmMainForm::~TfrmMainForm() { FormDestroy(); }

void TfrmMainForm::FormCreate()
{
    // An empty directory falls back to the program's own folder, in the file system's local 8-bit
    // encoding.
    if (ExeDir.empty()) ExeDir = QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString();
    // The trailing delimiter lets ExeDir + kSettings form a path directly, for example
    // "C:/Apps/Tasklander/" + "Tasklander.ini".
    ExeDir = IncludeTrailingPathDelimiter(ExeDir);
    ToolList = std::make_unique<TToolList>();
    try {
        ToolList->LoadTools();
    } catch (...) {
        // A damaged registry: say so once; the catalogue stays empty and nothing is written,
        // and the group the user had chosen is still remembered once the file is mended.
        CatalogueRead = false;
        Application->HandleException(std::current_exception(), this);
    }
    // Still runs after a failed load, which leaves a tree with only the root node.
    FillGroupTree();
    // Must follow FillGroupTree, because the saved group is found by searching the tree's nodes.
    LoadSettings();
}

void TfrmMainForm::FormDestroy() noexcept
{
    // Saving must never raise out of the window's destruction; each part goes on its own.
    if (ToolList) {
        try {
            // SaveSettings handles a SaveGroups failure itself; this catch takes a failure while
            // writing the INI file.
            SaveSettings();
        } catch (...) {
            Application->HandleException(std::current_exception(), this);
        }
    }
    // Released only after saving, because SaveSettings calls ToolList->SaveGroups.
    ToolList.reset();
}

std::string TfrmMainForm::SettingsFileName() const
{
    const std::string beside = ExeDir + kSettings;
    // A writable file beside the program wins; otherwise the file goes to the per-user config
    // folder under "belvor".
    if (TIniFile::CanWrite(beside)) return beside;
    return UserConfigFolder() + "/belvor/" + kSettings;
}

std::string TfrmMainForm::ReadSettingsFileName() const
{
    const std::string written = SettingsFileName();
    // Reading prefers the file that writing would use; until that file exists, the defaults beside
    // the program are read. When the program's folder is writable, both paths are the same.
    if (FileExists(written)) return written;
    return ExeDir + kSettings;  // an installer's defaults beside the program
}

void TfrmMainForm::Close1Click() { Close(); }

void TfrmMainForm::FillGroupTree()
{
    TTreeView* tree = ui->tvwGroups;
    tree->clear();
    auto* root = new QTreeWidgetItem(tree, QStringList{"Tasklander"});
    // Requires ToolList, which FormCreate always sets before calling this; the groups appear in
    // ToolList->Groups order as children of the root.
    root->setIcon(0, ImgGroupList.Icon(0));
    for (int i = 0; i < ToolList->Groups.Count(); ++i) {
        auto* node = new QTreeWidgetItem(root, QStringList{ToQt(ToolList->Groups[i])});
        node->setIcon(0, ImgGroupList.Icon(1));
    }
    tree->expandAll();
    // No node is chosen until the settings or the user choose one (focus would pick the first).
    tree->setCurrentItem(nullptr);
}

void TfrmMainForm::tvwGroupsChange(QTreeWidgetItem* node)
{
    const int level = TTreeView::Level(node);
    // The root (level 0) is shown as kDesktop; a group node is shown under its own text.
    ShowGroup(level == 0 ? kDesktop : ToStd(node->text(0)), level);
}

void TfrmMainForm::ShowGroup(const std::string& name, int level)
{
    StatusPanel->setText(ToQt(name));
    ui->lblPanelHdr->SetCaption(name);
    // Level 0 selects page 0; every deeper level selects page 1. Only a group refills the tool
    // list, so choosing the root leaves the list as it was.
    ui->nbPanel->setCurrentIndex(std::min(level, 1));
    if (level > 0) ToolList->FillListView(*ui->lvwTools, name);
}

void TfrmMainForm::lvwToolsClick()
{
    const TListItem* item = ui->lvwTools->Selected();
    // With no selection, the status text stays unchanged.
    if (!item) return;
    StatusPanel->setText(ToQt(item->DataAs<TToolItem>()->Description));
}

void TfrmMainForm::lvwToolsChange() { lvwToolsClick(); }

void TfrmMainForm::lvwToolsDblClick()
{
    const TListItem* item = ui->lvwTools->Selected();
    if (!item) return;
    // The user asked for this tool: a start that fails says so and why.
    const TToolItem* tool = item->DataAs<TToolItem>();
    std::string why;
    // Execute writes the reason for a failure into why, which the message then shows.
    if (!tool->Execute(&why))
        MessageDlg(tool->MenuCaption + " could not be started.\n" + why, TMsgDlgType::mtError, mbOK);
}

void TfrmMainForm::lvwToolsKeyDown(int& key)
{
    // Return acts as a double click on the selected tool.
    if (key == Qt::Key_Return) lvwToolsDblClick();
}

void TfrmMainForm::ChooseView(QAction* item, TViewStyle style)
{
    item->setChecked(true);
    ui->lvwTools->SetViewStyle(style);
    // Stores the item's caption including its accelerator, such as "&Icon"; SaveSettings writes
    // this text and LoadSettings compares it against the same captions.
    ViewStyleCaption = ToStd(item->text());
}

void TfrmMainForm::Icon1Click() { ChooseView(ui->Icon1, TViewStyle::vsIcon); }
void TfrmMainForm::List1Click() { ChooseView(ui->List1, TViewStyle::vsList); }
void TfrmMainForm::Details1Click() { ChooseView(ui->Details1, TViewStyle::vsReport); }

void TfrmMainForm::tvwGroupsDragOver(const QMimeData* data, const QPoint& p, bool& accept)
{
    const QTreeWidgetItem* node = ui->tvwGroups->GetNodeAt(p);
    // Only leaf nodes accept a drop. The root has children whenever the registry has any group, so
    // it refuses; with no groups, the root is a leaf.
    accept = data && data->hasFormat(kToolDragFormat) && node && node->childCount() == 0;
}

void TfrmMainForm::tvwGroupsDragDrop(const QMimeData*, const QPoint& p)
{
    const QTreeWidgetItem* node = ui->tvwGroups->GetNodeAt(p);
    // The dropped tool is taken from the list's current selection, not from the drag data.
    const TListItem* item = ui->lvwTools->Selected();
    if (!node || !item) return;
    TToolItem* tool = item->DataAs<TToolItem>();
    const std::string group = ToStd(node->text(0));
    // A tool already in the target group is left as it is, without asking.
    if (ToolInGroup(*tool, group)) return;
    if (MessageDlg("Are you sure you want to copy " + tool->MenuCaption + " to " + group + "? ",
                   TMsgDlgType::mtConfirmation, mbYes | mbNo) != mrYes)
        return;
    // AddtlGroups is comma-separated: "" plus "Net" gives "Net", and "Net" plus "Office" gives
    // "Net,Office".
    tool->AddtlGroups = tool->AddtlGroups.empty() ? group : tool->AddtlGroups + "," + group;
    tool->Modified = true;
}

void TfrmMainForm::Splitter1Paint(QPainter& painter, const QRect& rect)
{
    const QPixmap grip = ui->Image1->pixmap();
    const int mid = rect.height() / 2, half = grip.height() / 2;
    // Draws the grip 6 pixels wide and centred vertically; with a 400-pixel handle and a 20-pixel
    // grip, it covers y 190 to 210.
    painter.drawPixmap(QRect(QPoint(0, mid - half), QPoint(6, mid + half)), grip);
}

void TfrmMainForm::sbBelvorComClick() { OpenAddress(kBelvorURL); }

void TfrmMainForm::About1Click()
{
    // With no About form, nothing happens.
    if (frmAbout) frmAbout->ShowModal();
}

void TfrmMainForm::LoadSettings()
{
    const TIniFile ini(ReadSettingsFileName());
    const std::string group = ini.ReadString(kSection, "Group", kDesktop);
    (void)ini.ReadInteger(kSection, "Page", 0);
    const std::string view = ini.ReadString(kSection, "ViewStyle", "Icon");
    // Matched against the captions ChooseView saves; any other text selects Details.
    if (view == "&Icon") Icon1Click();
    else if (view == "&List") List1Click();
    else Details1Click();

    // Walks every node, the root included, and selects the first whose text equals the saved
    // group; with no match, no node is chosen.
    for (QTreeWidgetItemIterator it(ui->tvwGroups); *it; ++it) {
        if (ToStd((*it)->text(0)) == group) {
            ui->tvwGroups->setCurrentItem(*it);
            ui->tvwGroups->setFocus();
            break;
        }
    }
}

void TfrmMainForm::SaveSettings()
{
    // The registry first: the user's group copies matter more than the view.
    try {
        // A registry write that fails is reported, but the view settings are still written.
        ToolList->SaveGroups();
    } catch (...) {
        Application->HandleException(std::current_exception(), this);
    }
    TIniFile ini(SettingsFileName());
    // The header caption is kDesktop for the root or the group's name. It is skipped after a
    // failed load, so the group stored earlier survives.
    if (CatalogueRead) ini.WriteString(kSection, "Group", ui->lblPanelHdr->Caption());
    // Always written, even after a failed load.
    ini.WriteInteger(kSection, "Page", ui->nbPanel->currentIndex());
    ini.WriteString(kSection, "ViewStyle", ViewStyleCaption);
}
