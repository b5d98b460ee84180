#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

#include "foundation/http_params.h"
#include "foundation/http_signature.h"
#include "foundation/http_types.h"

namespace tavlo {

class TAbstractClientRequest;
struct TTransportResult;

// One exchange with a web service. After Start the request belongs to itself: it
// reports on the main thread, leaves the registry and deletes itself (later, from
// the event loop). Callers keep at most a QPointer to call Cancel.
class TBaseRequest : public QObject, public IRequest {
  Q_OBJECT
 public:
  explicit TBaseRequest(const QString& url = QString());
  ~TBaseRequest() override;

  // The URL without its query.
  const QString& URL() const { return url_; }
  // Splits a query off into the parameters; values are taken as they stand.
  void SetURL(const QString& value);

  QString GetURL() const override;
  const TParamHeaders* GetParameter() const override { return &parameter_; }
  TParamHeaders* GetHeader() override { return &header_; }
  const TParamHeaders* GetFormHeader() const override { return &formHeader_; }
  TBodyType GetBodyType() const override { return TBodyType::btFormData; }

  TParamHeaders& Parameter() { return parameter_; }
  TParamHeaders& Header() { return header_; }
  TParamHeaders& FormHeader() { return formHeader_; }

  void AddParameter(const QString& key, const QString& value) { parameter_.Add(key, value); }
  void AddHeader(const QString& header, const QString& value) { header_.Add(header, value); }
  void AddFormHeader(const QString& key, const QString& value, TFormHeaderType type) {
    formHeader_.AddFormHeader(key, value, type);
  }

  // Binds the request to owner: when owner is destroyed, the request is cancelled.
  void AddFreeNotifySelf(QObject* owner);
  QObject* OwnerComponent() const { return owner_.data(); }

  void Start();
  // Stops the request; it calls nothing back any more. Main thread only.
  void Cancel();

  TRequestMode RequestMode() const { return requestMode_; }
  void SetRequestMode(TRequestMode mode) { requestMode_ = mode; }
  bool AutoRelease() const { return autoRelease_; }
  void SetAutoRelease(bool value) { autoRelease_ = value; }
  int ReadTimeout() const { return readTimeout_; }
  void SetReadTimeout(int ms) { readTimeout_ = ms; }
  int ConnectTimeout() const { return connectTimeout_; }
  void SetConnectTimeout(int ms) { connectTimeout_ = ms; }
  // The whole exchange ends within this many milliseconds; 0 gives a service
  // call the call deadline and lets the transport reckon a download's from the
  // sizes involved.
  int Deadline() const { return deadline_; }
  void SetDeadline(int ms) { deadline_ = ms; }
  bool IsWorking() const { return isWorking_; }
  bool IsCancel() const { return isCancel_; }
  bool IsFinished() const { return isFinished_; }

 Q_SIGNALS:
  // After the request left the registry, before it deletes itself.
  void finished();

 protected:
  // Starts the exchange; must lead to exactly one Finish.
  virtual void Execute() = 0;
  virtual void ReleaseClient() = 0;
  virtual void PrepareClient() = 0;
  virtual void Abort() {}
  virtual void Finish();
  // Instead of Execute when the address is an unconfigured service's: fails
  // without sending; must lead to exactly one Finish.
  virtual void Unconfigured();
  // Logs a failed exchange without the credentials in its URL.
  void LogError(const QString& message) const;
  // Runs a call back on the main thread; an exception it raises goes to the
  // application's error handler instead of ending the request.
  static void RunCallback(const std::function<void()>& fn);

  bool isWorking_ = false;

 private:
  void Run();

  QString url_;
  QPointer<QObject> owner_;
  QMetaObject::Connection ownerConnection_;
  TRequestMode requestMode_ = TRequestMode::dmAsynchronous;
  bool autoRelease_ = true;
  int readTimeout_ = 180000;
  int connectTimeout_ = 10000;
  int deadline_ = 0;
  bool isCancel_ = false;
  bool isStarted_ = false;
  bool isFinished_ = false;
  TParamHeaders parameter_;
  TParamHeaders header_;
  TParamHeaders formHeader_;
};

// An exchange whose reply is a text: every JSON service call.
class THttpRequest : public TBaseRequest {
  Q_OBJECT
 public:
  using TOnLoadSuccess = std::function<void(const QString& webSource)>;
  using TOnLoadFailed = std::function<void(THttpError error)>;

  explicit THttpRequest(const QString& url = QString());
  ~THttpRequest() override;

  THttpMethod Method() const { return method_; }
  void SetMethod(THttpMethod method) { method_ = method; }
  TBodyType BodyType() const { return bodyType_; }
  void SetBodyType(TBodyType type) { bodyType_ = type; }
  TBodyType GetBodyType() const override { return bodyType_; }
  TSignatureMode SignatureMode() const { return signatureMode_; }
  void SetSignatureMode(TSignatureMode mode) { signatureMode_ = mode; }
  // The body of a POST or PUT.
  void SetStream(const QByteArray& body) { stream_ = std::make_unique<QByteArray>(body); }
  // Services are peers on the network: a reply read into memory is capped.
  static constexpr qint64 kDefaultMaxReplySize = 64LL * 1024 * 1024;
  // A call ends within this many milliseconds (and the time its upload takes on
  // a slow line) whatever its reply's cap: a user waits no longer for a login, a
  // check or a list. Downloads keep deadlines reckoned from their sizes.
  static constexpr int kServiceCallDeadlineMs = 90000;
  // The deadline of calls that set none of their own.
  static int ServiceCallDeadline();
  // test seam: a short deadline for every call; 0 or less restores the default.
  static void SetServiceCallDeadline(int ms);
  qint64 MaxReplySize() const { return maxReplySize_; }
  void SetMaxReplySize(qint64 bytes) { maxReplySize_ = bytes; }
  const TParamHeaders& ResponseHeader() const { return responseHeader_; }
  // The body of a reply that failed with a status other than 200 (a service's
  // account of the failure); valid while the failure is dispatched.
  const QString& FailedReplyText() const { return failedReplyText_; }
  // Why the reply itself was refused (too large, cut short, nested too deeply);
  // empty for other failures. Valid while the failure is dispatched.
  const QString& RefusedReplyText() const { return refusedReplyText_; }

  // The events run first, then the procedures.
  TOnLoadSuccess OnLoadSuccess;
  TOnLoadFailed OnLoadFailed;
  TOnLoadSuccess SuccessProc;
  TOnLoadFailed FailProc;

 protected:
  void Execute() override;
  void ReleaseClient() override;
  void PrepareClient() override;
  void Abort() override;
  void Unconfigured() override;

 private:
  void SignRequest();
  void Completed(const TTransportResult& result);
  void Failed(const QString& message, const QString& replyText = QString());
  void DispatchSuccess(const QString& text);
  void DispatchError(THttpError error);

  std::unique_ptr<TAbstractClientRequest> request_;
  THttpMethod method_ = THttpMethod::HmGET;
  std::unique_ptr<QByteArray> stream_;
  TSignatureMode signatureMode_ = TSignatureMode::smNone;
  TParamHeaders responseHeader_;
  QString failedReplyText_;
  QString refusedReplyText_;
  TBodyType bodyType_ = TBodyType::btFormData;
  qint64 maxReplySize_ = kDefaultMaxReplySize;
};

// Told of every request as it starts; adds the client's identification.
class IBeforeRequestCallback {
 public:
  virtual ~IBeforeRequestCallback() = default;
  virtual void BeforeRequest(TBaseRequest& request) = 0;
};

// The registry of started requests and the before-request hook. Main thread.
class TNetworkServiceGroup {
 public:
  void RegisterCallback(std::shared_ptr<IBeforeRequestCallback> callback);
  void AddRequest(TBaseRequest* request);
  void RemoveRequest(TBaseRequest* request);
  void NotifyBeforeRequest(TBaseRequest& request);
  // Cancels every listed request (on close: nothing may call back any more).
  void AbortAllRequest();  // test seam: kept for the tests.

  int Count() const { return static_cast<int>(list_.size()); }
  bool Contains(const TBaseRequest* request) const;

 private:
  std::vector<TBaseRequest*> list_;
  std::shared_ptr<IBeforeRequestCallback> callback_;
};

TNetworkServiceGroup& GetNetworkServiceGroup();

}  // namespace tavlo
