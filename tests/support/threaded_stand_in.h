#pragma once

// A ServiceStandIn on a thread of its own with its own event loop: it answers as
// fast as the socket takes, whatever the test's thread is doing. The script runs
// on that thread before the first request; nothing else touches the server
// while it serves.

#include <functional>

#include "support/stand_in_thread.h"

namespace tavlo::test {

class ThreadedStandIn {
 public:
  explicit ThreadedStandIn(const std::function<void(ServiceStandIn&)>& script) {
    thread_.Run([&](ServiceStandIn& server, TNoService&) {
      script(server);
      base_ = server.IsListening() ? server.BaseURL() : QString();
    });
  }

  // "http://127.0.0.1:<port>"; empty when the stand-in could not listen.
  QString BaseURL() const { return base_; }
  QString ApiBase() const { return base_ + QStringLiteral("/v6"); }

 private:
  struct TNoService {
    explicit TNoService(ServiceStandIn&) {}
  };
  StandInThread<TNoService> thread_;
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
