/*
 * Runs one service call from its parameters to the caller's procedures. Post and Get go through
 * DoExecute, which builds a THttpRequest and starts it; the request then reports to
 * DoRequestSuccess or DoRequestFailed. Those read the reply, call OnSuccess or go through DoFail,
 * and schedule the object's deletion. The procedures must be set before Post or Get, because a
 * failure while building the request is reported before these return. The token is shared by all
 * calls.
 */
#include "foundation/http_call.h"

#include <QLocale>
#include <nlohmann/json.hpp>

#include "foundation/conversions.h"
#include "foundation/errors.h"
#include "foundation/http_request.h"
#include "foundation/int_text.h"
#include "foundation/message_strs.h"
#include "foundation/service_reply.h"
#include "foundation/service_settings.h"
#include "foundation/ui_hooks.h"

namespace tavlo {

namespace {

QString& Token() {
  static QString token;
  return token;
}

// Frees the call object when the reply handling ends, also when a procedure raised.
class ReleaseAtExit {
 public:
  explicit ReleaseAtExit(std::function<void()> release) : release_(std::move(release)) {}
  ~ReleaseAtExit() { release_(); }

 private:
  std::function<void()> release_;
};

}  // namespace

THeaderParam MakeHeaderParam(const QString& key, const QVariant& value, quint8 headerType) {
  return THeaderParam{key, value, headerType};
}

QString HeaderParamText(const QVariant& value) {
  // Booleans are handled apart so that they are sent as True and False.
  switch (value.typeId()) {
    case QMetaType::Bool:
      return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
      return VarToStrInvariant(value);
  }
}

void SetHttpToken(const QString& token) { Token() = token; }
const QString& GetHttpToken() { return Token(); }

QString RequestErrorText(THttpError error) {
  switch (error) {
    case THttpError::hEConnectionTimeout:
      return MessageStrs()[TFeskMessageID::msgRequestConnectTimeOut];
    case THttpError::hEIdException:
      return MessageStrs()[TFeskMessageID::msgRequestURLNotFound];
    case THttpError::hEUnKnown:
      break;
  }
  return MessageStrs()[TFeskMessageID::msgRequestUnKownError];
}

// Copies the address and parameters and sends nothing yet. The owner becomes the QObject parent,
// whose destruction also destroys this call.
THTTP::THTTP(QObject* owner, const QString& url, const THeaderParams& params)
    : QObject(owner != nullptr ? owner : MainFormObject()), url_(url), params_(params) {}

THttpRequest* THTTP::Request() const { return request_.data(); }

THTTP::~THTTP() {
  // Set before Cancel, so that a Release reached from there does not schedule another deletion.
  isDisposed_ = true;
  if (!request_.isNull()) request_->Cancel();
}

void THTTP::Post() { DoExecute(THttpMethod::HmPOST); }

void THTTP::Get() {
  useFormHeaderParams_ = false;
  DoExecute(THttpMethod::HmGET);
}

void THTTP::DoExecute(THttpMethod method) {
  auto* request = new THttpRequest();
  try {
    request->SetSignatureMode(SignatureMode);
    request->SetMethod(method);
    // Both procedures capture this, which is why the destructor cancels a request that still
    // exists.
    request->SuccessProc = [this](const QString& text) { DoRequestSuccess(text); };
    request->FailProc = [this](THttpError error) { DoRequestFailed(error); };
    // The caller's URL may carry a query already; its pairs come first.
    request->SetURL(url_);
    for (const THeaderParam& param : params_) {
      if (param.Key.isEmpty()) continue;
      const QString text = HeaderParamText(param.Value);
      if (useFormHeaderParams_) {
        // Only type 1 makes a file field; other values are sent as text.
        request->AddFormHeader(param.Key, text,
                               param.HeaderType == 1 ? TFormHeaderType::FhFile
                                                     : TFormHeaderType::FhText);
      } else {
        request->AddParameter(param.Key, text);
      }
    }
    // Added after the caller's parameters and left out when nobody is logged in.
    if (!GetHttpToken().isEmpty()) request->AddParameter(QStringLiteral("Token"), GetHttpToken());
    request->AddParameter(QStringLiteral("clientversion"), GetServiceSettings().ClientVersion);
    request->AddFreeNotifySelf(parent());
  } catch (...) {
    // Until request_ is assigned this method owns the request, so it is deleted here.
    // DoRequestFailed then finds request_ null and reports the general text.
    delete request;
    DoRequestFailed(THttpError::hEUnKnown);
    return;
  }
  request_ = request;
  // Trouble with the indicator must not stop the call, so it is swallowed.
  try {
    if (ShowIndicator) {
      ShowBusyIndicator(parent());
    } else {
      HideBusyIndicator();
    }
  } catch (...) {
    HideBusyIndicator();
  }
  // Comes last, when request_ is set and the procedures are in place, as the failure handling
  // reads the reply text through request_.
  request->Start();
}

void THTTP::DoRequestSuccess(const QString& text) {
  // Tested before the release guard exists, because DoRequestFailed sets up its own.
  if (TrimBlanks(text).isEmpty()) {
    DoRequestFailed(THttpError::hEUnKnown);
    return;
  }
  // A procedure may destroy the owner and with it this object; self tells.
  const QPointer<THTTP> self(this);
  ReleaseAtExit release([self] {
    if (!self.isNull()) self->Release();
  });
  HideBusyIndicator();
  try {
    const auto reply = ParseReplyJson(text);
    if (!reply.is_object()) throw EOlvarError(QStringLiteral("The service's reply could not be read."));
    const auto code = reply.find("code");
    // The code has to be a JSON integer: "0" as text or 0.0 is refused as unreadable.
    if (code == reply.end() || !code->is_number_integer()) {
      throw EOlvarError(QStringLiteral("The service's reply could not be read."));
    }
    QString message;
    const auto msg = reply.find("message");
    if (msg != reply.end() && msg->is_string()) {
      message = ShortenPeerText(QString::fromStdString(msg->get<std::string>()));
    }
    const std::optional<int> number = CheckedJsonInteger<int>(*code);
    if (!number) throw EOlvarError(QStringLiteral("The service's reply could not be read."));
    const int value = *number;
    if (value != 0) {
      DoFail(message, value);
    } else if (OnSuccess) {
      // Calls a copy, as the procedure may destroy this object and OnSuccess with it while it is
      // still running.
      const TSuccess success = OnSuccess;
      success(reply);
    }
  } catch (const std::exception& e) {
    // An exception thrown by OnSuccess also arrives here. The code -2 sets these cases apart from
    // the -1 used in DoRequestFailed.
    if (!self.isNull()) DoFail(QString::fromUtf8(e.what()), -2);
  }
}

void THTTP::DoRequestFailed(THttpError error) {
  const QPointer<THTTP> self(this);
  ReleaseAtExit release([self] {
    if (!self.isNull()) self->Release();
  });
  HideBusyIndicator();
  // A service that answers an error status with its envelope says what failed.
  int code = -1;
  const QString message = request_.isNull() ? QString() : EnvelopeMessage(request_->FailedReplyText(), &code);
  if (!message.isEmpty()) {
    // An error status whose envelope carries code 0 is reported as -1, so that a failure does not
    // look like success.
    DoFail(message, code != 0 ? code : -1);
    return;
  }
  // A reply refused for what it is says why.
  if (!request_.isNull() && !request_->RefusedReplyText().isEmpty()) {
    DoFail(request_->RefusedReplyText(), -1);
    return;
  }
  DoFail(RequestErrorText(error), -1);
}

void THTTP::DoFail(const QString& text, int code) {
  // Copies: the first procedure may destroy the owner and with it this object,
  // which then reports nothing more.
  const QPointer<THTTP> self(this);
  const TFail fail = OnFail;
  const TErrorCode errorCode = OnErrorCode;
  if (fail) fail(text);
  // OnFail has run by now, so self is tested before the second procedure is called.
  if (errorCode && !self.isNull()) errorCode(text, code);
}

void THTTP::Release() {
  if (isDisposed_ || released_) return;
  // Prevents a second deletion request. deleteLater waits for the event loop, so callers further
  // up the stack can still finish using the object.
  released_ = true;
  deleteLater();
}

}  // namespace tavlo
