#pragma once

// A file peer on 127.0.0.1 in a thread of its own: answers a GET of a path it
// was given with that body (HTTP/1.1, its length, then the connection closes),
// writing as fast as the socket takes, whatever the client's event loop does.
// Any other path gets 404.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QByteArray>
#include <QMap>
#include <QString>
#include <atomic>
#include <mutex>
#include <thread>

namespace tavlo::test {

class ThreadedFileServer {
 public:
  ThreadedFileServer() {
    listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (listen_ < 0 || ::bind(listen_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(listen_, 16) != 0 || ::getsockname(listen_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      return;
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Run(); });
  }
  ~ThreadedFileServer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (listen_ >= 0) ::close(listen_);
  }
  ThreadedFileServer(const ThreadedFileServer&) = delete;
  ThreadedFileServer& operator=(const ThreadedFileServer&) = delete;

  bool IsListening() const { return port_ != 0; }
  QString URL(const QString& APath) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(port_).arg(APath); }
  void SetFile(const QString& APath, const QByteArray& ABody) {
    std::lock_guard<std::mutex> lock(mutex_);
    files_.insert(APath.toUtf8(), ABody);
  }
  // GET requests that reached the peer, for any path.
  int Requests() const { return requests_.load(); }

 private:
  void Run() {
    while (!stop_) {
      pollfd ready{listen_, POLLIN, 0};
      if (::poll(&ready, 1, 50) <= 0) continue;
      const int client = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      Serve(client);
      ::close(client);
    }
  }
  void Serve(int AClient) {
    QByteArray head;
    char buffer[4096];
    while (!head.contains("\r\n\r\n") && head.size() < 65536) {
      pollfd ready{AClient, POLLIN, 0};
      if (::poll(&ready, 1, 10000) <= 0) return;
      const ssize_t got = ::recv(AClient, buffer, sizeof(buffer), 0);
      if (got <= 0) return;
      head.append(buffer, got);
    }
    ++requests_;
    const QList<QByteArray> words = head.left(head.indexOf("\r\n")).split(' ');
    QByteArray path = words.value(1);
    if (const qsizetype query = path.indexOf('?'); query >= 0) path.truncate(query);
    QByteArray body;
    bool found = false;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      found = files_.contains(path);
      if (found) body = files_.value(path);
    }
    const QByteArray reply = (found ? QByteArray("HTTP/1.1 200 OK\r\nContent-Type: application/zip\r\n")
                                    : QByteArray("HTTP/1.1 404 Not Found\r\n")) +
                             "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n";
    if (!SendAll(AClient, reply.constData(), reply.size())) return;
    SendAll(AClient, body.constData(), body.size());
  }
  bool SendAll(int AClient, const char* AData, qsizetype ASize) {
    while (ASize > 0 && !stop_) {
      const ssize_t sent = ::send(AClient, AData, static_cast<size_t>(ASize), MSG_NOSIGNAL);
      if (sent <= 0) return false;  // the client closed, at its cap for one
      AData += sent;
      ASize -= sent;
    }
    return ASize == 0;
  }

  int listen_ = -1;
  quint16 port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> requests_{0};
  std::mutex mutex_;
  QMap<QByteArray, QByteArray> files_;
  std::thread thread_;
};

}  // namespace tavlo::test
