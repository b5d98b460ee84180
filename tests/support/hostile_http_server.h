#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <memory>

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
  // With endlessBytes: one filler byte every this many milliseconds instead of
  // as fast as the socket takes (a reply that trickles).
  int trickleMs = 0;
  // With endlessBytes, poured as fast as the socket takes: this text again and
  // again instead of the filler byte (header lines, interim replies).
  QByteArray pattern = {};
};

// The peer runs in a thread of its own with its own event loop, so it writes as
// fast as the socket takes, whatever the client's thread is doing.
class HostileHttpServer {
 public:
  explicit HostileHttpServer(HostileReply reply) : reply_(std::move(reply)) {
    thread_.start();
    server_ = new QTcpServer;
    server_->moveToThread(&thread_);
    QMetaObject::invokeMethod(
        server_,
        [this] {
          if (server_->listen(QHostAddress::LocalHost, 0)) port_ = server_->serverPort();
          QObject::connect(server_, &QTcpServer::newConnection, server_, [this] {
            while (QTcpSocket* socket = server_->nextPendingConnection()) Serve(socket);
          });
        },
        Qt::BlockingQueuedConnection);
  }
  ~HostileHttpServer() {
    // The server and its sockets (its children) go in their own thread.
    QMetaObject::invokeMethod(server_, [this] { delete server_; }, Qt::BlockingQueuedConnection);
    thread_.quit();
    thread_.wait();
  }
  HostileHttpServer(const HostileHttpServer&) = delete;
  HostileHttpServer& operator=(const HostileHttpServer&) = delete;

  bool isListening() const { return port_ != 0; }
  QString URL(const QString& path = QStringLiteral("/x")) const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port_).arg(path);
  }
  // Bytes of filler sent so far, over all connections.
  qint64 FillerSent() const { return fillerSent_; }
  int Requests() const { return requests_; }
  // Connections the client closed before the reply was out.
  int HangUps() const { return hangUps_; }

 private:
  struct Connection {
    QByteArray received;
    bool answered = false;
    qint64 left = 0;
  };

  void Serve(QTcpSocket* socket) {
    auto state = std::make_shared<Connection>();
    QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket, state] {
      if (state->answered && state->left > 0) ++hangUps_;
      state->left = 0;
      socket->deleteLater();
    });
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, state] {
      state->received.append(socket->readAll());
      if (state->answered) return;
      const qsizetype end = state->received.indexOf("\r\n\r\n");
      if (end < 0) return;
      qint64 length = 0;
      for (const QByteArray& line : state->received.left(end).split('\n')) {
        if (line.toLower().startsWith("content-length:")) length = line.mid(15).trimmed().toLongLong();
      }
      // The whole request first, so an upload has finished sending.
      if (state->received.size() - (end + 4) < length) return;
      state->answered = true;
      ++requests_;
      socket->write(reply_.head);
      socket->write(reply_.body);
      state->left = reply_.endlessBytes;
      if (state->left <= 0) {
        socket->disconnectFromHost();
      } else if (reply_.trickleMs > 0) {
        Trickle(socket, state);
      } else {
        Pour(socket, state);
      }
    });
  }

  void Pour(QTcpSocket* socket, const std::shared_ptr<Connection>& state) {
    QByteArray chunk(64 * 1024, reply_.filler);
    if (!reply_.pattern.isEmpty()) chunk = reply_.pattern.repeated(64 * 1024 / reply_.pattern.size() + 1);
    auto pump = [this, socket, state, chunk] {
      while (state->left > 0 && socket->bytesToWrite() < 1024 * 1024 &&
             socket->state() == QAbstractSocket::ConnectedState) {
        const qint64 size = std::min<qint64>(state->left, chunk.size());
        socket->write(chunk.constData(), size);
        state->left -= size;
        fillerSent_ += size;
      }
      if (state->left <= 0 && socket->bytesToWrite() == 0) socket->disconnectFromHost();
    };
    QObject::connect(socket, &QTcpSocket::bytesWritten, socket, pump);
    pump();
  }

  void Trickle(QTcpSocket* socket, const std::shared_ptr<Connection>& state) {
    auto* timer = new QTimer(socket);
    QObject::connect(timer, &QTimer::timeout, socket, [this, socket, state, timer] {
      if (state->left <= 0 || socket->state() != QAbstractSocket::ConnectedState) {
        timer->stop();
        return;
      }
      socket->write(&reply_.filler, 1);
      --state->left;
      ++fillerSent_;
      if (state->left <= 0) socket->disconnectFromHost();
    });
    timer->start(reply_.trickleMs);
  }

  const HostileReply reply_;
  QThread thread_;
  QTcpServer* server_ = nullptr;
  std::atomic<quint16> port_{0};
  std::atomic<qint64> fillerSent_{0};
  std::atomic<int> requests_{0};
  std::atomic<int> hangUps_{0};
};

}  // namespace tavlo::test
