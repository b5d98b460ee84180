#pragma once

// What a page editor benchmark needs before it loads pages: the catalogue, the
// base, container and basic kinds, the default project factory, a shown web
// page editor and web pages made from a controls element.

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QElapsedTimer>
#include <QGraphicsView>
#include <QImage>
#include <QPainter>
#include <QSize>
#include <QString>
#include <memory>
#include <pugixml.hpp>

#include "components/base/fesk_factory.h"
#include "components/basic/basic_kinds.h"
#include "components/containers/container_kinds.h"
#include "document/fesk_document.h"
#include "document/page_document.h"
#include "document/page_tree.h"
#include "document/project_manager_factory.h"
#include "editor/page_work_container.h"
#include "editor/page_work_scroll_area.h"
#include "editor/page_worker.h"
#include "com_catalogue.h"

namespace tavlo::bench {

// Groups of five children (Shape, Label, Button, TextInput, Circle) on a grid
// of a long web page, as the page's stored "controls" element.
inline QByteArray GroupedPageControls(const QString& prefix, int groups) {
  static constexpr const char* kGroupKinds[] = {"Shape", "Label", "Button", "TextInput", "Circle"};
  QString xml = QStringLiteral("<controls>");
  for (int g = 0; g < groups; ++g) {
    const int x = g % 5 * 210;
    const int y = g / 5 * 130;
    xml += QStringLiteral(R"(<control controlID="%1g%2" controlTypeID="__group__" x="%3" y="%4" w="200" h="120" zOrder="%2"><groupChildrenDescriptors>)")
               .arg(prefix)
               .arg(g)
               .arg(x)
               .arg(y);
    for (int k = 0; k < 5; ++k) {
      xml += QStringLiteral(R"(<control controlID="%1c%2_%3" controlTypeID="%4" x="%5" y="%6" w="90" h="30" zOrder="%3"/>)")
                 .arg(prefix)
                 .arg(g)
                 .arg(k)
                 .arg(QLatin1String(kGroupKinds[k]))
                 .arg(x + k % 2 * 100)
                 .arg(y + k / 2 * 40);
    }
    xml += QStringLiteral("</groupChildrenDescriptors></control>");
  }
  return (xml + QStringLiteral("</controls>")).toUtf8();
}

inline void RegisterPageEditorKinds() {
  LoadComCatalogue();
  RegisterBaseKinds(FeskFactory());
  RegisterContainerKinds(FeskFactory());
  RegisterBasicKinds(FeskFactory());
  TProjectManagerFactory::Reset();
  TProjectManagerFactory::RegisterFactoryClass<TProjectDefaultFactory>();
}

// A shown 1280 x 800 work container holding a web page editor.
inline std::unique_ptr<TFeskPageWorker> MakeWebPageWorker(std::unique_ptr<TFeskPageWorkContainer>& AContainer) {
  AContainer = std::make_unique<TFeskPageWorkContainer>();
  AContainer->resize(1280, 800);
  AContainer->show();
  auto worker = std::make_unique<TFeskPageWorker>(
      AContainer->ScrollArea(), TFeskProjectParams(TFeskPlatform::MtWeb, QSizeF(1100, 6000)),
      AContainer->GetViewAreaSize());
  AContainer->SetWorker(worker.get());
  return worker;
}

// A page of the platform and the given controls element, added to the main module.
inline TFeskPage* AddPlatformPage(TFeskDocument& document, TFeskPlatform platform, QSize defaultSize,
                                  const QString& title, const QByteArray& controls, QSize pageSize) {
  TFeskPage* page = document.AddPage(document.GetMainModule(), title);
  TFeskPageDocument* doc = page->GetPageDocument();
  doc->SetFeskPlatform(platform);
  doc->SetDefaultPageSize(defaultSize);
  doc->SetPageSize(pageSize);
  pugi::xml_document parsed;
  parsed.load_buffer(controls.constData(), static_cast<size_t>(controls.size()));
  pugi::xml_node stored = doc->GetControlsData();
  for (const pugi::xml_node& child : parsed.document_element().children()) stored.append_copy(child);
  return page;
}

// A web page of the given controls element, added to the main module.
inline TFeskPage* AddWebPage(TFeskDocument& document, const QString& title, const QByteArray& controls,
                             QSize pageSize) {
  return AddPlatformPage(document, TFeskPlatform::MtWeb, QSize(1100, 6000), title, controls, pageSize);
}

// A document and a shown web page editor; benchmarks make theirs once (Once).
struct PageEditorRig {
  PageEditorRig() {
    RegisterPageEditorKinds();
    document = std::make_unique<TFeskDocument>();
    worker = MakeWebPageWorker(container);
  }
  std::unique_ptr<TFeskDocument> document;
  std::unique_ptr<TFeskPageWorkContainer> container;
  std::unique_ptr<TFeskPageWorker> worker;

  // Each iteration loads the page and paints the view once; the editor is
  // cleared before the first and after every iteration.
  void LoadAndPaintEach(benchmark::State& state, TFeskPage* page) {
    worker->Clear(false, false);
    QImage target(1280, 800, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
      QElapsedTimer timer;
      timer.start();
      if (!worker->LoadPage(page, false, false)) state.SkipWithError("the page did not load");
      QPainter painter(&target);
      container->ScrollArea()->View()->render(&painter);
      painter.end();
      state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
      worker->Clear(false, false);
    }
  }
};

// The program's one T, living until the program ends.
template <class T>
T& Once() {
  static T* made = new T();
  return *made;
}

}  // namespace tavlo::bench
