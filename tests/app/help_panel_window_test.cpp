// The help panel in a window with a project open (without one the editing
// layout, and the panel in it, is hidden and disabled): the search is typed and
// sent percent-encoded, and the community link carries no login identifier.

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app/dialogs/help_frame.h"
#include "foundation/shell.h"
#include "foundation/url_helper.h"
#include "window_reach_fixture.h"

namespace tavlo::app {
namespace {

class HelpPanelWindowTest : public test::WindowReachFixture {};

TEST_F(HelpPanelWindowTest, TheSearchIsSentEncodedAndTheCommunityLinkWithoutTheLogin) {
  ASSERT_NE(OpenInWindow(TFeskPlatform::MtWeb, {}), nullptr);
  win->SwitchFuncPanel(TFrm_Main::TFuncPanelType::fpHelp);
  auto* help = win->Control(QStringLiteral("Pnl_Help"))->findChild<TFrame_Help*>();
  ASSERT_NE(help, nullptr);
  ASSERT_TRUE(test::WaitUntil([&] { return help->Btn_Search->isVisible() && help->Btn_Search->isEnabled(); }));

  QStringList opened;
  const DesktopOpener previous = SetDesktopOpener([&](const QUrl& url) {
    opened << url.toString(QUrl::FullyEncoded);
    return true;
  });
  QTest::keyClicks(help->Edt_Input, QStringLiteral("a b&c"));
  EXPECT_TRUE(help->Lab->isHidden()) << "the placeholder goes once text is typed";
  QTest::mouseClick(help->Btn_Search, Qt::LeftButton);
  QTest::keyClick(help->Edt_Input, Qt::Key_Return);
  QTest::mouseClick(help->Lab_GetSupport, Qt::LeftButton);
  SetDesktopOpener(previous);

  const QString search = TURLHelper::URLs().FHelp + QStringLiteral("/?s=a%20b%26c");
  ASSERT_EQ(opened.size(), 3);
  EXPECT_EQ(opened[0], search);
  EXPECT_EQ(opened[1], search);
  EXPECT_EQ(opened[2], TURLHelper::URLs().FSupport);
  EXPECT_FALSE(opened[2].contains(QStringLiteral("sid")));
}

}  // namespace
}  // namespace tavlo::app
