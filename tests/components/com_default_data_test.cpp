/*
 * Checks the table that gives each component type its default property values, and the XML reader
 * that relies on it. The ShippedDefaults tests use the shared table behind ComDefaultDataMaps(),
 * which is reset before and after each of them, while the DefaultDataLoading tests fill a table of
 * their own from JSON written in the test. Defaults are held as text, so numbers, booleans and
 * floats are compared in their text form. The reader tests bind a reader to a small element: a
 * write is skipped when the value equals the type's default, and a read without an element returns
 * that default.
 */
#include <gtest/gtest.h>

#include <optional>
#include <pugixml.hpp>

#include "components/base/com_default_data.h"
#include "components/base/com_xml_reader.h"
#include "foundation/errors.h"
#include "support/test_environment.h"

namespace tavlo {
namespace {

// The shipped table, read once per test so a locale switch before the read is seen.
class ShippedDefaults : public ::testing::Test {
 protected:
  // Dropping the shared table here puts off the read until a test first calls Maps(), so whatever
  // the test sets up before that call affects the parsing.
  void SetUp() override { ResetComDefaultDataMaps(); }
  // Resets again so that a table read under one test's locale is not left for the tests that
  // follow.
  void TearDown() override { ResetComDefaultDataMaps(); }
  TFeskComDefaultDataMaps& Maps() { return ComDefaultDataMaps(); }
};

TEST_F(ShippedDefaults, LoadsEveryEntryWithBasesResolved) {
  // Pins the size of the shipped table; adding or removing an entry there means changing this
  // number.
  EXPECT_EQ(Maps().Count(), 144);
  const TFeskComDefaultData& circle = *Maps().GetComDefaultData("Circle");
  const TFeskComDefaultData& shape = *Maps().GetComDefaultData("Shape");
  using Values = QHash<QString, QString>;
  // The casts select the QHash base, so just the property and value pairs are compared. Circle has
  // the same pairs as Shape and still keeps its own type ID.
  EXPECT_EQ((static_cast<const Values&>(circle)), (static_cast<const Values&>(shape)));
  EXPECT_EQ(circle.ComTypeID(), "Circle");
  EXPECT_EQ(circle.GetDefault("borderMode"), "[bmLeft,bmTop,bmRight,bmBottom]");
  EXPECT_EQ(circle.GetDefault("lineSpacingMultiple"), "1");  // from the text base

  struct Case {
    const char* type;
    const char* prop;
    const char* value;
  };
  // Colours are expected as unsigned decimal text: 4294967295 is 0xFFFFFFFF, 1711276032 is
  // 0x66000000 and 4284900966 is 0xFF666666. A signed 32-bit conversion would turn the first into
  // -1.
  for (const Case& c : {Case{"Button", "textSize", "14"}, Case{"Button", "textAlign", "HaCenter"},
                        Case{"Button", "textVAlign", "VaMiddle"}, Case{"Button", "textWordWrap", "True"},
                        Case{"Button", "color", "4294967295"}, Case{"Button", "opacity", "1"},
                        Case{"Label", "color", "0"}, Case{"ModalScreen", "color", "1711276032"},
                        Case{"Image", "borderVisible", "False"}, Case{"Image", "fitMode", "fmStretch"},
                        Case{"Image", "ShadowAngle", "45"}, Case{"Image", "borderColor", "4284900966"},
                        Case{"CheckBoxGroup", "selectedIndex", "-1"}, Case{"Repeater", "dashMode", "sdSolid"},
                        Case{"Master", "canMove", "True"}, Case{"HoverPanel", "rotation", "0"},
                        Case{"ComBase", "ShadowBlur", "0.5"}}) {
    EXPECT_EQ(Maps().GetComDefaultData(c.type)->GetDefault(c.prop), c.value) << c.type << "." << c.prop;
  }
  // "Image" has no base: none of the text defaults.
  EXPECT_FALSE(Maps().GetComDefaultData("Image")->contains("textSize"));
  // An unknown type reads "ComBase" itself.
  EXPECT_EQ(Maps().GetComDefaultData("HoverPanel"), Maps().GetComDefaultData("ComBase"));
  // An empty type is a caller error and asserts; it does not fall back to "ComBase" as an unknown
  // type does.
  EXPECT_THROW(Maps().GetComDefaultData(QString()), EAssertionFailed);
}

TEST_F(ShippedDefaults, IsDefaultComparesTextsExactly) {
  EXPECT_TRUE(Maps().IsDefault("Button", "textAlign", "HaCenter"));
  EXPECT_FALSE(Maps().IsDefault("Button", "textAlign", "hacenter"));
  // Unlike GetComDefaultData, IsDefault accepts an empty type and answers false, even for a value
  // that is Button's default.
  EXPECT_FALSE(Maps().IsDefault(QString(), "textAlign", "HaCenter"));
  // No default and an empty value count as the default.
  EXPECT_TRUE(Maps().IsDefault("Button", "noSuchProperty", QString()));
  EXPECT_FALSE(Maps().IsDefault("Button", "noSuchProperty", "x"));
}

TEST_F(ShippedDefaults, FloatDefaultIsPointedUnderACommaLocale) {
  // Must stand before the first Maps() call: the table is then parsed under the comma locale, and
  // a conversion that followed the locale would give "0,5".
  test::CommaDecimalLocale comma;
  EXPECT_EQ(Maps().GetComDefaultData("Shape")->GetDefault("ShadowBlur"), "0.5");
}

TEST(DefaultDataLoading, ValueTextsAndRelaxedSyntax) {
  TFeskComDefaultDataMaps maps;
  // The text departs from strict JSON on purpose: capitalised booleans, a repeated key and commas
  // before closing brackets must all be accepted. "Child" also sets "n" to 4 over the inherited
  // -3.
  maps.LoadFromJson(R"([
    {"ID": "ComBase", "color": "0xFFFFFFFF", "flag": True, "off": FALSE, "bad": "0xZZ", "n": -3,
     "big": "0x7FFFFFFFFFFFFFFF", "f": 2.25, "same": 1, "same": 1,},
    {"ID": "Child", "BaseID": "", "n": 4, "text": "0x"},
  ])");
  const TFeskComDefaultData& base = *maps.GetComDefaultData("ComBase");
  EXPECT_EQ(base.GetDefault("color"), "4294967295");
  EXPECT_EQ(base.GetDefault("flag"), "True");
  EXPECT_EQ(base.GetDefault("off"), "False");
  // Hex text that cannot be parsed becomes "0" and does not stop the load.
  EXPECT_EQ(base.GetDefault("bad"), "0");
  // The largest signed 64-bit number, which shows that hex values are not cut to 32 bits.
  EXPECT_EQ(base.GetDefault("big"), "9223372036854775807");
  EXPECT_EQ(base.GetDefault("f"), "2.25");
  EXPECT_EQ(base.GetDefault("same"), "1");
  // An empty "BaseID" starts from "ComBase"; own values replace inherited ones.
  const TFeskComDefaultData& child = *maps.GetComDefaultData("Child");
  EXPECT_EQ(child.GetDefault("color"), "4294967295");
  EXPECT_EQ(child.GetDefault("n"), "4");
  // A bare "0x" is taken as a hex number without digits and so reads "0", not as plain text.
  EXPECT_EQ(child.GetDefault("text"), "0");
}

TEST(DefaultDataLoading, NamesAlikeButForTheirMiddleKeepTheirOwnValues) {
  // Same length and the same first and last four characters, and many of them.
  QString json = QStringLiteral(R"([{"ID": "ComBase", "s": "short", "sh": "")");
  // The two-digit padding keeps the names equally long, and arg() fills both places marked %1: for
  // 7 the pair is "abcd07wxyz" and "v07".
  for (int i = 0; i < 40; ++i) json += QStringLiteral(R"(, "abcd%1wxyz": "v%1")").arg(i, 2, 10, QChar('0'));
  json += QStringLiteral("}]");
  TFeskComDefaultDataMaps maps;
  maps.LoadFromJson(json.toUtf8());
  const TFeskComDefaultData& base = *maps.GetComDefaultData("ComBase");
  for (int i = 0; i < 40; ++i) {
    const QString number = QStringLiteral("%1").arg(i, 2, 10, QChar('0'));
    EXPECT_EQ(base.GetDefault(QStringLiteral("abcd") + number + QStringLiteral("wxyz")), QStringLiteral("v") + number);
    EXPECT_TRUE(base.IsDefault(QStringLiteral("abcd") + number + QStringLiteral("wxyz"), QStringLiteral("v") + number));
  }
  // One past the last name added. It shares length and both ends with 40 existing names, so a
  // lookup that compared just those parts would return a wrong value.
  EXPECT_EQ(base.GetDefault("abcd40wxyz"), QString());
  EXPECT_EQ(base.GetDefault("ABCD00WXYZ"), QString());
  EXPECT_EQ(base.GetDefault("s"), "short");
  EXPECT_EQ(base.GetDefault(QString()), QString());
  // This name exists with an empty value, so empty text is its default.
  EXPECT_TRUE(base.IsDefault("sh", QString()));
  EXPECT_FALSE(base.IsDefault("s", "Short"));
}

TEST(DefaultDataLoading, BrokenTablesStopWithTheirError) {
  struct Case {
    const char* json;
    const char* message;  // null: an assertion
  };
  // The first two rows lack a usable ID and must assert. The next three hold an object, a list and
  // a null as a value, and the last repeats a type ID; these raise an ordinary Exception with the
  // given text.
  for (const Case& c : {Case{R"([{"ID": "ComBase"}, {"color": "0xFF000000"}])", nullptr},
                        Case{R"([{"ID": "", "color": 1}])", nullptr},
                        Case{R"([{"ID": "ComBase", "font": {"size": 3}}])", "json type not support yet."},
                        Case{R"([{"ID": "ComBase", "list": [1, 2]}])", "json type not support yet."},
                        Case{R"([{"ID": "ComBase", "none": null}])", "json type not support yet."},
                        Case{R"([{"ID": "ComBase"}, {"ID": "Button"}, {"ID": "Button"}])", "存在两个相同的Key"}}) {
    TFeskComDefaultDataMaps maps;
    try {
      maps.LoadFromJson(QByteArray(c.json));
      ADD_FAILURE() << c.json;
    } catch (const EAssertionFailed&) {
      // Assertions are caught ahead of the general handler, so the two kinds of failure can be
      // told apart.
      EXPECT_EQ(c.message, nullptr) << c.json;
    } catch (const Exception& e) {
      ASSERT_NE(c.message, nullptr) << c.json;
      EXPECT_EQ(e.Message(), QString::fromUtf8(c.message)) << c.json;
    }
  }
  TFeskComDefaultDataMaps maps;
  // Text that breaks off before its brackets close is a conversion error, unlike the complete but
  // unacceptable tables above.
  EXPECT_THROW(maps.LoadFromJson("[{\"ID\": \"ComBase\""), EConvertError);
}

// A "control" element with a reader of the given type bound to it.
struct BoundReader {
  explicit BoundReader(const char* type, const char* xml = "<control/>") : reader(type) {
    doc.load_string(xml);
    reader.SetComXmlNode(doc.first_child());
  }
  QString Xml() const {
    std::ostringstream out;
    // Raw format prints no indentation or line breaks, so tests can compare the whole element as
    // one string.
    doc.first_child().print(out, "", pugi::format_raw);
    return QString::fromStdString(out.str());
  }
  // Declared before the reader, which is bound to a node of this document; members are destroyed
  // in reverse order, so the document outlives the reader.
  pugi::xml_document doc;
  TFeskComXmlReader reader;
};

TEST_F(ShippedDefaults, ReaderWritesOnlyWhatDiffersFromTheDefault) {
  {
    BoundReader b("Button");
    b.reader.WriteXmlInteger("color", 4294967295);
    b.reader.WriteXmlBoolean("textWordWrap", true);
    b.reader.WriteXmlFloat("ShadowBlur", 0.5f);
    b.reader.WriteXmlString("textAlign", "HaCenter");
    EXPECT_EQ(b.Xml(), "<control/>");
    b.reader.WriteXmlInteger("color", 16777215);
    b.reader.WriteXmlBoolean("textWordWrap", false);
    b.reader.WriteXmlFloat("opacity", 0.25f);
    b.reader.WriteXmlString("caption", "Go");
    EXPECT_EQ(b.Xml(),
              "<control><color>16777215</color><textWordWrap>False</textWordWrap><opacity>0.25</opacity>"
              "<caption>Go</caption></control>");
    // Writing the default later keeps an element that already exists.
    b.reader.WriteXmlInteger("color", 4294967295);
    EXPECT_EQ(b.reader.ReadXmlInteger("color"), 16777215);
  }
  {
    // Under a comma locale 0.75 must still be written with a point, and 0.5 must still match the
    // default text "0.5" and be skipped.
    test::CommaDecimalLocale comma;
    BoundReader b("Button");
    b.reader.WriteXmlFloat("opacity", 0.75f);
    b.reader.WriteXmlFloat("ShadowBlur", 0.5f);
    EXPECT_EQ(b.Xml(), "<control><opacity>0.75</opacity></control>");
  }
}

TEST_F(ShippedDefaults, ReaderFallsBackToTheDefaultAndParsesLeniently) {
  BoundReader b("TextInput",
                "<control><selectedIndex></selectedIndex><opacity>0,5</opacity><locked>TRUE</locked>"
                "<canMove>0</canMove><rotation>abc</rotation><radius>x</radius><color>-1</color></control>");
  EXPECT_EQ(b.reader.ReadXmlInteger("selectedIndex"), 0);
  // A comma is accepted as decimal separator on reading, so "0,5" gives 0.5.
  EXPECT_FLOAT_EQ(b.reader.ReadXmlFloat("opacity"), 0.5f);
  EXPECT_TRUE(b.reader.ReadXmlBoolean("locked"));
  EXPECT_FALSE(b.reader.ReadXmlBoolean("canMove"));
  // Text that is no number reads as 0 and raises nothing, for integers and floats alike.
  EXPECT_EQ(b.reader.ReadXmlInteger("rotation"), 0);
  EXPECT_FLOAT_EQ(b.reader.ReadXmlFloat("radius"), 0.0f);
  EXPECT_EQ(b.reader.ReadXmlInteger("color"), -1);
  // Missing elements: the type's defaults.
  EXPECT_EQ(b.reader.ReadXmlInteger("textSize"), 14);
  EXPECT_EQ(b.reader.ReadXmlString("inputModel"), "emText");
  EXPECT_TRUE(b.reader.ReadXmlBoolean("canInput"));
  EXPECT_FLOAT_EQ(b.reader.ReadXmlFloat("ShadowBlur"), 0.5f);
  EXPECT_EQ(b.reader.ReadXmlString("noSuchProperty"), QString());

  BoundReader text("Label", "<control/>");
  EXPECT_EQ(text.reader.ReadXmlInteger("selectedIndex"), 0);
  BoundReader unknown("Master", "<control/>");
  EXPECT_EQ(unknown.reader.ReadXmlString("status"), "MsEnabled");

  // Has a type but no node: SetComXmlNode must come before reads and writes, and both assert
  // without it.
  TFeskComXmlReader unbound("Button");
  EXPECT_THROW(unbound.ReadXmlString("color"), EAssertionFailed);
  EXPECT_THROW(unbound.WriteXmlString("color", "1"), EAssertionFailed);
}

}  // namespace
}  // namespace tavlo
