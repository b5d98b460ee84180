// The main menu under the program button, the help and export menus, the
// toolbar buttons bound to their actions, the recent-project and language
// submenus, and the window's captions and hints in the current language.

#include <QAction>
#include <QCoreApplication>
#include <QWindowStateChangeEvent>
#include <QFileInfo>
#include <QMenu>
#include <QPointer>
#include <QProcess>

#include "app/main_actions.h"
#include "app/lib_button_bar.h"
#include "app/main_form.h"
#include "app/main_form_team.h"
#include "app/outline_panel_sizer.h"
#include "app/service_notes.h"
#include "editor/overlays/outline_tree.h"
#include "app/toolbar_button.h"
#include "document/project_manager.h"
#include "document/recent_projects.h"
#include "document/team_services.h"
#include "foundation/deferred_call.h"
#include "foundation/language_manager.h"
#include "foundation/message_strs.h"
#include "platform/align_layout.h"
#include "toolkit/across_action.h"
#include "toolkit/hint_manager.h"
#include "toolkit/window_hints.h"
#include "toolkit/search_edit.h"
#include "toolkit/speed_button.h"

namespace tavlo::app {

namespace {

using M = TFeskMessageID;

// A submenu whose caption InitStringResource sets.
struct TMainSubMenuRow {
  const char* Name;
  M Caption;
};
// The names must match those given to NewMainSubMenu in CreateMainMenus. InitStringResource skips
// a row whose submenu it can't find, so a misspelt name shows up only as a submenu without a
// title.
const TMainSubMenuRow kMainSubMenuRows[] = {
    {"Mu_TeamProjectHot", M::msgProjectTypeTeam},   {"Mu_PersonalProjectHot", M::msgProjectTypePersonal},
    {"Mu_Export", M::msgExport},                    {"Mu_Language", M::msgLanguage},
    {"Mu_OpenRecent_Hot", M::msgMainRecentProject}, {"Mu_CloudProject_Hot", M::msgEnterpriseActionCloudHot},
};

// The toolbar buttons and the actions their clicks run; the rules of the
// actions decide whether they are enabled.
struct TToolbarButtonRow {
  const char* Button;
  const char* Action;
};
// The row order is the order in which the buttons are placed from the left. Act_Group stands twice
// because that one action both groups and ungroups, depending on its Tag. Each action named here
// must exist, since the click handlers use it without a null test.
const TToolbarButtonRow kToolbarButtonRows[] = {
    {"Btn_Save", "Act_ProjectSave"},          {"Btn_Undo", "Act_Undo"},
    {"Btn_Redo", "Act_Redo"},                 {"Btn_Group", "Act_Group"},
    {"Btn_UnGroup", "Act_Group"},             {"Btn_formatPainter", "Act_FormatPainter"},
    {"Btn_TransToRepeater", "Act_TranstoRepeater"}, {"Btn_AutoFit", "Act_AutoFit"},
    {"Btn_Run", "Act_Preview"},               {"Btn_Enterprise", "Act_EnterpriseMember"},
    {"Btn_SyncProject", "Act_CloudProjectSync"},
};

// Buttons whose enabled state the window's button rule sets, not their action alone.
bool HasOwnEnableRule(const QString& AButton) {
  // These names repeat entries of kToolbarButtonRows. A button renamed there but not here would be
  // bound by BindButtonToAction like the rest.
  return AButton == QLatin1String("Btn_Save") || AButton == QLatin1String("Btn_Group") ||
         AButton == QLatin1String("Btn_UnGroup") || AButton == QLatin1String("Btn_TransToRepeater");
}

QMenu* NewMainSubMenu(QMenu* AParent, const char* AName) {
  // The parent given here owns the submenu, as addMenu alone doesn't take ownership. The object
  // name is what UpdateRecentMenu, RebuildLanguageMenu and InitStringResource later search for.
  auto* sub = new QMenu(AParent);
  sub->setObjectName(QString::fromLatin1(AName));
  sub->menuAction()->setObjectName(QString::fromLatin1(AName));
  AParent->addMenu(sub);
  return sub;
}

QMenu* NewPopup(QWidget* AOwner, const char* AName) {
  auto* menu = new QMenu(AOwner);
  menu->setObjectName(QString::fromLatin1(AName));
  return menu;
}

// " (shortcut)" for an action with a shortcut, else nothing.
QString HintSuffix(QAction* AAction) {
  // The cast gives null for a missing action as well as for a plain QAction, so both lead to an
  // empty suffix. A shortcut text of Ctrl+S becomes " (Ctrl+S)", ready to append to a caption.
  auto* across = qobject_cast<TAcrossAction*>(AAction);
  if (across == nullptr || across->ShortCut() == 0) return {};
  return QStringLiteral(" (") + across->ShortCutText() + QLatin1Char(')');
}

// The text of a recent entry: its number, two blanks up to 9 and one from 10,
// then "{ title }" for a team file or the path.
QString RecentEntryText(int ANumber, const QString& APath) {
  // Number and blanks take three characters either way: entry 3 starts with "3" and two blanks,
  // entry 10 with "10" and one.
  QString text = QString::number(ANumber) + (ANumber <= 9 ? QStringLiteral("  ") : QStringLiteral(" "));
  // Letter case doesn't matter, so a path ending in TVLT also shows its title instead of the path.
  if (APath.endsWith(QLatin1String("tvlt"), Qt::CaseInsensitive)) {
    return text + QStringLiteral("{ ") + GetTeamServices().GetFileTitleName(APath) + QStringLiteral(" }");
  }
  return text + APath;
}

}  // namespace

void TFrm_Main::CreateMainMenus() {
  // Pop_MainHot doubles as the mark that the menus are built, so a second call changes nothing. A
  // call made before the actions exist also returns, and can be repeated later.
  if (Pop_MainHot != nullptr || FActions == nullptr) return;
  // A name without an action is left out of the menu quietly. The same QAction may sit in several
  // menus, as Act_ProjectNew does, and then shares its text and enabled state among them.
  const auto add = [this](QMenu* AMenu, const char* AName) {
    if (QAction* action = FActions->Action(AName)) AMenu->addAction(action);
  };

  Pop_MainHot = NewPopup(this, "Pop_MainHot");
  add(Pop_MainHot, "Act_ProjectNew");
  add(Pop_MainHot, "Act_ProjectOpen");
  // Left empty here; UpdateRecentMenu finds it by name and fills it at the end of this method.
  QMenu* recent = NewMainSubMenu(Pop_MainHot, "Mu_OpenRecent_Hot");
  Q_UNUSED(recent);
  QMenu* personal = NewMainSubMenu(Pop_MainHot, "Mu_PersonalProjectHot");
  add(personal, "Act_ProjectNew");
  add(personal, "Act_ProjectOpen");
  QMenu* team = NewMainSubMenu(Pop_MainHot, "Mu_TeamProjectHot");
  add(team, "Act_EnterpriseNew");
  add(team, "Act_EnterpriseProjects");
  add(team, "Act_EnterpriseSync");
  add(team, "Act_EnterpriseShare");
  add(team, "Act_EnterpriseRevision");
  add(team, "Act_EnterpriseContributors");
  add(team, "Act_EnterpriseUpdateToTeamFile");
  add(team, "Act_EnterpriseHelp");
  QMenu* cloud = NewMainSubMenu(Pop_MainHot, "Mu_CloudProject_Hot");
  for (const char* name : {"Act_CloudProjectSync", "Act_CloudProjectShare", "Act_CloudProjectManage",
                           "Act_CloudProjectVersion", "Act_CloudProjectHelp"}) {
    add(cloud, name);
  }
  Pop_MainHot->addSeparator();
  for (const char* name : {"Act_ProjectSave", "Act_ProjectSaveAs", "Act_ProjectClose", "Act_ProjectHistory"}) {
    add(Pop_MainHot, name);
  }
  Pop_MainHot->addSeparator();
  QMenu* exports = NewMainSubMenu(Pop_MainHot, "Mu_Export");
  // Used for the Export submenu and again for the toolbar's Popup_Export, so an action added here
  // appears in both.
  static constexpr const char* kExportActionNames[] = {"Act_ExportImages", "Act_ExportHtml", "Act_ExportApp",
                                                       "Act_ExportTree"};
  for (const char* name : kExportActionNames) add(exports, name);
  exports->addSeparator()->setObjectName(QStringLiteral("Mu_Sp_ProjectExportMP"));
  add(exports, "Act_EnterpriseExportTVLP");
  add(Pop_MainHot, "Act_PrintCurrentPage");
  Pop_MainHot->addSeparator();
  add(Pop_MainHot, "Act_Display_Setting");
  // Also starts empty. RebuildLanguageMenu fills it and hides its entry in the main menu.
  NewMainSubMenu(Pop_MainHot, "Mu_Language");
  // Created without a text; InitStringResource finds it by its object name and sets the caption in
  // the current language.
  QAction* newWindow = Pop_MainHot->addAction(QString());
  newWindow->setObjectName(QStringLiteral("Mu_NewWindowApp"));
  // The program's own file, started directly: no shell reads the path.
  connect(newWindow, &QAction::triggered, this,
          [] { QProcess::startDetached(QCoreApplication::applicationFilePath(), QStringList()); });
  Pop_MainHot->addSeparator();
  // Shown only while nobody is logged in.
  add(Pop_MainHot, "Act_Login");
  add(Pop_MainHot, "Act_Exit");

  Pop_Help = NewPopup(this, "Pop_Help");
  for (const char* name : {"Act_Tutorial", "Act_shortCuts", "Act_Sample"}) add(Pop_Help, name);
  Pop_Help->addSeparator();
  // The second social page has no caption in the language tables: in the
  // menu it would be an empty row that nothing can click.
  for (const char* name : {"Act_Support", "Act_Blog", "Act_HomePage", "Act_FollowChat", "Act_FollowSocial1",
                           "Act_JoinCommunity"}) {
    add(Pop_Help, name);
  }
  Pop_Help->addSeparator();
  add(Pop_Help, "Act_CheckForUpdate");
  // Named so that InitStringResource can hide this separator along with the feedback action below
  // it.
  Pop_Help->addSeparator()->setObjectName(QStringLiteral("MenuItem19"));
  add(Pop_Help, "Act_UserFeedback");
  add(Pop_Help, "Act_About");
  ShowServiceNotesIn(Pop_MainHot);
  ShowServiceNotesIn(Pop_Help);

  // A project opened or closed since the last rebuild changes which languages may be chosen.
  connect(Pop_MainHot, &QMenu::aboutToShow, this, [this] { RebuildLanguageMenu(); });

  Popup_Export = NewPopup(this, "Popup_Export");
  for (const char* name : kExportActionNames) add(Popup_Export, name);

  // Buttons of the toolbar, left to right, then help at the right end.
  QWidget* toolbar = Control(QStringLiteral("Lay_Toolbar_center"));
  for (const TToolbarButtonRow& row : kToolbarButtonRows) {
    const QString name = QString::fromLatin1(row.Button);
    // A button that already exists under this name is reused, and only a missing one is created.
    auto* button = Control<TLSSpeedButton>(name);
    if (button == nullptr) button = ToolbarButton(toolbar, name, platform::TAlignLayout::Left);
    QAction* action = FActions->Action(row.Action);
    // The sync button is tied to two actions, cloud sync and team sync, so it skips the one-action
    // binding below.
    if (name == QLatin1String("Btn_SyncProject")) {
      BindSyncButton(button, action, FActions->Action("Act_EnterpriseSync"));
      continue;
    }
    if (!HasOwnEnableRule(name)) {
      BindButtonToAction(button, [action] { return action; }, {action});
      continue;
    }
    // The enabled state of these buttons is set apart from the action, so the click asks the
    // action itself at that moment. The pointer is captured by value because the loop variable
    // ends with each pass.
    button->OnClick = [action](QObject*) {
      if (action->isEnabled()) action->trigger();
    };
  }
  // The sync state button needs its host, made just above.
  if (!IsViewerMode()) InitSyncManager();
  // Created after the loop, so it comes after the table's buttons. It opens a menu instead of
  // running an action, which is why it has no row there.
  auto* exportButton = ToolbarButton(toolbar, QStringLiteral("Btn_Export"), platform::TAlignLayout::Left);
  exportButton->OnClick = [this, exportButton](QObject*) { PopupUnderButton(exportButton, Popup_Export); };
  // Help and the avatar stay reachable without a project, beside the editing toolbar.
  auto* helpButton =
      ToolbarButton(Control(QStringLiteral("Rect_Toolbar")), QStringLiteral("Btn_Help"), platform::TAlignLayout::Right);
  helpButton->OnClick = [this, helpButton](QObject*) { PopupUnderButton(helpButton, Pop_Help); };

  CreateUserAvatar();
  // Has to follow the creation of menus, buttons and avatar: it looks most of them up by name and
  // passes over the ones it doesn't find, which would then stay without caption or hint.
  InitStringResource();
  UpdateRecentMenu();
}

// Brings a window that was maximised before minimising back as maximised. Minimising stores the
// old state, say Maximized; if the restore then arrives without Maximized, the window is maximised
// again. A window that was normal stores no such flag and comes back normal.
void TFrm_Main::KeepMaximisedAcrossMinimise(QEvent* AEvent) {
  if (AEvent->type() != QEvent::WindowStateChange) return;
  const Qt::WindowStates old = static_cast<QWindowStateChangeEvent*>(AEvent)->oldState();
  if (windowState() & Qt::WindowMinimized) {
    FOldWindowState = old;
  } else if ((old & Qt::WindowMinimized) && (FOldWindowState & Qt::WindowMaximized) &&
             !(windowState() & Qt::WindowMaximized)) {
    // Cleared first because setWindowState can send another state change into this handler before
    // it returns.
    FOldWindowState = {};
    setWindowState(Qt::WindowMaximized);
  }
}

bool TFrm_Main::GetRecentMemuEnable() const {
  const THistoryProjectManager& history = GetHistoryProjectManager();
  const QStringList& list = history.HistoryList();
  if (list.isEmpty()) return false;
  // A single entry that is the open project would be skipped by UpdateRecentMenu, leaving nothing
  // to open. With two or more entries the menu is enabled without checking that their files still
  // exist.
  if (list.size() == 1) return list.front() != history.CurrentProjectFileName();
  return true;
}

void TFrm_Main::UpdateRecentMenu() {
  auto* recent = Pop_MainHot != nullptr ? Pop_MainHot->findChild<QMenu*>(QStringLiteral("Mu_OpenRecent_Hot")) : nullptr;
  if (recent == nullptr) return;
  // Deletes the entries this menu created, together with their click connections, so repeated
  // calls don't pile up items.
  recent->clear();
  recent->menuAction()->setEnabled(GetRecentMemuEnable());
  QAction* cleanAll = FActions->Action("Act_CleanRecent");
  try {
    const THistoryProjectManager& history = GetHistoryProjectManager();
    int number = 0;
    for (const QString& path : history.HistoryList()) {
      // Skipped paths don't use up a number. With a missing file, the open project and two others
      // in the list, the two others are shown as 1 and 2.
      if (!QFileInfo::exists(path) || path == history.CurrentProjectFileName()) continue;
      QAction* item = recent->addAction(RecentEntryText(++number, path));
      // The click reads the path from here, because the visible text carries a number and, for
      // team files, a title in place of the path.
      item->setProperty("TagString", path);
      connect(item, &QAction::triggered, this, [this, item] { OnMenuItem_Recent_Click(item); });
    }
    recent->addSeparator();
    recent->addAction(cleanAll);
  } catch (const std::exception&) {
    // Drops a half-filled list after a failure, so the menu holds just the clean command.
    recent->clear();
    recent->addAction(cleanAll);
  }
}

void TFrm_Main::OnMenuItem_Recent_Click(QAction* AItem) {
  if (AItem == nullptr) return;
  // Copied out now, since the item may be deleted by a menu rebuild before the deferred call runs.
  const QString path = AItem->property("TagString").toString();
  // Checked again because the file may have gone since the menu was filled.
  if (!QFileInfo::exists(path)) return;
  // The opening starts after the menu has closed and the click has returned.
  QPointer<TFrm_Main> self(this);
  CallBySyncThread([self, path] {
    // The pointer turns null if the form is destroyed while the call waits, and the opening is
    // then dropped.
    if (self != nullptr) self->DoOpenProjectFromFile(path, true);
  });
}

void TFrm_Main::RebuildLanguageMenu() {
  auto* language = Pop_MainHot != nullptr ? Pop_MainHot->findChild<QMenu*>(QStringLiteral("Mu_Language")) : nullptr;
  if (language == nullptr) return;
  language->clear();
  // Painting is held back while the items are replaced and switched on again after the loop, so a
  // return added in between must restore it.
  language->setUpdatesEnabled(false);
  const TLanguageManager& languages = GetLanguageManager();
  for (const TFeskLanguageID& id : languages.ApplyLanugageList()) {
    QAction* item = language->addAction(id.LangDisplay);
    item->setProperty("TagString", id.LangKey);
    item->setCheckable(true);
    item->setChecked(id.LangKey == languages.CurrentLanguageID().LangKey);
    // A language can be chosen only while no project is open. The flag is fixed when the item is
    // made, which is why the menu is rebuilt each time the main menu is about to show.
    item->setEnabled(FProjectManager == nullptr);
    const QString key = id.LangKey;
    connect(item, &QAction::triggered, this, [key] {
      // Put off until the click has returned: rebuilding this menu deletes its items, and a switch
      // made inside the click could delete the one still sending its signal. The key is captured
      // by value, so it doesn't depend on the item or the language list.
      CallBySyncThread([key] { GetLanguageManager().SwitchLanguage(key); });
    });
  }
  language->setUpdatesEnabled(true);
  // The main menu never offers the language submenu.
  language->menuAction()->setVisible(false);
}

// Sets the texts again for the current language and can be run repeatedly. Apart from the actions,
// which it needs, each part is tested for null, so it also works while some of the window is not
// yet built.
void TFrm_Main::InitStringResource() {
  if (FActions == nullptr) return;
  // Comes before InitHints, because the hint of Btn_TransToRepeater is read from its action's
  // caption.
  FActions->ApplyCaptions();
  FActions->SetRuleVisible(MainActionIndex("Act_UserFeedback"), false);
  const TFeskMessageStrs& texts = MessageStrs();
  if (Pop_Help != nullptr) {
    if (auto* separator = Pop_Help->findChild<QAction*>(QStringLiteral("MenuItem19"))) separator->setVisible(false);
  }
  if (Pop_MainHot != nullptr) {
    for (const TMainSubMenuRow& row : kMainSubMenuRows) {
      if (auto* sub = Pop_MainHot->findChild<QMenu*>(QString::fromLatin1(row.Name))) sub->setTitle(texts[row.Caption]);
    }
    if (auto* item = Pop_MainHot->findChild<QAction*>(QStringLiteral("Mu_NewWindowApp"))) {
      item->setText(texts[M::msgMainNewWindow]);
    }
  }
  // A library search that finds nothing says so.
  if (Edt_SearchCom != nullptr) Edt_SearchCom->SetNoMatchText(texts[M::msgCloudNoSearchedProject].trimmed());
  InitHints();
  RebuildLanguageMenu();
  if (FOutlineTreeView != nullptr) FOutlineTreeView->ResetStringResource();
  if (FLibsButtonBar != nullptr) FLibsButtonBar->ResetString();
  if (FOutlineSizer != nullptr) FOutlineSizer->ApplyStored();
}

void TFrm_Main::InitHints() {
  THintManager& hints = GetHintManager();
  InitWindowHints(hints);
  const TFeskMessageStrs& texts = MessageStrs();
  const auto hint = [&](const char* AName, const QString& AText) {
    // A control that isn't in the window is skipped, so the list below may name more controls than
    // exist.
    if (QWidget* control = Control(QString::fromLatin1(AName))) hints.SetHint(control, AText);
  };
  hint("Btn_Setting", texts[M::msgOption]);
  InitToolbarHints();
  // InitToolbarHints has just set this hint too, with the shortcut of Act_Run. This later call
  // uses Act_Preview, the action the button is bound to, so the order of the two matters.
  hint("Btn_Run", texts[M::msgPreview] + HintSuffix(FActions->Action("Act_Preview")));
  hint("Btn_QRCode", texts[M::msgMobilePreview]);
  // The button inside it takes the pointer, so it carries the same hint.
  hint("Btn_QRCodeRun", texts[M::msgMobilePreview]);
  // The text follows FIsFullScreen as it is now, so the hints must be set again after the mode
  // changes.
  hint("Btn_FullScreen", texts[FIsFullScreen ? M::msgExitFullscreen : M::msgFullscreen] +
                             HintSuffix(FActions->Action("Act_FullScreen")));
  hint("Btn_ProjectClose", texts[M::msgMainCloseProject] + HintSuffix(FActions->Action("Act_ProjectClose")));
  hint("Btn_ShowComLinksFlag", texts[M::msgMainToggleShowLinkFlag]);
  hint("Btn_ShowEditGroupBackground", texts[M::msgMainToggleShowOutsideCom]);
  hint("Btn_ExportFlowChart", texts[M::msgFlowChartTitle]);
  hint("Btn_Design", texts[M::msgDesignSystem]);
  hint("Btn_DesignHelper", texts[M::msgDesignSystemAbout]);
}

void TFrm_Main::InitToolbarHints() {
  const TFeskMessageStrs& texts = MessageStrs();
  // A button off for want of a service keeps saying so after its hint.
  const auto hint = [&](const char* AName, const QString& AText) {
    if (QWidget* control = Control(QString::fromLatin1(AName))) SetHintKeepingNote(control, AText);
  };
  const auto suffix = [this](const char* AAction) { return HintSuffix(FActions->Action(AAction)); };
  hint("Btn_Run", texts[M::msgPreview] + suffix("Act_Run"));
  hint("Btn_Save", texts[M::msgSave] + suffix("Act_ProjectSave"));
  hint("Btn_Undo", texts[M::msgUndo] + suffix("Act_Undo"));
  hint("Btn_Redo", texts[M::msgRedo] + suffix("Act_Redo"));
  hint("Btn_Group", texts[M::msgCombineGroup] + suffix("Act_Group"));
  // Carries the same shortcut as Btn_Group, since both buttons run Act_Group.
  hint("Btn_UnGroup", texts[M::msgUnGroup] + suffix("Act_Group"));
  hint("Btn_Export", texts[M::msgExport]);
  hint("Btn_formatPainter", texts[M::msgFormatPainter]);
  // Taken from the action and not from the message table, so the action's caption must already be
  // in the current language.
  hint("Btn_TransToRepeater", FActions->Action("Act_TranstoRepeater")->text());
  hint("Btn_AutoFit", texts[M::msgAutoFitTips]);
  hint("Btn_Enterprise", texts[M::msgEnterpriseTeamManagerHint]);
  hint("Btn_SyncProject", texts[M::msgCloudSync] + suffix("Act_CloudProjectSync"));
  hint("Btn_Help", texts[M::msgHelp]);
  SetAvatarHint();
}

}  // namespace tavlo::app
