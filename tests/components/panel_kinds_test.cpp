/*
 * Tests panels, borders, icon bars, fields and scroll views through three routes: their written
 * XML, their layout and the pixels they paint. Components are made with New or read from XML text
 * with Load, and both put them into the fixture's one root group. Written and Rewritten turn a
 * component into text and through a second reading, so that a lost or altered value shows up as a
 * text difference. PaintAlone calls paint directly on an image, without a scene or view.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <functional>

#include "components/basic/basic_kinds.h"
#include "components/containers/panel_kinds.h"
#include "components/containers/scroll_view.h"
#include "core/range.h"
#include "foundation/errors.h"
#include "page_kinds_test_support.h"

namespace tavlo::test {
namespace {

// The image has the component's own size, so pixel coordinates are component coordinates. Pixels
// the component leaves alone keep the background, which is how the tests tell painted from
// unpainted.
QImage PaintAlone(TFeskComponent& com, TAlphaColor background = 0xFFFFFFFFu) {
  QImage image(com.Size().toSize(), QImage::Format_ARGB32);
  image.fill(QColor::fromRgba(background));
  QPainter painter(&image);
  QStyleOptionGraphicsItem option;
  com.paint(&painter, &option, nullptr);
  return image;
}

// Pixels of the picture much darker (or much lighter) than the middle grey.
int CountPixels(const QImage& image, const std::function<bool(QColor)>& test) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) count += test(image.pixelColor(x, y)) ? 1 : 0;
  return count;
}

// The tests put Button and IconButtonCommon into containers, so the basic kinds are registered on
// top of the base and container kinds.
class ContainerKindsTest : public PageKindsTest {
 protected:
  ContainerKindsTest() { RegisterBasicKinds(FeskFactory()); }

  template <typename T = TFeskComponent>
  T* New(const QString& typeID, TFeskPlatform platform = TFeskPlatform::MtWeb, QPointF at = QPointF(10, 10)) {
    // The platform stays set on the worker after the call, so it also applies to components loaded
    // later in the same test. The cast gives null if the created component isn't a T.
    worker.platform = platform;
    return qobject_cast<T*>(root->CreateNewCom(typeID, at, false, QString()));
  }
  // The components of the stored text, read into the root group.
  TFeskComList Load(const QString& controls) {
    TFeskComList created;
    // The controls are added to what the root already holds; nothing is cleared between two loads.
    root->CreateComItemsByXMLStr(QStringLiteral("<controls>") + controls + QStringLiteral("</controls>"), &created,
                                 QPointF(), TCreateComFromXMLZOrderMode::zmForceEqual, false);
    return created;
  }
  static std::string Written(TFeskComponent* com) { return RawText(com->GetXmlNode()); }
  // Written, read back, written again.
  std::string Rewritten(TFeskComponent* com) {
    const TFeskComList loaded = Load(QString::fromStdString(Written(com)));
    // Anything but exactly one loaded component gives an empty text, which then fails the
    // comparison with the first writing.
    return loaded.size() == 1 ? Written(loaded.first()) : std::string();
  }
};

// Comparing texts rather than single properties also covers element order and formatting.
TEST_F(ContainerKindsTest, EachKindWritesReadsAndWritesTheSameBytes) {
  for (const char* type : {"Panel", "Border", "IconBar", "TopField", "BottomField", "ScrollView"}) {
    TFeskComponent* com = New(QString::fromLatin1(type));
    ASSERT_NE(com, nullptr) << type;
    const std::string first = Written(com);
    EXPECT_EQ(Rewritten(com), first) << type;
  }
  auto* view = New<TFeskScrollView>(QStringLiteral("ScrollView"));
  ASSERT_NE(view->ContentPanelCom(), nullptr);
  // The content panel is written on its own and loaded without its scroll view, which shows that
  // its type can be created directly from XML.
  const std::string content = Written(view->ContentPanelCom());
  const TFeskComList loaded = Load(QString::fromStdString(content));
  ASSERT_EQ(loaded.size(), 1);
  EXPECT_EQ(loaded.first()->TypeID(), QStringLiteral("ScrollViewContentPanel"));
  EXPECT_EQ(Written(loaded.first()), content);
}

// Each row is a small test of its own, run under its name. An ASSERT inside a row leaves only that
// row's lambda, so the later rows still run.
TEST_F(ContainerKindsTest, StoredValuesAndDefaultsAsTheTableSays) {
  struct Case {
    const char* name;
    std::function<void()> check;
  };
  const Case cases[] = {
      {"any panel writes its thickness",
       [&] {
         pugi::xml_node node = New(QStringLiteral("Panel"))->GetXmlNode();
         // The thickness is written even on a new panel, where it is 1. The element name is the
         // stored spelling and has to stay as it is for pages to be read.
         EXPECT_STREQ(node.child("thinkness").child_value(), "1");
       }},
      {"panel thickness 12 reads 12 in 1..5 step 1",
       [&] {
         auto* panel = Load(QStringLiteral(R"(<control controlID="p" controlTypeID="Panel" x="0" y="0" w="50" h="50" )"
                                           R"(zOrder="0"><thinkness>12</thinkness></control>)"))
                           .first();
         TRange* thickness = qobject_cast<TFeskPanel*>(panel)->Thickness();
         // The stored 12 lies above the maximum of 5 and is kept unclamped; the range limits stay
         // at their own values.
         EXPECT_EQ(thickness->Value, 12);
         EXPECT_EQ(thickness->Min, 1);
         EXPECT_EQ(thickness->Max, 5);
         EXPECT_EQ(thickness->Frequency, 1);
       }},
      {"new phone scroll view leaves horizontal scrolling out",
       [&] {
         auto* view = New<TFeskScrollView>(QStringLiteral("ScrollView"), TFeskPlatform::MtMobile);
         EXPECT_FALSE(view->CanHoriScroll());
         // The value is false on a phone and the element is absent, so false is expressed by
         // leaving it out.
         EXPECT_FALSE(view->GetXmlNode().child("canHoriScroll"));
       }},
      {"new web scroll view writes horizontal scrolling",
       [&] {
         pugi::xml_node node = New(QStringLiteral("ScrollView"))->GetXmlNode();
         // On a web page the same new component has the value true, and this one is written.
         EXPECT_STREQ(node.child("canHoriScroll").child_value(), "True");
       }},
      {"clip area turns vertical scrolling on and is written back",
       [&] {
         auto* view = qobject_cast<TFeskScrollView*>(
             Load(QStringLiteral(R"(<control controlID="v" controlTypeID="ScrollView" x="0" y="0" w="50" h="50" )"
                                 R"(zOrder="0"><isClipArea>True</isClipArea><canVertScroll>False</canVertScroll>)"
                                 R"(</control>)"))
                 .first());
         ASSERT_NE(view, nullptr);
         // The stored canVertScroll is False, yet the clip area mark wins and the value reads
         // true.
         EXPECT_TRUE(view->CanVertScroll());
         EXPECT_TRUE(view->IsClipArea());
         EXPECT_STREQ(view->GetXmlNode().child("isClipArea").child_value(), "True");
       }},
      {"the page conversion's attribute marks a clip area and is written back as one",
       [&] {
         auto* view = qobject_cast<TFeskScrollView*>(
             Load(QStringLiteral(R"(<control controlID="v" controlTypeID="ScrollView" x="0" y="0" w="50" h="50" )"
                                 R"(zOrder="0" isClipArea="True"><canVertScroll>False</canVertScroll></control>)"))
                 .first());
         ASSERT_NE(view, nullptr);
         EXPECT_TRUE(view->IsClipArea());
         EXPECT_TRUE(view->CanVertScroll());
         // The mark is accepted both as an element and as an attribute, and each form is written
         // back the way it came. Here the attribute has to return and the element must not appear.
         EXPECT_STREQ(view->GetXmlNode().attribute("isClipArea").value(), "True");
         EXPECT_FALSE(view->GetXmlNode().child("isClipArea"));
       }},
      {"unknown dash reads solid",
       [&] {
         auto* border = qobject_cast<TFeskBorder*>(
             Load(QStringLiteral(R"(<control controlID="b" controlTypeID="Border" x="0" y="0" w="50" h="50" )"
                                 R"(zOrder="0"><dashMode>SdBogus</dashMode></control>)"))
                 .first());
         ASSERT_NE(border, nullptr);
         // A name that matches no dash style falls back to the solid one instead of failing the
         // load.
         EXPECT_EQ(border->DashMode(), TFeskStrokeDash::SdSolid);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.check();
  }
}

// The child map is a flat list of pairs, a type followed by a name, so an odd number of texts
// can't be split and raises an exception.
TEST_F(ContainerKindsTest, ChildMapPairsMustBeEven) {
  // A local object, so it is destroyed before the fixture's root group that it was given.
  TFeskCompositeComBase composite(root.get(), QStringLiteral("IconBar"), &worker, -1);
  composite.AfterConstruction();
  composite.SetChildComMap({});
  EXPECT_TRUE(composite.ChildMapList().isEmpty());
  // With an empty map no child is missing, so the answer is true.
  EXPECT_TRUE(composite.HasAllChildComs());
  try {
    composite.SetChildComMap({QStringLiteral("Button"), QStringLiteral("a"), QStringLiteral("Button")});
    FAIL() << "three texts were taken";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("TFeskCompositeComBase.SetChildComMap, params must be even."));
  }
  composite.SetChildComMap({QStringLiteral("Button"), QStringLiteral("a")});
  // The map alone creates nothing: the pair Button and a is still missing until CreateChildCom
  // makes it under that name.
  EXPECT_FALSE(composite.HasAllChildComs());
  TFeskComponent* made = composite.CreateChildCom(QStringLiteral("Button"), QStringLiteral("a"));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(composite.GetChildCom(QStringLiteral("a")), made);
  EXPECT_TRUE(composite.HasAllChildComs());
}

// All buttons are stored at (0, 0), so the places found afterwards come from the bar's layout
// alone.
TEST_F(ContainerKindsTest, IconBarSpreadsItsStoredButtonsOverEqualSlots) {
  QString buttons;
  // IDs and aliases count from 1 and the z-order from 0: the first arg fills both uses of %1 and
  // the second fills %2.
  for (int i = 1; i <= 4; ++i)
    buttons += QStringLiteral(R"(<control controlID="b%1" controlTypeID="IconButtonCommon" x="0" y="0" w="40" )"
                              R"(h="40" zOrder="%2" alias="btn%1"/>)")
                   .arg(i)
                   .arg(i - 1);
  auto* bar = qobject_cast<TFeskIconbar*>(
      Load(QStringLiteral(R"(<control controlID="i" controlTypeID="IconBar" x="0" y="0" w="320" h="56" zOrder="0">)"
                          R"(<groupChildrenDescriptors>%1</groupChildrenDescriptors></control>)")
               .arg(buttons))
          .first());
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(bar->Items().size(), 4);
  QList<QPointF> places;
  for (TFeskComponent* button : bar->Items()) places << button->Position();
  // Without a margin a slot is 320 / 4 = 80 wide, so a 40 wide button starts (80 - 40) / 2 = 20
  // into it, giving 20, 100, 180 and 260. Vertically it is (56 - 40) / 2 = 8.
  EXPECT_EQ(places, (QList<QPointF>{{20, 8}, {100, 8}, {180, 8}, {260, 8}}));

  // A margin the panel gives is laid out and kept.
  TRange margin(20, 0, 1000, 10);
  bar->SetHoriMargin(&margin);
  EXPECT_EQ(bar->Items().first()->GetX(), 35);  // slots of (320 - 40) / 4 = 70 from 20: (70 - 40) / 2 + 20
  EXPECT_STREQ(bar->GetXmlNode().child("horiMargin").child_value(), "20");
  auto* again = qobject_cast<TFeskIconbar*>(Load(QString::fromStdString(Written(bar))).first());
  // The margin survives writing and reading, so the loaded bar can be laid out the same way.
  EXPECT_EQ(again->HoriMargin()->Value, 20);
}

// With thickness 4 the line runs 2 pixels inside the edge and covers 2 to each side, that is
// columns 0 to 3 on the left. Column 4 is already background, and the last column, 39, is covered
// from the right.
TEST_F(ContainerKindsTest, BorderStrokesItsRectangleInsetByHalfItsThickness) {
  auto* border = New<TFeskBorder>(QStringLiteral("Border"));
  border->SetSize(QSizeF(40, 30));
  border->SetBorderVisible(true);
  border->SetBorderColor(0xFF000000u);
  border->SetThickness(4);
  const QImage image = PaintAlone(*border);
  EXPECT_EQ(image.pixel(0, 15), 0xFF000000u);
  EXPECT_EQ(image.pixel(3, 15), 0xFF000000u);
  EXPECT_EQ(image.pixel(4, 15), 0xFFFFFFFFu);
  EXPECT_EQ(image.pixel(39, 15), 0xFF000000u);
  border->SetBorderVisible(false);
  EXPECT_EQ(PaintAlone(*border).pixel(0, 15), 0xFFFFFFFFu);
}

TEST_F(ContainerKindsTest, APanelHiddenWithoutRecursionHidesOnlyItsBorderLayer) {
  auto* panel = New<TFeskPanel>(QStringLiteral("Panel"));
  ASSERT_NE(panel->BorderLayer(), nullptr);
  TFeskComponent* button = panel->CreateNewCom(QStringLiteral("Button"), QPointF(5, 5), false, QString());
  // Has to come before SetIsShow, since it decides whether hiding the panel reaches the children
  // as well.
  panel->SetIsRecursionSetChildIsShow(false);
  panel->SetIsShow(false);
  EXPECT_FALSE(panel->BorderLayer()->IsShow());
  EXPECT_TRUE(button->IsShow());
}

// Items run from bottom to top. A new panel has its border layer first; ending the edit moves it
// last, where its z-order is 1 because the two items are numbered 0 and 1.
TEST_F(ContainerKindsTest, EditingSendsTheBorderLayerBackAndLeavingBringsItToTheTop) {
  auto* panel = New<TFeskPanel>(QStringLiteral("Panel"));
  TFeskComponent* border = panel->BorderLayer();
  TFeskComponent* button = panel->CreateNewCom(QStringLiteral("Button"), QPointF(5, 5), false, QString());
  ASSERT_EQ(panel->Items(), (TFeskComList{border, button}));
  panel->SetIsEditing(true);
  EXPECT_EQ(panel->Items().first(), border);
  panel->SetIsEditing(false);
  EXPECT_EQ(panel->Items().last(), border);
  EXPECT_EQ(border->ZOrder(), 1);
}

TEST_F(ContainerKindsTest, AnEmptySelectedPanelPromptsInTheColourThatReads) {
  // The thresholds keep the backgrounds out of the count: white has lightness 255 and isn't dark,
  // 0x202020 has 32 and isn't light. What is counted is therefore the prompt's text.
  const auto dark = [](QColor c) { return c.lightness() < 60; };
  const auto light = [](QColor c) { return c.lightness() > 200; };
  // The prompt needs showTip on and preview off; the last two rows each break one of these
  // conditions.
  struct Case {
    TAlphaColor color;
    bool showTip;
    bool preview;
    std::function<bool(QColor)> text;
    bool expectText;
  };
  const Case cases[] = {
      {0xFFFFFFFFu, true, false, dark, true},
      {0xFF202020u, true, false, light, true},
      {0xFFFFFFFFu, false, false, dark, false},
      {0xFFFFFFFFu, true, true, dark, false},
  };
  for (const Case& c : cases) {
    auto* panel = New<TFeskPanel>(QStringLiteral("Panel"));
    panel->SetSize(QSizeF(200, 100));
    // A visible border could add dark or light pixels of its own and be counted as text.
    panel->SetBorderVisible(false);
    panel->SetColor(c.color);
    panel->SetIsShowTip(c.showTip);
    root->SelNone(false);
    root->AddComToSelItems(panel);
    if (c.preview) panel->SetIsPreview(true);
    const QImage image = PaintAlone(*panel, c.color);
    // More than 20 matching pixels count as text, so the check doesn't depend on the exact glyphs
    // drawn.
    EXPECT_EQ(CountPixels(image, c.text) > 20, c.expectText) << std::hex << c.color << c.showTip << c.preview;
    // Nothing shows once something else is selected.
    root->SelNone(false);
    EXPECT_EQ(CountPixels(PaintAlone(*panel, c.color), c.text), 0);
  }
}

}  // namespace
}  // namespace tavlo::test
