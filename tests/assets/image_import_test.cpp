// The image import dialog against real files, a loopback stand-in of the web
// and of a photo search, and the dialog's own events.

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <optional>

#include "app/file_dialog_answer.h"
#include "app/modal_recorder.h"
#include "assets/image_import/image_grid.h"
#include "assets/image_import/import_image.h"
#include "assets/image_import/import_image_dialog.h"
#include "assets/image_import/photo_search_reply.h"
#include "core/image_import.h"
#include "foundation/app_folders.h"
#include "foundation/app_option.h"
#include "foundation/http_request.h"
#include "foundation/platform_services.h"
#include "foundation/service_settings.h"
#include "support/english_texts.h"
#include "support/log_lines.h"
#include "support/service_stand_in.h"
#include "support/test_environment.h"

namespace tavlo {
namespace {

// Encodes a one-colour picture as PNG in memory, so a test can serve it or write it to disk and
// later recognise it by its pixel size.
QByteArray PngBytes(int AWidth, int AHeight, QColor AColor = Qt::darkCyan) {
  QImage picture(AWidth, AHeight, QImage::Format_ARGB32);
  picture.fill(AColor);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "PNG");
  return bytes;
}

// Builds a search reply of the form wrapper({...}) with ACount photos. Photo i has id "p" and
// secret "s" followed by i, with server 77 and farm 3 throughout; the addresses in ServePhotos are
// spelled from the same values, so both must change together.
QString PhotoReply(const QString& AWrapper, int ACount) {
  QStringList photos;
  for (int i = 0; i < ACount; ++i) {
    // The single arg call fills both %1 places with the same number, so i = 2 gives id p2 and
    // secret s2.
    photos << QStringLiteral(R"({"id":"p%1","secret":"s%1","server":"77","farm":3})").arg(i);
  }
  return AWrapper + QStringLiteral(R"(({"photos":{"page":1,"photo":[%1]},"stat":"ok"}))").arg(photos.join(u','));
}

// Runs AStep once the import dialog is the window the user works in; a modal
// dialog runs its own loop, so the step is polled for.
void WhenImportDialogShown(std::function<void(TFrm_ImportImage*)> AStep) {
  // Call this before the blocking call that opens the dialog, because nothing after that call runs
  // until the dialog closes. The timer has no parent and frees itself once a dialog was found.
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, AStep] {
    auto* dialog = qobject_cast<TFrm_ImportImage*>(QApplication::activeModalWidget());
    // Before the dialog is up, the active modal widget is null or another window. Returning leaves
    // the timer running, so the next tick looks again.
    if (dialog == nullptr || !dialog->isVisible()) return;
    // The timer is stopped before the step runs, because steps wait in event loops of their own
    // and a further tick there would start the same step again on the same dialog. It is deleted
    // later since this code still runs from its signal.
    timer->stop();
    timer->deleteLater();
    // The step may end the dialog, and the dialog may then be destroyed; the guarded pointer turns
    // null in that case, so the check after the step does not touch a dead object.
    QPointer<TFrm_ImportImage> alive(dialog);
    AStep(dialog);
    // A step that failed half-way must not leave the test waiting on the dialog.
    if (alive && alive->isVisible()) alive->reject();
  });
  timer->start();
}

// Finds a child by object name and type. A miss is recorded with EXPECT, since ASSERT cannot be
// used in a function that returns a value, and the caller then gets null. The names are therefore
// part of what these tests fix: renaming a widget in the dialog breaks them.
template <typename T>
T* Part(QWidget* ADialog, const char* AName) {
  T* found = ADialog->findChild<T*>(QString::fromLatin1(AName));
  EXPECT_NE(found, nullptr) << AName;
  return found;
}

class ImportImageTest : public testing::Test {
 protected:
  void SetUp() override {
    InstallMessageStrs(test::BuiltInTable(2));
    ResetAppOption();
    // A copy, not a reference: ConfigurePhotoSearch writes into the global settings, and TearDown
    // needs the values from before that.
    saved_ = GetServiceSettings();
    ASSERT_TRUE(standIn_.IsListening());
  }
  void TearDown() override {
    GetServiceSettings() = saved_;
    // Choosing a source or ticking a box is stored in the options, so without this reset one
    // test's choice would become the next dialog's starting state.
    ResetAppOption();
    test::ForgetInstalledTexts();
  }

  void ConfigurePhotoSearch() {
    TServiceSettings& settings = GetServiceSettings();
    settings.PhotoSearchURL = standIn_.BaseURL() + QStringLiteral("/services/rest");
    // The placeholders are filled from each photo of the reply: farm 3, server 77, id p0 and
    // secret s0 give /photos/3/77/p0_s0.png, which is the path ServePhotos answers.
    settings.PhotoImageURL = standIn_.BaseURL() + QStringLiteral("/photos/{farm}/{server}/{id}_{secret}.png");
    settings.PhotoSearchMethod = QStringLiteral("photos.find");
    settings.PhotoSearchKey = QStringLiteral("k0123");
    settings.PhotoReplyWrapper = QStringLiteral("wrapCall");
  }
  // Sets the replies for one search and its ACount pictures. With AHeld the search itself is still
  // answered at once and only the pictures are kept back, which leaves the cells in the middle of
  // their downloads until ReleaseHeldReplies.
  void ServePhotos(int ACount, bool AHeld = false) {
    standIn_.SetReply(QStringLiteral("/services/rest"),
                      test::StandInReply::Text(PhotoReply(QStringLiteral("wrapCall"), ACount).toUtf8(),
                                               "text/javascript"));
    for (int i = 0; i < ACount; ++i) {
      // Each picture is one pixel wider than the one before, 40, 41, 42, so the size of the
      // dialog's bitmap tells which cell it came from.
      test::StandInReply picture = test::StandInReply::Text(PngBytes(40 + i, 30), "image/png");
      picture.held = AHeld;
      standIn_.SetReply(QStringLiteral("/photos/3/77/p%1_s%1.png").arg(i), picture);
    }
  }
  // A dialog shown as the user sees it, without its own modal loop.
  std::unique_ptr<TFrm_ImportImage> ShownDialog(bool AMobile = false) {
    auto dialog = std::make_unique<TFrm_ImportImage>();
    // The project kind is set before the dialog is shown; the visibility of the compress box is
    // judged by it.
    dialog->SetIsMoilbeProject(AMobile);
    dialog->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    return dialog;
  }
  // Picks a source with a real click, so the dialog's own handlers run. Row 0 is the local file,
  // row 1 the web address and row 2 the photo search, which exists only after
  // ConfigurePhotoSearch. A failed ASSERT in here ends this helper, not the test that called it.
  void ChooseSource(TFrm_ImportImage* ADialog, int ARow) {
    auto* list = Part<QListWidget>(ADialog, "ListBox1");
    const QRect row = list->visualItemRect(list->item(ARow));
    // visualItemRect is given in viewport coordinates, so the click goes to the viewport and not
    // to the list widget itself.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
    ASSERT_EQ(list->currentRow(), ARow);
  }

  // The test framework builds a new fixture object for each test, so replies and recorded requests
  // do not carry over from one test to another.
  test::ServiceStandIn standIn_;
  TServiceSettings saved_;
};

TEST(ImportImageSizes, TheDialogTakesThreeFifthsOfTheScreenAndAtLeast600High) {
  // The width is 1920 * 0.6 = 1152. The expected height 691 matches three fifths of that width,
  // 691.2 cut down, and not three fifths of 1080, which would be 648.
  EXPECT_EQ(TFrm_ImportImage::DialogSize(QSize(1920, 1080)), QSize(1152, 691));
  // Here 1280 * 0.6 = 768, and the same sum for the height gives only 460, so the lower bound of
  // 600 takes over.
  EXPECT_EQ(TFrm_ImportImage::DialogSize(QSize(1280, 800)), QSize(768, 600));
}

TEST(ImportImageSizes, APictureFarInsideTheBoxIsCentredAndAnyOtherFittedInsideMargins) {
  // The picture keeps its own size: (600 - 500) / 2 = 50 at the sides and (400 - 300) / 2 = 50
  // above and below.
  EXPECT_EQ(TImportImageBox::ImageRect(QSizeF(600, 400), QSize(500, 300)), QRectF(50, 50, 500, 300));
  // 590 is narrower than the box but wider than the 580 left between two margins of 10, so the
  // picture is scaled to 580. Its height follows the same factor, 300 * 580 / 590, about 294.9,
  // and stays centred on 200.
  const QRectF fitted = TImportImageBox::ImageRect(QSizeF(600, 400), QSize(590, 300));
  EXPECT_DOUBLE_EQ(fitted.left(), 10);
  EXPECT_DOUBLE_EQ(fitted.width(), 580);
  EXPECT_NEAR(fitted.height(), 580.0 * 300 / 590, 1e-9);
  EXPECT_NEAR(fitted.center().y(), 200, 1e-9);
  // A tall picture is fitted by its height.
  const QRectF tall = TImportImageBox::ImageRect(QSizeF(600, 400), QSize(100, 800));
  // With margins of 10 the height may be 400 - 20 = 380. The width shrinks along to 47.5 and is
  // centred on 300.
  EXPECT_DOUBLE_EQ(tall.top(), 10);
  EXPECT_DOUBLE_EQ(tall.height(), 380);
  EXPECT_DOUBLE_EQ(tall.center().x(), 300);
}

TEST(ImportImageSizes, AGridCellFitsItsPictureByTheLongerSide) {
  const QRectF area(7, 7, 186, 100);
  // 300 by 100 is wider in shape than the 186 by 100 area, so the width decides: 186 wide, 186 / 3
  // = 62 high, and (100 - 62) / 2 = 19 of free space above.
  EXPECT_EQ(TFeskImageGridItem::PictureRect(area, QSize(300, 100)), QRectF(7, 7 + 19, 186, 62));
  // Here the height decides: the picture stays 50 by 100 and is moved right by (186 - 50) / 2 =
  // 68.
  EXPECT_EQ(TFeskImageGridItem::PictureRect(area, QSize(50, 100)), QRectF(7 + 68, 7, 50, 100));
  // A picture with no width has no proportions to keep, so the answer is a null rectangle.
  EXPECT_TRUE(TFeskImageGridItem::PictureRect(area, QSize(0, 10)).isNull());
}

TEST(ImportImageNames, AWebPictureIsSavedAsPngOnlyForAPngAddress) {
  // The extension is looked for in the path, without regard to case and without the query.
  // Whatever is not .png, a .gif or no extension included, is given .jpg.
  const std::pair<const char*, const char*> cases[] = {
      {"http://h/a/pic.PNG", ".png"},   {"https://h/pic.png?x=1", ".png"}, {"http://h/pic.gif", ".jpg"},
      {"http://h/picture", ".jpg"},     {"http://h/pic.jpeg", ".jpg"},     {"http://h/", ".jpg"},
  };
  for (const auto& [url, ext] : cases) {
    EXPECT_EQ(WebImageFileExt(QString::fromLatin1(url)), QString::fromLatin1(ext)) << url;
  }
}

TEST(ImportImageReply, TheWrappedReplyGivesOneEncodedAddressPerPhotoAndAnyFaultNone) {
  const QString pattern = QStringLiteral("https://img.example/{farm}/{server}/{id}_{secret}.jpg");
  // The reply says WRAPCALL while the setting says wrapCall, so this also fixes that the wrapper's
  // name is compared without regard to case.
  const TFeskPhotoSearchReply three(PhotoReply(QStringLiteral("WRAPCALL"), 3), QStringLiteral("wrapCall"), pattern);
  // ImageURLs has two different empty answers: null for a reply that could not be read, and an
  // empty list for a readable reply without photos. Callers have to test for null before using the
  // list.
  ASSERT_NE(three.ImageURLs(), nullptr);
  EXPECT_EQ(*three.ImageURLs(), QStringList({"https://img.example/3/77/p0_s0.jpg", "https://img.example/3/77/p1_s1.jpg",
                                             "https://img.example/3/77/p2_s2.jpg"}));
  // Text from the reply cannot leave its place in the address.
  const TFeskPhotoSearchReply odd(QStringLiteral(R"({"photos":{"photo":[{"id":"../x?y","secret":"s","server":"1","farm":2}]}})"),
                                  QString(), pattern);
  ASSERT_NE(odd.ImageURLs(), nullptr);
  // The slash and the question mark of the id are percent-encoded, so "../x?y" stays one piece of
  // the path and starts neither a new folder nor a query. The dots stay as they are, harmless
  // without a slash after them.
  EXPECT_EQ(odd.ImageURLs()->value(0), "https://img.example/2/1/..%2Fx%3Fy_s.jpg");

  // Each of these must give null: no wrapper or a different one, a photo lacking fields, a farm
  // that is not a usable number, no photos at all, or broken JSON. 4294967296007 is 1000 * 2^32 +
  // 7, so cutting it to 32 bits would yield a believable farm 7.
  const char* unreadable[] = {
      "",
      "other({\"photos\":{\"photo\":[]}})",
      "wrapCall({\"photos\":{\"photo\":[{\"id\":\"1\"}]}})",
      "wrapCall({\"photos\":{\"photo\":[{\"id\":\"1\",\"secret\":\"s\",\"server\":\"1\",\"farm\":\"x\"}]}})",
      // A farm number that fits no integer is no farm, never a wrapped one.
      "wrapCall({\"photos\":{\"photo\":[{\"id\":\"1\",\"secret\":\"s\",\"server\":\"1\",\"farm\":1e300}]}})",
      "wrapCall({\"photos\":{\"photo\":[{\"id\":\"1\",\"secret\":\"s\",\"server\":\"1\",\"farm\":-1e300}]}})",
      "wrapCall({\"photos\":{\"photo\":[{\"id\":\"1\",\"secret\":\"s\",\"server\":\"1\",\"farm\":4294967296007}]}})",
      "wrapCall({\"stat\":\"fail\"})",
      "wrapCall({not json})",
  };
  for (const char* reply : unreadable) {
    EXPECT_EQ(TFeskPhotoSearchReply(QString::fromLatin1(reply), QStringLiteral("wrapCall"), pattern).ImageURLs(),
              nullptr)
        << reply;
  }
  // The counterpart of the list above: the reply is well formed and simply holds no photos, so
  // there is a list and it is empty.
  const TFeskPhotoSearchReply none(QStringLiteral("wrapCall({\"photos\":{\"photo\":[]}})"), QStringLiteral("wrapCall"),
                                   pattern);
  ASSERT_NE(none.ImageURLs(), nullptr);
  EXPECT_TRUE(none.ImageURLs()->isEmpty());
}

TEST_F(ImportImageTest, ThePhotoSearchIsOfferedOnlyWhenConfigured) {
  {
    // The block destroys this dialog before the settings change, so the three entries counted
    // below come from a dialog created with the search configured.
    auto dialog = ShownDialog();
    EXPECT_EQ(Part<QListWidget>(dialog.get(), "ListBox1")->count(), 2);
  }
  ConfigurePhotoSearch();
  auto dialog = ShownDialog();
  auto* list = Part<QListWidget>(dialog.get(), "ListBox1");
  ASSERT_EQ(list->count(), 3);
  EXPECT_EQ(list->item(2)->text(), "Photo search");
  ChooseSource(dialog.get(), 2);
  EXPECT_TRUE(Part<QWidget>(dialog.get(), "Lay_PhotoSearch")->isVisible());
  EXPECT_FALSE(Part<QWidget>(dialog.get(), "Lay_Local")->isVisible());
  // The chosen row is remembered in the application's options at once, without the dialog having
  // been closed with OK.
  EXPECT_EQ(GetAppOption().Worker().ImportImageMethod, 2);
}

// The download button first sends HEAD and goes on to GET only if the content type is accepted.
// Enter in the address field leaves the check out and judges the body alone. The body is the same
// valid PNG in each case, so only the declared type makes the difference.
TEST_F(ImportImageTest, AWrongContentTypeFailsTheCheckAndEnterDownloadsTheSameAddressWithoutIt) {
  struct TCase {
    QByteArray contentType;
    bool passes;
  };
  const TCase cases[] = {{"image/jpeg; charset=x", false}, {"text/html", false}, {"image/png", true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.contentType.toStdString());
    // The checks below read requests by position and count, so those of the previous case have to
    // go first.
    standIn_.ClearRequests();
    standIn_.SetReply(QStringLiteral("/pic.png"), test::StandInReply::Text(PngBytes(64, 48), c.contentType));
    auto dialog = ShownDialog();
    ChooseSource(dialog.get(), 1);
    auto* edit = Part<QLineEdit>(dialog.get(), "Edt_Web");
    auto* prompt = Part<QLabel>(dialog.get(), "Lab_Web_EnterURL");
    EXPECT_TRUE(prompt->isVisible());
    QTest::keyClicks(edit, standIn_.BaseURL() + QStringLiteral("/pic.png"));
    EXPECT_FALSE(prompt->isVisible());
    auto* info = Part<QLabel>(dialog.get(), "Lab_Web_info");
    QTest::mouseClick(Part<QPushButton>(dialog.get(), "Btn_Web_Download"), Qt::LeftButton);
    ASSERT_TRUE(test::WaitUntil([&] { return !dialog->IsWebLoading(); }));
    // value(0) yields a default request if none arrived, so a missing request shows as a failed
    // comparison rather than an index out of range.
    EXPECT_EQ(standIn_.Requests().value(0).method, "HEAD");
    if (c.passes) {
      EXPECT_EQ(dialog->GetImageBitmap().size(), QSize(64, 48));
      EXPECT_EQ(standIn_.Requests().value(1).method, "GET");
      // An accepted type has already delivered the picture through the button; the Enter path is
      // tried only after a refusal.
      continue;
    }
    EXPECT_EQ(info->text(), "Failed to download image.");
    EXPECT_TRUE(info->isVisible());
    EXPECT_TRUE(dialog->GetImageURL().isEmpty());
    // One request in all: after the refused HEAD no GET was sent.
    EXPECT_EQ(standIn_.Requests().size(), 1);

    standIn_.ClearRequests();
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_TRUE(dialog->isVisible()) << "Enter in the address field does not end the dialog";
    ASSERT_TRUE(test::WaitUntil([&] { return !dialog->IsWebLoading(); }));
    ASSERT_EQ(standIn_.Requests().size(), 1);
    EXPECT_EQ(standIn_.Requests()[0].method, "GET");
    EXPECT_EQ(standIn_.Requests()[0].QueryValue(QStringLiteral("clientversion")),
              GetWinPlatform().GetAppVersionStr());
    EXPECT_TRUE(standIn_.Requests()[0].Header("User-Agent").startsWith("Tavlo/"));
    // The picture arrives although the server still declares a refused type, which shows that this
    // path decodes the bytes without asking for the type.
    EXPECT_EQ(dialog->GetImageBitmap().size(), QSize(64, 48));
    EXPECT_EQ(dialog->GetImageURL(), standIn_.BaseURL() + QStringLiteral("/pic.png"));
  }
}

TEST_F(ImportImageTest, OnlyWebAddressesAreFetchedAndOversizedOrUndecodableBodiesFail) {
  // The file exists and is a valid picture, so its file: address can fail only because of the
  // scheme, not for want of a readable image.
  const QString local = QDir(test::MakeTempFolder()).filePath(QStringLiteral("p.png"));
  test::WriteFileBytes(local, PngBytes(10, 10));
  // One byte past the limit, so the test sits right on the boundary and follows the constant if
  // the limit is changed.
  standIn_.SetReply(QStringLiteral("/big.png"),
                    test::StandInReply::Text(QByteArray(kMaxImportImageBytes + 1, 'x'), "image/png"));
  standIn_.SetReply(QStringLiteral("/bad.png"), test::StandInReply::Text("not a picture", "image/png"));
  const QString addresses[] = {QUrl::fromLocalFile(local).toString(), QStringLiteral("ftp://127.0.0.1/p.png"),
                               standIn_.BaseURL() + QStringLiteral("/big.png"),
                               standIn_.BaseURL() + QStringLiteral("/bad.png")};
  auto dialog = ShownDialog();
  ChooseSource(dialog.get(), 1);
  auto* edit = Part<QLineEdit>(dialog.get(), "Edt_Web");
  for (const QString& address : addresses) {
    SCOPED_TRACE(address.toStdString());
    edit->setText(address);
    QTest::keyClick(edit, Qt::Key_Return);
    // An address refused for its scheme may never start a load; the wait then ends at once. For
    // the two served addresses it lasts until the body was received and rejected.
    ASSERT_TRUE(test::WaitUntil([&] { return !dialog->IsWebLoading(); }));
    EXPECT_EQ(Part<QLabel>(dialog.get(), "Lab_Web_info")->text(), "Failed to download image.");
    EXPECT_TRUE(dialog->GetImageBitmap().isNull());
  }
  EXPECT_TRUE(standIn_.RequestsTo(QStringLiteral("/p.png")).isEmpty());
}

TEST_F(ImportImageTest, ThreePhotosFillThreeOfSixCellsAndThePagesTurnFromZero) {
  ConfigurePhotoSearch();
  ServePhotos(3);
  auto dialog = ShownDialog();
  ChooseSource(dialog.get(), 2);
  auto* edit = Part<QLineEdit>(dialog.get(), "Edt_PhotoSearch");
  auto* previous = Part<QPushButton>(dialog.get(), "Btn_PhotoSearch_PrePage");
  auto* next = Part<QPushButton>(dialog.get(), "Btn_PhotoSearch_NextPage");
  // Before the first search there is no page to turn from, so both buttons start disabled.
  EXPECT_FALSE(previous->isEnabled());
  EXPECT_FALSE(next->isEnabled());
  QTest::keyClicks(edit, QStringLiteral("red & blue"));
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_TRUE(dialog->isVisible());
  TFeskImageGird* grid = dialog->PhotoImageGrid();
  ASSERT_NE(grid, nullptr);
  // The grid is laid out with six cells, one per possible result of a page, even if fewer photos
  // were found. The size is tested first because the items are indexed right after it, and the
  // list may still be empty while the search runs.
  ASSERT_TRUE(test::WaitUntil([&] {
    return grid->Items().size() == 6 && grid->Items()[2]->DownloadStatus() == TLoadingStatus::LsSuccess &&
           grid->Items()[0]->DownloadStatus() == TLoadingStatus::LsSuccess &&
           grid->Items()[1]->DownloadStatus() == TLoadingStatus::LsSuccess;
  }));
  // Cells without a photo never start a download and so keep the initial state, neither failed nor
  // loading.
  for (int i = 3; i < 6; ++i) EXPECT_EQ(grid->Items()[i]->DownloadStatus(), TLoadingStatus::LsNone);
  // For a person to look at: the dialog with its result grid.
  dialog->grab().save(QDir(test::OutputFolder()).filePath(QStringLiteral("import_image_photo_search.png")));
  // The first result is selected without a click, so OK has something to return as soon as its
  // picture has loaded.
  EXPECT_TRUE(grid->Items()[0]->Selected());
  EXPECT_EQ(grid->Items()[2]->URL(), standIn_.BaseURL() + QStringLiteral("/photos/3/77/p2_s2.png"));
  // Three to a row between a padding and spacing of 10.
  EXPECT_EQ(grid->Items()[1]->x() - grid->Items()[0]->x(), grid->Items()[0]->width() + 10);
  // Cell 3 opens the second row: it lies one cell height and one spacing below cell 0.
  EXPECT_EQ(grid->Items()[3]->y(), grid->Items()[0]->y() + grid->Items()[0]->height() + 10);

  const QList<test::StandInRequest> searches = standIn_.RequestsTo(QStringLiteral("/services/rest"));
  ASSERT_EQ(searches.size(), 1);
  // The names are compared as an ordered list, so adding, dropping or moving a parameter fails
  // here.
  EXPECT_EQ(searches[0].QueryNames(), QStringList({"method", "api_key", "format", "sort", "page", "per_page", "text",
                                                   "clientversion"}));
  EXPECT_EQ(searches[0].QueryValue(QStringLiteral("method")), "photos.find");
  EXPECT_EQ(searches[0].QueryValue(QStringLiteral("api_key")), "k0123");
  EXPECT_EQ(searches[0].QueryValue(QStringLiteral("page")), "0");
  EXPECT_EQ(searches[0].QueryValue(QStringLiteral("per_page")), "6");
  // The ampersand must be encoded in the address. Sent raw, it would end the value after "red "
  // and start another parameter.
  EXPECT_EQ(searches[0].QueryValue(QStringLiteral("text")), "red & blue");
  // Three photos on a page of six do not disable the next button, so a half-filled page is not
  // taken for the last one.
  EXPECT_TRUE(next->isEnabled());
  EXPECT_FALSE(previous->isEnabled());

  // A click picks the cell; OK hands back its address and picture.
  QTest::mouseClick(grid->Items()[1], Qt::LeftButton);
  EXPECT_FALSE(grid->Items()[0]->Selected());
  EXPECT_EQ(dialog->GetImageURL(), grid->Items()[1]->URL());
  // 40 + 1 = 41 wide: this is the picture of cell 1, so the click changed the bitmap along with
  // the address.
  EXPECT_EQ(dialog->GetImageBitmap().size(), QSize(41, 30));

  // Turns one page and expects exactly one new search for it. The earlier requests are cleared
  // first, since the search from before would otherwise be counted too.
  const auto turn = [&](QPushButton* AButton, const char* APage, bool APreviousOn) {
    standIn_.ClearRequests();
    QTest::mouseClick(AButton, Qt::LeftButton);
    // Both conditions are needed: loading must be over, and the next button must be back on before
    // the following turn clicks or compares the buttons.
    ASSERT_TRUE(test::WaitUntil([&] { return !dialog->IsPhotoSearchLoading() && next->isEnabled(); }));
    ASSERT_EQ(standIn_.RequestsTo(QStringLiteral("/services/rest")).size(), 1);
    EXPECT_EQ(standIn_.RequestsTo(QStringLiteral("/services/rest"))[0].QueryValue(QStringLiteral("page")), APage);
    EXPECT_EQ(previous->isEnabled(), APreviousOn);
  };
  // The pages count from zero, so the first turn asks for page 1 and enables the way back;
  // returning to page 0 disables it again.
  turn(next, "1", true);
  turn(previous, "0", false);
}

TEST_F(ImportImageTest, AFailedOrEmptySearchShowsTheFailureText) {
  ConfigurePhotoSearch();
  auto dialog = ShownDialog();
  ChooseSource(dialog.get(), 2);
  auto* edit = Part<QLineEdit>(dialog.get(), "Edt_PhotoSearch");
  auto* info = Part<QLabel>(dialog.get(), "Lab_PhotoSearch_Info");
  // Three ways to get no pictures: a readable reply with none, a body that is no reply at all, and
  // an HTTP error. The error stands last because the log check after the loop reads the last line.
  const std::pair<const char*, test::StandInReply> replies[] = {
      {"no photos", test::StandInReply::Text(PhotoReply(QStringLiteral("wrapCall"), 0).toUtf8(), "text/javascript")},
      {"unreadable", test::StandInReply::Text("<html>", "text/html")},
      {"server error", test::StandInReply::Text("down", "text/plain", 500)},
  };
  edit->setText(QStringLiteral("cats"));
  test::ScopedLogLines log(QStringLiteral("image-import-search"));
  for (const auto& [name, reply] : replies) {
    SCOPED_TRACE(name);
    standIn_.SetReply(QStringLiteral("/services/rest"), reply);
    QTest::keyClick(edit, Qt::Key_Return);
    ASSERT_TRUE(test::WaitUntil([&] { return !dialog->IsPhotoSearchLoading(); }));
    EXPECT_TRUE(info->isVisible());
    EXPECT_EQ(info->text(), "Failed to download image.");
    // A failed search leaves no cells behind, and with them no selected picture that OK could
    // return.
    EXPECT_TRUE(dialog->PhotoImageGrid()->Items().isEmpty());
    EXPECT_TRUE(dialog->GetImageBitmap().isNull());
  }
  // The failed request is logged without the service key.
  ASSERT_FALSE(log.Errors().isEmpty());
  EXPECT_TRUE(log.Errors().last().contains("api_key=***"));
  EXPECT_FALSE(log.Errors().join(u'\n').contains("k0123"));
}

TEST_F(ImportImageTest, UncheckingCompressInAMobileProjectAsksAndNoKeepsIt) {
  struct TCase {
    int answer;
    bool checkedAfter;
  };
  // The answers are the button codes given back by the question: with 7 the box stays checked,
  // with 6 it is cleared.
  for (const TCase& c : {TCase{7, true}, TCase{6, false}}) {
    SCOPED_TRACE(c.answer);
    // Set anew for each case, so both start from a checked box whatever the previous answer
    // stored.
    GetAppOption().Worker().IsImportImageComIsCompress = true;
    auto dialog = ShownDialog(true);
    auto* compress = Part<QCheckBox>(dialog.get(), "Chk_IsCompress");
    ASSERT_TRUE(compress->isVisible());
    ASSERT_TRUE(compress->isChecked());
    test::ModalRecorder alerts(c.answer);
    // The click goes near the left edge, where the box itself is. The middle of a wide check box
    // can lie beyond its text, where a click does nothing.
    QTest::mouseClick(compress, Qt::LeftButton, Qt::NoModifier, QPoint(8, compress->height() / 2));
    ASSERT_EQ(alerts.shown.size(), 1);
    EXPECT_TRUE(alerts.shown[0].contains("Still want to uncheck?"));
    EXPECT_EQ(compress->isChecked(), c.checkedAfter);
    // The stored option has to follow the box; a refused change must not leave the option cleared
    // while the box is checked.
    EXPECT_EQ(GetAppOption().Worker().IsImportImageComIsCompress, c.checkedAfter);
  }
  // A project that is not mobile has no such box.
  auto dialog = ShownDialog(false);
  EXPECT_FALSE(Part<QCheckBox>(dialog.get(), "Chk_IsCompress")->isVisible());
}

TEST_F(ImportImageTest, ACheckedCompressBoxShrinksThePictureToTheCompressSize) {
  standIn_.SetReply(QStringLiteral("/wide.png"), test::StandInReply::Text(PngBytes(800, 400), "image/png"));
  GetAppOption().Worker().IsImportImageComIsCompress = true;
  auto dialog = ShownDialog(true);
  // 800 by 400 into 200 by 300 allows a factor of 0.25 by width and 0.75 by height. The smaller
  // one is taken, so the whole picture fits and becomes 200 by 100.
  dialog->SetCompressSize(QSizeF(200, 300));
  ChooseSource(dialog.get(), 1);
  auto* edit = Part<QLineEdit>(dialog.get(), "Edt_Web");
  edit->setText(standIn_.BaseURL() + QStringLiteral("/wide.png"));
  QTest::keyClick(edit, Qt::Key_Return);
  ASSERT_TRUE(test::WaitUntil([&] { return !dialog->IsWebLoading(); }));
  EXPECT_EQ(dialog->GetImageBitmap().size(), QSize(200, 100));
}

TEST_F(ImportImageTest, ALocalFileIsCopiedUnderItsUpperCaseMd5AndItsExtension) {
  const QByteArray bytes = PngBytes(30, 20, Qt::red);
  const QString source = QDir(test::MakeTempFolder()).filePath(QStringLiteral("Holiday.Png"));
  test::WriteFileBytes(source, bytes);
  // The name is derived from the content, so importing the same bytes again leads to the same
  // file. The extension keeps its spelling, ".Png" here.
  const QString md5 = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().toUpper());
  const QString copy = CopyImageFileToTemp(source);
  EXPECT_EQ(copy, QDir(GetTempPath()).filePath(md5 + QStringLiteral(".Png")));
  EXPECT_EQ(test::ReadFileBytes(copy), bytes);
  // A stale file of that name is replaced.
  test::WriteFileBytes(copy, "stale");
  // An existing file of the right name is not proof of the right content, so the copy is written
  // again over the stale bytes.
  EXPECT_EQ(CopyImageFileToTemp(source), copy);
  EXPECT_EQ(test::ReadFileBytes(copy), bytes);

  // Through the dialog: the file dialog's choice comes back as that copy.
  bool ownSize = false;
  QImage bitmap;
  QString fileName;
  // The step is armed first and runs inside ShowImportImage below, which returns only when the
  // dialog has closed. The captured locals stay alive through that call.
  WhenImportDialogShown([&](TFrm_ImportImage* ADialog) {
    ChooseSource(ADialog, 0);
    // The answer has to be in place before the click, because the click opens the file dialog and
    // does not return until that has been answered.
    test::FileDialogAnswer answer(source);
    QTest::mouseClick(Part<QToolButton>(ADialog, "Btn_OpenFile"), Qt::LeftButton);
    EXPECT_TRUE(answer.Answered());
    EXPECT_EQ(Part<QLineEdit>(ADialog, "Edt_Local")->text(), source);
    // Once a picture is loaded the open button gives way to it; a failed load brings the button
    // back, as the next test checks.
    EXPECT_FALSE(Part<QToolButton>(ADialog, "Btn_OpenFile")->isVisible());
    ADialog->ButtonOK()->click();
  });
  ShowImportImage(false, bitmap, fileName, ownSize, false, QSizeF(100, 100));
  // The dialog shows the path the user chose, but the caller receives the path of the copy, so
  // later changes to the user's file do not reach the import.
  EXPECT_EQ(fileName, copy);
  EXPECT_EQ(bitmap.size(), QSize(30, 20));
  EXPECT_TRUE(ownSize);
  EXPECT_TRUE(GetAppOption().Worker().IsImportImageComIsOriginSize);
}

TEST_F(ImportImageTest, AnUnreadableOrMissingLocalFileIsReportedAsSuchAndTheCrossComesBack) {
  const QDir folder(test::MakeTempFolder());
  const QString broken = folder.filePath(QStringLiteral("broken.png"));
  test::WriteFileBytes(broken, "not a picture");
  const QString missing = folder.filePath(QStringLiteral("gone.png"));
  // Past the size cap by one byte; sparse, so it costs no disk.
  const QString huge = folder.filePath(QStringLiteral("huge.png"));
  {
    QFile file(huge);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Growing the file by resize sets its length without writing the data, which is enough for a
    // check of the size.
    ASSERT_TRUE(file.resize(kMaxImportImageBytes + 1));
  }
  // Each case gives the file, the way it enters the dialog and the message expected. Both ways
  // have to end in the same message for the same fault.
  struct Case {
    const char* name;
    QString path;
    bool typed;  // typed into the path box and Return, else chosen in the file dialog
    const char* said;
  };
  const Case cases[] = {
      {"not a picture, chosen", broken, false, "Failed to load the image."},
      {"not a picture, typed", broken, true, "Failed to load the image."},
      {"past the size cap, chosen", huge, false, "The image is too large, please reduce its size before using."},
      {"missing, chosen", missing, false, "Can't find the image file, please check if it has been deleted."},
      {"missing, typed", missing, true, "Can't find the image file, please check if it has been deleted."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto dialog = ShownDialog();
    ChooseSource(dialog.get(), 0);
    // The file dialog is answered before the recorder sees it.
    std::optional<test::FileDialogAnswer> answer;
    // Kept in an optional outside the if, so that the answer is still alive when the button is
    // clicked further down.
    if (!c.typed) answer.emplace(c.path);
    test::ModalRecorder alerts;
    if (c.typed) {
      auto* edit = Part<QLineEdit>(dialog.get(), "Edt_Local");
      edit->setFocus();
      QTest::keyClicks(edit, c.path);
      QTest::keyClick(edit, Qt::Key_Return);
    } else {
      QTest::mouseClick(Part<QToolButton>(dialog.get(), "Btn_OpenFile"), Qt::LeftButton);
    }
    // Exactly one message: a fault must not be reported a second time by a later stage, such as
    // decoding after the size was refused.
    ASSERT_EQ(alerts.shown.size(), 1);
    EXPECT_TRUE(alerts.shown[0].contains(QString::fromUtf8(c.said))) << alerts.shown[0].toStdString();
    EXPECT_TRUE(Part<QToolButton>(dialog.get(), "Btn_OpenFile")->isVisible());
    EXPECT_TRUE(dialog->GetImageURL().isEmpty());
    EXPECT_TRUE(dialog->GetImageBitmap().isNull());
  }
}

TEST_F(ImportImageTest, AWebPictureIsSavedInTheTempFolderUnderTheExtensionOfItsAddress) {
  standIn_.SetReply(QStringLiteral("/shots/Pic.PNG"), test::StandInReply::Text(PngBytes(16, 12), "image/png"));
  // Starts as true, the opposite of what the dialog will be set to, so the false found at the end
  // must have been written by the call.
  bool ownSize = true;
  QImage bitmap;
  QString fileName;
  WhenImportDialogShown([&](TFrm_ImportImage* ADialog) {
    ChooseSource(ADialog, 1);
    Part<QCheckBox>(ADialog, "Chk_IsOriginSize")->setChecked(false);
    auto* edit = Part<QLineEdit>(ADialog, "Edt_Web");
    edit->setText(standIn_.BaseURL() + QStringLiteral("/shots/Pic.PNG"));
    QTest::keyClick(edit, Qt::Key_Return);
    // If this wait fails, ASSERT leaves only the step; the helper then rejects the dialog, and the
    // test goes on to fail at the bitmap below.
    ASSERT_TRUE(test::WaitUntil([&] { return !ADialog->IsWebLoading(); }));
    // Enter outside the fields ends the dialog with OK.
    QTest::keyClick(ADialog, Qt::Key_Return);
  });
  ShowImportImage(false, bitmap, fileName, ownSize, false, QSizeF());
  ASSERT_FALSE(bitmap.isNull());
  EXPECT_EQ(QFileInfo(fileName).dir(), QDir(GetTempPath()));
  EXPECT_TRUE(fileName.endsWith(QStringLiteral(".png")));
  // Unlike the local copy, the name is not checked against a hash, only for its length of ten
  // characters and its folder.
  EXPECT_EQ(QFileInfo(fileName).completeBaseName().size(), 10);
  EXPECT_EQ(QImage(fileName).size(), QSize(16, 12));
  EXPECT_FALSE(ownSize);
  EXPECT_FALSE(GetAppOption().Worker().IsImportImageComIsOriginSize);
}

TEST_F(ImportImageTest, ASecondImportWhileOneIsOpenReturnsNothing) {
  const QString source = QDir(test::MakeTempFolder()).filePath(QStringLiteral("a.png"));
  test::WriteFileBytes(source, PngBytes(8, 8));
  bool secondReturned = false;
  // The bitmap and the file name start with contents, so finding them empty afterwards shows that
  // the refused call clears what the caller passed in.
  QImage secondBitmap(1, 1, QImage::Format_ARGB32);
  QString secondFile = QStringLiteral("left over");
  WhenImportDialogShown([&](TFrm_ImportImage* ADialog) {
    bool ownSize = false;
    // Called from inside the first dialog's loop. It has to return at once; if it opened a second
    // dialog instead, it would block here and the flag below would stay unset until that one
    // closed.
    ShowImportImage(false, secondBitmap, secondFile, ownSize, false, QSizeF());
    secondReturned = true;
    ADialog->reject();
  });
  QImage bitmap;
  QString fileName;
  bool ownSize = false;
  ShowImportImage(false, bitmap, fileName, ownSize, false, QSizeF());
  EXPECT_TRUE(secondReturned);
  EXPECT_TRUE(secondBitmap.isNull());
  EXPECT_TRUE(secondFile.isEmpty());
  EXPECT_TRUE(bitmap.isNull());
  EXPECT_TRUE(fileName.isEmpty());
  // Once closed, the dialog opens again.
  bool opened = false;
  WhenImportDialogShown([&](TFrm_ImportImage* ADialog) {
    opened = true;
    ADialog->reject();
  });
  // The mark that a dialog is open must be cleared on closing, by cancelling too, or imports would
  // be refused for the rest of the run.
  ShowImportImage(false, bitmap, fileName, ownSize, false, QSizeF());
  EXPECT_TRUE(opened);
}

TEST_F(ImportImageTest, ClosingTheDialogDuringCellDownloadsCancelsThem) {
  ConfigurePhotoSearch();
  ServePhotos(3, true);
  // Counted before the dialog exists and compared with later, so the test does not depend on other
  // requests that may already be in the group.
  const int before = GetNetworkServiceGroup().Count();
  int downloading = 0;
  WhenImportDialogShown([&](TFrm_ImportImage* ADialog) {
    ChooseSource(ADialog, 2);
    auto* edit = Part<QLineEdit>(ADialog, "Edt_PhotoSearch");
    edit->setText(QStringLiteral("held"));
    QTest::keyClick(edit, Qt::Key_Return);
    // The search has been answered by now, so the three pending replies are the pictures, one for
    // each filled cell.
    ASSERT_TRUE(test::WaitUntil([&] { return standIn_.PendingReplies() == 3; }));
    // Counted while the dialog is still open and checked after it closed, which proves that there
    // were downloads to cancel.
    for (TFeskImageGridItem* item : ADialog->PhotoImageGrid()->Items()) downloading += item->IsDownloading() ? 1 : 0;
    QTest::keyClick(ADialog, Qt::Key_Escape);
  });
  QImage bitmap;
  QString fileName;
  bool ownSize = false;
  ShowImportImage(false, bitmap, fileName, ownSize, false, QSizeF());
  EXPECT_EQ(downloading, 3);
  EXPECT_TRUE(bitmap.isNull());
  EXPECT_TRUE(test::WaitUntil([&] { return GetNetworkServiceGroup().Count() == before; }))
      << "the cells' downloads went with the dialog";
  // The pictures arriving late reach nobody: the held replies are sent at once,
  // to clients that are gone.
  standIn_.ReleaseHeldReplies();
  // Delivers whatever the late replies may have queued, so that a handler still bound to a
  // destroyed cell would run here, inside the test.
  test::DrainPostedEvents();
  EXPECT_EQ(GetNetworkServiceGroup().Count(), before);
}

TEST_F(ImportImageTest, TheRegisteredDialogIsTheComponentsImportService) {
  // The addresses are compared to see which service is installed: registering puts another one in
  // place, and unregistering has to bring back this very object.
  IImageImportDialog* before = &ImageImportDialog();
  RegisterImportImageDialog();
  IImageImportDialog* registered = &ImageImportDialog();
  EXPECT_NE(registered, before);
  WhenImportDialogShown([](TFrm_ImportImage* ADialog) {
    EXPECT_TRUE(Part<QCheckBox>(ADialog, "Chk_IsCompress")->isVisible()) << "a mobile project offers compressing";
    ADialog->reject();
  });
  TImportImageAnswer answer;
  // False means that the user cancelled, since the step rejects the dialog.
  EXPECT_FALSE(registered->ShowImportImage(QSizeF(375, 667), true, true, answer));
  // The registration is global, so it is taken back here and does not stay in place for tests that
  // run later in the same process.
  UnRegisterImportImageDialog();
  EXPECT_EQ(&ImageImportDialog(), before);
}

}  // namespace
}  // namespace tavlo
