/*
 * Exercises the label, text input, text area, button and radio kinds through the component
 * factory, checking their XML form, clamped values, layout and painted pixels. The fixture
 * registers the kinds once per suite, and each test creates components with root and worker,
 * changes them through setters and reads the state back. Sizes, split texts and item rectangles
 * are settled by a measurement or a paint, so tests call Measure or Render before reading them.
 * worker.calls collects notifications as strings and is cleared just before the step under test.
 * XML checks compare whole serialised texts made by ReadBack and RoundTrip.
 */
#include <QFile>
#include <QImage>
#include <QPainter>
#include <pugixml.hpp>
#include <sstream>

#include "components/basic/basic_kinds.h"
#include "components/basic/button_kinds.h"
#include "components/basic/text_kinds.h"
#include "factory_test_support.h"
#include "support/test_environment.h"

namespace tavlo::test {
namespace {

// Takes direct children only, in document order and with repeats. pugixml gives a text node an
// empty name, so such a child adds an empty string, which the caller filters out by name.
QStringList ChildNames(const pugi::xml_node& node) {
  QStringList names;
  for (const pugi::xml_node child : node.children()) names << QString::fromUtf8(child.name());
  return names;
}

// pugixml answers a missing child with a null node whose value is "", so an absent element and an
// empty one both come back as an empty string.
QString Child(const pugi::xml_node& node, const char* name) {
  return QString::fromUtf8(node.child(name).child_value());
}

// Dark runs along one row of the image: (start, length) pairs.
QList<QPair<int, int>> DarkRuns(const QImage& image, int y, int from, int to) {
  QList<QPair<int, int>> runs;
  // -1 means no run is open, which works because columns start at 0.
  int start = -1;
  for (int x = from; x <= to; ++x) {
    // The loop goes one step past the range: at x == to the first test fails, so no pixel is read
    // there, and a run still open gets closed. With to = 130 and dark columns 126 to 129, the run
    // (126, 4) is added at x = 130.
    const bool dark = x < to && qGray(image.pixel(x, y)) < 128;
    if (dark && start < 0) start = x;
    if (!dark && start >= 0) {
      runs.append({start, x - start});
      start = -1;
    }
  }
  return runs;
}

// Fixture for all tests below. It adds creation, painting and XML round trips to what KindsTest
// provides.
class BasicKinds : public KindsTest {
 protected:
  // This static function hides the one of the base class, and GoogleTest calls only the one it
  // finds on the fixture, so the base setup has to be called explicitly.
  static void SetUpTestSuite() {
    KindsTest::SetUpTestSuite();
    RegisterBasicKinds(FeskFactory());
  }

  template <typename T>
  T* Create(const QString& typeID) {
    // The result is null if the factory makes nothing or makes a class other than T, so T has to
    // match the type ID.
    return dynamic_cast<T*>(FeskFactory().CreateComponent(typeID, root, &worker, -1));
  }

  // Measures the component between paints, on its page's scene.
  static void Measure(TFeskTextComponent* com) { ASSERT_TRUE(com->MeasureText()); }

  // The component painted alone on white, kept beside the test output.
  static QImage Render(TFeskComponent* com, const QString& name) {
    // toSize() rounds to whole pixels. paint is called directly instead of through a scene, so the
    // component's position plays no part and image coordinates equal its local coordinates.
    QImage image(com->Size().toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
      // The inner scope ends the painter before the image is saved and returned; a QPainter must
      // be finished with its device before the pixels are used elsewhere.
      QPainter painter(&image);
      com->paint(&painter, nullptr, nullptr);
    }
    // The name is part of the file name, so two calls with the same name leave only the later
    // picture.
    image.save(OutputFolder() + QStringLiteral("/basic_") + name + QStringLiteral(".png"));
    return image;
  }

  // The component read into a new one of its kind, with its identity.
  TFeskComponent* ReadBack(TFeskComponent* com) {
    // append_copy makes a deep copy in a separate document, so the reading component works on
    // nodes that com does not share.
    pugi::xml_document copy;
    copy.append_copy(com->GetXmlNode());
    // The kind is known here only by its type ID, so the factory is used directly and the base
    // pointer is kept.
    TFeskComponent* back = FeskFactory().CreateComponent(com->TypeID(), root, &worker, -1);
    back->ComXMLToProperty(copy.first_child());
    // Runs after the read, so the ID of com is the one that stays. Texts written by the two can
    // then be compared without their identity making a difference.
    back->ResetID(com->ID());
    return back;
  }
  // Written after one normalising read (the text base stores the selected
  // index of a kind without items as -1 once read), read into a new component
  // and written again.
  std::pair<std::string, std::string> RoundTrip(TFeskComponent* com) {
    // Three components take part: com, the one read from it, and one read from that. Only the last
    // two are compared; the XML of com itself is not part of the result.
    TFeskComponent* normalised = ReadBack(com);
    // Braced initialisation evaluates from left to right, so normalised is written for the first
    // text before it is read back for the second.
    return {Text(normalised->GetXmlNode()), Text(ReadBack(normalised)->GetXmlNode())};
  }
};

// Each kind runs through two steps on one component: as created, then after its change. In both,
// the round trip must give equal texts and the set of own elements written must match the list
// exactly.
TEST_F(BasicKinds, EachKindWritesOnlyValuesOffItsDefaultsAndReadsBackByteEqual) {
  struct Case {
    const char* type;
    // Gets the base pointer and casts it down with static_cast, which is valid only while the type
    // in the same row names that very class.
    std::function<void(TFeskComponent*)> change;
    QStringList ownFresh;  // own elements a new component writes
    // Replaces ownFresh in the second step and does not add to it, so an element still written
    // after the change, such as the button's radius, is listed again.
    QStringList ownChanged;
  };
  // An empty list means that no name in own may be written. The label's text and the text area's
  // border do change, but whatever they write lies outside own.
  const QList<Case> cases{
      {"Label", [](TFeskComponent* c) { static_cast<TFeskLabel*>(c)->SetMultilineText("Hello"); },
       {}, {}},
      {"TextInput",
       [](TFeskComponent* c) {
         auto* t = static_cast<TFeskTextInput*>(c);
         // Blanks, a percent sign and umlauts make the round trip cover the encoding of the
         // placeholder as well.
         t->SetPlaceHolder(QStringLiteral("50 % für Größe"));
         t->SetInputModel(TEditInputModel::emPassword);
         t->SetCanInput(false);
         TRange r(8, 0, 12, 4);
         t->SetRadius(&r);
       },
       {}, {"canInput", "placeHolder", "inputModel", "radius"}},
      {"TextArea", [](TFeskComponent* c) { c->SetBorderVisible(true); }, {}, {}},
      {"LabelTextInput",
       [](TFeskComponent* c) {
         auto* t = static_cast<TFeskLabelTextInput*>(c);
         t->SetTextDirection(TFeskTextDirection::tdRight);
         // radius is missing from the expected list, so switching the unit must not cause the
         // radius itself to be written.
         t->SetRadiusIsPercent(true);
       },
       {}, {"textDirection", "radiusIsPercent"}},
      {"Button",
       [](TFeskComponent* c) {
         auto* b = static_cast<TFeskButton*>(c);
         b->SetButtonStatus(TButtonStatus::BsSelected);
         b->SetIsAutoTextColor(true);
         TRange t(3, 1, 16, 1);
         b->SetThickness(&t);
       },
       // The web button's radius 4 differs from the stored default 6.
       {"radius"}, {"radius", "buttonStatus", "thickness", "isAutoTextColor"}},
      {"RadioButton",
       [](TFeskComponent* c) {
         auto* r = static_cast<TFeskRadioButton*>(c);
         // state is expected only after this call, so a new radio button must be in another state
         // than MfEnabled.
         r->SetCheckBoxStatus(TFeskComStatus::MfEnabled);
         r->SetTextDirection(TFeskTextDirection::tdLeft);
       },
       // The web circle of 13 differs from the stored default 15.
       {"size"}, {"state", "textDirection", "size"}},
      {"RadioButtonGroup",
       [](TFeskComponent* c) {
         auto* g = static_cast<TFeskRadioButtonGroup*>(c);
         // Only columnCount is new in the second step. rowGap and columnGap are in own but in
         // neither list, so they must stay unwritten throughout.
         TRange columns(2, 1, 1000, 1);
         g->SetColumnCount(&columns);
         g->SetMultilineText(QStringLiteral("A\nB\nC\nD\nE"));
       },
       // The web item height of 19 differs from the stored default 16.
       {"itemHeight", "itemRect"}, {"columnCount", "itemHeight", "itemRect"}},
  };
  // Acts as the filter for written: other elements are ignored. A new own element has to be added
  // here as well, since a name that is expected but not in this list would always fail.
  const QStringList own{"canInput", "placeHolder", "inputModel", "radius", "radiusIsPercent",
                        "textDirection", "buttonStatus", "thickness", "isAutoTextColor", "state",
                        "size", "rowGap", "columnGap", "columnCount", "itemHeight", "itemRect"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    TFeskComponent* com = FeskFactory().CreateComponent(QString::fromLatin1(c.type), root, &worker, -1);
    ASSERT_NE(com, nullptr);
    for (int step = 0; step < 2; ++step) {
      if (step == 1) c.change(com);
      const auto [first, second] = RoundTrip(com);
      EXPECT_EQ(first, second);
      QStringList written;
      for (const QString& name : ChildNames(com->GetXmlNode())) {
        if (own.contains(name)) written << name;
      }
      const QStringList expected = step == 0 ? c.ownFresh : c.ownChanged;
      // Two loops test both directions, missing and surplus, so together they compare sets. Order
      // and repeats do not matter, and a failure prints the element's name.
      for (const QString& name : expected) EXPECT_TRUE(written.contains(name)) << name.toStdString();
      for (const QString& name : written) EXPECT_TRUE(expected.contains(name)) << name.toStdString();
    }
  }
}

TEST_F(BasicKinds, PlaceholderWithBlanksPercentAndNonAsciiSurvives) {
  auto* input = Create<TFeskTextInput>(QStringLiteral("TextInput"));
  // Leading, doubled and trailing blanks are included because each is easily lost when text is
  // trimmed or collapsed.
  const QString text = QStringLiteral("  a + b = 100 %  Größe 名前 ");
  input->SetPlaceHolder(text);
  const auto [first, second] = RoundTrip(input);
  EXPECT_EQ(first, second);
  // RoundTrip compares two texts that have both been through a read, so a loss in the first read
  // would be equal on both sides. Reading once more and comparing with the original text closes
  // that gap.
  pugi::xml_document copy;
  copy.append_copy(input->GetXmlNode());
  auto* back = Create<TFeskTextInput>(QStringLiteral("TextInput"));
  back->ComXMLToProperty(copy.first_child());
  EXPECT_EQ(back->GetPlaceHolder(), text);
  // The node was copied in memory and never parsed, so a parser's treatment of blanks would not
  // show above. This looks at the stored form itself, which must hold no raw blank.
  EXPECT_FALSE(Child(input->GetXmlNode(), "placeHolder").contains(u' '));
}

TEST_F(BasicKinds, NumberModelKeepsNumbersAndReplacesTheRest) {
  // A number needs a digit before any point: "1." stays while ".5" becomes 123, as does " 5" for
  // its leading blank. "007" stays as typed, so accepted text is not reformatted.
  const QList<QPair<QString, QString>> cases{
      {"12a", "123"}, {"-0.5", "-0.5"}, {"0", "0"}, {"007", "007"}, {"1.", "1."},
      {".5", "123"},  {" 5", "123"},    {"42", "42"},
  };
  auto* input = Create<TFeskTextInput>(QStringLiteral("TextInput"));
  input->SetInputModel(TEditInputModel::emNumber);
  // One input is reused, so each text replaces the former result, and the loop leaves "42" for the
  // emptying step that follows.
  for (const auto& [given, shown] : cases) {
    input->SetMultilineText(given);
    EXPECT_EQ(input->MultilineText(), shown) << given.toStdString();
  }
  // An empty text stays empty but still tells the panel about "Text".
  worker.calls.clear();
  input->SetMultilineText(QString());
  EXPECT_EQ(input->MultilineText(), QString());
  EXPECT_TRUE(worker.calls.contains(QStringLiteral("NotifyPropertiesChange:Text")));
  // Switching to the number model checks the text already there.
  auto* other = Create<TFeskTextInput>(QStringLiteral("TextInput"));
  other->SetMultilineText(QStringLiteral("abc"));
  // The order matters: "abc" is set while the model still allows it, so only the switch can turn
  // it into 123.
  other->SetInputModel(TEditInputModel::emNumber);
  EXPECT_EQ(other->MultilineText(), QStringLiteral("123"));
}

TEST_F(BasicKinds, TextInputAcceptsNeitherRotationNorTextColourCommands) {
  auto* input = Create<TFeskTextInput>(QStringLiteral("TextInput"));
  const TInteractiveCommandList* cmds = input->InteractiveCmdsSupported();
  for (const char* name : {"Move", "Scale", "Resize", "Set Color", "Set Text"}) {
    EXPECT_NE(cmds->FindByName(QString::fromLatin1(name)), nullptr) << name;
  }
  EXPECT_EQ(cmds->FindByName(QStringLiteral("Rotate")), nullptr);
  EXPECT_EQ(cmds->FindByName(QStringLiteral("Set Text Color")), nullptr);
  // The label is the counterpart: finding "Set Text Color" here shows that the name is right and
  // that its absence above belongs to the input.
  auto* label = Create<TFeskLabel>(QStringLiteral("Label"));
  EXPECT_NE(label->InteractiveCmdsSupported()->FindByName(QStringLiteral("Set Text Color")), nullptr);
}

TEST_F(BasicKinds, PasswordShowsOneDotPerCharacterAndBlanksShowThePlaceholder) {
  auto* input = Create<TFeskTextInput>(QStringLiteral("TextInput"));
  input->SetTextSize(14);
  // Opaque black puts the dots well below the grey limit of 128 in DarkRuns.
  input->SetTextColor(0xFF000000u);
  input->SetInputModel(TEditInputModel::emPassword);
  input->SetMultilineText(QStringLiteral("abc"));
  input->SetSize(QSizeF(138, 24));
  const QImage dots = Render(input, QStringLiteral("password_dots"));
  // Round(14 / 2) = 7 apart, 6 across, from the left of the text rectangle.
  bool found = false;
  for (int y = 0; y < dots.height() && !found; ++y) {
    // Columns 2 to 129 are scanned, which leaves out the outermost ones where a border would add
    // runs of its own.
    const auto runs = DarkRuns(dots, y, 2, 130);
    // Rows that cut the dots above or below their widest part give shorter runs and are skipped.
    // The first row with exactly three runs, the first of them 6 long, is measured.
    if (runs.size() != 3 || runs[0].second != 6) continue;
    found = true;
    EXPECT_EQ(runs[0].first, 6);
    EXPECT_EQ(runs[1].first - runs[0].first, 7);
    EXPECT_EQ(runs[2].first - runs[1].first, 7);
    for (const auto& run : runs) EXPECT_EQ(run.second, 6);
  }
  EXPECT_TRUE(found);

  input->SetPlaceHolder(QStringLiteral("WWWW"));
  // Three blanks would give three dots if characters were merely counted, so this tells blank text
  // from real input.
  input->SetMultilineText(QStringLiteral("   "));
  const QImage blank = Render(input, QStringLiteral("password_placeholder"));
  int grey = 0;
  for (int y = 2; y < blank.height() - 2; ++y) {
    for (int x = 2; x < blank.width() - 2; ++x) {
      const QRgb p = blank.pixel(x, y);
      // Counts pixels that are darker than near white and almost neutral, with red and blue less
      // than 8 apart. The margin of 2 pixels keeps the border out of the count.
      if (qGray(p) < 235 && qAbs(qRed(p) - qBlue(p)) < 8) ++grey;
    }
  }
  EXPECT_GT(grey, 20);  // the grey placeholder, not dots
}

TEST_F(BasicKinds, TextInputRadiusIsBoundByHalfItsHeightAfterAResize) {
  auto* input = Create<TFeskTextInput>(QStringLiteral("TextInput"));
  // The maximum of 100000 lets 40 through, so the limit seen below comes from the input's height
  // and not from the range passed in.
  TRange big(40, 0, 100000, 4);
  input->SetRadius(&big);
  input->SetSize(QSizeF(138, 25));
  // Half of 25 is 12.5, which is cut to 12. The resize lowers both the value and its maximum.
  EXPECT_EQ(input->GetRadius()->Value, 12);
  EXPECT_EQ(input->GetRadius()->Max, 12);
  input->SetRadiusIsPercent(true);
  TRange percent(100, 0, 100, 1);
  input->SetRadius(&percent);
  // The width differs from before so that the size really changes, while the height of 25 keeps
  // the same limit.
  input->SetSize(QSizeF(140, 25));
  // Percent refers to half the height: 100 would mean 12.5 pixels. The limit of 12 pixels
  // therefore gives 200 * 12 / 25 = 96.
  EXPECT_FLOAT_EQ(input->GetRadius()->Value, 200.0f * 12 / 25);
}

TEST_F(BasicKinds, LabelTextInputSplitsAtTheFirstComma) {
  // Without a comma all text is caption. The blank after the comma stays with the input, and later
  // commas are plain text, so "a,b,c" gives "a" and "b,c".
  const struct {
    const char* text;
    const char* caption;
    const char* input;
  } cases[] = {{"no comma", "no comma", ""}, {",x", "", "x"}, {"Name, Matt", "Name", " Matt"},
               {"a,b,c", "a", "b,c"}};
  auto* com = Create<TFeskLabelTextInput>(QStringLiteral("LabelTextInput"));
  for (const auto& c : cases) {
    com->SetMultilineText(QString::fromUtf8(c.text));
    // Each new text is measured before its two parts are read.
    Measure(com);
    EXPECT_EQ(com->LabelText(), QString::fromUtf8(c.caption)) << c.text;
    EXPECT_EQ(com->InputText(), QString::fromUtf8(c.input)) << c.text;
  }
  com->SetMultilineText(QStringLiteral(",x"));
  Render(com, QStringLiteral("label_text_input"));
  // Read after a paint with an empty caption: the caption side still takes 5, not 0.
  EXPECT_EQ(com->LabWidth(), 5);
}

TEST_F(BasicKinds, ButtonTextColourFollowsTheFillWhenAutomatic) {
  const struct {
    TAlphaColor fill;
    bool automatic;
    TAlphaColor text;
  } cases[] = {{0xFF000000u, true, 0xFFFFFFFFu},
               {0xFFFFFFFFu, true, 0xFF000000u},
               {0xFF000000u, false, 0xFF123456u}};
  auto* button = Create<TFeskButton>(QStringLiteral("Button"));
  button->SetTextColor(0xFF123456u);
  for (const auto& c : cases) {
    button->SetColor(c.fill);
    button->SetIsAutoTextColor(c.automatic);
    EXPECT_EQ(button->ShownTextColor(), c.text);
  }
  // TextColor is offered exactly while the colour is not automatic.
  worker.calls.clear();
  // The last row above left the automatic colour off, so this call is a real change and has
  // something to report.
  button->SetIsAutoTextColor(true);
  EXPECT_TRUE(worker.calls.contains(QStringLiteral("EnabledPropertiesInInspector:TextColor,false")));
  button->SetIsAutoTextColor(false);
  EXPECT_TRUE(worker.calls.contains(QStringLiteral("EnabledPropertiesInInspector:TextColor,true")));
  button->SetIsAutoTextColor(true);
  // White on black, in pixels.
  button->SetColor(0xFF000000u);
  // Without a border, bright pixels in the sampled row can only come from the text.
  button->SetBorderVisible(false);
  button->SetMultilineText(QStringLiteral("WWWW"));
  button->SetSize(QSizeF(100, 30));
  const QImage image = Render(button, QStringLiteral("button_auto_text"));
  int white = 0;
  // Row 15 is the middle of a button 30 high. The stored colour 0xFF123456 has a grey of only 45,
  // so values above 200 prove that the automatic white was painted.
  for (int x = 10; x < 90; ++x) white += qGray(image.pixel(x, 15)) > 200 ? 1 : 0;
  EXPECT_GT(white, 3);
}

TEST_F(BasicKinds, ButtonBorderThicknessInsetsTheTextAndSelectedFills) {
  auto* button = Create<TFeskButton>(QStringLiteral("Button"));
  button->SetSize(QSizeF(100, 60));
  TRange thick(16, 1, 16, 1);
  button->SetThickness(&thick);
  // The border is taken off on both sides: 100 - 2 * 16 = 68 and 60 - 2 * 16 = 28.
  EXPECT_EQ(button->TextRect(), QRectF(16, 16, 68, 28));
  button->SetBorderVisible(false);
  // The thickness is still 16 here, but a hidden border takes no room.
  EXPECT_EQ(button->TextRect(), QRectF(0, 0, 100, 60));

  button->SetButtonStatus(TButtonStatus::BsSelected);
  // A single full stop keeps the text tiny, so the two sampled points, away from the centre, show
  // the fill.
  button->SetMultilineText(QStringLiteral("."));
  const QImage image = Render(button, QStringLiteral("button_selected"));
  EXPECT_EQ(image.pixel(10, 30), 0xFF41C7DBu);
  EXPECT_EQ(image.pixel(90, 10), 0xFF41C7DBu);
}

TEST_F(BasicKinds, RadioItemMarkupOnlyChangesTheShownText) {
  // Leading parentheses are dropped with or without a mark inside. Dashes count only as a pair:
  // "-( )x-" gives "x", while "-( )x" lacks the closing one and is shown whole. Outer blanks are
  // trimmed.
  const QList<QPair<QString, QString>> cases{
      {"(O)x", "x"},      {"(o) x", "x"},   {"( )x", "x"},        {"()x", "x"},
      {"-( )x", "-( )x"}, {"-( )x-", "x"},  {"-()x-", "x"},       {"-(o)x-", "x"},
      {"  plain ", "plain"}, {"-(O)x", "-(O)x"},
  };
  for (const auto& [line, shown] : cases) {
    EXPECT_EQ(TFeskRadioButtonGroup::StripItemMarkup(line), shown) << line.toStdString();
  }
}

TEST_F(BasicKinds, RadioGroupLaysOutItsItemsInColumns) {
  auto* group = Create<TFeskRadioButtonGroup>(QStringLiteral("RadioButtonGroup"));
  group->SetTextColor(0xFF000000u);
  // Items fill the grid row by row: with two columns, items 0, 2 and 4 form the first column and 1
  // and 3 the second, whose long item makes it the wider one.
  group->SetMultilineText(QStringLiteral("One\nTwo\nThree\nA much longer item\nFive"));
  TRange columns(2, 1, 1000, 1);
  group->SetColumnCount(&columns);
  group->SetWidth(300);
  // The paint lays out the grid, so it has to come before the rows, height and item rectangles are
  // read.
  const QImage image = Render(group, QStringLiteral("radio_grid"));
  EXPECT_EQ(group->GridData().GetRowCount(), 3);
  // Both answers depend on the grid: true here with 3 rows and 2 columns, while the right one
  // turns false at the end with a single column.
  EXPECT_TRUE(group->IsInvalidDragButtonOverRight());
  EXPECT_TRUE(group->IsInvalidDragButtonOverTop());
  const float h = group->ItemHeight()->Value;
  // Three rows have two gaps of 10 between them and none outside.
  EXPECT_FLOAT_EQ(group->Height(), 3 * h + 2 * 10);
  ASSERT_EQ(group->ItemRect().size(), 5);
  const QList<QRectF>& rects = group->ItemRect();
  // The second column starts after the widest item of the first plus the gap,
  // and is as wide as its own widest item.
  EXPECT_EQ(rects[0].left(), 0);
  EXPECT_EQ(rects[1].left(), rects[0].width() + 10);
  EXPECT_EQ(rects[2].top(), h + 10);
  EXPECT_EQ(rects[1].width(), rects[3].width());
  EXPECT_GT(rects[1].width(), rects[0].width());
  EXPECT_EQ(rects[4].top(), 2 * (h + 10));
  // The link of an item must cover the same area as the item, so layout has to update both.
  EXPECT_EQ(group->Links()->Items(3)->Area().Coords, rects[3]);
  // The checked first item has its dot, the unchecked second none.
  const QPointF c0 = rects[0].topLeft() + QPointF(6.5, h / 2);
  const QPointF c1 = rects[1].topLeft() + QPointF(6.5, h / 2);
  EXPECT_LT(qGray(image.pixel(c0.toPoint())), 160);
  EXPECT_GT(qGray(image.pixel(c1.toPoint())), 200);

  // Emptied, the default three items return; a selection past the end takes the last.
  group->SetMultilineText(QString());
  EXPECT_EQ(group->MultilineText(), MessageStrs()[TFeskMessageID::msgComDefaultTextRadioButtonGroup]);
  ASSERT_FALSE(group->Items().isEmpty());
  // With fewer than eight items, 7 lies past the end and is lowered to the last index.
  group->SetSelectedIndex(7);
  EXPECT_EQ(group->SelectedIndex(), group->Items().size() - 1);
  TRange one(1, 1, 1000, 1);
  group->SetColumnCount(&one);
  EXPECT_FALSE(group->IsInvalidDragButtonOverRight());
}

TEST_F(BasicKinds, RadioGroupRaisesOnlyClickAndLoadButTakesTheCommonEvents) {
  auto* group = Create<TFeskRadioButtonGroup>(QStringLiteral("RadioButtonGroup"));
  TEventRecoList source;
  group->GetSourceEvents(source);
  // The extra parentheses keep the macro from splitting its arguments at the comma inside the
  // braces.
  EXPECT_EQ(source.EventTypes(), (QStringList{"atClick", "atLoad"}));
  TEventRecoList target;
  group->GetTargetEvents(target);
  EXPECT_GT(target.Count(), 2);
  EXPECT_TRUE(target.EventTypes().contains(QStringLiteral("atDoubleClick")));
}

TEST_F(BasicKinds, RadioGroupHoldsStoredValuesToTheirRangesAndKeepsItsItemRects) {
  auto* group = Create<TFeskRadioButtonGroup>(QStringLiteral("RadioButtonGroup"));
  pugi::xml_document doc;
  doc.append_copy(group->GetXmlNode());
  pugi::xml_node node = doc.first_child();
  const auto set = [&node](const char* name, const char* value) {
    // The old element goes first because pugixml looks up the first child of a name, and an
    // appended second one would be passed over. Removing a child that is not there does nothing.
    node.remove_child(name);
    node.append_child(name).text().set(value);
  };
  set("columnCount", "1000000000");
  set("rowGap", "0");
  set("itemHeight", "-5");
  set("itemRect", "[{\"left\":1,\"top\":2,\"right\":30,\"bottom\":40}]");
  auto* back = Create<TFeskRadioButtonGroup>(QStringLiteral("RadioButtonGroup"));
  back->ComXMLToProperty(node);
  // Values outside their range are moved to its nearer end: 1000000000 to 1000, 0 to 1 and -5 to
  // 10.
  EXPECT_EQ(back->ColumnCount()->Value, 1000);
  EXPECT_EQ(back->RowGap()->Value, 1);
  EXPECT_EQ(back->ItemHeight()->Value, 10);
  // The stored numbers are two corners, not a corner and a size, so this rectangle is 29 wide and
  // 38 high.
  const QRectF stored(QPointF(1, 2), QPointF(30, 40));
  EXPECT_EQ(back->ItemRect(), QList<QRectF>{stored});
  Render(back, QStringLiteral("radio_clamped"));
  // Stored rectangles last only until the first paint, which replaces them with one per item.
  ASSERT_EQ(back->ItemRect().size(), back->Items().size());
  EXPECT_NE(back->ItemRect()[0], stored);
}

TEST_F(BasicKinds, RadioButtonGrowsToItsCaptionAndChecksInPreview) {
  auto* radio = Create<TFeskRadioButton>(QStringLiteral("RadioButton"));
  radio->SetMultilineText(QStringLiteral("A caption that is much longer than the button"));
  Measure(radio);
  const float grown = radio->Width();
  EXPECT_GT(grown, 120);
  // 50 is too narrow for the caption, so the next measurement widens the button to the same width
  // as before.
  radio->SetWidth(50);
  Measure(radio);
  EXPECT_EQ(radio->Width(), grown);
  radio->SetCheckBoxStatus(TFeskComStatus::MfEnabled);
  radio->DoToggleCheckInPreview();
  EXPECT_EQ(radio->CheckBoxStatus(), TFeskComStatus::MfSelected);
  // A second toggle changes nothing: a radio button that is selected does not clear itself.
  radio->DoToggleCheckInPreview();
  EXPECT_EQ(radio->CheckBoxStatus(), TFeskComStatus::MfSelected);
}

TEST_F(BasicKinds, LabelSizesItselfToItsTextAndEmptiedShowsItsName) {
  auto* label = Create<TFeskLabel>(QStringLiteral("Label"));
  label->SetMultilineText(QStringLiteral("Hello"));
  Measure(label);
  const float width = label->Width();
  EXPECT_GT(width, 10);
  EXPECT_EQ(label->ActualWidth(), width);
  label->SetMultilineText(QStringLiteral("Hello, world"));
  // The label follows its longer text without any width being set.
  Measure(label);
  EXPECT_GT(label->Width(), width);
  label->SetMultilineText(QString());
  EXPECT_EQ(label->MultilineText(), QStringLiteral("Label"));
}

TEST_F(BasicKinds, TextAreaWithoutBorderHidesItsScrollBar) {
  auto* area = Create<TFeskTextArea>(QStringLiteral("TextArea"));
  area->SetBorderVisible(true);
  // Border and scroll bar are both on first, so hiding the bar is a real change that the worker
  // hears of.
  area->SetShowVerticalScrollBar(true);
  worker.calls.clear();
  area->SetBorderVisible(false);
  EXPECT_FALSE(area->ShowVerticalScrollBar());
  EXPECT_TRUE(worker.calls.contains(QStringLiteral("NotifyPropertiesChange:ShowVerticalScrollBar")));
  area->SetMultilineText(QStringLiteral("<b>Bold</b> text"));
  // Set after text with markup, to show that no tags remain once the area is emptied.
  area->SetMultilineText(QString());
  EXPECT_EQ(area->MultilineText(), QString());
}

}  // namespace
}  // namespace tavlo::test

namespace tavlo::test {
namespace {

TEST_F(BasicKinds, AHandWrittenPageOfEachKindWritesBackEqualAfterOneNormalisingWrite) {
  QFile file(FixturePath(QStringLiteral("components/basic_kinds_page.xml")));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  TFeskComList loaded;
  root->CreateComItemsByXMLStr(QString::fromUtf8(file.readAll()), &loaded, QPointF(),
                               TCreateComFromXMLZOrderMode::zmForceEqual, false);
  // Stops the test on a wrong count, since the indices 1 and 6 used below would otherwise be out
  // of range.
  ASSERT_EQ(loaded.size(), 7);
  QStringList types;
  for (TFeskComponent* com : loaded) types << com->TypeID();
  EXPECT_EQ(types, (QStringList{"Label", "TextInput", "TextArea", "LabelTextInput", "Button",
                                "RadioButton", "RadioButtonGroup"}));
  auto* input = qobject_cast<TFeskTextInput*>(loaded[1]);
  ASSERT_NE(input, nullptr);
  EXPECT_EQ(input->GetPlaceHolder(), QStringLiteral("Your age %"));
  EXPECT_EQ(input->GetInputModel(), TEditInputModel::emNumber);
  EXPECT_FALSE(input->CanInputTextWhenPreview());
  auto* group = qobject_cast<TFeskRadioButtonGroup*>(loaded[6]);
  ASSERT_NE(group, nullptr);
  // Nothing has been painted yet, so this is still the rectangle list as stored in the page.
  EXPECT_EQ(group->ItemRect().size(), 1);
  EXPECT_EQ(group->StripItemMarkup(group->Items().value(0)), QStringLiteral("Tea"));

  for (TFeskComponent* com : loaded) {
    SCOPED_TRACE(com->TypeID().toStdString());
    // Loading the page was already the normalising read, so the component's own text serves as the
    // reference and RoundTrip's extra read is not needed.
    const std::string normalised = Text(com->GetXmlNode());
    EXPECT_EQ(Text(ReadBack(com)->GetXmlNode()), normalised);
  }
}

}  // namespace
}  // namespace tavlo::test
