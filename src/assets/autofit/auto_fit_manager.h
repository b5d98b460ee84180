#pragma once

// Auto-fit ("Data fill"): fills the selected components of the page editor with
// sample content as one undo step, owns the floating panel, and unpacks the
// sample-content package at start-up.

#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

#include "core/dispatcher_messages.h"
#include "foundation/observer.h"

class QWidget;

namespace tavlo {

class IAutoFitCom;
class TFeskPageWorker;
class TFrame_AutoFitSetting;

class TAutoFitManager : public QObject, public IObserver {
  Q_OBJECT

 public:
  TAutoFitManager();
  ~TAutoFitManager() override;

  // The single manager, created on first use.
  static TAutoFitManager& I();
  // Frees it (finalisation and tests).
  static void Reset();

  // Starts unpacking the package on a pool thread. Only the unpacking runs
  // there; the content is reloaded on the main thread afterwards. Errors are
  // logged, never shown.
  static void ExtractResource();
  static void ExtractResource(const QString& APackage, const QString& ATarget);
  // Whether the content folder needs unpacking: missing, without
  // "resource.cfg", or its "version" below 5 (unreadable counts as 0).
  static bool NeedExtract(const QString& ATarget);
  // The "version" of a "resource.cfg"; 0 when it cannot be read.
  static int ReadConfigVersion(const QString& AConfigFile);

  // Creates the panel on first call under the master control's window, shows it and refreshes it.
  void Show(QWidget* AMasterControl);
  void Hide();
  bool GetVisible() const;
  TFeskPageWorker* PageWorker() const;
  void SetPageWorker(TFeskPageWorker* AWorker);
  // Top-level categories of the content.
  int GetResourceCount();
  // Hands the panel the fit types the selection offers.
  void RefreshUIState();
  TFrame_AutoFitSetting* Panel() const;
  bool IsFirstLoaded() const { return FIsFirstLoaded; }

  // Fills the selection; the panel's OnAutoFit.
  void AutoFitSelComs(const TAutoFitParams& AParams);
  // Fills one component, recording its own undo step when asked.
  void AutoFitOneCom(IAutoFitCom* ACom, const TAutoFitParams& AParams, bool AIsAddUndo);

  void DoObserverNotify(TMessage* msg) override;

 private:
  // After an unpack: reload, write version 5, take the loaded flag.
  void FinishExtract();

  QPointer<TFeskPageWorker> FPageWorker;
  QPointer<TFrame_AutoFitSetting> FPanel;
  bool FIsFirstLoaded = false;
};

}  // namespace tavlo
