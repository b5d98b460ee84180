// Opening a project of 500 pages through the main window (close of nothing,
// the page tree, the page editor with the first page loaded, the settings and
// the instance list written) against the project manager's open alone with the
// same tree. The counter window_vs_manager is the window's time over the
// manager's; the window's close after each open is not timed.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <memory>
#include <pugixml.hpp>

#include "elapsed_seconds.h"
#include "app/main_form.h"
#include "document/fesk_document.h"
#include "document/page_document.h"
#include "document/project_file.h"
#include "document/project_manager.h"
#include "document/project_manager_factory.h"
#include "app/panels/simple_project_tree.h"
#include "support/against_floor.h"
#include "support/app_setup.h"

namespace {

using namespace tavlo;

constexpr int kPages = 500;
constexpr int kComponents = 20;

struct Project {
  QTemporaryDir dir;
  QString file;
  Project() {
    file = dir.path() + QStringLiteral("/bench.tvlp");
    TFeskDocument doc;
    doc.ProjectParam().Title = QStringLiteral("bench");
    doc.GetMainModule()->SetTitle(QStringLiteral("bench"));
    for (int i = 0; i < kPages; ++i) {
      TFeskPage* page = doc.AddPage(doc.GetMainModule(), QStringLiteral("Page %1").arg(i));
      pugi::xml_node controls = page->GetPageDocument()->GetControlsData();
      for (int c = 0; c < kComponents; ++c) {
        pugi::xml_node control = controls.append_child("control");
        control.append_attribute("controlID").set_value(QStringLiteral("C-%1-%2").arg(i).arg(c).toUtf8().constData());
        control.append_attribute("controlTypeID").set_value("Button");
        pugi::xml_node props = control.append_child("controlProperties");
        props.append_child("basic").append_attribute("left").set_value(c * 3);
      }
    }
    QByteArray stream;
    doc.Write(stream, true, true);
    WriteProjectFile(file, stream);
  }
};

using tavlo::bench::Seconds;

void BM_OpenThroughTheWindow(benchmark::State& state) {
  tavlo::bench::SetUpAppOnce();
  static Project project;
  app::TFrm_Main window;
  if (!tavlo::bench::ShowMainWindow(window, state, 1200, 700)) return;
  QWidget treeParent;
  treeParent.resize(300, 600);
  const auto open = [&] {
    const double took = Seconds([&] { window.OpenProjectFromFile(project.file, false); });
    if (window.ProjectManager() == nullptr) state.SkipWithError("the window opened nothing");
    window.CloseProject(false);
    return took;
  };
  const auto managerAlone = [&] {
    TProjectManager manager;
    return Seconds([&] {
      benchmark::DoNotOptimize(manager.OpenProject(&treeParent, nullptr, project.file, false));
    });
  };
  tavlo::bench::RunAgainstFloor(state, open, managerAlone, "window_vs_manager");
}
BENCHMARK(BM_OpenThroughTheWindow)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace
