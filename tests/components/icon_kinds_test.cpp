/*
 * Exercises icon components from creation to drawing and storage: the plain icon, composites built
 * from child controls, the avatar and the earlier bitmap kinds. The fixture installs a fake icon
 * library, from which bitmaps are fetched by ID and glyphs by a file name composed of font name
 * and code. Tests create or place a component, call its setters, then probe pixels of the rendered
 * image, compare the XML it writes, or search the calls the worker recorded. Tests that search
 * those calls for the effect of one step mostly clear the list first, since creating and placing
 * components can add to it.
 */
#include <QFile>
#include <QPainter>
#include <sstream>
#include <cmath>

#include "components/basic/avatar_kind.h"
#include "components/basic/icon_button_kinds.h"
#include "components/basic/icon_kind.h"
#include "components/basic/legacy_icon_kinds.h"
#include "components/basic/shape_kinds.h"
#include "components/basic/text_kinds.h"
#include "core/asset_data.h"
#include "components/basic/kind_support.h"
#include "foundation/rounding.h"
#include "platform/control_bitmap.h"
#include "toolkit/graphics_utils.h"
#include "more_kinds_test_support.h"
#include "support/fake_icon_source.h"

namespace tavlo::test {
namespace {

constexpr TAlphaColor kIconRed = 0xFFFF0000u;

// An 8 x 8 square PNG icon, opaque black.
QImage SquareIcon() {
  QImage image(8, 8, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::black);
  return image;
}

// An L-shaped glyph, 16 units square.
QByteArray LGlyph() {
  // The bar runs along the top and the upright down the left side, since y grows downwards in SVG.
  // The avatar test depends on this when it picks its sample points.
  return QByteArrayLiteral(
      "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect x=\"0\" y=\"0\" width=\"16\" height=\"4\"/>"
      "<rect x=\"0\" y=\"0\" width=\"4\" height=\"16\"/></svg>");
}

// Compares red, green and blue separately and ignores alpha. The default tolerance of 40 leaves
// room for smoothed edges; a tolerance of 0 asks for the exact colour.
bool Near(QColor c, TAlphaColor want, int tolerance = 40) {
  const QColor w = QColor::fromRgba(want);
  return std::abs(c.red() - w.red()) <= tolerance && std::abs(c.green() - w.green()) <= tolerance &&
         std::abs(c.blue() - w.blue()) <= tolerance;
}

// Flattens a component's direct child elements into name and text, so that two XML nodes can be
// compared without regard to element order. A repeated name keeps its last text. Looking up a
// missing name gives an empty string, so the comparisons treat an absent element and an empty one
// alike.
QMap<QString, QString> ChildTexts(const pugi::xml_node& node) {
  QMap<QString, QString> children;
  for (const pugi::xml_node child : node.children()) {
    // Child controls are left out here; the page test compares them separately, part by part.
    if (QLatin1String(child.name()) == QLatin1String("groupChildrenDescriptors")) continue;
    if (QLatin1String(child.name()) == QLatin1String("icon")) {
      for (const pugi::xml_node part : child.children()) {
        // The prefix keeps the parts of an icon apart from elements of the same name directly
        // under the component, as in "icon/ID".
        children.insert(QStringLiteral("icon/") + QString::fromUtf8(part.name()), QString::fromUtf8(part.child_value()));
      }
      continue;
    }
    children.insert(QString::fromUtf8(child.name()), QString::fromUtf8(child.child_value()));
  }
  return children;
}

class IconKinds : public MoreKindsTest {
 protected:
  // The component with its child controls painted on white, kept beside the test output.
  static QImage RenderTree(TFeskComponent* com, const QString& name) {
    QImage image(com->Size().toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
      // The inner block ends the painter before the image is saved and returned; a QImage should
      // not be handed on while a painter is still active on it.
      QPainter painter(&image);
      PaintControlTo(com, painter, QRectF(QPointF(0, 0), com->Size()));
    }
    image.save(OutputFolder() + QStringLiteral("/kinds_") + name + QStringLiteral(".png"));
    return image;
  }

  // The library starts with one bitmap and two glyphs. Glyph keys are the font name, an underscore
  // and the code in hexadecimal, so code 0xE801 of TestFont is found as "TestFont_E801.svg". Tests
  // add further entries when they need them.
  void SetUp() override {
    MoreKindsTest::SetUp();
    icons.pngs.insert(QStringLiteral("png1"), SquareIcon());
    icons.glyphs.insert(QStringLiteral("TestFont_E801.svg"), LGlyph());
    icons.glyphs.insert(QStringLiteral("TestFont_E804.svg"), LGlyph());
    PageUpgradeEnvironment().IconSource = &icons;
  }
  // The environment is global and holds a pointer to this fixture's icon source, so it is reset
  // before the fixture and its member are destroyed.
  void TearDown() override {
    ResetPageUpgradeEnvironment();
    MoreKindsTest::TearDown();
  }

  // A composite as the editor places it: its children made and bound.
  template <typename T>
  T* Place(const QString& typeID, QPointF at = QPointF(20, 20)) {
    // The cast gives null when the factory made another kind or nothing at all. Unlike Create,
    // this goes through the root group's CreateNewCom, the route that makes a composite's parts.
    return dynamic_cast<T*>(root->CreateNewCom(typeID, at, false, QString()));
  }
  // Carries only the ID; the picture itself is looked up in the fake library under that ID. The
  // caller owns the result and passes a plain pointer to the setters.
  static std::unique_ptr<TIconAssetData> Png(const QString& id) {
    auto icon = std::make_unique<TIconAssetData>();
    icon->SetID(id);
    return icon;
  }
  // An empty URL leaves font name and code as the only way to find the glyph.
  static TSvgAssetData Glyph(qint32 code, const QString& url = QString()) {
    TSvgAssetData glyph;
    glyph.SetFontName(QStringLiteral("TestFont"));
    glyph.SetFontCode(code);
    glyph.SetURL(url);
    return glyph;
  }
  // Matches on the beginning of a recorded call, so a test can ask for a notification without
  // spelling out the arguments that follow.
  bool Called(const QString& prefix) const {
    return std::any_of(worker.calls.begin(), worker.calls.end(), [&](const QString& c) { return c.startsWith(prefix); });
  }

  // Installed by address in SetUp, so entries a test inserts later are seen by components that
  // look them up afterwards.
  FakeIconSource icons;
};

TEST_F(IconKinds, AHandWrittenPageOfIconKindsLoadsTakesASetterPaintsAndWritesBackWhatItHeld) {
  QFile file(FixturePath(QStringLiteral("components/icon_kinds_page.xml")));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  pugi::xml_document fixture;
  // The same bytes are parsed twice: here to keep the stored values for comparison, and below by
  // the root group to make the components.
  ASSERT_TRUE(fixture.load_buffer(bytes.constData(), static_cast<size_t>(bytes.size())));
  TFeskComList loaded;
  root->CreateComItemsByXMLStr(QString::fromUtf8(bytes), &loaded, QPointF(), TCreateComFromXMLZOrderMode::zmForceEqual,
                               false);
  ASSERT_EQ(loaded.size(), 12);
  QStringList types;
  for (TFeskComponent* com : loaded) types << com->TypeID();
  // This order fixes the indexes used in the rest of the test, for example 7 for the avatar and 10
  // for the earlier alarm icon.
  EXPECT_EQ(types, (QStringList{"Icon", "Icon", "Icon", "IconButton2", "IconLabel2", "AlarmIcon2", "IconButtonCommon",
                                "AvatarEx2", "IconButton", "IconLabel", "AlarmIcon", "Webcam"}));

  // The readings the kinds give stored values.
  auto* glyphIcon = qobject_cast<TFeskIcon*>(loaded[0]);
  EXPECT_EQ(glyphIcon->SvgData()->GetURL(), QStringLiteral("/nonexistent/icons/glyph.svg"));
  auto* both = qobject_cast<TFeskIcon*>(loaded[1]);
  EXPECT_EQ(both->IconData()->GetID(), QStringLiteral("png1"));
  EXPECT_FALSE(both->IsExistFontIcon()) << "the bitmap wins over the glyph";
  auto* retired = qobject_cast<TFeskIcon*>(loaded[2]);
  EXPECT_TRUE(retired->IconData()->IsEmpty());
  EXPECT_FALSE(retired->IsExistFontIcon());
  // The turn and both flips are read as their defaults, which is why the table of changes below
  // expects these elements of I3 to be empty or absent.
  EXPECT_EQ(retired->RotationAngle(), TRotationAngle::TdZero);
  EXPECT_FALSE(retired->FlipHorizontal());
  EXPECT_FALSE(retired->FlipVertical());
  auto* legacyButton = qobject_cast<TFeskIconButton*>(loaded[8]);
  EXPECT_EQ(legacyButton->IconBorderMode(), TFeskIconButtonStyle::ISCircle);
  EXPECT_EQ(legacyButton->IconColor(), 0xFF0000FFu);
  auto* avatar = qobject_cast<TFeskAvatarEx*>(loaded[7]);
  EXPECT_EQ(avatar->AvatarType(), TFeskAvatarStyle::Doctor);
  EXPECT_EQ(avatar->GlyphIcon()->SvgData()->GetFontName(), QStringLiteral("TestFont"))
      << "the stored glyph wins over the style's";
  EXPECT_EQ(avatar->GlyphIcon()->SvgData()->GetFontCode(), 59396);
  auto* alarm = qobject_cast<TFeskAlarmIcon*>(loaded[10]);
  EXPECT_EQ(alarm->Size(), QSizeF(56, 56)) << "without \"Size\" the stored width stays";
  EXPECT_EQ(alarm->GetSize()->Value, 56);

  // Painting comes before the write-back on purpose: drawing a component must not alter what it
  // stores.
  for (TFeskComponent* com : loaded) RenderTree(com, QStringLiteral("icon_page_") + com->ID());

  // Written back, every stored element is there with its value but for those readings.
  const QMap<QString, QMap<QString, QString>> changed{
      {"I2", {{"icon/iconFontName", ""}, {"icon/iconCode", "-1"}}},
      {"I3", {{"icon/iconFontName", ""}, {"icon/iconCode", "-1"}, {"rotationAngle", ""}, {"flipHorizontal", ""},
              {"flipVertical", ""}}},
      {"LB", {{"iconColor", "4278190335"}, {"size", ""}}},
      // Values equal to their kind's defaults are not written.
      {"B2", {{"iconSize", ""}}},
      {"L2", {{"showText", ""}}},
      {"A2", {{"showAlarm", ""}}},
  };
  // Elements expected in the output beyond the comparison with the stored ones. For LA the width
  // of 56 now appears as "Size". An expected empty text is also met by an element that was not
  // written.
  const QMap<QString, QMap<QString, QString>> added{
      {"LB", {{"buttonStyle", "ISCircle"}, {"icon/ID", "png1"}}},
      {"LA", {{"Size", "56"}}},
      {"V1", {{"icon/ID", ""}}},
      {"I1", {{"icon/ID", ""}}},
  };
  // Pairs the stored controls with the loaded components by position, so both must be in document
  // order and the counts checked above must agree.
  int index = 0;
  for (const pugi::xml_node control : fixture.first_child().children("control")) {
    TFeskComponent* com = loaded[index++];
    const QString id = QString::fromUtf8(control.attribute("controlID").value());
    SCOPED_TRACE(id.toStdString());
    const pugi::xml_node node = com->GetXmlNode();
    const QMap<QString, QString> written = ChildTexts(node);
    const QMap<QString, QString> stored = ChildTexts(control);
    for (auto it = stored.begin(); it != stored.end(); ++it) {
      // Falls back to the stored text unless the table names this ID and element. For LB and
      // iconColor it expects 4278190335, which is 0xFF0000FF in decimal; for an ID without an
      // entry every stored element must return unchanged.
      EXPECT_EQ(written.value(it.key()), changed.value(id).value(it.key(), it.value())) << it.key().toStdString();
    }
    const QMap<QString, QString> extra = added.value(id);
    for (auto it = extra.begin(); it != extra.end(); ++it) {
      EXPECT_EQ(written.value(it.key()), it.value()) << it.key().toStdString();
    }
    // The composites keep their four parts, each with what it held.
    const pugi::xml_node storedParts = control.child("groupChildrenDescriptors");
    const pugi::xml_node writtenParts = node.child("groupChildrenDescriptors");
    // Walks stored and written parts in step and compares type and alias. The assertion stops the
    // test if fewer parts were written than stored, before an empty node is compared.
    for (pugi::xml_node part = storedParts.first_child(), out = writtenParts.first_child(); part;
         part = part.next_sibling(), out = out.next_sibling()) {
      ASSERT_TRUE(out);
      EXPECT_STREQ(out.attribute("controlTypeID").value(), part.attribute("controlTypeID").value());
      EXPECT_STREQ(out.child("alias").child_value(), part.child("alias").child_value());
    }
  }

  // One setter per kind; the write read back into a new component is the same.
  glyphIcon->SetColor(kIconRed);
  both->SetFlipVertical(true);
  retired->SetRotationAngle(TRotationAngle::TdOneHundredEighty);
  qobject_cast<TFeskIconButton2*>(loaded[3])->SetStyle(TFeskIconButtonStyle2::ibsRectangle);
  qobject_cast<TFeskIconLabel2*>(loaded[4])->SetText(QStringLiteral("Start"));
  qobject_cast<TFeskAlarmIcon2*>(loaded[5])->SetShowText(true);
  qobject_cast<TFeskIconButtonCommon*>(loaded[6])->SetTextDirection(TFeskIconLabelDirection::MiTextLeft);
  qobject_cast<TFeskAvatarEx*>(loaded[7])->SetIconColorStyle(TFeskAvatarColorStyle::asBlack);
  legacyButton->SetIconBorderMode(TFeskIconButtonStyle::ISRoundRectangle);
  qobject_cast<TFeskIconLabel*>(loaded[9])->SetTextDirection(TFeskIconLabelDirection::MiTextLeft);
  alarm->SetFlipHorizontal(true);
  loaded[11]->SetCaption(QStringLiteral("Cam"));
  // A second round trip, now with changed values: write, read into a new component, write again
  // and compare the two outputs.
  for (TFeskComponent* com : loaded) {
    SCOPED_TRACE(com->ID().toStdString());
    Render(com, QStringLiteral("icon_page_set_") + com->ID());
    const QMap<QString, QString> first = ChildTexts(com->GetXmlNode());
    pugi::xml_document copy;
    // The node is copied into a document of its own, so the new component reads from XML that is
    // independent of the original component.
    copy.append_copy(com->GetXmlNode());
    TFeskComponent* back = ReadNode(com->TypeID(), copy.first_child());
    // Both components then carry the same ID, so the ID cannot be the cause of a difference.
    back->ResetID(com->ID());
    EXPECT_EQ(ChildTexts(back->GetXmlNode()), first);
  }
  // Colours are stored as decimal numbers, not in hexadecimal.
  EXPECT_EQ(ChildTexts(loaded[0]->GetXmlNode()).value("color"), QString::number(kIconRed));
}

TEST_F(IconKinds, ANewIconShowsItsPlaceholderOutlineWithAThickerPenWhenWide) {
  struct Case {
    float width;
    int pen;
  };
  // One width for each pen: 24 gives a pen of 1 and a corner radius of 3, 80 gives a pen of 2 and
  // a radius of 10.
  for (const Case c : {Case{24, 1}, Case{80, 2}}) {
    SCOPED_TRACE(c.width);
    auto* icon = Create<TFeskIcon>(QStringLiteral("Icon"));
    icon->SetSize(QSizeF(c.width, c.width));
    EXPECT_EQ(icon->Color(), 0xFF666666u);
    const QImage image = Render(icon, QStringLiteral("icon_placeholder_%1").arg(c.width));
    const int mid = int(c.width / 2);
    EXPECT_TRUE(Near(image.pixelColor(mid, 0), 0xFF666666u)) << "the outline on the top edge";
    // Compares two truth values, so the second row must be coloured at width 80 and must not be at
    // width 24.
    EXPECT_EQ(Near(image.pixelColor(mid, 1), 0xFF666666u), c.pen == 2) << "a second row only for the wide pen";
    EXPECT_TRUE(Near(image.pixelColor(0, 0), 0xFFFFFFFFu, 30)) << "a rounded corner (radius w / 8)";
    EXPECT_TRUE(Near(image.pixelColor(mid, mid), 0xFFFFFFFFu, 0)) << "the inside stays empty";
  }
}

TEST_F(IconKinds, TheIconColourIsStoredOpaqueAndAGlyphReplacesABitmapAndHidesTheTurn) {
  auto* icon = Create<TFeskIcon>(QStringLiteral("Icon"));
  // The alpha of 0x80 is replaced by 0xFF while red, green and blue stay as given.
  icon->SetColor(0x80112233u);
  EXPECT_EQ(icon->Color(), 0xFF112233u);
  auto png = Png(QStringLiteral("png1"));
  icon->SetIconData(png.get());
  EXPECT_EQ(icon->IconData()->GetID(), QStringLiteral("png1"));
  // Cleared so that the inspector call found below must come from setting the glyph.
  worker.calls.clear();
  const TSvgAssetData glyph = Glyph(0xE801);
  icon->SetSvgData(&glyph);
  EXPECT_TRUE(icon->IconData()->IsEmpty());
  EXPECT_TRUE(icon->IsExistFontIcon());
  // The first flag after the name is false while a glyph is shown, which hides the rotation row;
  // once a bitmap is back, the same call is expected with true.
  EXPECT_TRUE(worker.calls.contains(QStringLiteral("DisplayPropertiesInInspector:RotationAngle,false,true")));
  // Through the published text form, as the property panel and undo move it.
  icon->setProperty("IconData", QStringLiteral("png1#"));
  EXPECT_FALSE(icon->IsExistFontIcon());
  EXPECT_EQ(icon->property("IconData").toString(), QStringLiteral("png1#"));
  EXPECT_TRUE(worker.calls.contains(QStringLiteral("DisplayPropertiesInInspector:RotationAngle,true,true")));
}

// A 3 x 2 picture whose top-left pixel alone is opaque: after any flip or turn
// the opaque pixel tells where that corner went.
QImage CornerMark() {
  // The other pixels are faint, not empty, so the whole picture has content and the corner is
  // found by its higher alpha. The unequal sides make a quarter turn visible in the size as well.
  QImage image(3, 2, QImage::Format_ARGB32);
  image.fill(qRgba(0, 0, 0, 60));
  image.setPixel(0, 0, qRgba(0, 0, 0, 255));
  return image;
}

// Returns the first pixel of the highest alpha, row by row; the strict comparison keeps the
// earlier one on a tie. A fully transparent or empty image gives (-1, -1).
QPoint OpaquePixel(const QImage& image) {
  QPoint best(-1, -1);
  int alpha = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (qAlpha(image.pixel(x, y)) > alpha) {
        alpha = qAlpha(image.pixel(x, y));
        best = QPoint(x, y);
      }
    }
  }
  return best;
}

// Turning and mirroring do not commute, so the same two settings on the same picture must leave
// the marked corner in different places for the two kinds.
TEST_F(IconKinds, AQuarterTurnWithAMirrorIsMirroredFirstByTheIconAndTurnedFirstByTheEarlierKinds) {
  icons.pngs.insert(QStringLiteral("mark"), CornerMark());
  auto mark = Png(QStringLiteral("mark"));
  auto* icon = Create<TFeskIcon>(QStringLiteral("Icon"));
  icon->SetIconData(mark.get());
  icon->SetRotationAngle(TRotationAngle::TdNinety);
  icon->SetFlipHorizontal(true);
  auto* legacy = Create<TFeskIconButton>(QStringLiteral("IconButton"));
  legacy->SetIconData(mark.get());
  legacy->SetRotationAngle(TRotationAngle::TdNinety);
  legacy->SetFlipHorizontal(true);
  struct Case {
    const char* kind;
    TFeskComponent* com;
    // A callable, because the two kinds expose the prepared picture through different methods and
    // it is fetched only after the component has been rendered.
    std::function<const QImage*()> prepared;
    QPoint corner;
  };
  // A clockwise quarter turn of the 3 x 2 picture takes (x, y) to (1 - y, x), and a mirror takes x
  // to width - 1 - x. The corners below follow from applying these in either order.
  const Case cases[] = {
      // Mirrored (0,0) -> (2,0), then turned clockwise into 2 x 3: (1,2).
      {"Icon", icon, [&] { return icon->DrawingBmp(); }, QPoint(1, 2)},
      // Turned (0,0) -> (1,0), then mirrored in 2 x 3: (0,0).
      {"IconButton", legacy, [&] { return legacy->DrawingIconBmp(); }, QPoint(0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    RenderTree(c.com, QStringLiteral("icon_turn_") + QLatin1String(c.kind));
    const QImage* prepared = c.prepared();
    ASSERT_NE(prepared, nullptr);
    EXPECT_EQ(prepared->size(), QSize(2, 3));
    EXPECT_EQ(OpaquePixel(*prepared), c.corner);
  }
}

TEST_F(IconKinds, AGlyphWithoutItsFileComesFromTheLibraryByComposedNameAndAMissingOneKeepsTheOld) {
  auto* icon = Create<TFeskIcon>(QStringLiteral("Icon"));
  // The URL names a file that does not exist, which forces the fall-back to the library by font
  // name and code.
  const TSvgAssetData glyph = Glyph(0xE801, QStringLiteral("/nonexistent/icons/e801.svg"));
  icon->SetSvgData(&glyph);
  Render(icon, QStringLiteral("icon_glyph"));
  ASSERT_NE(icon->SvgImage(), nullptr);
  EXPECT_TRUE(icon->SvgImage()->HasContent());
  // Comparing the whole list shows that the library was asked exactly once, and under the composed
  // name.
  EXPECT_EQ(icons.glyphQueries, QStringList{QStringLiteral("TestFont_E801.svg")});
  // Kept as a picture so that the next step can show the old glyph is still the one drawn, not
  // merely that some glyph is present.
  const QImage shown = MakeControlBitmap(icon->SvgImage());

  // Code 0x1F has no entry in the library. It also needs two leading zeros in the composed name,
  // giving 001F.
  const TSvgAssetData small = Glyph(0x1F);
  icon->SetSvgData(&small);
  Render(icon, QStringLiteral("icon_glyph_missing"));
  EXPECT_EQ(icons.glyphQueries.last(), QStringLiteral("TestFont_001F.svg")) << "at least four digits";
  EXPECT_TRUE(icon->SvgImage()->HasContent());
  EXPECT_EQ(MakeControlBitmap(icon->SvgImage()), shown) << "the old glyph stays";
}

TEST_F(IconKinds, TheCompositesLayOutTheirIconBackgroundCaptionAndBadge) {
  auto* button = Place<TFeskIconButton2>(QStringLiteral("IconButton2"));
  ASSERT_NE(button, nullptr);
  ASSERT_NE(button->IconChild(), nullptr);
  EXPECT_EQ(button->Size(), QSizeF(38, 38));
  // The 7-pixel offset on both sides of a 38-pixel button leaves 24 pixels for the icon.
  EXPECT_EQ(button->IconChild()->Position(), QPointF(7, 7));
  EXPECT_TRUE(button->BackgroundShape()->isVisible());
  EXPECT_EQ(button->BackgroundShape()->ShapeType(), TShapeType::SbEllipse);
  EXPECT_FALSE(button->Caption()->isVisible());

  auto* label = Place<TFeskIconLabel2>(QStringLiteral("IconLabel2"));
  label->SetText(QStringLiteral("A caption wider than the icon"));
  const QSizeF caption = label->Caption()->Size();
  // The sizes below hold when the caption, not the 24-pixel icon, decides the width, so this is
  // checked first.
  ASSERT_GT(caption.width(), 24);
  EXPECT_EQ(label->Width(), caption.width() + 4);
  EXPECT_EQ(label->Height(), caption.height() + 24 + 4);
  // The icon is centred at the top and the caption sits at the bottom. A caption 96 wide would
  // make the label 100 wide and put the icon at (100 - 24) / 2 = 38.
  EXPECT_EQ(label->IconChild()->Position(), QPointF(RoundHalfEven((label->Width() - 24) / 2), 0));
  EXPECT_EQ(label->Caption()->Position().y(), label->Height() - caption.height());

  struct BadgeCase {
    QString text;
    QSizeF size;
    int textSize;
  };
  auto* alarm = Place<TFeskAlarmIcon2>(QStringLiteral("AlarmIcon2"));
  alarm->SetStyle(TFeskIconButtonStyle2::ibsCircle);  // a 38-pixel background
  // With text the badge is 13 high and uses text size 8; without text it stays visible as a 6 x 6
  // dot.
  for (const BadgeCase& c : {BadgeCase{QStringLiteral("2"), QSizeF(13, 13), 8}, BadgeCase{QString(), QSizeF(6, 6), 3}}) {
    SCOPED_TRACE(c.text.toStdString());
    alarm->SetAlarmText(c.text);
    EXPECT_EQ(alarm->Badge()->MultilineText(), c.text);
    EXPECT_TRUE(alarm->Badge()->isVisible());
    EXPECT_EQ(alarm->Badge()->Height(), c.size.height());
    // With text it is as wide as its text and padding, at least as wide as high.
    if (c.text.isEmpty()) {
      EXPECT_EQ(alarm->Badge()->Width(), c.size.width());
    } else {
      EXPECT_GE(alarm->Badge()->Width(), c.size.width());
    }
    EXPECT_EQ(alarm->Badge()->TextSize(), c.textSize);
    // The badge keeps to the top right corner whatever its width: its left edge is the component's
    // width less its own.
    EXPECT_NEAR(alarm->Badge()->Position().x(), alarm->Width() - alarm->Badge()->Width(), 1e-3);
    EXPECT_EQ(alarm->Badge()->Position().y(), 0);
    RenderTree(alarm, QStringLiteral("alarm_icon2_badge_%1").arg(c.text.isEmpty() ? 0 : 1));
  }
}

TEST_F(IconKinds, TheCompositesDrawTheirBackgroundAndBadge) {
  constexpr TAlphaColor kGreen = 0xFF00AA00u;
  struct Case {
    TFeskIconButtonStyle2 style;
    bool cornerFilled;
  };
  for (const Case c : {Case{TFeskIconButtonStyle2::ibsCircle, false}, Case{TFeskIconButtonStyle2::ibsRectangle, true}}) {
    SCOPED_TRACE(EnumToName(c.style).toStdString());
    auto* button = Place<TFeskAlarmIcon2>(QStringLiteral("AlarmIcon2"));
    button->SetStyle(c.style);
    button->SetBackgroundColor(kGreen);
    // Without a border the points sampled near the edge show the background colour alone.
    button->SetBorderVisible(false);
    ASSERT_EQ(button->Size(), QSizeF(38, 38));
    const QImage image = RenderTree(button, QStringLiteral("alarm_icon2_") + EnumToName(c.style));
    EXPECT_TRUE(Near(image.pixelColor(19, 3), kGreen)) << "the background above the icon";
    // Measured from the centre of the 38-pixel square, this bottom-left pixel lies 17.5 away on
    // both axes, about 24.7 in all. That is outside the circle's radius of 19 but inside the
    // rectangle.
    EXPECT_EQ(Near(image.pixelColor(1, 36), kGreen), c.cornerFilled) << "a corner only of the square";
    const QRectF badge(button->Badge()->Position(), button->Badge()->Size());
    EXPECT_TRUE(Near(image.pixelColor(QPointF(badge.left() + 2, badge.center().y()).toPoint()), kIconRed))
        << "the badge's red at its left";
    // The pixel at the corner of the badge's box must not be red. It shows green where the
    // background reaches under it and white where a circular background leaves it bare.
    EXPECT_TRUE(Near(image.pixelColor(QPointF(badge.left() + 0.3, badge.top() + 0.3).toPoint()), kGreen) ||
                Near(image.pixelColor(QPointF(badge.left() + 0.3, badge.top() + 0.3).toPoint()), 0xFFFFFFFFu))
        << "the badge is round";
  }
}

TEST_F(IconKinds, TheStyleShowsAndHidesTheBackgroundRowsAndAnUnknownStoredStyleIsNone) {
  auto* button = Place<TFeskIconButtonCommon>(QStringLiteral("IconButtonCommon"));
  worker.calls.clear();
  button->SetStyle(TFeskIconButtonStyle2::ibsRectangle);
  // A style with a background must make these rows visible; the first flag in the recorded call is
  // the visibility.
  for (const char* name : {"Radius", "RadiusIsPercent", "BackgroundColor", "Thickness"}) {
    EXPECT_TRUE(worker.calls.contains(QStringLiteral("DisplayPropertiesInInspector:%1,true,true").arg(name))) << name;
  }
  worker.calls.clear();
  button->SetStyle(TFeskIconButtonStyle2::ibsNone);
  for (const char* name : {"Radius", "RadiusIsPercent", "BorderVisible", "Thickness", "BorderColor", "BackgroundColor"}) {
    EXPECT_TRUE(worker.calls.contains(QStringLiteral("DisplayPropertiesInInspector:%1,false,true").arg(name))) << name;
  }
  EXPECT_FALSE(button->BackgroundShape()->isVisible());

  auto* stored = Place<TFeskIconButton2>(QStringLiteral("IconButton2"));
  pugi::xml_document copy;
  copy.append_copy(stored->GetXmlNode());
  pugi::xml_node style = copy.first_child().child("style");
  // The style element can be missing because values equal to a kind's default are not written, so
  // it is added when needed.
  if (!style) style = copy.first_child().append_child("style");
  // A name that matches no style must be read as no style, without failing the load.
  style.text().set("ibsHexagon");
  auto* back = dynamic_cast<TFeskIconButton2*>(ReadNode(QStringLiteral("IconButton2"), copy.first_child()));
  EXPECT_EQ(back->Style(), TFeskIconButtonStyle2::ibsNone);
}

TEST_F(IconKinds, ShowingTheCaptionOfAPlacedCompositeResizesItAndTellsThePanel) {
  auto* button = Place<TFeskIconButton2>(QStringLiteral("IconButton2"));
  // Placing already lays the composite out, but that first layout must not be reported as a size
  // change; the one caused by showing the caption must be.
  EXPECT_FALSE(Called(QStringLiteral("NotifyPropertiesChange:Width,Height"))) << "the first layout tells nothing";
  button->SetShowText(true);
  EXPECT_GT(button->Height(), 38);
  EXPECT_TRUE(button->Caption()->isVisible());
  EXPECT_TRUE(Called(QStringLiteral("NotifyPropertiesChange:Width,Height")));
}

TEST_F(IconKinds, ADoubleClickOnTheIconOpensTheIconLibraryAndElsewhereDoesNothing) {
  auto* label = Place<TFeskIconLabel2>(QStringLiteral("IconLabel2"));
  label->SetText(QStringLiteral("A long caption"));
  // Both points are in the composite's own coordinates, as the double-click and input checks
  // expect.
  const QPointF iconCentre = QRectF(label->IconChild()->Position(), label->IconChild()->Size()).center();
  const QPointF captionCentre = QRectF(label->Caption()->Position(), label->Caption()->Size()).center();
  // Cleared after the set-up, so a library call found later can only come from the double clicks.
  worker.calls.clear();
  label->DoDoubleClickAfterSelected(float(captionCentre.x()), float(captionCentre.y()));
  EXPECT_FALSE(Called(QStringLiteral("DispatchLibraryChange")));
  // The caption takes text input and the icon does not, so the two areas answer a double click
  // differently.
  EXPECT_TRUE(label->IsInputAtPoint(float(captionCentre.x()), float(captionCentre.y())));
  EXPECT_FALSE(label->IsInputAtPoint(float(iconCentre.x()), float(iconCentre.y())));
  label->DoDoubleClickAfterSelected(float(iconCentre.x()), float(iconCentre.y()));
  EXPECT_TRUE(worker.calls.contains(QStringLiteral("DispatchLibraryChange:LtIcon")));
}

TEST_F(IconKinds, ACompositeMissingAPartLoadsDrawsWhatItHasAndWritesBackUnchanged) {
  QFile file(FixturePath(QStringLiteral("components/icon_kinds_page.xml")));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  pugi::xml_document page;
  const QByteArray bytes = file.readAll();
  ASSERT_TRUE(page.load_buffer(bytes.constData(), static_cast<size_t>(bytes.size())));
  pugi::xml_node composite = page.first_child().find_child_by_attribute("control", "controlID", "L2");
  pugi::xml_node parts = composite.child("groupChildrenDescriptors");
  // Takes the caption out of the stored composite; the loop at the end confirms it by the alias
  // "label".
  parts.remove_child(parts.find_child_by_attribute("control", "controlID", "L2L"));
  pugi::xml_document one;
  // The loader reads the controls below a root element, so the single composite is wrapped in one
  // and turned back into text.
  one.append_child("page").append_copy(composite);
  std::ostringstream text;
  one.save(text, "", pugi::format_raw);
  TFeskComList loaded;
  root->CreateComItemsByXMLStr(QString::fromStdString(text.str()), &loaded, QPointF(),
                               TCreateComFromXMLZOrderMode::zmForceEqual, false);
  ASSERT_EQ(loaded.size(), 1);
  auto* com = dynamic_cast<TFeskIconLabel2*>(loaded[0]);
  ASSERT_NE(com, nullptr);
  EXPECT_NE(com->IconChild(), nullptr);
  EXPECT_EQ(com->Caption(), nullptr);
  EXPECT_EQ(com->Size(), QSizeF(38, 62)) << "no layout without every part";
  // Setting a text must be harmless when there is no caption to show it.
  com->SetText(QStringLiteral("ignored"));
  RenderTree(com, QStringLiteral("icon_label2_missing_part"));
  const pugi::xml_node written = com->GetXmlNode();
  EXPECT_EQ(ChildTexts(written).value("style"), QStringLiteral("ibsRectangle"));
  int count = 0;
  for (const pugi::xml_node part : written.child("groupChildrenDescriptors").children("control")) {
    EXPECT_STRNE(part.child("alias").child_value(), "label");
    ++count;
  }
  // The three remaining parts are written, and the missing one is not made up on saving.
  EXPECT_EQ(count, 3);
}

TEST_F(IconKinds, TheAvatarDrawsItsGlyphOnTheBottomEdgeOrInTheInscribedSquare) {
  auto* avatar = Create<TFeskAvatarEx>(QStringLiteral("AvatarEx2"));
  EXPECT_EQ(avatar->Size(), QSizeF(120, 120));
  EXPECT_EQ(avatar->BackgroundShape()->BackgroundColor(), 0xFF999999u);
  EXPECT_EQ(avatar->BackgroundShape()->BorderColor(), 0xFF666666u);
  EXPECT_EQ(avatar->Thickness()->Value, 2);
  EXPECT_EQ(avatar->GlyphIcon()->Color(), 0xFFFFFFFFu);
  EXPECT_TRUE(avatar->GlyphIcon()->SvgData()->IsEmpty()) << "no library holds the Contact glyph";

  // With a library holding it, a new avatar shows it.
  icons.glyphs.insert(QStringLiteral("oviconfontB_E904.svg"), LGlyph());
  auto* withGlyph = Create<TFeskAvatarEx>(QStringLiteral("AvatarEx2"));
  EXPECT_EQ(withGlyph->GlyphIcon()->SvgData()->GetFontCode(), 0xE904);
  // The border takes 2 pixels on each side, so the glyph is 116 * 0.85 = 98.6 wide and high.
  const float glyph = (120 - 4) * 0.85f;
  EXPECT_NEAR(withGlyph->GlyphIcon()->Width(), glyph, 1e-3);
  EXPECT_NEAR(withGlyph->GlyphIcon()->Height(), glyph, 1e-3);
  // The x position is rounded, (120 - 98.6) / 2 = 10.7 to 11, while y is not: 120 - 98.6 - 2 =
  // 19.4, which rests the glyph on the bottom border.
  EXPECT_EQ(withGlyph->GlyphIcon()->Position().x(), RoundHalfEven((120 - glyph) / 2));
  EXPECT_NEAR(withGlyph->GlyphIcon()->Position().y(), 120 - glyph - 2, 1e-3);
  // Spread over 98.6 pixels, the glyph's 16 units put its bar at about y 19 to 44 and its upright
  // at about x 11 to 36. The points below are chosen to fall inside the bar and upright, above the
  // bar, and on the border.
  const QImage square = RenderTree(withGlyph, QStringLiteral("avatar_rect"));
  // The L glyph's upright reaches down to the bottom border, its bar stays below the top.
  EXPECT_TRUE(Near(square.pixelColor(15, 115), 0xFFFFFFFFu));
  EXPECT_TRUE(Near(square.pixelColor(15, 119), 0xFF666666u));
  EXPECT_TRUE(Near(square.pixelColor(60, 25), 0xFFFFFFFFu));
  EXPECT_TRUE(Near(square.pixelColor(60, 10), 0xFF999999u));
  EXPECT_TRUE(Near(square.pixelColor(60, 0), 0xFF666666u));

  withGlyph->SetAvatarShapeStyle(TFeskAvatarShapeStyle::asCircle);
  // The side of the largest square inside a circle of diameter 116, the area within the border:
  // 116 / 1.414, about 82.
  const double side = M_SQRT2 * (120 - 4) / 2;
  EXPECT_NEAR(withGlyph->GlyphIcon()->Width(), side, 1e-3);
  const QRectF placed(withGlyph->GlyphIcon()->Position(), withGlyph->GlyphIcon()->Size());
  EXPECT_NEAR(placed.center().x(), 60, 1e-3);
  EXPECT_NEAR(placed.center().y(), 60, 1e-3);
  const QImage round = RenderTree(withGlyph, QStringLiteral("avatar_circle"));
  EXPECT_TRUE(Near(round.pixelColor(2, 2), 0xFFFFFFFFu, 0)) << "outside the circle";
  EXPECT_TRUE(Near(round.pixelColor(60, 1), 0xFF666666u));

  // A library without the chosen glyph keeps the old one.
  withGlyph->SetAvatarType(TFeskAvatarStyle::Secret);
  // The font code stays at its former value because the library has no entry for the newly chosen
  // type.
  EXPECT_EQ(withGlyph->GlyphIcon()->SvgData()->GetFontCode(), 0xE904);
}

TEST_F(IconKinds, TheAvatarsColourSchemesAndATooSmallAvatarHidesItsGlyph) {
  auto* avatar = Create<TFeskAvatarEx>(QStringLiteral("AvatarEx2"));
  worker.calls.clear();
  // The black scheme fixes its own colours, white behind a black glyph, so the two colour rows in
  // the inspector are disabled with it.
  avatar->SetIconColorStyle(TFeskAvatarColorStyle::asBlack);
  EXPECT_EQ(avatar->BackgroundShape()->BackgroundColor(), 0xFFFFFFFFu);
  EXPECT_EQ(avatar->GlyphIcon()->Color(), 0xFF000000u);
  EXPECT_TRUE(worker.calls.contains(QStringLiteral("EnabledPropertiesInInspector:AvatarBorderColor,false")));
  EXPECT_TRUE(worker.calls.contains(QStringLiteral("EnabledPropertiesInInspector:AvatarColor,false")));
  avatar->SetIconColorStyle(TFeskAvatarColorStyle::asGray);
  EXPECT_EQ(avatar->BackgroundShape()->BackgroundColor(), 0xFFCCCCCCu);
  avatar->SetIconColorStyle(TFeskAvatarColorStyle::asNormal);
  EXPECT_EQ(avatar->BackgroundShape()->BackgroundColor(), 0xFF999999u);

  TRange thick(16, 1, 16, 1);
  avatar->SetThickness(&thick);
  // A border of 16 on both sides needs 32 pixels, more than the avatar's 20, so no room is left
  // for the glyph. The background must still be drawn.
  avatar->SetSize(QSizeF(20, 20));
  EXPECT_FALSE(avatar->GlyphIcon()->isVisible());
  EXPECT_TRUE(avatar->BackgroundShape()->isVisible());
  EXPECT_TRUE(avatar->BackgroundShape()->BorderVisible());
}

TEST_F(IconKinds, TheEarlierIconButtonIsSizedOutlinedAndTintedAsItWas) {
  struct Case {
    float size;
    QRectF iconArea;
    int pen;
  };
  // The margins are part of the expectation: 24 less 5 on both sides leaves 14, and 50 less 10 on
  // both sides leaves 30.
  for (const Case c : {Case{24, QRectF(5, 5, 14, 14), 1}, Case{50, QRectF(10, 10, 30, 30), 2}}) {
    SCOPED_TRACE(c.size);
    auto* button = Create<TFeskIconButton>(QStringLiteral("IconButton"));
    EXPECT_EQ(button->Size(), QSizeF(24, 24));
    EXPECT_EQ(button->IconColor(), 0xFF444444u);
    TRange size(c.size, 8, 128, 2);
    button->SetIconSize(&size);
    // Setting the icon size resizes the whole button, and the icon area is then derived from that
    // size.
    EXPECT_EQ(button->Size(), QSizeF(c.size, c.size));
    EXPECT_EQ(button->IconRect(), c.iconArea);
    button->SetIconBorderMode(TFeskIconButtonStyle::ISRectangle);
    const QImage image = Render(button, QStringLiteral("icon_button_legacy_%1").arg(c.size));
    const int mid = int(c.size / 2);
    // The second column from the left is coloured only with the 2-pixel pen, so the match must
    // agree with the pen expected for this size.
    EXPECT_TRUE(Near(image.pixelColor(1, mid), 0xFF666666u) == (c.pen == 2)) << "the outline's second column";
    // Without an icon the chevron stand-in shows in the icon colour, inside the icon area only.
    button->SetIconColor(kIconRed);
    const QImage tinted = Render(button, QStringLiteral("icon_button_legacy_red_%1").arg(c.size));
    int inside = 0;
    int outside = 0;
    // Counts reddish pixels by their centres, inside and outside the icon area. None may fall
    // outside, which shows that the tint does not spread to the outline.
    for (int y = 0; y < tinted.height(); ++y) {
      for (int x = 0; x < tinted.width(); ++x) {
        if (!Near(tinted.pixelColor(x, y), kIconRed, 60)) continue;
        (c.iconArea.contains(QPointF(x + 0.5, y + 0.5)) ? inside : outside) += 1;
      }
    }
    EXPECT_GT(inside, 4);
    EXPECT_EQ(outside, 0);
    button->SetIconColor(0xFF444444u);
    Render(button, QStringLiteral("icon_button_legacy_grey_%1").arg(c.size));
    ASSERT_NE(button->DrawingIconBmp(), nullptr);
    EXPECT_FALSE(button->DrawingIconBmp()->isNull());
    // Samples the most opaque pixel, since the colour of a faint edge pixel is less exact. The
    // mask drops alpha, so red, green and blue alone are compared.
    EXPECT_EQ(QColor(button->DrawingIconBmp()->pixelColor(OpaquePixel(*button->DrawingIconBmp()))).rgb() & 0xFFFFFF,
              0x444444u);
  }
}

TEST_F(IconKinds, AnIconAppliedToATurnedIconButtonResetsTheTurnSilently) {
  auto* button = Create<TFeskIconButton>(QStringLiteral("IconButton"));
  // The turn is set before the icon, so that applying the icon has something to reset.
  button->SetRotationAngle(TRotationAngle::TdNinety);
  worker.calls.clear();
  auto png = Png(QStringLiteral("png1"));
  button->SetIconData(png.get());
  EXPECT_EQ(button->RotationAngle(), TRotationAngle::TdZero);
  // The property changes without a notification, so the check is for the absence of any call that
  // begins this way.
  EXPECT_FALSE(Called(QStringLiteral("NotifyPropertiesChange:RotationAngle")));
  // Glyphs are refused without error by the three earlier kinds.
  const TSvgAssetData glyph = Glyph(0xE801);
  auto* label = Create<TFeskIconLabel>(QStringLiteral("IconLabel"));
  auto* alarm = Create<TFeskAlarmIcon>(QStringLiteral("AlarmIcon"));
  label->SetIconData(png.get());
  alarm->SetIconData(png.get());
  // The list type is written out because the three pointers are of different classes and share
  // only the interface; the compiler could not deduce one type from them.
  for (IComIconAsset* com : std::initializer_list<IComIconAsset*>{button, label, alarm}) com->SetSvgData(&glyph);
  EXPECT_EQ(button->IconData()->GetID(), QStringLiteral("png1"));
  EXPECT_EQ(label->IconData()->GetID(), QStringLiteral("png1"));
  EXPECT_EQ(alarm->IconDataText(), QStringLiteral("png1#"));

  pugi::xml_document copy;
  copy.append_copy(button->GetXmlNode());
  // With style and colour removed, the loaded button must take the defaults checked below: a
  // circle and the grey 0xFF444444.
  copy.first_child().remove_child("buttonStyle");
  copy.first_child().remove_child("iconColor");
  pugi::xml_node size = copy.first_child().child("size");
  // The size element may be absent, so it is added before its text is set.
  if (!size) size = copy.first_child().append_child("size");
  size.text().set("40");
  auto* back = dynamic_cast<TFeskIconButton*>(ReadNode(QStringLiteral("IconButton"), copy.first_child()));
  EXPECT_EQ(back->IconBorderMode(), TFeskIconButtonStyle::ISCircle);
  EXPECT_EQ(back->IconColor(), 0xFF444444u);
  EXPECT_EQ(back->IconSize()->Value, 40);
  EXPECT_EQ(back->Width(), 24) << "the width stays until IconSize is set";
  // Sets the same 40 that was loaded, which shows that the setter applies the width even when the
  // value does not change.
  TRange again(40, 8, 128, 2);
  back->SetIconSize(&again);
  EXPECT_EQ(back->Width(), 40);
}

TEST_F(IconKinds, TheEarlierIconLabelSizesToItsCaptionAndTakesCoarserSizesOnceLoaded) {
  auto* label = Create<TFeskIconLabel>(QStringLiteral("IconLabel"));
  label->SetTextDirection(TFeskIconLabelDirection::MiTextLeft);
  label->SetMultilineText(QStringLiteral("Text"));
  // The caption must have been measured successfully before the component's size can be compared.
  ASSERT_TRUE(label->MeasureText());
  TMeasureCanvas measure(*label);
  ASSERT_NE(measure.Get(), nullptr);
  // Measures with the label's own font, so the expected size follows whatever font the machine
  // provides and no pixel count is written into the test.
  measure.Get()->Font() = label->GetTextFont();
  const float w = std::ceil(TextWidthEx(*measure.Get(), QStringLiteral("Text")));
  const float h = std::ceil(measure.Get()->TextHeight(QStringLiteral("Text")));
  // The text stands beside the icon, so the widths add up with a gap of 4, while the height is the
  // larger of the icon's 24 and the text height plus 4.
  EXPECT_EQ(label->Size(), QSizeF(24 + w + 4, std::max(24.0f, h + 4)));
  EXPECT_EQ(label->IconSize()->Max, 128);
  Render(label, QStringLiteral("icon_label_legacy"));

  auto* back = dynamic_cast<TFeskIconLabel*>(ReadBack(label));
  // Reading from XML narrows the size range to 8 to 64 in steps of 4, where the newly created
  // label above allows up to 128.
  EXPECT_EQ(back->IconSize()->Min, 8);
  EXPECT_EQ(back->IconSize()->Max, 64);
  EXPECT_EQ(back->IconSize()->Frequency, 4);
  EXPECT_EQ(back->TextDirection(), TFeskIconLabelDirection::MiTextLeft);
}

TEST_F(IconKinds, TheEarlierAlarmIconPlacesItsFrameIconAndBadgeAndKeepsTheIconOpaque) {
  auto* alarm = Create<TFeskAlarmIcon>(QStringLiteral("AlarmIcon"));
  EXPECT_EQ(alarm->Size(), QSizeF(28, 28));
  // At 28 pixels the 8-pixel badge touches the right edge, 28 - 8 = 20. The 24-pixel body starts 4
  // lower, half the badge's height, and the icon lies 4 inside the body on each side.
  EXPECT_EQ(alarm->BadgeRect(), QRectF(20, 0, 8, 8));
  EXPECT_EQ(alarm->BodyRect(), QRectF(QPointF(0, 4), QPointF(24, 28)));
  EXPECT_EQ(alarm->IconRect(), QRectF(QPointF(4, 8), QPointF(20, 24)));
  TRange size(56, 48, 96, 4);
  alarm->SetSize(&size);
  // The reference picture at full opacity, with which the half-opacity one below is compared pixel
  // by pixel.
  const QImage full = Render(alarm, QStringLiteral("alarm_icon_legacy"));
  // The component's opacity is on the painter when the view paints it.
  QImage image(56, 56, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    // Set on the painter from outside, so the icon stays opaque only if the component's own paint
    // method overrides it.
    painter.setOpacity(0.5);
    alarm->paint(&painter, nullptr, nullptr);
  }
  image.save(OutputFolder() + QStringLiteral("/kinds_alarm_icon_legacy_half.png"));
  const QPoint iconPixel = alarm->IconRect().center().toPoint();
  EXPECT_EQ(image.pixelColor(iconPixel), full.pixelColor(iconPixel)) << "the icon at full opacity";
  // The darkest pixel of the frame's stroke along the body's left edge.
  QPoint framePixel(0, int(alarm->BodyRect().center().y()));
  // Looks through the first five columns for the darkest one, so the test does not depend on
  // exactly where the stroke falls on the pixel grid.
  for (int x = 1; x < 5; ++x) {
    if (full.pixelColor(x, framePixel.y()).lightness() < full.pixelColor(framePixel).lightness()) framePixel.setX(x);
  }
  // Makes sure a real stroke was found; on a white pixel, half opacity would look the same as full
  // and the next check could not tell them apart.
  ASSERT_LT(full.pixelColor(framePixel).lightness(), 200);
  EXPECT_NE(image.pixelColor(framePixel), full.pixelColor(framePixel)) << "the frame at half";
}

TEST_F(IconKinds, AWebcamIsTwoHundredByOneHundredEightyWithItsPicture) {
  auto* webcam = Create<TFeskAvatar>(QStringLiteral("Webcam"));
  EXPECT_EQ(webcam->Size(), QSizeF(200, 180));
  const QImage image = Render(webcam, QStringLiteral("webcam"));
  EXPECT_TRUE(Near(image.pixelColor(100, 65), 0xFF444444u)) << "the lens";
  // Zero tolerance: this point near the corner must be left exactly white by the picture.
  EXPECT_TRUE(Near(image.pixelColor(3, 3), 0xFFFFFFFFu, 0));
}

}  // namespace
}  // namespace tavlo::test
