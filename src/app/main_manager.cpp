/*
 * Keeps the main window's status texts, page placement, work-area colours and side panels in step
 * with the page editor. Editor events such as a loaded page, a resize, a zoom or a new selection
 * arrive at the On... handlers, which pass them on to shared refresh steps that read the current
 * state back from the window. CenterPageWorker is the shared step for placement: it ends by
 * recolouring the work area, and both zooming and a resize during page loading go through it. The
 * page editor, its container and the project can each be null, so a refresh that lacks what it
 * needs returns without doing anything.
 */
#include "app/main_manager.h"
#include "app/link_drag_manager.h"

#include "assets/autofit/auto_fit_manager.h"

#include <QLabel>
#include <QLayout>

#include "app/external_link.h"
#include "app/lib_button_bar.h"
#include "app/main_form.h"
#include "app/page_status_label.h"
#include "app/panels/prop_panel_container.h"
#include "app/panels/project_tree.h"
#include "components/base/fesk_component.h"
#include "components/base/fesk_group.h"
#include "core/page_worker_interfaces.h"
#include "document/abstract_document.h"
#include "document/fesk_document.h"
#include "document/page_tree.h"
#include "document/document_globals.h"
#include "core/editor_messages.h"
#include "document/page_document.h"
#include "document/project_displays.h"
#include "document/project_manager.h"
#include "editor/page_work_container.h"
#include "editor/page_work_scroll_area.h"
#include "editor/page_worker.h"
#include "foundation/app_option.h"
#include "foundation/message_strs.h"
#include "foundation/rounding.h"
#include "foundation/runtime_options.h"
#include "platform/message_bus.h"

namespace tavlo::app {

namespace {

// Fills the "%s" and "%d" marks of a message in order.
QString FormatText(const QString& text, const QStringList& args) {
  // One pass over the text, with inserted arguments never scanned again, so a project title that
  // itself contains "%s" comes out unchanged. Marks left over once the arguments run out stay in
  // the result as written: "%s - %s" with only "A" gives "A - %s".
  QString result;
  int next = 0;
  for (int i = 0; i < text.size(); ++i) {
    if (text[i] == QLatin1Char('%') && i + 1 < text.size() && next < args.size() &&
        (text[i + 1] == QLatin1Char('s') || text[i + 1] == QLatin1Char('d'))) {
      result += args[next++];
      ++i;
    } else {
      result += text[i];
    }
  }
  return result;
}

}  // namespace

void TMainManager::UpdatePageWorkStatus(bool ARepaint, bool ALargeCheck) {
  IFeskPageWorker* worker = FForm.PageWorker();
  IPageWorkerLayer* layer = FForm.PageWorkerLayer();
  TProjectManager* project = FForm.ProjectManager();
  // Nothing is written without an open page and a project, so the label then keeps its former
  // text.
  if (worker == nullptr || layer == nullptr || worker->GetCurrentPage() == nullptr || project == nullptr) return;
  TFeskPage* page = worker->GetCurrentPage();
  const QString name = project->GetName();
  // The root folder bears the project's title, which the text names first.
  QStringList titles;
  // The walk stops at the node that has no parent, which keeps the root's title out of the path.
  // Prepending turns the upward walk into top-down order: page "Login" in folder "Users" gives
  // "Users - Login".
  for (const TFeskAbstractNode* node = page; node != nullptr && node->ParentNode() != nullptr; node = node->ParentNode())
    titles.prepend(node->Title());
  // The list is empty only when the page itself has no parent; its own title then stands in for
  // the path.
  const QString path = titles.isEmpty() ? page->Title() : titles.join(QStringLiteral(" - "));
  // The names may be shortened to fit the status bar; the size after them stays whole.
  QString names = FormatText(QStringLiteral("%s - %s"), {name, path});
  QString tail;
  // Only a display that is a project tree can report the saving alert; for any other display, or
  // none, the cast gives null and the normal text is used.
  auto* tree = dynamic_cast<TFeskProjectTree*>(project->Display());
  // The saving notice replaces the names and leaves the tail empty, so no size is shown with it.
  if (ALargeCheck && tree != nullptr && tree->IsSavePropAlert()) {
    names = FormatText(MessageStrs()[TFeskMessageID::msgProjectSaving], {name});
  } else {
    // Blank pages get no size. Web, desktop and custom pages show the measured size of the layer's
    // content, while phone and pad pages show the default page size stored in the project.
    switch (layer->GetPageDocumentPlatform()) {
      case TFeskPlatform::MtBlank:
        break;
      case TFeskPlatform::MtWeb:
      case TFeskPlatform::MtDesktop:
      case TFeskPlatform::MtCustom: {
        const QSize size = layer->GetLayerContentSize();
        tail = FormatText(QStringLiteral(" [ %d x %d ]"), {QString::number(size.width()), QString::number(size.height())});
        break;
      }
      case TFeskPlatform::MtMobile:
      case TFeskPlatform::MtPad: {
        const QSize size = project->GetDocument()->ProjectParam().Params.FDefaultPageSize;
        // A stored width of 0 means that no fixed size is set, so the custom-size wording is shown
        // instead of numbers.
        if (size.width() != 0) {
          tail = FormatText(QStringLiteral(" [ %d \u00D7 %d ]"),
                            {QString::number(size.width()), QString::number(size.height())});
        } else {
          tail = QStringLiteral(" ") + MessageStrs()[TFeskMessageID::msgNewProjectCustom];
        }
        break;
      }
    }
  }
  FForm.PageWorkStatusLabel()->SetStatus(names, tail);
  if (ARepaint) FForm.RepaintPageWorker();
}

void TMainManager::UpdateSelComName() {
  IFeskPageWorker* worker = FForm.PageWorker();
  TFeskGroup* group = GetActiveGroup();
  if (worker == nullptr || group == nullptr) return;
  QLabel* label = FForm.SelComNameLabel();
  const TFeskComList& selected = group->SelItems();
  // With nothing selected the label falls back to the page title, or to empty text when no page is
  // open.
  if (selected.isEmpty()) {
    label->setText(worker->GetCurrentPage() != nullptr ? worker->GetCurrentPage()->Title() : QString());
    return;
  }
  if (selected.size() == 1) {
    label->setText(selected.first()->GetDisplayName());
    return;
  }
  // The comparison is by display name, not by component type. Three components all named "Button"
  // use the message that takes the name and the count 3; one differing name switches to the
  // message that takes the count alone.
  const QString first = selected.first()->GetDisplayName();
  bool same = true;
  for (TFeskComponent* com : selected) same = same && com->GetDisplayName() == first;
  const QString count = QString::number(selected.size());
  label->setText(same ? FormatText(MessageStrs()[TFeskMessageID::msgComSelectedMultiSameTips], {first, count})
                      : FormatText(MessageStrs()[TFeskMessageID::msgComSelectedMultiTips], {count}));
}

void TMainManager::SetStatusBarVisible(bool AVisible) {
  QWidget* bar = FForm.StatusBar();
  if (bar == nullptr) return;
  // A widget has whole pixels: the 0.01 of the flattened bar is no height at
  // all, which for a widget is being hidden.
  bar->resize(bar->width(), AVisible ? 26 : 0);
  bar->setVisible(AVisible);
  // The parent's layout drops its cached sizes here, so that the space is shared out again with
  // the bar's new height.
  if (bar->parentWidget() != nullptr && bar->parentWidget()->layout() != nullptr) {
    bar->parentWidget()->layout()->invalidate();
  }
}

TFeskGroup* TMainManager::GetActiveGroup() const {
  return FForm.PageWorker() != nullptr ? FForm.PageWorker()->GetActiveGroup() : nullptr;
}

void TMainManager::CenterPageWorker(bool AReAlign) {
  TFeskPageWorker* worker = FForm.FFeskPageWorker;
  TFeskPageWorkContainer* container = FForm.FPageWorkContainer;
  // A running preview keeps its own placement: nothing below, colours included, runs for it.
  if (worker == nullptr || container == nullptr || worker->GetIsPreview()) return;
  TFeskPageWorkScrollArea* area = container->ScrollArea();
  const TFeskPlatform platform = worker->GetPageDocumentPlatform();
  const bool handheld = platform == TFeskPlatform::MtMobile || platform == TFeskPlatform::MtPad;
  if ((handheld || platform == TFeskPlatform::MtWeb) && FForm.FIsNeedResizeScrollChange) {
    const float scaledWidth = worker->Width() * worker->GetScaleValue();
    QPointF position = worker->Position();
    // A page at least as wide as the view starts at the left edge; a narrower one gets half the
    // spare width on each side. With a view 1000 wide and a page of 375 at scale 2, x is (1000 -
    // 750) / 2 = 125.
    position.setX(area->ClientWidth() <= scaledWidth ? 0 : RoundHalfEvenInt((area->width() - scaledWidth) / 2));
    // Only a landscape phone or pad page is moved to the top; in the other cases the vertical
    // position is kept as it was.
    if (handheld && worker->GetScreenOrientation() == TFeskScreenOrientation::MoLandscape) position.setY(0);
    worker->SetPosition(position);
  }
  // The realign comes after the new position is set, so it works from the page's final place.
  if (AReAlign) area->ReAlign(0, 0);
  PaintComsLimitArea(worker, container);
  UpdateWorkAreaColors();
  // The guide lines follow here once the work area has them.
}

void TMainManager::UpdateWorkAreaColors() {
  TFeskPageWorkContainer* container = FForm.FPageWorkContainer;
  if (container == nullptr) return;
  TFeskPageWorker* worker = FForm.FFeskPageWorker;
  // The blank platform is settled first and returns, so the preview colour is not used for it. The
  // page's own background fills the area only above scale 1; at exactly 1 the fixed colour still
  // applies.
  if (worker != nullptr && worker->GetPageDocumentPlatform() == TFeskPlatform::MtBlank) {
    TFeskPageDocument* document = worker->GetPageDocument();
    const bool pageColour = worker->GetScaleValue() > 1 && document != nullptr;
    container->SetBackgroundColor(pageColour ? document->GetBackgroundColor() : 0xFF949494);
    return;
  }
  // The rulers take their edge colour here once the work area has them.
  const bool preview = worker != nullptr && worker->GetIsPreview();
  container->SetBackgroundColor(preview ? GetAppOption().Preview().PreviewBackgroundColor : 0xFFC4C4C4);
}

void TMainManager::StopPageWorkerDragging() {
  TFeskPageWorker* worker = FForm.FFeskPageWorker;
  if (worker != nullptr && worker->IsDragging()) worker->SetIsDragging(false);
}

void TMainManager::OnAfterPageLoad() {
  IFeskPageWorker* worker = FForm.PageWorker();
  if (worker == nullptr) return;
  UpdatePageWorkStatus(true, false);
  ApplyPageClipArea();
  FForm.LoadGuideLines();
  RefreshPagePropPanel();
  if (!worker->GetIsPreview()) {
    // So does the link target indicator.
    FForm.OutlineTreeAfterPageLoad();
    UpdateSelComName();
  }
  // Editing is allowed by default, and only a team project outside preview asks the page. There a
  // missing page counts as not editable. The message goes out in both cases, so listeners also
  // hear when editing is allowed again.
  bool canEdit = true;
  TFeskPage* page = worker->GetCurrentPage();
  if (!worker->GetIsPreview() && GetCurrentProjectType() == TFeskProjectType::ptTeamProject) {
    canEdit = page != nullptr && page->IsLockedEditor();
  }
  platform::MessageBus::Default().Publish(TFeskPageLockedMessage(canEdit));
}

void TMainManager::OnContentChanged(TPageContentChangedType AType) {
  IFeskPageWorker* worker = FForm.PageWorker();
  if (worker == nullptr) return;
  if (AType == TPageContentChangedType::CcContentPropChanged) {
    if (TFeskPropPanelContainer* panel = FForm.PropPanelContainer())
      panel->RefreshPageSizeProperty(worker->GetCurrentPage());
  }
  TProjectManager* project = FForm.ProjectManager();
  IProjectDisplay* tree = project != nullptr ? project->Display() : nullptr;
  // The project display is brought to the editor's page when the two differ. While the editor is
  // clearing a page this is skipped, so that the clearing does not open a page.
  if (tree != nullptr && tree->GetCurrentOpenPage() != worker->GetCurrentPage() &&
      worker->GetWorkerStatus() != TPageWorkerStatus::WsClearingPage) {
    tree->OpenPage(worker->GetCurrentPage());
  }
  // Only changes made in the normal state mark the page as modified; those that arise while a page
  // loads or is cleared, in preview, or with the worker frozen do not.
  if (worker->GetWorkerStatus() == TPageWorkerStatus::WsNormal && !worker->GetIsPreview() &&
      !TAppRuntimeOptions::IsTrue(QStringLiteral("isFreezedWorker"))) {
    worker->SetCurrentPageIsModified(true);
  }
  if (FForm.FPageWorkContainer != nullptr) FForm.FPageWorkContainer->ScrollArea()->update();
}

void TMainManager::OnContentSizeChanged(float AOldWidth, float AOldHeight, float ANewWidth, float ANewHeight) {
  TFeskPageWorker* worker = FForm.FFeskPageWorker;
  if (worker == nullptr) return;
  worker->DoResizeGraffitiEdit();
  if (FForm.FPageWorkContainer != nullptr) FForm.FPageWorkContainer->update();
  UpdatePageWorkStatus(false, false);
  UpdatePageClipArea(AOldWidth, AOldHeight, ANewWidth, ANewHeight);
  // The document keeps whole-number sizes, so the editor's float sizes are rounded before they are
  // stored.
  if (TFeskPageDocument* document = worker->GetPageDocument()) {
    document->SetPageSize(QSize(RoundHalfEvenInt(ANewWidth), RoundHalfEvenInt(ANewHeight)));
  }
  // Placement is redone only for a resize that is part of loading; a later resize leaves the page
  // where it is.
  if (worker->GetWorkerStatus() == TPageWorkerStatus::WsLoadingPage) CenterPageWorker(true);
  PaintComsLimitArea(worker, FForm.FPageWorkContainer);
}

void TMainManager::OnZoomChange(float AOldValue) {
  TFeskPageWorker* worker = FForm.FFeskPageWorker;
  if (worker == nullptr || FForm.FPageWorkContainer == nullptr) return;
  // The previous scale is handed over before centring, because the realign starts from there. The
  // open component editor is adjusted last, once the page has its new place.
  FForm.FPageWorkContainer->SetOldWorkerScale(AOldValue);
  if (FForm.FLinkDragManager != nullptr) FForm.FLinkDragManager->HideLinkTargetIndicator();
  CenterPageWorker(true);
  FForm.InitZoomComboBox();
  if (IComponentEditor* editor = worker->GetCurrentComponentEditor()) editor->AdjustEditorSize();
}

void TMainManager::OnGroupChainChange(const QList<TFeskComponent*>& AChain) {
  // The chain reaches down from the page; at the page level it holds no group
  // below the root.
  bool editing = false;
  // Anything in the chain other than a root group counts as editing, including a component that is
  // no group. An empty chain, or one with just the root group, counts as the page level.
  for (TFeskComponent* com : AChain) {
    auto* group = qobject_cast<TFeskGroup*>(com);
    editing = editing || group == nullptr || !group->IsRootGroup();
  }
  if (!editing) FForm.Control<QLabel>(QStringLiteral("Lab_GroupChain"))->setText(QStringLiteral(" "));
  if (editing) RefreshPagePropPanel();
  FForm.Control(QStringLiteral("Btn_ShowEditGroupBackground"))->setEnabled(editing);
}

void TMainManager::OnSelectedItemChange() {
  IFeskPageWorker* worker = FForm.PageWorker();
  if (worker == nullptr) return;
  // The side panel closes the state pop-up and remakes its link list, whose
  // drag buttons are hooked again with the canvas bars.
  LoadSidePanelSelection();
  FForm.HookLinkDragButtons();
  TFeskGroup* group = GetActiveGroup();
  // Focus moves to the selection frame only when something is selected; an empty selection leaves
  // it where it is.
  if (group != nullptr && !group->SelItems().isEmpty()) {
    if (IFeskSelectFrame* frame = worker->GetSelFrame()) frame->AsControl()->setFocus();
  }
  UpdateSelComName();
  TAutoFitManager::I().RefreshUIState();
}

void TMainManager::OnLibraryChange(TLibType ALibType) {
  if (TFrame_LibButtonBar* bar = FForm.LibsButtonBar()) bar->SetLibType(ALibType);
}

void TMainManager::OnTextInputerVisibleChange(bool AVisible) {
  // A shown text editor switches the shortcuts off.
  if (AVisible) FForm.EnableEditShortCuts();
  // Once the text editor is hidden the selection is refreshed; this needs the page layer, so it is
  // skipped without one.
  if (!AVisible && FForm.PageWorkerLayer() != nullptr) FForm.PageWorkerLayer()->GetWorkerEditor()->UpdateSelection(true);
}

void TMainManager::OnError(const QString& AErrorName) {
  // Only a page that failed to load is shown; the editor reports other errors itself.
  if (AErrorName == QStringLiteral("ErrLoadPage")) FForm.ShowPageErrorHint();
}

void TMainManager::OnTriggerExternalLinkEvent(TFeskComponent* ACom) {
  if (ACom != nullptr) OpenExternalLink(ACom->ExternalURL());
}

}  // namespace tavlo::app
