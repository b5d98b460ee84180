#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/option_types.h"

class QObject;

namespace tavlo {

// One name/value pair of a query, a header list or a form.
class TParamPair {
 public:
  TParamPair(QString header, QString value) : Header(std::move(header)), Value(std::move(value)) {}
  virtual ~TParamPair() = default;

  QString Header;
  QString Value;
};

enum class TFormHeaderType { FhText, FhFile, FhStream };

// A form field; the value of a file field is the path of the file to send.
class TFormHeaderPair : public TParamPair {
 public:
  TFormHeaderPair(QString header, QString value, TFormHeaderType type)
      : TParamPair(std::move(header), std::move(value)), HeaderType(type) {}

  TFormHeaderType HeaderType;
};

// An ordered list of pairs in which each exact (case-sensitive) name occurs once;
// adding a name again replaces the old pair and moves it to the end.
class TParamHeaders {
 public:
  TParamHeaders() = default;
  TParamHeaders(const TParamHeaders&) = delete;
  TParamHeaders& operator=(const TParamHeaders&) = delete;

  void Add(const QString& header, const QString& value);
  void AddFormHeader(const QString& header, const QString& value, TFormHeaderType type);
  void Remove(const QString& name);
  // Sets the value of a pair that is there, in its place; else adds the pair.
  void SetValue(const QString& header, const QString& value);
  // Copies the plain name/value pairs of other, in order.
  void Assign(const TParamHeaders& other);
  void Clear();

  int GetCount() const { return static_cast<int>(list_.size()); }
  int Count() const { return GetCount(); }
  // Raises EOlvarError for an index out of range.
  const TParamPair& GetPairs(int index) const;
  const TParamPair& Pairs(int index) const { return GetPairs(index); }
  // The form type of a pair; plain pairs count as text.
  TFormHeaderType TypeOf(int index) const;
  // The value of the pair named exactly name; empty when there is none.
  QString GetValue(const QString& name) const;
  QString Values(const QString& name) const { return GetValue(name); }
  bool Contains(const QString& name) const;

  // name=value&... with every value percent-encoded once; names as they stand.
  QString ToURL() const;

 private:
  void Append(std::unique_ptr<TParamPair> pair);
  std::vector<std::unique_ptr<TParamPair>> list_;
};

class TProxyParams {
 public:
  TProxyType ProxyType = TProxyType::PtNone;
  QString IpAddress;
  int Port = 0;
  QString UserName;
  QString Password;

  void Assign(const TProxyParams& other) { *this = other; }
  bool operator==(const TProxyParams&) const = default;
};

// The process-wide request settings the transports read when they are set up.
class THttpRequestSetting {
 public:
  const TProxyParams* ProxyParams() const { return proxy_.get(); }
  // Keeps a copy of value, or no proxy when value is null or of type PtNone.
  void SetProxyParams(const TProxyParams* value);

  const QString& SignatureKey() const { return signatureKey_; }
  const QString& SignatureNonceStr() const { return signatureNonceStr_; }

 private:
  std::unique_ptr<TProxyParams> proxy_;
  QString signatureKey_ = QStringLiteral("sign");
  QString signatureNonceStr_ = QStringLiteral("nonceStr");
};

THttpRequestSetting& GetHttpRequestSetting();

// Class methods of the transports.
class THttpService {
 public:
  // Percent-encoding of query values: UTF-8 bytes; letters, digits and "-._~" stay;
  // an existing %XX escape stays; every other byte becomes %XX (upper case).
  static QString URLEncode(const QString& value);
  // The same with a blank written as "+", for form bodies.
  static QString URLEncodeForm(const QString& value);
  // A GET of url through proxyInfo (3 s time-outs); result receives the reply
  // text, or the empty text on any failure. Nothing is called when owner is
  // destroyed first.
  static void TestProxy(const TProxyParams& proxyInfo, const QString& url, QObject* owner,
                        std::function<void(const QString&)> result);
};

// The URL with the values of credential parameters (tokens, signatures, nonces,
// passwords) replaced, for log lines.
QString RedactURL(const QString& url);

}  // namespace tavlo
