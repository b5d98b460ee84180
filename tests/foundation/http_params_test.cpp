/*
 * Checks the parts a request is assembled from, without any network: the ordered parameter list,
 * URL encoding, redaction, proxy settings and signatures. The signature tests build on each other:
 * first the sorted source text, then the digest over that text plus the key, then the check of a
 * whole signed reply. Expected digests are computed here with Qt's own MD5, so they do not depend
 * on the code being tested.
 */
#include <gtest/gtest.h>

#include <QCryptographicHash>

#include "foundation/errors.h"
#include "foundation/http_params.h"
#include "foundation/http_signature.h"
#include "foundation/service_settings.h"

namespace tavlo {
namespace {

// Gives the names in list order, so one comparison covers both content and position.
QStringList Names(const TParamHeaders& list) {
  QStringList names;
  for (int i = 0; i < list.GetCount(); ++i) names << list.GetPairs(i).Header;
  return names;
}

TEST(ParamHeaders, AddTrimsAndReplacesExactNameAtTheEnd) {
  TParamHeaders list;
  list.Add(QStringLiteral("Token"), QStringLiteral("first"));
  list.Add(QStringLiteral("a"), QStringLiteral("1"));
  list.Add(QStringLiteral("token"), QStringLiteral("lower"));  // another name: case matters
  list.Add(QStringLiteral("  Token\t"), QStringLiteral("second"));
  // Replacing removes the old entry and appends the new one, so Token moves from the front to the
  // end. The name is trimmed before it is compared.
  EXPECT_EQ(Names(list), (QStringList{"a", "token", "Token"}));
  EXPECT_EQ(list.GetValue(QStringLiteral("Token")), QStringLiteral("second"));
  EXPECT_EQ(list.GetValue(QStringLiteral("missing")), QString());
  list.Remove(QStringLiteral("a"));
  EXPECT_EQ(list.GetCount(), 2);
  // Two entries are left, so index 1 is the last valid one and index 2 must raise.
  EXPECT_THROW(list.GetPairs(2), EOlvarError);
}

TEST(ParamHeaders, ToURLEncodesEachValueOnce) {
  TParamHeaders list;
  EXPECT_EQ(list.ToURL(), QString());
  list.Add(QStringLiteral("q"), QStringLiteral("a b&c"));
  list.Add(QStringLiteral("n"), QStringLiteral("ü"));
  // Values are stored raw and encoded on output, byte by byte in UTF-8, so ü becomes the two
  // escapes %C3%BC.
  EXPECT_EQ(list.ToURL(), QStringLiteral("q=a%20b%26c&n=%C3%BC"));
}

// Because a valid escape is kept, encoding twice does no harm: "50%" becomes "50%25" and a second
// pass leaves it alone. A percent sign counts as an escape when two hex digits follow, which "%2g"
// fails.
TEST(ParamHeaders, URLEncodeTable) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"50%25", "50%25"},         // an existing escape stays
      {"50%", "50%25"},           // a lone percent is encoded
      {"%2g", "%252g"},           // not an escape
      {"aZ09-._~", "aZ09-._~"},   // unreserved characters stay
      {"x=1&y#z+", "x%3D1%26y%23z%2B"},
      {"a\nb", "a%0Ab"},
      {"日", "%E6%97%A5"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(THttpService::URLEncode(QString::fromUtf8(c.in)), QString::fromLatin1(c.out)) << c.in;
  }
  // Form encoding differs from URL encoding in the space, which becomes a plus sign instead of
  // %20.
  EXPECT_EQ(THttpService::URLEncodeForm(QStringLiteral("x y")), QStringLiteral("x+y"));
}

TEST(ParamHeaders, RedactURLHidesCredentials) {
  EXPECT_EQ(RedactURL(QStringLiteral("https://h/p?a=1&Token=abc&sign=F00&nonceStr=n&password=pw&sid=s")),
            QStringLiteral("https://h/p?a=1&Token=***&sign=***&nonceStr=***&password=***&sid=***"));
  EXPECT_EQ(RedactURL(QStringLiteral("https://h/p")), QStringLiteral("https://h/p"));
}

TEST(ProxySettings, TypeNoneLeavesNoProxyAndCopiesAreKept) {
  THttpRequestSetting setting;
  TProxyParams proxy;
  proxy.ProxyType = TProxyType::PtHttpProxy;
  proxy.IpAddress = QStringLiteral("127.0.0.1");
  proxy.Port = 3128;
  setting.SetProxyParams(&proxy);
  ASSERT_NE(setting.ProxyParams(), nullptr);
  proxy.Port = 1;  // the caller keeps its own object
  EXPECT_EQ(setting.ProxyParams()->Port, 3128);
  proxy.ProxyType = TProxyType::PtNone;
  // A type of PtNone clears what was stored, so callers can test the pointer for null instead of
  // looking at the type.
  setting.SetProxyParams(&proxy);
  EXPECT_EQ(setting.ProxyParams(), nullptr);
  EXPECT_EQ(setting.SignatureKey(), QStringLiteral("sign"));
  EXPECT_EQ(setting.SignatureNonceStr(), QStringLiteral("nonceStr"));
}

// Hashes the UTF-8 bytes and writes the hex digits in upper case, the form in which signatures are
// compared.
QString Md5Upper(const QString& text) {
  return QString::fromLatin1(
             QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex())
      .toUpper();
}

TEST(Signature, SortedSourceAndDigest) {
  TParamHeaders list;
  list.Add(QStringLiteral("b"), QStringLiteral("1"));
  list.Add(QStringLiteral("a"), QStringLiteral("2"));
  list.Add(QStringLiteral("A"), QStringLiteral("3"));
  // Sorting goes by character code, not alphabet: A is 65 and a is 97, so the capital comes first.
  EXPECT_EQ(TSortSignatureSource().SortUriSource(list), QStringLiteral("A=3&a=2&b=1"));

  TMD5Signature md5;
  // A blank source or an empty key yields no signature at all rather than a digest of nothing.
  EXPECT_EQ(md5.Signature(QStringLiteral("   "), QStringLiteral("secret")), QString());
  EXPECT_EQ(md5.Signature(QStringLiteral("a=1"), QString()), QString());
  EXPECT_EQ(md5.Signature(QStringLiteral("a=ü"), QStringLiteral("s3")),
            Md5Upper(QStringLiteral("a=ü&key=s3")));
}

TEST(Signature, CanonicalJsonText) {
  TSortSignatureSource sort;
  QString sign;
  // Keys are sorted at each level, and sign is taken out of the text and handed back separately.
  // Numbers keep their spelling, so 1.50 is not shortened. The inner list [2,3] is flattened,
  // while the object inside the list leaves an empty place, hence 3,,t.
  EXPECT_EQ(sort.SortJsonSource(
                QStringLiteral(R"({"b":1.50,"a":"x y","sign":"S","o":{"z":true,"c":null},"l":[1,[2,3],{"q":1},"t"]})"),
                sign),
            QStringLiteral("a=x y&b=1.50&l=1,2,3,,t&o=c=null&z=true"));
  EXPECT_EQ(sign, QStringLiteral("S"));
  // The signature comes back through this reference, so it is cleared to show that an input
  // without one leaves it empty.
  sign.clear();
  EXPECT_EQ(sort.SortJsonSource(QStringLiteral("[1,\"a\"]"), sign), QStringLiteral("1,a"));
  EXPECT_TRUE(sign.isEmpty());
  EXPECT_THROW(sort.SortJsonSource(QStringLiteral("<html>"), sign), EOlvarError);
  EXPECT_THROW(sort.SortJsonSource(QStringLiteral("42"), sign), EOlvarError);
}

TEST(Signature, VerifiesOnlyTheExactUpperCaseDigest) {
  const QString secret = GetServiceSettings().SigningSecret;
  ASSERT_EQ(secret.size(), 40);
  // Rebuilds by hand what the verifier must hash: the canonical text of the reply without its sign
  // field, then the key.
  const QString digest = Md5Upper(QStringLiteral("code=0&payload=p=1&key=") + secret);
  TSignature signature;
  EXPECT_TRUE(signature.IsValidSignature(
      QStringLiteral(R"({"code":0,"payload":{"p":1},"sign":"%1"})").arg(digest)));
  EXPECT_FALSE(signature.IsValidSignature(
      QStringLiteral(R"({"code":0,"payload":{"p":1},"sign":"%1"})").arg(digest.toLower())));
  EXPECT_FALSE(signature.IsValidSignature(QStringLiteral(R"({"code":0,"payload":{"p":1}})")));
}

TEST(Signature, NonceIsTenLettersOrDigitsAndVaries) {
  const QString a = TSignature::BuildRandcode();
  const QString b = TSignature::BuildRandcode();
  EXPECT_EQ(a.size(), 10);
  // The limit of 128 is needed because isLetterOrNumber also accepts letters outside ASCII.
  for (QChar c : a) EXPECT_TRUE(c.isLetterOrNumber() && c.unicode() < 128) << a.toStdString();
  EXPECT_NE(a, b);
}

}  // namespace
}  // namespace tavlo
