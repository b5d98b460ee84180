// The parsers' edge cases, through runs started on real kinds.

#include <QGraphicsScene>

#include "interaction_test_support.h"
#include "interactions/cmd_parsers.h"
#include "support/fake_container_kinds.h"

namespace tavlo::test {
namespace {

// Collects the toasts a run raises in a list, so a test can compare their texts instead of looking
// for windows.
class CmdParsersTest : public InteractionTest {
 protected:
  void SetUp() override {
    InteractionTest::SetUp();
    // The handler captures this fixture, so the previous one is kept and has to go back before the
    // fixture is destroyed.
    previousToast = SetInteractionToastProc([this](const QString& text) { toasts << text; });
  }
  void TearDown() override {
    SetInteractionToastProc(previousToast);
    InteractionTest::TearDown();
  }
  TInteractionToastProc previousToast;
  QStringList toasts;
};

// Filled by position, both in GeometryOf and in the expected rows, so a field added or moved here
// means changing both. scaleY is not captured.
struct TGeometry {
  float x, y, w, h, angle, scaleX;
  QPointF center;
};

TGeometry GeometryOf(TFeskComponent* com) {
  return {com->GetX(), com->GetY(), com->Width(), com->Height(), com->GetRotateAngle(), com->GetScaleX(),
          com->RotationCenter()};
}

// Each row runs twice, first animated and then at once from the restored start, and both runs must
// reach the same end geometry.
TEST_F(CmdParsersTest, GeometryCommandsEndWhereTheirParametersSay) {
  struct Case {
    const char* what;
    QRectF bounds;
    float angle;
    const char* command;
    TParams params;
    TGeometry expected;
    QStringList animated;  // the properties the run animates, in order
  };
  // Deltas add to the starting geometry. Resize direction 3 keeps the bottom-right corner at (110,
  // 60): ToWidth 20 gives width 120 and x -10, ToHeight -10 gives height 40 and y 20. Width 100 -
  // 200 would be negative and stops at 4. Angle 30 turned back by 90 is -60. Custom centre (50,
  // 25) in a 200 x 50 shape is stored as the fraction (0.25, 0.5). Doubling the width about its
  // middle shifts x by -50.
  const QList<Case> cases = {
      {"resize from the bottom-right corner", QRectF(10, 10, 100, 50), 0, "Resize",
       {{"ResizeDirection", 3}, {"ToWidth", 20}, {"ToHeight", -10}},
       {-10, 20, 120, 40, 0, 1, {0.5, 0.5}}, {"X", "Y", "Width", "Height"}},
      {"resize stops at the minimum", QRectF(10, 10, 100, 50), 0, "Resize",
       {{"ResizeDirection", 0}, {"ToWidth", -200}, {"ToHeight", -10}},
       {10, 10, 4, 40, 0, 1, {0.5, 0.5}}, {"Width", "Height"}},
      {"resize from the top-left corner moves nothing", QRectF(10, 10, 100, 50), 0, "Resize",
       {{"ResizeDirection", 0}, {"ToWidth", 20}, {"ToHeight", 20}},
       {10, 10, 120, 70, 0, 1, {0.5, 0.5}}, {"Width", "Height"}},
      {"move by the defaults", QRectF(10, 10, 100, 50), 0, "Move", {},
       {210, 10, 100, 50, 0, 1, {0.5, 0.5}}, {"X", "Y"}},
      {"move up by the own height", QRectF(10, 100, 100, 50), 0, "Move",
       {{"MoveMode", 3}, {"MovePlaceVert", 2}},
       {10, 50, 100, 50, 0, 1, {0.5, 0.5}}, {"X", "Y"}},
      {"rotate counter-clockwise", QRectF(10, 10, 100, 50), 30, "Rotate",
       {{"RotateDirection", 1}, {"ToAngle", 90}},
       {10, 10, 100, 50, -60, 1, {0.5, 0.5}}, {"RotateAngle"}},
      {"rotate about a custom centre", QRectF(10, 10, 200, 50), 0, "Rotate",
       {{"CenterMode", 9}, {"RotateCenterX", 50}, {"RotateCenterY", 25}},
       {10, 10, 200, 50, 90, 1, {0.25, 0.5}}, {"RotateAngle"}},
      {"scale about the centre", QRectF(0, 10, 100, 50), 0, "Scale",
       {{"ScaleDirection", 0}, {"ToScaleX", 2}, {"ToScaleY", 1}},
       {-50, 10, 100, 50, 0, 2, {0.5, 0.5}}, {"X", "ScaleX"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* source = Add("Button", QRectF(0, 400, 80, 30));
    auto* target = Add("Shape", c.bounds);
    target->SetRotateAngle(c.angle);
    TInteractiveCommand* command = AddCmd(source, target, c.command, c.params);
    // Set after the row's own parameters, so one duration holds for the whole table and the waits
    // below can be fixed numbers.
    SetParam(command, "AniDuration", 100);
    Preview();
    Click(source);
    // Far enough for the run to have built its animations, yet well inside the 100 they last, so
    // they can still be inspected.
    timeline.Advance(11);
    QStringList animated;
    for (const auto& ani : manager.FindWorkerBySourceCom(source)->Items(0)->Items(0)->AniItems()) {
      // The item list may hold null entries. They are skipped and the order of the others is kept.
      if (ani != nullptr) animated << QString::fromLatin1(ani->propertyName());
    }
    QStringList expected;
    for (const QString& name : c.animated) {
      // The table holds component names while a running animation reports the published property,
      // so the expectation goes through both conversions, such as "X" to "Position.X" to "X".
      expected << QString::fromLatin1(AniPathToPublishedProperty(ConvertComPropNameToAniPropName(name)));
    }
    // Comparing whole lists also catches an extra animation. The scale row expects no "Y" or
    // "ScaleY", since ToScaleY 1 changes neither.
    EXPECT_EQ(animated, expected);
    timeline.Advance(200);
    const TGeometry g = GeometryOf(target);
    EXPECT_FLOAT_EQ(g.x, c.expected.x);
    EXPECT_FLOAT_EQ(g.y, c.expected.y);
    EXPECT_FLOAT_EQ(g.w, c.expected.w);
    EXPECT_FLOAT_EQ(g.h, c.expected.h);
    EXPECT_FLOAT_EQ(g.angle, c.expected.angle);
    EXPECT_FLOAT_EQ(g.scaleX, c.expected.scaleX);
    EXPECT_EQ(g.center, c.expected.center);
    // The same command at once ends in the same place.
    SetParam(command, "AniInterpolation", 0);
    // The commands are relative, so everything they changed goes back first. Left at -60, the
    // counter-clockwise row would end at -150 instead of -60.
    target->SetPosition(c.bounds.topLeft());
    target->SetSize(c.bounds.size());
    target->SetRotateAngle(c.angle);
    target->SetScaleX(1);
    Click(source);
    timeline.Advance(10);
    const TGeometry now = GeometryOf(target);
    EXPECT_FLOAT_EQ(now.x, c.expected.x);
    EXPECT_FLOAT_EQ(now.w, c.expected.w);
    EXPECT_FLOAT_EQ(now.angle, c.expected.angle);
    EXPECT_FLOAT_EQ(now.scaleX, c.expected.scaleX);
    // Both go before the next row, which puts a new button in the same rectangle.
    delete source;
    delete target;
  }
}

TEST_F(CmdParsersTest, PathsMapToThePublishedPropertiesTheAnimationsDrive) {
  // Columns are the component's property name, the animation path and the published property. "y"
  // and "SCALEY" show that the first lookup ignores case, and Alpha ends at the lower-case
  // "opacity" that QGraphicsObject publishes.
  const QList<std::array<const char*, 3>> rows = {
      {"X", "Position.X", "X"},         {"y", "Position.Y", "Y"},     {"ScaleX", "Scale.X", "ScaleX"},
      {"SCALEY", "Scale.Y", "ScaleY"},  {"Alpha", "Opacity", "opacity"}, {"Width", "Width", "Width"},
      {"RotateAngle", "RotateAngle", "RotateAngle"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(ConvertComPropNameToAniPropName(row[0]), row[1]);
    EXPECT_EQ(AniPathToPublishedProperty(row[1]), QByteArray(row[2]));
  }
}

TEST_F(CmdParsersTest, ToggleFadesAHiddenShapeInAndItTakesClicksAgain) {
  auto* source = Add("Button", QRectF(0, 400, 80, 30));
  auto* shape = Add("Shape", QRectF(50, 50, 100, 60));
  auto* target = Add("Shape", QRectF(200, 200, 40, 40));
  shape->SetIsShow(false);
  // The fade has to end at this designed alpha of 0.8, not at full opacity.
  const TRange design(0.8f, 0, 1, 0.1f);
  shape->SetAlpha(&design);
  // Value 2 toggles, so the hidden shape is shown. The test on leaving preview uses 1, which hides
  // and stays hidden on a second run.
  AddCmd(source, shape, "Change Visibility", {{"Value", 2}, {"AniDuration", 100}});
  // The shape's own click moves another component.
  shape->InteractiveEntries()->Items(0)->Area().Coords = shape->LocalRect();
  AddCmd(shape, target, "Move", {{"AniInterpolation", 0}});
  Preview();
  // A real, exposed view is needed because the last click travels through Qt's own mouse delivery
  // instead of the Click helper.
  QGraphicsView view(&scene);
  view.setSceneRect(0, 0, 375, 667);
  view.resize(420, 720);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  // Mapped once the view has its final size, since the mapping depends on it. Scene point (100,
  // 80) lies inside the shape, which spans 50 to 150 by 50 to 110.
  const QPoint onShape = view.mapFromScene(QPointF(100, 80));
  EXPECT_FALSE(shape->HitTest());

  Click(source);
  // The first step shows the shape at opacity 0. Half of the 100 duration later it is at 0.8 * 0.5
  // = 0.4, and after the other half at 0.8.
  timeline.Advance(10);
  EXPECT_TRUE(shape->IsShow());
  EXPECT_FLOAT_EQ(shape->Opacity(), 0);
  timeline.Advance(50);
  EXPECT_NEAR(shape->Opacity(), 0.4, 1e-6);
  timeline.Advance(50);
  EXPECT_NEAR(shape->Opacity(), 0.8, 1e-6);
  EXPECT_TRUE(shape->HitTest());

  QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, onShape);
  timeline.Advance(20);
  // Move without parameters goes 200 to the right, so 200 becomes 400. This proves the click
  // reached the shape once it was visible again.
  EXPECT_FLOAT_EQ(target->GetX(), 400);
}

TEST_F(CmdParsersTest, ImmediateParsersActOnTheirTargets) {
  auto* source = Add("Button", QRectF(0, 400, 80, 30));
  auto* label = Add("Label", QRectF(10, 10, 100, 30));
  auto* stack = AddFake<FakeStackPanel>(QRectF(10, 60, 100, 100));
  auto* scroll = AddFake<FakeScrollView>(QRectF(150, 60, 100, 100));
  auto* shape = Add("Shape", QRectF(10, 200, 50, 50));
  AddCmd(source, label, "Set Text", {{"ToValue", 1.5}});
  // Index 3 is out of range here: the run raises a toast and leaves the panel untouched. The key's
  // spelling is the one the parser reads, so it must stay as it is.
  AddCmd(source, stack, "Switch Stack Panel", {{"SelecedIndex", 3}, {"AniInterpolation", 0}});
  AddCmd(source, scroll, "Scroll Position", {{"ScrollTo", 1}, {"Delay", 500}, {"AniInterpolation", 0}});
  AddCmd(source, shape, "Set Color", {{"ToValue", 0xFF112233u}});
  // In parallel mode the scroll target's delay of 500 does not hold back the colour command after
  // it, which is checked after only 10.
  BehaviourOf(source)->ExecMode = TInteractiveExecuteMode::emParallel;
  Preview();
  const TAlphaColor found = shape->GetColor();
  Click(source);
  timeline.Advance(10);
  EXPECT_EQ(label->property("Text").toString(), "1.5");
  EXPECT_EQ(toasts, QStringList({"The target layer does not exist."}));
  EXPECT_TRUE(stack->calls.isEmpty());
  EXPECT_EQ(stack->itemIndex, 0);
  EXPECT_FLOAT_EQ(scroll->position, 350);  // before its delay
  EXPECT_EQ(shape->GetColor(), 0xFF112233u);

  // A layer in range switches the panel through its own run.
  SetParam(BehaviourOf(source)->Targets().Items(1)->Commands().Items(0), "SelecedIndex", 2);
  // Lets the delayed scroll of the first run finish before the button is clicked again.
  timeline.Advance(1000);
  Click(source);
  timeline.Advance(10);
  // The order matters: the panel gets the layer index before its own interaction is started. The
  // list holds nothing from the refused first click.
  EXPECT_EQ(stack->calls, QStringList({"SetCurrentCmdParamValue:2", "StartInteraction:atFire"}));
  timeline.Advance(1000);

  // A replay restores the colour the forward run found.
  TInteractiveTarget* colour = BehaviourOf(source)->Targets().Items(3);
  colour->IsAutoRecovery = true;
  // Puts the original colour back so that the next forward run finds it. Otherwise it would find
  // 0xFF112233, and the replay could not be told from no change.
  shape->SetColor(found);
  Click(source);
  // Longer than the scroll delay of 500, so the whole run is over before the click that plays the
  // colour back.
  timeline.Advance(600);
  EXPECT_EQ(shape->GetColor(), 0xFF112233u);
  Click(source);
  timeline.Advance(600);
  EXPECT_EQ(shape->GetColor(), found);
}

TEST_F(CmdParsersTest, LeavingPreviewRestoresTheValuesBeforeTheFirstChange) {
  auto* source = Add("Button", QRectF(0, 400, 80, 30));
  auto* shape = Add("Shape", QRectF(10, 20, 100, 50));
  AddCmd(source, shape, "Move", {{"AniInterpolation", 0}});
  AddCmd(source, shape, "Resize", {{"AniInterpolation", 0}, {"ToWidth", 10}});
  AddCmd(source, shape, "Rotate", {{"AniInterpolation", 0}, {"CenterMode", 0}});
  AddCmd(source, shape, "Change Visibility", {{"AniInterpolation", 0}, {"Value", 1}});
  AddCmd(source, shape, "Set Color", {{"ToValue", 0xFF00FF00u}});
  const TAlphaColor color = shape->GetColor();
  Preview();
  // Two runs tell the value before the first change from the one before the last: x goes 10, 210,
  // 410, and a value saved again by the second run would bring back 210.
  for (int i = 0; i < 2; ++i) {
    Click(source);
    timeline.Advance(20);
  }
  EXPECT_FLOAT_EQ(shape->GetX(), 410);
  EXPECT_FLOAT_EQ(shape->Width(), 120);
  EXPECT_FALSE(shape->IsShow());
  // Ending preview on the shape itself triggers the restore, which covers position, size, angle,
  // rotation centre, visibility and colour.
  shape->SetIsPreview(false);
  EXPECT_FLOAT_EQ(shape->GetX(), 10);
  EXPECT_FLOAT_EQ(shape->GetY(), 20);
  EXPECT_FLOAT_EQ(shape->Width(), 100);
  EXPECT_FLOAT_EQ(shape->GetRotateAngle(), 0);
  EXPECT_EQ(shape->RotationCenter(), QPointF(0.5, 0.5));
  EXPECT_TRUE(shape->IsShow());
  EXPECT_EQ(shape->GetColor(), color);
}

TEST_F(CmdParsersTest, MissingAndTextNumbersReadAsTheBuilderDefaults) {
  auto* source = Add("Button", QRectF(0, 400, 80, 30));
  auto* shape = Add("Shape", QRectF(10, 20, 100, 50));
  TInteractiveCommand* move = AddCmd(source, shape, "Move");
  // Removes the parameters the command was built with, so that "ByX" is truly absent and the two
  // values set next are plain text.
  move->Params().Clear();
  SetParam(move, "AniInterpolation", "0");
  SetParam(move, "ByY", "12.5");
  Preview();
  Click(source);
  timeline.Advance(10);
  EXPECT_FLOAT_EQ(shape->GetX(), 210);  // "ByX" missing: 200
  // Text "12.5" is read as a number: 20 + 12.5 = 32.5. Text "0" for the interpolation also counts
  // as zero, since the move is complete after one short step.
  EXPECT_FLOAT_EQ(shape->GetY(), 32.5f);
}

}  // namespace
}  // namespace tavlo::test
