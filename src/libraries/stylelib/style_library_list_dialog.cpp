/*
 * Shows style libraries in a list whose rows carry edit, sync, delete and share buttons, and lets
 * the user enter a library's name and description in a second dialog. Showing the list dialog
 * starts a query; the presenter passes requests on to the style library manager and returns the
 * answers to the view through callbacks. One row action runs at a time: BeginAction locks the list
 * and closing, and EndAction has to follow, either directly or from a callback. ApplyLook then
 * brings the row in line with its changed record.
 */
#include "libraries/stylelib/style_library_list_dialog.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "account/access_manager.h"
#include "foundation/app_option.h"
#include "foundation/message_strs.h"
#include "foundation/user_manager.h"
#include "libraries/stylelib/style_cloud_manager.h"
#include "libraries/stylelib/style_library_manager.h"
#include "libraries/stylelib/style_share_dialog.h"
#include "toolkit/alert.h"
#include "toolkit/prompt_windows.h"

namespace tavlo {

namespace {

// The OK and the Yes code both count as agreement, so callers need not know which of them a dialog
// closes with.
bool IsOkResult(int AResult) { return AResult == modal::mrOk || AResult == modal::mrYes; }

// With no access manager registered the operation is allowed. The registration test comes first,
// so GetAccessManager is only asked when there is one.
bool StyleListPermission(TOperationName AOperation) {
  if (!IsPermissionAccessRegistered()) return true;
  return GetAccessManager().HaveTeamPermission(AOperation, false);
}

// AName becomes the object name by which ApplyLook finds the label again through Part, so the
// names in both places must agree.
QLabel* RowLabel(QWidget* AParent, const char* AName, int APointSize, const char* AColor) {
  auto* label = new QLabel(AParent);
  label->setObjectName(QString::fromLatin1(AName));
  QFont font = label->font();
  font.setPointSize(APointSize);
  label->setFont(font);
  label->setStyleSheet(QStringLiteral("color: %1;").arg(QString::fromLatin1(AColor)));
  return label;
}

// The button starts without text or click handler; ApplyLook finds it by AName and supplies both.
QToolButton* RowButton(QWidget* AParent, const char* AName) {
  auto* button = new QToolButton(AParent);
  button->setObjectName(QString::fromLatin1(AName));
  button->setAutoRaise(true);
  button->setFixedHeight(24);
  button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  return button;
}

}  // namespace

// ---- presenter

void TComStyleLibraryListPresenter::LoadAllLibrarys() {
  // Both callbacks use this presenter and its view, so the two must still exist when the answer
  // arrives.
  TComStyleLibraryManager::I().CloudManager().QueryAllLibs(
      FView->GetView(), [this](const TLibraryRecList& ALibs) { FView->ShowLibraries(ALibs); },
      [this](const QString& AError) {
        // The loading bar is hidden and the list unlocked before the alert appears.
        FView->StopLoading();
        FView->AlertMessage(AError);
      });
}

// Exactly the callbacks lift the lock that RowButtonClick has set: StopLoading after an error,
// LibraryRemoved after success.
void TComStyleLibraryListPresenter::RemoveLib(const TLibraryRec& ALib) {
  TComStyleLibraryManager::I().RemoveLibrary(
      FView->GetView(), ALib,
      [this](const QString& AError) {
        FView->StopLoading();
        FView->AlertMessage(AError);
      },
      [this](const QString& ALocalID, const QString& ACloudID) { FView->LibraryRemoved(ALocalID, ACloudID); });
}

void TComStyleLibraryListPresenter::SyncLibrary(TLibraryRec& ALib) {
  TComStyleLibraryManager::I().SyncLibrary(
      FView->GetView(), ALib,
      [this](const QString& AError) {
        FView->StopLoading();
        FView->AlertMessage(AError);
      },
      [this](const QString& ALocalID, const QString& ACloudID) {
        // The row takes over its identifiers and the list is unlocked before the toast reports the
        // end.
        FView->LibrarySynced(ALocalID, ACloudID);
        FView->ToastMessage(Msg(TFeskMessageID::msgComStyleLibrarySyncComplete));
      });
}

// False means that the permission was refused and nothing reached the manager; the caller then
// leaves its row as it was.
bool TComStyleLibraryListPresenter::UpdateLibrary(const TLibraryRec& ALib) {
  if (!StyleListPermission(TOperationName::soComStyleLibUpdate)) return false;
  TComStyleLibraryManager::I().UpdateLibrary(ALib);
  return true;
}

bool TComStyleLibraryListPresenter::CanSupportSync() { return StyleListPermission(TOperationName::soComStyleLibSync); }

// ---- rows

void TLibStateMark::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), FColor);
}

// Builds the row's widgets without contents, which ApplyLook fills in from the record. The texts
// share a grid of three columns; name and description span all three, while owner and share count
// sit between them.
TLibListBoxItem::TLibListBoxItem(QListWidget* AList, const TLibraryRec& ALib) : QListWidgetItem(AList), FLib(ALib) {
  // Only the height matters here; the list decides how wide the row is.
  setSizeHint(QSize(0, 100));
  FRow = new QWidget;
  FRow->setObjectName(QStringLiteral("styleLibraryRow"));
  auto* layout = new QHBoxLayout(FRow);
  layout->setContentsMargins(0, 8, 10, 8);
  layout->setSpacing(10);
  auto* state = new TLibStateMark(FRow);
  state->setObjectName(QStringLiteral("state"));
  state->setFixedWidth(6);
  layout->addWidget(state);
  auto* texts = new QGridLayout;
  texts->setVerticalSpacing(4);
  texts->addWidget(RowLabel(FRow, "libname", 12, "#333333"), 0, 0, 1, 3);
  texts->addWidget(RowLabel(FRow, "ownertitle", 9, "#999999"), 1, 0);
  texts->addWidget(RowLabel(FRow, "owneremail", 9, "#666666"), 1, 1);
  texts->addWidget(RowLabel(FRow, "sharecount", 9, "#999999"), 1, 2);
  QLabel* description = RowLabel(FRow, "description", 9, "#666666");
  description->setWordWrap(true);
  texts->addWidget(description, 2, 0, 1, 3);
  // The e-mail column takes the spare width, which pushes the share count to the right end of the
  // texts.
  texts->setColumnStretch(1, 1);
  layout->addLayout(texts, 1);
  for (const char* name : {"edit", "sync", "del", "share"}) layout->addWidget(RowButton(FRow, name));
  // FRow was created without a parent; from here on the list owns it.
  AList->setItemWidget(this, FRow);
}

// ---- manager dialog

TFormComStyleLibrarys::TFormComStyleLibrarys(QWidget* AOwner) : TFrm_Dialog(AOwner) {
  FPresenter = std::make_unique<TComStyleLibraryListPresenter>(this);
  auto* layout = new QVBoxLayout(ContentArea());
  layout->setContentsMargins(20, 10, 20, 10);
  Lst_Libs = new QListWidget(ContentArea());
  Lst_Libs->setObjectName(QStringLiteral("Lst_Libs"));
  Lst_Libs->setFocusPolicy(Qt::NoFocus);
  // Rows cannot be selected or focused, because each action starts from a button that already
  // knows its row.
  Lst_Libs->setSelectionMode(QAbstractItemView::NoSelection);
  Lst_Libs->setStyleSheet(QStringLiteral("QListWidget#Lst_Libs { border: 1px solid #999999; background: white; }"));
  layout->addWidget(Lst_Libs, 1);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  Btn_Ok = new QPushButton(ContentArea());
  Btn_Ok->setObjectName(QStringLiteral("Btn_Ok"));
  Btn_Ok->setFixedSize(86, 30);
  connect(Btn_Ok, &QPushButton::clicked, this, [this] {
    // BeginAction sets the form to not closable, so a click during a running action has no effect.
    if (FormCanClose()) done(modal::mrOk);
  });
  bottom->addWidget(Btn_Ok);
  layout->addLayout(bottom);
  Ani_Loading = new QProgressBar(ContentArea());
  Ani_Loading->setObjectName(QStringLiteral("Ani_Loading"));
  // A range from 0 to 0 turns the bar into a busy indicator, as the query reports no progress.
  Ani_Loading->setRange(0, 0);
  Ani_Loading->setTextVisible(false);
  Ani_Loading->setFixedSize(120, 8);
  Ani_Loading->hide();
  SetContentSize(640, 520);
  // No standard buttons are requested, since Btn_Ok above takes their place.
  DoCreateInitia({}, {TDialogShortKeyType::StEscape}, false);
}

TFormComStyleLibrarys::~TFormComStyleLibrarys() = default;

void TFormComStyleLibrarys::InitStringResource() {
  TFrm_Dialog::InitStringResource();
  SetTitle(Msg(TFeskMessageID::msgComStyleLibraryManager));
  if (Btn_Ok != nullptr) Btn_Ok->setText(Msg(TFeskMessageID::msgOK));
}

// The libraries are queried again each time the dialog is shown, not just once after construction.
void TFormComStyleLibrarys::showEvent(QShowEvent* AEvent) {
  TFrm_Dialog::showEvent(AEvent);
  StartLoading();
}

void TFormComStyleLibrarys::StartLoading() {
  // The bar belongs to no layout, so it is centred by hand at each start. In a content area of 640
  // by 520 the bar of 120 by 8 lands at x = (640 - 120) / 2 = 260 and y = (520 - 8) / 2 = 256.
  Ani_Loading->move((ContentArea()->width() - Ani_Loading->width()) / 2, (ContentArea()->height() - Ani_Loading->height()) / 2);
  Ani_Loading->show();
  Ani_Loading->raise();
  FPresenter->LoadAllLibrarys();
}

// The cast holds because ShowLibraries is the place that fills the list, and it adds
// TLibListBoxItem objects only. Keep it that way when adding other items.
TLibListBoxItem* TFormComStyleLibrarys::Row(int AIndex) const { return static_cast<TLibListBoxItem*>(Lst_Libs->item(AIndex)); }

void TFormComStyleLibrarys::ShowLibraries(const TLibraryRecList& ALibs) {
  // Clearing deletes the old items, so a row pointer must not be kept across a reload.
  Lst_Libs->clear();
  for (const TLibraryRec* rec : ALibs) ApplyLook(new TLibListBoxItem(Lst_Libs, *rec));
  Ani_Loading->hide();
}

// Runs again on the same row after each change, so text, visibility and enabled state are set anew
// instead of building on the previous look.
void TFormComStyleLibrarys::ApplyLook(TLibListBoxItem* AItem) {
  const TLibraryRec& lib = AItem->Lib();
  auto* name = AItem->Part<QLabel>("libname");
  name->setText(lib.Name);
  QFont font = name->font();
  font.setStrikeOut(lib.IsDelete);
  name->setFont(font);
  AItem->Part<QLabel>("owneremail")->setText(lib.OwnerEmail);
  AItem->Part<QLabel>("description")->setText(lib.Description);
  AItem->Part<QLabel>("ownertitle")->setText(Msg(TFeskMessageID::msgUserLibOwner));
  auto* count = AItem->Part<QLabel>("sharecount");
  // The message carries a printf-style mark that is replaced as text: a count of 3 puts "3" where
  // "%d" stood. With a count of 0 the label is hidden.
  count->setText(QString(Msg(TFeskMessageID::msgUserLibShareCount)).replace(QStringLiteral("%d"), QString::number(lib.SharedCount)));
  count->setVisible(lib.SharedCount >= 1);
  // The first matching state wins: deleted, then new, then modified, then the colour for an
  // unchanged library. A record both deleted and new therefore gets the deleted colour.
  AItem->Part<TLibStateMark>("state")->SetFillColor(QColor::fromRgba(lib.IsDelete  ? 0xFF990000
                                                                     : lib.IsNew   ? 0xFF003366
                                                                     : lib.IsModify() ? 0xFFCC9900
                                                                                      : 0xFF33CC00));
  struct TButton {
    const char* name;
    int code;
    TFeskMessageID hint;
  };
  for (const TButton& b : {TButton{"edit", 0, TFeskMessageID::msgEdit}, TButton{"sync", 1, TFeskMessageID::msgCloudSync},
                           TButton{"del", 2, TFeskMessageID::msgRemove}, TButton{"share", 3, TFeskMessageID::msgShare}}) {
    auto* button = AItem->Part<QToolButton>(b.name);
    // Drops the connection from an earlier call; without this, a row styled twice would run its
    // action twice per click.
    button->disconnect(this);
    button->setText(Msg(b.hint).trimmed());
    button->setToolTip(Msg(b.hint));
    button->setEnabled(true);
    // Code 3 is the share button, which needs a library with a cloud identifier. The branches
    // below may still change this.
    button->setVisible(b.code != 3 || !lib.LibID.isEmpty());
    const int code = b.code;
    connect(button, &QToolButton::clicked, this, [this, AItem, code] { RowButtonClick(AItem, code); });
  }
  if (lib.IsDelete) {
    // A deleted library can only be removed; the "del" button keeps the enabled state from the
    // loop.
    for (const char* part : {"edit", "share", "sync"}) AItem->Part<QToolButton>(part)->setEnabled(false);
  } else if (lib.IsNew) {
    AItem->Part<QToolButton>("share")->setEnabled(false);
  } else {
    // Overrides the visibility set in the loop: here the button shows only when the current user
    // owns the library.
    AItem->Part<QToolButton>("share")->setVisible(lib.OwnerEmail == GetUserManager().CurrentUserEmail());
    AItem->Part<QToolButton>("sync")->setEnabled(TComStyleLibraryListPresenter::CanSupportSync());
  }
  AItem->Row()->update();
}

void TFormComStyleLibrarys::BeginAction() {
  FActionRunning = true;
  SetFormCanClose(false);
  Lst_Libs->setEnabled(false);
}

void TFormComStyleLibrarys::EndAction() {
  FActionRunning = false;
  SetFormCanClose(true);
  Lst_Libs->setEnabled(true);
}

// Codes 0 and 3 open a modal dialog and end the action themselves. Codes 1 and 2 return with the
// lock still set, and the presenter's callbacks lift it through LibrarySynced, LibraryRemoved or
// StopLoading. A new code must end its action in one of these ways, or the dialog stays locked.
void TFormComStyleLibrarys::RowButtonClick(TLibListBoxItem* AItem, int ACode) {
  if (FActionRunning || Lst_Libs->row(AItem) < 0) return;
  BeginAction();
  switch (ACode) {
    case 0: {
      TFormComStyleLibraryInfo info(this);
      info.ModifyLibRec(AItem->Lib());
      const int result = info.exec();
      std::unique_ptr<TLibraryRec> changed = IsOkResult(result) ? info.Lib() : nullptr;
      if (changed && Lst_Libs->row(AItem) >= 0 && FPresenter->UpdateLibrary(*changed)) {
        TLibraryRec& lib = AItem->Lib();
        // The comparison has to come before the two assignments below, which would make both sides
        // equal. SetIsModify keeps the flag only for a library with a cloud identifier.
        lib.SetIsModify(lib.Name != changed->Name || lib.Description != changed->Description);
        // Just these two fields are copied: the record from the dialog has default values for
        // owner, version and share count, which would wipe those of the row.
        lib.Name = changed->Name;
        lib.Description = changed->Description;
        ApplyLook(AItem);
      }
      EndAction();
      break;
    }
    case 1:
      FPresenter->SyncLibrary(AItem->Lib());
      break;
    case 2: {
      auto& options = GetAppOption().ComStyleLibrary();
      if (options.IsPromptRemoveComStyleLibrary) {
        bool again = options.IsPromptRemoveComStyleLibrary;
        const int answer = TAlert::PromptAgain({TDialogButtonType::BtOk, TDialogButtonType::BtCancel},
                                               Msg(TFeskMessageID::msgComStyleLibraryConfirmDeleteLibrary), again,
                                               QString(), QString(), QString());
        if (!IsOkResult(answer)) {
          EndAction();
          break;
        }
        // The "ask again" choice is stored only after the user agreed; a cancelled prompt leaves
        // the option alone.
        options.IsPromptRemoveComStyleLibrary = again;
      }
      FPresenter->RemoveLib(AItem->Lib());
      break;
    }
    case 3: {
      TFrm_EnterpriseStyleShareDlg share(this);
      share.SetLibInfo(AItem->Lib());
      share.exec();
      if (Lst_Libs->row(AItem) >= 0) {
        // The count is taken over however the share dialog was closed.
        AItem->Lib().SharedCount = share.ShareCount();
        ApplyLook(AItem);
      }
      EndAction();
      break;
    }
    default:
      EndAction();
  }
}

// With both identifiers empty no row is touched and no success is reported, but the action still
// ends.
void TFormComStyleLibrarys::LibraryRemoved(const QString& ALocalID, const QString& ACloudID) {
  if (!ALocalID.isEmpty() || !ACloudID.isEmpty()) {
    for (int i = 0; i < Lst_Libs->count(); ++i) {
      const TLibraryRec& lib = Row(i)->Lib();
      // A cloud-only row has no local identifier: its cloud one names it.
      const bool match = ALocalID.isEmpty() ? lib.LibID == ACloudID : lib.ID == ALocalID;
      if (!match) continue;
      // takeItem hands the item over to the caller, so it must be deleted here. The loop stops
      // right after, as the indexes have shifted.
      delete Lst_Libs->takeItem(i);
      break;
    }
    ToastMessage(Msg(TFeskMessageID::msgComStyleLibraryDeleteLibrarySuccess));
    if (Lst_Libs->count() == 0) StartLoading();
  }
  // The lock is lifted from the event loop, after this callback has returned. With this dialog as
  // context the timer does nothing once the dialog is gone.
  QTimer::singleShot(10, this, [this] { EndAction(); });
}

void TFormComStyleLibrarys::LibrarySynced(const QString& ALocalID, const QString& ACloudID) {
  if (!ALocalID.isEmpty() || !ACloudID.isEmpty()) {
    for (int i = 0; i < Lst_Libs->count(); ++i) {
      TLibraryRec& lib = Row(i)->Lib();
      // A row known only in the cloud is found by its cloud identifier and then receives its local
      // one. A row with local ID "a" and no cloud identifier is found by "a" and receives
      // ACloudID.
      const bool match = lib.ID.isEmpty() ? lib.LibID == ACloudID : lib.ID == ALocalID;
      if (!match) continue;
      lib.ID = ALocalID;
      lib.LibID = ACloudID;
      lib.IsNew = false;
      lib.SetIsModify(false);
      ApplyLook(Row(i));
      break;
    }
  }
  EndAction();
}

// Serves failed queries as well as failed row actions; EndAction does no harm when no action was
// running.
void TFormComStyleLibrarys::StopLoading() {
  EndAction();
  Ani_Loading->hide();
}

void TFormComStyleLibrarys::AlertMessage(const QString& AMsg) { TAlert::Ok(AMsg); }

void TFormComStyleLibrarys::ToastMessage(const QString& AMsg) { TToast::ShowToast(AMsg); }

// ---- information dialog

TFormComStyleLibraryInfo::TFormComStyleLibraryInfo(QWidget* AOwner) : TFrm_Dialog(AOwner) {
  auto* layout = new QVBoxLayout(ContentArea());
  layout->setContentsMargins(20, 20, 20, 10);
  layout->setSpacing(10);
  auto* nameRow = new QHBoxLayout;
  Lab_Name = new QLabel(ContentArea());
  Lab_Name->setObjectName(QStringLiteral("Lab_Name"));
  Lab_Name->setFixedWidth(80);
  Edt_Name = new QLineEdit(ContentArea());
  Edt_Name->setObjectName(QStringLiteral("Edt_Name"));
  Edt_Name->setFixedHeight(28);
  Edt_Name->setMaxLength(kMaxName);
  Edt_Name->installEventFilter(this);
  nameRow->addWidget(Lab_Name);
  nameRow->addWidget(Edt_Name, 1);
  layout->addLayout(nameRow);
  auto* descriptionRow = new QHBoxLayout;
  Lab_Description = new QLabel(ContentArea());
  Lab_Description->setObjectName(QStringLiteral("Lab_Description"));
  Lab_Description->setFixedWidth(80);
  Lab_Description->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Memo_Description = new QPlainTextEdit(ContentArea());
  Memo_Description->setObjectName(QStringLiteral("Memo_Description"));
  Memo_Description->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  descriptionRow->addWidget(Lab_Description);
  descriptionRow->addWidget(Memo_Description, 1);
  layout->addLayout(descriptionRow, 1);
  // Typing or pasting past the limit is cut back.
  connect(Memo_Description, &QPlainTextEdit::textChanged, this, [this] {
    const QString text = Memo_Description->toPlainText();
    if (text.size() <= kMaxDescription) return;
    // The position is saved because setPlainText moves the cursor to the start. If a character is
    // typed at position 5 of a full text, the cursor stands at 6, the last character is cut off
    // and the cursor returns to 6.
    QTextCursor cursor = Memo_Description->textCursor();
    const int at = std::min(cursor.position(), kMaxDescription);
    // This fires textChanged again; the nested call finds the text within the limit and returns at
    // once.
    Memo_Description->setPlainText(text.left(kMaxDescription));
    cursor = Memo_Description->textCursor();
    cursor.setPosition(at);
    Memo_Description->setTextCursor(cursor);
  });
  connect(Edt_Name, &QLineEdit::textChanged, this,
          [this] { ButtonOK()->setEnabled(!Edt_Name->text().trimmed().isEmpty()); });
  SetContentSize(540, 280);
  DoCreateInitia({TDialogButtonType::BtOk, TDialogButtonType::BtCancel},
                 {TDialogShortKeyType::StReturn, TDialogShortKeyType::StEscape}, false);
  ButtonOK()->setObjectName(QStringLiteral("Btn_Yes"));
  ButtonCancel()->setObjectName(QStringLiteral("Btn_Cancel"));
  // The name is still empty here, and no change signal has been sent yet that would disable the
  // button.
  ButtonOK()->setEnabled(false);
}

// The labels must exist when this runs, while the two buttons may still be missing.
void TFormComStyleLibraryInfo::InitStringResource() {
  TFrm_Dialog::InitStringResource();
  SetTitle(Msg(FIsModify ? TFeskMessageID::msgComStyleLibraryInfoUpdate : TFeskMessageID::msgComStyleLibraryInfoNew));
  Lab_Name->setText(Msg(TFeskMessageID::msgUserLibLibName));
  Lab_Description->setText(Msg(TFeskMessageID::msgUserLibLibDescription));
  if (ButtonOK() != nullptr) ButtonOK()->setText(Msg(TFeskMessageID::msgOK));
  if (ButtonCancel() != nullptr) ButtonCancel()->setText(Msg(TFeskMessageID::msgCancel));
}

// Switches the dialog from a new library to an existing one, so call it before exec. Without it,
// Lib returns a record with no identifiers.
void TFormComStyleLibraryInfo::ModifyLibRec(const TLibraryRec& AValue) {
  FIsModify = true;
  FCloudID = AValue.LibID;
  FLocalID = AValue.ID;
  // A name that is not blank also enables the OK button, through the textChanged handler.
  Edt_Name->setText(AValue.Name);
  Memo_Description->setPlainText(AValue.Description);
  // The title set during construction was the one for a new library; FIsModify now selects the
  // other.
  InitStringResource();
}

// Gives a record only once the dialog was closed with OK or Yes, and nil before that or after a
// cancel. The caller owns it.
std::unique_ptr<TLibraryRec> TFormComStyleLibraryInfo::Lib() const {
  if (!IsOkResult(result())) return nullptr;
  auto rec = std::make_unique<TLibraryRec>();
  rec->Name = Edt_Name->text().trimmed();
  rec->Description = Memo_Description->toPlainText().trimmed();
  if (FIsModify) {
    rec->LibID = FCloudID;
    rec->ID = FLocalID;
    // Must follow the assignment of LibID, because SetIsModify drops the flag while that
    // identifier is empty.
    rec->SetIsModify(true);
  }
  return rec;
}

void TFormComStyleLibraryInfo::showEvent(QShowEvent* AEvent) {
  TFrm_Dialog::showEvent(AEvent);
  Edt_Name->setFocus();
}

void TFormComStyleLibraryInfo::ShowNameBubble() {
  TPromptMessage::ShowPrompt(Edt_Name, Msg(TFeskMessageID::msgComStyleLibraryNameIsNotEmpty), 0xFFFACF4E, 0xFF725603);
}

// Leaving the name field blank brings up the bubble, and returning to the field hides it. The
// events are only watched and still go on to the base class.
bool TFormComStyleLibraryInfo::eventFilter(QObject* AWatched, QEvent* AEvent) {
  if (AWatched == Edt_Name) {
    if (AEvent->type() == QEvent::FocusIn) TPromptMessage::HidePrompt();
    if (AEvent->type() == QEvent::FocusOut && Edt_Name->text().trimmed().isEmpty()) ShowNameBubble();
  }
  return TFrm_Dialog::eventFilter(AWatched, AEvent);
}

// Guards the name rule for each way of accepting that ends in done: with a blank name the dialog
// stays open and shows the bubble. Cancelling passes through even then.
void TFormComStyleLibraryInfo::done(int AResult) {
  if (IsOkResult(AResult) && Edt_Name->text().trimmed().isEmpty()) {
    ShowNameBubble();
    return;
  }
  TFrm_Dialog::done(AResult);
}

}  // namespace tavlo
