/*
 * Checks the controls drawn for phone and tablet pages: where new bars dock, how pictures are
 * recoloured, what goes into the stored XML, and how switches and sliders answer the mouse. A
 * shared fixture registers the kinds and poses as a 375 by 667 mobile page, which a test may
 * switch to another platform before it creates a component. Drawing is checked by rendering a
 * component to an image and reading single pixels at places worked out from its geometry. The
 * slider tests use a derived fixture that also feeds viewport mouse events to the hook manager,
 * whose state has to be put back afterwards.
 */
#include <QFile>

#include "components/base/com_model.h"
#include "components/mobile/bar_kinds.h"
#include "components/mobile/mobile_frame.h"
#include "components/mobile/mobile_kinds.h"
#include "components/mobile/slider_kind.h"
#include "components/mobile/switch_kinds.h"
#include "components/web/web_kinds.h"
#include "core/stored_values.h"
#include "more_kinds_test_support.h"
#include "toolkit/bitmap_ops.h"

namespace tavlo::test {
namespace {

// Forces the alpha byte to 255, so that a component colour can be compared directly with a pixel
// of an opaque rendering; 0x0041C7DB and 0xFF41C7DB both give 0xFF41C7DB.
QRgb MobileBarRgb(TAlphaColor color) { return color | 0xFF000000u; }

class MobileKinds : public MoreKindsTest {
 protected:
  // Hides the static function of the same name in the base, and GoogleTest calls just the one it
  // finds by name, so the base has to be called by hand. MobileSlider inherits this one, so the
  // registrations run again for that suite and must bear repeating.
  static void SetUpTestSuite() {
    MoreKindsTest::SetUpTestSuite();
    RegisterWebKinds(FeskFactory());
    RegisterMobileKinds(FeskFactory());
  }
  // The platform and the area are set after the base set-up and before a test creates anything,
  // because docking and default sizes depend on both at creation.
  void SetUp() override {
    MoreKindsTest::SetUp();
    worker.platform = TFeskPlatform::MtMobile;
    worker.availableArea = QRectF(0, 0, 375, 667);
  }
  static QImage Render(TFeskComponent* com, const QString& name) {
    return MoreKindsTest::Render(com, QStringLiteral("mobile_") + name);
  }
  static QRectF Bounds(TFeskComponent* com) { return QRectF(com->Position(), com->Size()); }
  // Touch area of link i in the bar's own coordinates. The index isn't checked here, so callers
  // assert the number of links first.
  static QRectF Area(TFeskComponent* com, int i) { return com->Links()->Items(i)->Area().Coords; }
};

// --- Docking on phone and tablet pages ---------------------------------------------------

TEST_F(MobileKinds, NewBarsDockToTheEdgesOfPhoneAndTabletPages) {
  const QImage nav = [] {
    QImage probe;
    LoadBitmapFromResource(&probe, QStringLiteral(":/components/wireframe/navigationbar"));
    return probe;
  }();
  ASSERT_FALSE(nav.isNull());
  // The bar takes the page's width and keeps the picture's ratio, rounded to whole pixels. A
  // picture of 342 by 46 would give 46 * 375 / 342 = 50.4, so a height of 50 and a top edge at
  // 617.
  const qreal navHeight = std::nearbyint(nav.height() * 375.0 / nav.width());
  struct Case {
    const char* type;
    QRectF expected;
  };
  // Docking replaces the requested point (33, 47) altogether. The letters hang on the right edge,
  // at x 375 - 24 = 351, and the navigation bar on the bottom one; the rest start at the top left
  // corner.
  const QList<Case> cases{
      {"StatusBar(IOS)", {0, 0, 375, 20}},
      {"StatusBar(Android)", {0, 0, 375, 20}},
      {"Top ActionBar", {0, 0, 375, 48}},
      {"Contexual ActionBar", {0, 0, 375, 48}},
      {"NavigationBar", {0, 667 - navHeight, 375, navHeight}},
      {"ModalScreen", {0, 0, 375, 667}},
      {"LetterNavigation", {375 - 24, 0, 24, 667}},
  };
  for (const TFeskPlatform platform : {TFeskPlatform::MtMobile, TFeskPlatform::MtPad}) {
    worker.platform = platform;
    // The components pile up on the same root without being removed, so this also shows that a bar
    // already docked at an edge doesn't push the next one away from it.
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.type) + (platform == TFeskPlatform::MtPad ? " pad" : " phone"));
      TFeskComponent* com = root->CreateNewCom(QString::fromLatin1(c.type), QPointF(33, 47), false, QString());
      ASSERT_NE(com, nullptr);
      EXPECT_EQ(Bounds(com), c.expected);
    }
  }
}

TEST_F(MobileKinds, NothingDocksInsideAGroupOrOnAWebPage) {
  TFeskGroup* group = AddGroup(root);
  group->SetSize(QSizeF(375, 400));
  // In a group the requested y of 47 survives, while the width is still stretched to the page's
  // 375: sizing and docking are separate decisions.
  TFeskComponent* inGroup = group->CreateNewCom(QStringLiteral("StatusBar(IOS)"), QPointF(0, 47), false, QString());
  ASSERT_NE(inGroup, nullptr);
  EXPECT_EQ(inGroup->Position().y(), 47);
  EXPECT_EQ(inGroup->Width(), 375) << "still as wide as the page";
  TFeskComponent* keyboardLike = group->CreateNewCom(QStringLiteral("NavigationBar"), QPointF(0, 60), false, QString());
  EXPECT_EQ(keyboardLike->Position().y(), 60);

  // On a web page neither docking nor stretching happens: the requested point stays and the kind's
  // own default size is used, 340 by 20 for the status bar and 16 by 475 for the letters.
  worker.platform = TFeskPlatform::MtWeb;
  TFeskComponent* onWeb = root->CreateNewCom(QStringLiteral("StatusBar(IOS)"), QPointF(20, 47), false, QString());
  EXPECT_EQ(Bounds(onWeb), QRectF(20, 47, 340, 20));
  TFeskComponent* letters = root->CreateNewCom(QStringLiteral("LetterNavigation"), QPointF(20, 47), false, QString());
  EXPECT_EQ(Bounds(letters), QRectF(20, 47, 16, 475));
}

// --- The common frame ----------------------------------------------------------------------

TEST_F(MobileKinds, AutomaticRecolouringIsBlackOnLightAndWhiteOnDark) {
  // One pixel for each alpha case: opaque, half transparent and fully transparent, plus a second
  // opaque one that is read after the later calls. Recolouring replaces the colour but has to keep
  // the alpha, or the smooth edges of an icon would turn hard.
  QImage picture(4, 1, QImage::Format_ARGB32);
  picture.setPixel(0, 0, qRgba(10, 20, 30, 255));
  picture.setPixel(1, 0, qRgba(200, 100, 50, 128));
  picture.setPixel(2, 0, qRgba(0, 0, 0, 0));
  picture.setPixel(3, 0, qRgba(90, 90, 90, 255));
  struct Case {
    TAlphaColor background;
    QRgb expected;
  };
  for (const Case& c : {Case{0xFFDDDDDDu, 0xFF000000u}, Case{0xFF666666u, 0xFFFFFFFFu}, Case{0xFF000000u, 0xFFFFFFFFu}}) {
    SCOPED_TRACE(c.background);
    TRecolouredPicture copy;
    // With the automatic flag set, the background alone picks black or white and the red passed
    // last is ignored. 0xFFDDDDDD counts as light and gives black, 0xFF666666 as dark and gives
    // white.
    copy.Make(picture, true, c.background, 0xFFFF0000u);
    ASSERT_TRUE(copy.HasCopy());
    EXPECT_EQ(copy.Copy().pixel(0, 0), c.expected);
    EXPECT_EQ(qAlpha(copy.Copy().pixel(1, 0)), 128);
    EXPECT_EQ(qAlpha(copy.Copy().pixel(2, 0)), 0) << "transparent stays transparent";
    // Made once until dropped.
    copy.Make(picture, false, c.background, 0xFFFF0000u);
    // The second call asked for red, yet the pixel still has the automatic colour: an existing
    // copy is kept whatever the new arguments are. Code that changes a colour therefore has to
    // drop the copy first.
    EXPECT_EQ(copy.Copy().pixel(3, 0), c.expected);
    copy.Drop();
    copy.Make(picture, false, c.background, 0xFFFF0000u);
    EXPECT_EQ(copy.Copy().pixel(3, 0), 0xFFFF0000u);
  }
  TRecolouredPicture none;
  // A null picture leaves no copy behind, so callers have to ask HasCopy before they use one.
  none.Make(QImage(), true, 0xFF000000u, 0);
  EXPECT_FALSE(none.HasCopy());
}

TEST_F(MobileKinds, StoredValuesUseTheBaseFormsAndLeaveDefaultsOut) {
  auto* fresh = Create<TFeskAndroidSwitch>(QStringLiteral("Switch"));
  // A value still at its default is left out of the XML, so a missing element means the default
  // and not an empty value.
  const pugi::xml_node plain = fresh->GetXmlNode();
  for (const char* name : {"isOpen", "onColor", "offColor", "borderVisible"}) {
    EXPECT_FALSE(plain.child(name)) << name;
  }
  auto* sw = Create<TFeskIosSwitch>(QStringLiteral("SwitchIOS"));
  // Both colours differ from this kind's defaults; otherwise they would be left out and there
  // would be no text to compare.
  sw->SetOnColor(0xFF41C7DBu);
  sw->SetOffColor(0xFF4AD662u);
  sw->SetIsOpen(false);
  const pugi::xml_node node = sw->GetXmlNode();
  // Colours are stored as unsigned decimals with the alpha byte included: 0xFF4AD662 is 4278190080
  // + 4904546 = 4283094626. Read as a signed 32-bit number it would be negative.
  EXPECT_STREQ(node.child_value("offColor"), "4283094626");
  EXPECT_STREQ(node.child_value("onColor"), "4282501083");
  EXPECT_STREQ(node.child_value("isOpen"), "False");
  EXPECT_FALSE(node.child("borderVisible"));

  pugi::xml_document doc;
  // The damaged values go into a copy in a document of its own, which leaves the node written
  // above as it was.
  pugi::xml_node odd = doc.append_copy(node);
  odd.child("onColor").text().set("abc");
  odd.append_child("status").text().set("NoSuchStatus");
  auto* back = static_cast<TFeskIosSwitch*>(ReadNode(QStringLiteral("SwitchIOS"), odd));
  // An unreadable colour becomes 0 and not the kind's default, whereas an unknown status name ends
  // as enabled. Neither disturbs the readable values beside it.
  EXPECT_EQ(back->OnColor(), 0u);
  EXPECT_EQ(back->OffColor(), 0xFF4AD662u);
  EXPECT_FALSE(back->IsOpen());
  EXPECT_EQ(back->Status(), TFeskComStatus2::MsEnabled);
}

TEST_F(MobileKinds, AMissingAssetDrawsWithoutIt) {
  auto* bar = Create<TFeskIosStatusBar>(QStringLiteral("StatusBar(IOS)"));
  // An index past the end or below zero gives a null pointer or a null image, so painting code can
  // go on without the picture. Index 0 is asserted to exist because the lines after it dereference
  // the result.
  EXPECT_EQ(MobileModelAsset(*bar, 5), nullptr);
  EXPECT_TRUE(MobileModelPicture(*bar, -1).isNull());
  ASSERT_NE(MobileModelAsset(*bar, 0), nullptr);
  EXPECT_EQ(MobileModelAsset(*bar, 0)->Scale9().Left, 105);
  EXPECT_EQ(MobileModelAsset(*bar, 0)->Scale9().Right, 250);
  EXPECT_FALSE(MobileModelPicture(*bar, 0).isNull());
}

// --- A page of the eight kinds --------------------------------------------------------------

TEST_F(MobileKinds, AHandWrittenPageOfTheEightKindsWritesBackEqualAfterOneNormalisingWrite) {
  QFile file(FixturePath(QStringLiteral("components/mobile_bar_kinds_page.xml")));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  pugi::xml_document fixture;
  // The same bytes are parsed a second time here, apart from the loader, so the expected positions
  // and texts come straight from the fixture and not from the code under test.
  ASSERT_TRUE(fixture.load_buffer(bytes.constData(), bytes.size()));
  TFeskComList loaded;
  root->CreateComItemsByXMLStr(QString::fromUtf8(bytes), &loaded, QPointF(),
                               TCreateComFromXMLZOrderMode::zmForceEqual, false);
  ASSERT_EQ(loaded.size(), 8);
  QStringList types;
  for (TFeskComponent* com : loaded) types << com->TypeID();
  // The loaded order has to match the fixture's order: the loop below pairs controls and
  // components by index, and the later checks pick components 2, 3 and 6 by position.
  EXPECT_EQ(types, (QStringList{"Switch", "SwitchIOS", "Slider", "StatusBar(IOS)", "StatusBar(Android)",
                                "NavigationBar", "Top ActionBar", "Contexual ActionBar"}));
  int index = 0;
  for (const pugi::xml_node stored : fixture.child("page").children("control")) {
    TFeskComponent* com = loaded.at(index++);
    SCOPED_TRACE(com->TypeID().toStdString());
    EXPECT_EQ(Bounds(com), QRectF(stored.attribute("x").as_double(), stored.attribute("y").as_double(),
                                  stored.attribute("w").as_double(), stored.attribute("h").as_double()));
    // The first write may differ in form from the hand-written text, so it isn't compared with the
    // fixture as a whole. It must be stable, though: reading it back and writing again has to give
    // the same text.
    const std::string normalised = Text(com->GetXmlNode());
    EXPECT_EQ(Text(ReadBack(com)->GetXmlNode()), normalised);
    const pugi::xml_node written = com->GetXmlNode();
    for (const pugi::xml_node child : stored.children()) {
      // Links hold nested elements, which a comparison of direct text can't judge; those of the
      // top bar are checked after the loop.
      if (std::string(child.name()) == "links") continue;
      // The check runs from the fixture to the output, so extra written elements are allowed but a
      // lost one fails. A fixture element holding a default value would fail too, as defaults
      // aren't written.
      ASSERT_TRUE(written.child(child.name())) << child.name();
      EXPECT_STREQ(written.child(child.name()).child_value(), child.child_value()) << child.name();
    }
  }
  auto* top = qobject_cast<TFeskTopActionBar*>(loaded[6]);
  ASSERT_EQ(top->Links()->Count(), 2);
  EXPECT_EQ(top->Links()->Items(0)->Title, QStringLiteral("Back"));
  EXPECT_EQ(top->Links()->Items(1)->Title, QStringLiteral("Menu"));
  EXPECT_EQ(top->Links()->Items(0)->TargetPageID(), QStringLiteral("PAGE-2"));
  EXPECT_EQ(top->GetItems(), (QStringList{"Back", "Menu"}));
  EXPECT_EQ(top->MultilineText(), QStringLiteral("Inbox"));
  EXPECT_EQ(qobject_cast<TFeskSlider*>(loaded[2])->Progress()->Value, 75.5f);
  auto* status = qobject_cast<TFeskIosStatusBar*>(loaded[3]);
  EXPECT_FALSE(status->IsAutoTextColor());
  EXPECT_EQ(status->ForegroundColor(), 0xFFFF0000u);
}

// --- Switches ------------------------------------------------------------------------------

TEST_F(MobileKinds, TheSquareSwitchFillsTheHalfOfItsStateInsideItsBorder) {
  auto* sw = Create<TFeskAndroidSwitch>(QStringLiteral("Switch"));
  EXPECT_EQ(sw->Size(), QSizeF(78, 24));
  EXPECT_TRUE(sw->IsOpen());
  // Without a border the 78 pixels split evenly: columns 0 to 38 are the left half and 39 to 77
  // the right one. On fills the right half, off the left, and the other half keeps the grey track.
  sw->SetBorderVisible(false);
  QImage image = Render(sw, QStringLiteral("switch_on_no_border"));
  EXPECT_EQ(image.pixel(39, 2), MobileBarRgb(0xFF41C7DBu));
  EXPECT_EQ(image.pixel(77, 21), MobileBarRgb(0xFF41C7DBu));
  EXPECT_EQ(image.pixel(38, 2), MobileBarRgb(0xFFDDDDDDu));
  EXPECT_EQ(image.pixel(10, 12), MobileBarRgb(0xFFDDDDDDu)) << "left quarter";
  sw->SetBorderVisible(true);
  image = Render(sw, QStringLiteral("switch_on_border"));
  // The border takes the outermost column, so the fill now ends at 76. The split stays between 38
  // and 39, since the border covers the fill's outer edge and doesn't move its middle.
  EXPECT_EQ(image.pixel(77, 12), MobileBarRgb(0xFF666666u));
  EXPECT_EQ(image.pixel(76, 2), MobileBarRgb(0xFF41C7DBu));
  EXPECT_EQ(image.pixel(39, 2), MobileBarRgb(0xFF41C7DBu));
  EXPECT_EQ(image.pixel(38, 2), MobileBarRgb(0xFFDDDDDDu));
  sw->SetIsOpen(false);
  image = Render(sw, QStringLiteral("switch_off_border"));
  EXPECT_EQ(image.pixel(1, 2), MobileBarRgb(0xFFC0C0C0u));
  EXPECT_EQ(image.pixel(38, 2), MobileBarRgb(0xFFC0C0C0u));
  EXPECT_EQ(image.pixel(39, 2), MobileBarRgb(0xFFDDDDDDu));
}

TEST_F(MobileKinds, ThePillSwitchMovesItsKnob) {
  auto* sw = Create<TFeskIosSwitch>(QStringLiteral("SwitchIOS"));
  EXPECT_EQ(sw->Size(), QSizeF(48, 30));
  EXPECT_FALSE(sw->BorderVisible());
  // On: the knob spans 19.5 to 46.5.
  QImage image = Render(sw, QStringLiteral("switchios_on"));
  // The knob is 27 wide, 1.5 short of the pill's end: 48 - 1.5 - 27 = 19.5. Column 20 is therefore
  // just inside it and 18 already shows the track.
  EXPECT_EQ(image.pixel(33, 15), MobileBarRgb(0xFFFFFFFFu));
  EXPECT_EQ(image.pixel(20, 15), MobileBarRgb(0xFFFFFFFFu));
  EXPECT_EQ(image.pixel(18, 15), MobileBarRgb(0xFF4AD662u));
  EXPECT_EQ(image.pixel(8, 15), MobileBarRgb(0xFF4AD662u));
  sw->SetIsOpen(false);
  image = Render(sw, QStringLiteral("switchios_off"));
  // Mirrored to the left, the knob spans 1.5 to 28.5, so column 27 is still white and column 30
  // shows the off colour.
  EXPECT_EQ(image.pixel(15, 15), MobileBarRgb(0xFFFFFFFFu));
  EXPECT_EQ(image.pixel(27, 15), MobileBarRgb(0xFFFFFFFFu));
  EXPECT_EQ(image.pixel(30, 15), MobileBarRgb(0xFFDDDDDDu));
}

TEST_F(MobileKinds, ASwitchOffersItsTwoObligatoryEventsAndLoadButNoClick) {
  auto* sw = Create<TFeskAndroidSwitch>(QStringLiteral("Switch"));
  auto* target = Create<TFeskComponent>(QStringLiteral("Slider"));
  TEventRecoList events;
  sw->QueryInteractiveEventsSupported(events, target);
  QStringList types;
  for (int i = 0; i < events.Count(); ++i) types << events.Items(i)->EventType;
  // The order counts as well: the two switch events come first, then load. Click is missing
  // because a click already flips the switch and is reported as one of those two.
  EXPECT_EQ(types, (QStringList{"atSwitchOn", "atSwitchOff", "atLoad"}));
  // A target taking only the switch's own common events still gets the two.
  TEventRecoList asTarget;
  sw->GetTargetEvents(asTarget);
  EXPECT_GE(asTarget.IndexOfCaption(Msg(TFeskMessageID::msgEventClick)), 0);
  EXPECT_LT(asTarget.IndexOfCaption(Msg(TFeskMessageID::msgEventSwitchOn)), 0);
  TEventRecoList toSwitch;
  // The other way round, with the slider as the source and the switch as the target, click is
  // offered: the restriction holds for interactions that start at the switch.
  target->QueryInteractiveEventsSupported(toSwitch, sw);
  EXPECT_GE(toSwitch.IndexOfCaption(Msg(TFeskMessageID::msgEventClick)), 0);
}

TEST_F(MobileKinds, AClickInPreviewFlipsTheSwitchAndStartsItsInteraction) {
  for (const char* type : {"Switch", "SwitchIOS"}) {
    SCOPED_TRACE(type);
    interactions.starts.clear();
    auto* sw = Create<TFeskAbstractSwitch>(QString::fromLatin1(type));
    // Starting from off fixes the order of the events, so the first click must report on and the
    // second off.
    sw->SetIsOpen(false);
    // The entry that starts the interaction needs an area under the click at (10, 10); the whole
    // local rectangle is used so that the same point works for both sizes, 78 by 24 and 48 by 30.
    sw->InteractiveEntries()->Items(0)->Area().Coords = sw->LocalRect();
    Listen(sw, 0, {"atSwitchOn", "atSwitchOff"});
    ShowView();
    Preview({sw});
    const QPointF inside = sw->Position() + QPointF(10, 10);
    Click(inside);
    EXPECT_TRUE(sw->IsOpen());
    Click(inside);
    EXPECT_FALSE(sw->IsOpen());
    EXPECT_EQ(interactions.Titles(), (QStringList{"atSwitchOn", "atSwitchOff"}));
    // Removed before the next round, so that the second kind is clicked on a page without the
    // first.
    delete sw;
  }
}

// --- Slider ----------------------------------------------------------------------------------

class MobileSlider : public MobileKinds {
 protected:
  void SetUp() override {
    MobileKinds::SetUp();
    // Mouse events sent to the viewport pass this filter first, which is how they reach the hooks
    // that a slider in preview registers with the manager.
    view.viewport()->installEventFilter(&forwarder);
    ShowView();
  }
  void TearDown() override {
    // The flag belongs to the manager and not to the fixture, so a test that ends with the button
    // still down would hand it on to the next one.
    GetRootUI().GetManager().SetStopScrollWhenDrag(false);
    MobileKinds::TearDown();
  }
  // Takes a page point, hence the slider's position added by the callers, and converts it to the
  // viewport point that QTest expects.
  void Press(QPointF p) { QTest::mousePress(view.viewport(), Qt::LeftButton, Qt::NoModifier, At(p)); }
  void Move(QPointF p) { QTest::mouseMove(view.viewport(), At(p)); }
  void Release(QPointF p) { QTest::mouseRelease(view.viewport(), Qt::LeftButton, Qt::NoModifier, At(p)); }

  // Being a member of the derived class, it is destroyed before the view in the base, and Qt drops
  // an event filter when the filter object goes.
  HookForwarder forwarder{&view};
};

TEST_F(MobileSlider, TheEndsDrawOneLineAndTheKnobAtTheirEnd) {
  auto* slider = Create<TFeskSlider>(QStringLiteral("Slider"));
  EXPECT_EQ(slider->Size(), QSizeF(240, 26));
  struct Case {
    float progress;
    int knobX;
    QRgb lineAt100;
  };
  // The knob's centre stays half its 26 pixels away from either end: 13 on the left, 240 - 13 =
  // 227 on the right. At 0 the whole line has the track colour, at 100 the whole line the slider
  // colour.
  for (const Case& c : {Case{0, 13, MobileBarRgb(0xFF666666u)}, Case{100, 227, MobileBarRgb(0xFF41C7DBu)}}) {
    SCOPED_TRACE(c.progress);
    TRange value(c.progress, 0, 100, 10);
    slider->SetProgress(&value);
    const QImage image = Render(slider, QStringLiteral("slider_%1").arg(c.progress));
    EXPECT_EQ(image.pixel(c.knobX, 13), MobileBarRgb(0xFF41C7DBu)) << "solid centre";
    EXPECT_EQ(image.pixel(120, 13), c.lineAt100);
    EXPECT_EQ(image.pixel(120, 9), MobileBarRgb(0xFFFFFFFFu));
    // Only one of the two colours along the line, away from the knob.
    const int far = c.progress == 0 ? 200 : 40;
    EXPECT_EQ(image.pixel(far, 13), c.lineAt100);
  }
}

TEST_F(MobileSlider, PressesAndDragsSetTheProgressWithoutUndo) {
  auto* slider = Create<TFeskSlider>(QStringLiteral("Slider"), QPointF(40, 100));
  Preview({slider});
  ASSERT_TRUE(slider->IsHooked());
  struct Case {
    qreal x;
    float progress;
  };
  // Progress is x over the travel of 240 - 26 = 214, so 107 gives 50. A press at 10, within the
  // left end, reads 0, and 220 lies past the travel and is held at 100.
  for (const Case& c : {Case{10, 0}, Case{107, 50}, Case{220, 100}}) {
    SCOPED_TRACE(c.x);
    Press(slider->Position() + QPointF(c.x, 13));
    EXPECT_FLOAT_EQ(slider->Progress()->Value, c.progress);
    // Scrolling by drag is held off from press to release, so that dragging the knob doesn't move
    // the page as well.
    EXPECT_TRUE(GetRootUI().GetManager().StopScrollWhenDrag());
    Release(slider->Position() + QPointF(c.x, 13));
    EXPECT_FALSE(GetRootUI().GetManager().StopScrollWhenDrag());
  }
  Press(slider->Position() + QPointF(107, 13));
  // Once pressed, the drag follows the pointer outside the slider, here 60 to the right of it and
  // below its lower edge, with the value held at 100.
  Move(slider->Position() + QPointF(300, 40));
  EXPECT_FLOAT_EQ(slider->Progress()->Value, 100);
  Move(slider->Position() + QPointF(14, 13));
  // Just past the left end the value isn't measured from the knob's centre: 14 / 214 gives about
  // 6.54. At 12 it drops to 0, so the progress jumps there and doesn't run smoothly down.
  EXPECT_NEAR(slider->Progress()->Value, 14.0 / 214 * 100, 0.001);
  Move(slider->Position() + QPointF(12, 13));
  EXPECT_FLOAT_EQ(slider->Progress()->Value, 0);
  Release(slider->Position() + QPointF(12, 13));
  Press(QPointF(5, 5));
  EXPECT_FALSE(slider->IsDragging()) << "a press outside changes nothing";
}

TEST_F(MobileSlider, LeavingPreviewOrFreeingTheSliderTakesItsHooksAway) {
  TFormUIManager& manager = GetRootUI().GetManager();
  // The manager may hold hooks from elsewhere, so the counts are compared with this starting value
  // and not with 0. The same number serves for the mouse-up hooks further down, which relies on
  // both lists starting out equal.
  const int before = manager.MouseDownCount();
  auto* slider = Create<TFeskSlider>(QStringLiteral("Slider"), QPointF(40, 100));
  EXPECT_EQ(manager.MouseDownCount(), before);
  Preview({slider});
  EXPECT_EQ(manager.MouseDownCount(), before + 1);
  Press(slider->Position() + QPointF(107, 13));
  // Preview ends with the button still down, so this one call has to end the drag, allow scrolling
  // again and remove the hook. The move that follows must leave the value at 50.
  slider->SetIsPreview(false);
  EXPECT_FALSE(slider->IsHooked());
  EXPECT_FALSE(slider->IsDragging());
  EXPECT_FALSE(manager.StopScrollWhenDrag());
  EXPECT_EQ(manager.MouseDownCount(), before);
  Move(slider->Position() + QPointF(220, 13));
  EXPECT_FLOAT_EQ(slider->Progress()->Value, 50);

  Preview({slider});
  Press(slider->Position() + QPointF(107, 13));
  // Deletion in mid-drag: a hook left behind would call into the freed slider on the move and
  // release below.
  delete slider;
  EXPECT_EQ(manager.MouseDownCount(), before);
  EXPECT_EQ(manager.MouseUpCount(), before);
  EXPECT_FALSE(manager.StopScrollWhenDrag());
  Move(QPointF(200, 113));
  Release(QPointF(200, 113));
}

TEST_F(MobileSlider, ASliderWithoutTravelReadsZero) {
  auto* slider = Create<TFeskSlider>(QStringLiteral("Slider"), QPointF(40, 100));
  // The minimum is lowered first, or the size asked for next could be raised to it. At 26 by 26
  // the knob fills the slider and the travel is 0, so the progress has to become 0 without
  // dividing by it.
  slider->SetMinSize(QSizeF(4, 4));
  slider->SetSize(QSizeF(26, 26));
  Preview({slider});
  Press(slider->Position() + QPointF(20, 13));
  EXPECT_EQ(slider->Progress()->Value, 0);
  Move(slider->Position() + QPointF(25, 13));
  EXPECT_EQ(slider->Progress()->Value, 0);
  Release(slider->Position() + QPointF(25, 13));
  const QImage image = Render(slider, QStringLiteral("slider_no_travel"));
  EXPECT_EQ(image.pixel(13, 13), MobileBarRgb(0xFF41C7DBu));
}

// --- Status and navigation bars ------------------------------------------------------------

// A point inside the battery of the first status strip, counted from the bar's right edge.
constexpr int kBatteryFromRight = 342 - 310;

TEST_F(MobileKinds, ABlackStatusBarShowsAWhitePictureAndClock) {
  auto* bar = Create<TFeskIosStatusBar>(QStringLiteral("StatusBar(IOS)"));
  EXPECT_EQ(bar->Size(), QSizeF(375, 20));
  // The recoloured picture doesn't exist until the first paint makes it, so its absence before and
  // presence after Render are both checked.
  EXPECT_FALSE(bar->DrawingBmp().HasCopy());
  const QImage image = Render(bar, QStringLiteral("statusbar_black"));
  ASSERT_TRUE(bar->DrawingBmp().HasCopy());
  EXPECT_EQ(image.pixel(375 - kBatteryFromRight, 10), MobileBarRgb(0xFFFFFFFFu));
  EXPECT_EQ(image.pixel(200, 1), MobileBarRgb(0xFF000000u));
  EXPECT_EQ(bar->ClockSize(), 12);
  int whiteInClock = 0;
  // Counts bright pixels around the bar's middle and doesn't look for exact shapes, because the
  // glyphs depend on the font. More than 20 of the 75 * 14 = 1050 pixels is enough to prove that a
  // clock is there.
  for (int x = 150; x < 225; ++x) {
    for (int y = 3; y < 17; ++y) whiteInClock += qGray(image.pixel(x, y)) > 200 ? 1 : 0;
  }
  EXPECT_GT(whiteInClock, 20);
  // Lower than the sizing minimum, as a page written elsewhere may hold it.
  bar->SetMinSize(QSizeF(4, 4));
  bar->SetHeight(15);
  // Both sizes are 0.6 of the bar's height: 20 gives 12 and 15 gives 9.
  EXPECT_EQ(bar->ClockSize(), 9);
}

TEST_F(MobileKinds, AWhiteBarTurnsBlackAtTheNextPaintAndManualColourEnablesItsRow) {
  auto* bar = Create<TFeskIosStatusBar>(QStringLiteral("StatusBar(IOS)"));
  Render(bar, QStringLiteral("statusbar_before"));
  bar->SetColor(0xFFFFFFFFu);
  // A new bar colour drops the copy at once, but the new one isn't made until the next paint.
  // Without the drop the white picture would stay on the white bar.
  EXPECT_FALSE(bar->DrawingBmp().HasCopy());
  QImage image = Render(bar, QStringLiteral("statusbar_white"));
  EXPECT_EQ(image.pixel(375 - kBatteryFromRight, 10), MobileBarRgb(0xFF000000u));
  int darkInClock = 0;
  for (int x = 150; x < 225; ++x) {
    for (int y = 3; y < 17; ++y) darkInClock += qGray(image.pixel(x, y)) < 60 ? 1 : 0;
  }
  EXPECT_GT(darkInClock, 20);

  bar->SetForegroundColor(0xFFFF0000u);
  // Cleared here so that the inspector messages found below can come just from switching the
  // automatic colour off and on.
  worker.calls.clear();
  bar->SetIsAutoTextColor(false);
  EXPECT_TRUE(worker.calls.contains(QStringLiteral("EnabledPropertiesInInspector:ForegroundColor,true")));
  image = Render(bar, QStringLiteral("statusbar_manual"));
  EXPECT_EQ(image.pixel(375 - kBatteryFromRight, 10), MobileBarRgb(0xFFFF0000u));
  bar->SetIsAutoTextColor(true);
  EXPECT_TRUE(worker.calls.contains(QStringLiteral("EnabledPropertiesInInspector:ForegroundColor,false")));
}

TEST_F(MobileKinds, TheStatusPictureIsCentredInTallBarsAndSqueezedInLowOnes) {
  auto* bar = Create<TFeskAndroidStatusBar>(QStringLiteral("StatusBar(Android)"));
  // At 342 wide the picture isn't stretched sideways. In a bar 40 high its 20 rows start at (40 -
  // 20) / 2 = 10, so picture row 12 is found at 22 while row 12 of the bar lies outside the
  // battery.
  bar->SetSize(QSizeF(342, 40));
  QImage image = Render(bar, QStringLiteral("statusbar_tall"));
  // The battery of the second strip fills x 275-281, y 8-15 of the picture.
  EXPECT_EQ(image.pixel(278, 10 + 12), MobileBarRgb(0xFFFFFFFFu));
  EXPECT_EQ(image.pixel(278, 12), MobileBarRgb(0xFF000000u));
  bar->SetSize(QSizeF(342, 16));
  image = Render(bar, QStringLiteral("statusbar_low"));
  EXPECT_EQ(image.pixel(278, 10), MobileBarRgb(0xFFFFFFFFu)) << "row 12 of 20 lands near row 9.6 of 16";
}

TEST_F(MobileKinds, TheNavigationBarKeepsItsPictureRatio) {
  auto* bar = Create<TFeskNavigationBar>(QStringLiteral("NavigationBar"));
  EXPECT_EQ(bar->Height(), 46);
  // The height follows the width at 46 / 342, rounded: 684 gives 92, and 375 gives 50.4, so 50.
  EXPECT_EQ(bar->CalRatioHeightBySpecifiedWidth(342), 46);
  EXPECT_EQ(bar->CalRatioHeightBySpecifiedWidth(684), 92);
  EXPECT_EQ(bar->CalRatioHeightBySpecifiedWidth(375), 50);
  bar->SetWidth(342);
  const QImage image = Render(bar, QStringLiteral("navigationbar"));
  // The ring is hollow: nine pixels above the bar's middle lies its white line, while the middle
  // itself shows the black bar.
  EXPECT_EQ(image.pixel(171, 23 - 9), MobileBarRgb(0xFFFFFFFFu)) << "the home ring";
  EXPECT_EQ(image.pixel(171, 23), MobileBarRgb(0xFF000000u));
}

// --- Action bars --------------------------------------------------------------------------------

TEST_F(MobileKinds, TheTopBarsTouchAreasFollowItsHeight) {
  auto* bar = Create<TFeskTopActionBar>(QStringLiteral("Top ActionBar"));
  ASSERT_EQ(bar->Links()->Count(), 2);
  ASSERT_EQ(bar->InteractiveEntries()->GetCount(), 2);
  EXPECT_EQ(bar->MultilineText(), QStringLiteral("Action Bar"));
  struct Case {
    float height;
    QRectF back;
    QRectF menu;
  };
  // Icons at y round((H - 24) / 2): back from x 10, menu 15 short of the right edge.
  const QList<Case> cases{
      {30, {7, 0, 30, 30}, {375 - 39 + 12 - 15, 0, 30, 30}},
      {48, {2, 4, 40, 40}, {375 - 39 + 12 - 20, 4, 40, 40}},
  };
  // The touch squares are centred on the icons, at x 10 + 12 = 22 and 375 - 39 + 12 = 348. Their
  // side is 30 at height 30 and 40 at height 48, so the back area starts at 22 - 15 = 7 or 22 - 20
  // = 2. Links and interactive entries must agree.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    bar->SetHeight(c.height);
    Render(bar, QStringLiteral("topbar_%1").arg(c.height));
    EXPECT_EQ(Area(bar, 0), c.back);
    EXPECT_EQ(Area(bar, 1), c.menu);
    EXPECT_EQ(bar->InteractiveEntries()->Items(0)->Area().Coords, c.back);
    EXPECT_EQ(bar->InteractiveEntries()->Items(1)->Area().Coords, c.menu);
  }
  bar->SetShowBack(false);
  Render(bar, QStringLiteral("topbar_no_back"));
  // Hiding the back icon empties its area but keeps its link, so the menu stays at index 1 and
  // interactions bound to it by index aren't shifted.
  ASSERT_EQ(bar->Links()->Count(), 2);
  EXPECT_EQ(Area(bar, 0), QRectF(0, 0, 0, 0));
  EXPECT_EQ(bar->InteractiveEntries()->Items(0)->Area().Coords, QRectF(0, 0, 0, 0));
  bar->SetMultilineText(QStringLiteral("Inbox"));
  EXPECT_EQ(bar->GetItems(), (QStringList{"Back", "Menu"}));
  EXPECT_EQ(bar->Links()->Items(1)->Title, QStringLiteral("Menu"));
}

TEST_F(MobileKinds, TheTopBarsChevronTakesTheIconColour) {
  auto* bar = Create<TFeskTopActionBar>(QStringLiteral("Top ActionBar"));
  bar->SetIconColor(0xFFFF0000u);
  // The title is blanked so that no letter can lie over the pixels sampled below.
  bar->SetMultilineText(QStringLiteral(" "));
  const QImage image = Render(bar, QStringLiteral("topbar_red"));
  // The chevron's tip at (16, 24), its arms up to (28, 12) and down to (28, 36).
  const auto red = [&image](int x, int y) {
    // Accepts nearly red pixels, since smoothed edges mix in some of the background.
    const QRgb p = image.pixel(x, y);
    return qRed(p) > 220 && qGreen(p) < 60 && qBlue(p) < 60;
  };
  EXPECT_TRUE(red(17, 24));
  EXPECT_TRUE(red(22, 30));
  EXPECT_TRUE(red(22, 18));
  EXPECT_EQ(image.pixel(22, 24), MobileBarRgb(0xFFDDDDDDu));
}

TEST_F(MobileKinds, TheContextBarLaysItsPartsOutFromBothEnds) {
  // The web platform gives the default width of 340; on a mobile page the bar would be stretched
  // to 375 and the numbers below would shift.
  worker.platform = TFeskPlatform::MtWeb;
  auto* bar = Create<TFeskContextBar>(QStringLiteral("Contexual ActionBar"));
  EXPECT_EQ(bar->Size(), QSizeF(340, 48));
  EXPECT_EQ(bar->MultilineText(), QStringLiteral("1 selected"));
  TContextBarLayout wide = bar->Layout();
  // Margins and gaps are 8. From the left: check 8 to 40, separator 48 to 50, text from 58. From
  // the right: paste at 340 - 8 - 32 = 300, then cut and select all 40 apart. The text gets what
  // remains, 220 - 58 = 162.
  EXPECT_EQ(wide.Check, QRectF(8, 8, 32, 32));
  EXPECT_EQ(wide.Separator, QRectF(48, 8, 2, 32));
  EXPECT_EQ(wide.SelectAll, QRectF(220, 8, 32, 32));
  EXPECT_EQ(wide.Cut, QRectF(260, 8, 32, 32));
  EXPECT_EQ(wide.Paste, QRectF(300, 8, 32, 32));
  EXPECT_EQ(wide.Text, QRectF(58, 8, 162, 32));
  QImage image = Render(bar, QStringLiteral("contextbar"));
  EXPECT_EQ(image.pixel(48, 20), MobileBarRgb(0xFF666666u));
  EXPECT_EQ(image.pixel(50, 20), MobileBarRgb(0xFFFFFFFFu));

  bar->SetWidth(120);
  TContextBarLayout narrow = bar->Layout();
  // At 120 wide the right group reaches x 120 - 120 = 0 and overlaps the check mark, since neither
  // end gives way. The text would have a negative width, so it counts as empty, and the painting
  // below has to cope with that.
  EXPECT_EQ(narrow.SelectAll, QRectF(0, 8, 32, 32));
  EXPECT_EQ(narrow.Check, QRectF(8, 8, 32, 32));
  EXPECT_TRUE(narrow.Text.isEmpty());
  image = Render(bar, QStringLiteral("contextbar_narrow"));
}

}  // namespace
}  // namespace tavlo::test
