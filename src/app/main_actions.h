#pragma once

// The main window's commands: one table of every action (name, caption, shortcuts,
// category, handler, the part of the program that carries it out) and the action
// list that owns the objects made from it.

#include <QObject>
#include <QString>
#include <array>
#include <bitset>
#include <functional>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "core/document_types.h"
#include "foundation/message_ids.h"
#include "platform/message_bus.h"
#include "toolkit/across_action.h"

class QAction;

namespace tavlo::app {

// Who carries out an action. An action whose part is missing stays disabled.
enum class TActionNeighbour : quint8 {
  Window,        // the window itself or the command facade
  NoHandler,     // the action does nothing by design
  Editing,       // clipboard, locking, moving, converting and other selection commands
  View,          // zoom, grid, full screen, panels, orientation
  Guides,        // rulers and guide lines on the page
  LifeCycle,     // new, open and close of projects
  Print,
  Export,
  Preview,
  PersonalCloud,
  Team,
  Account,
  Feedback,
  UpdateCheck,
  FlowChart,
  MindMap,
  UserLibrary,
  Backups,
  Settings,
  ShortcutList,
  About,
  Fragments,
  Replace,
  AutoFit,
  Templates,
  FollowDialog,
  WebPage,       // opens an address from the settings; an empty one disables it
  HtmlExport,
  TreeExport,
  CloudPublish,  // publishing and the cloud project list
  Count
};
constexpr int kActionNeighbourCount = static_cast<int>(TActionNeighbour::Count);

// One row of the action table.
struct TMainActionRow {
  std::string_view Name;
  bool HasCaption = false;
  TFeskMessageID Caption = TFeskMessageID{};
  bool Ellipsis = false;  // "..." follows the caption
  TShortCut WinShortCut = 0;
  std::string_view Category;
  TActionNeighbour Neighbour = TActionNeighbour::Window;
  bool Plain = false;            // outside the action list, no shortcut
  std::string_view HandlerName;  // empty: the name followed by "Execute"
  bool InitiallyHidden = false;

  constexpr TMainActionRow Dots() const { auto r = *this; r.Ellipsis = true; return r; }
  constexpr TMainActionRow AsPlain() const { auto r = *this; r.Plain = true; return r; }
  constexpr TMainActionRow Hidden() const { auto r = *this; r.InitiallyHidden = true; return r; }
  constexpr TMainActionRow Handler(std::string_view h) const { auto r = *this; r.HandlerName = h; return r; }
};

constexpr int kMainActionCount = 137;
const std::array<TMainActionRow, kMainActionCount>& MainActionTable();
// The row's handler, such as "Act_ProjectSaveExecute".
QString MainActionHandlerName(const TMainActionRow& row);
// The macOS shortcut: the Windows one with Ctrl read as Command, save a few.
TShortCut MainActionMacShortCut(const TMainActionRow& row);
// The web address a web-page row opens, from the settings in force; empty for
// other rows and for an address the settings leave empty.
QString MainActionAddress(const TMainActionRow& row);


// The row index of an action; in a constant expression an unknown name fails the
// build.
constexpr int MainActionIndex(std::string_view name);

// Enabled and visible states, one pair per row.
struct TMainActionStates {
  std::array<bool, kMainActionCount> Enabled{};
  std::array<bool, kMainActionCount> Visible{};
  int GroupTag = 0;      // 0: group, 1: ungroup
  int EditGroupTag = 0;  // 0: edit group, 1: end editing
  bool Suspended = false;
  // What every action starts with.
  static TMainActionStates Initial();
};

// The action list: owns one object per row, runs the bound handlers while not
// suspended, and shows the states the rules give.
class TMainActions : public QObject {
  Q_OBJECT
 public:
  explicit TMainActions(QObject* parent = nullptr);
  ~TMainActions() override;

  // The object of a row, null for an unknown name; plain rows give a QAction only.
  QAction* Action(std::string_view name) const;
  TAcrossAction* AcrossAction(std::string_view name) const;
  QAction* ActionAt(int index) const { return actions_[static_cast<size_t>(index)]; }
  int IndexOf(const QAction* action) const;

  // Runs handler for every row with that handler name.
  void Bind(const QString& handlerName, std::function<void()> handler);
  bool IsBound(int index) const { return static_cast<bool>(handlers_[static_cast<size_t>(index)]); }

  // A suspended list runs no action of the list, shortcuts included.
  bool Suspended() const { return suspended_; }
  void SetSuspended(bool value) { suspended_ = value; }

  // Captions in the current language, again on every language change; the group
  // actions by their tag.
  void ApplyCaptions();
  // Shows rule states; final states mask out what the program cannot do.
  void ApplyStates(const TMainActionStates& ruleStates, const TMainActionStates& finalStates);
  // The states the rules last gave, before masking; the next pass starts from them.
  const TMainActionStates& RuleStates() const { return ruleStates_; }
  // Hides or shows a row from a handler, so the next pass keeps it.
  void SetRuleVisible(int index, bool visible);

  // Ctrl+F5 and the sync commands belong to the team or the personal sync.
  void BindSyncControls(TFeskProjectType type);
  bool SyncControlsBound() const { return syncBound_; }
  TFeskProjectType SyncControlsType() const { return syncType_; }

 private:
  void Run(int index);

  std::vector<QAction*> actions_;
  std::vector<std::function<void()>> handlers_;
  TMainActionStates ruleStates_ = TMainActionStates::Initial();
  platform::Subscription languageChanged_;
  bool suspended_ = false;
  bool syncBound_ = false;
  TFeskProjectType syncType_ = TFeskProjectType::ptPersonalProject;
};

namespace detail {

namespace key {
constexpr TShortCut Tab = 0x09, Left = 0x25, Up = 0x26, Right = 0x27, Down = 0x28, Del = 0x2E, One = 0x31,
                    F1 = 0x70, F5 = 0x74, F11 = 0x7A, Equal = 0xBB, Comma = 0xBC, Minus = 0xBD,
                    BracketLeft = 0xDB, BracketRight = 0xDD;
constexpr TShortCut Ctrl = shortcut::Ctrl, Shift = shortcut::Shift, Alt = shortcut::Alt;
constexpr TShortCut Letter(char c) { return static_cast<TShortCut>(c); }
}  // namespace key

using N = TActionNeighbour;
using M = TFeskMessageID;

// A row with a caption from the language table.
constexpr TMainActionRow A(std::string_view name, M caption, TShortCut keys, std::string_view category, N neighbour) {
  TMainActionRow r;
  r.Name = name;
  r.HasCaption = true;
  r.Caption = caption;
  r.WinShortCut = keys;
  r.Category = category;
  r.Neighbour = neighbour;
  return r;
}
// A row that keeps the text stored with the form.
constexpr TMainActionRow B(std::string_view name, TShortCut keys, std::string_view category, N neighbour) {
  TMainActionRow r;
  r.Name = name;
  r.WinShortCut = keys;
  r.Category = category;
  r.Neighbour = neighbour;
  return r;
}

using namespace key;

inline constexpr std::array<TMainActionRow, kMainActionCount> kMainActionRows = {
    // Selection and arrangement.
    A("Act_DeleteCom", M::msgDelete, Del, "Com", N::Editing),
    A("Act_CopyCom", M::msgCopy, Ctrl | Letter('C'), "Com", N::Editing),
    A("Act_CutCom", M::msgCut, Ctrl | Letter('X'), "Com", N::Editing),
    A("Act_PasteCom", M::msgPaste, Ctrl | Letter('V'), "Com", N::Editing),
    A("Act_PasteComFromMousePoint", M::msgPaste, 0, "Com", N::Editing),
    A("Act_PasteStyle", M::msgPasteStyle, Ctrl | Shift | Letter('V'), "Com", N::Editing),
    A("Act_CloneCom", M::msgClone, Ctrl | Letter('D'), "Com", N::Editing),
    A("Act_SelAllCom", M::msgSelectAll, Ctrl | Letter('A'), "Com", N::Window),
    B("Act_UnSelAllCom", Ctrl | Shift | Letter('A'), "Com", N::Window),
    A("Act_LockCom", M::msgLock, Ctrl | Letter('K'), "Com", N::Editing),
    A("Act_UnLockCom", M::msgUnlock, 0, "Com", N::Editing),
    A("Act_UnlockAllComs", M::msgUnlockAll, 0, "Com", N::Editing),
    A("Act_LockComSizeSwitch", M::msgSizeLocked, 0, "Com", N::Editing).AsPlain(),
    A("Act_BringToFront", M::msgBringToFront, Ctrl | Shift | Up, "Com", N::Editing),
    A("Act_SendToBack", M::msgSendToBack, Ctrl | Shift | Down, "Com", N::Editing),
    A("Act_MoveUpLayer", M::msgBringUp, Ctrl | Up, "Com", N::Editing),
    A("Act_MoveDownLayer", M::msgSendBack, Ctrl | Down, "Com", N::Editing),
    B("Act_MoveComLeft", Left, "Com", N::Editing),
    B("Act_MoveComRight", Right, "Com", N::Editing),
    B("Act_MoveComUp", Up, "Com", N::Editing),
    B("Act_MoveComDown", Down, "Com", N::Editing),
    B("Act_MoveComSnapGridLeft", Shift | Left, "Com", N::Editing),
    B("Act_MoveComSnapGridRight", Shift | Right, "Com", N::Editing),
    B("Act_MoveComSnapGridUp", Shift | Up, "Com", N::Editing),
    B("Act_MoveComSnapGridDown", Shift | Down, "Com", N::Editing),
    B("Act_SizeComByOnePixelLeft", Alt | Left, "Com", N::Editing),
    B("Act_SizeComByOnePixelRight", Alt | Right, "Com", N::Editing),
    B("Act_SizeComByOnePixelUp", Alt | Up, "Com", N::Editing),
    B("Act_SizeComByOnePixelDown", Alt | Down, "Com", N::Editing),
    B("Act_SetComSizeLarge", Ctrl | BracketRight, "Com", N::Editing).Handler("Act_SetComPropIncreaseExecute"),
    B("Act_SetComSizeSmall", Ctrl | BracketLeft, "Com", N::Editing).Handler("Act_SetComPropDecreaseExecute"),
    B("Act_ComLeftAlign", Ctrl | Alt | Letter('L'), "Com", N::Editing),
    B("Act_ComHoriCenterAlign", Ctrl | Alt | Letter('C'), "Com", N::Editing),
    B("Act_ComRightAlign", Ctrl | Alt | Letter('R'), "Com", N::Editing),
    B("Act_ComTopAlign", Ctrl | Alt | Letter('T'), "Com", N::Editing),
    B("Act_ComVertCenterAlign", Ctrl | Alt | Letter('M'), "Com", N::Editing),
    B("Act_ComBottomAlign", Ctrl | Alt | Letter('B'), "Com", N::Editing),
    B("Act_ComSpaceHori", Ctrl | Shift | Letter('H'), "Com", N::Editing),
    B("Act_ComSpaceVert", Ctrl | Shift | Letter('U'), "Com", N::Editing),
    B("Act_TextComBold", Ctrl | Letter('B'), "Com", N::Editing),
    B("Act_TextComItalic", Ctrl | Letter('I'), "Com", N::Editing),
    B("Act_TextComUnderline", Ctrl | Letter('U'), "Com", N::Editing),
    // Conversion, images, masters, libraries and fragments.
    A("Act_AddComToUserlib", M::msgAddToFavorites, 0, "Com", N::UserLibrary),
    A("Act_CopyComToBitmap", M::msgCopyComToBitmap, 0, "Com", N::Editing),
    A("Act_SaveAsComsToImage", M::msgSaveAsComImage, 0, "Com", N::Editing).Dots(),
    A("Act_TranstoPopupPanel", M::msgConvertComToPopup, 0, "Com", N::Editing),
    A("Act_TransToImg", M::msgConvertComToImage, 0, "Com", N::Editing),
    A("Act_TranstoRepeater", M::msgConvertComToRepeater, 0, "Com", N::Editing).AsPlain(),
    A("Act_CropImage", M::msgCropImage, 0, "Com", N::Editing),
    A("Act_BreakImage", M::msgSliceImage, 0, "Com", N::Editing),
    A("Act_ImageComFitToWidth", M::msgWidth, 0, "Com", N::Editing),
    A("Act_ImageComFitToHeight", M::msgHeight, 0, "Com", N::Editing),
    A("Act_ImageComFitToActualSize", M::msgActualSize, 0, "Com", N::Editing),
    A("Act_ImageComInsertPicture", M::msgInsertImage, 0, "Com", N::Editing).AsPlain(),
    A("Act_Master", M::msgProjectSetMasterAction, 0, "Com", N::Editing).Hidden(),
    A("Act_UnMaster", M::msgProjectUnmasterAction, 0, "Com", N::Editing).Hidden(),
    A("Act_Remark", M::msgPropTitleRemark, Ctrl | Letter('M'), "Com", N::Editing),
    B("Act_ExportControlFragment", 0, "Com", N::Fragments),
    B("Act_ImportControlFragment", 0, "Com", N::Fragments),
    B("Act_FormatPainter", 0, "Com", N::Editing).AsPlain(),
    B("Act_AutoFit", 0, "Com", N::AutoFit),
    // Groups.
    A("Act_Group", M::msgCombineGroup, Ctrl | Letter('G'), "Group", N::Editing),
    A("Act_EditGroup", M::msgEditGroup, Ctrl | Shift | Letter('G'), "Group", N::Editing),
    // Page editor, ruler and guides.
    A("Act_Undo", M::msgUndo, Ctrl | Letter('Z'), "PageWorker", N::Window),
    A("Act_Redo", M::msgRedo, Ctrl | Letter('Y'), "PageWorker", N::Window),
    B("Act_ZoomIn", Ctrl | Equal, "PageWorker", N::View),
    B("Act_ZoomOut", Ctrl | Minus, "PageWorker", N::View),
    B("Act_ZoomNone", Ctrl | One, "PageWorker", N::View),
    B("Act_DisplayGrid", Ctrl | Comma, "PageWorker", N::View),
    B("Act_AlignGrid", Ctrl | Shift | Comma, "PageWorker", N::View),
    B("Act_PrintAllPages", Ctrl | Shift | Letter('P'), "PageWorker", N::Print),
    A("Act_PrintCurrentPage", M::msgPrint, Ctrl | Letter('P'), "PageWorker", N::Print).Dots(),
    B("Act_DisplayTextinputer", 0, "PageWorker", N::Editing),
    B("Act_ChangeScreenOrint", 0, "PageWorker", N::View).AsPlain(),
    B("Act_ShowPropWindow", 0, "PageWorker", N::NoHandler).AsPlain(),
    A("Act_Replace", M::msgReplaceCaption, 0, "PageWorker", N::Replace).AsPlain(),
    A("Act_RulerModePixel", M::msgMainRulerModePixel, 0, "Ruler", N::Window),
    A("Act_RulerModePercent", M::msgMainRulerModePercent, 0, "Ruler", N::Window),
    A("Act_DeleteGuideline", M::msgMainDeleteGuideLine, 0, "Ruler", N::Guides),
    A("Act_DeleteAllGuidelines", M::msgMainDeleteAllGuideLine, 0, "Ruler", N::Guides),
    A("Act_ShowGuideLines", M::msgMainDisplayGuideLines, Ctrl | Letter('H'), "Ruler", N::Guides),
    A("Act_ShowRuler", M::msgMainDisplayRuler, Ctrl | Letter('R'), "Ruler", N::Guides),
    B("Act_LockGuideLine", 0, "Ruler", N::Guides).AsPlain(),
    // Projects, preview and export.
    A("Act_ProjectNew", M::msgMainNewProject, Ctrl | Shift | Letter('N'), "Project", N::LifeCycle),
    A("Act_ProjectOpen", M::msgMainOpenProject, Ctrl | Letter('O'), "Project", N::LifeCycle).Dots(),
    A("Act_ProjectSave", M::msgSave, Ctrl | Letter('S'), "Project", N::Window),
    A("Act_ProjectSaveAs", M::msgSaveAs, Ctrl | Shift | Letter('S'), "Project", N::Window).Dots(),
    A("Act_ProjectClose", M::msgMainCloseProject, Ctrl | Letter('W'), "Project", N::LifeCycle),
    A("Act_ProjectHistory", M::msgBackupCaption, 0, "Project", N::Backups).Dots(),
    A("Act_ProjectTemplateUpload", M::msgTemplateUploadProjectAsTemplate, 0, "Project", N::Templates),
    A("Act_ProjectExampleUpload", M::msgTemplateUploadProjectAsSample, 0, "Project", N::Templates),
    A("Act_Preview", M::msgPreview, F5, "Preview", N::Preview),
    B("Act_Run", 0, "Preview", N::Preview),
    A("Act_ExportImages", M::msgExportPictureCaption, Ctrl | Letter('E'), "Export", N::Export).Dots(),
    A("Act_ExportHtml", M::msgExportHtml, 0, "Export", N::HtmlExport).Dots(),
    A("Act_ExportApp", M::msgExportAppCation, 0, "Export", N::Export).Dots(),
    A("Act_ExportTree", M::msgExportProjectTree, 0, "Export", N::TreeExport).Dots().AsPlain(),
    // Personal cloud and team.
    A("Act_CloudProjectSync", M::msgCloudProjectSync, Ctrl | F5, "Clound", N::PersonalCloud).Dots(),
    A("Act_CloudProjectShare", M::msgCloudRelease, 0, "Clound", N::CloudPublish).Dots(),
    A("Act_CloudProjectManage", M::msgMainOpenCloudProject, 0, "Clound", N::CloudPublish).Dots(),
    A("Act_CloudProjectVersion", M::msgCloudProjectsVersion, 0, "Clound", N::PersonalCloud).Dots(),
    A("Act_CloudProjectHelp", M::msgCloudProjectHelp, 0, "Clound", N::PersonalCloud),
    A("Act_EnterpriseNew", M::msgEnterpriseActionProjectNew, 0, "Enterprise", N::Team).Dots(),
    A("Act_EnterpriseProjects", M::msgMainOpenTeamProject, 0, "Enterprise", N::Team).Dots(),
    A("Act_EnterpriseSync", M::msgEnterpriseActionProjectSync, 0, "Enterprise", N::Team),
    A("Act_EnterpriseShare", M::msgEnterpriseActionShare, 0, "Enterprise", N::Team),
    A("Act_EnterpriseRevision", M::msgEnterpriseActionRevision, 0, "Enterprise", N::Team),
    A("Act_EnterpriseContributors", M::msgEnterpriseActionProjectContributorManager, 0, "Enterprise", N::Team),
    A("Act_EnterpriseExportTVLP", M::msgEnterpriseActionProjectExportPersionalFile, 0, "Enterprise", N::Team),
    A("Act_EnterpriseUpdateToTeamFile", M::msgEnterpriseActionUpdateToTeamFile, 0, "Enterprise", N::Team),
    A("Act_EnterpriseMember", M::msgEnterpriseTeamManagerHint, 0, "Enterprise", N::Team),
    A("Act_EnterpriseHelp", M::msgHelp, 0, "Enterprise", N::Team),
    A("Act_EnterpriseTeam", M::msgEnterpriseActionTeamManager, 0, "Enterprise", N::NoHandler),
    // Application, window and help.
    A("Act_Exit", M::msgExit, 0, "Main", N::Window),
    A("Act_CleanRecent", M::msgCleanAll, 0, "Main", N::Window),
    B("Act_Display_ProjectPanel", 0, "Main", N::View),
    A("Act_Display_Setting", M::msgOption, 0, "Main", N::Settings).Dots(),
    B("Act_FullScreen", F11, "Main", N::View),
    B("Act_RightSwitchLib", Ctrl | Tab, "Main", N::View),
    B("Act_ShowFlowChart", 0, "Main", N::FlowChart),
    B("Act_MindMap", 0, "Main", N::MindMap),
    A("Act_FollowChat", M::msgWechatTavlo, 0, "Help", N::FollowDialog).AsPlain(),
    A("Act_FollowSocial1", M::msgAttentionFacebook, 0, "Help", N::WebPage),
    B("Act_FollowSocial2", 0, "Help", N::WebPage),
    A("Act_JoinCommunity", M::msgAttentionSlack, 0, "Help", N::WebPage),
    A("Act_ImportDesignFile", M::msgImportSketch, 0, "Help", N::WebPage),
    A("Act_Sample", M::msgSample, 0, "Help", N::WebPage),
    A("Act_UserFeedback", M::msgUserFeedbackCaption, 0, "Help", N::Feedback),
    A("Act_MyDesignSystem", M::msgDesignSystemAbout, 0, "Help", N::NoHandler).Hidden(),
    A("Act_About", M::msgAbout, 0, "Help", N::About).Dots(),
    A("Act_CheckForUpdate", M::msgCheckUpdate, 0, "Help", N::UpdateCheck),
    A("Act_Login", M::msgLogin, 0, "Main", N::Account).Dots(),
    A("Act_Support", M::msgSupport, 0, "Help", N::WebPage),
    A("Act_Blog", M::msgBlog, 0, "Help", N::WebPage),
    A("Act_HomePage", M::msgHomePage, 0, "Help", N::WebPage),
    A("Act_shortCuts", M::msgShortcut, Ctrl | F1, "Help", N::ShortcutList).Dots(),
    A("Act_Tutorial", M::msgTutorials, F1, "Help", N::Window),
};

}  // namespace detail


constexpr int MainActionIndex(std::string_view name) {
  for (int i = 0; i < kMainActionCount; ++i) {
    if (detail::kMainActionRows[static_cast<size_t>(i)].Name == name) return i;
  }
  throw std::logic_error("unknown action");
}

}  // namespace tavlo::app
