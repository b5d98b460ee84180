/*
 * Splits the work between a dialog that holds the group and the list of items, and item widgets
 * that each point at one library. An item reaches its surroundings through two callbacks, one
 * taking a flag and one taking a string, so it needs no pointer to the dialog's type. The panel
 * creates the dialog on the stack, hands it the group, runs it modally and lets it go before
 * rebuilding its own drawers.
 */
#pragma once

// The library manager dialog: one item per library of the signed-in account,
// each offering what the library's state allows (details, sync, export,
// delete or unsubscribe, upload or unpublish, share, show in the side panel).

#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "toolkit/dialog_form.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QScrollArea;

namespace tavlo {

class TFeskUserLibAsset;
class TFeskUserLibGroup;
class TLSSpeedButton;

class TFrame_UserLibItem final : public QWidget {
  Q_OBJECT
 public:
  explicit TFrame_UserLibItem(QWidget* AOwner);
  // The item has no library until this is called; UserLib() returns null before that.
  void SetUserLib(TFeskUserLibAsset* ALib);
  TFeskUserLibAsset* UserLib() const { return FUserLib; }
  // Both callbacks start empty, and calling an empty std::function throws, so they have to be
  // tested or assigned before use.
  std::function<void(bool)> ShowShade;
  std::function<void(const QString&)> OnDeleteProc;

  QLabel* Lab_Name() const { return FLabName; }
  QLabel* Lab_OwnerEmail() const { return FLabOwnerEmail; }
  QLabel* Lab_Sharecount() const { return FLabShareCount; }
  TLSSpeedButton* Btn_Edit() const { return FBtnEdit; }
  TLSSpeedButton* Btn_Sync() const { return FBtnSync; }
  TLSSpeedButton* Btn_Export() const { return FBtnExport; }
  TLSSpeedButton* Btn_Delete() const { return FBtnDelete; }
  QPushButton* Btn_Publish() const { return FBtnPublish; }
  QPushButton* Btn_Share() const { return FBtnShare; }
  QCheckBox* Chk_LibShow() const { return FChkLibShow; }
  QLabel* Img_IsPublic() const { return FImgIsPublic; }

  void Btn_DeleteClick();
  void Btn_EditClick();
  void Btn_ExportClick();
  void Btn_PublishClick();
  void Btn_ShareClick();
  void Btn_SyncClick();
  void Chk_LibShowChange();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void ShowDetails();
  void SetControlsState();
  void Shade(bool AOn);
  void Deleted();

  // A plain pointer: the item declares no destructor, so destroying an item leaves the library
  // alone. The library has to outlive the item's use of it.
  TFeskUserLibAsset* FUserLib = nullptr;
  bool FIsShowEditDlg = false;
  bool FIsShowShareDlg = false;
  bool FIsShow = false;
  QLabel* FImgThumb = nullptr;
  QLabel* FImgIsPublic = nullptr;
  QLabel* FLabName = nullptr;
  QLabel* FLabOwnerTitle = nullptr;
  QLabel* FLabOwnerEmail = nullptr;
  QLabel* FLabShareCount = nullptr;
  QLabel* FLabDescription = nullptr;
  TLSSpeedButton* FBtnEdit = nullptr;
  TLSSpeedButton* FBtnSync = nullptr;
  TLSSpeedButton* FBtnExport = nullptr;
  TLSSpeedButton* FBtnDelete = nullptr;
  QPushButton* FBtnPublish = nullptr;
  QPushButton* FBtnShare = nullptr;
  QCheckBox* FChkLibShow = nullptr;
};

class TFrm_UserLibManagerDlg final : public TFrm_Dialog {
  Q_OBJECT
 public:
  explicit TFrm_UserLibManagerDlg(QWidget* AOwner = nullptr);
  ~TFrm_UserLibManagerDlg() override;
  // Stores the pointer and nothing more: no item is made here. The group starts as null, so the
  // caller sets it before running the dialog, as the panel does before exec().
  void SetUserLibGroup(TFeskUserLibGroup* AGroup) { FUserLibGroup = AGroup; }
  TFeskUserLibGroup* UserLibGroup() const { return FUserLibGroup; }
  // The reference is to the dialog's own list and ends with the dialog.
  const QList<TFrame_UserLibItem*>& Items() const { return FUserLibItemList; }
  QLabel* Lab_NoLibs() const { return FLabNoLibs; }
  QWidget* Rect_SyncHint() const { return FRectSyncHint; }
  QScrollArea* ScrollBox_Libs() const { return FScrollBox; }
  // The cloud list has answered and the items are made.
  bool IsListed() const { return FIsListed; }

 protected:
  void InitStringResource() override;
  void showEvent(QShowEvent* event) override;

 private:
  void InitUserLibs();
  void SetBusy(bool AOn);
  void ItemDeleted(const QString& AName);
  void ShowListOrHint();

  TFeskUserLibGroup* FUserLibGroup = nullptr;
  int FUserLibItemCount = 0;
  QList<TFrame_UserLibItem*> FUserLibItemList;
  QWidget* FLayUserLibs = nullptr;
  QScrollArea* FScrollBox = nullptr;
  QWidget* FScrollContent = nullptr;
  QLabel* FLabNoLibs = nullptr;
  QWidget* FRectSyncHint = nullptr;
  QLabel* FAniProcess = nullptr;
  bool FShown = false;
  bool FIsListed = false;
};

}  // namespace tavlo
