/*
 * Checks three small dialogs: creating a linked page, the account picture and the page-error hint.
 * The dialogs are built directly, without a main window, and are read through their own controls.
 * The texts depend on the language loaded by the fixture, and the error hint also on a global
 * service setting. Links go to a replaced opener that records them, and the test that changes
 * global state puts it back at the end.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include "app/dialogs/create_page_with_link_dialog.h"
#include "app/dialogs/follow_us_dialog.h"
#include "app/dialogs/page_error_hint.h"
#include "foundation/language_manager.h"
#include "foundation/message_strs.h"
#include "foundation/service_settings.h"
#include "foundation/shell.h"
#include "foundation/url_helper.h"
#include "support/test_environment.h"
#include "toolkit/check_box.h"

namespace tavlo {
namespace {

class SmallDialogsTest : public testing::Test {
 protected:
  // The expected texts are the English ones, so the language is loaded anew before each test,
  // whatever an earlier test had switched to.
  void SetUp() override { ASSERT_TRUE(GetLanguageManager().LoadDefaultLanguage()); }
};

TEST_F(SmallDialogsTest, OkFollowsTheUntrimmedTitleWhilePageTitleIsTrimmed) {
  TFrm_CreateNewPageWithLink dialog;
  EXPECT_EQ(dialog.Title(), QStringLiteral("New page"));
  EXPECT_EQ(dialog.LabPageTitle()->text(), QStringLiteral("Page title"));
  EXPECT_EQ(dialog.ChkCreateNewPageAfterSkip()->text(), QStringLiteral("Jump to the new page"));
  // The dialog starts with an empty title, and with that OK is off.
  EXPECT_FALSE(dialog.ButtonOK()->isEnabled());

  struct Case {
    const char* typed;
    bool okEnabled;
    QString title;
  };
  // Three blanks are enough to enable OK although the trimmed title is then empty, so a caller
  // can't take an enabled OK to mean that PageTitle has text.
  const std::vector<Case> cases = {
      {"   ", true, QString()},
      {" \tHome page \t", true, QStringLiteral("Home page")},
      {"", false, QString()},
      {"A", true, QStringLiteral("A")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // Typing adds to what is there, so the field is emptied before each case.
    dialog.EdtPageTitle()->clear();
    QTest::keyClicks(dialog.EdtPageTitle(), QString::fromLatin1(c.typed));
    EXPECT_EQ(dialog.ButtonOK()->isEnabled(), c.okEnabled);
    EXPECT_EQ(dialog.PageTitle(), c.title);
  }
}

TEST_F(SmallDialogsTest, AHiddenCloneBoxIsUntickedAndTheTitleIsSelectedOnShow) {
  TFrm_CreateNewPageWithLink dialog;
  dialog.ChkClone()->setChecked(true);
  dialog.ChkCreateNewPageAfterSkip()->setChecked(true);
  dialog.EdtPageTitle()->setText(QStringLiteral("Detail"));
  // Hiding the clone box also clears its tick, so a choice that the user can no longer see doesn't
  // take effect. The other box keeps its tick.
  dialog.SetShowClone(false);
  EXPECT_FALSE(dialog.IsClone());
  EXPECT_TRUE(dialog.IsAfterOpenPage());

  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, 30000));
  // Asks the dialog for its focus widget, which works even when the window system hasn't made the
  // dialog the active window.
  EXPECT_EQ(dialog.focusWidget(), dialog.EdtPageTitle());
  EXPECT_EQ(dialog.EdtPageTitle()->selectedText(), QStringLiteral("Detail"));
  EXPECT_FALSE(dialog.ChkClone()->isVisible());
  dialog.SetShowClone(true);
  EXPECT_TRUE(dialog.ChkClone()->isVisible());
}

TEST_F(SmallDialogsTest, TheFollowUsDialogShowsTheAccountAndItsPicture) {
  TFrm_FeskWechat dialog;
  EXPECT_EQ(dialog.Title(), QStringLiteral("WeChat ID"));
  EXPECT_EQ(dialog.Text1()->text(), QStringLiteral("WeChat ID: Tavlo"));
  EXPECT_EQ(dialog.Text2()->text(), QStringLiteral("Follow Tavlo & enjoy fun in prototyping."));
  EXPECT_TRUE(dialog.Text2()->font().bold());
  EXPECT_EQ(dialog.RectBack()->width(), 700);
  // The dialog is never shown here, so isVisible would be false for both buttons. isVisibleTo
  // tells whether a button would appear once the dialog is shown.
  EXPECT_TRUE(dialog.ButtonOK()->isVisibleTo(&dialog));
  EXPECT_FALSE(dialog.ButtonCancel()->isVisibleTo(&dialog));
  const QImage picture = dialog.Image1()->pixmap().toImage();
  ASSERT_EQ(picture.size(), QSize(258, 220));
  picture.save(test::OutputFolder() + QStringLiteral("/follow_us.png"));
  EXPECT_NE(picture.pixelColor(0, 0), picture.pixelColor(112, 70));  // not a blank picture
}

// The page-error hint: the contact line is a link only under a Chinese
// interface, and only when a chat group is configured.
TEST_F(SmallDialogsTest, ThePageErrorHintLinksTheChatGroupOnlyInChinese) {
  QStringList opened;
  // Recording the addresses keeps a browser from starting and lets each click be compared exactly.
  // Returning true reports the opening as done.
  const DesktopOpener saved = SetDesktopOpener([&opened](const QUrl& url) {
    opened << url.toString();
    return true;
  });
  const QString savedNumber = GetServiceSettings().ChatGroupNumber;
  TURLHelper::RefreshURLs();
  // An empty support address would make the later comparison say little, so the addresses are
  // checked before the cases run.
  ASSERT_FALSE(TURLHelper::URLs().FSupport.isEmpty());
  struct Case {
    const char* language;
    const char* number;
    bool shown;
    bool link;
  };
  // The language alone decides whether the line is a link, and the number whether it is seen.
  // Chinese without a number therefore gives a link that stays hidden, while English shows the
  // support mail with or without a number.
  for (const Case& c : {Case{"en-US", "", true, false}, Case{"en-US", "123456", true, false},
                        Case{"zh-CN", "123456", true, true}, Case{"zh-CN", "", false, true}}) {
    SCOPED_TRACE(std::string(c.language) + " " + c.number);
    ASSERT_TRUE(GetLanguageManager().SwitchLanguage(QString::fromLatin1(c.language)));
    GetServiceSettings().ChatGroupNumber = QString::fromLatin1(c.number);
    opened.clear();
    // Built anew for each case, after the language and the number are set, so that the dialog
    // starts from the values of its own case.
    TFrmPageErrorHint dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, 30000));
    EXPECT_EQ(dialog.Title(), Msg(TFeskMessageID::msgPrompt));
    EXPECT_EQ(dialog.Label1->text(), Msg(TFeskMessageID::msgLoadPageError));
    EXPECT_EQ(dialog.Label2->isVisible(), c.shown);
    EXPECT_EQ(dialog.IsContactLink(), c.link);
    if (c.link) {
      EXPECT_EQ(dialog.Label2->text(), Msg(TFeskMessageID::msgQQGroup) + ": " + QString::fromLatin1(c.number));
      EXPECT_EQ(dialog.Label2->cursor().shape(), Qt::PointingHandCursor);
    } else {
      EXPECT_EQ(dialog.Label2->text(), GetServiceSettings().SupportMail);
      EXPECT_NE(dialog.Label2->cursor().shape(), Qt::PointingHandCursor);
      EXPECT_FALSE(dialog.Label2->font().underline());
    }
    // A hidden line isn't clicked, and for that case the expected list is empty.
    if (c.shown) QTest::mouseClick(dialog.Label2, Qt::LeftButton);
    EXPECT_EQ(opened, c.link && c.shown ? QStringList{TURLHelper::URLs().FJoinChatGroup} : QStringList{});
    // Emptied so that the next comparison sees only the click on the support line.
    opened.clear();
    QTest::mouseClick(dialog.Label3, Qt::LeftButton);
    EXPECT_EQ(opened, QStringList{TURLHelper::URLs().FSupport}) << "the support page opens in every language";
    QTest::keyClick(&dialog, Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }, 30000));
  }
  // Number, language and opener are shared by the whole program. The opener set above also refers
  // to a list local to this test, so it must not stay installed after the end.
  GetServiceSettings().ChatGroupNumber = savedNumber;
  GetLanguageManager().SwitchLanguage(QStringLiteral("en-US"));
  SetDesktopOpener(saved);
}

}  // namespace
}  // namespace tavlo
