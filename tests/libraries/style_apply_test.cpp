// Styles and components of a real page editor: the map of names to keys,
// taking a style, applying it with an undo record, and thumbnails.

#include <gtest/gtest.h>

#include <QDir>
#include <QScopeGuard>

#include "components/base/component_commands.h"
#include "components/containers/repeater.h"
#include "core/prop_map.h"
#include "core/published_props.h"
#include "core/radius_object.h"
#include "core/undo_manager.h"
#include "editor/page_load_test_support.h"
#include "foundation/app_option.h"
#include "foundation/errors.h"
#include "foundation/runtime_options.h"
#include "libraries/stylelib/style_library_data.h"
#include "libraries/stylelib/style_library_utils.h"
#include "support/control_xml.h"
#include "support/test_environment.h"

namespace tavlo {

// A kind whose setters disturb each other as real kinds' do: a later
// property in name order changes an earlier, deferred one.
class StyleProbeKind : public TFeskComponent {
  Q_OBJECT
  Q_PROPERTY(int CellHeight READ CellHeight WRITE SetCellHeight)
  Q_PROPERTY(int ColumnCount READ ColumnCount WRITE SetColumnCount)
  Q_PROPERTY(QString FontWeightStyle READ FontWeightStyle WRITE SetFontWeightStyle)
  Q_PROPERTY(int ItemHeight READ ItemHeight WRITE SetItemHeight)
  Q_PROPERTY(int Radius READ Radius WRITE SetRadius)
  Q_PROPERTY(bool RadiusIsPercent READ RadiusIsPercent WRITE SetRadiusIsPercent)
  Q_PROPERTY(int RowGap READ RowGap WRITE SetRowGap)
  Q_PROPERTY(QString TextFontFamily READ TextFontFamily WRITE SetTextFontFamily)

 public:
  using TFeskComponent::TFeskComponent;
  int CellHeight() const { return cellHeight; }
  void SetCellHeight(int v) { cellHeight = v; }
  int ColumnCount() const { return columns; }
  void SetColumnCount(int v) { columns = v; }
  QString FontWeightStyle() const { return weight; }
  void SetFontWeightStyle(const QString& v) { weight = v; }
  int ItemHeight() const { return itemHeight; }
  void SetItemHeight(int v) { itemHeight = v; }
  int Radius() const { return radius; }
  void SetRadius(int v) { radius = v; }
  bool RadiusIsPercent() const { return percent; }
  // Clears the radius as a side effect, so a radius written before this flag is lost.
  void SetRadiusIsPercent(bool v) {
    percent = v;
    radius = 0;
  }
  int RowGap() const { return rowGap; }
  // Forces a single column, so a column count survives only if it is written after the gap.
  void SetRowGap(int v) {
    rowGap = v;
    columns = 1;
  }
  QString TextFontFamily() const { return family; }
  // Falls back to the regular weight, as a new family would, so the weight has to follow the
  // family.
  void SetTextFontFamily(const QString& v) {
    family = v;
    weight = QStringLiteral("Regular");
  }
  // Public, so a test can set up and read state without passing through the setters and their side
  // effects.
  int cellHeight = 10, columns = 2, itemHeight = 10, radius = 0, rowGap = 0;
  bool percent = false;
  QString weight = QStringLiteral("Regular"), family = QStringLiteral("Sans");
};

// A kind that cannot tell its minimum size, so painting it fails midway.
class StyleRefusingKind : public TFeskComponent {
  Q_OBJECT

 public:
  using TFeskComponent::TFeskComponent;

 protected:
  // Thrown from a virtual call made while painting, which puts the failure after the temporary
  // component exists.
  QSizeF GetMinSize() override { throw EOlvarError(QStringLiteral("no minimum size")); }
};

namespace test {
namespace {

// The default size keeps the fixture's buttons apart: the first spans x 10 to 130 and the next
// begins at 200.
QString ApplyButtonXml(const char* id, int z, int x, int y, int w = 120, int h = 40) {
  return ControlXml("Button", id, z, x, y, w, h);
}

// Loads a page of three like buttons, so one can give a style, another take it and a third serve
// as a further target. Whatever the worker reports about changed properties is collected in
// reports.
class StyleApplyTest : public PageEditorTest {
 protected:
  void SetUp() override {
    PageEditorTest::SetUp();
    // The property map is set up before the page is loaded and finalised before the base fixture
    // is taken down, the reverse order.
    TPropMap::Initialise();
    TPropMap::Rebuild();
    page = AddPage(QStringLiteral("P1"), ApplyButtonXml("b1", 0, 10, 10) + ApplyButtonXml("b2", 1, 200, 10) +
                                             ApplyButtonXml("b3", 2, 400, 10));
    ASSERT_TRUE(worker.LoadPage(page, false, true));
    // Connected after loading, so changes made while the page is read do not appear in reports.
    worker.OnComPropChange = [this](QObject*, const QStringList& names) { reports << names; };
  }
  void TearDown() override {
    TPropMap::Finalise();
    PageEditorTest::TearDown();
  }
  TFeskComponent* Com(const char* id) { return Root()->GetComByID(QString::fromLatin1(id), false); }
  // Reads the colour as unsigned ARGB, for comparison with literals such as 0xFFCC3333u; a style
  // entry holds the same bits as a signed int.
  static quint32 Fill(TFeskComponent* com) { return com->GetComponentPropValue(QStringLiteral("Color")).toUInt(); }

  TFeskPage* page = nullptr;
  // One element per call, even for an empty list of names. That separates an editor told of no
  // changes from one that was not told at all.
  QList<QStringList> reports;
};

TEST(StylePropMapTest, TheMapHoldsItsRegistrationsWithTheirOddKeys) {
  // The totals differ by one because a name registered twice is a single entry in the map. Adding
  // a mapping means raising both numbers.
  EXPECT_EQ(ComStylePropMapRegistrations(), 145);
  EXPECT_EQ(ComStylePropMap().size(), 144);
  // The keys are compared letter for letter, odd spellings included: they are what a style entry
  // is looked up by, so tidying one up would cut off styles that already use it.
  const QList<QPair<QString, QString>> keys{
      {"Color", "color"},          {"TextWordWrap", "textWordWrap"},         {"CellLineWidth", "cellBorderThinckness"},
      {"SliderShapeType", "sliderShapeTyype"}, {"VTabDirection", "direction"}, {"CellHeight", "itemHeight"},
      {"ItemHeight", "itemHeight"}, {"ForegroundColor", "ForegroundColor"},    {"IconBorderMode", "buttonStyle"},
      {"RowCount", ""},            {"Width", ""}};
  for (const auto& [name, key] : keys) EXPECT_EQ(ComStyleKey(name), key) << name.toStdString();
  // ComStyleKey gives an empty string for RowCount as well as for Width, so the key alone cannot
  // show that RowCount is registered.
  EXPECT_TRUE(ComStylePropMap().contains(QStringLiteral("RowCount")));
}

TEST(StylePropMapTest, ThumbnailsShrinkIntoTheLimitsHalvesToEven) {
  struct Case {
    QSizeF size, minSize, expected;
  };
  // The larger side is brought to 300 and the other scaled alike: 800 x 200 has the factor 0.375
  // and gives 300 x 75. A size within the limit is not enlarged. The minimum size outranks the
  // limit: with a minimum width of 500, 1000 x 100 stops at 500 x 50.
  const Case cases[] = {
      {{800, 200}, {10, 10}, {300, 75}},     {{120, 40}, {10, 10}, {120, 40}},
      {{1000, 100}, {500, 10}, {500, 50}},   {{301, 5}, {0, 0}, {300, 5}},  // 4.983 rounds to 5
      {{600, 601}, {0, 0}, {300, 300}},      {{1000, 5}, {0, 0}, {300, 2}},  // 1.5 halves to 2
  };
  for (const Case& c : cases) EXPECT_EQ(ComshotSize(c.size, c.minSize), c.expected) << c.size.width();
}

TEST_F(StyleApplyTest, AButtonsStyleHoldsOnlyMappedStyleCopyKeysAsSignedNumbers) {
  TFeskComponent* b1 = Com("b1");
  // Opaque black has its top bit set, so as a signed 32-bit number it is 4278190080 - 4294967296 =
  // -16777216, the value expected below.
  b1->SetComponentPropValue(QStringLiteral("Color"), QVariant::fromValue<quint32>(0xFF000000u));
  TComStyleEntry entry;
  BuilderComStyleEntry(b1, entry);
  EXPECT_EQ(entry.ComTypeID(), QStringLiteral("Button"));
  EXPECT_EQ(entry.StyleID().size(), 36);
  ASSERT_FALSE(entry.Props().empty());
  QStringList keys;
  for (const auto& prop : entry.Props()) keys << prop->PropName();
  // Sorted so that the comparison does not depend on the order of the entry. The whole list is
  // compared, so an extra key fails as much as a missing one.
  keys.sort();
  // A Button's style-copy properties under their keys (Alpha100 as "opacity",
  // FontWeightStyle as "weightStyle"); size, position, texts, auto size and
  // automatic text colour are not style.
  const QStringList expected{"borderColor", "borderVisible", "buttonStatus", "color",      "opacity",
                             "radius",      "radiusIsPercent", "textAlign",  "textColor", "textFontFamily",
                             "textSize",    "textStyles",    "textVAlign",   "textWordWrap", "thickness",
                             "weightStyle"};
  EXPECT_EQ(keys, expected);
  QVariant color;
  ASSERT_TRUE(entry.TryGetValue(QStringLiteral("color"), color));
  EXPECT_EQ(color.typeId(), QMetaType::Int);
  EXPECT_EQ(color.toInt(), -16777216);
}

TEST_F(StyleApplyTest, ApplyingTellsTheEditorAndRecordsOnlyChanges) {
  TFeskComponent* b1 = Com("b1");
  TFeskComponent* b2 = Com("b2");
  // Two changes that set b1 apart from the untouched buttons, so applying its style to b2 has
  // something to record.
  b1->SetComponentPropValue(QStringLiteral("Color"), QVariant::fromValue<quint32>(0xFFCC3333u));
  b1->SetComponentPropValue(QStringLiteral("Radius"), QStringLiteral("8"));
  TComStyleEntry entry;
  BuilderComStyleEntry(b1, entry);

  // The style equal to its source: nothing recorded, the editor told of no names.
  reports.clear();
  // The command comes back even when there is nothing to undo; a caller has to ask HasContent()
  // before recording it.
  auto none = ApplyStyleToCom(b1, entry, true);
  EXPECT_FALSE(none->HasContent());
  ASSERT_EQ(reports.size(), 1);
  EXPECT_TRUE(reports[0].isEmpty());

  reports.clear();
  auto cmd = ApplyStyleToCom(b2, entry, true);
  EXPECT_TRUE(cmd->HasContent());
  EXPECT_EQ(b2->GetComponentPropValue(QStringLiteral("Color")).toUInt(), 0xFFCC3333u);
  EXPECT_EQ(b2->GetComponentPropValue(QStringLiteral("Radius")), b1->GetComponentPropValue(QStringLiteral("Radius")));
  ASSERT_EQ(reports.size(), 1);
  EXPECT_TRUE(reports[0].contains(QStringLiteral("Color")));
  EXPECT_TRUE(reports[0].contains(QStringLiteral("Radius")));
  // Width is no style key, so the target's size is neither changed nor reported.
  EXPECT_FALSE(reports[0].contains(QStringLiteral("Width")));

  // Without AIsLast the editor hears nothing; undo gives the old values back.
  reports.clear();
  // The third button is still unstyled, so real changes happen here and the silence comes from the
  // false argument alone.
  auto quiet = ApplyStyleToCom(Com("b3"), entry, false);
  EXPECT_TRUE(reports.isEmpty());
  // The command was never put on an undo stack, so the test gives it the worker itself. The style
  // is already applied, which is why the first Execute brings the old values back.
  cmd->SetPageWorker(&worker);
  cmd->Execute();
  EXPECT_NE(b2->GetComponentPropValue(QStringLiteral("Color")).toUInt(), 0xFFCC3333u);
}

TEST_F(StyleApplyTest, AStyleReadFromItsFileTurnsAutoSizeOffAndKeepsTheSize) {
  const QString folder = MakeTempFolder(QStringLiteral("apply")) + QStringLiteral("/L1");
  TStyleLibrary lib;
  lib.SetID(QStringLiteral("L1"));
  lib.SetLibraryPath(folder);
  QDir().mkpath(lib.StylesPath());
  TFeskComponent* b1 = Com("b1");
  b1->SetComponentPropValue(QStringLiteral("Color"), QVariant::fromValue<quint32>(0xFF3366CCu));
  TComStyleEntry entry(&lib);
  BuilderComStyleEntry(b1, entry);
  // Written and read again in the same entry, so what is applied below are the values as the file
  // returns them.
  entry.SaveToFile();
  entry.LoadFromFile();

  TFeskComponent* b2 = Com("b2");
  b2->SetComponentPropValue(QStringLiteral("IsAutoSize"), true);
  // Set after auto size is turned on; the check that follows makes sure this alone did not turn it
  // off again.
  b2->SetComponentPropValue(QStringLiteral("Width"), 333);
  ASSERT_EQ(b2->GetComponentPropValue(QStringLiteral("IsAutoSize")).toString(), QStringLiteral("True"));
  ApplyStyleToCom(b2, entry, false);
  // Auto size is not among the keys a Button's style holds, so the change comes from applying the
  // style, not from a stored value. The width of 333 must survive it.
  EXPECT_EQ(b2->GetComponentPropValue(QStringLiteral("IsAutoSize")).toString(), QStringLiteral("False"));
  EXPECT_EQ(b2->GetComponentPropValue(QStringLiteral("Color")).toUInt(), 0xFF3366CCu);
  EXPECT_FLOAT_EQ(b2->Width(), 333);
  // Applied back to its source from the file: equal, nothing to record.
  EXPECT_FALSE(ApplyStyleToCom(b1, entry, false)->HasContent());
}

TEST_F(StyleApplyTest, SharedKeysAndDeferredPropertiesEndWithTheStylesValues) {
  // Built by hand instead of by the factory, so the component has the Button type name but the
  // probe's own properties. AfterConstruction therefore has to be called here too.
  auto* probe = new StyleProbeKind(Root(), QStringLiteral("Button"), &worker, -1);
  probe->AfterConstruction();
  probe->cellHeight = 17;
  probe->itemHeight = 31;
  TComStyleEntry taken;
  // Both names share one key and are appended in name order: 17 is stored first, then 31 replaces
  // it, leaving a single property.
  for (const auto& [name, key] : {std::pair{"CellHeight", "itemHeight"}, std::pair{"ItemHeight", "itemHeight"}}) {
    taken.AppendProp(QString::fromLatin1(key), probe->GetComponentPropValue(QString::fromLatin1(name)));
  }
  QVariant stored;
  ASSERT_TRUE(taken.TryGetValue(QStringLiteral("itemHeight"), stored));
  EXPECT_EQ(stored.toInt(), 31);  // the one read last in name order
  EXPECT_EQ(taken.Props().size(), 1u);

  TComStyleEntry style;
  // The values are given as text, so applying them also has to convert to int and bool.
  const QList<QPair<QString, QVariant>> values{
      {"itemHeight", QStringLiteral("44")},   {"columnCount", QStringLiteral("5")},
      {"weightStyle", QStringLiteral("Bold")}, {"radius", QStringLiteral("9")},
      {"radiusIsPercent", QStringLiteral("True")}, {"rowGap", QStringLiteral("3")},
      {"textFontFamily", QStringLiteral("Serif")}};
  for (const auto& [key, value] : values) style.AppendProp(key, value);
  ApplyStyleToCom(probe, style, false);
  // The one itemHeight value has to reach both properties that map to it.
  EXPECT_EQ(probe->cellHeight, 44);
  EXPECT_EQ(probe->itemHeight, 44);
  // Writing in plain name order would set Radius to 9 and then lose it to RadiusIsPercent, ending
  // at 0. In the same way Bold would fall back to Regular after the family and 5 columns to 1
  // after the gap. These three have to be written after the properties that disturb them.
  EXPECT_EQ(probe->radius, 9);
  EXPECT_EQ(probe->weight, QStringLiteral("Bold"));
  EXPECT_EQ(probe->columns, 5);
  EXPECT_TRUE(probe->percent);
  EXPECT_EQ(probe->family, QStringLiteral("Serif"));
}

TEST_F(StyleApplyTest, AThumbnailWearsTheStyleAndLeavesNothingBehind) {
  TFeskComponent* b1 = Com("b1");
  b1->SetComponentPropValue(QStringLiteral("Color"), QVariant::fromValue<quint32>(0xFFFF0000u));
  b1->SetComponentPropValue(QStringLiteral("Width"), 800);
  b1->SetComponentPropValue(QStringLiteral("Height"), 200);
  TComStyleEntry entry;
  BuilderComStyleEntry(b1, entry);
  // MakeComshot works with a temporary component under the same root; an equal count afterwards
  // shows that it was removed.
  const int children = Root()->GetComCount();
  // A text instead of a bool, so that restoring the earlier value can be told from merely
  // resetting the flag to false.
  TAppRuntimeOptions::SetProperties(QStringLiteral("isFreezedWorker"), QStringLiteral("before"));
  const QImage shot = MakeComshot(b1, entry);
  EXPECT_EQ(Root()->GetComCount(), children);
  EXPECT_EQ(TAppRuntimeOptions::GetProperties(QStringLiteral("isFreezedWorker")).toString(), QStringLiteral("before"));
  ASSERT_FALSE(shot.isNull());
  // The scaled size is at most 300 a side; two more pixels are allowed for the picture around it.
  EXPECT_LE(shot.width(), 302);
  EXPECT_LE(shot.height(), 302);
  // A quarter of the way in lies clear of both the edge and the middle of the button. The colour
  // bounds are loose, so smoothing from the scaling does not fail the test.
  const QColor quarter = shot.pixelColor(shot.width() / 4, shot.height() / 4);
  EXPECT_GT(quarter.red(), 200);
  EXPECT_LT(quarter.green(), 60);
  EXPECT_LT(quarter.blue(), 60);
  shot.save(OutputFolder() + QStringLiteral("/style_thumbnail_red_button.png"));

}

// A 2 x 2 repeater whose items hold one button; the last item is detached.
QString StyleRepeaterPage() {
  // Items 0 to 3 fill the rows: i / 2 is the row and i % 2 the column, so item 3 sits at row 1,
  // column 1. Control IDs differ from item to item, while the button's repeatID is B in each,
  // which is how the copies are matched.
  QString items;
  for (int i = 0; i < 4; ++i) {
    items += QStringLiteral(R"(<control controlID="item%1" controlTypeID="RepeaterItem" x="0" y="0" w="200" h="100" zOrder="%1" repeatID="R">)"
                            R"(<row>%2</row><col>%3</col><isDetched>%4</isDetched><groupChildrenDescriptors>)"
                            R"(<control controlID="btn%1" controlTypeID="Button" x="0" y="40" w="80" h="30" zOrder="0" repeatID="B"/>)"
                            R"(</groupChildrenDescriptors></control>)")
                 .arg(i)
                 .arg(i / 2)
                 .arg(i % 2)
                 .arg(i == 3 ? QStringLiteral("true") : QStringLiteral("false"));
  }
  return QStringLiteral(R"(<control controlID="rep" controlTypeID="Repeater" x="50" y="200" w="420" h="220" zOrder="3">)"
                        R"(<itemWidth>200</itemWidth><itemHeight>100</itemHeight><groupChildrenDescriptors>%1</groupChildrenDescriptors></control>)")
      .arg(items);
}

TEST_F(StyleApplyTest, AStyledRepeaterItemPassesItsValuesToTheAttachedItems) {
  // From here on Root() and Com() refer to this second page, which has a b1 of its own to take the
  // style from.
  TFeskPage* second = AddPage(QStringLiteral("P2"), ApplyButtonXml("b1", 0, 10, 10) + StyleRepeaterPage());
  ASSERT_TRUE(worker.LoadPage(second, false, true));
  auto* rep = qobject_cast<TFeskRepeater*>(Root()->GetComByID(QStringLiteral("rep"), false));
  ASSERT_NE(rep, nullptr);
  ASSERT_EQ(rep->RepeaterItems().size(), 4);
  // A component of an item is styled while the repeater is being edited.
  const bool prompt = GetAppOption().Worker().IsPromptWhenRepeaterEdited;
  // A guard rather than a last statement, so the option is restored even when an ASSERT leaves the
  // test early.
  const auto restore = qScopeGuard([prompt] { GetAppOption().Worker().IsPromptWhenRepeaterEdited = prompt; });
  GetAppOption().Worker().IsPromptWhenRepeaterEdited = false;
  worker.EditGroup(rep, false, nullptr);
  // Looks the button up anew on each use, so no pointer is held across the change to the repeater.
  const auto button = [&](int item) { return TFeskRepeater::FindByRepeatID(rep->RepeaterItems()[item], QStringLiteral("B")); };
  // Item 1's colour can stand for item 3's as well, since the page text gives the four buttons the
  // same attributes.
  const quint32 before = Fill(button(1));
  Com("b1")->SetComponentPropValue(QStringLiteral("Color"), QVariant::fromValue<quint32>(0xFF22AA44u));
  TComStyleEntry entry;
  BuilderComStyleEntry(Com("b1"), entry);
  // Only item 0's button is styled. Items 1 and 2 must follow because they are attached, and item
  // 3 must not.
  ApplyStyleToCom(button(0), entry, true);
  for (int item : {0, 1, 2}) EXPECT_EQ(Fill(button(item)), 0xFF22AA44u) << item;
  EXPECT_EQ(Fill(button(3)), before);  // detached: its own copy
}

// The factory makes the refusing kind for shapes here.
class StyleThumbFailureTest : public StyleApplyTest {
 protected:
  static void SetUpTestSuite() {
    // This static function hides the base one and the framework calls only this, so the base
    // set-up has to be called by name.
    StyleApplyTest::SetUpTestSuite();
    FeskFactory().RegisterKind<StyleRefusingKind>(QStringLiteral("Shape"));
  }
};

TEST_F(StyleThumbFailureTest, AnErrorWhilePaintingStillRemovesTheTemporaryComponentAndRestoresTheFlag) {
  auto* source = new StyleRefusingKind(Root(), QStringLiteral("Shape"), &worker, -1);
  source->AfterConstruction();
  TComStyleEntry entry;
  TAppRuntimeOptions::SetProperties(QStringLiteral("isFreezedWorker"), false);
  // Counted after the source is added, so only the temporary component could make a difference.
  const int before = Root()->GetComCount();
  // The error has to reach the caller, and the clean-up has to happen on the way out. The count
  // and the flag are checked after the throw for that reason.
  EXPECT_THROW(MakeComshot(source, entry), EOlvarError);
  EXPECT_EQ(Root()->GetComCount(), before);
  EXPECT_FALSE(TAppRuntimeOptions::IsTrue(QStringLiteral("isFreezedWorker")));
}

}  // namespace
}  // namespace test
}  // namespace tavlo

#include "style_apply_test.moc"
