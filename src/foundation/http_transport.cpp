#include "foundation/http_transport.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QMimeDatabase>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QStringDecoder>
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

QNetworkProxy ToQtProxy(const TProxyParams* params) {
  if (params == nullptr || params->ProxyType == TProxyType::PtNone) {
    return QNetworkProxy(QNetworkProxy::NoProxy);
  }
  const auto type = params->ProxyType == TProxyType::PtSocksProxy ? QNetworkProxy::Socks5Proxy
                                                                   : QNetworkProxy::HttpProxy;
  return QNetworkProxy(type, params->IpAddress, static_cast<quint16>(params->Port),
                       params->UserName, params->Password);
}

QString DecodeText(const QByteArray& body, const QByteArray& contentType) {
  QByteArray charset;
  for (const QByteArray& piece : contentType.split(';')) {
    const QByteArray item = piece.trimmed();
    if (item.toLower().startsWith("charset=")) {
      charset = item.mid(8).trimmed();
      if (charset.startsWith('"') && charset.endsWith('"') && charset.size() >= 2) {
        charset = charset.mid(1, charset.size() - 2);
      }
    }
  }
  if (!charset.isEmpty()) {
    QStringDecoder decoder(charset.constData());
    if (decoder.isValid()) return decoder.decode(body);
  }
  return QString::fromUtf8(body);
}

QString UrlEncodedFields(const TParamHeaders& fields) {
  QStringList parts;
  for (int i = 0; i < fields.GetCount(); ++i) {
    const TParamPair& pair = fields.GetPairs(i);
    parts << pair.Header + QLatin1Char('=') + THttpService::URLEncodeForm(pair.Value);
  }
  return parts.join(QLatin1Char('&'));
}

qint64 NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

QByteArray QuotedFormName(const QString& name) {
  QByteArray text = name.toUtf8();
  text.replace('\\', "\\\\").replace('"', "\\\"").replace('\r', "").replace('\n', "");
  return '"' + text + '"';
}

}  // namespace

namespace {

QPointer<QNetworkAccessManager>& SharedManager() {
  static QPointer<QNetworkAccessManager> manager;
  return manager;
}

// The manager's HTTP thread must be stopped while the application object is
// still whole; as a plain child it went only after the event data was gone, and
// a connection closing at that moment could crash the exit.
void DropSharedManager() { delete SharedManager().data(); }

}  // namespace

QNetworkAccessManager& NetworkAccessManager() {
  QPointer<QNetworkAccessManager>& manager = SharedManager();
  if (manager.isNull()) {
    manager = new QNetworkAccessManager(QCoreApplication::instance());
    qAddPostRoutine(DropSharedManager);
  }
  return *manager;
}

TAbstractClientRequest::TAbstractClientRequest(TServiceWorkMode workMode,
                                               const TProxyParams* proxyParams)
    : workMode_(workMode),
      proxyParams_(proxyParams != nullptr ? std::make_unique<TProxyParams>(*proxyParams)
                                          : nullptr) {}

TAbstractClientRequest::~TAbstractClientRequest() = default;

void TAbstractClientRequest::SetCancel(bool value) { isCancel_ = value; }

qint64 TAbstractClientRequest::DeadlineFor(qint64 uploadBytes, qint64 replyBytes) {
  const qint64 bytes = std::max<qint64>(0, uploadBytes) + std::max<qint64>(0, replyBytes);
  return kDeadlineBaseMs + bytes / kSlowLineBytesPerSecond * 1000;
}

void TAbstractClientRequest::NotifyProgress(int percent) {
  if (receiveData_) receiveData_(percent);
}

const TProxyParams* TAbstractClientRequest::EffectiveProxy() const {
  return proxyParams_ ? proxyParams_.get() : GetHttpRequestSetting().ProxyParams();
}

THttpClientRequest::~THttpClientRequest() {
  if (reply_) {
    QNetworkReply* reply = reply_;
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
  }
}

int THttpClientRequest::Percent(qint64 count, qint64 total) {
  if (total <= 0) return 0;
  if (count >= total) return 100;
  return RoundHalfEvenInt(static_cast<double>(count) * 100.0 / static_cast<double>(total));
}

void THttpClientRequest::DropBody() {
  formData_.reset();
  stream_.reset();
  headers_.clear();
  uploadSize_ = 0;
}

void THttpClientRequest::MakeRequest(IRequest& request) {
  DropBody();
  url_ = request.GetURL();
  bodyType_ = request.GetBodyType();

  const TParamHeaders* fields = request.GetFormHeader();
  if (fields != nullptr && fields->GetCount() > 0) {
    if (bodyType_ == TBodyType::btFormUrlencoded || bodyType_ == TBodyType::btRaw) {
      stream_ = std::make_unique<QByteArray>(UrlEncodedFields(*fields).toUtf8());
      uploadSize_ = stream_->size();
    } else {
      formData_ = std::make_unique<QHttpMultiPart>(QHttpMultiPart::FormDataType);
      for (int i = 0; i < fields->GetCount(); ++i) {
        const TParamPair& pair = fields->GetPairs(i);
        const TFormHeaderType type = fields->TypeOf(i);
        if (type == TFormHeaderType::FhStream) continue;
        QHttpPart part;
        QByteArray disposition = "form-data; name=" + QuotedFormName(pair.Header);
        if (type == TFormHeaderType::FhText) {
          part.setHeader(QNetworkRequest::ContentDispositionHeader, disposition);
          part.setBody(pair.Value.toUtf8());
          uploadSize_ += pair.Value.toUtf8().size();
        } else {
          auto* file = new QFile(pair.Value, formData_.get());
          if (!file->open(QIODevice::ReadOnly)) {
            throw EOlvarError(QStringLiteral("Cannot open file \"%1\".").arg(pair.Value));
          }
          disposition += "; filename=" + QuotedFormName(QFileInfo(pair.Value).fileName());
          part.setHeader(QNetworkRequest::ContentDispositionHeader, disposition);
          part.setHeader(QNetworkRequest::ContentTypeHeader,
                         QMimeDatabase().mimeTypeForFile(pair.Value, QMimeDatabase::MatchExtension)
                             .name());
          part.setBodyDevice(file);
          uploadSize_ += file->size();
        }
        formData_->append(part);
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

QNetworkRequest THttpClientRequest::BuildRequest() const {
  QNetworkRequest request(QUrl::fromEncoded(url_.toUtf8(), QUrl::TolerantMode));
  for (const auto& [name, value] : headers_) {
    // The multipart body brings its own content type with the boundary.
    if (formData_ && name.compare("Content-Type", Qt::CaseInsensitive) == 0) continue;
    request.setRawHeader(name, value);
  }
  // A request that names its own client keeps it.
  if (!request.hasRawHeader("User-Agent")) {
    request.setRawHeader("User-Agent", GetServiceSettings().UserAgent.toUtf8());
  }
  request.setRawHeader("Accept-Charset", "utf-8");
  // Asked for here, a coding is left to the transport to undo: Qt would undo it
  // on its own and take a compressed stream cut in its middle for a whole one.
  request.setRawHeader("Accept-Encoding", THttpBodyDecoder::AcceptedCodings());
  if (readTimeout_ > 0) request.setTransferTimeout(readTimeout_);
#if QT_CONFIG(ssl)
  QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
  tls.setProtocol(QSsl::SecureProtocols);
  tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
  request.setSslConfiguration(tls);
#endif
  return request;
}

QNetworkAccessManager& THttpClientRequest::Manager() {
  const TProxyParams* proxy = EffectiveProxy();
  const TProxyParams* global = GetHttpRequestSetting().ProxyParams();
  const bool sameAsGlobal =
      (proxy == nullptr && global == nullptr) ||
      (proxy != nullptr && global != nullptr && *proxy == *global) ||
      (proxy != nullptr && proxy->ProxyType == TProxyType::PtNone && global == nullptr);
  if (sameAsGlobal) {
    QNetworkAccessManager& shared = NetworkAccessManager();
    const QNetworkProxy wanted = ToQtProxy(global);
    if (shared.proxy() != wanted) shared.setProxy(wanted);
    return shared;
  }
  // A proxy other than the one in force (the connection test) gets its own manager.
  if (!ownManager_) ownManager_ = std::make_unique<QNetworkAccessManager>();
  ownManager_->setProxy(ToQtProxy(proxy));
  return *ownManager_;
}

void THttpClientRequest::Watch(QNetworkReply* reply, TTransportDone done) {
  reply_ = reply;
  // Qt's network thread reads no further ahead than this; a fast peer waits.
  reply->setReadBufferSize(kReadBufferSize);
  tooLarge_ = false;
  sinkFailed_ = false;
  badCoding_ = false;
  timedOut_ = false;
  decoderStarted_ = false;
  decoder_ = std::make_unique<THttpBodyDecoder>();
  received_.clear();
  receivedSize_ = 0;
  decodedSize_ = 0;
  startedAt_ = NowMs();
  deadlineAt_ = 0;
  ArmDeadline(-1);
  // Qt hands the bound to its network thread only once the request is posted
  // there; a request with a body is posted from the event loop after this call,
  // so the call above goes nowhere, and whatever the thread reads before the
  // bound reaches it stays outside the bound for good. It is told again from the
  // event loop, right behind Qt's own posting; at the first upload progress, for
  // a body Qt buffers first; and once more when the head came.
  QMetaObject::invokeMethod(reply, [reply] { reply->setReadBufferSize(kReadBufferSize); }, Qt::QueuedConnection);
  auto bound = std::make_shared<bool>(false);
  connect(reply, &QNetworkReply::uploadProgress, this, [reply, bound] {
    if (std::exchange(*bound, true)) return;
    reply->setReadBufferSize(kReadBufferSize);
  });
  connect(reply, &QNetworkReply::metaDataChanged, this, [reply] { reply->setReadBufferSize(kReadBufferSize); });
  connect(reply, &QNetworkReply::readyRead, this, [this, reply] { Receive(reply); });
  // The announced size is checked at once; the bytes themselves in Receive. The
  // reply to an upload is capped like a download.
  connect(reply, &QNetworkReply::downloadProgress, this, [this, reply](qint64 count, qint64 total) {
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if ((status == 0 || status == 200) && total > MaxBodySize()) {
      tooLarge_ = true;
      reply->abort();
      return;
    }
    if (total > 0) ArmDeadline(total);
    if (workMode_ == TServiceWorkMode::wmRead && !isCancel_) {
      platform::Guarded([&] { NotifyProgress(Percent(count, total)); });
    }
  });
  if (workMode_ == TServiceWorkMode::wmWrite) {
    connect(reply, &QNetworkReply::uploadProgress, this, [this](qint64 count, qint64 total) {
      // Qt closes an upload with a report of 0 of 0 bytes; that is no progress.
      if (total <= 0) return;
      if (!isCancel_) platform::Guarded([&] { NotifyProgress(Percent(count, total)); });
    });
  }
  connect(reply, &QNetworkReply::finished, this,
          [this, reply, done = std::move(done)] { Finished(reply, done); });
}

void THttpClientRequest::ArmDeadline(qint64 replyBytes) {
  if (deadlineTimer_ == nullptr) {
    deadlineTimer_ = new QTimer(this);
    deadlineTimer_->setSingleShot(true);
    connect(deadlineTimer_, &QTimer::timeout, this, [this] {
      if (!reply_) return;
      timedOut_ = true;
      reply_->abort();
    });
  }
  const qint64 expected = replyBytes >= 0 ? std::min(replyBytes, MaxBodySize()) : MaxBodySize();
  const qint64 at = startedAt_ + (deadline_ > 0 ? deadline_ : DeadlineFor(uploadSize_, expected));
  if (deadlineAt_ != 0 && at >= deadlineAt_) return;
  deadlineAt_ = at;
  const qint64 left = std::clamp<qint64>(at - NowMs(), 0, std::numeric_limits<int>::max());
  deadlineTimer_->start(static_cast<int>(left));
}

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

void THttpClientRequest::Receive(QNetworkReply* reply) {
  if (!reply->isOpen()) return;
  if (tooLarge_ || sinkFailed_ || badCoding_ || timedOut_ || isCancel_) {
    reply->readAll();
    return;
  }
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  const bool success = status == 0 || status == 200;
  if (!decoderStarted_) {
    decoderStarted_ = true;
    if (!decoder_->Start(reply->rawHeader("Content-Encoding"))) {
      badCoding_ = success;
      received_.clear();
      reply->abort();
      return;
    }
  }
  const QByteArray piece = reply->readAll();
  if (piece.isEmpty()) return;
  receivedSize_ += piece.size();
  if (success && receivedSize_ > MaxBodySize()) {
    tooLarge_ = true;
    received_.clear();
    reply->abort();
    return;
  }
  const bool taken =
      decoder_->Feed(piece, [&](const char* data, qsizetype size) { return Take(data, size, success); });
  if (!taken) {
    // Past a cap, not written, or not a valid stream of its coding: the
    // connection closes at once.
    if (success && !tooLarge_ && !sinkFailed_) badCoding_ = true;
    received_.clear();
    reply->abort();
  }
}

namespace {

// The length the head announced, -1 when it announced none. The transport
// undoes codings itself, so it counts the same raw bytes as the header.
qint64 AnnouncedLength(const QNetworkReply* reply) {
  if (!reply->hasRawHeader("Content-Length")) return -1;
  bool ok = false;
  const qint64 length = reply->rawHeader("Content-Length").trimmed().toLongLong(&ok);
  return ok && length >= 0 ? length : -1;
}

}  // namespace

void THttpClientRequest::Finished(QNetworkReply* reply, const TTransportDone& done) {
  Receive(reply);
  if (deadlineTimer_ != nullptr) deadlineTimer_->stop();
  TTransportResult result;
  result.Status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  responseHeaders_.Clear();
  for (const auto& [name, value] : reply->rawHeaderPairs()) {
    responseHeaders_.Add(QString::fromUtf8(name), QString::fromUtf8(value));
  }
  const qint64 announced = AnnouncedLength(reply);
  const bool head = reply->operation() == QNetworkAccessManager::HeadOperation;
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
  } else if (result.Status != 0 && result.Status != 200) {
    result.Error = QStringLiteral("http response code = %1").arg(result.Status);
    // The service's own account of the failure, for the caller to show.
    result.Body = received_;
    result.Text = DecodeText(result.Body, reply->rawHeader("Content-Type"));
  } else if (reply->error() != QNetworkReply::NoError) {
    result.Error = reply->errorString();
  } else if (!head && announced >= 0 && receivedSize_ != announced) {
    result.Refused = true;
    result.Error = QStringLiteral("The transfer ended after %1 of %2 bytes.").arg(receivedSize_).arg(announced);
  } else if (!head && !decoder_->Complete()) {
    result.Refused = true;
    result.Error = CutCompressedReplyText();
  } else if (sink_ == nullptr && PeerJsonTooDeep(received_, reply->rawHeader("Content-Type"))) {
    result.Refused = true;
    result.Error = TooDeepReplyText();
  } else {
    result.Ok = true;
    result.Body = received_;
    result.Text = DecodeText(result.Body, reply->rawHeader("Content-Type"));
  }
  received_.clear();
  reply_ = nullptr;
  reply->disconnect(this);
  reply->deleteLater();
  platform::Guarded([&] { done(result); });
}

void THttpClientRequest::SetCancel(bool value) {
  TAbstractClientRequest::SetCancel(value);
  if (value && deadlineTimer_ != nullptr) deadlineTimer_->stop();
  if (value && reply_) reply_->abort();
}

void THttpClientRequest::Get(TTransportDone done) {
  Watch(Manager().get(BuildRequest()), std::move(done));
}

void THttpClientRequest::Header(TTransportDone done) {
  Watch(Manager().head(BuildRequest()), std::move(done));
}

const QByteArray& THttpClientRequest::PlainBody(const QByteArray* body) const {
  static const QByteArray kNone;
  if (body != nullptr) return *body;
  return stream_ ? *stream_ : kNone;
}

void THttpClientRequest::Post(const QByteArray* body, TTransportDone done) {
  QNetworkAccessManager& manager = Manager();
  const QNetworkRequest request = BuildRequest();
  QNetworkReply* reply = nullptr;
  if (body == nullptr && formData_) {
    reply = manager.post(request, formData_.get());
    formData_.release()->setParent(reply);
  } else {
    uploadSize_ = PlainBody(body).size();
    reply = manager.post(request, PlainBody(body));
  }
  Watch(reply, std::move(done));
}

void THttpClientRequest::Put(const QByteArray* body, TTransportDone done) {
  QNetworkAccessManager& manager = Manager();
  uploadSize_ = PlainBody(body).size();
  Watch(manager.put(BuildRequest(), PlainBody(body)), std::move(done));
}

void THttpClientRequest::Delete(TTransportDone done) {
  Watch(Manager().deleteResource(BuildRequest()), std::move(done));
}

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
  TParamHeaders* GetHeader() override { return nullptr; }
  const TParamHeaders* GetFormHeader() const override { return nullptr; }
  TBodyType GetBodyType() const override { return TBodyType::btFormData; }

 private:
  QString url_;
};

}  // namespace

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
  raw->Get([transport, guard, hasOwner, result](const TTransportResult& reply) mutable {
    if (!(hasOwner && guard.isNull()) && result) result(reply.Ok ? reply.Text : QString());
    // Released after the reply's handler has returned.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [keep = std::move(transport)] {}, Qt::QueuedConnection);
  });
}

}  // namespace tavlo
