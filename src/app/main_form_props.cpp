// The property side panel in the main window: its creation, the editor's
// reports that load it, and the handlers of its property and page-link events.

#include <QAction>
#include <QGraphicsView>
#include <QLineEdit>
#include <algorithm>

#include "app/main_actions.h"
#include "app/main_form.h"
#include "app/main_manager.h"
#include "app/panels/page_link_panel.h"
#include "app/panels/project_tree.h"
#include "app/panels/prop_panel_container.h"
#include "app/dialogs/create_page_with_link_dialog.h"
#include "components/base/fesk_component.h"
#include "components/base/fesk_group.h"
#include "components/base/fesk_root_group.h"
#include "components/containers/content_panel.h"
#include "core/page_links.h"
#include "core/undo_object.h"
#include "document/com_link_sources.h"
#include "document/fesk_document.h"
#include "document/page_tree.h"
#include "document/project_manager.h"
#include "editor/overlays/link_drag_button_bar.h"
#include "editor/overlays/select_frame.h"
#include "editor/page_routines.h"
#include "editor/page_work_container.h"
#include "editor/page_work_scroll_area.h"
#include "editor/page_worker.h"
#include "foundation/app_option.h"
#include "foundation/message_strs.h"
#include "foundation/sys_utils.h"
#include "interactions/ani_selector.h"
#include "toolkit/alert.h"
#include "toolkit/across_action.h"
#include "toolkit/check_box.h"
#include "toolkit/dialog_form.h"
#include "toolkit/main_form.h"
#include "platform/align_layout.h"
#include "properties/prop_state_manager.h"
#include "properties/property_value_builder.h"

namespace tavlo::app {

namespace {

// Name under which link changes travel. ApplyPropertyValueChange compares with it to tell a link
// change from other properties, and the undo value carries the same name.
const QString kLinkContent = QStringLiteral("LinkContent");

// The undo value of a link change: the component's links as they were.
IUndoValuePtr LinkUndoValue(TFeskComponent* ACom) {
  // The links are kept as XML text, so later edits of the link objects do not reach the undo
  // value. Callers must therefore ask for it before they alter a link.
  auto undo = std::make_shared<TUndoValueImpl>(kLinkContent);
  undo->AddValue(ACom->GetLinkListXMLStr());
  return undo;
}

}  // namespace

// --- the window ---------------------------------------------------------------

void TFrm_Main::BindPropertyPanelActions() {}

TFeskPropPanelContainer* TFrm_Main::PropPanelContainer() const { return FPropPanelContainer; }

void TFrm_Main::PropPanelLanguageChanged() {
  if (FPropPanelContainer != nullptr) FPropPanelContainer->NotifyLanguageChanged();
}

void TFrm_Main::CreatePropPanelContainer() {
  // Needs the layout the panel sits in, and builds the panel once: a second call returns here and
  // leaves the existing handlers in place.
  if (FPropLayout == nullptr || FPropPanelContainer != nullptr) return;
  FPropPanelContainer = new TFeskPropPanelContainer(FPropLayout);
  platform::SetControlAlign(FPropPanelContainer, platform::TAlignLayout::Client);
  FPropPanelContainer->SetOnPropertyValueChangeEvents(
      [this](QObject* sender, const QString& name, const QVariant& value, TFeskComState* state, IUndoValuePtr undo,
             bool isUpdateSelection) {
        // The changed components are those of the builder that sent the event. With another sender
        // the list stays empty, and ApplyPropertyValueChange returns without doing anything.
        auto* builder = qobject_cast<TPropertyValueBuidler*>(sender);
        const QList<TFeskComponent*> list = builder != nullptr ? builder->ComList() : QList<TFeskComponent*>();
        TMainManager(*this).ApplyPropertyValueChange(list, name, isUpdateSelection, undo, state, value);
      });
  TPageLinkPanel* links = FPropPanelContainer->PageLinkPanel();
  // The link handlers build a short-lived TMainManager around the window for each event, so
  // nothing may hold on to that manager once the call is over.
  links->FOnTargetLinkSelected = [this](QObject*, __TFeskLink* link, TFeskPage* page) {
    TMainManager(*this).OnTargetLinkSelected(link, page);
  };
  links->FOnCreateGoBackLink = [this](QObject*, TFeskComponent* com, __TFeskLink* link) {
    TMainManager(*this).OnCreateGoBackLink(com, link);
  };
  links->FOnCreateNewPageFromLink = [this](QObject*, const QString& comID, __TFeskLink* link) {
    TMainManager(*this).OnPageLinkPanelCreatePageWithLink(comID, link);
  };
  links->FOnSkipToTargetPage = [this](QObject*, const QString& comID, const QString& pageID) {
    TMainManager(*this).OnSkipToTargetPage(comID, pageID);
  };
  links->FOnShowTargetPageThumb = [this](QObject*, __TFeskLink* link, QPoint globalPos, bool show) {
    TMainManager manager(*this);
    // The position is worked out only for showing; hiding ignores it.
    manager.OnShowTargetPageThumb(link, show ? manager.TargetThumbPoint(globalPos) : QPointF(), show);
  };
  links->FOnAniSelectedChange = [this](TAniSelector*, TAniSelectorItem* item) {
    if (item != nullptr) TMainManager(*this).OnAniSelectedChange(item->AniType());
  };
  FPropPanelContainer->SetOnPagePropApplyChange(
      [this](QObject*, const TPageProperties& option, TPageProps props, bool all, bool& success) {
        OnPagePropApplyChange(option, props, all, success);
      });
  // May still be null when the panel is made before a project is open; BindPropertyPanelEvents
  // passes the current manager again along with the page worker.
  FPropPanelContainer->SetProjectManager(FProjectManager);
  FPropPanelContainer->HideSelf();
}

void TFrm_Main::BindPropertyPanelEvents() {
  TFeskPageWorker* worker = FFeskPageWorker;
  // Has to run again for a new page worker, since the handlers are set on the worker itself. The
  // panel part is left out without a panel, but the worker's handlers are still set and look for
  // the panel when they are called.
  if (worker == nullptr) return;
  if (FPropPanelContainer != nullptr) {
    FPropPanelContainer->SetPageWorker(worker);
    FPropPanelContainer->SetProjectManager(FProjectManager);
    BindInteractivePanel(worker);
  }
  worker->OnComPropChange = [this](QObject* sender, const QStringList& names) {
    TMainManager(*this).OnComPropChange(sender, names);
  };
  worker->OnComEnableChangeFromInspector = [this](QObject*, const QString& name, bool enable) {
    if (FPropPanelContainer != nullptr) FPropPanelContainer->SetComPropEnable(name, enable);
  };
  worker->OnComVisibleChangeFromInspector = [this](QObject*, const QString& name, bool visible, bool atOnce) {
    if (FPropPanelContainer != nullptr) FPropPanelContainer->SetComPropVisible(name, visible, atOnce);
  };
}

// --- the window's manager -------------------------------------------------------

void TMainManager::LoadSidePanelSelection() {
  // A state popup belongs to the selection it was opened for.
  GetPropStateManager().Close();
  // With components selected the panel shows their properties; with an empty selection it falls
  // back to the page's. A missing worker, panel or active group leaves the panel as it is.
  TFeskPageWorker* worker = FForm.FFeskPageWorker;
  TFeskPropPanelContainer* panel = FForm.FPropPanelContainer;
  TFeskGroup* group = GetActiveGroup();
  if (worker == nullptr || panel == nullptr || group == nullptr) return;
  const TFeskComList selected = group->SelItems();
  if (!selected.isEmpty()) {
    panel->LoadComProperties(worker->GetCurrentPage(), selected);
    // When the selection is of one type, the last selected component supplies the inspector's
    // initial state.
    if (group->GetComSelecionMode() == TComSelectionMode::CsSameType) selected.last()->SetPropInitiaToInspector();
    auto* frame = dynamic_cast<TFeskSelectFrame*>(worker->GetSelFrame());
    // Two or more components, all of fixed size, get their Width and Height rows disabled; a
    // single one does not pass this test. It follows LoadComProperties so that it acts on the rows
    // of this selection.
    if (selected.size() > 1 && frame != nullptr && frame->AllComsIsFixedSize()) {
      panel->SetComPropEnable(QStringLiteral("Width"), false);
      panel->SetComPropEnable(QStringLiteral("Height"), false);
    }
    return;
  }
  if (!worker->GetIsPreview()) RefreshPagePropPanel();
  // Done after the page's properties are shown, and in preview as well, so the builders do not
  // keep components that are no longer selected and may have been deleted.
  panel->ClearBuilderComListAfterSelComsDelete();
}

void TMainManager::RefreshPagePropPanel() {
  TFeskPageWorker* worker = FForm.FFeskPageWorker;
  TFeskPropPanelContainer* panel = FForm.FPropPanelContainer;
  // Without a page, a panel or its layout, and during a preview, the panel keeps what it shows.
  if (worker == nullptr || worker->GetIsPreview() || FForm.FPropLayout == nullptr || panel == nullptr ||
      worker->GetCurrentPage() == nullptr) {
    return;
  }
  TFeskGroup* group = GetActiveGroup();
  // Page properties belong to the root level. When the user works inside a nested group, the panel
  // is hidden instead.
  if (group != nullptr && group == worker->GetRootGroup()) {
    panel->LoadPageProperties(worker->GetCurrentPage());
  } else {
    panel->HideSelf();
  }
}

void TMainManager::OnComPropChange(QObject* ASender, const QStringList& APropNames) {
  TFeskPageWorker* worker = FForm.FFeskPageWorker;
  // Reports sent while a page is loading are dropped, as they come from the load and not from an
  // edit.
  if (worker == nullptr || worker->GetWorkerStatus() == TPageWorkerStatus::WsLoadingPage ||
      worker->GetCurrentPage() == nullptr) {
    return;
  }
  TFeskComList list;
  // A component that reports for itself stands alone; a report from another sender is taken to
  // concern the whole selection.
  if (auto* com = qobject_cast<TFeskComponent*>(ASender)) {
    list << com;
  } else if (TFeskGroup* group = GetActiveGroup()) {
    list = group->SelItems();
  }
  if (!list.isEmpty()) {
    for (const QString& name : APropNames) {
      // The value is read from the first component and passed to the whole list: with three
      // selected, the second and third are told the first one's value. The old value is left blank
      // and no state is given.
      const QVariant value = list.first()->property(name.toLatin1().constData());
      for (TFeskComponent* com : list) com->PropChangedProc(name, value, QVariant(), nullptr);
    }
  }
  QStringList names = APropNames;
  // A font change the component reports shows in the other font rows too.
  for (const QString& name : APropNames) names += TFeskPropPanelContainer::OtherFontChoiceRows(name);
  // Two changed font properties can name each other's rows; without this a row would be refreshed
  // twice.
  names.removeDuplicates();
  if (FForm.FPropPanelContainer != nullptr) FForm.FPropPanelContainer->UpdatePropControlValue(names);
}

void TMainManager::ApplyPropertyValueChange(const QList<TFeskComponent*>& AComList, const QString& APropName,
                                            bool AIsRecordUndo, const IUndoValuePtr& AUndoValue,
                                            TFeskComState* AState, const QVariant& AValue) {
  TFeskPageWorker* worker = FForm.FFeskPageWorker;
  // The shared path for edits from the panel and for link changes made by the other methods here.
  // The order matters: link records, value, link records again, notice to the components, then the
  // panel.
  if (AComList.isEmpty() || worker == nullptr) return;
  const bool isLink = APropName == kLinkContent;
  TProjectManager* project = FForm.FProjectManager;
  // The target pages' link-source records follow the changed links.
  if (isLink && project != nullptr) {
    // The two passes over the records stand on either side of AssignComPropValue: this one, with
    // false, sees the links before the worker assigns the value, the one with true sees them
    // afterwards. Neither can be moved across the assignment.
    for (TFeskComponent* com : AComList) UpdateComLinkSourceInPage(project, worker->GetCurrentPage(), com, false);
  }
  worker->AssignComPropValue(AComList, APropName, AIsRecordUndo, AUndoValue.get(), AState, AValue);
  if (isLink && project != nullptr) {
    for (TFeskComponent* com : AComList) UpdateComLinkSourceInPage(project, worker->GetCurrentPage(), com, true);
  }
  for (TFeskComponent* com : AComList) com->PropChangedProc(APropName, AValue, QVariant(), AState);
  // The edits after which the panel turns to a fixed child page. A recorded change of "Text" leads
  // to the property page and one of "LinkContent" to the link page; a change of "Width" leaves the
  // panel where it is.
  static const QStringList kSwitchingNames = {QStringLiteral("Text"), QStringLiteral("MultilineText"),
                                              QStringLiteral("RemarkText"), kLinkContent};
  if (AIsRecordUndo && kSwitchingNames.contains(APropName)) {
    // The selection's report reloads the panel on the page the user last
    // picked, so the switch comes after it or it would not show.
    worker->UpdateSelection(true);
    if (FForm.FPropPanelContainer != nullptr) {
      FForm.FPropPanelContainer->SwitchComPropChildPanel(
          static_cast<int>(isLink ? TFeskComPropPanelType::PtLink : TFeskComPropPanelType::PtProperty));
    }
  }
  // The panel's other font rows show what this change made of them.
  const QStringList fontRows = TFeskPropPanelContainer::OtherFontChoiceRows(APropName);
  // The list is empty for a property that has no related font rows, and the panel is then not
  // refreshed from here.
  if (!fontRows.isEmpty() && FForm.FPropPanelContainer != nullptr) {
    FForm.FPropPanelContainer->UpdatePropControlValue(fontRows);
  }
  // The bars come back with the next pointer move over the selection.
  worker->SetIsShowLinkDragButtonByMouseMove(true);
  worker->HideLinkDragButtonbars();
}

void TMainManager::OnTargetLinkSelected(__TFeskLink* ALink, TFeskPage* APage) {
  TFeskGroup* group = GetActiveGroup();
  // A target is set for one component at a time; with none or several selected the choice is
  // ignored.
  if (ALink == nullptr || group == nullptr || group->SelItems().size() != 1) return;
  TFeskComponent* com = group->SelItems().first();
  // Taken before the link is touched. The XML passed at the end is read after the change, so the
  // two hold the old and the new links.
  const IUndoValuePtr undo = LinkUndoValue(com);
  // No page means that the target is removed: both ID and title are emptied, so no title of a
  // former target stays behind.
  if (APage != nullptr) {
    ALink->SetTargetPageID(APage->ID());
    ALink->Title = APage->Title();
  } else {
    ALink->SetTargetPageID(QString());
    ALink->Title.clear();
  }
  // Switchable containers hand the page to their current layer.
  if (auto* panel = qobject_cast<TFeskContentPanelBase*>(com)) panel->SetLinktoChildren(ALink);
  ApplyPropertyValueChange(group->SelItems(), kLinkContent, true, undo, nullptr, com->GetLinkListXMLStr());
}

void TMainManager::OnAniSelectedChange(TFeskLinkAnimateType AAniType) {
  TFeskPageWorker* worker = FForm.FFeskPageWorker;
  TFeskGroup* group = GetActiveGroup();
  if (worker == nullptr || group == nullptr || group->SelItems().isEmpty()) return;
  // No undo step: the transition is a setting of the links.
  for (TFeskComponent* com : group->SelItems()) {
    // Components without a link list are passed over; the rest of the selection still gets the
    // transition.
    if (com->Links() != nullptr) com->Links()->SetAnimate(AAniType);
  }
  TAppOption& option = GetAppOption();
  // The choice is also saved in the settings as the last one used, apart from the page it was made
  // on.
  option.Worker().LastLinkAnimateType = AAniType;
  option.Save();
  // With no undo step to go with the change, the page is marked as modified by hand.
  worker->SetCurrentPageIsModified(true);
}

void TMainManager::OnCreateGoBackLink(TFeskComponent* ASelCom, __TFeskLink* ALink) {
  TAppOption& option = GetAppOption();
  // The notice comes before the checks on the selection. Once the user has turned it off, the link
  // is set straight away.
  if (option.IsPromptShowLinkedSourcePage) {
    bool promptAgain = true;
    const int result = TAlert::PromptAgain({TDialogButtonType::BtOk},
                                           MessageStrs()[TFeskMessageID::msgLinkLinkedSourcePageWill], promptAgain,
                                           QString(), QString(), QString());
    // The answer about showing the notice again is saved before the result is looked at, so it
    // holds even when the dialog was not confirmed and no link is made.
    option.IsPromptShowLinkedSourcePage = promptAgain;
    option.Save();
    if (result != modal::mrOk) return;
  }
  TFeskGroup* group = GetActiveGroup();
  if (ASelCom == nullptr || ALink == nullptr || group == nullptr || group->SelItems().size() != 1) return;
  const IUndoValuePtr undo = LinkUndoValue(ASelCom);
  // The back command takes the place of a page ID, and as it names no page, the title is emptied.
  ALink->SetTargetPageID(kLinkCommandBack);
  ALink->Title.clear();
  ApplyPropertyValueChange({ASelCom}, kLinkContent, true, undo, nullptr, false);
}

void TMainManager::OnPageLinkPanelCreatePageWithLink(const QString& ASourceComID, __TFeskLink* ALink) {
  TFeskPageWorker* worker = FForm.FFeskPageWorker;
  TProjectManager* project = FForm.FProjectManager;
  // Cloning and creating pages are operations of the project tree, so another kind of display, or
  // none, ends the method here.
  auto* tree = project != nullptr ? dynamic_cast<TFeskProjectTree*>(project->Display()) : nullptr;
  if (worker == nullptr || tree == nullptr || worker->GetRootGroup() == nullptr) return;
  // Remembered so that linkPage can tell later whether the editor still holds the same component
  // object.
  TFeskComponent* source = worker->GetRootGroup()->GetComByID(ASourceComID, true);
  TAppOption& option = GetAppOption();
  QString title;
  bool clone = false;
  bool open = false;
  {
    // The fields start from the last confirmed choices and are written back after Ok only, so a
    // cancelled dialog changes no setting. The block also ends the dialog before a page is made.
    TFrm_CreateNewPageWithLink dialog(MainForm());
    dialog.ChkClone()->setChecked(option.IsCreatePageWithLinkByClone);
    dialog.EdtPageTitle()->setText(option.CreatePageWithLinkTitle);
    dialog.ChkCreateNewPageAfterSkip()->setChecked(option.IsCreatePageAfterOpenPage);
    if (dialog.ShowModal() != modal::mrOk) return;
    clone = dialog.IsClone();
    open = dialog.IsAfterOpenPage();
    option.IsCreatePageWithLinkByClone = clone;
    option.CreatePageWithLinkTitle = dialog.PageTitle().trimmed();
    option.IsCreatePageAfterOpenPage = open;
    // The settings keep the trimmed title as typed, the page gets the checked one. If the check
    // leaves nothing, no page is made, though the choices are already stored.
    title = VerifyFileName(option.CreatePageWithLinkTitle);
  }
  if (title.isEmpty()) return;
  // Read before the new page is made: once that page opens, the current page is no longer the
  // source.
  const QString sourcePageID = worker->GetCurrentPage() != nullptr ? worker->GetCurrentPage()->ID() : QString();
  const auto openType = open ? TCreateNewPageAfterOpenType::cnpOpenNewPage : TCreateNewPageAfterOpenType::cnpNotOpenNewPage;
  // The link of the source component, looked up again: opening a page may have
  // reloaded the editor.
  const auto linkPage = [&](TFeskPage* page) {
    TFeskComponent* com = FForm.FFeskPageWorker != nullptr && FForm.FFeskPageWorker->GetRootGroup() != nullptr
                              ? FForm.FFeskPageWorker->GetRootGroup()->GetComByID(ASourceComID, true)
                              : nullptr;
    if (page == nullptr || com == nullptr) return;
    __TFeskLink* link = ALink;
    // The pointer from the panel is trusted only while the component is still the same object.
    // After a reload its link may no longer exist, so the first link of the newly found component
    // is used; a component without links gets none.
    if (link == nullptr || com != source) {
      link = com->Links() != nullptr && com->Links()->Count() > 0 ? com->Links()->Items(0) : nullptr;
    }
    if (link == nullptr) return;
    link->SetTargetPageID(page->ID());
    if (auto* panel = qobject_cast<TFeskContentPanelBase*>(com)) panel->SetLinktoChildren(link);
    // The new page records which page and component lead to it, the counterpart of the target ID
    // set on the link.
    TFeskComLinkSource* entry = page->LinkSources().CreateComLinkSource();
    entry->SetSourcePageID(sourcePageID);
    entry->SetComID(com->ID());
  };
  if (clone) {
    TFeskPage* made = nullptr;
    // The clone arrives through the callback. If the pointer is still null when the call returns,
    // no page was made and the method stops without a link.
    tree->CloneCurrentPage([&](TFeskPage* page) { made = page; }, openType, title);
    if (made == nullptr) return;
    made->SetTitle(title);
    linkPage(made);
  } else {
    TFeskPage* made = tree->CreateNewPage(TCreatePositionType::cpAfter, openType);
    if (made == nullptr) return;
    made->SetTitle(title);
    linkPage(made);
  }
}

void TMainManager::OnShowTargetPageThumb(__TFeskLink* ALink, QPointF APoint, bool AIsShow) {
  TFeskPageWorker* worker = FForm.FFeskPageWorker;
  if (worker == nullptr) return;
  // Hiding comes first because it needs only the worker: the thumbnail can go even when the link
  // has become invalid or the project is closed.
  if (!AIsShow) {
    worker->HideLinkTargetPagePanel();
    return;
  }
  TProjectManager* project = FForm.FProjectManager;
  if (ALink == nullptr || !ALink->IsValidLink() || project == nullptr || project->GetDocument() == nullptr) return;
  TFeskPage* page = project->GetDocument()->FindPageByID(ALink->TargetPageID());
  if (page == nullptr) return;
  worker->ShowLinkTargetPageThumbPanel(page, APoint);
  if (TFeskLinkTargetPageThumbPanel* panel = worker->LinkTargetPagethumbPanel()) {
    // Captures the window and not this manager: the manager is a temporary of the event that
    // showed the panel and is gone by the time the user clicks. The handler makes a new one.
    panel->OnSkip = [form = &FForm](QObject*, const QString& comID, const QString& pageID) {
      TMainManager(*form).OnSkipToTargetPage(comID, pageID);
    };
  }
}

QPointF TMainManager::TargetThumbPoint(QPoint AGlobalPos) const {
  TFeskPageWorker* worker = FForm.FFeskPageWorker;
  if (worker == nullptr || FForm.FPageWorkContainer == nullptr) return {};
  QGraphicsView* view = FForm.FPageWorkContainer->ScrollArea()->View();
  QWidget* viewport = view->viewport();
  // Beside the property panel, level with the target's name, inside the view.
  constexpr int kSize = 220;
  constexpr int kGap = 10;
  const QPoint local = viewport->mapFromGlobal(AGlobalPos);
  // In a viewport 1000 wide x is 1000 - 220 - 10 = 770; in one 200 wide the result would be
  // negative, so 0 is used.
  const int x = std::max(0, viewport->width() - kSize - kGap);
  // At a height of 700 the upper bound is 470, so a pointer at 600 gives 470 and one at -20 gives
  // 0. The inner max keeps the bound from dropping below 0, which std::clamp requires.
  const int y = std::clamp(local.y(), 0, std::max(0, viewport->height() - kSize - kGap));
  // Goes from viewport to scene and from there to the worker's own coordinates, so scrolling and
  // zoom are accounted for.
  return worker->mapFromScene(view->mapToScene(QPoint(x, y)));
}

void TMainManager::OnSkipToTargetPage(const QString& AComID, const QString& ATargetPageID) {
  TFeskPageWorker* worker = FForm.FFeskPageWorker;
  TProjectManager* project = FForm.FProjectManager;
  // With a target ID the page is looked up and opened, and an ID that matches no page ends
  // quietly. An empty ID, or no open document, goes on to the message and the clearing of the
  // link.
  if (project != nullptr && project->GetDocument() != nullptr && !ATargetPageID.isEmpty()) {
    TFeskPage* page = project->GetDocument()->FindPageByID(ATargetPageID);
    if (page == nullptr) return;
    // The selection is dropped before the other page opens, while its components are still those
    // of the current page.
    if (TFeskGroup* group = GetActiveGroup()) group->SelNone(true);
    if (project->Display() != nullptr) project->Display()->OpenPage(ATargetPageID);
    return;
  }
  TFeskComponent* com = worker != nullptr && worker->GetRootGroup() != nullptr
                            ? worker->GetRootGroup()->GetComByID(AComID, true)
                            : nullptr;
  if (com == nullptr) return;
  TAlert::Show({TDialogButtonType::BtOk}, MessageStrs()[TFeskMessageID::msgPreviewPageNotExist], QString());
  // The component's own EmptyLink passes over an empty target, which is just
  // the case here: the link's area goes with it.
  for (int i = 0; i < com->Links()->Count(); ++i) {
    // Compares with the ID that was passed in, so links of the same component that lead elsewhere
    // are kept.
    if (com->Links()->Items(i)->TargetPageID() == ATargetPageID) com->Links()->Items(i)->Clear();
  }
  com->Repaint();
}

void TMainManager::SuspendActionShortCuts(const QStringList& AExcept) {
  std::vector<TFrm_Main::TActionObject>& list = FForm.FActionEnableList;
  // Each call starts the list afresh. Restore before suspending again: a second call in between
  // would record shortcuts that are already off, and the restore would leave them off.
  list.clear();
  TMainActions* actions = FForm.Actions();
  if (actions == nullptr) return;
  for (int i = 0; i < kMainActionCount; ++i) {
    auto* action = qobject_cast<TAcrossAction*>(actions->ActionAt(i));
    if (action == nullptr) continue;
    const QString name = action->objectName();
    // Names are compared without regard to case. A spared action is not entered in the list, so
    // the restore does not touch it either.
    const bool spared = std::any_of(AExcept.begin(), AExcept.end(), [&](const QString& except) {
      return except.compare(name, Qt::CaseInsensitive) == 0;
    });
    if (spared) continue;
    // The present setting has to be recorded before it is switched off; an action that was off
    // already is thus put back to off.
    list.push_back({action, action->IsUseShortCut()});
    action->SetIsUseShortCut(false);
  }
}

void TMainManager::RestoreActionShortCuts() {
  for (const TFrm_Main::TActionObject& entry : FForm.FActionEnableList) {
    // A null action fails the cast and is passed over. The list is not emptied, so a second
    // restore sets the same values again.
    if (auto* action = qobject_cast<TAcrossAction*>(entry.Action.data())) action->SetIsUseShortCut(entry.IsEnabled);
  }
}

}  // namespace tavlo::app
