// A page holding a content panel of five layers, each including a page of 300
// components (groups of five kinds, each group and its children six
// components): entering the preview of that page, and one switch of the panel
// to its next layer with a push (what the switch command does: the layer's
// content resolved, the transition built), each beside LoadPage of one such
// page outside preview (vs_load_page).
#include <benchmark/benchmark.h>

#include <QElapsedTimer>

#include "components/base/fesk_root_group.h"
#include "components/containers/content_panel.h"
#include "core/page_links.h"
#include "editor/page_worker.h"
#include "support/against_floor.h"
#include "support/page_editor_kinds.h"

namespace {

using namespace tavlo;
using tavlo::bench::RunAgainstFloor;

constexpr int kLayerPageGroups = 50;
constexpr int kLayers = 5;

double PanelSeconds(const QElapsedTimer& timer) { return static_cast<double>(timer.nsecsElapsed()) / 1e9; }

struct ContentPanelPreviewFixture : bench::PageEditorRig {
  ContentPanelPreviewFixture() {
    for (int i = 0; i < kLayers; ++i) {
      layers << bench::AddWebPage(*document, QStringLiteral("L%1").arg(i + 1),
                                  bench::GroupedPageControls(QStringLiteral("l%1").arg(i), kLayerPageGroups),
                                  QSize(1100, 1400));
    }
    host = bench::AddWebPage(*document, QStringLiteral("Host"), QByteArray("<controls/>"), QSize(1100, 1400));
    worker->LoadPage(host, false, false);
    auto* panel = qobject_cast<TFeskContentPanel*>(
        worker->GetRootGroup()->CreateNewCom(QStringLiteral("ContentPanel"), QPointF(10, 10), false, QString()));
    if (panel == nullptr) return;
    panel->SetSize(QSizeF(1000, 1300));
    while (panel->GetItemCount() < kLayers) panel->AppendPanel();
    for (int i = 0; i < kLayers; ++i) {
      panel->SetSelectedIndex(i);
      __TFeskLink picked;
      picked.SetTargetPageID(layers[i]->ID());
      panel->SetLinktoChildren(&picked);
    }
    panel->SetSelectedIndex(0);
    panel->SetAniType(TStackPanelAniType::spaPush);
    panelID = panel->ID();
    worker->SavePageComsData(false);
  }
  void EnterPreview() {
    worker->SetIsPreview(true);
    worker->LoadPageInPreviewState(host, {}, false, false, 0);
  }
  void LeavePreview() {
    worker->SetIsPreview(false);
    worker->Clear(false, false);
  }
  TFeskContentPanel* ShownPanel() const {
    return qobject_cast<TFeskContentPanel*>(worker->GetRootGroup()->GetComByID(panelID, true));
  }
  double LoadOneLayerPage() {
    QElapsedTimer timer;
    timer.start();
    worker->LoadPage(layers[1], false, false);
    const double seconds = PanelSeconds(timer);
    worker->Clear(false, false);
    return seconds;
  }
  QList<TFeskPage*> layers;
  TFeskPage* host = nullptr;
  QString panelID;
};

ContentPanelPreviewFixture& TheContentPanelFixture() { return bench::Once<ContentPanelPreviewFixture>(); }

// The fixture, or nullptr with the benchmark skipped when its page holds no content panel.
ContentPanelPreviewFixture* FixtureWithPanel(benchmark::State& state) {
  ContentPanelPreviewFixture& f = TheContentPanelFixture();
  if (!f.panelID.isEmpty()) return &f;
  state.SkipWithError("no content panel");
  return nullptr;
}

void BM_ContentPanelPreviewEntry(benchmark::State& state) {
  ContentPanelPreviewFixture* fixture = FixtureWithPanel(state);
  if (fixture == nullptr) return;
  ContentPanelPreviewFixture& f = *fixture;
  RunAgainstFloor(
      state,
      [&] {
        QElapsedTimer timer;
        timer.start();
        f.EnterPreview();
        const double seconds = PanelSeconds(timer);
        benchmark::DoNotOptimize(f.ShownPanel());
        f.LeavePreview();
        return seconds;
      },
      [&] { return f.LoadOneLayerPage(); }, "vs_load_page");
}
BENCHMARK(BM_ContentPanelPreviewEntry)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_ContentPanelSwitch(benchmark::State& state) {
  ContentPanelPreviewFixture* fixture = FixtureWithPanel(state);
  if (fixture == nullptr) return;
  ContentPanelPreviewFixture& f = *fixture;
  RunAgainstFloor(
      state,
      [&] {
        f.EnterPreview();
        TFeskContentPanel* panel = f.ShownPanel();
        if (panel == nullptr) {
          state.SkipWithError("the panel is not in the preview");
          return 0.0;
        }
        QElapsedTimer timer;
        timer.start();
        panel->SetSelectedIndex(1);
        const double seconds = PanelSeconds(timer);
        f.LeavePreview();
        return seconds;
      },
      [&] { return f.LoadOneLayerPage(); }, "vs_load_page");
}
BENCHMARK(BM_ContentPanelSwitch)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
