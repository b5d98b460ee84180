#pragma once

// A light read-only page layer that builds a page's components from its XML
// so the flow chart can take a picture of the page without the page editor.

#include <QObject>
#include <functional>
#include <memory>

#include "core/page_worker_interfaces.h"
#include "flowchart/executor.h"
#include "platform/control.h"

namespace pugi {
class xml_document;
}

namespace tavlo {

// An editor that does nothing: the preview components report to it.
class TFeskNoneEditor : public IWorkerEditor {
 public:
  void NotifyPropertiesChange(TFeskComponent*, const QStringList&) override {}
  void UpdateSelection(bool) override {}
  void DispatchLibraryChange(TLibType) override {}
  void DisplayPropertiesInInspector(const QString&, bool, bool) override {}
  void EnabledPropertiesInInspector(const QString&, bool) override {}
  IComponentEditor* GetCurrentComponentEditor() override { return nullptr; }
  void SetCurrentComponentEditor(IComponentEditor*) override {}
};

class TFeskAbstractComCreator : public QObject {
  Q_OBJECT
 public:
  using TFeskPageLayerBeforeLoad = std::function<void(QObject* Sender)>;
  using TFeskPageLayerAfterLoaded = std::function<void(QObject* Sender)>;

  ~TFeskAbstractComCreator() override = default;

  void SetOnLayerBeforeLoad(TFeskPageLayerBeforeLoad Value) { FOnLayerBeforeLoad = std::move(Value); }
  void SetOnLayerAfterLoaded(TFeskPageLayerAfterLoaded Value) { FOnLayerAfterLoaded = std::move(Value); }

  // Both are required; the build keeps the document alive until its task has
  // ended, whoever else lets it go.
  void CreatePageLayerComponent(IPageWorkerLayer* APageLayer,
                                std::shared_ptr<const pugi::xml_document> AXmlDocument);
  void StopLoadPageLayer() { DoStopLoadPageLayer(); }

 protected:
  virtual void DoCreatePageLayerComponent() = 0;
  virtual void DoStopLoadPageLayer() {}
  // Raised on the main thread: directly there, else queued to it.
  void DispatchBeforeLoadEvent();
  void DispatchAfterLoadedEvent();

  IPageWorkerLayer* FPageLayer = nullptr;
  std::shared_ptr<const pugi::xml_document> FXmlDocument;

 private:
  TFeskPageLayerBeforeLoad FOnLayerBeforeLoad;
  TFeskPageLayerAfterLoaded FOnLayerAfterLoaded;
};

// Walks the page's controls on the task pool's worker, then makes, loads and
// groups the components on the main thread in short slices; the pool's
// worker waits for each slice, so an interrupted or removed task stops the
// build before its next component. The after-loaded notification follows
// exactly once on every path.
class TFeskPageLayerQuickPreviewCreator : public TFeskAbstractComCreator {
  Q_OBJECT
 public:
  TFeskPageLayerQuickPreviewCreator();
  ~TFeskPageLayerQuickPreviewCreator() override;

  // The longest a main-thread slice runs before the event loop turns.
  static constexpr int kSliceMilliseconds = 8;

  struct TBuildState;

 protected:
  void DoCreatePageLayerComponent() override;
  void DoStopLoadPageLayer() override;

 private:
  std::shared_ptr<TBuildState> FState;
};

// The read-only layer a page box builds one page's components on.
class TFeskQuickPreviewWorkerLayer : public TControl, public IPageWorkerLayer {
  Q_OBJECT
 public:
  using TLoadDoneEvent = std::function<void(TFeskQuickPreviewWorkerLayer* Sender)>;

  explicit TFeskQuickPreviewWorkerLayer(QGraphicsItem* AParent = nullptr);
  ~TFeskQuickPreviewWorkerLayer() override;

  void LoadPageData(TFeskPage* APage);
  // The build shares the document: the caller may drop it at any time.
  void StartCreateComponent(std::shared_ptr<const pugi::xml_document> AXmlDocument);
  void StopCreateComponent();
  void SetOnLoadDoneEvent(TLoadDoneEvent Value) { FOnLoadDoneEvent = std::move(Value); }
  bool IsCreating() const { return FCreator != nullptr; }

  // IPageWorkerLayer
  IWorkerEditor* GetWorkerEditor() override { return FEditor.get(); }
  TFeskPageDocument* GetPageDocument() override;
  float GetScaleValue() override { return 1; }
  TFeskPlatform GetPageDocumentPlatform() override;
  QSize GetLayerContentSize() override;
  QSize GetLayerSize() override;
  bool GetIsPreview() override { return false; }
  TFeskPage* GetCurrentPage() override { return FCurrentPage; }
  TFeskRootGroup* GetContentGroup() override { return FRootGroup; }
  bool IsTopComOnPos(QPointF) override { return false; }
  QRectF GetActualVisualWorkContentRect() override;

 private:
  void CreatorAfterLoaded();

  TFeskPage* FCurrentPage = nullptr;
  std::unique_ptr<TFeskNoneEditor> FEditor;
  TFeskRootGroup* FRootGroup = nullptr;  // owned
  TLoadDoneEvent FOnLoadDoneEvent;
  TFeskPageLayerQuickPreviewCreator* FCreator = nullptr;  // owned while it works
};

}  // namespace tavlo
