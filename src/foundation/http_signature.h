#pragma once

#include <QString>
#include <functional>

namespace tavlo {

class TParamHeaders;

enum class TSignatureMode { smNone, smSignParameter, smSignParameterAndContent };

// The digest step: MD5 of source + "&key=" + secret, 32 upper-case hex digits.
class TMD5Signature {
 public:
  // Empty when source is blank or secret is empty.
  QString Signature(const QString& source, const QString& secret) const;
};

// Canonical texts of parameter lists and JSON replies, sorted by code unit.
class TSortSignatureSource {
 public:
  // name=value pairs (values unencoded), sorted ordinally, joined by "&".
  QString SortUriSource(const TParamHeaders& headers) const;
  // The canonical text of a JSON reply; signCode receives and loses its "sign"
  // member. Raises "UnKnown Error." for text that is not an object or array.
  QString SortJsonSource(const QString& source, QString& signCode) const;
};

// Signing of requests and verification of signed replies with the shared secret.
class TSignature {
 public:
  using NonceSource = std::function<QString()>;

  // A fresh nonce of 10 letters and digits.
  static QString BuildRandcode();
  // Replaces the nonce source (tests); an empty function restores the default.
  // test seam: fixed nonces for tests.
  static void SetNonceSource(NonceSource source);

  QString SignatureURI(const TParamHeaders& headers) const;
  bool IsValidSignature(const QString& source) const;
  QString Sign(const QString& source) const;

 private:
  TMD5Signature signature_;
  TSortSignatureSource sortSource_;
};

}  // namespace tavlo
