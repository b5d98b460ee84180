/*
 * Sends the two calls through THTTP and passes their outcome to the caller's callbacks. Each call
 * gets its owner and handlers first and is started last, by Get or Post. Empty callbacks are
 * skipped.
 */
#include "account/notice_requests.h"

#include <nlohmann/json.hpp>

#include "account/notice_data.h"
#include "account/notices_manager.h"
#include "foundation/http_call.h"
#include "foundation/http_request.h"
#include "foundation/url_helper.h"

namespace tavlo {

void GetNewNotices(QObject* AOwner, std::function<void(const nlohmann::ordered_json&)> ASuccess,
                   std::function<void()> AFail) {
  auto* call = new THTTP(AOwner, TURLHelper::NoticeURL().FAllNotices);
  call->ShowIndicator = false;
  call->OnSuccess = [ASuccess](const nlohmann::ordered_json& AReply) {
    if (ASuccess) ASuccess(AReply);
  };
  call->OnFail = [AFail](const QString&) {
    if (AFail) AFail();
  };
  call->Get();
}

void TagReaded(QObject* AOwner, const TCustomNotice& ANotice, std::function<void(TCustomNotice*)> ASuccess,
               std::function<void()> AFail) {
  // Copied, because the reply comes later, when the notice behind the reference may no longer
  // exist.
  const QString id = ANotice.ID();
  auto* call = new THTTP(AOwner, TURLHelper::NoticeURL().FTagReaded, {MakeHeaderParam(QStringLiteral("messageID"), id)});
  call->ShowIndicator = false;
  call->OnSuccess = [id, ASuccess](const nlohmann::ordered_json&) {
    // The list may have been replaced while the call ran: the notice is found again.
    TNoticesManager* manager = TNoticesManager::Existing();
    TCustomNotice* notice = manager != nullptr ? manager->Notices().GetNoticeByID(id) : nullptr;
    if (notice == nullptr) return;
    // Set before ASuccess runs, so that a callback which saves or counts the list already sees the
    // notice as read.
    notice->SetIsReaded(true);
    if (ASuccess) ASuccess(notice);
  };
  call->OnFail = [AFail](const QString&) {
    if (AFail) AFail();
  };
  call->Post();
}

}  // namespace tavlo
