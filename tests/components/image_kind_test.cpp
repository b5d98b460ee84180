/*
 * Checks an image component from its geometry to its stored XML. Two tests call ImageFitPieces
 * with bare sizes and compare source and destination rectangles. The others run on a fixture that
 * can save half red, half blue PNG files in a temporary folder, so a pixel's colour tells which
 * part of the picture was drawn. The last test loads a page of mixed components, writes it, loads
 * that text into a second group and expects equal output.
 */
#include "components/basic/image_kind.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QTemporaryDir>
#include <sstream>

#include "core/image_cache.h"
#include "core/range.h"
#include "core/undo_manager.h"
#include "shape_picture_test_support.h"
#include "foundation/app_folders.h"
#include "components/basic/svg_kind.h"
#include "components/basic/timer_kind.h"
#include "support/fake_image_import_dialog.h"
#include "support/test_environment.h"

namespace tavlo::test {
namespace {

class ImageKind : public ShapePictureKindsTest {
 protected:
  TFeskImage* MakeImage() { return Create<TFeskImage>(QStringLiteral("Image")); }
  // A picture whose left half is red and right half blue.
  QString WritePicture(const QString& name, QSize size) {
    QImage picture(size, QImage::Format_ARGB32);
    picture.fill(0xFFFF0000u);
    // The right part takes width minus half, so an odd width leaves no gap: 5 pixels give 2 red
    // and 3 blue. The unnamed painter ends with this statement, before the picture is saved.
    QPainter(&picture).fillRect(QRect(size.width() / 2, 0, size.width() - size.width() / 2, size.height()),
                                QColor(0xFF0000FFu));
    const QString path = dir.filePath(name);
    EXPECT_TRUE(picture.save(path));
    return path;
  }
  // Each test gets its own folder, which is removed together with the fixture.
  QTemporaryDir dir;
};

TEST(ImageFitPieces, PlacesAWidePictureInASquareFrame) {
  const QSizeF picture(200, 100), frame(100, 100);
  struct Case {
    TImageFitMode mode;
    QRectF source, dest;
  };
  // Fit scales by the smaller ratio, 100 / 200 = 0.5, giving 100 x 50 with (100 - 50) / 2 = 25
  // left above. Fill scales by the larger ratio, 1, so 100 of the 200 columns stay, from (200 -
  // 100) / 2 = 50. Center keeps the picture's own size and so matches Fill here. Tile starts at
  // the top left and cuts the source to the frame.
  const Case cases[] = {
      {TImageFitMode::fmFit, {0, 0, 200, 100}, {0, 25, 100, 50}},
      {TImageFitMode::fmFill, {50, 0, 100, 100}, {0, 0, 100, 100}},
      {TImageFitMode::fmStretch, {0, 0, 200, 100}, {0, 0, 100, 100}},
      {TImageFitMode::fmCenter, {50, 0, 100, 100}, {0, 0, 100, 100}},
      {TImageFitMode::fmTile, {0, 0, 100, 100}, {0, 0, 100, 100}},
  };
  for (const Case& c : cases) {
    const auto pieces = ImageFitPieces(picture, frame, c.mode);
    ASSERT_EQ(pieces.size(), 1u) << EnumToName(c.mode).toStdString();
    EXPECT_EQ(pieces[0].Source, c.source) << EnumToName(c.mode).toStdString();
    EXPECT_EQ(pieces[0].Dest, c.dest) << EnumToName(c.mode).toStdString();
  }
}

TEST(ImageFitPieces, TilesRowByRowAndStopsOnEmptyPictures) {
  // 100 / 40 rounds up to 3 tiles each way, 9 in all. The index runs along a row first, so tile 3
  // opens the second row and tile 8 is the last corner.
  const auto tiles = ImageFitPieces(QSizeF(40, 40), QSizeF(100, 100), TImageFitMode::fmTile);
  ASSERT_EQ(tiles.size(), 9u);
  EXPECT_EQ(tiles[0].Dest, QRectF(0, 0, 40, 40));
  EXPECT_EQ(tiles[2].Dest, QRectF(80, 0, 40, 40));  // cut at the frame's edge when drawn
  EXPECT_EQ(tiles[3].Dest, QRectF(0, 40, 40, 40));
  EXPECT_EQ(tiles[8].Dest, QRectF(80, 80, 40, 40));
  // A zero side gives no pieces, whether it belongs to the picture or to the frame. With a tile
  // width of 0, stepping across the frame would never end.
  EXPECT_TRUE(ImageFitPieces(QSizeF(0, 40), QSizeF(100, 100), TImageFitMode::fmTile).empty());
  EXPECT_TRUE(ImageFitPieces(QSizeF(40, 40), QSizeF(100, 0), TImageFitMode::fmTile).empty());
}

TEST_F(ImageKind, DrawingBitmapFollowsTheFitMode) {
  auto* image = MakeImage();
  image->SetSize(QSizeF(100, 100));
  image->SetURL(WritePicture(QStringLiteral("wide.png"), QSize(200, 100)));
  ASSERT_TRUE(image->IsLoadImage());
  image->SetFitMode(TImageFitMode::fmFit);
  const QImage fit = image->DrawingBmp();
  ASSERT_EQ(fit.size(), QSize(100, 100));
  EXPECT_EQ(qAlpha(fit.pixel(50, 10)), 0);  // above the centred band
  EXPECT_EQ(fit.pixel(10, 50), 0xFFFF0000u);
  EXPECT_EQ(fit.pixel(90, 50), 0xFF0000FFu);
  image->SetFitMode(TImageFitMode::fmTile);
  EXPECT_EQ(image->DrawingBmp().pixel(90, 50), 0xFFFF0000u);  // the picture's top-left part only
  image->SetFlipHorizontal(true);
  // The flip applies to the whole picture before the tile is cut: column 10 comes from column 199
  // - 10 = 189, which is blue. Mirroring the finished 100 x 100 result would have left it red.
  EXPECT_EQ(image->DrawingBmp().pixel(10, 50), 0xFF0000FFu);

  // A clip shape passes the picture through the outline.
  TShapeTypeEnum ellipse;
  ellipse.ShapeType = TShapeType::SbEllipse;
  image->SetShapeTypeEnum(&ellipse);
  // This corner pixel lies about 68 from the centre, outside the circle of radius 50 that the
  // outline makes in a square of 100.
  EXPECT_EQ(qAlpha(image->DrawingBmp().pixel(2, 2)), 0);
  EXPECT_EQ(qAlpha(image->DrawingBmp().pixel(50, 50)), 255);
  const QImage painted = PaintAlone(*image, QStringLiteral("image_ellipse_tile.png"));
  EXPECT_EQ(painted.pixel(2, 2), 0xFFFFFFFFu);
}

TEST_F(ImageKind, QuarterTurnSwapsTheSizeAboutTheCentre) {
  auto* image = MakeImage();
  image->UpdatePropsEnabled();  // the panel's first enabling
  image->SetPosition(QPointF(0, 0));
  image->SetSize(QSizeF(150, 100));
  worker.availableArea = QRectF(-1000, -1000, 3000, 3000);
  worker.calls.clear();
  // The centre (75, 50) stays put while the sides swap: the new left is 75 - 50 = 25 and the new
  // top 50 - 75 = -25.
  image->SetRotationAngle(TRotationAngle::TdNinety);
  EXPECT_EQ(image->Size(), QSizeF(100, 150));
  EXPECT_EQ(image->Position(), QPointF(25, -25));
  EXPECT_TRUE(worker.calls.contains(QStringLiteral("VerifyComPos:25,-25,100,150")));
  image->SetRotationAngle(TRotationAngle::TdTwoHundredSeventy);  // two steps
  // From 90 to 270 the sides swap twice, which cancels out, so the box stays as it was.
  EXPECT_EQ(image->Size(), QSizeF(100, 150));
  EXPECT_EQ(image->Position(), QPointF(25, -25));
}

TEST_F(ImageKind, MissingFileEmptiesTheURLAndRoundTripDropsTheBorder) {
  auto* image = MakeImage();
  image->SetURL(dir.filePath(QStringLiteral("missing.png")));
  EXPECT_TRUE(image->URL().isEmpty());
  EXPECT_FALSE(image->IsLoadImage());
  const pugi::xml_node plain = image->GetXmlNode();
  for (const char* name : {"rotationAngle", "clipShapeType", "radius", "radiusIsPercent", "URL", "flipHorizontal",
                           "flipVertical", "fitMode", "showText", "borderVisible"}) {
    EXPECT_FALSE(plain.child(name)) << name;
  }

  image->SetURL(WritePicture(QStringLiteral("p.png"), QSize(20, 10)));
  image->SetFitMode(TImageFitMode::fmCenter);
  image->SetFlipVertical(true);
  image->SetShowText(false);
  TShapeTypeEnum star;
  star.ShapeType = TShapeType::SbStar;
  image->SetShapeTypeEnum(&star);
  pugi::xml_node node = image->GetXmlNode();
  EXPECT_STREQ(node.child_value("clipShapeType"), "SbStar");
  EXPECT_STREQ(node.child_value("fitMode"), "fmCenter");
  // The border element is put in by hand; reading it must not turn the border on.
  node.append_child("borderVisible").text().set("True");

  auto* copy = MakeImage();
  copy->ComXMLToProperty(node);
  EXPECT_FALSE(copy->BorderVisible());
  EXPECT_EQ(copy->URL(), image->URL());
  EXPECT_EQ(copy->ShapeType(), TShapeType::SbStar);
  EXPECT_TRUE(copy->FlipVertical());
  copy->ResetID(image->ID());
  EXPECT_EQ(Written(*copy), Written(*image));

  // An unknown fit mode reads as the first value.
  node.child("fitMode").text().set("fmWhatever");
  copy->ComXMLToProperty(node);
  // The copy held fmCenter until now, so this shows that an unknown name resets the mode instead
  // of keeping the old one.
  EXPECT_EQ(copy->FitMode(), TImageFitMode::fmFit);
}

TEST_F(ImageKind, AssistActionsDependOnPictureAndRepeater) {
  using K = TFeskComAssistActionKind;
  auto* image = MakeImage();
  EXPECT_EQ(image->GetKinds(), (TFeskComAssistActionKinds{K::asImg}));
  image->SetURL(WritePicture(QStringLiteral("q.png"), QSize(10, 10)));
  EXPECT_EQ(image->GetKinds(),
            (TFeskComAssistActionKinds{K::asCrop, K::asBreak, K::asImg, K::asRotation, K::asHFlip, K::asVFlip}));
  image->SetRepeatID(QStringLiteral("R-1"));
  EXPECT_EQ(image->GetKinds(), (TFeskComAssistActionKinds{K::asImg, K::asRotation, K::asHFlip, K::asVFlip}));
  // No value is passed: the action works from the current state, here from unflipped to flipped
  // and below from 0 to 90 degrees.
  image->SetValue(K::asHFlip, QVariant());
  EXPECT_TRUE(image->FlipHorizontal());
  image->SetValue(K::asRotation, QVariant());
  EXPECT_EQ(image->RotationAngle(), TRotationAngle::TdNinety);
}

TEST_F(ImageKind, AssistTurnsAndFlipsAreOneUndoStepEach) {
  using K = TFeskComAssistActionKind;
  TUndoManager undo(&worker);
  undo.SetPageID(QStringLiteral("PAGE-1"));
  // The worker keeps a pointer to this local manager, so it must be cleared before the test
  // returns.
  worker.undoManager = &undo;
  auto* image = MakeImage();
  image->SetURL(WritePicture(QStringLiteral("t.png"), QSize(10, 10)));
  image->SetBounds(QRectF(0, 0, 150, 100));
  for (K kind : {K::asRotation, K::asHFlip, K::asVFlip}) image->SetValue(kind, QVariant());
  EXPECT_EQ(undo.CurrentPage()->Count(), 3);
  EXPECT_EQ(worker.CountOf(QStringLiteral("updateAssistToolbar")), 1);
  EXPECT_EQ(image->Size(), QSizeF(100, 150));

  // Steps come off in reverse order: vertical flip, horizontal flip, then the turn. The turn's
  // angle and swapped size are one step, so a single Undo restores both.
  undo.Undo();
  EXPECT_FALSE(image->FlipVertical());
  undo.Undo();
  EXPECT_FALSE(image->FlipHorizontal());
  undo.Undo();
  EXPECT_EQ(image->RotationAngle(), TRotationAngle::TdZero);
  EXPECT_EQ(image->Size(), QSizeF(150, 100));
  worker.undoManager = nullptr;
}

TEST_F(ImageKind, LoadImageCopiesTheChosenPictureAndMayTakeItsSize) {
  // The dialog is not passed to the image, yet LoadImage shows it, so it must exist before the
  // first call and outlive the second.
  FakeImageImportDialog dialog;
  dialog.answer.Bitmap = QImage(QSize(30, 20), QImage::Format_ARGB32);
  dialog.answer.Bitmap.fill(Qt::green);
  dialog.answer.FileName = QStringLiteral("/somewhere/pic.png");
  dialog.answer.UseOwnSize = true;
  auto* image = MakeImage();
  image->LoadImage();
  EXPECT_EQ(dialog.shown, 1);
  EXPECT_FALSE(dialog.isMobileProject);
  // The URL leads to a copy under the temp path, not to the chosen file name; the pixels come from
  // the answer's Bitmap.
  EXPECT_TRUE(image->URL().startsWith(GetTempPath()));
  EXPECT_TRUE(image->URL().endsWith(QStringLiteral(".png")));
  EXPECT_EQ(image->Size(), QSizeF(30, 20));

  dialog.chooses = false;
  const QString url = image->URL();
  image->LoadImage();
  EXPECT_EQ(image->URL(), url);
}

TEST_F(ImageKind, PlaceholderShowsTheCaptionBox) {
  auto* image = MakeImage();
  image->SetCaption(QStringLiteral("Photograph"));
  image->SetColor(0xFF00FF00u);
  const QImage painted = PaintAlone(*image, QStringLiteral("image_placeholder.png"));
  EXPECT_EQ(painted.pixel(75, 20), 0xFF00FF00u);  // the fill between the diagonals
  // The white caption box in the middle, with dark text in it.
  int white = 0, dark = 0;
  // Row 75 runs through the box. The limits below are loose because the letters depend on the
  // font.
  for (int x = 40; x < 110; ++x) {
    const QRgb p = painted.pixel(x, 75);
    white += p == 0xFFFFFFFFu ? 1 : 0;
    // qGray gives the green fill 255 * 16 / 32 = 127, above 100, so the fill is not mistaken for
    // text.
    dark += qGray(p) < 100 ? 1 : 0;
  }
  EXPECT_GT(white, 5);
  EXPECT_GT(dark, 0);
  image->SetShowText(false);
  const QImage bare = PaintAlone(*image, QStringLiteral("image_placeholder_no_text.png"));
  EXPECT_EQ(bare.pixel(55, 75), 0xFF00FF00u);
}

}  // namespace
}  // namespace tavlo::test

namespace tavlo::test {
namespace {

// Every component of the group written as one sheet.
QString WriteSheet(TFeskGroup* group) {
  std::ostringstream out;
  out << "<controls>";
  for (TFeskComponent* com : group->Items()) com->GetXmlNode().print(out, "", pugi::format_raw);
  out << "</controls>";
  return QString::fromStdString(out.str());
}

TEST_F(ImageKind, HandWrittenPageLoadsAndWritesBackEqualAfterOneNormalisingWrite) {
  const QString page = QString::fromUtf8(ReadFileBytes(FixturePath(QStringLiteral("components/shape_picture_page.xml"))));
  ASSERT_FALSE(page.isEmpty());
  TFeskGroup* first = AddGroup(root);
  TFeskComList loaded;
  first->CreateComItemsByXMLStr(page, &loaded, QPointF(), TCreateComFromXMLZOrderMode::zmForceEqual, false);
  ASSERT_EQ(loaded.size(), 6);
  auto* star = qobject_cast<TFeskShape*>(loaded[0]);
  ASSERT_NE(star, nullptr);
  EXPECT_EQ(star->ShapeType(), TShapeType::SbStar);
  EXPECT_EQ(star->MultilineText(), QStringLiteral("Buy now!"));
  EXPECT_EQ(star->Thickness()->Value, 3);
  auto* open = qobject_cast<TFeskShape*>(loaded[1]);
  ASSERT_NE(open, nullptr);
  EXPECT_FALSE(open->BorderMode().Contains(TShapeBorderMode::bmTop));
  EXPECT_EQ(open->GetRadius()->Value, 12);
  auto* circle = qobject_cast<TFeskCircle*>(loaded[2]);
  ASSERT_NE(circle, nullptr);
  EXPECT_EQ(circle->ShapeType(), TShapeType::SbEllipse);
  auto* image = qobject_cast<TFeskImage*>(loaded[3]);
  ASSERT_NE(image, nullptr);
  EXPECT_FALSE(image->BorderVisible());
  EXPECT_TRUE(image->URL().isEmpty());  // the picture is missing
  EXPECT_EQ(image->FitMode(), TImageFitMode::fmFill);
  EXPECT_EQ(image->ShapeType(), TShapeType::SbEllipse);
  ASSERT_NE(qobject_cast<TFeskSvg*>(loaded[4]), nullptr);
  auto* timer = qobject_cast<TFeskTimer*>(loaded[5]);
  ASSERT_NE(timer, nullptr);
  EXPECT_EQ(timer->Interval()->Value, 2500);

  const QString written = WriteSheet(first);
  TFeskGroup* second = AddGroup(root);
  second->CreateComItemsByXMLStr(written, nullptr, QPointF(), TCreateComFromXMLZOrderMode::zmForceEqual, false);
  // The page itself is not compared, because a first write may leave out defaults and the missing
  // picture's URL. From then on writing must be stable, so the second group has to give exactly
  // the first group's text.
  EXPECT_EQ(WriteSheet(second), written);
}

}  // namespace
}  // namespace tavlo::test
