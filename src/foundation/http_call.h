#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>
#include <nlohmann/json_fwd.hpp>

#include "foundation/http_signature.h"
#include "foundation/http_types.h"

namespace tavlo {

class THttpRequest;

// One parameter of a service call. Value is text, a number or a Boolean; for
// Post, HeaderType 0 makes a text field and 1 a file field (Value is the path).
struct THeaderParam {
  QString Key;
  QVariant Value;
  quint8 HeaderType = 0;
};
using THeaderParams = QList<THeaderParam>;

THeaderParam MakeHeaderParam(const QString& key, const QVariant& value, quint8 headerType = 0);
// The text a parameter value is sent as (numbers with ".", Booleans as True/False).
QString HeaderParamText(const QVariant& value);

// The logged-in user's token, sent with every service call; empty after logout.
void SetHttpToken(const QString& token);
const QString& GetHttpToken();

// The text shown for a failed exchange.
QString RequestErrorText(THttpError error);

// A JSON service call. The object belongs to its owner (the main form when none
// is given), calls back once on the main thread and then deletes itself; when the
// owner is destroyed first nothing is called back. Reply convention: an object
// with "code" (0 = success), "message" and "payload".
class THTTP : public QObject {
  Q_OBJECT
 public:
  using TSuccess = std::function<void(const nlohmann::ordered_json& reply)>;
  using TFail = std::function<void(const QString& text)>;
  using TErrorCode = std::function<void(const QString& text, int code)>;

  THTTP(QObject* owner, const QString& url, const THeaderParams& params = {});
  ~THTTP() override;

  // Parameters as form fields of a multipart body.
  void Post();
  // Parameters in the query.
  void Get();

  TSuccess OnSuccess;
  TFail OnFail;
  TErrorCode OnErrorCode;
  TSignatureMode SignatureMode = TSignatureMode::smNone;
  bool ShowIndicator = true;

  THttpRequest* Request() const;

 private:
  void DoExecute(THttpMethod method);
  void DoRequestSuccess(const QString& text);
  void DoRequestFailed(THttpError error);
  void DoFail(const QString& text, int code);
  void Release();

  QPointer<THttpRequest> request_;
  QString url_;
  THeaderParams params_;
  bool useFormHeaderParams_ = true;
  bool isDisposed_ = false;
  bool released_ = false;
};

}  // namespace tavlo
