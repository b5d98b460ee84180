// What the window offers is reached through its own events: presses on the
// view and the page tree, a right click opening the tree menu, drops on the page.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QGraphicsView>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include "app/main_actions.h"
#include "app/main_facade.h"
#include "app/main_form.h"
#include "app/panels/project_panel.h"
#include "app/panels/project_tree.h"
#include "app/panels/simple_project_tree.h"
#include "components/base/fesk_group.h"
#include "components/base/fesk_root_group.h"
#include "components/basic/image_kind.h"
#include "components/basic/picture_widget_kinds.h"
#include "core/undo_manager.h"
#include "core/page_links.h"
#include "document/document_globals.h"
#include "document/fesk_document.h"
#include "document/project_displays.h"
#include "document/project_manager.h"
#include "document/project_manager_dialogs.h"
#include "editor/overlays/select_frame.h"
#include "editor/page_work_container.h"
#include "editor/page_work_scroll_area.h"
#include "editor/page_worker.h"
#include "editor/page_worker_content.h"
#include "foundation/app_option.h"
#include "modal_recorder.h"
#include "support/fake_image_import_dialog.h"
#include "support/gif_writer.h"
#include "toolkit/alert_forms.h"
#include "toolkit/speed_button.h"
#include "toolkit/toolkit_types.h"
#include "window_reach_fixture.h"

namespace tavlo::app {
namespace {

using test::SetControls;
using test::ShapeControl;

// Adds to the shared window fixture a way to open a project from control XML and to find the
// project panel's buttons. Tests then act on the window with mouse, drag and action events and
// read the result from the document's components.
class MainReachTest : public test::WindowReachFixture {
 protected:
  // Opens a project through the window, its first page holding the controls.
  TFeskPageWorker* OpenInWindow(const QString& controls, TFeskPlatform platform = TFeskPlatform::MtWeb,
                                const std::function<void(TFeskDocument*)>& shape = {}) {
    return WindowReachFixture::OpenInWindow(platform, [&](TFeskDocument* document) {
      SetControls(document->GetFirstPage(), controls);
      // Runs after the controls are in place, so a shape function can change them; an empty
      // function is skipped.
      if (shape) shape(document);
    });
  }
  TLSSpeedButton* PanelButton(const char* name) const {
    // Searches by object name and type below the project panel, and gives null when either does
    // not match.
    return win->MainProjectPanel()->findChild<TLSSpeedButton*>(QString::fromLatin1(name));
  }
};

TEST_F(MainReachTest, TheProjectPanelButtonsComeOnWithTheProjectAndAddAPage) {
  ASSERT_NE(OpenInWindow(QString()), nullptr);
  TLSSpeedButton* newPage = PanelButton("Btn_NewPage");
  ASSERT_NE(newPage, nullptr);
  ASSERT_TRUE(test::WaitUntil([&] {
    // Sent on every poll, so the window keeps getting events while the test waits for its buttons
    // to change state.
    QTest::mouseMove(win, QPoint(5, 5));
    return newPage->isEnabled();
  })) << "the window's update pass enables the panel's buttons";
  EXPECT_TRUE(PanelButton("BtnNewFolder")->isEnabled());
  EXPECT_TRUE(PanelButton("Btn_HideNode")->isEnabled());
  // Taken before the click, so the check asks for exactly one page more, whatever number the
  // project starts with.
  const int pages = Document()->GetAllPages().size();
  QTest::mouseClick(newPage, Qt::LeftButton, Qt::NoModifier, newPage->rect().center());
  EXPECT_TRUE(test::WaitUntil([&] { return Document()->GetAllPages().size() == pages + 1; }));

  // The button belongs to the window's panel and not to the project, so newPage is still used
  // after the close.
  ASSERT_TRUE(win->CloseProject(false));
  EXPECT_TRUE(test::WaitUntil([&] {
    QTest::mouseMove(win, QPoint(6, 6));
    return !newPage->isEnabled();
  })) << "and off again without a project";
}

// "Import image..." on the selected image or cover flow gives it the chosen picture.
TEST_F(MainReachTest, InsertPictureGivesTheSelectedImageOrCoverFlowTheChosenPicture) {
  // Pairs a control's XML with the test for its picture, since the two kinds expose it
  // differently; the steps in the loop are the same for both.
  struct TCase {
    const char* control;
    std::function<bool(TFeskComponent*)> hasPicture;
  };
  const TCase cases[] = {
      {R"(<control controlID="c" controlTypeID="Image" x="20" y="20" w="100" h="60" zOrder="0"/>)",
       [](TFeskComponent* com) {
         auto* image = qobject_cast<TFeskImage*>(com);
         return image != nullptr && image->IsLoadImage() && !image->URL().isEmpty();
       }},
      {R"(<control controlID="c" controlTypeID="CoverFlow" x="20" y="20" w="482" h="197" zOrder="0"/>)",
       [](TFeskComponent* com) {
         auto* cover = qobject_cast<TFeskCoverFlow*>(com);
         // The cover flow must hold both a URL and a decoded picture; a URL alone does not pass.
         return cover != nullptr && !cover->URL().isEmpty() && !cover->Picture().isNull();
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.control);
    TFeskPageWorker* worker = OpenInWindow(QString::fromLatin1(c.control));
    ASSERT_NE(worker, nullptr);
    const QString file = QDir(folder).filePath(QStringLiteral("chosen.png"));
    QImage picture(40, 30, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(file));
    // Made anew for each case, so its count starts over and the check for one showing below
    // concerns this case only.
    test::FakeImageImportDialog dialog;
    dialog.answer.Bitmap = picture;
    dialog.answer.FileName = file;
    TFeskComponent* com = Com("c");
    ASSERT_NE(com, nullptr);
    // The control must start without a picture, or the last check would pass even if the action
    // did nothing.
    ASSERT_FALSE(c.hasPicture(com));
    // The point (50, 30) is in the control's own coordinates: the centre of the 100 by 60 image,
    // and still inside the 482 by 197 cover flow.
    QTest::mouseClick(View()->viewport(), Qt::LeftButton, Qt::NoModifier, OnView(com, QPointF(50, 30)));
    ASSERT_EQ(worker->GetActiveGroup()->SelItems(), TFeskComList{com});
    // The action depends on the selection made by the click, so it is waited for only after that
    // selection is confirmed.
    ASSERT_TRUE(Offered("Act_ImageComInsertPicture"));
    win->Actions()->Action("Act_ImageComInsertPicture")->trigger();
    EXPECT_EQ(dialog.shown, 1);
    EXPECT_TRUE(c.hasPicture(com));
  }
}

// Image files written for the drops.
QString WriteImage(const QString& path, const char* format) {
  QImage picture(64, 48, QImage::Format_RGB32);
  picture.fill(Qt::darkGreen);
  // EXPECT rather than ASSERT: a fatal assertion returns without a value and does not compile in a
  // function that returns a QString.
  EXPECT_TRUE(picture.save(path, format)) << path.toStdString();
  return path;
}

QString WriteGif(const QString& path) {
  // A one-pixel GIF: the first bytes name the kind.
  static const unsigned char bytes[] = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80, 0x00, 0x00,
                                        0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x21, 0xF9, 0x04, 0x01, 0x00, 0x00, 0x00,
                                        0x00, 0x2C, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02,
                                        0x44, 0x01, 0x00, 0x3B};
  // The file closes when this object goes out of scope at the return, so the bytes are written out
  // before the caller uses the path.
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(reinterpret_cast<const char*>(bytes), sizeof(bytes));
  return path;
}

TEST_F(MainReachTest, JpegPngAndGifFilesDroppedOnThePageBecomeSelectedImagesAndAGif) {
  TFeskPageWorker* worker = OpenInWindow(QString());
  ASSERT_NE(worker, nullptr);
  const QString png = WriteImage(QDir(folder).filePath(QStringLiteral("a.png")), "PNG");
  const QString jpg = WriteImage(QDir(folder).filePath(QStringLiteral("b.jpg")), "JPEG");
  const QString gif = WriteGif(QDir(folder).filePath(QStringLiteral("c.gif")));
  QWidget* viewport = View()->viewport();
  const QPoint at = OnView(worker->GetRootGroup(), QPointF(50, 40));
  // Hands back an owning raw pointer; both callers put it straight into a unique_ptr.
  const auto mime = [](const QStringList& files) {
    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (const QString& file : files) urls << QUrl::fromLocalFile(file);
    data->setUrls(urls);
    return data;
  };
  // Sends enter and then move, the order Qt uses in a drag. The events only point to the data, so
  // the unique_ptr keeps it alive until both are handled. Copy and move are offered, and copy must
  // be chosen.
  const auto accepted = [&](const QStringList& files) {
    std::unique_ptr<QMimeData> data(mime(files));
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    return enter.isAccepted() && move.isAccepted() && move.dropAction() == Qt::CopyAction;
  };
  EXPECT_TRUE(accepted({gif}));
  EXPECT_TRUE(accepted({png}));
  EXPECT_TRUE(accepted({gif, jpg}));

  std::unique_ptr<QMimeData> data(mime({png, gif, jpg}));
  QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &drop);
  EXPECT_TRUE(drop.isAccepted());
  TFeskRootGroup* root = worker->GetRootGroup();
  ASSERT_EQ(root->Items().size(), 3);
  // Items keep the order of the dropped files, so 0 is the PNG, 2 the JPEG, and the GIF between
  // them is checked apart.
  for (int i : {0, 2}) {
    auto* image = qobject_cast<TFeskImage*>(root->Items()[i]);
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(image->IsLoadImage());
    EXPECT_EQ(image->Size(), QSizeF(64, 48));
  }
  // The one-pixel GIF takes its screen size.
  EXPECT_EQ(root->Items()[1]->TypeID(), QStringLiteral("Gif"));
  EXPECT_EQ(root->Items()[1]->Size(), QSizeF(1, 1));
  // Each further file lands 30 right and 30 down from the one before, so the third is 60 and 60
  // away from the first.
  EXPECT_EQ(root->Items()[1]->Position() - root->Items()[0]->Position(), QPointF(30, 30));
  EXPECT_EQ(root->Items()[2]->Position() - root->Items()[1]->Position(), QPointF(30, 30));
  EXPECT_EQ(root->SelItems().size(), 3);
}

TEST_F(MainReachTest, ADroppedGifBecomesAGifOfItsSizeInOneStepAndFitsToWidth) {
  TFeskPageWorker* worker = OpenInWindow(QString());
  ASSERT_NE(worker, nullptr);
  const QString big = QDir(folder).filePath(QStringLiteral("big.gif"));
  // The two files differ only in the last value: 600 * 1024 is 614400 bytes, above the 500k limit,
  // while 0 leaves the second file small.
  ASSERT_TRUE(test::WriteGif(big, {{40, 30}, 3, {}, 600 * 1024}));
  const QString small = QDir(folder).filePath(QStringLiteral("small.gif"));
  ASSERT_TRUE(test::WriteGif(small, {{40, 30}, 3, {}, 0}));
  QWidget* viewport = View()->viewport();
  const QPoint at = OnView(worker->GetRootGroup(), QPointF(50, 40));
  // Plays a whole drag for one file. Enter and move are accepted for the oversized file too; its
  // size is refused only after the drop.
  const auto drop = [&](const QString& file) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(file)});
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    EXPECT_TRUE(move.isAccepted()) << "a GIF is taken by the cursor";
    QDropEvent event(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &event);
    EXPECT_TRUE(event.isAccepted());
  };
  TFeskRootGroup* root = worker->GetRootGroup();
  // The baseline for both drops: the refused file must leave the count as it is, the accepted one
  // must add exactly one.
  const int steps = worker->GetUndoManager()->CurrentPage()->Count();
  {
    // The recorder lives only in this block, so it is gone before the second drop, which should
    // raise no alert.
    test::ModalRecorder alerts;
    drop(big);
    ASSERT_TRUE(test::WaitUntil([&] { return !alerts.shown.isEmpty(); }));
    EXPECT_TRUE(alerts.shown.first().contains(QStringLiteral("GIF file can not exceed 500k.")));
  }
  EXPECT_TRUE(root->Items().isEmpty());
  EXPECT_EQ(worker->GetUndoManager()->CurrentPage()->Count(), steps);

  drop(small);
  ASSERT_EQ(root->Items().size(), 1);
  auto* gif = qobject_cast<TFeskGif*>(root->Items().front());
  ASSERT_NE(gif, nullptr);
  EXPECT_EQ(gif->Size(), QSizeF(40, 30));
  // Creating, sizing and selecting the GIF count as one step, so a single undo covers the drop.
  EXPECT_EQ(worker->GetUndoManager()->CurrentPage()->Count(), steps + 1);
  EXPECT_EQ(root->SelItems(), TFeskComList{gif});

  // Loaded by the view's paint, the selected GIF takes "Fit to width".
  ASSERT_TRUE(test::WaitUntil([&] {
    // A repaint is asked for on every poll, because loading happens in the paint and an idle view
    // might not paint again.
    View()->viewport()->update();
    return gif->IsLoaded();
  }));
  // The width goes from 40 to 80, so fitting to it must scale the height alike: 30 * 80 / 40 = 60.
  gif->SetWidth(80);
  ASSERT_TRUE(Offered("Act_ImageComFitToWidth"));
  win->Actions()->Action("Act_ImageComFitToWidth")->trigger();
  EXPECT_EQ(gif->Size(), QSizeF(80, 60));
}

TEST_F(MainReachTest, ALoadedRemarkShowsItsFlag) {
  // Switched on before the project opens, so the option already holds while the controls are
  // loaded.
  GetAppOption().Worker().IsShowComLinkFlag = true;
  TFeskPageWorker* worker = OpenInWindow(
      QStringLiteral(R"(<control controlID="n" controlTypeID="Shape" x="10" y="10" w="100" h="60" zOrder="0">)"
                     R"(<remarkText>note</remarkText></control>)") +
      ShapeControl(QStringLiteral("s"), 1, 200, 10));
  ASSERT_NE(worker, nullptr);
  TFeskComponent* noted = Com("n");
  ASSERT_NE(noted, nullptr);
  // Fatal on null, because the next line calls through the flag.
  ASSERT_NE(noted->RemarkTextFlag(), nullptr) << "a loaded remark shows its flag";
  EXPECT_TRUE(noted->RemarkTextFlag()->Visible());
}

}  // namespace
}  // namespace tavlo::app
