// The multi-image dialog: adding, limits, deleting, reordering and the
// carousel that opens it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "app/file_dialog_answer.h"
#include "app/modal_recorder.h"
#include "components/containers/image_carousel.h"
#include "components/containers/multi_image_dialog.h"
#include "foundation/message_strs.h"
#include "page_kinds_test_support.h"
#include "support/test_environment.h"
#include "toolkit/prompt_windows.h"
#include "toolkit/toolkit_types.h"

namespace tavlo::test {
namespace {

// Drives the dialog through its own methods and through synthesized clicks, drags and keys, then
// compares the picture list, current index, checked cards and toasts. A test starts with a dialog
// that is built but not yet shown, and calls Show before it sends events to that dialog. Picture
// files go into a temporary folder under fixed names, so asking for the same names again gives
// equal paths to compare lists with. The last test drops this dialog and answers the one a
// carousel opens.
class MultiImageDialogTest : public PageKindsTest {
 protected:
  MultiImageDialogTest() {
    dialog = std::make_unique<TForm_MultiImgSelected>();
    dialog->setWindowModality(Qt::ApplicationModal);
  }
  // The dialog goes first and the posted events are drained after it, while the base fixture still
  // exists, because base destructors run after this body.
  ~MultiImageDialogTest() override {
    dialog.reset();
    DrainPostedEvents();
  }

  QString Picture(const QString& name, int bytesPadding = 0) {
    const QString path = QDir(folder).filePath(name);
    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(Qt::blue);
    EXPECT_TRUE(image.save(path, "PNG"));
    if (bytesPadding > 0) {
      // Trailing bytes after the image end keep it decodable and make the file big.
      QFile file(path);
      EXPECT_TRUE(file.open(QIODevice::Append));
      file.write(QByteArray(bytesPadding, '\0'));
    }
    return path;
  }
  // File names carry the running index: Pictures(10, 3) gives c3.png to c12.png, and Pictures(1,
  // 2) gives just c2.png. Files are written again on each call.
  QStringList Pictures(int count, int from = 0) {
    QStringList paths;
    for (int i = from; i < from + count; ++i) paths << Picture(QStringLiteral("c%1.png").arg(i));
    return paths;
  }
  // A failed ASSERT here leaves only this helper, so the calling test goes on.
  void Show() {
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
  }
  // Counts the toasts that are still descendants of the dialog at the time of the call, at any
  // depth.
  QStringList Toasts() const {
    QStringList texts;
    for (TToast* toast : dialog->findChildren<TToast*>()) texts << toast->Label()->text();
    return texts;
  }
  // Reports the index each card holds, not its place in Cards(), so a card that was not renumbered
  // would show up here.
  QList<int> Checked() const {
    QList<int> checked;
    for (TImgItem* card : dialog->Cards()) {
      if (card->IsChecked()) checked << card->ItemIndex();
    }
    return checked;
  }

  QString folder = MakeTempFolder(QStringLiteral("dialog"));
  std::unique_ptr<TForm_MultiImgSelected> dialog;
};

TEST_F(MultiImageDialogTest, AnEmptyListShowsOnlyTheEnabledAddCard) {
  Show();
  ASSERT_EQ(dialog->Cards().size(), 1);
  EXPECT_EQ(dialog->Cards().first(), dialog->AddItm());
  EXPECT_TRUE(dialog->AddItm()->isEnabled());
  EXPECT_FALSE(dialog->AddItm()->HasPicture());
  EXPECT_TRUE(dialog->ImgList().isEmpty());
  // Five cards and the margins share the strip.
  EXPECT_EQ(dialog->AddItm()->width(), 148);
}

TEST_F(MultiImageDialogTest, AddingStopsAtEightAndAtATooLargeFile) {
  Show();
  dialog->SetImgList(Pictures(3));
  dialog->SetCount(3);
  // Three pictures are in and ten more are offered, c3 to c12. Only five fit, so c3 to c7 go in,
  // and the list equals Pictures(8) with the last added one, index 7, current.
  dialog->AddFiles(Pictures(10, 3));
  EXPECT_EQ(dialog->ImgList().size(), 8);
  EXPECT_EQ(dialog->ImgList(), Pictures(8));
  EXPECT_FALSE(dialog->AddItm()->isEnabled());
  EXPECT_EQ(dialog->ItemIndex(), 7);
  EXPECT_EQ(Checked(), QList<int>({7}));
  // One toast stands for the whole batch, although five files were turned away.
  EXPECT_EQ(Toasts().size(), 1);
  EXPECT_TRUE(Toasts().value(0).contains(QLatin1String("8"))) << Toasts().value(0).toStdString();
  EXPECT_FALSE(Toasts().value(0).contains(QLatin1String("%s")));
  dialog->grab().save(OutputFolder() + QStringLiteral("/multi_image_dialog.png"));

  // A click on the disabled add card tells the limit again.
  QTest::mouseClick(dialog->AddItm(), Qt::LeftButton);
  // A disabled QWidget does not handle mouse clicks itself, so a second click goes to a widget
  // inside ImgBox, at the card's centre in its parent's coordinates. One toast was there before,
  // so at least one of the two clicks has to add another.
  QTest::mouseClick(dialog->findChild<QWidget*>(QStringLiteral("ImgBox"))->findChild<QWidget*>(),
                    Qt::LeftButton, Qt::NoModifier, dialog->AddItm()->geometry().center());
  EXPECT_GE(Toasts().size(), 2);

  // A 4 MB file second of three: the first goes in, an alert, nothing more.
  TForm_MultiImgSelected second;
  second.setWindowModality(Qt::ApplicationModal);
  // b.png is small enough by itself. Its absence from the final list shows that the big file ends
  // the batch instead of just being skipped.
  const QStringList files{Picture(QStringLiteral("a.png")), Picture(QStringLiteral("big.png"), 4000000),
                          Picture(QStringLiteral("b.png"))};
  {
    ModalRecorder alerts;
    second.AddFiles(files);
    EXPECT_EQ(alerts.shown.size(), 1);
    EXPECT_TRUE(alerts.shown.value(0).contains(Msg(TFeskMessageID::msgImgIsTooBig)));
  }
  EXPECT_EQ(second.ImgList(), QStringList({files[0]}));
}

TEST_F(MultiImageDialogTest, OnlyLowerOrUpperPngAndJpgFilesAreTaken) {
  struct Case {
    QString name;
    bool taken;
  };
  const Case cases[] = {{QStringLiteral("UP.PNG"), true},
                        {QStringLiteral("photo.jpg"), true},
                        {QStringLiteral("photo.jpeg"), false},
                        {QStringLiteral("gone.png"), false}};
  for (const Case& c : cases) {
    TForm_MultiImgSelected one;
    const QString path = QDir(folder).filePath(c.name);
    // gone.png is never written, so this case checks a path without a file.
    if (c.name != QLatin1String("gone.png")) {
      QImage image(10, 10, QImage::Format_RGB32);
      image.fill(Qt::green);
      // photo.jpeg is saved as a valid JPG just like photo.jpg, so only its suffix can explain why
      // it is refused.
      ASSERT_TRUE(image.save(path, c.name.endsWith(QLatin1String("PNG")) ? "PNG" : "JPG"));
    }
    one.SetImgList({path});
    EXPECT_EQ(one.ImgList().size(), c.taken ? 1 : 0) << c.name.toStdString();
  }
}

TEST_F(MultiImageDialogTest, DeletingWithTheButtonOrTheKeyKeepsALastPictureCurrent) {
  Show();
  dialog->SetImgList(Pictures(8));
  dialog->SetCount(8);
  dialog->SetItemIndex(7);
  EXPECT_FALSE(dialog->AddItm()->isEnabled());

  // The delete button of the current last card.
  TImgItem* last = dialog->Cards()[7];
  ASSERT_NE(last->DeleteButton(), nullptr);
  // Index 7 of eight pictures is removed, seven remain, and the current index falls back to 6, the
  // new last one.
  QTest::mouseClick(last->DeleteButton(), Qt::LeftButton);
  EXPECT_EQ(dialog->ImgList(), Pictures(7));
  EXPECT_EQ(dialog->ItemIndex(), 6);
  EXPECT_EQ(dialog->Count(), 7);
  EXPECT_EQ(Checked(), QList<int>({6}));
  EXPECT_TRUE(dialog->AddItm()->isEnabled());

  // A click picks a card; Delete takes it.
  QTest::mouseClick(dialog->Cards()[2], Qt::LeftButton, Qt::NoModifier, QPoint(60, 100));
  EXPECT_EQ(dialog->ItemIndex(), 2);
  // Deleting c2 from the middle keeps the index at 2, which now belongs to the picture that
  // followed it.
  QTest::keyClick(dialog.get(), Qt::Key_Delete);
  EXPECT_EQ(dialog->ImgList().size(), 6);
  EXPECT_FALSE(dialog->ImgList().contains(Pictures(1, 2).first()));
  EXPECT_EQ(dialog->ItemIndex(), 2);
  // The current last one by key: the new last becomes current.
  QTest::mouseClick(dialog->Cards()[5], Qt::LeftButton, Qt::NoModifier, QPoint(60, 100));
  QTest::keyClick(dialog.get(), Qt::Key_Delete);
  EXPECT_EQ(dialog->ImgList().size(), 5);
  EXPECT_EQ(dialog->ItemIndex(), 4);
  EXPECT_EQ(Checked(), QList<int>({4}));
  EXPECT_TRUE(dialog->isVisible());
}

TEST_F(MultiImageDialogTest, CardsMoveByDraggingButNeverAfterTheAddCard) {
  Show();
  const QStringList files = Pictures(3);
  dialog->SetImgList(files);
  dialog->SetCount(3);
  dialog->SetItemIndex(0);
  // QTest wants positions in the coordinates of the widget that gets the event, so the target's
  // centre on the strip is mapped into the dragged card. It is computed anew for the release in
  // case the move has already shifted cards.
  const auto drag = [this](TImgItem* from, QWidget* to) {
    QWidget* strip = from->parentWidget();
    QTest::mousePress(from, Qt::LeftButton, Qt::NoModifier, QPoint(60, 100));
    QTest::mouseMove(from, from->mapFrom(strip, to->geometry().center()));
    QTest::mouseRelease(from, Qt::LeftButton, Qt::NoModifier, from->mapFrom(strip, to->geometry().center()));
  };
  drag(dialog->Cards()[0], dialog->AddItm());
  EXPECT_EQ(dialog->ImgList(), files);
  EXPECT_EQ(dialog->Cards().last(), dialog->AddItm());
  drag(dialog->Cards()[0], dialog->Cards()[2]);
  // Dropping the first of c0, c1, c2 on the third gives c1, c2, c0. The current index follows the
  // dragged picture from 0 to 2.
  EXPECT_EQ(dialog->ImgList(), QStringList({files[1], files[2], files[0]}));
  EXPECT_EQ(dialog->ItemIndex(), 2);
  EXPECT_EQ(dialog->Cards()[2]->ItemIndex(), 2);
}

TEST_F(MultiImageDialogTest, TheAddCardOpensTheFileDialog) {
  Show();
  const QString file = Picture(QStringLiteral("picked.png"));
  // Has to exist before the click, which opens the file dialog it answers.
  FileDialogAnswer answer(file);
  QTest::mouseClick(dialog->AddItm(), Qt::LeftButton);
  EXPECT_TRUE(answer.Answered());
  EXPECT_EQ(dialog->ImgList(), QStringList({file}));
  EXPECT_EQ(dialog->ItemIndex(), 0);
}

TEST_F(MultiImageDialogTest, ADoubleClickedCarouselTakesTheDialogsListAfterOk) {
  dialog.reset();
  auto* carousel = qobject_cast<TFeskImageCarousel*>(
      root->CreateNewCom(QStringLiteral("ImageCarousel"), QPointF(0, 0), false, QString()));
  ASSERT_NE(carousel, nullptr);
  const QStringList files = Pictures(3);
  struct Step {
    int result;
    int pictures;
  };
  // Cancel comes first, while the carousel is still empty, so a count of 0 shows that the pictures
  // added in the dialog were dropped.
  for (const Step& step : {Step{modal::mrCancel, 0}, Step{modal::mrOk, 3}}) {
    QTimer answer;
    answer.setInterval(10);
    // Fires inside the dialog's own event loop, trying every 10 ms until the dialog is the active
    // modal widget. The timer stops before it acts, so that the dialog is answered once.
    QObject::connect(&answer, &QTimer::timeout, [&] {
      auto* shown = qobject_cast<TForm_MultiImgSelected*>(QApplication::activeModalWidget());
      if (shown == nullptr) return;
      answer.stop();
      shown->AddFiles(files);
      shown->SetItemIndex(1);
      shown->done(step.result);
    });
    answer.start();
    // Returns only after the timer has closed the dialog, so the timer must already be running.
    carousel->DoDoubleClickAfterSelected(5, 5);
    EXPECT_EQ(carousel->GetItemCount(), step.pictures);
  }
  EXPECT_EQ(carousel->GetSelectedIndex(), 1);
  EXPECT_EQ(root->GetSelOneItem(), carousel);
  EXPECT_TRUE(carousel->IsSupportSetAsSource());
  EXPECT_EQ(carousel->GetKinds(),
            TFeskComAssistActionKinds({TFeskComAssistActionKind::asList, TFeskComAssistActionKind::asMultiImage,
                                       TFeskComAssistActionKind::asDelete}));
}

}  // namespace
}  // namespace tavlo::test
