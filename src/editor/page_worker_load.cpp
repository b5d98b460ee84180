// Loading a page into the editor, writing it back, emptying the editor.

#include <QGraphicsScene>
#include <QSet>
#include <exception>
#include <memory>
#include <pugixml.hpp>

#include "components/base/com_xml_helper.h"
#include "components/base/fesk_component.h"
#include "components/base/fesk_group.h"
#include "components/base/fesk_root_group.h"
#include "components/containers/repeater.h"
#include "core/editor_messages.h"
#include "core/undo_manager.h"
#include "document/page_document.h"
#include "document/page_tree.h"
#include "editor/overlays/shell_frame.h"
#include "editor/page_work_scroll_area.h"
#include "editor/overlays/text_inputer.h"
#include "editor/page_worker.h"
#include "editor/worker_params.h"
#include "foundation/error_report.h"
#include "foundation/errors.h"
#include "foundation/logger.h"
#include "foundation/rounding.h"
#include "foundation/xml_utils.h"
#include "platform/message_bus.h"

namespace tavlo {

namespace {

// A scene takes items out of its index one by one at a cost that grows with
// the page (and with the items not indexed yet): while a whole page is
// cleared, the scene keeps no index, and builds one once over what stays.
class TSceneIndexPause {
 public:
  explicit TSceneIndexPause(QGraphicsScene* scene)
      : FScene(scene),
        FMethod(scene != nullptr ? scene->itemIndexMethod() : QGraphicsScene::NoIndex),
        FDepth(scene != nullptr ? scene->bspTreeDepth() : 0) {
    if (FMethod != QGraphicsScene::NoIndex) FScene->setItemIndexMethod(QGraphicsScene::NoIndex);
  }
  ~TSceneIndexPause() {
    if (FMethod == QGraphicsScene::NoIndex) return;
    FScene->setItemIndexMethod(FMethod);
    FScene->setBspTreeDepth(FDepth);
  }
  TSceneIndexPause(const TSceneIndexPause&) = delete;
  TSceneIndexPause& operator=(const TSceneIndexPause&) = delete;

 private:
  QGraphicsScene* FScene;
  QGraphicsScene::ItemIndexMethod FMethod;
  int FDepth;
};

constexpr char kControls[] = "controls";
constexpr char kControl[] = "control";
constexpr char kChildren[] = "groupChildrenDescriptors";

QString MessageOf(const std::exception_ptr& AError) {
  try {
    std::rethrow_exception(AError);
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
  }
  return QStringLiteral("Unknown error");
}

// The status for one phase; WsNormal again when it ends, also on failure.
// The editor being freed stays in WsDestroy.
class TStatusPhase {
 public:
  TStatusPhase(TPageWorkerStatus& AStatus, TPageWorkerStatus APhase) : FStatus(AStatus) {
    if (FStatus != TPageWorkerStatus::WsDestroy) FStatus = APhase;
  }
  ~TStatusPhase() {
    if (FStatus != TPageWorkerStatus::WsDestroy) FStatus = TPageWorkerStatus::WsNormal;
  }
  TStatusPhase(const TStatusPhase&) = delete;
  TStatusPhase& operator=(const TStatusPhase&) = delete;

 private:
  TPageWorkerStatus& FStatus;
};

// The identifiers of the stored controls a build must make: every control,
// but not what lies inside a master instance (its children come from the
// master page under new identifiers).
void CollectStoredIDs(const pugi::xml_node& AList, QSet<QString>& AIDs) {
  for (const pugi::xml_node& node : AList.children(kControl)) {
    const QString id = GetAttrStr(node, QStringLiteral("controlID"));
    if (!id.isEmpty()) AIDs.insert(id);
    if (GetAttrStr(node, QStringLiteral("controlTypeID")) == QLatin1String("Master")) continue;
    if (const pugi::xml_node children = node.child(kChildren)) CollectStoredIDs(children, AIDs);
  }
}

// The groups leave out, with a log line, a control they cannot place or read.
// A page loaded for editing must not lose one on its next save, so such a page
// does not load.
void CheckEveryControlBuilt(TFeskRootGroup* ARoot, const pugi::xml_node& AControls) {
  QSet<QString> stored;
  CollectStoredIDs(AControls, stored);
  TFeskComList built;
  ARoot->GetAllChildComs(built);
  for (const TFeskComponent* com : built) {
    stored.remove(com->ID());
    // A repeater keeps only its cells; what it left out is not a lost build.
    if (const auto* repeater = qobject_cast<const TFeskRepeater*>(com)) {
      for (const QString& id : repeater->DroppedOnLoadIDs()) stored.remove(id);
    }
  }
  if (!stored.isEmpty()) {
    throw EOlvarError(QStringLiteral("Control %1 of the page could not be built").arg(*stored.cbegin()));
  }
}

// Replaces the page's "controls" element by AControls, where it stood.
void ReplaceControls(TFeskPageDocument* ADocument, const pugi::xml_node& AControls) {
  pugi::xml_node stored = ADocument->GetControlsData();
  if (!stored) {
    ADocument->SetComponentCount(0);
    stored = ADocument->GetControlsData();
  }
  pugi::xml_node parent = stored.parent();
  parent.insert_copy_before(AControls, stored);
  parent.remove_child(stored);
}

}  // namespace

bool TFeskPageWorker::LoadPage(TFeskPage* APage, bool DelayFreeCom, bool NeedSave) {
  if (FIsPreview) throw EOlvarError(QStringLiteral("Can not use this method in preview state."));
  try {
    doLoad(APage, DelayFreeCom, NeedSave);
  } catch (...) {
    if (OnError) OnError(this, QStringLiteral("ErrLoadPage"));
    return false;
  }
  return APage != nullptr;
}

void TFeskPageWorker::doLoad(TFeskPage* APage, bool DelayFreeCom, bool NeedSave) {
  // The text typed into the in-place editor goes into the page being left.
  HideTextInputer(TFeskTextInputer::kConfirm);
  FCurrentSourceStyleCom = nullptr;
  HideEditGroupMaskLayer();
  HideScrollViewController();
  if (FCurrentPage != nullptr && FScrollArea) {
    const QSizeF position = FScrollArea->GetPosValue();
    FCurrentPage->SetLastPagePosition(QPointF(position.width(), position.height()));
  }
  if (OnBeforePageLoad) OnBeforePageLoad(this, APage);
  {
    // A group still being edited ends here and writes back (an instance to its
    // master) while its page is still loaded.
    TStatusPhase changing(FWorkerStatus, TPageWorkerStatus::WsChangePage);
    EndEditAllGroup();
  }
  Clear(DelayFreeCom, NeedSave);
  // Without a page the editor stays empty.
  if (APage == nullptr) return;

  TStatusPhase loading(FWorkerStatus, TPageWorkerStatus::WsLoadingPage);
  try {
    SetCurrentPage(APage);
    FIsLoaded = true;

    TFeskPageDocument* document = APage->GetPageDocument();
    if (document == nullptr) throw EOlvarError(QStringLiteral("The page has no page document"));
    FShellFrame->SetDefaultScreenOrientation(FProjectParams.ScreenOrientation);
    FShellFrame->SetCurrentPage(APage);
    FParams->SetBackgroundColor(document->GetBackgroundColor());
    ApplyPageSizeOnLoad(QSizeF(document->GetPageSize()));

    if (document->GetDefaultPageSize().isEmpty()) document->SetDefaultPageSize(FProjectParams.FDefaultPageSize);
    if (document->GetPageSize().isEmpty()) {
      const QSizeF size = GetContentSize();
      document->SetPageSize(QSize(RoundHalfUpInt(size.width()), RoundHalfUpInt(size.height())));
    }
    if (document->GetMobilePageRatio() == 0) document->SetMobilePageRatio(FProjectParams.PageRatio);

    FRootGroup->SetIsStopZOrdeChangedNotify(true);
    try {
      if (FIsPreview) {
        const std::unique_ptr<pugi::xml_document> form = TComXmlHelper::CreatePreviewPageDocument(APage);
        if (!form) throw EOlvarError(QStringLiteral("The preview form of the page could not be made"));
        FRootGroup->CreateComItemsByXMLNode(form->document_element().child(kControls), nullptr, QPointF(),
                                            TCreateComFromXMLZOrderMode::zmForceEqual, false);
      } else if (pugi::xml_node stored = document->GetControlsData()) {
        // Built from a renumbered copy: the stored element changes only once
        // every control is built.
        pugi::xml_document copy;
        const pugi::xml_node controls = copy.append_copy(stored);
        TComXmlHelper::ResetComZOrders(controls);
        FRootGroup->CreateComItemsByXMLNode(controls, nullptr, QPointF(),
                                            TCreateComFromXMLZOrderMode::zmForceEqual, false);
        CheckEveryControlBuilt(FRootGroup, controls);
        TComXmlHelper::ResetComZOrders(stored);
      }
    } catch (...) {
      FRootGroup->SetIsStopZOrdeChangedNotify(false);
      throw;
    }
    FRootGroup->SetIsStopZOrdeChangedNotify(false);

    FUndoManager->SetPageID(APage->ID());
    ClearMasterChildInvalidTargets();
    // Components take the preview state from the editor they are on until
    // they keep one of their own.
    if (OnAfterPageLoad) OnAfterPageLoad(this, APage);
  } catch (...) {
    const QString message = MessageOf(std::current_exception());
    SetVisible(false);
    TLogger::GetInstance().Error(QStringLiteral("Loading page %1 failed: %2").arg(APage->ID(), message));
    TFeskLogger::Submit(QStringLiteral("TFeskPageWorker.Load"), message);
    // A failed load must not write what it built over the stored page.
    try {
      Clear(false, false);
    } catch (...) {
      SetCurrentPage(nullptr);
    }
    throw EWorkerLoadPageException(QStringLiteral("Parse page XML data error!"));
  }

  if (!FIsPreview && FScrollArea) {
    const QSizeF position = FScrollArea->GetPosValue();
    const QPointF last = APage->LastPagePosition();
    if (QPointF(position.width(), position.height()) != last) {
      FScrollArea->SetPosValue(last);
      const QSizeF size = GetContentSize();
      const float w = static_cast<float>(size.width());
      const float h = static_cast<float>(size.height());
      if (OnContentSizeChanged) OnContentSizeChanged(this, w, h, w, h);
    }
  }
}

void TFeskPageWorker::Reload() { LoadPage(FCurrentPage, true, false); }

bool TFeskPageWorker::SavePageComsData(bool AEndGroupEdit) {
  if (FCurrentPage == nullptr) return false;
  // An edited group holds its children in editing places; end the edits so the
  // page is written with its stored layout.
  if (AEndGroupEdit) EndEditAllGroup();
  TFeskPage* page = FCurrentPage;
  page->BeforeUpdateData();
  try {
    // Written apart and swapped in whole: a component that fails to write
    // leaves the stored page as it was.
    pugi::xml_document scratch;
    pugi::xml_node controls = scratch.append_child(kControls);
    for (TFeskComponent* com : FRootGroup->Items()) com->ComPropertyToXML(controls.append_child(kControl));
    TFeskPageDocument* document = page->GetPageDocument();
    ReplaceControls(document, controls);
    document->SetComponentCount(FRootGroup->GetAllChildComCount());
  } catch (...) {
    const QString message = MessageOf(std::current_exception());
    TLogger::GetInstance().Error(QStringLiteral("Saving page %1 failed: %2").arg(page->ID(), message));
    TFeskLogger::Submit(QStringLiteral("TFeskPageWorker.SavePageComsData"), message);
    page->AfterUpdateData();
    throw;
  }
  page->AfterUpdateData();
  return false;
}

void TFeskPageWorker::Clear(bool ADelayFreeCom, bool NeedSave) {
  if (FCurrentPage == nullptr) return;
  FAllMasterChildItems.clear();
  {
    TStatusPhase clearing(FWorkerStatus, TPageWorkerStatus::WsClearingPage);
    try {
      platform::MessageBus::Default().Publish(TClearPageWorkerMessage(this));
      if (NeedSave) SavePageComsData(true);
      {
        const TSceneIndexPause pause(FRootGroup->scene());
        FRootGroup->DestroyDelayedFreeComs();
        FRootGroup->DeleteAllComs(ADelayFreeCom, false);
      }
      StopAutoScroll();
      // The clipboard's paste counter comes with its own feature.
      RemoveLinkDragButtonbars();
      ClearSnapAlignList();
      EndSnapDrag();
      FSnapCandidates.reset();
      FFreezeComItems.clear();
      FGroupChainItems.clear();
      // The groups being edited went with the page.
      FActiveGroup = FRootGroup;
      FRootGroup->SetIsEditing(true);
      IsEditingRepeater = false;
      IsEditingScrollBox = false;
      HideEditGroupMaskLayer();
      FShellFrame->SetCurrentPage(nullptr);
    } catch (...) {
      TFeskLogger::Submit(QStringLiteral("TFeskPageWorker.Clear"), MessageOf(std::current_exception()));
      // Nothing may leave the editor's destructor; the report is all there is.
      if (FWorkerStatus != TPageWorkerStatus::WsDestroy) throw;
    }
  }
  SetCurrentPage(nullptr);
}

}  // namespace tavlo
