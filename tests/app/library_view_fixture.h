#pragma once

// The real main window with a real project file opened through its page tree
// and a page editor showing the project's first page.

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include "app/main_facade.h"
#include "app/main_form.h"
#include "document/page_document.h"
#include "editor/page_worker.h"
#include "main_window_rig.h"
#include "main_window_project_fixture.h"
#include "project_tree_fixture.h"

namespace tavlo::test {

class LibraryViewFixture : public MainWindowProjectFixture {
 protected:

  // Opens a new project whose first page holds the given "control" elements and
  // shows that page in the window's editor.
  TFeskPageWorker* OpenPage(TFrm_Main& form, const QString& controls = {},
                            TFeskPlatform platform = TFeskPlatform::MtWeb) {
    static int made = 0;
    const QString path = MakeProject(QStringLiteral("view%1").arg(++made), platform, [&](TFeskDocument* document) {
      pugi::xml_node stored = document->GetFirstPage()->GetPageDocument()->GetControlsData();
      while (stored.first_child()) stored.remove_child(stored.first_child());
      const QByteArray bytes = controls.toUtf8();
      if (!bytes.isEmpty()) {
        EXPECT_TRUE(stored.append_buffer(bytes.constData(), static_cast<size_t>(bytes.size())));
      }
    });
    EXPECT_NE(Open(path), nullptr);
    form.SetProjectManager(manager.get());
    app::GetMain().SetProjectManager(manager.get());
    form.CreatePageWorker(manager->GetDocument()->ProjectParam().Params);
    TFeskPageWorker* worker = form.FeskPageWorker();
    EXPECT_NE(worker, nullptr);
    if (worker != nullptr) {
      EXPECT_TRUE(worker->LoadPage(manager->Display()->GetCurrentOpenPage(), false, false));
    }
    return worker;
  }

  static QString ShapeXml() {
    return QStringLiteral(R"(<control controlID="s1" controlTypeID="Shape" x="10" y="10" w="100" h="60" zOrder="0"/>)");
  }
};

}  // namespace tavlo::test
