#pragma once

// Real pages of a real project shown in a real page editor: the shipped
// catalogue with English texts and the kinds the program registers at start.

#include <gtest/gtest.h>

#include <QString>
#include <memory>
#include <pugixml.hpp>
#include <string>

#include "components/base/fesk_factory.h"
#include "components/base/fesk_root_group.h"
#include "components/basic/basic_kinds.h"
#include "components/component_test_support.h"
#include "components/containers/container_kinds.h"
#include "document/fesk_document.h"
#include "document/page_document.h"
#include "document/page_tree.h"
#include "document/project_manager.h"
#include "editor/page_worker.h"
#include "page_worker_test_support.h"
#include "support/fake_project_displays.h"
#include "support/fake_project_events.h"

namespace tavlo::test {

// A plain shape, and a group of the given children, as a page stores them.
inline QString ShapeXml(const QString& id, int zOrder, int x = 10, int y = 10) {
  return QStringLiteral(R"(<control controlID="%1" controlTypeID="Shape" x="%2" y="%3" w="100" h="60" zOrder="%4"/>)")
      .arg(id)
      .arg(x)
      .arg(y)
      .arg(zOrder);
}
inline QString GroupXml(const QString& id, int zOrder, const QString& children) {
  return QStringLiteral(R"(<control controlID="%1" controlTypeID="__group__" x="0" y="0" w="400" h="300" zOrder="%2">)"
                        R"(<groupChildrenDescriptors>%3</groupChildrenDescriptors></control>)")
      .arg(id)
      .arg(zOrder)
      .arg(children);
}

class PageEditorTest : public ComponentTest {
 protected:
  static void SetUpTestSuite() {
    ComponentTest::SetUpTestSuite();
    ResetFeskFactory();
    RegisterBaseKinds(FeskFactory());
    RegisterContainerKinds(FeskFactory());
    RegisterBasicKinds(FeskFactory());
  }
  static void TearDownTestSuite() {
    ResetFeskFactory();
    ComponentTest::TearDownTestSuite();
  }
  ~PageEditorTest() override {
    harness.ResetWorker();
    manager.reset();
  }

  // A manager of a new web project, or of the project file when one is given.
  std::unique_ptr<TProjectManager> NewManager(const QString& file = QString()) {
    auto result = std::make_unique<TProjectManager>();
    result->SetDialogs(&dialogs);
    result->Events()->RegisterEvents(&events);
    const bool done = file.isEmpty()
                          ? result->CreateNew(nullptr, nullptr, ProjectParamsFor(TFeskPlatform::MtWeb))
                          : result->OpenProject(nullptr, nullptr, file, false);
    EXPECT_TRUE(done) << factory.Alerts().join(QLatin1Char('\n')).toStdString();
    return result;
  }

  // A web page of the project holding the controls (the text of the children
  // of its "controls" element).
  TFeskPage* AddPage(const QString& title, const QString& controls, QSize pageSize = QSize(1100, 3000)) {
    TFeskPage* page = document->AddPage(document->GetMainModule(), title);
    TFeskPageDocument* doc = page->GetPageDocument();
    doc->SetFeskPlatform(TFeskPlatform::MtWeb);
    doc->SetDefaultPageSize(QSize(1100, 6000));
    doc->SetPageSize(pageSize);
    SetControls(page, controls);
    return page;
  }
  static void SetControls(TFeskPage* page, const QString& controls) {
    pugi::xml_document parsed;
    const QByteArray bytes = (QStringLiteral("<controls>") + controls + QStringLiteral("</controls>")).toUtf8();
    ASSERT_TRUE(parsed.load_buffer(bytes.constData(), static_cast<size_t>(bytes.size())));
    pugi::xml_node stored = page->GetPageDocument()->GetControlsData();
    while (stored.first_child()) stored.remove_child(stored.first_child());
    for (const pugi::xml_node& child : parsed.document_element().children()) stored.append_copy(child);
  }
  static pugi::xml_node Controls(TFeskPage* page) { return page->GetPageDocument()->GetControlsData(); }
  static std::string StoredControls(TFeskPage* page) { return RawText(Controls(page)); }

  TFeskRootGroup* Root() { return worker.GetRootGroup(); }

  RecordingProjectFactory factory;
  FakeProjectDisplays displays;
  FakeProjectManagerDialogs dialogs;
  FakeProjectEvents events;
  // The project goes after the editor, which clears its page with saving.
  std::unique_ptr<TProjectManager> manager = NewManager();
  TFeskDocument* document = manager->GetDocument();
  PageWorkerHarness harness{ProjectParamsFor(TFeskPlatform::MtWeb)};
  // The real editor, in place of the components' fake one.
  TFeskPageWorker& worker = harness.Worker();
};

}  // namespace tavlo::test
