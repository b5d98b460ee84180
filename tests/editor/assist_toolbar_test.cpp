// The assist toolbar over the real page editor: shown for one component whose
// kind offers quick actions, placed beside it as the page scrolls, its items
// used through presses on the bar.

#include <gtest/gtest.h>

#include <QApplication>
#include <QGraphicsView>
#include <QMouseEvent>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <stdexcept>

#include "components/basic/image_kind.h"
#include "core/assist_toolbar_com.h"
#include "core/undo_manager.h"
#include "editor/overlays/assist_toolbar.h"
#include "editor/page_work_scroll_area.h"
#include "page_load_test_support.h"
#include "properties/combo_color_box.h"
#include "toolkit/edit_combo_box.h"
#include "toolkit/speed_button.h"

namespace tavlo::test {
namespace {

using K = TFeskComAssistActionKind;

// A group kind offering a list of its children and a colour; it records what
// the bar asks of it and may raise from its play action.
class ListColorGroup : public TFeskGroup, public IAssistToolbarCom {
 public:
  using TFeskGroup::TFeskGroup;
  TFeskComAssistActionKinds GetKinds() override { return kinds; }
  void GetValue(TFeskComAssistActionKind Kind, QVariant& Value) override {
    Value = Kind == K::asList ? QVariant(shownIndex) : QVariant(static_cast<qlonglong>(color));
  }
  void SetValue(TFeskComAssistActionKind Kind, const QVariant& Value) override {
    if (Kind == K::asPlay) throw std::runtime_error("play failed");
    calls << qMakePair(Kind, Value);
  }
  TFeskComAssistActionKinds kinds{K::asList, K::asColor, K::asPlay};
  int shownIndex = 1;
  TAlphaColor color = 0xFF112233;
  QList<QPair<TFeskComAssistActionKind, QVariant>> calls;
};

class AssistToolbarTest : public PageEditorTest {
 protected:
  void SetUp() override {
    PageEditorTest::SetUp();
    // Two images and a shape, on a page wider and higher than the 800 x 600 area.
    page = AddPage(QStringLiteral("P1"),
                   QStringLiteral(R"(<control controlID="i" controlTypeID="Image" x="200" y="200" w="120" h="80" zOrder="0"/>)"
                                  R"(<control controlID="j" controlTypeID="Image" x="400" y="200" w="120" h="80" zOrder="1"/>)") +
                       ShapeXml(QStringLiteral("s"), 2, 600, 400),
                   QSize(3000, 3000));
    ASSERT_TRUE(worker.LoadPage(page, false, true));
    // As the main window shows it.
    worker.setVisible(true);
    worker.SetScaleValue(1);
    QImage picture(40, 20, QImage::Format_ARGB32);
    picture.fill(Qt::darkCyan);
    Image("i")->SetNewBitmap(picture, QStringLiteral(".png"));
    Image("i")->SetSize(QSizeF(120, 80));
    worker.GetUndoManager()->CurrentPage()->Clear();
  }

  TFeskImage* Image(const char* id) {
    return qobject_cast<TFeskImage*>(Root()->GetComByID(QString::fromLatin1(id), false));
  }
  QGraphicsView* View() { return harness.ScrollArea().View(); }
  QPoint OnView(const QGraphicsItem* item, QPointF local) { return View()->mapFromScene(item->mapToScene(local)); }
  // A hover, then a click, as a hand does it.
  void ClickOn(TFeskComponent* com, Qt::KeyboardModifiers shift = Qt::NoModifier) {
    const QPoint at = OnView(com, QPointF(10, 10));
    QMouseEvent hover(QEvent::MouseMove, QPointF(at), QPointF(View()->viewport()->mapToGlobal(at)), Qt::NoButton,
                      Qt::NoButton, shift);
    QApplication::sendEvent(View()->viewport(), &hover);
    QTest::mouseClick(View()->viewport(), Qt::LeftButton, shift, at);
  }
  TAssistToolbar* Bar() { return worker.AssistToolbar(); }
  // The shown items, left to right.
  QList<TFeskComAssistActionKind> ShownKinds() {
    QList<QPair<int, TFeskComAssistActionKind>> shown;
    for (const TFeskComAssistItem& item : TFeskComAssistConfig::Instance().Items()) {
      QWidget* control = Bar()->ItemControl(item.Kind);
      if (control != nullptr && control->isVisibleTo(Bar())) shown << qMakePair(control->x(), item.Kind);
    }
    std::sort(shown.begin(), shown.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<TFeskComAssistActionKind> kinds;
    for (const auto& entry : shown) kinds << entry.second;
    return kinds;
  }
  // Where the bar stands, in the coordinates of the view's viewport.
  QPoint BarPos() { return Bar()->mapTo(View()->viewport(), QPoint(0, 0)); }
  // The component's rectangle in the viewport.
  QRect OnViewRect(TFeskComponent* com) {
    const QRectF onScene = com->mapRectToScene(com->LocalRect());
    return QRect(View()->mapFromScene(onScene.topLeft()), QSize(qRound(onScene.width()), qRound(onScene.height())));
  }
  // Moves the component so that its top lies `below` pixels under the visible top.
  void PlaceBelowVisibleTop(TFeskComponent* com, int below) {
    const qreal top = com->mapRectToScene(com->LocalRect()).top();
    com->SetY(com->GetY() + static_cast<float>(worker.ScrollAreaAbsoluteRect().top() + below - top));
  }

  TFeskPage* page = nullptr;
};

TEST_F(AssistToolbarTest, OneImageWithAPictureShowsItsSixButtonsInOrderAndTwoSelectedHideTheBar) {
  ASSERT_NE(Bar(), nullptr);
  EXPECT_FALSE(Bar()->isVisible());
  ClickOn(Image("i"));
  ASSERT_TRUE(Bar()->isVisible());
  EXPECT_EQ(Bar()->parentWidget(), View()->viewport());
  EXPECT_EQ(ShownKinds(), (QList<K>{K::asCrop, K::asBreak, K::asImg, K::asRotation, K::asVFlip, K::asHFlip}));
  // Six 18-pixel buttons from x 2: the bar is the last one's right edge + 2 wide.
  EXPECT_EQ(Bar()->height(), 22);
  EXPECT_EQ(Bar()->width(), 2 + 6 * 18 + 2);
  EXPECT_EQ(Bar()->ItemControl(K::asRotation)->toolTip(), QStringLiteral("Rotate"));

  // An image without a picture offers the import alone.
  ClickOn(Image("j"));
  EXPECT_EQ(ShownKinds(), (QList<K>{K::asImg}));
  EXPECT_EQ(Bar()->width(), 2 + 18 + 2);

  ClickOn(Image("i"), Qt::ShiftModifier);
  EXPECT_EQ(worker.GetActiveGroup()->SelItems().size(), 2);
  EXPECT_FALSE(Bar()->isVisible());
  // A shape offers nothing.
  ClickOn(Root()->GetComByID(QStringLiteral("s"), false));
  EXPECT_FALSE(Bar()->isVisible());
}

TEST_F(AssistToolbarTest, TheBarGoesAboveInsideOrBelowTheComponentByTheRoomAboveIt) {
  struct Case {
    int below;   // the component's top under the visible top
    float height;
    int expectedOffset;  // of the bar's top from the component's top
  };
  const Case cases[] = {
      {30, 80, -4 - 22},  // 30 >= 22 + 4: above
      {20, 44, 4},        // too little room, at least 2 x 22 high: inside the top edge
      {20, 43, 43 + 4},   // lower: below it
  };
  TFeskImage* image = Image("i");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.below);
    image->SetHeight(c.height);
    PlaceBelowVisibleTop(image, c.below);
    ClickOn(image);
    ASSERT_TRUE(Bar()->isVisible());
    const QRect r = OnViewRect(image);
    EXPECT_EQ(BarPos(), QPoint(r.left(), r.top() + c.expectedOffset));
  }
}

TEST_F(AssistToolbarTest, ScrollingOutHidesTheBarScrollingBackShowsItAndALeftCutAlignsItsRightEdge) {
  TFeskImage* image = Image("i");
  ClickOn(image);
  ASSERT_TRUE(Bar()->isVisible());
  TFeskPageWorkScrollArea& area = harness.ScrollArea();
  ASSERT_TRUE(area.HasVertScroll());
  ASSERT_TRUE(area.HasHoriScroll());

  area.VertScrollBar()->SetValue(1000);
  EXPECT_FALSE(Bar()->isVisible());
  area.VertScrollBar()->SetValue(0);
  ASSERT_TRUE(Bar()->isVisible());
  EXPECT_EQ(BarPos().x(), OnViewRect(image).left());

  // The image's left edge 30 pixels out of view on the left.
  const qreal outBy = image->mapRectToScene(image->LocalRect()).left() - worker.ScrollAreaAbsoluteRect().left() + 30;
  area.HoriScrollBar()->SetValue(area.HoriScrollBar()->Value() + outBy);
  ASSERT_TRUE(Bar()->isVisible());
  const QRect r = OnViewRect(image);
  EXPECT_EQ(BarPos().x() + Bar()->width(), r.left() + r.width());
}

TEST_F(AssistToolbarTest, FourRotationsFromTheBarComeBackToZeroInFourUndoSteps) {
  TFeskImage* image = Image("i");
  ClickOn(image);
  const std::string before = (worker.SavePageComsData(false), StoredControls(page));
  auto* rotate = qobject_cast<TLSSpeedButton*>(Bar()->ItemControl(K::asRotation));
  ASSERT_NE(rotate, nullptr);
  QList<int> angles;
  for (int i = 0; i < 4; ++i) {
    QTest::mouseClick(rotate, Qt::LeftButton, Qt::NoModifier, QPoint(9, 9));
    angles << static_cast<int>(image->RotationAngle());
    EXPECT_TRUE(rotate->isEnabled());
  }
  EXPECT_EQ(angles, (QList<int>{1, 2, 3, 0}));
  EXPECT_EQ(worker.GetUndoManager()->CurrentPage()->Count(), 4);
  for (int i = 0; i < 4; ++i) worker.GetUndoManager()->Undo();
  worker.SavePageComsData(false);
  EXPECT_EQ(StoredControls(page), before);
}

TEST_F(AssistToolbarTest, AListKindShowsItsChildrenByAliasOrCaptionAndHandsBackTheChosenIndexAndColour) {
  auto* group = new ListColorGroup(Root(), QStringLiteral("__group__"), &worker, -1);
  group->AfterConstruction();
  group->ResetID(QStringLiteral("g"));
  group->SetPosition(QPointF(100, 400));
  group->SetSize(QSizeF(300, 100));
  const char* aliases[] = {"First", "", "Third"};
  for (int i = 0; i < 3; ++i) {
    auto* child = new TFeskComponent(group, QStringLiteral("Shape"), &worker, -1);
    child->AfterConstruction();
    child->SetPosition(QPointF(i * 100, 0));
    child->SetSize(QSizeF(90, 90));
    child->SetAlias(QString::fromLatin1(aliases[i]));
    child->SetCaption(QStringLiteral("Caption %1").arg(i));
  }
  Root()->ResetComsZOrder();
  Root()->SelOneItem(group);
  worker.UpdateSelection(true);
  ASSERT_TRUE(Bar()->isVisible());
  EXPECT_EQ(ShownKinds(), (QList<K>{K::asList, K::asPlay, K::asColor}));
  EXPECT_EQ(Bar()->width(), 2 + 160 + 18 + 18 + 2);

  auto* combo = qobject_cast<TCustomEditComboBox*>(Bar()->ItemControl(K::asList));
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->Items(), (QStringList{"First", "Caption 1", "Third"}));
  EXPECT_EQ(combo->Text(), QStringLiteral("Caption 1"));
  EXPECT_EQ(combo->TargetCom(), group);

  // The list opens on a press on the read-only text; choosing the third entry hands back index 2.
  QTest::mouseClick(combo->Edit(), Qt::LeftButton);
  ASSERT_TRUE(combo->IsPopup());
  QListWidget* list = combo->List();
  list->doItemsLayout();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(list->item(2)).center());
  EXPECT_FALSE(combo->IsPopup());
  EXPECT_EQ(combo->Text(), QStringLiteral("Third"));
  ASSERT_EQ(group->calls.size(), 1);
  EXPECT_EQ(group->calls[0].first, K::asList);
  EXPECT_EQ(group->calls[0].second.toInt(), 2);

  auto* box = qobject_cast<TLsComboColorBox*>(Bar()->ItemControl(K::asColor));
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->Color(), 0xFF112233u);
  // A colour chosen in the box's drop-down.
  box->UpdateColor(nullptr, 0xFF445566, false, TNotifyChangeMode::cmChanged);
  ASSERT_EQ(group->calls.size(), 2);
  EXPECT_EQ(group->calls[1].first, K::asColor);
  EXPECT_EQ(static_cast<TAlphaColor>(group->calls[1].second.toLongLong()), 0xFF445566u);

  // A raising action leaves its button usable.
  auto* play = qobject_cast<TLSSpeedButton*>(Bar()->ItemControl(K::asPlay));
  ASSERT_NE(play, nullptr);
  EXPECT_THROW(play->OnClick(play), std::runtime_error);
  EXPECT_TRUE(play->isEnabled());

  // A kind that stops offering items hides the bar at the next refresh.
  group->kinds = {};
  worker.updateAssistToolbar();
  EXPECT_FALSE(Bar()->isVisible());
}

TEST(EditComboBoxTest, AnIndexOutsideTheListShowsAnEmptyTextAndRaisesNothing) {
  TCustomEditComboBox combo;
  combo.SetItemText(QStringLiteral("a,b,c"));
  EXPECT_EQ(combo.Items(), (QStringList{"a", "b", "c"}));
  for (int index : {1, 3, 7, -1}) {
    SCOPED_TRACE(index);
    EXPECT_NO_THROW(combo.SetItemIndex(index));
    EXPECT_EQ(combo.Text(), index == 1 ? QStringLiteral("b") : QString());
  }
}

}  // namespace
}  // namespace tavlo::test
