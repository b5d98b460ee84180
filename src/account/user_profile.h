#pragma once

// The users who logged in on this machine, remembered between runs in the
// enciphered file "Tavlo.dat" of the data root (readable by its owner only).
// The file keeps a salted hash of each password; the password and the login
// token go to the desktop's secret store where one runs, and into the file
// (enciphered) only where none does (secret_store.h).

#include <QHash>
#include <QPair>
#include <memory>
#include <vector>

#include "account/user_info.h"
#include "foundation/security_option.h"

namespace tavlo {

class TUserProfile : public TSecurityOptionBase {
 public:
  TUserProfile() = default;
  ~TUserProfile() override;

  QString GetFileName() const override;
  QString GetDefaultText() const override;
  void Open() override;
  // Writes every user; a failure is logged and keeps the old file.
  void Save() override;

  // Records a copy of AValue at the head of the list, replacing the entry of
  // its e-mail; nullptr forgets the last user; a user without e-mail changes nothing.
  void SetLastUser(const TUserInfo* AValue);

  const std::vector<std::unique_ptr<TUserInfo>>& UserList() const { return FUserList; }
  TUserInfo* LastUser() const { return FLastUser; }

 private:
  void ReadUser(const nlohmann::ordered_json& AObject, TUserInfo& AUser) const;
  nlohmann::ordered_json WriteUser(const TUserInfo& AUser) const;
  // A secret as the file keeps it: empty when the desktop's store took it.
  QString Stored(const QString& AKey, const QString& ASecret) const;

  std::vector<std::unique_ptr<TUserInfo>> FUserList;
  TUserInfo* FLastUser = nullptr;
  // E-mail -> the password in memory and its hash, made once.
  QHash<QString, QPair<QString, QString>> FHashed;
};

}  // namespace tavlo
