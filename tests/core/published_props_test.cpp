/*
 * Tests reading and writing of published properties by name, through Qt's meta objects and a
 * registry of enumeration types. Reading turns enumerations and sets into names and turns a range
 * or an icon enumeration into its main value; writing converts the other way and reports false
 * when a value does not fit. The small classes here supply one property for each kind of value,
 * and their constructor registers the enumerations, so an object has to exist before names can be
 * looked up. Most cases write a value and read it back to see what was really stored.
 */
#include <gtest/gtest.h>

#include <QObject>

#include "core/editor_records.h"
#include "core/published_props.h"
#include "core/range.h"
#include "foundation/errors.h"

namespace tavlo::pubtest {

// The order of the names matters to the numeric cases: tsBlack is ordinal 2, and sdLeft, sdTop,
// sdRight and sdBottom are the set bits 1, 2, 4 and 8. So 5 means left and right, while 16 lies
// outside the set.
TAVLO_ENUM(TTestShade, tsLight, tsDark, tsBlack)
TAVLO_ENUM(TTestSide, sdLeft, sdTop, sdRight, sdBottom)
// Never registered.
TAVLO_ENUM(TTestUnlisted, ulOne, ulTwo)

using TTestSides = TEnumSet<TTestSide>;

// An icon enumeration whose first enumeration or set property is Sides (Size
// comes first but is a number).
class TTestArrows : public TIconEnum {
  Q_OBJECT
  Q_PROPERTY(int Size READ GetSize WRITE SetSize)
  Q_PROPERTY(tavlo::pubtest::TTestSides Sides READ GetSides WRITE SetSides)
  Q_PROPERTY(tavlo::pubtest::TTestShade Shade READ GetShade WRITE SetShade)

 public:
  using TIconEnum::TIconEnum;
  int GetSize() const { return size_; }
  void SetSize(int v) { size_ = v; }
  TTestSides GetSides() const { return sides_; }
  void SetSides(TTestSides v) { sides_ = v; }
  TTestShade GetShade() const { return shade_; }
  void SetShade(TTestShade v) { shade_ = v; }

 private:
  int size_ = 3;
  TTestSides sides_;
  TTestShade shade_ = TTestShade::tsLight;
};

// The object most tests work on. Its start values are chosen so that a refused write can be
// recognised: the old value must still be there afterwards.
class TTestCom : public QObject {
  Q_OBJECT
  Q_CLASSINFO("ColorProperties", "Color")
  Q_PROPERTY(bool IsShow READ GetIsShow WRITE SetIsShow)
  Q_PROPERTY(tavlo::pubtest::TTestShade Shade READ GetShade WRITE SetShade)
  Q_PROPERTY(tavlo::pubtest::TTestSides Sides READ GetSides WRITE SetSides)
  Q_PROPERTY(tavlo::TRange* Alpha100 READ GetAlpha100 WRITE SetAlpha100)
  Q_PROPERTY(tavlo::pubtest::TTestArrows* Arrows READ GetArrows WRITE SetArrows)
  Q_PROPERTY(quint32 Color READ GetColor WRITE SetColor)
  Q_PROPERTY(int Count READ GetCount WRITE SetCount)
  Q_PROPERTY(QString Caption READ GetCaption WRITE SetCaption)
  Q_PROPERTY(QObject* Other READ GetOther WRITE SetOther)
  Q_PROPERTY(int Fixed READ GetFixed)

 public:
  TTestCom() {
    // Runs for each object built, so registering the same enumeration again has to be harmless.
    // TTestUnlisted is left out on purpose.
    RegisterPublishedEnums<TTestShade, TTestSide>();
    alpha_ = new TRange(this);
    // Leaves Value and Max at 100; a later write of 50 must change the first and keep the second.
    alpha_->CopyFromNewDatas(100, 0, 100, 10);
    arrows_ = new TTestArrows(this);
    arrows_->SetSides({TTestSide::sdTop, TTestSide::sdRight});
  }

  bool GetIsShow() const { return isShow_; }
  void SetIsShow(bool v) { isShow_ = v; }
  TTestShade GetShade() const { return shade_; }
  void SetShade(TTestShade v) { shade_ = v; }
  TTestSides GetSides() const { return sides_; }
  void SetSides(TTestSides v) { sides_ = v; }
  TRange* GetAlpha100() const { return alpha_; }
  // Like a component's opacity range: the setter copies the range and derives the opacity.
  void SetAlpha100(TRange* v) {
    // Counts the calls, so a test can tell that the setter really ran and the range was not just
    // changed behind its back. When v is the component's own range there is nothing to copy, but
    // the opacity must still be derived: 50 gives 0.5.
    ++alphaSets;
    if (v != alpha_) alpha_->CopyFrom(v);
    opacity = alpha_->Value / 100;
  }
  TTestArrows* GetArrows() const { return arrows_; }
  void SetArrows(TTestArrows* v) {
    // As above, the count shows whether the setter was called, also when it receives the object it
    // already holds.
    ++arrowSets;
    if (v != arrows_) arrows_->SetSides(v->GetSides());
  }
  quint32 GetColor() const { return color_; }
  void SetColor(quint32 v) { color_ = v; }
  int GetCount() const { return count_; }
  void SetCount(int v) { count_ = v; }
  QString GetCaption() const { return caption_; }
  void SetCaption(const QString& v) { caption_ = v; }
  QObject* GetOther() const { return other_; }
  void SetOther(QObject* v) { other_ = v; }
  int GetFixed() const { return 4; }
  // Public but not published.
  bool SizeLocked = true;

  int alphaSets = 0;
  int arrowSets = 0;
  float opacity = 1;
  // Public so that tests can put in a null pointer or an object of a kind that is not supported.
  TTestArrows* arrows_ = nullptr;
  QObject* other_ = nullptr;

 private:
  bool isShow_ = true;
  TTestShade shade_ = TTestShade::tsDark;
  // Listed as bottom, left, yet the name list reads "sdLeft,sdBottom": names come out in the order
  // of the enumeration.
  TTestSides sides_{TTestSide::sdBottom, TTestSide::sdLeft};
  TRange* alpha_ = nullptr;
  quint32 color_ = 0xFFFF0000u;
  int count_ = 7;
  QString caption_ = QStringLiteral("abc");
};

// Inherits the colour mark of Color and adds its own; "count" differs from the
// base's "Count" only in letter case.
class TTestSubCom : public TTestCom {
  Q_OBJECT
  Q_CLASSINFO("ColorProperties", "BorderColor, ShadowColor")
  Q_PROPERTY(quint32 BorderColor READ GetBorderColor WRITE SetBorderColor)
  Q_PROPERTY(int count READ GetLowerCount)

 public:
  // Differs from the base's 7, so a test can tell which of the two properties a lookup reached.
  int GetLowerCount() const { return 99; }
  quint32 GetBorderColor() const { return borderColor_; }
  void SetBorderColor(quint32 v) { borderColor_ = v; }

 private:
  quint32 borderColor_ = 0x00FFFFFFu;
};

// Mixes property types to see which ones are reported as unknown: the two built on TTestUnlisted
// are, while the registered TTestShade and the plain double are not.
class TTestUnregistered : public QObject {
  Q_OBJECT
  Q_PROPERTY(tavlo::pubtest::TTestUnlisted Kind READ GetKind)
  Q_PROPERTY(tavlo::TEnumSet<tavlo::pubtest::TTestUnlisted> Kinds READ GetKinds)
  Q_PROPERTY(tavlo::pubtest::TTestShade Shade READ GetShade)
  Q_PROPERTY(double Size READ GetSize)

 public:
  TTestUnlisted GetKind() const { return TTestUnlisted::ulTwo; }
  TEnumSet<TTestUnlisted> GetKinds() const { return {}; }
  TTestShade GetShade() const { return TTestShade::tsDark; }
  double GetSize() const { return 1; }
};

namespace {

// Passed to each read; it shows up in the message of the exception raised for an unsupported
// object.
const QString kTypeId = QStringLiteral("TTest");

// Same type and value, so that "True" is not mistaken for true.
void ExpectSameVariant(const QVariant& actual, const QVariant& expected, const QString& what) {
  EXPECT_EQ(actual.metaType(), expected.metaType()) << what.toStdString();
  EXPECT_EQ(actual, expected) << what.toStdString() << ": " << actual.toString().toStdString();
}

TEST(PublishedProps, ReadByName) {
  TTestSubCom com;
  struct Case {
    const char* name;
    QVariant expected;
  };
  // An exact spelling wins, so "Count" gives the base's 7 and "count" the derived 99. "COUNT"
  // matches neither exactly and falls to the derived class. A plain member, Qt's own objectName
  // and unknown or empty names all give an invalid variant. The colours are unsigned: 0xFFFF0000
  // is 4294901760.
  const Case cases[] = {
      {"IsShow", QStringLiteral("True")},
      {"isshow", QStringLiteral("True")},
      {"Shade", QStringLiteral("tsDark")},
      {"Sides", QStringLiteral("sdLeft,sdBottom")},
      {"Alpha100", 100.0},
      {"Arrows", QStringLiteral("sdTop,sdRight")},
      {"Color", QVariant::fromValue(quint32{4294901760u})},
      {"BorderColor", QVariant::fromValue(quint32{16777215u})},
      {"Count", 7},
      {"count", 99},
      {"COUNT", 99},
      {"Caption", QStringLiteral("abc")},
      {"Fixed", 4},
      {"Other", QVariant()},
      {"SizeLocked", QVariant()},
      {"objectName", QVariant()},
      {"Nope", QVariant()},
      {"", QVariant()},
  };
  for (const Case& c : cases) {
    ExpectSameVariant(ReadPublishedProperty(com, QString::fromLatin1(c.name), kTypeId), c.expected,
                      QString::fromLatin1(c.name));
  }
}

TEST(PublishedProps, ReadEdgeValues) {
  TTestCom com;
  com.SetIsShow(false);
  com.SetSides({});
  com.arrows_->SetSides({});
  ExpectSameVariant(ReadPublishedProperty(com, QStringLiteral("IsShow"), kTypeId),
                    QStringLiteral("False"), QStringLiteral("IsShow"));
  // An empty set reads as an empty string, which is still a valid variant and so differs from a
  // property that does not exist.
  ExpectSameVariant(ReadPublishedProperty(com, QStringLiteral("Sides"), kTypeId), QString(),
                    QStringLiteral("Sides"));
  ExpectSameVariant(ReadPublishedProperty(com, QStringLiteral("Arrows"), kTypeId), QString(),
                    QStringLiteral("Arrows"));

  // A null object, unlike an empty set, reads as an invalid variant.
  com.arrows_ = nullptr;
  EXPECT_FALSE(ReadPublishedProperty(com, QStringLiteral("Arrows"), kTypeId).isValid());
  // Without an object there is nothing to write into.
  EXPECT_FALSE(WritePublishedProperty(com, QStringLiteral("Arrows"), QStringLiteral("sdTop")));
  EXPECT_EQ(com.arrowSets, 0);
}

TEST(PublishedProps, ObjectOfUnknownKindRaises) {
  TTestCom com;
  QObject other;
  com.other_ = &other;
  try {
    ReadPublishedProperty(com, QStringLiteral("Other"), kTypeId);
    FAIL() << "no exception";
  } catch (const Exception& e) {
    // The text after PropName is QObject, not the property's name Other.
    EXPECT_EQ(e.Message(), QStringLiteral("please check TypeID: TTest, PropName: QObject"));
  }
  // Reading raises for such an object, but writing only returns false and leaves the pointer
  // alone.
  EXPECT_FALSE(WritePublishedProperty(com, QStringLiteral("Other"), 1));
  EXPECT_EQ(com.other_, &other);
}

TEST(PublishedProps, WriteByName) {
  struct Case {
    const char* name;
    QVariant value;
    bool written;
    QVariant readBack;  // ReadPublishedProperty afterwards
  };
  // The same 32 bits appear below as 4294901760, as -65536 and as 0x1FFFF0000, whose bit above the
  // 32nd is dropped.
  const QVariant red = QVariant::fromValue(quint32{0xFFFF0000u});
  // Refused rows read back the start value, which shows that nothing was stored. Enumerations take
  // a name in any case, or a whole number in range: 2.0 is accepted, 1.5, 3 and -1 are not. Sets
  // take names with or without brackets, or bits, and one unknown name refuses the whole list.
  // Integers round halves to the even neighbour, so 2.5 becomes 2 and 3.5 becomes 4.
  const Case cases[] = {
      {"IsShow", QStringLiteral("False"), true, QStringLiteral("False")},
      {"IsShow", QStringLiteral(" false "), true, QStringLiteral("False")},
      {"IsShow", false, true, QStringLiteral("False")},
      {"IsShow", 0, true, QStringLiteral("False")},
      {"IsShow", QStringLiteral("maybe"), false, QStringLiteral("True")},
      {"IsShow", 2, false, QStringLiteral("True")},
      {"Shade", QStringLiteral("tsBlack"), true, QStringLiteral("tsBlack")},
      {"shade", QStringLiteral("TSLIGHT"), true, QStringLiteral("tsLight")},
      {"Shade", 2, true, QStringLiteral("tsBlack")},
      {"Shade", 2.0, true, QStringLiteral("tsBlack")},
      {"Shade", QVariant::fromValue(TTestShade::tsLight), true, QStringLiteral("tsLight")},
      {"Shade", 3, false, QStringLiteral("tsDark")},
      {"Shade", -1, false, QStringLiteral("tsDark")},
      {"Shade", 1.5, false, QStringLiteral("tsDark")},
      {"Shade", QStringLiteral("tsNone"), false, QStringLiteral("tsDark")},
      {"Sides", QStringLiteral("[sdTop,sdLeft]"), true, QStringLiteral("sdLeft,sdTop")},
      {"Sides", QStringLiteral("sdRight, sdBottom"), true, QStringLiteral("sdRight,sdBottom")},
      {"Sides", QStringLiteral("[]"), true, QString()},
      {"Sides", QString(), true, QString()},
      {"Sides", 5, true, QStringLiteral("sdLeft,sdRight")},
      {"Sides", 16, false, QStringLiteral("sdLeft,sdBottom")},
      {"Sides", QStringLiteral("sdLeft,sdUp"), false, QStringLiteral("sdLeft,sdBottom")},
      {"Alpha100", 50, true, 50.0},
      {"Alpha100", QStringLiteral("30"), true, 30.0},
      {"Arrows", QStringLiteral("sdBottom"), true, QStringLiteral("sdBottom")},
      {"Arrows", QStringLiteral("[sdLeft,sdTop]"), true, QStringLiteral("sdLeft,sdTop")},
      {"Arrows", QStringLiteral("tsBlack"), false, QStringLiteral("sdTop,sdRight")},
      {"Color", qint64{4294901760}, true, red},
      {"Color", 4294901760.0, true, red},
      {"Color", QStringLiteral("4294901760"), true, red},
      {"Color", -65536, true, red},
      {"Color", QStringLiteral("-65536"), true, red},
      {"Color", qint64{0x1FFFF0000}, true, red},
      {"Color", QStringLiteral("red"), false, QVariant::fromValue(quint32{0xFF000000u})},
      {"Count", 12, true, 12},
      {"Count", QStringLiteral("12"), true, 12},
      {"Count", 2.5, true, 2},
      {"Count", 3.5, true, 4},
      {"Count", QStringLiteral("abc"), false, 7},
      {"Count", QVariant(), false, 7},
      {"Caption", 5, true, QStringLiteral("5")},
      {"Fixed", 5, false, 4},
      {"Nope", 1, false, QVariant()},
      {"SizeLocked", false, false, QVariant()},
      {"objectName", QStringLiteral("x"), false, QVariant()},
  };
  for (const Case& c : cases) {
    // A new object for each row, so no row depends on what an earlier one wrote.
    TTestCom com;
    // The start colour is already red, so it is changed to black first; otherwise a write of red
    // that did nothing would pass.
    com.SetColor(0xFF000000u);
    const QString name = QString::fromLatin1(c.name);
    const QString what = name + QLatin1Char('=') + c.value.toString();
    EXPECT_EQ(WritePublishedProperty(com, name, c.value), c.written) << what.toStdString();
    ExpectSameVariant(ReadPublishedProperty(com, name, kTypeId), c.readBack, what);
    // The rows that name SizeLocked and objectName must have changed nothing, even though such
    // members exist.
    EXPECT_TRUE(com.SizeLocked);
    EXPECT_TRUE(com.objectName().isEmpty());
  }
}

TEST(PublishedProps, ObjectValuesAreWrittenBackThroughTheSetter) {
  TTestCom com;
  TRange* range = com.GetAlpha100();
  // The write changes the existing range and then passes it to the setter. One setter call,
  // opacity 0.5, the same pointer and an unchanged Max together prove that route.
  ASSERT_TRUE(WritePublishedProperty(com, QStringLiteral("Alpha100"), 50));
  EXPECT_EQ(com.alphaSets, 1);
  EXPECT_FLOAT_EQ(com.opacity, 0.5f);
  EXPECT_EQ(com.GetAlpha100(), range);
  EXPECT_FLOAT_EQ(range->Max, 100);

  TTestArrows* arrows = com.arrows_;
  // The value goes to Sides, the first enumeration or set property of the arrows object. Size
  // comes earlier but is a number, so it is passed over and keeps its 3.
  ASSERT_TRUE(WritePublishedProperty(com, QStringLiteral("Arrows"), QStringLiteral("sdLeft")));
  EXPECT_EQ(com.arrowSets, 1);
  EXPECT_EQ(com.arrows_, arrows);
  EXPECT_EQ(arrows->GetSides(), TTestSides{TTestSide::sdLeft});
  EXPECT_EQ(arrows->GetSize(), 3);
}

TEST(PublishedProps, ColourMarksAreInherited) {
  const QMetaObject& sub = TTestSubCom::staticMetaObject;
  const QMetaObject& base = TTestCom::staticMetaObject;
  EXPECT_TRUE(IsColorProperty(sub, "Color"));
  EXPECT_TRUE(IsColorProperty(sub, "BorderColor"));
  // The mark counts even without a property of that name: this class declares no ShadowColor.
  EXPECT_TRUE(IsColorProperty(sub, "ShadowColor"));
  EXPECT_TRUE(IsColorProperty(base, "Color"));
  // Marks pass from base to derived class, not the other way.
  EXPECT_FALSE(IsColorProperty(base, "BorderColor"));
  EXPECT_FALSE(IsColorProperty(sub, "Count"));
  // Unlike property lookup, the mark is compared with exact case.
  EXPECT_FALSE(IsColorProperty(sub, "color"));

  TTestSubCom com;
  // BorderColor starts as 0x00FFFFFF, so the result shows both that the write happened and that
  // the extra high bit was dropped.
  EXPECT_TRUE(WritePublishedProperty(com, QStringLiteral("BorderColor"), qint64{0x1FFFF0000}));
  EXPECT_EQ(com.GetBorderColor(), 0xFFFF0000u);
}

TEST(PublishedProps, PublishedPropertiesAreOurOwnBaseFirst) {
  QStringList names;
  for (const QMetaProperty& p : PublishedProperties(TTestSubCom::staticMetaObject)) {
    names.append(QLatin1String(p.name()));
  }
  // The two names that differ only in case are both listed, and objectName, which comes from
  // QObject itself, is missing.
  EXPECT_EQ(names, QStringList({"IsShow", "Shade", "Sides", "Alpha100", "Arrows", "Color", "Count",
                                "Caption", "Other", "Fixed", "BorderColor", "count"}));
  EXPECT_TRUE(IsObjectProperty(FindPublishedProperty(TTestSubCom::staticMetaObject, u"Alpha100")));
  EXPECT_FALSE(IsObjectProperty(FindPublishedProperty(TTestSubCom::staticMetaObject, u"Count")));
  EXPECT_FALSE(FindPublishedProperty(TTestSubCom::staticMetaObject, u"objectName").isValid());
}

TEST(PublishedProps, Registry) {
  TTestCom com;  // registers its enumerations
  // A second registration after the constructor's; the names checked below must not appear twice.
  RegisterPublishedEnum<TTestShade>();
  const TPublishedEnumInfo* shade = FindPublishedEnum(QMetaType::fromType<TTestShade>());
  // Registering TTestSide also makes its set type known. The entry carries the name of the element
  // type and is told apart by IsSet.
  const TPublishedEnumInfo* sides = FindPublishedEnum(QMetaType::fromType<TTestSides>());
  const TPublishedEnumInfo* boolean = FindPublishedEnum(QMetaType::fromType<bool>());
  ASSERT_NE(shade, nullptr);
  ASSERT_NE(sides, nullptr);
  ASSERT_NE(boolean, nullptr);
  EXPECT_EQ(shade->TypeName, QStringLiteral("TTestShade"));
  EXPECT_EQ(shade->Names, QStringList({"tsLight", "tsDark", "tsBlack"}));
  EXPECT_FALSE(shade->IsSet);
  EXPECT_EQ(sides->TypeName, QStringLiteral("TTestSide"));
  EXPECT_TRUE(sides->IsSet);
  // The position is the value: False is 0 and True is 1.
  EXPECT_EQ(boolean->Names, QStringList({"False", "True"}));
  EXPECT_EQ(FindPublishedEnum(QMetaType::fromType<TTestUnlisted>()), nullptr);
  EXPECT_EQ(FindPublishedEnum(QMetaType::fromType<int>()), nullptr);
  // An invalid meta type is a permitted question and finds nothing.
  EXPECT_EQ(FindPublishedEnum(QMetaType()), nullptr);

  EXPECT_EQ(shade->ToOrdinalOrBits(QVariant::fromValue(TTestShade::tsBlack)), 2);
  EXPECT_EQ(shade->FromOrdinalOrBits(1).value<TTestShade>(), TTestShade::tsDark);
  const TTestSides leftBottom{TTestSide::sdLeft, TTestSide::sdBottom};
  // sdLeft is bit 0 and sdBottom bit 3, so the set becomes 1 + 8 = 9, and 9 turns back into the
  // same set.
  EXPECT_EQ(sides->ToOrdinalOrBits(QVariant::fromValue(leftBottom)), 9);
  EXPECT_EQ(sides->FromOrdinalOrBits(9).value<TTestSides>(), leftBottom);

  // Relies on the object above having registered TTestShade; otherwise Shade would be listed here
  // too.
  EXPECT_EQ(PublishedPropertiesOfUnknownType(TTestUnregistered::staticMetaObject),
            QStringList({"Kind: tavlo::pubtest::TTestUnlisted",
                         "Kinds: tavlo::TEnumSet<tavlo::pubtest::TTestUnlisted>"}));
  EXPECT_TRUE(PublishedPropertiesOfUnknownType(TTestSubCom::staticMetaObject).isEmpty());
}

}  // namespace
}  // namespace tavlo::pubtest

#include "published_props_test.moc"
