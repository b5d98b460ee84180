// The shipped demo project opened from the start page of the real window.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QTest>

#include "app/main_actions.h"
#include "app/panels/project_tree.h"
#include "app/panels/startup_frame.h"
#include "components/base/fesk_root_group.h"
#include "document/fesk_document.h"
#include "document/page_document.h"
#include "document/page_tree.h"
#include "document/project_manager.h"
#include "main_window_project_fixture.h"

namespace tavlo::test {
namespace {

class DemoProjectWindowTest : public MainWindowProjectFixture {
 protected:
  void TearDown() override {
    QFile::remove(TFrameStartup::DemoFileName());
    MainWindowProjectFixture::TearDown();
  }
  // "Open demo" on the start page, over the demo the build packs.
  void OpenDemo() {
    const QString demo = TFrameStartup::DemoFileName();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(demo).absolutePath()));
    QFile::remove(demo);
    ASSERT_TRUE(QFile::copy(QStringLiteral(TAVLO_SHIPPED_DEMO), demo));
    RegisterProjectTreeDisplay();
    TFrm_Main& form = ShownWindow();
    form.activateWindow();
    TFrameStartup* start = form.FrameStartup();
    ASSERT_NE(start, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return start->isVisible(); }));
    QTest::mouseClick(start->Txt_OpenDemo, Qt::LeftButton, {}, QPoint(3, 3));
    ASSERT_TRUE(WaitUntil([&] { return Manager() != nullptr && window->FeskPageWorker() != nullptr; }));
  }
  TProjectManager* Manager() const { return window->ProjectManager(); }
  TFeskProjectTree* Tree() const { return dynamic_cast<TFeskProjectTree*>(Manager()->Display()); }
  TFeskPage* Page(const QString& title) const {
    for (TFeskPage* page : Manager()->GetDocument()->GetAllPages())
      if (page->Title() == title) return page;
    return nullptr;
  }
  // A click on the page's row in the project tree.
  void ShowPage(const QString& title) {
    TFeskPage* page = Page(title);
    ASSERT_NE(page, nullptr) << title.toStdString();
    TFeskTreeViewItem* row = Tree()->FindTreeViewItem(page);
    ASSERT_NE(row, nullptr);
    Tree()->scrollToItem(row);
    QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, {}, Tree()->visualItemRect(row).center());
    ASSERT_TRUE(WaitUntil([&] { return window->FeskPageWorker()->GetCurrentPage() == page; }));
  }
};

TEST_F(DemoProjectWindowTest, ViewingEveryPageShowsItsTextInAnInstalledFontInsideThePageAndClosesWithoutAQuestion) {
  OpenDemo();
  if (HasFatalFailure()) return;
  const QStringList families = QFontDatabase::families();
  for (const char* title : {"Welcome", "Home", "Details"}) {
    SCOPED_TRACE(title);
    ShowPage(QString::fromLatin1(title));
    TFeskPage* page = window->FeskPageWorker()->GetCurrentPage();
    const QString family = page->GetPageDocument()->GetFontFamily();
    EXPECT_TRUE(families.contains(family)) << "the page's font \"" << family.toStdString() << "\" is not installed";
    const double pageWidth = page->GetPageDocument()->GetPageSize().width();
    for (TFeskComponent* com : window->FeskPageWorker()->GetRootGroup()->Items())
      EXPECT_LE(com->GetX() + com->Width(), pageWidth) << com->ID().toStdString();
    EXPECT_FALSE(Manager()->CanSave()) << "viewing the page marked the project modified";
  }
  ModalAnswerer answerer(modal::mrCancel);  // a save question would keep the project open
  QTest::keyClick(window.get(), Qt::Key_W, Qt::ControlModifier);
  EXPECT_TRUE(WaitUntil([&] { return Manager() == nullptr; }));
}

// Pages with a master instance in a project whose index records no page as
// using the master: looking at them fixes the record without a change to save.
TEST_F(DemoProjectWindowTest, LookingAtPagesWhoseMasterUseTheIndexMissesLeavesTheProjectUnmodified) {
  const QString path = MakeProject(QStringLiteral("Unrecorded"), TFeskPlatform::MtWeb, [](TFeskDocument* document) {
    TFeskMasterPage* master = document->AddMaster(QStringLiteral("Header"));
    master->GetMasterDocument()->LoadFromXml(
        QStringLiteral(R"(<control controlID="mc" controlTypeID="Master" w="300" h="80"/>)"));
    for (TFeskPage* page : document->GetAllPages())
      SetControls(page, QStringLiteral(R"(<control controlID="inst" controlTypeID="Master" masterID="%1" x="20" )"
                                       R"(y="30" w="300" h="80" zOrder="0"/>)")
                            .arg(master->ID()));
  });
  RegisterProjectTreeDisplay();
  ShownWindow().OpenProjectFromFile(path, true);
  ASSERT_NE(window->FeskPageWorker(), nullptr);
  for (const char* title : {"P2", "P1", "P2"}) {
    ShowPage(QString::fromLatin1(title));
    EXPECT_FALSE(Manager()->CanSave()) << title;
  }
  TFeskMasterPage* master = Manager()->GetDocument()->GetMasterModule()->ToArray().value(0);
  ASSERT_NE(master, nullptr);
  EXPECT_EQ(master->PageReferences().size(), 2) << "the record follows the pages looked at";
}

}  // namespace
}  // namespace tavlo::test
