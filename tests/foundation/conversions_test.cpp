/*
 * Pins down the text forms of numbers, geometry values, URL text, format strings and random codes,
 * and which malformed inputs raise EConvertError, fall back to a default or come back unchanged.
 * Most checks are tables of input and expected output. The number test runs under a comma-decimal
 * locale, so a conversion that depended on the locale would show "1,5". The random-code test swaps
 * the process-wide random source and has to put the previous one back.
 */
#include <gtest/gtest.h>

#include <QLocale>
#include <QSet>
#include <QVariant>
#include <cstdio>

#include "foundation/conversions.h"
#include "foundation/errors.h"
#include "support/test_environment.h"

using namespace tavlo;

TEST(Conversions, NumbersIgnoreACommaDecimalLocale) {
  tavlo::test::CommaDecimalLocale comma;
  // The two asserts prove that the C library and Qt really use the comma now; without them the
  // checks below could pass without testing anything.
  ASSERT_TRUE(comma.cLocaleSwitched());
  ASSERT_EQ(QLocale().toString(1.5), QStringLiteral("1,5"));

  struct Case {
    double value;
    const char* text;
  };
  // At most 15 significant digits are written, so 1.0 / 3 ends after fifteen threes.
  // 999999999999999 is still written out, while 1e15, with sixteen digits, takes the exponent
  // form; among the small values 0.00001 stays plain and 1.5e-7 does not.
  const Case cases[] = {{1.5, "1.5"},        {2.0, "2"},           {0.5, "0.5"},
                        {-0.25, "-0.25"},    {1234567.0, "1234567"}, {0.1, "0.1"},
                        {1e20, "1E20"},      {1.5e-7, "1.5E-7"},   {0.00001, "0.00001"},
                        {123456789012345.0, "123456789012345"}, {1.0 / 3, "0.333333333333333"},
                        {-7.0, "-7"},        {-999999999999999.0, "-999999999999999"}, {1e15, "1E15"}};
  // Twice: the second pass gets the texts kept of recent values.
  for (int pass = 0; pass < 2; ++pass) {
    for (const Case& c : cases) EXPECT_EQ(FloatToStrInvariant(c.value), QString::fromLatin1(c.text)) << c.text;
  }
  // Many fractions through the few kept texts: each still gets its own.
  for (int i = 1; i <= 1000; ++i) {
    // A half is exact in binary, so the expected text needs no rounding.
    const double value = i + 0.5;
    ASSERT_EQ(FloatToStrInvariant(value), QString::number(i) + QStringLiteral(".5"));
    ASSERT_EQ(FloatToStrInvariant(-value), QStringLiteral("-") + QString::number(i) + QStringLiteral(".5"));
  }

  // Blanks around a number are accepted, but not inside it: "1 000" is among the refused texts
  // below.
  EXPECT_DOUBLE_EQ(StrToFloatInvariant(QStringLiteral(" 1.5 ")), 1.5);
  EXPECT_DOUBLE_EQ(StrToFloatInvariant(QStringLiteral("-2.5e3")), -2500);
  // A text must be a number as a whole: the valid start of "1.5x" or "1e" is not taken on its own.
  // Where the first function throws, the second returns its default, 7.
  for (const char* bad : {"1,5", "", "abc", "1.5x", "1e", "1 000"}) {
    EXPECT_THROW(StrToFloatInvariant(QString::fromLatin1(bad)), EConvertError) << bad;
    EXPECT_DOUBLE_EQ(StrToFloatDefInvariant(QString::fromLatin1(bad), 7), 7) << bad;
  }

  EXPECT_EQ(FormatFloatInvariant(QStringLiteral("0.00"), 1.5), QStringLiteral("1.50"));
  // Ties round away from zero: .125 becomes .13 here, and below -7.5 gives -008 and -3.25 gives
  // (3.3). These values are exact in binary, so they are true ties; rounding half to even would
  // give .12 and 3.2.
  EXPECT_EQ(FormatFloatInvariant(QStringLiteral("#,##0.##"), 1234567.125), QStringLiteral("1,234,567.13"));
  EXPECT_EQ(FormatFloatInvariant(QStringLiteral("0.##"), 2), QStringLiteral("2"));
  EXPECT_EQ(FormatFloatInvariant(QStringLiteral("000"), -7.5), QStringLiteral("-008"));
  // The second section serves negative values and brings its own parentheses, so no minus sign
  // appears; the third serves zero.
  EXPECT_EQ(FormatFloatInvariant(QStringLiteral("0.0;(0.0);zero"), -3.25), QStringLiteral("(3.3)"));
  EXPECT_EQ(FormatFloatInvariant(QStringLiteral("0.0;(0.0);zero"), 0), QStringLiteral("zero"));
  EXPECT_EQ(FormatFloatInvariant(QStringLiteral("0.00E+00"), 12345), QStringLiteral("1.23E+04"));
  EXPECT_EQ(FormatFloatInvariant(QStringLiteral("0\"px\""), 12.4), QStringLiteral("12px"));
  // The whole part is written in full although the format has no digit mark before the point.
  EXPECT_EQ(FormatFloatInvariant(QStringLiteral(".00"), 12.5), QStringLiteral("12.50"));
  EXPECT_EQ(VarToStrInvariant(QVariant(2.5)), QStringLiteral("2.5"));
  EXPECT_EQ(PointFToStr(QPointF(10.5, -2.25)), QStringLiteral("(10.5,-2.25)"));
  // The text holds the edges, not the size: 1 + 9 = 10 and 2 + 18 = 20. Qt's right() and bottom()
  // would be one less, 9 and 19.
  EXPECT_EQ(RectToStr(QRect(1, 2, 9, 18)), QStringLiteral("(1,2,10,20)"));

  // After start-up the locale-dependent conversions of the process use "." too.
  InitInvariantFormats();
  // The comma locale object is still alive here, so the "." comes from InitInvariantFormats, for
  // Qt and for the C library alike.
  EXPECT_EQ(QLocale().toString(1.5), QStringLiteral("1.5"));
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.1f", 1.5);
  EXPECT_STREQ(buffer, "1.5");
}

TEST(Conversions, GeometryTextForms) {
  EXPECT_EQ(SizeToStr(QSize(800, 600)), QStringLiteral("(800,600)"));
  EXPECT_EQ(PointToStr(QPoint(-3, 4)), QStringLiteral("(-3,4)"));
  EXPECT_EQ(StrToPointF(QStringLiteral("(1.5,2.5)")), QPointF(1.5, 2.5));
  // Unreadable points give the null point, whereas StrToSize below throws.
  EXPECT_EQ(StrToPointF(QStringLiteral("(a,b)")), QPointF());
  EXPECT_EQ(StrToPointF(QStringLiteral("()")), QPointF());

  // Fractions round to the nearest whole number, 1.4 to 1 and 2.6 to 3. The last two numbers are
  // the far edges, which makes the width 10 - 1 = 9 and the height 20 - 3 = 17.
  const QRect r = StrToRect(QStringLiteral("(1.4,2.6,10,20)"));
  EXPECT_EQ(r.left(), 1);
  EXPECT_EQ(r.top(), 3);
  EXPECT_EQ(r.left() + r.width(), 10);
  EXPECT_EQ(r.top() + r.height(), 20);
  EXPECT_EQ(StrToRect(RectToStr(QRect(5, 6, 70, 80))), QRect(5, 6, 70, 80));
  EXPECT_EQ(StrToRect(QStringLiteral("(1,2,3)")), QRect());

  struct SizeCase {
    const char* text;
    int width;
    int height;
  };
  // The first and last characters are dropped whatever they are: "800,600" without parentheses
  // becomes "00,60", hence 0 by 60.
  const SizeCase sizes[] = {{"(800,600)", 800, 600}, {"( 12 , 34 )", 12, 34}, {"800,600", 0, 60}};
  for (const SizeCase& c : sizes) EXPECT_EQ(StrToSize(QString::fromLatin1(c.text)), QSize(c.width, c.height)) << c.text;
  for (const char* bad : {"(800)", "(a,1)", "(1,)", "", "x"}) {
    EXPECT_THROW(StrToSize(QString::fromLatin1(bad)), EConvertError) << bad;
  }
}

TEST(Conversions, RectangleListsAsJson) {
  EXPECT_EQ(RectFArrayToJSON({}), QStringLiteral("[]"));
  const QString one = RectFArrayToJSON({QRectF(QPointF(0.4, 1.6), QPointF(10, 20))});
  EXPECT_EQ(one, QStringLiteral("[{\"left\":0,\"top\":2,\"right\":10,\"bottom\":20}]"));
  QList<QRectF> back;
  JSONToRectFArray(one, back);
  ASSERT_EQ(back.size(), 1);
  EXPECT_EQ(back[0], QRectF(QPointF(0, 2), QPointF(10, 20)));

  // Appends to what it is given; several items; unknown keys are ignored.
  JSONToRectFArray(QStringLiteral("[{\"left\":1,\"x\":9,\"bottom\":4},{\"top\":-3}]"), back);
  ASSERT_EQ(back.size(), 3);
  // Missing keys count as 0, so the corners are (1,0) and (0,4). The resulting width of -1 is
  // kept, not normalised.
  EXPECT_EQ(back[1], QRectF(QPointF(1, 0), QPointF(0, 4)));
  EXPECT_EQ(back[2], QRectF(QPointF(0, -3), QPointF(0, 0)));

  // Reading accepts whole numbers only, which is also what the writer produces by rounding.
  EXPECT_THROW(JSONToRectF(QStringLiteral("{\"left\":1.5}")), EConvertError);
  EXPECT_THROW(JSONToRectF(QStringLiteral("{\"left\":}")), EConvertError);
  EXPECT_THROW(JSONToRectF(QStringLiteral("{\"left\": }")), EConvertError);
}

TEST(Conversions, UrlEncodingRoundTripsAndKeepsMalformedInput) {
  struct Case {
    QString plain;
    QString encoded;
  };
  const Case cases[] = {
      {QStringLiteral("a b"), QStringLiteral("a+b")},
      {QStringLiteral("a/b"), QStringLiteral("a%2Fb")},
      {QStringLiteral("!$'()*-._@~"), QStringLiteral("!$'()*-._@%7E")},
      {QStringLiteral("100%+1"), QStringLiteral("100%25%2B1")},
      {QString::fromUtf8("中é"), QStringLiteral("%E4%B8%AD%C3%A9")},
      {QString::fromUtf8("😀"), QStringLiteral("%F0%9F%98%80")},
      {QString(), QString()},
  };
  // A blank becomes "+" and a real "+" becomes "%2B", which keeps the two apart on the way back.
  // Other characters are escaped per UTF-8 byte, so the emoji takes four escapes.
  for (const Case& c : cases) {
    EXPECT_EQ(URLEncodeText(c.plain), c.encoded) << c.plain.toStdString();
    EXPECT_EQ(URLDecodeText(c.encoded), c.plain) << c.encoded.toStdString();
  }
  EXPECT_EQ(URLDecodeText(QStringLiteral("%e4%b8%ad")), QString::fromUtf8("中"));
  // Text stored without escapes, and escapes beside characters left as they are.
  EXPECT_EQ(URLDecodeText(QString::fromUtf8("中é 😀 a")), QString::fromUtf8("中é 😀 a"));
  EXPECT_EQ(URLDecodeText(QString::fromUtf8("中+%41é😀")), QString::fromUtf8("中 Aé😀"));
  // Text that cannot be decoded comes back whole. The escapes in "%FF%FE" are well formed, but
  // their bytes are not valid UTF-8.
  for (const char* malformed : {"abc%", "abc%4", "%zz", "%FF%FE"}) {
    EXPECT_EQ(URLDecodeText(QString::fromLatin1(malformed)), QString::fromLatin1(malformed)) << malformed;
  }
}

TEST(Conversions, FormatArgsFillsMarksInOrder) {
  struct Case {
    QString text;
    QStringList args;
    QString result;
  } cases[] = {
      {"a %s b %s", {"1", "2"}, "a 1 b 2"},
      {"%s%s", {"x"}, "x%s"},                   // surplus mark stays
      {"none", {"x"}, "none"},                  // surplus argument is dropped
      {"%s and %s", {"%s", "y"}, "%s and y"},   // inserted text is not searched
      {"", {}, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatArgs(c.text, c.args), c.result) << c.text.toStdString();
  }
}

TEST(Conversions, RandomCodes) {
  EXPECT_EQ(MakeRandomCode(0), QString());
  EXPECT_EQ(MakeRandomCode(-3), QString());
  QSet<QString> seen;
  for (int i = 0; i < 200; ++i) {
    const QString code = MakeRandomCode(10);
    ASSERT_EQ(code.size(), 10);
    // The bound of 128 is needed because isLetterOrNumber also accepts letters outside ASCII.
    for (const QChar c : code) ASSERT_TRUE(c.isLetterOrNumber() && c.unicode() < 128) << code.toStdString();
    seen.insert(code);
  }
  EXPECT_EQ(seen.size(), 200);  // calls in the same instant do not repeat
  // A code longer than one draw's worth keeps drawing, over the whole alphabet.
  const QString longCode = MakeRandomCode(100);
  ASSERT_EQ(longCode.size(), 100);
  // 100 even draws from 62 characters hit about 50 different ones, so 30 leaves ample room for
  // chance.
  EXPECT_GT(QSet<QChar>(longCode.begin(), longCode.end()).size(), 30) << longCode.toStdString();

  // An injected source decides every character; a source that repeats itself
  // shows that MakeNewRandomCode draws until the code changes.
  quint32 next = 0;
  // Positions in the alphabet A-Z, a-z, 0-9: 0 is A, 25 is Z, 26 is a and 61 is 9. The six draws
  // spell AAA and then Za9, and start over.
  const QList<quint32> script = {0, 0, 0, 25, 26, 61};
  RandomSource previous = SetRandomSource([&](quint32 bound) { return script[next++ % script.size()] % bound; });
  EXPECT_EQ(MakeRandomCode(3), QStringLiteral("AAA"));
  // The script now stands at its fourth entry, so the first attempt yields Za9, equal to the code
  // given; the next attempt wraps round to AAA.
  EXPECT_EQ(MakeNewRandomCode(QStringLiteral("Za9"), 3), QStringLiteral("AAA"));
  next = 0;
  EXPECT_EQ(MakeNewRandomCode(QStringLiteral("AAA"), 3), QStringLiteral("Za9"));
  // With length 0 the new code always equals the old empty one, so drawing until it changes would
  // never end.
  EXPECT_EQ(MakeNewRandomCode(QString(), 0), QString());
  // The injected source refers to the locals next and script and must not outlive them.
  SetRandomSource(previous);
}
