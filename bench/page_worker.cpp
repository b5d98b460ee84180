// The page editor with pages of 300, 1,000 and 3,000 components (groups of
// five kinds, each group and its children six components): loading one page,
// and switching between two 3,000-component pages (the page left is saved
// first). Each beside two floors measured in the same run: the root group
// building the same page from its XML alone (vs_floor), and the physical one,
// pugixml parsing the page's XML and one plain QGraphicsRectItem per control
// added to a QGraphicsScene (vs_item_floor). time_per_component is the
// editor's; bytes_per_component the resident size a 3,000-component load adds
// per component.
//
// Dragging the selection frame, and one of its grips, with snapping on a page
// of 100, 1,000 and 10,000 components in the active group: 500 pointer moves
// per iteration through the view. time_per_move is the mean per move; the
// fitted complexity shows how it grows with the number of components.
// press_ms is the press before the moves, where snapping indexes the page.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QHash>
#include <QMouseEvent>
#include <malloc.h>
#include <unistd.h>

#include <memory>
#include <pugixml.hpp>

#include "components/base/fesk_factory.h"
#include "components/base/fesk_root_group.h"
#include "components/basic/basic_kinds.h"
#include "components/containers/container_kinds.h"
#include "document/fesk_document.h"
#include "document/page_document.h"
#include "document/page_tree.h"
#include "document/project_manager_factory.h"
#include "editor/overlays/select_frame.h"
#include "editor/page_work_container.h"
#include "editor/page_work_scroll_area.h"
#include "editor/page_worker.h"
#include "editor/worker_params.h"
#include "support/against_floor.h"
#include "support/page_editor_kinds.h"

namespace {

using namespace tavlo;
using tavlo::bench::RunAgainstFloor;

constexpr int kSwitchGroups = 500;

double Seconds(const QElapsedTimer& timer) { return static_cast<double>(timer.nsecsElapsed()) / 1e9; }

// What the event loop does between two user actions (the scene polishes and
// indexes what was added, deferred deletions run), done untimed: without it a
// scene keeps every added item in its pending lists, and each removal
// searches them.
void Settle() {
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
}

// The groups of a page of about the given number of components.
int GroupsFor(int components) { return (components + 5) / 6; }

// The resident size of the process.
qint64 ResidentBytes() {
  QFile statm(QStringLiteral("/proc/self/statm"));
  if (!statm.open(QIODevice::ReadOnly)) return 0;
  const QList<QByteArray> fields = statm.readAll().split(' ');
  return fields.size() > 1 ? fields[1].toLongLong() * sysconf(_SC_PAGESIZE) : 0;
}

// A project of two such pages shown in one page editor, made once.
struct Fixture : bench::PageEditorRig {
  Fixture() {
    a = AddPage(QStringLiteral("A"), QStringLiteral("a"), kSwitchGroups);
    b = AddPage(QStringLiteral("B"), QStringLiteral("b"), kSwitchGroups);
    floorWorker = bench::MakeWebPageWorker(floorContainer);
  }

  TFeskPage* AddPage(const QString& title, const QString& prefix, int groups) {
    QByteArray bytes = bench::GroupedPageControls(prefix, groups);
    TFeskPage* page = bench::AddWebPage(*document, title, bytes, QSize(1100, 13000));
    pageXml[page] = std::move(bytes);
    return page;
  }
  // The load page of about the given number of components, made on first use.
  TFeskPage* LoadPageOf(int components) {
    if (GroupsFor(components) == kSwitchGroups) return a;
    TFeskPage*& page = loadPages[components];
    if (page == nullptr) {
      page = AddPage(QStringLiteral("L%1").arg(components), QStringLiteral("l%1_").arg(components),
                     GroupsFor(components));
    }
    return page;
  }
  // The groups' construction of the page in the root group of an editor
  // without a page, timed without the copy it builds from and the deletion after.
  double BuildByRootGroup(TFeskPage* page) {
    pugi::xml_document copy;
    const pugi::xml_node controls = copy.append_copy(page->GetPageDocument()->GetControlsData());
    TFeskRootGroup* root = floorWorker->GetRootGroup();
    QElapsedTimer timer;
    timer.start();
    root->SetIsStopZOrdeChangedNotify(true);
    root->CreateComItemsByXMLNode(controls, nullptr, QPointF(), TCreateComFromXMLZOrderMode::zmForceEqual, false);
    root->SetIsStopZOrdeChangedNotify(false);
    const double seconds = Seconds(timer);
    // Freed one by one: a group with nothing selected and no page being
    // cleared keeps its children, and the next build would stack onto them.
    Settle();
    const TFeskComList built = root->Items();
    for (TFeskComponent* com : built) delete com;
    return seconds;
  }

  // The physical floor: the page's XML parsed by pugixml and one plain
  // rectangle per control added to a scene; the scene's deletion is not timed.
  double BuildItems(TFeskPage* page) {
    const QByteArray& bytes = pageXml[page];
    auto scene = std::make_unique<QGraphicsScene>();
    QElapsedTimer timer;
    timer.start();
    pugi::xml_document parsed;
    parsed.load_buffer(bytes.constData(), static_cast<size_t>(bytes.size()));
    const auto add = [&](const auto& self, pugi::xml_node list, QGraphicsItem* parent) -> void {
      for (pugi::xml_node node = list.first_child(); node; node = node.next_sibling()) {
        auto* item = new QGraphicsRectItem(node.attribute("x").as_double(), node.attribute("y").as_double(),
                                           node.attribute("w").as_double(), node.attribute("h").as_double(),
                                           parent);
        if (parent == nullptr) scene->addItem(item);
        if (const pugi::xml_node children = node.child("groupChildrenDescriptors")) self(self, children, item);
      }
    };
    add(add, parsed.document_element(), nullptr);
    const double seconds = Seconds(timer);
    benchmark::DoNotOptimize(scene->items().size());
    return seconds;
  }

  QHash<TFeskPage*, QByteArray> pageXml;
  QHash<int, TFeskPage*> loadPages;
  TFeskPage* a = nullptr;
  TFeskPage* b = nullptr;
  std::unique_ptr<TFeskPageWorkContainer> floorContainer;
  std::unique_ptr<TFeskPageWorker> floorWorker;
};

Fixture& TheFixture() { return bench::Once<Fixture>(); }

void PerComponent(benchmark::State& state, int components) {
  state.counters["time_per_component"] = benchmark::Counter(
      components, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The resident size one load of the page adds per component: the editor is
// emptied and the freed heap handed back first.
double BytesPerComponent(Fixture& f, TFeskPage* page, int components) {
  f.worker->Clear(false, false);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  malloc_trim(0);
  const qint64 before = ResidentBytes();
  f.worker->LoadPage(page, false, false);
  const qint64 after = ResidentBytes();
  f.worker->Clear(false, false);
  return static_cast<double>(after - before) / components;
}

// A page loaded into the empty editor; the clearing after it is not timed.
void BM_LoadPage(benchmark::State& state) {
  Fixture& f = TheFixture();
  const int components = GroupsFor(static_cast<int>(state.range(0))) * 6;
  TFeskPage* page = f.LoadPageOf(static_cast<int>(state.range(0)));
  f.worker->Clear(false, false);
  double items = 0;
  int itemRuns = 0;
  double loaded = 0;
  RunAgainstFloor(
      state,
      [&] {
        QElapsedTimer timer;
        timer.start();
        f.worker->LoadPage(page, false, false);
        const double seconds = Seconds(timer);
        loaded += seconds;
        Settle();
        f.worker->Clear(false, false);
        Settle();
        return seconds;
      },
      [&] {
        items += f.BuildItems(page);
        ++itemRuns;
        return f.BuildByRootGroup(page);
      });
  if (itemRuns > 0 && items > 0) {
    state.counters["item_floor_ms"] = items * 1e3 / itemRuns;
    state.counters["vs_item_floor"] = loaded / items;
  }
  PerComponent(state, components);
  if (components >= kSwitchGroups * 6) state.counters["bytes_per_component"] = BytesPerComponent(f, page, components);
}
BENCHMARK(BM_LoadPage)->Arg(300)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond)->UseManualTime();

// From the page shown to the other one: the page left is saved and cleared.
void BM_SwitchPages(benchmark::State& state) {
  Fixture& f = TheFixture();
  f.worker->LoadPage(f.a, false, false);
  Settle();
  bool toB = true;
  double items = 0;
  double switched = 0;
  RunAgainstFloor(
      state,
      [&] {
        QElapsedTimer timer;
        timer.start();
        f.worker->LoadPage(toB ? f.b : f.a, false, true);
        toB = !toB;
        const double seconds = Seconds(timer);
        switched += seconds;
        Settle();
        return seconds;
      },
      [&] {
        items += f.BuildItems(toB ? f.b : f.a);
        return f.BuildByRootGroup(toB ? f.b : f.a);
      });
  f.worker->Clear(false, false);
  if (items > 0) {
    state.counters["item_floor_ms"] = items * 1e3 / static_cast<double>(state.iterations());
    state.counters["vs_item_floor"] = switched / items;
  }
  PerComponent(state, kSwitchGroups * 6);
}
BENCHMARK(BM_SwitchPages)->Unit(benchmark::kMillisecond)->UseManualTime();

// Shapes of 60 x 40 on a grid of 100 x 100, ten to a row, in the root group.
QByteArray ShapeRows(int count) {
  QString xml = QStringLiteral("<controls>");
  for (int i = 0; i < count; ++i) {
    xml += QStringLiteral(R"(<control controlID="s%1" controlTypeID="Shape" x="%2" y="%3" w="60" h="40" zOrder="%1"/>)")
               .arg(i)
               .arg(20 + i % 10 * 100)
               .arg(20 + i / 10 * 100);
  }
  return (xml + QStringLiteral("</controls>")).toUtf8();
}

// Mouse input on the editor's view at points of the page content.
class ContentMouse {
 public:
  explicit ContentMouse(Fixture& f)
      : view_(f.container->ScrollArea()->View()),
        frame_(qobject_cast<TFeskSelectFrame*>(f.worker->GetSelFrame()->AsControl())) {}
  void Send(QEvent::Type type, QPointF contentPoint, Qt::MouseButtons buttons) {
    const QPoint pos = view_->mapFromScene(frame_->parentItem()->mapToScene(contentPoint));
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(pos), QPointF(view_->viewport()->mapToGlobal(pos)), button, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(view_->viewport(), &event);
  }

 private:
  QGraphicsView* view_;
  TFeskSelectFrame* frame_;
};

constexpr int kMoves = 500;

// The first shape selected on a page of the given number of shapes; each
// iteration presses at From, moves 250 times away and 250 times back, and
// releases where it pressed, so that nothing is left moved or sized.
void RunSnappedMoves(benchmark::State& state, QPointF From, QPointF Travel) {
  Fixture& f = TheFixture();
  const int count = static_cast<int>(state.range(0));
  // One page per size, made on first use.
  static QHash<int, TFeskPage*> pages;
  TFeskPage*& page = pages[count];
  if (page == nullptr) {
    page = bench::AddWebPage(*f.document, QStringLiteral("S%1").arg(count), ShapeRows(count),
                             QSize(1100, 20 + (count + 9) / 10 * 100));
  }
  f.worker->LoadPage(page, false, false);
  // As the main window shows it.
  f.worker->SetVisible(true);
  f.worker->Params()->SetIsSnapAlign(true);
  TFeskRootGroup* root = f.worker->GetRootGroup();
  root->SelOneItem(root->GetComByID(QStringLiteral("s0"), false));
  f.worker->GetSelFrame()->Refresh();
  ContentMouse mouse(f);
  TControl* frame = f.worker->GetSelFrame()->AsControl();
  const QRectF start(frame->Position(), frame->Size());
  double pressed = 0;
  for (auto _ : state) {
    mouse.Send(QEvent::MouseMove, From, Qt::NoButton);
    QElapsedTimer pressTimer;
    pressTimer.start();
    mouse.Send(QEvent::MouseButtonPress, From, Qt::LeftButton);
    pressed += Seconds(pressTimer);
    QRectF farthest;
    QElapsedTimer timer;
    timer.start();
    for (int i = 1; i <= kMoves; ++i) {
      const int step = i <= kMoves / 2 ? i : kMoves - i;
      mouse.Send(QEvent::MouseMove, From + Travel * step / (kMoves / 2), Qt::LeftButton);
      if (i == kMoves / 2) farthest = QRectF(frame->Position(), frame->Size());
    }
    state.SetIterationTime(Seconds(timer));
    mouse.Send(QEvent::MouseButtonRelease, From, Qt::NoButton);
    if (farthest == start) {
      state.SkipWithError("the frame did not follow the pointer");
      break;
    }
  }
  f.worker->Clear(false, false);
  state.SetComplexityN(count);
  state.counters["time_per_move"] = benchmark::Counter(
      kMoves, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  // The press, untimed above, is where snapping indexes the other shapes.
  if (state.iterations() > 0) state.counters["press_ms"] = pressed * 1e3 / static_cast<double>(state.iterations());
}

// The frame's body over the shapes to its right and below.
void BM_SnappedFrameMoves(benchmark::State& state) {
  RunSnappedMoves(state, QPointF(50, 40), QPointF(640, 330));
}
BENCHMARK(BM_SnappedFrameMoves)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Complexity(benchmark::oN);

// The bottom-right grip out over the shapes: sizing repeats the page tests per shape.
void BM_SnappedGripMoves(benchmark::State& state) {
  RunSnappedMoves(state, QPointF(80, 60), QPointF(640, 330));
}
BENCHMARK(BM_SnappedGripMoves)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Complexity(benchmark::oN);

}  // namespace
