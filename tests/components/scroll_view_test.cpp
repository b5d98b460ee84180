/*
 * Checks how a scroll view keeps its content panel and border layer in step with its own size and
 * with the children on the panel. The tests move a child first and then call doChildComMoved by
 * hand, as that call is what shifts or grows the content. Switching to preview adds a scroll layer
 * that moves the content panel, and leaving preview removes the layer and puts the panel back at
 * the origin. Two further cases are a view loaded without its inner parts and a view deleted while
 * its content is being edited.
 */
#include <gtest/gtest.h>

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QTest>

#include "components/basic/basic_kinds.h"
#include "components/containers/scroll_layer.h"
#include "components/containers/scroll_view.h"
#include "page_kinds_test_support.h"
#include "toolkit/form_ui_manager.h"

namespace tavlo::test {
namespace {

class ScrollViewTest : public PageKindsTest {
 protected:
  ScrollViewTest() { RegisterBasicKinds(FeskFactory()); }

  // The platform goes to the worker before the view is created. The tests expect sideways
  // scrolling with MtWeb and none with MtMobile.
  TFeskScrollView* NewView(TFeskPlatform platform = TFeskPlatform::MtWeb) {
    worker.platform = platform;
    auto* view = qobject_cast<TFeskScrollView*>(
        root->CreateNewCom(QStringLiteral("ScrollView"), QPointF(10, 10), false, QString()));
    view->SetSize(QSizeF(200, 300));
    return view;
  }
  // The position is set once more after creation, so the tests can count on the exact point. The
  // content panel is not told of the new child here; a test that needs the content to grow calls
  // doChildComMoved itself.
  static TFeskComponent* AddButton(TFeskScrollView* view, QPointF at) {
    TFeskComponent* button = view->ContentPanelCom()->CreateNewCom(QStringLiteral("Button"), at, false, QString());
    button->SetPosition(at);
    return button;
  }
};

TEST_F(ScrollViewTest, ANewViewHasItsContentPanelAndBorderLayerInOrder) {
  TFeskScrollView* view = NewView();
  ASSERT_EQ(view->Items().size(), 2);
  EXPECT_EQ(view->Items()[0]->Alias(), QStringLiteral("contentPanel"));
  EXPECT_EQ(view->Items()[1]->Alias(), QStringLiteral("borderLayer"));
  EXPECT_EQ(view->ContentPanelCom()->Size(), view->Size());
  EXPECT_EQ(view->BorderLayer()->Size(), view->Size());
  // The border layer comes after the content and covers the whole view, so if it took hits the
  // content below it could not be reached with the mouse.
  EXPECT_FALSE(view->BorderLayer()->HitTest());
  EXPECT_EQ(view->GetContentPanel(), view->ContentPanelCom());
  EXPECT_TRUE(view->ContentPanelCom()->IsIgnoreParentGroupEdit());
}

TEST_F(ScrollViewTest, AChildLeftOrAboveTheContentShiftsTheContentAsScrollingAllows) {
  struct Case {
    TFeskPlatform platform;
    QPointF moveTo;
    QPointF expectedChild;
    QPointF expectedOther;
    QPointF expectedContent;
  };
  const Case cases[] = {
      // Horizontal scrolling: every child right by 30, the content left by 30.
      {TFeskPlatform::MtWeb, {-30, 40}, {0, 40}, {80, 100}, {-30, 0}},
      // Without it only the negative top is made up.
      {TFeskPlatform::MtMobile, {-30, -20}, {-30, 0}, {50, 120}, {0, -20}},
  };
  // In the first case the child at x = -30 is brought to 0, so the other one goes from 50 to 50 +
  // 30 = 80 while the content moves to -30. In the second, 20 is made up in height alone: the
  // other child goes from 100 to 120, the content to -20, and the child's x stays at -30.
  for (const Case& c : cases) {
    TFeskScrollView* view = NewView(c.platform);
    TFeskScrollViewPanelContent* content = view->ContentPanelCom();
    TFeskComponent* moved = AddButton(view, QPointF(10, 10));
    TFeskComponent* other = AddButton(view, QPointF(50, 100));
    // The shift of the children and that of the content must cancel out, so a child that was not
    // dragged stays where the user sees it: 80 - 30 = 50.
    const QPointF onScreen = other->mapToScene(QPointF(0, 0));
    moved->SetPosition(c.moveTo);
    content->doChildComMoved(moved);
    EXPECT_EQ(moved->Position(), c.expectedChild);
    EXPECT_EQ(other->Position(), c.expectedOther);
    EXPECT_EQ(content->Position(), c.expectedContent);
    EXPECT_EQ(other->mapToScene(QPointF(0, 0)), onScreen);
    EXPECT_GE(worker.CountOf(QStringLiteral("RefreshScrollViewController")), 1);
  }
}

TEST_F(ScrollViewTest, TheContentGrowsToItsChildrenAndNeverShrinksHere) {
  TFeskScrollView* view = NewView();
  TFeskScrollViewPanelContent* content = view->ContentPanelCom();
  TFeskComponent* button = AddButton(view, QPointF(10, 10));
  button->SetPosition(QPointF(150, 400));
  content->doChildComMoved(button);
  // The width grows only if the button reaches past the view's 200, while the height must grow,
  // since the button starts at 400 in a view 300 high.
  const QSizeF grown(std::max<qreal>(200, 150 + button->Width()), 400 + button->Height());
  EXPECT_EQ(content->Size(), grown);
  // The button now fits well inside the old bounds, yet the grown size has to stay.
  button->SetPosition(QPointF(10, 10));
  content->doChildComMoved(button);
  EXPECT_EQ(content->Size(), grown);
  EXPECT_EQ(content->OldBoundBeforeEdit(), QRectF(QPointF(0, 0), content->Size()));
}

TEST_F(ScrollViewTest, AnEmptyContentTakesTheViewsSizeAndAFullOneKeepsNoGap) {
  TFeskScrollView* view = NewView();
  // An empty content follows the view both ways, here smaller than its first 200 x 300 and then
  // larger.
  view->SetSize(QSizeF(120, 90));
  EXPECT_EQ(view->ContentPanelCom()->Size(), QSizeF(120, 90));
  view->SetSize(QSizeF(260, 310));
  EXPECT_EQ(view->ContentPanelCom()->Size(), QSizeF(260, 310));

  // Content 600 high scrolled to its end: the view growing pulls it back.
  TFeskComponent* button = AddButton(view, QPointF(0, 0));
  button->SetPosition(QPointF(0, 580));
  view->ContentPanelCom()->doChildComMoved(button);
  // At -300 a content 600 high shows its last 300, which would leave a gap of 100 in a view 400
  // high. It has to move to 400 - 600 = -200, where its bottom meets the bottom of the view.
  view->ContentPanelCom()->SetPosition(QPointF(0, -300));
  view->SetSize(QSizeF(260, 400));
  EXPECT_EQ(view->ContentPanelCom()->GetY(), 400 - view->ContentPanelCom()->Height());
}

TEST_F(ScrollViewTest, TheBorderLayerDrawsTheViewsFrameInItsColour) {
  TFeskScrollView* view = NewView();
  TFeskComponent* border = view->BorderLayer();
  QImage image(border->Size().toSize(), QImage::Format_ARGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  QStyleOptionGraphicsItem option;
  border->paint(&painter, &option, nullptr);
  painter.end();
  // The pixels are taken from the left edge, the top edge and the middle. The middle stays white
  // because the layer lies over the content and must draw a frame without filling it.
  EXPECT_EQ(image.pixel(0, 150), 0xFF666666u);
  EXPECT_EQ(image.pixel(100, 0), 0xFF666666u);
  EXPECT_EQ(image.pixel(100, 150), 0xFFFFFFFFu);
}

TEST_F(ScrollViewTest, PreviewBuildsAScrollLayerAndLeavingItReturnsTheContent) {
  TFeskScrollView* view = NewView(TFeskPlatform::MtMobile);
  TFeskComponent* button = AddButton(view, QPointF(0, 0));
  button->SetPosition(QPointF(0, 900));
  view->ContentPanelCom()->doChildComMoved(button);
  // The worker's flag is set before the view's own, and the content was grown earlier, so the
  // layer can take its maximum from the final size.
  worker.isPreview = true;
  view->SetIsPreview(true);
  TScrollLay* layer = view->ScrollLayer();
  ASSERT_NE(layer, nullptr);
  EXPECT_TRUE(layer->IsMobilePlatform());
  EXPECT_FALSE(layer->IsLocked());
  EXPECT_EQ(layer->MaxValue(), view->ContentPanelCom()->Size());
  // The content reaches past 900 and the view shows 300 of it, so 250 is within reach and is not
  // cut.
  view->SetVertPosition(250);
  EXPECT_EQ(view->ContentPanelCom()->GetY(), -250);
  EXPECT_EQ(view->GetVertPosition(), 250);
  EXPECT_EQ(view->GetViewPortSize(), QSizeF(200, 300));
  // The view gives up its layer here, so the pointer taken above must not be used after this line.
  view->SetIsPreview(false);
  worker.isPreview = false;
  EXPECT_EQ(view->ScrollLayer(), nullptr);
  EXPECT_EQ(view->ContentPanelCom()->Position(), QPointF(0, 0));
}

TEST_F(ScrollViewTest, AViewLoadedWithoutItsPartsWorksAndWritesBackWhatItHad) {
  TFeskComList created;
  // The control is written without any child descriptors, so no content panel is created for it.
  root->CreateComItemsByXMLStr(
      QStringLiteral(R"(<controls><control controlID="v" controlTypeID="ScrollView" x="0" y="0" w="50" h="60" )"
                     R"(zOrder="0"/></controls>)"),
      &created, QPointF(), TCreateComFromXMLZOrderMode::zmForceEqual, false);
  // value(0) gives a null pointer for an empty list, so a failed load ends at the assertion and
  // not with an index error.
  auto* view = qobject_cast<TFeskScrollView*>(created.value(0));
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->ContentPanelCom(), nullptr);
  // With no panel the view itself stands in for it, so callers still get a component.
  EXPECT_EQ(view->GetContentPanel(), view);
  view->SetSize(QSizeF(80, 90));
  view->SetBorderColor(0xFF112233u);
  // A child has no panel to go to, so null is returned and a caller has to allow for that.
  EXPECT_EQ(view->CreateNewContextCom(QStringLiteral("Button"), QPointF(), QString(), false), nullptr);
  worker.isPreview = true;
  view->SetIsPreview(true);
  view->SetVertPosition(10);
  view->SetIsPreview(false);
  worker.isPreview = false;
  // Resizing, colouring and previewing must not have added the absent parts to the written form.
  // pugixml gives an empty node for an absent child, so the check holds whether the element is
  // left out or has no children.
  EXPECT_FALSE(view->GetXmlNode().child("groupChildrenDescriptors").first_child());
}

TEST_F(ScrollViewTest, AViewDeletedWhileItsContentIsEditedLeavesNoWheelHook) {
  TFeskScrollView* view = NewView();
  TFormUIManager& manager = GetRootUI().GetManager();
  bool handled = false;
  // Editing the content and setting the stop flag by hand bring about the state that deleting the
  // view has to undo.
  view->ContentPanelCom()->SetIsEditing(true);
  manager.SetStopMainMouseWheel(true);
  delete view;
  EXPECT_FALSE(manager.StopMainMouseWheel());
  // A hook left behind would reach the freed view here.
  manager.ExecHookMouseWheel(Qt::NoModifier, -120, handled);
  EXPECT_FALSE(manager.StopMainMouseWheel());
}

}  // namespace
}  // namespace tavlo::test
