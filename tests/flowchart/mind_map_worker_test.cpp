/*
 * Checks the mind map's diagram worker in two settings, plus the reading and writing of theme
 * names. The first fixture holds a bare worker whose tree is built by hand, so that positions,
 * sizes, zoom, colours and link paths can be compared with fixed numbers. The second builds a
 * small project, shows a worker over it in a real form, and drives it with key, mouse and drag
 * events sent through QTest or Qt. Its tests then read the result back from the node tree and from
 * what the worker's callbacks recorded. Time between clicks comes from a fake tick counter, while
 * focus, delayed editors and scrolling still need the running event loop, so those checks wait.
 */
#include "flowchart/mindmap/diagram_worker.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QGraphicsPixmapItem>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include "core/editor_records.h"
#include "document/fesk_document.h"
#include "document/project_manager.h"
#include "foundation/errors.h"
#include "foundation/message_strs.h"
#include "foundation/rounding.h"
#include "platform/tick_count.h"
#include "support/fake_project_displays.h"
#include "toolkit/fesk_form.h"
#include "toolkit/prompt_windows.h"

namespace tavlo::test {
// Named, so its helpers never meet another suite's in a unity batch.
namespace mind_map_worker {

using mindmap::TDiagramWorker;
using mindmap::TNode;
using mindmap::TNodeShapeKind;
using mindmap::TWorkerTheme;

// In milliseconds, and only an upper bound: WaitFor() returns as soon as its condition holds, so a
// passing test does not pay for it.
constexpr int kWait = 10000;
// Goes into the message table and is compared with the callout's label in the rename test, so both
// sides follow a change of wording here.
constexpr const char* kRenameRefused =
    "A name cannot contain any of the characters \\ / : ? * \" < > | , and cannot begin or end with a full stop.";

// Copies the current message table, replaces six entries and installs the whole table again, so
// every other message stays as it was. The key tests depend on these words, since they expect new
// nodes to be titled "Page" and "Folder".
void InstallMindMapTexts() {
  TFeskMessageStrs strs = MessageStrs();
  using M = TFeskMessageID;
  strs[M::msgProject] = QStringLiteral("Project");
  strs[M::msgHome] = QStringLiteral("Home");
  strs[M::msgPage] = QStringLiteral("Page");
  strs[M::msgModule] = QStringLiteral("Folder");
  strs[M::msgProjectPageTrash] = QStringLiteral("Recycle Bin");
  strs[M::msgProjectRenamePageErrorByFormat] = QString::fromLatin1(kRenameRefused);
  InstallMessageStrs(strs);
}

// Runs the event loop until the condition holds; QTRY_* would only report to
// QTest, which GoogleTest does not hear.
bool WaitFor(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, kWait); }

// Measures with the node's own font and rounds halves to even. Expected widths are therefore this
// value plus a fixed margin for the level, and hold whichever font the machine supplies.
int TitleWidth(const TNode* node) {
  return RoundHalfEvenInt(QFontMetricsF(node->TitleFont()).horizontalAdvance(node->Title()));
}

// Uses pos(), which is relative to the graphics parent, so two centres can be compared only when
// both nodes share that parent. Tree children are not nested graphically: the layout tests expect
// a child's x to include its parent's x.
QPointF Centre(const TNode* node) { return node->pos() + QPointF(node->Width() / 2, node->Height() / 2); }

// --- a worker on its own, trees built node by node ------------------------------------------

class MindMapWorkerTest : public ::testing::Test {
 protected:
  // The inner padding of 4 is part of the golden numbers: the root's x of 4, the first leaf's y of
  // 4 and the 8 added to the canvas size all come from it.
  void SetUp() override {
    InstallMindMapTexts();
    worker = std::make_unique<TDiagramWorker>();
    worker->SetInnerPadding(4);
    worker->resize(800, 600);
  }

  // These three helpers only add a node to the tree. The layout tests call ArrangeNodes() after
  // building, and again after a later addition, before they read positions.
  TNode* Root() { return worker->CreateNode(nullptr, QStringLiteral("Project"), TNodeDataType::ndtMainModuleData); }
  TNode* Page(TNode* parent, const QString& title) { return worker->CreateNode(parent, title, TNodeDataType::ndtPageData); }
  TNode* Folder(TNode* parent, const QString& title) {
    return worker->CreateNode(parent, title, TNodeDataType::ndtModuleData);
  }

  std::unique_ptr<TDiagramWorker> worker;
};

// Worked through: level 1 leaves are 32 high with 12 between them, so A covers 4 to 36 and B 48 to
// 80. The middle of that span is 42, and a root 40 high centred there starts at 22. The canvas
// height is the lowest edge plus twice the padding, 80 + 8 = 88.
TEST_F(MindMapWorkerTest, TwoLeavesAndOneLeafLayOutToTheGoldenPlaces) {
  TNode* root = Root();
  TNode* a = Page(root, QStringLiteral("A"));
  TNode* b = Page(root, QStringLiteral("B"));
  worker->ArrangeNodes();
  EXPECT_EQ(a->y(), 4);
  EXPECT_EQ(b->y(), 48);
  EXPECT_EQ(root->y(), 22);
  EXPECT_EQ(root->x(), 4);
  EXPECT_EQ(worker->DiagramContent()->Height(), 88);
  // Children stand two gaps of 52 right of a main-level parent.
  EXPECT_EQ(a->x(), root->x() + root->Width() + 104);
  EXPECT_EQ(worker->DiagramContent()->Width(), 2 * 4 + a->x() + std::max(a->Width(), b->Width()));
  // The margin beside the title depends on the level: 50 for the root, 40 for level 1.
  EXPECT_EQ(root->Width(), TitleWidth(root) + 50);
  EXPECT_EQ(a->Width(), TitleWidth(a) + 40);

  // One child: on its parent's centre line.
  worker->ClearNodes();
  // The tree is built anew after ClearNodes(), and root, a and b are not touched again from here
  // on.
  TNode* single = Root();
  TNode* page = Page(single, QStringLiteral("Only"));
  worker->ArrangeNodes();
  // Both centres fall at 26: 6 + 40 / 2 for the root and 10 + 32 / 2 for the page.
  EXPECT_EQ(single->y(), 6);
  EXPECT_EQ(page->y(), 10);
  EXPECT_EQ(Centre(single).y(), Centre(page).y());
}

// F, G and the two deep nodes give one branch that reaches level 3, where the page and the folder
// differ in shape only. "Other" is a second branch whose two children are leaves, which keeps its
// slot easy to work out.
TEST_F(MindMapWorkerTest, LevelsGiveHeightsShapesAndSlots) {
  TNode* root = Root();
  TNode* f = Folder(root, QStringLiteral("F"));
  TNode* g = Folder(f, QStringLiteral("G"));
  TNode* deepFolder = Folder(g, QStringLiteral("Deep folder"));
  TNode* deepPage = Page(g, QStringLiteral("Deep page"));
  TNode* other = Page(root, QStringLiteral("Other"));
  TNode* h1 = Page(other, QStringLiteral("h1"));
  TNode* h2 = Folder(other, QStringLiteral("h2"));
  worker->ArrangeNodes();

  // The extra field is what the level adds to the measured title width; it shrinks with depth, 50,
  // 40, 30, 20, just as the height does.
  struct Row {
    TNode* node;
    int level;
    int height;
    int extra;
    TNodeShapeKind shape;
  };
  for (const Row& row : {Row{root, 0, 40, 50, TNodeShapeKind::skRoundRectangle},
                         Row{f, 1, 32, 40, TNodeShapeKind::skRoundRectangle},
                         Row{g, 2, 24, 30, TNodeShapeKind::skRoundRectangle},
                         Row{deepFolder, 3, 20, 20, TNodeShapeKind::skRoundRectangle},
                         Row{deepPage, 3, 20, 20, TNodeShapeKind::skBottomLine}}) {
    SCOPED_TRACE(row.node->Title().toStdString());
    EXPECT_EQ(row.node->Level(), row.level);
    EXPECT_EQ(row.node->Height(), row.height);
    EXPECT_EQ(row.node->Width(), TitleWidth(row.node) + row.extra);
    EXPECT_EQ(row.node->ShapeKind(), row.shape);
  }
  // Two leaves of heights 24 and 24 under "Other": a slot of 24 + 24 + 12, the parent centred on it.
  EXPECT_EQ(other->Scope(), h1->Height() + h2->Height() + 12);
  // With heights of 24 this is a step of 36 from one leaf's top to the next, and a slot of 24 + 24
  // + 12 = 60 for the parent.
  EXPECT_EQ(h2->y() - h1->y(), h1->Height() + 12);
  EXPECT_EQ(Centre(other).y(), (h1->y() + h2->y() + h2->Height()) / 2);
  // A level-3 parent's children stand one gap of 52 to its right.
  TNode* deeper = Page(deepFolder, QStringLiteral("Deeper"));
  // "Deeper" was added after the first layout, so positions have to be worked out again before
  // they are read.
  worker->ArrangeNodes();
  EXPECT_EQ(deeper->x(), deepFolder->x() + deepFolder->Width() + 52);

  // The link into an underlined page ends at its bottom left corner, the one out of it
  // starts at its bottom right corner.
  TNode* deepest = Page(deepPage, QStringLiteral("Deepest"));
  // LinkPath() gives back the curve and writes its joint through the reference. The same variable
  // serves both calls below, so the check on it concerns the link out of the underlined page, the
  // later call.
  worker->ArrangeNodes();
  QPointF joint;
  const QPainterPath into = mindmap::TDiagramWorkerContent::LinkPath(g, deepPage, joint);
  // currentPosition() is the end of the path, while elementAt(0) below is its start. Both are
  // expected half a pixel up and left of the node's corner.
  EXPECT_EQ(into.currentPosition(), deepPage->pos() + QPointF(0, deepPage->Height()) - QPointF(0.5, 0.5));
  const QPainterPath out = mindmap::TDiagramWorkerContent::LinkPath(deepPage, deepest, joint);
  EXPECT_EQ(out.elementAt(0), deepPage->pos() + QPointF(deepPage->Width(), deepPage->Height()) - QPointF(0.5, 0.5));
  EXPECT_EQ(joint, QPointF(out.elementAt(0).x + 20, out.elementAt(0).y));
  // A single underlined child sits on its underlined parent's underline.
  EXPECT_EQ(deepest->y() + deepest->Height(), deepPage->y() + deepPage->Height());
}

// The heights along the chain are 40, 32, 24, 20 and 20, so the tops all differ where levels
// change height, and only the centres can agree.
TEST_F(MindMapWorkerTest, AChainOfSingleChildrenKeepsOneCentreLine) {
  TNode* root = Root();
  TNode* a = Folder(root, QStringLiteral("Alpha"));
  TNode* b = Folder(a, QStringLiteral("Beta"));
  TNode* c = Folder(b, QStringLiteral("Gamma"));
  TNode* d = Folder(c, QStringLiteral("Delta"));
  worker->ArrangeNodes();
  for (TNode* node : {a, b, c, d}) EXPECT_EQ(Centre(node).y(), Centre(root).y()) << node->Title().toStdString();
  // The slot takes the overhang of every single-child link: 20 + 12 + ... + 0.
  EXPECT_EQ(root->Scope(), 20 + std::max(0, 20 - 12) + std::max(0, 20 - 10) + std::max(0, 24 - 16) + 12);
}

// Each pair is the scale asked for and the scale kept. The values 3.0005 and 0.1005 lie just
// beside the limits and must land on them exactly, and a negative request ends at the lower limit.
TEST_F(MindMapWorkerTest, ZoomScalesTheCanvasAndStopsAtATenthAndThree) {
  TNode* root = Root();
  Page(root, QStringLiteral("A"));
  Page(root, QStringLiteral("B"));
  worker->ArrangeNodes();
  // Taken once before any zoom, because the canvas size stays unscaled and only the scene
  // rectangle grows. For this tree a request of 5 is kept as 3, which makes the scene 88 * 3 = 264
  // high.
  const QSizeF size = worker->DiagramContent()->Size();
  for (auto [asked, kept] : {std::pair{2.0f, 2.0f}, std::pair{5.0f, 3.0f}, std::pair{3.0005f, 3.0f},
                             std::pair{0.5f, 0.5f}, std::pair{0.05f, 0.1f}, std::pair{0.1005f, 0.1f},
                             std::pair{-1.0f, 0.1f}}) {
    worker->SetContentScale(asked);
    EXPECT_FLOAT_EQ(worker->ContentScale(), kept) << asked;
    EXPECT_NEAR(worker->scene()->sceneRect().width(), size.width() * kept, 0.001) << asked;
    EXPECT_NEAR(worker->scene()->sceneRect().height(), size.height() * kept, 0.001) << asked;
  }
}

// The root, folder and page exist before the first switch, so the loop proves that nodes already
// made are recoloured, and its last step proves the same for a node made afterwards.
TEST_F(MindMapWorkerTest, EveryThemeColoursPagesFoldersLinksAndTheCanvas) {
  struct Row {
    TWorkerTheme theme;
    TAlphaColor main;
    TAlphaColor page;
  };
  TNode* root = Root();
  TNode* folder = Folder(root, QStringLiteral("F"));
  TNode* page = Page(root, QStringLiteral("P"));
  worker->ArrangeNodes();
  // Collects one entry for each call of the theme callback, so its size shows that six real
  // changes give six calls and that a repeated theme adds none.
  QList<TAlphaColor> changes;
  worker->SetOnChangeTheme([&](TAlphaColor colour) { changes.append(colour); });
  // Blue first: the worker starts blue, so the table ends on a real change.
  const Row rows[] = {{TWorkerTheme::wtGreen, 0xFF73BF76, 0xFFEEF6EE}, {TWorkerTheme::wtYellow, 0xFFB08D00, 0xFFFBF7E5},
                      {TWorkerTheme::wtRed, 0xFFBF7373, 0xFFF6EEEE},   {TWorkerTheme::wtGrey, 0xFF8A8A8A, 0xFFDFDFDF},
                      {TWorkerTheme::wtBlack, 0xFF000000, 0xFFE6E6E6}, {TWorkerTheme::wtBlue, 0xFF73A1BF, 0xFFEEF3F6}};
  for (const Row& row : rows) {
    SCOPED_TRACE(mindmap::WorkerThemeToName(row.theme).toStdString());
    worker->SetTheme(row.theme);
    for (TNode* node : {root, folder, page}) {
      const mindmap::TNodeStyle& style = node->Style();
      EXPECT_EQ(style.Theme(), row.theme);
      EXPECT_EQ(style.ModulColor, row.main);
      EXPECT_EQ(style.ModulStrokeColor, row.main);
      EXPECT_EQ(style.PageStrokeColor, row.main);
      EXPECT_EQ(style.LinkColor, row.main);
      EXPECT_EQ(style.PageColor, row.page);
      EXPECT_EQ(style.ModulFontColor, 0xFFFFFFFFu);
      EXPECT_EQ(style.PageFontColor, 0xFF000000u);
    }
    // As drawn (flat fill): a folder in the main colour, a page in the page colour.
    EXPECT_EQ(folder->Snapshot().pixel(5, 16), row.main);
    // Row 16 is half way down a level 1 node 32 high, and column 5 lies inside the stroke, so the
    // pixel shows the fill.
    EXPECT_EQ(page->Snapshot().pixel(5, 16), row.page);
    EXPECT_EQ(worker->BackgroundColor(), 0xFFFFFFFFu);
    // A node made after the switch takes the new colours.
    TNode* later = Page(folder, QStringLiteral("Later"));
    EXPECT_EQ(later->Style().PageColor, row.page);
  }
  EXPECT_EQ(changes.size(), 6);
  worker->SetTheme(TWorkerTheme::wtBlue);
  EXPECT_EQ(changes.size(), 6) << "the same theme again calls nothing";
  // A value cast from outside the enumeration must throw, not fall back to a default as an unknown
  // theme name does.
  EXPECT_THROW(worker->SetTheme(static_cast<TWorkerTheme>(6)), Exception);

  // Outlines: grey for a selection without focus, cyan for a drop target; a
  // selection wins over a target.
  page->SetSelected(true);
  EXPECT_EQ(page->Snapshot().pixel(1, 16), 0xFFA0A0A0u);
  page->SetSelected(false);
  page->SetIsTarget(true);
  EXPECT_EQ(page->Snapshot().pixel(1, 16), 0xFF41C7D6u);
  page->SetSelected(true);
  // The node is still marked as a target here, so grey instead of cyan shows which of the two
  // marks is drawn.
  EXPECT_EQ(page->Snapshot().pixel(1, 16), 0xFFA0A0A0u);
  page->SetSelected(false);
  page->SetIsTarget(false);
  // Without a mark the stroke covers column 0 and the fill begins at column 1. The selection and
  // target outlines above were read at column 1, so they reach further in than the plain stroke.
  EXPECT_EQ(page->Snapshot().pixel(0, 16), 0xFF73A1BFu) << "the plain stroke";
  EXPECT_EQ(page->Snapshot().pixel(1, 16), 0xFFEEF3F6u) << "the fill inside it";

  // The gradient flag switches every node between a flat and a graded fill.
  worker->SetIsNodeGradient(true);
  const QImage graded = folder->Snapshot();
  // Rows 3 and 28 lie near the top and the bottom of a folder 32 high: a graded fill gives them
  // different colours, a flat one the same.
  EXPECT_NE(graded.pixel(5, 3), graded.pixel(5, 28));
  worker->SetIsNodeGradient(false);
  EXPECT_EQ(folder->Snapshot().pixel(5, 3), folder->Snapshot().pixel(5, 28));
}

// Matching is by exact name: another letter case, a number, an unknown word and the empty text all
// give blue, so a stored value that cannot be read still yields a usable theme.
TEST(MindMapThemeNames, StoredNamesReadBackAndAnythingElseIsBlue) {
  for (auto [name, theme] : {std::pair{"wtRed", TWorkerTheme::wtRed}, std::pair{"wtBlack", TWorkerTheme::wtBlack},
                             std::pair{"wtBlue", TWorkerTheme::wtBlue}, std::pair{"Purple", TWorkerTheme::wtBlue},
                             std::pair{"", TWorkerTheme::wtBlue}, std::pair{"wtred", TWorkerTheme::wtBlue},
                             std::pair{"2", TWorkerTheme::wtBlue}}) {
    EXPECT_EQ(mindmap::WorkerThemeFromName(QString::fromLatin1(name)), theme) << name;
  }
  EXPECT_EQ(mindmap::WorkerThemeToName(TWorkerTheme::wtGrey), QStringLiteral("wtGrey"));
  mindmap::TNodeStyle style;
  EXPECT_EQ(style.PageColor, 0u) << "colours wait for a theme";
  EXPECT_THROW(style.SetTheme(static_cast<TWorkerTheme>(-1)), Exception);
}

// --- a worker over a project, driven by keys and the mouse ----------------------------------

// The project: folder F with pages A and B, pages C and D at the root, C last open,
// page T in the trash.
class MindMapWorkerInputTest : public ::testing::Test {
 protected:
  // The nodes CreateNew() made are copied into a list before anything is added, and removed from
  // it at the end, so the root is left with exactly F, C and D in that order. T is added as an
  // ordinary page and then moved to the trash, which gives the restore test a page with a known
  // ID.
  void SetUp() override {
    InstallMindMapTexts();
    // The lambda reads the fixture's own ticks, so it must not outlive the fixture; TearDown()
    // puts an empty source in its place.
    platform::SetTickSource([this] { return ticks; });
    manager = std::make_unique<TProjectManager>();
    manager->SetDialogs(&dialogs);
    ASSERT_TRUE(manager->CreateNew(nullptr, nullptr, TFeskProjectParams(TFeskPlatform::MtWeb, QSizeF(1100, 6000))));
    TFeskDocument* doc = manager->GetDocument();
    TFeskAbstractNode* main = doc->GetMainModule();
    const TFeskNodeList first = main->GetNodeItems();
    TFeskModule* f = doc->AddModule(main, QStringLiteral("F"));
    doc->AddPage(f, QStringLiteral("A"));
    doc->AddPage(f, QStringLiteral("B"));
    TFeskPage* c = doc->AddPage(main, QStringLiteral("C"));
    doc->AddPage(main, QStringLiteral("D"));
    TFeskPage* t = doc->AddPage(main, QStringLiteral("T"));
    t->MoveToTrash();
    trashID = t->ID();
    for (TFeskAbstractNode* node : first) main->RemoveNode(node, true);
    c->SetIsLastOpenDirect(true);

    form = std::make_unique<TFeskForm>();
    form->resize(900, 600);
    // The form is the worker's Qt parent and deletes it, which is why the fixture keeps only a
    // plain pointer.
    worker = new TDiagramWorker(form.get());
    worker->setGeometry(0, 0, 900, 600);
    worker->SetInnerPadding(4);
    worker->SetOnCloseEvent([this] { ++closes; });
    worker->SetOnRecycleNode([this](const QStringList& ids) { recycled += ids; });
    worker->SetOnTrashNodeDrag([this](const QString& id) { restored.append(id); });
    form->show();
    // Focus goes only to an active window, and the tests check hasFocus() and type into editors,
    // so building the map waits for this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    worker->BuildFromProject(manager.get());
    // The selection of the last open page may arrive through the event loop. Tests start only once
    // it is there, or it could replace a selection they make themselves.
    ASSERT_TRUE(WaitFor([this] { return worker->SelNode() != nullptr; }));
  }
  // The form goes first, taking the worker with it, while the project the worker was built from
  // still exists. The key table calls this by hand and GoogleTest calls it once more at the end,
  // so it has to work on pointers that are already empty.
  void TearDown() override {
    form.reset();
    manager.reset();
    platform::SetTickSource({});
  }

  // Gives the first node with this title in EnumItems() order, or null if there is none. Once a
  // paste has put a second "D" in the tree, the tests reach the original through the root's item
  // index instead.
  TNode* Node(const QString& title) const {
    TNode* found = nullptr;
    worker->EnumItems(worker->RootNode(), [&](TNode* node) {
      if (found == nullptr && node->Title() == title) found = node;
    });
    return found;
  }
  // Direct children only, in tree order, so one comparison checks membership, order and the
  // absence of extra nodes.
  QStringList Titles(const TNode* node) const {
    QStringList titles;
    for (const TNode* child : node->Items()) titles.append(child->Title());
    return titles;
  }
  // A point of a node (in its own coordinates) in the viewport.
  QPoint At(const TNode* node, QPointF local) const { return worker->mapFromScene(node->mapToScene(local)); }
  // The result includes the current scroll position and zoom, so it has to be asked for again
  // after anything that scrolls or lays out the map.
  QPoint Mid(const TNode* node) const { return At(node, QPointF(node->Width() / 2, node->Height() / 2)); }
  void Key(int key, Qt::KeyboardModifiers shift = Qt::NoModifier) {
    // Keys reach the focus widget: the view itself, not its viewport.
    QTest::keyClick(worker, static_cast<Qt::Key>(key), shift);
  }
  // A failed ASSERT leaves only this helper; the calling test carries on.
  void Select(const QString& title) {
    worker->SetSel(Node(title));
    ASSERT_EQ(worker->SelNode(), Node(title));
  }
  // A press on one point, moves through the others, the release on the last.
  void Drag(const QList<QPoint>& points) {
    // Mouse events go to the viewport, unlike keys. The list needs at least one point, and moves
    // are sent only to the points in it, with nothing in between.
    QWidget* port = worker->viewport();
    QTest::mousePress(port, Qt::LeftButton, Qt::NoModifier, points.first());
    for (const QPoint& p : points.mid(1)) QTest::mouseMove(port, p);
    QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, points.last());
  }
  // The clock is set before the click, so press and release see the same tick and the time between
  // two clicks is exactly the difference of the numbers passed in.
  void ClickAt(quint32 tick, const TNode* node) {
    ticks = tick;
    QTest::mouseClick(worker->viewport(), Qt::LeftButton, Qt::NoModifier, Mid(node));
  }
  // Finds the callout among the worker's children by object name and gives null when there is
  // none. Deleting it removes it from its parent, so a later call reports only a newer one.
  TPageRenameAlert* Alert() const {
    return worker->findChild<TPageRenameAlert*>(QString::fromLatin1(TDiagramWorker::kRenameAlertName));
  }

  RecordingProjectFactory factory;
  // Declared before the manager, which is given a pointer to it, so it is destroyed after the
  // manager.
  FakeProjectManagerDialogs dialogs;
  std::unique_ptr<TProjectManager> manager;
  std::unique_ptr<TFeskForm> form;
  TDiagramWorker* worker = nullptr;
  QString trashID;
  quint32 ticks = 100000;
  // A count and not a flag, so that a second close would show.
  int closes = 0;
  // SetUp() does not empty these lists. In the key table the Delete row's count of 2 therefore
  // also requires that no other row recycles anything.
  QStringList recycled;
  QStringList restored;
};

TEST_F(MindMapWorkerInputTest, TheProjectTreeIsBuiltAndTheLastOpenPageSelected) {
  TNode* root = worker->RootNode();
  ASSERT_NE(root, nullptr);
  // The focused selection is outlined in the page stroke darkened by 30 %.
  ASSERT_TRUE(Node("C")->hasFocus());
  const QColor outline = QColor::fromRgba(Node("C")->Snapshot().pixel(1, 16));
  const QColor stroke = QColor::fromRgba(Node("C")->Style().PageStrokeColor);
  EXPECT_NEAR(outline.red(), stroke.red() * 0.7, 1);
  EXPECT_NEAR(outline.green(), stroke.green() * 0.7, 1);
  EXPECT_NEAR(outline.blue(), stroke.blue() * 0.7, 1);
  EXPECT_EQ(Titles(root), (QStringList{"F", "C", "D"}));
  EXPECT_EQ(Titles(Node("F")), (QStringList{"A", "B"}));
  EXPECT_EQ(worker->SelNode(), Node("C"));
  // The map holds six nodes: the root, F, A, B, C and D. T is in the trash and has no node.
  EXPECT_EQ(worker->AllPageCount(), 6);
  EXPECT_EQ(worker->AllNodeCount(), 6);
  worker->EnumItems(root, [](TNode* node) { EXPECT_TRUE(node->IsSourceNode()) << node->Title().toStdString(); });
  // Index 1 is C, because F comes first among the root's children.
  EXPECT_EQ(Node("C")->PageID(), manager->GetDocument()->GetMainModule()->GetNodeItems()[1]->ID());
  EXPECT_FALSE(worker->IsModified());
}

// Each row names a node to select, one key to click and a check to run afterwards. The checks look
// nodes up by title when they run, because every row gets a new project and worker and a pointer
// taken earlier would be stale.
TEST_F(MindMapWorkerInputTest, TheKeysOfTheTable) {
  struct Row {
    const char* name;
    const char* start;
    int key;
    Qt::KeyboardModifiers shift;
    std::function<void()> check;
  };
  // An empty text stands for no selection, so a key that wrongly clears it fails the comparison
  // and does not dereference null.
  auto selected = [this] { return worker->SelNode() != nullptr ? worker->SelNode()->Title() : QString(); };
  auto editing = [this] { return worker->SelNode() != nullptr && worker->SelNode()->IsEditTitle(); };
  const Row rows[] = {
      {"Ctrl+Tab: a child folder, its editor open", "C", Qt::Key_Tab, Qt::ControlModifier,
       [&] {
         EXPECT_EQ(Titles(Node("C")), QStringList{"Folder"});
         EXPECT_FALSE(Node("C")->Items()[0]->IsPage());
         EXPECT_TRUE(editing());
       }},
      {"Insert: a child page, its editor open", "C", Qt::Key_Insert, Qt::NoModifier,
       [&] {
         EXPECT_EQ(Titles(Node("C")), QStringList{"Page"});
         EXPECT_TRUE(Node("C")->Items()[0]->IsPage());
         EXPECT_TRUE(editing());
       }},
      {"Tab: a child page", "D", Qt::Key_Tab, Qt::NoModifier,
       [&] { EXPECT_EQ(Titles(Node("D")), QStringList{"Page"}); }},
      {"Ctrl+Enter: a sibling folder at the end, its editor open", "C", Qt::Key_Return, Qt::ControlModifier,
       [&] {
         EXPECT_EQ(Titles(worker->RootNode()), (QStringList{"F", "C", "D", "Folder"}));
         EXPECT_TRUE(editing());
       }},
      {"Enter: a sibling page at the end, its editor about 400 ms later", "A", Qt::Key_Return, Qt::NoModifier,
       [&] {
         EXPECT_EQ(Titles(Node("F")), (QStringList{"A", "B", "Page"}));
         EXPECT_EQ(selected(), QStringLiteral("Page"));
         // Read straight after the key, before the event loop runs again, this must be false; the
         // wait that follows then proves that the editor does open by itself.
         EXPECT_FALSE(editing());
         EXPECT_TRUE(WaitFor(editing));
       }},
      {"Delete: the branch goes, its source pages to the trash", "F", Qt::Key_Delete, Qt::NoModifier,
       [&] {
         EXPECT_EQ(Titles(worker->RootNode()), (QStringList{"C", "D"}));
         // The two are the source pages A and B; the folder F itself is not reported.
         EXPECT_EQ(recycled.size(), 2);
       }},
      {"F2: the editor", "D", Qt::Key_F2, Qt::NoModifier, [&] { EXPECT_TRUE(editing()); }},
      {"Left: the parent", "A", Qt::Key_Left, Qt::NoModifier, [&] { EXPECT_EQ(selected(), QStringLiteral("F")); }},
      {"Left at the root: nothing", "Project", Qt::Key_Left, Qt::NoModifier,
       [&] { EXPECT_EQ(selected(), QStringLiteral("Project")); }},
      {"Right: the first child", "F", Qt::Key_Right, Qt::NoModifier, [&] { EXPECT_EQ(selected(), QStringLiteral("A")); }},
      {"Right at a leaf: nothing", "D", Qt::Key_Right, Qt::NoModifier,
       [&] { EXPECT_EQ(selected(), QStringLiteral("D")); }},
      {"Up: the sibling before", "D", Qt::Key_Up, Qt::NoModifier, [&] { EXPECT_EQ(selected(), QStringLiteral("C")); }},
      {"Up at the first: nothing", "F", Qt::Key_Up, Qt::NoModifier, [&] { EXPECT_EQ(selected(), QStringLiteral("F")); }},
      {"Down: the sibling after", "A", Qt::Key_Down, Qt::NoModifier, [&] { EXPECT_EQ(selected(), QStringLiteral("B")); }},
      {"Down at the last: nothing", "D", Qt::Key_Down, Qt::NoModifier,
       [&] { EXPECT_EQ(selected(), QStringLiteral("D")); }},
      {"Home: the first sibling", "D", Qt::Key_Home, Qt::NoModifier, [&] { EXPECT_EQ(selected(), QStringLiteral("F")); }},
      {"End: the last sibling", "F", Qt::Key_End, Qt::NoModifier, [&] { EXPECT_EQ(selected(), QStringLiteral("D")); }},
      {"Home at the root: nothing", "Project", Qt::Key_Home, Qt::NoModifier,
       [&] { EXPECT_EQ(selected(), QStringLiteral("Project")); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Every row starts from a fresh project, so rows that add or delete nodes cannot affect those
    // after them.
    SetUp();
    Select(QString::fromLatin1(row.start));
    Key(row.key, row.shift);
    row.check();
    TearDown();
  }
}

// Ctrl let go before the key it modifies, as xdotool and hurried hands do.
TEST_F(MindMapWorkerInputTest, CtrlReleasedBeforeItsKeyStillCounts) {
  Select("D");
  // The press carries Ctrl and the release does not, so the worker has to remember the modifier
  // from the press; going by the release alone would make a page here instead of a folder.
  QTest::keyPress(worker, Qt::Key_Tab, Qt::ControlModifier);
  QTest::keyRelease(worker, Qt::Key_Tab, Qt::NoModifier);
  ASSERT_EQ(Titles(Node("D")), QStringList{"Folder"});
  EXPECT_FALSE(Node("D")->Items()[0]->IsPage());
  Select("C");
  QTest::keyPress(worker, Qt::Key_Return, Qt::ControlModifier);
  QTest::keyRelease(worker, Qt::Key_Return, Qt::NoModifier);
  ASSERT_EQ(Titles(worker->RootNode()), (QStringList{"F", "C", "D", "Folder"}));
  EXPECT_FALSE(worker->RootNode()->Items()[3]->IsPage());
  // A plain key afterwards is plain again.
  Select("C");
  // C still has no children, since the folder made from it became its sibling. A page as its only
  // child shows that the remembered Ctrl does not leak into the next key.
  Key(Qt::Key_Tab);
  EXPECT_EQ(Titles(Node("C")), QStringList{"Page"});
}

TEST_F(MindMapWorkerInputTest, EscapeClosesOnceAndTheKeysStopAfterwards) {
  Key(Qt::Key_Escape);
  Key(Qt::Key_Escape);
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(worker->IsEnable());
  // From the canvas too, once: the map is closed already.
  worker->ContentKeyUp(Qt::Key_Escape, Qt::NoModifier);
  EXPECT_EQ(closes, 1);
}

// The pasted node keeps the page ID of D but is not a source node: the ID says which page to copy,
// the flag that this is a copy. Pasting twice from one copy gives two separate nodes.
TEST_F(MindMapWorkerInputTest, CopyPasteAndCutPasteByKeys) {
  Select("D");
  Key(Qt::Key_C, Qt::ControlModifier);
  Select("C");
  Key(Qt::Key_V, Qt::ControlModifier);
  Select("A");
  Key(Qt::Key_V, Qt::ControlModifier);
  ASSERT_EQ(Titles(Node("C")), QStringList{"D"});
  ASSERT_EQ(Titles(Node("A")), QStringList{"D"});
  const TNode* copy = Node("C")->Items()[0];
  EXPECT_FALSE(copy->IsSourceNode());
  EXPECT_EQ(copy->PageID(), worker->RootNode()->Items()[2]->PageID());
  EXPECT_NE(copy, Node("A")->Items()[0]);
  EXPECT_EQ(copy->Level(), 2);
  // A is at level 2, so the copy under it reaches level 3 and takes the underlined page shape,
  // while the one under C stays at level 2.
  EXPECT_EQ(Node("A")->Items()[0]->Level(), 3);
  EXPECT_EQ(Node("A")->Items()[0]->ShapeKind(), TNodeShapeKind::skBottomLine);

  Select("F");
  Key(Qt::Key_X, Qt::ControlModifier);
  // A cut only fades the whole branch; the nodes stay in place until the paste moves them and
  // restores their opacity.
  EXPECT_EQ(Node("F")->opacity(), 0.5);
  EXPECT_EQ(Node("B")->opacity(), 0.5);
  // Chosen by index, as three nodes are now titled "D"; index 2 is the original at the root.
  worker->SetSel(worker->RootNode()->Items()[2]);
  Key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(Titles(worker->RootNode()), (QStringList{"C", "D"}));
  EXPECT_EQ(Titles(worker->RootNode()->Items()[1]), QStringList{"F"});
  EXPECT_EQ(Node("B")->opacity(), 1.0);
  EXPECT_EQ(Node("B")->Level(), 3);
  EXPECT_TRUE(worker->IsModified());
}

// The first three drags must change nothing and the last three each move a node. The order
// matters, because the modified flag is checked once between the two groups and every later step
// starts from the tree the one before it left.
TEST_F(MindMapWorkerInputTest, DraggedNodesMoveByWhereTheyAreReleased) {
  TNode* f = Node("F");
  TNode* c = Node("C");
  TNode* d = Node("D");
  const QStringList before{"F", "C", "D"};
  // Over itself (a move well past the threshold and back).
  Drag({Mid(f), Mid(f) + QPoint(0, 30), Mid(f)});
  EXPECT_EQ(Titles(worker->RootNode()), before);
  EXPECT_FALSE(worker->DragThumb()->isVisible());
  // Just above its next sibling: in the gap between F's slot and C.
  Drag({Mid(f), At(c, QPointF(c->Width() / 2, -3))});
  EXPECT_EQ(Titles(worker->RootNode()), before);
  // Onto its own descendant.
  Drag({Mid(f), Mid(Node("A"))});
  EXPECT_EQ(Titles(f), (QStringList{"A", "B"}));
  EXPECT_EQ(Titles(worker->RootNode()), before);
  // A drop that leaves the tree as it was must not mark the map as modified, and this covers all
  // three drags so far.
  EXPECT_FALSE(worker->IsModified());
  // Below all its siblings: the last child.
  Drag({Mid(f), At(d, QPointF(d->Width() / 2, d->Height() + 8))});
  EXPECT_EQ(Titles(worker->RootNode()), (QStringList{"C", "D", "F"}));
  EXPECT_TRUE(worker->IsModified());
  // Above the first sibling: before it.
  Drag({Mid(Node("D")), At(Node("C"), QPointF(4, -4))});
  EXPECT_EQ(Titles(worker->RootNode()), (QStringList{"D", "C", "F"}));
  // Onto another node: its last child, one level deeper.
  Drag({Mid(Node("D")), Mid(Node("A"))});
  EXPECT_EQ(Titles(Node("A")), QStringList{"D"});
  // The root is level 0, F is 1 and A is 2, so a child of A is at level 3 and its shape changes
  // with the move.
  EXPECT_EQ(Node("D")->Level(), 3);
  EXPECT_EQ(Node("D")->ShapeKind(), TNodeShapeKind::skBottomLine);
}

TEST_F(MindMapWorkerInputTest, WhileDraggingOnlyTheFirstNodeUnderThePointerIsOutlined) {
  TNode* d = Node("D");
  QWidget* port = worker->viewport();
  QTest::mousePress(port, Qt::LeftButton, Qt::NoModifier, Mid(d));
  // Collects every marked node and not just the expected one, so comparing with a single title
  // also proves that the previous target was unmarked.
  auto targets = [this] {
    QStringList list;
    worker->EnumItems(worker->RootNode(), [&](TNode* node) {
      if (node->IsTarget()) list.append(node->Title());
    });
    return list;
  };
  for (const char* title : {"C", "F", "A", "B"}) {
    QTest::mouseMove(port, Mid(Node(title)));
    EXPECT_EQ(targets(), QStringList{title});
    // The thumbnail is D's picture, at the pointer.
    EXPECT_TRUE(worker->DragThumb()->isVisible());
    // The zoom is 1 here, so the picture has the node's own size in pixels.
    EXPECT_EQ(worker->DragThumb()->pixmap().size(), d->Size().toSize());
    EXPECT_EQ(worker->mapFromScene(worker->DragThumb()->scenePos()), Mid(Node(title)));
  }
  // Between nodes: none.
  QTest::mouseMove(port, At(Node("C"), QPointF(-30, -4)));
  EXPECT_TRUE(targets().isEmpty());
  // The pointer returns to B after the gap, so the release has a target and the drop puts D under
  // B.
  QTest::mouseMove(port, Mid(Node("B")));
  QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, Mid(Node("B")));
  EXPECT_TRUE(targets().isEmpty());
  EXPECT_EQ(Titles(Node("B")), QStringList{"D"});
  EXPECT_FALSE(worker->DragThumb()->isVisible());
}

TEST_F(MindMapWorkerInputTest, ALargeMapPansByTheBackgroundAndTheRootAndScrollsAtTheEdges) {
  // The small view and the zoom of 3 make the map larger than the window both ways, without which
  // neither panning nor edge scrolling could be seen.
  worker->setGeometry(0, 0, 400, 300);
  worker->SetContentScale(3);
  QScrollBar* h = worker->horizontalScrollBar();
  QScrollBar* v = worker->verticalScrollBar();
  ASSERT_TRUE(WaitFor([&] { return h->isVisible() && v->isVisible(); }));
  // Both bars start from zero, so the values checked below are the distances dragged.
  h->setValue(0);
  v->setValue(0);
  QWidget* port = worker->viewport();

  // The background follows the pointer.
  const QPoint empty = worker->mapFromScene(worker->DiagramContent()->mapToScene(QPointF(2, 2)));
  QTest::mousePress(port, Qt::LeftButton, Qt::NoModifier, empty);
  EXPECT_TRUE(worker->IsDraggingBackground());
  QTest::mouseMove(port, empty - QPoint(40, 20));
  QTest::mouseMove(port, empty - QPoint(60, 25));
  // The pointer went 60 left and 25 up in all, and the content follows it, so the bars rise by the
  // same amounts. Two moves were sent, 40 and then 20 more, and the total is not counted twice.
  EXPECT_EQ(h->value(), 60);
  EXPECT_EQ(v->value(), 25);
  QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, empty - QPoint(60, 25));
  EXPECT_FALSE(worker->IsDraggingBackground());
  EXPECT_EQ(worker->SelNode(), nullptr);

  // So does the root, which stays where it is in the tree.
  const QPoint root = Mid(worker->RootNode());
  QTest::mousePress(port, Qt::LeftButton, Qt::NoModifier, root);
  QTest::mouseMove(port, root + QPoint(30, 10));
  QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, root + QPoint(30, 10));
  // Dragging right and down takes the bars back: 60 - 30 = 30 and 25 - 10 = 15.
  EXPECT_EQ(h->value(), 30);
  EXPECT_EQ(v->value(), 15);
  EXPECT_EQ(Titles(worker->RootNode()), (QStringList{"F", "C", "D"}));

  // Selecting brings a node into the view.
  TNode* d = Node("D");
  worker->SetSel(d);
  const QRectF view = worker->mapToScene(port->rect()).boundingRect();
  EXPECT_TRUE(view.contains(d->sceneBoundingRect()));
  // The view has to be scrolled down at this point, or the wait for zero below would succeed
  // without any scrolling.
  ASSERT_GT(v->value(), 0);

  // A node dragged to the top edge scrolls the view up every 10 ms until it cannot.
  QTest::mousePress(port, Qt::LeftButton, Qt::NoModifier, Mid(d));
  const QPoint edge(Mid(d).x(), 5);
  QTest::mouseMove(port, edge);
  ASSERT_NE(worker->AutoScrollTimer(), nullptr);
  EXPECT_EQ(worker->AutoScrollTimer()->interval(), 10);
  // No further mouse events are sent, so only the timer can bring the bar to zero while the
  // pointer rests near the edge.
  EXPECT_TRUE(WaitFor([&] { return v->value() == 0; }));
  QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, edge);
  EXPECT_FALSE(worker->AutoScrollTimer()->isActive());
  // Released above all its siblings: the first child.
  EXPECT_EQ(Titles(worker->RootNode()), (QStringList{"D", "F", "C"}));
}

TEST_F(MindMapWorkerInputTest, TheContextMenuSelectsItsNodeAndARightPressDragsNothing) {
  QMenu menu;
  menu.addAction(QStringLiteral("Item"));
  worker->SetMindMapPopupMenu(&menu);
  int updates = 0;
  worker->SetOnNodeShowContextMenu([&] { ++updates; });
  TNode* d = Node("D");
  QTest::mousePress(worker->viewport(), Qt::RightButton, Qt::NoModifier, Mid(d));
  EXPECT_FALSE(worker->IsDragging());
  QTest::mouseRelease(worker->viewport(), Qt::RightButton, Qt::NoModifier, Mid(d));
  // The menu event is sent by hand, with the point both in the viewport and on the screen. The
  // press and release before it show that the right button alone starts no drag.
  QContextMenuEvent event(QContextMenuEvent::Mouse, Mid(d), worker->viewport()->mapToGlobal(Mid(d)));
  QApplication::sendEvent(worker->viewport(), &event);
  EXPECT_EQ(worker->SelNode(), d);
  EXPECT_EQ(updates, 1);
  EXPECT_TRUE(WaitFor([&] { return menu.isVisible(); }));
  menu.close();
  EXPECT_EQ(Titles(worker->RootNode()), (QStringList{"F", "C", "D"}));

  // Read-only: presses select nothing.
  worker->SetReadonly(true);
  QTest::mouseClick(worker->viewport(), Qt::LeftButton, Qt::NoModifier, Mid(Node("F")));
  // D is still the selection from the menu step, so the click on F has changed nothing.
  EXPECT_EQ(worker->SelNode(), d);
}

// What counts is the time since the previous click on the same node: 300 ms is too quick, 600 and
// 1000 ms open the editor, and 2500 ms is too slow. The third click is measured from the second,
// 101300 - 100300 = 1000, and not from the first.
TEST_F(MindMapWorkerInputTest, ASlowSecondReleaseOpensTheEditorAndAQuickOneDoesNot) {
  TNode* d = Node("D");
  ClickAt(100000, d);
  ClickAt(100300, d);
  EXPECT_FALSE(d->IsEditTitle());
  ClickAt(101300, d);
  EXPECT_TRUE(d->IsEditTitle());
  d->CancelEdit();
  // Past two seconds: too slow.
  ClickAt(105000, d);
  ClickAt(107500, d);
  EXPECT_FALSE(d->IsEditTitle());
  // Another node in between starts again.
  ClickAt(108000, Node("C"));
  // Only 600 ms after the click on C and within the allowed time, but that click was on another
  // node, so this one merely starts a new pair. The click at 109200 completes it.
  ClickAt(108600, d);
  EXPECT_FALSE(d->IsEditTitle());
  ClickAt(109200, d);
  EXPECT_TRUE(d->IsEditTitle());
  d->CancelEdit();
  // The root never gets an editor.
  ClickAt(110000, worker->RootNode());
  ClickAt(111000, worker->RootNode());
  EXPECT_FALSE(worker->RootNode()->IsEditTitle());
}

TEST_F(MindMapWorkerInputTest, ATrashPageDroppedOnANodeIsRestoredUnderIt) {
  TNode* c = Node("C");
  QObject source;
  // The window's own drag runs while the button that picked the list item is held.
  auto send = [this](QEvent::Type type, QPoint at) {
    // A move reports the left button as held, whereas a release reports none, because buttons()
    // describes the state after the event.
    const Qt::MouseButtons held = type == QEvent::MouseMove ? Qt::LeftButton : Qt::NoButton;
    QMouseEvent event(type, at, form->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(form.get(), &event);
  };
  form->FMBeginDragDrop(&source, QPixmap(10, 10), 1, trashID);
  // The drag belongs to the form, so its events are sent there, and the viewport point has to be
  // translated into the form's coordinates.
  const QPoint over = worker->viewport()->mapTo(form.get(), Mid(c));
  send(QEvent::MouseMove, over);
  EXPECT_TRUE(c->IsTarget());
  EXPECT_EQ(form->DragOperation(), TDragOperation::Move);
  send(QEvent::MouseButtonRelease, over);
  ASSERT_EQ(Titles(c), QStringList{"T"});
  // Unlike a pasted copy, a restored page is a source node with its old ID: it is the same page
  // coming back.
  EXPECT_TRUE(c->Items()[0]->IsSourceNode());
  EXPECT_EQ(c->Items()[0]->PageID(), trashID);
  EXPECT_EQ(restored, QStringList{trashID});
  EXPECT_FALSE(c->IsTarget());

  // A page that is not in the trash is refused.
  form->FMBeginDragDrop(&source, QPixmap(10, 10), 1, Node("D")->PageID());
  send(QEvent::MouseMove, over);
  EXPECT_EQ(form->DragOperation(), TDragOperation::None);
  EXPECT_FALSE(c->IsTarget());
  // With the operation at None the release must add no node and call no callback; both lists are
  // compared again below.
  send(QEvent::MouseButtonRelease, over);
  EXPECT_EQ(Titles(c), QStringList{"T"});
  EXPECT_EQ(restored, QStringList{trashID});
}

TEST_F(MindMapWorkerInputTest, ARenameIsCheckedAndARefusedOneShowsTheCallout) {
  TNode* d = Node("D");
  // Selects "D" by title, so it can be used only while the node still has that name; the rename
  // that succeeds is the last to go through it. The editor must open with the whole title selected
  // and close on Enter, whether or not the name is accepted.
  auto rename = [&](const QString& text) {
    Select("D");
    Key(Qt::Key_F2);
    EXPECT_TRUE(d->IsEditTitle());
    EXPECT_EQ(d->Edit()->selectedText(), d->Title());
    d->Edit()->clear();
    QTest::keyClicks(d->Edit(), text);
    QTest::keyClick(d->Edit(), Qt::Key_Return);
    EXPECT_FALSE(d->IsEditTitle());
  };
  rename(QStringLiteral("a.b"));
  EXPECT_EQ(d->Title(), QStringLiteral("D"));
  ASSERT_NE(Alert(), nullptr);
  EXPECT_TRUE(Alert()->isVisible());
  // Below the node, inside the worker, its pointer on the node.
  EXPECT_TRUE(worker->rect().contains(Alert()->geometry()));
  // Scene to viewport, then shifted by the viewport's place in the worker, because the callout is
  // positioned in the worker's own coordinates.
  const QRect node = worker->mapFromScene(d->sceneBoundingRect()).boundingRect().translated(worker->viewport()->pos());
  const QPointF tip = Alert()->mapTo(worker, Alert()->CalloutTip().toPoint());
  EXPECT_GE(tip.x(), node.left());
  EXPECT_LE(tip.x(), node.right());
  EXPECT_GE(Alert()->y(), node.bottom());
  EXPECT_EQ(Alert()->TextLabel()->text(), QString::fromLatin1(kRenameRefused));
  EXPECT_FALSE(worker->IsModified());
  // Removed so that the loop below finds only a callout raised by its own rename.
  delete Alert();

  for (const QString& text : {QStringLiteral("   "), QStringLiteral("D"), QStringLiteral("a/b"), QStringLiteral(".x")}) {
    SCOPED_TRACE(text.toStdString());
    rename(text);
    EXPECT_EQ(d->Title(), QStringLiteral("D"));
    EXPECT_FALSE(worker->IsModified());
    // Blank text and the unchanged title end the edit quietly; only a name that breaks the rules
    // brings up the callout. Here that means "a/b" and ".x".
    const bool refused = text.trimmed() != QStringLiteral("D") && !text.trimmed().isEmpty();
    EXPECT_EQ(Alert() != nullptr, refused);
    delete Alert();
  }
  // Escape leaves the title; an empty text cancels on Enter.
  Select("D");
  Key(Qt::Key_F2);
  QTest::keyClicks(d->Edit(), QStringLiteral("Other"));
  QTest::keyClick(d->Edit(), Qt::Key_Escape);
  EXPECT_EQ(d->Title(), QStringLiteral("D"));
  EXPECT_EQ(closes, 0) << "Escape in the editor does not close the map";

  const float width = d->Width();
  rename(QStringLiteral("Zed is a longer name"));
  EXPECT_EQ(d->Title(), QStringLiteral("Zed is a longer name"));
  EXPECT_GT(d->Width(), width);
  EXPECT_TRUE(worker->IsModified());
  EXPECT_EQ(Alert(), nullptr);
  EXPECT_EQ(d->Edit()->maxLength(), 60);

  // Over the node at any zoom, its text zoomed too.
  worker->SetContentScale(2);
  // D is still selected from the last rename, so F2 opens its editor without another Select(),
  // which would look for the old title in vain.
  Key(Qt::Key_F2);
  ASSERT_TRUE(d->IsEditTitle());
  // The edit rectangle goes from node to scene to viewport coordinates, taking in the zoom of 2 on
  // the way, so the editor covers the title as it is drawn.
  const QRect over = worker->mapFromScene(d->mapRectToScene(d->EditRect())).boundingRect();
  EXPECT_EQ(d->Edit()->geometry(), over);
  EXPECT_EQ(d->Edit()->font().pixelSize(), 24);
  QTest::keyClick(d->Edit(), Qt::Key_Escape);
  EXPECT_TRUE(d->hasFocus());
}

TEST_F(MindMapWorkerInputTest, LeavingTheEditorCommitsAndDoubleClickingAPageOpensIt) {
  TNode* d = Node("D");
  Select("D");
  Key(Qt::Key_F2);
  d->Edit()->clear();
  QTest::keyClicks(d->Edit(), QStringLiteral("Dee"));
  // A press on the canvas (its bottom left corner holds no node) takes the focus away.
  const auto* canvas = worker->DiagramContent();
  // Two pixels in from the bottom left corner of the canvas, mapped through scene and scroll
  // position to a viewport point.
  const QPoint empty = worker->mapFromScene(canvas->mapToScene(QPointF(2, canvas->Height() - 2)));
  QTest::mouseClick(worker->viewport(), Qt::LeftButton, Qt::NoModifier, empty);
  // No Enter was pressed: losing the focus alone commits the text, and the same press clears the
  // selection.
  EXPECT_EQ(d->Title(), QStringLiteral("Dee"));
  EXPECT_EQ(worker->SelNode(), nullptr);

  QString opened;
  worker->SetOnNodeDbClick([&](const QString& id) { opened = id; });
  // As a mouse sends it: press, release, the double click (a second press), release.
  auto doubleClick = [this](QPoint at) {
    QTest::mouseClick(worker->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(worker->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(worker->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  };
  doubleClick(Mid(Node("F")));
  EXPECT_TRUE(opened.isEmpty()) << "folders ignore double clicks";
  EXPECT_TRUE(worker->IsEnable());
  doubleClick(Mid(d));
  EXPECT_EQ(opened, d->PageID());
  // Opening a page switches the map off, as Escape does; the ignored double click on the folder
  // left it enabled.
  EXPECT_FALSE(worker->IsEnable());
}

}  // namespace mind_map_worker
}  // namespace tavlo::test
