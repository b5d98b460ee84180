/*
 * Tests the type descriptions and the helpers that list, fill and create objects through them,
 * along with the text forms of points, sizes, rectangles and numbers. The small classes each
 * publish one description from StaticType, and descriptions are compared by address. Collection
 * helpers read a description to decide whether a value can be enumerated or added to, then work on
 * the value itself. Adding follows a fixed order: create the adder, add the elements, finalize,
 * then read the result.
 */
#include <gtest/gtest.h>

#include "foundation/collection_access.h"
#include "foundation/json_writer.h"
#include "foundation/object_list.h"
#include "foundation/text_records.h"
#include "foundation/type_builder.h"
#include "support/test_environment.h"

namespace tavlo {
namespace {

class TItem : public TObject {
 public:
  int N = 0;
  static const TTypeInfo* StaticType() {
    // The function-local static builds the description once, so later calls return the same
    // pointer.
    static const TTypeInfo* const t = TTypeBuilder<TItem>("TItem", "ReflectionTest").Field("N", &TItem::N).Build();
    return t;
  }
};

class TItemList : public TObjectList<TItem> {
 public:
  static const TTypeInfo* StaticType() {
    // Collection() marks the class as a list; TItem is built without it and is not enumerable.
    static const TTypeInfo* const t = TTypeBuilder<TItemList>("TItemList", "ReflectionTest").Collection().Build();
    return t;
  }
};

// Add takes two parameters: neither addable nor a collection.
class TPairBag : public TObject {
 public:
  static const TTypeInfo* StaticType() {
    static const TTypeInfo* const t = [] {
      TTypeBuilder<TPairBag> b("TPairBag", "ReflectionTest");
      // Build returns a const description, so the cast is needed to attach the two-parameter Add
      // by hand.
      auto* info = const_cast<TTypeInfo*>(b.Build());
      TMethodInfo add;
      add.Name = QStringLiteral("Add");
      add.Parameters = {&IntegerTypeInfo, &IntegerTypeInfo};
      info->Methods.push_back(add);
      return static_cast<const TTypeInfo*>(info);
    }();
    return t;
  }
};

// Only a constructor with a parameter.
class TNeedsArg : public TObject {
 public:
  // With this constructor there is no implicit default one, so the builder has no way to make an
  // object on its own.
  explicit TNeedsArg(int v) : V(v) {}
  int V;
  static const TTypeInfo* StaticType() {
    static const TTypeInfo* const t = TTypeBuilder<TNeedsArg>("TNeedsArg", "ReflectionTest").Build();
    return t;
  }
};

TEST(Reflection, ListClassIsEnumerableAndAddable) {
  const TTypeInfo* list = TItemList::StaticType();
  EXPECT_TRUE(TEnumerableFactory::IsTypeSupported(list));
  EXPECT_TRUE(TElementAddFactory::TypeSupported(list));
  EXPECT_EQ(TElementAddFactory::GetAddType(list), TItem::StaticType());
  EXPECT_FALSE(TElementAddFactory::TypeSupported(TPairBag::StaticType()));
  EXPECT_FALSE(TEnumerableFactory::IsTypeSupported(TItem::StaticType()));
  // The refusal depends on the type alone; the object pointer is null here.
  EXPECT_THROW(TElementAddFactory::CreateElementAdd(TValue::FromObject(TPairBag::StaticType(), nullptr)),
               EElementAddException);

  TItemList items;
  auto adder = TElementAddFactory::CreateElementAdd(TValue::FromObject(list, &items));
  for (int i = 1; i <= 3; ++i) {
    auto* item = new TItem;
    item->N = i * 10;
    adder->Add(TValue::FromObject(TItem::StaticType(), item));
  }
  adder->AddFinalize();
  std::vector<int> seen;
  // The values hold the objects themselves, so the numbers come back in the order added: 10, 20,
  // 30.
  for (const TValue& v : TEnumerableFactory(TValue::FromObject(list, &items)).Elements())
    seen.push_back(static_cast<TItem*>(v.AsObject())->N);
  EXPECT_EQ(seen, (std::vector<int>{10, 20, 30}));

  ASSERT_NE(TSvRttiInfo::GetBasicMethod(QStringLiteral("clear"), list), nullptr);
  // One parameter is what separates this Add from the one in TPairBag, which is refused.
  EXPECT_EQ(TSvRttiInfo::GetBasicMethod(QStringLiteral("Add"), list)->Parameters.size(), 1u);
  EXPECT_EQ(TSvRttiInfo::GetBasicMethod(QStringLiteral("Missing"), list), nullptr);
}

TEST(Reflection, ArraysEnumerateInOrderAndGrowOnFinalize) {
  using Ints = std::vector<int>;
  const TTypeInfo* type = TypeInfoOf<Ints>();
  EXPECT_TRUE(TEnumerableFactory::IsTypeSupported(type));
  EXPECT_EQ(TArrayElementAdd::GetAddType(type), IntegerTypeInfo());

  std::vector<qint64> seen;
  for (const TValue& v : TEnumerableFactory(TTypeTraits<Ints>::ToValue({3, 1, 2})).Elements())
    seen.push_back(v.AsOrdinal());
  EXPECT_EQ(seen, (std::vector<qint64>{3, 1, 2}));
  EXPECT_TRUE(TEnumerableFactory(TTypeTraits<Ints>::ToValue({})).Elements().empty());

  // The adder starts from the elements already in the array, so 1, 2 and 3 go behind 7 and 8.
  TArrayElementAdd adder(TTypeTraits<Ints>::ToValue({7, 8}));
  for (int v : {1, 2, 3}) adder.Add(TValue::FromOrdinal(IntegerTypeInfo(), v));
  adder.AddFinalize();
  Ints grown;
  // The grown array is fetched from List() after AddFinalize and copied into an ordinary vector
  // for the comparison.
  TTypeTraits<Ints>::Assign(grown, adder.List());
  EXPECT_EQ(grown, (Ints{7, 8, 1, 2, 3}));

  EXPECT_THROW(TArrayElementAdd(TValue::FromOrdinal(IntegerTypeInfo(), 1)), EArrayElementAddException);
  // The braces matter: with parentheses the statement would be read as the declaration of a
  // function called TValue. An empty value raises a different exception from a value that is no
  // array.
  EXPECT_THROW(TArrayElementAdd{TValue()}, EElementAddException);
  EXPECT_THROW(TEnumerableFactory(TValue()).GetEnumerator(), EEnumerableFactoryException);
  EXPECT_THROW(TEnumerableFactory(TValue::FromOrdinal(IntegerTypeInfo(), 1)).GetEnumerator(),
               EEnumerableFactoryException);
}

TEST(Reflection, CreateTypeNeedsParameterlessConstructorOrRegisteredOne) {
  // Must come before the registration below, after which the same call succeeds. A type that
  // cannot be created gives null and no exception.
  EXPECT_EQ(TSvRttiInfo::CreateType(TNeedsArg::StaticType()), nullptr);
  EXPECT_EQ(TSvRttiInfo::CreateType(SizeTypeInfo()), nullptr);
  TSvRttiInfo::RegisterConstructor(TNeedsArg::StaticType(), [] { return new TNeedsArg(42); });
  // The caller owns the object that CreateType returns.
  std::unique_ptr<TObject> made(TSvRttiInfo::CreateType(TNeedsArg::StaticType()));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(static_cast<TNeedsArg*>(made.get())->V, 42);
  std::unique_ptr<TObject> item(TSvRttiInfo::CreateType(TItem::StaticType()));
  EXPECT_NE(dynamic_cast<TItem*>(item.get()), nullptr);
  // The lookup name joins the two builder arguments, unit first: ReflectionTest.TItem.
  EXPECT_EQ(TSvRttiInfo::FindType(QStringLiteral("ReflectionTest.TItem")), TItem::StaticType());
}

TEST(Reflection, TextRecordsReadAndWrite) {
  EXPECT_EQ(TextRecordToSize(QStringLiteral("(12,34)")), QSize(12, 34));
  EXPECT_EQ(TextRecordToSize(QStringLiteral(" ( 5 , 6 ) ")), QSize(5, 6));
  // A size takes whole numbers only, whereas the point below accepts a fraction.
  EXPECT_THROW(TextRecordToSize(QStringLiteral("(1.5,2)")), EConvertError);
  // Points drop the fraction toward zero: 12.7 gives 12 and -12.7 gives -12.
  EXPECT_EQ(TextRecordToPoint(QStringLiteral("(12.7,3)")), QPoint(12, 3));
  EXPECT_EQ(TextRecordToPoint(QStringLiteral("(-12.7,3)")), QPoint(-12, 3));
  QRect expected;
  // The four numbers are left, top, right and bottom. Halves round to the even neighbour, unlike
  // in points: 1.5 becomes 2 and 4.5 becomes 4.
  expected.setCoords(2, 2, 3, 4);
  EXPECT_EQ(TextRecordToRect(QStringLiteral("(1.5,2,3,4.5)")), expected);
  // Parts that are not numbers read as zero here, where the size above raises an exception.
  EXPECT_EQ(TextRecordToRectF(QStringLiteral("(a,b,c,d)")), QRectF());
  EXPECT_EQ(TextRecordToPointF(QStringLiteral("1,2")), QPointF(0, 0));  // no opening bracket
  EXPECT_EQ(TextRecordToPointF(QStringLiteral("(1.5,2)")), QPointF(1.5, 2));

  EXPECT_EQ(TextRecordSize(QSize(800, 600)), QStringLiteral("(800,600)"));
  EXPECT_EQ(TextRecordPoint(QPoint(12, -3)), QStringLiteral("(12,-3)"));
  // Coordinates pass through single precision, so 0.1 shows its nearest float value; 2.5 is exact
  // in binary and stays short.
  EXPECT_EQ(TextRecordPointF(QPointF(0.1, 2.5)), QStringLiteral("(0.100000001490116,2.5)"));
  QRectF r;
  // The right and bottom edges are written, 3.5 and 4, not the width 2.5 and height 2.
  r.setCoords(1, 2, 3.5, 4);
  EXPECT_EQ(TextRecordRectF(r), QStringLiteral("(1,2,3.5,4)"));
  EXPECT_TRUE(IsTextRecord(PointFTypeInfo()));
  EXPECT_FALSE(IsTextRecord(IntegerTypeInfo()));
}

TEST(Reflection, GeneralFloatTextIgnoresTheLocale) {
  // Active for the whole test, so formatting that followed the locale would write 1,5 instead of
  // 1.5.
  test::CommaDecimalLocale commaLocale;
  const std::pair<double, const char*> cases[] = {
      {0, "0"},
      {1.5, "1.5"},
      {100, "100"},
      {0.25, "0.25"},
      {-2.75, "-2.75"},
      {0.1, "0.1"},
      {1.0 / 3, "0.333333333333333"},
      {static_cast<double>(0.1f), "0.100000001490116"},
      {123456789012345.0, "123456789012345"},
      {1e15, "1E15"},
      {1e20, "1E20"},
      {0.00001, "0.00001"},
      {0.0000015, "1.5E-6"},
      {2.0 / 3 * 1000, "666.666666666667"},
  };
  // At most 15 significant digits are kept, so 1/3 ends after fifteen threes. Numbers from 1E15 up
  // and very small ones switch to an exponent: 0.00001 is still written out, while 0.0000015
  // becomes 1.5E-6.
  for (const auto& [value, text] : cases) EXPECT_EQ(FormatGeneralFloat(value), QString::fromLatin1(text)) << text;
}

}  // namespace
}  // namespace tavlo
