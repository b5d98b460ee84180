/*
 * Drags library resources onto the canvas of an open web project and checks what lands on the
 * page. Open shows the window, opens the project and gives a presenter over a fake view a library
 * with one colour and one text style. Drag then starts the window's drag with a resource id and
 * drops it at a point. Open has to come first, since Root and Drag go through the window pointer
 * it sets.
 */
#include <gtest/gtest.h>

#include <QPixmap>

#include "app/main_form.h"
#include "components/base/fesk_root_group.h"
#include "components/base/fesk_text_component.h"
#include "core/undo_manager.h"
#include "editor/page_worker.h"
#include "libraries/designsystem/design_plugin_manager.h"
#include "libraries/designsystem/design_presenter.h"
#include "libraries/designsystem/design_caches.h"
#include "libraries/designsystem/lib_data.h"
#include "main_window_project_fixture.h"
#include "support/fake_design_view.h"
#include "support/test_environment.h"

namespace tavlo::test {
namespace {

class DesignDropWindowTest : public MainWindowProjectFixture {
 protected:
  // The presenter goes first, while the plugin manager and the image cache still exist; those two
  // are disposed of only after the base fixture has torn down.
  void TearDown() override {
    presenter.reset();
    MainWindowProjectFixture::TearDown();
    TDesignSystemPluginManager::DisposeOfSelf();
    TDesignImgCache::DisposeOf();
  }
  TFeskPageWorker* Open() {
    win = &ShownWindow();
    win->activateWindow();
    const QString path = MakeProject(QStringLiteral("designdrop"), TFeskPlatform::MtWeb, {});
    RegisterProjectTreeDisplay();
    win->OpenProjectFromFile(path, true);
    // The panel's library: a text style and a colour.
    presenter = std::make_unique<TDesignPersenter>(&view);
    auto lib = std::make_unique<TLibData>();
    lib->Parse(TDesignJson::parse(R"J({"_id":"lib1","name":"Brand",
      "color":[{"_id":"cs","items":[{"_id":"c1","name":"Ink","value":"#1B1B1B"}]}],
      "fontStyle":[{"_id":"fs","items":[{"_id":"f1","name":"Title","fontFamily":"DejaVu Sans","fontSize":18,
                                         "sampleText":"Dropped title","alignment":"left"}]}]})J"));
    // The move hands the library over and leaves lib empty. Drag refers to it by the ids parsed
    // above, lib1 with c1 or f1.
    presenter->Cache()->SetSelectedLib(std::move(lib));
    return win->FeskPageWorker();
  }
  TFeskRootGroup* Root() const { return win->FeskPageWorker()->GetRootGroup(); }
  void Drag(const QString& resID, QPointF at) {
    win->FMBeginDragDrop(&source, QPixmap(10, 10), 1, DesignDragData(QStringLiteral("lib1"), resID));
    DropOnCanvas(win, at);
  }

  TFrm_Main* win = nullptr;
  FakeDesignView view;
  std::unique_ptr<TDesignPersenter> presenter;
  QObject source;
};

TEST_F(DesignDropWindowTest, AResourceDroppedOnThePageBecomesAComponentThere) {
  TFeskPageWorker* worker = Open();
  ASSERT_NE(worker, nullptr);
  EXPECT_EQ(TDesignSystemPluginManager::I().PageWorker(), worker) << "the manager follows the window's editor";

  Drag(QStringLiteral("c1"), QPointF(30, 30));     // a colour makes nothing
  Drag(QStringLiteral("nosuch"), QPointF(30, 30));  // neither does a resource the library lacks
  EXPECT_TRUE(Root()->Items().isEmpty());
  // The ignored drops must leave no undo step, so the single Undo at the end can only concern the
  // text.
  EXPECT_FALSE(worker->GetUndoManager()->GetCanUndo());

  const QPointF target(60, 80);
  Drag(QStringLiteral("f1"), target);
  ASSERT_EQ(Root()->Items().size(), 1);
  auto* text = qobject_cast<TFeskTextComponent*>(Root()->Items().front());
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->TypeID(), QStringLiteral("TextArea"));
  // The drop point is taken unshifted: a drop at (60, 80) gives x 60 and y 80.
  EXPECT_EQ(QPointF(text->GetX(), text->GetY()), target);
  EXPECT_EQ(text->MultilineText(), QStringLiteral("Dropped title"));
  EXPECT_EQ(text->TextVAlign(), TVertAlign::VaMiddle);
  EXPECT_EQ(Root()->SelItems(), QList<TFeskComponent*>{text});
  worker->GetUndoManager()->Undo();
  EXPECT_TRUE(Root()->Items().isEmpty()) << "one undo step";
}

}  // namespace
}  // namespace tavlo::test
