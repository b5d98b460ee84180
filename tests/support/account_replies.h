#pragma once

// Replies of the account service for the stand-in: signed as the account
// requests expect, with a user payload built from a few values.

#include <QString>
#include <nlohmann/json.hpp>

#include "foundation/http_signature.h"
#include "support/service_stand_in.h"

namespace tavlo::test {

// A reply {"code","message","payload"} with its "sign" member, as the account
// service signs replies with the shared secret.
inline StandInReply SignedJson(int code, const QString& message = QString(),
                               const nlohmann::ordered_json& payload = nullptr) {
  nlohmann::ordered_json reply = {{"code", code}, {"message", message.toStdString()}};
  if (!payload.is_null()) reply["payload"] = payload;
  const QString unsignedText = QString::fromStdString(reply.dump());
  QString ignored;
  reply["sign"] = TSignature().Sign(TSortSignatureSource().SortJsonSource(unsignedText, ignored)).toStdString();
  StandInReply result;
  result.body = QByteArray::fromStdString(reply.dump());
  return result;
}

// The payload of a login, registration or user-information reply.
struct AccountUser {
  explicit AccountUser(QString AEmail, QString ASid = QString()) : email(std::move(AEmail)), sid(std::move(ASid)) {}
  QString email;
  QString sid;  // empty: no "sid" in the payload
  int id = 7;   // the account's own number; stand-ins with several accounts give each its own
  QString name = QStringLiteral("Ann");
  QString avatar;
  QString teamRole = QStringLiteral("admin");
  int teamGroup = 2;
  int teamID = 40;
  QString teamName = QStringLiteral("Studio");

  nlohmann::ordered_json Payload() const {
    nlohmann::ordered_json payload = {
        {"user",
         {{"id", id},
          {"email", email.toStdString()},
          {"name", name.toStdString()},
          {"avatar", avatar.toStdString()},
          {"medal", 1},
          {"phone", "13800000000"},
          {"teamRole", teamRole.toStdString()},
          {"teamGroup", teamGroup}}},
        {"team", {{"id", teamID}, {"name", teamName.toStdString()}, {"homepage", "https://studio.test"}}}};
    if (!sid.isEmpty()) payload["sid"] = sid.toStdString();
    return payload;
  }
  StandInReply Reply() const { return SignedJson(0, QString(), Payload()); }
};

}  // namespace tavlo::test
