/*
 * Collects what a user types about libraries in two dialogs and leaves the saving to the caller.
 * The constructors build the widgets and connect them. The caller then fills them through
 * SetUserLibGroup and SetComName, or through SetUserLib. Changes to the names and to the library
 * choice run through Edt_NameChangeTracking, which enables or disables the OK button. That enabled
 * state is the one record of valid input, and both done methods consult it before accepting.
 * Results stay in the widgets and are read through the getters after closing.
 */
#include "libraries/userlib/user_lib_dialogs.h"

#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/app_option.h"
#include "foundation/message_strs.h"
#include "foundation/resource_utils.h"
#include "foundation/sys_utils.h"
#include "libraries/userlib/user_lib_asset.h"
#include "libraries/userlib/user_lib_group.h"
#include "libraries/userlib/userlib_pictures.h"
#include "toolkit/bitmap_ops.h"
#include "toolkit/main_form.h"
#include "toolkit/prompt_windows.h"
#include "toolkit/style_book.h"

namespace tavlo {

namespace {

constexpr int kMaxNameLength = 50;
// QPlainTextEdit has no length limit of its own, so the textChanged handler in TFrm_AddLibDlg
// enforces this one. The name limit is left to QLineEdit.
constexpr int kMaxDescriptionLength = 200;
constexpr int kThumbSide = 150;

QLabel* NewLabel(QWidget* parent, const char* name) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setFixedHeight(17);
  return label;
}

QLineEdit* NewEdit(QWidget* parent, const char* name) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  edit->setFixedHeight(24);
  // The limit also cuts text set from code, so a longer name passed to setText arrives shortened
  // to 50 characters.
  edit->setMaxLength(kMaxNameLength);
  ApplyStyleLookup(edit, QStringLiteral("editstyle"));
  return edit;
}

// Hiding ignores AEdit: there is one hint for both dialogs, and whichever edit asks last decides
// whether it shows.
void ShowFormatWarning(QWidget* AEdit, bool AShow) {
  if (AShow) {
    TPromptMessage::ShowPrompt(AEdit, Msg(TFeskMessageID::msgUserLibNameErrorByFormatHint), 0xFFFACF4E, 0xFF725603);
  } else {
    TPromptMessage::HidePrompt();
  }
}

}  // namespace

bool IsValidLibName(const QString& AName) { return CheckFileName(AName, true); }

// Add to library

TFrm_AddComToLibDlg::TFrm_AddComToLibDlg(QWidget* owner) : TFrm_Dialog(owner) {
  auto* layout = new QVBoxLayout(ContentArea());
  layout->setContentsMargins(30, 20, 30, 10);
  layout->setSpacing(6);
  labName_ = NewLabel(ContentArea(), "Lab_Name");
  layout->addWidget(labName_);
  edtName_ = NewEdit(ContentArea(), "Edt_Name");
  layout->addWidget(edtName_);
  layout->addSpacing(10);
  labAddTo_ = NewLabel(ContentArea(), "Lab_AddTo");
  layout->addWidget(labAddTo_);
  comboUserLibs_ = new QComboBox(ContentArea());
  comboUserLibs_->setObjectName(QStringLiteral("Combo_UserLibs"));
  comboUserLibs_->setMaxVisibleItems(5);
  comboUserLibs_->setFixedHeight(24);
  layout->addWidget(comboUserLibs_);
  edtAddUserLibName_ = NewEdit(ContentArea(), "Edt_AddUserLibName");
  edtAddUserLibName_->hide();
  layout->addWidget(edtAddUserLibName_);
  layout->addStretch();
  // All three signals lead to the same check, because the OK button depends on the combination of
  // both edits and the list.
  connect(edtName_, &QLineEdit::textChanged, this, [this] { Edt_NameChangeTracking(); });
  connect(edtAddUserLibName_, &QLineEdit::textChanged, this, [this] { Edt_NameChangeTracking(); });
  connect(comboUserLibs_, &QComboBox::currentIndexChanged, this, [this] { Edt_NameChangeTracking(); });
  SetContentSize(400, 200);
  // The handlers connected above use ButtonOK() without a null check, so no text or list entry may
  // change before this call.
  DoCreateInitia({TDialogButtonType::BtOk, TDialogButtonType::BtCancel},
                 {TDialogShortKeyType::StReturn, TDialogShortKeyType::StEscape}, false);
  ButtonOK()->setObjectName(QStringLiteral("Btn_Yes"));
  ButtonOK()->setEnabled(false);
}

void TFrm_AddComToLibDlg::InitStringResource() {
  TFrm_Dialog::InitStringResource();
  SetTitle(Msg(TFeskMessageID::msgUserLibAddComToLibTitle));
  labAddTo_->setText(Msg(TFeskMessageID::msgUserLibAddComToLib));
  labName_->setText(Msg(TFeskMessageID::msgUserLibComName));
  // The buttons are tested for null so that the texts can also be set while the dialog has no
  // buttons yet.
  if (ButtonOK() != nullptr) ButtonOK()->setText(Msg(TFeskMessageID::msgOK));
  if (ButtonCancel() != nullptr) ButtonCancel()->setText(Msg(TFeskMessageID::msgCancel));
}

// Decides between the two ways of naming a target: the list when at least one library may be
// changed, otherwise the edit for a new library. A null group counts as having no libraries.
void TFrm_AddComToLibDlg::SetUserLibGroup(TFeskUserLibGroup* AGroup) {
  comboUserLibs_->clear();
  if (AGroup != nullptr) {
    for (TFeskUserLibAsset* lib : AGroup->ShowUserLibList()) {
      if (!lib->CheckPermission()) continue;
      // The combo box owns the info object and the item holds just a pointer to it, so the object
      // lives as long as the combo box does.
      auto* info = new TComItemInfo(comboUserLibs_);
      info->Name = lib->Name();
      info->ID = lib->ID();
      comboUserLibs_->addItem(lib->Name(), QVariant::fromValue<QObject*>(info));
    }
  }
  const bool any = comboUserLibs_->count() > 0;
  comboUserLibs_->setVisible(any);
  edtAddUserLibName_->setVisible(!any);
  if (any) {
    int chosen = 0;
    const QString last = GetAppOption().UserLibAddComLibGuid;
    // An empty remembered identifier ends the loop at once and keeps entry 0. With entries A, B, C
    // and B remembered, chosen becomes 1; a remembered library that is no longer offered also
    // leaves 0.
    for (int i = 0; i < comboUserLibs_->count() && !last.isEmpty(); ++i) {
      if (qobject_cast<TComItemInfo*>(comboUserLibs_->itemData(i).value<QObject*>())->ID == last) chosen = i;
    }
    comboUserLibs_->setCurrentIndex(chosen);
  }
  // Called directly because setCurrentIndex emits nothing when the index stays the same, and the
  // switch between list and edit emits no signal connected here.
  Edt_NameChangeTracking();
}

void TFrm_AddComToLibDlg::SetComName(const QString& AName) {
  edtName_->setText(AName);
  // With the whole text selected, the first key typed replaces the suggested name.
  edtName_->selectAll();
  edtName_->setFocus();
}

QString TFrm_AddComToLibDlg::GetUserLibID() const {
  // isVisibleTo asks whether the list would show inside this dialog, so the answer holds before
  // the dialog opens and after it closes; isVisible would be false then. An empty result tells the
  // caller to use the new library's name instead.
  if (!comboUserLibs_->isVisibleTo(this) || comboUserLibs_->currentIndex() < 0) return {};
  const auto* info = qobject_cast<TComItemInfo*>(comboUserLibs_->currentData().value<QObject*>());
  return info != nullptr ? info->ID : QString();
}

// The component name just has to contain something other than blanks. A new library's name must
// also pass IsValidLibName, and the hint follows that test alone.
void TFrm_AddComToLibDlg::Edt_NameChangeTracking() {
  const bool named = !edtName_->text().trimmed().isEmpty();
  if (!edtAddUserLibName_->isVisibleTo(this)) {
    ButtonOK()->setEnabled(named && comboUserLibs_->currentIndex() >= 0);
    return;
  }
  const QString library = edtAddUserLibName_->text();
  const bool valid = IsValidLibName(library);
  ButtonOK()->setEnabled(named && !library.trimmed().isEmpty() && valid);
  ShowFormatWarning(edtAddUserLibName_, !valid);
}

void TFrm_AddComToLibDlg::done(int AResult) {
  if (AResult == 1) {
    // Accepting can be asked for by other ways than a click on the button, so a disabled OK
    // refuses here and the dialog stays open.
    if (!ButtonOK()->isEnabled()) return;
    // Remembered for the next SetUserLibGroup. When a new library is being named the identifier is
    // empty, and the next dialog starts at the first entry.
    GetAppOption().UserLibAddComLibGuid = GetUserLibID();
  }
  TPromptMessage::HidePrompt();
  TFrm_Dialog::done(AResult);
}

// A click on the form dismisses the hint without changing the OK button; the next edit brings it
// back if the name is still invalid.
void TFrm_AddComToLibDlg::FormMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPointF pos) {
  TFrm_Dialog::FormMouseDown(button, shift, pos);
  TPromptMessage::HidePrompt();
}

// Library details

TFrm_AddLibDlg::TFrm_AddLibDlg(QWidget* owner) : TFrm_Dialog(owner) {
  auto* layout = new QHBoxLayout(ContentArea());
  layout->setContentsMargins(30, 20, 30, 10);
  layout->setSpacing(20);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(6);
  labName_ = NewLabel(ContentArea(), "Lab_Name");
  texts->addWidget(labName_);
  edtName_ = NewEdit(ContentArea(), "Edt_Name");
  texts->addWidget(edtName_);
  labDescription_ = NewLabel(ContentArea(), "Lab_Description");
  texts->addWidget(labDescription_);
  memoDescription_ = new QPlainTextEdit(ContentArea());
  memoDescription_->setObjectName(QStringLiteral("Memo_Description"));
  memoDescription_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  texts->addWidget(memoDescription_);
  layout->addLayout(texts, 1);
  auto* thumbColumn = new QVBoxLayout;
  labThumb_ = NewLabel(ContentArea(), "Lab_Thumb");
  thumbColumn->addWidget(labThumb_);
  imgThumb_ = new QLabel(ContentArea());
  imgThumb_->setObjectName(QStringLiteral("Img_Thumb"));
  imgThumb_->setFixedSize(100, 100);
  imgThumb_->setAlignment(Qt::AlignCenter);
  imgThumb_->setStyleSheet(QStringLiteral("QLabel#Img_Thumb { background: white; border: 1px solid #999999; }"));
  imgThumb_->setCursor(Qt::PointingHandCursor);
  // A QLabel has no click signal, so eventFilter watches its mouse events.
  imgThumb_->installEventFilter(this);
  thumbColumn->addWidget(imgThumb_);
  thumbColumn->addStretch();
  layout->addLayout(thumbColumn);
  // At most 200 characters: longer typing or pasting is cut back.
  connect(memoDescription_, &QPlainTextEdit::textChanged, this, [this] {
    const QString text = memoDescription_->toPlainText();
    // setPlainText below emits textChanged again. The nested call sees exactly 200 characters and
    // returns here, which ends the recursion.
    if (text.size() <= kMaxDescriptionLength) return;
    QTextCursor cursor = memoDescription_->textCursor();
    // setPlainText moves the cursor to the start, so its place is kept first. With 250 characters
    // and the cursor at 230 it goes to 200; a cursor at 50 stays at 50.
    const int at = std::min(cursor.position(), kMaxDescriptionLength);
    memoDescription_->setPlainText(text.left(kMaxDescriptionLength));
    cursor = memoDescription_->textCursor();
    cursor.setPosition(at);
    memoDescription_->setTextCursor(cursor);
  });
  connect(edtName_, &QLineEdit::textChanged, this, [this] { Edt_NameChangeTracking(); });
  InitUserLibPictures();
  // Without the built-in picture FThumb stays null and the preview is empty until a library or a
  // file supplies one.
  if (const std::unique_ptr<QImage> thumb = LoadBitmapFromResourceKey(QStringLiteral("userlib_thumb"))) FThumb = *thumb;
  ShowThumb();
  SetContentSize(600, 330);
  DoCreateInitia({TDialogButtonType::BtOk, TDialogButtonType::BtCancel},
                 {TDialogShortKeyType::StReturn, TDialogShortKeyType::StEscape}, false);
  ButtonOK()->setObjectName(QStringLiteral("Btn_Yes"));
  ButtonOK()->setEnabled(false);
}

void TFrm_AddLibDlg::InitStringResource() {
  TFrm_Dialog::InitStringResource();
  SetTitle(Msg(TFeskMessageID::msgUserLibCreateLib));
  labName_->setText(Msg(TFeskMessageID::msgUserLibLibName));
  labDescription_->setText(Msg(TFeskMessageID::msgUserLibLibDescription));
  labThumb_->setText(Msg(TFeskMessageID::msgUserLibLibThumb));
  if (ButtonOK() != nullptr) ButtonOK()->setText(Msg(TFeskMessageID::msgUserLibLibCreate));
  if (ButtonCancel() != nullptr) ButtonCancel()->setText(Msg(TFeskMessageID::msgCancel));
}

void TFrm_AddLibDlg::ShowThumb() {
  // The label is 100 pixels wide with a 1 pixel border on each side, which leaves 98. A picture of
  // 150 by 75 is shown as 98 by 49.
  imgThumb_->setPixmap(QPixmap::fromImage(FThumb.scaled(98, 98, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

// Null leaves the dialog as built, for creating a library. Otherwise the values set here are also
// the baseline that done compares with.
void TFrm_AddLibDlg::SetUserLib(TFeskUserLibAsset* ALib) {
  FUserLib = ALib;
  if (ALib == nullptr) return;
  QImage thumb(ALib->GetThumbFile());
  // An unreadable thumbnail file keeps the built-in picture. Loading one does not set
  // FIsThumbMotified, which stands for a picture picked by the user.
  if (!thumb.isNull()) {
    FThumb = thumb;
    ShowThumb();
  }
  // Trimmed like the results of LibName and GetLibDescription, so stored outer blanks do not count
  // as a change.
  FLibName = ALib->Name().trimmed();
  FLibDescription = ALib->UserLibInfo().Description().trimmed();
  edtName_->setText(FLibName);
  memoDescription_->setPlainText(FLibDescription);
  Edt_NameChangeTracking();
}

QString TFrm_AddLibDlg::LibName() const { return edtName_->text().trimmed(); }

QString TFrm_AddLibDlg::GetLibDescription() const { return memoDescription_->toPlainText().trimmed(); }

// An unreadable file returns false before any member changes. On success FThumb holds the reduced
// picture while FThumbFile keeps the path of the untouched original.
bool TFrm_AddLibDlg::PickThumb(const QString& AFile) {
  QImage picture(AFile);
  if (picture.isNull()) return false;
  picture = picture.convertToFormat(QImage::Format_ARGB32);
  CompressBitmapToIcon(picture, kThumbSide);
  FThumb = picture;
  FThumbFile = AFile;
  FIsThumbMotified = true;
  ShowThumb();
  return true;
}

void TFrm_AddLibDlg::Img_ThumbClick() {
  QFileDialog dialog(this, QString(), QString(), Msg(TFeskMessageID::msgImage) + QStringLiteral(" (*.png)"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::ExistingFile);
  if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) PickThumb(dialog.selectedFiles().first());
  // Runs after a cancelled choice too, so the keyboard returns to this dialog.
  activateWindow();
}

bool TFrm_AddLibDlg::eventFilter(QObject* watched, QEvent* event) {
  if (watched == imgThumb_ && event->type() == QEvent::MouseButtonRelease) {
    Img_ThumbClick();
    // The release is consumed here and does not reach the label.
    return true;
  }
  return TFrm_Dialog::eventFilter(watched, event);
}

void TFrm_AddLibDlg::Edt_NameChangeTracking() {
  const QString name = edtName_->text();
  const bool valid = IsValidLibName(name);
  ButtonOK()->setEnabled(valid && !name.trimmed().isEmpty());
  ShowFormatWarning(edtName_, !valid);
}

void TFrm_AddLibDlg::showEvent(QShowEvent* event) {
  TFrm_Dialog::showEvent(event);
  edtName_->setFocus();
  edtName_->selectAll();
}

// Turns an accept without any change into result 2, so a caller testing for 1 has nothing to save.
// Adding a blank after an unchanged name gives 2, since both sides are trimmed; picking a picture
// counts as a change even if it is the same one.
void TFrm_AddLibDlg::done(int AResult) {
  TPromptMessage::HidePrompt();
  if (AResult == 1) {
    if (!ButtonOK()->isEnabled()) return;
    const bool changed = LibName() != FLibName || GetLibDescription() != FLibDescription || FIsThumbMotified;
    if (!changed) AResult = 2;
  }
  TFrm_Dialog::done(AResult);
}

void TFrm_AddLibDlg::FormMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPointF pos) {
  TFrm_Dialog::FormMouseDown(button, shift, pos);
  TPromptMessage::HidePrompt();
}

}  // namespace tavlo
