/*
 * Builds a page's components off screen from its XML in short steps, so the main thread is not
 * held for the whole page. The layer owns a root group and starts a creator, which posts a worker
 * task. The worker lists the nodes and preloads pictures, then queues slices that make the
 * components on the main thread, one slice at a time. After the task's done procedure, the report
 * goes through the creator to the layer's load-done handler. Task, slices and creator share the
 * build state, so late calls still find it when the creator is gone.
 */
#include "flowchart/quick_preview_layer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <pugixml.hpp>
#include <vector>

#include "components/base/fesk_component.h"
#include "components/base/fesk_factory.h"
#include "components/base/fesk_group.h"
#include "components/base/fesk_root_group.h"
#include "components/web/hot_spot_kind.h"
#include "core/image_cache.h"
#include "document/page_document.h"
#include "document/page_tree.h"
#include "foundation/assertions.h"
#include "foundation/logger.h"
#include "foundation/rounding.h"
#include "foundation/xml_utils.h"
#include "platform/main_thread.h"

namespace tavlo {

namespace {

// How often a waiting worker looks at its task's state again.
constexpr auto kWorkerPoll = std::chrono::milliseconds(20);

}  // namespace

// Base creator.

void TFeskAbstractComCreator::CreatePageLayerComponent(IPageWorkerLayer* APageLayer,
                                                       std::shared_ptr<const pugi::xml_document> AXmlDocument) {
  AssertTrue(APageLayer != nullptr, QStringLiteral("A page layer is required"));
  AssertTrue(AXmlDocument != nullptr, QStringLiteral("A page document is required"));
  FPageLayer = APageLayer;
  FXmlDocument = std::move(AXmlDocument);
  DoCreatePageLayerComponent();
}

void TFeskAbstractComCreator::DispatchBeforeLoadEvent() {
  AssertTrue(platform::IsMainThread());
  if (FOnLayerBeforeLoad) FOnLayerBeforeLoad(this);
}

void TFeskAbstractComCreator::DispatchAfterLoadedEvent() {
  AssertTrue(platform::IsMainThread());
  if (FOnLayerAfterLoaded) FOnLayerAfterLoaded(this);
}

// What the worker, the main-thread slices and the creator share. The worker
// touches only the walk list and the flags under the guard; components are
// made on the main thread alone.
struct TFeskPageLayerQuickPreviewCreator::TBuildState {
  struct TEntry {
    // Only a handle into the document, so entries are valid as long as Document is held.
    pugi::xml_node Node;
    int Parent = -1;  // entry index; -1 is the root group
    int Depth = 0;
  };

  // Covers the flags, Running and Handle. Notified needs no lock, being used on the main thread
  // alone.
  std::mutex Guard;
  std::condition_variable Cond;
  bool Stopped = false;
  bool SliceQueued = false;
  bool Finished = false;
  bool Notified = false;
  bool DoneRan = false;
  IWorkerTask* Running = nullptr;  // while the running procedure waits
  IWorkerTaskPtr Handle;           // the posted task until its done procedure

  // What the walk and the slices read: kept while any of them may still run,
  // whoever else let the page go.
  std::shared_ptr<const pugi::xml_document> Document;

  // Main thread only.
  TFeskPageLayerQuickPreviewCreator* Owner = nullptr;
  TFeskRootGroup* Root = nullptr;
  IPageWorkerLayer* Layer = nullptr;
  std::vector<TEntry> List;  // filled by the worker before the first slice
  std::vector<const QImage*> Pictures;  // one cache reference each, until the build state ends
  // Parallel to List; null for an entry not made yet or skipped.
  std::vector<TFeskComponent*> Made;
  // Stack of list indexes of groups whose children may still follow, innermost last.
  std::vector<int> OpenGroups;
  size_t Next = 0;

  // Running is null once the worker has left its wait, so a late slice makes nothing and does not
  // touch a task that may be gone.
  bool CanGoOn() {
    std::lock_guard<std::mutex> lock(Guard);
    return !Stopped && Running != nullptr && Running->GetState() == TTaskState::stRuning;
  }

  ~TBuildState() {
    for (const QImage* picture : Pictures) FeskImageCache().DecrementReference(picture);
  }

  // Worker: the build list in creation order, with the page's pictures
  // decoded into the shared cache so that the components find them there.
  void Walk(const pugi::xml_node& AList, int AParent, int ADepth, const IWorkerTask& ATask) {
    // Parents are listed before their children. A group A holding B and C, followed by D, gives A
    // (parent -1, depth 0), B and C (parent 0, depth 1) and D (parent -1, depth 0).
    for (pugi::xml_node node = AList.first_child(); node; node = node.next_sibling()) {
      if (ATask.GetState() != TTaskState::stRuning) return;
      if (node.type() != pugi::node_element) continue;
      // An index rather than a reference, since the recursion grows List and can move its entries.
      const int index = static_cast<int>(List.size());
      List.push_back(TEntry{node, AParent, ADepth});
      const QString url = QString::fromUtf8(node.child("URL").child_value());
      if (!url.isEmpty()) {
        if (const QImage* picture = FeskImageCache().GetBitmap(url)) Pictures.push_back(picture);
      }
      if (const pugi::xml_node children = node.child("groupChildrenDescriptors")) {
        Walk(children, index, ADepth + 1, ATask);
      }
    }
  }

  // Tells groups, innermost first, that their children are complete. In the example in Walk, C at
  // depth 1 leaves A open and D at depth 0 closes it; a depth of 0 closes all open groups.
  void CloseGroupsDownTo(int ADepth) {
    while (!OpenGroups.empty() && List[static_cast<size_t>(OpenGroups.back())].Depth >= ADepth) {
      auto* group = qobject_cast<TFeskGroup*>(Made[static_cast<size_t>(OpenGroups.back())]);
      OpenGroups.pop_back();
      if (group != nullptr) group->doAfterNewComCreated();
    }
  }

  void MakeOne(size_t AIndex) {
    const TEntry& entry = List[AIndex];
    TFeskGroup* parent = Root;
    if (entry.Parent >= 0) parent = qobject_cast<TFeskGroup*>(Made[static_cast<size_t>(entry.Parent)]);
    // The skipped entry stays null in Made, so its own children are skipped in turn.
    if (parent == nullptr) return;  // its group could not be made
    const QString typeID = GetAttrStr(entry.Node, QStringLiteral("controlTypeID"));
    TFeskComponent* com = FeskFactory().CreateSuspendedComponent(typeID, parent, Layer, -1);
    try {
      com->SetXmlNode(entry.Node);
      com->ResumeDrawing();
    } catch (...) {
      // The component is not in Made yet, so it is removed here; RunSlice catches the error and
      // ends the build.
      delete com;
      throw;
    }
    com->SetHitTest(false);
    com->SetRemarkFlagVisible(false);
    com->SetLinkFlagVisible(false);
    com->SetInteractiveFlagVisible(false);
    if (qobject_cast<TFeskHotSpot*>(com) != nullptr) com->SetVisible(false);
    Made[AIndex] = com;
    if (qobject_cast<TFeskGroup*>(com) != nullptr) OpenGroups.push_back(static_cast<int>(AIndex));
  }

  // One slice on the main thread: components until the time is up, the
  // build is stopped or the task no longer runs.
  void RunSlice() {
    QElapsedTimer clock;
    clock.start();
    bool done = false;
    try {
      // The time is checked between components, so a slow one can overrun the slice. The next
      // slice resumes at Next.
      while (Next < List.size() && clock.elapsed() < kSliceMilliseconds) {
        if (!CanGoOn()) break;
        CloseGroupsDownTo(List[Next].Depth);
        MakeOne(Next);
        ++Next;
      }
      // An empty list gets here in the first slice. After a stop, done stays false and the worker
      // leaves its loop by the Stopped flag.
      if (Next >= List.size() && CanGoOn()) {
        CloseGroupsDownTo(0);
        done = true;
      }
    } catch (const std::exception& e) {
      TLogger::GetInstance().Error(QStringLiteral("Quick preview build stopped: %1").arg(QString::fromUtf8(e.what())));
      // The build ends with what was made so far. Next still points at the failing entry, so
      // another slice would run into it again.
      done = true;
    } catch (...) {
      TLogger::GetInstance().Error(QStringLiteral("Quick preview build stopped"));
      done = true;
    }
    {
      std::lock_guard<std::mutex> lock(Guard);
      SliceQueued = false;
      if (done) Finished = true;
    }
    Cond.notify_all();
  }

  // Main thread: the after-loaded notification, once.
  void NotifyLoaded() {
    if (Notified) return;
    Notified = true;
    if (Owner != nullptr) Owner->DispatchAfterLoadedEvent();
  }
};

TFeskPageLayerQuickPreviewCreator::TFeskPageLayerQuickPreviewCreator()
    : FState(std::make_shared<TBuildState>()) {
  FState->Owner = this;
}

TFeskPageLayerQuickPreviewCreator::~TFeskPageLayerQuickPreviewCreator() {
  // Must precede the stop, which can run the done procedure on this thread and would call into a
  // creator being destroyed.
  FState->Owner = nullptr;
  DoStopLoadPageLayer();
}

void TFeskPageLayerQuickPreviewCreator::DoCreatePageLayerComponent() {
  auto* root = FPageLayer->GetContentGroup();
  AssertTrue(root != nullptr, QStringLiteral("The layer has no root group"));
  FState->Root = root;
  FState->Layer = FPageLayer;
  FState->Document = FXmlDocument;
  DispatchBeforeLoadEvent();
  const std::shared_ptr<TBuildState> state = FState;
  IWorkerTaskPtr task = TExecutor::Post(
      [state](IWorkerTask& ATask) {
        try {
          state->Walk(state->Document->document_element().child("controls"), -1, 0, ATask);
        } catch (...) {
          return;
        }
        // Sized before the first slice is queued, so slices can fill it by list index. The worker
        // leaves the lists alone from here on.
        state->Made.assign(state->List.size(), nullptr);
        std::unique_lock<std::mutex> lock(state->Guard);
        state->Running = &ATask;
        while (!state->Stopped && !state->Finished && ATask.GetState() == TTaskState::stRuning) {
          state->SliceQueued = true;
          lock.unlock();
          QMetaObject::invokeMethod(QCoreApplication::instance(), [state] { state->RunSlice(); },
                                    Qt::QueuedConnection);
          lock.lock();
          // Keeps at most one slice under way. The wait is timed because nothing here signals Cond
          // when just the task's state changes.
          while (state->SliceQueued && !state->Stopped && ATask.GetState() == TTaskState::stRuning) {
            state->Cond.wait_for(lock, kWorkerPoll);
          }
        }
        // Cleared under the lock, as slices must not use ATask after this procedure returns.
        state->Running = nullptr;
      },
      [state](IWorkerTask&) {
        {
          std::lock_guard<std::mutex> lock(state->Guard);
          state->Handle.reset();
          state->DoneRan = true;
        }
        if (platform::IsMainThread()) {
          state->NotifyLoaded();
        } else {
          QMetaObject::invokeMethod(QCoreApplication::instance(), [state] { state->NotifyLoaded(); },
                                    Qt::QueuedConnection);
        }
      });
  std::lock_guard<std::mutex> lock(FState->Guard);
  // The done procedure may have run before the handle is stored. One kept now would stay, as only
  // that procedure resets it.
  if (!FState->DoneRan) FState->Handle = std::move(task);
}

void TFeskPageLayerQuickPreviewCreator::DoStopLoadPageLayer() {
  TFeskAbstractComCreator::DoStopLoadPageLayer();
  IWorkerTaskPtr task;
  {
    std::lock_guard<std::mutex> lock(FState->Guard);
    FState->Stopped = true;
    // Copied so that Remove runs without the lock: the done procedure may run inside Remove and
    // locks Guard itself, which would deadlock.
    task = FState->Handle;
  }
  FState->Cond.notify_all();
  // A task still waiting runs its done procedure here, on this thread.
  if (task != nullptr) TExecutor::Remove(task);
}

// Layer.

TFeskQuickPreviewWorkerLayer::TFeskQuickPreviewWorkerLayer(QGraphicsItem* AParent)
    : TControl(AParent), FEditor(std::make_unique<TFeskNoneEditor>()) {
  FRootGroup = new TFeskRootGroup(nullptr, this);
  FRootGroup->AfterConstruction();
  FRootGroup->SetIsApplyColor(true);
  FRootGroup->SetApplyColor(0xFFFFFFFFu);
  FRootGroup->SetHitTest(false);
}

TFeskQuickPreviewWorkerLayer::~TFeskQuickPreviewWorkerLayer() {
  // The creator goes first: its destructor stops the build, so no later slice uses the root group
  // or this layer.
  delete FCreator;
  FCreator = nullptr;
  delete FRootGroup;
  FRootGroup = nullptr;
}

void TFeskQuickPreviewWorkerLayer::LoadPageData(TFeskPage* APage) {
  FCurrentPage = APage;
  if (APage == nullptr) return;
  FRootGroup->SuspendDrawing();
  FRootGroup->setParentItem(this);
  if (TFeskPageDocument* document = APage->GetPageDocument()) FRootGroup->SetSize(QSizeF(document->GetPageSize()));
  FRootGroup->SetClipChildren(true);
  FRootGroup->ResumeDrawing();
}

void TFeskQuickPreviewWorkerLayer::StartCreateComponent(std::shared_ptr<const pugi::xml_document> AXmlDocument) {
  AssertTrue(AXmlDocument != nullptr, QStringLiteral("A page document is required"));
  if (FCreator != nullptr) return;
  const pugi::xml_node param = AXmlDocument->document_element().child("param");
  // Without a stored color the -1 becomes 0xFFFFFFFF as a 32-bit value, the same white the
  // constructor sets.
  FRootGroup->SetApplyColor(
      static_cast<TAlphaColor>(GetChildInt64(param, QStringLiteral("backgroundColor"), -1)));
  FCreator = new TFeskPageLayerQuickPreviewCreator();
  FCreator->SetOnLayerAfterLoaded([this](QObject*) { CreatorAfterLoaded(); });
  FCreator->CreatePageLayerComponent(this, std::move(AXmlDocument));
}

// Does not silence the load-done event: it comes within this call if the task was still waiting,
// otherwise after the running task has ended.
void TFeskQuickPreviewWorkerLayer::StopCreateComponent() {
  if (FCreator != nullptr) FCreator->StopLoadPageLayer();
}

void TFeskQuickPreviewWorkerLayer::CreatorAfterLoaded() {
  // The creator may still be on the stack (a removed task reports from its stop).
  if (FCreator != nullptr) {
    FCreator->SetOnLayerAfterLoaded(nullptr);
    FCreator->deleteLater();
    FCreator = nullptr;
  }
  // Comes last, because the handler may give the layer up, as TPageFlowItem does through
  // deleteLater.
  if (FOnLoadDoneEvent) FOnLoadDoneEvent(this);
}

TFeskPageDocument* TFeskQuickPreviewWorkerLayer::GetPageDocument() {
  return FCurrentPage != nullptr ? FCurrentPage->GetPageDocument() : nullptr;
}

TFeskPlatform TFeskQuickPreviewWorkerLayer::GetPageDocumentPlatform() {
  TFeskPageDocument* document = GetPageDocument();
  return document != nullptr ? document->GetFeskPlatform() : TFeskPlatform::MtMobile;
}

QSize TFeskQuickPreviewWorkerLayer::GetLayerContentSize() { return GetLayerSize(); }

QSize TFeskQuickPreviewWorkerLayer::GetLayerSize() {
  return QSize(RoundHalfUpInt(Width()), RoundHalfUpInt(Height()));
}

QRectF TFeskQuickPreviewWorkerLayer::GetActualVisualWorkContentRect() {
  // Undoes the layer's scale: a width of 375 at scale 0.5 gives 750.
  const float scale = GetScaleValue();
  return QRectF(0, 0, Width() / scale, Height() / scale);
}

}  // namespace tavlo
