// The page editor's preview half: entering the state, loading pages in it,
// the on-load interactions and the components finishing before it ends.

#include <gtest/gtest.h>

#include "components/base/fesk_group.h"
#include "foundation/errors.h"
#include "page_load_test_support.h"
#include "support/fake_interactive_manager.h"
#include "support/manual_timeline.h"
#include "toolkit/form_ui_manager.h"

namespace tavlo::test {
namespace {

// A Shape whose "atLoad" event runs a behaviour titled by its identifier.
QString LoadingShape(const QString& id, int zOrder) {
  // Each placeholder is filled twice: %1 is the control's ID and the behaviour's title, %2 is the
  // zOrder and the last digit of the area's GUID. So zOrder must stay a single digit: 1 ends the
  // GUID in D7E1, while 10 would make its last group one digit too long. The X delimiter is needed
  // because the coords value holds a bracket followed by a quote, which would end a plain raw
  // string.
  return QStringLiteral(R"X(<control controlID="%1" controlTypeID="Shape" x="10" y="10" w="100" h="60" zOrder="%2">)X"
                        R"X(<interactiveData><entry title=""><area shape="0" alt="" ID="{5A1E2B3C-4D5E-4F60-8172-93A4B5C6D7E%2}" coords="(0,0,100,60)"/>)X"
                        R"X(<events title=""><event eventType="atLoad" isChecked="True"><behaviour title="%1" isChecked="True" isWait="False" isLoop="False" execMode="emSequence"/>)X"
                        R"X(</event></events></entry></interactiveData></control>)X")
      .arg(id)
      .arg(zOrder);
}

// The pages are field initialisers, so they are added in declaration order once the base fixture
// is built and exist before each test body runs.
class PagePreviewTest : public PageEditorTest {
 protected:
  TFeskPage* one = AddPage(QStringLiteral("One"), GroupXml(QStringLiteral("g"), 0,
                                                           ShapeXml(QStringLiteral("a"), 0) + ShapeXml(QStringLiteral("b"), 1)) +
                                                      LoadingShape(QStringLiteral("top"), 1));
  TFeskPage* two = AddPage(QStringLiteral("Two"), LoadingShape(QStringLiteral("second"), 0));
  TFeskPage* empty = AddPage(QStringLiteral("Empty"), QString());
  RecordingInteractiveManager interactions;
};

TEST_F(PagePreviewTest, EnteringWhileAGroupIsEditedEndsTheEditAndClearsTheSelection) {
  ASSERT_TRUE(worker.LoadPage(one, false, false));
  auto* g = qobject_cast<TFeskGroup*>(Root()->GetComByID(QStringLiteral("g"), true));
  ASSERT_NE(g, nullptr);
  worker.EditGroup(g, false, nullptr);
  g->SelAll();
  // Both the edit and the selection must exist first, or the checks after entering preview would
  // pass without proving anything.
  ASSERT_TRUE(worker.ActiveGroupIsInEdit());
  ASSERT_FALSE(g->SelItems().isEmpty());

  worker.SetIsPreview(true);
  EXPECT_TRUE(worker.GetIsPreview());
  EXPECT_FALSE(worker.ActiveGroupIsInEdit());
  EXPECT_EQ(worker.GetActiveGroup(), Root());
  EXPECT_TRUE(g->SelItems().isEmpty());
  EXPECT_TRUE(Root()->SelItems().isEmpty());
}

TEST_F(PagePreviewTest, EachLoadRefusesTheOtherState) {
  ASSERT_TRUE(worker.LoadPage(one, false, false));
  try {
    worker.LoadPageInPreviewState(two, {}, false, false, 0);
    // Reached only when nothing was thrown, which would otherwise pass unnoticed. Page One is
    // still current afterwards, so a refused load leaves the page alone.
    ADD_FAILURE() << "no error outside preview";
  } catch (const EOlvarError& error) {
    EXPECT_EQ(error.Message(), QStringLiteral("Can not use this method in no-preview state."));
  }
  EXPECT_EQ(worker.GetCurrentPage(), one);
  worker.SetIsPreview(true);
  EXPECT_THROW(worker.LoadPage(two, false, false), EOlvarError);
  EXPECT_EQ(worker.GetCurrentPage(), one);
}

TEST_F(PagePreviewTest, TheAfterProcedureWaitsForItsDelayOnTheRunClock) {
  ASSERT_TRUE(worker.LoadPage(one, false, false));
  worker.SetIsPreview(true);
  ManualTimeline timeline;
  int after = 0;
  worker.LoadPageInPreviewState(two, [&] { ++after; }, false, false, 1000);
  EXPECT_EQ(worker.GetCurrentPage(), two);
  // The page has switched at once and only the procedure waits: of the delay of 1000, 999 leaves
  // it pending and 1 more runs it.
  timeline.Advance(999);
  EXPECT_EQ(after, 0);
  timeline.Advance(1);
  EXPECT_EQ(after, 1);
}

TEST_F(PagePreviewTest, ALoadWhileInteractionsRunHappensOnceTheyAreTerminatedWithoutTheDelay) {
  ASSERT_TRUE(worker.LoadPage(one, false, false));
  worker.SetIsPreview(true);
  interactions.running = true;
  // Keeps the termination pending, so the moment between the request and its end can be checked:
  // the old page is still shown and the procedure has not run.
  interactions.holdTermination = true;
  int after = 0;
  worker.LoadPageInPreviewState(two, [&] { ++after; }, false, false, 1000);
  EXPECT_EQ(interactions.terminations, 1);
  EXPECT_EQ(worker.GetCurrentPage(), one);
  EXPECT_EQ(after, 0);

  interactions.FinishTermination();
  // No clock was advanced, yet the procedure has run, so the 1000 passed above plays no part on
  // this path.
  EXPECT_EQ(worker.GetCurrentPage(), two);
  EXPECT_EQ(after, 1);
  EXPECT_FALSE(interactions.terminateFinish) << "the procedure runs once";
}

TEST_F(PagePreviewTest, OnLoadInteractionsStartAtEveryDepthForSourcesWithEntries) {
  ASSERT_TRUE(worker.LoadPage(one, false, false));
  worker.SetIsPreview(true);
  worker.StartOnLoadInteraction(nullptr);
  EXPECT_EQ(interactions.Titles(), QStringList{QStringLiteral("top")});
  interactions.starts.clear();
  Root()->GetComByID(QStringLiteral("top"), true)->SetIsSupportSetAsSource(false);
  worker.StartOnLoadInteraction(nullptr);
  EXPECT_TRUE(interactions.starts.isEmpty());
}

TEST_F(PagePreviewTest, StopReadyFollowsTheLastComponentAndComesAtOnceOnAnEmptyPage) {
  const struct {
    const char* what;
    TFeskPage* page;
  } rows[] = {{"a page with four components", one}, {"an empty page", empty}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    // The round before leaves preview on, and LoadPage throws in that state.
    worker.SetIsPreview(false);
    ASSERT_TRUE(worker.LoadPage(row.page, false, false));
    worker.SetIsPreview(true);
    GetRootUI().GetManager().SetIsStopHook(true);
    int ready = 0;
    worker.OnPreviewStopReadyFinished = [&](QObject*) { ++ready; };
    worker.BeforeStopPreviewAction();
    // One call in both rows: four components do not raise it four times, and having none still
    // raises it.
    EXPECT_EQ(ready, 1);
    EXPECT_FALSE(GetRootUI().GetManager().IsStopHook()) << "the window's hooks run again";
    // The handler holds a reference to ready, which goes out of scope with this round.
    worker.OnPreviewStopReadyFinished = nullptr;
  }
}

}  // namespace
}  // namespace tavlo::test
