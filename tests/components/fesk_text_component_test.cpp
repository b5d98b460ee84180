/*
 * Tests the text component base classes: their defaults, XML round trip, item splitting,
 * measuring, panel notices and caption drawing. Two small kinds defined here open up the virtual
 * hooks: one counts its measures and splits its text into items, the other draws a radio button or
 * check box. The fixture replaces the installed fonts with two fixed families before any component
 * is made. Much of the behaviour hangs on when a component measures itself: at once if it is in a
 * scene on the editor's layer and drawing is not suspended, otherwise later. Tests therefore add
 * it to the scene before the setter they want measured.
 */
#include "components/base/fesk_text_component.h"

#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <sstream>

#include "component_test_support.h"
#include "components/base/fesk_multilinks_text_component.h"
#include "components/base/font_info.h"
#include "components/base/text_component_drawing.h"
#include "core/published_props.h"
#include "core/stored_values.h"
#include "foundation/errors.h"
#include "foundation/rounding.h"
#include "support/fake_other_layer.h"
#include "support/test_environment.h"

namespace tavlo {

// A multi-item kind, one item per line (or per comma), that offers its text,
// line spacing, selection and auto-size in the panel and keeps its text
// anchored when it sizes itself.
class ItemsKind : public TFeskMultiLinksTextComponent, public IAutoResetPositionCom {
  Q_OBJECT
  Q_PROPERTY(QString MultilineText READ MultilineText WRITE SetMultilineText)
  Q_PROPERTY(tavlo::TRange* LineSpacingMultiple READ LineSpacingMultiple WRITE SetLineSpacingMultiple)
  Q_PROPERTY(int SelectedIndex READ SelectedIndex WRITE SetSelectedIndex)
  Q_PROPERTY(bool IsAutoSize READ IsAutoSize WRITE SetIsAutoSize)

 public:
  using TFeskMultiLinksTextComponent::TFeskMultiLinksTextComponent;
  // Handed to SplitTextItems on each text change: 0 splits by lines, 1 by commas. Set it before
  // the text, because changing it alone splits nothing again.
  int splitMode = 0;
  int measures = 0;      // DoAutoSizeByText calls
  bool hadCanvas = false;  // a canvas was being painted on at the last measure
  QSizeF autoSize;       // the size the kind takes when measured, if any
  // Runs on a text change, so that items, links and interactive entries follow the new text
  // without a further call.
  void doTextChanged(const QString& Value) override { SplitTextItems(splitMode, true); }
  void DoAutoSizeByText() override {
    ++measures;
    hadCanvas = Canvas() != nullptr;
    // A default QSizeF counts as empty, so a kind without a chosen size keeps the one it has.
    if (!autoSize.isEmpty()) SetSize(autoSize);
  }
};

// A radio button or a check box: one icon with its caption, in the component's
// text style, on white (the model's skin is left out).
class CaptionKind : public TFeskTextComponent {
  Q_OBJECT

 public:
  CaptionKind(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
              int AZOrder)
      : TFeskTextComponent(AParentGroup, AComTypeID, APageLayer, AZOrder) {
    FCanDrawModelSkin = false;
  }
  bool radio = true;
  QFont drawnFont;  // the canvas font after drawing

 protected:
  void DrawCom() override {
    // The white ground goes down first, so the test can take every other colour for icon or
    // caption.
    Canvas()->FillRect(LocalRect(), 0, 0, AllCorners(), 1, TBrush(TBrushKind::Solid, kAlphaColorWhite));
    // The first value, 14, is the icon's side and the next two are its limits. In a component 100
    // wide the icon covers x 86 to 100, and the 6 passed on below ends the caption at 80.
    const TRange size(14, 8, 64, 1);
    const TForm draw = radio ? DrawRadioButtonForm : DrawCheckBoxForm;
    draw(*this, LocalRect(), size, 6, TFeskComStatus::MfEnabled, 0xFF0000FFu, QStringLiteral("WWWW"),
         THoriDirection::HdLeft, THoriAlign::HaLeft, kAlphaColorBlack, true);
    // Must be read after the drawing call, which is what puts the font on the canvas.
    drawnFont = Canvas()->Font();
  }

 private:
  using TForm = void (*)(TFeskTextComponent&, const QRectF&, const TRange&, float, TFeskComStatus,
                         TAlphaColor, const QString&, THoriDirection, THoriAlign, TAlphaColor, bool);
  // Typed pointers let DrawCom choose one of the two at run time. Both functions must keep exactly
  // the parameters of TForm, or these lines stop compiling.
  static constexpr TForm DrawRadioButtonForm = &DrawRadioButton;
  static constexpr TForm DrawCheckBoxForm = &DrawCheckBox;
};

namespace test {
namespace {

// Two installed families with fixed faces.
class TTwoFamilies : public TFamilyLoader {
 public:
  // The default is also one of the listed families. Tests use "Serif" when they need a family that
  // differs from it.
  QString GetDefaultFamily() override { return "Sans"; }
  void GetAvailableFontFamilies(QStringList& AList) override { AList << "Sans" << "Serif"; }
  void GetAvailableFamilyMembers(const QString& AFamily,
                                 std::vector<std::unique_ptr<TFontInfo>>& AList) override {
    // Each family offers just the style names Regular and Bold, at weights 400 and 700, so a
    // weight style used in a test should be one of these.
    AddFace(AList, AFamily, AFamily, "Regular", 400, false);
    AddFace(AList, AFamily, AFamily + " Bold", "Bold", 700, false);
  }
};

// Makes font results independent of the machine by swapping the loader of the shared font manager
// for the length of each test.
class TextComponent : public ComponentTest {
 protected:
  void SetUp() override {
    ComponentTest::SetUp();
    // The factory has to be in place before Load, which fills the list of families through it.
    GetFontManager().SetLoaderFactory([] { return std::make_unique<TTwoFamilies>(); });
    GetFontManager().Load();
  }
  void TearDown() override {
    // Undone in reverse: the factory is reset and the list cleared before the base fixture goes,
    // so the two families do not leak into other tests.
    GetFontManager().SetLoaderFactory({});
    GetFontManager().Clear();
    ComponentTest::TearDown();
  }

  // The split mode is still 0 here, so the text is always split by lines. A test that wants commas
  // makes its component itself.
  std::unique_ptr<ItemsKind> MakeItems(const QString& text) {
    auto com = Make<ItemsKind>(QStringLiteral("List"));
    com->SetMultilineText(text);
    return com;
  }

  // The element the component writes, as text.
  static std::string Written(TFeskComponent& com) {
    // Comparing the printed form covers attributes, child elements and their order in one go.
    std::ostringstream out;
    com.GetXmlNode().print(out);
    return out.str();
  }

  // Paints every item of the scene once.
  static void PaintScene(QGraphicsScene& scene) {
    // Image and scene rectangle are both 200 by 100, so the scale is 1. An item outside that
    // rectangle is not painted, and a measure that waits for a paint would then not happen.
    QImage image(200, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    scene.render(&painter, QRectF(0, 0, 200, 100), QRectF(0, 0, 200, 100));
  }

  // The font's height times the spacing factor, rounded half to even, so 22.5 gives 22 and 23.5
  // gives 24. It reads the component's present font and factor, so call it after the last change
  // to them.
  static float ExpectedSpacing(const TFeskTextComponent& com) {
    return static_cast<float>(
        RoundHalfEven(QFontMetricsF(com.GetTextFont()).height() * com.LineSpacingMultiple()->Value));
  }

  // An added item belongs to the scene until removeItem hands it back, which is why tests remove a
  // component before its unique_ptr deletes it.
  QGraphicsScene scene;
};

TEST_F(TextComponent, ConstructionTakesTheModelsTextAndDefaults) {
  auto com = Make<TFeskTextComponent>(QStringLiteral("Button"));
  EXPECT_EQ(com->MultilineText(), com->GetModelDisplayName());
  EXPECT_FALSE(com->MultilineText().isEmpty());
  // The constructor's own text counts as one setting. Reading an empty stored text depends on this
  // count.
  EXPECT_EQ(com->CountOfSetText(), 1u);
  EXPECT_EQ(com->TextSize(), 14);  // web page
  EXPECT_EQ(com->LineSpacingMultiple()->Value, 1);
  // Zero stands for "not measured yet" and goes together with the pending request checked next.
  EXPECT_EQ(com->LineSpacingValue(), 0);
  EXPECT_TRUE(com->IsNeedMeasureSize());
  EXPECT_TRUE(com->UseDefaultFamily());
  EXPECT_TRUE(com->UseDefaultTextSize());
  EXPECT_TRUE(com->TextWordwrap());
  EXPECT_EQ(com->SelectedColor(), 0xFF41C7DBu);
  EXPECT_EQ(com->GetStylesEnum()->FontStyles, TFontStyles());
  EXPECT_EQ(com->GetTextHAlignEnum()->TextHAlign, THoriAlign::HaLeft);
  // The shift leaves only the alpha byte: the text must be opaque, whatever its colour.
  EXPECT_EQ(com->TextColor() >> 24, 0xFFu);
  auto desktop = Make<TFeskTextComponent>(QStringLiteral("Button"), TFeskPlatform::MtDesktop);
  EXPECT_EQ(desktop->TextSize(), 12);
}

TEST_F(TextComponent, RoundTripKeepsTextFontAndSettings) {
  // The line break, ampersand and percent sign check that the text survives being stored and read
  // back.
  auto com = MakeItems(QStringLiteral("first line\r\nsecond & 100%"));
  com->SetTextSize(17);
  com->SetTextFontFamily(QStringLiteral("Serif"));
  com->SetFontWeightStyle(QStringLiteral("Bold"));
  com->SetTextFontStyles(TFontStyles{TFontStyle::fsBold, TFontStyle::fsUnderline});
  com->SetTextColor(0xFF112233u);
  com->SetTextHAlign(THoriAlign::HaRight);
  com->SetTextVAlign(TVertAlign::VaBottom);
  com->SetTextWordWrap(false);
  TRange spacing(1.5f, 1, 10, 0.1f);
  com->SetLineSpacingMultiple(&spacing);
  com->SetUseDefaultTextSize(false);
  // Index 1 is the last of the two items, so the cap on the selection leaves it alone.
  com->SetSelectedIndex(1);
  com->SetSelectedColor(0xFF00FF00u);
  com->SetTextPadding(4);

  const pugi::xml_node node = com->GetXmlNode();
  const pugi::xml_node font = node.child("font");
  ASSERT_TRUE(font);
  EXPECT_STREQ(font.attribute("family").value(), "Serif");
  EXPECT_STREQ(font.attribute("weightStyle").value(), "Bold");
  EXPECT_STREQ(font.attribute("useDefaultFontFamily").value(), "False");
  EXPECT_STREQ(node.child_value("textStyles"), "[fsBold,fsUnderline]");
  // Expected values made with the same converter pin down that the component uses it, not what the
  // stored form looks like.
  EXPECT_STREQ(node.child_value("textColor"), ColorToStored(0xFF112233u).toUtf8().constData());
  EXPECT_STREQ(node.child_value("textAlign"), "HaRight");
  EXPECT_STREQ(node.child_value("textWordWrap"), "False");
  EXPECT_STREQ(node.child_value("text"), TextToStored(com->MultilineText()).toUtf8().constData());

  auto copy = Make<ItemsKind>(QStringLiteral("List"));
  copy->SetXmlNode(node);
  EXPECT_EQ(copy->MultilineText(), com->MultilineText());
  EXPECT_EQ(copy->Items(), (QStringList{"first line", "second & 100%"}));
  EXPECT_EQ(copy->TextSize(), 17);
  EXPECT_EQ(copy->GetTextFontFamily(), QStringLiteral("Serif"));
  EXPECT_EQ(copy->GetFontWeightStyle(), QStringLiteral("Bold"));
  EXPECT_EQ(copy->GetTextFontStyles(), (TFontStyles{TFontStyle::fsBold, TFontStyle::fsUnderline}));
  EXPECT_FALSE(copy->UseDefaultFamily());
  EXPECT_EQ(copy->TextColor(), 0xFF112233u);
  EXPECT_EQ(copy->TextHAlign(), THoriAlign::HaRight);
  EXPECT_EQ(copy->TextVAlign(), TVertAlign::VaBottom);
  EXPECT_FALSE(copy->TextWordwrap());
  EXPECT_FLOAT_EQ(copy->LineSpacingMultiple()->Value, 1.5f);
  EXPECT_FALSE(copy->UseDefaultTextSize());
  EXPECT_EQ(copy->SelectedIndex(), 1);
  EXPECT_EQ(copy->SelectedColor(), 0xFF00FF00u);
  EXPECT_EQ(copy->TextPadding(), 4);
  // Written again, the copy gives the same element.
  copy->ResetID(com->ID());
  // The two components differ in ID, so the copy took over the original's first; anything still
  // different is a setting lost on the way.
  EXPECT_EQ(Written(*copy), Written(*com));
}

TEST_F(TextComponent, LineSpacingIsWrittenOnlyWhileUnmeasured) {
  // Not in a scene, so nothing has measured it and the spacing is still 0, which is written out.
  auto unmeasured = MakeItems(QStringLiteral("a"));
  EXPECT_EQ(unmeasured->LineSpacingValue(), 0);
  EXPECT_STREQ(unmeasured->GetXmlNode().child_value("lineSpacing"), "0");

  auto measured = MakeItems(QStringLiteral("a\r\nb"));
  // Being in the scene is what makes the next SetTextSize measure at once. From then on the
  // spacing is known and its element is left out.
  scene.addItem(measured.get());
  measured->SetTextSize(20);
  EXPECT_EQ(measured->LineSpacingValue(), ExpectedSpacing(*measured));
  EXPECT_GT(measured->LineSpacingValue(), 0);
  EXPECT_FALSE(measured->GetXmlNode().child("lineSpacing"));
  scene.removeItem(measured.get());

  // Reading never takes the element back.
  pugi::xml_document doc;
  pugi::xml_node node = doc.append_child("control");
  node.append_attribute("controlTypeID") = "List";
  // Any value other than 0 will do here: if the element were read, the spacing below would change
  // to it.
  node.append_child("lineSpacing").text().set("17");
  unmeasured->ComXMLToProperty(node);
  EXPECT_EQ(unmeasured->LineSpacingValue(), 0);
}

TEST_F(TextComponent, UseDefaultFontFamilyIsWrittenOnlyAfterAFamilyChange) {
  auto com = MakeItems(QStringLiteral("a"));
  // A missing attribute tests as false in pugixml, so this checks that it is absent and not merely
  // empty.
  EXPECT_FALSE(com->GetXmlNode().child("font").attribute("useDefaultFontFamily"));

  // An element with a family but without the attribute reads as the default family.
  pugi::xml_document doc;
  pugi::xml_node node = doc.append_child("control");
  node.append_attribute("controlTypeID") = "List";
  // "Serif" is not the loader's default, so the test can tell that the family was read although
  // the flag still says default. Reading a family does not count as changing it.
  node.append_child("font").append_attribute("family") = "Serif";
  auto read = Make<ItemsKind>(QStringLiteral("List"));
  read->ComXMLToProperty(node);
  EXPECT_EQ(read->GetTextFontFamily(), QStringLiteral("Serif"));
  EXPECT_TRUE(read->UseDefaultFamily());
  EXPECT_FALSE(read->GetXmlNode().child("font").attribute("useDefaultFontFamily"));

  // Even choosing the loader's default family drops the flag: what counts is that the setter was
  // called, not which family it names.
  read->SetTextFontFamily(QStringLiteral("Sans"));
  EXPECT_FALSE(read->UseDefaultFamily());
  const pugi::xml_node written = read->GetXmlNode();
  EXPECT_STREQ(written.child("font").attribute("useDefaultFontFamily").value(), "False");
  auto again = Make<ItemsKind>(QStringLiteral("List"));
  again->SetXmlNode(written);
  EXPECT_FALSE(again->UseDefaultFamily());
}

TEST_F(TextComponent, ReadingAddsAnEmptyFontElementAndDefaults) {
  pugi::xml_document doc;
  pugi::xml_node node = doc.append_child("control");
  node.append_attribute("controlTypeID") = "Button";
  node.append_child("text");
  // The factor's range ends at 10, so the 20 is cut down to it.
  node.append_child("lineSpacingMultiple").text().set("20");
  // No alignment has this name, so reading falls back to HaLeft instead of failing.
  node.append_child("textAlign").text().set("Nowhere");
  auto com = Make<TFeskTextComponent>(QStringLiteral("Button"));
  com->ComXMLToProperty(node);

  const pugi::xml_node font = node.child("font");
  ASSERT_TRUE(font);
  // Reading changes the node it is given: the font element added to it has neither attributes nor
  // children.
  EXPECT_FALSE(font.first_attribute());
  EXPECT_FALSE(font.first_child());
  // The constructor set the text once, so an empty stored text clears it, and
  // the base class clears to the type identifier.
  EXPECT_EQ(com->MultilineText(), QStringLiteral("Button"));
  // The stored factor is held to its range.
  EXPECT_EQ(com->LineSpacingMultiple()->Value, 10);
  EXPECT_EQ(com->TextHAlign(), THoriAlign::HaLeft);
  EXPECT_EQ(com->TextVAlign(), TVertAlign::VaMiddle);  // the text kinds' default
  EXPECT_TRUE(com->UseDefaultFamily());
  EXPECT_TRUE(com->TextWordwrap());
}

TEST_F(TextComponent, SelectedIndexIsCappedAtTheLastItemOnly) {
  // The stored index is the smaller of the given one and the item count less one. With three items
  // 5 becomes 2, while -3 stays since there is no lower limit. With no items the cap is -1, so
  // even 0 becomes -1.
  const struct {
    const char* text;  // nullptr: the base class, which has no items
    int set, stored;
  } cases[] = {{"a\r\nb\r\nc", 5, 2}, {"a\r\nb\r\nc", 1, 1}, {"a\r\nb\r\nc", -3, -3}, {nullptr, 5, -1},
               {nullptr, 0, -1}};
  for (const auto& c : cases) {
    std::unique_ptr<TFeskTextComponent> com;
    if (c.text != nullptr) {
      com = MakeItems(QString::fromUtf8(c.text));
    } else {
      com = Make<TFeskTextComponent>(QStringLiteral("Button"));
    }
    com->SetSelectedIndex(c.set);
    EXPECT_EQ(com->SelectedIndex(), c.stored) << (c.text ? c.text : "no items") << " " << c.set;
  }
}

TEST_F(TextComponent, SplitTextItemsByLinesOrCommas) {
  // An empty line still makes an item, so its neighbours keep their positions. Mode 1 also takes
  // the full-width comma U+FF0C, and a text without any separator is a single item.
  const struct {
    int mode;
    QString text;
    QStringList items;
  } cases[] = {
      {0, QStringLiteral("a\r\n\r\nb"), {"a", "", "b"}},
      {1, QStringLiteral("a,b"), {"a", "b"}},
      {1, QStringLiteral("a") + QChar(0xFF0C) + QStringLiteral("b"), {"a", "b"}},
      {1, QStringLiteral("a"), {"a"}},
  };
  for (const auto& c : cases) {
    auto com = Make<ItemsKind>(QStringLiteral("List"));
    com->splitMode = c.mode;
    com->SetMultilineText(c.text);
    EXPECT_EQ(com->Items(), c.items) << c.mode << " " << c.text.toStdString();
    // Both counts are asserted because the loop below indexes the two lists with the items'
    // positions.
    ASSERT_EQ(com->Links()->Count(), c.items.size());
    ASSERT_EQ(com->InteractiveEntries()->GetCount(), c.items.size());
    for (int i = 0; i < c.items.size(); ++i) {
      EXPECT_EQ(com->Links()->Items(i)->Title, c.items[i]);
      EXPECT_EQ(com->InteractiveEntries()->Items(i)->Title, c.items[i]);
    }
  }

  // Any mode but the two known ones raises an exception. The failure line is reached only if none
  // is thrown.
  auto com = MakeItems(QStringLiteral("a"));
  try {
    com->SplitTextItems(2, true);
    ADD_FAILURE() << "mode 2 splits";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Delimite mode error."));
  }
}

TEST_F(TextComponent, FewerItemsDropSurplusLinksEntriesAndSelection) {
  auto com = MakeItems(QStringLiteral("a\r\nb\r\nc"));
  // Gives the third link a target, so the link that is dropped is not a blank one.
  com->Links()->Items(2)->SetTargetPageID(QStringLiteral("PAGE"));
  com->SetSelectedIndex(2);
  com->LastInteractiveRec().EntryIndex = 2;
  com->SetMultilineText(QStringLiteral("x\r\ny"));
  EXPECT_EQ(com->Links()->Count(), 2);
  EXPECT_EQ(com->InteractiveEntries()->GetCount(), 2);
  EXPECT_EQ(com->Links()->Items(1)->Title, QStringLiteral("y"));
  // The selection and the last interactive entry both pointed at the removed third item but
  // recover differently: the selection is capped to the new last index 1, the entry goes back to
  // 0.
  EXPECT_EQ(com->SelectedIndex(), 1);
  EXPECT_EQ(com->LastInteractiveRec().EntryIndex, 0);
  EXPECT_EQ(com->LastInteractiveRec().Event, nullptr);  // entry 0 has no click event
}

TEST_F(TextComponent, MeasuringAnAutoSizedKindKeepsItsTextAnchored) {
  // The shift comes from the size lost. Centred text moves by half, so 100 to 81 loses 19 and
  // moves 9.5, rounded to 10. Right and bottom alignment move by all of it, here 19 and 10.
  const struct {
    THoriAlign h;
    TVertAlign v;
    bool autoSized;
    QSizeF to;
    QPointF moved;
  } cases[] = {
      {THoriAlign::HaCenter, TVertAlign::VaTop, true, {81, 40}, {10, 0}},  // 9.5 to even
      {THoriAlign::HaCenter, TVertAlign::VaTop, true, {83, 40}, {8, 0}},   // 8.5 to even
      {THoriAlign::HaRight, TVertAlign::VaBottom, true, {81, 30}, {19, 10}},
      {THoriAlign::HaCenter, TVertAlign::VaTop, false, {81, 40}, {0, 0}},  // sized by hand: stays
  };
  for (const auto& c : cases) {
    auto com = MakeItems(QStringLiteral("a"));
    com->SetTextHAlign(c.h);
    com->SetTextVAlign(c.v);
    com->SetBounds(QRectF(50, 50, 100, 40));
    com->SetIsAutoSize(c.autoSized);
    com->autoSize = c.to;
    // Added only after alignment, bounds and target size are set, so the measure that SetTextSize
    // starts finds them all ready.
    scene.addItem(com.get());
    com->SetTextSize(16);
    // The size is taken in every case, as the kind sets it itself when measured. Only the move
    // that keeps the text in place depends on auto-size.
    EXPECT_EQ(com->Size(), c.to);
    EXPECT_EQ(com->Position(), QPointF(50, 50) + c.moved) << c.to.width() << "x" << c.to.height();
    scene.removeItem(com.get());
  }
}

TEST_F(TextComponent, MeasuresAtOnceOnTheEditorAndAtTheNextPaintElsewhere) {
  // The page editor: every request measures at once.
  auto editor = MakeItems(QStringLiteral("a"));
  scene.addItem(editor.get());
  EXPECT_TRUE(editor->IsNeedMeasureSize());  // pending since construction
  editor->SetTextSize(20);
  // The text set before the component joined the scene did not measure, so this is the first
  // count.
  EXPECT_EQ(editor->measures, 1);
  EXPECT_FALSE(editor->IsNeedMeasureSize());
  EXPECT_EQ(editor->LineSpacingValue(), ExpectedSpacing(*editor));
  editor->SetTextWordWrap(false);  // no measure
  EXPECT_EQ(editor->measures, 1);

  // Another layer: the request waits for the next paint, which measures once.
  FakeOtherLayer other;
  // Built by hand to pass in the other layer, so AfterConstruction has to be called here too. The
  // layer is declared first and so outlives the component.
  auto viewer = std::make_unique<ItemsKind>(nullptr, QStringLiteral("List"), &other, -1);
  viewer->AfterConstruction();
  viewer->SetBounds(QRectF(0, 0, 80, 30));
  scene.addItem(viewer.get());
  viewer->SetTextSize(20);
  viewer->SetMultilineText(QStringLiteral("b"));
  // Two changes leave only one pending request, and the paint below answers both with a single
  // measure.
  EXPECT_EQ(viewer->measures, 0);
  EXPECT_TRUE(viewer->IsNeedMeasureSize());
  EXPECT_EQ(viewer->LineSpacingValue(), 0);
  PaintScene(scene);
  EXPECT_EQ(viewer->measures, 1);
  // Shows that the measure took place within the paint, with a canvas at hand.
  EXPECT_TRUE(viewer->hadCanvas);
  EXPECT_FALSE(viewer->IsNeedMeasureSize());
  EXPECT_EQ(viewer->LineSpacingValue(), ExpectedSpacing(*viewer));
  PaintScene(scene);
  // The first paint cleared the request, so painting again measures nothing.
  EXPECT_EQ(viewer->measures, 1);

  // Suspended drawing defers even the editor's measure to the resume.
  editor->SuspendDrawing();
  editor->SetTextSize(30);
  // The change made while suspended is only remembered. ResumeDrawing then measures once, without
  // waiting for a paint.
  EXPECT_EQ(editor->measures, 1);
  editor->ResumeDrawing();
  EXPECT_EQ(editor->measures, 2);
  EXPECT_EQ(editor->LineSpacingValue(), ExpectedSpacing(*editor));
  scene.removeItem(editor.get());
  scene.removeItem(viewer.get());
}

TEST_F(TextComponent, WithoutASceneTheEditorsMeasureWaitsForThePaint) {
  auto com = MakeItems(QStringLiteral("a"));
  // Same layer as the editor above; only the scene is missing, and that alone is enough to put the
  // measure off.
  com->SetTextSize(20);
  EXPECT_EQ(com->measures, 0);
  EXPECT_TRUE(com->IsNeedMeasureSize());
  EXPECT_EQ(com->LineSpacingValue(), 0);
  scene.addItem(com.get());
  PaintScene(scene);
  // The request made before the component had a scene is still open, and the first paint answers
  // it.
  EXPECT_EQ(com->measures, 1);
  EXPECT_FALSE(com->IsNeedMeasureSize());
  scene.removeItem(com.get());
}

TEST_F(TextComponent, FontChangesReachThePanel) {
  auto com = MakeItems(QStringLiteral("a"));
  com->SetTextFontFamily(QStringLiteral("Sans"));
  worker.calls.clear();
  // Set from code, so the panel has to be told about the new styles.
  com->SetTextFontStyles(TFontStyles{TFontStyle::fsItalic});
  EXPECT_TRUE(worker.calls.contains(QStringLiteral("NotifyPropertiesChange:StylesEnum")));

  // From the panel the styles change without a notice back to it.
  worker.calls.clear();
  TFontStylesEnum styles;
  styles.FontStyles = TFontStyles{TFontStyle::fsBold};
  com->SetStylesEnum(&styles);
  EXPECT_FALSE(worker.calls.contains(QStringLiteral("NotifyPropertiesChange:StylesEnum")));
  // The bold flag also decides the weight style, another property of the panel, so that one is
  // still announced.
  EXPECT_TRUE(worker.calls.contains(QStringLiteral("NotifyPropertiesChange:FontWeightStyle")));
  EXPECT_EQ(com->GetFontWeightStyle(), QStringLiteral("Bold"));
  EXPECT_EQ(com->GetTextFont().weight(), QFont::Bold);

  worker.calls.clear();
  com->SetMultilineText(QStringLiteral("b"));
  // New text can move the selection, so a kind with items announces SelectedIndex. The plain kind
  // below sends no notice at all for its text.
  EXPECT_TRUE(worker.calls.contains(QStringLiteral("NotifyPropertiesChange:SelectedIndex")));
  auto plain = Make<TFeskTextComponent>(QStringLiteral("Button"));
  worker.calls.clear();
  plain->SetMultilineText(QStringLiteral("b"));
  EXPECT_EQ(worker.CountOf(QStringLiteral("NotifyPropertiesChange")), 0);
}

TEST_F(TextComponent, TextEditorAndPanelFollowWhatTheKindPublishes) {
  auto items = MakeItems(QStringLiteral("a"));
  auto plain = Make<TFeskTextComponent>(QStringLiteral("Button"));
  // The choice follows the declared properties: the first kind publishes MultilineText and gets
  // the multi-line editor, the plain one falls back to a single line and the name Text.
  EXPECT_TRUE(items->IsMultiLineInput());
  EXPECT_EQ(items->GetInputPropName(), QStringLiteral("MultilineText"));
  EXPECT_FALSE(plain->IsMultiLineInput());
  EXPECT_EQ(plain->GetInputPropName(), QStringLiteral("Text"));
  plain->SetInputerText(QStringLiteral("typed"));
  EXPECT_EQ(plain->GetInputerText(), QStringLiteral("typed"));

  worker.calls.clear();
  items->SetPropInitiaToInspector();
  plain->SetPropInitiaToInspector();
  // Both components write to the same log, so it must hold one entry with true and one with false.
  EXPECT_TRUE(worker.calls.contains(QStringLiteral("EnabledPropertiesInInspector:LineSpacingMultiple,true")));
  EXPECT_TRUE(worker.calls.contains(QStringLiteral("EnabledPropertiesInInspector:LineSpacingMultiple,false")));

  // The published base properties by name.
  EXPECT_EQ(items->GetComponentPropValue(QStringLiteral("TextSize")).toInt(), items->TextSize());
  // The colour does not fit a signed 32-bit int, so it travels as a 64-bit value.
  items->SetComponentPropValue(QStringLiteral("TextColor"), QVariant(qint64(0xFF0000FF)));
  EXPECT_EQ(items->TextColor(), 0xFF0000FFu);
  EXPECT_EQ(items->GetComponentPropValue(QStringLiteral("Items")).toStringList(), QStringList{"a"});
  EXPECT_TRUE(PublishedPropertiesOfUnknownType(*items->metaObject()).isEmpty());
  // The styles toggle reads and writes by its member names, as the panel does.
  items->SetTextFontStyles(TFontStyles{TFontStyle::fsUnderline});
  // The lower-case name shows that properties are found without regard to case.
  EXPECT_EQ(items->GetComponentPropValue(QStringLiteral("stylesenum")).toString(),
            QStringLiteral("fsUnderline"));
  // The names given replace the whole set, so the underline set before is gone afterwards.
  items->SetComponentPropValue(QStringLiteral("StylesEnum"), QStringLiteral("fsItalic,fsStrikeOut"));
  EXPECT_EQ(items->GetTextFontStyles(), (TFontStyles{TFontStyle::fsItalic, TFontStyle::fsStrikeOut}));
}

TEST_F(TextComponent, RadioButtonAndCheckBoxDrawInTheComponentsTextStyle) {
  for (const bool radio : {true, false}) {
    auto com = Make<CaptionKind>(QStringLiteral("RadioButton"));
    com->radio = radio;
    com->SetTextFontStyles(TFontStyles{TFontStyle::fsItalic});
    // The height decides where the 14 pixel icon starts: (20 - 14) / 2 is 3, while (21 - 14) / 2
    // is 3.5 and is cut to 3.
    com->SetSize(QSizeF(100, radio ? 20 : 21));
    // Nothing to draw on outside painting.
    DrawRadioButton(*com, com->LocalRect(), TRange(14, 8, 64, 1), 6, TFeskComStatus::MfEnabled,
                    0xFF0000FFu, QStringLiteral("x"), THoriDirection::HdLeft, THoriAlign::HaLeft,
                    kAlphaColorBlack, true);

    // Making the bitmap runs DrawCom, which also records the canvas font compared below.
    const QImage image = com->MakeShotFeatureBitmap();
    // The pictures are saved for looking at only; the checks read the image in memory.
    image.save(OutputFolder() + (radio ? QStringLiteral("/text_radio.png")
                                       : QStringLiteral("/text_check_box.png")));
    ASSERT_EQ(image.size(), QSize(100, radio ? 20 : 21));
    EXPECT_EQ(com->drawnFont, com->GetTextFont());
    EXPECT_TRUE(com->drawnFont.italic());
    // The caption's ink lies left of x 80, nothing between it and the icon,
    // and the icon at 86..100 is checked in blue.
    int captionInk = 0;
    for (int y = 0; y < image.height(); ++y) {
      // Dark pixels count as ink. The range stops before the icon, whose blue would be dark enough
      // to count as well.
      for (int x = 0; x < 80; ++x) captionInk += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
      for (int x = 81; x < 85; ++x) EXPECT_EQ(image.pixel(x, y), qRgb(255, 255, 255)) << x << "," << y;
    }
    EXPECT_GT(captionInk, 10);
    // Radio: the dot in the middle of the icon. Check box: its outline, whose
    // top is truncated to row 3.
    const auto blue = [&image](int x, int y) {
      // The limits leave room for blended edges, yet white fails on its red part and black on its
      // blue part.
      const QRgb p = image.pixel(x, y);
      return qBlue(p) > 200 && qRed(p) < 80;
    };
    if (radio) {
      // The icon starts at x 86 and y 3, and half of 14 is 7, so its middle is at 93, 10.
      EXPECT_TRUE(blue(93, 10));
    } else {
      // The left edge, then the top edge in row 3. The white pixel in row 2 shows that the top was
      // not drawn any higher.
      EXPECT_TRUE(blue(86, 10));
      EXPECT_TRUE(blue(93, 3));
      EXPECT_EQ(image.pixel(93, 2), qRgb(255, 255, 255));
    }
  }
}

}  // namespace
}  // namespace test
}  // namespace tavlo

#include "fesk_text_component_test.moc"
