/*
 * Shows the current user's profile and notices in one dialog and lets the user refresh the data,
 * rename, log out or open the personal page. The view passes refresh, rename and logout to its
 * presenter, which calls the user manager; the manager's notifications come back through
 * DoObserverNotify and refill the labels. Notices take a separate path: the view registers with
 * the notices manager itself and updates the badge and list. The presenter has to be set before
 * the first show, because that is when the profile is filled and requested.
 */
#include "account/dialogs/user_info_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include "account/dialogs/notice_frames.h"
#include "account/notices_manager.h"
#include "account/user_info.h"
#include "account/user_manager.h"
#include "foundation/language_manager.h"
#include "foundation/message_strs.h"
#include "toolkit/prompt_windows.h"
#include "toolkit/tab_button_bar.h"

namespace tavlo {

namespace {

constexpr int kInfoBarTop = 10;
constexpr int kInfoBarHeight = 36;
// The pages start at 10 + 36 + 1 = 47, just below the one-pixel separator, which leaves the
// profile page 420 - 47 = 373 px.
constexpr int kInfoBodyTop = kInfoBarTop + kInfoBarHeight + 1;
constexpr int kInfoBadgeSize = 18;

// The grey round picture that stands for a user without an avatar.
QPixmap UserInfoDefaultAvatar(int ASize) {
  QPixmap picture(ASize, ASize);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0xB0, 0xB0, 0xB0));
  painter.drawEllipse(picture.rect());
  return picture;
}

QLabel* NewInfoLink(QWidget* AParent, const char* AName, const QString& AText, QObject* AFilter) {
  auto* label = new QLabel(AText, AParent);
  label->setObjectName(QLatin1String(AName));
  label->setCursor(Qt::PointingHandCursor);
  label->setStyleSheet(QStringLiteral("color: #41C7D6;"));
  // The label takes the size of its translated text here, because the constructor uses the width
  // of the first link to place the second one 16 px after it.
  label->adjustSize();
  label->installEventFilter(AFilter);
  return label;
}

}  // namespace

// ---------------------------------------------------------------------------
// Presenter

TUserInfoPresenter::TUserInfoPresenter(QObject* AOwner) : TMVPPresenter(AOwner) {
  account::GetUserManager().Observable().RegObserver(this);
}

TUserInfoPresenter::~TUserInfoPresenter() {
  // The manager may already be gone when the presenter is destroyed, so it is looked up as a
  // pointer and tested before unregistering.
  if (TUserManager* manager = account::ExistingUserManager()) manager->Observable().UnRegObserver(this);
  FView = nullptr;
}

mvp_single::IMVPView* TUserInfoPresenter::DoCreateView(QWidget* parent) {
  auto* view = new TFormUserInfo1(parent);
  // The same object is kept as IUserInfoView for the presenter's own calls and returned as
  // IMVPView to the base class.
  FView = view;
  return view;
}

TUserInfo* TUserInfoPresenter::GetUserInfo() const { return account::GetUserManager().CurrentUser(); }

// Success is not reported to the view here: it only starts the avatar request. The labels are
// refilled and the button enabled again when the manager notifies its observers and
// DoObserverNotify runs. A failure goes straight to the view with its text.
void TUserInfoPresenter::RefreshUserInfo() {
  account::GetUserManager().RefreshUserInfo(
      this, [] { account::GetUserManager().RefreshUserAvatar(); },
      [this](const QString& AText) {
        if (FView != nullptr) FView->RefreshFailure(AText);
      });
}

void TUserInfoPresenter::UpdateNickName(const QString& ANewName) {
  TUserInfo* user = GetUserInfo();
  if (user == nullptr || FView == nullptr) return;
  if (ANewName == user->NickName()) {
    FView->ShowNickName(ANewName);
    return;
  }
  // The request is owned by the view, not by the presenter, so its callbacks could run after the
  // presenter is gone. The guarded pointer turns null in that case and the answer is dropped.
  QPointer<TUserInfoPresenter> self(this);
  account::GetUserManager().ResetUserNickName(
      FView->GetOwnerComponent(), ANewName,
      [self, ANewName] {
        if (self && self->FView != nullptr) self->FView->ShowNickName(ANewName);
      },
      [self](const QString& AText) {
        if (self && self->FView != nullptr) self->FView->RefreshFailure(AText);
      });
}

void TUserInfoPresenter::LogoutUser() { account::GetUserManager().Logout(); }

void TUserInfoPresenter::Hide() {
  if (FView != nullptr) FView->HideView();
}

// The message is not examined, so each notification from the user manager counts as a successful
// refresh, even one the dialog did not ask for.
void TUserInfoPresenter::DoObserverNotify(TMessage*) {
  if (FView != nullptr) FView->RefreshSuccess();
}

// ---------------------------------------------------------------------------
// View

TFormUserInfo1::TFormUserInfo1(QWidget* AOwner) : TFrm_Dialog(AOwner) {
  setObjectName(QStringLiteral("FormUserInfo1"));
  const bool japanese = GetLanguageManager().CurrentLanguageCode() == TFeskLangCode::ja_JP;

  Lay_Bar = new QWidget(this);
  Lay_Bar->setObjectName(QStringLiteral("Lay_Bar"));
  Lay_Bar->setGeometry(20, kInfoBarTop, kFormWidth - 40, kInfoBarHeight);
  FBar = new TLsTabButtonBar(Lay_Bar);
  FBar->setObjectName(QStringLiteral("FBar"));
  FBar->SetStyle(TLsTabButtonBarStyle::tsFlat);
  FBar->SetItemWidth(japanese ? 106 : 86);
  FBar->SetBottomLineVisible(true);
  FBar->SetSelColor(0xFFE0E0E0);
  FBar->setGeometry(0, 0, japanese ? 240 : 200, kInfoBarHeight);
  FBar->SetDataProvider({TItemData(Msg(TFeskMessageID::msgUserBaseInfo)),
                         TItemData(Msg(TFeskMessageID::msgUserSystemNotice))});
  auto* separator = new QWidget(this);
  separator->setObjectName(QStringLiteral("Rectangle2"));
  separator->setAttribute(Qt::WA_StyledBackground);
  separator->setStyleSheet(QStringLiteral("background-color: #E0E0E0;"));
  separator->setGeometry(20, kInfoBarTop + kInfoBarHeight, kFormWidth - 40, 1);

  Lay_BaseInfo = new QWidget(this);
  Lay_BaseInfo->setObjectName(QStringLiteral("Lay_BaseInfo"));
  Lay_BaseInfo->setGeometry(0, kInfoBodyTop, kFormWidth, kFormHeight - kInfoBodyTop);
  Img_Avatar = new QLabel(Lay_BaseInfo);
  Img_Avatar->setObjectName(QStringLiteral("Img_Avatar"));
  Img_Avatar->setGeometry(50, 30, 80, 80);
  // Avatars of other sizes are stretched or shrunk to the 80 by 80 label; the default picture is
  // drawn at exactly that size.
  Img_Avatar->setScaledContents(true);
  Img_Avatar->setCursor(Qt::PointingHandCursor);
  Img_Avatar->installEventFilter(this);
  Lab_SwitchUser = NewInfoLink(Lay_BaseInfo, "Lab_SwitchUser", Msg(TFeskMessageID::msgUserLogout), this);
  Lab_SwitchUser->move(50, 126);
  Lab_PersonalInfo = NewInfoLink(Lay_BaseInfo, "Lab_PersonalInfo", Msg(TFeskMessageID::msgUserPersonalDetailInfo), this);
  Lab_PersonalInfo->move(50 + Lab_SwitchUser->width() + 16, 126);
  Lab_Email = new QLabel(Lay_BaseInfo);
  Lab_Email->setObjectName(QStringLiteral("Lab_Email"));
  Lab_Email->setGeometry(170, 36, 380, 26);
  Lab_Email->setStyleSheet(QStringLiteral("font-size: 16px;"));
  Lab_NickName = new QLabel(Lay_BaseInfo);
  Lab_NickName->setObjectName(QStringLiteral("Lab_NickName"));
  Lab_NickName->setGeometry(170, 74, 300, 26);
  Lab_NickName->setStyleSheet(QStringLiteral("color: #606060;"));
  Btn_Edit = new QPushButton(QStringLiteral("✎"), Lay_BaseInfo);
  Btn_Edit->setObjectName(QStringLiteral("Btn_Edit"));
  Btn_Edit->setAutoDefault(false);
  Btn_Edit->setGeometry(520, 72, 30, 28);
  Lab_PhoneNuber = new QLabel(Lay_BaseInfo);
  Lab_PhoneNuber->setObjectName(QStringLiteral("Lab_PhoneNuber"));
  Lab_PhoneNuber->hide();
  Layout5 = new QWidget(Lay_BaseInfo);
  Layout5->setObjectName(QStringLiteral("Layout5"));
  Layout5->hide();
  Btn_Refresh = new QPushButton(Msg(TFeskMessageID::msgRefresh), Lay_BaseInfo);
  Btn_Refresh->setObjectName(QStringLiteral("Btn_Refresh"));
  Btn_Refresh->setAutoDefault(false);
  Btn_Refresh->setGeometry(330, 250, 100, 32);
  Btn_Close = new QPushButton(Msg(TFeskMessageID::msgClose), Lay_BaseInfo);
  Btn_Close->setObjectName(QStringLiteral("Btn_Close"));
  Btn_Close->setAutoDefault(false);
  Btn_Close->setGeometry(450, 250, 100, 32);

  Lay_Notices = new QWidget(this);
  Lay_Notices->setObjectName(QStringLiteral("Lay_Notices"));
  // Inside the dialog's outline.
  Lay_Notices->setGeometry(1, kInfoBodyTop, kFormWidth - 2, kFormHeight - kInfoBodyTop - 1);
  Lay_Notices->hide();
  FNoticePanel = new TFrame_Notices(Lay_Notices);
  FNoticePanel->setObjectName(QStringLiteral("FNoticePanel"));
  FNoticePanel->setGeometry(Lay_Notices->rect());

  Rect_NotReadCount = new QWidget(this);
  Rect_NotReadCount->setObjectName(QStringLiteral("Rect_NotReadCount"));
  Rect_NotReadCount->setAttribute(Qt::WA_StyledBackground);
  // The badge lies over the notices tab as a sibling of the bar, so clicks on it have to pass
  // through to the tab. A radius of 18 / 2 = 9 makes the square a circle.
  Rect_NotReadCount->setAttribute(Qt::WA_TransparentForMouseEvents);
  Rect_NotReadCount->setStyleSheet(
      QStringLiteral("background-color: #F95555; border-radius: %1px;").arg(kInfoBadgeSize / 2));
  Rect_NotReadCount->resize(kInfoBadgeSize, kInfoBadgeSize);
  Txt_NoticeCount = new QLabel(Rect_NotReadCount);
  Txt_NoticeCount->setObjectName(QStringLiteral("Txt_NoticeCount"));
  Txt_NoticeCount->setAlignment(Qt::AlignCenter);
  Txt_NoticeCount->setGeometry(Rect_NotReadCount->rect());
  Txt_NoticeCount->setStyleSheet(QStringLiteral("color: white; font-size: 10px; background: transparent;"));
  Rect_NotReadCount->hide();

  connect(Btn_Refresh, &QPushButton::clicked, this, [this] { Refresh(); });
  connect(Btn_Close, &QPushButton::clicked, this, [this] { done(modal::mrCancel); });
  connect(Btn_Edit, &QPushButton::clicked, this, [this] { EditNickName(); });

  resize(kFormWidth, kFormHeight);
  SetTitle(Msg(TFeskMessageID::msgUserInfo));
  DoCreateInitia({}, {TDialogShortKeyType::StEscape}, false);
  FBar->OnSelected = [this](QObject*, int AIndex) { SelectTab(AIndex); };
  FBar->SetSelectedIndex(0);
  // Called directly as well, so that the pages match the bar whether or not setting the index
  // reports a selection.
  SelectTab(0);
  // Allows one automatic switch, which the call two lines below uses up. With three unread notices
  // at this point the dialog opens on the notices tab; notices arriving later change only the
  // badge and the list and do not pull the user away from the profile.
  FAutoSwitch = true;
  TNoticesManager::I().RegisterNotifiction(this, [this](QObject*) { NoticesChanged(); });
  NoticesChanged();
}

TFormUserInfo1::~TFormUserInfo1() {
  if (TNoticesManager* notices = TNoticesManager::Existing()) notices->UnRegisterNotification(this);
  // A refresh may still be running when the dialog goes away, and the indicator was shown over
  // this dialog, so it must not stay behind.
  GetProgressIndicator().Hide();
}

void TFormUserInfo1::SetPresenter(mvp_single::IMVPPresenter* APresenter) {
  // A presenter of another type gives null. Filling, renaming and logging out test for that and
  // then do nothing.
  FPresenter = dynamic_cast<TUserInfoPresenter*>(APresenter);
}

// Switches only the pages and leaves the bar alone, so code that changes the tab itself has to set
// the bar's index too. An index other than 0 or 1 would hide both pages.
void TFormUserInfo1::SelectTab(int AIndex) {
  Lay_BaseInfo->setVisible(AIndex == 0);
  Lay_Notices->setVisible(AIndex == 1);
}

void TFormUserInfo1::NoticesChanged() {
  const int unread = TNoticesManager::I().GetNotReadedCount();
  Rect_NotReadCount->setVisible(unread > 0);
  if (unread > 0) {
    Txt_NoticeCount->setText(QString::number(unread));
    // Without a second tab item the empty rectangle still gives a valid place. If the item starts
    // at 86 and is 86 wide, the badge goes to x = 20 + 0 + 86 + 86 - 15 = 177 and y = 10 - 5 + 9 =
    // 14, on the tab's right end.
    QRect tab = FBar->ItemAt(1) != nullptr ? FBar->ItemAt(1)->geometry() : QRect();
    Rect_NotReadCount->move(Lay_Bar->x() + FBar->x() + tab.x() + tab.width() - 15, Lay_Bar->y() - 5 + kInfoBadgeSize / 2);
    Rect_NotReadCount->raise();
    if (FAutoSwitch) {
      FBar->SetSelectedIndex(1);
      SelectTab(1);
    }
  }
  // Only the first notification may switch tabs.
  FAutoSwitch = false;
  FNoticePanel->LoadNotices();
}

void TFormUserInfo1::showEvent(QShowEvent* event) {
  TFrm_Dialog::showEvent(event);
  // Only the first show loads data. It cannot happen in the constructor, since the presenter is
  // not set there yet. Fill comes first to show what is already known, and it hides the progress
  // indicator, so the reverse order would remove the one Refresh has just shown.
  if (FShownOnce) return;
  FShownOnce = true;
  Fill();
  Refresh();
}

void TFormUserInfo1::Fill() {
  // Without a presenter or a current user the labels keep their present contents.
  TUserInfo* user = FPresenter != nullptr ? FPresenter->GetUserInfo() : nullptr;
  if (user == nullptr) return;
  GetProgressIndicator().Hide();
  Lab_Email->setText(user->Email());
  ShowNickName(user->NickName());
  Img_Avatar->setPixmap(user->AvaterBitmap().isNull() ? UserInfoDefaultAvatar(80)
                                                      : QPixmap::fromImage(user->AvaterBitmap()));
}

void TFormUserInfo1::ShowNickName(const QString& AName) {
  Lab_NickName->setText(AName);
  FitNickName();
}

void TFormUserInfo1::FitNickName() {
  Lab_NickName->adjustSize();
  // The name may be at most 520 - 170 - 10 = 340 px wide. A shorter name keeps its natural width,
  // while a longer one is cut off before it reaches the edit button.
  const int room = Btn_Edit->x() - Lab_NickName->x() - 10;
  if (Lab_NickName->width() > room) Lab_NickName->resize(room, Lab_NickName->height());
}

void TFormUserInfo1::Refresh() {
  GetProgressIndicator().Show(this);
  // Stays disabled until RefreshSuccess or RefreshFailure, so a second request cannot be started
  // from the button meanwhile.
  Btn_Refresh->setEnabled(false);
  if (FPresenter != nullptr) FPresenter->RefreshUserInfo();
}

void TFormUserInfo1::RefreshSuccess() {
  Btn_Refresh->setEnabled(true);
  Fill();
}

// Failed renames arrive here as well as failed refreshes; the labels keep the old values in both
// cases.
void TFormUserInfo1::RefreshFailure(const QString& AFailureInfo) {
  GetProgressIndicator().Hide();
  Btn_Refresh->setEnabled(true);
  TToast::ShowToast(AFailureInfo);
}

void TFormUserInfo1::EditNickName() {
  if (FPresenter == nullptr || FPresenter->GetUserInfo() == nullptr) return;
  TFormNickName dialog(this);
  dialog.SetNickName(FPresenter->GetUserInfo()->NickName());
  const int result = dialog.ShowModal();
  if (result != modal::mrOk && result != modal::mrYes) return;
  const QString name = dialog.GetNickName();
  // The dialog returns the name trimmed, so one made only of spaces is empty here and is dropped
  // like a cancel. Whether the name differs from the current one is decided by the presenter.
  if (!name.isEmpty()) FPresenter->UpdateNickName(name);
}

bool TFormUserInfo1::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    if (watched == Lab_SwitchUser) {
      if (FPresenter != nullptr) FPresenter->LogoutUser();
      return true;
    }
    // The avatar acts as a second link to the same page.
    if (watched == Lab_PersonalInfo || watched == Img_Avatar) {
      account::GetUserManager().OpenPersonInfoUrl();
      return true;
    }
  }
  return TFrm_Dialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------

TFormNickName::TFormNickName(QWidget* AOwner) : TFrm_Dialog(AOwner) {
  setObjectName(QStringLiteral("FormNickName"));
  const bool japanese = GetLanguageManager().CurrentLanguageCode() == TFeskLangCode::ja_JP;
  Lab_Name = new QLabel(Msg(TFeskMessageID::msgUserNewName), this);
  Lab_Name->setObjectName(QStringLiteral("Lab_Name"));
  Lab_Name->setGeometry(20, 20, japanese ? 110 : 90, 30);
  Edt_Name = new QLineEdit(this);
  Edt_Name->setObjectName(QStringLiteral("Edt_Name"));
  Edt_Name->setMaxLength(50);
  // QRect::right() is left + width - 1, so the label ends at 109 and the edit starts at 119 with a
  // width of 330 - 109 - 10 = 211. It ends at 330, also with the wider Japanese label (139 + 191),
  // leaving 20 px to the dialog's edge.
  Edt_Name->setGeometry(Lab_Name->geometry().right() + 10, 20, 330 - Lab_Name->geometry().right() - 10, 30);
  resize(350, 140);
  SetTitle(Msg(TFeskMessageID::msgUserRsetNickName));
  DoCreateInitia({TDialogButtonType::BtOk, TDialogButtonType::BtCancel},
                 {TDialogShortKeyType::StReturn, TDialogShortKeyType::StEscape}, false);
}

void TFormNickName::SetNickName(const QString& AName) { Edt_Name->setText(AName); }

QString TFormNickName::GetNickName() const { return Edt_Name->text().trimmed(); }

void TFormNickName::showEvent(QShowEvent* event) {
  TFrm_Dialog::showEvent(event);
  // Selecting the old name lets the first typed character replace it. SetNickName has to be called
  // before the dialog is shown for that.
  Edt_Name->selectAll();
  Edt_Name->setFocus();
}

}  // namespace tavlo
