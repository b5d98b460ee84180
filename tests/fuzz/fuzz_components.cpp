// Component XML as a page holds it: every control is made by the kinds the
// program registers, written back, read again into a second page and written
// once more (the two writes must be equal: no value may change on a save),
// and both pages are painted offscreen. Once at start every kind the program
// registers goes through the same steps from an element of its own, and a
// seed of each is made: the kind as placed from the library, written with
// every property its default values name.
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QSet>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <pugixml.hpp>
#include <sstream>

#include "components/base/com_default_data.h"
#include "components/base/com_model_manager.h"
#include "components/base/fesk_factory.h"
#include "components/base/fesk_root_group.h"
#include "components/basic/basic_kinds.h"
#include "components/containers/container_kinds.h"
#include "components/data/data_kinds.h"
#include "components/layout/layout_kinds.h"
#include "components/mobile/mobile_kinds.h"
#include "components/web/web_kinds.h"
#include "document/fesk_document.h"
#include "document/page_tree.h"
#include "document/project_manager_factory.h"
#include "foundation/errors.h"
#include "foundation/message_strs.h"
#include "fuzz_driver.h"
#include "support/english_texts.h"
#include "support/fake_group_page_worker.h"

using namespace tavlo;

namespace {

// The project whose page the components are read onto.
TFeskDocument* gDocument = nullptr;
TFeskPage* gPage = nullptr;

// The controls of a page ("zodido" or "master" with "controls"), of a bare
// "controls" element, or of any element holding "control" children.
pugi::xml_node ControlsOf(const pugi::xml_document& ADocument) {
  const pugi::xml_node root = ADocument.document_element();
  if (const pugi::xml_node controls = root.child("controls")) return controls;
  return root;
}

// The text of the controls, without the IDs of the children a master instance
// takes from its master: those are new on every read.
void DropInstanceChildIDs(pugi::xml_node ANode, bool AInInstance) {
  for (pugi::xml_node child : ANode.children()) {
    if (child.type() != pugi::node_element) continue;
    const bool instance = AInInstance || std::strcmp(child.attribute("controlTypeID").value(), "Master") == 0;
    if (AInInstance && std::strcmp(child.name(), "control") == 0) child.remove_attribute("controlID");
    DropInstanceChildIDs(child, instance);
  }
}

std::string Raw(const pugi::xml_node& ANode) {
  pugi::xml_document copy;
  DropInstanceChildIDs(copy.append_copy(ANode), false);
  std::ostringstream out;
  copy.print(out, "", pugi::format_raw);
  return out.str();
}

// The kinds made from inputs that were read whole.
QSet<QString> gKindsRead;

void NoteKinds(TFeskGroup* AGroup) {
  for (TFeskComponent* com : AGroup->Items()) {
    gKindsRead.insert(com->TypeID());
    if (auto* group = qobject_cast<TFeskGroup*>(com)) NoteKinds(group);
  }
}

// One page: a root group on a fake editor with a scene to paint in.
class TPage {
 public:
  TPage() {
    FWorker.currentPage = gPage;
    FWorker.pageDocument = gPage->GetPageDocument();
    FRoot = std::make_unique<TFeskRootGroup>(nullptr, &FWorker);
    FRoot->AfterConstruction();
    FRoot->SetSize(QSizeF(1200, 1000));
    FWorker.rootGroup = FRoot.get();
    FWorker.activeGroup = FRoot.get();
    FScene.addItem(FRoot.get());
  }
  ~TPage() {
    FScene.removeItem(FRoot.get());
    FRoot.reset();
  }
  TPage(const TPage&) = delete;
  TPage& operator=(const TPage&) = delete;

  void Read(const pugi::xml_node& AControls) {
    FRoot->CreateComItemsByXMLNode(AControls, nullptr, QPointF(), TCreateComFromXMLZOrderMode::zmForceEqual, false);
  }
  void Write(pugi::xml_node AControls) {
    for (TFeskComponent* com : FRoot->Items()) com->ComPropertyToXML(AControls.append_child("control"));
  }
  // The top-left of the page as a window of the editor shows it.
  TFeskRootGroup* Root() const { return FRoot.get(); }
  void Paint() {
    QImage image(400, 300, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    FScene.render(&painter, QRectF(0, 0, 400, 300), QRectF(0, 0, 800, 600));
  }

 private:
  test::FakeGroupPageWorker FWorker;
  QGraphicsScene FScene;
  std::unique_ptr<TFeskRootGroup> FRoot;
};

void RoundTrip(const pugi::xml_node& AControls) {
  pugi::xml_document first;
  pugi::xml_node written = first.append_child("controls");
  {
    TPage page;
    page.Read(AControls);
    page.Write(written);
    page.Paint();
  }
  pugi::xml_document second;
  pugi::xml_node rewritten = second.append_child("controls");
  {
    TPage page;
    page.Read(written);
    page.Write(rewritten);
    page.Paint();
    NoteKinds(page.Root());
  }
  if (Raw(written) != Raw(rewritten)) {
    std::fprintf(stderr, "FINDING: a value changed on save\nfirst:  %s\nsecond: %s\n", Raw(written).c_str(),
                 Raw(rewritten).c_str());
    std::abort();
  }
}

// The kind as the library places it, written with each property its default
// values name (a written value equal to its default is otherwise left out).
QByteArray KindSeed(const QString& AKind) {
  pugi::xml_document document;
  pugi::xml_node controls = document.append_child("controls");
  try {
    TPage page;
    if (TFeskComponent* com = page.Root()->CreateNewCom(AKind, QPointF(10, 10), false, QString()))
      com->ComPropertyToXML(controls.append_child("control"));
  } catch (const Exception&) {
    // A kind the library does not place on this page: its type and place.
    controls.remove_children();
  }
  pugi::xml_node control = controls.child("control");
  if (!control) {
    control = controls.append_child("control");
    control.append_attribute("controlID") = "K1";
    control.append_attribute("controlTypeID") = AKind.toUtf8().constData();
    for (const char* name : {"x", "y", "w", "h"}) control.append_attribute(name) = 40;
  }
  if (const TFeskComDefaultData* defaults = ComDefaultDataMaps().GetComDefaultData(AKind)) {
    for (auto it = defaults->cbegin(); it != defaults->cend(); ++it) {
      const QByteArray name = it.key().toUtf8();
      if (control.child(name.constData()) || name.isEmpty() || name.contains(' ')) continue;
      control.append_child(name.constData()).text().set(it.value().toUtf8().constData());
    }
  }
  std::ostringstream out;
  document.print(out, "  ");
  return QByteArray::fromStdString(out.str());
}

}  // namespace

void FuzzSetUp() {
  ResetComModelManager();
  ResetComDefaultDataMaps();
  InstallMessageStrs(test::BuiltInTable(2));
  ComModelManager().SetLocaleSource([] { return TFeskLanguageLocale::mslEnglish; });
  ComModelManager().Init(TFeskComponentSkinType::McWireframe);
  if (!ComModelManager().Load()) {
    std::fprintf(stderr, "the component catalogue does not load\n");
    std::exit(2);
  }
  TProjectManagerFactory::Reset();
  TProjectManagerFactory::RegisterFactoryClass<TProjectDefaultFactory>();
  gDocument = new TFeskDocument();  // lives until the program ends
  gPage = gDocument->AddPage(gDocument->GetMainModule(), QStringLiteral("Fuzzed"));
  ResetFeskFactory();
  RegisterBaseKinds(FeskFactory());
  RegisterContainerKinds(FeskFactory());
  RegisterBasicKinds(FeskFactory());
  RegisterDataKinds(FeskFactory());
  RegisterWebKinds(FeskFactory());
  RegisterLayoutKinds(FeskFactory());
  RegisterMobileKinds(FeskFactory());
  const QStringList kinds = FeskFactory().RegisteredTypeIDs();
  // Every kind once, from an element naming only its type and place.
  for (const QString& kind : kinds) {
    pugi::xml_document document;
    pugi::xml_node controls = document.append_child("controls");
    pugi::xml_node control = controls.append_child("control");
    control.append_attribute("controlID") = "K1";
    control.append_attribute("controlTypeID") = kind.toUtf8().constData();
    control.append_attribute("x") = 10;
    control.append_attribute("y") = 10;
    control.append_attribute("w") = 120;
    control.append_attribute("h") = 40;
    control.append_attribute("zOrder") = 0;
    try {
      RoundTrip(controls);
    } catch (const Exception& e) {
      std::printf("kind %s refused: %s\n", kind.toUtf8().constData(), e.Message().toUtf8().constData());
    }
    fuzz::AddSeed(KindSeed(kind));
  }
  gKindsRead.clear();
  fuzz::SetCoverageReport([kinds] {
    qsizetype read = 0;
    for (const QString& kind : kinds) read += gKindsRead.contains(kind) ? 1 : 0;
    return QStringLiteral("%1 of %2 registered kinds read from mutated inputs").arg(read).arg(kinds.size());
  });
}

void FuzzOne(const QByteArray& AData) {
  pugi::xml_document document;
  if (!document.load_buffer(AData.constData(), static_cast<size_t>(AData.size()))) return;
  RoundTrip(ControlsOf(document));
}
