/*
 * Tracks which pages hold their data in memory and decides when to give some back. Callers wrap
 * loading in BeginLoadPageData and EndLoadPageData; trimming waits until the last open bracket
 * closes, so pages loaded together are not unloaded halfway. The unloading itself is left to the
 * registered event, and without one no trimming takes place.
 */
#pragma once

// The list of loaded pages, oldest first, which in automatic mode gives the
// oldest pages back when more than a limit are loaded.

#include <QList>
#include <QRecursiveMutex>
#include <functional>

#include "core/enum_names.h"

namespace tavlo {

class TFeskAbstractPage;

TAVLO_ENUM(TPageDataManagementWorkerMode, wmAutoManagement, wmManualManagement)

// Stores the page's data and unloads it.
using TCleanPageDataEvent = std::function<void(TFeskAbstractPage* APage)>;

class IDocumentPageDataManagement {
 public:
  virtual ~IDocumentPageDataManagement() = default;
  virtual TPageDataManagementWorkerMode GetWorkerMode() const = 0;
  virtual void SetWorkerMode(TPageDataManagementWorkerMode AWorkerMode) = 0;
  virtual int GetMaxAllowLoadPageCount() const = 0;
  virtual void SetMaxAllowLoadPageCount(int ACount) = 0;
  virtual void BeginLoadPageData() = 0;
  virtual void EndLoadPageData() = 0;
  virtual void AddLoadedPage(TFeskAbstractPage* APage) = 0;
  virtual void RemoveLoadedPage(TFeskAbstractPage* APage) = 0;
  virtual void RegisterCleanPageDataEvent(TCleanPageDataEvent AEvent) = 0;
};

class TFeskDocumentPageDataManagement final : public IDocumentPageDataManagement {
 public:
  TFeskDocumentPageDataManagement() = default;
  ~TFeskDocumentPageDataManagement() override;

  TPageDataManagementWorkerMode GetWorkerMode() const override { return FWorkerMode; }
  void SetWorkerMode(TPageDataManagementWorkerMode AWorkerMode) override { FWorkerMode = AWorkerMode; }
  int GetMaxAllowLoadPageCount() const override { return FMaxAllowPageCount; }
  // Takes effect at the next trim; lowering it unloads nothing by itself.
  void SetMaxAllowLoadPageCount(int ACount) override { FMaxAllowPageCount = ACount; }
  void BeginLoadPageData() override;
  void EndLoadPageData() override;
  void AddLoadedPage(TFeskAbstractPage* APage) override;
  void RemoveLoadedPage(TFeskAbstractPage* APage) override;
  void RegisterCleanPageDataEvent(TCleanPageDataEvent AEvent) override;

  // A reference to the live list: adding, removing or trimming pages changes what the caller sees.
  const QList<TFeskAbstractPage*>& LoadPageList() const { return FLoadPageList; }

 private:
  void CleanUp();

  // Recursive because the event runs with it held and may open a bracket again on the same thread.
  QRecursiveMutex FLock;
  // Open brackets; each Begin needs its End, or the count does not return to zero, where trimming
  // happens.
  int FCacheCounter = 0;
  TPageDataManagementWorkerMode FWorkerMode = TPageDataManagementWorkerMode::wmAutoManagement;
  int FMaxAllowPageCount = 20;
  QList<TFeskAbstractPage*> FLoadPageList;
  TCleanPageDataEvent FOnCleanPageEvent;
};

}  // namespace tavlo
