/*
 * Builds the signatures of requests and checks those of replies. Pairs or JSON are first brought
 * into one canonical text, with named entries sorted and joined by "&"; the signing secret is
 * appended, and the MD5 of the whole is the signature. SignatureURI takes this path for outgoing
 * pairs. IsValidSignature takes it for a reply, after lifting the "sign" member out, and compares
 * the two codes. The source of nonces is process-wide and can be replaced.
 */
#include "foundation/http_signature.h"

#include <QCryptographicHash>
#include <QStringList>
#include <algorithm>
#include <nlohmann/json.hpp>

#include "foundation/conversions.h"
#include "foundation/errors.h"
#include "foundation/http_params.h"
#include "foundation/peer_json.h"
#include "foundation/service_reply.h"
#include "foundation/service_settings.h"

namespace tavlo {

namespace {

using Json = nlohmann::ordered_json;

[[noreturn]] void RaiseUnknown() { throw EOlvarError(QStringLiteral("UnKnown Error.")); }

void SortOrdinal(QStringList& list) {
  // QString's operator< compares UTF-16 code units, which is the ordinal order.
  std::sort(list.begin(), list.end());
}

// Keeps floating-point numbers as the text they were written with, so the
// canonical text matches what the service signed.
class RawNumberDomParser : public nlohmann::detail::json_sax_dom_parser<Json> {
 public:
  using nlohmann::detail::json_sax_dom_parser<Json>::json_sax_dom_parser;
  // A number written 1.50 would otherwise be read and dumped as 1.5. This hides the base method
  // instead of overriding it, so the parser has to be called through its own type.
  bool number_float(number_float_t, const string_t& text) {
    string_t copy = text;
    return string(copy);
  }
};

QString PlainText(const Json& value) {
  if (value.is_string()) return QString::fromStdString(value.get<std::string>());
  return QString::fromStdString(value.dump());
}

QString ArrayText(const Json& array);

QString ObjectText(const Json& object) {
  QStringList entries;
  for (auto it = object.begin(); it != object.end(); ++it) {
    const QString name = QString::fromStdString(it.key());
    QString text;
    if (it.value().is_object()) {
      text = ObjectText(it.value());
    } else if (it.value().is_array()) {
      text = ArrayText(it.value());
    } else {
      text = PlainText(it.value());
    }
    entries << name + QLatin1Char('=') + text;
  }
  // Whole entries are sorted, not names: "a1=1" comes before "a=2", because "1" sorts below "=".
  // {"b":2,"a":{"d":1,"c":"x"}} gives "a=c=x&d=1&b=2".
  SortOrdinal(entries);
  return entries.join(QLatin1Char('&'));
}

QString ArrayText(const Json& array) {
  QStringList items;
  for (const auto& element : array) {
    if (element.is_array()) {
      items << ArrayText(element);
    } else if (element.is_object()) {
      items << QString();
    } else {
      items << PlainText(element);
    }
  }
  // Unlike object entries, elements keep their order: [3,1,[2,4]] gives "3,1,2,4".
  return items.join(QLatin1Char(','));
}

TSignature::NonceSource& NonceSourceRef() {
  static TSignature::NonceSource source;
  return source;
}

}  // namespace

QString TMD5Signature::Signature(const QString& source, const QString& secret) const {
  if (source.trimmed().isEmpty() || secret.isEmpty()) return {};
  const QByteArray data = (source + QStringLiteral("&key=") + secret).toUtf8();
  return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex())
      .toUpper();
}

QString TSortSignatureSource::SortUriSource(const TParamHeaders& headers) const {
  QStringList entries;
  for (int i = 0; i < headers.GetCount(); ++i) {
    const TParamPair& pair = headers.GetPairs(i);
    // The value goes in as stored, without the percent-encoding that ToURL applies.
    entries << pair.Header + QLatin1Char('=') + pair.Value;
  }
  SortOrdinal(entries);
  return entries.join(QLatin1Char('&'));
}

QString TSortSignatureSource::SortJsonSource(const QString& source, QString& signCode) const {
  Json root;
  // With false the parser does not throw on bad JSON but records it, hence the is_errored test
  // below.
  RawNumberDomParser parser(root, false);
  // The canonical text is built recursively: the gate bounds the depth.
  if (!SaxParsePeerJson<Json>(source, &parser) || parser.is_errored()) RaiseUnknown();
  if (root.is_array()) return ArrayText(root);
  if (!root.is_object()) RaiseUnknown();
  auto sign = root.find("sign");
  if (sign != root.end()) {
    // Copied before the erase invalidates the iterator, and taken out because a signature cannot
    // cover itself.
    signCode = PlainText(*sign);
    root.erase(sign);
  }
  return ObjectText(root);
}

QString TSignature::BuildRandcode() {
  const NonceSource& source = NonceSourceRef();
  // An empty source, set or left so, falls back to MakeRandomCode.
  return source ? source() : MakeRandomCode(10);
}

void TSignature::SetNonceSource(NonceSource source) { NonceSourceRef() = std::move(source); }

QString TSignature::Sign(const QString& source) const {
  return signature_.Signature(source, GetServiceSettings().SigningSecret);
}

QString TSignature::SignatureURI(const TParamHeaders& headers) const {
  return Sign(sortSource_.SortUriSource(headers));
}

bool TSignature::IsValidSignature(const QString& source) const {
  QString signCode;
  const QString canonical = sortSource_.SortJsonSource(source, signCode);
  // A reply without a code fails, and no reply passes while the secret is empty, as Sign then
  // returns an empty text. The comparison is case-sensitive, so the code must be in upper-case
  // hex.
  return !signCode.isEmpty() && Sign(canonical) == signCode;
}

}  // namespace tavlo
