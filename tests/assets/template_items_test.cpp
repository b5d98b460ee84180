// The template list item (thumbnail, title, progress) with the real template
// manager against the loopback stand-in, and the platform tiles under real
// mouse events.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QTest>
#include <memory>

#include "assets/templates/platform_item.h"
#include "assets/templates/template_list_item.h"
#include "assets/templates/template_manager.h"
#include "foundation/app_folders.h"
#include "foundation/errors.h"
#include "foundation/http_call.h"
#include "foundation/language_manager.h"
#include "foundation/service_settings.h"
#include "foundation/url_helper.h"
#include "platform/resource_manager.h"
#include "support/service_stand_in.h"
#include "support/test_environment.h"

namespace tavlo {
namespace {

using test::StandInReply;

// Draws a single-colour picture and encodes it in memory. PNG is lossless, so a test can compare a
// pixel with exactly (255, 0, 0) after the bytes have passed through HTTP or a file.
QByteArray RedPng(int AWidth, int AHeight) {
  QImage image(AWidth, AHeight, QImage::Format_ARGB32);
  image.fill(QColor(255, 0, 0));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// A pixmap's cacheKey identifies its shared data, so equal keys mean the label shows the very
// picture the resource manager hands out, not one that merely looks alike.
qint64 PictureKey(const char* AName) {
  InitTemplatePictures();
  return platform::ResourceManager().GetPicRes(QString::fromLatin1(AName)).cacheKey();
}

// Gives each test a loopback service, a temporary data folder and a template manager installed as
// the global one. The manager belongs to the fixture; SetTemplateManager only receives its raw
// pointer.
class TemplateItemsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.IsListening());
    oldData_ = qgetenv("XDG_DATA_HOME");
    // Redirected before the manager is constructed, so thumbnails and other local data go to a
    // temporary folder instead of the user's own.
    qputenv("XDG_DATA_HOME", test::MakeTempFolder(QStringLiteral("tit")).toUtf8());
    GetServiceSettings() = TServiceSettings::Defaults();
    GetServiceSettings().ApiBase = server_.ApiBase();
    ASSERT_TRUE(GetLanguageManager().LoadDefaultLanguage());
    // Has to follow the change of ApiBase, or the helper would go on using addresses built from
    // the earlier base. TearDown repeats the same pair for the defaults.
    TURLHelper::RefreshURLs();
    manager_ = std::make_unique<TTemplateManager>();
    SetTemplateManager(manager_.get());
  }
  // Requests are given time to finish while the manager still exists, and the global pointer is
  // cleared before the manager is freed, so it does not dangle in between.
  void TearDown() override {
    test::WaitUntil([] { return GetNetworkServiceGroup().Count() == 0; });
    SetTemplateManager(nullptr);
    manager_.reset();
    GetServiceSettings() = TServiceSettings::Defaults();
    TURLHelper::RefreshURLs();
    qputenv("XDG_DATA_HOME", oldData_);
  }

  // Finds the label by its object name; renaming that child in the item would make this return
  // null.
  static QLabel* ImageOf(TTemplateListItem& AItem) { return AItem.findChild<QLabel*>(QStringLiteral("image")); }

  test::ServiceStandIn server_;
  QByteArray oldData_;
  std::unique_ptr<TTemplateManager> manager_;
};

TEST_F(TemplateItemsTest, AnItemShowsItsThumbnailAndAsksForItAtMostOnce) {
  server_.SetReply(QStringLiteral("/thumbs/t1.png"), StandInReply::Text(RedPng(40, 30), "image/png"));
  server_.SetReply(QStringLiteral("/thumbs/gone.png"), StandInReply::Text("no", "text/plain", 404));
  enum class Shown { Generic, Empty, Red };
  struct Case {
    const char* name;
    const char* thumbURL;  // path on the stand-in; "" for none
    // Wins over an address: the "blank start" case has a thumbnail URL and still expects the empty
    // picture and no request.
    bool empty;
    bool onDisk;  // the thumbnail was downloaded before
    Shown shown;
    // Counted at the end of the case, after the style has been applied a second time, so 1 means
    // asked once and not again.
    int requests;
  };
  const Case cases[] = {
      {"no address", "", false, false, Shown::Generic, 0},
      {"blank start", "/thumbs/t1.png", true, false, Shown::Empty, 0},
      {"already downloaded", "/thumbs/t1.png", false, true, Shown::Red, 0},
      {"downloaded now", "/thumbs/t1.png", false, false, Shown::Red, 1},
      {"address fails", "/thumbs/gone.png", false, false, Shown::Generic, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server_.ClearRequests();
    auto owned = std::make_unique<TProjectTemplate>();
    owned->ID = QStringLiteral("t1");
    owned->Title = QStringLiteral("Shop");
    owned->IsEmpty = c.empty;
    if (*c.thumbURL != 0) owned->ThumbURL = server_.BaseURL() + QString::fromLatin1(c.thumbURL);
    // The cases share one ID and title, so the file from "already downloaded" would otherwise
    // still be there for "downloaded now", which expects a request.
    QFile::remove(owned->LocalThumbPath());
    if (c.onDisk) {
      // The file is closed at the end of this block, so the complete picture is on disk before the
      // item is created.
      QFile file(owned->LocalThumbPath());
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(RedPng(40, 30));
    }
    // Ownership moves into the item below; this pointer stays usable because the item lives until
    // the end of the loop body.
    TProjectTemplate* shownTemplate = owned.get();
    TTemplateListItem item;
    item.SetTemplate(std::move(owned));
    // True here because the template was passed as a unique_ptr; the next test passes a plain
    // pointer and expects false.
    EXPECT_TRUE(item.IsFreeTemplate());
    EXPECT_EQ(item.Template(), shownTemplate);
    item.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&item));
    EXPECT_EQ(item.findChild<QLabel*>(QStringLiteral("text"))->text(), QStringLiteral("Shop"));
    // Waiting for the request and then for the network group to empty lets the reply, good or 404,
    // be handled before the picture is checked. Cases without a request rely on the count further
    // down.
    if (c.requests > 0) {
      ASSERT_TRUE(server_.WaitForRequests(c.requests));
      test::WaitUntil([] { return GetNetworkServiceGroup().Count() == 0; });
    }
    // The style applied again shows the title anew and asks for nothing more.
    shownTemplate->Title = QStringLiteral("Shop 2");
    item.setStyleSheet(QStringLiteral("QLabel { color: #333333; }"));
    QCoreApplication::processEvents();
    EXPECT_EQ(item.findChild<QLabel*>(QStringLiteral("text"))->text(), QStringLiteral("Shop 2"));
    EXPECT_EQ(server_.Requests().size(), c.requests);
    const QPixmap shown = ImageOf(item)->pixmap();
    ASSERT_FALSE(shown.isNull());
    switch (c.shown) {
      case Shown::Generic:
        EXPECT_EQ(shown.cacheKey(), PictureKey("Resource_images_template_image"));
        break;
      case Shown::Empty:
        EXPECT_EQ(shown.cacheKey(), PictureKey("Resource_images_template_empty"));
        break;
      case Shown::Red:
        // Polled, because the label may get its picture slightly after the network group has
        // emptied. Pixel (5, 5) lies well inside the 40 by 30 source.
        EXPECT_TRUE(test::WaitUntil([&] { return ImageOf(item)->pixmap().toImage().pixelColor(5, 5) == QColor(255, 0, 0); }));
        break;
    }
  }
}

// Destroys an item while its thumbnail request is still open. The template is a local passed by
// pointer, so the item must neither free it nor be reached by the late reply.
TEST_F(TemplateItemsTest, ProgressShowsAndAnItemGoneBeforeItsThumbnailArrivesIsNotCalled) {
  StandInReply held = StandInReply::Text(RedPng(10, 10), "image/png");
  held.held = true;
  server_.SetReply(QStringLiteral("/thumbs/late.png"), held);
  auto item = std::make_unique<TTemplateListItem>();
  TPageTemplate page;
  page.ID = QStringLiteral("p1");
  page.Title = QStringLiteral("Login");
  page.ThumbURL = server_.BaseURL() + QStringLiteral("/thumbs/late.png");
  item->SetTemplate(&page);
  EXPECT_FALSE(item->IsFreeTemplate());
  auto* progress = item->findChild<QProgressBar*>(QStringLiteral("progress"));
  item->show();
  ASSERT_TRUE(server_.WaitForRequests(1));
  EXPECT_TRUE(item->IsRequest());
  // isHidden looks at the widget's own hidden state, so the answer does not depend on whether the
  // parent window is on screen.
  EXPECT_TRUE(progress->isHidden());
  item->SetProcess(40);
  EXPECT_FALSE(progress->isHidden());
  EXPECT_EQ(progress->value(), 40);
  // Must come before the release; the other way round, the reply could reach a living item and the
  // test would prove nothing.
  item.reset();
  server_.ReleaseHeldReplies();
  EXPECT_TRUE(test::WaitUntil([] { return GetNetworkServiceGroup().Count() == 0; }));
  // The thumbnail was not written for nobody, and the template the item did not own lives on.
  EXPECT_FALSE(QFile::exists(page.LocalThumbPath()));
  EXPECT_EQ(page.Title, QStringLiteral("Login"));
}

// The group is declared after the content widget and so is destroyed first, while the widget that
// parents its tiles still exists.
class PlatformItemsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    content_.resize(300, 140);
    group_.SetContent(&content_);
    group_.OnSelectedChange = [this](TPlatformItemGroup* ASender, int ANew, int AOld) {
      EXPECT_EQ(ASender, &group_);
      // Stored as new index, then old: {1, 0} means tile 1 was selected after tile 0.
      changes_.append({ANew, AOld});
    };
  }

  QWidget content_;
  TPlatformItemGroup group_;
  QList<QPair<int, int>> changes_;
};

TEST_F(PlatformItemsTest, TilesArePlacedByColumnAndRowAndLaidOutInOneRow) {
  // Without a content widget there is no parent to place a tile in, so AddItem throws.
  TPlatformItemGroup noContent;
  try {
    noContent.AddItem(new QLabel, QStringLiteral("Web"), 0, 0);
    ADD_FAILURE() << "no error without a content rectangle";
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message(), QStringLiteral("Miss Layout!"));
  }
  auto* picture = new QLabel;
  // The last two arguments are a column and a row, not pixels. AddItem sets a complete geometry by
  // itself, before RefreshContent is called.
  TPlatformItem* tile = group_.AddItem(picture, QStringLiteral("Tablet"), 2, 1);
  EXPECT_EQ(tile->geometry(), QRect(258, 160, 104, 120));
  EXPECT_EQ(tile->parentWidget(), &content_);
  EXPECT_EQ(tile->Title(), QStringLiteral("Tablet"));
  EXPECT_EQ(tile->Image(), picture);
  // The picture becomes a descendant of the tile, so Qt deletes it along with the tile.
  EXPECT_TRUE(tile->isAncestorOf(picture));

  struct Case {
    int contentWidth;
    int tiles;
    int itemWidth;
    QList<int> lefts;
  };
  // 2.5 rounds to 2 (halves to even); 33.3 + 33.3 starts from the rounded 33.
  const Case cases[] = {{300, 3, 80, {0, 100, 200}}, {5, 2, 1, {0, 2}}, {100, 3, 20, {0, 33, 66}}};
  // The step between tiles is the content width divided by their number, whatever the item width.
  // With 300 and 3 tiles it is 100, so tiles 80 wide start at 0, 100 and 200 with 20 free after
  // each. The height follows the content.
  for (const Case& c : cases) {
    QWidget row;
    row.resize(c.contentWidth, 140);
    TPlatformItemGroup tiles;
    tiles.SetContent(&row);
    for (int i = 0; i < c.tiles; ++i) tiles.AddItem(new QLabel, QString::number(i), i, 0);
    tiles.RefreshContent(c.itemWidth);
    QList<int> lefts;
    for (int i = 0; i < c.tiles; ++i) {
      lefts << tiles.Item(i)->x();
      EXPECT_EQ(tiles.Item(i)->size(), QSize(c.itemWidth, 140)) << c.contentWidth;
    }
    EXPECT_EQ(lefts, c.lefts) << c.contentWidth;
  }
}

TEST_F(PlatformItemsTest, AReleaseSelectsAndTheMouseOverATileColoursIt) {
  for (int i = 0; i < 3; ++i) group_.AddItem(new QLabel, QString::number(i), i, 0);
  group_.RefreshContent(80);
  content_.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&content_));
  // Tile 0 is selected without a click, and silently: the list checked after the first click holds
  // only that click's change.
  EXPECT_EQ(group_.SelectedIndex(), 0);

  // (40, 70) is the middle of a tile, which is 80 by 140 after the layout.
  QTest::mouseClick(group_.Item(1), Qt::LeftButton, Qt::NoModifier, QPoint(40, 70));
  EXPECT_EQ(changes_, (QList<QPair<int, int>>{{1, 0}}));
  EXPECT_EQ(group_.GetFeskPlatform(), TFeskPlatform::MtPad);
  QList<TAlphaColor> fills;
  for (int i = 0; i < 3; ++i) fills << group_.Item(i)->Fill();
  // Tile 0 gave up its colour when the selection moved on; 0 stands for no fill.
  EXPECT_EQ(fills, (QList<TAlphaColor>{0, TPlatformItem::kSelectedFill, 0}));
  // A widget has keyboard focus only in an active window, and some platforms don't activate a
  // test's window, so focus is required only when it is active.
  EXPECT_TRUE(group_.Item(1)->hasFocus() || !content_.isActiveWindow());

  // A right button selects nothing; the same tile again still tells.
  QTest::mouseClick(group_.Item(2), Qt::RightButton, Qt::NoModifier, QPoint(40, 70));
  QTest::mouseClick(group_.Item(1), Qt::LeftButton, Qt::NoModifier, QPoint(40, 70));
  EXPECT_EQ(changes_, (QList<QPair<int, int>>{{1, 0}, {1, 1}}));

  // Hovering: an unselected tile lights up and goes back; the selected one keeps its colour.
  QTest::mouseMove(group_.Item(2), QPoint(40, 70));
  // Enter and leave events arrive through the event loop, so the colour is polled rather than read
  // at once.
  EXPECT_TRUE(test::WaitUntil([&] { return group_.Item(2)->Fill() == TPlatformItem::kHoverFill; }));
  QTest::mouseMove(group_.Item(1), QPoint(40, 70));
  EXPECT_TRUE(test::WaitUntil([&] { return group_.Item(2)->Fill() == 0; }));
  EXPECT_EQ(group_.Item(1)->Fill(), TPlatformItem::kSelectedFill);
  QTest::mouseMove(group_.Item(0), QPoint(40, 70));
  EXPECT_TRUE(test::WaitUntil([&] { return group_.Item(0)->Fill() == TPlatformItem::kHoverFill; }));
  EXPECT_EQ(group_.Item(1)->Fill(), TPlatformItem::kSelectedFill);

  // -1 clears the selection. The change is reported like any other, and with no tile selected
  // there is no platform to return, so the getter throws.
  group_.SetSelectedIndex(-1);
  EXPECT_EQ(changes_.last(), (QPair<int, int>{-1, 1}));
  try {
    group_.GetFeskPlatform();
    ADD_FAILURE() << "no error without a selection";
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message(), QStringLiteral("SelectedIndex Error"));
  }
  QPointer<TPlatformItem> tile = group_.Item(0);
  {
    TPlatformItemGroup gone;
    gone.SetContent(&content_);
    // content_ outlives this inner group, so if the QPointer is null afterwards, the group deleted
    // the tile, not the parent widget.
    tile = gone.AddItem(new QLabel, QString(), 0, 0);
  }
  EXPECT_TRUE(tile.isNull()) << "the group frees its tiles";
}

}  // namespace
}  // namespace tavlo
