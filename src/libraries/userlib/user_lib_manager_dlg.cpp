/*
 * Shows the dialog that lists the user libraries, one fixed-height row for each, with buttons to
 * edit, sync, export, delete, publish and share. On first show it asks the service for the cloud
 * list and then builds the rows from the group, which owns the libraries. A service action shades
 * the list, calls the sync client with the library's identifiers and, in its callback, lifts the
 * shade and refreshes the row. A deletion goes from the row through OnDeleteProc to the dialog,
 * which closes the gap and rebuilds the side panel if the manager's flag asks for it. Callbacks
 * hold a QPointer, since the row or dialog may be gone when the answer arrives.
 */
#include "libraries/userlib/user_lib_manager_dlg.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QPaintEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

#include "foundation/message_strs.h"
#include "libraries/userlib/user_lib_asset.h"
#include "libraries/userlib/user_lib_dialogs.h"
#include "libraries/userlib/user_lib_group.h"
#include "libraries/userlib/user_lib_manager.h"
#include "libraries/userlib/user_lib_share_dlg.h"
#include "libraries/userlib/user_lib_sync.h"
#include "toolkit/speed_button.h"

namespace tavlo {

namespace {

constexpr int kItemWidth = 450;
// The full pitch of a row, including the 10 pixels of white that paintEvent leaves at the bottom.
// Row positions and the content height are multiples of it.
constexpr int kItemHeight = 130;

// A small drawn glyph for the item's speed buttons.
QPixmap Glyph(char AKind) {
  QPixmap pixmap(16, 16);
  // A new QPixmap starts with undefined pixels, so it is cleared before anything is drawn.
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0x55, 0x55, 0x55), 1.6));
  switch (AKind) {
    case 'e':  // a pencil
      p.drawLine(3, 13, 13, 3);
      p.drawLine(3, 13, 3, 10);
      break;
    case 's':  // two arrows round
      // drawArc counts angles in sixteenths of a degree, counter-clockwise from three o'clock. The
      // first arc covers 30 to 180 degrees and the second 210 to 360, which leaves two gaps of 30
      // degrees.
      p.drawArc(QRectF(2.5, 2.5, 11, 11), 30 * 16, 150 * 16);
      p.drawArc(QRectF(2.5, 2.5, 11, 11), 210 * 16, 150 * 16);
      break;
    case 'x':  // an arrow out of a tray
      p.drawLine(8, 2, 8, 10);
      p.drawLine(5, 5, 8, 2);
      p.drawLine(11, 5, 8, 2);
      p.drawPolyline(QPolygonF({QPointF(2, 9), QPointF(2, 14), QPointF(14, 14), QPointF(14, 9)}));
      break;
    // Every letter without a case of its own ends here, the 'd' of the delete button included.
    default:  // a bin
      p.drawRect(QRectF(4, 5, 8, 9));
      p.drawLine(2, 4, 14, 4);
      p.drawLine(6, 2, 10, 2);
      break;
  }
  return pixmap;
}

TLSSpeedButton* NewSpeedButton(QWidget* AParent, const char* AName, char AGlyph) {
  auto* button = new TLSSpeedButton(AParent);
  button->setObjectName(QLatin1String(AName));
  button->setFixedSize(28, 28);
  button->SetBitmapSize(16);
  button->SetBitmap(Glyph(AGlyph));
  return button;
}

// Puts the number in by plain text replacement, not printf formatting, so a translated text
// without "%d" is shown unchanged instead of failing.
QString ShareCountText(int ACount) {
  QString text = Msg(TFeskMessageID::msgUserLibShareCount);
  return text.replace(QLatin1String("%d"), QString::number(ACount));
}

void Toast(const QString& AText) {
  if (UserLibPrompts().Toast) UserLibPrompts().Toast(AText);
}
// Without a Confirm prompt the answer is no, so the deletions that ask first do not go ahead.
bool Confirm(const QString& AText) { return UserLibPrompts().Confirm && UserLibPrompts().Confirm(AText); }

TFeskUserLibSync* Sync() { return GetUserLibManager().UserLibSync(); }

}  // namespace

// ---- TFrame_UserLibItem ------------------------------------------------------------

TFrame_UserLibItem::TFrame_UserLibItem(QWidget* AOwner) : QWidget(AOwner) {
  setFixedSize(kItemWidth, kItemHeight);
  auto* row = new QHBoxLayout(this);
  // The height adds up exactly: 10 above, the 100-pixel picture, and 20 below make kItemHeight.
  // Half of the bottom margin lies over the white strip between the cards.
  row->setContentsMargins(10, 10, 10, 20);
  row->setSpacing(12);
  FImgThumb = new QLabel(this);
  FImgThumb->setObjectName(QStringLiteral("Img_Thumb"));
  FImgThumb->setFixedSize(100, 100);
  FImgThumb->setAlignment(Qt::AlignCenter);
  FImgThumb->setStyleSheet(QStringLiteral("background: white;"));
  // A child of the picture label, so it lies over the thumbnail: 84 + 16 = 100 puts it flush with
  // the right edge. A radius of 8 on a 16-pixel square makes it a disc.
  FImgIsPublic = new QLabel(FImgThumb);
  FImgIsPublic->setObjectName(QStringLiteral("Img_IsPublic"));
  FImgIsPublic->setGeometry(84, 0, 16, 16);
  FImgIsPublic->setStyleSheet(QStringLiteral("background: #2f80ed; border-radius: 8px;"));
  FImgIsPublic->hide();
  row->addWidget(FImgThumb, 0, Qt::AlignTop);
  auto* column = new QVBoxLayout;
  column->setSpacing(4);
  auto* top = new QHBoxLayout;
  FLabName = new QLabel(this);
  FLabName->setObjectName(QStringLiteral("Lab_Name"));
  QFont big = FLabName->font();
  big.setPixelSize(16);
  FLabName->setFont(big);
  top->addWidget(FLabName, 1);
  FBtnEdit = NewSpeedButton(this, "Btn_Edit", 'e');
  FBtnSync = NewSpeedButton(this, "Btn_Sync", 's');
  FBtnExport = NewSpeedButton(this, "Btn_Export", 'x');
  FBtnDelete = NewSpeedButton(this, "Btn_Delete", 'd');
  for (TLSSpeedButton* button : {FBtnEdit, FBtnSync, FBtnExport, FBtnDelete}) top->addWidget(button);
  column->addLayout(top);
  auto* owner = new QHBoxLayout;
  FLabOwnerTitle = new QLabel(this);
  FLabOwnerTitle->setObjectName(QStringLiteral("Lab_OwnerTitle"));
  FLabOwnerEmail = new QLabel(this);
  FLabOwnerEmail->setObjectName(QStringLiteral("Lab_OwnerEmail"));
  FLabShareCount = new QLabel(this);
  FLabShareCount->setObjectName(QStringLiteral("Lab_Sharecount"));
  for (QLabel* label : {FLabOwnerTitle, FLabOwnerEmail, FLabShareCount}) {
    label->setStyleSheet(QStringLiteral("color: #666666;"));
    owner->addWidget(label);
  }
  owner->addStretch();
  column->addLayout(owner);
  FLabDescription = new QLabel(this);
  FLabDescription->setObjectName(QStringLiteral("Lab_Description"));
  FLabDescription->setWordWrap(true);
  FLabDescription->setStyleSheet(QStringLiteral("color: #666666;"));
  column->addWidget(FLabDescription, 1);
  auto* bottom = new QHBoxLayout;
  FChkLibShow = new QCheckBox(this);
  FChkLibShow->setObjectName(QStringLiteral("Chk_LibShow"));
  bottom->addWidget(FChkLibShow);
  bottom->addStretch();
  FBtnPublish = new QPushButton(this);
  FBtnPublish->setObjectName(QStringLiteral("Btn_Publish"));
  FBtnShare = new QPushButton(this);
  FBtnShare->setObjectName(QStringLiteral("Btn_Share"));
  bottom->addWidget(FBtnPublish);
  bottom->addWidget(FBtnShare);
  column->addLayout(bottom);
  row->addLayout(column, 1);

  FBtnShare->setText(Msg(TFeskMessageID::msgUserLibShareToUser));
  FLabOwnerTitle->setText(Msg(TFeskMessageID::msgUserLibOwner));
  FBtnEdit->setToolTip(Msg(TFeskMessageID::msgEdit));
  FBtnSync->setToolTip(Msg(TFeskMessageID::msgUserLibSync));
  FBtnExport->setToolTip(Msg(TFeskMessageID::msgExport));
  FBtnDelete->setToolTip(Msg(TFeskMessageID::msgDelete));
  FChkLibShow->setText(Msg(TFeskMessageID::msgUserLibShowUserLib));

  FBtnEdit->OnClick = [this](QObject*) { Btn_EditClick(); };
  FBtnSync->OnClick = [this](QObject*) { Btn_SyncClick(); };
  FBtnExport->OnClick = [this](QObject*) { Btn_ExportClick(); };
  FBtnDelete->OnClick = [this](QObject*) { Btn_DeleteClick(); };
  connect(FBtnPublish, &QPushButton::clicked, this, [this] { Btn_PublishClick(); });
  connect(FBtnShare, &QPushButton::clicked, this, [this] { Btn_ShareClick(); });
  // Uses clicked, which only a user's action raises. SetControlsState calls setChecked, and with a
  // toggled signal each refresh would come back into Chk_LibShowChange.
  connect(FChkLibShow, &QCheckBox::clicked, this, [this] { Chk_LibShowChange(); });
}

void TFrame_UserLibItem::SetUserLib(TFeskUserLibAsset* ALib) {
  FUserLib = ALib;
  // Remembers whether the library was shown when the row was filled. Chk_LibShowChange compares
  // the new state with it, and Deleted uses it to decide whether the side panel needs a rebuild.
  FIsShow = ALib != nullptr && ALib->UserLibInfo().FIsShow;
  ShowDetails();
  SetControlsState();
}

void TFrame_UserLibItem::ShowDetails() {
  if (FUserLib == nullptr) return;
  const TFeskUserLibInfo& info = FUserLib->UserLibInfo();
  FLabName->setText(info.FName);
  FLabDescription->setText(info.FDescription);
  FLabShareCount->setText(ShareCountText(info.FShareCount));
  FLabOwnerEmail->setText(info.FOwnerEmail);
  const QImage thumb(FUserLib->GetThumbFile());
  // A missing or unreadable picture file gives a null image, and the label then keeps what it had.
  // Otherwise the picture is fitted into 100 x 100 with its proportions kept: 200 x 100 becomes
  // 100 x 50.
  if (!thumb.isNull()) {
    FImgThumb->setPixmap(QPixmap::fromImage(thumb.scaled(100, 100, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
  }
  if (info.FIsPublicLib) FBtnDelete->setToolTip(Msg(TFeskMessageID::msgUserLibRemovePublicLibs));
}

// Sets the buttons and labels from the library's flags alone, so it can be called again after any
// change. The order matters, because later blocks override earlier ones. For example, an own,
// shared library that still needs a download first gets Share, Export and Edit, then loses them
// again and keeps Delete, Sync and the check box.
void TFrame_UserLibItem::SetControlsState() {
  if (FUserLib == nullptr) return;
  const TFeskUserLibInfo& info = FUserLib->UserLibInfo();
  for (QWidget* w : std::initializer_list<QWidget*>{FBtnEdit, FBtnSync, FBtnExport, FBtnDelete}) w->hide();
  FChkLibShow->setChecked(info.FIsShow);
  QFont font = FLabName->font();
  font.setStrikeOut(info.FIsCloudDeleted);
  FLabName->setFont(font);
  FLabName->setToolTip(QString());
  const QString grey = info.FIsCloudDeleted ? QStringLiteral("color: #CCCCCC;") : QStringLiteral("color: #666666;");
  for (QLabel* label : {FLabDescription, FLabOwnerTitle, FLabOwnerEmail, FLabShareCount}) label->setStyleSheet(grey);
  // A library with no owner recorded counts as the account's own. Btn_DeleteClick makes the same
  // test, and the two must agree so that the buttons match what a deletion does.
  const bool own = info.FOwnerEmail.isEmpty() || info.FOwnerEmail == UserLibCurrentUserEmail();
  // Another user's library can be synced and shown or hidden, but not edited, exported, published
  // or shared from here.
  if (!own) {
    FChkLibShow->show();
    for (QWidget* w : std::initializer_list<QWidget*>{FBtnPublish, FBtnShare, FBtnExport, FBtnEdit, FBtnDelete, FLabShareCount})
      w->hide();
    FBtnSync->show();
    FLabOwnerEmail->show();
    FLabOwnerTitle->show();
    // Once it is gone from the cloud, Delete takes the place of Sync and the check box. The tool
    // tip tells a removed public library from a share that was withdrawn.
    if (info.FIsCloudDeleted) {
      FLabName->setToolTip(Msg(info.FIsPublicLib ? TFeskMessageID::msgUserLibCloudDeleted
                                                 : TFeskMessageID::msgUserLibShareCanceled));
      FChkLibShow->hide();
      FBtnSync->hide();
      FBtnDelete->show();
    }
    FImgIsPublic->setVisible(info.FIsAddPublicLib);
    if (info.FIsAddPublicLib) FBtnDelete->show();
    return;
  }
  for (QWidget* w : std::initializer_list<QWidget*>{FBtnPublish, FBtnShare, FBtnExport, FBtnEdit, FBtnDelete, FChkLibShow})
    w->show();
  const bool ownerLine = info.FIsShared || info.FIsCloudDeleted;
  for (QWidget* w : std::initializer_list<QWidget*>{FLabOwnerTitle, FLabOwnerEmail, FLabShareCount}) w->setVisible(ownerLine);
  // Publish and Share exclude each other: a library must be shared before the Share button
  // appears.
  if (info.FIsShared) {
    FBtnPublish->setText(Msg(TFeskMessageID::msgUserLibRemovePublish));
    FBtnPublish->setProperty("tag", 1);
    FBtnPublish->hide();
    FBtnShare->show();
  } else {
    FBtnPublish->setText(Msg(TFeskMessageID::msgUpload));
    FBtnPublish->setProperty("tag", 0);
    FBtnPublish->show();
    FBtnShare->hide();
  }
  if (info.FIsNeedDownLoad) {
    for (QWidget* w : std::initializer_list<QWidget*>{FBtnPublish, FBtnShare, FBtnExport, FBtnEdit}) w->hide();
    FBtnDelete->show();
  }
  // Runs after the shared and download blocks so that it has the last word on these buttons: a
  // struck-out library cannot be published, shared, exported, edited or shown.
  if (info.FIsCloudDeleted) {
    FLabName->setToolTip(Msg(TFeskMessageID::msgUserLibCloudDeleted));
    for (QWidget* w : std::initializer_list<QWidget*>{FBtnPublish, FBtnShare, FBtnExport, FBtnEdit, FChkLibShow}) w->hide();
    FBtnDelete->show();
  }
  FBtnSync->setVisible(info.FIsShared);
}

void TFrame_UserLibItem::Shade(bool AOn) {
  if (ShowShade) ShowShade(AOn);
}

// Notes the need for a rebuild before calling OnDeleteProc, because the dialog reads the flag
// inside that call. A library that was not shown asks for no rebuild, and a request already
// pending is kept. The object name tells the dialog which row this is.
void TFrame_UserLibItem::Deleted() {
  TFeskUserLibManager& manager = GetUserLibManager();
  if (!manager.IsNeedBuildLibrary()) manager.SetIsNeedBuildLibrary(FIsShow);
  if (OnDeleteProc) OnDeleteProc(objectName());
}

// Chooses among three ways: another user's shared public library is taken off through
// RemovePublicLib, any other shared library goes through RemoveUserLib, and one that is not shared
// is removed by the group at once, without the service. Each way asks first, and a refusal changes
// nothing.
void TFrame_UserLibItem::Btn_DeleteClick() {
  if (FUserLib == nullptr) return;
  const TFeskUserLibInfo& info = FUserLib->UserLibInfo();
  const bool own = info.FOwnerEmail.isEmpty() || info.FOwnerEmail == UserLibCurrentUserEmail();
  // The answer may come after the dialog has closed and destroyed this row. The callback tests
  // this pointer before it touches any member.
  const QPointer<TFrame_UserLibItem> self(this);
  const auto report = [self](const TUserLibSyncCallBackInfo& AInfo) {
    if (self == nullptr) return;
    self->Shade(false);
    // A code other than 0 is a failure: the service's message is shown and the row stays usable
    // with its library.
    if (AInfo.Code != 0) {
      Toast(AInfo.ServerMessage);
      self->SetControlsState();
      return;
    }
    // The group freed or unloaded the library.
    self->FUserLib = nullptr;
    self->Deleted();
  };
  if (info.FIsPublicLib && !own && info.FIsShared) {
    if (!Confirm(Msg(TFeskMessageID::msgUserLibRemovePublicLibQuery))) return;
    Shade(true);
    Sync()->RemovePublicLib(FUserLib->ID(), info.FLibID, report);
  } else if (info.FIsShared) {
    // One question made of two messages on separate lines: the hint about ending the publication,
    // then the question about the deletion itself.
    if (!Confirm(Msg(TFeskMessageID::msgUserLibRemovePublishLibHint) + u'\n' +
                 Msg(TFeskMessageID::msgUserLibRemoveUserLibQuery)))
      return;
    Shade(true);
    Sync()->RemoveUserLib(FUserLib->ID(), info.FLibID, report);
  } else {
    if (!Confirm(Msg(TFeskMessageID::msgUserLibRemoveUserLibQuery))) return;
    TFeskUserLibGroup* group = FUserLib->Group();
    // The second argument says whether the library's element in the account index goes too; for a
    // public library it is kept. FUserLib must be dropped on success, as the library may no longer
    // be used. On failure the row stays in place.
    if (group->RemoveLib(FUserLib, !info.FIsPublicLib)) {
      FUserLib = nullptr;
      Deleted();
    }
  }
}

void TFrame_UserLibItem::Btn_EditClick() {
  if (FUserLib == nullptr || FIsShowEditDlg) return;
  // exec() runs its own event loop, so another click could arrive while the dialog is open; the
  // flag turns it away.
  FIsShowEditDlg = true;
  TFrm_AddLibDlg dialog(window());
  dialog.SetUserLib(FUserLib);
  dialog.SetTitle(Msg(TFeskMessageID::msgUserLibEditLibInfoTitle));
  if (dialog.Btn_Yes() != nullptr) dialog.Btn_Yes()->setText(Msg(TFeskMessageID::msgOK));
  if (dialog.exec() == QDialog::Accepted) {
    TFeskUserLibGroup* group = FUserLib->Group();
    // The picture is written only after the group has accepted the new name and description, and
    // only if the user changed it. The side panel is rebuilt only when it shows this library.
    if (group->EditLibInfo(FUserLib->ID(), dialog.LibName().trimmed(), dialog.IsThumbMotified(),
                           dialog.GetLibDescription().trimmed())) {
      if (dialog.IsThumbMotified()) dialog.ThumbImage().save(FUserLib->GetThumbFile(), "PNG");
      if (FUserLib->UserLibInfo().FIsShow) GetUserLibManager().BuildLibrary(true, FUserLib->ID());
    }
    // Reads the library again after any accepted dialog, so the row shows what is stored even when
    // EditLibInfo returned false.
    ShowDetails();
  }
  FIsShowEditDlg = false;
}

// Does nothing when no file chooser is set or the user cancels. Once a file is chosen, the outcome
// is always passed to Toast, success and failure alike.
void TFrame_UserLibItem::Btn_ExportClick() {
  if (FUserLib == nullptr || !UserLibPrompts().ChooseExportFile) return;
  const QString file = UserLibPrompts().ChooseExportFile(FUserLib->Name());
  if (file.isEmpty()) return;
  const bool ok = FUserLib->Group()->ExportLib(FUserLib->ID(), file);
  Toast(Msg(ok ? TFeskMessageID::msgExportCompleted : TFeskMessageID::msgExportFail));
}

void TFrame_UserLibItem::Btn_PublishClick() {
  if (FUserLib == nullptr) return;
  // Read before the request and captured by value. The exchange can change the shared flag, and
  // the final message must match what was asked for.
  const bool unpublish = FUserLib->UserLibInfo().FIsShared;
  Shade(true);
  const QPointer<TFrame_UserLibItem> self(this);
  const auto report = [self, unpublish](const TUserLibSyncCallBackInfo& AInfo) {
    if (self == nullptr) return;
    self->Shade(false);
    if (AInfo.Code != 0) {
      Toast(AInfo.ServerMessage);
    } else {
      Toast(Msg(unpublish ? TFeskMessageID::msgUserLibRemovePublishSucceedHint
                          : TFeskMessageID::msgUserLibUploadSucceedHint));
    }
    // Refreshed on success and on failure, so the labels and buttons follow the library's present
    // flags whatever the service answered.
    self->ShowDetails();
    self->SetControlsState();
  };
  if (unpublish) {
    Sync()->RemovePublishUserLib(FUserLib->ID(), FUserLib->UserLibInfo().FLibID, report);
  } else {
    Sync()->PublishUserLib(FUserLib->ID(), report);
  }
}

void TFrame_UserLibItem::Btn_ShareClick() {
  if (FUserLib == nullptr || FIsShowShareDlg) return;
  // Keeps a second share dialog from opening while exec() runs its event loop. The inner block
  // destroys the dialog before the flag is cleared.
  FIsShowShareDlg = true;
  {
    TFrm_EnterpriseLibShareDlg dialog(window());
    dialog.SetUserLib(FUserLib);
    dialog.exec();
  }
  FIsShowShareDlg = false;
  // Brings the share count up to date, since the dialog may have changed who the library is shared
  // with.
  ShowDetails();
}

void TFrame_UserLibItem::Btn_SyncClick() {
  if (FUserLib == nullptr) return;
  Shade(true);
  const QPointer<TFrame_UserLibItem> self(this);
  // Hands over the identifier and a guarded pointer to the row. Success and failure end the same
  // way, with a message and a refresh; only the text differs.
  Sync()->SyncOne(FUserLib->ID(), [self](const TUserLibSyncCallBackInfo& AInfo) {
    if (self == nullptr) return;
    self->Shade(false);
    Toast(AInfo.Code != 0 ? AInfo.ServerMessage : Msg(TFeskMessageID::msgUserLibSyncSucceedHint));
    self->ShowDetails();
    self->SetControlsState();
  });
}

void TFrame_UserLibItem::Chk_LibShowChange() {
  if (FUserLib == nullptr) return;
  FUserLib->ShowLib(FChkLibShow->isChecked());
  // Sets the check box back to the state the library really has, in case ShowLib did not take the
  // change.
  SetControlsState();
  TFeskUserLibManager& manager = GetUserLibManager();
  const bool shown = FUserLib->UserLibInfo().FIsShow;
  // Example: the row remembers true and the user clears the box. The library now says false, the
  // two differ, and the panel is rebuilt with no library to open. If the state did not change and
  // no rebuild was pending, nothing is rebuilt.
  if (!manager.IsNeedBuildLibrary()) manager.SetIsNeedBuildLibrary(shown != FIsShow);
  if (manager.IsNeedBuildLibrary()) {
    manager.BuildLibrary(true, shown ? FUserLib->ID() : QString());
    // BuildLibrary clears the flag only for a signed-in user, so it is cleared here as well.
    manager.SetIsNeedBuildLibrary(false);
    FIsShow = shown;
  }
}

// ---- TFrm_UserLibManagerDlg ----------------------------------------------------------

TFrm_UserLibManagerDlg::TFrm_UserLibManagerDlg(QWidget* AOwner) : TFrm_Dialog(AOwner) {
  setObjectName(QStringLiteral("Frm_UserLibManagerDlg"));
  auto* layout = new QVBoxLayout(ContentArea());
  layout->setContentsMargins(20, 10, 20, 10);
  FLayUserLibs = new QWidget(ContentArea());
  FLayUserLibs->setObjectName(QStringLiteral("Lay_UserLibs"));
  auto* listLayout = new QGridLayout(FLayUserLibs);
  listLayout->setContentsMargins(0, 0, 0, 0);
  auto* rect = new QWidget(FLayUserLibs);
  rect->setObjectName(QStringLiteral("Rect_Scroll"));
  rect->setAttribute(Qt::WA_StyledBackground, true);
  // The selector limits the border and background to this widget; a bare rule would be inherited
  // by the widgets inside it.
  rect->setStyleSheet(QStringLiteral("QWidget#Rect_Scroll { background: white; border: 1px solid #999999; }"));
  auto* rectLayout = new QVBoxLayout(rect);
  rectLayout->setContentsMargins(1, 1, 1, 1);
  FScrollBox = new QScrollArea(rect);
  FScrollBox->setObjectName(QStringLiteral("ScrollBox_Libs"));
  FScrollBox->setFrameShape(QFrame::NoFrame);
  FScrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  FScrollContent = new QWidget;
  FScrollContent->setObjectName(QStringLiteral("ScrollContent_Libs"));
  // The scroll area takes ownership of the content widget. It does not resize it by default, so
  // InitUserLibs and ItemDeleted set the size whenever the number of rows changes.
  FScrollBox->setWidget(FScrollContent);
  // The list is white inside its grey border.
  FScrollContent->setObjectName(QStringLiteral("ScrollContent_Libs"));
  FScrollContent->setAttribute(Qt::WA_StyledBackground, true);
  FScrollContent->setStyleSheet(QStringLiteral("QWidget#ScrollContent_Libs { background: white; }"));
  FScrollBox->viewport()->setAttribute(Qt::WA_StyledBackground, true);
  FScrollBox->viewport()->setStyleSheet(QStringLiteral("QWidget#qt_scrollarea_viewport { background: white; }"));
  rectLayout->addWidget(FScrollBox);
  FLabNoLibs = new QLabel(rect);
  FLabNoLibs->setObjectName(QStringLiteral("Lab_NoLibs"));
  FLabNoLibs->setAlignment(Qt::AlignCenter);
  rectLayout->addWidget(FLabNoLibs);
  FLabNoLibs->hide();
  listLayout->addWidget(rect, 0, 0);
  FRectSyncHint = new QWidget(FLayUserLibs);
  FRectSyncHint->setObjectName(QStringLiteral("Rect_SyncHint"));
  FRectSyncHint->setAttribute(Qt::WA_StyledBackground, true);
  FRectSyncHint->setStyleSheet(QStringLiteral("background: rgba(176, 176, 176, 102);"));
  FRectSyncHint->hide();
  // Shares cell (0, 0) with the list, so the grid lays the shade exactly over it.
  listLayout->addWidget(FRectSyncHint, 0, 0);
  layout->addWidget(FLayUserLibs, 1);
  FAniProcess = new QLabel(ContentArea());
  FAniProcess->setObjectName(QStringLiteral("Ani_Process"));
  FAniProcess->setAlignment(Qt::AlignCenter);
  FAniProcess->setText(QStringLiteral("..."));
  layout->addWidget(FAniProcess);
  FAniProcess->hide();
  SetContentSize(550, 560);
  DoCreateInitia({TDialogButtonType::BtCancel}, {TDialogShortKeyType::StEscape}, false);
  if (ButtonCancel() != nullptr) ButtonCancel()->setObjectName(QStringLiteral("Btn_Cancel"));
}

TFrm_UserLibManagerDlg::~TFrm_UserLibManagerDlg() = default;

// Uses FLabNoLibs without a null test, so it must not run before the constructor has made that
// label.
void TFrm_UserLibManagerDlg::InitStringResource() {
  TFrm_Dialog::InitStringResource();
  SetTitle(Msg(TFeskMessageID::msgUserLibManageUserLibs));
  FLabNoLibs->setText(Msg(TFeskMessageID::msgUserLibNoLibsHint));
  if (ButtonCancel() != nullptr) ButtonCancel()->setText(Msg(TFeskMessageID::msgClose));
}

void TFrm_UserLibManagerDlg::showEvent(QShowEvent* event) {
  TFrm_Dialog::showEvent(event);
  // A dialog can get several show events, such as after being hidden; the list is fetched only for
  // the first.
  if (FShown) return;
  FShown = true;
  FAniProcess->show();
  FLayUserLibs->hide();
  const QPointer<TFrm_UserLibManagerDlg> self(this);
  // Ends the waiting state and fills the list. It runs either at once or from the service's
  // answer, so it checks first that the dialog still exists.
  const auto listed = [self] {
    if (self == nullptr) return;
    self->FAniProcess->hide();
    // Shown before the rows are made, because InitUserLibs takes their width from the scroll
    // area's viewport.
    self->FLayUserLibs->show();
    qDeleteAll(self->FUserLibItemList);
    self->FUserLibItemList.clear();
    self->InitUserLibs();
    self->FIsListed = true;
  };
  TFeskUserLibSync* sync = Sync();
  // Without a client, or before the client has been given a group, there is nothing to ask, and
  // the list is built from what is held locally.
  if (sync == nullptr || sync->UserLibGroup() == nullptr) {
    listed();
    return;
  }
  // Whatever the list answers, the local libraries are shown.
  sync->GetAllCloudUserLibInfo(this, [listed](const TUserLibSyncCallBackInfo&) { listed(); });
}

void TFrm_UserLibManagerDlg::InitUserLibs() {
  FUserLibItemCount = 0;
  // Only empties the list; the caller must already have deleted the old rows.
  FUserLibItemList.clear();
  if (FUserLibGroup != nullptr) {
    const QString me = UserLibCurrentUserEmail();
    for (TFeskUserLibAsset* lib : FUserLibGroup->UserLibList()) {
      const TFeskUserLibInfo& info = lib->UserLibInfo();
      // Leaves out a public library only when all four hold: it was not added by the user, is not
      // downloaded yet and belongs to someone else. One already downloaded is still listed.
      if (info.FIsPublicLib && !info.FIsAddPublicLib && info.FIsNeedDownLoad && info.FOwnerEmail != me) continue;
      auto* item = new TFrame_UserLibItem(FScrollContent);
      item->SetUserLib(lib);
      item->ShowShade = [this](bool AOn) { SetBusy(AOn); };
      item->OnDeleteProc = [this](const QString& AName) { ItemDeleted(AName); };
      // The number in the name is the row's index in FUserLibItemList. ItemDeleted finds the row
      // by it, so names and list positions must stay in step.
      item->setObjectName(QStringLiteral("Item_%1").arg(FUserLibItemCount));
      item->setFixedWidth(std::max(kItemWidth, FScrollBox->viewport()->width()));
      // Rows are placed by hand, not by a layout: the third one, index 2, starts at 260, and three
      // rows need a content height of 390.
      item->move(0, kItemHeight * FUserLibItemCount);
      // A child added to a parent that is already visible stays hidden until it is shown.
      item->show();
      FUserLibItemList << item;
      ++FUserLibItemCount;
    }
  }
  FScrollContent->resize(std::max(kItemWidth, FScrollBox->viewport()->width()), kItemHeight * FUserLibItemCount);
  ShowListOrHint();
}

void TFrm_UserLibManagerDlg::ShowListOrHint() {
  FScrollBox->setVisible(FUserLibItemCount > 0);
  FLabNoLibs->setVisible(FUserLibItemCount == 0);
}

// Disabling the container disables every row in it, so no second action can start while a request
// runs. The dialog's own close button lies outside it, which is why the callbacks must cope with a
// destroyed row.
void TFrm_UserLibManagerDlg::SetBusy(bool AOn) {
  FLayUserLibs->setEnabled(!AOn);
  FRectSyncHint->setVisible(AOn);
  if (AOn) FRectSyncHint->raise();
}

void TFrm_UserLibManagerDlg::ItemDeleted(const QString& AName) {
  Toast(Msg(TFeskMessageID::msgUserLibRemoveSucceedHint));
  bool ok = false;
  // Skips the five characters of "Item_", so "Item_3" gives 3. A name without a valid index
  // removes nothing.
  const int at = AName.mid(5).toInt(&ok);
  if (!ok || at < 0 || at >= FUserLibItemList.size()) return;
  TFrame_UserLibItem* gone = FUserLibItemList.takeAt(at);
  // The old count lies past every index still in use. With four rows, removing Item_1 renames it
  // Item_4, and the rows after it become Item_1 and Item_2, so no two names clash.
  gone->setObjectName(QStringLiteral("Item_%1").arg(FUserLibItemCount));
  // Hidden, not deleted: this call comes from inside the row's own click handling, which still has
  // to return through it. The scroll content remains its parent and frees it later.
  gone->hide();
  --FUserLibItemCount;
  for (int i = at; i < FUserLibItemList.size(); ++i) {
    TFrame_UserLibItem* item = FUserLibItemList[i];
    item->setObjectName(QStringLiteral("Item_%1").arg(i));
    // Each later row moves up by one height, for example from 260 to 130, which closes the gap.
    item->move(0, item->y() - item->height());
  }
  FScrollContent->resize(kItemWidth, kItemHeight * FUserLibItemCount);
  ShowListOrHint();
  TFeskUserLibManager& manager = GetUserLibManager();
  // Set by the row's Deleted before it called here, or left pending from earlier. No library
  // identifier is passed, since the one concerned is gone.
  if (manager.IsNeedBuildLibrary()) {
    manager.BuildLibrary(true, QString());
    manager.SetIsNeedBuildLibrary(false);
  }
}

// The grey card with a 10-high white strip below it, between the items.
void TFrame_UserLibItem::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  // With the fixed height of 130 the grey covers rows 0 to 119 and leaves 120 to 129 white.
  painter.fillRect(QRect(0, 0, width(), height() - 10), QColor(0xF0, 0xF0, 0xF0));
}

}  // namespace tavlo
