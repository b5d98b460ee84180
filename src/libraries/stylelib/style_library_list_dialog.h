#pragma once

// The style library manager dialog (one row per library, local and in the
// cloud, with its state colour and edit, sync, remove and share buttons), its
// presenter, and the information dialog for a library's name and description.

#include <QColor>
#include <QListWidgetItem>
#include <QPointer>
#include <QWidget>
#include <memory>

#include "libraries/stylelib/style_library_data.h"
#include "toolkit/dialog_form.h"
#include "toolkit/mvp_interface_presenter.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace tavlo {

class IComStyleLibraryListView : public mvp_new::IMvpView {
 public:
  virtual void ShowLibraries(const TLibraryRecList& ALibs) = 0;
  virtual void LibraryRemoved(const QString& ALocalID, const QString& ACloudID) = 0;
  virtual void LibrarySynced(const QString& ALocalID, const QString& ACloudID) = 0;
  virtual void StopLoading() = 0;
  virtual QObject* GetView() = 0;
  virtual void AlertMessage(const QString& AMsg) = 0;
  virtual void ToastMessage(const QString& AMsg) = 0;
};

class TComStyleLibraryListPresenter : public mvp_new::TMvpPresenter {
  Q_OBJECT
 public:
  explicit TComStyleLibraryListPresenter(IComStyleLibraryListView* AView) : FView(AView) {}
  void LoadAllLibrarys();
  void RemoveLib(const TLibraryRec& ALib);
  void SyncLibrary(TLibraryRec& ALib);
  // False when the team role may not change libraries; then nothing happens.
  bool UpdateLibrary(const TLibraryRec& ALib);
  static bool CanSupportSync();

 private:
  IComStyleLibraryListView* FView;
};

// The coloured mark at a row's left edge.
class TLibStateMark : public QWidget {
  Q_OBJECT
 public:
  using QWidget::QWidget;
  QColor FillColor() const { return FColor; }
  void SetFillColor(const QColor& AColor) {
    FColor = AColor;
    update();
  }

 protected:
  void paintEvent(QPaintEvent* AEvent) override;

 private:
  QColor FColor;
};

// One library's row; its parts are children named as the row style names them.
class TLibListBoxItem : public QListWidgetItem {
 public:
  TLibListBoxItem(QListWidget* AList, const TLibraryRec& ALib);
  TLibraryRec& Lib() { return FLib; }
  QWidget* Row() const { return FRow; }
  // A part of the row by its name ("libname", "state", "share", ...).
  template <typename T>
  T* Part(const char* AName) const {
    return FRow->findChild<T*>(QString::fromLatin1(AName));
  }

 private:
  TLibraryRec FLib;
  QWidget* FRow;
};

class TFormComStyleLibrarys : public TFrm_Dialog, public IComStyleLibraryListView {
  Q_OBJECT
 public:
  explicit TFormComStyleLibrarys(QWidget* AOwner = nullptr);
  ~TFormComStyleLibrarys() override;

  void ShowLibraries(const TLibraryRecList& ALibs) override;
  void LibraryRemoved(const QString& ALocalID, const QString& ACloudID) override;
  void LibrarySynced(const QString& ALocalID, const QString& ACloudID) override;
  void StopLoading() override;
  QObject* GetView() override { return this; }
  void AlertMessage(const QString& AMsg) override;
  void ToastMessage(const QString& AMsg) override;

  QListWidget* Lst_Libs = nullptr;
  QPushButton* Btn_Ok = nullptr;
  QProgressBar* Ani_Loading = nullptr;
  TLibListBoxItem* Row(int AIndex) const;
  bool ActionRunning() const { return FActionRunning; }
  void StartLoading();

 protected:
  void InitStringResource() override;
  void showEvent(QShowEvent* AEvent) override;

 private:
  void ApplyLook(TLibListBoxItem* AItem);
  void RowButtonClick(TLibListBoxItem* AItem, int ACode);
  void BeginAction();
  void EndAction();

  std::unique_ptr<TComStyleLibraryListPresenter> FPresenter;
  bool FActionRunning = false;
};

class TFormComStyleLibraryInfo : public TFrm_Dialog {
  Q_OBJECT
 public:
  static constexpr int kMaxName = 20;
  static constexpr int kMaxDescription = 100;

  explicit TFormComStyleLibraryInfo(QWidget* AOwner = nullptr);
  void ModifyLibRec(const TLibraryRec& AValue);
  // With OK: a new record from the boxes (and in change mode the identifiers
  // and IsModify); none otherwise.
  std::unique_ptr<TLibraryRec> Lib() const;
  void done(int AResult) override;

  QLineEdit* Edt_Name = nullptr;
  QLabel* Lab_Name = nullptr;
  QPlainTextEdit* Memo_Description = nullptr;
  QLabel* Lab_Description = nullptr;
  QPushButton* Btn_Yes() const { return ButtonOK(); }
  QPushButton* Btn_Cancel() const { return ButtonCancel(); }

 protected:
  void InitStringResource() override;
  void showEvent(QShowEvent* AEvent) override;
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

 private:
  void ShowNameBubble();

  bool FIsModify = false;
  QString FCloudID;
  QString FLocalID;
};

}  // namespace tavlo
