/*
 * Checks dot rows and sliders by painting them into images and probing single pixels, by reading
 * back their stored XML, and by pressing on them through a view in preview. Expected pixels and
 * values follow from the default sizes, so a change to a default size or colour moves many numbers
 * at once. Slider tests also pass the view's mouse events on to the hooks of the shared UI
 * manager, which is how a drag goes on outside the slider. Sliders hook in when they enter
 * preview, so Preview has to come before the presses.
 */
#include "components/basic/page_control_kinds.h"
#include "components/basic/slider_kinds.h"
#include "more_kinds_test_support.h"

namespace tavlo::test {
namespace {

using PageDotKinds = MoreKindsTest;

// Forces full alpha so that a colour compares equal to a pixel of an image painted on opaque
// white.
QRgb PageSliderRgb(TAlphaColor color) { return color | 0xFF000000u; }

TEST_F(PageDotKinds, ANewRowOfDotsTilesItsWidthWithHitAreas) {
  auto* dots = Create<TFeskPageControl2>(QStringLiteral("PageControlEx"));
  ASSERT_NE(dots, nullptr);
  EXPECT_EQ(dots->Size(), QSizeF(200, 40));
  // Each dot takes a cell of 40, its 10 plus a gap of 30, and half a gap stands before the first
  // dot: 30 / 2 = 15. Five cells make the width of 200.
  EXPECT_EQ(dots->StartLeft(), 15);
  EXPECT_EQ(dots->Items(), (QStringList{"1", "2", "3", "4", "5"}));
  const QImage image = Render(dots, QStringLiteral("dots_round"));
  ASSERT_EQ(dots->Links()->Count(), 5);
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(dots->Links()->Items(i)->Area().Coords, QRectF(40 * i, 0, 40, 40));
    EXPECT_EQ(dots->InteractiveEntries()->Items(i)->Area().Coords, QRectF(40 * i, 0, 40, 40));
    // Every dot spans y 15 to 25 from x 15 + 40 i.
    const int cx = 20 + 40 * i;
    // Index 3 is selected by default. The two probes after this one lie just outside the dot: y 13
    // is above its top at 15, and cx - 7 is 2 left of its edge.
    EXPECT_EQ(image.pixel(cx, 20), PageSliderRgb(i == 3 ? 0xFF41C7DBu : 0xFF999999u));
    EXPECT_EQ(image.pixel(cx, 13), PageSliderRgb(0xFFFFFFFFu));
    EXPECT_EQ(image.pixel(cx - 7, 20), PageSliderRgb(0xFFFFFFFFu));
  }
  // Round dots leave their corners white, square ones fill them.
  EXPECT_EQ(image.pixel(15, 15), PageSliderRgb(0xFFFFFFFFu));
  dots->SetPageContrlShape(TFeskPageControlShape::stSquare);
  const QImage square = Render(dots, QStringLiteral("dots_square"));
  EXPECT_EQ(square.pixel(15, 15), PageSliderRgb(0xFF999999u));
}

TEST_F(PageDotKinds, DotSizeGapAndCountSetTheWidth) {
  struct Case {
    float size;
    float gap;
    float count;
    float width;
    float startLeft;
  };
  // Below a size of 40 each dot brings a whole gap, half on either side: 2 * (39 + 10) = 98,
  // starting at 5. From 40 on there are gaps only between dots: 5 * 40 + 4 * 30 = 320, starting at
  // 0, and a single dot of 50 is just 50 wide.
  const QList<Case> cases{{10, 30, 5, 200, 15}, {39, 10, 2, 98, 5}, {40, 30, 5, 320, 0}, {50, 1, 1, 50, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    auto* dots = Create<TFeskPageControl2>(QStringLiteral("PageControlEx"));
    TRange size(c.size, 5, 200, 1);
    TRange gap(c.gap, 1, 200, 1);
    TRange count(c.count, 1, 20, 1);
    dots->SetDotSize(&size);
    dots->SetGap(&gap);
    dots->SetColumnCount(&count);
    EXPECT_EQ(dots->Width(), c.width);
    EXPECT_EQ(dots->StartLeft(), c.startLeft);
    EXPECT_EQ(dots->Height(), std::max(40.0f, c.size));
  }
}

TEST_F(PageDotKinds, FewerDotsMoveTheSelectionAndDropTheirLinks) {
  auto* dots = Create<TFeskPageControl2>(QStringLiteral("PageControlEx"));
  // Marks the fifth link, so that the end of the test can tell a newly made link from the old one
  // kept aside.
  dots->Links()->Items(4)->SetTargetPageID(QStringLiteral("PAGE-9"));
  TRange three(3, 1, 20, 1);
  dots->SetColumnCount(&three);
  // The default selection, index 3, no longer exists among three dots and moves to the last one,
  // 2.
  EXPECT_EQ(dots->SelectedIndex(), 2);
  EXPECT_EQ(dots->Links()->Count(), 3);
  EXPECT_EQ(dots->InteractiveEntries()->GetCount(), 3);
  EXPECT_EQ(dots->Width(), 120);
  TRange five(5, 1, 20, 1);
  dots->SetColumnCount(&five);
  ASSERT_EQ(dots->Links()->Count(), 5);
  ASSERT_EQ(dots->InteractiveEntries()->GetCount(), 5);
  // Titles count from 1, so the links made again at indexes 3 and 4 are called 4 and 5.
  EXPECT_EQ(dots->Links()->Items(3)->Title, QStringLiteral("4"));
  EXPECT_EQ(dots->Links()->Items(4)->Title, QStringLiteral("5"));
  EXPECT_EQ(dots->InteractiveEntries()->Items(4)->Title, QStringLiteral("5"));
  EXPECT_TRUE(dots->Links()->Items(4)->TargetPageID().isEmpty());
}

TEST_F(PageDotKinds, ALowRowDrawsFromTheTopAndNoSelectionDrawsAllAlike) {
  auto* dots = Create<TFeskPageControl2>(QStringLiteral("PageControlEx"));
  TRange size(20, 5, 200, 1);
  dots->SetDotSize(&size);
  // Set after the dot size, because setting dot sizes can change the height too: the case of size
  // 50 above ends up 50 high.
  dots->SetHeight(8);
  dots->SetSelectedIndex(-1);
  const QImage image = Render(dots, QStringLiteral("dots_low"));
  // First dot from x 15: its square's top row lies at y 0 (its middle column is filled).
  EXPECT_EQ(image.pixel(25, 1), PageSliderRgb(0xFF999999u));
  // The start of 15, three cells of 20 + 30, and half a dot give x 175, the middle of the dot that
  // would be highlighted by default.
  const int fourth = 15 + 3 * 50 + 10;
  EXPECT_EQ(image.pixel(fourth, 5), PageSliderRgb(0xFF999999u));
}

TEST_F(PageDotKinds, APreviewClickOnADotSelectsIt) {
  auto* dots = Create<TFeskPageControl2>(QStringLiteral("PageControlEx"));
  ShowView();
  // The row is painted once before it is clicked. Keep this order unless the hit areas are known
  // to be set without painting.
  Render(dots, QStringLiteral("dots_preview"));
  Preview({dots});
  // x 60 lies in the second cell, 40 to 80, and y 5 is above the dot itself, so the whole cell
  // takes the click. The later click at (199, 39) tries the far corner of the last cell.
  Click(dots->Position() + QPointF(60, 5));
  EXPECT_EQ(dots->SelectedIndex(), 1);
  Click(dots->Position() + QPointF(199, 39));
  EXPECT_EQ(dots->SelectedIndex(), 4);
}

TEST_F(PageDotKinds, StoredValuesAreHeldToTheirRangesAndAnUnknownShapeIsRound) {
  auto* dots = Create<TFeskPageControl2>(QStringLiteral("PageControlEx"));
  dots->SetPageContrlShape(TFeskPageControlShape::stSquare);
  pugi::xml_document doc;
  doc.append_copy(dots->GetXmlNode());
  pugi::xml_node node = doc.first_child();
  EXPECT_EQ(QString::fromUtf8(node.child("shapeType").child_value()), QStringLiteral("stSquare"));
  // Removes the old element before adding the new one, so that the reader does not find the
  // earlier value first.
  const auto set = [&node](const char* name, const char* value) {
    node.remove_child(name);
    node.append_child(name).text().set(value);
  };
  set("columnCount", "1000000000");
  set("size", "0");
  set("gap", "900");
  set("shapeType", "stHexagon");
  set("selectedIndex", "-1");
  // A stored count of 1000000000 comes back as 20, a size of 0 as 5 and a gap of 900 as 200. The
  // links follow the limited count, not the stored one.
  auto* back = dynamic_cast<TFeskPageControl2*>(ReadNode(QStringLiteral("PageControlEx"), node));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->ColumnCount()->Value, 20);
  EXPECT_EQ(back->DotSize()->Value, 5);
  EXPECT_EQ(back->Gap()->Value, 200);
  EXPECT_EQ(back->Links()->Count(), 20);
  EXPECT_EQ(back->PageContrlShape(), TFeskPageControlShape::stRound);
  // -1 means that no dot is selected and is kept, not raised to 0.
  EXPECT_EQ(back->SelectedIndex(), -1);
}

TEST_F(PageDotKinds, TheFixedRowDrawsFiveDotsWithTheFourthHighlighted) {
  auto* fixed = Create<TFeskComponent>(QStringLiteral("PageControl"));
  ASSERT_NE(qobject_cast<TFeskPageControl*>(fixed), nullptr);
  EXPECT_EQ(fixed->Size(), QSizeF(80, 12));
  const QImage image = Render(fixed, QStringLiteral("dots_fixed"));
  for (int i = 0; i < 5; ++i) {
    // Dot centres are 17 apart, from x 6 to x 74. The probe at x 14 below falls into the gap
    // between the first two.
    EXPECT_EQ(image.pixel(17 * i + 6, 6), PageSliderRgb(i == 3 ? 0xFF41C7D6u : 0xFFDDDDDDu)) << i;
  }
  EXPECT_EQ(image.pixel(14, 6), PageSliderRgb(0xFFFFFFFFu));
}

// Adds the hook forwarding that a drag needs and shows the view before each test. The forwarder is
// declared here and not in the base, so it is destroyed before the view it points to.
class SliderKinds : public MoreKindsTest {
 protected:
  void SetUp() override {
    MoreKindsTest::SetUp();
    // Mouse events of a QGraphicsView arrive at its viewport, so the filter sits there. It returns
    // false, so the view still handles them as well.
    view.viewport()->installEventFilter(&forwarder);
    ShowView();
  }
  void TearDown() override {
    // The manager outlives the test, so a stop left on by a failed drag would reach the next one.
    GetRootUI().GetManager().SetStopScrollWhenDrag(false);
    MoreKindsTest::TearDown();
  }
  // The near-white track and black knob let tests tell them apart by grey value, below 60 or above
  // 200. The type must be a registered slider kind, as the result is used without a null check.
  TFeskSliderBase* Slider(const char* type, TSliderShapeType shape, QPointF at = QPointF(20, 20)) {
    auto* slider = Create<TFeskSliderBase>(QString::fromLatin1(type), at);
    slider->SetSliderShapeType(shape);
    slider->SetTrackColor(0xFFEEEEEEu);
    slider->SetSliderColor(0xFF000000u);
    return slider;
  }
  void Press(QPointF p) { QTest::mousePress(view.viewport(), Qt::LeftButton, Qt::NoModifier, At(p)); }
  void Move(QPointF p) { QTest::mouseMove(view.viewport(), At(p)); }
  void Release(QPointF p) { QTest::mouseRelease(view.viewport(), Qt::LeftButton, Qt::NoModifier, At(p)); }

  HookForwarder forwarder{&view};
};

TEST_F(SliderKinds, APressSetsTheValueByKnobAndDirection) {
  struct Case {
    const char* type;
    TSliderShapeType shape;
    QPointF local;
    float value;
  };
  // The middle value depends on knob and direction. For the round knob it is at 93 across and at
  // 107 down, 14 further; for the pointed one at 98 and 102, 4 further. Presses near the ends give
  // exactly 0 or 100.
  const QList<Case> cases{
      {"HSlider", TSliderShapeType::SIncisive, {98, 7}, 50},
      {"HSlider", TSliderShapeType::SIncisive, {197, 7}, 100},
      {"HSlider", TSliderShapeType::SCircle, {93, 7}, 50},
      {"HSlider", TSliderShapeType::SSquare, {193, 7}, 100},
      {"VSlider", TSliderShapeType::SCircle, {7, 10}, 0},
      {"VSlider", TSliderShapeType::SCircle, {7, 107}, 50},
      {"VSlider", TSliderShapeType::SIncisive, {7, 102}, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.local.x()) + "," + std::to_string(c.local.y()));
    TFeskSliderBase* slider = Slider(c.type, c.shape);
    Preview({slider});
    Press(slider->Position() + c.local);
    EXPECT_NEAR(slider->Progress()->Value, c.value, 0.01);
    EXPECT_TRUE(slider->IsDragging());
    EXPECT_TRUE(GetRootUI().GetManager().StopScrollWhenDrag());
    Release(slider->Position() + c.local);
    EXPECT_FALSE(GetRootUI().GetManager().StopScrollWhenDrag());
    // The next case puts its slider at the same position, so this one has to go, along with its
    // hooks.
    delete slider;
  }
}

TEST_F(SliderKinds, TheRoundKnobIsDrawnWhereThePressPutIt) {
  TFeskSliderBase* h = Slider("HSlider", TSliderShapeType::SCircle);
  TFeskSliderBase* v = Slider("VSlider", TSliderShapeType::SCircle, QPointF(20, 100));
  Preview({h, v});
  // A press at 93 gives 50, and the knob is then drawn from about 93 to 107. The dark probes at 95
  // and 105 are inside it, the light ones at 91 and 109 outside.
  Press(h->Position() + QPointF(93, 7));
  Release(h->Position() + QPointF(93, 7));
  // In the vertical slider 107 gives the same 50, so the press lands at the far edge of the knob,
  // not the near one.
  Press(v->Position() + QPointF(7, 107));
  Release(v->Position() + QPointF(7, 107));
  const QImage hi = Render(h, QStringLiteral("slider_round_h"));
  EXPECT_LT(qGray(hi.pixel(95, 7)), 60);
  EXPECT_GT(qGray(hi.pixel(91, 7)), 200);
  EXPECT_LT(qGray(hi.pixel(105, 7)), 60);
  EXPECT_GT(qGray(hi.pixel(109, 7)), 200);
  const QImage vi = Render(v, QStringLiteral("slider_round_v"));
  EXPECT_LT(qGray(vi.pixel(7, 95)), 60);
  EXPECT_GT(qGray(vi.pixel(7, 91)), 200);
  EXPECT_LT(qGray(vi.pixel(7, 105)), 60);
  EXPECT_GT(qGray(vi.pixel(7, 109)), 200);
}

TEST_F(SliderKinds, TheThreeKnobShapesAndADisabledSlider) {
  TFeskSliderBase* slider = Slider("HSlider", TSliderShapeType::SIncisive);
  TRange half(50, 0, 100, 10);
  slider->SetProgress(&half);
  // Pointed: tip at (100, 1), body 8 wide from y 4 down.
  const QImage pointed = Render(slider, QStringLiteral("slider_pointed"));
  EXPECT_LT(qGray(pointed.pixel(99, 10)), 60);
  // x 96 is within the body's width, but y 2 is above the body, where only the narrow tip is
  // painted.
  EXPECT_GT(qGray(pointed.pixel(96, 2)), 200);
  slider->SetSliderShapeType(TSliderShapeType::SSquare);
  const QImage square = Render(slider, QStringLiteral("slider_square"));
  EXPECT_LT(qGray(square.pixel(93, 0)), 60);  // square corner
  slider->SetSliderShapeType(TSliderShapeType::SCircle);
  const QImage round = Render(slider, QStringLiteral("slider_round"));
  EXPECT_GT(qGray(round.pixel(93, 0)), 200);  // round corner stays clear

  slider->SetStatus(TFeskComStatus2::MsDisabled);
  const QImage disabled = Render(slider, QStringLiteral("slider_disabled"));
  // The middle of the knob turns grey although the slider colour was set to black.
  EXPECT_EQ(disabled.pixel(100, 7), PageSliderRgb(0xFFCCCCCCu));
  Preview({slider});
  // On an enabled round slider this press would give about 5 (10 / 186), so a value still at 50
  // shows that it was ignored.
  Press(slider->Position() + QPointF(10, 7));
  EXPECT_EQ(slider->Progress()->Value, 50);
  EXPECT_FALSE(slider->IsDragging());
  EXPECT_FALSE(GetRootUI().GetManager().StopScrollWhenDrag());
  Release(slider->Position() + QPointF(10, 7));
}

TEST_F(SliderKinds, ADragFollowsThePointerUntilAReleaseAnywhere) {
  TFeskSliderBase* a = Slider("HSlider", TSliderShapeType::SCircle);
  TFeskSliderBase* b = Slider("HSlider", TSliderShapeType::SCircle, QPointF(20, 100));
  Preview({a, b});
  Press(a->Position() + QPointF(93, 7));
  // The pointer leaves the slider downwards here, and the value still follows its x.
  Move(a->Position() + QPointF(193, 30));
  EXPECT_NEAR(a->Progress()->Value, 193.0 / 186 * 100, 0.01);
  // The other slider stays at its default of 30, since the hooks reach both but only the pressed
  // one is dragging.
  EXPECT_EQ(b->Progress()->Value, 30);
  // Released over the second slider, which must end the first one's drag without starting one of
  // its own.
  Release(b->Position() + QPointF(50, 7));
  EXPECT_FALSE(a->IsDragging());
  EXPECT_FALSE(b->IsDragging());
  EXPECT_FALSE(GetRootUI().GetManager().StopScrollWhenDrag());
  Move(a->Position() + QPointF(10, 7));
  EXPECT_NEAR(a->Progress()->Value, 193.0 / 186 * 100, 0.01);
}

TEST_F(SliderKinds, HooksLastFromEnteringPreviewUntilLeavingOrFreeing) {
  TFormUIManager& manager = GetRootUI().GetManager();
  // The manager is shared, so hooks are counted against what was there before and not against
  // zero.
  const int before = manager.MouseDownCount();
  TFeskSliderBase* a = Slider("HSlider", TSliderShapeType::SCircle);
  TFeskSliderBase* b = Slider("VSlider", TSliderShapeType::SCircle, QPointF(250, 20));
  EXPECT_EQ(manager.MouseDownCount(), before);
  Preview({a, b});
  EXPECT_EQ(manager.MouseDownCount(), before + 2);
  EXPECT_EQ(manager.MouseUpCount(), before + 2);
  a->SetIsPreview(false);
  EXPECT_EQ(manager.MouseDownCount(), before + 1);
  // Out of preview this press no longer counts: it would give 50, but the value stays at 30.
  Press(a->Position() + QPointF(93, 7));
  EXPECT_EQ(a->Progress()->Value, 30);
  // Freed mid-drag: nothing is left hooked, the scroll stop ends, and later
  // events reach nothing.
  Press(b->Position() + QPointF(7, 107));
  EXPECT_TRUE(manager.StopScrollWhenDrag());
  // No release has been sent yet, so the destructor has to remove the hooks and end the scroll
  // stop.
  delete b;
  EXPECT_EQ(manager.MouseDownCount(), before);
  EXPECT_EQ(manager.MouseUpCount(), before);
  EXPECT_FALSE(manager.StopScrollWhenDrag());
  Move(QPointF(27, 150));
  Release(QPointF(27, 150));
}

TEST_F(SliderKinds, AMissingKnobShapeReadsPointedAndAnUnknownOneRound) {
  // Starts from the square knob, so neither of the two results below can be the stored shape.
  TFeskSliderBase* slider = Slider("VSlider", TSliderShapeType::SSquare);
  pugi::xml_document doc;
  doc.append_copy(slider->GetXmlNode());
  pugi::xml_node node = doc.first_child();
  node.remove_child("sliderShapeType");
  auto* missing = dynamic_cast<TFeskSliderBase*>(ReadNode(QStringLiteral("VSlider"), node));
  EXPECT_EQ(missing->SliderShapeType(), TSliderShapeType::SIncisive);
  node.append_child("sliderShapeType").text().set("SHexagon");
  auto* unknown = dynamic_cast<TFeskSliderBase*>(ReadNode(QStringLiteral("VSlider"), node));
  EXPECT_EQ(unknown->SliderShapeType(), TSliderShapeType::SCircle);
}

}  // namespace
}  // namespace tavlo::test
