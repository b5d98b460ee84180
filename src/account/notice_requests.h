#pragma once

// The two calls of the notice service, made without the busy indicator. A call
// whose owner is destroyed first reports nothing.

#include <QString>
#include <functional>
#include <nlohmann/json_fwd.hpp>

class QObject;

namespace tavlo {

class TCustomNotice;

// GET "/message/all": the reply object with code 0 goes to ASuccess, anything
// else (no answer, another code, no JSON) to AFail.
void GetNewNotices(QObject* AOwner, std::function<void(const nlohmann::ordered_json& AReply)> ASuccess,
                   std::function<void()> AFail);

// POST "/message/setreaded" with "messageID" = the notice's identifier. On
// success the notice of that identifier still held by the notices manager is
// marked read and handed to ASuccess; when the manager no longer holds it,
// nothing is called. Either procedure may be empty.
void TagReaded(QObject* AOwner, const TCustomNotice& ANotice, std::function<void(TCustomNotice* ANotice)> ASuccess,
               std::function<void()> AFail);

}  // namespace tavlo
