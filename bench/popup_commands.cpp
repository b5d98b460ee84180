// A pop-up panel's generated run: SetCurrentCmdParamValue with the zoom
// effect, per call, beside adding the same three commands to the content with
// AddInteractiveCmd alone (the floor of what the call must do).
#include <benchmark/benchmark.h>

#include "components/base/fesk_root_group.h"
#include "components/containers/popup_panels.h"
#include "core/interaction_model.h"
#include "support/page_editor_kinds.h"

namespace {

using namespace tavlo;

// Both benchmarks take their panel from this one fixture, so what one leaves in the panel's
// entries is there when the other starts.
struct PopupFixture : bench::PageEditorRig {
  PopupFixture() {
    TFeskPage* page = bench::AddWebPage(*document, QStringLiteral("popup"), QByteArray("<controls/>"),
                                        QSize(1100, 800));
    // The page is loaded before the panel is created, because the panel goes into the worker's
    // root group.
    worker->LoadPage(page, false, false);
    panel = qobject_cast<TFeskPopupPanelBase*>(
        worker->GetRootGroup()->CreateNewCom(QStringLiteral("PopupPanel"), QPointF(10, 10), false, QString()));
    // The effect decides which commands are generated; the names listed in
    // BM_AddThreeCommandsAlone must match it, or the two times no longer compare.
    panel->SetAniType(TPopupPanelAniType::dnZoomIn);
  }
  TFeskPopupPanelBase* panel = nullptr;
};

PopupFixture& ThePopupFixture() { return bench::Once<PopupFixture>(); }

void BM_SetCurrentCmdParamValueZoomIn(benchmark::State& state) {
  PopupFixture& f = ThePopupFixture();
  if (f.panel == nullptr || !f.panel->HasPopupParts()) {
    // SkipWithError only marks the run as failed; the return keeps the code below from using the
    // panel.
    state.SkipWithError("no pop-up panel");
    return;
  }
  for (auto _ : state) f.panel->SetCurrentCmdParamValue(static_cast<int>(TCommandPopupState::psPopup));
}
BENCHMARK(BM_SetCurrentCmdParamValueZoomIn)->Unit(benchmark::kMicrosecond);

void BM_AddThreeCommandsAlone(benchmark::State& state) {
  PopupFixture& f = ThePopupFixture();
  if (f.panel == nullptr || !f.panel->HasPopupParts()) {
    state.SkipWithError("no pop-up panel");
    return;
  }
  // Looked up once, outside the timed loop.
  TInteractiveEntry* entry = f.panel->InteractiveEntries()->Items(0);
  for (auto _ : state) {
    // Emptied on every pass, and timed with it; otherwise 1,000 passes would pile up 3,000
    // commands.
    entry->Clear();
    for (const char* name : {"Scale", "Change Visibility", "Scale"})
      f.panel->AddInteractiveCmd(entry, QStringLiteral("atFire"), true, QString::fromLatin1(name), f.panel->Content());
  }
}
BENCHMARK(BM_AddThreeCommandsAlone)->Unit(benchmark::kMicrosecond);

}  // namespace
