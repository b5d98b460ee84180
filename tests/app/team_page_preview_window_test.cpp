// The preview a team project's page tree shows under the pointer: its last
// editor in the window's language and its whole modification date.

#include <gtest/gtest.h>

#include <QTest>

#include "app/panels/page_zoomer.h"
#include "document/page_tree.h"
#include "foundation/message_strs.h"
#include "support/drawn_text.h"
#include "team/team_services_impl.h"
#include "window_reach_fixture.h"

namespace tavlo::test {
namespace {

// Hovers over a page in a team project's tree and checks the text painted in the popup by
// measuring its ink in a screenshot. The test prepares the document, the page's editor, date and
// thumbnail first, then moves the mouse and waits for the popup. Each expected line is built from
// the message texts, drawn plainly in the popup's font, and its width compared with the grabbed
// strip. The current project type is global, so TearDown sets it back to personal.
class TeamPagePreviewWindowTest : public WindowReachFixture {
 protected:
  void SetUp() override {
    WindowReachFixture::SetUp();
    // As the program's start-up does outside the viewer mode.
    RegisterTeamServices();
    GetAppOption().Project().IsShowPageThumb = true;
  }
  void TearDown() override {
    // The project is closed before the global type changes, so it does not close under a type that
    // is not its own.
    if (win != nullptr && win->ProjectManager() != nullptr) win->CloseProject(false);
    SetCurrentProjectType(TFeskProjectType::ptPersonalProject);
    WindowReachFixture::TearDown();
  }
};

TEST_F(TeamPagePreviewWindowTest, AnUnknownEditorIsNamedInTheWindowsLanguageAndTheDateIsWhole) {
  ASSERT_NE(OpenInWindow(TFeskPlatform::MtWeb, [](TFeskDocument*) {}), nullptr);
  win->SetLeftPanelHidden(false);
  TFeskDocument* document = Document();
  document->ProjectParam().ProjectType = TFeskProjectType::ptTeamProject;
  // The list holds only ID 7, so a lookup of editor 99 finds nobody and the "Unknown" text has to
  // stand in.
  document->EnterpriseParams().MemberList.append({"ann@example.com", "Ann", 7, "member"});
  SetCurrentProjectType(TFeskProjectType::ptTeamProject);
  TFeskPage* page = document->GetFirstPage();
  page->SetLastEditor(99);  // no member of the team
  page->SetModifiedDate(QDateTime(QDate(2026, 12, 18), QTime(14, 5)));
  // A narrow thumbnail, as a phone page has.
  QImage thumb(90, 160, QImage::Format_ARGB32);
  thumb.fill(Qt::white);
  page->SetThumb(&thumb);

  TFeskProjectTree* tree = Tree();
  TFeskTreeViewItem* item = tree->FindTreeViewItem(page);
  ASSERT_NE(item, nullptr);
  const QPoint at = tree->viewport()->mapTo(win, tree->visualItemRect(item).center());
  // The first move lands 40 pixels lower, so the second is a real movement onto the item.
  QTest::mouseMove(win->windowHandle(), at + QPoint(0, 40));
  QTest::mouseMove(win->windowHandle(), at);
  TPageZoomer* zoomer = nullptr;
  ASSERT_TRUE(WaitUntil([&] {
    zoomer = tree->PageZoomer();
    return zoomer != nullptr && zoomer->isVisible();
  })) << "the preview shows";

  const TFeskMessageStrs& texts = MessageStrs();
  ASSERT_EQ(texts[TFeskMessageID::msgUnknown], QStringLiteral("Unknown")) << "the window speaks English";
  QString author = texts[TFeskMessageID::msgEnterpriseProjectTreeLastEditor];
  author.replace(QStringLiteral("%s"), QStringLiteral("Unknown"));
  QString date = texts[TFeskMessageID::msgEnterpriseProjectTreePageModifiedTime];
  date.replace(QStringLiteral("%s"), QStringLiteral("2026-12-18 14:05"));

  // The two lines below the picture, each drawn whole.
  const QImage shot = zoomer->grab().toImage();
  const int lineHeight = std::max(16, zoomer->fontMetrics().height());
  const int lines = shot.height() - 60 + 12;
  const QImage authorLine = shot.copy(1, lines, shot.width() - 2, lineHeight);
  const QImage dateLine = shot.copy(1, lines + lineHeight, shot.width() - 2, lineHeight);
  const QSize authorInk = InkBox(authorLine).size();
  const QSize dateInk = InkBox(dateLine).size();
  // Cut-off or shortened text would leave narrower ink than the full string; two pixels allow for
  // drawing differences.
  EXPECT_NEAR(authorInk.width(), PlainInk(zoomer->font(), author).width(), 2) << author.toStdString();
  EXPECT_NEAR(dateInk.width(), PlainInk(zoomer->font(), date).width(), 2) << date.toStdString();
  // Width alone does not show where the line ends, so its right edge is checked as well.
  EXPECT_LE(InkBox(dateLine).right(), shot.width() - 12) << "the date ends inside the popup's margin";
}

}  // namespace
}  // namespace tavlo::test
