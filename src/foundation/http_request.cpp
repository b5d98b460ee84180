/*
 * Runs one web exchange from Start to Finish and keeps the registry of started requests. Start
 * lists the request, lets the registered hook change it and reaches Run, at once in synchronous
 * mode, otherwise from the event loop. Run leads to Execute, which signs, builds the transport and
 * sends; the answer comes back through Completed, and errors go through Failed. Both release the
 * transport, dispatch the call backs and end in Finish. Cancel only marks and stops the request,
 * so the dispatching steps test that mark before they call anything back.
 */
#include "foundation/http_request.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <algorithm>

#include "foundation/errors.h"
#include "foundation/http_transport.h"
#include "foundation/logger.h"
#include "foundation/service_settings.h"
#include "platform/application.h"

namespace tavlo {

// ---- TBaseRequest -------------------------------------------------------------

TBaseRequest::TBaseRequest(const QString& url) {
  if (!url.isEmpty()) SetURL(url);
}

TBaseRequest::~TBaseRequest() {
  // A request can be destroyed without having finished; removing it here keeps the registry, which
  // holds bare pointers, from pointing at a dead object.
  QObject::disconnect(ownerConnection_);
  GetNetworkServiceGroup().RemoveRequest(this);
}

void TBaseRequest::SetURL(const QString& value) {
  const qsizetype mark = value.indexOf(QLatin1Char('?'));
  if (mark < 0) {
    url_ = value;
    return;
  }
  url_ = value.left(mark);
  const QString query = value.mid(mark + 1);
  if (query.isEmpty()) return;
  for (const QString& piece : query.split(QLatin1Char('&'))) {
    const qsizetype eq = piece.indexOf(QLatin1Char('='));
    if (eq < 0) {
      AddParameter(QString(), piece);
    } else {
      // Only the first "=" splits, so "x=b=c" gives the name "x" and the value "b=c", which GetURL
      // writes as "x=b%3Dc".
      AddParameter(piece.left(eq), piece.mid(eq + 1));
    }
  }
}

QString TBaseRequest::GetURL() const {
  if (parameter_.GetCount() == 0) return url_;
  return url_ + QLatin1Char('?') + parameter_.ToURL();
}

void TBaseRequest::AddFreeNotifySelf(QObject* owner) {
  QObject::disconnect(ownerConnection_);
  owner_ = owner;
  if (owner != nullptr) {
    ownerConnection_ = connect(owner, &QObject::destroyed, this, [this] { Cancel(); });
  }
}

void TBaseRequest::Start() {
  // Nothing goes to an unconfigured service: such a request only fails, in Run.
  if (!IsUnconfiguredServiceAddress(url_)) {
    // The hook runs before Execute, so the parameters or form fields it adds are in place when
    // SignRequest reckons the signature.
    TNetworkServiceGroup& group = GetNetworkServiceGroup();
    group.AddRequest(this);
    group.NotifyBeforeRequest(*this);
  }
  if (isWorking_ || isStarted_) return;
  isStarted_ = true;
  if (requestMode_ == TRequestMode::dmSynchronize) {
    QPointer<TBaseRequest> self(this);
    QEventLoop loop;
    connect(this, &TBaseRequest::finished, &loop, &QEventLoop::quit);
    Run();
    // Run may finish the request at once. The quit sent then finds no running loop and is lost, so
    // exec would wait for a signal that has already passed. The QPointer covers a request deleted
    // during Run.
    if (!self.isNull() && !isFinished_) loop.exec();
    return;
  }
  // The exchange begins from the event loop, so nothing is called back before
  // Start has returned, as with a request on a thread of its own.
  QMetaObject::invokeMethod(this, [this] { Run(); }, Qt::QueuedConnection);
}

void TBaseRequest::Run() {
  // Cancel may have come between Start and the queued Run; the request then sends nothing but
  // still goes through Finish.
  if (isCancel_) {
    Finish();
    return;
  }
  if (IsUnconfiguredServiceAddress(url_)) {
    Unconfigured();
    return;
  }
  Execute();
}

void TBaseRequest::Unconfigured() { Finish(); }

void TBaseRequest::Cancel() {
  if (isCancel_) return;
  // Set before Abort, so anything Abort sets off already sees a cancelled request. Cancel does not
  // call Finish itself: the request stays listed until Finish or the destructor removes it.
  isCancel_ = true;
  QObject::disconnect(ownerConnection_);
  owner_ = nullptr;
  try {
    Abort();
  } catch (...) {
  }
  isWorking_ = false;
}

void TBaseRequest::Finish() {
  // The guard keeps the signal and the deletion from happening twice. deleteLater leaves the
  // object alive for the callers still on the stack, such as Completed or Start.
  if (isFinished_) return;
  isFinished_ = true;
  try {
    GetNetworkServiceGroup().RemoveRequest(this);
  } catch (...) {
  }
  emit finished();
  if (autoRelease_) deleteLater();
}

void TBaseRequest::LogError(const QString& message) const {
  TLogger::GetInstance().Error(QStringLiteral("HttpRequest error. URL = ") + RedactURL(GetURL()) +
                               QStringLiteral(" info = ") + message);
}

void TBaseRequest::RunCallback(const std::function<void()>& fn) {
  if (fn) platform::Guarded(fn);
}

// ---- THttpRequest -------------------------------------------------------------

namespace {

int& CallDeadline() {
  static int deadline = THttpRequest::kServiceCallDeadlineMs;
  return deadline;
}

}  // namespace

int THttpRequest::ServiceCallDeadline() { return CallDeadline(); }

void THttpRequest::SetServiceCallDeadline(int ms) { CallDeadline() = ms > 0 ? ms : kServiceCallDeadlineMs; }

THttpRequest::THttpRequest(const QString& url) : TBaseRequest(url) {}

THttpRequest::~THttpRequest() {
  if (request_) {
    // The completion lambda made in Execute holds a bare this, so the transport is cancelled
    // first: it outlives this object until the event loop frees it.
    request_->SetCancel(true);
    request_.release()->deleteLater();
  }
}

void THttpRequest::SignRequest() {
  TSignature signature;
  const THttpRequestSetting& setting = GetHttpRequestSetting();
  const QString nonce = TSignature::BuildRandcode();
  switch (method_) {
    case THttpMethod::HmPOST:
      // The nonce goes in before the signature is reckoned, since the signature has to cover it. A
      // POST signs its form fields; GET, DELETE and PUT sign their query parameters.
      AddFormHeader(setting.SignatureNonceStr(), nonce, TFormHeaderType::FhText);
      AddFormHeader(setting.SignatureKey(), signature.SignatureURI(FormHeader()),
                    TFormHeaderType::FhText);
      break;
    case THttpMethod::HmGET:
    case THttpMethod::HmDelete:
    case THttpMethod::HmPut:
      AddParameter(setting.SignatureNonceStr(), nonce);
      AddParameter(setting.SignatureKey(), signature.SignatureURI(Parameter()));
      break;
    case THttpMethod::HmHeader:
      throw EOlvarError(QStringLiteral("UnKnown Error."));
  }
}

void THttpRequest::PrepareClient() {
  request_ = CreateClientRequest(TServiceWorkMode::wmRead, signatureMode_, ConnectTimeout(),
                                 GetHttpRequestSetting().ProxyParams(), ReadTimeout());
  request_->SetMaxBodySize(maxReplySize_);
  request_->SetDeadline(Deadline());
  request_->SetCallDeadline(ServiceCallDeadline());
  // Comes last, once the limits are set, and relies on Execute having signed first, because it is
  // handed the request as it now stands.
  request_->MakeRequest(*this);
}

void THttpRequest::ReleaseClient() {
  // The transport may be inside its own reply handler; let the event loop free it.
  if (request_) request_.release()->deleteLater();
}

void THttpRequest::Abort() {
  TBaseRequest::Abort();
  if (request_) request_->SetCancel(true);
  OnLoadSuccess = nullptr;
  OnLoadFailed = nullptr;
  SuccessProc = nullptr;
  FailProc = nullptr;
}

void THttpRequest::Execute() {
  isWorking_ = true;
  try {
    if (signatureMode_ != TSignatureMode::smNone) SignRequest();
    PrepareClient();
    auto done = [this](const TTransportResult& result) { Completed(result); };
    switch (method_) {
      case THttpMethod::HmPOST:
        // The body is null when SetStream was never called.
        request_->Post(stream_.get(), done);
        break;
      case THttpMethod::HmGET:
        request_->Get(done);
        break;
      case THttpMethod::HmDelete:
        request_->Delete(done);
        break;
      case THttpMethod::HmPut:
        request_->Put(stream_.get(), done);
        break;
      case THttpMethod::HmHeader:
        request_->Header(done);
        break;
    }
  } catch (const std::exception& e) {
    // A std::exception raised while signing, preparing or sending takes the normal failure path,
    // so the request still reports and finishes.
    Failed(QString::fromUtf8(e.what()));
  }
}

void THttpRequest::Completed(const TTransportResult& result) {
  if (!result.Ok) {
    if (result.Refused) refusedReplyText_ = result.Error;
    Failed(result.Error, result.Text);
    return;
  }
  QString text = result.Text;
  try {
    if (method_ == THttpMethod::HmHeader) {
      // Read before ReleaseClient, which gives up request_.
      responseHeader_.Assign(request_->ResponseHeaders());
      text.clear();
    }
    if (signatureMode_ == TSignatureMode::smSignParameterAndContent &&
        !TSignature().IsValidSignature(result.Text)) {
      throw EOlvarError(QStringLiteral("UnKnown Error."));
    }
  } catch (const std::exception& e) {
    Failed(QString::fromUtf8(e.what()));
    return;
  }
  ReleaseClient();
  isWorking_ = false;
  if (!IsCancel()) DispatchSuccess(text);
  Finish();
}

void THttpRequest::Unconfigured() { Failed(NoServiceConfiguredText()); }

void THttpRequest::Failed(const QString& message, const QString& replyText) {
  if (!IsCancel()) LogError(message);
  ReleaseClient();
  isWorking_ = false;
  failedReplyText_ = replyText;
  DispatchError(THttpError::hEUnKnown);
  Finish();
}

void THttpRequest::DispatchSuccess(const QString& text) {
  if (IsCancel()) return;
  // Copies: a call back may cancel the request, which clears the members.
  const TOnLoadSuccess event = OnLoadSuccess;
  const TOnLoadSuccess proc = SuccessProc;
  if (event) RunCallback([&] { event(text); });
  // The first call back may have cancelled the request, so the flag is tested again; the copy
  // alone would still be callable.
  if (proc && !IsCancel()) RunCallback([&] { proc(text); });
}

void THttpRequest::DispatchError(THttpError error) {
  if (IsCancel()) return;
  const TOnLoadFailed event = OnLoadFailed;
  const TOnLoadFailed proc = FailProc;
  if (event) RunCallback([&] { event(error); });
  if (proc && !IsCancel()) RunCallback([&] { proc(error); });
}

// ---- TNetworkServiceGroup -------------------------------------------------------

void TNetworkServiceGroup::RegisterCallback(std::shared_ptr<IBeforeRequestCallback> callback) {
  callback_ = std::move(callback);
}

void TNetworkServiceGroup::AddRequest(TBaseRequest* request) {
  if (request == nullptr || Contains(request)) return;
  list_.push_back(request);
}

void TNetworkServiceGroup::RemoveRequest(TBaseRequest* request) {
  auto it = std::find(list_.begin(), list_.end(), request);
  if (it != list_.end()) list_.erase(it);
}

bool TNetworkServiceGroup::Contains(const TBaseRequest* request) const {
  return std::find(list_.begin(), list_.end(), request) != list_.end();
}

void TNetworkServiceGroup::NotifyBeforeRequest(TBaseRequest& request) {
  if (callback_) callback_->BeforeRequest(request);
}

void TNetworkServiceGroup::AbortAllRequest() {
  // Iterates over a copy, because a cancelled request may take itself off list_. Contains compares
  // addresses only, so a pointer whose request has meanwhile been destroyed and delisted is
  // skipped without being followed.
  const std::vector<TBaseRequest*> listed = list_;
  for (TBaseRequest* request : listed) {
    if (Contains(request)) request->Cancel();
  }
}

TNetworkServiceGroup& GetNetworkServiceGroup() {
  static TNetworkServiceGroup group;
  return group;
}

}  // namespace tavlo
