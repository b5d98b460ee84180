/*
 * Checks how the main window, the facade from GetMain() and the page editor work together:
 * settings copied into a new editor, page loading, the work area's fill and position, grouping,
 * and the component commands with their undo. The window tests open a generated project, hand its
 * manager to both window and facade, create an editor from the project's parameters and then load
 * a page into it, in that order. One fixture instead puts a recording editor behind the facade and
 * compares the calls it receives. The facade is shared between tests, so which editor it points at
 * is state that each test has to set up.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <functional>
#include <QLabel>
#include <QPointer>
#include <pugixml.hpp>

#include "app/main_facade.h"
#include "app/main_form.h"
#include "app/startup.h"
#include "components/base/fesk_factory.h"
#include "components/base/fesk_group.h"
#include "components/base/fesk_root_group.h"
#include "components/group_test_support.h"
#include "core/editor_messages.h"
#include "core/undo_manager.h"
#include "document/page_document.h"
#include "editor/overlays/shell_frame.h"
#include "editor/page_work_container.h"
#include "editor/page_worker.h"
#include "editor/worker_params.h"
#include "core/enum_names.h"
#include "foundation/language_manager.h"
#include "platform/message_bus.h"
#include "main_window_project_fixture.h"
#include "main_window_rig.h"
#include "project_tree_fixture.h"
#include "support/fake_page_worker.h"

namespace tavlo::app {
namespace {

// Replaces the page's stored controls by the given ones.
using test::GroupControl;
using test::SetControls;
using test::ShapeControl;

// Every group below AGroup, at any depth.
QList<TFeskGroup*> NestedGroups(TFeskGroup* AGroup) {
  QList<TFeskGroup*> result;
  for (TFeskComponent* com : AGroup->Items()) {
    // A group is added before its own descendants, so g1 holding g2 holding g3 gives g1, g2, g3.
    // Components that are not groups are skipped, and the starting group itself is not in the
    // result.
    if (auto* group = qobject_cast<TFeskGroup*>(com)) result << group << NestedGroups(group);
  }
  return result;
}

// The real main window on a real project file opened with its page tree.
class MainEditorTest : public test::MainWindowProjectFixture {
 protected:
  TFrm_Main& Window() { return ShownWindow(); }
  // The fixture project, its first page holding the controls, opened with the
  // real tree and handed to the window.
  TFeskPage* OpenWithFirstPage(const QString& controls, TFeskPlatform platform = TFeskPlatform::MtWeb,
                               TAlphaColor background = 0xFFFFFFFF) {
    // The counter lives as long as the process, so each call gets a new project name, also when
    // one test opens several projects in a loop.
    static int made = 0;
    const QString name = QStringLiteral("shown%1").arg(++made);
    // The callback fills in the controls and the background while the project is being made, so
    // both are in the file before it is opened.
    const QString path = MakeProject(name, platform, [&](TFeskDocument* document) {
      SetControls(document->GetFirstPage(), controls);
      document->GetFirstPage()->GetPageDocument()->SetBackgroundColor(background);
    });
    // The ASSERT macros return without a value and so cannot be used in a function that returns a
    // page; callers assert on the result instead.
    EXPECT_NE(Open(path), nullptr);
    // Window and facade each keep their own manager setting, so both are pointed at the same one
    // before a test uses either.
    window->SetProjectManager(manager.get());
    GetMain().SetProjectManager(manager.get());
    return manager->GetDocument()->GetFirstPage();
  }

};

TEST_F(MainEditorTest, EachNewEditorTakesTheEditorSettingsOfTheMoment) {
  // One full set of editor settings. The loop writes a row into the application options and later
  // compares the new editor's parameters with the same row, so a new setting needs a field here, a
  // value in both rows, a write and a check.
  struct TSettings {
    bool snapAlign, snapToGrid, showGrid;
    int gridSize;
    TAlphaColor gridColor, snapColor, shellFill, shellStroke;
    bool shellDefault;
    TFreezeState freeze;
    TMultiComAdjustBoundMode boundMode;
    bool linkArea, linkAreaOnHover;
  };
  // Each row differs from the editor's own defaults and from the other row.
  const TSettings rows[] = {
      {false, true, true, 16, 0xFF112233, 0xFF445566, 0xFF778899, 0xFFAABBCC, false, TFreezeState::FsInvisible,
       TMultiComAdjustBoundMode::csmWhole, false, true},
      {true, false, false, 24, 0xFF010203, 0xFF040506, 0xFF070809, 0xFF0A0B0C, true, TFreezeState::FsVisible,
       TMultiComAdjustBoundMode::csmPerCom, true, false},
  };
  TFrm_Main& form = Window();
  EXPECT_FALSE(form.Control(QStringLiteral("Lay_WorkMain"))->isVisible());
  // A QPointer turns null when its object is destroyed, which is how the test sees that closing
  // frees the editor. In the first pass it is null from the start; from the second pass on it
  // holds the editor made by the row before.
  QPointer<TFeskPageWorker> previous;
  for (const TSettings& row : rows) {
    // These are references into the application options, so the writes take effect at once. They
    // come before CreatePageWorker because the new editor is expected to pick up the values of
    // that moment.
    TWorkerData& settings = GetAppOption().Worker();
    settings.IsSnapAlign = row.snapAlign;
    settings.IsSnapToGrid = row.snapToGrid;
    settings.IsShowGrid = row.showGrid;
    settings.GridSize = row.gridSize;
    settings.GridLineColor = row.gridColor;
    settings.SnapLineColor = row.snapColor;
    settings.PageWorkerShellFrameFillColor = row.shellFill;
    settings.PageWorkerShellFrameStrokeColor = row.shellStroke;
    settings.IsPageWorkShellFrameDefault = row.shellDefault;
    settings.GroupFreezeBgTransparency = row.freeze;
    settings.MultiComAdjustBoundMode = row.boundMode;
    GetAppOption().Preview().IsPreviewDisplayLinkArea = row.linkArea;
    GetAppOption().Preview().IsPreviewLinkAreaWhenHover = row.linkAreaOnHover;

    // Closing must clear the window's pointer and the facade's pointer as well as free the editor;
    // otherwise one of them would keep pointing at a destroyed object.
    form.ClosePageWork();
    EXPECT_TRUE(previous.isNull()) << "the closed editor is freed";
    EXPECT_EQ(form.PageWorker(), nullptr);
    EXPECT_EQ(GetMain().PageWorker(), nullptr);
    form.CreatePageWorker(TFeskProjectParams(TFeskPlatform::MtWeb, QSizeF(1100, 6000)));
    TFeskPageWorker* worker = form.FeskPageWorker();
    ASSERT_NE(worker, nullptr);
    EXPECT_EQ(form.PageWorker(), worker);
    EXPECT_EQ(GetMain().PageWorker(), worker);
    EXPECT_EQ(form.PageWorkContainer()->Worker(), worker);
    EXPECT_EQ(form.PageWorkContainer()->parentWidget(), form.Control(QStringLiteral("Lay_WorkArea")));
    EXPECT_TRUE(form.Control(QStringLiteral("Lay_WorkMain"))->isVisible());

    // The parameters belong to the editor, so this reference may be used only until the next
    // ClosePageWork.
    const TFeskWorkerParams& params = *worker->Params();
    EXPECT_EQ(params.IsSnapAlign(), row.snapAlign);
    EXPECT_EQ(params.IsSnapToGrid(), row.snapToGrid);
    EXPECT_EQ(params.IsShowGrid(), row.showGrid);
    EXPECT_EQ(params.SnapGridSize(), row.gridSize);
    EXPECT_EQ(params.GridLineColor(), row.gridColor);
    EXPECT_EQ(params.SnapAlignLineColor(), row.snapColor);
    EXPECT_EQ(params.ShellFrameFillColor(), row.shellFill);
    EXPECT_EQ(params.ShellFrameStrokeColor(), row.shellStroke);
    EXPECT_EQ(params.IsShellFrameDrawDefault(), row.shellDefault);
    EXPECT_EQ(params.FreezeState(), row.freeze);
    EXPECT_EQ(params.MultiComAdjustBoundMode(), row.boundMode);
    EXPECT_EQ(params.IsDisplayLinkArea(), row.linkArea);
    EXPECT_EQ(params.IsDisplayLinkAreaWhenHover(), row.linkAreaOnHover);
    // The page's grid shows what the settings say.
    EXPECT_EQ(worker->ShellFrame()->IsShowGrid(), row.showGrid);
    EXPECT_EQ(worker->ShellFrame()->GridSize(), row.gridSize);
    EXPECT_EQ(worker->ShellFrame()->GridColor(), row.gridColor);
    previous = worker;
  }
  // The last row's editor has no following pass to close it, so the same checks are repeated here.
  form.ClosePageWork();
  EXPECT_TRUE(previous.isNull());
  EXPECT_EQ(form.PageWorker(), nullptr);
  EXPECT_EQ(GetMain().PageWorker(), nullptr);
}

TEST_F(MainEditorTest, AnOpenedProjectShowsItsFirstPageWithNestedGroupsBoundAtAnyDepth) {
  TFrm_Main& form = Window();
  // The page holds shape s and group g1; g1 holds shape a and g2, g2 holds g3, and g3 holds shape
  // b. That puts groups at three depths, which the check at the end relies on.
  TFeskPage* first = OpenWithFirstPage(
      ShapeControl(QStringLiteral("s"), 0, 10, 10) +
      GroupControl(QStringLiteral("g1"), 1, 0, 0,
               ShapeControl(QStringLiteral("a"), 0, 10, 10) +
                   GroupControl(QStringLiteral("g2"), 1, 0, 0, GroupControl(QStringLiteral("g3"), 0, 0, 0, ShapeControl(QStringLiteral("b"), 0, 10, 10)))));
  ASSERT_NE(first, nullptr);
  // What the open sequence does once the project is open: an editor for its
  // parameters, then the tree's current page in it.
  ASSERT_EQ(manager->Display()->GetCurrentOpenPage(), first);
  // The subscription comes before LoadPage so that it hears a message sent during loading. The
  // list is declared ahead of it because the handler captures it by reference, and locals are
  // destroyed in reverse order.
  QList<bool> lockMessages;
  const platform::Subscription subscription(platform::MessageBus::Default().Subscribe<TFeskPageLockedMessage>(
      [&](const TFeskPageLockedMessage& message) { lockMessages << message.FIsCanEdit; }));
  form.CreatePageWorker(manager->GetDocument()->ProjectParam().Params);
  TFeskPageWorker* worker = form.FeskPageWorker();
  ASSERT_NE(worker, nullptr);
  ASSERT_TRUE(worker->LoadPage(manager->Display()->GetCurrentOpenPage(), false, false));

  EXPECT_EQ(worker->GetCurrentPage(), first);
  const QSize size = worker->GetLayerContentSize();
  // The project once, then the folders below the root (which bears its title) down to the page.
  QStringList below;
  // Walks from the page up to the node without a parent and leaves that node's title out.
  // Prepending turns the upward walk into top-down order, so a page P in folder F below the root
  // gives "F - P".
  for (const TFeskAbstractNode* node = first; node->ParentNode() != nullptr; node = node->ParentNode())
    below.prepend(node->Title());
  // The status text names the project once, through GetName; this makes sure the root title left
  // out above is that same name.
  ASSERT_EQ(manager->GetDocument()->GetMainModule()->Title(), manager->GetName());
  const QString status = QStringLiteral("%1 - %2 [ %3 x %4 ]")
                             .arg(manager->GetName(), below.join(QStringLiteral(" - ")))
                             .arg(size.width())
                             .arg(size.height());
  auto* shown = form.Control<QLabel>(QStringLiteral("Lab_PageWokeStatus"));
  EXPECT_EQ(shown->text(), status);
  // As drawn: the status bar looks as a label holding that text does.
  ASSERT_TRUE(test::WaitUntil([&] { return shown->isVisible() && shown->width() > 0; }));
  // The reference label shares the parent, and so the inherited font and style, and takes the same
  // geometry. A pixel comparison then differs only if the status label is drawn differently from a
  // plain label with this text.
  QLabel reference(status, shown->parentWidget());
  reference.setGeometry(shown->geometry());
  const QImage drawn = shown->grab().toImage();
  // Saved before the comparison, so the picture is there to look at when the images differ.
  drawn.save(test::OutputFolder() + QStringLiteral("/status_bar_text.png"));
  EXPECT_EQ(drawn, reference.grab().toImage());
  EXPECT_EQ(form.Control<QLabel>(QStringLiteral("Tx_SelComName"))->text(), first->Title());
  // Comparing the whole list demands exactly one message, with the value true; a second message
  // would fail as well.
  EXPECT_EQ(lockMessages, QList<bool>{true});

  const QList<TFeskGroup*> nested = NestedGroups(worker->GetRootGroup());
  // The count has to be asserted first, because the loop below would pass without checking
  // anything if no group were found.
  ASSERT_EQ(nested.size(), 3);
  for (TFeskGroup* group : nested) EXPECT_TRUE(static_cast<bool>(group->OnComCreated())) << group->ID().toStdString();
}

TEST_F(MainEditorTest, AChangeOnAPageTheTreeDoesNotShowOpensItThereAndMarksItModified) {
  TFrm_Main& form = Window();
  TFeskPage* first = OpenWithFirstPage(ShapeControl(QStringLiteral("s"), 0, 10, 10));
  ASSERT_NE(first, nullptr);
  TFeskPage* other = nullptr;
  for (TFeskPage* page : manager->GetDocument()->GetAllPages()) {
    // Keeps the last page that is not the first one. With a single page the pointer stays null,
    // and the assertion below stops the test.
    if (page != first) other = page;
  }
  ASSERT_NE(other, nullptr);
  form.CreatePageWorker(manager->GetDocument()->ProjectParam().Params);
  TFeskPageWorker* worker = form.FeskPageWorker();
  ASSERT_TRUE(worker->LoadPage(other, false, false));
  // Loading or setup may have left the flag set; clearing it means that the true seen at the end
  // comes from the new component.
  other->SetIsModified(false);
  // The tree moves on by itself; the editor stays where it is.
  manager->Display()->OpenPage(first);
  ASSERT_EQ(manager->Display()->GetCurrentOpenPage(), first);
  // The starting point the test needs: the tree shows one page while the editor holds another.
  ASSERT_EQ(worker->GetCurrentPage(), other);

  // The change is made through the editor's active group, not through the tree, so the tree can
  // only follow because the editor reports the change.
  ASSERT_NE(worker->GetActiveGroup()->CreateNewCom(QStringLiteral("Shape"), QPointF(5, 5), true, QString()), nullptr);
  EXPECT_EQ(manager->Display()->GetCurrentOpenPage(), other);
  EXPECT_TRUE(other->IsModified());
}

TEST_F(MainEditorTest, TheWorkAreaFillFollowsThePlatformAndTheZoom) {
  TFrm_Main& form = Window();
  // The page colour differs from both greys in the table, so a fill taken from the wrong source
  // cannot match by chance. The web row uses the same zoom of 2 as the second blank row and still
  // expects a grey.
  constexpr TAlphaColor kPage = 0xFF336699;
  const struct {
    TFeskPlatform platform;
    float zoom;
    TAlphaColor fill;
  } cases[] = {
      {TFeskPlatform::MtBlank, 1.0f, 0xFF949494},
      {TFeskPlatform::MtBlank, 2.0f, kPage},  // the page's own colour above 100 %
      {TFeskPlatform::MtWeb, 2.0f, 0xFFC4C4C4},
  };
  for (const auto& c : cases) {
    TFeskPage* first = OpenWithFirstPage(ShapeControl(QStringLiteral("s"), 0, 10, 10), c.platform, kPage);
    ASSERT_NE(first, nullptr);
    form.CreatePageWorker(manager->GetDocument()->ProjectParam().Params);
    TFeskPageWorker* worker = form.FeskPageWorker();
    ASSERT_TRUE(worker->LoadPage(first, false, false));
    worker->ZoomTo(c.zoom);
    ASSERT_FLOAT_EQ(worker->GetScaleValue(), c.zoom);
    EXPECT_EQ(form.PageWorkContainer()->BackgroundColor(), c.fill) << EnumToName(c.platform).toStdString() << c.zoom;
    // The editor is closed before the window lets go of the project whose page it shows. The next
    // row then starts with neither.
    form.ClosePageWork();
    form.SetProjectManager(nullptr);
  }
}

TEST_F(MainEditorTest, AZoomCentresAWebPageNarrowerThanTheWorkAreaAndPutsAWiderOneAtTheLeft) {
  TFrm_Main& form = Window();
  TFeskPage* first = OpenWithFirstPage(ShapeControl(QStringLiteral("s"), 0, 10, 10));
  ASSERT_NE(first, nullptr);
  form.CreatePageWorker(manager->GetDocument()->ProjectParam().Params);
  TFeskPageWorker* worker = form.FeskPageWorker();
  TFeskPageWorkContainer* container = form.PageWorkContainer();
  // The work area is laid out once the editing layout shows.
  ASSERT_TRUE(test::WaitUntil([&] {
    return container->width() > 300 && container->width() == form.Control(QStringLiteral("Lay_WorkArea"))->width();
  }));
  ASSERT_TRUE(worker->LoadPage(first, false, false));
  const float area = static_cast<float>(container->width());
  // Both zooms are derived from the real width, as the window's size is not fixed. With an area of
  // 1000 and a page 1100 wide, narrow is about 0.4545 and shows the page 500 wide, while wide is
  // about 1.818 and shows it 2000 wide.
  const float narrow = area / 2 / worker->Width();  // half the area wide
  const float wide = 2 * area / worker->Width();
  ASSERT_GT(wide, narrow);

  worker->ZoomTo(narrow);
  // The container keeps the scale from before the latest zoom: 1 after the first zoom, and the
  // narrow scale after the second.
  EXPECT_FLOAT_EQ(container->OldWorkerScale(), 1.0f);
  // Left edge plus half the scaled width gives the page's middle. In the example with an area of
  // 1000, x is 250 and the middle is 250 + 500 / 2 = 500. The tolerance of one pixel leaves room
  // for rounding of the position.
  const float middle = static_cast<float>(worker->Position().x()) + worker->Width() * worker->GetScaleValue() / 2;
  EXPECT_NEAR(middle, area / 2, 1.0f);
  // Read back from the editor rather than taken from narrow, so that the comparison uses the scale
  // really in force.
  const float zoomed = worker->GetScaleValue();
  worker->ZoomTo(wide);
  EXPECT_FLOAT_EQ(container->OldWorkerScale(), zoomed);
  EXPECT_EQ(worker->Position().x(), 0);
}

TEST_F(MainEditorTest, GroupingEveryChildOfAnEditedGroupDoesNothingAndOnThePageItGroups) {
  TFrm_Main& form = Window();
  TFeskPage* first = OpenWithFirstPage(
      GroupControl(QStringLiteral("g"), 0, 0, 0, ShapeControl(QStringLiteral("x"), 0, 10, 10) + ShapeControl(QStringLiteral("y"), 1, 10, 10)) +
      ShapeControl(QStringLiteral("p"), 1, 10, 10));
  ASSERT_NE(first, nullptr);
  form.CreatePageWorker(manager->GetDocument()->ProjectParam().Params);
  TFeskPageWorker* worker = form.FeskPageWorker();
  ASSERT_TRUE(worker->LoadPage(first, false, false));
  TFeskGroup* root = worker->GetRootGroup();
  auto* edited = qobject_cast<TFeskGroup*>(root->GetComByID(QStringLiteral("g"), false));
  ASSERT_NE(edited, nullptr);
  // The refusal to group depends on this flag; without it the first half of the test would not
  // reach the case it is about.
  ASSERT_FALSE(edited->IsAllowEmpty());
  QWidget* background = form.Control(QStringLiteral("Btn_ShowEditGroupBackground"));

  worker->EditGroup(edited, false, nullptr);
  ASSERT_EQ(worker->GetActiveGroup(), edited);
  EXPECT_TRUE(background->isEnabled());
  edited->SelAll();
  ASSERT_EQ(edited->SelItems().size(), 2);
  GetMain().EditAction().Group();
  EXPECT_EQ(edited->Items().size(), 2);
  // Two children that are both still plain components show that nothing was wrapped; the count
  // alone could not tell.
  for (TFeskComponent* child : edited->Items()) EXPECT_EQ(qobject_cast<TFeskGroup*>(child), nullptr);

  worker->EndEditAllGroup();
  ASSERT_EQ(worker->GetActiveGroup(), root);
  EXPECT_FALSE(background->isEnabled());
  // With no group being edited the chain label holds a single space, not an empty string.
  EXPECT_EQ(form.Control<QLabel>(QStringLiteral("Lab_GroupChain"))->text(), QStringLiteral(" "));
  root->SelAll();
  // Selecting on the page takes its direct children, group g and shape p; x and y inside g do not
  // count, hence 2.
  ASSERT_EQ(root->SelItems().size(), 2);
  GetMain().EditAction().Group();
  // The page is left with one child, the new group, which holds g and p. The same command did
  // nothing inside g, so the rule concerns edited groups and not the page.
  ASSERT_EQ(root->Items().size(), 1);
  auto* made = qobject_cast<TFeskGroup*>(root->Items().first());
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->Items().size(), 2);
}

// The facade on the recording editor: an edited group that may not be empty
// keeps its last children; anywhere else the selection is grouped.
class FacadeGroupTest : public test::GroupTest {
 protected:
  void TearDown() override {
    // The facade outlives the test while the recording editor belongs to the fixture, so the
    // pointer is cleared before the fixture goes away.
    GetMain().SetPageWorker(nullptr);
    GroupTest::TearDown();
  }
};

TEST_F(FacadeGroupTest, GroupingThatWouldEmptyAnEditedGroupThatMayNotBeEmptyDoesNothing) {
  TFeskGroup* edited = AddGroup(root);
  const QList<TFeskComponent*> children = {AddCom(edited), AddCom(edited), AddCom(edited)};
  const QList<TFeskComponent*> onPage = {AddCom(root), AddCom(root)};
  // Grouping is refused in just one combination: an edited group, not allowed to be empty, with
  // its whole content selected. Each other row changes one part of that and expects the call to go
  // through.
  const struct {
    bool inRoot, allowEmpty, all;
    bool grouped;
  } cases[] = {
      {false, false, true, false},  // it would be emptied
      {false, true, true, true},    // it may be empty
      {false, false, false, true},  // one child stays
      {true, false, true, true},    // the page itself
  };
  GetMain().SetPageWorker(nullptr);
  GetMain().EditAction().Group();
  EXPECT_TRUE(worker.calls.isEmpty()) << "no editor, nothing asked";
  GetMain().SetPageWorker(&worker);
  for (const auto& c : cases) {
    TFeskGroup* active = c.inRoot ? static_cast<TFeskGroup*>(root) : edited;
    active->SetIsAllowEmpty(c.allowEmpty);
    active->SelNone(false);
    const QList<TFeskComponent*>& items = c.inRoot ? onPage : children;
    // When all is false the bound drops by one, so of the three children two are selected and the
    // last one stays behind.
    for (qsizetype i = 0; i < items.size() - (c.all ? 0 : 1); ++i) active->AddComToSelItems(items[i]);
    worker.activeGroup = active;
    // Cleared after the selection is set up, so the comparison sees just what the Group command
    // asks of the editor.
    worker.calls.clear();
    GetMain().EditAction().Group();
    EXPECT_EQ(worker.calls, c.grouped ? QStringList{QStringLiteral("Group:true")} : QStringList{})
        << c.inRoot << c.allowEmpty << c.all;
  }
}

// Where each selected component stands, as (x, y, w, h, z).
struct TPlace {
  // Positions and sizes are rounded to whole numbers, so places can be compared exactly without
  // float tolerances.
  int x, y, w, h, z;
  // The generated comparison covers all five fields and is what lets whole lists be compared with
  // == and !=.
  bool operator==(const TPlace&) const = default;
};
QList<TPlace> Places(const QList<TFeskComponent*>& coms) {
  QList<TPlace> result;
  for (TFeskComponent* com : coms) {
    result << TPlace{qRound(com->Position().x()), qRound(com->Position().y()), qRound(com->Width()),
                     qRound(com->Height()), com->ZOrder()};
  }
  return result;
}

TEST_F(MainEditorTest, EveryComponentCommandOfTheFacadeIsOneUndoStepAndNothingWithoutAnEditor) {
  TFrm_Main& form = Window();
  // Two below, the three to change, two above; l1 and u5 overlap the three, so
  // the one-step z-order commands stop at them.
  const auto shape = [](const char* id, int z, int x, int y, int w, int h) {
    return ShapeControl(QString::fromLatin1(id), z, x, y, w, h);
  };
  TFeskPage* first = OpenWithFirstPage(shape("l0", 0, 400, 400, 10, 10) + shape("l1", 1, 30, 40, 10, 10) +
                                       shape("a", 2, 10, 20, 40, 30) + shape("b", 3, 100, 60, 60, 50) +
                                       shape("c", 4, 250, 5, 20, 80) + shape("u5", 5, 120, 70, 10, 10) +
                                       shape("u6", 6, 460, 400, 10, 10));
  ASSERT_NE(first, nullptr);
  form.CreatePageWorker(manager->GetDocument()->ProjectParam().Params);
  TFeskPageWorker* worker = form.FeskPageWorker();
  ASSERT_TRUE(worker->LoadPage(first, false, false));
  TFeskGroup* root = worker->GetRootGroup();
  // The checks address the places by index, so this order matters: 0 is a, 1 is b and 2 is c.
  const QList<TFeskComponent*> selected = {root->GetComByID(QStringLiteral("a"), false),
                                           root->GetComByID(QStringLiteral("b"), false),
                                           root->GetComByID(QStringLiteral("c"), false)};
  for (TFeskComponent* com : selected) ASSERT_NE(com, nullptr);

  using TCheck = std::function<bool(const QList<TPlace>&)>;
  // Builds a check that the given value is equal for all places. The lambda is captured by copy,
  // since the check outlives this call. Centres are compared as 2 * x + w to stay in whole
  // numbers: x 120 with width 40 and x 110 with width 60 both give 280.
  const auto same = [](auto value) {
    return [value](const QList<TPlace>& places) {
      for (const TPlace& p : places) {
        if (value(p) != value(places.first())) return false;
      }
      return true;
    };
  };
  // Seven components hold z-orders 0 to 6 and the selected three start at 2, 3, 4. To the front
  // gives 4, 5, 6, to the back 0, 1, 2, and one step either way 3, 4, 5 or 1, 2, 3; the three keep
  // their relative order.
  const auto zOrders = [](QList<int> expected) {
    return [expected](const QList<TPlace>& places) {
      return QList<int>{places[0].z, places[1].z, places[2].z} == expected;
    };
  };
  // The expected numbers come from the shapes above. The smallest x is 10 and the smallest y is 5.
  // Widths 40, 60, 20 shrink to 20 and grow to 60; heights 30, 50, 80 shrink to 30 and grow to 80.
  // The horizontal gaps start unequal, 100 - 50 = 50 and 250 - 160 = 90, so the equal-gap check
  // cannot pass before the command has run.
  const struct {
    const char* name;
    void (TMain::*command)();
    TCheck check;
  } cases[] = {
      {"AlignLeft", &TMain::Edit_Com_AlignLeft, [](const QList<TPlace>& p) { return p[0].x == 10 && p[1].x == 10 && p[2].x == 10; }},
      {"AlignHoriCenter", &TMain::Edit_Com_AlignHoriCenter, same([](const TPlace& p) { return 2 * p.x + p.w; })},
      {"AlignRight", &TMain::Edit_Com_AlignRight, same([](const TPlace& p) { return p.x + p.w; })},
      {"AlignTop", &TMain::Edit_Com_AlignTop, [](const QList<TPlace>& p) { return p[0].y == 5 && p[1].y == 5 && p[2].y == 5; }},
      {"AlignVertMiddle", &TMain::Edit_Com_AlignVertMiddle, same([](const TPlace& p) { return 2 * p.y + p.h; })},
      {"AlignBottom", &TMain::Edit_Com_AlignBottom, same([](const TPlace& p) { return p.y + p.h; })},
      {"EqualSpaceHori", &TMain::Edit_Com_EqualSpaceHori, [](const QList<TPlace>& p) { return p[1].x - (p[0].x + p[0].w) == p[2].x - (p[1].x + p[1].w); }},
      {"EqualSpaceVert", &TMain::Edit_Com_EqualSpaceVert, [](const QList<TPlace>& p) { return p[0].x == 10 && p[1].x == 100 && p[2].x == 250; }},
      {"HoriShrink", &TMain::Edit_Com_HoriShrink, [](const QList<TPlace>& p) { return p[0].w == 20 && p[1].w == 20 && p[2].w == 20; }},
      {"HoriGrow", &TMain::Edit_Com_HoriGrow, [](const QList<TPlace>& p) { return p[0].w == 60 && p[1].w == 60 && p[2].w == 60; }},
      {"VertShrink", &TMain::Edit_Com_VertShrink, [](const QList<TPlace>& p) { return p[0].h == 30 && p[1].h == 30 && p[2].h == 30; }},
      {"VertGrow", &TMain::Edit_Com_VertGrow, [](const QList<TPlace>& p) { return p[0].h == 80 && p[1].h == 80 && p[2].h == 80; }},
      {"BringtoFront", &TMain::Edit_Com_BringtoFront, zOrders({4, 5, 6})},
      {"SendToBack", &TMain::Edit_Com_SendToBack, zOrders({0, 1, 2})},
      {"BringForward", &TMain::Edit_Com_BringForward, zOrders({3, 4, 5})},
      {"SendBackward", &TMain::Edit_Com_SendBackward, zOrders({1, 2, 3})},
  };
  // Taken once for the whole table: each row ends with an undo back to these places, so the rows
  // all start alike.
  const QList<TPlace> before = Places(selected);
  for (const auto& c : cases) {
    // The selection is rebuilt for each row, so no row depends on what the previous command or its
    // undo left selected.
    root->SelNone(false);
    for (TFeskComponent* com : selected) root->AddComToSelItems(com);
    const int steps = worker->GetUndoManager()->CurrentPage()->Header();
    // The selection stays in place while the facade has no editor, so unchanged places mean that
    // the facade itself did nothing.
    GetMain().SetPageWorker(nullptr);
    (GetMain().*c.command)();
    EXPECT_EQ(Places(selected), before) << c.name << " without an editor";
    GetMain().SetPageWorker(worker);
    (GetMain().*c.command)();
    EXPECT_NE(Places(selected), before) << c.name;
    EXPECT_TRUE(c.check(Places(selected))) << c.name;
    // The step count was read before the run without an editor, so exactly one more step shows two
    // things: that run recorded nothing, and the change to three components counts as one.
    EXPECT_EQ(worker->GetUndoManager()->CurrentPage()->Header(), steps + 1) << c.name;
    // One undo must restore all three. The pointers in selected are used again afterwards, so the
    // undo has to change the same objects and not replace them.
    worker->GetUndoManager()->Undo();
    EXPECT_EQ(Places(selected), before) << c.name << " undone";
  }
}

}  // namespace
}  // namespace tavlo::app
