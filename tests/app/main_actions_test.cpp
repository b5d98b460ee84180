/*
 * Checks the commands of the main window in three steps: the fixed table of names, shortcuts and
 * categories, the rules that turn an editor state into enabled and visible flags, and the real
 * window that puts those flags on its QActions. The rules are tried as plain functions: a
 * TActionRuleState goes into EvaluateActionRules together with the previous flags, and
 * MaskUnavailableActions then switches off what cannot run. The window tests depend on
 * process-wide state such as the language, options, service settings, project type and application
 * status, so their fixture sets it before the window exists and puts much of it back afterwards.
 * The window re-evaluates its actions from the event loop, so these tests wait for a result after
 * a request.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QStringList>
#include <QTest>
#include <QUrl>

#include "app/action_rules.h"
#include "app/main_actions.h"
#include "app/main_form.h"
#include "app/startup.h"
#include "components/group_test_support.h"
#include "core/app_status.h"
#include "components/base/fesk_factory.h"
#include "document/document_globals.h"
#include "foundation/app_option.h"
#include "foundation/language_manager.h"
#include "foundation/language_types.h"
#include "foundation/message_strs.h"
#include "platform/message_bus.h"
#include "foundation/service_settings.h"
#include "foundation/shell.h"
#include "support/fake_user_manager.h"
#include "support/test_environment.h"
#include "support/english_texts.h"

namespace tavlo::app {
namespace {

// Reads a shortcut as written in the command table: "Ctrl+Shift+Up", "Del", "Ctrl+]".
TShortCut Keys(const QString& text) {
  // An empty cell means "no shortcut", which is 0. Without this return, split would yield one
  // empty part, which matches no branch below and would be reported as an unknown key.
  if (text.isEmpty()) return 0;
  TShortCut value = 0;
  // Modifiers and the key are ORed into one number, so their order in the text does not matter.
  // "Ctrl+F5" gives shortcut::Ctrl | 0x74, since 0x6F + 5 = 0x74. The size check on the F keys
  // lets a lone "F" fall through to the single-character branch, and the punctuation keys must
  // come before that branch, or they would be read as their character codes.
  for (const QString& part : text.split('+')) {
    if (part == QStringLiteral("Ctrl")) value |= shortcut::Ctrl;
    else if (part == QStringLiteral("Shift")) value |= shortcut::Shift;
    else if (part == QStringLiteral("Alt")) value |= shortcut::Alt;
    else if (part == QStringLiteral("Cmd")) value |= shortcut::Command;
    else if (part == QStringLiteral("Left")) value |= 0x25;
    else if (part == QStringLiteral("Up")) value |= 0x26;
    else if (part == QStringLiteral("Right")) value |= 0x27;
    else if (part == QStringLiteral("Down")) value |= 0x28;
    else if (part == QStringLiteral("Del")) value |= 0x2E;
    else if (part == QStringLiteral("Backspace")) value |= 0x08;
    else if (part == QStringLiteral("Tab")) value |= 0x09;
    else if (part == QStringLiteral("=")) value |= 0xBB;
    else if (part == QStringLiteral(",")) value |= 0xBC;
    else if (part == QStringLiteral("-")) value |= 0xBD;
    else if (part == QStringLiteral("[")) value |= 0xDB;
    else if (part == QStringLiteral("]")) value |= 0xDD;
    else if (part.size() > 1 && part.startsWith('F')) value |= static_cast<TShortCut>(0x6F + part.mid(1).toInt());
    else if (part.size() == 1) value |= static_cast<TShortCut>(part[0].unicode());
    else ADD_FAILURE() << "unknown key " << part.toStdString();
  }
  // After an unknown part the test is already marked as failed, but the value of the remaining
  // parts is still returned.
  return value;
}

// One expected row in plain text. The keys go through Keys before they are compared, with "" for
// no shortcut, while name and category must match letter for letter.
struct TExpectedRow {
  const char* name;
  const char* keys;
  const char* category;
};

// The command table as the window is to offer it, in its order.
const TExpectedRow kExpectedRows[] = {
    {"Act_DeleteCom", "Del", "Com"},
    {"Act_CopyCom", "Ctrl+C", "Com"},
    {"Act_CutCom", "Ctrl+X", "Com"},
    {"Act_PasteCom", "Ctrl+V", "Com"},
    {"Act_PasteComFromMousePoint", "", "Com"},
    {"Act_PasteStyle", "Ctrl+Shift+V", "Com"},
    {"Act_CloneCom", "Ctrl+D", "Com"},
    {"Act_SelAllCom", "Ctrl+A", "Com"},
    {"Act_UnSelAllCom", "Ctrl+Shift+A", "Com"},
    {"Act_LockCom", "Ctrl+K", "Com"},
    {"Act_UnLockCom", "", "Com"},
    {"Act_UnlockAllComs", "", "Com"},
    {"Act_LockComSizeSwitch", "", "Com"},
    {"Act_BringToFront", "Ctrl+Shift+Up", "Com"},
    {"Act_SendToBack", "Ctrl+Shift+Down", "Com"},
    {"Act_MoveUpLayer", "Ctrl+Up", "Com"},
    {"Act_MoveDownLayer", "Ctrl+Down", "Com"},
    {"Act_MoveComLeft", "Left", "Com"},
    {"Act_MoveComRight", "Right", "Com"},
    {"Act_MoveComUp", "Up", "Com"},
    {"Act_MoveComDown", "Down", "Com"},
    {"Act_MoveComSnapGridLeft", "Shift+Left", "Com"},
    {"Act_MoveComSnapGridRight", "Shift+Right", "Com"},
    {"Act_MoveComSnapGridUp", "Shift+Up", "Com"},
    {"Act_MoveComSnapGridDown", "Shift+Down", "Com"},
    {"Act_SizeComByOnePixelLeft", "Alt+Left", "Com"},
    {"Act_SizeComByOnePixelRight", "Alt+Right", "Com"},
    {"Act_SizeComByOnePixelUp", "Alt+Up", "Com"},
    {"Act_SizeComByOnePixelDown", "Alt+Down", "Com"},
    {"Act_SetComSizeLarge", "Ctrl+]", "Com"},
    {"Act_SetComSizeSmall", "Ctrl+[", "Com"},
    {"Act_ComLeftAlign", "Ctrl+Alt+L", "Com"},
    {"Act_ComHoriCenterAlign", "Ctrl+Alt+C", "Com"},
    {"Act_ComRightAlign", "Ctrl+Alt+R", "Com"},
    {"Act_ComTopAlign", "Ctrl+Alt+T", "Com"},
    {"Act_ComVertCenterAlign", "Ctrl+Alt+M", "Com"},
    {"Act_ComBottomAlign", "Ctrl+Alt+B", "Com"},
    {"Act_ComSpaceHori", "Ctrl+Shift+H", "Com"},
    {"Act_ComSpaceVert", "Ctrl+Shift+U", "Com"},
    {"Act_TextComBold", "Ctrl+B", "Com"},
    {"Act_TextComItalic", "Ctrl+I", "Com"},
    {"Act_TextComUnderline", "Ctrl+U", "Com"},
    {"Act_AddComToUserlib", "", "Com"},
    {"Act_CopyComToBitmap", "", "Com"},
    {"Act_SaveAsComsToImage", "", "Com"},
    {"Act_TranstoPopupPanel", "", "Com"},
    {"Act_TransToImg", "", "Com"},
    {"Act_TranstoRepeater", "", "Com"},
    {"Act_CropImage", "", "Com"},
    {"Act_BreakImage", "", "Com"},
    {"Act_ImageComFitToWidth", "", "Com"},
    {"Act_ImageComFitToHeight", "", "Com"},
    {"Act_ImageComFitToActualSize", "", "Com"},
    {"Act_ImageComInsertPicture", "", "Com"},
    {"Act_Master", "", "Com"},
    {"Act_UnMaster", "", "Com"},
    {"Act_Remark", "Ctrl+M", "Com"},
    {"Act_ExportControlFragment", "", "Com"},
    {"Act_ImportControlFragment", "", "Com"},
    {"Act_FormatPainter", "", "Com"},
    {"Act_AutoFit", "", "Com"},
    {"Act_Group", "Ctrl+G", "Group"},
    {"Act_EditGroup", "Ctrl+Shift+G", "Group"},
    {"Act_Undo", "Ctrl+Z", "PageWorker"},
    {"Act_Redo", "Ctrl+Y", "PageWorker"},
    {"Act_ZoomIn", "Ctrl+=", "PageWorker"},
    {"Act_ZoomOut", "Ctrl+-", "PageWorker"},
    {"Act_ZoomNone", "Ctrl+1", "PageWorker"},
    {"Act_DisplayGrid", "Ctrl+,", "PageWorker"},
    {"Act_AlignGrid", "Ctrl+Shift+,", "PageWorker"},
    {"Act_PrintAllPages", "Ctrl+Shift+P", "PageWorker"},
    {"Act_PrintCurrentPage", "Ctrl+P", "PageWorker"},
    {"Act_DisplayTextinputer", "", "PageWorker"},
    {"Act_ChangeScreenOrint", "", "PageWorker"},
    {"Act_ShowPropWindow", "", "PageWorker"},
    {"Act_Replace", "", "PageWorker"},
    {"Act_RulerModePixel", "", "Ruler"},
    {"Act_RulerModePercent", "", "Ruler"},
    {"Act_DeleteGuideline", "", "Ruler"},
    {"Act_DeleteAllGuidelines", "", "Ruler"},
    {"Act_ShowGuideLines", "Ctrl+H", "Ruler"},
    {"Act_ShowRuler", "Ctrl+R", "Ruler"},
    {"Act_LockGuideLine", "", "Ruler"},
    {"Act_ProjectNew", "Ctrl+Shift+N", "Project"},
    {"Act_ProjectOpen", "Ctrl+O", "Project"},
    {"Act_ProjectSave", "Ctrl+S", "Project"},
    {"Act_ProjectSaveAs", "Ctrl+Shift+S", "Project"},
    {"Act_ProjectClose", "Ctrl+W", "Project"},
    {"Act_ProjectHistory", "", "Project"},
    {"Act_ProjectTemplateUpload", "", "Project"},
    {"Act_ProjectExampleUpload", "", "Project"},
    {"Act_Preview", "F5", "Preview"},
    {"Act_Run", "", "Preview"},
    {"Act_ExportImages", "Ctrl+E", "Export"},
    {"Act_ExportHtml", "", "Export"},
    {"Act_ExportApp", "", "Export"},
    {"Act_ExportTree", "", "Export"},
    {"Act_CloudProjectSync", "Ctrl+F5", "Clound"},
    {"Act_CloudProjectShare", "", "Clound"},
    {"Act_CloudProjectManage", "", "Clound"},
    {"Act_CloudProjectVersion", "", "Clound"},
    {"Act_CloudProjectHelp", "", "Clound"},
    {"Act_EnterpriseNew", "", "Enterprise"},
    {"Act_EnterpriseProjects", "", "Enterprise"},
    {"Act_EnterpriseSync", "", "Enterprise"},
    {"Act_EnterpriseShare", "", "Enterprise"},
    {"Act_EnterpriseRevision", "", "Enterprise"},
    {"Act_EnterpriseContributors", "", "Enterprise"},
    {"Act_EnterpriseExportTVLP", "", "Enterprise"},
    {"Act_EnterpriseUpdateToTeamFile", "", "Enterprise"},
    {"Act_EnterpriseMember", "", "Enterprise"},
    {"Act_EnterpriseHelp", "", "Enterprise"},
    {"Act_EnterpriseTeam", "", "Enterprise"},
    {"Act_Exit", "", "Main"},
    {"Act_CleanRecent", "", "Main"},
    {"Act_Display_ProjectPanel", "", "Main"},
    {"Act_Display_Setting", "", "Main"},
    {"Act_FullScreen", "F11", "Main"},
    {"Act_RightSwitchLib", "Ctrl+Tab", "Main"},
    {"Act_ShowFlowChart", "", "Main"},
    {"Act_MindMap", "", "Main"},
    {"Act_FollowChat", "", "Help"},
    {"Act_FollowSocial1", "", "Help"},
    {"Act_FollowSocial2", "", "Help"},
    {"Act_JoinCommunity", "", "Help"},
    {"Act_ImportDesignFile", "", "Help"},
    {"Act_Sample", "", "Help"},
    {"Act_UserFeedback", "", "Help"},
    {"Act_MyDesignSystem", "", "Help"},
    {"Act_About", "", "Help"},
    {"Act_CheckForUpdate", "", "Help"},
    {"Act_Login", "", "Main"},
    {"Act_Support", "", "Help"},
    {"Act_Blog", "", "Help"},
    {"Act_HomePage", "", "Help"},
    {"Act_shortCuts", "Ctrl+F1", "Help"},
    {"Act_Tutorial", "F1", "Help"},
};

// Gives each test a main window that has been created, has a logged-in user and has already
// evaluated its actions once. Tests may change the global settings freely, as long as they undo
// whatever TearDown does not reset.
class MainActionsWindowTest : public ::testing::Test {
 protected:
  // The order matters: factory, texts and units come first, then the language, options, settings
  // and project type, and only then the window, so that it is created from known values.
  void SetUp() override {
    ResetFeskFactory();
    test::ForgetInstalledTexts();  // a started program has loaded no language yet
    InitialiseUnits();
    ASSERT_TRUE(GetLanguageManager().LoadDefaultLanguage());
    // The options file goes before the reset, so that nothing saved by an earlier run is there to
    // be picked up.
    QFile::remove(TAppOption::GetFileName());
    ResetAppOption();
    GetServiceSettings() = TServiceSettings::Defaults();
    SetCurrentProjectType(TFeskProjectType::ptPersonalProject);
    users.LogIn(QStringLiteral("designer@example.org"));
    window = std::make_unique<TFrm_Main>();
    // Construction takes two steps: the constructor alone is not enough, and the action list is
    // only asked for once FormCreate has reported success.
    ASSERT_TRUE(window->FormCreate());
    ASSERT_NE(window->Actions(), nullptr);
    // The first evaluation arrives through the event loop. Without this wait a test could look at
    // actions whose flags have not been applied yet, or count that evaluation as its own.
    ASSERT_TRUE(test::WaitUntil([&] { return window->ActionListUpdateCount() > 0; }));
  }
  // The window is destroyed first, while the units, options and settings it was created with still
  // stand; only then are they reset or finalised.
  void TearDown() override {
    window.reset();
    // Tests install openers that capture a local list by reference. That list is gone when the
    // test body ends, so the opener must not stay installed for the next test.
    SetDesktopOpener({});
    GetServiceSettings() = TServiceSettings::Defaults();
    SetCurrentProjectType(TFeskProjectType::ptPersonalProject);
    FinaliseUnits();
    ResetAppOption();
  }
  QAction* Act(std::string_view name) const { return window->Actions()->Action(name); }

  // Declared before the window, so that as a member it is also destroyed after it.
  test::FakeUserManager users;
  std::unique_ptr<TFrm_Main> window;
};

// Walks the program's table, the expected rows and the QActions built from the table in step by
// index, so a row in the wrong place fails as surely as a wrong shortcut.
TEST(MainActionTable, EveryRowHasTheNameShortcutAndCategoryOfTheCommandTable) {
  const auto& rows = MainActionTable();
  // Must stop the test on a mismatch: the loop below uses the index of one table in the other and
  // would run past the end of a shorter expected list.
  ASSERT_EQ(std::size(kExpectedRows), rows.size());
  // The actions are built here without a window, so this test needs none of the window fixture's
  // setup.
  TMainActions actions;
  QStringList names;
  for (size_t i = 0; i < rows.size(); ++i) {
    const TExpectedRow& expected = kExpectedRows[i];
    SCOPED_TRACE(expected.name);
    EXPECT_EQ(rows[i].Name, std::string_view(expected.name));
    EXPECT_EQ(rows[i].WinShortCut, Keys(QString::fromLatin1(expected.keys)));
    EXPECT_EQ(rows[i].Category, std::string_view(expected.category));
    QAction* action = actions.ActionAt(static_cast<int>(i));
    EXPECT_EQ(action->objectName(), QString::fromLatin1(expected.name));
    EXPECT_EQ(action->property("Category").toString(), QString::fromLatin1(expected.category));
    names << action->objectName();
    // Every shortcut is one Qt can deliver; plain commands have none.
    if (auto* across = qobject_cast<TAcrossAction*>(action)) {
      EXPECT_FALSE(rows[i].Plain);
      EXPECT_EQ(across->WinShortCut(), rows[i].WinShortCut);
      // Exit alone has no key in the table but the desktop's quit key.
      const bool exit = action->objectName() == QLatin1String("Act_Exit");
      // A row with a key must yield a shortcut and a row without one must not. For "Act_Exit" the
      // table holds 0, but exit is true, so the right side is false and the action must still have
      // a shortcut.
      EXPECT_EQ(across->shortcut().isEmpty(), rows[i].WinShortCut == 0 && !exit);
    } else {
      // An action that is not a TAcrossAction has nowhere to keep per-platform keys, so its row
      // must be marked plain and hold no key.
      EXPECT_TRUE(rows[i].Plain);
      EXPECT_EQ(rows[i].WinShortCut, 0);
    }
  }
  // Removing duplicates shortens the list if two actions share a name, so this one count proves
  // both that the names are unique and that there are kMainActionCount of them.
  names.removeDuplicates();
  EXPECT_EQ(names.size(), kMainActionCount);
  // The loop only checks that a Qt shortcut is present, not which one it is. These two punctuation
  // keys check the translation from key code to Qt key itself.
  EXPECT_EQ(actions.Action("Act_ZoomIn")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Equal));
  EXPECT_EQ(actions.Action("Act_SetComSizeLarge")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_BracketRight));
}

// By the general rule "Ctrl+C" becomes "Cmd+C". The exceptions are listed too: "Act_LockCom" keeps
// "Ctrl+K", "Act_Preview" moves from F5 to "Cmd+R", and "Act_shortCuts" loses its key, which Keys
// reads as 0.
TEST(MainActionTable, MacShortcutsReadCtrlAsCommandSaveTheListedOnes) {
  const struct {
    const char* name;
    const char* mac;
  } cases[] = {
      {"Act_CopyCom", "Cmd+C"},          {"Act_BringToFront", "Cmd+Shift+Up"},
      {"Act_ComLeftAlign", "Cmd+Alt+L"}, {"Act_MoveComLeft", "Left"},
      {"Act_Preview", "Cmd+R"},          {"Act_DeleteCom", "Backspace"},
      {"Act_LockCom", "Ctrl+K"},         {"Act_FullScreen", "Ctrl+Cmd+F"},
      {"Act_ShowGuideLines", "Shift+Cmd+H"}, {"Act_ShowRuler", "Shift+Cmd+R"},
      {"Act_PasteStyle", "Ctrl+Shift+V"},  {"Act_shortCuts", ""},
      {"Act_RightSwitchLib", ""},          {"Act_CloudProjectSync", ""},
  };
  TMainActions actions;
  for (const auto& c : cases) {
    // Reads the stored Mac value and not the active shortcut, so the test gives the same answer on
    // any platform. Each name listed must belong to a TAcrossAction, as the result is used without
    // a check.
    EXPECT_EQ(actions.AcrossAction(c.name)->MacShortCut(), Keys(QString::fromLatin1(c.mac))) << c.name;
  }
}

// One case of the rules: a state and the states some actions must have.
struct TRuleCase {
  // Shown by SCOPED_TRACE, so a failure names the state it happened in.
  const char* title;
  // Receives the state made by OpenProject and may adjust it or, as the "no project" case does,
  // replace it altogether.
  std::function<void(TActionRuleState&)> setUp;
  // Only the actions listed are checked. An action left out of both lists may have any state, so a
  // new rule does not break unrelated cases.
  std::vector<std::pair<const char*, bool>> enabled;
  std::vector<std::pair<const char*, bool>> visible;
};

// The common starting point of the rule tests: a project is open, all parts are available, and
// saving, undo and redo are possible. Each case then changes only what it is about.
TActionRuleState OpenProject() {
  TActionRuleState s = TActionRuleState::AllAvailable();
  s.HasWorker = true;
  s.HasProject = true;
  s.HasDocument = true;
  s.HasPropPanel = true;
  s.CanSave = true;
  s.CanUndo = true;
  s.CanRedo = true;
  return s;
}

// Z-orders count from 0 at the bottom, so zOrder must lie between 0 and itemCount - 1.
// SelectOne(s, 2, 3) is the topmost of three, SelectOne(s, 0, 3) the lowest, and SelectOne(s, 0,
// 1) is both at once, which turns off all four layer commands.
void SelectOne(TActionRuleState& s, int zOrder, int itemCount) {
  s.ItemCount = itemCount;
  s.SelCount = 1;
  s.C.ZOrder = zOrder;
}

TEST(ActionRules, StatesFollowTheEditorState) {
  const TRuleCase cases[] = {
      {"no project",
       [](TActionRuleState& s) { s = TActionRuleState::AllAvailable(); },
       {{"Act_SelAllCom", false}, {"Act_PasteCom", false}, {"Act_PrintAllPages", false},
        {"Act_PrintCurrentPage", false}, {"Act_Undo", false}, {"Act_Redo", false}, {"Act_ProjectSave", false},
        {"Act_ProjectSaveAs", false}, {"Act_ProjectNew", true}, {"Act_ShowRuler", false}},
       {{"Act_ProjectClose", false}, {"Act_PasteCom", false}}},
      {"personal project open",
       [](TActionRuleState& s) { s.ItemCount = 2; },
       {{"Act_SelAllCom", true}, {"Act_PasteCom", true}, {"Act_Undo", true}, {"Act_Redo", true},
        {"Act_ProjectSave", true}, {"Act_ProjectSaveAs", true}},
       {{"Act_ProjectClose", true}, {"Act_MindMap", true}, {"Act_EnterpriseUpdateToTeamFile", true},
        {"Act_EnterpriseExportTVLP", false}}},
      {"locked page or running preview",
       [](TActionRuleState& s) {
         s.ItemCount = 2;
         // The lock stops commands that select in or change the page, undo included, while
         // printing all pages stays possible.
         s.PageLocked = true;
       },
       {{"Act_SelAllCom", false}, {"Act_PasteCom", false}, {"Act_Undo", false}, {"Act_PrintAllPages", true}}, {}},
      {"open colour drop-down",
       [](TActionRuleState& s) { s.ColourPopupOpen = true; },
       {{"Act_Undo", false}, {"Act_Redo", false}, {"Act_PasteCom", true}}, {}},
      {"top of the z-order",
       [](TActionRuleState& s) { SelectOne(s, 2, 3); },
       {{"Act_BringToFront", false}, {"Act_MoveUpLayer", false}, {"Act_SendToBack", true},
        {"Act_MoveDownLayer", true}}, {}},
      {"bottom of the z-order",
       [](TActionRuleState& s) { SelectOne(s, 0, 3); },
       {{"Act_BringToFront", true}, {"Act_MoveUpLayer", true}, {"Act_SendToBack", false},
        {"Act_MoveDownLayer", false}}, {}},
      {"the group's only component",
       [](TActionRuleState& s) { SelectOne(s, 0, 1); },
       {{"Act_BringToFront", false}, {"Act_MoveUpLayer", false}, {"Act_SendToBack", false},
        {"Act_MoveDownLayer", false}}, {}},
      {"team project",
       [](TActionRuleState& s) {
         s.IsTeamProject = true;
         // The sync ID is what enables the revision and contributor commands. The next case leaves
         // it out and expects both to be off in an otherwise equal team project.
         s.HasSyncID = true;
       },
       {{"Act_ProjectSaveAs", false}, {"Act_EnterpriseSync", true}, {"Act_EnterpriseRevision", true},
        {"Act_EnterpriseContributors", true}},
       {{"Act_MindMap", false}, {"Act_EnterpriseExportTVLP", true}, {"Act_EnterpriseUpdateToTeamFile", false}}},
      {"team project never synchronised",
       [](TActionRuleState& s) { s.IsTeamProject = true; },
       {{"Act_EnterpriseRevision", false}, {"Act_EnterpriseContributors", false}}, {}},
      {"team project synchronising",
       [](TActionRuleState& s) {
         s.IsTeamProject = true;
         // A running synchronisation takes away the preview, which depends on this flag as well as
         // on the project type set above.
         s.TeamSyncing = true;
       },
       {{"Act_Preview", false}}, {}},
      {"a master instance selected",
       [](TActionRuleState& s) {
         SelectOne(s, 0, 2);
         s.C.IsGroup = true;
         s.C.IsMaster = true;
         // The fields in C describe the single selected component, while this flag speaks for the
         // selection as a whole. A single master instance needs both to be set for a consistent
         // state.
         s.SelHasMaster = true;
       },
       {{"Act_Group", false}}, {{"Act_Group", false}, {"Act_UnMaster", true}, {"Act_Master", false}}},
      {"several selected with a master instance",
       [](TActionRuleState& s) {
         s.ItemCount = 3;
         s.SelCount = 2;
         // With two selected, one master instance among them is enough to hide grouping. In
         // contrast to the single instance above, making a master is offered here and undoing one
         // is not.
         s.SelHasMaster = true;
       },
       {}, {{"Act_Group", false}, {"Act_Master", true}, {"Act_UnMaster", false}}},
      {"several selected",
       [](TActionRuleState& s) {
         s.ItemCount = 3;
         // Two of three are selected, so this is a part of the container and grouping is offered.
         // The next case selects two of two inside an edited group and expects grouping to be
         // hidden.
         s.SelCount = 2;
       },
       {{"Act_Group", true}, {"Act_ComLeftAlign", true}, {"Act_ComSpaceVert", true}},
       {{"Act_Group", true}, {"Act_TransToImg", false}}},
      {"every component of an edited group selected",
       [](TActionRuleState& s) {
         s.ItemCount = 2;
         s.SelCount = 2;
         // Selecting everything counts differently below the root: the selection is then the whole
         // edited group, so a new group around it is not offered, but the edit command is.
         s.ActiveIsRoot = false;
         s.ActiveInEdit = true;
       },
       {}, {{"Act_Group", false}, {"Act_EditGroup", true}}},
      {"one plain component",
       [](TActionRuleState& s) {
         // Position 1 of 3 is neither top nor bottom, so the z-order plays no part in this case.
         SelectOne(s, 1, 3);
         s.C.CanTransToOtherCom = true;
       },
       {{"Act_ComLeftAlign", false}, {"Act_CopyComToBitmap", true}, {"Act_FormatPainter", true}},
       {{"Act_Group", false}, {"Act_TransToImg", true}, {"Act_CropImage", false}}},
      {"an image that repeats",
       [](TActionRuleState& s) {
         SelectOne(s, 1, 3);
         s.C.IsImage = true;
         s.C.HasPicture = true;
         // This flag outweighs the picture: cropping and breaking are hidden although HasPicture
         // is set, and only inserting a picture remains. The last case has the same image without
         // the flag and expects both commands.
         s.C.IsRepeaterChild = true;
         s.C.CanTransToOtherCom = false;
       },
       {}, {{"Act_CropImage", false}, {"Act_BreakImage", false}, {"Act_TransToImg", false},
            {"Act_ImageComInsertPicture", true}}},
      {"an image with a picture",
       [](TActionRuleState& s) {
         SelectOne(s, 1, 3);
         s.C.IsImage = true;
         s.C.HasPicture = true;
       },
       {}, {{"Act_CropImage", true}, {"Act_BreakImage", true}}},
  };
  for (const TRuleCase& c : cases) {
    SCOPED_TRACE(c.title);
    // The state and the previous flags are made anew for each case, so no case can inherit a
    // result from the one before it.
    TActionRuleState state = OpenProject();
    c.setUp(state);
    const TMainActionStates r = EvaluateActionRules(state, TMainActionStates::Initial());
    for (const auto& [name, value] : c.enabled) EXPECT_EQ(r.Enabled[MainActionIndex(name)], value) << name;
    for (const auto& [name, value] : c.visible) EXPECT_EQ(r.Visible[MainActionIndex(name)], value) << name;
  }
}

// The tag tells what the group command will do: 1 with one group selected, when it ungroups, and 0
// when it groups. The window's captions follow this tag.
TEST(ActionRules, GroupTagsFollowTheSelection) {
  TActionRuleState state = OpenProject();
  SelectOne(state, 0, 2);
  state.C.IsGroup = true;
  state.C.CanEditGroup = true;
  TMainActionStates r = EvaluateActionRules(state, TMainActionStates::Initial());
  EXPECT_EQ(r.GroupTag, 1);
  EXPECT_EQ(r.EditGroupTag, 0);
  state.SelCount = 2;
  // The earlier result goes in as the previous flags. The tag of 1 must therefore be set back to 0
  // by the rules, not merely be absent from a fresh start.
  r = EvaluateActionRules(state, r);
  EXPECT_EQ(r.GroupTag, 0);
}

TEST(ActionRules, UnavailablePartsAndEmptyAddressesDisableWhateverTheRulesSay) {
  TActionRuleState state = OpenProject();
  // Switches off one part of the program. Commands that depend on it are to be masked, whatever
  // the rules decided for them.
  state.Available[static_cast<size_t>(TActionNeighbour::Window)] = false;
  state.AddressMissing.set(MainActionIndex("Act_FollowSocial1"));
  const TMainActionStates rules = EvaluateActionRules(state, TMainActionStates::Initial());
  // The rules must allow the command first. Otherwise the false expected after masking would prove
  // nothing about the mask.
  ASSERT_TRUE(rules.Enabled[MainActionIndex("Act_ProjectSaveAs")]);
  const TMainActionStates shown = MaskUnavailableActions(state, rules);
  EXPECT_FALSE(shown.Enabled[MainActionIndex("Act_ProjectSaveAs")]);
  EXPECT_FALSE(shown.Enabled[MainActionIndex("Act_FollowSocial1")]);
  // The last two checks show that the mask is selective: a missing address affects its own command
  // only, and commands of other parts keep the flag the rules gave them.
  EXPECT_TRUE(shown.Enabled[MainActionIndex("Act_FollowSocial2")]);
  EXPECT_TRUE(shown.Enabled[MainActionIndex("Act_PasteCom")]);
}

TEST(ActionRules, RowsNoRuleNamesKeepWhatTheyHad) {
  TMainActionStates previous = TMainActionStates::Initial();
  // Evaluation starts from the previous flags and overwrites only what a rule names. This hidden
  // command must therefore come out hidden, or each update would undo a setting made elsewhere.
  previous.Visible[MainActionIndex("Act_Login")] = false;
  const TMainActionStates r = EvaluateActionRules(OpenProject(), previous);
  EXPECT_FALSE(r.Visible[MainActionIndex("Act_Login")]);
  EXPECT_FALSE(r.Visible[MainActionIndex("Act_MyDesignSystem")]);
  EXPECT_TRUE(r.Enabled[MainActionIndex("Act_About")]);
}

// The window reads the selection of the page editor's active group.
class ActionStateReadingTest : public test::GroupTest {
 protected:
  // The base fixture must run first, as it provides the root group handed to the worker here. The
  // form gets plain pointers to that worker and is used without FormCreate, which is enough for
  // reading a state.
  void SetUp() override {
    GroupTest::SetUp();
    form = std::make_unique<TFrm_Main>();
    form->SetPageWorker(&worker, &worker);
    worker.activeGroup = root;
  }
  // The form lets go of the worker before it is destroyed, and both happen before the base fixture
  // takes down the components.
  void TearDown() override {
    form->SetPageWorker(nullptr, nullptr);
    form.reset();
    GroupTest::TearDown();
  }
  std::unique_ptr<TFrm_Main> form;
};

TEST_F(ActionStateReadingTest, TheZOrderOfTheSelectedComponentDecidesTheLayerCommands) {
  TFeskComponent* bottom = AddCom(root);
  AddCom(root);
  TFeskComponent* top = AddCom(root);
  // Renumbers the three components, so that the first one added is expected at 0 and the last at
  // 2. The unnamed middle one keeps top and bottom from being direct neighbours.
  root->ResetComsZOrder();
  const struct {
    TFeskComponent* selected;
    bool front;
    bool back;
  } cases[] = {{top, false, true}, {bottom, true, false}};
  for (const auto& c : cases) {
    root->SelOneItem(c.selected);
    // The state is read anew after each selection, and the whole way from the real selection to
    // the flags is checked, not just the rules with values filled in by hand.
    const TActionRuleState state = form->ActionRuleState();
    ASSERT_TRUE(state.HasWorker);
    EXPECT_EQ(state.ItemCount, 3);
    EXPECT_EQ(state.SelCount, 1);
    const TMainActionStates r = EvaluateActionRules(state, TMainActionStates::Initial());
    EXPECT_EQ(r.Enabled[MainActionIndex("Act_BringToFront")], c.front);
    EXPECT_EQ(r.Enabled[MainActionIndex("Act_MoveUpLayer")], c.front);
    EXPECT_EQ(r.Enabled[MainActionIndex("Act_SendToBack")], c.back);
    EXPECT_EQ(r.Enabled[MainActionIndex("Act_MoveDownLayer")], c.back);
  }
  // No request or wait is needed: ActionRuleState reads the selection at the moment of the call.
  root->SelNone(false);
  EXPECT_EQ(form->ActionRuleState().SelCount, 0);
}

// Compares two levels: what the rules decided, kept in RuleStates, and what the QActions finally
// show after unavailable commands have been taken out.
TEST_F(MainActionsWindowTest, WithoutAProjectTheWindowShowsTheRulesAndOffersOnlyWhatItCarriesOut) {
  const TMainActionStates& rules = window->Actions()->RuleStates();
  EXPECT_TRUE(rules.Enabled[MainActionIndex("Act_ProjectNew")]);
  for (const char* name : {"Act_SelAllCom", "Act_PasteCom", "Act_PrintCurrentPage", "Act_Undo", "Act_Redo",
                           "Act_ProjectSave", "Act_ProjectSaveAs"}) {
    EXPECT_FALSE(Act(name)->isEnabled()) << name;
  }
  EXPECT_FALSE(Act("Act_ProjectClose")->isVisible());
  EXPECT_FALSE(Act("Act_Master")->isVisible());

  const auto& rows = MainActionTable();
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(std::string(rows[i].Name));
    const int index = static_cast<int>(i);
    // Commands assigned to the window itself must have a handler, even while they are disabled.
    if (rows[i].Neighbour == TActionNeighbour::Window) {
      EXPECT_TRUE(window->Actions()->IsBound(index));
    }
    if (window->Actions()->ActionAt(index)->isEnabled()) {
      // An enabled command must lead somewhere: either a handler is bound, or its row says
      // outright that it has none. This catches a new row that was added without being bound.
      EXPECT_TRUE(window->Actions()->IsBound(index) || rows[i].Neighbour == TActionNeighbour::NoHandler);
    }
  }
  // Parts of the program not built yet keep their commands off.
  for (const char* name : {"Act_Run", "Act_CloudProjectSync"}) {
    EXPECT_FALSE(Act(name)->isEnabled()) << name;
  }
  EXPECT_TRUE(Act("Act_ProjectNew")->isEnabled());
  EXPECT_TRUE(Act("Act_ProjectOpen")->isEnabled());
  EXPECT_TRUE(Act("Act_Tutorial")->isEnabled());
  EXPECT_TRUE(Act("Act_CleanRecent")->isEnabled());
  EXPECT_TRUE(Act("Act_About")->isEnabled());
  EXPECT_TRUE(Act("Act_shortCuts")->isEnabled());
}

// The stored texts may lack the dots that mark a command opening a dialog; the action's caption
// must show them, as with "Save as...", while "Save" stays plain.
TEST_F(MainActionsWindowTest, CaptionsComeFromTheLanguageTableWithTheirEllipsis) {
  EXPECT_EQ(Act("Act_ProjectSave")->text(), QStringLiteral("Save"));
  EXPECT_EQ(Act("Act_ProjectSaveAs")->text(), QStringLiteral("Save as..."));
  EXPECT_EQ(Act("Act_Group")->text(), QStringLiteral("Group"));
  // Handlers are named after the action, save the two size commands.
  EXPECT_EQ(MainActionHandlerName(MainActionTable()[MainActionIndex("Act_ProjectSave")]),
            QStringLiteral("Act_ProjectSaveExecute"));
  EXPECT_EQ(MainActionHandlerName(MainActionTable()[MainActionIndex("Act_SetComSizeLarge")]),
            QStringLiteral("Act_SetComPropIncreaseExecute"));
}

TEST_F(MainActionsWindowTest, ALanguageChangeRenamesEveryActionAndTheGroupKeepsItsTag) {
  // A second set of actions beside the window's own. Both must react to the same message, which
  // shows that the renaming does not depend on a window.
  TMainActions actions;
  TMainActionStates ungroup = TMainActionStates::Initial();
  ungroup.GroupTag = 1;
  // Sets the group command to ungrouping before the language changes, so the new caption has to be
  // chosen by the tag.
  actions.ApplyStates(ungroup, ungroup);
  TFeskMessageStrs texts = MessageStrs();
  texts[TFeskMessageID::msgSave] = QStringLiteral("Sichern");
  texts[TFeskMessageID::msgUnGroup] = QStringLiteral("Gruppe aufheben");
  texts[TFeskMessageID::msgPrint] = QStringLiteral("Drucken");
  // The texts must be installed before the message goes out, as the message carries none and its
  // receivers can only take them from the installed table.
  InstallMessageStrs(texts);
  platform::MessageBus::Default().Publish(TLanguageChangedMessage{});
  EXPECT_EQ(actions.Action("Act_ProjectSave")->text(), QStringLiteral("Sichern"));
  // The text installed is "Drucken", so the dots are added when the caption is built and do not
  // have to be part of a translation.
  EXPECT_EQ(actions.Action("Act_PrintCurrentPage")->text(), QStringLiteral("Drucken..."));
  EXPECT_EQ(actions.Action("Act_Group")->text(), QStringLiteral("Gruppe aufheben"));
  EXPECT_EQ(actions.Action("Act_Group")->property("Tag").toInt(), 1);
  EXPECT_EQ(Act("Act_ProjectSave")->text(), QStringLiteral("Sichern"));
  // Loads the default texts again, so the changed words do not stay behind in the process-wide
  // table.
  ASSERT_TRUE(GetLanguageManager().LoadDefaultLanguage());
}

TEST_F(MainActionsWindowTest, AModalFormOrABusyStatusSuspendsTheListUntilItEnds) {
  window->show();
  QDialog dialog(window.get());
  // Modal but opened with show, not exec: exec would run its own event loop and not return until
  // the dialog closed, so the test could not go on.
  dialog.setModal(true);
  const struct {
    const char* title;
    std::function<void()> begin;
    std::function<void()> end;
  } cases[] = {
      {"modal form", [&] { dialog.show(); }, [&] { dialog.close(); }},
      {"opening a project",
       [&] {
         GetAppStatusManager().SetAppStatus(TFeskAppStatus::asOpeningProject);
         // A changed status is followed by a request, so that the window looks at it again. The
         // dialog case makes no request and must be noticed without one.
         window->RequestActionsUpdate();
       },
       [&] {
         // Names the same status that was set, so that exactly this one is taken back.
         GetAppStatusManager().RestoreAppStatus(TFeskAppStatus::asOpeningProject);
         window->RequestActionsUpdate();
       }},
  };
  QAction* percent = Act("Act_RulerModePercent");
  QAction* pixel = Act("Act_RulerModePixel");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    // Starts each round from pixel mode. The round before ends in percent mode, and without this
    // step the next one could not tell a blocked command from one that ran.
    pixel->trigger();
    ASSERT_EQ(GetAppOption().Worker().RulerMode, TFeskRulerMode::rmPixel);
    c.begin();
    ASSERT_TRUE(test::WaitUntil([&] { return window->Actions()->Suspended(); }));
    percent->trigger();
    EXPECT_EQ(GetAppOption().Worker().RulerMode, TFeskRulerMode::rmPixel);

    c.end();
    ASSERT_TRUE(test::WaitUntil([&] { return !window->Actions()->Suspended(); }));
    // The same trigger that had no effect before must work now, which shows that the suspension
    // alone held it back.
    percent->trigger();
    EXPECT_EQ(GetAppOption().Worker().RulerMode, TFeskRulerMode::rmPercent);
    EXPECT_TRUE(percent->isChecked());
  }
}

TEST_F(MainActionsWindowTest, ShortcutsRunTheirActionOnlyWhileTheListIsNotSuspended) {
  QList<QUrl> opened;
  // Records the addresses instead of opening a browser. Returning true reports success to the
  // caller.
  SetDesktopOpener([&](const QUrl& url) {
    opened << url;
    return true;
  });
  window->show();
  window->activateWindow();
  // Qt delivers window shortcuts only in the active window, so a key sent earlier could be lost
  // and the first check would pass for the wrong reason.
  ASSERT_TRUE(test::WaitUntil([&] { return window->isActiveWindow(); }));
  GetAppStatusManager().SetAppStatus(TFeskAppStatus::asOpeningProject);
  window->RequestActionsUpdate();
  ASSERT_TRUE(test::WaitUntil([&] { return window->Actions()->Suspended(); }));
  QTest::keyClick(window.get(), Qt::Key_F1);
  EXPECT_TRUE(opened.isEmpty());

  GetAppStatusManager().RestoreAppStatus(TFeskAppStatus::asOpeningProject);
  window->RequestActionsUpdate();
  ASSERT_TRUE(test::WaitUntil([&] { return !window->Actions()->Suspended(); }));
  QTest::keyClick(window.get(), Qt::Key_F1);
  // Exactly one address means that the key pressed during the suspension was dropped and not kept
  // for later.
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened.front(), QUrl(GetServiceSettings().DocBase));
}

TEST_F(MainActionsWindowTest, RequestsBeforeTheIdleTickCoalesceIntoOneEvaluation) {
  const int before = window->ActionListUpdateCount();
  for (int i = 0; i < 5; ++i) window->RequestActionsUpdate();
  // A request only schedules the work; the count must not move before the event loop runs.
  EXPECT_EQ(window->ActionListUpdateCount(), before);
  ASSERT_TRUE(test::WaitUntil([&] { return window->ActionListUpdateCount() > before; }));
  // Runs whatever is still queued, so that a second evaluation left over from the five requests
  // would show up in the count below.
  test::DrainPostedEvents();
  EXPECT_EQ(window->ActionListUpdateCount(), before + 1);
}

TEST_F(MainActionsWindowTest, CtrlF5BelongsToTheSyncOfTheProjectType) {
  const QKeySequence ctrlF5(Qt::CTRL | Qt::Key_F5);
  const struct {
    TFeskProjectType type;
    const char* owner;
    const char* other;
  } cases[] = {{TFeskProjectType::ptTeamProject, "Act_EnterpriseSync", "Act_CloudProjectSync"},
               {TFeskProjectType::ptPersonalProject, "Act_CloudProjectSync", "Act_EnterpriseSync"}};
  for (const auto& c : cases) {
    SetCurrentProjectType(c.type);
    // The binding reads the current project type, so it has to follow each change of type. The
    // fixture starts with a personal project, so the two cases move the key there and back.
    window->BindSyncControls();
    EXPECT_EQ(Act(c.owner)->shortcut(), ctrlF5) << c.owner;
    // The other command must give the key up: Qt treats a shortcut shared by two enabled actions
    // as ambiguous and triggers neither.
    EXPECT_TRUE(Act(c.other)->shortcut().isEmpty()) << c.other;
  }
}

TEST_F(MainActionsWindowTest, WebCommandsOpenTheirAddressAndAnEmptyOneDisablesThem) {
  QList<QUrl> opened;
  SetDesktopOpener([&](const QUrl& url) {
    opened << url;
    return true;
  });
  EXPECT_FALSE(Act("Act_FollowSocial1")->isEnabled());
  GetServiceSettings().FollowSocial1URL = QStringLiteral("https://social.example/tavlo");
  // Writing to the settings tells the window nothing. The command stays disabled until an update
  // has been requested and the event loop has carried it out.
  window->RequestActionsUpdate();
  ASSERT_TRUE(test::WaitUntil([&] { return Act("Act_FollowSocial1")->isEnabled(); }));
  // Its own address is still empty, so filling in the first one must not enable it too.
  EXPECT_FALSE(Act("Act_FollowSocial2")->isEnabled());
  Act("Act_FollowSocial1")->trigger();
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened.front(), QUrl(QStringLiteral("https://social.example/tavlo")));
}

}  // namespace
}  // namespace tavlo::app
