/*
 * Checks the free functions that keep links between pages, and the remembered page settings, in
 * step with the project. A link lives on the component of the source page, while its record is
 * kept by the target page, so the helpers Targets and Records read the two ends separately. The
 * tests load a page into the worker first, since the components are reached through its root
 * group.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include "core/page_links.h"
#include "document/com_link_sources.h"
#include "editor/page_routines.h"
#include "page_load_test_support.h"

namespace tavlo::test {
namespace {

class PageRoutinesTest : public PageEditorTest {
 protected:
  // The link targets of the component after the empty link every shape starts with.
  static QStringList Targets(const TFeskComponent* com) {
    QStringList targets;
    for (int i = 1; i < com->Links()->Count(); ++i) targets << com->Links()->Items(i)->TargetPageID();
    return targets;
  }
  // Every link-source record of the project as "target page <- source page / component".
  QStringList Records() const {
    QStringList records;
    for (TFeskPage* page : document->GetAllPages()) {
      // Records are read from the page being linked to, so a link to a page that does not exist
      // cannot show up here.
      for (const auto& source : page->LinkSources().ComLinkSources())
        records << page->Title() + " <- " + source->SourcePageID() + " / " + source->ComID();
    }
    return records;
  }
  TFeskComponent* Com(const QString& id) { return Root()->GetComByID(id, true); }
};

TEST_F(PageRoutinesTest, LinkSourcesFollowTheLinksToPagesThatExistOnceEach) {
  TFeskPage* source = AddPage(QStringLiteral("S"), ShapeXml("s1", 0));
  TFeskPage* target = AddPage(QStringLiteral("T"), QString());
  ASSERT_TRUE(worker.LoadPage(source, false, false));
  TFeskComponent* com = Com("s1");
  com->AddLink(kLinkCommandBack, nullptr);
  // The ID belongs to no page. The update blanks this target but keeps the link in its place,
  // which is why an empty string stands between the other two below.
  com->AddLink(QStringLiteral("deleted-page"), nullptr);
  com->AddLink(target->ID(), nullptr);

  UpdateComLinkSourceInPage(manager.get(), source, com, true);
  // Repeated on purpose: the second call must not add a second record.
  UpdateComLinkSourceInPage(manager.get(), source, com, true);

  EXPECT_EQ(Targets(com), QStringList({kLinkCommandBack, QString(), target->ID()}));
  EXPECT_EQ(Records(), QStringList{"T <- " + source->ID() + " / s1"});

  UpdateComLinkSourceInPage(manager.get(), source, com, false);
  EXPECT_TRUE(Records().isEmpty());
  // Nothing to do without a manager or a component.
  UpdateComLinkSourceInPage(nullptr, source, com, true);
  UpdateComLinkSourceInPage(manager.get(), source, nullptr, true);
  EXPECT_TRUE(Records().isEmpty());
}

TEST_F(PageRoutinesTest, ARemovedPageLosesTheLinksToItOnTheShownPageOnly) {
  // s2 sits inside a group, so the clearing has to reach below the root.
  TFeskPage* shown = AddPage(QStringLiteral("S"), ShapeXml("s1", 0) + GroupXml("g", 1, ShapeXml("s2", 0)) +
                                                      ShapeXml("s3", 2));
  TFeskPage* removed = AddPage(QStringLiteral("X"), QString());
  TFeskPage* kept = AddPage(QStringLiteral("Y"), QString());
  ASSERT_TRUE(worker.LoadPage(shown, false, false));
  Com("s1")->AddLink(removed->ID(), nullptr);
  Com("s1")->AddLink(kept->ID(), nullptr);
  Com("s2")->AddLink(removed->ID(), nullptr);
  Com("s2")->AddLink(shown->ID(), nullptr);
  // A component that may not be a source keeps what it has.
  Com("s3")->AddLink(removed->ID(), nullptr);
  Com("s3")->SetIsSupportSetAsSource(false);

  ClearCurrentPageAllComsLinkTargetByPageID(&worker, removed->ID());
  // The link to the removed page is emptied and not deleted, so the link to the kept page stays
  // second.
  EXPECT_EQ(Targets(Com("s1")), QStringList({QString(), kept->ID()}));
  EXPECT_EQ(Targets(Com("s2")), QStringList({QString(), shown->ID()}));
  EXPECT_EQ(Targets(Com("s3")), QStringList{removed->ID()});

  // The shown page itself going away leaves its own components alone.
  ClearCurrentPageAllComsLinkTargetByPageID(&worker, shown->ID());
  EXPECT_EQ(Targets(Com("s2")), QStringList({QString(), shown->ID()}));
}

TEST_F(PageRoutinesTest, TheFirstPagesSizeAndTheEditorsParametersAreRemembered) {
  TFeskPage* page = AddPage(QStringLiteral("S"), QString());
  ASSERT_TRUE(worker.LoadPage(page, false, false));
  // Zeroed so that the 1280 by 800 found later can only come from the editor's parameters.
  page->GetPageDocument()->SetDefaultPageSize(QSize(0, 0));
  TFeskProjectParams params = worker.ProjectParams();
  params.FDefaultPageSize = QSize(1280, 800);
  worker.ResetProjectParams(params);
  // The fractions show the rounding to whole pixels: 1100.5 becomes 1101 and 2999.4 becomes 2999.
  worker.SetContentSize(QSizeF(1100.5, 2999.4), false);
  // Makes the document's parameters differ from the editor's, so the equality at the end proves
  // that they were copied.
  document->ProjectParam().Params.PageRatio = 7;

  RememberInitPageSize(&worker, manager.get());

  EXPECT_EQ(page->GetPageDocument()->GetPageSize(), QSize(1101, 2999));
  EXPECT_EQ(page->GetPageDocument()->GetDefaultPageSize(), QSize(1280, 800));
  EXPECT_TRUE(document->ProjectParam().Params.IsEqual(worker.ProjectParams()));
}

}  // namespace
}  // namespace tavlo::test
