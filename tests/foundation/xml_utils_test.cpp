/*
 * Exercises the typed XML readers and writers on small documents parsed from text. Reads are
 * checked for how they tell absent, empty and unparsable values apart, and writes are compared
 * with the exact serialized text. Further cases cover copying and clearing nodes, and hold the
 * integer readers to the same results as the QString parsers in int_text.h.
 */
#include <gtest/gtest.h>

#include <limits>
#include <sstream>

#include "foundation/int_text.h"
#include "foundation/xml_utils.h"

using namespace tavlo;

namespace {

pugi::xml_document Parse(const char* text) {
  pugi::xml_document doc;
  EXPECT_TRUE(doc.load_string(text));
  return doc;
}

// Raw format adds no indentation or line breaks, so results can be compared as exact strings.
std::string Write(const pugi::xml_node& node) {
  std::ostringstream out;
  node.print(out, "", pugi::format_raw);
  return out.str();
}

}  // namespace

TEST(XmlUtils, AbsentVersusEmptyAttributesAndTypedReads) {
  pugi::xml_document doc = Parse(
      R"(<n empty="" s="text" t="TRUE" f="false" zero="0" num="2" bad="yes" fl="1.25" )"
      R"(comma="1,5" big="9000000000" i="-42" x="$1F"/>)");
  const pugi::xml_node n = doc.first_child();
  EXPECT_EQ(GetAttrStr(n, "absent", "def"), "def");
  // An attribute that is present but empty is a value for the string reader, so the default
  // applies only when it is absent. The integer reader below cannot parse the empty text and does
  // fall back.
  EXPECT_EQ(GetAttrStr(n, "empty", "def"), "");
  EXPECT_EQ(GetAttrStr(n, "S", "def"), "def");  // names are case-sensitive
  EXPECT_EQ(GetAttrInt(n, "empty", 5), 5);

  // The words are read whatever their case, and a number is true unless it is zero, so "1.25"
  // gives true. Other text gives the default, which is why "bad" is tried with both.
  const struct {
    const char* name;
    bool def;
    bool expected;
  } bools[] = {{"t", false, true},   {"f", true, false},    {"zero", true, false}, {"num", false, true},
               {"bad", true, true},  {"bad", false, false}, {"empty", true, true}, {"fl", false, true}};
  for (const auto& b : bools) EXPECT_EQ(GetAttrBool(n, b.name, b.def), b.expected) << b.name;

  EXPECT_FLOAT_EQ(GetAttrFloat(n, "fl", 0), 1.25f);
  // A comma is no decimal separator here, so the text is refused whole and not read as 1.
  EXPECT_FLOAT_EQ(GetAttrFloat(n, "comma", -1), -1.0f);
  EXPECT_EQ(GetAttrInt64(n, "big", 0), 9000000000LL);
  // 9000000000 is above the 32-bit maximum of 2147483647, so the default comes back instead of a
  // truncated number.
  EXPECT_EQ(GetAttrInt(n, "big", 3), 3);
  EXPECT_EQ(GetAttrInt(n, "i", 0), -42);
  // The dollar sign marks hexadecimal: 1 * 16 + 15 = 31.
  EXPECT_EQ(GetAttrInt(n, "x", 0), 31);
}

TEST(XmlUtils, ChildReadersAndWriters) {
  pugi::xml_document doc = Parse("<r><a>first</a><a>second</a><b><![CDATA[x]]>y<i>z</i></b><n>12</n></r>");
  pugi::xml_node r = doc.first_child();
  EXPECT_TRUE(HasChildNode(r, "a"));
  EXPECT_FALSE(HasChildNode(r, "A"));
  EXPECT_FALSE(GetChildNode(r, "missing"));
  EXPECT_EQ(GetChildStr(r, "a", "d"), "first");
  // The text is gathered through the whole subtree: x from the CDATA section, y from plain text
  // and z from the nested element.
  EXPECT_EQ(GetChildStr(r, "b", "d"), "xyz");
  EXPECT_EQ(GetChildStr(r, "missing", "d"), "d");
  EXPECT_EQ(GetChildInt(r, "n", 0), 12);
  EXPECT_EQ(GetChildInt(r, "missing", 4), 4);

  // With several children of one name, only the first is changed. Names not found yet are appended
  // at the end in the order of the calls.
  SetChildStr(r, "a", "changed");
  SetChildInt(r, "new", 7);
  SetChildBool(r, "flag", true);
  SetChildFloat(r, "ratio", 0.5);
  SetAttrStr(r, "id", "1");
  // Setting an existing attribute replaces its value, so the output below holds a single id, with
  // the ampersand and the quote escaped.
  SetAttrStr(r, "id", QStringLiteral("é&\""));
  SetAttrBool(r, "on", false);
  SetAttrFloat(r, "w", 2.0);
  SetAttrInt64(r, "big", -9000000000LL);
  EXPECT_EQ(Write(r),
            "<r id=\"\xC3\xA9&amp;&quot;\" on=\"False\" w=\"2\" big=\"-9000000000\"><a>changed</a>"
            "<a>second</a><b><![CDATA[x]]>y<i>z</i></b><n>12</n><new>7</new><flag>True</flag>"
            "<ratio>0.5</ratio></r>");
  EXPECT_EQ(GetAttrStr(r, "id"), QStringLiteral("é&\""));
  EXPECT_TRUE(GetChildBool(r, "flag", false));
  EXPECT_FLOAT_EQ(GetChildFloat(r, "ratio", 0), 0.5f);
  EXPECT_EQ(GetChildInt64(r, "n", 0), 12);
}

TEST(XmlUtils, ClearAndCopyNodes) {
  pugi::xml_document src = Parse("<s a=\"1\" b=\"2\"><c x=\"y\"><d/></c>text</s>");
  pugi::xml_document dst = Parse("<t old=\"1\"><gone/></t>");
  // The target comes first. It keeps its own name t but loses its old attribute and child before
  // taking over those of the source.
  CopyXMLNode(dst.first_child(), src.first_child());
  EXPECT_EQ(Write(dst.first_child()), "<t a=\"1\" b=\"2\"><c x=\"y\"><d/></c>text</t>");
  // The copy is independent of its source.
  SetAttrStr(src.first_child().first_child(), "x", "changed");
  EXPECT_EQ(GetAttrStr(dst.first_child().first_child(), "x"), "y");

  // Copying a node onto itself must keep its content, which clearing the target before reading the
  // source would destroy.
  CopyXMLNode(dst.first_child(), dst.first_child());
  EXPECT_EQ(GetAttrStr(dst.first_child(), "a"), "1");

  ClearXMLNode(dst.first_child());
  EXPECT_EQ(Write(dst.first_child()), "<t/>");
}

TEST(XmlUtils, IntegersReadAndWrittenAsTheTextParserDoesUnderAnyName) {
  // Stored integers are read straight from their UTF-8 text: every text gives
  // what the QString parser gives it.
  const char* texts[] = {"12",         " 12",         "+7",   "-0",   "0x1F",  "-$ff",        "$FFFFFFFF",
                         "2147483648", "-2147483648", "9223372036854775807", "-9223372036854775808",
                         "9223372036854775808", "12a", "",    "-",    "$",     "\xEF\xBC\x91\xEF\xBC\x92",
                         "1\xC2\xA0", "\t\n5",        "0x",   "1.5"};
  pugi::xml_document doc = Parse("<n/>");
  pugi::xml_node n = doc.first_child();
  for (const char* text : texts) {
    n.remove_attribute("v");
    n.append_attribute("v").set_value(text);
    const QString asText = QString::fromUtf8(text);
    // A text that the QString parser refuses must give the default, so 77 stands in on both sides
    // of the comparison.
    EXPECT_EQ(GetAttrInt64(n, "v", 77), TryStrToInt64(asText).value_or(77)) << text;
    EXPECT_EQ(GetAttrInt(n, "v", 77), TryStrToInt(asText).value_or(77)) << text;
  }

  // Names past the short buffer and names outside ASCII still name their attribute.
  const QString longName = QString(70, QLatin1Char('a')) + QStringLiteral("Z");
  const QString wideName = QStringLiteral("gr\u00F6\u00DFe");
  // Written as a subtraction because 2147483648 does not fit an int, so the minimum cannot be
  // spelled as one negated int literal.
  SetAttrInt(n, longName, -2147483647 - 1);
  SetAttrInt64(n, wideName, std::numeric_limits<qint64>::min());
  SetAttrInt(n, QStringLiteral("v"), 0);
  EXPECT_EQ(GetAttrStr(n, longName), QStringLiteral("-2147483648"));
  EXPECT_EQ(GetAttrInt(n, longName, 1), -2147483647 - 1);
  EXPECT_EQ(GetAttrInt64(n, wideName, 1), std::numeric_limits<qint64>::min());
  // Reading through pugixml itself shows that the name is stored as UTF-8, not merely that the
  // project's writer and reader agree with each other.
  EXPECT_EQ(std::string(n.attribute(wideName.toUtf8().constData()).value()), "-9223372036854775808");
  EXPECT_EQ(GetAttrStr(n, QStringLiteral("v")), QStringLiteral("0"));
  SetChildStr(n, longName, QStringLiteral("x"));
  EXPECT_EQ(GetChildStr(n, longName, QString()), QStringLiteral("x"));
  EXPECT_TRUE(HasChildNode(n, longName));
}
