/*
 * Loads pages from stored control XML into a page editor and checks what the editor and the
 * document hold afterwards. AddPage writes the XML, LoadPage builds components under the root
 * group, and SavePageComsData writes them back into the same stored element. Failures are provoked
 * through a circle kind that replaces the usual one in the factory. Its write switch is static and
 * so shared by the whole program, which is why it is reset after each test. A failed load or save
 * must leave the stored XML as it was.
 */
#include <gtest/gtest.h>

#include <QPointer>
#include <QStringList>

#include "components/basic/shape_kinds.h"
#include "core/editor_messages.h"
#include "core/undo_manager.h"
#include "editor/page_work_scroll_area.h"
#include "foundation/errors.h"
#include "foundation/rounding.h"
#include "foundation/xml_utils.h"
#include "page_load_test_support.h"
#include "platform/message_bus.h"

namespace tavlo::test {
namespace {

// A circle that cannot be read when its element is marked "broken", and that
// cannot write itself while failWrite is set.
class TFaultyCircle : public TFeskCircle {
 public:
  using TFeskCircle::TFeskCircle;
  // Static, because the factory creates the circles and a test has to switch the failure on after
  // they are built.
  static inline bool failWrite = false;

  void XMLToProperty(pugi::xml_node ComNode) override {
    // The attribute converts to true when it exists, whatever its value, so broken="0" would throw
    // as well.
    if (ComNode.attribute("broken")) throw EOlvarError(QStringLiteral("unreadable circle"));
    TFeskCircle::XMLToProperty(ComNode);
  }
  void PropertyToXML(pugi::xml_node ComNode) override {
    if (failWrite) throw EOlvarError(QStringLiteral("the circle cannot write itself"));
    TFeskCircle::PropertyToXML(ComNode);
  }
};

class PageLoadTest : public PageEditorTest {
 protected:
  static void SetUpTestSuite() {
    PageEditorTest::SetUpTestSuite();
    // Has to follow the base setup, which resets the factory and registers the basic kinds. From
    // here on "Circle" builds the faulty class.
    FeskFactory().RegisterKind<TFaultyCircle>(QStringLiteral("Circle"));
  }
  // Runs even after a failed assertion, and before the fixture's destructor resets the worker.
  // That reset clears the page with saving, so circles must be able to write again by then.
  void TearDown() override { TFaultyCircle::failWrite = false; }

  static QStringList IDs(const TFeskGroup* group) {
    QStringList ids;
    for (const TFeskComponent* com : group->Items()) ids << com->ID();
    return ids;
  }
  static QList<int> ZOrders(const TFeskGroup* group) {
    QList<int> z;
    for (const TFeskComponent* com : group->Items()) z << com->ZOrder();
    return z;
  }
  // Reads one level of the stored XML; a group's children need a call of their own. A missing
  // zOrder shows up as -1, which matches no expected value.
  static QList<int> StoredZOrders(const pugi::xml_node& list) {
    QList<int> z;
    for (const pugi::xml_node& c : list.children("control")) z << GetAttrInt(c, QStringLiteral("zOrder"), -1);
    return z;
  }
};

TEST_F(PageLoadTest, ZOrdersBecomeTheirElementOrderAtEveryLevelAlsoInTheDocument) {
  // The gaps and duplicates are deliberate: 0, 3, 9 at the top and 2, 2, 9 in the group both have
  // to become 0, 1, 2, with equal values keeping their element order.
  TFeskPage* page = AddPage(QStringLiteral("A"),
                            ShapeXml("a", 0) +
                                GroupXml("g", 3, ShapeXml("b", 2) + ShapeXml("c", 2) + ShapeXml("d", 9)) +
                                ShapeXml("e", 9));
  QStringList loaded;
  worker.OnAfterPageLoad = [&](QObject*, TFeskPage* p) { loaded << p->ID(); };

  ASSERT_TRUE(worker.LoadPage(page, false, false));

  EXPECT_EQ(worker.GetCurrentPage(), page);
  EXPECT_TRUE(worker.IsLoaded());
  EXPECT_EQ(worker.GetWorkerStatus(), TPageWorkerStatus::WsNormal);
  EXPECT_EQ(worker.GetUndoManager()->GetPageID(), page->ID());
  EXPECT_EQ(loaded, QStringList{page->ID()});
  EXPECT_EQ(IDs(Root()), QStringList({"a", "g", "e"}));
  EXPECT_EQ(ZOrders(Root()), QList<int>({0, 1, 2}));
  auto* group = qobject_cast<TFeskGroup*>(Root()->Items().at(1));
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(IDs(group), QStringList({"b", "c", "d"}));
  EXPECT_EQ(ZOrders(group), QList<int>({0, 1, 2}));

  // No save has run yet, so the new numbers were written to the document by the load itself.
  const pugi::xml_node stored = Controls(page);
  EXPECT_EQ(StoredZOrders(stored), QList<int>({0, 1, 2}));
  const pugi::xml_node storedGroup = stored.find_child_by_attribute("control", "controlID", "g");
  EXPECT_EQ(StoredZOrders(storedGroup.child("groupChildrenDescriptors")), QList<int>({0, 1, 2}));
}

TEST_F(PageLoadTest, SaveCountsEveryLevelAndAReloadedPageSavesTheSameBytes) {
  const QString three = ShapeXml("1", 0) + ShapeXml("2", 1, 50) + ShapeXml("3", 2, 90);
  // The replacements also hit zOrder values: the second group's shapes end up with 0, 4 and 5.
  // These still rise, so the element order holds and the load renumbers them.
  TFeskPage* page = AddPage(QStringLiteral("A"), GroupXml("g1", 0, three) +
                                                     GroupXml("g2", 1, QString(three).replace("\"1\"", "\"4\"")
                                                                           .replace("\"2\"", "\"5\"")
                                                                           .replace("\"3\"", "\"6\"")));
  ASSERT_TRUE(worker.LoadPage(page, false, false));
  worker.SavePageComsData(false);
  // Two groups and three shapes in each: 2 + 2 * 3 = 8.
  EXPECT_EQ(worker.GetPageDocument()->GetComponentCount(), 8);
  // The reference is the first saved text, not the XML written above, since saving may put it in
  // another form.
  const std::string first = StoredControls(page);

  // QPointer turns null when the object is deleted, which shows when the old components really go.
  const QPointer<TFeskComponent> old = Root()->Items().first();
  worker.Reload();
  EXPECT_EQ(worker.GetCurrentPage(), page);
  // The components of before stay alive until the next clear.
  EXPECT_FALSE(old.isNull());
  EXPECT_FALSE(Root()->Items().contains(old.data()));
  worker.SavePageComsData(false);
  EXPECT_EQ(StoredControls(page), first);

  worker.Clear(false, false);
  EXPECT_TRUE(old.isNull());
  EXPECT_EQ(worker.GetCurrentPage(), nullptr);
}

TEST_F(PageLoadTest, AnEmptyPageSavesAnEmptyElementAndClearingWithoutAPageDoesNothing) {
  QList<QObject*> clears;
  platform::Subscription subscription(platform::MessageBus::Default().Subscribe<TClearPageWorkerMessage>(
      [&](const TClearPageWorkerMessage& m) { clears << m.FSender; }));
  TFeskPage* page = AddPage(QStringLiteral("Empty"), QString());
  const std::string before = StoredControls(page);

  // No page is loaded yet, so neither call may send a clear message or touch the stored element.
  worker.Clear(false, true);
  worker.SavePageComsData(true);
  EXPECT_TRUE(clears.isEmpty());
  EXPECT_EQ(StoredControls(page), before);

  ASSERT_TRUE(worker.LoadPage(page, false, true));
  worker.SavePageComsData(false);
  EXPECT_EQ(StoredControls(page), R"(<controls controlCount="0"/>)");
  worker.Clear(false, false);
  // Exactly one message comes from the load and the clear together, with the worker as its sender.
  EXPECT_EQ(clears, QList<QObject*>{&worker});
}

// A control the editor cannot build: the load fails as a whole, before the
// page could lose it on its next save.
TEST_F(PageLoadTest, ABrokenThirdControlFailsTheLoadAndLeavesThePageAsStored) {
  // The first row fails in a top-level control, the second in a child of a group, so an error has
  // to travel up from a nested level too.
  const struct {
    const char* name;
    QString third;
  } rows[] = {
      {"unreadable", R"(<control controlID="c3" controlTypeID="Circle" x="0" y="0" w="50" h="50" zOrder="7" broken="1"/>)"},
      {"master inside a group",
       GroupXml("c3", 7, R"(<control controlID="m1" controlTypeID="Master" masterID="none" x="0" y="0" w="50" h="50" zOrder="0"/>)")},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    TFeskPage* shown = AddPage(QStringLiteral("Shown"), ShapeXml("s1", 0));
    // Loading would turn the z-orders 4, 4, 7 into 0, 1, 2. Unchanged stored text therefore shows
    // that the failed load did not write back its renumbering.
    TFeskPage* broken = AddPage(QStringLiteral("Broken"), ShapeXml("c1", 4) + ShapeXml("c2", 4) + row.third);
    const std::string stored = StoredControls(broken);
    ASSERT_TRUE(worker.LoadPage(shown, false, false));
    // Shown and moved beforehand, so that the hidden editor and the saved x of 70 checked below
    // are effects of the failed load.
    worker.SetVisible(true);
    Root()->Items().first()->SetPoisition(70, 80);
    QStringList errors;
    worker.OnError = [&](QObject* sender, const QString& message) {
      EXPECT_EQ(sender, &worker);
      errors << message;
    };

    EXPECT_FALSE(worker.LoadPage(broken, false, true));

    EXPECT_EQ(errors, QStringList{"ErrLoadPage"});
    EXPECT_FALSE(worker.isVisible());
    EXPECT_TRUE(Root()->Items().isEmpty());
    EXPECT_EQ(worker.GetCurrentPage(), nullptr);
    EXPECT_EQ(worker.GetWorkerStatus(), TPageWorkerStatus::WsNormal);
    EXPECT_EQ(StoredControls(broken), stored);
    // The page that was shown was saved before it was left.
    EXPECT_EQ(GetAttrInt(Controls(shown).child("control"), QStringLiteral("x"), 0), 70);
    // The handler refers to this round's errors list, so it must be gone before the list is.
    worker.OnError = nullptr;
  }
}

TEST_F(PageLoadTest, AComponentThatCannotWriteItselfLeavesTheStoredElementAsItWas) {
  // The circle stands between two shapes. A save that wrote straight into the stored element would
  // already have changed s1 when the circle throws.
  TFeskPage* page = AddPage(QStringLiteral("A"), ShapeXml("s1", 0) +
                                                     R"(<control controlID="c1" controlTypeID="Circle" x="0" y="0" w="50" h="50" zOrder="1"/>)" +
                                                     ShapeXml("s2", 2));
  TFeskPage* other = AddPage(QStringLiteral("B"), ShapeXml("t1", 0));
  ASSERT_TRUE(worker.LoadPage(page, false, false));
  const std::string stored = StoredControls(page);
  Root()->Items().first()->SetPoisition(70, 80);
  // Set after the load, which reads the circle normally.
  TFaultyCircle::failWrite = true;

  // A direct save lets the exception through to its caller, while LoadPage below turns the same
  // failure into a false result and an OnError message.
  EXPECT_THROW(worker.SavePageComsData(false), EOlvarError);
  EXPECT_EQ(StoredControls(page), stored);

  // Leaving the page cannot save it either: the editor keeps the page and its
  // changes instead of dropping them.
  QStringList errors;
  worker.OnError = [&](QObject*, const QString& message) { errors << message; };
  EXPECT_FALSE(worker.LoadPage(other, false, true));
  EXPECT_EQ(errors, QStringList{"ErrLoadPage"});
  EXPECT_EQ(worker.GetCurrentPage(), page);
  EXPECT_EQ(worker.GetWorkerStatus(), TPageWorkerStatus::WsNormal);
  ASSERT_EQ(Root()->Items().size(), 3);
  EXPECT_EQ(StoredControls(page), stored);

  // With writing possible again, the move made before the two failures is still there and reaches
  // the document.
  TFaultyCircle::failWrite = false;
  worker.SavePageComsData(false);
  EXPECT_EQ(GetAttrInt(Controls(page).child("control"), QStringLiteral("x"), 0), 70);
}

TEST_F(PageLoadTest, APageWithoutSizesTakesTheEditorsAndTheProjectsOnLoad) {
  TFeskProjectParams params = worker.ProjectParams();
  params.FDefaultPageSize = QSize(1280, 4000);
  params.PageRatio = 0.5f;
  worker.ResetProjectParams(params);
  TFeskPage* page = AddPage(QStringLiteral("Bare"), ShapeXml("s1", 0), QSize(0, 0));
  TFeskPageDocument* doc = page->GetPageDocument();
  // AddPage has filled in a default size of its own, so it has to be zeroed here for the project's
  // value to be taken.
  doc->SetDefaultPageSize(QSize(0, 0));
  doc->SetMobilePageRatio(0);

  ASSERT_TRUE(worker.LoadPage(page, false, false));

  const QSizeF content = worker.GetContentSize();
  EXPECT_FALSE(content.isEmpty());
  // The page size comes from the editor's content size, rounded to whole pixels, whereas the
  // default size and the ratio come from the project parameters.
  EXPECT_EQ(doc->GetPageSize(), QSize(RoundHalfUpInt(content.width()), RoundHalfUpInt(content.height())));
  EXPECT_EQ(doc->GetDefaultPageSize(), QSize(1280, 4000));
  EXPECT_EQ(doc->GetMobilePageRatio(), 0.5);
}

TEST_F(PageLoadTest, ReturningToAPageRestoresItsScrollPosition) {
  TFeskPage* a = AddPage(QStringLiteral("A"), ShapeXml("a1", 0), QSize(2000, 3000));
  TFeskPage* b = AddPage(QStringLiteral("B"), ShapeXml("b1", 0), QSize(2000, 3000));
  // Only what the load announces once the page is built: the page's own size
  // was laid out before.
  int sizeEvents = 0;
  bool built = false;
  worker.OnAfterPageLoad = [&](QObject*, TFeskPage*) { built = true; };
  worker.OnBeforePageLoad = [&](QObject*, TFeskPage*) { built = false; };
  // Old and new size are equal in the counted events: they announce a changed scroll position, not
  // a changed size.
  worker.OnContentSizeChanged = [&](QObject*, float ow, float oh, float nw, float nh) {
    if (!built) return;
    EXPECT_EQ(ow, nw);
    EXPECT_EQ(oh, nh);
    EXPECT_EQ(QSizeF(nw, nh), QSizeF(2000, 3000));
    ++sizeEvents;
  };
  ASSERT_TRUE(worker.LoadPage(a, false, true));
  TFeskPageWorkScrollArea& area = harness.ScrollArea();
  area.SetPosValue(QPointF(120, 400));
  // Makes sure the area accepted the position unclamped; otherwise the restore checks below would
  // compare against a place never reached.
  ASSERT_EQ(area.GetPosValue(), QSizeF(120, 400));

  // B was never scrolled: it opens at the top, which differs from A's place.
  sizeEvents = 0;
  ASSERT_TRUE(worker.LoadPage(b, false, true));
  // Leaving A is what stores its scroll position in the page.
  EXPECT_EQ(a->LastPagePosition(), QPointF(120, 400));
  EXPECT_EQ(area.GetPosValue(), QSizeF(0, 0));
  EXPECT_EQ(sizeEvents, 1);

  sizeEvents = 0;
  ASSERT_TRUE(worker.LoadPage(a, false, true));
  EXPECT_EQ(area.GetPosValue(), QSizeF(120, 400));
  EXPECT_EQ(sizeEvents, 1);

  // Reloading the page keeps the place, so nothing is announced.
  sizeEvents = 0;
  worker.Reload();
  EXPECT_EQ(area.GetPosValue(), QSizeF(120, 400));
  EXPECT_EQ(sizeEvents, 0);
}

}  // namespace
}  // namespace tavlo::test
