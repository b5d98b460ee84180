#pragma once

// A notices manager on a window-sized host, polling the loopback stand-in
// with shortened intervals, and replies of the notice service.

#include <gtest/gtest.h>

#include <QWidget>
#include <nlohmann/json.hpp>

#include "account/account_test_support.h"
#include "account/dialogs/notice_frames.h"
#include "account/notices_manager.h"
#include "foundation/app_option.h"
#include "foundation/http_request.h"
#include "foundation/http_test_support.h"
#include "support/service_stand_in.h"

namespace tavlo::test {

// One notice object of a "/message/all" payload.
struct NoticeJson {
  NoticeJson(QString AID, int ALevel) : id(std::move(AID)), level(ALevel) {}
  NoticeJson& WithTitle(const QString& AValue) { return Set(title, AValue); }
  NoticeJson& WithContent(const QString& AValue) { return Set(content, AValue); }
  NoticeJson& WithAbstract(const QString& AValue) { return Set(abstract, AValue); }
  NoticeJson& WithImage(const QString& AValue) { return Set(image, AValue); }
  NoticeJson& WithThumb(const QString& AValue) { return Set(thumb, AValue); }
  NoticeJson& WithUrl(const QString& AValue) { return Set(url, AValue); }
  NoticeJson& Read() {
    readed = true;
    return *this;
  }

  QString id;
  int level = 1;
  // With these defaults a test names only the fields it is about.
  QString title = QStringLiteral("Title");
  QString content = QStringLiteral("Content");
  QString abstract;
  QString image;
  QString thumb;
  QString url = QStringLiteral("https://tavlo.test/news");
  bool readed = false;
  QString addTime = QStringLiteral("2026-03-04T05:06:07Z");

  nlohmann::ordered_json Object() const {
    return {{"ID", id.toStdString()},         {"title", title.toStdString()},
            {"content", content.toStdString()}, {"image", image.toStdString()},
            {"url", url.toStdString()},         {"level", level},
            {"readed", readed},                 {"thumb_image", thumb.toStdString()},
            {"addTime", addTime.toStdString()}, {"abstract", abstract.toStdString()}};
  }

 private:
  // Returns the object itself so that the setters can be chained on a temporary inside a list of
  // notices.
  NoticeJson& Set(QString& AField, const QString& AValue) {
    AField = AValue;
    return *this;
  }
};

inline StandInReply NoticesReply(const QList<NoticeJson>& ANotices) {
  nlohmann::ordered_json payload = nlohmann::ordered_json::array();
  for (const NoticeJson& notice : ANotices) payload.push_back(notice.Object());
  // Code 0 is the answer for success. An empty list becomes "[]", a valid answer without notices.
  return StandInReply::Json(0, QString(), QByteArray::fromStdString(payload.dump()));
}

inline const QString kAllNoticesPath = QStringLiteral("/v6/message/all");
inline const QString kReadedPath = QStringLiteral("/v6/message/setreaded");

class NoticesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.IsListening());
    PointServicesAt(server_);
    ResetAppOption();
    GetAppOption().IsPromptNotices = true;
    TNoticesManager::PollIntervals().FirstMs = 1;
    // Long enough that a test sees one poll at a time unless it shortens it further.
    TNoticesManager::PollIntervals().NextMs = 3600000;
    server_.SetReply(kReadedPath, StandInReply::Json(0));
    host_.resize(1000, 700);
    host_.show();
    manager_ = &TNoticesManager::CreateFor(&host_);
    // listener_ is the key under which this callback is known; a test can take it off again by
    // passing the same object.
    manager_->RegisterNotifiction(&listener_, [this](QObject* ASender) {
      EXPECT_EQ(ASender, manager_);
      ++heard_;
    });
  }
  void TearDown() override {
    // Looked up from the host, as a test may have deleted the first manager and made another.
    // Deleting null does nothing.
    delete host_.findChild<TNoticesManager*>();
    TNoticesManager::PollIntervals() = TNoticePollIntervals();
    TNoticesManager::SetViewerMode(false);
    ResetAppOption();
  }

  // Waits until every request made so far has been answered and handled.
  bool Settled(int ARequests) {
    return WaitUntil([&] {
      return server_.RequestsTo(kAllNoticesPath).size() >= ARequests && GetNetworkServiceGroup().Count() == 0;
    });
  }
  QStringList PanelIDs() const {
    QStringList ids;
    for (TFrame_Notice* panel : manager_->NoticePanels()) ids << panel->NoticeID();
    return ids;
  }

  // Declared first, so the data folders are redirected before the other members exist and restored
  // after they are gone.
  AccountEnvironment env_;
  ServiceStandIn server_;
  QObject listener_;
  int heard_ = 0;
  QWidget host_;
  TNoticesManager* manager_ = nullptr;
};

}  // namespace tavlo::test
