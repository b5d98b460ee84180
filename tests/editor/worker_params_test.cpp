/*
 * Checks the settings object of the page editor: its defaults, whom its setters tell, and which
 * values they write to the application options. A fake page worker records the calls it receives,
 * in order, and OnChange is counted separately. Most setters are run from one table, where a new
 * value must be announced and, if the row says so, stored, while the same value given again must
 * do nothing. The flag for comment components is tested apart because it has no such check.
 */
#include <gtest/gtest.h>

#include "editor/worker_params.h"
#include "support/fake_page_worker.h"
#include "foundation/app_option.h"

namespace tavlo {
namespace {

// The options are shared by the whole program, so they are reset before a test and after it to
// keep changed values from leaking out.
class WorkerParamsTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetAppOption(); }
  void TearDown() override { ResetAppOption(); }
};

TEST_F(WorkerParamsTest, StartsWithTheEditorDefaults) {
  TFeskWorkerParams params(nullptr);
  EXPECT_EQ(params.SnapAlignLineColor(), 0xFF41C7D6u);
  EXPECT_EQ(params.FreezeState(), TFreezeState::FsLightVisible);
  EXPECT_EQ(params.SnapGridSize(), 10);
  EXPECT_EQ(params.GridLineColor(), 0xFFC0C0C0u);
  EXPECT_TRUE(params.IsSnapAlign());
  EXPECT_TRUE(params.IsDisplayLinkArea());
  EXPECT_FALSE(params.IsShowGrid());
  EXPECT_EQ(params.BackgroundColor(), 0xFFFFFFFFu);
  // Without a page worker a change still reaches OnChange.
  int changes = 0;
  // A change counts only when the sender is this very object, since the comparison adds 1 or 0.
  params.OnChange = [&](TFeskWorkerParams* sender) { changes += sender == &params; };
  params.SetIsShowGrid(true);
  EXPECT_EQ(changes, 1);
}

// Each row runs one setter twice, first with a new value and then with the same one. The
// multi-component bound mode is the quiet case: it is stored, but neither the worker nor OnChange
// hears of it.
TEST_F(WorkerParamsTest, SettersNotifyAndStoreAsTheirRowSays) {
  struct Row {
    const char* name;
    std::function<void(TFeskWorkerParams&)> set;  // to a value other than the default
    QStringList calls;                            // what the page worker hears
    std::function<bool()> stored;                 // the option holds the new value; none: not stored
    std::function<void()> scramble;               // gives the option another value
  };
  TWorkerData& o = GetAppOption().Worker();
  const QString change = QStringLiteral("ApplyParamChange");
  // An empty function marks a value that is not written to the options. It is tested before use,
  // since calling an empty std::function throws.
  const std::function<bool()> notStored;
  // The calls are compared as an ordered list, so ApplyParamChange has to come before the more
  // specific call where a row names both.
  const std::vector<Row> rows = {
      {"BackgroundColor", [](auto& p) { p.SetBackgroundColor(0xFF000000); }, {change}, notStored, [] {}},
      {"IsDisplayLinkArea", [](auto& p) { p.SetIsDisplayLinkArea(false); },
       {change, "ApplyIsDispalyLinkArea"}, notStored, [] {}},
      {"IsDisplayLinkAreaWhenHover", [](auto& p) { p.SetIsDisplayLinkAreaWhenHover(true); },
       {change, "ApplyIsDisplayLinkAreaWhenHover"}, notStored, [] {}},
      {"FreezeState", [](auto& p) { p.SetFreezeState(TFreezeState::FsVisible); },
       {change, "ApplyFreezeState"},
       [&] { return o.GroupFreezeBgTransparency == TFreezeState::FsVisible; },
       [&] { o.GroupFreezeBgTransparency = TFreezeState::FsInvisible; }},
      {"GridLineColor", [](auto& p) { p.SetGridLineColor(0xFF123456); }, {change},
       [&] { return o.GridLineColor == 0xFF123456u; }, [&] { o.GridLineColor = 1; }},
      {"MultiComAdjustBoundMode",
       [](auto& p) { p.SetMultiComAdjustBoundMode(TMultiComAdjustBoundMode::csmWhole); }, {},
       [&] { return o.MultiComAdjustBoundMode == TMultiComAdjustBoundMode::csmWhole; },
       [&] { o.MultiComAdjustBoundMode = TMultiComAdjustBoundMode::csmPerCom; }},
      {"IsShellFrameDrawDefault", [](auto& p) { p.SetIsShellFrameDrawDefault(true); }, {change},
       [&] { return o.IsPageWorkShellFrameDefault; }, [&] { o.IsPageWorkShellFrameDefault = false; }},
      {"ShellFrameFillColor", [](auto& p) { p.SetShellFrameFillColor(0xFF010203); }, {change},
       [&] { return o.PageWorkerShellFrameFillColor == 0xFF010203u; },
       [&] { o.PageWorkerShellFrameFillColor = 1; }},
      {"ShellFrameStrokeColor", [](auto& p) { p.SetShellFrameStrokeColor(0xFF040506); }, {change},
       [&] { return o.PageWorkerShellFrameStrokeColor == 0xFF040506u; },
       [&] { o.PageWorkerShellFrameStrokeColor = 1; }},
      {"IsShowGrid", [](auto& p) { p.SetIsShowGrid(true); }, {change},
       [&] { return o.IsShowGrid; }, [&] { o.IsShowGrid = false; }},
      {"IsSnapAlign", [](auto& p) { p.SetIsSnapAlign(false); }, {change},
       [&] { return !o.IsSnapAlign; }, [&] { o.IsSnapAlign = true; }},
      {"SnapAlignLineColor", [](auto& p) { p.SetSnapAlignLineColor(0xFFFF00FF); },
       {change, "ApplySnapAlignLinesColor"}, [&] { return o.SnapLineColor == 0xFFFF00FFu; },
       [&] { o.SnapLineColor = 1; }},
      {"SnapGridSize", [](auto& p) { p.SetSnapGridSize(25); }, {change},
       [&] { return o.GridSize == 25; }, [&] { o.GridSize = 1; }},
      {"IsSnapToGrid", [](auto& p) { p.SetIsSnapToGrid(true); }, {change},
       [&] { return o.IsSnapToGrid; }, [&] { o.IsSnapToGrid = false; }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A new worker and new settings for each row start with an empty call list and the default
    // value.
    test::FakePageWorker worker;
    TFeskWorkerParams params(&worker);
    int changes = 0;
    params.OnChange = [&](TFeskWorkerParams*) { ++changes; };
    // The option is first given another value, so finding the new one afterwards proves that the
    // setter wrote it. For the grid size the option goes to 1, and the setter then has to store
    // 25.
    row.scramble();
    row.set(params);
    EXPECT_EQ(worker.calls, row.calls);
    // OnChange goes together with ApplyParamChange: once if the row expects that call, otherwise
    // not at all.
    EXPECT_EQ(changes, row.calls.contains(change) ? 1 : 0);
    if (row.stored) {
      EXPECT_TRUE(row.stored());
    }
    // The same value again: nothing told, nothing written.
    worker.calls.clear();
    // The option is changed behind the object's back. The setter compares with the object's own
    // value, finds it equal and must leave the option as it is, so the grid size stays 1 and not
    // 25.
    row.scramble();
    row.set(params);
    EXPECT_TRUE(worker.calls.isEmpty());
    if (row.stored) {
      EXPECT_FALSE(row.stored());
    }
  }
}

// Three calls give three notifications, although the last one repeats true. A check for equal
// values in this setter would break that.
TEST_F(WorkerParamsTest, CommentComponentFlagAlwaysApplies) {
  test::FakePageWorker worker;
  TFeskWorkerParams params(&worker);
  params.SetIsDisplayCommentComs(false);
  params.SetIsDisplayCommentComs(true);
  params.SetIsDisplayCommentComs(true);
  EXPECT_EQ(worker.calls, QStringList(3, QStringLiteral("ApplyIsDisplayCommentComs")));
  EXPECT_TRUE(params.IsDisplayCommentComs());
}

}  // namespace
}  // namespace tavlo
