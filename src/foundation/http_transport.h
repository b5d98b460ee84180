#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

#include "foundation/http_body_decoder.h"
#include "foundation/http_connection.h"
#include "foundation/http_params.h"
#include "foundation/http_signature.h"
#include "foundation/http_types.h"

class QIODevice;
class QTimer;

namespace tavlo {

// The outcome of one exchange; Error holds the failure's message when Ok is false.
// A failed exchange that got an answer other than 200 keeps its body (a service's
// message), capped at kMaxErrorBodySize.
struct TTransportResult {
  bool Ok = false;
  QString Error;
  int Status = 0;
  QByteArray Body;
  QString Text;  // the body as the JSON gate decodes it: byte-order mark, then charset
  // The reply itself was refused (too large, cut short, nested too deeply): Error
  // says so in words a user can be shown.
  bool Refused = false;
};

using TTransportDone = std::function<void(const TTransportResult&)>;
using TRequestReceiveDataCallBack = std::function<void(int percent)>;

// One HTTP exchange for a request. Operations start the exchange and return at
// once; done runs later on the main thread, exactly once.
class TAbstractClientRequest : public QObject {
  Q_OBJECT
 public:
  TAbstractClientRequest(TServiceWorkMode workMode, const TProxyParams* proxyParams);
  ~TAbstractClientRequest() override;

  // Takes URL, body type, form fields and headers from the request; may be called
  // again and then drops what the previous call built.
  virtual void MakeRequest(IRequest& request) = 0;
  virtual void Get(TTransportDone done) = 0;
  virtual void Header(TTransportDone done) = 0;
  // Sends body when given, else the text body or the multipart form.
  virtual void Post(const QByteArray* body, TTransportDone done) = 0;
  virtual void Put(const QByteArray* body, TTransportDone done) = 0;
  virtual void Delete(TTransportDone done) = 0;

  TServiceWorkMode WorkMode() const { return workMode_; }
  bool Cancel() const { return isCancel_; }
  // Stops a running exchange; its done then reports a failure.
  virtual void SetCancel(bool value);
  void SetReceiveDataCallBack(TRequestReceiveDataCallBack callback) {
    receiveData_ = std::move(callback);
  }
  // A reply body larger than this many bytes (announced or received) fails the
  // exchange, for downloads and for the replies to uploads alike; 0 or less
  // stands for kDefaultMaxBodySize.
  static constexpr qint64 kDefaultMaxBodySize = 64LL * 1024 * 1024;
  // What an error reply (a status other than 200) may bring.
  static constexpr qint64 kMaxErrorBodySize = 1024LL * 1024;
  qint64 MaxBodySize() const { return maxBodySize_ > 0 ? maxBodySize_ : kDefaultMaxBodySize; }
  void SetMaxBodySize(qint64 bytes) { maxBodySize_ = bytes; }
  // A successful body goes to sink as it arrives instead of into memory; the
  // sink belongs to the caller and must outlive the exchange.
  void SetBodySink(QIODevice* sink) { sink_ = sink; }
  const TParamHeaders& ResponseHeaders() const { return responseHeaders_; }
  int ConnectTimeout() const { return connectTimeout_; }
  int ReadTimeout() const { return readTimeout_; }
  void SetConnectTimeout(int ms) { connectTimeout_ = ms; }
  void SetReadTimeout(int ms) { readTimeout_ = ms; }
  // The whole exchange ends within this many milliseconds, however steadily the
  // peer trickles; 0 or less reckons it from the sizes (DeadlineFor).
  int Deadline() const { return deadline_; }
  void SetDeadline(int ms) { deadline_ = ms; }
  // Without a deadline of its own, a service call ends within this many
  // milliseconds plus the time its upload takes on a slow line, however large
  // its reply may be; 0: not a service call.
  int CallDeadline() const { return callDeadline_; }
  void SetCallDeadline(int ms) { callDeadline_ = ms; }
  // A base for the round trips plus the time the bytes take on a slow line.
  static constexpr qint64 kDeadlineBaseMs = 60000;
  static constexpr qint64 kSlowLineBytesPerSecond = 64LL * 1024;
  static qint64 DeadlineFor(qint64 uploadBytes, qint64 replyBytes);
  // What the connection may read ahead of its taker: a fast peer waits instead
  // of filling memory.
  static constexpr qint64 kReadBufferSize = THttpConnection::kReadBufferSize;

 protected:
  void NotifyProgress(int percent);
  // The proxy handed in, or the process-wide one; null for a direct connection.
  const TProxyParams* EffectiveProxy() const;

  TServiceWorkMode workMode_;
  bool isCancel_ = false;
  TRequestReceiveDataCallBack receiveData_;
  std::unique_ptr<TProxyParams> proxyParams_;
  TParamHeaders responseHeaders_;
  int connectTimeout_ = 3000;
  int readTimeout_ = 3000;
  qint64 maxBodySize_ = kDefaultMaxBodySize;
  QIODevice* sink_ = nullptr;
  int deadline_ = 0;
  int callDeadline_ = 0;
};

// The transport over a connection of its own per exchange (THttpConnection).
class THttpClientRequest final : public TAbstractClientRequest {
  Q_OBJECT
 public:
  using TAbstractClientRequest::TAbstractClientRequest;
  ~THttpClientRequest() override;

  void MakeRequest(IRequest& request) override;
  void Get(TTransportDone done) override;
  void Header(TTransportDone done) override;
  void Post(const QByteArray* body, TTransportDone done) override;
  void Put(const QByteArray* body, TTransportDone done) override;
  void Delete(TTransportDone done) override;
  void SetCancel(bool value) override;

  // The percentage reported for count of total bytes (0 while the total is unknown).
  static int Percent(qint64 count, qint64 total);
  // Redirects followed for one exchange at most.
  static constexpr int kMaxRedirects = 5;

 private:
  // The headers every request carries, with the caller's.
  THttpConnection::THeaders RequestHeaders() const;
  // The body handed in, else the encoded form fields, else nothing.
  const QByteArray& PlainBody(const QByteArray* body) const;
  void Begin(const QByteArray& method, QList<THttpBodyPiece> body, TTransportDone done);
  void Connect();
  void Head();
  void Finished();
  bool Redirect();
  // Takes raw body bytes: decoded, into the sink or memory up to the cap.
  bool Receive(const char* data, qsizetype size);
  // Takes decoded bytes; false when they pass a cap or the sink fails.
  bool Take(const char* data, qsizetype size, bool success);
  // Starts the deadline, or shortens it once the reply announced its length.
  void ArmDeadline(qint64 replyBytes);
  void DropBody();
  bool Success() const;

  QString url_;
  QUrl target_;
  TBodyType bodyType_ = TBodyType::btFormData;
  QList<QPair<QByteArray, QByteArray>> headers_;
  QList<THttpBodyPiece> formData_;
  QByteArray boundary_;
  std::unique_ptr<QByteArray> stream_;
  std::unique_ptr<THttpConnection> connection_;
  QByteArray method_;
  QList<THttpBodyPiece> body_;
  TTransportDone done_;
  int redirects_ = 0;
  bool tooLarge_ = false;
  bool sinkFailed_ = false;
  bool badCoding_ = false;
  bool timedOut_ = false;
  bool decoderStarted_ = false;
  QByteArray received_;
  qint64 receivedSize_ = 0;  // raw bytes, as the head counts them
  qint64 decodedSize_ = 0;
  qint64 uploadSize_ = 0;
  qint64 startedAt_ = 0;
  qint64 deadlineAt_ = 0;
  std::unique_ptr<THttpBodyDecoder> decoder_;
  QTimer* deadlineTimer_ = nullptr;
};

// Creates the transport for a request; the caller owns it. The signature mode is
// accepted for the callers' sake and not used by the transport.
std::unique_ptr<TAbstractClientRequest> CreateClientRequest(TServiceWorkMode workMode,
                                                            TSignatureMode signatureMode,
                                                            int connectTimeout,
                                                            const TProxyParams* proxyParams,
                                                            int readTimeout);

}  // namespace tavlo
