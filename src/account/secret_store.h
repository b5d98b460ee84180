#pragma once

// Where the login token is kept between runs: the desktop's secret store
// where one runs. Without one the profile file keeps it enciphered.

#include <QString>
#include <memory>
#include <optional>

namespace tavlo {

class ISecretStore {
 public:
  virtual ~ISecretStore() = default;
  // Whether a store runs now; without one nothing is kept in it.
  virtual bool Available() = 0;
  // True when the store took the secret.
  virtual bool Write(const QString& AKey, const QString& ASecret) = 0;
  // The secret, or nothing when none is stored or the store does not answer.
  virtual std::optional<QString> Read(const QString& AKey) = 0;
  virtual void Remove(const QString& AKey) = 0;
};

// The store in force: the desktop's (through the session bus) unless replaced.
ISecretStore& SecretStore();
// Replaces the store in force; null brings back the desktop's.
// test seam: a store without the session bus
void SetSecretStore(std::unique_ptr<ISecretStore> AStore);

// A salted, slow hash of a password ("pbkdf2-sha256$<rounds>$<salt>$<hash>",
// Base64 parts), and whether a typed password matches one.
QString MakePasswordHash(const QString& APassword);
// test seam: checks what MakePasswordHash stored
bool PasswordMatchesHash(const QString& APassword, const QString& AHash);

}  // namespace tavlo
