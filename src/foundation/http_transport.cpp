/*
 * Runs one HTTP exchange at a time for a request object, over a THttpConnection made for each hop.
 * MakeRequest copies URL, headers and body out of the request; Get, Post and the other verbs go
 * through Begin, which starts the deadline, and Connect, which wires the connection's events to
 * Head, Receive and Finished. Head and Receive enforce the size caps and feed the decoder; when
 * one of them stops a transfer it leaves a flag behind, and Finished turns the flags into a single
 * result for done. Finished may instead call Redirect, which goes back to Connect without
 * restarting the clock.
 */
#include "foundation/http_transport.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QNetworkProxy>
#include <QRandomGenerator>
#include <QStringList>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <limits>
#include <memory>
#include <utility>

#include "foundation/errors.h"
#include "foundation/peer_json.h"
#include "foundation/rounding.h"
#include "foundation/service_reply.h"
#include "foundation/service_settings.h"
#include "platform/application.h"

namespace tavlo {

namespace {

// A null pointer and PtNone both give NoProxy, which makes Qt connect directly instead of falling
// back to an application-wide Qt proxy. Any type other than PtSocksProxy is treated as an HTTP
// proxy.
QNetworkProxy ToQtProxy(const TProxyParams* params) {
  if (params == nullptr || params->ProxyType == TProxyType::PtNone) {
    return QNetworkProxy(QNetworkProxy::NoProxy);
  }
  const auto type = params->ProxyType == TProxyType::PtSocksProxy ? QNetworkProxy::Socks5Proxy
                                                                   : QNetworkProxy::HttpProxy;
  return QNetworkProxy(type, params->IpAddress, static_cast<quint16>(params->Port),
                       params->UserName, params->Password);
}

// Values pass through URLEncodeForm, so a separator inside one does not split the pair. Names are
// written as given and must not hold "&" or "=" themselves.
QString UrlEncodedFields(const TParamHeaders& fields) {
  QStringList parts;
  for (int i = 0; i < fields.GetCount(); ++i) {
    const TParamPair& pair = fields.GetPairs(i);
    parts << pair.Header + QLatin1Char('=') + THttpService::URLEncodeForm(pair.Value);
  }
  return parts.join(QLatin1Char('&'));
}

// Reads the steady clock, so a change of the system time neither shortens nor stretches a running
// deadline. The number is meaningful only as a difference from another NowMs value.
qint64 NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Backslashes are doubled before quotes are escaped; the other way round, the backslash put before
// a quote would be doubled too. The name a"b becomes "a\"b". Line breaks are removed because one
// would end the part's header line early.
QByteArray QuotedFormName(const QString& name) {
  QByteArray text = name.toUtf8();
  text.replace('\\', "\\\\").replace('"', "\\\"").replace('\r', "").replace('\n', "");
  return '"' + text + '"';
}

}  // namespace

// The proxy parameters are copied, so the caller's object may go away while the exchange still
// runs.
TAbstractClientRequest::TAbstractClientRequest(TServiceWorkMode workMode,
                                               const TProxyParams* proxyParams)
    : workMode_(workMode),
      proxyParams_(proxyParams != nullptr ? std::make_unique<TProxyParams>(*proxyParams)
                                          : nullptr) {}

TAbstractClientRequest::~TAbstractClientRequest() = default;

void TAbstractClientRequest::SetCancel(bool value) { isCancel_ = value; }

// Negative sizes count as zero. The division comes first and drops the remainder, so time is added
// in whole seconds: 1 MiB is 16 times 65536 bytes and gives 60000 + 16000 = 76000 ms, while 65535
// bytes add nothing.
qint64 TAbstractClientRequest::DeadlineFor(qint64 uploadBytes, qint64 replyBytes) {
  const qint64 bytes = std::max<qint64>(0, uploadBytes) + std::max<qint64>(0, replyBytes);
  return kDeadlineBaseMs + bytes / kSlowLineBytesPerSecond * 1000;
}

void TAbstractClientRequest::NotifyProgress(int percent) {
  if (receiveData_) receiveData_(percent);
}

// A handed-in proxy of type PtNone still wins over the process-wide setting, and ToQtProxy then
// turns it into a direct connection. That is how one request can bypass the global proxy.
const TProxyParams* TAbstractClientRequest::EffectiveProxy() const {
  return proxyParams_ ? proxyParams_.get() : GetHttpRequestSetting().ProxyParams();
}

namespace {

// Closes a connection that is done with, or that nobody waits for any more. It
// may be inside its own report, so it is freed from the event loop.
void Retire(std::unique_ptr<THttpConnection> connection) {
  if (!connection) return;
  // The handlers go before Abort, which could otherwise report into a request that is being
  // destroyed or has moved on to its next connection.
  connection->OnHead = nullptr;
  connection->OnBody = nullptr;
  connection->OnUploadProgress = nullptr;
  connection->OnFinished = nullptr;
  connection->Abort(QStringLiteral("Operation canceled"));
  connection.release()->deleteLater();
}

}  // namespace

THttpClientRequest::~THttpClientRequest() { Retire(std::move(connection_)); }

// An unknown total gives 0, and count is capped at 100 even if more arrives than was announced.
// Rounding can reach 100 shortly before the end: 999 of 1000 is 99.9 and reports 100.
int THttpClientRequest::Percent(qint64 count, qint64 total) {
  if (total <= 0) return 0;
  if (count >= total) return 100;
  return RoundHalfEvenInt(static_cast<double>(count) * 100.0 / static_cast<double>(total));
}

void THttpClientRequest::DropBody() {
  formData_.clear();
  boundary_.clear();
  stream_.reset();
  headers_.clear();
  uploadSize_ = 0;
}

// Keeps no pointer to the request: whatever the exchange needs is copied here, so the request may
// be gone before the reply arrives. Throws EOlvarError when a file to upload cannot be opened.
void THttpClientRequest::MakeRequest(IRequest& request) {
  DropBody();
  url_ = request.GetURL();
  bodyType_ = request.GetBodyType();

  const TParamHeaders* fields = request.GetFormHeader();
  if (fields != nullptr && fields->GetCount() > 0) {
    // These two body types send the fields as one text in stream_. Otherwise they become multipart
    // pieces in formData_, and whether formData_ is empty is what Post, Connect and RequestHeaders
    // later go by.
    if (bodyType_ == TBodyType::btFormUrlencoded || bodyType_ == TBodyType::btRaw) {
      stream_ = std::make_unique<QByteArray>(UrlEncodedFields(*fields).toUtf8());
      uploadSize_ = stream_->size();
    } else {
      boundary_ = "boundary_.oOo._" + QByteArray::number(QRandomGenerator::global()->generate64(), 36) +
                  QByteArray::number(QRandomGenerator::global()->generate64(), 36);
      for (int i = 0; i < fields->GetCount(); ++i) {
        const TParamPair& pair = fields->GetPairs(i);
        const TFormHeaderType type = fields->TypeOf(i);
        if (type == TFormHeaderType::FhStream) continue;
        // Each part opens with the boundary line and its headers, then a blank line, the content
        // and a line break. A text field "a" with value "1" ends in name="a", two line breaks, 1
        // and one more line break.
        QByteArray part = "--" + boundary_ + "\r\nContent-Disposition: form-data; name=" + QuotedFormName(pair.Header);
        if (type == TFormHeaderType::FhText) {
          part += "\r\n\r\n";
          formData_.append(THttpBodyPiece{part + pair.Value.toUtf8() + "\r\n", {}});
        } else {
          // Opened only to find an unreadable file now instead of in the middle of a transfer. The
          // piece keeps just the path, so the file must stay in place and unchanged until it has
          // been sent.
          QFile file(pair.Value);
          if (!file.open(QIODevice::ReadOnly)) {
            throw EOlvarError(QStringLiteral("Cannot open file \"%1\".").arg(pair.Value));
          }
          part += "; filename=" + QuotedFormName(QFileInfo(pair.Value).fileName()) + "\r\nContent-Type: " +
                  QMimeDatabase().mimeTypeForFile(pair.Value, QMimeDatabase::MatchExtension).name().toUtf8() +
                  "\r\n\r\n";
          formData_.append(THttpBodyPiece{part, {}});
          formData_.append(THttpBodyPiece{{}, pair.Value});
          formData_.append(THttpBodyPiece{"\r\n", {}});
        }
      }
      formData_.append(THttpBodyPiece{"--" + boundary_ + "--\r\n", {}});
      // File pieces count with their size on disk. The sum covers boundaries and part headers too,
      // and ArmDeadline uses it to allow time for the upload.
      for (const THttpBodyPiece& piece : std::as_const(formData_)) {
        uploadSize_ += piece.FilePath.isEmpty() ? piece.Bytes.size() : QFileInfo(piece.FilePath).size();
      }
    }
  }

  TParamHeaders* headers = request.GetHeader();
  if (headers != nullptr) {
    if (bodyType_ == TBodyType::btFormUrlencoded) {
      headers->Add(QStringLiteral("Content-Type"),
                   QStringLiteral("application/x-www-form-urlencoded; charset=UTF-8"));
    } else if (bodyType_ == TBodyType::btRaw && !headers->Contains(QStringLiteral("Content-Type"))) {
      // A caller that names its body's type (with a charset) keeps it.
      headers->Add(QStringLiteral("Content-Type"), QStringLiteral("application/json"));
    }
    for (int i = 0; i < headers->GetCount(); ++i) {
      const TParamPair& pair = headers->GetPairs(i);
      headers_.append({pair.Header.toUtf8(), pair.Value.toUtf8()});
    }
  }
}

THttpConnection::THeaders THttpClientRequest::RequestHeaders() const {
  THttpConnection::THeaders headers;
  bool hasAgent = false;
  for (const auto& [name, value] : headers_) {
    // The multipart body brings its own content type with the boundary.
    if (!formData_.isEmpty() && name.compare("Content-Type", Qt::CaseInsensitive) == 0) continue;
    // The connection sets these itself.
    if (name.compare("Content-Length", Qt::CaseInsensitive) == 0 || name.compare("Host", Qt::CaseInsensitive) == 0 ||
        name.compare("Connection", Qt::CaseInsensitive) == 0) {
      continue;
    }
    if (name.compare("User-Agent", Qt::CaseInsensitive) == 0) hasAgent = true;
    headers.append(qMakePair(name, value));
  }
  // A request that names its own client keeps it.
  if (!hasAgent) headers.append(qMakePair(QByteArray("User-Agent"), GetServiceSettings().UserAgent.toUtf8()));
  headers.append(qMakePair(QByteArray("Accept-Charset"), QByteArray("utf-8")));
  // The transport undoes a coding itself, so a compressed stream cut in its
  // middle is told from a whole one.
  headers.append(qMakePair(QByteArray("Accept-Encoding"), THttpBodyDecoder::AcceptedCodings()));
  return headers;
}

// A status of 0, which is also what stands in when there is no connection, counts as success.
// Callers that need a real 200 must compare the status themselves, as Finished does.
bool THttpClientRequest::Success() const {
  const int status = connection_ ? connection_->Status() : 0;
  return status == 0 || status == 200;
}

// Post and Put must set uploadSize_ before they come here, since ArmDeadline reads it. The size
// cap and the deadlines must be set by then as well.
void THttpClientRequest::Begin(const QByteArray& method, QList<THttpBodyPiece> body, TTransportDone done) {
  method_ = method;
  body_ = std::move(body);
  done_ = std::move(done);
  target_ = QUrl::fromEncoded(url_.toUtf8(), QUrl::TolerantMode);
  redirects_ = 0;
  startedAt_ = NowMs();
  // Zero marks that no deadline is set yet; without it ArmDeadline would compare with the previous
  // exchange's end and might keep that one.
  deadlineAt_ = 0;
  // The reply's length is still unknown, so the time is reckoned for the largest reply allowed.
  // Head shortens it once a length is announced.
  ArmDeadline(-1);
  Connect();
}

// Runs once for the first address and again for each redirect. State that belongs to one reply is
// reset here, while startedAt_, deadlineAt_, redirects_ and done_ carry on, so a chain of
// redirects gets no extra time.
void THttpClientRequest::Connect() {
  tooLarge_ = false;
  sinkFailed_ = false;
  badCoding_ = false;
  timedOut_ = false;
  decoderStarted_ = false;
  decoder_ = std::make_unique<THttpBodyDecoder>();
  received_.clear();
  receivedSize_ = 0;
  decodedSize_ = 0;
  responseHeaders_.Clear();

  THttpConnection::TSetup setup;
  setup.Method = method_;
  setup.Url = target_;
  setup.Headers = RequestHeaders();
  if (!formData_.isEmpty() && method_ == "POST") {
    setup.Headers.append(qMakePair(QByteArray("Content-Type"), "multipart/form-data; boundary=" + boundary_));
  }
  setup.Body = body_;
  // Set by the method and not by the number of bytes, so a POST with an empty body is still marked
  // as sending one.
  setup.SendsBody = method_ == "POST" || method_ == "PUT";
  setup.Proxy = ToQtProxy(EffectiveProxy());
  // Limits silence on the line, whereas the deadline timer limits the whole exchange; a peer that
  // sends a few bytes now and then passes the first but not the second.
  setup.InactivityMs = readTimeout_;
  // On a redirect this runs inside the old connection's OnFinished, which is why Retire puts off
  // the deletion.
  Retire(std::move(connection_));
  connection_ = std::make_unique<THttpConnection>();
  THttpConnection* connection = connection_.get();
  connection->OnHead = [this] { Head(); };
  connection->OnBody = [this](const char* data, qsizetype size) { return Receive(data, size); };
  if (workMode_ == TServiceWorkMode::wmWrite) {
    connection->OnUploadProgress = [this](qint64 count, qint64 total) {
      if (total > 0 && !isCancel_) platform::Guarded([&] { NotifyProgress(Percent(count, total)); });
    };
  }
  connection->OnFinished = [this] { Finished(); };
  connection->Start(std::move(setup));
}

void THttpClientRequest::Head() {
  for (const auto& [name, value] : connection_->Headers()) {
    responseHeaders_.Add(QString::fromUtf8(name), QString::fromUtf8(value));
  }
  const qint64 total = connection_->BodyAnnounced();
  // The announced size is checked at once; the bytes themselves in Receive. The
  // reply to an upload is capped like a download.
  if (Success() && total > MaxBodySize()) {
    // The flag is set before Abort, here and in the other places that stop a transfer, because
    // Finished reads the flags to learn the reason. The text given to Abort is not what the caller
    // gets to see.
    tooLarge_ = true;
    connection_->Abort(QStringLiteral("too large"));
    return;
  }
  if (total > 0) ArmDeadline(total);
  if (Success() && !decoder_->Start(connection_->Header("Content-Encoding"))) {
    badCoding_ = true;
    connection_->Abort(QStringLiteral("undecodable"));
    return;
  }
  decoderStarted_ = true;
  if (workMode_ == TServiceWorkMode::wmRead && !isCancel_) {
    platform::Guarded([&] { NotifyProgress(Percent(0, total)); });
  }
}

// An explicit deadline_ wins over callDeadline_, which wins over the estimate from the sizes. The
// end is counted from startedAt_, not from now, so calling this again in mid-transfer grants no
// fresh time.
void THttpClientRequest::ArmDeadline(qint64 replyBytes) {
  if (deadlineTimer_ == nullptr) {
    deadlineTimer_ = new QTimer(this);
    deadlineTimer_->setSingleShot(true);
    connect(deadlineTimer_, &QTimer::timeout, this, [this] {
      if (!connection_) return;
      timedOut_ = true;
      connection_->Abort(LateReplyText());
    });
  }
  // A negative replyBytes means the length is unknown. With the default cap of 64 MiB and no
  // upload that allows 60000 + 1024000 ms; an announced 1 MiB cuts it to 76000 ms.
  const qint64 expected = replyBytes >= 0 ? std::min(replyBytes, MaxBodySize()) : MaxBodySize();
  qint64 allowed = DeadlineFor(uploadSize_, expected);
  if (deadline_ > 0) {
    allowed = deadline_;
  } else if (callDeadline_ > 0) {
    // DeadlineFor includes the base time, which is taken off again so that just the upload's share
    // is added. A call deadline of 30000 ms with a 1 MiB upload gives 46000 ms.
    allowed = callDeadline_ + DeadlineFor(uploadSize_, 0) - kDeadlineBaseMs;
  }
  const qint64 at = startedAt_ + allowed;
  // The end may only move closer. A later or equal one leaves the running timer alone.
  if (deadlineAt_ != 0 && at >= deadlineAt_) return;
  deadlineAt_ = at;
  // QTimer takes an int, so the rest is clamped to its range. If the end has already passed, the
  // timer starts with 0 and fires on the next turn of the event loop.
  const qint64 left = std::clamp<qint64>(at - NowMs(), 0, std::numeric_limits<int>::max());
  deadlineTimer_->start(static_cast<int>(left));
}

// Only the body of a successful reply reaches the sink. Error and redirect bodies stay in
// received_, so they cannot mix with downloaded data.
bool THttpClientRequest::Take(const char* data, qsizetype size, bool success) {
  decodedSize_ += size;
  if (!success) {
    // An error reply's body is only a message: a longer one is dropped.
    if (decodedSize_ > kMaxErrorBodySize) return false;
    received_.append(data, size);
    return true;
  }
  // Decoded bytes count too: a small compressed body may unpack without end.
  if (decodedSize_ > MaxBodySize()) {
    tooLarge_ = true;
    return false;
  }
  if (sink_ != nullptr) {
    if (sink_->write(data, size) != size) {
      sinkFailed_ = true;
      return false;
    }
    return true;
  }
  received_.append(data, size);
  return true;
}

// Counts raw bytes for comparison with the announced length, while Take counts decoded ones; each
// count has its own check against the cap. Returning false makes the connection stop.
bool THttpClientRequest::Receive(const char* data, qsizetype size) {
  if (isCancel_) return false;
  const bool success = Success();
  receivedSize_ += size;
  if (success && receivedSize_ > MaxBodySize()) {
    tooLarge_ = true;
    received_.clear();
    return false;
  }
  // Wraps the connection's buffer without copying it, so piece must not be used after this call
  // returns.
  const QByteArray piece = QByteArray::fromRawData(data, size);
  const bool taken = success ? decoder_->Feed(piece, [&](const char* bytes, qsizetype count) {
    return Take(bytes, count, success);
  })
                             : Take(data, size, success);
  if (!taken) {
    // Past a cap, not written, or not a valid stream of its coding: the
    // connection closes at once.
    if (success && !tooLarge_ && !sinkFailed_) badCoding_ = true;
    received_.clear();
    return false;
  }
  if (workMode_ == TServiceWorkMode::wmRead && !isCancel_) {
    platform::Guarded([&] { NotifyProgress(Percent(receivedSize_, connection_->BodyAnnounced())); });
  }
  return true;
}

// Returns true once the next hop has been started, and Finished must then leave the exchange
// alone. On false the 3xx reply is reported like any other status that is not 200.
bool THttpClientRequest::Redirect() {
  const int status = connection_->Status();
  if (status != 301 && status != 302 && status != 303 && status != 307 && status != 308) return false;
  // Other methods are not repeated at a new address, since that would mean sending their action
  // again. After kMaxRedirects hops the last redirect reply ends the exchange.
  if ((method_ != "GET" && method_ != "HEAD") || redirects_ >= kMaxRedirects) return false;
  const QByteArray location = connection_->Header("Location");
  if (location.isEmpty()) return false;
  const QUrl next = target_.resolved(QUrl::fromEncoded(location, QUrl::TolerantMode));
  const QString scheme = next.scheme().toLower();
  // Never from an encrypted address to a plain one.
  if (scheme != QStringLiteral("https") && (scheme != QStringLiteral("http") || target_.scheme().toLower() == QStringLiteral("https"))) {
    return false;
  }
  ++redirects_;
  target_ = next;
  Connect();
  return true;
}

// The order of the checks matters. An exchange stopped from this side also looks like a failed
// connection, so cancel, timeout and the flags are examined before the connection's own error.
void THttpClientRequest::Finished() {
  if (!isCancel_ && !timedOut_ && !connection_->Failed() && Redirect()) return;
  if (deadlineTimer_ != nullptr) deadlineTimer_->stop();
  THttpConnection* connection = connection_.get();
  TTransportResult result;
  result.Status = connection->Status();
  const qint64 announced = connection->BodyAnnounced();
  const QByteArray contentType = connection->Header("Content-Type");
  const bool head = method_ == "HEAD";
  if (isCancel_) {
    result.Error = QStringLiteral("Operation canceled");
  } else if (timedOut_) {
    result.Refused = true;
    result.Error = LateReplyText();
  } else if (tooLarge_) {
    result.Refused = true;
    const qint64 cap = MaxBodySize();
    result.Error = cap % (1024 * 1024) == 0
                       ? QStringLiteral("The service's reply is larger than %1 MiB.").arg(cap / (1024 * 1024))
                       : QStringLiteral("The service's reply is larger than %1 bytes.").arg(cap);
  } else if (sinkFailed_) {
    result.Error = QStringLiteral("The downloaded data could not be written.");
  } else if (badCoding_) {
    result.Refused = true;
    result.Error = UndecodableReplyText();
  } else if (connection->Failed() && (connection->Refused() || result.Status == 0)) {
    // Reached when the connection failed without a status or refused the reply. A plain failure
    // after a status line falls through, so that an error status is reported in preference to the
    // broken line.
    result.Refused = connection->Refused();
    result.Error = connection->Error();
  } else if (result.Status != 200) {
    result.Error = QStringLiteral("http response code = %1").arg(result.Status);
    // The service's own account of the failure, for the caller to show.
    result.Body = received_;
    result.Text = DecodePeerText(result.Body, CharsetOfContentType(contentType));
  } else if (connection->Failed()) {
    result.Error = connection->Error();
  } else if (!head && announced >= 0 && receivedSize_ != announced) {
    // Both numbers are raw bytes, so a compressed body compares correctly. HEAD is exempt because
    // its reply may announce a length but carries no body.
    result.Refused = true;
    result.Error = QStringLiteral("The transfer ended after %1 of %2 bytes.").arg(receivedSize_).arg(announced);
  } else if (!head && !decoder_->Complete()) {
    // Catches a compressed stream that stops early even when no length was announced to compare
    // with.
    result.Refused = true;
    result.Error = CutCompressedReplyText();
  } else if (sink_ == nullptr && PeerJsonTooDeep(received_, contentType)) {
    result.Refused = true;
    result.Error = TooDeepReplyText();
  } else {
    result.Ok = true;
    // Empty when a sink took the data; the result is then Ok with neither Body nor Text.
    result.Body = received_;
    result.Text = DecodePeerText(result.Body, CharsetOfContentType(contentType));
  }
  received_.clear();
  Retire(std::move(connection_));
  // done_ is moved out and cleared, and the connection retired, before the callback runs. The
  // callback may thus start another exchange on this object, whose new done_ would otherwise be
  // lost, and no member is touched after it.
  const TTransportDone done = std::move(done_);
  done_ = nullptr;
  if (done) platform::Guarded([&] { done(result); });
}

// The base call sets the flag first, so that Finished reports a cancel and not a connection error.
// Begin does not clear the flag: a cancelled request takes no data until SetCancel(false).
void THttpClientRequest::SetCancel(bool value) {
  TAbstractClientRequest::SetCancel(value);
  if (value && deadlineTimer_ != nullptr) deadlineTimer_->stop();
  if (value && connection_) connection_->Abort(QStringLiteral("Operation canceled"));
}

void THttpClientRequest::Get(TTransportDone done) { Begin("GET", {}, std::move(done)); }

void THttpClientRequest::Header(TTransportDone done) { Begin("HEAD", {}, std::move(done)); }

// Returns a reference, hence the static empty array for the case without a body. A given body wins
// over stream_ even when it is empty.
const QByteArray& THttpClientRequest::PlainBody(const QByteArray* body) const {
  static const QByteArray kNone;
  if (body != nullptr) return *body;
  return stream_ ? *stream_ : kNone;
}

void THttpClientRequest::Post(const QByteArray* body, TTransportDone done) {
  if (body == nullptr && !formData_.isEmpty()) {
    Begin("POST", formData_, std::move(done));
    return;
  }
  uploadSize_ = PlainBody(body).size();
  Begin("POST", {THttpBodyPiece{PlainBody(body), {}}}, std::move(done));
}

void THttpClientRequest::Put(const QByteArray* body, TTransportDone done) {
  uploadSize_ = PlainBody(body).size();
  Begin("PUT", {THttpBodyPiece{PlainBody(body), {}}}, std::move(done));
}

void THttpClientRequest::Delete(TTransportDone done) { Begin("DELETE", {}, std::move(done)); }

std::unique_ptr<TAbstractClientRequest> CreateClientRequest(TServiceWorkMode workMode,
                                                            TSignatureMode /*signatureMode*/,
                                                            int connectTimeout,
                                                            const TProxyParams* proxyParams,
                                                            int readTimeout) {
  auto transport = std::make_unique<THttpClientRequest>(workMode, proxyParams);
  transport->SetConnectTimeout(connectTimeout);
  transport->SetReadTimeout(readTimeout);
  return transport;
}

namespace {

// A request of nothing but a URL, for the connection test.
class TProxyRequest final : public IRequest {
 public:
  explicit TProxyRequest(QString url) : url_(std::move(url)) {}
  QString GetURL() const override { return url_; }
  const TParamHeaders* GetParameter() const override { return nullptr; }
  // With no lists, MakeRequest builds neither body nor headers, and the body type below has no
  // effect.
  TParamHeaders* GetHeader() override { return nullptr; }
  const TParamHeaders* GetFormHeader() const override { return nullptr; }
  TBodyType GetBodyType() const override { return TBodyType::btFormData; }

 private:
  QString url_;
};

}  // namespace

// Passes the reply's text to result, or an empty string on failure. If the setup throws, result is
// called before this method returns; otherwise it is called later.
void THttpService::TestProxy(const TProxyParams& proxyInfo, const QString& url, QObject* owner,
                             std::function<void(const QString&)> result) {
  QPointer<QObject> guard(owner);
  const bool hasOwner = owner != nullptr;
  std::shared_ptr<TAbstractClientRequest> transport;
  try {
    transport = CreateClientRequest(TServiceWorkMode::wmRead, TSignatureMode::smNone, 3000,
                                    &proxyInfo, 3000);
    TProxyRequest request(url);
    transport->MakeRequest(request);
  } catch (...) {
    if (result) platform::Guarded([&] { result(QString()); });
    return;
  }
  TAbstractClientRequest* raw = transport.get();
  // The handler holds the transport that holds the handler, and this loop keeps the transport
  // alive after TestProxy returns. Finished breaks it by moving done_ out. A shared_ptr is needed
  // because std::function requires captures that can be copied.
  raw->Get([transport, guard, hasOwner, result](const TTransportResult& reply) mutable {
    // QPointer turns null when the owner is destroyed, and the result is then dropped. hasOwner
    // tells that case from a call that never had an owner, which is always answered.
    if (!(hasOwner && guard.isNull()) && result) result(reply.Ok ? reply.Text : QString());
    // Released after the reply's handler has returned.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [keep = std::move(transport)] {}, Qt::QueuedConnection);
  });
}

}  // namespace tavlo
