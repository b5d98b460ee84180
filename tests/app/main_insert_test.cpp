/*
 * Drives additions to a page in the real main window: dragging list items, pasting files, text and
 * copied components, and inserting image files. The fixture stores the starting controls in a new
 * project before opening it, so they are already on the page while the undo count is still zero.
 * Tests then act through a manager built on the window, or through the window's own drag calls,
 * and read the outcome from the root group's items, its selection and the undo steps. OpenEditor
 * has to come first, because the helpers that read the page go through the window's page worker.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGraphicsView>
#include <QImage>
#include <QMimeData>
#include <QUrl>
#include <pugixml.hpp>

#include "app/main_facade.h"
#include "app/main_form.h"
#include "app/main_manager.h"
#include "components/base/fesk_group.h"
#include "components/base/fesk_root_group.h"
#include "components/base/fesk_text_component.h"
#include "components/basic/image_kind.h"
#include "core/undo_manager.h"
#include "document/page_document.h"
#include "document/document_globals.h"
#include "editor/copy_helper.h"
#include "editor/overlays/top_layer.h"
#include "editor/page_work_container.h"
#include "editor/page_work_scroll_area.h"
#include "editor/page_worker.h"
#include "editor/worker_params.h"
#include "foundation/clipboard.h"
#include "foundation/message_strs.h"
#include "toolkit/prompt_windows.h"
#include <QLabel>
#include "main_window_project_fixture.h"
#include "main_window_rig.h"
#include "project_tree_fixture.h"
#include "toolkit/list_box.h"

namespace tavlo::app {
namespace {

// The texts of the toasts on show.
QStringList ToastTexts() {
  QStringList texts;
  // Walks every widget of the application, not just the window's children, so a toast counts as
  // long as its object exists.
  for (QWidget* widget : QApplication::allWidgets()) {
    if (auto* toast = qobject_cast<TToast*>(widget)) texts << toast->Label()->text();
  }
  return texts;
}

// The real main window with a real project open in its page editor.
class MainInsertTest : public test::ProjectTreeFixture, public test::MainWindowRig {
 protected:
  void SetUp() override {
    // The clipboard and the copy helper outlive a single test. Without emptying the one and
    // resetting the other, an earlier test's copy could change what is pasted here and how far it
    // is shifted.
    StartUnits();
    ProjectTreeFixture::SetUp();
    SetClipboardText(QString());
    GetCopyHelper().ResetCounter();
  }
  void TearDown() override {
    // OpenEditor gave the bare pointer manager.get() to both the window and GetMain(). The window
    // is destroyed and the global pointer cleared before the base fixture is torn down, so neither
    // can use a manager that is gone.
    window.reset();
    GetMain().SetProjectManager(nullptr);
    ProjectTreeFixture::TearDown();
    EndUnits();
  }

  // The window showing the first page of a new project holding the controls.
  TFeskPageWorker* OpenEditor(const QString& controls, TFeskPlatform platform = TFeskPlatform::MtWeb) {
    ShownWindow();
    // The counter lives as long as the process, so projects are named insert1, insert2 and so on,
    // without repeats across tests.
    static int made = 0;
    const QString path = MakeProject(QStringLiteral("insert%1").arg(++made), platform, [&](TFeskDocument* document) {
      pugi::xml_node stored = document->GetFirstPage()->GetPageDocument()->GetControlsData();
      // append_buffer wants a length in bytes, which for text beyond ASCII is larger than the
      // QString's character count; hence the size is taken from the UTF-8 copy.
      const QByteArray bytes = controls.toUtf8();
      stored.append_buffer(bytes.constData(), static_cast<size_t>(bytes.size()));
    });
    // EXPECT rather than ASSERT, because the ASSERT macros return without a value and this method
    // returns a pointer.
    EXPECT_NE(Open(path), nullptr);
    window->SetProjectManager(manager.get());
    GetMain().SetProjectManager(manager.get());
    window->CreatePageWorker(manager->GetDocument()->ProjectParam().Params);
    TFeskPageWorker* worker = window->FeskPageWorker();
    EXPECT_TRUE(worker->LoadPage(manager->GetDocument()->GetFirstPage(), false, false));
    return worker;
  }
  TMainManager Manager() { return TMainManager(*window); }
  TFeskGroup* Root() { return window->FeskPageWorker()->GetRootGroup(); }
  int Steps() { return window->FeskPageWorker()->GetUndoManager()->CurrentPage()->Count(); }
  void Undo() { window->FeskPageWorker()->GetUndoManager()->Undo(); }
  // Relies on new components being appended to Items(). Pass the count from before the action:
  // with one shape loaded, Added(1) is whatever came after it, and an empty list if nothing did.
  TFeskComList Added(int before) { return Root()->Items().mid(before); }

  // A row of the component list that adds the type.
  int LibraryRow(const QString& typeID) {
    auto* list = window->Control<TLSListBox>(QStringLiteral("Lst_BasicComs"));
    // Giving the list as parent appends the item at once, so row() is valid right away. Each call
    // adds another row, even for a type already listed.
    auto* item = new QListWidgetItem(typeID, list);
    item->setData(Qt::UserRole, QVariantMap{{QStringLiteral("ID"), typeID}});
    return list->row(item);
  }
  // The top layer's point over a point of the page content.
  QPointF LayerPoint(QPointF contentPoint) {
    TFeskPageWorker* worker = window->FeskPageWorker();
    // The scene is the common ground: content point to scene, then scene to layer, so scrolling or
    // scaling needs no handling here.
    return worker->TopLayer()->mapFromScene(Root()->mapToScene(contentPoint));
  }

  // Files in a folder of the test's own.
  QString WriteImage(const QString& name, const char* format) {
    const QString file = folder + QLatin1Char('/') + name;
    QImage image(40, 30, QImage::Format_ARGB32);
    image.fill(Qt::red);
    // The format argument decides the bytes and the name's suffix is ignored, which lets a test
    // store a bitmap under a .png name.
    EXPECT_TRUE(image.save(file, format));
    return file;
  }
  // Qt writes no GIF; the paste tells files by their first bytes anyway.
  QString WriteBytes(const QString& name, const QByteArray& bytes) {
    const QString file = folder + QLatin1Char('/') + name;
    QFile out(file);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    return file;
  }
  static void PutOnClipboard(const QStringList& files, const QString& text = QString()) {
    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (const QString& file : files) urls << QUrl::fromLocalFile(file);
    // URLs and text are set only when given, so a paste sees just the kinds the test put there.
    // The clipboard takes ownership of data, so it must not be deleted here.
    if (!urls.isEmpty()) data->setUrls(urls);
    if (!text.isEmpty()) data->setText(text);
    QApplication::clipboard()->setMimeData(data);
  }
};

TEST_F(MainInsertTest, ALibraryItemDraggedOntoThePageLandsOnTheGridAndOutsideTheAreaDoesNothing) {
  TFeskPageWorker* worker = OpenEditor(test::ShapeControl(QStringLiteral("s"), 0, 300, 300));
  worker->Params()->SetSnapGridSize(10);
  worker->Params()->SetIsSnapToGrid(true);
  auto* list = window->Control<TLSListBox>(QStringLiteral("Lst_BasicComs"));
  const TDragObject button{list, LibraryRow(QStringLiteral("Button"))};

  TDragOperation operation = TDragOperation::None;
  QObject stranger;
  // A drag whose source is not the component list leaves the operation at None.
  Manager().TopLayerDragOver(TDragObject{&stranger, 0}, operation);
  EXPECT_EQ(operation, TDragOperation::None);
  Manager().TopLayerDragOver(button, operation);
  EXPECT_EQ(operation, TDragOperation::Copy);

  // Through the window's own drag: released over the page at (27, 33).
  TFeskPageWorkScrollArea* area = worker->ScrollArea();
  QGraphicsView* view = area->View();
  const QPoint inView = view->mapFromScene(Root()->mapToScene(QPointF(27, 33)));
  const QPointF global = view->viewport()->mapToGlobal(QPointF(inView));
  window->FMBeginDragDrop(list, QPixmap(8, 8), 1, button.Data);
  window->DragMouseMove(global);
  window->DragMouseUp(global);
  ASSERT_EQ(Added(1).size(), 1);
  TFeskComponent* added = Added(1).first();
  EXPECT_EQ(added->TypeID(), QStringLiteral("Button"));
  // Snapping goes down to the grid line, not to the nearest one: with a grid of 10, x = 27 becomes
  // 20 rather than 30, and y = 33 becomes 30.
  EXPECT_EQ(added->Position(), QPointF(20, 30));
  EXPECT_EQ(Root()->SelItems(), TFeskComList{added});
  EXPECT_EQ(Steps(), 1);

  // Left of and above the scroll area.
  Manager().TopLayerDragDrop(button, worker->TopLayer()->mapFromScene(view->mapToScene(QPoint(-20, -20))));
  EXPECT_EQ(Root()->Items().size(), 2);
  EXPECT_EQ(Steps(), 1);
}

TEST_F(MainInsertTest, ABarDroppedOnAGriddedPhonePageStaysDockedWhileOthersSnap) {
  TFeskPageWorker* worker = OpenEditor(QString(), TFeskPlatform::MtMobile);
  worker->Params()->SetSnapGridSize(10);
  worker->Params()->SetIsSnapToGrid(true);
  auto* list = window->Control<TLSListBox>(QStringLiteral("Lst_BasicComs"));
  TFeskPageWorkScrollArea* area = worker->ScrollArea();
  QGraphicsView* view = area->View();
  const auto drop = [&](const QString& typeID, QPointF at) {
    const TDragObject item{list, LibraryRow(typeID)};
    const QPoint inView = view->mapFromScene(Root()->mapToScene(at));
    const QPointF global = view->viewport()->mapToGlobal(QPointF(inView));
    window->FMBeginDragDrop(list, QPixmap(8, 8), 1, item.Data);
    window->DragMouseMove(global);
    window->DragMouseUp(global);
    return Root()->Items().last();
  };
  const int before = static_cast<int>(Root()->Items().size());
  TFeskComponent* bar = drop(QStringLiteral("NavigationBar"), QPointF(27, 33));
  ASSERT_EQ(Added(before).size(), 1);
  EXPECT_EQ(bar->TypeID(), QStringLiteral("NavigationBar"));
  // Guards the test itself: if the docked top were a multiple of 10, snapping would not move the
  // bar and the checks below could not tell the two cases apart.
  ASSERT_NE(static_cast<int>(Root()->Height() - bar->Height()) % 10, 0) << "the docked place is off the grid";
  EXPECT_EQ(bar->Position().x(), 0);
  EXPECT_EQ(bar->Position().y() + bar->Height(), Root()->Height());
  EXPECT_EQ(bar->Width(), Root()->Width());
  // Dropped at the same point as the bar, to show that the grid is still in force for other types.
  TFeskComponent* button = drop(QStringLiteral("Button"), QPointF(27, 33));
  EXPECT_EQ(button->Position(), QPointF(20, 30));
}

TEST_F(MainInsertTest, SevenPngFilesGiveFiveImagesTwelveApartInOneStepAndTheToast) {
  OpenEditor(QString());
  QStringList files;
  for (int i = 0; i < 7; ++i) {
    files << WriteImage(QStringLiteral("p%1.png").arg(i), "PNG");
    // These two land third and fourth in the list. If they used up places in the limit of five,
    // only three PNG files would get through instead of five.
    if (i == 1) files << WriteBytes(QStringLiteral("g.gif"), QByteArrayLiteral("GIF89a\x01\x00\x01\x00"))
            << WriteImage(QStringLiteral("b.bmp"), "BMP");
  }
  PutOnClipboard(files);

  Manager().PasteComponents(QPointF(100, 80));
  const TFeskComList images = Added(0);
  ASSERT_EQ(images.size(), 5);
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    auto* image = qobject_cast<TFeskImage*>(images[i]);
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(image->IsLoadImage());
    // The first image sits at the paste point and the fifth at (148, 128).
    EXPECT_EQ(image->Position(), QPointF(100 + 12 * i, 80 + 12 * i));
    EXPECT_EQ(image->Size(), QSizeF(40, 30));
  }
  EXPECT_EQ(Root()->SelItems(), images);
  EXPECT_EQ(Steps(), 1);
  EXPECT_EQ(ToastTexts(), QStringList{QStringLiteral("Paste no more than 5 images once.")});
  Undo();
  EXPECT_TRUE(Root()->Items().isEmpty());
}

TEST_F(MainInsertTest, TextBecomesACutTextAreaButAComponentSheetNever) {
  TFeskPageWorker* worker = OpenEditor(test::ShapeControl(QStringLiteral("s"), 0, 10, 10));
  PutOnClipboard({}, QString(6000, QLatin1Char('x')));
  Manager().PasteComponents(QPointF(50, 400));
  ASSERT_EQ(Added(1).size(), 1);
  auto* area = qobject_cast<TFeskTextComponent*>(Added(1).first());
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(area->TypeID(), QStringLiteral("TextArea"));
  // 6000 characters go in and the first 5120 are kept.
  EXPECT_EQ(area->MultilineText(), QString(5120, QLatin1Char('x')));
  EXPECT_EQ(Steps(), 1);

  // The copy takes the selection, so selecting only the shape keeps the pasted text area off the
  // sheet.
  Root()->SelOneItem(Root()->GetComByID(QStringLiteral("s"), false));
  ASSERT_TRUE(worker->CopyComToClipboard());
  Manager().PasteComponents(QPointF(0, 0));
  ASSERT_EQ(Added(2).size(), 1);
  EXPECT_EQ(Added(2).first()->TypeID(), QStringLiteral("Shape"));
  // The paste point (0, 0) is not used for a sheet: the shape from (10, 10) lands 6 further right
  // and down.
  EXPECT_EQ(Added(2).first()->Position(), QPointF(16, 16));
  EXPECT_EQ(Steps(), 2);
  Undo();
  EXPECT_EQ(Root()->Items().size(), 2);
}

TEST_F(MainInsertTest, TheSamePlaceOptionPastesOverTheCopiedPlaces) {
  TFeskPageWorker* worker = OpenEditor(test::ShapeControl(QStringLiteral("a"), 0, 40, 50) + test::ShapeControl(QStringLiteral("b"), 1, 200, 90));
  Root()->SelAll();
  ASSERT_TRUE(worker->CopyComToClipboard());
  GetAppOption().Worker().IsPasteComAtSamePlace = true;
  // Two rounds show that repeated pastes do not drift away from the copied places.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    const int before = static_cast<int>(Root()->Items().size());
    Manager().PasteComponents(QPointF(0, 0));
    const TFeskComList pasted = Added(before);
    ASSERT_EQ(pasted.size(), 2);
    EXPECT_EQ(pasted[0]->Position(), QPointF(40, 50));
    EXPECT_EQ(pasted[1]->Position(), QPointF(200, 90));
  }
  GetAppOption().Worker().IsPasteComAtSamePlace = false;
  Manager().PasteComponents(QPointF(0, 0));
  // b was copied at (200, 90) and is shifted by 6, as on a first paste, so the two same-place
  // rounds did not advance the shift.
  EXPECT_EQ(Root()->Items().last()->Position(), QPointF(206, 96));
  EXPECT_EQ(Steps(), 3);
}

TEST_F(MainInsertTest, ALockedTeamPageRefusesEveryAddition) {
  TFeskPageWorker* worker = OpenEditor(QString());
  const QString png = WriteImage(QStringLiteral("one.png"), "PNG");
  auto data = std::make_unique<QMimeData>();
  data->setUrls({QUrl::fromLocalFile(png)});
  // Accepted at first, so the refusal below comes from the project type and not from the file.
  EXPECT_TRUE(Manager().CanAcceptDroppedFiles(data.get()));

  SetCurrentProjectType(TFeskProjectType::ptTeamProject);
  ASSERT_FALSE(worker->GetCurrentPage()->IsLockedEditor());
  EXPECT_FALSE(Manager().CanAcceptDroppedFiles(data.get()));
  window->SetPageLocked(true);
  auto* list = window->Control<TLSListBox>(QStringLiteral("Lst_BasicComs"));
  Manager().TopLayerDragDrop(TDragObject{list, LibraryRow(QStringLiteral("Button"))}, LayerPoint(QPointF(30, 30)));
  EXPECT_EQ(Manager().AddComponentByType(QStringLiteral("Button"), QPointF(5, 5), true), nullptr);
  EXPECT_EQ(Manager().InsertComponentFromLibrary(QStringLiteral("Button"), true, QPointF(0, 0)), nullptr);
  // Both a file and text are offered, so neither kind of paste may add anything.
  PutOnClipboard({png}, QStringLiteral("words"));
  Manager().PasteComponents(QPointF(10, 10));
  EXPECT_TRUE(Root()->Items().isEmpty());
  EXPECT_EQ(Steps(), 0);
}

TEST_F(MainInsertTest, AnImageFileIsTakenByItsFirstBytes) {
  OpenEditor(QString());
  const QString disguised = WriteImage(QStringLiteral("really_a_bitmap.png"), "BMP");
  const QString broken = WriteBytes(QStringLiteral("broken.png"), QByteArrayLiteral("\x89PNG but nothing after"));
  const QString good = WriteImage(QStringLiteral("good.jpg"), "JPG");

  QString error;
  EXPECT_EQ(Manager().InsertImageFile(disguised, QPointF(5, 5), error), nullptr);
  // A file of the wrong kind is passed over without a message; the next one begins like a PNG but
  // cannot be loaded, and that is reported.
  EXPECT_TRUE(error.isEmpty());
  EXPECT_EQ(Manager().InsertImageFile(broken, QPointF(5, 5), error), nullptr);
  EXPECT_EQ(error, MessageStrs()[TFeskMessageID::msgComImageLoadFailed]);
  TFeskComponent* image = Manager().InsertImageFile(good, QPointF(5, 5), error);
  ASSERT_NE(image, nullptr);
  // error still held the message from the broken file, so this also shows that a successful insert
  // clears it.
  EXPECT_TRUE(error.isEmpty());
  EXPECT_EQ(image->Size(), QSizeF(40, 30));
  EXPECT_EQ(Root()->Items(), TFeskComList{image});
  // The two failed tries left neither a component nor an undo step behind.
  EXPECT_EQ(Steps(), 1);
}

}  // namespace
}  // namespace tavlo::app
