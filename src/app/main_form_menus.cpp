// The page's context menus (components, page content, rulers, guide lines)
// with the handlers that set their items as each opens, and the window's side
// of rulers and guide lines: showing them, the guide actions and the guides'
// way into and out of the page documents.

#include <QAction>
#include <QGraphicsView>
#include <QMenu>
#include <algorithm>

#include "app/dialogs/com_fragment.h"
#include "app/main_actions.h"
#include "app/main_form.h"
#include "app/main_facade.h"
#include "app/main_manager.h"
#include "app/service_notes.h"
#include "components/base/auto_fill_texter.h"
#include "components/base/fesk_factory.h"
#include "components/base/fesk_group.h"
#include "components/basic/text_kinds.h"
#include "core/page_worker_interfaces.h"
#include "document/page_document.h"
#include "document/project_displays.h"
#include "document/project_manager.h"
#include "document/page_tree.h"
#include "editor/guide_lines.h"
#include "editor/page_rulers.h"
#include "editor/page_work_container.h"
#include "editor/page_work_scroll_area.h"
#include "editor/page_worker.h"
#include "editor/page_worker_content.h"
#include "foundation/app_option.h"
#include "foundation/message_strs.h"
#include "toolkit/alert.h"
#include "team/service_missing.h"

namespace tavlo::app {

namespace {

// A submenu that carries a design name, shown only while one of its items is.
QMenu* AddSubMenu(QMenu* parent, const QString& name, const QString& caption) {
  // The parent passed here is what frees the submenu, since addMenu does not take ownership of it.
  auto* sub = new QMenu(caption, parent);
  sub->setObjectName(name);
  // Menu and entry share one name: the popup handlers find the submenu by its type and name, then
  // reach its entry through menuAction.
  sub->menuAction()->setObjectName(name);
  parent->addMenu(sub);
  return sub;
}

}  // namespace

// Builds the four menus once: Pop_coms doubles as the mark that they exist. Without an action list
// it returns with nothing made, so a later call can still build them. Most entries are the shared
// actions themselves and follow their state; the submenus and the fragment entries belong to their
// menu and are set or checked by the handlers below.
void TFrm_Main::CreatePageMenus() {
  if (Pop_coms != nullptr || FActions == nullptr) return;
  const auto add = [this](QMenu* menu, const char* name) {
    // A name the action list does not know adds no entry, so a menu may come out shorter than its
    // list of names.
    if (QAction* action = FActions->Action(name)) menu->addAction(action);
  };
  const TFeskMessageStrs& texts = MessageStrs();
  using M = TFeskMessageID;

  // The component menu: the selection and arrangement commands, then the
  // conversion, picture, master and fragment commands, in the action table's order.
  Pop_coms = new QMenu(this);
  Pop_coms->setObjectName(QStringLiteral("Pop_coms"));
  QMenu* autoFill = AddSubMenu(Pop_coms, QStringLiteral("Mu_AutoFill"), texts[M::msgAutoFill]);
  // A new sample paragraph or an empty text for the one selected text area, as one undo step.
  for (const auto& [name, caption] : {std::pair{"Mu_AutoFillAgain", M::msgFillAlign}, {"Mu_AutoFIllClear", M::msgClear}}) {
    // Created by the submenu and owned by it, unlike the shared actions that add puts in.
    QAction* item = autoFill->addAction(texts[caption]);
    item->setObjectName(QString::fromLatin1(name));
    // Copied into the handler as a flag, because the loop's own values are gone when the item is
    // triggered.
    const bool clear = caption == M::msgClear;
    connect(item, &QAction::triggered, this, [this, clear] {
      // The selection is looked up at the click, not when the menu is built, as the menu outlives
      // many selections.
      TFeskGroup* active = FPageWorker != nullptr ? FPageWorker->GetActiveGroup() : nullptr;
      // The size test must come before front(), which needs a list that is not empty.
      if (active == nullptr || active->SelItems().size() != 1) return;
      auto* area = dynamic_cast<TFeskTextArea*>(active->SelItems().front());
      if (area == nullptr) return;
      TMainManager(*this).ApplyPropertyValueChange({area}, area->GetFitPropName(), true, nullptr, nullptr,
                                                   clear ? QString() : TFeskAutoFillTexter::MakeText());
    });
  }
  // The separator is named so that OnPop_comsPopupProc can hide it along with the auto-fill
  // submenu; unnamed, it would stay as a stray line at the top.
  Pop_coms->addSeparator()->setObjectName(QStringLiteral("Mu_Sp_AddtoLib"));
  for (const char* name : {"Act_DeleteCom", "Act_CopyCom", "Act_CutCom", "Act_PasteCom", "Act_PasteStyle",
                           "Act_CloneCom", "Act_SelAllCom", "Act_LockCom", "Act_UnlockAllComs", "Act_LockComSizeSwitch"}) {
    add(Pop_coms, name);
  }
  Pop_coms->addSeparator();
  add(Pop_coms, "Act_BringToFront");
  add(Pop_coms, "Act_SendToBack");
  // Mu_UpLayer and Mu_DownLayer carry the one-step z-order actions.
  add(Pop_coms, "Act_MoveUpLayer");
  add(Pop_coms, "Act_MoveDownLayer");
  Pop_coms->addSeparator();
  for (const char* name : {"Act_AddComToUserlib", "Act_CopyComToBitmap", "Act_SaveAsComsToImage",
                           "Act_TranstoPopupPanel", "Act_TransToImg", "Act_TranstoRepeater", "Act_CropImage",
                           "Act_BreakImage"}) {
    add(Pop_coms, name);
  }
  QMenu* fit = AddSubMenu(Pop_coms, QStringLiteral("Mu_Sp_ImageComFit"), texts[M::msgComImageAutoFit]);
  for (const char* name : {"Act_ImageComFitToWidth", "Act_ImageComFitToHeight", "Act_ImageComFitToActualSize"}) {
    add(fit, name);
  }
  for (const char* name : {"Act_ImageComInsertPicture", "Act_Master", "Act_UnMaster", "Act_Remark"}) add(Pop_coms, name);
  Pop_coms->addSeparator();
  // The fragment items read their own texts.
  QAction* importItem = Pop_coms->addAction(texts[M::msgFragmentImportControl]);
  importItem->setObjectName(QStringLiteral("Mu_AddFromFragment1"));
  connect(importItem, &QAction::triggered, this, [this] { ImportFragmentAtMenuPoint(); });
  QAction* exportItem = Pop_coms->addAction(texts[M::msgFragmentExportControl]);
  exportItem->setObjectName(QStringLiteral("Mu_AddToFragment1"));
  // The entry has its own caption, so it is a separate item that fires the shared export action
  // instead of being that action.
  connect(exportItem, &QAction::triggered, FActions->Action("Act_ExportControlFragment"), &QAction::trigger);
  // aboutToShow comes before the menu is displayed, so what the handler shows or hides already
  // counts for this opening.
  connect(Pop_coms, &QMenu::aboutToShow, this, [this] { OnPop_comsPopupProc(); });
  ShowServiceNotesIn(Pop_coms);

  // The page-content menu.
  Pop_WorkPageContent = new QMenu(this);
  Pop_WorkPageContent->setObjectName(QStringLiteral("Pop_WorkPageContent"));
  for (const char* name : {"Act_PasteComFromMousePoint", "Act_PasteStyle", "Act_SelAllCom", "Act_UnLockCom",
                           "Act_UnlockAllComs"}) {
    add(Pop_WorkPageContent, name);
  }
  Pop_WorkPageContent->addSeparator();
  QAction* importHere = Pop_WorkPageContent->addAction(texts[M::msgFragmentImportControl]);
  importHere->setObjectName(QStringLiteral("Mu_AddFromFragment2"));
  // Same handler as the component menu's import entry. Both menus store their opening point in
  // FComPopupMenuMousePos, so it need not know which one was used.
  connect(importHere, &QAction::triggered, this, [this] { ImportFragmentAtMenuPoint(); });
  connect(Pop_WorkPageContent, &QMenu::aboutToShow, this, [this] { Pop_WorkPageContentPopup(); });

  // The rulers' menu: the unit.
  Pop_Ruler = new QMenu(this);
  Pop_Ruler->setObjectName(QStringLiteral("Pop_Ruler"));
  add(Pop_Ruler, "Act_RulerModePixel");
  add(Pop_Ruler, "Act_RulerModePercent");

  // The guide-line menu.
  Pop_GuideLine = new QMenu(this);
  Pop_GuideLine->setObjectName(QStringLiteral("Pop_GuideLine"));
  add(Pop_GuideLine, "Act_LockGuideLine");
  add(Pop_GuideLine, "Act_DeleteGuideline");
  add(Pop_GuideLine, "Act_DeleteAllGuidelines");
  connect(Pop_GuideLine, &QMenu::aboutToShow, this, [this] { Pop_GuideLinePopup(); });

  // Inside the run-once part, so each handler is bound a single time, and after the test above
  // that the action list exists.
  BindPageMenuActions();
}

// Ties the handler names used by the action list to code of this window. FActions must be set: it
// is dereferenced without a test, which CreatePageMenus has made before calling.
void TFrm_Main::BindPageMenuActions() {
  TMainActions& actions = *FActions;
  const auto bind = [&actions](const char* handler, std::function<void()> run) {
    actions.Bind(QString::fromLatin1(handler), std::move(run));
  };
  bind("Act_PasteComFromMousePointExecute", [this] {
    TFeskPageWorker* worker = FFeskPageWorker;
    if (worker == nullptr || worker->GetActiveGroup() == nullptr) return;
    // The stored point is in screen coordinates. It goes to the viewport, the scene and the page
    // content in turn, and the active group's offset is then taken off. A content point of (300,
    // 200) with an offset of (100, 50) pastes at (200, 150).
    QGraphicsView* view = worker->ScrollArea()->View();
    const QPointF scene = view->mapToScene(view->viewport()->mapFromGlobal(FComPopupMenuMousePos));
    const QPointF point = worker->Content()->mapFromScene(scene) - worker->GetActiveGroup()->PosOffset();
    TMainManager(*this).PasteComponents(point);
  });
  bind("Act_UnLockComExecute", [this] {
    // FLockComInCurrentPos is found by Pop_WorkPageContentPopup as its menu opens; with no locked
    // component under the pointer it is null and nothing is unlocked.
    if (FPageWorker == nullptr || FLockComInCurrentPos == nullptr) return;
    if (TFeskGroup* active = FPageWorker->GetActiveGroup()) active->UnLockCom(FLockComInCurrentPos, true);
    FPageWorker->SetCurrentPageIsModified(true);
  });
  bind("Act_ShowGuideLinesExecute", [this] {
    // Toggles from what the container shows now, not from the saved option, which can differ while
    // the ruler is hidden.
    if (FPageWorkContainer != nullptr) SetShowGuideLines(!FPageWorkContainer->IsShowGuideLines());
  });
  bind("Act_ShowRulerExecute", [this] {
    if (FPageWorkContainer == nullptr) return;
    // The second argument lets the guide lines come back together with the ruler if they were last
    // shown.
    SetShowRuler(!FPageWorkContainer->IsShowRuler(), true);
    if (FFeskPageWorker != nullptr) FFeskPageWorker->HideTextInputer(1);
  });
  bind("Act_DeleteGuidelineExecute", [this] {
    if (FPageWorkContainer == nullptr) return;
    FPageWorkContainer->DeleteGuideLine();
    // Marks the page as modified and writes the remaining guides into its document; without it the
    // deletion would stay in the view alone.
    OnGuideLineValueChanged();
  });
  bind("Act_DeleteAllGuidelinesExecute", [this] {
    if (FPageWorkContainer == nullptr) return;
    TAlert::YesNo(MessageStrs()[TFeskMessageID::msgMainDeleteAllGuideLinePrompt],
                  MessageStrs()[TFeskMessageID::msgConfirm]);
    // YesNo leaves its answer in ModalResult. Any answer but yes keeps the guides.
    if (TAlert::ModalResult != modal::mrYes) return;
    FPageWorkContainer->DeleteAllGuideLines();
    OnGuideLineValueChanged();
  });
  bind("Act_LockGuideLineExecute", [this] {
    if (FPageWorkContainer == nullptr) return;
    FPageWorkContainer->LockGuideLine();
    OnGuideLineValueChanged();
  });
}

void TFrm_Main::ImportFragmentAtMenuPoint() {
  // A fragment imported from a menu lands where the menu was opened.
  if (FFeskPageWorker == nullptr || FFeskPageWorker->GetCurrentPage() == nullptr) return;
  // The menu entries that lead here are not the import action, so its state has to be tested by
  // hand; otherwise they would import while the action is disabled or the list suspended.
  if (FActions->Suspended() || !FActions->Action("Act_ImportControlFragment")->isEnabled()) return;
  TComFragment fragment;
  fragment.SetPageWorker(FFeskPageWorker);
  fragment.ImportFragment(FComPopupMenuMousePos);
}

// Connects the menus, the lock request and the guide-line events to the page worker and its
// container. The menus have to exist before the setters below hand them out, hence CreatePageMenus
// first.
void TFrm_Main::BindPageWorkerMenus() {
  TFeskPageWorker* worker = FFeskPageWorker;
  if (worker == nullptr) return;
  // The menus need the action list, which the window makes after its layout.
  CreatePageMenus();
  FPageWorkContainer->ScrollArea()->SetPopupMenu(Pop_WorkPageContent);
  FPageWorkContainer->SetRulerPopupMenu(Pop_Ruler);
  FPageWorkContainer->SetGuideLinePopupMenu(Pop_GuideLine);
  // The lock layer's link asks the project for the page's lock through the
  // facade, which first tells a never synchronised project to synchronise; a
  // display that cannot lock answers no and nothing happens.
  FPageWorkContainer->ScrollArea()->OnLockPageRequest = [this](TFeskPageWorkScrollArea*) {
    if (TellLockNeedsService()) return;
    // Fetched at each request, so the display used is the one of the project open at that moment.
    IProjectDisplay* display = FProjectManager != nullptr ? FProjectManager->Display() : nullptr;
    if (display != nullptr && display->CanExecuteAction(TProjectAction::paLockPage)) {
      GetMain().ProjectAction().LockEditorCurrentPage();
    }
  };
  worker->SetPageContentPopupMenu(Pop_WorkPageContent);
  worker->SetComPopupMenu(Pop_coms);
  if (TFeskGroup* active = worker->GetActiveGroup()) active->SetGroupPopupMenu(Pop_WorkPageContent);
  FPageWorkContainer->SetGuideLineColor(GetAppOption().Worker().GuideLineColor);
  FPageWorkContainer->OnGuideLineValueChanged = [this](TGuideLineButton*, float) { OnGuideLineValueChanged(); };
  // The guides of the page being left go into it before another is loaded.
  auto before = worker->OnBeforePageLoad;
  // The earlier handler is copied and called first, so installing this one does not cut off
  // whoever listened before.
  worker->OnBeforePageLoad = [this, before](QObject* sender, TFeskPage* page) {
    if (before) before(sender, page);
    // The order matters: SaveGuideLines reads the guides from the container and accepts only the
    // page in FGuideLinesPage. Emptying the container first would store an empty list, and
    // clearing the page first would store nothing.
    SaveGuideLines();
    if (FPageWorkContainer != nullptr) FPageWorkContainer->DeleteAllGuideLines();
    // Until LoadGuideLines names the next page, SaveGuideLines writes nothing, so the emptied
    // container cannot overwrite the guides that page has stored.
    FGuideLinesPage = nullptr;
  };
}

// Prepares the component menu at each opening. The action list is updated first, so that the fit
// submenu's test further down reads the visibility its items have now.
void TFrm_Main::OnPop_comsPopupProc() {
  ActionListUpdate();
  // Kept for the fragment import, which runs after the menu has closed.
  if (FPageWorkContainer != nullptr) FComPopupMenuMousePos = FPageWorkContainer->ScrollArea()->PopupScreenPos();
  TFeskGroup* active = FPageWorker != nullptr ? FPageWorker->GetActiveGroup() : nullptr;
  const int selected = active != nullptr ? static_cast<int>(active->SelItems().size()) : 0;
  // Without an active group the count is 0, so active is not dereferenced when it is null.
  const bool textArea = selected == 1 && dynamic_cast<TFeskTextArea*>(active->SelItems().front()) != nullptr;
  // The entry is hidden through menuAction; setVisible on the submenu itself would act on its
  // popup window.
  if (auto* autoFill = Pop_coms->findChild<QMenu*>(QStringLiteral("Mu_AutoFill"))) autoFill->menuAction()->setVisible(textArea);
  for (QAction* item : Pop_coms->actions()) {
    if (item->objectName() == QLatin1String("Mu_Sp_AddtoLib")) item->setVisible(textArea);
  }
  FActions->SetRuleVisible(FActions->IndexOf(FActions->Action("Act_Remark")), selected == 1);
  // The fit submenu shows while its items do.
  if (auto* fit = Pop_coms->findChild<QMenu*>(QStringLiteral("Mu_Sp_ImageComFit"))) {
    const QList<QAction*> items = fit->actions();
    // One visible item is enough to show the submenu; with all three hidden, or with no items,
    // any_of gives false and the entry goes too.
    fit->menuAction()->setVisible(std::any_of(items.begin(), items.end(), [](QAction* a) { return a->isVisible(); }));
  }
  UpdateMasterActionEnabled();
}

void TFrm_Main::UpdateMasterActionEnabled() {
  QAction* master = FActions != nullptr ? FActions->Action("Act_Master") : nullptr;
  TFeskGroup* active = FPageWorker != nullptr ? FPageWorker->GetActiveGroup() : nullptr;
  // With nothing selected the action keeps the state it had; this method decides only for a real
  // selection.
  if (master == nullptr || active == nullptr || active->SelItems().isEmpty()) return;
  // Everything must agree: the active group is the root, and each selected component can become a
  // master. If the second of three refuses, the result stays false and the third is not asked.
  bool can = active->IsRootGroup();
  for (TFeskComponent* com : active->SelItems()) can = can && TFeskFactory::CanTranstlateToMaster(com);
  master->setEnabled(can);
}

void TFrm_Main::Pop_WorkPageContentPopup() {
  ActionListUpdate();
  // Cleared before the search, so a component found at an earlier opening cannot be unlocked from
  // this one.
  FLockComInCurrentPos = nullptr;
  if (FPageWorkContainer != nullptr) FComPopupMenuMousePos = FPageWorkContainer->ScrollArea()->PopupScreenPos();
  TFeskPageWorker* worker = FFeskPageWorker;
  TFeskGroup* active = worker != nullptr ? worker->GetActiveGroup() : nullptr;
  if (active != nullptr) {
    QGraphicsView* view = worker->ScrollArea()->View();
    const QPointF scene = view->mapToScene(view->viewport()->mapFromGlobal(FComPopupMenuMousePos));
    // The search takes the group's own coordinates, so the scene point is mapped once more.
    FLockComInCurrentPos = active->FindLockedComByPoint(active->mapFromScene(scene));
  }
  FActions->SetRuleVisible(FActions->IndexOf(FActions->Action("Act_UnLockCom")), FLockComInCurrentPos != nullptr);
}

void TFrm_Main::Pop_GuideLinePopup() {
  if (FPageWorkContainer == nullptr || FActions == nullptr) return;
  TGuideLineButton* current = FPageWorkContainer->CurrentGuidelineButton();
  // With no current guide the caption stays as it was.
  if (current == nullptr) return;
  FActions->Action("Act_LockGuideLine")
      ->setText(MessageStrs()[current->IsLocked() ? TFeskMessageID::msgMainUnlockGuideLine
                                                  : TFeskMessageID::msgMainLockGuideLine]);
}

// Rulers and guide lines

void TFrm_Main::UpdateGuideCaptions() {
  // Each caption names what the next click does, not the present state: while the guides show, it
  // offers to hide them.
  if (FActions == nullptr || FPageWorkContainer == nullptr) return;
  const TFeskMessageStrs& texts = MessageStrs();
  FActions->Action("Act_ShowGuideLines")
      ->setText(texts[FPageWorkContainer->IsShowGuideLines() ? TFeskMessageID::msgMainHideAllGuideLine
                                                             : TFeskMessageID::msgMainDisplayGuideLines]);
  FActions->Action("Act_ShowRuler")
      ->setText(texts[FPageWorkContainer->IsShowRuler() ? TFeskMessageID::msgMainHideRuler
                                                        : TFeskMessageID::msgMainDisplayRuler]);
}

void TFrm_Main::SetShowGuideLines(bool AValue) {
  if (FPageWorkContainer == nullptr || FFeskPageWorker == nullptr) return;
  FPageWorkContainer->SetIsShowGuideLines(AValue);
  TWorkerData& settings = GetAppOption().Worker();
  // The old setting is saved before the new one replaces it. Hiding guides that were set to show
  // leaves IsLastShowGuideLines true and IsShowGuideLines false.
  settings.IsLastShowGuideLines = settings.IsShowGuideLines;
  settings.IsShowGuideLines = AValue;
  // Showing guides brings up a hidden ruler. Restoring is off because the guides have just been
  // shown above.
  if (AValue && !FPageWorkContainer->IsShowRuler()) SetShowRuler(true, false);
  UpdateGuideCaptions();
}

// Shows or hides the ruler with the guides depending on it. It does not call SetShowGuideLines, so
// the two methods cannot call each other in a circle.
void TFrm_Main::SetShowRuler(bool AShow, bool AIsRestoreGuideLines) {
  if (FPageWorkContainer == nullptr || FFeskPageWorker == nullptr) return;
  TWorkerData& settings = GetAppOption().Worker();
  const bool lastShown = settings.IsLastShowGuideLines;
  FPageWorkContainer->SetIsShowRuler(AShow);
  if (AShow) {
    if (AIsRestoreGuideLines && lastShown) FPageWorkContainer->SetIsShowGuideLines(true);
  } else {
    // Hides the guides in the container alone; IsShowGuideLines is not written here, and
    // LoadGuideLines still goes by it.
    FPageWorkContainer->SetIsShowGuideLines(false);
  }
  settings.IsShowRuler = AShow;
  UpdateGuideCaptions();
}

// Copies the guides on screen into the current page's document. It runs after each guide change
// and once more before another page is loaded.
void TFrm_Main::SaveGuideLines() {
  TFeskPageWorker* worker = FFeskPageWorker;
  if (worker == nullptr || FPageWorkContainer == nullptr) return;
  TFeskPage* page = worker->GetCurrentPage();
  // Only the page whose guides are shown: another keeps what it stores.
  if (page == nullptr || page != FGuideLinesPage || page->GetPageDocument() == nullptr) return;
  const QList<TGuideLineValue> list = FPageWorkContainer->GuideLineOffsets();
  page->GetPageDocument()->SetGuideLineValueList(&list);
}

void TFrm_Main::LoadGuideLines() {
  TFeskPageWorker* worker = FFeskPageWorker;
  if (worker == nullptr || FPageWorkContainer == nullptr) return;
  TFeskPage* page = worker->GetCurrentPage();
  if (page == nullptr || page->GetPageDocument() == nullptr) return;
  // Done after the tests, so a page without a document leaves the container untouched. A page with
  // no stored list ends up without guides and does not inherit those of the page before.
  FPageWorkContainer->DeleteAllGuideLines();
  if (std::unique_ptr<QList<TGuideLineValue>> stored = page->GetPageDocument()->GetGuideLineValueList()) {
    FPageWorkContainer->LoadGuideLines(*stored);
  }
  // From here on SaveGuideLines accepts this page, as the container now holds its guides.
  FGuideLinesPage = page;
  // Whether guides show is a setting of the application, not of the page; only their values come
  // from the document.
  FPageWorkContainer->SetIsShowGuideLines(GetAppOption().Worker().IsShowGuideLines);
  UpdateGuideCaptions();
}

// Common end of each guide change, whether dragged, deleted or locked: the page counts as modified
// and its document gets the new list at once.
void TFrm_Main::OnGuideLineValueChanged() {
  TFeskPageWorker* worker = FFeskPageWorker;
  if (worker == nullptr || worker->GetCurrentPage() == nullptr || FPageWorkContainer == nullptr) return;
  worker->SetCurrentPageIsModified(true);
  SaveGuideLines();
  TWorkerData& settings = GetAppOption().Worker();
  // Both settings take the present state, so a later hiding and showing of the ruler brings back
  // what is visible now.
  settings.IsLastShowGuideLines = FPageWorkContainer->IsShowGuideLines();
  settings.IsShowGuideLines = FPageWorkContainer->IsShowGuideLines();
  UpdateGuideCaptions();
}

}  // namespace tavlo::app
