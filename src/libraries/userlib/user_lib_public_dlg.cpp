/*
 * Lists the libraries flagged as public, one card each, and lets the user add, remove or preview
 * them. The dialog asks the sync object for the list when it is first shown, and the reply either
 * puts a message in place of the list or builds the cards from the library group. Each card then
 * works on its own: it polls for its thumbnail and sends its own add or remove request. While such
 * a request runs, the card shades the whole list through its ShowShade callback. Replies can come
 * after a widget is gone, so the reply handlers hold a QPointer and do nothing once it is null.
 */
#include "libraries/userlib/user_lib_public_dlg.h"

#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QTimer>
#include <QPaintEvent>
#include <QPushButton>
#include <QPainter>
#include <QVBoxLayout>

#include "foundation/message_strs.h"
#include "foundation/resource_utils.h"
#include "foundation/shell.h"
#include "libraries/userlib/user_lib_asset.h"
#include "libraries/userlib/user_lib_group.h"
#include "libraries/userlib/user_lib_manager.h"
#include "libraries/userlib/user_lib_sync.h"
#include "libraries/userlib/userlib_pictures.h"

namespace tavlo {

namespace {

// Full height of one card, including the 10-pixel white strip that paintEvent leaves at its
// bottom.
constexpr int kPublicItemHeight = 130;

// Does nothing when no Toast handler is set in the prompts.
void Toast(const QString& AText) {
  if (UserLibPrompts().Toast) UserLibPrompts().Toast(AText);
}

// Makes a label that only looks like a link. QLabel has no clicked signal for plain text, so the
// card installs an event filter on each one to receive its clicks.
QLabel* LinkLabel(QWidget* AParent, const char* AName) {
  auto* label = new QLabel(AParent);
  label->setObjectName(QLatin1String(AName));
  label->setCursor(Qt::PointingHandCursor);
  label->setStyleSheet(QStringLiteral("color: #EB6840; text-decoration: underline;"));
  return label;
}

}  // namespace

TFrame_PublicLibItem::TFrame_PublicLibItem(QWidget* AOwner) : QWidget(AOwner) {
  setFixedSize(480, kPublicItemHeight);
  auto* row = new QHBoxLayout(this);
  // The height adds up: 130 less 10 above and 20 below leaves exactly the 100 of the thumbnail. Of
  // the lower 20, half is grey card and half the white strip, so these margins must change
  // together with kPublicItemHeight and paintEvent.
  row->setContentsMargins(10, 10, 10, 20);
  row->setSpacing(12);
  FImgThumb = new QLabel(this);
  FImgThumb->setObjectName(QStringLiteral("Img_Thumb"));
  FImgThumb->setFixedSize(100, 100);
  FImgThumb->setAlignment(Qt::AlignCenter);
  FImgThumb->setStyleSheet(QStringLiteral("background: white;"));
  // The badge is a child of the thumbnail label, not of the layout, so it stays over the picture's
  // top left corner. A radius of half its 16-pixel size makes it a disc.
  FImgIsDownload = new QLabel(FImgThumb);
  FImgIsDownload->setObjectName(QStringLiteral("Img_IsDownload"));
  FImgIsDownload->setGeometry(0, 0, 16, 16);
  FImgIsDownload->setStyleSheet(QStringLiteral("background: #27ae60; border-radius: 8px;"));
  row->addWidget(FImgThumb, 0, Qt::AlignTop);
  auto* column = new QVBoxLayout;
  FLabName = new QLabel(this);
  FLabName->setObjectName(QStringLiteral("Lab_Name"));
  QFont big = FLabName->font();
  big.setPixelSize(16);
  FLabName->setFont(big);
  column->addWidget(FLabName);
  auto* owner = new QHBoxLayout;
  FLabOwnerTitle = new QLabel(this);
  FLabOwnerTitle->setObjectName(QStringLiteral("Lab_OwnerTitle"));
  FLabOwnerEmail = new QLabel(this);
  FLabOwnerEmail->setObjectName(QStringLiteral("Lab_OwnerEmail"));
  for (QLabel* label : {FLabOwnerTitle, FLabOwnerEmail}) {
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
  auto* links = new QHBoxLayout;
  FLabSubscrib = LinkLabel(this, "Lab_Subscrib");
  FLabPreview = LinkLabel(this, "Lab_Preview");
  links->addWidget(FLabSubscrib);
  links->addWidget(FLabPreview);
  links->addStretch();
  column->addLayout(links);
  row->addLayout(column, 1);
  FLabSubscrib->installEventFilter(this);
  FLabPreview->installEventFilter(this);
  FLabOwnerTitle->setText(Msg(TFeskMessageID::msgUserLibOwner));
  FLabSubscrib->setText(Msg(TFeskMessageID::msgUserLibDownloadPublicLibs));
  FLabPreview->setText(Msg(TFeskMessageID::msgPreview) + QStringLiteral("..."));
  FTimer = new QTimer(this);
  FTimer->setInterval(200);
  connect(FTimer, &QTimer::timeout, this, [this] { Timer_LoadThumbTimer(); });
}

// Turns a left-button release on either link label into its action and consumes the event.
// Everything else goes on to the base class.
bool TFrame_PublicLibItem::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    if (watched == FLabSubscrib) {
      Lab_SubscribClick();
      return true;
    }
    if (watched == FLabPreview) {
      Lab_PreviewClick();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// Fills the card, then starts polling for a thumbnail that may still be on its way. FWaited has to
// start before the timer, since each tick measures its time limit from it.
void TFrame_PublicLibItem::SetUserLib(TFeskUserLibAsset* ALib) {
  FUserLib = ALib;
  ShowItem();
  SetLinkState();
  FWaited.start();
  FTimer->start();
}

// Takes the first picture that loads: the library's own thumbnail file, then the fetched public
// one, then the built-in image. It runs again after each request to show the library's current
// data.
void TFrame_PublicLibItem::ShowItem() {
  if (FUserLib == nullptr) return;
  const TFeskUserLibInfo& info = FUserLib->UserLibInfo();
  FLabName->setText(info.FName);
  FLabDescription->setText(info.FDescription);
  FLabOwnerEmail->setText(info.FOwnerName);
  QImage thumb(FUserLib->GetThumbFile());
  if (thumb.isNull()) {
    const QString fetched = PublicLibThumbFile(info.FLibID);
    if (!fetched.isEmpty()) thumb.load(fetched);
  }
  if (thumb.isNull()) {
    InitUserLibPictures();
    if (const std::unique_ptr<QImage> builtIn = LoadBitmapFromResourceKey(QStringLiteral("userlib_thumb"))) thumb = *builtIn;
  }
  // The scaling keeps proportions, so a 400 by 200 picture becomes 100 by 50, centred on the
  // label's white square.
  FImgThumb->setPixmap(QPixmap::fromImage(thumb.scaled(100, 100, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void TFrame_PublicLibItem::SetLinkState() {
  if (FUserLib == nullptr) return;
  const TFeskUserLibInfo& info = FUserLib->UserLibInfo();
  // The user's own public libraries count as available too, even when they were never added.
  const bool available = info.FIsAddPublicLib || info.FOwnerEmail == UserLibCurrentUserEmail();
  FImgIsDownload->setVisible(available);
  FLabSubscrib->setText(Msg(available ? TFeskMessageID::msgUserLibRemovePublicLib
                                      : TFeskMessageID::msgUserLibDownloadPublicLibs));
}

// Runs every 200 ms until a thumbnail has been shown, no path is known for it, or kThumbWaitMs has
// passed.
void TFrame_PublicLibItem::Timer_LoadThumbTimer() {
  if (FUserLib == nullptr || FWaited.elapsed() > kThumbWaitMs) {
    FTimer->stop();
    return;
  }
  const QString fetched = PublicLibThumbFile(FUserLib->UserLibInfo().FLibID);
  if (fetched.isEmpty()) {
    FTimer->stop();
    return;
  }
  // A missing file, or one that does not decode yet, leaves the timer running, so the next tick
  // tries again.
  if (!QFileInfo(fetched).isFile()) return;
  const QImage image(fetched);
  if (image.isNull()) return;
  FImgThumb->setPixmap(QPixmap::fromImage(image.scaled(100, 100, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
  if (FUserLib->CheckUserLib()) {
    // QFile::copy refuses to overwrite an existing file, so the old thumbnail has to go first.
    QFile::remove(FUserLib->GetThumbFile());
    QFile::copy(fetched, FUserLib->GetThumbFile());
  }
  FTimer->stop();
}

void TFrame_PublicLibItem::Lab_SubscribClick() {
  if (FUserLib == nullptr) return;
  if (ShowShade) ShowShade(true);
  const QPointer<TFrame_PublicLibItem> self(this);
  // Read once before the request, so that the success message names the action that was asked for
  // even if the flag has changed by the time of the reply.
  const bool remove = FUserLib->UserLibInfo().FIsAddPublicLib;
  const auto report = [self, remove](const TUserLibSyncCallBackInfo& AInfo) {
    if (self == nullptr) return;
    if (self->ShowShade) self->ShowShade(false);
    if (AInfo.Code != 0) {
      Toast(AInfo.ServerMessage);
    } else {
      Toast(Msg(remove ? TFeskMessageID::msgUserLibRemovePublicLibSucceedHint
                       : TFeskMessageID::msgUserLibDOwnloadPublicLibSucceedHint));
    }
    // Done after failure as well as success, so the card and its link show the state the library
    // really has.
    self->ShowItem();
    self->SetLinkState();
  };
  TFeskUserLibSync* sync = GetUserLibManager().UserLibSync();
  if (remove) {
    sync->RemovePublicLib(FUserLib->ID(), FUserLib->UserLibInfo().FLibID, report);
  } else {
    sync->DownloadPublicLib(FUserLib->ID(), FUserLib->UserLibInfo().FLibID, report);
  }
}

void TFrame_PublicLibItem::Lab_PreviewClick() {
  if (FUserLib != nullptr && !FUserLib->UserLibInfo().FPreviewURL.isEmpty()) OpenURL(FUserLib->UserLibInfo().FPreviewURL);
}

// ---- TFrm_PublicLibManagerDlg ---------------------------------------------------------

TFrm_PublicLibManagerDlg::TFrm_PublicLibManagerDlg(QWidget* AOwner) : TFrm_Dialog(AOwner) {
  setObjectName(QStringLiteral("Frm_PublicLibManagerDlg"));
  auto* layout = new QVBoxLayout(ContentArea());
  layout->setContentsMargins(20, 10, 20, 10);
  FLayPublicLibs = new QWidget(ContentArea());
  FLayPublicLibs->setObjectName(QStringLiteral("Lay_PublicLibs"));
  auto* grid = new QGridLayout(FLayPublicLibs);
  grid->setContentsMargins(0, 0, 0, 0);
  FLayListbox = new QWidget(FLayPublicLibs);
  FLayListbox->setObjectName(QStringLiteral("Lay_Listbox"));
  FLayListbox->setAttribute(Qt::WA_StyledBackground, true);
  FLayListbox->setStyleSheet(QStringLiteral("QWidget#Lay_Listbox { background: white; border: 1px solid #999999; }"));
  auto* listLayout = new QVBoxLayout(FLayListbox);
  listLayout->setContentsMargins(1, 1, 1, 1);
  FScrollBox = new QScrollArea(FLayListbox);
  FScrollBox->setObjectName(QStringLiteral("ScrollBox_Download"));
  FScrollBox->setFrameShape(QFrame::NoFrame);
  FScrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  FScrollContent = new QWidget;
  // The scroll area takes ownership of the content widget. It does not resize it, as
  // widgetResizable is off by default, so InitPublicLibs sets the size itself.
  FScrollBox->setWidget(FScrollContent);
  // The list is white inside its grey border.
  FScrollContent->setObjectName(QStringLiteral("ScrollContent_Download"));
  FScrollContent->setAttribute(Qt::WA_StyledBackground, true);
  FScrollContent->setStyleSheet(QStringLiteral("QWidget#ScrollContent_Download { background: white; }"));
  FScrollBox->viewport()->setAttribute(Qt::WA_StyledBackground, true);
  // The selector uses the object name Qt gives the viewport, which keeps the rule from spreading
  // to the cards inside.
  FScrollBox->viewport()->setStyleSheet(QStringLiteral("QWidget#qt_scrollarea_viewport { background: white; }"));
  listLayout->addWidget(FScrollBox);
  FLabNoLibs = new QLabel(FLayListbox);
  FLabNoLibs->setObjectName(QStringLiteral("Lab_NoLibs"));
  FLabNoLibs->setAlignment(Qt::AlignCenter);
  FLabNoLibs->hide();
  listLayout->addWidget(FLabNoLibs);
  grid->addWidget(FLayListbox, 0, 0);
  FRectSyncHint = new QWidget(FLayPublicLibs);
  FRectSyncHint->setObjectName(QStringLiteral("Rect_SyncHint"));
  FRectSyncHint->setAttribute(Qt::WA_StyledBackground, true);
  FRectSyncHint->setStyleSheet(QStringLiteral("background: rgba(176, 176, 176, 102);"));
  FRectSyncHint->hide();
  // The shade goes into the same grid cell as the list, so it covers the list exactly at any size.
  grid->addWidget(FRectSyncHint, 0, 0);
  layout->addWidget(FLayPublicLibs, 1);
  FAniProcess = new QLabel(QStringLiteral("..."), ContentArea());
  FAniProcess->setObjectName(QStringLiteral("Ani_Process"));
  FAniProcess->setAlignment(Qt::AlignCenter);
  FAniProcess->hide();
  layout->addWidget(FAniProcess);
  SetContentSize(550, 560);
  DoCreateInitia({TDialogButtonType::BtCancel}, {TDialogShortKeyType::StEscape}, false);
  if (ButtonCancel() != nullptr) ButtonCancel()->setObjectName(QStringLiteral("Btn_Cancel"));
}

TFrm_PublicLibManagerDlg::~TFrm_PublicLibManagerDlg() {
  // Drops the manager's change callback so that it cannot outlive the dialog. This clears
  // whichever handler is set at that moment.
  if (ExistingUserLibManager() != nullptr) GetUserLibManager().Event().OnPublicLibChangeEvent = nullptr;
}

void TFrm_PublicLibManagerDlg::InitStringResource() {
  TFrm_Dialog::InitStringResource();
  SetTitle(Msg(TFeskMessageID::msgUserLibDownloadPublicLibs));
  // Only a starting text: a failed request replaces it with the server's message, and an empty
  // list with its own hint.
  FLabNoLibs->setText(Msg(TFeskMessageID::msgUsreLibGetPublicLibErrorHint));
  if (ButtonCancel() != nullptr) ButtonCancel()->setText(Msg(TFeskMessageID::msgClose));
}

void TFrm_PublicLibManagerDlg::showEvent(QShowEvent* event) {
  TFrm_Dialog::showEvent(event);
  // A dialog gets a show event each time it reappears, but the list is requested only the first
  // time.
  if (FShown) return;
  FShown = true;
  FAniProcess->show();
  FLayPublicLibs->hide();
  TFeskUserLibSync* sync = GetUserLibManager().UserLibSync();
  const QPointer<TFrm_PublicLibManagerDlg> self(this);
  const auto report = [self](const TUserLibSyncCallBackInfo& AInfo) {
    if (self == nullptr) return;
    self->FAniProcess->hide();
    self->FLayPublicLibs->show();
    self->FIsListed = true;
    if (AInfo.Code != 0) {
      self->FScrollBox->hide();
      self->FLabNoLibs->setText(AInfo.ServerMessage);
      self->FLabNoLibs->show();
      return;
    }
    self->InitPublicLibs();
  };
  if (sync == nullptr || sync->UserLibGroup() == nullptr) {
    // Without a sync object or group there is nothing to ask, so the same handler is called
    // directly. Code 1 is non-zero and takes its failure branch.
    report({QString(), 1, Msg(TFeskMessageID::msgUsreLibGetPublicLibErrorHint), {}});
    return;
  }
  sync->GetAllPublicLibInfo(this, report);
}

// Builds one card per public library, with FPublicLibItemCount serving as both counter and row
// index. The third card, at count 2, is named PublicItem_2 and sits at y 260; three cards make the
// content 390 high. With no group or no public library, the hint replaces the list.
void TFrm_PublicLibManagerDlg::InitPublicLibs() {
  FPublicLibItemCount = 0;
  FItems.clear();
  if (FUserLibGroup != nullptr) {
    for (TFeskUserLibAsset* lib : FUserLibGroup->UserLibList()) {
      if (!lib->UserLibInfo().FIsPublicLib) continue;
      auto* item = new TFrame_PublicLibItem(FScrollContent);
      item->SetUserLib(lib);
      item->ShowShade = [this](bool AOn) { SetBusy(AOn); };
      item->setObjectName(QStringLiteral("PublicItem_%1").arg(FPublicLibItemCount));
      item->move(0, kPublicItemHeight * FPublicLibItemCount);
      // Children added to a parent that is already visible stay hidden until shown explicitly.
      item->show();
      FItems << item;
      ++FPublicLibItemCount;
    }
  }
  FScrollContent->resize(480, kPublicItemHeight * FPublicLibItemCount);
  FScrollBox->setVisible(FPublicLibItemCount > 0);
  FLabNoLibs->setVisible(FPublicLibItemCount == 0);
  if (FPublicLibItemCount == 0) FLabNoLibs->setText(Msg(TFeskMessageID::msgUserLibNoLibsHint));
}

void TFrm_PublicLibManagerDlg::SetBusy(bool AOn) {
  FLayListbox->setEnabled(!AOn);
  FRectSyncHint->setVisible(AOn);
  // Raised above the list, the shade takes the mouse for all cards, not just the one whose request
  // is running.
  if (AOn) FRectSyncHint->raise();
}

// The grey card with a 10-high white strip below it, between the items.
void TFrame_PublicLibItem::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  // The order matters: grey goes over the white fill in rows 0 to 119, leaving rows 120 to 129
  // white.
  painter.fillRect(QRect(0, 0, width(), height() - 10), QColor(0xF0, 0xF0, 0xF0));
}

}  // namespace tavlo
