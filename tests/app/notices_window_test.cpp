// The notices in the real window: a user remembered from an earlier run is
// logged in at start-up, the notice service's Level1 notice pops up at the
// window's bottom right and the avatar shows the unread count.

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

#include "account/dialogs/notice_frames.h"
#include "account/notices_manager.h"
#include "account/user_manager.h"
#include "account/user_profile.h"
#include "foundation/http_call.h"
#include "foundation/http_request.h"
#include "foundation/http_test_support.h"
#include "main_window_rig.h"
#include "support/account_replies.h"
#include "support/fake_user_display.h"
#include "toolkit/icon_zoomer.h"
#include "toolkit/speed_button.h"

namespace tavlo::app {
namespace {

using test::StandInReply;
using test::StandInRequest;
using test::WaitUntil;

const QString kNoticesAt = QStringLiteral("/v6/message/all");
const QString kMarksAt = QStringLiteral("/v6/message/setreaded");

QByteArray NoticePayload() {
  nlohmann::ordered_json payload = nlohmann::ordered_json::array();
  payload.push_back({{"ID", "w1"}, {"title", "New in Tavlo"}, {"content", "Flow charts export to PNG."},
                     {"level", 1}, {"readed", false}, {"url", "https://tavlo.test/news"},
                     {"addTime", "2026-12-01T08:00:00Z"}});
  payload.push_back({{"ID", "w2"}, {"title", "Survey"}, {"content", "Tell us."}, {"level", 2}, {"readed", false}});
  payload.push_back({{"ID", "w3"}, {"title", "Old"}, {"level", 3}, {"readed", true}});
  return QByteArray::fromStdString(payload.dump());
}

class NoticesWindowTest : public ::testing::Test, public test::MainWindowRig {
 protected:
  void SetUp() override {
    StartUnits();
    ASSERT_TRUE(server_.IsListening());
    test::PointServicesAt(server_);
    server_.SetReply(QStringLiteral("/v6/user/login"),
                     test::AccountUser(QStringLiteral("ann@example.org"), QStringLiteral("tok-ann")).Reply());
    server_.SetReply(kNoticesAt, StandInReply::Json(0, QString(), NoticePayload()));
    server_.SetReply(kMarksAt, StandInReply::Json(0));
    TNoticesManager::PollIntervals().FirstMs = 1;
    // The profile an earlier run left: the start-up logs this user in.
    auto profile = TAppOptionBase::Create<TUserProfile>();
    TUserInfo user;
    user.SetEmail(QStringLiteral("ann@example.org"));
    user.SetPassword(QStringLiteral("secret1"));
    user.SetSID(QStringLiteral("tok-ann"));
    profile->SetLastUser(&user);
    profile->Save();
    // The program's own user manager instead of the rig's stand-in.
    SetUserManager(&account::GetUserManager());
  }
  void TearDown() override {
    window.reset();
    WaitUntil([] { return GetNetworkServiceGroup().Count() == 0; });
    EndUnits();
    TNoticesManager::PollIntervals() = TNoticePollIntervals();
    SetHttpToken(QString());
    GetServiceSettings() = TServiceSettings::Defaults();
    TURLHelper::RefreshURLs();
  }
  QLabel* Badge(TFrm_Main& AForm) const {
    QWidget* badge = AForm.findChild<QWidget*>(QStringLiteral("Rect_NoticeState"));
    if (badge == nullptr || !badge->isVisible()) return nullptr;
    return badge->findChild<QLabel*>(QStringLiteral("Txt_NoticeCount"));
  }

  test::ServiceStandIn server_;
  test::UserDisplayScript script_;
  test::ScopedUserDisplay display_{script_};
};

TEST_F(NoticesWindowTest, TheStartUpLoginBringsThePanelAndTheBadgeAndLogoutTakesThemAway) {
  TFrm_Main& form = ShownWindow();
  ASSERT_TRUE(WaitUntil([] {
    TNoticesManager* notices = TNoticesManager::Existing();
    return notices != nullptr && notices->NoticePanels().size() == 1;
  }));
  EXPECT_TRUE(script_.asked.isEmpty());
  TNoticesManager& notices = *TNoticesManager::Existing();
  EXPECT_EQ(notices.parent(), &form);
  TFrame_Notice* panel = notices.NoticePanels().first();
  EXPECT_EQ(panel->NoticeID(), QStringLiteral("w1"));
  EXPECT_EQ(panel->parentWidget(), &form);
  EXPECT_TRUE(panel->isVisible());
  EXPECT_EQ(panel->geometry(), QRect(form.width() - 500, form.height() - 170, 480, 150));
  // The call carried the user's token.
  EXPECT_EQ(server_.RequestsTo(kNoticesAt).first().QueryValue(QStringLiteral("Token")), QStringLiteral("tok-ann"));

  ASSERT_NE(Badge(form), nullptr);
  EXPECT_EQ(Badge(form)->text(), QStringLiteral("2"));
  // The whole badge shows: nothing of it lies outside the avatar.
  EXPECT_TRUE(form.UserAvatar()->rect().contains(Badge(form)->parentWidget()->geometry()));
  // An unread Level2 notice plays the avatar's animation.
  EXPECT_TRUE(form.UserAvatar()->IsPlay());
  form.grab().save(test::OutputFolder() + QStringLiteral("/notice_panel_in_window.png"));

  // The panel's close button marks its notice read and the badge follows.
  QTest::mouseClick(panel->LSSpeedButton1, Qt::LeftButton, {}, QPoint(10, 10));
  ASSERT_TRUE(WaitUntil([&] { return Badge(form) != nullptr && Badge(form)->text() == QLatin1String("1"); }));
  ASSERT_EQ(server_.RequestsTo(kMarksAt).size(), 1);
  EXPECT_EQ(server_.RequestsTo(kMarksAt).first().Parts().first().data, "w1");
  EXPECT_TRUE(notices.NoticePanels().isEmpty());

  account::GetUserManager().Logout();
  EXPECT_FALSE(notices.IsStart());
  EXPECT_TRUE(notices.Notices().IsEmpty());
  EXPECT_EQ(Badge(form), nullptr);
  EXPECT_FALSE(form.UserAvatar()->IsPlay());
}

}  // namespace
}  // namespace tavlo::app
