/*
 * Tests entering and leaving groups on a page, editing a master through one of its instances, and
 * taking pictures of components. EditGroup makes a group the active one, freezes the components
 * outside it and extends the group chain; EndEditGroup reverses this and fits the group's bounds
 * to its children. Most tests load a small page from XML, enter one or more groups, leave them,
 * and compare scene positions, opacity, hit testing and selection with the values before. The
 * master tests also answer the modal prompt that may come up before a shared master is entered.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <functional>

#include "components/containers/fesk_master.h"
#include "core/undo_manager.h"
#include "editor/export_bitmap_util.h"
#include "editor/worker_params.h"
#include "foundation/app_option.h"
#include "foundation/message_strs.h"
#include "foundation/sys_utils.h"
#include "page_load_test_support.h"
#include "toolkit/alert_forms.h"
#include "toolkit/check_box.h"

namespace tavlo::test {
namespace {

// The children are inserted last because each arg call searches the text built so far for place
// markers; a percent sign inside the children would otherwise be taken for one. Child positions
// are relative to the group.
QString GroupAt(const QString& id, int zOrder, QPoint pos, QSize size, const QString& children) {
  return QStringLiteral(R"(<control controlID="%1" controlTypeID="__group__" x="%2" y="%3" w="%4" h="%5" zOrder="%6">)"
                        R"(<groupChildrenDescriptors>%7</groupChildrenDescriptors></control>)")
      .arg(id)
      .arg(pos.x())
      .arg(pos.y())
      .arg(size.width())
      .arg(size.height())
      .arg(zOrder)
      .arg(children);
}

// The prompt-again dialog seen while a call runs, closed by close.
struct SeenPrompt {
  bool shown = false;
  QString title;
  QString text;
};

// The prompt is modal, so call does not return while it is open. The timer is therefore set first
// and fires inside the dialog's own event loop, where it records the texts and lets close answer.
// If no prompt opens, shown stays false.
SeenPrompt RunWithPrompt(const std::function<void()>& call,
                         const std::function<void(TFrm_PromptAgain*)>& close) {
  SeenPrompt seen;
  QObject scope;  // a timer that never fired goes with it, not into a later test
  QTimer::singleShot(0, &scope, [&] {
    auto* prompt = qobject_cast<TFrm_PromptAgain*>(QApplication::activeModalWidget());
    if (prompt == nullptr) return;
    seen.shown = true;
    seen.title = prompt->Title();
    seen.text = prompt->Text1()->text();
    close(prompt);
    // A prompt that close left open would block the test for good, so it is cancelled here.
    // SetFormCanClose comes first so that the form does not refuse to close.
    if (prompt->isVisible()) {
      prompt->SetFormCanClose(true);
      prompt->done(modal::mrCancel);
    }
  });
  call();
  return seen;
}

class PageEditGroupTest : public PageEditorTest {
 protected:
  void SetUp() override {
    PageEditorTest::SetUp();
    // The editor binds its own master handlers when it is made.
    if (!worker.OnBeforeEditGroup) {
      worker.OnBeforeEditGroup = [this](QObject* s, TFeskGroup* g, bool& go, bool undo) {
        worker.DoBeforeEditGroup(s, g, go, undo);
      };
    }
    if (!worker.OnAfterEndEditGroup) {
      worker.OnAfterEndEditGroup = [this](QObject* s, TFeskGroup* g, bool& go, bool undo) {
        worker.DoAfterEndEditGroup(s, g, go, undo);
      };
    }
    // The option belongs to the whole application and the master tests change it, so it is kept
    // here and put back in TearDown.
    savedPrompt = GetAppOption().IsPromptUpdateMaster;
  }
  void TearDown() override { GetAppOption().IsPromptUpdateMaster = savedPrompt; }

  // Searches nested groups as well. Look components up again after a page is loaded, since
  // pointers from the earlier load no longer belong to the shown page.
  TFeskComponent* Com(const QString& id) { return Root()->GetComByID(id, true); }
  TFeskGroup* Group(const QString& id) { return qobject_cast<TFeskGroup*>(Com(id)); }
  // Scene coordinates stay comparable when the parent group itself moves or changes its bounds.
  static QPointF AbsPos(TFeskComponent* com) { return com->mapToScene(QPointF(0, 0)); }

  // a (opacity 0.3) and e beside g holding b and c.
  TFeskPage* LoadFlatPage() {
    // The group's 250 x 100 is exactly what its children cover: c starts at (150, 40) and is 100 x
    // 60. Fitting the bounds on leaving therefore gives the same rectangle unless a child has
    // moved.
    TFeskPage* page = AddPage(
        QStringLiteral("Flat"),
        ShapeXml("a", 0, 10, 10) +
            GroupAt("g", 1, QPoint(200, 100), QSize(250, 100),
                    ShapeXml("b", 0, 0, 0) + ShapeXml("c", 1, 150, 40)) +
            ShapeXml("e", 2, 600, 10));
    EXPECT_TRUE(worker.LoadPage(page, false, false));
    const TRange alpha(0.3f, 0, 1, 0.1f);
    // An opacity other than 1 shows the difference between restoring a component's own value and
    // simply setting it to fully opaque.
    Com("a")->SetAlpha(&alpha);
    return page;
  }

  bool savedPrompt = false;
};

struct FreezeRow {
  TFreezeState state;
  float lookOfA;  // a's own opacity is 0.3
  float lookOfE;  // e's own opacity is 1
};

class PageEditGroupFreezeTest : public PageEditGroupTest,
                                public ::testing::WithParamInterface<FreezeRow> {};

// Runs once for each freeze state. Whatever the look, components outside the edited group stop
// taking presses, and leaving gives each its own opacity back.
TEST_P(PageEditGroupFreezeTest, EnteringFadesOutsidersAndLeavingRestoresEachOwnOpacity) {
  const FreezeRow& row = GetParam();
  LoadFlatPage();
  worker.Params()->SetFreezeState(row.state);
  TFeskGroup* g = Group("g");
  TFeskComponent* a = Com("a");
  TFeskComponent* e = Com("e");
  TFeskComponent* b = Com("b");
  TFeskComponent* c = Com("c");
  const QPointF bAt = AbsPos(b);
  const QPointF cAt = AbsPos(c);
  QList<QList<TFeskComponent*>> chains;
  worker.OnGroupChainChange = [&](QObject*, const QList<TFeskComponent*>& items) { chains << items; };

  worker.EditGroup(g, false, nullptr);

  EXPECT_EQ(worker.GetActiveGroup(), g);
  EXPECT_TRUE(worker.ActiveGroupIsInEdit());
  EXPECT_TRUE(g->IsEditing());
  EXPECT_FALSE(Root()->IsEditing());
  // Entering one group reports the chain once, and the chain leaves out the root.
  EXPECT_EQ(chains, QList<QList<TFeskComponent*>>{{g}});
  // The light state sets 0.5 on both, whatever their own opacity; the visible state leaves 0.3 and
  // 1 as they are.
  EXPECT_FLOAT_EQ(a->Opacity(), row.lookOfA);
  EXPECT_FLOAT_EQ(e->Opacity(), row.lookOfE);
  EXPECT_FALSE(a->HitTest());
  EXPECT_FALSE(e->HitTest());
  EXPECT_EQ(worker.FreezeComItems(), (QList<TFeskComponent*>{a, e}));
  // The edited group and its children keep their look, take presses and stay in place.
  EXPECT_FLOAT_EQ(g->Opacity(), 1.0f);
  EXPECT_TRUE(b->HitTest());
  EXPECT_TRUE(c->HitTest());
  EXPECT_EQ(AbsPos(b), bAt);
  EXPECT_EQ(AbsPos(c), cAt);
  // Entering it again changes nothing.
  worker.EditGroup(g, false, nullptr);
  EXPECT_EQ(AbsPos(b), bAt);
  EXPECT_EQ(chains.size(), 1);

  // A new look setting reaches the faded components at once.
  worker.Params()->SetFreezeState(TFreezeState::FsInvisible);
  EXPECT_FLOAT_EQ(a->Opacity(), 0.0f);
  EXPECT_FLOAT_EQ(e->Opacity(), 0.0f);
  // Puts the row's state back, so that leaving is tested from the same look as entering.
  worker.Params()->SetFreezeState(row.state);

  worker.EndEditGroup(g, false, nullptr);

  EXPECT_EQ(worker.GetActiveGroup(), Root());
  EXPECT_FALSE(worker.ActiveGroupIsInEdit());
  EXPECT_FALSE(g->IsEditing());
  EXPECT_TRUE(Root()->IsEditing());
  EXPECT_FLOAT_EQ(a->Opacity(), 0.3f);
  EXPECT_FLOAT_EQ(e->Opacity(), 1.0f);
  EXPECT_TRUE(a->HitTest());
  EXPECT_TRUE(e->HitTest());
  // Outside edit mode a press belongs to the group, so its children stop taking hits again.
  EXPECT_FALSE(b->HitTest());
  EXPECT_TRUE(worker.FreezeComItems().isEmpty());
  EXPECT_TRUE(worker.GroupChainItems().isEmpty());
  EXPECT_EQ(Root()->SelItems(), QList<TFeskComponent*>{g});
  EXPECT_EQ(QRectF(g->Position(), g->Size()), QRectF(200, 100, 250, 100));
  EXPECT_EQ(AbsPos(b), bAt);
  EXPECT_EQ(AbsPos(c), cAt);
}

INSTANTIATE_TEST_SUITE_P(States, PageEditGroupFreezeTest,
                         ::testing::Values(FreezeRow{TFreezeState::FsLightVisible, 0.5f, 0.5f},
                                           FreezeRow{TFreezeState::FsInvisible, 0.0f, 0.0f},
                                           FreezeRow{TFreezeState::FsVisible, 0.3f, 1.0f}));

TEST_F(PageEditGroupTest, AGroupMovedWhileEditedTakesTheMoveAlong) {
  LoadFlatPage();
  TFeskGroup* g = Group("g");
  worker.EditGroup(g, false, nullptr);
  // Both children move 20 right and 5 down inside the edited group.
  for (TFeskComponent* child : g->Items()) child->SetPosition(child->Position() + QPointF(20, 5));
  worker.EndEditGroup(g, false, nullptr);
  // The children's common bounds now start at (20, 5) inside the group, so the group takes that
  // offset: 200 + 20 and 100 + 5. The children keep their scene positions, for example c at 200 +
  // 150 + 20 = 370 and 100 + 40 + 5 = 145.
  EXPECT_EQ(QRectF(g->Position(), g->Size()), QRectF(220, 105, 250, 100));
  EXPECT_EQ(AbsPos(Com("b")), QPointF(220, 105));
  EXPECT_EQ(AbsPos(Com("c")), QPointF(370, 145));
}

TEST_F(PageEditGroupTest, AReadOnlyOrRefusedGroupIsNotEntered) {
  struct Case {
    const char* name;
    std::function<void(TFeskGroup*)> prepare;
  };
  const std::vector<Case> cases = {
      {"read-only", [](TFeskGroup* g) { g->SetEditMode(TModeGroupEditMode::emReadonly); }},
      {"refused", [this](TFeskGroup*) {
         // This handler stays on the worker after the case, so the case has to be the last one.
         worker.OnBeforeEditGroup = [](QObject*, TFeskGroup*, bool& go, bool) { go = false; };
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoadFlatPage();
    TFeskGroup* g = Group("g");
    c.prepare(g);
    const QPointF bAt = AbsPos(Com("b"));
    int chainChanges = 0;
    // Set after the page is loaded, so only changes caused by the EditGroup call are counted.
    worker.OnGroupChainChange = [&](QObject*, const QList<TFeskComponent*>&) { ++chainChanges; };

    worker.EditGroup(g, false, nullptr);

    EXPECT_EQ(worker.GetActiveGroup(), Root());
    EXPECT_FALSE(g->IsEditing());
    EXPECT_TRUE(Root()->IsEditing());
    EXPECT_FLOAT_EQ(Com("a")->Opacity(), 0.3f);
    EXPECT_TRUE(Com("a")->HitTest());
    EXPECT_TRUE(worker.FreezeComItems().isEmpty());
    EXPECT_EQ(chainChanges, 0);
    EXPECT_EQ(QRectF(g->Position(), g->Size()), QRectF(200, 100, 250, 100));
    EXPECT_EQ(AbsPos(Com("b")), bAt);
  }
}

// Three nested groups are entered from the outside in, and one call leaves them from the inside
// out, reporting each group once.
TEST_F(PageEditGroupTest, EndEditAllGroupFromThreeLevelsEndsEachOnce) {
  TFeskPage* page = AddPage(
      QStringLiteral("Deep"),
      ShapeXml("x", 0, 700, 500) +
          GroupAt("A", 1, QPoint(50, 50), QSize(400, 300),
                  ShapeXml("a1", 0, 0, 0) +
                      GroupAt("B", 1, QPoint(100, 100), QSize(300, 200),
                              ShapeXml("b1", 0, 0, 0) +
                                  GroupAt("C", 1, QPoint(100, 100), QSize(200, 100),
                                          ShapeXml("c1", 0, 0, 0) + ShapeXml("c2", 1, 100, 40)))));
  ASSERT_TRUE(worker.LoadPage(page, false, false));
  TFeskGroup* A = Group("A");
  TFeskGroup* B = Group("B");
  TFeskGroup* C = Group("C");
  const QPointF c2At = AbsPos(Com("c2"));
  worker.EditGroup(A, false, nullptr);
  worker.EditGroup(B, false, nullptr);
  worker.EditGroup(C, false, nullptr);
  ASSERT_EQ(worker.GetActiveGroup(), C);
  EXPECT_EQ(worker.GroupChainItems(), (QList<TFeskComponent*>{A, B, C}));
  // Each level freezes only the siblings of the group being entered: x for A, a1 for B and b1 for
  // C.
  EXPECT_EQ(worker.FreezeComItems(), (QList<TFeskComponent*>{Com("x"), Com("a1"), Com("b1")}));
  EXPECT_EQ(AbsPos(Com("c2")), c2At);

  QList<TFeskGroup*> ended;
  // Replaces the handler set in SetUp, so the ends are only recorded here.
  worker.OnAfterEndEditGroup = [&](QObject*, TFeskGroup* g, bool&, bool) { ended << g; };
  worker.EndEditAllGroup();

  EXPECT_EQ(ended, (QList<TFeskGroup*>{C, B, A}));
  EXPECT_EQ(worker.GetActiveGroup(), Root());
  EXPECT_TRUE(Root()->IsEditing());
  for (TFeskGroup* g : {A, B, C}) EXPECT_FALSE(g->IsEditing()) << g->ID().toStdString();
  EXPECT_TRUE(worker.GroupChainItems().isEmpty());
  EXPECT_TRUE(worker.FreezeComItems().isEmpty());
  for (const char* id : {"x", "a1", "b1"}) EXPECT_FLOAT_EQ(Com(id)->Opacity(), 1.0f) << id;
  // Each group is as large as its content: c2 ends at (200, 100) in C, C ends at (300, 200) in B,
  // and B ends at (400, 300) in A. So fitting the bounds at every level changes nothing.
  EXPECT_EQ(QRectF(A->Position(), A->Size()), QRectF(50, 50, 400, 300));
  EXPECT_EQ(QRectF(C->Position(), C->Size()), QRectF(100, 100, 200, 100));
  EXPECT_EQ(AbsPos(Com("c2")), c2At);
  EXPECT_FALSE(worker.IsEditingRepeater);

  // Nothing is left to end.
  worker.EndEditAllGroup();
  EXPECT_EQ(ended.size(), 3);
}

TEST_F(PageEditGroupTest, UndoOfEnteringMovingAndLeavingWritesThePageAsBefore) {
  TFeskPage* page = LoadFlatPage();
  TUndoManager* undo = worker.GetUndoManager();
  // Writes the components into the page first, so the text compared later comes from the same
  // writer and not from the XML the page was loaded with.
  worker.SavePageComsData(false);
  const std::string before = StoredControls(page);
  TFeskGroup* g = Group("g");

  // The second argument records the step for undo; the other tests pass false.
  worker.EditGroup(g, true, nullptr);
  g->SelOneItem(Com("b"));
  worker.MoveCom(TPosDirection::DtRight, true);  // one grid step
  worker.EndEditGroup(g, true, nullptr);
  worker.SavePageComsData(false);
  const std::string after = StoredControls(page);
  ASSERT_NE(after, before);
  // The grid step is 10 here, so b goes from 200 to 210.
  EXPECT_EQ(AbsPos(Com("b")), QPointF(210, 100));

  // Leaving, the move and entering are taken back one by one.
  undo->Undo();
  // Undoing the leave puts the group back into edit mode, which the undo of the move needs, since
  // the move was made inside the group.
  EXPECT_EQ(worker.GetActiveGroup(), g);
  undo->Undo();
  EXPECT_EQ(AbsPos(Com("b")), QPointF(200, 100));
  undo->Undo();
  EXPECT_EQ(worker.GetActiveGroup(), Root());
  // Entering, moving and leaving made exactly three steps; the page load added none.
  EXPECT_FALSE(undo->GetCanUndo());
  worker.SavePageComsData(false);
  EXPECT_EQ(StoredControls(page), before);
  EXPECT_FLOAT_EQ(Com("a")->Opacity(), 0.3f);

  for (int i = 0; i < 3; ++i) undo->Redo();
  EXPECT_EQ(worker.GetActiveGroup(), Root());
  worker.SavePageComsData(false);
  EXPECT_EQ(StoredControls(page), after);
}

// A master instance on a page, its master used by other pages.
class PageEditMasterTest : public PageEditGroupTest {
 protected:
  // Makes a master with one shape, a page with an instance of it, and the wanted number of other
  // pages that refer to the master. The instance has no children in the XML; they come from the
  // master when the page is loaded.
  TFeskMaster* LoadMasterPage(int otherPages) {
    masterPage = document->AddMaster(QStringLiteral("Header"));
    masterPage->GetMasterDocument()->LoadFromXml(
        QStringLiteral(R"(<control controlID="mc" controlTypeID="Master" w="300" h="80">)"
                       R"(<groupChildrenDescriptors>%1</groupChildrenDescriptors></control>)")
            .arg(ShapeXml("m1", 0, 0, 0)));
    TFeskPage* page = AddPage(
        QStringLiteral("Home"),
        ShapeXml("a", 0, 500, 400) +
            QStringLiteral(R"(<control controlID="inst" controlTypeID="Master" masterID="%1" x="20" y="30" w="300" h="80" zOrder="1"/>)")
                .arg(masterPage->ID()));
    // The page being edited uses the master too, first in the list.
    masterPage->AddPageReference(page->ID(), 1);
    for (int i = 0; i < otherPages; ++i) {
      // The number goes on counting over repeated calls, so page titles stay distinct when a test
      // loads several times.
      TFeskPage* other = AddPage(QStringLiteral("Uses %1").arg(++pageCount), QString());
      others << other;
      masterPage->AddPageReference(other->ID(), 1);
    }
    EXPECT_TRUE(worker.LoadPage(page, false, false));
    return qobject_cast<TFeskMaster*>(Com(QStringLiteral("inst")));
  }

  TFeskMasterPage* masterPage = nullptr;
  QList<TFeskPage*> others;
  int pageCount = 0;
};

TEST_F(PageEditMasterTest, ThePromptListsUpToThreeOtherPages) {
  struct Case {
    int otherPages;
    int listed;
    bool more;
  };
  for (const Case& c : {Case{3, 3, false}, Case{5, 3, true}}) {
    SCOPED_TRACE(c.otherPages);
    // LoadMasterPage appends to this list, so pages of the previous case have to go first.
    others.clear();
    GetAppOption().IsPromptUpdateMaster = true;
    TFeskMaster* master = LoadMasterPage(c.otherPages);
    ASSERT_NE(master, nullptr);

    const SeenPrompt seen = RunWithPrompt([&] { worker.EditGroup(master, false, nullptr); },
                                          [](TFrm_PromptAgain* p) { p->done(modal::mrCancel); });

    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(seen.title, QStringLiteral("Are you sure to edit this master?"));
    const QString head =
        MessageStrs()[TFeskMessageID::msgProjectUpdateMasterMessages] + QLatin1Char('\n');
    EXPECT_TRUE(head.startsWith(QStringLiteral("The master is using by the following page(s)")));
    ASSERT_TRUE(seen.text.startsWith(head)) << seen.text.toStdString();
    QStringList lines = seen.text.mid(head.size()).split(QLatin1Char('\n'));
    ASSERT_FALSE(lines.isEmpty());
    // The page list is set off from the message by an empty line, which is the first item after
    // the split.
    EXPECT_EQ(lines.takeFirst(), QString());
    // One line per listed page, plus a line of dots when there are more: 3 pages give 3 lines, 5
    // pages give 4.
    EXPECT_EQ(lines.size(), c.listed + (c.more ? 1 : 0)) << seen.text.toStdString();
    if (c.more) {
      EXPECT_EQ(lines.takeLast(), QStringLiteral("..."));
    }
    QStringList paths;
    for (TFeskPage* other : others) paths << other->GetTreePath(QStringLiteral("/"));
    for (const QString& line : lines) {
      EXPECT_TRUE(paths.contains(line)) << line.toStdString();
      EXPECT_EQ(lines.count(line), 1) << line.toStdString();
    }
    // The current page refers to the master as well, first in the list, but the prompt is about
    // the other pages and has to skip it.
    EXPECT_FALSE(seen.text.contains(worker.GetCurrentPage()->GetTreePath(QStringLiteral("/"))));
    // Cancel leaves the page as it was.
    EXPECT_EQ(worker.GetActiveGroup(), Root());
    EXPECT_FALSE(master->IsEditing());
    EXPECT_TRUE(GetAppOption().IsPromptUpdateMaster);
  }
}

// The tick counts together with OK: the group is entered and the application option is switched
// off, so later edits do not ask.
TEST_F(PageEditMasterTest, OkWithTheBoxTickedEntersAndStopsAsking) {
  GetAppOption().IsPromptUpdateMaster = true;
  TFeskMaster* master = LoadMasterPage(1);
  ASSERT_NE(master, nullptr);

  const SeenPrompt seen = RunWithPrompt([&] { worker.EditGroup(master, false, nullptr); },
                                        [](TFrm_PromptAgain* p) {
                                          p->CheckBox()->setChecked(true);
                                          p->done(modal::mrOk);
                                        });

  EXPECT_TRUE(seen.shown);
  EXPECT_EQ(worker.GetActiveGroup(), master);
  EXPECT_FALSE(GetAppOption().IsPromptUpdateMaster);
}

// A prompt would be cancelled by the callback and the group would not be entered, so the active
// group also shows that nothing was asked. With 0 other pages, the current page is the only one
// using the master.
TEST_F(PageEditMasterTest, NoOtherPageOrNoPromptEntersWithoutAsking) {
  struct Case {
    int otherPages;
    bool prompt;
  };
  for (const Case& c : {Case{0, true}, Case{2, false}}) {
    SCOPED_TRACE(c.otherPages);
    GetAppOption().IsPromptUpdateMaster = c.prompt;
    TFeskMaster* master = LoadMasterPage(c.otherPages);
    ASSERT_NE(master, nullptr);
    const SeenPrompt seen = RunWithPrompt([&] { worker.EditGroup(master, false, nullptr); },
                                          [](TFrm_PromptAgain* p) { p->done(modal::mrCancel); });
    EXPECT_FALSE(seen.shown);
    EXPECT_EQ(worker.GetActiveGroup(), master);
    // Leaves the instance before the next case loads another page.
    worker.EndEditAllGroup();
  }
}

TEST_F(PageEditMasterTest, LeavingAnEditedInstanceWritesItsMasterAndReselectsIt) {
  // Nothing answers a prompt in this test, so it is switched off.
  GetAppOption().IsPromptUpdateMaster = false;
  TFeskMaster* master = LoadMasterPage(2);
  ASSERT_NE(master, nullptr);
  // Creating the pages may have marked them; clearing the flags ties the later checks to leaving
  // the group.
  for (TFeskPage* other : others) other->SetIsModified(false);
  masterPage->SetIsModified(false);
  worker.EditGroup(master, false, nullptr);
  ASSERT_EQ(worker.GetActiveGroup(), master);
  ASSERT_EQ(master->Items().size(), 1);
  // The child grows inside the instance.
  TFeskComponent* child = master->Items().first();
  child->SetSize(QSizeF(140, 60));

  worker.EndEditGroup(master, false, nullptr);

  // Leaving writes the instance's children into the master's own document, so the new width of 140
  // is read from there and not from the page.
  const pugi::xml_node stored = masterPage->GetMasterDocument()->GetMasterCtrlData();
  const pugi::xml_node shape = stored.child("groupChildrenDescriptors").child("control");
  EXPECT_FLOAT_EQ(shape.attribute("w").as_float(), 140.0f);
  EXPECT_TRUE(masterPage->IsModified());
  EXPECT_NE(masterPage->GetThumb(), nullptr);
  // The other pages show the same master, so they are marked as modified although none of them is
  // open.
  for (TFeskPage* other : others) EXPECT_TRUE(other->IsModified()) << other->Title().toStdString();
  // The page was shown again: a new instance, selected alone.
  TFeskComponent* again = Com(QStringLiteral("inst"));
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(Root()->SelItems(), QList<TFeskComponent*>{again});
  EXPECT_EQ(worker.GetActiveGroup(), Root());
}

// Pictures of components.
class PageSnapBitmapTest : public PageEditGroupTest {
 protected:
  // Two shapes of 100 x 60: red covers (10, 10) to (110, 70) and blue covers (200, 30) to (300,
  // 90). The picture tests below take their sizes and sample points from these numbers.
  void SetUp() override {
    PageEditGroupTest::SetUp();
    TFeskPage* page = AddPage(QStringLiteral("Pictures"),
                              ShapeXml("red", 0, 10, 10) + ShapeXml("blue", 1, 200, 30));
    ASSERT_TRUE(worker.LoadPage(page, false, false));
    Com("red")->setProperty("Color", quint32(0xFFFF0000u));
    Com("blue")->setProperty("Color", quint32(0xFF0000FFu));
  }
};

TEST_F(PageSnapBitmapTest, OneComponentGivesItsOwnPixelsAtTheScale) {
  for (const float scale : {1.0f, 2.0f}) {
    SCOPED_TRACE(scale);
    const QImage picture = TExportBitmapUtil::SnapBitmap(Com("red"), scale);
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), QSize(100 * scale, 60 * scale));
    // The sample point grows with the scale, so it is the same spot inside the shape each time.
    EXPECT_EQ(picture.pixel(QPoint(20 * scale, 20 * scale)), 0xFFFF0000u);
  }
  EXPECT_TRUE(TExportBitmapUtil::SnapBitmap(nullptr, 1).isNull());
}

TEST_F(PageSnapBitmapTest, ASelectionIsCutToItsCommonBoundsAndKeepsEachMark) {
  TFeskComponent* red = Com("red");
  TFeskComponent* blue = Com("blue");
  // The two components get opposite marks, so a picture that resets them all or mixes them up is
  // noticed below.
  red->SetLinkFlagVisible(true);
  red->SetInteractiveFlagVisible(false);
  red->SetIsSelected(false);
  blue->SetLinkFlagVisible(false);
  blue->SetInteractiveFlagVisible(true);
  blue->SetIsSelected(true);
  blue->SetVisible(false);

  // Hidden components are painted only when they are not left out.
  const QImage all = TExportBitmapUtil::SnapBitmap({red, blue}, false, 2.0f);
  ASSERT_FALSE(all.isNull());
  EXPECT_EQ(all.size(), QSize(580, 160));  // (10, 10)-(300, 90), twice
  // Picture points are halved and moved by (10, 10) to get page points: (40, 40) is (30, 30) in
  // red, (420, 100) is (220, 60) in blue, and (300, 150) is (160, 85), which neither covers.
  EXPECT_EQ(all.pixel(QPoint(40, 40)), 0xFFFF0000u);
  EXPECT_EQ(all.pixel(QPoint(420, 100)), 0xFF0000FFu);
  EXPECT_EQ(qAlpha(all.pixel(QPoint(300, 150))), 0);  // between and below them

  // Whatever is switched off for painting has to be put back, including the hidden state of blue.
  EXPECT_TRUE(red->LinkFlagVisible());
  EXPECT_FALSE(red->InteractiveFlagVisible());
  EXPECT_FALSE(red->IsSelected());
  EXPECT_FALSE(blue->LinkFlagVisible());
  EXPECT_TRUE(blue->InteractiveFlagVisible());
  EXPECT_TRUE(blue->IsSelected());
  EXPECT_FALSE(blue->isVisible());

  const QImage shown = TExportBitmapUtil::SnapBitmap({red, blue}, true, 1.0f);
  // A component that is left out does not count for the bounds either, so the picture shrinks to
  // red alone. If none remains, the result is a null image.
  EXPECT_EQ(shown.size(), QSize(100, 60));
  EXPECT_TRUE(TExportBitmapUtil::SnapBitmap({blue}, true, 1.0f).isNull());
  EXPECT_TRUE(TExportBitmapUtil::SnapBitmap({}, false, 1.0f).isNull());
}

TEST_F(PageSnapBitmapTest, CapturingAGroupSelectsItAlone) {
  QList<TFeskComponent*> both{Com("red"), Com("blue")};
  TFeskGroup* group = worker.GroupItem(both, false, QStringLiteral("g"));
  ASSERT_NE(group, nullptr);
  // Clears the selection first, so the group found selected at the end was selected by the
  // capture.
  Root()->SelNone(true);
  const QImage picture = worker.CaptureGroupAndSelectIt(group);
  // The common bounds run from (10, 10) to (300, 90), which is 290 x 80 at scale 1.
  EXPECT_EQ(picture.size(), QSize(290, 80));
  EXPECT_EQ(picture.pixel(QPoint(20, 20)), 0xFFFF0000u);
  EXPECT_EQ(Root()->SelItems(), QList<TFeskComponent*>{group});
}

}  // namespace
}  // namespace tavlo::test
