// Switching containers in preview with the real run time: the generated
// transitions run, and leaving preview restores the designer's state.

#include "components/containers/container_kinds.h"
#include "components/containers/content_panel.h"
#include "components/containers/scroll_area.h"
#include "components/containers/stack_panel.h"
#include "interaction_test_support.h"
#include "interactions/cmd_parsers.h"

namespace tavlo::test {
namespace {

class SwitchPreviewTest : public InteractionTest {
 protected:
  void SetUp() override {
    InteractionTest::SetUp();
    RegisterContainerKinds(FeskFactory());
    // The lambda captures this, so TearDown puts the previous handler back before the fixture is
    // gone; toasts then holds the messages of one test alone.
    previousToast = SetInteractionToastProc([this](const QString& text) { toasts << text; });
    worker.isPreview = false;
  }
  void TearDown() override {
    SetInteractionToastProc(previousToast);
    InteractionTest::TearDown();
  }
  // The worker's flag drops before the components are told, the mirror of EnterPreview, which
  // raises it before Preview runs.
  void LeavePreview() {
    worker.isPreview = false;
    for (TFeskComponent* com : root->Items()) com->SetIsPreview(false);
    root->SetIsPreview(false);
  }
  void EnterPreview() {
    worker.isPreview = true;
    Preview();
  }

  TInteractionToastProc previousToast;
  QStringList toasts;
};

TEST_F(SwitchPreviewTest, AContentPanelPushesToTheChosenLayerAndComesBackIntact) {
  auto* panel = qobject_cast<TFeskContentPanel*>(
      root->CreateNewCom(QStringLiteral("ContentPanel"), QPointF(100, 0), false, QString()));
  ASSERT_NE(panel, nullptr);
  panel->AppendPanel();
  // Two appended layers make three in all, as the three shown flags below confirm, so valid
  // indexes run from 0 to 2.
  panel->AppendPanel();
  panel->SetSelectedIndex(0);
  panel->SetAniType(TStackPanelAniType::spaPush);
  auto* source = Add("Button", QRectF(0, 0, 80, 30));
  auto* other = Add("Shape", QRectF(0, 400, 50, 50));
  TInteractiveCommand* cmd = AddCmd(source, panel, "Switch Stack Panel", {{"SelecedIndex", 1}, {"AniInterpolation", 0}});
  // The designer's own click entry on the panel.
  AddCmd(panel, other, "Change Visibility", {{"Value", 1}});
  EnterPreview();

  Click(source);
  // Long enough on the test timeline for the whole push to finish; the checks below read the
  // resting state.
  timeline.Advance(2000);
  EXPECT_EQ(panel->GetSelectedIndex(), 1);
  QList<bool> shown;
  for (TFeskComponent* layer : panel->Items()) shown << layer->IsShow();
  EXPECT_EQ(shown, QList<bool>({false, true, false}));
  EXPECT_FLOAT_EQ(panel->Items()[1]->GetX(), 0);
  EXPECT_TRUE(toasts.isEmpty());

  // A layer that does not exist switches nothing.
  SetParam(cmd, "SelecedIndex", 3);
  // Index 3 is one past the last layer: the click yields the toast, and the selection stays at 1
  // from the first click.
  Click(source);
  timeline.Advance(2000);
  EXPECT_EQ(toasts, QStringList({"The target layer does not exist."}));
  EXPECT_EQ(panel->GetSelectedIndex(), 1);

  LeavePreview();
  // The push left two layers hidden; leaving preview puts each one back at (0, 0), shown and fully
  // opaque, whichever was selected.
  for (TFeskComponent* layer : panel->Items()) {
    EXPECT_EQ(layer->Position(), QPointF(0, 0));
    EXPECT_TRUE(layer->IsShow());
    EXPECT_FLOAT_EQ(static_cast<float>(layer->opacity()), 1);
  }
  TInteractiveData* data = panel->InteractiveEntries()->Items(0)->Data();
  // No atFire event may remain on the panel's entry after preview, while the designer's atClick
  // entry is still there and still targets other.
  EXPECT_EQ(data->GetEvent(QStringLiteral("atFire")), nullptr);
  ASSERT_NE(data->GetEvent(QStringLiteral("atClick")), nullptr);
  EXPECT_EQ(data->GetEvent(QStringLiteral("atClick"))->Behaviours().Items(0)->Targets().Items(0)->TargetCom(), other);
}

TEST_F(SwitchPreviewTest, AStackPanelSwitchesThroughItsOwnRunAndResetsItsPanels) {
  auto* stack = qobject_cast<TFeskStackPanel*>(
      root->CreateNewCom(QStringLiteral("StackPanel"), QPointF(100, 0), false, QString()));
  ASSERT_NE(stack, nullptr);
  stack->SetSize(QSizeF(200, 100));
  stack->SetItemCount(3);
  stack->SetItemIndex(0);
  stack->SetAniType(TStackPanelAniType::spaSlide);
  auto* source = Add("Button", QRectF(0, 0, 80, 30));
  AddCmd(source, stack, "Switch Stack Panel", {{"SelecedIndex", 2}, {"AniInterpolation", 0}});
  EnterPreview();
  Click(source);
  timeline.Advance(2000);
  EXPECT_EQ(stack->GetItemIndex(), 2);
  EXPECT_FLOAT_EQ(stack->GetItem(2)->GetX(), 0);
  // The panel that slid in has to lie above the one it replaced, so its z value is checked as well
  // as its x.
  EXPECT_GT(stack->GetItem(2)->zValue(), stack->GetItem(0)->zValue());

  LeavePreview();
  for (TFeskComponent* panel : stack->Items()) {
    EXPECT_EQ(panel->Position(), QPointF(0, 0));
    EXPECT_TRUE(panel->IsShow());
  }
  // As with the content panel, no atFire event outlives the preview.
  EXPECT_EQ(stack->InteractiveEntries()->Items(0)->Data()->GetEvent(QStringLiteral("atFire")), nullptr);
}

}  // namespace
}  // namespace tavlo::test
