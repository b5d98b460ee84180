#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <algorithm>

namespace tavlo::test {

// A peer that answers every request with one crafted reply over 127.0.0.1: a head
// as given, a body, and then, when endlessBytes is set, filler bytes until that
// many went out or the client hung up (a reply that never ends, as far as the
// client's caps go). The connection is closed after the reply.
struct HostileReply {
  QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n";
  QByteArray body;
  qint64 endlessBytes = 0;
  char filler = ' ';
};

class HostileHttpServer : public QTcpServer {
 public:
  explicit HostileHttpServer(HostileReply reply) : reply_(std::move(reply)) {
    listen(QHostAddress::LocalHost, 0);
    connect(this, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* socket = nextPendingConnection()) Serve(socket);
    });
  }
  QString URL(const QString& path = QStringLiteral("/x")) const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(path);
  }
  // Bytes of filler sent so far, over all connections.
  qint64 FillerSent() const { return fillerSent_; }
  int Requests() const { return requests_; }

 private:
  void Serve(QTcpSocket* socket) {
    auto* received = new QByteArray;
    auto* answered = new bool(false);
    connect(socket, &QObject::destroyed, socket, [received, answered] {
      delete received;
      delete answered;
    });
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QTcpSocket::readyRead, socket, [this, socket, received, answered] {
      received->append(socket->readAll());
      if (*answered) return;
      const qsizetype end = received->indexOf("\r\n\r\n");
      if (end < 0) return;
      qint64 length = 0;
      for (const QByteArray& line : received->left(end).split('\n')) {
        if (line.toLower().startsWith("content-length:")) length = line.mid(15).trimmed().toLongLong();
      }
      // The whole request first, so an upload has finished sending.
      if (received->size() - (end + 4) < length) return;
      *answered = true;
      ++requests_;
      socket->write(reply_.head);
      socket->write(reply_.body);
      if (reply_.endlessBytes <= 0) {
        socket->disconnectFromHost();
        return;
      }
      auto* left = new qint64(reply_.endlessBytes);
      connect(socket, &QObject::destroyed, socket, [left] { delete left; });
      auto pump = [this, socket, left] {
        const QByteArray chunk(64 * 1024, reply_.filler);
        while (*left > 0 && socket->bytesToWrite() < 1024 * 1024 && socket->state() == QAbstractSocket::ConnectedState) {
          const qint64 size = std::min<qint64>(*left, chunk.size());
          socket->write(chunk.constData(), size);
          *left -= size;
          fillerSent_ += size;
        }
        if (*left <= 0 && socket->bytesToWrite() == 0) socket->disconnectFromHost();
      };
      connect(socket, &QTcpSocket::bytesWritten, socket, pump);
      pump();
    });
  }

  HostileReply reply_;
  qint64 fillerSent_ = 0;
  int requests_ = 0;
};

}  // namespace tavlo::test
