// The shipped demo project opened from the start page of the real window.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLabel>
#include <QPainter>
#include <QTest>

#include "app/main_actions.h"
#include "app/panels/project_tree.h"
#include "app/panels/prop_panel_container.h"
#include "app/panels/startup_frame.h"
#include "components/base/fesk_root_group.h"
#include "components/base/fesk_text_component.h"
#include "document/fesk_document.h"
#include "document/page_document.h"
#include "document/page_tree.h"
#include "document/project_manager.h"
#include "editor/page_work_container.h"
#include "editor/page_work_scroll_area.h"
#include "foundation/font_manager.h"
#include "main_window_project_fixture.h"
#include "properties/font_selector.h"
#include "support/drawn_text.h"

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
    // The program reads the installed fonts at start-up, before any project opens.
    if (GetFontManager().AvailableFamilies().isEmpty()) GetFontManager().Load();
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
  TFeskTextComponent* Text(const char* id) const {
    return dynamic_cast<TFeskTextComponent*>(
        window->FeskPageWorker()->GetRootGroup()->GetComByID(QString::fromLatin1(id), true));
  }
  // What the page's scene draws over the component.
  static QImage Drawn(TFeskComponent* com) {
    const QRectF area = com->sceneBoundingRect();
    QImage image(area.size().toSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    com->scene()->render(&painter, QRectF(image.rect()), area);
    return image;
  }
  // A click on the component in the window's canvas.
  void Select(TFeskComponent* com) {
    QGraphicsView* view = window->PageWorkContainer()->ScrollArea()->View();
    view->ensureVisible(com);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->mapFromScene(com->mapToScene(QPointF(10, 10))));
  }
  // The property panel's shown font box and weight box.
  TFontSelector* FontBox() const {
    for (TFontSelector* box : window->PropPanelContainer()->findChildren<TFontSelector*>()) {
      if (box->isVisible()) return box;
    }
    return nullptr;
  }
  QComboBox* WeightBox() const {
    for (QComboBox* box : window->PropPanelContainer()->findChildren<QComboBox*>()) {
      if (box->property("tavloListMode").toString() == QLatin1String("FontWeightStyle") && box->isVisible()) return box;
    }
    return nullptr;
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

// The demo's texts name no family of their own: they draw in the page's
// "DejaVu Sans", in its regular face, and the property panel names both.
TEST_F(DemoProjectWindowTest, ItsTextDrawsInThePagesRegularSansFaceAndThePanelNamesIt) {
  OpenDemo();
  if (HasFatalFailure()) return;
  ShowPage(QStringLiteral("Welcome"));
  const QString family = window->FeskPageWorker()->GetCurrentPage()->GetPageDocument()->GetFontFamily();
  ASSERT_EQ(family, QStringLiteral("DejaVu Sans"));
  QFont sans(family);
  const QString regular = QFontInfo(sans).styleName();
  ASSERT_EQ(QFontInfo(sans).family(), family) << "one of the test fonts";
  ASSERT_NE(QFontInfo(QFont(QStringLiteral("DejaVu Serif"))).family(), family);

  TFeskTextComponent* title = Text("title");
  ASSERT_NE(title, nullptr);
  ASSERT_NE(title->scene(), nullptr);
  // The font the component paints with names the page's family, whatever an
  // unnamed one would come to on this machine, and comes to its regular face.
  const QFont font = title->GetTextFont();
  EXPECT_EQ(font.family().toStdString(), family.toStdString());
  const QFontInfo face(font);
  EXPECT_EQ(face.family().toStdString(), family.toStdString());
  EXPECT_EQ(face.styleName().toStdString(), regular.toStdString());
  // What the scene draws: the same with the family named, other with a serif one.
  const QImage drawn = Drawn(title);
  ASSERT_GT(test::InkBox(drawn).width(), 50) << "the title is drawn";
  title->SetTextFontFamily(family);
  title->SetFontWeightStyle(regular);
  EXPECT_TRUE(Drawn(title) == drawn) << "the text is not drawn in " << family.toStdString() << " "
                                     << regular.toStdString();
  title->SetTextFontFamily(QStringLiteral("DejaVu Serif"));
  EXPECT_FALSE(Drawn(title) == drawn) << "a serif face draws the same";

  // The panel of an untouched text.
  TFeskTextComponent* intro = Text("intro");
  ASSERT_NE(intro, nullptr);
  Select(intro);
  ASSERT_TRUE(WaitUntil([&] { return FontBox() != nullptr && WeightBox() != nullptr; }));
  EXPECT_EQ(FontBox()->FontName().toStdString(), family.toStdString());
  auto* shown = FontBox()->Face()->findChild<QLabel*>();
  ASSERT_NE(shown, nullptr);
  // A name wider than the face is shown elided.
  const QString elided =
      shown->fontMetrics().elidedText(family, Qt::ElideRight, shown->contentsRect().width());
  EXPECT_EQ(shown->text().toStdString(), elided.toStdString());
  EXPECT_EQ(WeightBox()->currentText().toStdString(), regular.toStdString());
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
