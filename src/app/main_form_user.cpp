// The user avatar in the toolbar with its notice badge, and the window's
// answers to the account service's events.

#include <QLabel>
#include <QPainter>

#include "account/access_manager.h"
#include "account/notices_manager.h"
#include "app/main_actions.h"
#include "app/main_form.h"
#include "app/multi_instance_manager.h"
#include "app/service_notes.h"
#include "foundation/message_strs.h"
#include "foundation/user_manager.h"
#include "platform/align_layout.h"
#include "toolkit/alert.h"
#include "toolkit/hint_manager.h"
#include "toolkit/icon_zoomer.h"

namespace tavlo::app {

namespace {

constexpr int kAvatarBitmapSize = 18;
// The badge's style sheet has a radius of 8px, half of this size, which makes it a circle; change
// the two together.
constexpr int kNoticeBadgeSize = 16;

// The grey round picture shown while nobody is logged in.
QPixmap DefaultAvatarPicture() {
  // 36 by 36 pixels, twice the size given to the button.
  QPixmap picture(kAvatarBitmapSize * 2, kAvatarBitmapSize * 2);
  // A new pixmap starts with undefined content, so the corners outside the circle have to be
  // cleared.
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0xB0, 0xB0, 0xB0));
  painter.drawEllipse(picture.rect());
  return picture;
}

}  // namespace

void TFrm_Main::CreateUserAvatar() {
  if (Btn_UserAvatar != nullptr) return;
  auto* layUser = new QWidget(Control(QStringLiteral("Rect_Toolbar")));
  layUser->setObjectName(QStringLiteral("Lay_User"));
  layUser->resize(40, 40);
  platform::SetControlAlign(layUser, platform::TAlignLayout::Right);
  Btn_UserAvatar = new TFeskReviewMessageIcon(layUser);
  Btn_UserAvatar->setObjectName(QStringLiteral("Btn_UserAvatar"));
  platform::SetControlAlign(Btn_UserAvatar, platform::TAlignLayout::Client);
  Btn_UserAvatar->SetBitmapSize(kAvatarBitmapSize);
  Btn_UserAvatar->SetIconBmp(DefaultAvatarPicture());
  Btn_UserAvatar->OnClick = [this](QObject*) { UserAvatarClick(); };
  layUser->show();
  // Comes last because SetAvatarHint returns at once while there is no button.
  SetAvatarHint();
}

void TFrm_Main::SetAvatarHint() {
  if (Btn_UserAvatar == nullptr) return;
  IUserManager& users = GetUserManager();
  if (AccountServiceMissing()) {
    GetHintManager().SetHint(Btn_UserAvatar, AccountServiceNote());
    return;
  }
  // No login and a login without an email both give an empty text here, which becomes the login
  // prompt.
  const QString email = users.CheckLogin(false) ? users.CurrentUserEmail() : QString();
  GetHintManager().SetHint(Btn_UserAvatar, email.isEmpty() ? MessageStrs()[TFeskMessageID::msgLogin] : email);
}

void TFrm_Main::UserAvatarClick() {
  if (AccountServiceMissing()) {
    TAlert::Ok(AccountServiceNote());
    return;
  }
  IUserManager& users = GetUserManager();
  if (!users.CheckLogin(true)) return;
  // Asked before Stop(), so the answer is the state the user clicked on. A click on a playing
  // review icon only ends the playing; the next click opens the user info.
  const bool reviewing = Btn_UserAvatar->IsPlay() && Btn_UserAvatar->PlayMode() == TPlayMode::PmReview;
  Btn_UserAvatar->Stop();
  if (!reviewing) users.ShowUserInfo();
}

// Serves both directions, login and logout, and brings the login action, picture, notices and hint
// in line with the state found now.
void TFrm_Main::OnUserLoginStateChange() {
  IUserManager& users = GetUserManager();
  const bool loggedIn = users.CheckLogin(false);
  if (FActions != nullptr) FActions->SetRuleVisible(MainActionIndex("Act_Login"), !loggedIn);
  if (loggedIn) {
    GetAccessManager().SetUserRoleInfo(static_cast<TEnterpriseRole>(users.CurrentUserTeamRole()));
    const QImage picture = users.CurrentUserPicture();
    if (Btn_UserAvatar != nullptr) {
      // An account without a picture gets the grey one, so a picture set earlier does not stay on
      // the button.
      Btn_UserAvatar->SetIconBmp(picture.isNull() ? DefaultAvatarPicture() : QPixmap::fromImage(picture));
    }
    // The notices and their panels belong to this window.
    TNoticesManager::CreateFor(this);
    // Set before the notices start, so that the first change already finds its listener.
    users.SetNoticesListener([this] { OnNoticesChanged(); });
    users.StartNotices();
  } else {
    if (Btn_UserAvatar != nullptr) {
      Btn_UserAvatar->SetIconBmp(DefaultAvatarPicture());
      Btn_UserAvatar->Stop();
    }
    users.StopNotices();
    // The listener captures this window, so it is removed along with the stop. Nothing calls
    // OnNoticesChanged from it afterwards, which is why the badge is hidden by hand below.
    users.SetNoticesListener(nullptr);
    HideNoticeCount();
  }
  SetAvatarHint();
}

void TFrm_Main::OnUserInfoRefreshed() {
  IUserManager& users = GetUserManager();
  if (Btn_UserAvatar == nullptr || !users.CheckLogin(false)) return;
  const QImage picture = users.CurrentUserPicture();
  // Unlike at login, a missing picture changes nothing here: the one on the button stays.
  if (!picture.isNull()) Btn_UserAvatar->SetIconBmp(QPixmap::fromImage(picture));
}

// The answer decides whether the logout goes on. A process count of 2 or more refuses it with a
// message; with a count of 1, or no instance manager, the project must still agree to close.
bool TFrm_Main::OnBeforeLogout() {
  TMultiInstanceManager* instances = GetMultiInstanceManager();
  if (instances != nullptr && instances->GetProcessCount() >= 2) {
    TAlert::Ok(MessageStrs()[TFeskMessageID::msgUserLogoutErrorByMultiProcess]);
    return false;
  }
  if (FProjectManager == nullptr) return true;
  return CloseProject(true);
}

// Badge and animation follow different rules: unread notices of any level show the count, while
// only level 2 or 3 plays the icon. Three unread notices of level 1 give a badge with 3 and a
// still icon.
void TFrm_Main::OnNoticesChanged() {
  if (Btn_UserAvatar == nullptr) return;
  IUserManager& users = GetUserManager();
  const int unread = users.UnreadNoticeCount();
  if (unread > 0) {
    ShowNoticeCount(unread);
    const QList<int> levels = users.UnreadNoticeLevels();
    if (levels.contains(2) || levels.contains(3)) {
      Btn_UserAvatar->Play();
      // Leaves before the Stop() at the end, which all the other cases reach.
      return;
    }
  } else {
    HideNoticeCount();
  }
  Btn_UserAvatar->Stop();
}

// Builds the badge at the first call and reuses it later. The position is worked out each time
// from the button's current width: a width of 40 puts the badge at x = 24.
void TFrm_Main::ShowNoticeCount(int ACount) {
  if (Rect_NoticeState == nullptr) {
    Rect_NoticeState = new QWidget(Btn_UserAvatar);
    Rect_NoticeState->setObjectName(QStringLiteral("Rect_NoticeState"));
    Rect_NoticeState->resize(kNoticeBadgeSize, kNoticeBadgeSize);
    // Lets clicks on the badge reach the avatar button below it.
    Rect_NoticeState->setAttribute(Qt::WA_TransparentForMouseEvents);
    Rect_NoticeState->setStyleSheet(QStringLiteral("background-color: #F95555; border: none; border-radius: 8px;"));
    auto* text = new QLabel(Rect_NoticeState);
    text->setObjectName(QStringLiteral("Txt_NoticeCount"));
    text->setGeometry(Rect_NoticeState->rect());
    text->setAlignment(Qt::AlignCenter);
    text->setAttribute(Qt::WA_TransparentForMouseEvents);
    text->setStyleSheet(QStringLiteral("color: #FAFAFA; font-size: 10px; background: transparent;"));
  }
  // Inside the button's top-right corner: a child is cut at its parent's edges.
  Rect_NoticeState->move(Btn_UserAvatar->width() - kNoticeBadgeSize, 0);
  // The label is always found, since it is created together with the badge under this name.
  Rect_NoticeState->findChild<QLabel*>(QStringLiteral("Txt_NoticeCount"))->setText(QString::number(ACount));
  Rect_NoticeState->show();
  Rect_NoticeState->raise();
}

void TFrm_Main::HideNoticeCount() {
  // Only hidden, so the next count can reuse the same widget.
  if (Rect_NoticeState != nullptr) Rect_NoticeState->hide();
}

}  // namespace tavlo::app
