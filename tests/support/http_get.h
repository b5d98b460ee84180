#pragma once

// One plain GET over real HTTP for tests of the program's own servers.

#include <gtest/gtest.h>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSignalSpy>
#include <memory>

namespace tavlo::test {

struct HttpAnswer {
  int status = 0;
  QByteArray contentType;
  QByteArray body;
  QByteArray location;
  bool connected = false;
};

// A GET with the given Referer (none when empty); redirects are not followed.
inline HttpAnswer HttpGet(const QString& url, const QByteArray& referer = {}) {
  QNetworkAccessManager network;
  QNetworkRequest request{QUrl(url)};
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  if (!referer.isEmpty()) request.setRawHeader("Referer", referer);
  std::unique_ptr<QNetworkReply> reply(network.get(request));
  QSignalSpy finished(reply.get(), &QNetworkReply::finished);
  EXPECT_TRUE(finished.wait(20000)) << url.toStdString();
  HttpAnswer answer;
  answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  answer.contentType = reply->rawHeader("Content-Type");
  answer.location = reply->rawHeader("Location");
  answer.body = reply->readAll();
  answer.connected = reply->error() != QNetworkReply::ConnectionRefusedError;
  return answer;
}

}  // namespace tavlo::test
