/*
 * Checks how groups behave on a live page: the root group itself, a pop-up that switches between
 * marker and open area, a painted panel and a container that fills itself. The fixture registers
 * the two extra kinds before it builds a 375 x 667 root group, so both creation by type name and
 * reading from XML can make them. Tests then act on the page and look at item lists, geometry,
 * flags or pixels.
 */
#include <QImage>
#include <QPainter>

#include "components/base/fesk_invisual_interactive_com.h"
#include "components/base/fesk_panel_group_base.h"
#include "components/base/fesk_root_group.h"
#include "factory_test_support.h"
#include "foundation/errors.h"

namespace tavlo::test {
namespace {

// A container that makes one part when it is newly created.
class OnePartGroup : public TFeskCreateChildableGroup {
 public:
  using TFeskCreateChildableGroup::TFeskCreateChildableGroup;
  // Expected to run for a component made with CreateNewCom but not for one read from XML, whose
  // parts come from the stored page; the last test counts 1 item against 0.
  void doCreateNewComChildren() override { CreateNewCom(QStringLiteral("__group__"), QPointF(), false, QString()); }
};

class GroupVariantsTest : public KindsTest {
 protected:
  void SetUp() override {
    KindsTest::SetUp();
    FeskFactory().RegisterKind<TFeskInvisualInteractiveCom>(QStringLiteral("PopupPanel"));
    FeskFactory().RegisterKind<OnePartGroup>(QStringLiteral("StackPanel"));
    page = std::make_unique<TFeskRootGroup>(nullptr, &worker);
    page->AfterConstruction();
    page->SetSize(QSizeF(375, 667));
    worker.activeGroup = page.get();
  }
  // The page goes first, while the worker it was constructed with and the rest of the base fixture
  // are still set up.
  void TearDown() override {
    page.reset();
    KindsTest::TearDown();
  }

  // Calls paint directly with no style option or widget, so only the control's own drawing is in
  // the image. The transparent fill lets a test read alpha 0 as "nothing was painted here".
  static QImage Painted(TControl* control) {
    QImage image(control->Size().toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    control->paint(&painter, nullptr, nullptr);
    return image;
  }

  std::unique_ptr<TFeskRootGroup> page;
};

TEST_F(GroupVariantsTest, ARootGroupIsEditedHasTheFixedIdentityAndItsCentre) {
  EXPECT_EQ(page->ID(), kRootGroupID);
  EXPECT_TRUE(page->IsEditing());
  EXPECT_TRUE(page->IsRootGroup());
  EXPECT_EQ(page->GetDisplayName(), QStringLiteral("Root"));
  EXPECT_EQ(page->CenterPoint(), QPointF(187.5, 333.5));
  EXPECT_EQ(page->RootGroup(), page.get());
  // Without a page layer the constructor must throw; FAIL is reached only when it returns
  // normally.
  try {
    TFeskRootGroup none(nullptr, nullptr);
    FAIL() << "a root group without page layer was made";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("UnKnown Error."));
  }

  int finished = 0;
  // The comparison adds 1 only when the callback receives this very root, so the total checks both
  // the call and its argument.
  page->SetOnBeforeStopPreviewAllFinished([&](TFeskRootGroup* r) { finished += r == page.get(); });
  page->DoBeforeStopPreviewAllFinished();
  EXPECT_EQ(finished, 1);

  EXPECT_EQ(qAlpha(Painted(page.get()).pixel(10, 10)), 0);
  page->SetColor(0xFF00FF00u);
  page->SetIsApplyColor(true);
  EXPECT_EQ(Painted(page.get()).pixel(10, 10), 0xFF00FF00u);
}

TEST_F(GroupVariantsTest, UnLockAllComsUnlocksEveryEditableComponentInNestedGroups) {
  EXPECT_TRUE(page->UnLockAllComs().isEmpty());

  TFeskComponent* a = AddCom(page.get());
  TFeskGroup* outer = AddGroup(page.get());
  TFeskComponent* b = AddCom(outer);
  TFeskGroup* inner = AddGroup(outer);
  TFeskComponent* c = AddCom(inner);
  TFeskComponent* fixed = AddCom(inner);
  // A component that cannot be edited must stay locked and be missing from the returned list, even
  // though it is locked like the others below.
  fixed->SetCanEdited(false);
  for (TFeskComponent* com : {a, b, c, fixed, static_cast<TFeskComponent*>(inner)}) com->SetIsLocked(true, false);
  EXPECT_FALSE(a->HitTest());

  const QList<TFeskComponent*> unlocked = page->UnLockAllComs();
  // Parents come before their children, depth first. The outer group was never locked, so it is
  // not listed, yet the search still goes through it to b, inner and c.
  EXPECT_EQ(unlocked, QList<TFeskComponent*>({a, b, inner, c}));
  for (TFeskComponent* com : unlocked) EXPECT_FALSE(com->Locked());
  EXPECT_TRUE(fixed->Locked());
  EXPECT_TRUE(a->HitTest());
}

TEST_F(GroupVariantsTest, APopUpMarkerOpensToItsAreaAndClosesBackToItsBounds) {
  pugi::xml_document doc;
  const QByteArray text =
      "<s><control controlID=\"P\" controlTypeID=\"PopupPanel\" x=\"10\" y=\"20\" w=\"300\" h=\"200\" zOrder=\"0\">"
      "<groupChildrenDescriptors>"
      "<control controlID=\"IN\" controlTypeID=\"Button\" x=\"5\" y=\"5\" w=\"40\" h=\"20\" zOrder=\"0\"/>"
      "</groupChildrenDescriptors></control>"
      "<control controlID=\"L\" controlTypeID=\"__group__\" x=\"0\" y=\"0\" w=\"9\" h=\"9\" zOrder=\"1\">"
      "<locked>True</locked></control></s>";
  ASSERT_TRUE(doc.load_buffer(text.constData(), static_cast<size_t>(text.size())));
  page->CreateComItemsByXMLNode(doc.document_element(), nullptr, QPointF(), TCreateComFromXMLZOrderMode::zmForceEqual,
                                false);
  auto* popup = qobject_cast<TFeskInvisualInteractiveCom*>(page->GetComByID(QStringLiteral("P"), false));
  ASSERT_NE(popup, nullptr);
  TFeskComponent* child = popup->Items().value(0);
  ASSERT_NE(child, nullptr);
  TFeskComponent* locked = page->GetComByID(QStringLiteral("L"), false);
  ASSERT_TRUE(locked->Locked());
  // Loaded closed, on top of its siblings.
  EXPECT_EQ(popup->Size(), QSizeF(46, 46));
  EXPECT_FALSE(child->Visible());
  // The pop-up is stored with zOrder 0 and its sibling with 1, yet it must end up last in the
  // list.
  EXPECT_EQ(page->Items().last(), popup);
  // The stored position 10, 20 with the marker's 46 x 46 in place of the stored 300 x 200.
  const QRectF marker(10, 20, 46, 46);

  popup->SetIsEditing(true);
  EXPECT_TRUE(popup->IsOpened());
  EXPECT_EQ(QRectF(popup->Position(), popup->Size()), QRectF(0, 0, 375, 667));
  EXPECT_TRUE(child->Visible());
  // Selected on purpose, so that closing has a selection to drop.
  popup->AddComToSelItems(child);
  popup->Open();  // a second open keeps the marker's place
  // Turns hit testing on for a locked sibling; closing the pop-up must switch it off again.
  locked->SetHitTest(true);

  popup->SetIsEditing(false);
  EXPECT_FALSE(popup->IsOpened());
  EXPECT_EQ(QRectF(popup->Position(), popup->Size()), marker);
  EXPECT_FALSE(child->Visible());
  EXPECT_FALSE(child->IsSelected());
  EXPECT_FALSE(locked->HitTest());

  // A new one from the library starts as the marker too.
  TFeskComponent* fresh = page->CreateNewCom(QStringLiteral("PopupPanel"), QPointF(100, 100), false, QString());
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->Size(), QSizeF(46, 46));
}

TEST_F(GroupVariantsTest, APanelPaintsItsRoundedBackgroundUnlessTransparent) {
  auto* panel = new TFeskPanelGroupBase(page.get(), QStringLiteral("Panel"), &worker, -1);
  panel->AfterConstruction();
  EXPECT_EQ(panel->Size(), QSizeF(300, 300));
  EXPECT_TRUE(panel->ClipChildren());
  EXPECT_TRUE(panel->IsAllowEmpty());
  EXPECT_EQ(panel->ChildrenCoordinateMode(), TGroupChildCoordinateMode::cmRelative);

  panel->SetColor(0);
  const QImage clear = Painted(panel);
  EXPECT_EQ(clear, [&] {
    QImage empty(clear.size(), clear.format());
    empty.fill(Qt::transparent);
    return empty;
  }());

  panel->SetColor(0xFF0000FFu);
  panel->SetRadius(8);
  const QImage filled = Painted(panel);
  // With radius 8 the middle and the middle of the top edge are filled, while two opposite corner
  // pixels stay clear.
  EXPECT_EQ(filled.pixel(150, 150), 0xFF0000FFu);
  EXPECT_EQ(qAlpha(filled.pixel(0, 0)), 0);
  EXPECT_EQ(qAlpha(filled.pixel(299, 299)), 0);
  EXPECT_EQ(filled.pixel(150, 0), 0xFF0000FFu);
}

TEST_F(GroupVariantsTest, ANewContainerMakesItsPartsThroughItsHook) {
  auto* container = qobject_cast<TFeskGroup*>(
      page->CreateNewCom(QStringLiteral("StackPanel"), QPointF(), false, QString()));
  ASSERT_NE(container, nullptr);
  EXPECT_EQ(container->Items().size(), 1);
  // Read from a page it makes none.
  page->CreateComItemsByXMLStr(
      QStringLiteral("<s><control controlID=\"S\" controlTypeID=\"StackPanel\" zOrder=\"0\"/></s>"), nullptr,
      QPointF(), TCreateComFromXMLZOrderMode::zmForceEqual, false);
  auto* loaded = qobject_cast<TFeskGroup*>(page->GetComByID(QStringLiteral("S"), false));
  ASSERT_NE(loaded, nullptr);
  EXPECT_TRUE(loaded->Items().isEmpty());
}

}  // namespace
}  // namespace tavlo::test
