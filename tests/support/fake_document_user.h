/*
 * Holds one user's details for tests: LogIn and LogOut change the fields, and the getters read
 * them live, so the next query sees the change.
 */
#pragma once

#include "document/document_globals.h"

namespace tavlo::test {

// The logged-in user as the page tree sees it; registers itself while it lives.
class FakeDocumentUser final : public IDocumentUserInfo {
 public:
  FakeDocumentUser() { SetDocumentUserInfo(this); }
  ~FakeDocumentUser() override { SetDocumentUserInfo(nullptr); }

  void LogIn(const QString& id, const QString& nick = QStringLiteral("nick"),
             const QString& email = QStringLiteral("user@example.com")) {
    id_ = id;
    nick_ = nick;
    email_ = email;
    loggedIn_ = true;
  }
  // Keeps the ID, nick and email of the last LogIn, so only IsLoggedIn tells the two states apart.
  void LogOut() { loggedIn_ = false; }

  bool IsLoggedIn() const override { return loggedIn_; }
  QString UserID() const override { return id_; }
  QString NickName() const override { return nick_; }
  QString Email() const override { return email_; }

 private:
  QString id_, nick_, email_;
  bool loggedIn_ = false;
};

}  // namespace tavlo::test
