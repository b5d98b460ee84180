#pragma once

// The one process-wide entry to the user libraries: the signed-in account's
// library group, the side panel it shows, and the events through which the
// panel and the dialogs tell the main window what the user did.

#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

#include "libraries/userlib/user_lib_sync_types.h"

class QObject;
class QWidget;

namespace tavlo {

class TFeskUserLibAsset;
class TFeskUserLibComAsset;
class TFeskUserLibGroup;
class TFrm_AddComToLibDlg;
class TFeskUserLibSync;

// What the manager asks of the side panel.
class IUserLibDisplay {
 public:
  virtual ~IUserLibDisplay() = default;
  virtual void BuildLibrary(bool AIsRefreshDrawerInfo, const QString& AShowLibGuid) = 0;
  virtual void SetSearchFocus() = 0;
};

// One slot per kind of event; an empty slot ignores its event.
class TFeskUserLibEvent {
 public:
  std::function<void(TFeskUserLibComAsset*)> OnComSearchEvent;
  std::function<void(TFeskUserLibComAsset*)> OnComDbClickEvent;
  std::function<void(QObject*, TFeskUserLibComAsset*)> OnComStartDragEvent;
  std::function<void(QObject*, TFeskUserLibComAsset*)> OnComEndDragEvent;
  std::function<void(TFeskUserLibAsset*, const QString&)> OnAddComToLib;
  std::function<void(TFeskUserLibAsset*)> OnImportImageToLibEvent;
  std::function<void()> OnLibManagerChangeEvent;
  std::function<void(const QString&, TPublicLibItemChangeState)> OnPublicLibChangeEvent;

  void DispatchSearchEvent(TFeskUserLibComAsset* AAsset) const;
  void DispatchDbClickEvent(TFeskUserLibComAsset* AAsset) const;
  void DispatchStartDragEvent(QObject* ASender, TFeskUserLibComAsset* AAsset) const;
  void DispatchEndDragEvent(QObject* ASender, TFeskUserLibComAsset* AAsset) const;
  void DispatchAddComToLibEvent(TFeskUserLibAsset* ALib, const QString& AComName) const;
  void DispatchImportImageToLibEvent(TFeskUserLibAsset* ALib) const;
  void DispatchLibManagerChangeEvent() const;
  void DispatchPublicLibChangeEvent(const QString& ALibGuid, TPublicLibItemChangeState AState) const;
};

class TFeskUserLibManager {
 public:
  TFeskUserLibManager();
  ~TFeskUserLibManager();
  TFeskUserLibManager(const TFeskUserLibManager&) = delete;
  TFeskUserLibManager& operator=(const TFeskUserLibManager&) = delete;

  TFeskUserLibGroup* UserLibGroup() const { return FUserLibGroup.get(); }
  TFeskUserLibEvent& Event() { return *FEvent; }
  // The library service client, given the group at every Load.
  TFeskUserLibSync* UserLibSync() const { return FUserLibSync.get(); }

  // Loads the libraries of the signed-in account; false (nothing read) when
  // nobody is signed in or that e-mail is loaded already.
  bool Load(const QString& ALoginEmail);
  // Forgets the libraries; the next build opens no library.
  void Clear();
  const QString& CurrentEmail() const { return FCurrentEmail; }
  // Creates the side panel filling AParent (which owns it) and builds it.
  void CreateUserLibPanel(QWidget* AParent);
  bool IsCreatedPanel() const { return FIsCreatedPanel; }
  IUserLibDisplay* UserLibDisplay() const;
  // Rebuilds the panel; nothing while nobody is signed in.
  void BuildLibrary(bool AIsRefreshDrawerInfo, const QString& AShowLibGuid);
  void SetSearchFocus();
  bool IsShowManagerDlg() const { return FIsShowManagerDlg; }
  void SetIsShowManagerDlg(bool AValue);
  bool IsNeedBuildLibrary() const { return FIsNeedBuildLibrary; }
  void SetIsNeedBuildLibrary(bool AValue) { FIsNeedBuildLibrary = AValue; }
  // The signed-in account's index exists.
  bool CheckUserLibsAvailable() const;
  // Asks for the library and the name, then raises the add-component event
  // (or says the library is full). One dialog at a time.
  void ShowAddComToMyLibDlg(QWidget* AParent, const QString& AComName);
  bool IsShowAddComToLibDlg() const { return FIsShowAddComToLibDlg; }
  // How the add-to-library dialog is shown (its modal result); tests replace it.
  std::function<int(TFrm_AddComToLibDlg&)> RunAddComDialog;

 private:
  std::unique_ptr<TFeskUserLibGroup> FUserLibGroup;
  std::unique_ptr<TFeskUserLibEvent> FEvent;
  std::unique_ptr<TFeskUserLibSync> FUserLibSync;
  QPointer<QWidget> FParentPanel;
  QPointer<QWidget> FUserLibDisplay;
  QString FCurrentEmail;
  bool FIsShowAddComToLibDlg = false;
  bool FIsShowManagerDlg = false;
  bool FIsNeedBuildLibrary = false;
  bool FIsShowPublicDlg = false;
  bool FIsCreatedPanel = false;
};

// The process-wide manager, made on first use.
TFeskUserLibManager& GetUserLibManager();
// The manager when one exists, else null (no manager is made).
TFeskUserLibManager* ExistingUserLibManager();
// Frees the manager (the main window's end; tests).
void FreeUserLibManager();

}  // namespace tavlo
