#pragma once

// The presenter of the style library panel: what the panel shows comes from
// the process-wide style library manager.

#include <QImage>
#include <QString>
#include <QStringList>
#include <vector>

#include "libraries/stylelib/style_library_data.h"
#include "toolkit/mvp_interface_presenter.h"

namespace tavlo {

class TFeskComponent;

class IComStyleLibraryView : public mvp_new::IMvpView {
 public:
  // Rebuilds the style tiles.
  virtual void RefreshStyles() = 0;
  virtual void ShowComStyles(const QString& AComTypeID) = 0;
  // Refills the library combo box.
  virtual void RefreshLibraries() = 0;
  // The library buttons by permission.
  virtual void UpdateButtons() = 0;
};

class TComStyleLibraryPresenter : public mvp_new::TMvpPresenter {
  Q_OBJECT
 public:
  // Registers the view's change handler with the manager while it lives.
  explicit TComStyleLibraryPresenter(IComStyleLibraryView* AView);
  ~TComStyleLibraryPresenter() override;

  void LoadComStyles(const QString& AComTypeID);
  // False when there is no current library or it has no styles of the type.
  bool FilterComStylesByTypeID(const QString& AComTypeID, TComStyleList*& OList);
  // Empty when the file cannot be read.
  QImage LoadComStyleThumb(const TComStyleEntry& AEntry);
  static bool SupportCacheStyle(const QString& AComTypeID);
  // "All styles" and one line per library while someone is signed in;
  // OSelected is -1 when nobody is.
  void LoadLibrarysData(QStringList& ATexts, std::vector<TLibraryRec*>& AObjects, int& OSelected);
  void ApplyStyle2Com(const QList<TFeskComponent*>& AComs, TComStyleEntry* AStyle);
  void AddCom2Style(TFeskComponent* ACom);
  void RemoveStyle(TComStyleEntry* AStyle);
  void SwitchLibrary(const QString& ALibraryID);
  void CreateNewLibrary(TLibraryRec& ALib);
  // Synchronises all libraries with the service.
  void Cloud();

  // Personal libraries allow everything; with a team checker its answer holds.
  bool CanSupportAddLib();
  bool CanSupportAddStyle();
  bool CanSupportManagerLib();
  bool CanSupportRemoveStyle();
  bool CanSupportSync();

 private:
  IComStyleLibraryView* FView;
};

}  // namespace tavlo
