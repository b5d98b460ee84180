/*
 * Serves scripted replies over loopback HTTP or HTTPS and keeps a record of what clients sent. A
 * request enters through handleRequest, which records it, picks a reply by path and passes it to
 * Respond. Respond writes the reply at once, after a timer, or parks it in held_ or pieced_, where
 * it stays until a Release method takes it out. These lists have no lock, so calls belong on the
 * thread whose event loop serves the sockets.
 */
#include "support/service_stand_in.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSslCertificate>
#include <QSslKey>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>
#include <QtHttpServer/QHttpServerRequest>
#include <QtHttpServer/QHttpServerResponder>
#include <memory>

#include "support/test_environment.h"

namespace tavlo::test {

namespace {

QByteArray MethodName(QHttpServerRequest::Method method) {
  switch (method) {
    case QHttpServerRequest::Method::Get:
      return "GET";
    case QHttpServerRequest::Method::Put:
      return "PUT";
    case QHttpServerRequest::Method::Delete:
      return "DELETE";
    case QHttpServerRequest::Method::Post:
      return "POST";
    case QHttpServerRequest::Method::Head:
      return "HEAD";
    case QHttpServerRequest::Method::Options:
      return "OPTIONS";
    case QHttpServerRequest::Method::Patch:
      return "PATCH";
    default:
      return "OTHER";
  }
}

QString DecodeFormComponent(QByteArray text) {
  // Blanks go in before percent-decoding, so an encoded plus survives: "a+b%2Bc" becomes "a b+c".
  text.replace('+', ' ');
  return QString::fromUtf8(QByteArray::fromPercentEncoding(text));
}

QList<QPair<QString, QString>> SplitPairs(const QByteArray& text, bool plusIsBlank) {
  QList<QPair<QString, QString>> pairs;
  // Splitting an empty text would give one empty piece, and so a pair with no name.
  if (text.isEmpty()) return pairs;
  // The text is split while still encoded, so an encoded "&" or "=" inside a value does not divide
  // it.
  for (const QByteArray& piece : text.split('&')) {
    // The first "=" divides name from value: "a=x=y" gives "a" and "x=y". A piece without one
    // becomes a name with an empty value.
    const qsizetype eq = piece.indexOf('=');
    const QByteArray name = eq < 0 ? piece : piece.left(eq);
    const QByteArray value = eq < 0 ? QByteArray() : piece.mid(eq + 1);
    if (plusIsBlank) {
      pairs.append({DecodeFormComponent(name), DecodeFormComponent(value)});
    } else {
      pairs.append({QString::fromUtf8(QByteArray::fromPercentEncoding(name)),
                    QString::fromUtf8(QByteArray::fromPercentEncoding(value))});
    }
  }
  return pairs;
}

QByteArray HeaderParameter(const QByteArray& header, const QByteArray& name) {
  for (const QByteArray& piece : header.split(';')) {
    const QByteArray item = piece.trimmed();
    // The item has to begin with the name and "=", so asking for "name" passes over
    // "filename=...".
    if (item.toLower().startsWith(name.toLower() + '=')) {
      QByteArray value = item.mid(name.size() + 1).trimmed();
      // A lone quote mark meets both the start and the end test; the size check leaves it as it
      // is.
      if (value.startsWith('"') && value.endsWith('"') && value.size() >= 2) {
        value = value.mid(1, value.size() - 2);
      }
      return value;
    }
  }
  return {};
}

}  // namespace

QByteArray StandInRequest::Header(const QByteArray& name) const {
  for (const auto& [key, value] : headers) {
    if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
  }
  return {};
}

QStringList StandInRequest::QueryNames() const {
  QStringList names;
  for (const auto& pair : query) names << pair.first;
  return names;
}

// The first value wins when a name is repeated. A missing name and an empty value both read as
// empty; QueryNames tells them apart.
QString StandInRequest::QueryValue(const QString& name) const {
  for (const auto& pair : query) {
    if (pair.first == name) return pair.second;
  }
  return {};
}

QList<StandInPart> StandInRequest::Parts() const {
  return ParseMultipart(body, Header("Content-Type"));
}

QList<QPair<QString, QString>> StandInRequest::FormFields() const {
  // The content type is not checked, so a body of another kind is split at "&" as well.
  return SplitPairs(body, true);
}

StandInReply StandInReply::Json(int code, const QString& message, const QByteArray& payloadJson) {
  QByteArray text = "{\"code\":" + QByteArray::number(code);
  // A null message leaves the key out, while an empty one that is not null writes "message":"".
  if (!message.isNull()) {
    // QJsonDocument does the escaping. For the text hi it writes {"m":"hi"}; dropping the first 5
    // characters and the last one leaves "hi" with its quotes.
    text += ",\"message\":" +
            QJsonDocument(QJsonObject{{QStringLiteral("m"), message}})
                .toJson(QJsonDocument::Compact)
                .mid(5)
                .chopped(1);
  }
  // The payload is pasted in unparsed, so a test can also send malformed JSON.
  if (!payloadJson.isEmpty()) text += ",\"payload\":" + payloadJson;
  text += '}';
  // The HTTP status keeps its default of 200; the code travels in the body alone.
  StandInReply reply;
  reply.body = text;
  return reply;
}

StandInReply StandInReply::Text(const QByteArray& body, const QByteArray& contentType,
                                int status) {
  StandInReply reply;
  reply.body = body;
  reply.contentType = contentType;
  reply.status = status;
  return reply;
}

ServiceStandIn::ServiceStandIn(QObject* parent) : QAbstractHttpServer(parent) {
  // Port 0 lets the system choose a free port. listen returns the port, or 0 on failure, which is
  // what IsListening tests.
  port_ = listen(QHostAddress(QHostAddress::LocalHost), 0);
}

ServiceStandIn::ServiceStandIn(const QSslCertificate& certificate, const QSslKey& key,
                               QObject* parent)
    : QAbstractHttpServer(parent), tls_(true) {
  // TLS has to be set up before listen, which decides there what kind of server socket to open.
  sslSetup(certificate, key);
  port_ = listen(QHostAddress(QHostAddress::LocalHost), 0);
}

ServiceStandIn::~ServiceStandIn() = default;

QString ServiceStandIn::BaseURL() const {
  return QStringLiteral("%1://127.0.0.1:%2")
      .arg(tls_ ? QStringLiteral("https") : QStringLiteral("http"))
      .arg(port_);
}

QString ServiceStandIn::ApiBase() const { return BaseURL() + QStringLiteral("/v6"); }

void ServiceStandIn::SetReply(const QString& path, const StandInReply& reply) {
  replies_.insert(path, reply);
}

void ServiceStandIn::ClearReplies() {
  // Prefix responders, recorded requests and replies already parked are kept.
  replies_.clear();
  responders_.clear();
}

void ServiceStandIn::SetResponder(const QString& path,
                                  std::function<StandInReply(const StandInRequest&)> responder) {
  responders_.insert(path, std::move(responder));
}

QList<StandInRequest> ServiceStandIn::RequestsTo(const QString& path) const {
  QList<StandInRequest> found;
  for (const StandInRequest& request : requests_) {
    if (request.path == path) found << request;
  }
  return found;
}

void ServiceStandIn::ReleaseFirstHeldReply() {
  if (held_.isEmpty()) return;
  // Taken off the list before it runs; the call itself lowers pending_.
  const std::function<void()> send = held_.takeFirst();
  send();
}

void ServiceStandIn::ReleaseLastHeldReply() {
  if (held_.isEmpty()) return;
  const std::function<void()> send = held_.takeLast();
  send();
}

void ServiceStandIn::ReleaseHeldReplies() {
  // The list is emptied before sending, so a reply held in the meantime joins a fresh list and not
  // the one being walked.
  const QList<std::function<void()>> held = std::move(held_);
  held_.clear();
  for (const auto& send : held) send();
  while (!pieced_.isEmpty()) ReleaseNextPieces();
}

void ServiceStandIn::ReleaseNextPieces() {
  for (Pieced& reply : pieced_) {
    // rest is never empty here: Respond stores only replies with pieces left, and finished ones
    // are removed below. The piece is used up even if the client has gone, so HeldPieces still
    // reaches 0.
    const QByteArray piece = reply.rest.takeFirst();
    if (reply.socket != nullptr && reply.socket->state() == QAbstractSocket::ConnectedState) reply.socket->write(piece);
  }
  pieced_.removeIf([](const Pieced& reply) { return reply.rest.isEmpty(); });
}

int ServiceStandIn::HeldPieces() const {
  int count = 0;
  for (const Pieced& reply : pieced_) count += int(reply.rest.size());
  return count;
}

bool ServiceStandIn::WaitForRequests(int count, int timeoutMs) const {
  // Counts the requests since the last ClearRequests, not since this call.
  return WaitUntil([&] { return requests_.size() >= count; }, timeoutMs);
}

bool ServiceStandIn::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
  StandInRequest recorded;
  recorded.method = MethodName(request.method());
  recorded.path = request.url().path();
  recorded.rawQuery = request.url().query(QUrl::FullyEncoded).toUtf8();
  recorded.query = SplitPairs(recorded.rawQuery, false);
  recorded.headers = request.headers();
  recorded.body = request.body();
  // Recorded before a reply is chosen, so dropped and held requests are listed too.
  requests_.append(recorded);

  StandInReply reply;
  auto it = replies_.constFind(recorded.path);
  // An exact path comes first, by responder and then by fixed reply; prefixes are tried after
  // that, and 404 is left for the rest.
  if (auto responder = responders_.constFind(recorded.path); responder != responders_.constEnd()) {
    reply = responder.value()(recorded);
  } else if (it != replies_.constEnd()) {
    reply = it.value();
  } else if (auto prefixed = PrefixResponderFor(recorded.path)) {
    reply = prefixed(recorded);
  } else {
    reply = StandInReply::Text("not found", "text/plain", 404);
  }
  Respond(request, socket, reply);
  // Returning true tells the base class that the request is dealt with.
  return true;
}

void ServiceStandIn::SetPrefixResponder(const QString& prefix,
                                        std::function<StandInReply(const StandInRequest&)> responder) {
  prefixResponders_.append({prefix, std::move(responder)});
}

std::function<StandInReply(const StandInRequest&)> ServiceStandIn::PrefixResponderFor(const QString& path) const {
  // The first prefix registered wins, not the longest: "/a" set before "/a/b" takes "/a/b/c".
  for (const auto& [prefix, responder] : prefixResponders_) {
    if (path.startsWith(prefix)) return responder;
  }
  // The empty function is what sends handleRequest on to its 404 branch.
  return nullptr;
}

void ServiceStandIn::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) {
  Respond(request, socket, StandInReply::Text("not found", "text/plain", 404));
}

void ServiceStandIn::Respond(const QHttpServerRequest& request, QTcpSocket* socket,
                             const StandInReply& reply) {
  // The modes are tested in order of precedence: drop, cut, pieces, held, delay. A held reply
  // therefore ignores delayMs.
  if (reply.drop) {
    socket->abort();
    return;
  }
  if (reply.cutAfter >= 0) {
    // Written by hand so that the announced length can exceed what is sent: with 100 bytes and
    // cutAfter 40, the head says 100 and 40 follow.
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + " Cut\r\nContent-Type: " + reply.contentType +
                      "\r\nContent-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    for (const auto& [name, value] : reply.headers) head += name + ": " + value + "\r\n";
    socket->write(head + "\r\n" + reply.body.left(reply.cutAfter));
    // Unlike abort, this lets the bytes already written go out first.
    socket->disconnectFromHost();
    return;
  }
  // The responder can be moved but not copied, while std::function needs a copyable closure, hence
  // the shared pointer.
  auto responder = std::make_shared<QHttpServerResponder>(makeResponder(request, socket));
  const bool head = request.method() == QHttpServerRequest::Method::Head;
  // Becomes null when the socket is deleted, so a late reply to a departed client is skipped.
  QPointer<QTcpSocket> alive(socket);
  auto send = [responder, reply, head, alive] {
    if (alive.isNull() || alive->state() != QAbstractSocket::ConnectedState) return;
    const auto status = static_cast<QHttpServerResponder::StatusCode>(reply.status);
    responder->writeStatusLine(status);
    responder->writeHeader("Content-Type", reply.contentType);
    // A HEAD reply announces the length of the body it leaves out.
    responder->writeHeader("Content-Length", QByteArray::number(reply.body.size()));
    for (const auto& [name, value] : reply.headers) responder->writeHeader(name, value);
    responder->writeBody(head ? QByteArray() : reply.body);
  };
  if (reply.held && reply.pieces > 1 && !head && !reply.body.isEmpty()) {
    // Written straight to the socket: the responder sends a body in one piece.
    QList<QByteArray> parts;
    // Rounded up, so there may be fewer pieces than asked: 10 bytes in 4 give 3, 3, 3, 1, but 5
    // bytes in 4 give 2, 2, 1.
    const qsizetype size = (reply.body.size() + reply.pieces - 1) / reply.pieces;
    for (qsizetype at = 0; at < reply.body.size(); at += size) parts.append(reply.body.mid(at, size));
    QByteArray text = "HTTP/1.1 " + QByteArray::number(reply.status) + " Pieces\r\nContent-Type: " + reply.contentType +
                      "\r\nContent-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    for (const auto& [name, value] : reply.headers) text += name + ": " + value + "\r\n";
    if (socket->state() == QAbstractSocket::ConnectedState) socket->write(text + "\r\n" + parts.takeFirst());
    if (!parts.isEmpty()) pieced_.append({alive, parts});
    return;
  }
  if (reply.held) {
    ++pending_;
    held_.append([this, send] {
      --pending_;
      send();
    });
    return;
  }
  if (reply.delayMs <= 0) {
    send();
    return;
  }
  ++pending_;
  // With this as context, the timer's call is dropped if the server is destroyed first.
  QTimer::singleShot(reply.delayMs, this, [this, send] {
    --pending_;
    send();
  });
}

QList<StandInPart> ParseMultipart(const QByteArray& body, const QByteArray& contentType) {
  QList<StandInPart> parts;
  const QByteArray boundary = HeaderParameter(contentType, "boundary");
  if (boundary.isEmpty()) return parts;
  const QByteArray delimiter = "--" + boundary;
  qsizetype pos = body.indexOf(delimiter);
  while (pos >= 0) {
    pos += delimiter.size();
    // Two dashes right after the delimiter mark the end of the form.
    if (body.mid(pos, 2) == "--") break;
    if (body.mid(pos, 2) == "\r\n") pos += 2;
    const qsizetype headerEnd = body.indexOf("\r\n\r\n", pos);
    if (headerEnd < 0) break;
    // The line break before the next delimiter belongs to the delimiter, so it stays out of the
    // data. A part with no delimiter after it is left out.
    const qsizetype next = body.indexOf("\r\n" + delimiter, headerEnd + 4);
    if (next < 0) break;
    StandInPart part;
    for (const QByteArray& line : body.mid(pos, headerEnd - pos).split('\n')) {
      const QByteArray trimmed = line.trimmed();
      const qsizetype colon = trimmed.indexOf(':');
      if (colon < 0) continue;
      const QByteArray name = trimmed.left(colon).trimmed().toLower();
      const QByteArray value = trimmed.mid(colon + 1).trimmed();
      if (name == "content-disposition") {
        part.name = QString::fromUtf8(HeaderParameter(value, "name"));
        part.fileName = QString::fromUtf8(HeaderParameter(value, "filename"));
      } else if (name == "content-type") {
        part.contentType = value;
      }
    }
    part.data = body.mid(headerEnd + 4, next - headerEnd - 4);
    parts.append(part);
    // Steps over that line break to stand on the delimiter, as the top of the loop expects.
    pos = next + 2;
  }
  return parts;
}

quint16 FreeLoopbackPort() {
  // The probe closes on return, which frees the port for the caller but does not reserve it.
  QTcpServer probe;
  if (!probe.listen(QHostAddress(QHostAddress::LocalHost), 0)) return 0;
  return probe.serverPort();
}

}  // namespace tavlo::test
