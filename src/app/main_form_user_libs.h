#pragma once

// The window's part in the user libraries: loading them after the login, the
// "My libraries" pane, adding the selection to a library, and inserting
// library components into the page (search, double click, drop).

#include <QObject>
#include <QPoint>
#include <QString>
#include <QVariantMap>

namespace tavlo {

class TFeskUserLibAsset;
class TFeskUserLibComAsset;

namespace app {

class TFrm_Main;

class TMainUserLibs : public QObject {
  Q_OBJECT
 public:
  // Binds Act_AddComToUserlibExecute.
  explicit TMainUserLibs(TFrm_Main& AForm);
  ~TMainUserLibs() override;

  // After the start-up login, outside the viewer mode: the upgrade of older
  // library data, then the libraries of the signed-in account.
  void StartUp();
  // Converts older library data when the options ask for it; true when it ran.
  bool UpdateOldLibraryData();
  // Loads the signed-in account's libraries; the first time the pane is made
  // and the events bound. False in the viewer mode, without a login, or when
  // nothing was loaded.
  bool LoadUserLibraries();
  // A login loads and builds; a logout empties the pane.
  void OnLoginStateChange();
  // The libraries can take the selection: loaded, outside the viewer mode.
  bool IsAvailable() const;
  void Act_AddComToUserlibExecute();
  void FocusSearch();
  // A dragged library item dropped at APoint of the active group.
  void InsertDroppedAsset(const QVariantMap& ACarried, QPoint APoint);
  // Without an account service the pane says what would make it work.
  void ShowPaneNote();
  // Unbinds the events and frees the manager (the window's end).
  void Release();

 private:
  void OnComSearch(TFeskUserLibComAsset* AAsset);
  void OnComDbClick(TFeskUserLibComAsset* AAsset);
  void OnAddComToLib(TFeskUserLibAsset* ALib, const QString& AComName);
  void OnImportPicture(TFeskUserLibAsset* ALib);
  // Upgrades the component's sheet with AKind and imports it at APoint as one
  // undo step; nothing when its source or the page is not there.
  void InsertAsset(TFeskUserLibComAsset* AAsset, QPointF APoint, int AKind);
  bool PageTakesInsert() const;

  TFrm_Main& FForm;
  bool FLoaded = false;
};

}  // namespace app
}  // namespace tavlo
