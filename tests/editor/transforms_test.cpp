// Converting components into a picture in the real page editor: the picture
// keeps the identifier, place, z-order, links and interactions as far as it
// can, and one undo step brings everything back byte for byte.

#include <gtest/gtest.h>

#include <QImage>
#include <memory>

#include "app/modal_recorder.h"
#include "components/basic/image_kind.h"
#include "components/web/web_kinds.h"
#include "core/interaction_model.h"
#include "core/page_links.h"
#include "core/undo_manager.h"
#include "editor/page_worker_transforms.h"
#include "page_load_test_support.h"
#include "toolkit/toolkit_types.h"

namespace tavlo::test {
namespace {

// Each test starts from one loaded page with a shape, a group of two shapes, another shape on top
// and a button, and with an empty undo history, so step counts start at 0.
class TransformsTest : public PageEditorTest {
 protected:
  static void SetUpTestSuite() {
    PageEditorTest::SetUpTestSuite();
    // The web kinds are registered on top of the base ones because conversions can create hot
    // spots and the page contains a button.
    RegisterWebKinds(FeskFactory());
  }
  void SetUp() override {
    PageEditorTest::SetUp();
    page = AddPage(QStringLiteral("P1"), ShapeXml(QStringLiteral("s"), 0, 40, 40) +
                                             GroupXml(QStringLiteral("g"), 1,
                                                      ShapeXml(QStringLiteral("g1"), 0, 10, 10) +
                                                          ShapeXml(QStringLiteral("g2"), 1, 150, 150)) +
                                             ShapeXml(QStringLiteral("top"), 2, 600, 40) +
                                             QStringLiteral(R"(<control controlID="btn" controlTypeID="Button" x="600" y="400" w="80" h="30" zOrder="3"/>)"));
    ASSERT_TRUE(worker.LoadPage(page, false, true));
    worker.GetUndoManager()->CurrentPage()->Clear();
  }
  TFeskComponent* Com(const char* id) { return Root()->GetComByID(QString::fromLatin1(id), false); }
  // The components are written into the page first, since the stored controls would otherwise lag
  // behind the live ones. The resulting string is what before and after states are compared by.
  std::string Saved() {
    worker.SavePageComsData(false);
    return StoredControls(page);
  }
  int Steps() { return worker.GetUndoManager()->CurrentPage()->Header(); }
  // The component's entry i, made when missing, with a click on the target running the commands.
  static void AddClick(TFeskComponent* com, int entry, const QString& target, const QStringList& commands) {
    TInteractiveEntries* entries = com->InteractiveEntries();
    while (entries->GetCount() <= entry) entries->Add(std::make_unique<TInteractiveEntry>());
    // Entry i shares link i's area, as the editor keeps them.
    for (int i = 0; i < entries->GetCount() && i < com->Links()->Count(); ++i)
      entries->Items(i)->Area().Assign(com->Links()->Items(i)->Area());
    // The commands are attached to an atClick target, the same event name that Commands searches
    // for.
    TInteractiveRecord record = entries->Items(entry)->CreateNewTarget(QStringLiteral("atClick"), target, true);
    for (const QString& name : commands) record.Target->Commands().AssignParam(name, QString(), QString(), 1);
  }
  // Collects the command names for one target over all entries in order. Entries without such a
  // target are skipped, so an empty list can mean either no target or no commands.
  static QStringList Commands(TFeskComponent* com, const QString& target) {
    QStringList names;
    for (int e = 0; e < com->InteractiveEntries()->GetCount(); ++e) {
      TInteractiveTarget* found = com->InteractiveEntries()->Items(e)->FindTarget(QStringLiteral("atClick"), target);
      if (found == nullptr) continue;
      for (const auto& command : found->Commands()) names << command->CmdName;
    }
    return names;
  }
  // Replaces all links. The area at index i leads to "page" plus i, so a test can tell from the
  // target page which link survived.
  static void SetLinks(TFeskComponent* com, const QList<QRectF>& areas) {
    while (com->Links()->Count() > 0) com->Links()->Delete(0);
    for (int i = 0; i < areas.size(); ++i) {
      TFeskLinkArea area;
      area.Coords = areas[i];
      com->AddLink(QStringLiteral("page%1").arg(i), &area);
    }
  }

  TFeskPage* page = nullptr;
};

TEST_F(TransformsTest, AShapeBecomesAPictureWithoutAQuestionAGroupAfterOneAndNoLeavesThePage) {
  const std::string before = Saved();
  {
    // The inner block ends the first recorder's life before the one that answers Yes is made.
    ModalRecorder modals(modal::mrNo);
    EXPECT_EQ(TransGroupToImage(&worker, Com("g")), nullptr);
    EXPECT_EQ(modals.shown.size(), 1);
  }
  // Refusing must leave the stored page identical and the history empty.
  EXPECT_EQ(Saved(), before);
  EXPECT_EQ(Steps(), 0);

  ModalRecorder modals(modal::mrYes);
  TFeskComponent* picture = TransGroupToImage(&worker, Com("s"));
  // Yes would have been answered, but the single shape must not ask at all, even though it goes
  // through the same function as the group.
  EXPECT_TRUE(modals.shown.isEmpty());
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->TypeID(), QStringLiteral("Image"));
  EXPECT_EQ(picture->ID(), QStringLiteral("s"));
  EXPECT_EQ(picture->Position(), QPointF(40, 40));
  EXPECT_EQ(Steps(), 1);
  // The new picture takes over the selection, as the only selected item.
  EXPECT_EQ(worker.GetActiveGroup()->SelItems(), TFeskComList{picture});
  worker.GetUndoManager()->Undo();
  EXPECT_EQ(Saved(), before);
}

// The picture has to be drawn in full although its source is hidden, and must then be hidden
// itself. Otherwise showing it later would reveal an empty image.
TEST_F(TransformsTest, AHiddenComponentGivesAFullPictureThatIsHiddenWithItsIdentifierAndZOrder) {
  Com("s")->SetIsShow(false);
  worker.GetUndoManager()->CurrentPage()->Clear();
  const int zOrder = Com("s")->ZOrder();
  auto* picture = qobject_cast<TFeskImage*>(TransComToImage(&worker, Com("s")));
  ASSERT_NE(picture, nullptr);
  EXPECT_FALSE(picture->IsShow());
  EXPECT_EQ(picture->ID(), QStringLiteral("s"));
  EXPECT_EQ(picture->ZOrder(), zOrder);
  EXPECT_LT(picture->ZOrder(), Com("top")->ZOrder());
  // The bitmap is built explicitly before it is read, as the hidden picture is not painted here.
  picture->BuildDrawingBitmap();
  const QImage drawn = picture->DrawingBmp();
  ASSERT_FALSE(drawn.isNull());
  EXPECT_EQ(drawn.size(), QSize(100, 60));
  // The middle of the 100 by 60 picture must not be transparent, which a drawing that honoured the
  // hidden state would leave it.
  EXPECT_GT(qAlpha(drawn.pixel(50, 30)), 0);
}

// A single link needs no group: the picture itself carries the link and the click commands of the
// matching entry.
TEST_F(TransformsTest, OneLinkGivesOneImageWithThatLinkAndItsEntryData) {
  TFeskComponent* shape = Com("s");
  SetLinks(shape, {QRectF(0, 0, 100, 60)});
  AddClick(shape, 0, QStringLiteral("top"), {QStringLiteral("Show")});
  TFeskComponent* picture = TransComToImage(&worker, shape);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->TypeID(), QStringLiteral("Image"));
  ASSERT_EQ(picture->Links()->Count(), 1);
  EXPECT_EQ(picture->Links()->Items(0)->TargetPageID(), QStringLiteral("page0"));
  EXPECT_EQ(Commands(picture, QStringLiteral("top")), QStringList{QStringLiteral("Show")});
}

// The empty second link is dropped, so links 0 and 2 become the two hot spots. Data must be
// matched by link index and not by hot spot order, or the second hot spot would wrongly receive
// "Hide" from entry 1.
TEST_F(TransformsTest, ThreeLinksOneEmptyGiveAGroupOfThePictureAndTwoHotSpots) {
  TFeskComponent* shape = Com("s");
  // The first link covers the component, as the editor keeps it.
  SetLinks(shape, {QRectF(0, 0, 100, 60), QRectF(0, 0, 0, 0), QRectF(QPointF(50, 20), QPointF(90, 50))});
  // Entries for the first two links only: the third link's hot spot gets empty data.
  AddClick(shape, 0, QStringLiteral("top"), {QStringLiteral("Show")});
  AddClick(shape, 1, QStringLiteral("top"), {QStringLiteral("Hide")});
  // The state is taken after the links and entries are in place, and the history is cleared, so
  // that the single undo below covers the conversion alone.
  const std::string before = Saved();
  worker.GetUndoManager()->CurrentPage()->Clear();
  auto* group = qobject_cast<TFeskGroup*>(TransComToImage(&worker, shape));
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->TypeID(), QStringLiteral("__group__"));
  EXPECT_EQ(group->ID(), QStringLiteral("s"));
  QStringList kinds;
  QList<QRectF> spots;
  for (TFeskComponent* child : group->Items()) {
    kinds << child->TypeID();
    if (child->TypeID() == QLatin1String("HotSpot")) spots << QRectF(child->Position(), child->Size());
  }
  EXPECT_EQ(kinds, (QStringList{"Image", "HotSpot", "HotSpot"}));
  // The third area runs from (50, 20) to (90, 50), which makes a hot spot of 40 by 30 at (50, 20).
  EXPECT_EQ(spots, (QList<QRectF>{QRectF(0, 0, 100, 60), QRectF(50, 20, 40, 30)}));
  EXPECT_EQ(Commands(group->Items().at(1), QStringLiteral("top")), QStringList{QStringLiteral("Show")});
  EXPECT_TRUE(Commands(group->Items().at(2), QStringLiteral("top")).isEmpty());
  // The second hot spot leads to page2, which confirms that it came from the third link.
  EXPECT_EQ(group->Items().at(2)->Links()->Items(0)->TargetPageID(), QStringLiteral("page2"));
  worker.GetUndoManager()->Undo();
  EXPECT_EQ(Saved(), before);
}

// Converting the group also edits other components that act on it. The button's "Set Text" on the
// group is removed and its "Show" stays, since the picture can still be shown.
TEST_F(TransformsTest, AButtonThatSetsTheGroupsTextAndShowsItKeepsTheShowAndUndoBringsTheSetTextBack) {
  AddClick(Com("btn"), 0, QStringLiteral("g"), {QStringLiteral("Set Text"), QStringLiteral("Show")});
  const std::string before = Saved();
  worker.GetUndoManager()->CurrentPage()->Clear();
  ModalRecorder modals(modal::mrYes);
  ASSERT_NE(TransGroupToImage(&worker, Com("g")), nullptr);
  EXPECT_EQ(Commands(Com("btn"), QStringLiteral("g")), QStringList{QStringLiteral("Show")});
  // The new picture and the change to the button share one step, so a single undo restores both.
  EXPECT_EQ(Steps(), 1);
  worker.GetUndoManager()->Undo();
  // The commands must also return in their first order.
  EXPECT_EQ(Commands(Com("btn"), QStringLiteral("g")), (QStringList{QStringLiteral("Set Text"), QStringLiteral("Show")}));
  EXPECT_EQ(Saved(), before);
}

}  // namespace
}  // namespace tavlo::test
