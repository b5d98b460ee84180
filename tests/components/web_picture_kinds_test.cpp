/*
 * Exercises the web and layout component kinds from outside. A test makes a component through the
 * shared factory, or directly under another catalogue row's identifier, sets properties, then
 * compares its geometry, its XML element or chosen pixels of a picture painted on white. Calls
 * made to the worker and lines sent to the log are recorded in lists, which tests clear just
 * before the step whose effect they look for. Many expected numbers depend on a size set a few
 * lines earlier, so the order of the setters inside a test matters.
 */
#include <QFile>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <pugixml.hpp>

#include "components/layout/device_frame_kinds.h"
#include "components/layout/layout_line_kinds.h"
#include "components/web/annotation_kinds.h"
#include "components/web/progress_picker_kinds.h"
#include "components/web/search_link_kinds.h"
#include "components/web/static_picture_kinds.h"
#include "core/interaction_model.h"
#include "core/radius_object.h"
#include "core/range.h"
#include "support/test_environment.h"
#include "web_layout_kinds_fixture.h"

namespace tavlo::test {
namespace {

// Pictures are filled with this colour before painting, so a pixel equal to it was either left
// alone or painted plain white. Tests that must tell the two apart give the component another
// colour first.
constexpr QRgb kWhitePixel = 0xFFFFFFFFu;

// Gives the picture tests their own file names, an exact lookup in the worker's recorded calls,
// and a way to load a component from an element holding a chosen, possibly invalid, value.
class WebPictureKinds : public WebLayoutKindsTest {
 protected:
  // Hides the inherited function of the same name rather than overriding it, and adds a prefix so
  // that these pictures do not overwrite those of another suite. Two renders under one name within
  // this suite still replace each other on disk; the returned image is unaffected.
  static QImage Render(TFeskComponent* com, const QString& name) {
    return WebLayoutKindsTest::Render(com, QStringLiteral("picture_kinds_") + name);
  }
  // Matches a whole recorded entry, arguments included, not a part of it. A test should clear the
  // list first, or an earlier setter could already have left the same entry.
  bool Called(const QString& call) const { return worker.calls.contains(call); }
  // The component read back from its own element with one element replaced.
  template <typename T>
  T* WithStored(T* com, const char* name, const char* text) {
    // Works on a copy of the element, so the component passed in keeps its state and the altered
    // element is read into a new one of the same type.
    pugi::xml_document doc;
    doc.append_copy(com->GetXmlNode());
    pugi::xml_node node = doc.first_child();
    // Removing a name that is absent does nothing in pugixml. This matters because values at their
    // defaults may be left out of the element, and the wanted text can then still be added.
    node.remove_child(name);
    node.append_child(name).text().set(text);
    auto* back = Create<T>(com->TypeID());
    back->ComXMLToProperty(node);
    return back;
  }
};

// Loads a stored page and checks two things for its controls: what they write survives another
// read and write unchanged, and nothing that was stored in the page is lost or altered.
TEST_F(WebPictureKinds, TheHandWrittenPageOfThirtySevenKindsWritesBackEqualAfterOneNormalisingWrite) {
  QFile file(FixturePath(QStringLiteral("components/web_picture_kinds_page.xml")));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  pugi::xml_document fixture;
  ASSERT_TRUE(fixture.load_buffer(bytes.constData(), bytes.size()));
  TFeskComList loaded;
  // The same bytes are parsed twice: by pugixml above for the expected values, and here by the
  // root component, which makes the real components from them.
  root->CreateComItemsByXMLStr(QString::fromUtf8(bytes), &loaded, QPointF(),
                               TCreateComFromXMLZOrderMode::zmForceEqual, false);
  // Stops the test on a mismatch, because the loop below pairs stored controls with components by
  // position and would run past the end of a shorter list.
  ASSERT_EQ(loaded.size(), 37);
  int index = 0;
  for (const pugi::xml_node stored : fixture.child("page").children("control")) {
    TFeskComponent* com = loaded.at(index++);
    SCOPED_TRACE(com->TypeID().toStdString());
    EXPECT_EQ(com->TypeID(), QString::fromUtf8(stored.attribute("controlTypeID").value()));
    // Taken as text before the component is read back, so it is the form after one write. The
    // comparison below is against this and not against the hand-written page, whose layout may
    // differ.
    const std::string normalised = Text(com->GetXmlNode());
    // The hot spot is another issue's kind: until then a placeholder keeps its element.
    if (FeskFactory().RegisteredTypeIDs().contains(com->TypeID())) {
      // The identifiers do not spoil the comparison, since ReadBack gives the new component the
      // identifier of the old one.
      EXPECT_EQ(Text(ReadBack(com)->GetXmlNode()), normalised);
    }
    const pugi::xml_node written = com->GetXmlNode();
    // The check runs one way: each stored element must be written again with equal text, while
    // further elements in the written form are accepted.
    for (const pugi::xml_node child : stored.children()) {
      ASSERT_TRUE(written.child(child.name())) << child.name();
      EXPECT_STREQ(written.child(child.name()).child_value(), child.child_value()) << child.name();
    }
    EXPECT_EQ(com->Size(), QSizeF(stored.attribute("w").as_double(), stored.attribute("h").as_double()));
  }
}

// Lists, for each kind, the elements that must be missing while their values are at the default. A
// changed default shows up here as an element that a fresh component suddenly writes.
TEST_F(WebPictureKinds, FreshKindsWriteNoneOfTheirOwnDefaults) {
  const struct {
    const char* type;
    QStringList own;
  } cases[] = {
      {"CircleProgressBar", {"value", "thickness", "indicatorColor", "trackColor", "textVAlign"}},
      {"ProgressBar", {"progress", "barStyle", "trackColor", "indicatorColor"}},
      {"ColorPicker", {"color"}},
      {"NumericStepper", {"textVAlign"}},
      {"DateTimePicker", {"textVAlign"}},
      {"StickyNote", {"isShowTabBar", "color", "isCommentCom", "textVAlign"}},
      {"CallOut", {"isCommentCom", "textVAlign"}},
      {"HCurly", {"direction", "color", "textAlign", "isCommentCom"}},
      {"VCurly", {"direction", "color", "textAlign", "isCommentCom"}},
      {"RedX", {"isCommentCom"}},
      {"ScratchOut", {"isCommentCom"}},
      {"Search", {"state", "radius", "radiusIsPercent", "textDirection"}},
      {"Link", {"isAutoSize", "textColor", "textStyles", "textVAlign"}},
      {"HorizontalScrollBar", {"progress"}},
      {"VerticalScrollbar", {"progress"}},
      {"HRule", {"thickness", "dashMode", "color"}},
      {"VRule", {"thickness", "dashMode", "color"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    TFeskComponent* com = FeskFactory().CreateComponent(QString::fromLatin1(c.type), root, &worker, -1);
    const pugi::xml_node node = com->GetXmlNode();
    for (const QString& name : c.own) EXPECT_FALSE(node.child(name.toUtf8().constData())) << name.toStdString();
  }
  // The bar is no text component: not one text element, even off its defaults.
  auto* bar = Create<TFeskProgressBar>(QStringLiteral("ProgressBar"));
  // Moving the style off its default gives the bar something of its own to write, so the absence
  // of text elements is not just the result of an untouched component.
  bar->SetBarStyle(TFeskProgressStyle::MfStripe);
  for (const char* name : {"text", "textColor", "textSize", "textAlign", "textVAlign", "textStyles"}) {
    EXPECT_FALSE(bar->GetXmlNode().child(name)) << name;
  }
}

// An enum name that the reader does not know falls back to the first value of the enum. Loading
// goes on, and the result is an ordinary usable state.
TEST_F(WebPictureKinds, UnknownStoredNamesReadAsTheFirstValue) {
  auto* bar = WithStored(Create<TFeskProgressBar>(QStringLiteral("ProgressBar")), "barStyle", "Zigzag");
  EXPECT_EQ(bar->BarStyle(), TFeskProgressStyle::MfBar);
  auto* h = Create<TFeskHCurly>(QStringLiteral("HCurly"));
  h->SetHCurlyDirection(TFeskHCurlyDir::DrBottom);
  // DrLeft is a valid name for the vertical brace but not for the horizontal one, so it counts as
  // unknown here. The brace was set to DrBottom beforehand to make sure that its element holds
  // something other than the first value before the replacement.
  EXPECT_EQ(WithStored(h, "direction", "DrLeft")->HCurlyDirection(), TFeskHCurlyDir::DrTop);
  auto* v = Create<TFeskVCurly>(QStringLiteral("VCurly"));
  v->SetVCurlyDirection(TFeskVCurlyDir::DrRight);
  EXPECT_EQ(WithStored(v, "direction", "DrTop")->VCurlyDirection(), TFeskVCurlyDir::DrLeft);
  EXPECT_EQ(WithStored(Create<TFeskHRule>(QStringLiteral("HRule")), "dashMode", "Wavy")->DashMode(),
            TFeskStrokeDash::SdSolid);
  auto* search = WithStored(Create<TFeskSearchBox>(QStringLiteral("Search")), "state", "Asleep");
  EXPECT_EQ(search->Status1(), TFeskComStatus1::CsEnabled);
  // For the text direction the first value is not what a fresh search box has: a new box shows its
  // icon on the left, and tdLeft moves it to the right. The fallback is therefore distinct from
  // merely keeping the default.
  EXPECT_EQ(WithStored(search, "textDirection", "up")->TextDirection(), TFeskTextDirection::tdLeft);
}

// --- Progress and pickers ----------------------------------------------------------

TEST_F(WebPictureKinds, CircleShowsItsProgressOnTheRingAndRoundsItsLabelToEven) {
  const QRgb indicator = 0xFF41C7DBu, track = 0xFFDDDDDDu;
  const struct {
    float progress;
    QRgb right, upperLeft, top;
    const char* label;
  } cases[] = {
      {100, indicator, indicator, indicator, "100%"},
      {0, track, track, track, "0%"},
      {70, indicator, track, indicator, "70%"},
      {70.5f, indicator, track, indicator, "70%"},
      {71.5f, indicator, track, indicator, "72%"},
  };
  // The ring fills clockwise from the top. On that scale the rightmost point lies at 25% and the
  // upper-left one at 315 of 360 degrees, or 87.5%, so a progress of 70 covers the first and
  // leaves the second in the track colour. The labels round halves to even: 70.5 becomes 70 and
  // 71.5 becomes 72, where rounding halves up would give 71 for the former.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.progress);
    auto* circle = Create<TFeskCircleProgresser>(QStringLiteral("CircleProgressBar"));
    circle->SetSize(QSizeF(80, 80));
    // With a size of 80 and a thickness of 8 the ring runs from radius 32 to 40, which puts its
    // middle at 36, the radius sampled below.
    TRange thickness(8, 1, 16, 1);
    circle->SetThickness(&thickness);
    TRange progress(c.progress, 0, 100, 10);
    circle->SetProgress(&progress);
    EXPECT_EQ(circle->ProgressText(), QString::fromLatin1(c.label));
    const QImage image = Render(circle, QStringLiteral("circle_%1").arg(c.progress));
    // Mid-ring points: the rightmost, 225 degrees clockwise from it (upper left), the top.
    const double r = 36, a = 225 * M_PI / 180;
    EXPECT_EQ(image.pixel(40 + 36, 40), c.right);
    EXPECT_EQ(image.pixel(static_cast<int>(40 + r * std::cos(a)), static_cast<int>(40 + r * std::sin(a))),
              c.upperLeft);
    EXPECT_EQ(image.pixel(40, 4), c.top);
    EXPECT_EQ(image.pixel(3, 3), kWhitePixel);  // outside the ring
  }
}

TEST_F(WebPictureKinds, CircleOpensNoTextEditorHidesItsTextAndTakesNoSetTextCommand) {
  auto* circle = Create<TFeskCircleProgresser>(QStringLiteral("CircleProgressBar"));
  EXPECT_TRUE(circle->GetInputerFlag());
  // Cleared here so that the entry found next must come from SetPropInitiaToInspector and not from
  // creating the component.
  worker.calls.clear();
  circle->SetPropInitiaToInspector();
  EXPECT_TRUE(Called(QStringLiteral("DisplayPropertiesInInspector:Text,false,false")));
  const TInteractiveCommandList* cmds = circle->InteractiveCmdsSupported();
  for (const char* name : {"Move", "Scale", "Resize", "Rotate", "Set Color", "Set Text Color"}) {
    EXPECT_NE(cmds->FindByName(QString::fromLatin1(name)), nullptr) << name;
  }
  EXPECT_EQ(cmds->FindByName(QStringLiteral("Set Text")), nullptr);
  // The stepper is the counterexample: it has the opposite flag and does offer the Set Text
  // command, which shows that the circle differs by its kind and not because the name is unknown
  // everywhere.
  auto* stepper = Create<TFeskNumericStepper>(QStringLiteral("NumericStepper"));
  EXPECT_FALSE(stepper->GetInputerFlag());
  EXPECT_NE(stepper->InteractiveCmdsSupported()->FindByName(QStringLiteral("Set Text")), nullptr);
}

// Covers the two bar styles on one component: a plain fill whose length follows the progress, then
// a repeated picture that ignores it. The blue track and red indicator make the two parts easy to
// tell apart by pixel.
TEST_F(WebPictureKinds, ProgressBarFillsToItsProgressOrTilesStripesWhateverTheProgress) {
  auto* bar = Create<TFeskProgressBar>(QStringLiteral("ProgressBar"));
  bar->SetSize(QSizeF(100, 20));
  // Without this a border could cover the outermost columns, and the checks at x 0 and 99 would
  // read it instead of the track.
  bar->SetBorderVisible(false);
  bar->SetTrackColor(0xFF0000FFu);
  bar->SetIndicatorColor(0xFFFF0000u);
  TRange progress(0, 0, 100, 10);
  bar->SetProgress(&progress);
  QImage image = Render(bar, QStringLiteral("bar_empty"));
  for (int x : {0, 50, 99}) EXPECT_EQ(image.pixel(x, 10), 0xFF0000FFu) << x;
  // At half of a bar 100 wide the fill ends at x 50, so 10 lies in the indicator and 60 in the
  // track.
  progress.Value = 50;
  bar->SetProgress(&progress);
  image = Render(bar, QStringLiteral("bar_half"));
  EXPECT_EQ(image.pixel(10, 10), 0xFFFF0000u);
  EXPECT_EQ(image.pixel(60, 10), 0xFF0000FFu);

  // From here the bar is striped. Clearing the calls ties the two inspector entries below to the
  // change of style alone.
  worker.calls.clear();
  bar->SetBarStyle(TFeskProgressStyle::MfStripe);
  EXPECT_TRUE(Called(QStringLiteral("DisplayPropertiesInInspector:Progress,false,false")));
  EXPECT_TRUE(Called(QStringLiteral("DisplayPropertiesInInspector:IndicatorColor,false,true")));
  // A 10 x 20 picture, left half black: stripes every 10 pixels from the bar's left.
  QImage stripe(10, 20, QImage::Format_ARGB32);
  // The right half of the picture stays transparent, so the blue track must show through between
  // the stripes.
  stripe.fill(Qt::transparent);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 5; ++x) stripe.setPixel(x, y, 0xFF000000u);
  bar->SetProgressThumb(stripe);
  // The same pixels are expected at three progress values. With a period of 10, x 72 falls on
  // column 2 of the picture, which is black, and x 77 on column 7, which is transparent.
  for (float p : {0.0f, 50.0f, 100.0f}) {
    progress.Value = p;
    bar->SetProgress(&progress);
    image = Render(bar, QStringLiteral("bar_striped"));
    for (int x : {2, 12, 72, 92}) EXPECT_EQ(image.pixel(x, 10), 0xFF000000u) << p << " " << x;
    for (int x : {7, 17, 77, 97}) EXPECT_EQ(image.pixel(x, 10), 0xFF0000FFu) << p << " " << x;
  }
  // The tile is kept between paints of one height.
  const qint64 tile = bar->StripeTile().cacheKey();
  // Painting again at the same size must not rebuild the tile. The cache key tells this, because a
  // tile built anew would have a different key even with identical pixels.
  Render(bar, QStringLiteral("bar_striped_again"));
  EXPECT_EQ(bar->StripeTile().cacheKey(), tile);

  // Narrower than twice the picture: the picture once, stretched over the bar.
  bar->SetSize(QSizeF(19, 20));
  // At 19 wide the bar is just under twice the picture's 10. Stretching takes the black half from
  // 5 to 9.5 pixels, so x 3 and 8 are black and x 15 shows the track.
  image = Render(bar, QStringLiteral("bar_narrow"));
  EXPECT_EQ(image.pixel(3, 10), 0xFF000000u);
  // This is the pixel that tells stretching from tiling: in a repeated picture, x 8 would fall in
  // the transparent half.
  EXPECT_EQ(image.pixel(8, 10), 0xFF000000u);
  EXPECT_EQ(image.pixel(15, 10), 0xFF0000FFu);
}

// The stripe style must cope with having nothing to repeat, and with a height at which it gives up
// making a tile. In both situations the track is still painted.
TEST_F(WebPictureKinds, StripedBarWithoutAUsablePictureOrTooTallDrawsTheTrackOnly) {
  auto* bar = Create<TFeskProgressBar>(QStringLiteral("ProgressBar"));
  bar->SetBorderVisible(false);
  bar->SetTrackColor(0xFF0000FFu);
  bar->SetBarStyle(TFeskProgressStyle::MfStripe);
  // Qt turns an image of zero width into a null image as well, so both entries arrive as pictures
  // without pixels.
  for (const QImage& picture : {QImage(), QImage(0, 20, QImage::Format_ARGB32)}) {
    bar->SetProgressThumb(picture);
    const QImage image = Render(bar, QStringLiteral("bar_no_picture"));
    EXPECT_EQ(image.pixel(50, 10), 0xFF0000FFu);
  }
  // A usable picture is set before the bar grows, so that the missing tile further down can be due
  // to the height alone.
  QImage stripe(10, 20, QImage::Format_ARGB32);
  stripe.fill(0xFF000000u);
  bar->SetProgressThumb(stripe);
  bar->SetSize(QSizeF(100, 1000000));
  // Painted by hand onto a small image, because Render would make one as tall as the bar: 100 by
  // 1,000,000 pixels at 4 bytes each is about 400 MB. What falls below the small image is clipped.
  QImage small(100, 20, QImage::Format_ARGB32);
  small.fill(Qt::white);
  {
    // The inner block ends the painter before the pixels are read.
    QPainter painter(&small);
    bar->paint(&painter, nullptr, nullptr);
  }
  EXPECT_TRUE(bar->StripeTile().isNull());
  EXPECT_EQ(small.pixel(50, 10), 0xFF0000FFu);
}

// The button column takes the right end of the stepper and the text part gets what is left. When
// the width leaves nothing for the text, neither its colour nor the arrows appear.
TEST_F(WebPictureKinds, StepperShowsWhiteOnlyUpToItsButtonWidthAndGreyArrowsBeyond) {
  auto* stepper = Create<TFeskNumericStepper>(QStringLiteral("NumericStepper"));
  EXPECT_EQ(stepper->MultilineText(), QStringLiteral("3"));
  stepper->SetColor(0xFF00FF00u);
  // 20 is the limit itself and 12 lies below it. The green set above would show at once if any of
  // the text part were painted at these widths.
  for (float w : {20.0f, 12.0f}) {
    stepper->SetSize(QSizeF(w, 24));
    const QImage image = Render(stepper, QStringLiteral("stepper_narrow"));
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) ASSERT_EQ(image.pixel(x, y), kWhitePixel) << w << " " << x << "," << y;
  }
  // At 75 wide a button column of 20 starts at x 55, with its middle at 65. The height of 24 puts
  // the gap between the arrows at y 12.
  stepper->SetSize(QSizeF(75, 24));
  const QImage image = Render(stepper, QStringLiteral("stepper"));
  EXPECT_EQ(image.pixel(65, 9), 0xFF666666u);   // up arrow
  EXPECT_EQ(image.pixel(65, 15), 0xFF666666u);  // down arrow
  EXPECT_EQ(image.pixel(65, 12), kWhitePixel);  // the gap between them
  EXPECT_EQ(image.pixel(59, 3), kWhitePixel);   // the button column stays white
  EXPECT_EQ(image.pixel(10, 3), 0xFF00FF00u);   // the text part takes the colour
}

// The side of the calendar is the picker's height, but at most 64. It is centred vertically and
// set against the right edge.
TEST_F(WebPictureKinds, DatePickerPutsAtMostA64SquareCalendarAtItsRightEdge) {
  auto* picker = Create<TFeskDateTimePicker>(QStringLiteral("DateTimePicker"));
  EXPECT_EQ(picker->MultilineText(), QStringLiteral("03 / 10 / 2014"));
  const struct {
    QSizeF size;
    QRectF calendar;
  } cases[] = {
      {{160, 100}, QRectF(96, 18, 64, 64)},
      {{160, 24}, QRectF(136, 0, 24, 24)},
      {{20, 40}, QRectF(0, 0, 20, 40)},  // held to the left edge
  };
  // For 160 x 100 the side is 64, the left 160 - 64 = 96 and the top (100 - 64) / 2 = 18. For 20 x
  // 40 the side is 40 and the left would be -20; it is held at 0 while the right edge stays at 20,
  // so the area is no longer square.
  for (const auto& c : cases) {
    picker->SetSize(c.size);
    EXPECT_EQ(picker->CalendarRect(), c.calendar) << c.size.width() << "x" << c.size.height();
  }
  picker->SetSize(QSizeF(160, 100));
  // The sampled point (128, 34) is the middle of the calendar across and 16 pixels below its top,
  // which is 16 x 24 / 64 = row 6 of the unstretched picture.
  const QImage image = Render(picker, QStringLiteral("date_100"));
  // The calendar picture's grey header band, stretched from 24 to 64 pixels.
  EXPECT_EQ(image.pixel(128, 34), 0xFF666666u);
  // Row 10 lies above the calendar's top at 18, so the picker's own white shows there.
  EXPECT_EQ(image.pixel(128, 10), kWhitePixel);
}

// --- Annotations -------------------------------------------------------------------

TEST_F(WebPictureKinds, StickyNoteTabScalesWithItsWidthAndHidingItLiftsTheText) {
  auto* note = Create<TFeskStickyNote>(QStringLiteral("StickyNote"));
  EXPECT_EQ(note->MultilineText(), QStringLiteral("Sticky Note"));
  const struct {
    QSizeF size;
    QRectF tab;
  } cases[] = {
      {{109, 123}, QRectF(33, 0, 43, 22)},
      {{218, 123}, QRectF(66, 0, 86, 22)},
      {{109, 15}, QRectF(33, 0, 43, 15)},
  };
  // The tab's left and width scale by the note's width over 109, so at 218 the 33 and 43 double to
  // 66 and 86. Its height stays 22, cut to the note's own height when that is smaller, as in the
  // last case with 15.
  for (const auto& c : cases) {
    note->SetSize(c.size);
    EXPECT_EQ(note->TabRect(), c.tab) << c.size.width() << "x" << c.size.height();
  }
  // A catalogue row that gives no width: the tab is scaled against 109.
  auto* unsized = new TFeskStickyNote(root, QStringLiteral("Circle"), &worker, -1);
  // A component made with new instead of by the factory needs this call from the test itself
  // before it is used.
  unsized->AfterConstruction();
  // Checks the premise before the result: if this catalogue row had a width, the fallback to 109
  // would not be reached and the check below would prove nothing.
  ASSERT_EQ(unsized->Model()->GetMeasureWidthByPlatform(unsized->PagePlatform()), 0);
  unsized->SetSize(QSizeF(218, 123));
  EXPECT_EQ(unsized->TabRect(), QRectF(66, 0, 86, 22));
  note->SetSize(QSizeF(109, 123));
  // The text starts 10 below the top of the paper. With the tab shown that is 22 + 10 = 32, and
  // with the tab hidden it is 10.
  EXPECT_EQ(note->TextRect().top(), 32);
  QImage image = Render(note, QStringLiteral("note_tab"));
  EXPECT_EQ(image.pixel(50, 5), 0xFFF95555u);
  // Beside the tab the note leaves its upper strip unpainted. Once the tab is hidden the paper
  // reaches the top, and the same pixel takes the paper colour below.
  EXPECT_EQ(image.pixel(5, 5), kWhitePixel);
  note->SetIsShowTabBar(false);
  EXPECT_EQ(note->TextRect().top(), 10);
  image = Render(note, QStringLiteral("note_plain"));
  EXPECT_EQ(image.pixel(5, 5), 0xFFF1C232u);
  EXPECT_EQ(image.pixel(50, 5), 0xFFF1C232u);
}

// At 28 points the words are wider than the note: its text still draws on the
// note only, and in whole words (the wrapping itself: WordWrap tests).
TEST_F(WebPictureKinds, AStickyNoteWithABigTextKeepsItOnTheNote) {
  auto* note = Create<TFeskStickyNote>(QStringLiteral("StickyNote"));
  note->SetSize(QSizeF(109, 123));
  note->SetTextSize(28);
  // Larger than the note on all four sides, with the most room to the right and below, so that
  // text running over the edges lands on visible pixels and is not clipped away unseen.
  QImage image(300, 400, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    painter.translate(40, 40);
    note->paint(&painter, nullptr, nullptr);
  }
  image.save(OutputFolder() + QStringLiteral("/kinds_picture_kinds_note_28pt.png"));
  const QRect paper(40, 40, 109, 123);
  int inked = 0;
  int outside = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      if (paper.contains(x, y)) {
        // The comparison adds 1 or 0. The limit of 100 keeps the paper and the tab out of the
        // count, since their grey values are about 187 and 141; the dark text falls below it.
        inked += qGray(p) < 100;
      } else {
        // Outside the note a single pixel that is not pure white counts, so even a faint smoothed
        // edge of a letter would fail the test.
        outside += p != 0xFFFFFFFFu;
      }
    }
  }
  EXPECT_GT(inked, 50) << "the text shows on the note";
  EXPECT_EQ(outside, 0) << "nothing is drawn beside or under the note";
}

TEST_F(WebPictureKinds, CallOutIsADiscUnderThirtyAndARoundedBoxFromThirty) {
  auto* callout = Create<TFeskCallOut>(QStringLiteral("CallOut"));
  EXPECT_EQ(callout->MultilineText(), QStringLiteral("1"));
  const struct {
    QSizeF size;
    bool box;
  } cases[] = {{{29, 29}, false}, {{30, 29}, true}, {{29, 30}, true}, {{28, 28}, false}};
  // One side of 30 is enough for the box, as 30 x 29 and 29 x 30 show; the disc needs both sides
  // below it.
  for (const auto& c : cases) {
    callout->SetSize(c.size);
    EXPECT_EQ(callout->IsBoxShape(), c.box) << c.size.width() << "x" << c.size.height();
    const QImage image = Render(callout, QStringLiteral("callout"));
    // Inside a corner of radius 12 but outside the inscribed circle.
    EXPECT_EQ(image.pixel(4, 2) != kWhitePixel, c.box);
  }
}

// The brace keeps to a strip along one edge and the caption takes the rest. The direction names
// the edge on which the brace lies, so the caption moves to the opposite side.
TEST_F(WebPictureKinds, BracesLieOnTheirSideWithTheTipTowardsTheCaption) {
  auto* h = Create<TFeskHCurly>(QStringLiteral("HCurly"));
  EXPECT_EQ(h->MultilineText(), QStringLiteral("Content"));
  // A height of 10 leaves no room beside the brace, so the caption area is empty and the brace
  // must still end inside the component.
  h->SetSize(QSizeF(180, 10));
  EXPECT_TRUE(h->CaptionRect().isEmpty());
  EXPECT_LE(h->BracePath().boundingRect().bottom(), 9.5);
  // At 40 high the caption gets what remains after a strip of 18: from 18 to 40 with the brace on
  // top, and from 0 to 22 with the brace at the bottom.
  h->SetSize(QSizeF(180, 40));
  EXPECT_EQ(h->CaptionRect(), QRectF(0, 18, 180, 22));
  h->SetHCurlyDirection(TFeskHCurlyDir::DrBottom);
  EXPECT_EQ(h->CaptionRect(), QRectF(0, 0, 180, 22));
  EXPECT_GE(h->BracePath().boundingRect().top(), 25);

  auto* v = Create<TFeskVCurly>(QStringLiteral("VCurly"));
  v->SetSize(QSizeF(100, 180));
  v->SetVCurlyDirection(TFeskVCurlyDir::DrRight);
  const QRectF bounds = v->BracePath().boundingRect();
  // Along the right edge, the tip (the leftmost point) towards the caption.
  EXPECT_EQ(bounds.left(), 85.5);
  EXPECT_EQ(bounds.right(), 99.5);
  // The path begins at its outer end on the right edge. Together with the left bound of 85.5 this
  // shows that the brace points left, towards the caption that ends at 82.
  EXPECT_EQ(v->BracePath().elementAt(0).x, 99.5);
  EXPECT_EQ(v->CaptionRect(), QRectF(0, 0, 82, 180));
  const QImage image = Render(v, QStringLiteral("vcurly_right"));
  // Row 90 is half of the height of 180, where the tip is. The pixel near the left edge confirms
  // that no brace is left on that side.
  EXPECT_NE(image.pixel(86, 90), kWhitePixel);
  EXPECT_EQ(image.pixel(8, 90), kWhitePixel);
}

// These kinds leave isCommentCom out of a fresh element, as checked above, so the state cannot
// depend on the XML and has to be set when the component is made. The progress bar shows that this
// is not so for every kind.
TEST_F(WebPictureKinds, NewAnnotationsAreCommentsBeforeAnyXmlIsRead) {
  for (const char* type : {"RedX", "ScratchOut", "StickyNote", "CallOut", "HCurly", "VCurly"}) {
    TFeskComponent* com = FeskFactory().CreateComponent(QString::fromLatin1(type), root, &worker, -1);
    EXPECT_TRUE(com->IsCommentCom()) << type;
  }
  TFeskComponent* bar = FeskFactory().CreateComponent(QStringLiteral("ProgressBar"), root, &worker, -1);
  EXPECT_FALSE(bar->IsCommentCom());
}

// --- Search box and link -----------------------------------------------------------

TEST_F(WebPictureKinds, SearchBoxStartsEmptyAndClampsAPixelRadiusToItsSize) {
  auto* search = Create<TFeskSearchBox>(QStringLiteral("Search"));
  EXPECT_TRUE(search->MultilineText().isEmpty());
  EXPECT_TRUE(search->GetPlaceHolder().isEmpty());
  EXPECT_EQ(search->GetInputModel(), TEditInputModel::emText);
  EXPECT_EQ(search->Width(), 4 * search->Height());
  // The radius must be in pixels before the sizes change, because the limits expected below are
  // pixel values.
  search->SetRadiusIsPercent(false);
  search->SetSize(QSizeF(100, 30));
  // The limit is half of the shorter side: 30 / 2 = 15. The requested 40 is cut to that, and
  // shrinking the height to 20 later pulls the stored value down to 10 too.
  EXPECT_EQ(search->GetRadius()->Max, 15);
  TRange radius(40, 0, 100000, 4);
  // Cleared before the radius is set, so the final check sees what setting and resizing report.
  // That check looks for the word inside the entries and leaves their number open.
  worker.calls.clear();
  search->SetRadius(&radius);
  EXPECT_EQ(search->GetRadius()->Value, 15);
  search->SetSize(QSizeF(100, 20));
  EXPECT_EQ(search->GetRadius()->Value, 10);
  EXPECT_TRUE(worker.calls.filter(QStringLiteral("Radius")).size() > 0) << worker.calls.join(u'\n').toStdString();
}

// The icon drawing is made while painting and dropped when the status changes. That is why a
// Render stands before each look at its pixels.
TEST_F(WebPictureKinds, DisabledSearchBoxGreysItsIconAndEnablingRestoresIt) {
  auto* search = Create<TFeskSearchBox>(QStringLiteral("Search"));
  QImage icon(16, 16, QImage::Format_ARGB32);
  icon.fill(0xFF000000u);
  search->SetIconBitmap(icon);
  // The icon takes its red, green and blue from the border colour but not its alpha: 0x80 becomes
  // 0xFF when enabled. Disabled, the alpha is 0x66, which is 40% of 255.
  search->SetBorderColor(0x80123456u);
  search->SetSize(QSizeF(120, 24));
  Render(search, QStringLiteral("search_enabled"));
  EXPECT_EQ(search->IconDrawing().pixel(8, 8), 0xFF123456u);
  search->SetStatus1(TFeskComStatus1::CsDisabled);
  // The old drawing must be gone at once; if it were kept, the next paint would show the icon in
  // its former state.
  EXPECT_TRUE(search->IconDrawing().isNull());
  const QImage disabled = Render(search, QStringLiteral("search_disabled"));
  EXPECT_EQ(search->IconDrawing().pixel(8, 8), 0x66123456u);
  // The painted icon follows.
  search->SetStatus1(TFeskComStatus1::CsEnabled);
  Render(search, QStringLiteral("search_enabled_again"));
  EXPECT_EQ(search->IconDrawing().pixel(8, 8), 0xFF123456u);
  // With the box 24 high, the 16-pixel icon covers x 8 to 24 and y 4 to 20, so (16, 12) is its
  // middle.
  EXPECT_NE(disabled.pixel(16, 12), Render(search, QStringLiteral("search_enabled_again")).pixel(16, 12));
}

// The two layouts mirror each other in a box 200 wide. The icon keeps 8 pixels from its edge, at x
// 8 or at 200 - 8 - 16 = 176, and its top is (30 - 16) / 2 = 7. The text spans from the icon to 8
// pixels before the other edge.
TEST_F(WebPictureKinds, SearchTextDirectionSwapsIconAndTextSides) {
  auto* search = Create<TFeskSearchBox>(QStringLiteral("Search"));
  search->SetSize(QSizeF(200, 30));
  EXPECT_EQ(search->IconRect(), QRectF(8, 7, 16, 16));
  EXPECT_EQ(search->TextRect(), QRectF(QPointF(24, 0), QPointF(192, 30)));
  search->SetTextDirection(TFeskTextDirection::tdLeft);
  EXPECT_EQ(search->IconRect(), QRectF(176, 7, 16, 16));
  EXPECT_EQ(search->TextRect(), QRectF(QPointF(8, 0), QPointF(176, 30)));
  Render(search, QStringLiteral("search_left"));
  // The input rectangle: the text span less 1 a side, e = min(H - 2, 2 x text size) high, centred.
  const float e = std::min(28.0f, 2.0f * search->TextSize());
  // The text runs from 8 to 176, so one pixel less on each side gives a left of 9 and a width of
  // 166. If the height e came to 28, the top would be 1.
  EXPECT_EQ(search->InputRect(), QRectF(9, std::nearbyint((30 - e) / 2), 166, e));
}

TEST_F(WebPictureKinds, LinkIsAsWideAsItsTextOrCentresItInItsOwnWidth) {
  auto* link = Create<TFeskALink>(QStringLiteral("Link"));
  EXPECT_EQ(link->MultilineText(), QStringLiteral("Link"));
  link->SetMultilineText(QStringLiteral("A longer link text"));
  Render(link, QStringLiteral("link_auto"));
  EXPECT_GT(link->ActualWidth(), 40);
  EXPECT_EQ(link->Width(), link->ActualWidth());
  // A link that follows its text cannot be resized by hand, so no direction is offered. Turning
  // the automatic size off below brings back the horizontal one.
  EXPECT_TRUE(link->SizeModes().IsEmpty());
  link->SetIsAutoSize(false);
  EXPECT_EQ(link->SizeModes(), TComSizeModes{TDirection::SmHori});
  link->SetWidth(300);
  link->SetTextHAlign(THoriAlign::HaCenter);
  Render(link, QStringLiteral("link_centred"));
  EXPECT_EQ(link->Width(), 300);
  // The left edge is rounded to a whole pixel, halves to even: a text 101 wide would give 99.5 and
  // start at 100.
  EXPECT_EQ(link->TextRect().left(), std::nearbyint((300 - link->ActualWidth()) / 2));
}

// --- Layout lines ------------------------------------------------------------------

TEST_F(WebPictureKinds, RulesLieOnPixelEdgesByThicknessAndResizeAlongTheirLineOnly) {
  auto* h = Create<TFeskHRule>(QStringLiteral("HRule"));
  auto* v = Create<TFeskVRule>(QStringLiteral("VRule"));
  EXPECT_EQ(h->SizeModes(), TComSizeModes{TDirection::SmHori});
  EXPECT_EQ(v->SizeModes(), TComSizeModes{TDirection::SmVert});
  const struct {
    float thickness;
    qreal hy, vx;
  } cases[] = {{3, 6.5, 5.5}, {2, 6, 6}, {1, 6.5, 5.5}, {12, 6, 6}};
  // A thin line of odd thickness must lie on a half pixel to cover whole rows, and an even one on
  // a whole pixel. Across the 12 available, odd values give 6.5 for the horizontal rule but 5.5
  // for the vertical one. The ends are drawn in by half the thickness: for 3 the line runs from
  // 1.5 to 118.5.
  for (const auto& c : cases) {
    TRange t(c.thickness, 1, 12, 1);
    h->SetThickness(&t);
    v->SetThickness(&t);
    EXPECT_EQ(h->RuleLine(), QLineF(c.thickness / 2, c.hy, 120 - c.thickness / 2, c.hy)) << c.thickness;
    EXPECT_EQ(v->RuleLine(), QLineF(c.vx, c.thickness / 2, c.vx, 120 - c.thickness / 2)) << c.thickness;
  }
  TRange three(3, 1, 12, 1);
  h->SetThickness(&three);
  const QImage image = Render(h, QStringLiteral("hrule_3"));
  // Centred on 6.5, a thickness of 3 covers 5 to 8, which is rows 5, 6 and 7 in full colour with
  // no blended row beside them.
  for (int y : {5, 6, 7}) EXPECT_EQ(image.pixel(60, y), 0xFF666666u) << y;  // three whole rows
  EXPECT_EQ(image.pixel(60, 4), kWhitePixel);
  EXPECT_EQ(image.pixel(60, 8), kWhitePixel);
  // Stored values out of range, or not a number, have to end up between 1 and 12. A NaN that got
  // through would fail as well, since both comparisons are false for it.
  for (const char* stored : {"1e9", "-4", "0", "nan"}) {
    EXPECT_GE(WithStored(h, "thickness", stored)->Thickness()->Value, 1) << stored;
    EXPECT_LE(WithStored(h, "thickness", stored)->Thickness()->Value, 12) << stored;
  }
}

// The first and last points of the frame path bound the gap left for the caption on the top edge.
// When the caption is too wide, the gap runs on to the right corner.
TEST_F(WebPictureKinds, GroupBoxCutsAWideCaptionAndLeavesTheTopOpenToTheRightCorner) {
  auto* box = Create<TFeskGroupBox>(QStringLiteral("GroupBox"));
  EXPECT_EQ(box->MultilineText(), QStringLiteral("Group Box"));
  box->SetSize(QSizeF(200, 170));
  // The measured width of 50.2 is rounded up to 51, so the caption runs from 18 to 69.
  EXPECT_EQ(box->CaptionRect(50.2, 14), QRectF(QPointF(18, 0), QPointF(69, 14)));
  const QPainterPath narrow = box->FramePath(50.2, 14);
  EXPECT_EQ(narrow.elementAt(narrow.elementCount() - 1).x, 72.5);  // 0.5 + 51 + 21
  // In a box 60 wide the caption's right edge of 69 is cut to 60, and the end of the frame moves
  // from 72.5 to 59.5, half a pixel inside the box.
  box->SetSize(QSizeF(60, 170));
  EXPECT_EQ(box->CaptionRect(50.2, 14), QRectF(QPointF(18, 0), QPointF(60, 14)));
  const QPainterPath wide = box->FramePath(50.2, 14);
  EXPECT_EQ(wide.elementAt(0).x, 15);
  EXPECT_EQ(wide.elementAt(wide.elementCount() - 1).x, 59.5);  // the right corner
  box->SetMultilineText(QStringLiteral("A caption far wider than the box"));
  Render(box, QStringLiteral("groupbox_cut"));
  // The margin comes from the worker and is taken off all four sides: the box of 60 x 170 leaves
  // 50 x 160 starting at (5, 5).
  worker.snapAlignMargin = 5;
  EXPECT_EQ(box->GetSnapAlignInnerRect(), QRectF(5, 5, 50, 160));
}

TEST_F(WebPictureKinds, SplitterGripsSitAtFixedOffsetsFromTheCentre) {
  auto* h = Create<TFeskHSplitter>(QStringLiteral("HSplitter"));
  EXPECT_EQ(h->Size(), QSizeF(180, 10));
  // The centre of a 180 long splitter is 90, and the grips start 6 and 1 before it and 4 after it.
  // The middle grip thus spans 89 to 91, exactly around the centre.
  EXPECT_EQ(h->GripRects(), (QVector<QRectF>{QRectF(84, 4, 2, 2), QRectF(89, 4, 2, 2), QRectF(94, 4, 2, 2)}));
  auto* v = Create<TFeskVSplitter>(QStringLiteral("VSplitter"));
  EXPECT_EQ(v->GripRects(), (QVector<QRectF>{QRectF(4, 84, 2, 2), QRectF(4, 89, 2, 2), QRectF(4, 94, 2, 2)}));
  const QImage image = Render(h, QStringLiteral("hsplitter"));
  EXPECT_EQ(image.pixel(85, 5), 0xFF666666u);
  // Column 87 lies in the gap between the first grip, which ends at 86, and the second, which
  // starts at 89.
  EXPECT_EQ(image.pixel(87, 5), kWhitePixel);
  auto* bar = Create<TFeskVerticalScrollbar>(QStringLiteral("VerticalScrollbar"));
  EXPECT_EQ(bar->Size(), QSizeF(14, 200));
  EXPECT_EQ(bar->MinSize(), QSizeF(14, 45));
  EXPECT_EQ(bar->SizeModes(), TComSizeModes{TDirection::SmVert});
}

// --- Pictures ----------------------------------------------------------------------

TEST_F(WebPictureKinds, VolumeSliderLengthensItsMiddleOnly) {
  auto* slider = Create<TFeskVolumeSlider>(QStringLiteral("VolumeSlider"));
  ASSERT_EQ(slider->Size(), QSizeF(70, 18));
  EXPECT_EQ(slider->SizeModes(), TComSizeModes{TDirection::SmHori});
  // Painted before the slider is widened, as the reference for the parts that must not change.
  const QImage natural = Render(slider, QStringLiteral("volume_natural"));
  slider->SetWidth(200);
  const QImage wide = Render(slider, QStringLiteral("volume_wide"));
  // The left 48 columns stay where they are. The last five move right by the added width, 200 - 70
  // = 130. Columns 48 to 64 are the part that lengthens and are not compared.
  for (int y = 0; y < 18; ++y) {
    for (int x = 0; x < 48; ++x) ASSERT_EQ(wide.pixel(x, y), natural.pixel(x, y)) << x << "," << y;
    for (int x = 65; x < 70; ++x) ASSERT_EQ(wide.pixel(x + 130, y), natural.pixel(x, y)) << x << "," << y;
  }
}

TEST_F(WebPictureKinds, ToolbarsNeitherShrinkBelowTheirPictureNorGrowTaller) {
  const struct {
    const char* type;
    QSizeF picture;
  } cases[] = {{"EditToolbar", {142, 27}}, {"FormattingToolbar", {258, 27}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    TFeskComponent* bar = FeskFactory().CreateComponent(QString::fromLatin1(c.type), root, &worker, -1);
    EXPECT_EQ(bar->Size(), c.picture);
    EXPECT_EQ(bar->MinSize(), c.picture);
    EXPECT_EQ(bar->SizeModes(), TComSizeModes{TDirection::SmHori});
    // The request is well below the picture's width and must be raised to it, so that the toolbar
    // is not cut off.
    bar->SetWidth(50);
    EXPECT_EQ(bar->Width(), c.picture.width());
    bar->SetWidth(c.picture.width() + 100);
    const QImage image = Render(bar, QStringLiteral("toolbar_%1").arg(QString::fromLatin1(c.type)));
    EXPECT_EQ(qAlpha(image.pixel(static_cast<int>(c.picture.width()) + 50, 13)), 255);
  }
}

TEST_F(WebPictureKinds, VideoPlayerKeepsItsBordersAtPictureSizeAndShrinksThemBelowIt) {
  auto* player = Create<TFeskVideoPlayer>(QStringLiteral("VideoPlayer"));
  ASSERT_EQ(player->Size(), QSizeF(295, 197));
  const QImage natural = Render(player, QStringLiteral("video_natural"));
  player->SetSize(QSizeF(590, 394));
  // The screen leaves 2 pixels on the left, the top and the right, and 31 at the bottom for the
  // control strip: 590 - 2 = 588 and 394 - 31 = 363.
  EXPECT_EQ(player->ScreenRect(), QRectF(QPointF(2, 2), QPointF(588, 363)));
  const QImage large = Render(player, QStringLiteral("video_large"));
  EXPECT_EQ(large.pixel(300, 300), kWhitePixel);
  // The control strip (the picture's last 31 rows) and the left border keep their pixels.
  for (int y = 0; y < 31; ++y)
    for (int x = 0; x < 140; x += 7) ASSERT_EQ(large.pixel(x, 363 + y), natural.pixel(x, 166 + y)) << x << "," << y;
  // Column 1 belongs to the left border, which keeps its thickness at double size and has the same
  // colour at different heights.
  EXPECT_EQ(large.pixel(1, 200), natural.pixel(1, 100));
  // Now both sides are below the picture's 295 x 197, so the strip shrinks too. The height ratio,
  // 150 / 197, would make its 31 rows about 24, and the width ratio fewer, so 28 rows from the
  // bottom is above the strip here but inside it at natural size.
  player->SetSize(QSizeF(200, 150));
  const QImage small = Render(player, QStringLiteral("video_small"));
  // At picture scale the strip would start 31 rows up; shrunk it starts lower.
  EXPECT_NE(small.pixel(60, 150 - 28), natural.pixel(60, 197 - 28));
  // Two rows from the bottom both sizes are within the strip, so the colours agree.
  EXPECT_EQ(small.pixel(60, 148), natural.pixel(60, 195));
}

// Checks the starting size and the catalogue thumbnail of these kinds, and that a component with
// no further settings paints something visible.
TEST_F(WebPictureKinds, PictureKindsTakeThePartsSizesAndCatalogueThumbnails) {
  const struct {
    const char* type;
    QSizeF size;
  } cases[] = {{"QRCode", {120, 120}},       {"Calendar", {180, 150}}, {"Media_Control", {108, 34}},
               {"Map", {200, 180}},          {"RedX", {120, 120}},     {"ScratchOut", {265, 132}},
               {"GroupBox", {200, 170}},     {"HRule", {120, 12}},     {"VRule", {12, 120}},
               {"ColorPicker", {24, 24}},    {"ProgressBar", {100, 20}}, {"CallOut", {28, 28}},
               {"HorizontalScrollBar", {200, 14}}, {"HCurly", {180, 36}}, {"VCurly", {100, 180}}};
  for (const auto& c : cases) {
    TFeskComponent* com = FeskFactory().CreateComponent(QString::fromLatin1(c.type), root, &worker, -1);
    EXPECT_EQ(com->Size(), c.size) << c.type;
    ASSERT_NE(com->Model(), nullptr) << c.type;
    EXPECT_FALSE(com->Model()->ThumbBmp().isNull()) << c.type;
    const QImage image = Render(com, QStringLiteral("kind_%1").arg(QString::fromLatin1(c.type)));
    // One pixel that is not white is enough, and both loops stop at the first one found.
    bool drawn = false;
    for (int y = 0; y < image.height() && !drawn; ++y)
      for (int x = 0; x < image.width() && !drawn; ++x) drawn = image.pixel(x, y) != kWhitePixel;
    EXPECT_TRUE(drawn) << c.type;
  }
}

// A missing picture must cost the component just that part of its look. The kinds are built under
// identifiers of rows without the picture they need, and each still has to paint.
TEST_F(WebPictureKinds, KindsWithoutTheirCataloguePicturesDrawWithoutThemAndSayItOnce) {
  // Made under the identifier of a catalogue row that lists no assets.
  const auto make = [&](auto* ACom) {
    ACom->AfterConstruction();
    return ACom;
  };
  // Cleared first, so that the count below belongs to the phone made next.
  log->lines.clear();
  auto* phone = make(new TFeskIPhone(root, QStringLiteral("IPhone2"), &worker, -1));
  const int said = log->lines.filter(QStringLiteral("missing")).size();
  EXPECT_EQ(said, 3);  // frame, status bar and line, each once
  auto* again = make(new TFeskIPhone(root, QStringLiteral("IPhone2"), &worker, -1));
  // A second phone under the same identifier adds no new lines, so the report is not repeated for
  // each component.
  EXPECT_EQ(log->lines.filter(QStringLiteral("missing")).size(), said);
  again->SetSize(QSizeF(200, 300));
  // With no frame picture to take a screen area from, the whole component counts as the screen.
  EXPECT_EQ(again->GetSkinInnerRect(), QRectF(0, 0, 200, 300));
  // Turning has to work without a picture as well: there is nothing to turn, and the drawing stays
  // null.
  again->SetDirection(TDirection::SmHori);
  EXPECT_TRUE(again->DrawBitmap().isNull());
  Render(again, QStringLiteral("frame_without_picture"));
  EXPECT_NE(phone, nullptr);

  auto* pad = make(new TFeskIPad(root, QStringLiteral("IPad2"), &worker, -1));
  pad->SetSize(QSizeF(100, 100));
  pad->SetColor(0xFF00FF00u);
  EXPECT_EQ(Render(pad, QStringLiteral("pad_without_picture")).pixel(50, 50), 0xFF00FF00u);

  auto* bar = make(new TFeskProgressBar(root, QStringLiteral("CircleProgressBar"), &worker, -1));
  bar->SetSize(QSizeF(100, 20));
  bar->SetBorderVisible(false);
  bar->SetTrackColor(0xFF0000FFu);
  bar->SetBarStyle(TFeskProgressStyle::MfStripe);
  EXPECT_EQ(Render(bar, QStringLiteral("bar_without_picture")).pixel(50, 10), 0xFF0000FFu);

  auto* picker = make(new TFeskDateTimePicker(root, QStringLiteral("NumericStepper"), &worker, -1));
  Render(picker, QStringLiteral("date_without_picture"));
  auto* search = make(new TFeskSearchBox(root, QStringLiteral("NumericStepper"), &worker, -1));
  Render(search, QStringLiteral("search_without_picture"));
  // Although the box was painted, no icon drawing was made, since there was no picture to colour.
  EXPECT_TRUE(search->IconDrawing().isNull());
  auto* player = make(new TFeskVideoPlayer(root, QStringLiteral("Map"), &worker, -1));
  player->SetSize(QSizeF(100, 80));
  EXPECT_EQ(Render(player, QStringLiteral("video_without_picture")).pixel(50, 20), kWhitePixel);
}

// --- Device frames -----------------------------------------------------------------

TEST_F(WebPictureKinds, BitmapFramesTurnWithTheirPictureOnlyAtTheirCatalogueSize) {
  const struct {
    const char* type;
    QSizeF picture;
  } cases[] = {{"IPhone", {400, 702}}, {"Phone", {400, 702}}, {"IPad", {537, 702}}, {"TabletPC", {537, 702}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    auto* frame = dynamic_cast<TFeskBitmapFrameBase*>(
        FeskFactory().CreateComponent(QString::fromLatin1(c.type), root, &worker, -1));
    ASSERT_NE(frame, nullptr);
    // The rest relies on this starting size, because the turn swaps width and height when the
    // frame still has the size of its picture.
    ASSERT_EQ(frame->Size(), c.picture);
    frame->SetDirection(TDirection::SmHori);
    EXPECT_EQ(frame->Size(), c.picture.transposed());
    EXPECT_EQ(QSizeF(frame->DrawBitmap().size()), c.picture.transposed());
    frame->SetDirection(TDirection::SmVert);
    EXPECT_EQ(frame->Size(), c.picture);
    // A size chosen by the user is kept on turning. The picture is still turned, and is then
    // painted into 300 x 600.
    frame->SetSize(QSizeF(300, 600));
    frame->SetDirection(TDirection::SmHori);
    EXPECT_EQ(frame->Size(), QSizeF(300, 600));
    EXPECT_EQ(QSizeF(frame->DrawBitmap().size()), c.picture.transposed());
    Render(frame, QStringLiteral("frame_user_sized_%1").arg(QString::fromLatin1(c.type)));
  }
}

// Equal cache keys mean that both tablets hold the same image data, so the turned picture exists
// once however many tablets use it. An upright tablet has another key.
TEST_F(WebPictureKinds, TwoTabletsInLandscapeShareOneTurnedPicture) {
  auto* first = Create<TFeskIPad>(QStringLiteral("IPad"));
  auto* second = Create<TFeskIPad>(QStringLiteral("IPad"));
  first->SetDirection(TDirection::SmHori);
  second->SetDirection(TDirection::SmHori);
  EXPECT_EQ(first->DrawBitmap().cacheKey(), second->DrawBitmap().cacheKey());
  EXPECT_NE(first->DrawBitmap().cacheKey(), Create<TFeskIPad>(QStringLiteral("IPad"))->DrawBitmap().cacheKey());
}

// These frames draw the device through a child item, the shell box. Unlike the bitmap frames they
// swap their sides at any size, and with automatic size they go to the default for the current
// direction.
TEST_F(WebPictureKinds, VectorFramesAlwaysSwapOrTakeTheNewDefaultWithAutoSize) {
  const struct {
    const char* type;
    TShellType shell;
  } cases[] = {{"IPhone2", TShellType::stIOS},
               {"Android", TShellType::stAndroid},
               {"IPad2", TShellType::stIPad},
               {"TabletPC2", TShellType::stTablet}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    auto* frame = dynamic_cast<TFeskMobileShellBase*>(
        FeskFactory().CreateComponent(QString::fromLatin1(c.type), root, &worker, -1));
    ASSERT_NE(frame, nullptr);
    const QSizeF shell = GetShellDefaultSize(c.shell);
    EXPECT_EQ(frame->Size(), shell);
    // The box sits one pixel inside the frame on every side, hence the offset of 1 and the size
    // smaller by 2.
    EXPECT_EQ(frame->ShellBox()->pos(), QPointF(1, 1));
    EXPECT_EQ(frame->ShellBox()->ControlSize(), shell - QSizeF(2, 2));
    // The box accepts no mouse buttons, so a press on it goes through to the frame beneath, which
    // can then be selected and dragged as a whole.
    EXPECT_EQ(frame->ShellBox()->acceptedMouseButtons(), Qt::NoButton);
    frame->SetSize(QSizeF(300, 500));
    frame->SetDirection(TDirection::SmHori);
    EXPECT_EQ(frame->Size(), QSizeF(500, 300));
    EXPECT_EQ(frame->ShellBox()->Direction(), TDirection::SmHori);
    // Turning this on takes effect at once: the 500 x 300 is replaced by the default size,
    // transposed because the frame lies in landscape.
    frame->SetIsAutoSize(true);
    EXPECT_EQ(frame->Size(), shell.transposed());
    frame->SetDirection(TDirection::SmVert);
    EXPECT_EQ(frame->Size(), shell);
    // The box reports its screen in its own coordinates, so its position of (1, 1) has to be added
    // to get those of the frame.
    EXPECT_EQ(frame->GetSnapAlignInnerRect(), frame->ShellBox()->ScreenRect().translated(1, 1));
    // The shell box child paints the device on the page.
    QImage page(frame->Size().toSize(), QImage::Format_ARGB32);
    page.fill(Qt::white);
    {
      QPainter painter(&page);
      // The scene is rendered instead of calling paint on the frame, because paint draws one item
      // without its children and the device would be missing.
      scene.render(&painter, QRectF(page.rect()), frame->mapRectToScene(frame->LocalRect()));
    }
    page.save(OutputFolder() + QStringLiteral("/picture_kinds_shell_%1.png").arg(QString::fromLatin1(c.type)));
    EXPECT_NE(page.pixel(static_cast<int>(shell.width() / 2), 4), kWhitePixel);
  }
}

// The stored width and height already belong to the landscape position. Reading the direction must
// therefore not swap them again, which would give 380 x 650.
TEST_F(WebPictureKinds, AFrameStoredInLandscapeLoadsAtItsStoredSize) {
  for (const char* type : {"IPhone", "IPad", "IPhone2", "IPad2"}) {
    SCOPED_TRACE(type);
    pugi::xml_document doc;
    pugi::xml_node node = doc.append_child("control");
    node.append_attribute("controlID") = "LOADED";
    node.append_attribute("controlTypeID") = type;
    node.append_attribute("w") = 650;
    node.append_attribute("h") = 380;
    node.append_child("direction").text().set("SmHori");
    TFeskComponent* com = FeskFactory().CreateComponent(QString::fromLatin1(type), root, &worker, -1);
    com->ComXMLToProperty(node);
    EXPECT_EQ(com->Size(), QSizeF(650, 380));
    EXPECT_EQ(com->GetXmlNode().child("direction").child_value(), std::string("SmHori"));
    // The vector frames fail this cast and skip the block. For the bitmap frames the picture must
    // have been turned too, although the size was left alone.
    if (auto* frame = dynamic_cast<TFeskBitmapFrameBase*>(com)) {
      EXPECT_EQ(frame->Direction(), TDirection::SmHori);
      EXPECT_GT(frame->DrawBitmap().width(), frame->DrawBitmap().height());
    }
  }
}

TEST_F(WebPictureKinds, PhoneScreenStatusBarClockAndLines) {
  auto* iphone = Create<TFeskIPhone>(QStringLiteral("IPhone"));
  auto* phone = Create<TFeskAndroidPhone>(QStringLiteral("Phone"));
  EXPECT_EQ(iphone->GetSkinInnerRect(), QRectF(30, 87, 342, 522));
  EXPECT_EQ(iphone->StatusBarRect(), QRectF(30, 87, 342, 20));
  // The area for snapping is the screen without its status bar: the top moves from 87 to 107 and
  // the height drops from 522 to 502.
  EXPECT_EQ(iphone->GetSnapAlignInnerRect(), QRectF(30, 107, 342, 502));
  QImage image = Render(iphone, QStringLiteral("iphone_white"));
  EXPECT_EQ(image.pixel(200, 300), kWhitePixel);        // the white screen
  EXPECT_EQ(image.pixel(100, 89), 0xFF000000u);         // under the black status bar
  // The clock is written in the middle of the bar on the one kind only.
  const auto whiteInBarMiddle = [](TFeskPhoneBase* APhone, const QImage& AImage) {
    const QRect bar = APhone->StatusBarRect().toRect();
    // The first and last rows of the bar are left out, and the columns are the ones around the
    // middle of the screen, so a hit must come from writing inside the bar. The red limit of 0x80
    // ignores faint smoothed edges.
    for (int y = bar.top() + 1; y < bar.bottom(); ++y)
      for (int x = 160; x < 240; ++x)
        if (qRed(AImage.pixel(x, y)) > 0x80) return true;
    return false;
  };
  EXPECT_TRUE(whiteInBarMiddle(iphone, image));
  EXPECT_EQ(phone->StatusBarRect(), QRectF(30, 60, 342, 20));
  EXPECT_FALSE(whiteInBarMiddle(phone, Render(phone, QStringLiteral("phone_white"))));

  // Full screen: no bar, no clock, the top line 39 picture pixels below the screen top.
  iphone->SetPhoneType(TPhoneType::PtTopOnly);
  // The three parts are the top of the screen, the height of the status bar and the line's
  // distance. In full screen the middle one falls away and the line moves up from 146 to 126.
  EXPECT_EQ(iphone->TopLineRect().top(), 87 + 20 + 39);
  iphone->SetIsFullScreen(true);
  EXPECT_EQ(iphone->TopLineRect().top(), 87 + 39);
  EXPECT_EQ(iphone->GetSnapAlignInnerRect(), QRectF(30, 87, 342, 522));
  image = Render(iphone, QStringLiteral("iphone_full_top_line"));
  EXPECT_EQ(image.pixel(100, 89), kWhitePixel);  // no black bar, so no clock on it
  EXPECT_NE(image.pixel(200, 126), kWhitePixel);  // the line
  // Scaled to half height, the line follows at 39 x 0.5 (rounded) below the top.
  iphone->SetSize(QSizeF(400, 351));
  // Half of 39 is 19.5, which rounds to the even 20. The distance is measured from the scaled
  // screen top, not from the top of the component.
  EXPECT_EQ(iphone->TopLineRect().top(), iphone->GetSkinInnerRect().top() + std::nearbyint(19.5));
}

// Transparency leaves out the fill of the screen but does not change the phone type, so the dark
// screen has to come back when transparency is switched off, even after saving and loading.
TEST_F(WebPictureKinds, TransparentPhoneShowsTheBarButNeitherScreenAndDarkScreenSurvivesLoading) {
  auto* phone = Create<TFeskIPhone>(QStringLiteral("IPhone"));
  phone->SetPhoneType(TPhoneType::PtAllBlack);
  QImage image = Render(phone, QStringLiteral("iphone_dark"));
  EXPECT_EQ(image.pixel(200, 300), 0xFF3F3F3Fu);
  phone->SetTransparent(true);
  image = Render(phone, QStringLiteral("iphone_transparent"));
  EXPECT_EQ(image.pixel(100, 89), 0xFF000000u);
  EXPECT_EQ(image.pixel(200, 300), 0xFFF2F2F2u);  // the frame picture's own screen shows through
  auto* back = dynamic_cast<TFeskIPhone*>(ReadBack(phone));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->PhoneType(), TPhoneType::PtAllBlack);
  EXPECT_TRUE(back->Transparent());
  // While transparent, the phone type cannot be seen in the picture. Switching it off on the
  // loaded phone shows that the type was really restored and is used for painting.
  back->SetTransparent(false);
  EXPECT_EQ(Render(back, QStringLiteral("iphone_dark_loaded")).pixel(200, 300), 0xFF3F3F3Fu);
  EXPECT_EQ(back->GetXmlNode().child("phoneType").child_value(), std::string("PtAllBlack"));
}

TEST_F(WebPictureKinds, TabletsSnapToTheirScreen) {
  auto* pad = Create<TFeskIPad>(QStringLiteral("IPad"));
  EXPECT_EQ(pad->GetSnapAlignInnerRect(), QRectF(34, 53, 472, 582));
  // The upright screen ends at 34 + 472 = 506 of a width of 537. After the turn its left is the
  // old top, 53, its top is 537 - 506 = 31, and width and height change places.
  pad->SetDirection(TDirection::SmHori);
  // The screen turned a quarter counter-clockwise: left = top, top = width - right.
  EXPECT_EQ(pad->ScaleHoriRect(), QRectF(53, 31, 582, 472));
  EXPECT_EQ(pad->GetSnapAlignInnerRect(), QRectF(53, 31, 582, 472));
  pad->SetColor(0xFF00FF00u);
  // The point lies well inside the turned screen, so the colour of the component must fill it in
  // landscape too.
  EXPECT_EQ(Render(pad, QStringLiteral("ipad_landscape")).pixel(300, 250), 0xFF00FF00u);
}

}  // namespace
}  // namespace tavlo::test
