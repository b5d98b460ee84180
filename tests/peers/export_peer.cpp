// The exports from outside, offscreen: opens a project in a page editor of its
// own and writes it out, printing each written path.
//   export_peer images PROJECT OUTDIR [--scale N] [--jpg Q] [--shell] [--hidden] [--content]
//   export_peer app PROJECT OUTDIR [--exe FILE]   (the viewer program; FILE is the program it copies,
//                                                 with the icon libraries beside it)
//   export_peer print PROJECT OUT.pdf [--current] [--copies N] [--paper NAME] [--zoom P] [--scale N]
//                     [--no-rotate] [--margins L,T,R,B]   (prints the number of sheets)
//   export_peer tree KIND PROJECT OUT [--hidden] [--theme N] [--no-background]
//                     (KIND: treeview mindmap text csv html md xml; prints the canvas size of a diagram)
//   export_peer spell TEXT   (prints the full key, then the initials)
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
#include "document/page_reading.h"
#include "document/page_tree.h"
#include "foundation/app_option.h"
#include "editor/page_cache.h"
#include "editor/page_work_container.h"
#include "editor/page_work_scroll_area.h"
#include "editor/page_worker.h"
#include "export/export_app_resource.h"
#include "export/export_html.h"
#include "export/export_picture.h"
#include "export/fesk_printer.h"
#include "export/page_tree_writers.h"
#include "export/sitemap/diagram.h"
#include "foundation/spell_code.h"
#include "platform/printer_service.h"
#include "foundation/app_folders.h"
#include "foundation/errors.h"
#include "support/fake_project_displays.h"

namespace {

using namespace tavlo;

// Opens a missed page in the editor itself: no window hands it over here.
class PeerCacheAdapter : public ICacheAdapter {
 public:
  // Both pointers are borrowed: the worker and the manager must outlive this adapter. FInner works
  // on the same pair and does the actual lookups and snapshots; this class adds the step that gets
  // the wanted page into the editor first.
  PeerCacheAdapter(TFeskPageWorker* AWorker, TProjectManager* AManager) : FWorker(AWorker), FInner(AWorker, AManager) {}
  TFeskPage* GetPage(const QString& APageID) override { return FInner.GetPage(APageID); }
  std::unique_ptr<TFeskPageCache> SnapPageBitmap(const TFeskPageCacheQueryParameter& AQuery) override {
    // Show comes first because the inner adapter is to find the page already current in the
    // worker. An unknown page ID or a failed load ends here with a null result, before the inner
    // adapter is asked.
    if (!Show(AQuery.FPageID)) return nullptr;
    return FInner.SnapPageBitmap(AQuery);
  }
  QImage SnapComBitmap(TFeskComCache* AComCache) override {
    // The order of the tests matters: each pointer is checked before the next test reads through
    // it, and the page is loaded last. Whichever test fails, the caller gets a null image.
    if (AComCache == nullptr || AComCache->PageCache() == nullptr || !Show(AComCache->PageCache()->FPageID)) return {};
    return FInner.SnapComBitmap(AComCache);
  }

 private:
  // Makes the page current in the worker and tells whether that worked. A page that is already
  // current counts as shown and is not loaded again; otherwise the result is that of LoadPage. It
  // changes the worker's current page and does not restore the former one.
  bool Show(const QString& APageID) {
    TFeskPage* page = GetPage(APageID);
    if (page == nullptr) return false;
    return FWorker->GetCurrentPage() == page || FWorker->LoadPage(page, false, true);
  }
  TFeskPageWorker* FWorker;
  TFeskCacheAdapter FInner;
};

// Returns 1 so that a command can report and leave in one statement, and so that a callback can
// store the result as its exit code.
int Fail(const QString& AText) {
  std::fputs((AText + u'\n').toUtf8().constData(), stderr);
  return 1;
}

// Reads the options before anything is opened, then builds window, manager, container, worker and
// adapter, each needing those before it. The exporter reports through callbacks that write into
// locals of this function, so the function has to stay in the event loop until the finish is
// reported.
int ExportImages(const QStringList& AArgs) {
  TExportPictureSetting setting;
  setting.FilePath = AArgs.value(3);
  setting.IncludeChildPage = true;
  // Indexes 0 to 3 hold the program, the command, the project and the output folder, so the
  // options start at 4.
  for (int i = 4; i < AArgs.size(); ++i) {
    const QString& option = AArgs.at(i);
    // An option that takes a value matches only if an argument follows it. With "images p out
    // --scale" the list has 5 entries and i is 4, so 5 < 5 fails and the text drops through to the
    // unknown option error.
    if (option == "--scale" && i + 1 < AArgs.size()) {
      setting.Scale = AArgs.at(++i).toFloat();
    } else if (option == "--jpg" && i + 1 < AArgs.size()) {
      setting.Quality = AArgs.at(++i).toInt();
      // The quality option also switches the file type; without it the extension keeps the default
      // of the setting.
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
  // The window is declared before the container that becomes its child. Locals are destroyed in
  // reverse, so the container leaves its parent before the window deletes the children it still
  // has; the other order would delete a stack object.
  QWidget window;
  window.resize(1200, 800);
  TProjectManager manager;
  if (!manager.OpenProject(&window, nullptr, AArgs.value(2), false)) return Fail("cannot open " + AArgs.value(2));
  TFeskDocument* document = manager.GetDocument();
  TFeskPageWorkContainer container(&window);
  // The container gets its size and the window is shown before the worker is built, because the
  // worker's constructor is handed the view area size.
  container.resize(window.size());
  window.show();
  TFeskPageWorker worker(container.ScrollArea(), document->ProjectParam().Params, container.GetViewAreaSize());
  container.SetWorker(&worker);
  PeerCacheAdapter adapter(&worker, &manager);
  // The cache manager now holds a pointer to a local object. Each early return lies above this
  // line; a new one added below must first undo this and the setup that follows.
  GetCacheManager()->SetCacheAdapter(&adapter);
  QDir().mkpath(setting.FilePath);
  int code = 0;
  bool finished = false;
  // Nothing here deletes the exporter: SetAutoRelease(true) leaves that to the object itself, so
  // it must not be used once the export has finished.
  auto* exporter = new TExportPicture(&worker, {document->GetMainModule()});
  exporter->SetSetting(setting);
  exporter->SetAutoRelease(true);
  // Records the failure without ending the event loop; the wait ends through FFinishedProc.
  exporter->FFailProc = [&code](const QString& AText) {
    code = Fail(AText.isEmpty() ? QStringLiteral("the export failed") : AText);
  };
  // A page that cannot be read is named on standard error; the others are still written.
  SetUnreadablePagesNotice([&code](const QStringList& ATitles) {
    code = Fail(QStringLiteral("cannot read page: ") + ATitles.join(QStringLiteral(", ")));
  });
  // The flag is needed besides quit(), because quit() has no effect on an event loop that has not
  // started yet.
  exporter->FFinishedProc = [&finished] {
    finished = true;
    QCoreApplication::quit();
  };
  exporter->Start();
  // If Start has already reported the finish, exec() is skipped; entering it then would wait for a
  // quit that has been and gone.
  if (!finished) QCoreApplication::exec();
  // The notice captures the local exit code by reference, so it is removed before this function
  // returns. The adapter and the worker are detached next for the same reason: both are locals
  // that others still point to.
  SetUnreadablePagesNotice({});
  GetCacheManager()->SetCacheAdapter(nullptr);
  container.SetWorker(nullptr);
  // The paths come from walking the folder, not from the exporter, so files that were there before
  // the run are listed as well. Sorting makes the output independent of the order in which the
  // directory is read.
  QDirIterator written(setting.FilePath, QDir::Files, QDirIterator::Subdirectories);
  QStringList paths;
  while (written.hasNext()) paths << written.next();
  paths.sort();
  for (const QString& path : paths) std::fputs((path + u'\n').toUtf8().constData(), stdout);
  return code;
}

// Needs no window or page editor: the project is opened without an owner and packed directly.
// Without --exe the program path stays empty and is passed on like that, and the icon library path
// is left as it is.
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
  // A failure in packing arrives as an exception; it is turned into the error text and exit code
  // here, so that it does not leave main.
  try {
    TFeskExportAppResource resource(program);
    const QString written = resource.FWindows->PackSource(&manager, {AArgs.value(3), false});
    std::fputs((written + u'\n').toUtf8().constData(), stdout);
    return 0;
  } catch (const std::exception& e) {
    return Fail(QString::fromUtf8(e.what()));
  }
}

// A page editor over an opened project, as the images use it.
struct PeerEditor {
  // The manager must already have a project open, since its document is dereferenced here, and it
  // must outlive the editor. Members are initialised in the order of their declaration, so window
  // and container exist by the time the worker's initialiser uses them.
  explicit PeerEditor(TProjectManager& AManager)
      : container(&window),
        worker((window.resize(1200, 800), container.resize(window.size()), window.show(), container.ScrollArea()),
               AManager.GetDocument()->ProjectParam().Params, container.GetViewAreaSize()),
        adapter(&worker, &AManager) {
    container.SetWorker(&worker);
    GetCacheManager()->SetCacheAdapter(&adapter);
  }
  // The body runs before the members are destroyed, so the cache manager and the container let go
  // of adapter and worker while both are still alive.
  ~PeerEditor() {
    GetCacheManager()->SetCacheAdapter(nullptr);
    container.SetWorker(nullptr);
  }
  // The order of these four members is part of the design. Each one refers to those above it, and
  // destruction in reverse takes the container out of the window before the window deletes its
  // children.
  QWidget window;
  TFeskPageWorkContainer container;
  TFeskPageWorker worker;
  PeerCacheAdapter adapter;
};

// Unlike the image export, this opens the project before it reads the options: they are written
// straight into the printer's own option object, the printer needs the editor's worker, and the
// editor needs an opened document.
int PrintProject(const QStringList& AArgs) {
  QWidget owner;
  TProjectManager manager;
  if (!manager.OpenProject(&owner, nullptr, AArgs.value(2), false)) return Fail("cannot open " + AArgs.value(2));
  PeerEditor editor(manager);
  TFeskPrinter printer(&editor.worker);
  // This is a reference, so each assignment in the loop changes the printer itself and there is no
  // later step that applies the options.
  TPrintOption& option = printer.PrintOption();
  QString paper = QStringLiteral("A4");
  for (int i = 4; i < AArgs.size(); ++i) {
    const QString& o = AArgs.at(i);
    // The next argument is read ahead for every option; value() gives an empty string past the
    // end. The branches that use it step i over it, so it is not taken for an option itself.
    const QString value = AArgs.value(i + 1);
    if (o == "--current") {
      option.FPrintType = TPrintType::PtCurrentPage;
    } else if (o == "--copies" && i + 1 < AArgs.size()) {
      option.FCopies = value.toInt(), ++i;
    } else if (o == "--paper" && i + 1 < AArgs.size()) {
      paper = value, ++i;
    } else if (o == "--zoom" && i + 1 < AArgs.size()) {
      option.FZoomScale = value.toInt(), ++i;
    } else if (o == "--scale" && i + 1 < AArgs.size()) {
      // The number passes through StoredImageScale before it is stored, while the zoom is stored
      // as given.
      option.FImageScale = float(StoredImageScale(value.toInt())), ++i;
    } else if (o == "--no-rotate") {
      option.FAutoRotate = false;
    } else if (o == "--margins" && i + 1 < AArgs.size()) {
      // "10,20,30,40" gives left 10, top 20, right 30 and bottom 40. "10,20,30" has three parts
      // and is refused. Empty parts are kept by split, so "10,,30,40" has four parts and a top
      // margin of 0.
      const QStringList m = value.split(u',');
      if (m.size() != 4) return Fail("--margins takes L,T,R,B");
      option.FMarginLeft = m[0].toFloat(), option.FMarginTop = m[1].toFloat();
      option.FMarginRight = m[2].toFloat(), option.FMarginBottom = m[3].toFloat(), ++i;
    } else {
      return Fail("unknown option " + o);
    }
  }
  const QList<TPrintPaperSize> papers = PrintPaperSizes();
  // The name has to match exactly, including case. The search runs after the loop so that the
  // default paper goes through the same check as a given one.
  const auto found = std::find_if(papers.begin(), papers.end(), [&](const TPrintPaperSize& P) { return P.Name() == paper; });
  if (found == papers.end()) return Fail("unknown paper " + paper);
  TFeskPage* first = manager.GetDocument()->GetFirstPage();
  // The first page is loaded only when the worker has no current page yet; a project without pages
  // skips this.
  if (first != nullptr && editor.worker.GetCurrentPage() == nullptr) editor.worker.LoadPage(first, false, true);
  printer.SetContents({manager.GetDocument()->GetMainModule()});
  TPrinterService& service = GetPrinterService();
  // The service is reached through a global accessor, so the target is set on it and not on the
  // printer object. Entry, file name and page size all have to be in place before DoPrint starts.
  service.SetActivePrinter(TPrinterService::PdfEntryName());
  service.SetOutputFileName(AArgs.value(3));
  service.SetPageSize(found->PageSizeId());
  bool finished = false;
  QString error;
  // The text is empty when the printing succeeded; otherwise it is the error that decides the exit
  // code below.
  printer.FFinishedProc = [&](const QString& AText) {
    finished = true;
    error = AText;
    QCoreApplication::quit();
  };
  try {
    printer.DoPrint(nullptr);
  } catch (const std::exception& e) {
    return Fail(QString::fromUtf8(e.what()));
  }
  // As with the images, the loop is entered only if the finish was not reported during DoPrint
  // itself.
  if (!finished) QCoreApplication::exec();
  // The number of sheets is printed even when an error was reported, so a caller has to look at
  // the exit code too.
  std::fputs((QString::number(printer.PageNumber()) + u'\n').toUtf8().constData(), stdout);
  return error.isEmpty() ? 0 : Fail(error);
}

int ExportTree(const QStringList& AArgs) {
  // The position in this list is the kind used below: 0 and 1 are diagrams, 2 to 6 are text
  // formats, so "csv" becomes 3. A new entry needs its own case in the switch, or it is written as
  // XML.
  static const QStringList kKinds = {"treeview", "mindmap", "text", "csv", "html", "md", "xml"};
  const int kind = int(kKinds.indexOf(AArgs.value(2)));
  if (kind < 0) return Fail("unknown kind " + AArgs.value(2));
  bool hidden = false;
  bool background = true;
  // The theme is clamped to 0 to 5 before it is cast to the enum: 9 becomes 5, and text that is no
  // number becomes 0.
  int theme = 0;
  // KIND takes one place more than in the other commands, so the options start at 5.
  for (int i = 5; i < AArgs.size(); ++i) {
    if (AArgs.at(i) == "--hidden") hidden = true;
    else if (AArgs.at(i) == "--no-background") background = false;
    else if (AArgs.at(i) == "--theme" && i + 1 < AArgs.size()) theme = std::clamp(AArgs.at(++i).toInt(), 0, 5);
    else return Fail("unknown option " + AArgs.at(i));
  }
  TProjectManager manager;
  if (!manager.OpenProject(nullptr, nullptr, AArgs.value(3), false)) return Fail("cannot open " + AArgs.value(3));
  const TFeskAbstractNode* entry = manager.GetDocument()->GetMainModule();
  const QString out = AArgs.value(4);
  try {
    if (kind < 2) {
      sitemap::TDiagramWorker worker;
      worker.SetMode(kind == 0 ? sitemap::TDiagramMode::dmTreeView : sitemap::TDiagramMode::dmMindMap);
      worker.SetInnerPadding(4);
      worker.SetEntryPage(entry);
      worker.BuildFromProject(hidden, false);
      worker.SetTheme(static_cast<sitemap::TWorkerTheme>(theme));
      // The fill is white with an alpha of 0, which makes the background fully transparent.
      if (!background) worker.DiagramContent().Fill = QColor(255, 255, 255, 0);
      const QImage image = sitemap::RenderDiagram(worker);
      // The format is named explicitly, so the extension of the output path does not decide it.
      if (!image.save(out, "PNG")) return Fail("cannot write " + out);
      std::fputs(QStringLiteral("%1 x %2\n").arg(image.width()).arg(image.height()).toUtf8().constData(), stdout);
      return 0;
    }
    QString text;
    switch (kind) {
      case 2: text = WriteTreeText(entry, hidden); break;
      case 3: text = WriteTreeCsv(entry, hidden); break;
      case 4: text = WriteTreeHtml(entry, hidden); break;
      case 5: text = WriteTreeMarkdown(entry, hidden); break;
      default: text = WriteTreeXml(entry, hidden); break;
    }
    // An empty string means the file was written; anything else is the error text.
    const QString error = SaveTreeTextFile(text, out);
    if (!error.isEmpty()) return Fail(error);
    std::fputs((out + u'\n').toUtf8().constData(), stdout);
    return 0;
  } catch (const std::exception& e) {
    return Fail(QString::fromUtf8(e.what()));
  }
}

// Works on the text alone and opens no project, which is why main calls it before the units are
// initialised.
int Spell(const QStringList& AArgs) {
  const QString text = AArgs.value(2);
  std::fputs((GetSpellCode(text, true, false) + u'\n' + GetSpellCode(text, false, false) + u'\n').toUtf8().constData(),
             stdout);
  return 0;
}

int ExportHtml(const QStringList& AArgs) {
  TExportHtmlParams params;
  TExportHtmlOptions& options = params.HtmlOptions;
  options.TargetFloder = AArgs.value(3);
  QStringList selected;
  QString icon;
  for (int i = 4; i < AArgs.size(); ++i) {
    const QString& option = AArgs.at(i);
    // Takes every following argument up to the next one that starts with "--". In "--selected a b
    // --folder" the pages are a and b, and --folder is read in the next round. With no ID after it
    // the list stays empty and the whole project is exported.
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
  // Created before the manager and therefore destroyed after it, so the tree is still there while
  // the manager is taken down.
  if (options.IsOnlyExportSelected) displays = std::make_unique<test::FakeProjectDisplays>();
  QWidget window;
  window.resize(1200, 800);
  TProjectManager manager;
  if (!manager.OpenProject(&window, nullptr, AArgs.value(2), false)) return Fail("cannot open " + AArgs.value(2));
  TFeskDocument* document = manager.GetDocument();
  if (displays != nullptr) {
    if (displays->tree == nullptr) return Fail("no page tree");
    for (const QString& id : selected) {
      // An unknown ID ends the export instead of being skipped, so a package cannot silently lack
      // a page that was asked for. The nodes belong to the document; the tree just points to them.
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
  // Init comes first so that it cannot overwrite the fields set one by one after it.
  options.RunCfg.Init(document->PreviewParam().ShellOS(), document->ProjectParam().Params.FeskPlatform);
  options.RunCfg.ShowControlPanel = GetAppOption().ExportData().IsHtmlShowControllerPanel;
  options.RunCfg.IsShowPreviewTools = GetAppOption().ExportData().IsHtmlShowPreviewTools;
  options.RunCfg.BrowserIcon = icon;
  int code = 0;
  try {
    TFeskExportHtmlResource resource;
    // The peer lives beside the tests; the template is built beside the program.
    if (!QFileInfo::exists(resource.GetTemplatePath())) {
      // Used only when the default template path does not exist. With the peer in /b/tests the
      // path is /b/tests/../dat/Html.zip, which is /b/dat/Html.zip.
      TFeskExportHtmlResource::SetTemplatePathOverride(QCoreApplication::applicationDirPath() +
                                                       QStringLiteral("/../dat/Html.zip"));
    }
    // Run hands back the written path directly, so there is no finish callback to set and no event
    // loop to enter here.
    const QString written = resource.FResouce->PrepareExport(&manager, params)->Run(nullptr);
    std::fputs((written + u'\n').toUtf8().constData(), stdout);
  } catch (const std::exception& e) {
    // The code is stored instead of returned, so that the worker is still detached from the
    // container below.
    code = Fail(QString::fromUtf8(e.what()));
  }
  container.SetWorker(nullptr);
  return code;
}

}  // namespace

// Checks the arguments, sets up the units, runs one command and passes on its result as the exit
// code. The command functions own their windows and managers, so these are gone before the units
// are finalised.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.value(1) == "spell" && args.size() == 3) return Spell(args);
  // The counts include the program name: "print PROJECT OUT" makes 4 arguments and "tree KIND
  // PROJECT OUT" makes 5. In the next test the size is compared first, so at(1) is not reached on
  // a short list.
  const bool mine = (args.value(1) == "print" && args.size() >= 4) || (args.value(1) == "tree" && args.size() >= 5);
  if (!mine && (args.size() < 4 || (args.at(1) != "images" && args.at(1) != "app" && args.at(1) != "html"))) {
    return Fail("usage: export_peer images PROJECT OUTDIR [--scale N] [--jpg Q] [--shell] [--hidden] [--content]\n"
                "       export_peer app PROJECT OUTDIR [--exe FILE]\n"
                "       export_peer html PROJECT OUTDIR [--selected PAGEID...] [--icon PNG] [--folder]");
  }
  // Units, registered classes and the language table have to be ready before any command opens a
  // project.
  app::InitialiseUnits();
  InitRegisterClass();
  if (!app::InitLanguage()) return Fail("no language table");
  // The last branch stands for "images"; the check above has already turned away other words, so a
  // new command must be added in both places.
  const int code = args.at(1) == "print" ? PrintProject(args)
                   : args.at(1) == "tree"  ? ExportTree(args)
                   : args.at(1) == "app"   ? ExportApp(args)
                   : args.at(1) == "html"  ? ExportHtml(args)
                                           : ExportImages(args);
  app::FinaliseUnits();
  return code;
}
