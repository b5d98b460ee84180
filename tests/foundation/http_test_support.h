/*
 * Supplies the log capture and the set-up helpers that the request and transfer tests share. The
 * capture hooks into the root logger for as long as it lives, while the two functions replace
 * process-wide tables that every later request reads.
 */
#pragma once

#include <QStringList>
#include <memory>

#include "foundation/log_appenders.h"
#include "foundation/log_levels.h"
#include "foundation/logger.h"
#include "foundation/message_strs.h"
#include "foundation/service_settings.h"
#include "foundation/url_helper.h"
#include "support/service_stand_in.h"

namespace tavlo::test {

// Collects the messages written to the root logger while it lives.
class LogCapture {
 public:
  LogCapture() : appender_(std::make_shared<Appender>()) {
    appender_->SetName(QStringLiteral("capture"));
    TLogger::GetInstance().AddAppender(appender_);
  }
  // Removal goes by name, so two captures alive at the same time would get in each other's way.
  ~LogCapture() { TLogger::GetInstance().RemoveAppender(QStringLiteral("capture")); }
  // The reference points into the appender, so it must not be kept beyond the capture.
  const QStringList& Lines() const { return appender_->lines; }

 private:
  struct Appender : TAppender {
    QStringList lines;
    // Copies the text out of the event, so nothing here depends on how long the event lives.
    void DoAppend(const TLoggingEvent* event) override { lines << event->Msg(); }
  };
  std::shared_ptr<Appender> appender_;
};

// The texts the request code shows, installed as the current table.
inline void InstallRequestTexts() {
  TFeskMessageStrs strs;
  strs[TFeskMessageID::msgRequestUnKownError] = QStringLiteral("Unknown error");
  strs[TFeskMessageID::msgRequestConnectTimeOut] = QStringLiteral("Connection timeout");
  strs[TFeskMessageID::msgRequestURLNotFound] = QStringLiteral("The requested URL was not found");
  strs[TFeskMessageID::msgRequestFileDownloadError] = QStringLiteral("File download failed");
  strs[TFeskMessageID::msgImportDesignDownloadImageError] =
      QStringLiteral("Failed to download image.");
  strs[TFeskMessageID::msgConnectionNetworkError] = QStringLiteral("Network connection error.");
  InstallMessageStrs(strs);
}

// Points the service settings and the endpoint table at a stand-in.
inline void PointServicesAt(const ServiceStandIn& server) {
  // Starting from the defaults discards whatever an earlier test changed.
  GetServiceSettings() = TServiceSettings::Defaults();
  GetServiceSettings().ApiBase = server.ApiBase();
  GetServiceSettings().WebBase = server.BaseURL() + QStringLiteral("/web");
  GetServiceSettings().DocBase = server.BaseURL() + QStringLiteral("/doc");
  // Must come last, after the new base addresses are in place, so that the endpoint table is
  // rebuilt from them.
  TURLHelper::RefreshURLs();
}

}  // namespace tavlo::test
