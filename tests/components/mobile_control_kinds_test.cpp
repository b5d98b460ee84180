/*
 * Checks the mobile control kinds end to end: how they are stored as XML, laid out, painted and
 * pressed in preview. A typical case creates a component through the factory or the root, changes
 * properties, then compares the computed layout with exact numbers and samples pixels of a
 * rendered image. Platform, page size and page document sit in shared worker state that is read
 * when a component is created, so a case sets them first. The pixel helpers at the top assume a
 * white background, and the fixture starts every case as a 375 x 667 phone page.
 */
#include <QFile>
#include <QPainter>
#include <QSignalSpy>

#include "components/base/com_model.h"
#include "components/base/com_model_manager.h"
#include "components/mobile/keyboard_painter.h"
#include "components/mobile/keyboard_picture_kinds.h"
#include "components/mobile/mobile_kinds.h"
#include "components/mobile/mobile_text_kinds.h"
#include "components/mobile/segmented_bar_kinds.h"
#include "components/mobile/table_view_kinds.h"
#include "components/web/web_kinds.h"
#include "document/page_document.h"
#include "more_kinds_test_support.h"

namespace tavlo::test {
namespace {

// Forces full alpha, because pixels read back from an opaque image carry alpha 255 while a
// component colour may hold another alpha. Without it an exact comparison could fail on the alpha
// byte alone.
QRgb McRgb(TAlphaColor color) { return color | 0xFF000000u; }

// The darkest pixel of a region: on white, the colour of fully covered text or lines.
QRgb McDarkest(const QImage& image, const QRect& region) {
  // The start sum is 3 * 255 + 1 = 766, one above pure white, so the first pixel looked at
  // replaces it. A region that is empty or lies wholly outside the image leaves the start value,
  // so it reads as white instead of failing.
  QRgb best = 0xFFFFFFFFu;
  int bestSum = 3 * 255 + 1;
  for (int y = std::max(0, region.top()); y <= std::min(image.height() - 1, region.bottom()); ++y) {
    for (int x = std::max(0, region.left()); x <= std::min(image.width() - 1, region.right()); ++x) {
      const QRgb p = image.pixel(x, y);
      const int sum = qRed(p) + qGreen(p) + qBlue(p);
      if (sum < bestSum) {
        bestSum = sum;
        best = p;
      }
    }
  }
  return best;
}

// A grey or colour within a few steps: glyph edges never reach the full colour everywhere.
bool McNear(QRgb actual, TAlphaColor expected, int tolerance = 12) {
  // Compares channel by channel and ignores alpha. With the default of 12, an expected 0x66 (102)
  // accepts 90 to 114 in each of red, green and blue.
  return std::abs(qRed(actual) - qRed(expected)) <= tolerance &&
         std::abs(qGreen(actual) - qGreen(expected)) <= tolerance &&
         std::abs(qBlue(actual) - qBlue(expected)) <= tolerance;
}

// Exact test with no tolerance: a single faintly tinted antialiased pixel is enough. The region is
// clipped to the image, so one that misses it gives false.
bool McAnyNonWhite(const QImage& image, const QRect& region) { return McDarkest(image, region) != 0xFFFFFFFFu; }

// Runs of columns holding a pixel darker than light grey: one per drawn mark.
int McDarkColumnRuns(const QImage& image, const QRect& region) {
  // Neighbouring marks count apart only if at least one column between them has no pixel with a
  // grey value below 200. Unlike the darkest-pixel search, this does not clip, so the region has
  // to lie inside the image. The disabled grey 0xCC is 204 and would not count as dark.
  int runs = 0;
  bool inRun = false;
  for (int x = region.left(); x <= region.right(); ++x) {
    bool dark = false;
    for (int y = region.top(); y <= region.bottom() && !dark; ++y) dark = qGray(image.pixel(x, y)) < 200;
    if (dark && !inRun) ++runs;
    inRun = dark;
  }
  return runs;
}

// Fixture for the mobile kinds. The kinds are registered once per suite, while the platform, page
// area and document are reset before each case, so a case may switch to the web platform without
// affecting the next.
class MobileControls : public MoreKindsTest {
 protected:
  static void SetUpTestSuite() {
    // The base suite is set up first, then both families of kinds are added to the factory, so
    // type names such as "Tabs" can be resolved by the time a case asks for them.
    MoreKindsTest::SetUpTestSuite();
    RegisterWebKinds(FeskFactory());
    RegisterMobileKinds(FeskFactory());
  }
  void SetUp() override {
    MoreKindsTest::SetUp();
    // The phone is the starting point; cases that need the size a kind has off the phone set MtWeb
    // before creating it. The 375 and 667 here are the numbers that the docking checks below count
    // from.
    worker.platform = TFeskPlatform::MtMobile;
    worker.availableArea = QRectF(0, 0, 375, 667);
    document.CreateNew();
    // The worker gets only the address of the fixture's document, so it has to be stored again for
    // each case, since every case has a new fixture object.
    worker.pageDocument = &document;
  }
  static QImage Render(TFeskComponent* com, const QString& name) {
    // Hides the base function of the same name and prefixes the picture name, so pictures from
    // these cases are told apart from those of other suites.
    return MoreKindsTest::Render(com, QStringLiteral("mobile_control_") + name);
  }
  static QRectF Bounds(TFeskComponent* com) { return QRectF(com->Position(), com->Size()); }
  static QRectF Area(TFeskComponent* com, int i) { return com->Links()->Items(i)->Area().Coords; }
  TFeskComponent* NewOnRoot(const char* type) {
    // Goes through the root's own creation path, unlike Create. The point (20, 30) is only a
    // request: on the phone a docking kind moves, as the letter index does, which ends at x 351, y
    // 0.
    return root->CreateNewCom(QString::fromLatin1(type), QPointF(20, 30), false, QString());
  }

  TFeskPageDocument document;
};

// --- The stored page ---------------------------------------------------------------------

TEST_F(MobileControls, AHandWrittenPageOfTheThirteenKindsWritesBackEqualAfterOneNormalisingWrite) {
  // The same bytes are read twice, once by pugi as the expected values and once by the loader
  // under test. Both keep document order, which is what lets the loop pair control and component
  // by a running index.
  QFile file(FixturePath(QStringLiteral("components/mobile_control_kinds_page.xml")));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  pugi::xml_document fixture;
  ASSERT_TRUE(fixture.load_buffer(bytes.constData(), bytes.size()));
  TFeskComList loaded;
  root->CreateComItemsByXMLStr(QString::fromUtf8(bytes), &loaded, QPointF(),
                               TCreateComFromXMLZOrderMode::zmForceEqual, false);
  ASSERT_EQ(loaded.size(), 13);
  QStringList types;
  for (TFeskComponent* com : loaded) types << com->TypeID();
  EXPECT_EQ(types, (QStringList{"TableView", "LetterNavigation", "Tabs", "ScopeBar", "Control PopOver", "TextField",
                                "Spinner", "PointyButton", "Keyboard", "TimePicker", "TimePicker2", "QuickContact",
                                "Avatar(Mobile)"}));
  int index = 0;
  for (const pugi::xml_node stored : fixture.child("page").children("control")) {
    TFeskComponent* com = loaded.at(index++);
    SCOPED_TRACE(com->TypeID().toStdString());
    EXPECT_EQ(Bounds(com), QRectF(stored.attribute("x").as_double(), stored.attribute("y").as_double(),
                                  stored.attribute("w").as_double(), stored.attribute("h").as_double()));
    // The first written form may differ from the hand-written text, so it becomes the reference:
    // reading it back and writing it again has to give identical text. That shows that writing
    // settles after one pass.
    const std::string normalised = Text(com->GetXmlNode());
    EXPECT_EQ(Text(ReadBack(com)->GetXmlNode()), normalised);
    const pugi::xml_node written = com->GetXmlNode();
    for (const pugi::xml_node child : stored.children()) {
      const std::string name = child.name();
      // Links and interactions hold nested elements, which the direct text compared below would
      // not cover. They are checked after this loop by their link targets and their number of
      // commands.
      if (name == "links" || name == "interactiveData") continue;
      ASSERT_TRUE(written.child(child.name())) << name;
      EXPECT_STREQ(written.child(child.name()).child_value(), child.child_value()) << name;
    }
    QStringList storedTargets, writtenTargets;
    for (const pugi::xml_node link : stored.child("links").children("link")) {
      storedTargets << QString::fromUtf8(link.attribute("targetPageID").value());
    }
    for (const pugi::xml_node link : written.child("links").children("link")) {
      writtenTargets << QString::fromUtf8(link.attribute("targetPageID").value());
    }
    // Targets are compared only when the stored control has links, so a control stored without any
    // may still write links of its own.
    if (!storedTargets.isEmpty()) {
      EXPECT_EQ(writtenTargets, storedTargets);
    }
    // The XPath ".//command" finds commands at any depth, so the count covers those nested inside
    // other elements; only their number is compared, not their content.
    EXPECT_EQ(written.child("interactiveData").select_nodes(".//command").size(),
              stored.child("interactiveData").select_nodes(".//command").size());
  }
  auto* table = qobject_cast<TFeskTableView*>(loaded[0]);
  EXPECT_EQ(table->Items(), (QStringList{"Inbox ->", "Drafts -p", "Sent"}));
  EXPECT_EQ(table->IconSize()->Value, 20);
  auto* field = qobject_cast<TFeskTextField*>(loaded[5]);
  EXPECT_EQ(field->GetPlaceHolder(), QStringLiteral("Your name"));
  EXPECT_EQ(field->TextVAlign(), TVertAlign::VaBottom);
  EXPECT_FALSE(field->CanInputTextWhenPreview());
  EXPECT_EQ(qobject_cast<TFeskPointyButton*>(loaded[7])->PointType(), THoriAlign::HaLeft);
  auto* keys = qobject_cast<TFeskKeyboard*>(loaded[8]);
  EXPECT_EQ(keys->PictureAsset(), 2);
  EXPECT_FALSE(keys->ShowDefaultSize()) << "as wide as the page, not the catalogue size";
}

// A property still at its default must not appear in the XML. Other cases rely on this: they
// append "direction" or "placeHolder" to a fresh node without removing an earlier one.
TEST_F(MobileControls, DefaultsStayOutOfTheWrittenElements) {
  const QList<QPair<const char*, QStringList>> cases{
      {"TableView", {"borderStyle", "itemHeight", "iconSize", "separatorColor", "showSeparator", "iconColor"}},
      {"Tabs", {"thickness", "indicatorPercentWidth", "indicatorHeight", "dividerPercentHeight", "dividerColor",
                "selectedTextColor"}},
      {"ScopeBar", {"thickness", "radius", "radiusIsPercent", "showHover", "hoveredColor", "selectedTextColor"}},
      {"TextField", {"showIcon", "canInput", "placeHolder", "inputModel"}},
      {"PointyButton", {"showMenu", "direction"}},
      {"Keyboard", {"direction", "keyboardType"}},
  };
  for (const auto& [type, names] : cases) {
    SCOPED_TRACE(type);
    const pugi::xml_node node = NewOnRoot(type)->GetXmlNode();
    for (const QString& name : names) EXPECT_FALSE(node.child(name.toUtf8().constData())) << name.toStdString();
  }
}

// The fallback is the first value of the enumeration, which is not the same as the default of a
// new component. A new PointyButton points right, for example, yet an unreadable stored direction
// gives HaLeft.
TEST_F(MobileControls, UnknownStoredNamesReadAsTheFirstValue) {
  struct Case {
    const char* type;
    const char* element;
    const char* text;
  };
  for (const Case& c : {Case{"Keyboard", "direction", "Diagonal"}, Case{"Keyboard", "keyboardType", "ktEmoji"},
                        Case{"TextField", "inputModel", "emSecret"}, Case{"PointyButton", "direction", "x"}}) {
    SCOPED_TRACE(std::string(c.type) + " " + c.element);
    TFeskComponent* com = NewOnRoot(c.type);
    pugi::xml_document doc;
    // append_copy makes a deep copy in a separate document, so editing it leaves the component's
    // own node alone. The old element is removed before the new one is added, because a lookup by
    // name returns the first match and would otherwise find the old value.
    pugi::xml_node node = doc.append_copy(com->GetXmlNode());
    node.remove_child(c.element);
    node.append_child(c.element).text().set(c.text);
    TFeskComponent* back = ReadNode(QString::fromLatin1(c.type), node);
    if (auto* keys = qobject_cast<TFeskKeyboard*>(back)) {
      if (std::string(c.element) == "direction") EXPECT_EQ(keys->Direction(), TDirection::SmHori);
      else EXPECT_EQ(keys->KeyboardType(), TFeskKeyboardType::ktNumber);
    } else if (auto* field = qobject_cast<TFeskTextField*>(back)) {
      EXPECT_EQ(field->GetInputModel(), TEditInputModel::emText);
    } else {
      EXPECT_EQ(qobject_cast<TFeskPointyButton*>(back)->PointType(), THoriAlign::HaLeft);
    }
  }
}

TEST_F(MobileControls, EveryPictureAndThumbnailTheKindsNameLoads) {
  for (const char* type : {"TableView", "LetterNavigation", "Tabs", "ScopeBar", "Control PopOver", "TextField",
                           "Spinner", "PointyButton", "Keyboard", "TimePicker", "TimePicker2", "QuickContact",
                           "Avatar(Mobile)"}) {
    SCOPED_TRACE(type);
    TFeskComModel* model = ComModelManager().GetModel(QString::fromLatin1(type));
    ASSERT_NE(model, nullptr);
    for (const auto& asset : model->ImageAssetData()) {
      // An asset with an empty source id names no picture, so there is nothing to load and it is
      // skipped.
      if (!asset->SourceID().isEmpty()) {
        EXPECT_FALSE(asset->GetResourceBitmap().isNull()) << asset->SourceID().toStdString();
      }
    }
    const bool offered = std::string(type) != "TimePicker2";
    if (offered) {
      EXPECT_EQ(model->ThumbBmp().size(), QSize(32, 32));
    } else {
      EXPECT_TRUE(model->ThumbBmp().isNull()) << "only the offered kinds have thumbnails";
    }
  }
  for (const char* type : {"TimePicker", "TimePicker2", "QuickContact"}) {
    TFeskComModel* model = ComModelManager().GetModel(QString::fromLatin1(type));
    // The asset picture is loaded explicitly here before it is asked for; the resource pictures
    // above are fetched without such a step.
    model->LoadAssetBmp();
    EXPECT_FALSE(model->AssetBmp().isNull()) << type;
  }
  auto* pointy = Create<TFeskPointyButton>(QStringLiteral("PointyButton"));
  EXPECT_EQ(pointy->GetPointyDirection()->Icons.size(), 3);
  for (const QImage* icon : pointy->GetPointyDirection()->Icons) EXPECT_FALSE(icon->isNull());
  auto* keys = Create<TFeskKeyboard>(QStringLiteral("Keyboard"));
  EXPECT_EQ(keys->GetKeyBoardDirection()->Icons.size(), 2);
  for (const QImage* icon : keys->GetKeyBoardDirection()->Icons) EXPECT_FALSE(icon->isNull());
}

// --- Table view -----------------------------------------------------------------------------

TEST_F(MobileControls, TheLineGrammarCutsTheFirstMatchingSuffixInAnyCase) {
  struct Case {
    const char* line;
    const char* text;
    int accessory;
  };
  // The numbers pair with suffixes as -v 0, -p 1, -f 2, -n 3, -+ 4, -r 5 and -> 6, with -1 for
  // none. Blanks are trimmed before the suffix is cut, so "  x -V  " becomes "x -V" and then "x ",
  // keeping the inner blank. Only the last two characters count and only one suffix goes: "a-pp"
  // stays whole and "-->" leaves "-".
  for (const Case& c : {Case{"Folder1 ->", "Folder1 ", 6}, Case{"Folder2 -p", "Folder2 ", 1},
                        Case{"Folder3 -n", "Folder3 ", 3}, Case{"Folder4 ", "Folder4", -1},
                        Case{"Folder5 -+", "Folder5 ", 4}, Case{"Folder6 -f", "Folder6 ", 2},
                        Case{"Folder7", "Folder7", -1}, Case{"Folder8 -r", "Folder8 ", 5},
                        Case{"  x -V  ", "x ", 0}, Case{"->", "", 6}, Case{"a-pp", "a-pp", -1},
                        Case{"go -F", "go ", 2}, Case{"-->", "-", 6}}) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(SplitTableViewLine(QString::fromLatin1(c.line)), (TTableViewLine{QString::fromLatin1(c.text), c.accessory}));
  }
}

TEST_F(MobileControls, TheDefaultTableViewDrawsNineRowsAndAShortOneDropsOnlyTheLastText) {
  auto* table = Create<TFeskTableView>(QStringLiteral("TableView"));
  // Nine rows of 36 take 324 of the 328 pixels of height, which leaves room for the border that
  // pushes the first row down to 1.
  EXPECT_EQ(table->Size(), QSizeF(340, 328));
  EXPECT_EQ(table->Items().size(), 9);
  QList<TTableViewRow> rows = table->RowLayout();
  ASSERT_EQ(rows.size(), 9);
  for (const TTableViewRow& row : rows) EXPECT_TRUE(row.TextShown) << row.Line.Text.toStdString();
  EXPECT_EQ(rows[0].Row.top(), 1) << "inside the border";
  QList<int> withAccessory;
  for (int i = 0; i < 9; ++i) {
    if (rows[i].AccessoryShown) withAccessory << i;
  }
  EXPECT_EQ(withAccessory, (QList<int>{0, 1, 2, 4, 5, 7, 8})) << "Folder4 and Folder7 have none";

  table->SetBorderVisible(false);
  // Exactly 9 * 36, so the ninth row from 288 to 324 still fits, but its text is no longer shown
  // while its accessory is. Selecting that row gives it a fill that shows where text would have
  // been.
  table->SetHeight(324);
  table->SetSelectedIndex(8);
  rows = table->RowLayout();
  EXPECT_FALSE(rows[8].TextShown);
  EXPECT_TRUE(rows[7].TextShown);
  EXPECT_TRUE(rows[8].AccessoryShown);
  // The 24 pixel square is centred in the row, 288 + (36 - 24) / 2 = 294, and ends at 331, which
  // is 9 pixels short of the right edge.
  EXPECT_EQ(rows[8].Accessory, QRectF(307, 294, 24, 24));
  const QImage image = Render(table, QStringLiteral("table_324"));
  EXPECT_EQ(Area(table, 8), QRectF(0, 288, 340, 36));
  EXPECT_EQ(image.pixel(20, 300), McRgb(table->SelectedColor())) << "the selection fill";
  EXPECT_TRUE(McAnyNonWhite(image.copy(307, 294, 24, 24), QRect(0, 0, 24, 24))) << "the check mark";
  // With the row filled, white no longer marks an empty area. The darkest pixel being exactly the
  // selection colour means that nothing darker, such as text, lies on it.
  EXPECT_EQ(McDarkest(image, QRect(10, 290, 200, 32)), McRgb(table->SelectedColor())) << "no text on the ninth row";
  EXPECT_NE(McDarkest(image, QRect(10, 254, 200, 32)), 0xFFFFFFFFu) << "the eighth row's text";
}

TEST_F(MobileControls, TheRowHeightLimitsTheIconAndTheAccessoryColumn) {
  auto* table = Create<TFeskTableView>(QStringLiteral("TableView"));
  EXPECT_EQ(table->IconSize()->Max, 36);
  // The first number of a TRange is its value, followed by its limits. A row height of 20
  // therefore lowers the largest icon from 36 to 20, and an icon of 20 still fits.
  TRange low(20, 16, 180, 1);
  table->SetItemHeight(&low);
  EXPECT_EQ(table->IconSize()->Value, 20);
  EXPECT_EQ(table->IconSize()->Max, 20);
  TRange high(240, 16, 300, 1);
  table->SetItemHeight(&high);
  table->SetBorderVisible(false);
  const TTableViewRow row = table->RowLayout().at(0);
  // A row 240 high takes 200 of the 340 pixels away from the text, not 240 or more, so the space
  // beside the text does not keep growing with the row height.
  EXPECT_EQ(row.Text.width(), 340 - 200);
  EXPECT_EQ(table->IconSize()->Value, 20) << "raising the row keeps the icon";
}

TEST_F(MobileControls, OnlyABlankTextRestoresTheNineDefaultLines) {
  auto* table = Create<TFeskTableView>(QStringLiteral("TableView"));
  // A CR LF pair ends one line, not two. Items returns the raw lines with suffixes such as "-v"
  // still on them; cutting them off is left to the row layout.
  table->SetMultilineText(QStringLiteral("One\r\nTwo -v"));
  EXPECT_EQ(table->Items(), (QStringList{"One", "Two -v"}));
  EXPECT_EQ(table->Links()->Count(), 2);
  // Three lines: an empty one and two holding only U+3000, the ideographic space, which counts as
  // blank here. In the last text below, a single "x" is enough to keep both lines, including the
  // empty first one.
  table->SetMultilineText(QStringLiteral("\r\n\u3000\r\n\u3000"));
  EXPECT_EQ(table->Items().size(), 9);
  EXPECT_EQ(table->Items().at(0), QStringLiteral("Folder1 ->"));
  table->SetMultilineText(QStringLiteral("\r\n\u3000x"));
  EXPECT_EQ(table->Items().size(), 2);
}

TEST_F(MobileControls, TheAccessoriesTakeTheIconColourAtTheNextPaint) {
  auto* table = Create<TFeskTableView>(QStringLiteral("TableView"));
  table->SetMultilineText(QStringLiteral("Row -+"));
  table->SetBorderVisible(false);
  Render(table, QStringLiteral("table_grey"));
  // By the line grammar "-+" is accessory 4. Painting leaves a tinted copy of its picture behind,
  // and setting a new colour has to drop that copy, or the next paint would still show the old
  // grey.
  ASSERT_TRUE(table->Accessory(4).HasCopy());
  table->SetIconColor(0xFFFF0000u);
  EXPECT_FALSE(table->Accessory(4).HasCopy());
  const QImage image = Render(table, QStringLiteral("table_red"));
  const QRectF square = table->RowLayout().at(0).Accessory;
  EXPECT_TRUE(McNear(McDarkest(image, square.toRect()), 0xFFFF0000u, 2));
}

// --- Letter index ------------------------------------------------------------------------------

TEST_F(MobileControls, TheLetterIndexScalesItsFontAndDocksAtTheRightEdge) {
  worker.platform = TFeskPlatform::MtWeb;
  auto* letters = Create<TFeskLetterNavigation>(QStringLiteral("LetterNavigation"));
  EXPECT_EQ(letters->Size(), QSizeF(16, 475));
  EXPECT_EQ(letters->LetterFontSize(), 14);
  // The 26 letters share the height: 475 / 26 = 18.27. At a height of 17 a letter has about 0.65
  // pixels, where the font size stops at 1 instead of reaching zero.
  EXPECT_NEAR(letters->LetterRowHeight(), 18.27, 0.005);
  letters->SetHeight(17);
  EXPECT_EQ(letters->LetterFontSize(), 1) << "never a zero size";
  letters->SetHeight(12);
  Render(letters, QStringLiteral("letters_tiny"));

  // The platform has to change before the component is made, since docking happens on creation: 24
  // wide, against the right edge of 375 and as high as the page.
  worker.platform = TFeskPlatform::MtMobile;
  TFeskComponent* docked = NewOnRoot("LetterNavigation");
  EXPECT_EQ(Bounds(docked), QRectF(375 - 24, 0, 24, 667));
  const QImage image = Render(docked, QStringLiteral("letters"));
  // On a 667 high page a letter row is 667 / 26 = 25.65 pixels, so the top 25 rows of pixels hold
  // nothing but the first letter.
  EXPECT_TRUE(McNear(McDarkest(image, QRect(0, 0, 24, 25)), 0xFF666666u)) << "the A";
}

// --- Segmented bars ----------------------------------------------------------------------------

TEST_F(MobileControls, ThePopOverSplitsItsWidthByCharacters) {
  worker.platform = TFeskPlatform::MtWeb;
  auto* pop = Create<TFeskControlPopOver>(QStringLiteral("Control PopOver"));
  EXPECT_EQ(pop->Width(), 340);
  const QImage image = Render(pop, QStringLiteral("popover"));
  ASSERT_EQ(pop->CharacterCount(), 21);
  // The fixed part fits 22 pixels per item plus 40 for the right end, less one pixel of overlap
  // per item: 3 * 22 + 40 - 3 = 103. The remaining 340 - 103 = 237 pixels are shared among the 21
  // characters, about 11.29 each.
  EXPECT_EQ(pop->GetFixedItemsWidth(3), 103);
  const TPopOverLayout layout = pop->Layout();
  EXPECT_NEAR(layout.CharWidth, 237.0 / 21, 1e-6);
  const double starts[] = {0, 88.71, 222.57};
  // The widths match 6, 10 and 5 characters plus 22: 6 * 11.29 + 22 = 89.71. Each item starts one
  // pixel before the previous one ends, so the second starts at 88.71, and a separator lies two
  // pixels before its item's right edge, at 87.71 for the first.
  const double widths[] = {89.71, 134.86, 78.43};
  const double separators[] = {87.71, 221.57, 299};
  ASSERT_EQ(layout.Items.size(), 3);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(layout.Items[i].Item.left(), starts[i], 0.005);
    EXPECT_NEAR(layout.Items[i].Item.width(), widths[i], 0.005);
    EXPECT_NEAR(layout.Items[i].Separator.left(), separators[i], 0.005);
    EXPECT_EQ(Area(pop, i), layout.Items[i].Text);
  }
  EXPECT_NEAR(layout.RightEnd.left(), 300, 1e-4);
  EXPECT_NEAR(layout.RightEnd.right(), 340, 1e-4);
  // The pointer under the first (selected) item, in the 8 pixels below the bubble.
  const QRectF pointer = layout.Items[0].Pointer;
  EXPECT_EQ(pointer.top(), 48 - 9);
  EXPECT_NEAR(pointer.center().x(), layout.Items[0].Item.center().x(), 1e-6);
  EXPECT_TRUE(McAnyNonWhite(image, QRect(int(pointer.center().x()), 42, 1, 2)));
  EXPECT_FALSE(McAnyNonWhite(image, QRect(200, 42, 1, 2))) << "no pointer under the others";

  // One character against forty makes the first item no wider than the pointer. Centring would
  // push the pointer out past the item's left edge, so it has to start exactly there instead.
  pop->SetMultilineText(QStringLiteral("a,abcdefghijklmnopqrstuvwxyz0123456789ABCD"));
  pop->SetSelectedIndex(0);
  Render(pop, QStringLiteral("popover_narrow"));
  const TPopOverLayout narrow = pop->Layout();
  ASSERT_LT(narrow.Items[0].Item.width(), narrow.Items[0].Pointer.width() + 1e-9);
  EXPECT_EQ(narrow.Items[0].Pointer.left(), narrow.Items[0].Item.left());
  EXPECT_EQ(narrow.Items[0].Pointer.top(), 48 - 9);
}

TEST_F(MobileControls, TheScopeBarSplitsIntoWholeSegmentsAndRoundsTheEnds) {
  worker.platform = TFeskPlatform::MtWeb;
  auto* scope = Create<TFeskScopeBar>(QStringLiteral("ScopeBar"));
  // The split at commas does not trim, so the blank after each comma stays part of the label.
  EXPECT_EQ(scope->Items(), (QStringList{"Label1", " Label2", " Label3"}));
  QList<TScopeSegment> segments = scope->Segments();
  ASSERT_EQ(segments.size(), 3);
  // 340 / 3 is cut to whole pixels, giving 113 each; the segments end at 339 and the last pixel
  // stays unused. Only the outer ends are rounded, so a lone segment gets all four corners.
  EXPECT_EQ(segments[0].Rect, QRectF(0, 0, 113, 48));
  EXPECT_EQ(segments[2].Rect.right(), 339);
  EXPECT_EQ(segments[0].Corners, TCorners(TCorner::TopLeft) | TCorner::BottomLeft);
  EXPECT_EQ(segments[1].Corners, TCorners());
  EXPECT_EQ(segments[2].Corners, TCorners(TCorner::TopRight) | TCorner::BottomRight);
  scope->SetMultilineText(QStringLiteral("Only"));
  segments = scope->Segments();
  ASSERT_EQ(segments.size(), 1);
  EXPECT_EQ(segments[0].Corners, AllCorners());
  scope->SetSize(QSizeF(340, 20));
  EXPECT_EQ(scope->GetRadius()->Value, 100) << "a percentage stays within 100";
}

TEST_F(MobileControls, TheTabIndicatorAndDividersFollowTheirPercentages) {
  worker.platform = TFeskPlatform::MtWeb;
  auto* tabs = Create<TFeskAndroidTabs>(QStringLiteral("Tabs"));
  EXPECT_EQ(tabs->DefaultSize(), QSizeF(60, 60));
  EXPECT_EQ(tabs->Size(), QSizeF(340, 48));
  QList<TTabsItemLayout> items = tabs->ItemLayout();
  ASSERT_EQ(items.size(), 4);
  // Four tabs share 340 pixels, 85 each, and the 3 pixel indicator sits at the bottom, 48 - 3 =
  // 45. Dividers stand between tabs, so the last one has none.
  EXPECT_EQ(items[0].Indicator, QRectF(0, 45, 85, 3));
  EXPECT_TRUE(items[0].DividerShown);
  EXPECT_FALSE(items[3].DividerShown);
  TRange half(50, 0, 100, 1);
  tabs->SetIndicatorPercentWidth(&half);
  tabs->SetSelectedIndex(1);
  TRange none(0, 0, 100, 10);
  tabs->SetDividerPercentHeight(&none);
  items = tabs->ItemLayout();
  // Half of 85 is 42.5, rounded to 42. Centring that in the second tab gives 85 + (85 - 42) / 2 =
  // 106.5, rounded to 106.
  EXPECT_EQ(items[1].Indicator, QRectF(106, 45, 42, 3)) << "42.5 and 106.5 round to even: centred";
  for (const TTabsItemLayout& item : items) EXPECT_FALSE(item.DividerShown);
  const QImage image = Render(tabs, QStringLiteral("tabs"));
  EXPECT_EQ(image.pixel(85 + 30, 46), McRgb(0xFF41C7DBu)) << "the indicator";
  EXPECT_EQ(image.pixel(20, 46), 0xFFFFFFFFu) << "none under unselected tabs";
  EXPECT_EQ(image.pixel(85, 20), 0xFFFFFFFFu) << "no divider";
}

// --- Text kinds --------------------------------------------------------------------------------

TEST_F(MobileControls, TheNumberModelKeepsNumbersAndReplacesTheRest) {
  auto* field = Create<TFeskTextField>(QStringLiteral("TextField"));
  // Switching the model checks the text already present, so the default text turns into "123" at
  // once, without a new text being set.
  field->SetInputModel(TEditInputModel::emNumber);
  EXPECT_EQ(field->MultilineText(), QStringLiteral("123")) << "the default text is no number";
  struct Case {
    const char* text;
    const char* kept;
  };
  // Signs, decimals and leading zeros are kept as typed, and an empty text stays empty. The
  // exponent form "1e5" is not accepted as a number and falls back to "123" just as "abc" does.
  for (const Case& c : {Case{"12.5", "12.5"}, Case{"-0.5", "-0.5"}, Case{"007", "007"}, Case{"abc", "123"},
                        Case{"1e5", "123"}, Case{"", ""}}) {
    SCOPED_TRACE(c.text);
    field->SetMultilineText(QString::fromLatin1(c.text));
    EXPECT_EQ(field->MultilineText(), QString::fromLatin1(c.kept));
  }
  field->SetInputModel(TEditInputModel::emText);
  field->SetMultilineText(QStringLiteral("abc"));
  EXPECT_EQ(field->MultilineText(), QStringLiteral("abc"));
}

TEST_F(MobileControls, TheTextFieldLaysOutItsIconTextAndInputRectangle) {
  worker.platform = TFeskPlatform::MtWeb;
  auto* field = Create<TFeskTextField>(QStringLiteral("TextField"));
  field->SetSize(QSizeF(340, 39));
  TTextFieldLayout layout = field->Layout();
  // The icon is a 24 pixel square in the bottom right corner, given here by its two corners. The
  // text ends 12 pixels before it, 316 - 12 = 304; without an icon it ends 6 pixels before the
  // edge, at 334.
  EXPECT_EQ(layout.Icon, QRectF(QPointF(316, 15), QPointF(340, 39)));
  EXPECT_EQ(layout.Text.left(), 6);
  EXPECT_EQ(layout.Text.right(), 304);
  EXPECT_EQ(layout.Input, QRectF(3, 2, 304, 37));
  const QImage image = Render(field, QStringLiteral("textfield"));
  EXPECT_EQ(field->InputRect(), layout.Input);
  // Row 38 is the last pixel row of a field 39 high.
  EXPECT_EQ(image.pixel(100, 38), McRgb(0xFF666666u)) << "the underline";
  field->SetShowIcon(false);
  EXPECT_EQ(field->Layout().Text.right(), 334);
  EXPECT_TRUE(field->Layout().Icon.isNull());
}

TEST_F(MobileControls, BlanksShowThePlaceholderAndPasswordsShowDots) {
  worker.platform = TFeskPlatform::MtWeb;
  auto* field = Create<TFeskTextField>(QStringLiteral("TextField"));
  field->SetSize(QSizeF(340, 39));
  field->SetPlaceHolder(QStringLiteral("Name"));
  // A text of blanks alone counts as empty for the placeholder, which is drawn in the lighter 0xAA
  // grey.
  field->SetMultilineText(QStringLiteral("   "));
  const QRect text = field->Layout().Text.toRect();
  QImage image = Render(field, QStringLiteral("textfield_placeholder"));
  EXPECT_TRUE(McNear(McDarkest(image, text), 0xFFAAAAAAu)) << std::hex << McDarkest(image, text);
  field->SetInputModel(TEditInputModel::emPassword);
  field->SetMultilineText(QStringLiteral("ab c"));
  image = Render(field, QStringLiteral("textfield_password"));
  // Four runs for "ab c": the blank inside a password gets a dot like any other character, so the
  // number of dots equals the length of the text.
  EXPECT_EQ(McDarkColumnRuns(image, text), 4);
}

TEST_F(MobileControls, ADisabledTextFieldDrawsEverythingInLightGrey) {
  worker.platform = TFeskPlatform::MtWeb;
  auto* field = Create<TFeskTextField>(QStringLiteral("TextField"));
  field->SetSize(QSizeF(340, 39));
  field->SetStatus(TFeskComStatus2::MsDisabled);
  const QImage image = Render(field, QStringLiteral("textfield_disabled"));
  const TTextFieldLayout layout = field->Layout();
  EXPECT_EQ(image.pixel(100, 38), McRgb(0xFFCCCCCCu)) << "the underline";
  // Checking the darkest pixel proves more than that grey is present: nothing in the area is
  // noticeably darker, so no part kept its normal colour.
  EXPECT_TRUE(McNear(McDarkest(image, layout.Icon.toRect()), 0xFFCCCCCCu, 2)) << "the icon";
  EXPECT_TRUE(McNear(McDarkest(image, layout.Text.toRect()), 0xFFCCCCCCu)) << "the text";
}

TEST_F(MobileControls, APlaceholderThatDoesNotDecodeIsKeptAndWrittenBackAsItCame) {
  auto* field = Create<TFeskTextField>(QStringLiteral("TextField"));
  struct Case {
    const char* stored;
    const char* shown;
    const char* written;
  };
  // Decoding is all or nothing. "Your+name%21" decodes fully and is encoded anew on writing, where
  // the exclamation mark needs no escape. In "50%zz+" the bad escape stops it, so even the plus
  // stays a plus, and the stored text is written back untouched.
  for (const Case& c : {Case{"Your+name%21", "Your name!", "Your+name!"}, Case{"100%", "100%", "100%"},
                        Case{"50%zz+", "50%zz+", "50%zz+"}}) {
    SCOPED_TRACE(c.stored);
    pugi::xml_document doc;
    pugi::xml_node node = doc.append_copy(field->GetXmlNode());
    node.append_child("placeHolder").text().set(c.stored);
    auto* back = qobject_cast<TFeskTextField*>(ReadNode(QStringLiteral("TextField"), node));
    EXPECT_EQ(back->GetPlaceHolder(), QString::fromLatin1(c.shown));
    EXPECT_STREQ(back->GetXmlNode().child_value("placeHolder"), c.written);
    back->SetPlaceHolder(QStringLiteral("100%"));
    // When the stored text is itself "100%", the text being set equals the one already shown, so
    // it is no edit and the encoded form is not expected.
    if (std::string(c.stored) != "100%") {
      EXPECT_STREQ(back->GetXmlNode().child_value("placeHolder"), "100%25") << "an edited one is encoded";
    }
  }
}

TEST_F(MobileControls, SpinnerAndPointyButtonTexts) {
  auto* spinner = Create<TFeskSpinner>(QStringLiteral("Spinner"));
  EXPECT_EQ(spinner->MultilineText(), QStringLiteral("Spinner"));
  // An empty text is a valid state for a spinner, while the button below replaces it with
  // "Button".
  spinner->SetMultilineText(QString());
  EXPECT_TRUE(spinner->MultilineText().isEmpty());
  auto* button = Create<TFeskPointyButton>(QStringLiteral("PointyButton"));
  EXPECT_EQ(button->Size(), QSizeF(100, 24));
  EXPECT_EQ(button->PointType(), THoriAlign::HaRight);
  button->SetMultilineText(QString());
  EXPECT_EQ(button->MultilineText(), QStringLiteral("Button"));
  // The menu size does not simply scale with the text: 16 is a third of 48, but text of 14 gives
  // 8, well above a third of it.
  for (const auto& [size, menu] : {std::pair{48, 16.f}, std::pair{14, 8.f}}) {
    button->SetTextSize(size);
    button->SetShowMenu(true);
    EXPECT_EQ(button->ShowMenuSize(), menu) << size;
  }
}

TEST_F(MobileControls, AnAutoSizedPointyButtonIsNeverLowerThanSixty) {
  ShowView();
  auto* button = Create<TFeskPointyButton>(QStringLiteral("PointyButton"));
  // The default height of 60 is the lower limit for automatic sizing, although a button created
  // here starts only 24 high. Text of size 10 is thus measured up to 60, and text of size 80 goes
  // beyond it.
  EXPECT_EQ(button->DefaultHeight(), 60);
  button->SetTextSize(10);
  button->SetIsAutoSize(true);
  button->MeasureText();
  EXPECT_EQ(button->Height(), 60);
  EXPECT_TRUE(button->SizeModes().IsEmpty());
  button->SetTextSize(80);
  button->MeasureText();
  EXPECT_GT(button->Height(), 60);
}

TEST_F(MobileControls, PointyTextIsCentredOnTheWholeButtonOrEndsAtItsRight) {
  const QRectF r(0, 0, 100, 24);
  EXPECT_EQ(TFeskPointyButton::TextRect(r, THoriAlign::HaLeft, 30), r);
  // The rectangle starts where centred text begins, (100 - 30) / 2 = 35, and runs on to the right
  // edge. For HaRight it starts at 100 - 30 = 70.
  EXPECT_EQ(TFeskPointyButton::TextRect(r, THoriAlign::HaCenter, 30), QRectF(35, 0, 65, 24));
  EXPECT_EQ(TFeskPointyButton::TextRect(r, THoriAlign::HaRight, 30), QRectF(70, 0, 30, 24));
  auto* button = Create<TFeskPointyButton>(QStringLiteral("PointyButton"));
  // Without a border and with a black fill, the two sampled pixels are either plain fill or plain
  // background, which shows the outline of the point exactly.
  button->SetBorderVisible(false);
  button->SetColor(0xFF000000u);
  const QImage image = Render(button, QStringLiteral("pointy_right"));
  EXPECT_EQ(image.pixel(95, 12), McRgb(0xFF000000u)) << "the point";
  EXPECT_EQ(image.pixel(99, 1), 0xFFFFFFFFu) << "beside the point";
}

// --- Keyboard and pictures -----------------------------------------------------------------------

TEST_F(MobileControls, TheKeyboardPicksItsPictureByPageOrientation) {
  for (const auto& [orientation, asset] : {std::pair{TFeskScreenOrientation::MoLandscape, 1},
                                           std::pair{TFeskScreenOrientation::MoPortrait, 4}}) {
    // Set before the keyboard is created, because a new keyboard takes its direction from the page
    // orientation at that moment.
    document.SetScreenOrientation(orientation);
    auto* keys = Create<TFeskKeyboard>(QStringLiteral("Keyboard"));
    EXPECT_EQ(keys->PictureAsset(), asset);
    EXPECT_FALSE(keys->DrawBitmap().isNull());
  }
}

TEST_F(MobileControls, TheKeyboardTakesTheDefaultSizeOfItsDirectionOnlyWhileShowingIt) {
  worker.platform = TFeskPlatform::MtWeb;
  auto* keys = Create<TFeskKeyboard>(QStringLiteral("Keyboard"));
  // 340 is two pixels off the standard 342 x 240, so the keyboard does not count as showing its
  // default size, and changing the direction leaves the size alone.
  EXPECT_EQ(keys->Size(), QSizeF(340, 240));
  EXPECT_FALSE(keys->ShowDefaultSize());
  TKeyboardEnum wide;
  wide.Direction = TDirection::SmHori;
  keys->SetKeyBoardDirection(&wide);
  EXPECT_EQ(keys->Size(), QSizeF(340, 240)) << "not the default size: kept";
  TKeyboardEnum standard;
  standard.Direction = TDirection::SmVert;
  keys->SetKeyBoardDirection(&standard);
  keys->SetSize(QSizeF(342, 240));
  EXPECT_TRUE(keys->ShowDefaultSize()) << "resized by hand to the default";
  // Now the size is exactly the default of the old direction, so the change swaps in the default
  // of the new one, 522 x 178.
  keys->SetKeyBoardDirection(&wide);
  EXPECT_EQ(keys->Size(), QSizeF(522, 178));
  keys->SetKeyboardType(TFeskKeyboardType::ktGridNine);
  EXPECT_EQ(keys->Size(), QSizeF(522, 178));
  EXPECT_EQ(keys->PictureAsset(), 2);
  keys->SetSize(QSizeF(400, 200));
  keys->SetKeyboardType(TFeskKeyboardType::ktNumber);
  EXPECT_EQ(keys->Size(), QSizeF(400, 200)) << "a type change never resizes";
  keys->SetIsAutoSize(true);
  EXPECT_EQ(keys->Size(), QSizeF(522, 178));
  EXPECT_TRUE(keys->SizeModes().IsEmpty());

  worker.platform = TFeskPlatform::MtMobile;
  auto* phone = Create<TFeskKeyboard>(QStringLiteral("Keyboard"));
  phone->SetSize(QSizeF(200, 100));
  phone->SetKeyBoardDirection(&wide);
  // On the phone the direction change sets the size even though 200 x 100 is no default: the width
  // becomes that of the page and the height is the default height of the direction, not scaled to
  // the wider page.
  EXPECT_EQ(phone->Size(), QSizeF(375, 178));
  phone->SetKeyBoardDirection(&standard);
  EXPECT_EQ(phone->Size(), QSizeF(375, 240));
}

// Each board holds its keys apart inside the keyboard: the letter board every
// letter once, the symbol board and the number grid every digit once.
TEST(PhoneKeyboardKeys, EveryBoardHoldsItsKeysApartInsideTheKeyboard) {
  // The origin is deliberately not zero, so keys laid out from (0, 0) instead of from the given
  // rectangle would fall outside it.
  const QRectF bounds(10, 20, 375, 263);
  const struct {
    TFeskKeyboardType type;
    QString mustHoldOnce;
  } cases[] = {{TFeskKeyboardType::ktLetter, QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ")},
               {TFeskKeyboardType::ktNumber, QStringLiteral("0123456789")},
               {TFeskKeyboardType::ktGridNine, QStringLiteral("0123456789")}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    const QVector<TKeyboardKey> keys = PhoneKeyboardKeys(bounds, c.type);
    for (const QChar ch : c.mustHoldOnce) {
      EXPECT_EQ(std::count_if(keys.begin(), keys.end(), [&](const TKeyboardKey& k) { return k.Caption == QString(ch); }), 1)
          << QString(ch).toStdString();
    }
    EXPECT_EQ(std::count_if(keys.begin(), keys.end(),
                            [](const TKeyboardKey& k) { return k.Glyph == TKeyboardKey::TGlyph::Backspace; }),
              1);
    for (int i = 0; i < keys.size(); ++i) {
      EXPECT_TRUE(bounds.contains(keys[i].Rect)) << i;
      // QRectF::intersects is false for rectangles that only share an edge, so touching keys pass
      // and only a real overlap fails.
      for (int j = i + 1; j < keys.size(); ++j) EXPECT_FALSE(keys[i].Rect.intersects(keys[j].Rect)) << i << " " << j;
    }
  }
  // A rectangle without width gives no keys at all, so callers can get an empty list.
  EXPECT_TRUE(PhoneKeyboardKeys(QRectF(0, 0, 0, 240), TFeskKeyboardType::ktLetter).isEmpty());
}

// Drawn as shapes, a key's edge stays a step of a pixel or two at four times
// the size, where a stretched picture blurs over several, and each letter key
// shows its letter.
TEST_F(MobileControls, TheKeyboardStaysSharpAtAnyZoomAndShowsItsLetters) {
  worker.platform = TFeskPlatform::MtWeb;
  auto* keys = Create<TFeskKeyboard>(QStringLiteral("Keyboard"));
  keys->SetSize(QSizeF(342, 240));
  constexpr int kZoom = 4;
  QImage image(342 * kZoom, 240 * kZoom, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  {
    // The component is painted directly through a scaled painter, so its shapes are drawn at four
    // times the size and not enlarged afterwards. The inner block ends the painter before the
    // image is saved and read.
    QPainter painter(&image);
    painter.scale(kZoom, kZoom);
    keys->paint(&painter, nullptr, nullptr);
  }
  image.save(OutputFolder() + QStringLiteral("/kinds_mobile_control_keyboard_zoomed.png"));
  const QVector<TKeyboardKey> layout = PhoneKeyboardKeys(QRectF(0, 0, 342, 240), TFeskKeyboardType::ktLetter);
  ASSERT_FALSE(layout.isEmpty());
  const QRectF q = layout.first().Rect;  // "Q"
  ASSERT_EQ(layout.first().Caption, QStringLiteral("Q"));
  // Across the key's left edge, above its letter: board, then at most two mixed pixels, then key.
  const int y = static_cast<int>((q.top() + q.height() * 0.15) * kZoom);
  const QRgb board = image.pixel(static_cast<int>((q.left() - 2) * kZoom) , y);
  const QRgb key = image.pixel(static_cast<int>(q.center().x() * kZoom), y);
  // If board and key had the same colour, the count of mixed pixels below would be zero without
  // showing anything about the edge.
  ASSERT_NE(board, key);
  int mixed = 0;
  for (int x = static_cast<int>((q.left() - 2) * kZoom); x < static_cast<int>((q.left() + 3) * kZoom); ++x) {
    const QRgb p = image.pixel(x, y);
    if (p != board && p != key) ++mixed;
  }
  EXPECT_LE(mixed, 2);
  for (const TKeyboardKey& k : layout) {
    // Keys whose caption is not a single character have no letter to look for. The inset of 4
    // pixels, one unit at this zoom, keeps the key's own edge out of the search for dark pixels.
    if (k.Caption.size() != 1) continue;
    const QRect inside = QRectF(k.Rect.topLeft() * kZoom, k.Rect.size() * kZoom).toRect().adjusted(4, 4, -4, -4);
    EXPECT_LT(qGray(McDarkest(image, inside)), 100) << k.Caption.toStdString();
  }
}

TEST_F(MobileControls, AWideKeyboardReadOnAPortraitPageStaysWide) {
  document.SetScreenOrientation(TFeskScreenOrientation::MoPortrait);
  auto* keys = Create<TFeskKeyboard>(QStringLiteral("Keyboard"));
  pugi::xml_document doc;
  pugi::xml_node node = doc.append_copy(keys->GetXmlNode());
  // The stored direction wins over the page: a portrait page alone would give picture 4, but
  // SmHori gives 1. It is written out again because it is not what this page would choose by
  // default.
  node.append_child("direction").text().set("SmHori");
  auto* back = qobject_cast<TFeskKeyboard*>(ReadNode(QStringLiteral("Keyboard"), node));
  EXPECT_EQ(back->PictureAsset(), 1);
  EXPECT_EQ(back->GetKeyBoardDirection()->Direction, TDirection::SmHori);
  EXPECT_STREQ(back->GetXmlNode().child_value("direction"), "SmHori");
}

TEST_F(MobileControls, NewKeyboardsAndPicturesFillThePhonePage) {
  // The picture's ratio is kept at page width: 240 * 375 / 342 = 263.16, rounded to 263. The
  // keyboard then stands on the bottom edge, with its top at 667 - 263 = 404.
  const qreal keysHeight = std::nearbyint(240.0 * 375 / 342);
  TFeskComponent* keys = NewOnRoot("Keyboard");
  EXPECT_EQ(Bounds(keys), QRectF(0, 667 - keysHeight, 375, keysHeight));
  struct Case {
    const char* type;
    QSizeF size;
  };
  // QuickContact fills the page and gives up its ratio: scaled from its web size it would be 463 *
  // 375 / 300 = 578.75 high, not 667. The avatar does not stretch with the page.
  for (const Case& c : {Case{"QuickContact", {375, 667}}, Case{"TimePicker", {375, 353}},
                        Case{"TimePicker2", {375, 486}}, Case{"Avatar(Mobile)", {48, 48}}}) {
    SCOPED_TRACE(c.type);
    TFeskComponent* com = NewOnRoot(c.type);
    ASSERT_NE(com, nullptr);
    EXPECT_EQ(com->Size(), c.size);
  }
  worker.platform = TFeskPlatform::MtWeb;
  EXPECT_EQ(NewOnRoot("TimePicker")->Size(), QSizeF(300, 283));
  EXPECT_EQ(NewOnRoot("QuickContact")->Size(), QSizeF(300, 463));
}

TEST_F(MobileControls, AKeyboardWithoutAPictureKeepsItsHeightWhenDocked) {
  auto* keys = Create<TFeskKeyboard>(QStringLiteral("Keyboard"));
  // 684 is twice 342, so the height doubles as well.
  EXPECT_EQ(keys->CalRatioHeightBySpecifiedWidth(684), 480) << "the standard picture is 342 x 240";
  // Under a catalogue entry without pictures there is no ratio to keep.
  FeskFactory().RegisterKind<TFeskKeyboard>(QStringLiteral("HotSpot"));
  auto* bare = Create<TFeskKeyboard>(QStringLiteral("HotSpot"));
  ASSERT_NE(bare, nullptr);
  EXPECT_TRUE(bare->DrawBitmap().isNull());
  // With no picture the requested width has no effect on the height: 111 comes back unchanged. The
  // paint at the end covers drawing without a picture.
  bare->SetSize(QSizeF(300, 111));
  EXPECT_EQ(bare->CalRatioHeightBySpecifiedWidth(375), 111);
  Render(bare, QStringLiteral("keyboard_bare"));
}

TEST_F(MobileControls, TheAvatarDrawsAnOutlineAndACornerTriangle) {
  auto* avatar = Create<TFeskAvatarMobile>(QStringLiteral("Avatar(Mobile)"));
  EXPECT_TRUE(avatar->SizeModes().IsEmpty());
  const QImage image = Render(avatar, QStringLiteral("avatar"));
  EXPECT_EQ(image.pixel(1, 24), McRgb(0xFF666666u)) << "the outline";
  EXPECT_EQ(image.pixel(46, 46), McRgb(0xFF41C7DBu));
  // The triangle fills the bottom right corner of the 48 pixel square with legs of 12, so it
  // begins at 36 on both edges. Along them 37 is inside and 34 is outside.
  EXPECT_EQ(image.pixel(47, 37), McRgb(0xFF41C7DBu)) << "a leg of 12 up";
  EXPECT_EQ(image.pixel(37, 47), McRgb(0xFF41C7DBu)) << "a leg of 12 left";
  EXPECT_NE(image.pixel(47, 34), McRgb(0xFF41C7DBu));
  EXPECT_NE(image.pixel(34, 47), McRgb(0xFF41C7DBu));
}

// --- Preview -------------------------------------------------------------------------------------

TEST_F(MobileControls, APressOnAnItemInPreviewSelectsItAndStartsItsInteraction) {
  struct Case {
    const char* type;
    int item;
    QPointF offset;
  };
  // The offsets fall inside the wanted item: tabs are 85 wide, so 200 lies in the third (170 to
  // 255); segments are 113 wide, so 170 lies in the second; table rows are 36 high below a 1 pixel
  // border, so 120 lies in the fourth (109 to 145).
  for (const Case& c : {Case{"Tabs", 2, {200, 20}}, Case{"ScopeBar", 1, {170, 20}}, Case{"TableView", 3, {50, 120}}}) {
    SCOPED_TRACE(c.type);
    interactions.starts.clear();
    auto* com = Create<TFeskTextComponent>(QString::fromLatin1(c.type), QPointF(0, 40));
    Render(com, QStringLiteral("preview_") + QString::fromLatin1(c.type));
    Listen(com, c.item, {QStringLiteral("atClick")});
    ShowView();
    Preview({com});
    Click(com->Position() + c.offset);
    EXPECT_EQ(com->SelectedIndex(), c.item);
    EXPECT_EQ(interactions.Titles(), QStringList{QStringLiteral("atClick")}) << "only the pressed item listens";
    // The three components share the same position, so one left behind would lie where the next
    // one is clicked.
    delete com;
  }
}

TEST_F(MobileControls, TheScopeBarFillsTheSegmentUnderThePointerWhenAsked) {
  auto* scope = Create<TFeskScopeBar>(QStringLiteral("ScopeBar"), QPointF(0, 40));
  ShowView();
  scope->SetShowHover(true);
  QTest::mouseMove(view.viewport(), At(scope->Position() + QPointF(200, 20)));
  // The move reaches the component through the event loop, so the case waits up to five seconds
  // for the hover instead of checking at once. x 200 lies in the second segment, 113 to 226.
  EXPECT_TRUE(QTest::qWaitFor([&] { return (scope->HoveredSegment()) == (1); }, 5000));
  const QImage image = Render(scope, QStringLiteral("scope_hover"));
  // The hover colour is translucent, with alpha 0x40. Blending it over white with a real painter
  // gives the expected pixel with the painter's own rounding, which a value worked out by hand
  // could miss by one.
  const QRgb expected = [] {
    QImage probe(1, 1, QImage::Format_ARGB32_Premultiplied);
    probe.fill(Qt::white);
    QPainter painter(&probe);
    painter.fillRect(0, 0, 1, 1, QColor::fromRgba(0x4041C7D6u));
    return probe.pixel(0, 0);
  }();
  EXPECT_EQ(image.pixel(130, 8), expected);
  EXPECT_EQ(image.pixel(300, 8), 0xFFFFFFFFu) << "the other segments stay clear";
  scope->SetShowHover(false);
  // The pointer has not moved, so the segment is white again because the option is off and not
  // because the hover ended.
  EXPECT_EQ(Render(scope, QStringLiteral("scope_plain")).pixel(130, 8), 0xFFFFFFFFu);
}

}  // namespace
}  // namespace tavlo::test
