/*
 * Checks the keyword text, the zoomer that shows it beside a picture, and the blinking review icon
 * with its badge. Drawing is judged by rendering to an image and looking for dark pixels in given
 * rows. Blinking is stepped by calling Tick() directly, so no test waits for the interval.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "foundation/errors.h"
#include "support/test_environment.h"
#include "toolkit/icon_zoomer.h"

using namespace tavlo;

namespace {
// Rows of the picture that hold any dark pixel.
bool HasInk(const QImage& image, int top, int bottom) {
  // The bottom row is exclusive and clipped to the image. A pixel counts only if it is both more
  // than half opaque and darker than middle grey, so a transparent or light background is not ink.
  for (int y = top; y < bottom && y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (qAlpha(image.pixel(x, y)) > 128 && qGray(image.pixel(x, y)) < 128) return true;
    }
  }
  return false;
}
}  // namespace

TEST(IconZoomer, DrawsAtMostFiveKeywordsOnePerLine) {
  TIconZoomerText text;
  text.resize(144, 100);
  text.SetText(QStringLiteral("home,house,building,roof,door,window"));
  EXPECT_EQ(text.DrawnLines().size(), 5);
  const QImage shot = text.MakeScreenshotWithNotScenceScale();
  ASSERT_EQ(shot.size(), QSize(144, 100));
  EXPECT_TRUE(HasInk(shot, 56, 70));   // the fifth keyword
  EXPECT_FALSE(HasInk(shot, 70, 100));  // no sixth
  shot.save(test::OutputFolder() + QStringLiteral("/icon_zoomer_text.png"));
}

TEST(IconZoomer, SourceDataWithoutPictureKeepsThePreviousOne) {
  TIconZoomer zoomer;
  QImage icon(32, 32, QImage::Format_ARGB32);
  icon.fill(Qt::blue);
  zoomer.SetSourceData(icon, QStringLiteral("a,b"));
  EXPECT_EQ(zoomer.size(), QSize(164, 164));
  EXPECT_EQ(zoomer.Image()->size(), QSize(60, 60));
  icon.fill(Qt::red);  // the zoomer holds its own copy
  EXPECT_EQ(zoomer.SourceBmp().pixelColor(0, 0), QColor(Qt::blue));
  // A null picture makes the whole call void: the new name is dropped as well, from the source
  // name and from the displayed text.
  zoomer.SetSourceData(QImage(), QStringLiteral("other"));
  EXPECT_EQ(zoomer.SourceName(), QStringLiteral("a,b"));
  EXPECT_EQ(zoomer.DisplayText()->Text(), QStringLiteral("a,b"));
}

TEST(ReviewMessageIcon, BlinksUntilStoppedAndKeepsItsFirstBadge) {
  TFeskReviewMessageIcon icon;
  icon.resize(32, 32);
  QPixmap picture(16, 16);
  picture.fill(Qt::green);
  icon.SetIconBmp(picture);
  EXPECT_FALSE(icon.Bitmap().isNull());
  EXPECT_EQ(icon.Interval(), 600u);
  icon.SetPlayMode(TPlayMode::PmReview);
  icon.Play();
  EXPECT_TRUE(icon.IsPlay());
  icon.Tick();
  EXPECT_TRUE(icon.Bitmap().isNull());  // hidden phase
  // Stopping in the hidden phase must bring the picture back, or the icon would stay blank.
  icon.Stop();
  EXPECT_FALSE(icon.Bitmap().isNull());
  EXPECT_FALSE(icon.IsPlay());
  EXPECT_EQ(icon.PlayMode(), TPlayMode::PmNone);

  icon.DisplayVipIcon(true, 0);
  ASSERT_NE(icon.VipImage(), nullptr);
  EXPECT_EQ(icon.VipImage()->objectName(), QStringLiteral("crown_s"));
  // While a badge is up, asking for another kind changes nothing; it has to be switched off first.
  icon.DisplayVipIcon(true, 2);
  EXPECT_EQ(icon.VipImage()->objectName(), QStringLiteral("crown_s"));
  icon.DisplayVipIcon(false, 0);
  EXPECT_EQ(icon.VipImage(), nullptr);
  try {
    icon.DisplayVipIcon(true, 4);
    ADD_FAILURE() << "unknown badge kind accepted";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("UnKnown Error."));
  }
}
