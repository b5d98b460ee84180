#pragma once

// A relay on 127.0.0.1 in front of a local service: it forwards both ways and,
// when armed, closes both sides of each connection that carries a request
// starting with a given text, once a set number of that request's bytes went
// through (an upload cut in half). Header only.

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

namespace tavlo::test {

class LoopbackRelay : public QObject {
 public:
  explicit LoopbackRelay(quint16 ATargetPort) : target_(ATargetPort) {
    server_.listen(QHostAddress::LocalHost, 0);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* client = server_.nextPendingConnection()) Relay(client);
    });
  }
  quint16 Port() const { return server_.serverPort(); }
  // Every request starting with APrefix is cut after ABytes (a client's
  // retry of it as well) until ClearCut.
  void CutRequest(const QByteArray& APrefix, qint64 ABytes) {
    prefix_ = APrefix;
    cutAfter_ = ABytes;
  }
  void ClearCut() { prefix_.clear(); }
  int Cuts() const { return cuts_; }

 private:
  void Relay(QTcpSocket* AClient) {
    auto* upstream = new QTcpSocket(AClient);
    upstream->connectToHost(QHostAddress::LocalHost, target_);
    struct State {
      qint64 limit = -1;
      qint64 sent = 0;
    };
    auto state = std::make_shared<State>();
    QPointer<QTcpSocket> client = AClient;
    const auto forward = [this, client, upstream, state] {
      if (client.isNull() || upstream->state() != QAbstractSocket::ConnectedState) return;
      const QByteArray data = client->readAll();
      // Connections are kept alive: the armed request may come on any of them.
      if (!prefix_.isEmpty()) {
        if (const qsizetype at = data.indexOf(prefix_); at >= 0) {
          state->limit = state->sent + at + cutAfter_;
        }
      }
      if (state->limit >= 0 && state->sent + data.size() >= state->limit) {
        upstream->write(data.left(state->limit - state->sent));
        upstream->flush();
        ++cuts_;
        upstream->abort();
        client->abort();
        client->deleteLater();
        return;
      }
      state->sent += data.size();
      upstream->write(data);
    };
    connect(AClient, &QTcpSocket::readyRead, upstream, forward);
    connect(upstream, &QTcpSocket::connected, upstream, forward);
    connect(upstream, &QTcpSocket::readyRead, AClient, [client, upstream] {
      if (!client.isNull()) client->write(upstream->readAll());
    });
    connect(upstream, &QTcpSocket::disconnected, AClient, [client] {
      if (!client.isNull()) client->disconnectFromHost();
    });
    connect(AClient, &QTcpSocket::disconnected, AClient, &QObject::deleteLater);
  }

  QTcpServer server_;
  quint16 target_;
  QByteArray prefix_;
  qint64 cutAfter_ = 0;
  int cuts_ = 0;
};

}  // namespace tavlo::test
