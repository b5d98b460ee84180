/*
 * Pins down the exact text the serialisers write and how they read it back, in JSON (format 1) and
 * XML (format 0). Small sample classes describe their members through a type builder, and the
 * serialisers work from those descriptions. The tests write a sample and compare the text, or read
 * a text into a freshly built object and look at which members changed. Bad input, unsupported
 * types and misplaced attributes have to raise particular exception types. Most expected strings
 * depend on the default values and registration order in the sample classes, so a change there
 * shows up in several tests.
 */
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include "foundation/json_serializer.h"
#include "foundation/object_list.h"
#include "foundation/serial_attributes.h"
#include "foundation/serial_formats.h"
#include "foundation/type_builder.h"
#include "foundation/xml_serializer.h"

namespace tavlo {

TAVLO_ENUM(TTint, tkRed, tkGreen, tkBlue)

// The shape of a set type the serialiser accepts.
class TTintSet {
 public:
  // Each value owns the bit at its ordinal, so an enumeration used with this set must keep its
  // ordinals from 0 to 63.
  bool Contains(TTint v) const { return (bits_ >> static_cast<int>(v)) & 1u; }
  quint64 Bits() const { return bits_; }
  static TTintSet FromBits(quint64 bits) {
    TTintSet s;
    s.bits_ = bits;
    return s;
  }
  TTintSet& Include(TTint v) {
    bits_ |= quint64(1) << static_cast<int>(v);
    return *this;
  }
  // Equality compares the bit mask, so the order in which values were included makes no
  // difference.
  bool operator==(const TTintSet&) const = default;

 private:
  quint64 bits_ = 0;
};

namespace {

class TPair : public TObject {
 public:
  QString Key;
  QString Value;
  static const TTypeInfo* StaticType() {
    // Built on the first call and then shared: later calls return the same pointer, which lets
    // type descriptions be compared by address. The other sample types follow the same pattern.
    static const TTypeInfo* const t = TTypeBuilder<TPair>("TPair", "SerializerTest")
                                          .Field("Key", &TPair::Key)
                                          .Field("Value", &TPair::Value)
                                          .Build();
    return t;
  }
};

class TPairList : public TObjectList<TPair> {
 public:
  static const TTypeInfo* StaticType() {
    // Marked as a collection with no fields of its own, so its items are what gets written: a JSON
    // array, or item elements in XML.
    static const TTypeInfo* const t = TTypeBuilder<TPairList>("TPairList", "SerializerTest").Collection().Build();
    return t;
  }
};

// Has no members at all, which the serialiser refuses to write; THoldsEmpty wraps it to reach that
// failure through a nested member.
class TEmptyThing : public TObject {
 public:
  static const TTypeInfo* StaticType() {
    static const TTypeInfo* const t = TTypeBuilder<TEmptyThing>("TEmptyThing", "SerializerTest").Build();
    return t;
  }
};

// The defaults are picked to hit edge cases of the text forms: an unsigned number, rounded
// fractions, characters that need escaping, a null object and empty lists.
class TSample : public TObject {
 public:
  bool Flag = true;
  int Count = -5;
  // Above the signed 32-bit maximum, so it must be written unsigned, as 4282501078; a signed
  // conversion would give a negative number.
  quint32 Color = 0xFF41C7D6;
  // Written with 15 significant digits as 0.333333333333333, so reading it back gives that decimal
  // value and not exactly one third.
  double Third = 1.0 / 3;
  double Tenth = 0.1;
  // Widened to double before it is written, which exposes the float's rounding error:
  // 0.100000001490116 where the double Tenth gives 0.1.
  float Single = 0.1f;
  QString Text = QStringLiteral("a\tb\"c\u00E9/");
  TTint Tint = TTint::tkGreen;
  QSize Size{800, 600};
  TTintSet Tints = TTintSet().Include(TTint::tkRed).Include(TTint::tkBlue);
  QString Secret = QStringLiteral("hidden");
  QString Address = QStringLiteral("host");
  // Null by default, and a null object is left out of the JSON altogether, unlike the empty lists
  // below, which are written as [].
  std::unique_ptr<TPair> Nested;
  std::unique_ptr<TPairList> Pairs = std::make_unique<TPairList>();
  std::vector<int> Numbers;

  TPair& Fixed() { return fixed_; }
  int Hidden() const { return hidden_; }

  static const TTypeInfo* StaticType() {
    // The order of registration is the order of the expected JSON, so moving a line here breaks
    // the exact text comparison. The private fixed_ field is registered too but does not appear
    // under that name; its content is written through the Fixed property.
    static const TTypeInfo* const t =
        TTypeBuilder<TSample>("TSample", "SerializerTest")
            .Field("Flag", &TSample::Flag)
            .Field("Count", &TSample::Count)
            .Field("Color", &TSample::Color)
            .Field("Third", &TSample::Third)
            .Field("Tenth", &TSample::Tenth)
            .Field("Single", &TSample::Single)
            .Field("Text", &TSample::Text)
            .Field("Tint", &TSample::Tint)
            .Field("Size", &TSample::Size)
            .Field("Tints", &TSample::Tints)
            .Field("Secret", &TSample::Secret, {ovIgnore()})
            .Field("Address", &TSample::Address, {ovElement("proxy")})
            .Field("Nested", &TSample::Nested)
            .Field("Pairs", &TSample::Pairs)
            .Field("Numbers", &TSample::Numbers)
            // A read-only property of a class type is written; one of a plain type is not.
            .Property<TPair*>("Fixed", [](TSample& s) { return &s.Fixed(); })
            .Property<int>("Hidden", [](TSample& s) { return s.Hidden(); })
            .Visibility(TMemberVisibility::mvPrivate)
            .Field("fixed_", &TSample::fixed_)
            .Build();
    return t;
  }

 private:
  TPair fixed_;
  int hidden_ = 7;
};

// Carries a root attribute on a member, where it does not belong, so that building a serializer
// for this type fails.
class TBadMember : public TObject {
 public:
  int X = 0;
  static const TTypeInfo* StaticType() {
    static const TTypeInfo* const t =
        TTypeBuilder<TBadMember>("TBadMember", "SerializerTest").Field("X", &TBadMember::X, {ovRoot("x")}).Build();
    return t;
  }
};

class THoldsEmpty : public TObject {
 public:
  std::unique_ptr<TEmptyThing> Thing = std::make_unique<TEmptyThing>();
  static const TTypeInfo* StaticType() {
    static const TTypeInfo* const t =
        TTypeBuilder<THoldsEmpty>("THoldsEmpty", "SerializerTest").Field("Thing", &THoldsEmpty::Thing).Build();
    return t;
  }
};

// Starts with three pairs in the list, which shows whether reading replaces the items or adds to
// them. It registers no fields itself and takes those of TSample through Parent.
class TPrefilled : public TSample {
 public:
  TPrefilled() {
    for (int i = 0; i < 3; ++i) Pairs->Add(new TPair);
  }
  static const TTypeInfo* StaticType() {
    static const TTypeInfo* const t =
        TTypeBuilder<TPrefilled>("TPrefilled", "SerializerTest").Parent<TSample>().Build();
    return t;
  }
};

struct TMargins {
  int Left = 0;
  int Top = 0;
  static const TTypeInfo* StaticType() {
    static const TTypeInfo* const t = TTypeBuilder<TMargins>("TMargins", "SerializerTest")
                                          .Field("Left", &TMargins::Left)
                                          .Field("Top", &TMargins::Top)
                                          .Build();
    return t;
  }
};

class THasRecord : public TObject {
 public:
  // These values differ from the zeros in TMargins on purpose: a kept record shows 1 and 2, while
  // a rebuilt one shows 0 for a field the text omits.
  TMargins M{1, 2};
  static const TTypeInfo* StaticType() {
    static const TTypeInfo* const t =
        TTypeBuilder<THasRecord>("THasRecord", "SerializerTest").Field("M", &THasRecord::M).Build();
    return t;
  }
};

QByteArray ToJson(TSample& s) { return *SerializeObject(s, 1); }
std::unique_ptr<TSample> FromJson(const QByteArray& text) { return DeserializeObject<TSample>(text, 1); }

TEST(JsonSerializer, WritesMembersInOrderWithTheFixedTextForms) {
  TSample s;
  s.Fixed().Key = QStringLiteral("k");
  // Nested is null and thus absent, Secret is ignored, Address appears as proxy, and the plain
  // read-only Hidden is skipped. The J delimiter on one raw string is needed because the text
  // itself contains a parenthesis followed by a quote.
  EXPECT_EQ(ToJson(s).toStdString(),
            R"({"Flag":"True","Count":-5,"Color":4282501078,"Third":0.333333333333333,"Tenth":0.1,)"
            R"J("Single":0.100000001490116,"Text":"a\tb\"c\u00E9\/","Tint":"tkGreen","Size":"(800,600)",)J"
            R"("Tints":"[tkRed,tkBlue]","proxy":"host","Pairs":[],"Numbers":[],"Fixed":{"Key":"k","Value":""}})");

  // Absent nested object versus a list of two objects and scalar array items.
  s.Nested = std::make_unique<TPair>();
  s.Nested->Key = QStringLiteral("n");
  for (const char* key : {"a", "b"}) {
    auto* p = new TPair;
    p->Key = QString::fromLatin1(key);
    p->Value = QStringLiteral("v");
    s.Pairs->Add(p);
  }
  s.Numbers = {1, 2};
  const std::string text = ToJson(s).toStdString();
  EXPECT_NE(text.find(R"("Nested":{"Key":"n","Value":""})"), std::string::npos) << text;
  EXPECT_NE(text.find(R"("Pairs":[{"Key":"a","Value":"v"},{"Key":"b","Value":"v"}],"Numbers":[1,2])"),
            std::string::npos)
      << text;
}

TEST(JsonSerializer, ReadsIntoDefaultsAndHonoursAttributesAndCase) {
  // Member keys must match in case, so Proxy and count are passed over like unknown keys. Set
  // member names are looser: blanks around the bracket and name are skipped, and TKBLUE matches
  // tkBlue.
  auto s = FromJson(R"J({"Flag":"False","Secret":"x","Proxy":"wrong case","count":3,"Unknown":1,
                        "Tints":" [ TKBLUE ]","Single":0.5,"Size":"(3,4)","Text":"\u00e9\/"})J");
  ASSERT_NE(s, nullptr);
  EXPECT_FALSE(s->Flag);
  EXPECT_EQ(s->Secret, QStringLiteral("hidden"));  // ignored member is not read
  EXPECT_EQ(s->Address, QStringLiteral("host"));   // key differs only in case
  EXPECT_EQ(s->Count, -5);
  EXPECT_EQ(s->Tint, TTint::tkGreen);  // absent: constructor default
  EXPECT_EQ(s->Tints, TTintSet().Include(TTint::tkBlue));
  // 0.5 has an exact binary form, so a direct comparison of floats holds.
  EXPECT_EQ(s->Single, 0.5f);
  EXPECT_EQ(s->Size, QSize(3, 4));
  EXPECT_EQ(s->Text, QStringLiteral("\u00E9/"));
  EXPECT_EQ(s->Nested, nullptr);

  // A flag may be a JSON boolean or the word in any of the letter cases tried here.
  EXPECT_TRUE(FromJson(R"({"Flag":true})")->Flag);
  EXPECT_TRUE(FromJson(R"({"Flag":"TRUE"})")->Flag);
  EXPECT_TRUE(FromJson(R"({"Flag":"true"})")->Flag);
  EXPECT_EQ(FromJson(R"({"Tint":"tkblue"})")->Tint, TTint::tkBlue);
  // A name the enumeration lacks keeps the member's value instead of failing the read.
  EXPECT_EQ(FromJson(R"({"Tint":"True","Count":2})")->Tint, TTint::tkGreen);
  EXPECT_EQ(FromJson(R"({"Tint":"True","Count":2})")->Count, 2);
  // The largest 32-bit unsigned value must come through without being clipped to the signed range.
  EXPECT_EQ(FromJson(R"({"Color":4294967295})")->Color, 0xFFFFFFFFu);
  // A quoted number is accepted for an integer member; a quoted word is not, as the table of bad
  // input shows.
  EXPECT_EQ(FromJson(R"({"Count":"12"})")->Count, 12);
}

TEST(JsonSerializer, ListsAreReplacedAndNestedObjectsMadeOnlyForData) {
  const QByteArray text =
      R"({"Pairs":[{"Key":"x","Value":"1"},{"Key":"y","Value":"2"}],"Nested":{"Key":"n"},"Fixed":{"Value":"f"}})";
  auto s = FromJson(text);
  ASSERT_EQ(s->Pairs->Count(), 2);
  EXPECT_EQ(s->Pairs->Items(1)->Key, QStringLiteral("y"));
  ASSERT_NE(s->Nested, nullptr);
  EXPECT_EQ(s->Nested->Key, QStringLiteral("n"));
  // Fixed has no setter, so the text has to be read into the object that the getter returns.
  EXPECT_EQ(s->Fixed().Value, QStringLiteral("f"));

  // Reading into an object whose list already holds three items leaves the two read ones.
  auto prefilled = DeserializeObject<TPrefilled>(text, 1);
  // Three items before and two in the text leave two; appending would have given five.
  ASSERT_EQ(prefilled->Pairs->Count(), 2);
  EXPECT_EQ(prefilled->Pairs->Items(0)->Key, QStringLiteral("x"));

  // A nested object without any known key stays nil.
  EXPECT_EQ(FromJson(R"({"Nested":{"Other":1}})")->Nested, nullptr);
}

TEST(JsonSerializer, BadInputFailsTheWholeRead) {
  // A damaged text raises the serialiser's format error, never the assertion
  // type of a program fault; values that do not convert raise a conversion error.
  enum TRaised { Format, Conversion };
  const struct {
    const char* text;
    TRaised raised;
    const char* what;
  } cases[] = {
      {"not json", Format, "unparsable"},
      {"", Format, "empty"},
      {R"({"Count":1)", Format, "cut short"},
      {"[1,2]", Format, "array at the root"},
      {"7", Format, "number at the root"},
      {R"({"Pairs":{"Key":"x"}})", Format, "object where a list belongs"},
      {R"({"Nested":[1]})", Format, "array where an object belongs"},
      {R"({"Count":1.5})", Conversion, "float for an integer"},
      {R"({"Count":"ten"})", Conversion, "word for an integer"},
      {R"({"Third":"abc"})", Conversion, "word for a float"},
      {R"({"Tints":"[tkRed,tkPink]"})", Conversion, "unknown set member"},
  };
  // Wrong structure counts as a format error, whereas a well-formed value that does not fit its
  // member counts as a conversion error. The description is printed on failure to identify the
  // row.
  for (const auto& c : cases) {
    if (c.raised == Format)
      EXPECT_THROW(FromJson(c.text), EXmlSerializationError) << c.what;
    else
      EXPECT_THROW(FromJson(c.text), EConvertError) << c.what;
  }
  // The last text is a declaration with no root element, so it holds nothing to read and is
  // refused like the damaged ones.
  for (const char* xml : {"", "not xml", "<TSample><Flag>True</TSample>", "<?xml version=\"1.0\"?>"})
    EXPECT_THROW(DeserializeObject<TSample>(xml, 0), EXmlSerializationError) << xml;
  EXPECT_THROW(SerializeValue(TSample::StaticType(), TValue(), 2), Exception);
}

TEST(JsonSerializer, MapAndKindFailures) {
  try {
    // The member map is checked in the constructor, so the refusal comes before an object is
    // handed over. The message ends with unit, class and member name to locate the misplaced
    // attribute.
    TJsonSerializer s(TBadMember::StaticType());
    FAIL() << "a foreign attribute on a member must be refused";
  } catch (const EXmlSerializationError& e) {
    EXPECT_TRUE(e.Message().endsWith(QStringLiteral("SerializerTest.TBadMember.X")));
  }
  THoldsEmpty holder;
  try {
    SerializeObject(holder, 1);
    FAIL() << "a class without members cannot be written";
  } catch (const EXmlSerializationError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Type not Supported, yet...tkClass"));
  }
}

TEST(JsonSerializer, RecordsAreNestedAndRebuiltFromZero) {
  THasRecord h;
  EXPECT_EQ(*SerializeObject(h, 1), QByteArray(R"({"M":{"Left":1,"Top":2}})"));
  // Left becomes 0 and not the owner's 1, because the record is built anew from its own defaults
  // before the text is applied.
  auto read = DeserializeObject<THasRecord>(R"({"M":{"Top":5}})", 1);
  EXPECT_EQ(read->M.Left, 0);  // the record the text holds starts from zero
  EXPECT_EQ(read->M.Top, 5);
  EXPECT_EQ(DeserializeObject<THasRecord>("{}", 1)->M.Left, 1);  // absent: kept
  const TValue root = DeserializeValue(TMargins::StaticType(), R"({"Left":7})", 1);
  // This must be an assertion that stops the test: the cast below is valid only if the value
  // really holds a TMargins.
  ASSERT_EQ(root.TypeInfo(), TMargins::StaticType());
  EXPECT_EQ(static_cast<const TMargins*>(root.Data())->Left, 7);
}

TEST(JsonSerializer, SerialisingTwiceWithOneSerializerAppendsAgain) {
  TPair p;
  p.Key = QStringLiteral("k");
  TJsonSerializer serializer(TPair::StaticType());
  const TValue v = TValue::FromObject(TPair::StaticType(), &p);
  EXPECT_EQ(*serializer.Serialize(v), QByteArray(R"({"Key":"k","Value":""})"));
  // The serializer keeps its output between calls, so the second result contains the pair twice. A
  // caller that wants one clean text needs a new serializer for each object.
  EXPECT_EQ(*serializer.Serialize(v), QByteArray(R"({"Key":"k","Value":"","Key":"k","Value":""})"));
}

TEST(XmlSerializer, WritesRootAndItemElementsAndReadsBack) {
  TSample s;
  s.Nested = std::make_unique<TPair>();
  // Characters that are markup in XML, so the round trip proves they are escaped on writing and
  // restored on reading.
  s.Nested->Key = QStringLiteral("<&>");
  auto* p = new TPair;
  p->Key = QStringLiteral("a");
  s.Pairs->Add(p);
  s.Numbers = {4, 5};
  const QByteArray xml = *SerializeObject(s, 0);
  EXPECT_TRUE(xml.startsWith("<?xml version=\"1.0\"?>")) << xml.constData();

  pugi::xml_document doc;
  // Parsed with pugixml directly, so the element names are checked without relying on the
  // deserialiser under test.
  ASSERT_TRUE(doc.load_buffer(xml.constData(), static_cast<size_t>(xml.size())));
  pugi::xml_node root = doc.document_element();
  EXPECT_STREQ(root.name(), "TSample");
  EXPECT_STREQ(root.child("Flag").text().get(), "True");
  EXPECT_STREQ(root.child("Pairs").child("item").child("Key").text().get(), "a");
  EXPECT_STREQ(root.child("Numbers").last_child().name(), "item");
  EXPECT_STREQ(root.child("proxy").text().get(), "host");
  EXPECT_FALSE(root.child("Secret"));

  auto back = DeserializeObject<TSample>(xml, 0);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->Nested->Key, QStringLiteral("<&>"));
  ASSERT_EQ(back->Pairs->Count(), 1);
  EXPECT_EQ(back->Pairs->Items(0)->Key, QStringLiteral("a"));
  EXPECT_EQ(back->Numbers, (std::vector<int>{4, 5}));
  EXPECT_EQ(back->Color, 0xFF41C7D6u);
  // Compared with the 15-digit decimal and not with 1.0 / 3, since the digits beyond that are lost
  // in the text.
  EXPECT_EQ(back->Third, 0.333333333333333);
  // An integer text that is not a number reads as 0 in XML.
  EXPECT_EQ(DeserializeObject<TSample>("<TSample><Count>x</Count></TSample>", 0)->Count, 0);
  EXPECT_ANY_THROW(DeserializeObject<TSample>("<broken", 0));
}

}  // namespace
}  // namespace tavlo
