/*
 * Paints components into images and checks the pixels of their decorations: flags, outlines, the
 * placeholder of hidden components, link areas, skins, scroll bars and the snapshot. Tests build a
 * component with MakeFrame, set zoom or preview on the shared worker, render, and examine the
 * image with Near, Shows or InkBounds. The test kind draws no content unless fill is set, so any
 * ink in an unfilled frame is decoration. Rendered images are also saved to the output folder,
 * while the checks use the image in memory.
 */
#include <QImage>

#include "component_test_support.h"
#include "components/base/com_model.h"
#include "components/base/components_resources.h"
#include "core/asset_data.h"
#include "platform/control_bitmap.h"
#include "platform/resource_manager.h"
#include "support/test_environment.h"

namespace tavlo {
namespace test {
namespace {

// A kind with a display name of its own (test models have none in the
// language tables) that fills its content when asked to.
class FrameKind : public TFeskComponent {
 public:
  using TFeskComponent::TFeskComponent;
  QString GetDisplayName() override { return QStringLiteral("Frame"); }
  // Opens a field of the base class to the tests, which use it to switch the nine-patch off.
  void SetActualBorderVisible(bool value) { FIsActualBorderVisible = value; }
  // Zero means no content at all, which lets tests look for decorations on a transparent ground.
  TAlphaColor fill = 0;

 protected:
  void DrawCom() override {
    if (fill != 0) Canvas()->FillRect(LocalRect(), 0, 0, AllCorners(), 1, TBrush(TBrushKind::Solid, fill));
  }
};

// Hands the image back unchanged so that saving can wrap a render in one expression.
QImage Save(const QImage& image, const QString& name) {
  image.save(OutputFolder() + QStringLiteral("/frame_%1.png").arg(name));
  return image;
}

// The scale enlarges the image only: 100 x 60 at 2 gives 200 x 120 pixels. The component learns
// its zoom from worker.scaleValue, so a zoom test has to set both to the same value.
QImage Render(TFeskComponent* com, const QString& name, qreal scale = 1) {
  return Save(MakeControlBitmapScaled(static_cast<QGraphicsItem*>(com), QSizeF(scale, scale)), name);
}

QImage Picture(const char* name) {
  // The component pictures have to be registered before the resource manager is asked for one.
  InitComponentResources();
  return platform::ResourceManager().GetPicRes(QString::fromLatin1(name)).toImage().convertToFormat(
      QImage::Format_ARGB32_Premultiplied);
}

// Each channel, alpha included, may differ by the tolerance: against 0xFF the default accepts 0xF7
// but not 0xF6.
bool Near(QRgb a, QRgb b, int tolerance = 8) {
  return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
         std::abs(qBlue(a) - qBlue(b)) <= tolerance && std::abs(qAlpha(a) - qAlpha(b)) <= tolerance;
}

// Whether the part of image at offset equals picture, pixel for pixel (only
// where the picture is opaque, for a picture drawn over something).
bool Shows(const QImage& image, QPoint offset, const QImage& picture, QRect part = QRect(),
           bool opaqueOnly = false) {
  if (part.isNull()) part = picture.rect();
  // The right and bottom of a QRect are its last pixels, so both loops include them.
  for (int y = part.top(); y <= part.bottom(); ++y) {
    for (int x = part.left(); x <= part.right(); ++x) {
      // The offset is where the top-left of the part lands, not that of the whole picture. With
      // the part starting at x 30 and the offset at x 110, picture column 30 is compared with
      // image column 110.
      const QPoint at = offset + QPoint(x - part.left(), y - part.top());
      // A translucent pixel mixes with whatever lies below it, so its colour in the image cannot
      // be foretold from the picture alone.
      if (opaqueOnly && qAlpha(picture.pixel(x, y)) < 255) continue;
      if (!Near(image.pixel(at), picture.pixel(x, y))) return false;
    }
  }
  return true;
}

// The smallest rectangle holding every pixel that is not transparent.
QRect InkBounds(const QImage& image) {
  // Starts as a null rectangle, which a union ignores. A fully transparent image therefore returns
  // QRect(), and callers test for that or for isEmpty().
  QRect bounds;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (qAlpha(image.pixel(x, y)) > 0) bounds |= QRect(x, y, 1, 1);
    }
  }
  return bounds;
}

// The colour with its alpha undone, and the alpha.
QColor Straight(const QImage& image, int x, int y) { return image.pixelColor(x, y).toRgb(); }

class ComponentFrameTest : public ComponentTest {
 protected:
  std::unique_ptr<FrameKind> MakeFrame(const QString& typeID = QStringLiteral("Button"), QSizeF size = QSizeF(100, 60)) {
    auto com = Make<FrameKind>(typeID);
    com->SetSize(size);
    // Makes the first link cover the whole component. This must follow SetSize, because LocalRect
    // is read at this moment.
    com->Links()->Items(0)->Area().Coords = com->LocalRect();
    return com;
  }
};

TEST_F(ComponentFrameTest, LinkFlagKeepsItsScreenSizeAndShowsTheBackLink) {
  struct Case {
    float zoom;
    QString target;
    const char* picture;
  };
  for (const Case& c : {Case{1, QStringLiteral("page-2"), "linkFlag"}, Case{2, QStringLiteral("page-2"), "linkFlag"},
                        Case{1, kLinkCommandBack, "linkedSource"}}) {
    SCOPED_TRACE(QStringLiteral("zoom %1 target %2").arg(c.zoom).arg(c.target).toStdString());
    // The worker's zoom is set before the component is made and must match the scale passed to
    // Render below.
    worker.scaleValue = c.zoom;
    auto com = MakeFrame();
    com->SetLinkFlagVisible(true);
    com->Links()->Items(0)->SetTargetPageID(c.target);
    // Rendered at the zoom, as the screen shows it: the picture keeps its 16 x 16 pixels,
    // which at 200 % are 8 x 8 units, 2 units inside the area's bottom-right corner.
    const QImage image = Render(com.get(), QStringLiteral("link_flag_%1_%2").arg(c.zoom).arg(c.picture), c.zoom);
    // At zoom 1 the flag is 16 units wide and starts at pixel (82, 42). At zoom 2 it is 8 units
    // wide, and (100 - 2 - 8) * 2 and (60 - 2 - 8) * 2 put it at (180, 100).
    const float units = 16 / c.zoom;
    const QPoint at(qRound((100 - 2 - units) * c.zoom), qRound((60 - 2 - units) * c.zoom));
    // The ink may be smaller than 16 x 16 because transparent margins of the picture do not count.
    EXPECT_TRUE(InkBounds(image).size().width() <= 16 && InkBounds(image).size().height() <= 16);
    EXPECT_TRUE(QRect(at, QSize(16, 16)).contains(InkBounds(image)));
    EXPECT_TRUE(Shows(image, at, Picture(c.picture)));
  }

  // No target, hidden flags, or no room inside the component: no flag.
  worker.scaleValue = 1;
  auto com = MakeFrame();
  com->SetLinkFlagVisible(true);
  EXPECT_TRUE(InkBounds(Render(com.get(), QStringLiteral("link_flag_no_target"))).isEmpty());
  com->Links()->Items(0)->SetTargetPageID(QStringLiteral("page-2"));
  // The corner of this area is at (10, 12), so the flag would start at (-8, -6), outside the
  // component.
  com->Links()->Items(0)->Area().Coords = QRectF(-10, 0, 20, 12);
  EXPECT_TRUE(InkBounds(Render(com.get(), QStringLiteral("link_flag_outside"))).isEmpty());
  com->Links()->Items(0)->Area().Coords = com->LocalRect();
  com->SetLinkFlagVisible(false);
  EXPECT_TRUE(InkBounds(Render(com.get(), QStringLiteral("link_flag_hidden"))).isEmpty());
}

TEST_F(ComponentFrameTest, EntryFlagMarksAnAreaWithEvents) {
  auto com = MakeFrame();
  auto target = MakeFrame();
  com->SetInteractiveFlagVisible(true);
  // The flag is switched on but the entry has no event yet, so nothing may be drawn.
  const QImage before = Render(com.get(), QStringLiteral("entry_flag_none"));
  EXPECT_TRUE(InkBounds(before).isEmpty());
  com->AddInteractiveCmd(com->InteractiveEntries()->Items(0), QStringLiteral("atClick"), false,
                         QStringLiteral("Visibility"), target.get());
  const QImage image = Render(com.get(), QStringLiteral("entry_flag"));
  // Top-right corner, 2 inside: the entry took the link's area while painting.
  EXPECT_TRUE(Shows(image, QPoint(100 - 2 - 16, 2), Picture("entryFlag")));
  // Holds only after a render, since painting is what copies the link's area to the entry.
  EXPECT_EQ(com->InteractiveEntries()->Items(0)->Area().Coords, com->LocalRect());
}

TEST_F(ComponentFrameTest, SelectionOutlineColourFollowsTheSizeMode) {
  struct Case {
    bool locked, autoSize, selected, hovered;
    TAlphaColor outline;  // 0: none
    const char* name;
  };
  // A locked size gives red, automatic size blue and anything else the normal colour; hovering
  // follows the same rule as selecting for the locked and normal cases.
  const Case cases[] = {
      {false, false, true, false, 0xFF41C7D6u, "selected"},
      {true, false, true, false, 0xFFFF0000u, "selected_size_locked"},
      {false, true, true, false, 0xFF0000FFu, "selected_auto_size"},
      {false, false, false, true, 0xFF41C7D6u, "hovered"},
      {true, false, false, true, 0xFFFF0000u, "hovered_size_locked"},
      {false, false, false, false, 0, "plain"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new component for each case keeps the flags of one case out of the next.
    auto com = MakeFrame();
    com->SetSizeLocked(c.locked);
    com->SetIsAutoSize(c.autoSize);
    com->SetIsSelected(c.selected);
    com->SetIsHovered(c.hovered);
    const QImage image = Render(com.get(), QStringLiteral("outline_%1").arg(QString::fromLatin1(c.name)));
    if (c.outline == 0) {
      EXPECT_TRUE(InkBounds(image).isEmpty());
      continue;
    }
    // A 1 px square outline on the outermost pixels.
    for (const QPoint p : {QPoint(0, 30), QPoint(99, 30), QPoint(50, 0), QPoint(50, 59)}) {
      EXPECT_TRUE(Near(image.pixel(p), c.outline)) << p.x() << "," << p.y() << " " << std::hex << image.pixel(p);
    }
    // The next pixel inwards is empty, so the outline is one pixel thick and selection fills
    // nothing.
    EXPECT_EQ(qAlpha(image.pixel(1, 30)), 0);
    if (c.selected) {
      // The selection fill keeps the normal colour even where the outline is red or blue.
      EXPECT_EQ(com->SelFill().Color, 0xFF41C7D6u);
    }
  }

  // Preview draws no outline.
  worker.isPreview = true;
  // The component is made with preview already on; selected outside preview, it would show an
  // outline.
  auto com = MakeFrame();
  com->SetIsSelected(true);
  EXPECT_TRUE(InkBounds(Render(com.get(), QStringLiteral("outline_preview"))).isEmpty());
}

TEST_F(ComponentFrameTest, HiddenPlaceholderOnlyInTheEditorAndWhenAsked) {
  struct Case {
    bool drawNoShow, preview, shown;
  };
  for (const Case& c : {Case{true, false, true}, Case{false, false, false}, Case{true, true, false}}) {
    SCOPED_TRACE(QStringLiteral("draw %1 preview %2").arg(c.drawNoShow).arg(c.preview).toStdString());
    worker.isPreview = c.preview;
    auto com = MakeFrame();
    // Green content would show up at once if a hidden component still drew itself.
    com->fill = 0xFF00FF00u;
    com->SetIsDrawNoShowState(c.drawNoShow);
    com->SetIsShow(false);
    const QImage image = Render(com.get(), QStringLiteral("hidden_%1_%2").arg(c.drawNoShow).arg(c.preview));
    if (c.shown) {
      // $30FFFF00 inside; the content itself is not drawn.
      const QColor inside = Straight(image, 50, 30);
      // The placeholder's alpha 0x30 is 48 of 255. At that depth one stored colour step is worth
      // about 5 levels once alpha is undone, so the colour checks below leave a wide margin.
      EXPECT_NEAR(inside.alpha(), 0x30, 2);
      EXPECT_GT(inside.red(), 240);
      EXPECT_GT(inside.green(), 240);
      EXPECT_LT(inside.blue(), 16);
    } else {
      EXPECT_TRUE(InkBounds(image).isEmpty());
    }
  }
}

TEST_F(ComponentFrameTest, PreviewShowsOnlyTheHoveredAreaWhenAreasAreHidden) {
  worker.isPreview = true;
  auto com = MakeFrame(QStringLiteral("Button"), QSizeF(100, 40));
  // The first link takes the left half and the second, added below, the right half.
  com->Links()->Items(0)->Area().Coords = QRectF(0, 0, 50, 40);
  com->Links()->Items(0)->SetTargetPageID(QStringLiteral("page-2"));
  TFeskLinkArea right;
  right.Coords = QRectF(50, 0, 50, 40);
  com->AddLink(QStringLiteral("page-3"), &right);
  com->SetLinkFlagVisible(true);
  com->SetIsShowLinkAreaWhenHover(true);
  // Index 1 is the second link, so only the right half counts as hovered.
  com->SetHoverIndex(1);

  // With opacity 0 the areas are invisible on their own; what is still painted comes from
  // hovering.
  com->SetLinkAreaOpacity(0);
  const QImage hovered = Render(com.get(), QStringLiteral("preview_hovered_area"));
  EXPECT_EQ(qAlpha(hovered.pixel(25, 20)), 0);
  const QColor area = Straight(hovered, 75, 20);
  EXPECT_NEAR(area.alphaF(), 0.3, 0.02);
  // The colour is rebuilt as opaque because Near compares alpha too. The tolerance is wider as
  // undoing an alpha of 0.3 magnifies rounding.
  EXPECT_TRUE(Near(QColor(area.red(), area.green(), area.blue()).rgb(), 0xFFFF461Fu, 12));
  // No editor flag in preview.
  EXPECT_EQ(InkBounds(hovered), QRect(50, 0, 50, 40));

  // Now nothing is hovered and the opacity alone makes both halves fully coloured.
  com->SetLinkAreaOpacity(1);
  com->SetHoverIndex(-1);
  const QImage shown = Render(com.get(), QStringLiteral("preview_areas"));
  EXPECT_TRUE(Near(shown.pixel(25, 20), 0xFFFF461Fu));
  EXPECT_TRUE(Near(shown.pixel(75, 20), 0xFFFF461Fu));

  // Annotation kinds draw no areas.
  com->SetIsCommentCom(true);
  EXPECT_TRUE(InkBounds(Render(com.get(), QStringLiteral("preview_comment"))).isEmpty());

  // A link without a page, over an entry with events, shows in the entry colour.
  auto entryCom = MakeFrame(QStringLiteral("Button"), QSizeF(100, 40));
  auto target = MakeFrame();
  // The first link still has no target. Even at full opacity it draws nothing until its entry has
  // an event.
  entryCom->SetLinkAreaOpacity(1);
  const QImage none = Render(entryCom.get(), QStringLiteral("preview_entry_none"));
  EXPECT_TRUE(InkBounds(none).isEmpty());
  entryCom->AddInteractiveCmd(entryCom->InteractiveEntries()->Items(0), QStringLiteral("atClick"), false,
                              QStringLiteral("Visibility"), target.get());
  const QImage entry = Render(entryCom.get(), QStringLiteral("preview_entry_area"));
  EXPECT_TRUE(Near(entry.pixel(50, 20), 0xFF0000FFu));
  EXPECT_EQ(InkBounds(entry), QRect(0, 0, 100, 40));
}

TEST_F(ComponentFrameTest, NinePatchSkinDrawsItsEightSlices) {
  const QImage skin = QImage(QStringLiteral(":/components/wireframe/test_nine_patch"))
                          .convertToFormat(QImage::Format_ARGB32_Premultiplied);
  // The slice numbers below depend on this size: corners of 10 x 8 around a centre of 20 x 14.
  ASSERT_EQ(skin.size(), QSize(40, 30));
  // The models have to be loaded before MakeFrame asks for their type ids.
  ASSERT_TRUE(ComModelManager().LoadFromJson(R"json({"comModels": [
      {"ID": "FrameNine", "wireframe": [{"bg": "test_nine_patch.png", "left": 10, "top": 8, "right": 30, "bottom": 22}]},
      {"ID": "FrameNinePadded", "paddingLeft": 3, "paddingTop": 3, "paddingRight": 3, "paddingBottom": 3,
       "wireframe": [{"bg": "test_nine_patch.png", "left": 10, "top": 8, "right": 30, "bottom": 22}]},
      {"ID": "FrameStretch", "wireframe": [{"bg": "test_nine_patch.png", "left": 0, "top": 0, "right": 0, "bottom": 0}]}
      ]})json"));

  for (const int p : {0, 3}) {
    SCOPED_TRACE(p);
    auto com = MakeFrame(p == 0 ? QStringLiteral("FrameNine") : QStringLiteral("FrameNinePadded"), QSizeF(120, 80));
    const QImage image = Render(com.get(), QStringLiteral("nine_patch_padding_%1").arg(p));
    // These are the amounts by which the middle slices grow, 80 and 50. The right column then
    // starts at 30 + 80 = 110 and the bottom row at 22 + 50 = 72; a padding of 3 pulls them in to
    // 107 and 69.
    const int dw = 120 - 40, dh = 80 - 30;
    // Corners at their own size.
    EXPECT_TRUE(Shows(image, QPoint(p, p), skin, QRect(0, 0, 10, 8)));
    EXPECT_TRUE(Shows(image, QPoint(30 + dw - p, p), skin, QRect(30, 0, 10, 8)));
    EXPECT_TRUE(Shows(image, QPoint(p, 22 + dh - p), skin, QRect(0, 22, 10, 8)));
    EXPECT_TRUE(Shows(image, QPoint(30 + dw - p, 22 + dh - p), skin, QRect(30, 22, 10, 8)));
    // Edges stretched along their length only.
    for (int y = 8 + p; y < 72 - p; y += 7) {
      // Source row 15 stands for the whole side: stretched downwards it has to appear at every
      // sampled y, with its 10 columns unchanged.
      EXPECT_TRUE(Shows(image, QPoint(p, y), skin, QRect(0, 15, 10, 1)));
      EXPECT_TRUE(Shows(image, QPoint(110 - p, y), skin, QRect(30, 15, 10, 1)));
    }
    for (int x = 10 + p; x < 110 - p; x += 9) {
      // Likewise source column 20 stands for the top edge and keeps its 8 rows.
      EXPECT_TRUE(Shows(image, QPoint(x, p), skin, QRect(20, 0, 1, 8)));
      EXPECT_TRUE(Shows(image, QPoint(x, 72 - p), skin, QRect(20, 22, 1, 8)));
    }
    // The centre is left to the kind; the padding stays empty.
    EXPECT_EQ(InkBounds(image.copy(10 + p, 8 + p, 100 - 2 * p, 64 - 2 * p)), QRect());
    EXPECT_EQ(InkBounds(image), QRect(p, p, 120 - 2 * p, 80 - 2 * p));
    // With padding 3 the inner rectangle is (13, 11, 94, 58), exactly the part the eight slices
    // leave free.
    EXPECT_EQ(com->GetSkinInnerRect(), QRectF(10 + p, 8 + p, 100 - 2 * p, 64 - 2 * p));

    // Without the actual border nothing of the nine-patch shows.
    com->SetActualBorderVisible(false);
    EXPECT_TRUE(InkBounds(Render(com.get(), QStringLiteral("nine_patch_no_border_%1").arg(p))).isEmpty());
  }

  // Without slices the whole picture is stretched over the component.
  auto stretched = MakeFrame(QStringLiteral("FrameStretch"), QSizeF(120, 80));
  const QImage image = Render(stretched.get(), QStringLiteral("skin_stretched"));
  EXPECT_EQ(InkBounds(image), QRect(0, 0, 120, 80));
  // The centre is painted here, unlike in the nine-patch, where it stays empty.
  EXPECT_TRUE(Near(image.pixel(60, 40), 0xFFFFFFFFu));
}

TEST_F(ComponentFrameTest, ScrollBarsAlongTheEdgesInsideTheBorder) {
  auto com = MakeFrame(QStringLiteral("Button"), QSizeF(200, 100));
  com->SetShowHorizontalScrollBar(true);
  const QImage horizontal = Render(com.get(), QStringLiteral("scroll_horizontal"));
  // 14 high at the bottom, one pixel inside the border: the buttons' grey ends at the right edge.
  EXPECT_EQ(InkBounds(horizontal), QRect(1, 100 - 14 - 1, 198, 14));
  // With both bars on, each gives way at the corner, where a 14 x 14 square starting at (185, 85)
  // has to stay empty.
  com->SetShowVerticalScrollBar(true);
  const QImage both = Render(com.get(), QStringLiteral("scroll_both"));
  // The corner square stays free of both bars.
  EXPECT_EQ(InkBounds(both), QRect(1, 1, 198, 98));
  EXPECT_EQ(InkBounds(both.copy(200 - 15, 100 - 15, 14, 14)), QRect());
  // Without the border the inset of one pixel disappears, and without the horizontal bar the
  // vertical one runs the full height, from x 186.
  com->SetBorderVisible(false);
  com->SetShowHorizontalScrollBar(false);
  EXPECT_EQ(InkBounds(Render(com.get(), QStringLiteral("scroll_vertical"))), QRect(200 - 14, 0, 14, 100));
}

TEST_F(ComponentFrameTest, SnapshotLeavesSelectionAndFlagsAsTheyWere) {
  auto com = MakeFrame();
  // Content in one colour makes any decoration left in the snapshot visible as a different pixel.
  com->fill = 0xFF00FF00u;
  com->Links()->Items(0)->SetTargetPageID(QStringLiteral("page-2"));
  com->SetLinkFlagVisible(true);
  com->SetInteractiveFlagVisible(true);
  com->SetRemarkFlagVisible(true);
  com->SetRemarkText(QStringLiteral("note"));
  ASSERT_NE(com->RemarkTextFlag(), nullptr);
  EXPECT_TRUE(com->RemarkTextFlag()->Visible());
  com->SetIsSelected(true);
  // Hiding the component as well means the snapshot has to show it for the picture and hide it
  // again afterwards.
  com->SetIsShow(false);

  const QImage shot = Save(com->MakeShotFeatureBitmap(), QStringLiteral("snapshot"));
  // Only the content, even though the component is hidden and selected.
  EXPECT_EQ(shot.size(), QSize(100, 60));
  // The points are chosen where decorations would be: (0, 0) and (99, 59) lie on the outline and
  // (90, 50) inside the link flag, which covers 82 to 97 across and 42 to 57 down.
  for (const QPoint p : {QPoint(0, 0), QPoint(99, 59), QPoint(90, 50), QPoint(5, 5), QPoint(50, 30)}) {
    EXPECT_TRUE(Near(shot.pixel(p), 0xFF00FF00u)) << p.x() << "," << p.y();
  }

  // From here on the checks are about state: the snapshot must leave each of these settings as it
  // found it.
  EXPECT_TRUE(com->IsSelected());
  EXPECT_FALSE(com->IsShowInParent());
  EXPECT_TRUE(com->LinkFlagVisible());
  EXPECT_TRUE(com->InteractiveFlagVisible());
  EXPECT_TRUE(com->RemarkFlagVisible());
  EXPECT_TRUE(com->RemarkTextFlag()->Visible());

  // The editor's own paint still has every decoration.
  com->SetIsShow(true);
  const QImage painted = Render(com.get(), QStringLiteral("snapshot_source"));
  EXPECT_TRUE(Near(painted.pixel(50, 0), 0xFF41C7D6u));
  // Only opaque pixels are compared, since the green content shows through the rest of the flag.
  EXPECT_TRUE(Shows(painted, QPoint(82, 42), Picture("linkFlag"), QRect(), true));
  // A point 8 units into the flag from its own position, so the test does not depend on where the
  // flag is placed.
  const QPoint remark = com->RemarkTextFlag()->Position().toPoint() + QPoint(8, 8);
  EXPECT_FALSE(Near(painted.pixel(remark), 0xFF00FF00u));

  // An emptied remark hides its flag.
  com->SetRemarkText(QString());
  EXPECT_FALSE(com->RemarkTextFlag()->Visible());
  com->SetRemarkText(QStringLiteral("again"));
  EXPECT_TRUE(com->RemarkTextFlag()->Visible());
}

// The flag's own switch shows and hides the flag of a component that has a
// remark, on screen too, with nobody asking the flag to update afterwards.
TEST_F(ComponentFrameTest, TheRemarkFlagSwitchShowsAndHidesTheFlag) {
  auto com = MakeFrame();
  com->fill = 0xFF00FF00u;
  com->SetRemarkFlagVisible(false);
  com->SetRemarkText(QStringLiteral("note"));
  // The flag object may not exist yet while the switch is off, so a null pointer is accepted as
  // hidden.
  EXPECT_TRUE(com->RemarkTextFlag() == nullptr || !com->RemarkTextFlag()->Visible());
  // Rendered now but examined further down, once the flag exists and its position can be read.
  const QImage without = Render(com.get(), QStringLiteral("remark_switched_off"));

  com->SetRemarkFlagVisible(true);
  ASSERT_NE(com->RemarkTextFlag(), nullptr);
  EXPECT_TRUE(com->RemarkTextFlag()->Visible());
  const QPoint flag = com->RemarkTextFlag()->Position().toPoint() + QPoint(8, 8);
  EXPECT_TRUE(Near(without.pixel(flag), 0xFF00FF00u));
  EXPECT_FALSE(Near(Render(com.get(), QStringLiteral("remark_switched_on")).pixel(flag), 0xFF00FF00u));

  // The remark text stays in place, so the switch alone has to hide the flag, both in its state
  // and in the next render.
  com->SetRemarkFlagVisible(false);
  EXPECT_FALSE(com->RemarkTextFlag()->Visible());
  EXPECT_TRUE(Near(Render(com.get(), QStringLiteral("remark_switched_off_again")).pixel(flag), 0xFF00FF00u));
}

}  // namespace
}  // namespace test
}  // namespace tavlo
