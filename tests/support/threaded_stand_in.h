#pragma once

// A ServiceStandIn on a thread of its own with its own event loop: it answers as
// fast as the socket takes, whatever the test's thread is doing. The script runs
// on that thread before the first request; nothing else touches the server
// while it serves.

#include <QThread>
#include <functional>
#include <future>

#include "support/service_stand_in.h"

namespace tavlo::test {

class ThreadedStandIn : public QThread {
 public:
  explicit ThreadedStandIn(std::function<void(ServiceStandIn&)> script) : script_(std::move(script)) {
    std::future<QString> listening = ready_.get_future();
    start();
    base_ = listening.get();
  }
  ~ThreadedStandIn() override {
    quit();
    wait();
  }

  // "http://127.0.0.1:<port>"; empty when the stand-in could not listen.
  QString BaseURL() const { return base_; }
  QString ApiBase() const { return base_ + QStringLiteral("/v6"); }

 protected:
  void run() override {
    ServiceStandIn server;
    script_(server);
    ready_.set_value(server.IsListening() ? server.BaseURL() : QString());
    exec();
  }

 private:
  std::function<void(ServiceStandIn&)> script_;
  std::promise<QString> ready_;
  QString base_;
};

// A JSON text nested depth arrays deep, as a payload.
inline QByteArray DeepJsonArray(int depth) { return QByteArray(depth, '[') + QByteArray(depth, ']'); }

// text in UTF-16 of the given byte order, with or without its byte-order mark.
inline QByteArray Utf16Bytes(const QByteArray& utf8, bool littleEndian, bool withMark) {
  QByteArray out;
  const QString text = QString::fromUtf8(utf8);
  out.reserve((text.size() + 1) * 2);
  const auto put = [&out, littleEndian](char16_t unit) {
    const char low = static_cast<char>(unit & 0xff);
    const char high = static_cast<char>(unit >> 8);
    out.append(littleEndian ? low : high).append(littleEndian ? high : low);
  };
  if (withMark) put(0xfeff);
  for (const QChar c : text) put(c.unicode());
  return out;
}

}  // namespace tavlo::test
