/*
 * Declares a widget that presents one library and a dialog that keeps a list of such widgets. The
 * dialog receives its library group as a bare pointer through SetUserLibGroup, and each item
 * receives its library through SetUserLib. The accessors hand out live child pointers, which are
 * null until the object has created those children. An item pairs a QTimer with an elapsed clock
 * so that the wait for its picture can be bounded.
 */
#pragma once

// The public libraries dialog: one item per public library the service lists,
// with its thumbnail, owner, a subscribe or unsubscribe link and a preview link.

#include <QElapsedTimer>
#include <QList>
#include <QWidget>
#include <functional>

#include "toolkit/dialog_form.h"

class QLabel;
class QScrollArea;
class QTimer;

namespace tavlo {

class TFeskUserLibAsset;
class TFeskUserLibGroup;

class TFrame_PublicLibItem final : public QWidget {
  Q_OBJECT
 public:
  // The fetched thumbnail is awaited this long at most.
  static constexpr int kThumbWaitMs = 30000;

  explicit TFrame_PublicLibItem(QWidget* AOwner);
  void SetUserLib(TFeskUserLibAsset* ALib);
  TFeskUserLibAsset* UserLib() const { return FUserLib; }
  // Empty until someone assigns it. Calling an empty std::function throws std::bad_function_call,
  // so test it first.
  std::function<void(bool)> ShowShade;

  QLabel* Lab_Name() const { return FLabName; }
  QLabel* Lab_Subscrib() const { return FLabSubscrib; }
  QLabel* Lab_Preview() const { return FLabPreview; }
  QLabel* Img_Thumb() const { return FImgThumb; }
  QLabel* Img_IsDownload() const { return FImgIsDownload; }
  QTimer* Timer_LoadThumb() const { return FTimer; }

  void Lab_SubscribClick();
  void Lab_PreviewClick();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void ShowItem();
  void SetLinkState();
  void Timer_LoadThumbTimer();

  TFeskUserLibAsset* FUserLib = nullptr;
  QLabel* FImgThumb = nullptr;
  QLabel* FImgIsDownload = nullptr;
  QLabel* FLabName = nullptr;
  QLabel* FLabOwnerTitle = nullptr;
  QLabel* FLabOwnerEmail = nullptr;
  QLabel* FLabDescription = nullptr;
  QLabel* FLabSubscrib = nullptr;
  QLabel* FLabPreview = nullptr;
  QTimer* FTimer = nullptr;
  // A default-constructed QElapsedTimer is invalid until it is started, so it gives nothing to
  // compare with kThumbWaitMs before that.
  QElapsedTimer FWaited;
};

class TFrm_PublicLibManagerDlg final : public TFrm_Dialog {
  Q_OBJECT
 public:
  explicit TFrm_PublicLibManagerDlg(QWidget* AOwner = nullptr);
  ~TFrm_PublicLibManagerDlg() override;
  // Stores the pointer and nothing more: no listing starts here, and the group must outlive its
  // use by the dialog.
  void SetUserLibGroup(TFeskUserLibGroup* AGroup) { FUserLibGroup = AGroup; }
  const QList<TFrame_PublicLibItem*>& Items() const { return FItems; }
  QLabel* Lab_NoLibs() const { return FLabNoLibs; }
  QScrollArea* ScrollBox_Download() const { return FScrollBox; }
  bool IsListed() const { return FIsListed; }

 protected:
  void InitStringResource() override;
  void showEvent(QShowEvent* event) override;

 private:
  void InitPublicLibs();
  void SetBusy(bool AOn);

  TFeskUserLibGroup* FUserLibGroup = nullptr;
  int FPublicLibItemCount = 0;
  QList<TFrame_PublicLibItem*> FItems;
  QWidget* FLayPublicLibs = nullptr;
  QWidget* FLayListbox = nullptr;
  QScrollArea* FScrollBox = nullptr;
  QWidget* FScrollContent = nullptr;
  QLabel* FLabNoLibs = nullptr;
  QWidget* FRectSyncHint = nullptr;
  QLabel* FAniProcess = nullptr;
  bool FShown = false;
  bool FIsListed = false;
};

}  // namespace tavlo
