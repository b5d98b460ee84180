#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtHttpServer/QAbstractHttpServer>
#include <functional>

#include "support/test_environment.h"

class QSslCertificate;
class QSslKey;
class QTcpSocket;

namespace tavlo::test {

// One part of a multipart form as it arrived.
struct StandInPart {
  QString name;
  QString fileName;  // empty for a text field
  QByteArray contentType;
  QByteArray data;
};

// A request as the stand-in received it.
struct StandInRequest {
  QByteArray method;  // "GET", "POST", ...
  QString path;       // URL path, e.g. "/v6/user/login"
  QByteArray rawQuery;
  QList<QPair<QString, QString>> query;  // decoded, in order
  QList<QPair<QByteArray, QByteArray>> headers;
  QByteArray body;

  QByteArray Header(const QByteArray& name) const;  // case-insensitive
  QStringList QueryNames() const;
  QString QueryValue(const QString& name) const;
  // The parts of a multipart/form-data body, in order.
  QList<StandInPart> Parts() const;
  // The fields of an application/x-www-form-urlencoded body, decoded, in order.
  QList<QPair<QString, QString>> FormFields() const;
};

// What the stand-in answers on one path.
struct StandInReply {
  int status = 200;
  QByteArray body;
  QByteArray contentType = "application/json; charset=utf-8";
  int delayMs = 0;  // the reply is held back this long
  bool held = false;  // the reply waits for ReleaseHeldReplies()
  // With held and more than one: the body goes in this many pieces, the head
  // with the first at once, each further one on ReleaseNextPieces() (a download
  // seen under way).
  int pieces = 1;
  QList<QPair<QByteArray, QByteArray>> headers;
  // The connection is closed without an answer (a server that went away).
  bool drop = false;
  // With 0 or more: the head announces the whole body, this many bytes of it
  // are sent and the connection is closed (a transfer cut short).
  qsizetype cutAfter = -1;

  // A reply of the services' convention: {"code":..,"message":..,"payload":..}.
  // payloadJson is JSON text; empty leaves "payload" out.
  static StandInReply Json(int code, const QString& message = QString(),
                           const QByteArray& payloadJson = QByteArray());
  static StandInReply Text(const QByteArray& body, const QByteArray& contentType,
                           int status = 200);
};

// A scriptable stand-in of the web services on 127.0.0.1 and an ephemeral port.
// Paths without a scripted reply answer 404.
class ServiceStandIn : public QAbstractHttpServer {
  Q_OBJECT
 public:
  explicit ServiceStandIn(QObject* parent = nullptr);
  // Serves HTTPS with the certificate and key given.
  ServiceStandIn(const QSslCertificate& certificate, const QSslKey& key, QObject* parent = nullptr);
  ~ServiceStandIn() override;

  quint16 Port() const { return port_; }
  bool IsListening() const { return port_ != 0; }
  // "http://127.0.0.1:<port>" ("https" when serving TLS)
  QString BaseURL() const;
  // BaseURL() + "/v6", the API base the endpoint tables are pointed at in tests.
  QString ApiBase() const;

  // Scripts the reply for a path (without query); replaces an earlier script.
  void SetReply(const QString& path, const StandInReply& reply);
  void ClearReplies();
  // Scripts the reply for a path by the request (a query value, say); a script of
  // this kind wins over SetReply for the same path.
  void SetResponder(const QString& path, std::function<StandInReply(const StandInRequest&)> responder);

  // Answers every path that starts with prefix and has no script of its own (a
  // service with identifiers in its paths).
  void SetPrefixResponder(const QString& prefix, std::function<StandInReply(const StandInRequest&)> responder);

  const QList<StandInRequest>& Requests() const { return requests_; }
  QList<StandInRequest> RequestsTo(const QString& path) const;
  void ClearRequests() { requests_.clear(); }
  // Processes events until count requests have arrived or timeoutMs has passed.
  bool WaitForRequests(int count, int timeoutMs = kGenerousWaitMs) const;
  // Replies held back by a delay or held, and not yet sent.
  int PendingReplies() const { return pending_; }
  // Sends every held reply now (to clients still connected).
  void ReleaseHeldReplies();
  // Sends the held reply that was held first (replies one at a time, in order).
  void ReleaseFirstHeldReply();
  // Sends the held reply that was held last (replies out of order).
  void ReleaseLastHeldReply();
  // Sends the next piece of every reply sent in pieces.
  void ReleaseNextPieces();
  // The pieces not sent yet.
  int HeldPieces() const;

 protected:
  bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
  void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

 private:
  void Respond(const QHttpServerRequest& request, QTcpSocket* socket, const StandInReply& reply);

  bool tls_ = false;
  quint16 port_ = 0;
  QMap<QString, StandInReply> replies_;
  QMap<QString, std::function<StandInReply(const StandInRequest&)>> responders_;
  QList<QPair<QString, std::function<StandInReply(const StandInRequest&)>>> prefixResponders_;
  std::function<StandInReply(const StandInRequest&)> PrefixResponderFor(const QString& path) const;
  QList<StandInRequest> requests_;
  int pending_ = 0;
  QList<std::function<void()>> held_;
  struct Pieced {
    QPointer<QTcpSocket> socket;
    QList<QByteArray> rest;
  };
  QList<Pieced> pieced_;
};

// Splits a multipart body by the boundary of its content type.
QList<StandInPart> ParseMultipart(const QByteArray& body, const QByteArray& contentType);

// A free TCP port on 127.0.0.1 at the time of the call (for helper processes).
quint16 FreeLoopbackPort();

}  // namespace tavlo::test
