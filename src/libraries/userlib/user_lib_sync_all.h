#pragma once

// The side panel's synchronisation of all libraries: the account's cloud list
// first, then one library after the other under a veil, the failures shown
// together at the end.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include "libraries/userlib/user_lib_sync_types.h"
#include "toolkit/prompt_windows.h"

namespace tavlo {

class TFeskUserLibManager;


class TUserLibSyncAll : public QObject {
  Q_OBJECT
 public:
  explicit TUserLibSyncAll(QObject* AParent);
  ~TUserLibSyncAll() override;
  // Starts unless one runs; false when it could not start.
  bool Start(TFeskUserLibManager* AManager);
  bool IsRunning() const { return FRunning; }
  TFullScreenAlertWindow* Veil() const { return FFullScreenAlert.data(); }

 private:
  void DoMultiSync();
  void Finish();
  void ReleaseAppStatus();

  TFeskUserLibManager* FManager = nullptr;
  QList<TUserLibSyncCallBackInfo> FSyncInfoList;
  QStringList FSyncLibGuidList;
  QPointer<TFullScreenAlertWindow> FFullScreenAlert;
  bool FRunning = false;
  // The busy status this run took: the window's project stays while the veil stands.
  bool FHoldsAppStatus = false;
};

}  // namespace tavlo
