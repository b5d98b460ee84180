// The exports from outside, offscreen: opens a project in a page editor of its
// own and writes it out, printing each written path.
//   export_peer images PROJECT OUTDIR [--scale N] [--jpg Q] [--shell] [--hidden] [--content]
//   export_peer app PROJECT OUTDIR [--exe FILE]   (the viewer program; FILE is the program it copies,
//                                                 with the icon libraries beside it)
//   export_peer html PROJECT OUTDIR [--selected PAGEID...] [--icon PNG] [--folder]
//                                                (the HTML package; the browser options from the settings)
// Exits 1 with the error on standard error.
#include <QApplication>
#include <QDirIterator>
#include <QWidget>
#include <cstdio>
#include <memory>

#include "app/startup.h"
#include "document/fesk_document.h"
#include "document/project_manager.h"
#include "document/startup_registration.h"
#include "document/page_tree.h"
#include "foundation/app_option.h"
#include "editor/page_cache.h"
#include "editor/page_work_container.h"
#include "editor/page_work_scroll_area.h"
#include "editor/page_worker.h"
#include "export/export_app_resource.h"
#include "export/export_html.h"
#include "export/export_picture.h"
#include "foundation/app_folders.h"
#include "foundation/errors.h"
#include "support/fake_project_displays.h"

namespace {

using namespace tavlo;

// Opens a missed page in the editor itself: no window hands it over here.
class PeerCacheAdapter : public ICacheAdapter {
 public:
  PeerCacheAdapter(TFeskPageWorker* AWorker, TProjectManager* AManager) : FWorker(AWorker), FInner(AWorker, AManager) {}
  TFeskPage* GetPage(const QString& APageID) override { return FInner.GetPage(APageID); }
  std::unique_ptr<TFeskPageCache> SnapPageBitmap(const TFeskPageCacheQueryParameter& AQuery) override {
    if (!Show(AQuery.FPageID)) return nullptr;
    return FInner.SnapPageBitmap(AQuery);
  }
  QImage SnapComBitmap(TFeskComCache* AComCache) override {
    if (AComCache == nullptr || AComCache->PageCache() == nullptr || !Show(AComCache->PageCache()->FPageID)) return {};
    return FInner.SnapComBitmap(AComCache);
  }

 private:
  bool Show(const QString& APageID) {
    TFeskPage* page = GetPage(APageID);
    if (page == nullptr) return false;
    return FWorker->GetCurrentPage() == page || FWorker->LoadPage(page, false, true);
  }
  TFeskPageWorker* FWorker;
  TFeskCacheAdapter FInner;
};

int Fail(const QString& AText) {
  std::fputs((AText + u'\n').toUtf8().constData(), stderr);
  return 1;
}

int ExportImages(const QStringList& AArgs) {
  TExportPictureSetting setting;
  setting.FilePath = AArgs.value(3);
  setting.IncludeChildPage = true;
  for (int i = 4; i < AArgs.size(); ++i) {
    const QString& option = AArgs.at(i);
    if (option == "--scale" && i + 1 < AArgs.size()) {
      setting.Scale = AArgs.at(++i).toFloat();
    } else if (option == "--jpg" && i + 1 < AArgs.size()) {
      setting.Quality = AArgs.at(++i).toInt();
      setting.FileExtension = ".jpg";
    } else if (option == "--shell") {
      setting.ShowFacade = true;
    } else if (option == "--hidden") {
      setting.IShowHidePage = true;
    } else if (option == "--content") {
      setting.IsEffectiveArea = true;
    } else {
      return Fail("unknown option " + option);
    }
  }
  QWidget window;
  window.resize(1200, 800);
  TProjectManager manager;
  if (!manager.OpenProject(&window, nullptr, AArgs.value(2), false)) return Fail("cannot open " + AArgs.value(2));
  TFeskDocument* document = manager.GetDocument();
  TFeskPageWorkContainer container(&window);
  container.resize(window.size());
  window.show();
  TFeskPageWorker worker(container.ScrollArea(), document->ProjectParam().Params, container.GetViewAreaSize());
  container.SetWorker(&worker);
  PeerCacheAdapter adapter(&worker, &manager);
  GetCacheManager()->SetCacheAdapter(&adapter);
  QDir().mkpath(setting.FilePath);
  int code = 0;
  bool finished = false;
  auto* exporter = new TExportPicture(&worker, {document->GetMainModule()});
  exporter->SetSetting(setting);
  exporter->SetAutoRelease(true);
  exporter->FFailProc = [&code](const QString& AText) {
    code = Fail(AText.isEmpty() ? QStringLiteral("the export failed") : AText);
  };
  exporter->FFinishedProc = [&finished] {
    finished = true;
    QCoreApplication::quit();
  };
  exporter->Start();
  if (!finished) QCoreApplication::exec();
  GetCacheManager()->SetCacheAdapter(nullptr);
  container.SetWorker(nullptr);
  QDirIterator written(setting.FilePath, QDir::Files, QDirIterator::Subdirectories);
  QStringList paths;
  while (written.hasNext()) paths << written.next();
  paths.sort();
  for (const QString& path : paths) std::fputs((path + u'\n').toUtf8().constData(), stdout);
  return code;
}

int ExportApp(const QStringList& AArgs) {
  QString program;
  for (int i = 4; i < AArgs.size(); ++i) {
    if (AArgs.at(i) == "--exe" && i + 1 < AArgs.size()) {
      program = AArgs.at(++i);
    } else {
      return Fail("unknown option " + AArgs.at(i));
    }
  }
  // The icon libraries are those the copied program would use: "libs" beside it.
  if (!program.isEmpty()) SetIconLibPath(QFileInfo(program).absolutePath() + QStringLiteral("/libs"));
  TProjectManager manager;
  if (!manager.OpenProject(nullptr, nullptr, AArgs.value(2), false)) return Fail("cannot open " + AArgs.value(2));
  try {
    TFeskExportAppResource resource(program);
    const QString written = resource.FWindows->PackSource(&manager, {AArgs.value(3), false});
    std::fputs((written + u'\n').toUtf8().constData(), stdout);
    return 0;
  } catch (const std::exception& e) {
    return Fail(QString::fromUtf8(e.what()));
  }
}

int ExportHtml(const QStringList& AArgs) {
  TExportHtmlParams params;
  TExportHtmlOptions& options = params.HtmlOptions;
  options.TargetFloder = AArgs.value(3);
  QStringList selected;
  QString icon;
  for (int i = 4; i < AArgs.size(); ++i) {
    const QString& option = AArgs.at(i);
    if (option == "--selected") {
      while (i + 1 < AArgs.size() && !AArgs.at(i + 1).startsWith(QStringLiteral("--"))) selected << AArgs.at(++i);
    } else if (option == "--icon" && i + 1 < AArgs.size()) {
      icon = AArgs.at(++i);
    } else if (option == "--folder") {
      options.IsCompressZip = false;
    } else {
      return Fail("unknown option " + option);
    }
  }
  options.IsOnlyExportSelected = !selected.isEmpty();
  // A tree of its own, whose selection is the pages named.
  std::unique_ptr<test::FakeProjectDisplays> displays;
  if (options.IsOnlyExportSelected) displays = std::make_unique<test::FakeProjectDisplays>();
  QWidget window;
  window.resize(1200, 800);
  TProjectManager manager;
  if (!manager.OpenProject(&window, nullptr, AArgs.value(2), false)) return Fail("cannot open " + AArgs.value(2));
  TFeskDocument* document = manager.GetDocument();
  if (displays != nullptr) {
    if (displays->tree == nullptr) return Fail("no page tree");
    for (const QString& id : selected) {
      TFeskAbstractNode* node = document->GetMainModule()->FindNodeByID(id);
      if (node == nullptr) return Fail("no page " + id);
      displays->tree->selected.append(node);
    }
  }
  TFeskPageWorkContainer container(&window);
  container.resize(window.size());
  window.show();
  TFeskPageWorker worker(container.ScrollArea(), document->ProjectParam().Params, container.GetViewAreaSize());
  container.SetWorker(&worker);
  params.PageWorker = &worker;
  options.RunCfg.Init(document->PreviewParam().ShellOS(), document->ProjectParam().Params.FeskPlatform);
  options.RunCfg.ShowControlPanel = GetAppOption().ExportData().IsHtmlShowControllerPanel;
  options.RunCfg.IsShowPreviewTools = GetAppOption().ExportData().IsHtmlShowPreviewTools;
  options.RunCfg.BrowserIcon = icon;
  int code = 0;
  try {
    TFeskExportHtmlResource resource;
    // The peer lives beside the tests; the template is built beside the program.
    if (!QFileInfo::exists(resource.GetTemplatePath())) {
      TFeskExportHtmlResource::SetTemplatePathOverride(QCoreApplication::applicationDirPath() +
                                                       QStringLiteral("/../dat/Html.zip"));
    }
    const QString written = resource.FResouce->PrepareExport(&manager, params)->Run(nullptr);
    std::fputs((written + u'\n').toUtf8().constData(), stdout);
  } catch (const std::exception& e) {
    code = Fail(QString::fromUtf8(e.what()));
  }
  container.SetWorker(nullptr);
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() < 4 || (args.at(1) != "images" && args.at(1) != "app" && args.at(1) != "html")) {
    return Fail("usage: export_peer images PROJECT OUTDIR [--scale N] [--jpg Q] [--shell] [--hidden] [--content]\n"
                "       export_peer app PROJECT OUTDIR [--exe FILE]\n"
                "       export_peer html PROJECT OUTDIR [--selected PAGEID...] [--icon PNG] [--folder]");
  }
  app::InitialiseUnits();
  InitRegisterClass();
  if (!app::InitLanguage()) return Fail("no language table");
  const int code = args.at(1) == "app" ? ExportApp(args) : args.at(1) == "html" ? ExportHtml(args) : ExportImages(args);
  app::FinaliseUnits();
  return code;
}
