/*
 * Exercises a page worker on a small tree of nested groups. A component is addressed by a group
 * path of ids counted from the root plus an id inside that group; lookup, creation from XML and
 * selection resolve the path in the same way, and a path that leads nowhere changes nothing.
 * Selection also travels outwards, through the worker's selection event and the group's listeners,
 * so the tests record who was reported as well as what is selected. The remaining tests cover the
 * collected texts of a page, the extent of its components, double clicks beside the content and
 * the sizer's minimum size.
 */
#include <gtest/gtest.h>

#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>

#include "components/base/fesk_text_component.h"
#include "core/app_status.h"
#include "editor/page_worker_content.h"
#include "editor/page_worker_sizer.h"
#include "editor/page_work_container.h"
#include "page_coms_test_support.h"

namespace tavlo::test {
namespace {

// Root: A (group) holding B (group) holding C; D and X directly on the root.
class PageSelectTest : public PageComsTest {
 protected:
  // The order of the adds matters: D comes before X, and the selection test expects D first
  // although its id list names X first. The text test likewise relies on A being the root's first
  // item.
  void SetUp() override {
    PageComsTest::SetUp();
    a = AddGroup(Root(), QStringLiteral("A"));
    b = AddGroup(a, QStringLiteral("B"));
    c = AddCom(b, QStringLiteral("C"));
    d = AddCom(Root(), QStringLiteral("D"), QRectF(200, 0, 10, 10));
    x = AddCom(Root(), QStringLiteral("X"), QRectF(300, 0, 10, 10));
  }

  // Compared before and after a call to show that nothing was added. Root()->Items() would not do,
  // since it holds A, D and X but not B and C further down.
  int AllComCount() { return Root()->GetAllChildComCount(); }

  // Plain pointers into the tree below Root(), set in SetUp() for each test; the fixture does not
  // delete them.
  TFeskGroup* a = nullptr;
  TFeskGroup* b = nullptr;
  TFeskComponent* c = nullptr;
  TFeskComponent* d = nullptr;
  TFeskComponent* x = nullptr;
};

TEST_F(PageSelectTest, GroupPathsNameDirectChildGroupsFromTheRoot) {
  // U+FF0C, the full-width comma, separates ids just as ',' does, so the row that uses it must
  // reach C too.
  const QString fullWidthComma(QChar(0xFF0C));
  // An empty path stands for the root and an empty id for the group itself, so two empty strings
  // give Root() and "A,B" with no id gives B.
  struct Row {
    QString path;
    QString id;
    TFeskComponent* expected;
  };
  const Row rows[] = {
      {"", "", Root()},
      {"", "D", d},
      {"", "C", nullptr},  // deeper than the root's own children
      {"A", "", a},
      {"A,B", "", b},
      {"A,B", "C", c},
      {"A" + fullWidthComma + "B", "C", c},
      {"B", "C", nullptr},    // B is not a child of the root
      {"A,Z", "C", nullptr},  // no Z
      {"D", "", nullptr},     // D holds no components
      {"A,B", "D", nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE((row.path + "|" + row.id).toStdString());
    EXPECT_EQ(Worker().GetComByGroupIDPath(row.path, row.id, false), row.expected);
  }
  // Five rows above resolve to nullptr, yet nothing is logged, because the last argument was
  // false.
  EXPECT_TRUE(log->lines.isEmpty());
}

TEST_F(PageSelectTest, AnUnresolvedPathIsNeverCreatedButLogged) {
  const int before = AllComCount();
  EXPECT_EQ(Worker().GetComByGroupIDPath(QStringLiteral("A,Z"), QString(), true), nullptr);
  EXPECT_EQ(AllComCount(), before);
  // An ASSERT, because the next line reads lines[0] and must not run on an empty list.
  ASSERT_EQ(log->lines.size(), 1);
  EXPECT_TRUE(log->lines[0].contains(QStringLiteral("A,Z"))) << log->lines[0].toStdString();
  // A path that resolves is not logged.
  EXPECT_EQ(Worker().GetComByGroupIDPath(QStringLiteral("A,B"), QStringLiteral("C"), true), c);
  EXPECT_EQ(log->lines.size(), 1);
}

TEST_F(PageSelectTest, ComponentsAreCreatedFromXmlInTheGroupAtThePath) {
  const QString sheet = QStringLiteral(
      "<s><control controlID=\"N\" controlTypeID=\"Button\" x=\"5\" y=\"6\" w=\"30\" h=\"20\" "
      "zOrder=\"0\"/></s>");
  TFeskComponent* earlier = d;
  // The list starts with D in it to show that new components are appended: D must still be at
  // index 0 afterwards and N at index 1.
  QList<TFeskComponent*> created{earlier};
  Worker().CreateComInSpecifiedGroup(QStringLiteral("A,B"), sheet, &created);
  ASSERT_EQ(created.size(), 2);
  EXPECT_EQ(created[0], earlier);
  EXPECT_EQ(created[1]->ParentGroup(), b);
  EXPECT_EQ(b->Items().size(), 2);
  EXPECT_EQ(created[1]->Position(), QPointF(5, 6));

  // Without a list, with no text, or into a group that is gone.
  Worker().CreateComInSpecifiedGroup(QString(), sheet, nullptr);
  // A, D, X and the new N: an empty path creates directly on the root, and a null list is
  // accepted.
  EXPECT_EQ(Root()->Items().size(), 4);
  // Counted after both successful calls, so the two N components are already included.
  const int before = AllComCount();
  Worker().CreateComInSpecifiedGroup(QStringLiteral("A"), QString(), &created);
  Worker().CreateComInSpecifiedGroup(QStringLiteral("A,Gone"), sheet, &created);
  EXPECT_EQ(AllComCount(), before);
  EXPECT_EQ(created.size(), 2);
  // One line for two calls that created nothing: the empty text passes silently, while the path
  // that does not resolve is logged.
  ASSERT_EQ(log->lines.size(), 1);
  EXPECT_TRUE(log->lines[0].contains(QStringLiteral("A,Gone")));
}

TEST_F(PageSelectTest, SelectionByIdsFollowsZOrderAndReportsTheHolder) {
  QList<QObject*> senders;
  Worker().OnSelectedItemChange = [&](QObject* sender) { senders << sender; };
  int listenerCalls = 0;
  // The callback holds a reference to the local listenerCalls, so it is removed again at the end
  // of the test. The removal passes the same owner and name with an empty callback.
  Root()->AddComsSelectedChangedNotify(
      TFeskGroupSelectedsChangedEvent{this, "test", [&] { ++listenerCalls; }});

  Worker().SelComsInSpecifiedGroup(QString(), QStringLiteral("X,Nobody,D"));
  // The ids were given as X, Nobody, D. The unknown one is skipped and the rest come back in item
  // order, not in the order asked for.
  EXPECT_EQ(Root()->SelItems(), (TFeskComList{d, x}));
  EXPECT_TRUE(d->IsSelected());
  EXPECT_TRUE(x->IsSelected());
  EXPECT_EQ(senders, QList<QObject*>{Root()});
  EXPECT_GE(listenerCalls, 1);

  // None of them exists: the selection is cleared and reported without sender.
  senders.clear();
  // A list that names only unknown ids differs from an empty list: this one clears the selection
  // and reports nullptr, the empty one further down leaves D selected and reports nothing.
  Worker().SelComsInSpecifiedGroup(QString(), QStringLiteral("Nobody"));
  EXPECT_TRUE(Root()->SelItems().isEmpty());
  EXPECT_FALSE(d->IsSelected());
  EXPECT_EQ(senders, QList<QObject*>{nullptr});

  // An empty list or an unknown group changes nothing.
  Worker().SelComsInSpecifiedGroup(QString(), QStringLiteral("D"));
  // Drops the report of selecting D just before, so that what is left in senders could come only
  // from the two calls that follow.
  senders.clear();
  Worker().SelComsInSpecifiedGroup(QString(), QString());
  Worker().SelComsInSpecifiedGroup(QStringLiteral("Gone"), QStringLiteral("D"));
  EXPECT_EQ(Root()->SelItems(), TFeskComList{d});
  EXPECT_TRUE(senders.isEmpty());
  Root()->RemoveComsSelectedChangedNotify(TFeskGroupSelectedsChangedEvent{this, "test", {}});
}

TEST_F(PageSelectTest, SelectionInsideAGroupOpensItAndSelectsItsChildren) {
  // The precondition: the root is active at first, so the change to B below must come from the
  // selection call.
  ASSERT_EQ(Worker().GetActiveGroup(), Root());
  Worker().SelComsInSpecifiedGroup(QStringLiteral("A,B"), QStringLiteral("C"));
  EXPECT_EQ(Worker().GetActiveGroup(), b);
  EXPECT_TRUE(b->IsEditing());
  EXPECT_EQ(b->SelItems(), TFeskComList{c});
  EXPECT_TRUE(c->IsSelected());
}

TEST_F(PageSelectTest, NoSelectionEventWhileTheEditorOrTheApplicationIsBusy) {
  int events = 0;
  Worker().OnSelectedItemChange = [&](QObject*) { ++events; };
  // The argument decides whether the event is raised; with false it stays silent even when the
  // application is idle.
  Worker().UpdateSelection(false);
  EXPECT_EQ(events, 0);
  Worker().UpdateSelection(true);
  EXPECT_EQ(events, 1);
  GetAppStatusManager().SetAppStatus(TFeskAppStatus::asClosingProject);
  Worker().UpdateSelection(true);
  // The status manager comes from a global function, so the closing status is taken back here or
  // later tests in the same process would still see it.
  GetAppStatusManager().RestoreAppStatus(TFeskAppStatus::asClosingProject);
  EXPECT_EQ(events, 1);
}

TEST_F(PageSelectTest, TextsOfThePageSkipHiddenOnesAndThoseOutsideTheRectangle) {
  // Returns the component so that a caller can go on with it, as T2 does to hide itself.
  auto text = [&](TFeskGroup* parent, const QString& id, QRectF bounds, const QString& value) {
    auto* com = AddCom<TFeskTextComponent>(parent, id, bounds, QStringLiteral("Label"));
    com->SetMultilineText(value);
    return com;
  };
  text(Root(), QStringLiteral("T1"), QRectF(10, 10, 50, 20), QStringLiteral("one"));
  text(Root(), QStringLiteral("T2"), QRectF(10, 40, 50, 20), QStringLiteral("two"))->SetIsShow(false);
  text(Root(), QStringLiteral("T3"), QRectF(600, 600, 50, 20), QStringLiteral("three"));
  text(a, QStringLiteral("T4"), QRectF(10, 70, 50, 20), QStringLiteral("four"));

  // The rectangle is handed over in scene coordinates. In the root's own it spans 0 to 200 both
  // ways, which leaves out T3 at (600, 600).
  const QRectF rect = Root()->mapRectToScene(QRectF(0, 0, 200, 200));
  // With whole set the rectangle no longer counts and T3 joins in; includeHidden adds T2. The
  // texts are joined by CR LF with none after the last.
  struct Row {
    bool whole;
    bool includeHidden;
    QString expected;
  };
  const Row rows[] = {
      {false, false, "four\r\none"},  // A comes first in item order
      {false, true, "four\r\none\r\ntwo"},
      {true, false, "four\r\none\r\nthree"},
      {true, true, "four\r\none\r\ntwo\r\nthree"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.expected.toStdString());
    EXPECT_EQ(Worker().GetComsText(row.whole, row.includeHidden, rect), row.expected);
  }
}

// Built on the base fixture so that the root starts empty. The extent runs from the page's origin:
// G reaches from -50 to 50 across and from -50 to 30 down, which gives 50 x 30, and its child at
// (500, 500) does not count. D then ends at 300 + 10 = 310, while its bottom at 10 stays above 30.
TEST_F(PageComsTest, ExtentOfTheActiveGroupCoversItsDirectChildren) {
  EXPECT_EQ(Worker().GetActiveGroupComsExtent(), QSizeF(0, 0));
  AddCom(AddGroup(Root(), QStringLiteral("G"), QRectF(-50, -50, 100, 80)), QStringLiteral("In"),
         QRectF(500, 500, 10, 10));
  EXPECT_EQ(Worker().GetActiveGroupComsExtent(), QSizeF(50, 30));
  AddCom(Root(), QStringLiteral("D"), QRectF(300, 0, 10, 10));
  EXPECT_EQ(Worker().GetActiveGroupComsExtent(), QSizeF(310, 30));
}

// Records the group editing that a double click ends.
class EndEditRecorder : public ZoomableWorker {
 public:
  using ZoomableWorker::ZoomableWorker;
  QList<TFeskGroup*> ended;
  // Does not call the base method, so a call is noted and no editing is really ended.
  void EndEditGroup(TFeskGroup* AGroup, bool, TFeskGroup*) override { ended << AGroup; }
};

TEST(PageWorkerDoubleClick, OutsideThePageContentReachesTheActiveGroup) {
  // The factory passed here makes the harness build an EndEditRecorder, which is what allows the
  // static_cast below.
  PageWorkerHarness h(ProjectParamsFor(TFeskPlatform::MtWeb), QSize(800, 600),
                      [](TFeskPageWorkScrollArea* owner, const TFeskProjectParams& params,
                         const QSizeF& view) {
                        return std::make_unique<EndEditRecorder>(owner, params, view);
                      });
  auto& w = static_cast<EndEditRecorder&>(h.Worker());
  h.Container().ShowWorker();
  w.SetContentSize(QSizeF(400, 300), false);
  // Makes the worker 200 larger each way than it was, so that there is room beside the content for
  // the second click.
  w.SetSize(w.Size() + QSizeF(200, 200));
  const QRectF content(w.Content()->Position(), w.Content()->Size());
  // Sends the event straight to the worker, past the scene's search for the topmost item, so it is
  // the worker that has to tell from the position whether the content was hit.
  auto doubleClick = [&](QPointF local) {
    QGraphicsSceneMouseEvent event(QEvent::GraphicsSceneMouseDoubleClick);
    event.setButton(Qt::LeftButton);
    event.setButtons(Qt::LeftButton);
    event.setPos(local);
    event.setScenePos(w.mapToScene(local));
    w.scene()->sendEvent(&w, &event);
  };
  doubleClick(content.center());
  EXPECT_TRUE(w.ended.isEmpty());
  doubleClick(content.bottomRight() + QPointF(50, 50));
  EXPECT_EQ(w.ended, QList<TFeskGroup*>{w.GetRootGroup()});
}

TEST_F(PageSelectTest, PageSizerCoversTheEditorWithTheWebMinimum) {
  Worker().ShowPageWorkerSizer();
  TPageWorkerSizer* sizer = Worker().PageWorkerSizer();
  // isVisibleTo() asks only about the items between the sizer and the worker, so the answer does
  // not depend on the worker being shown itself.
  EXPECT_TRUE(sizer->isVisibleTo(&Worker()));
  EXPECT_EQ(sizer->Size(), Worker().Size());
  EXPECT_EQ(sizer->MinSize(), QSizeF(200, 200));
  Worker().HidePageWorkerSizer();
  EXPECT_FALSE(sizer->isVisibleTo(&Worker()));
}

TEST(PageWorkerSizer, PhonePagesKeepTheirDefaultHeight) {
  TFeskProjectParams params = ProjectParamsFor(TFeskPlatform::MtMobile, QSizeF(375, 667));
  params.FDefaultPageSize = QSize(375, 667);
  PageWorkerHarness h(params);
  h.Worker().ShowPageWorkerSizer();
  const QSizeF min = h.Worker().PageWorkerSizer()->MinSize();
  // The width has no lower limit of its own here, while the height is held to at least the 667 of
  // FDefaultPageSize.
  EXPECT_EQ(min.width(), 0);
  EXPECT_GE(min.height(), 667);
}

}  // namespace
}  // namespace tavlo::test
