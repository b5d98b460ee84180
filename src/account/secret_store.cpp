/*
 * Keeps secrets in the desktop's keyring and makes and checks password hashes. The store calls
 * look like plain functions because each keychain job is run to its end in a nested event loop,
 * after a one-time check that the session bus offers the service. One process-wide pointer holds
 * the store in force and is filled on first use. The hash functions don't touch the store: making
 * and checking share one derivation, and the text form carries all that the check needs.
 */
#include "account/secret_store.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <qt6keychain/keychain.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QEventLoop>
#include <QStringList>

namespace tavlo {

namespace {

const QString kService = QStringLiteral("Tavlo");
const QString kSecretsBus = QStringLiteral("org.freedesktop.secrets");
constexpr int kHashRounds = 120000;
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;

// Runs a keychain job to its end; true when it succeeded.
bool RunJob(QKeychain::Job& AJob) {
  // The callers' jobs live on the stack, so a job must not delete itself when it finishes.
  AJob.setAutoDelete(false);
  QEventLoop loop;
  QObject::connect(&AJob, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
  AJob.start();
  // Blocks the caller while timers and other events still run, so other code can be entered
  // meanwhile. User input waits until the loop ends.
  loop.exec(QEventLoop::ExcludeUserInputEvents);
  return AJob.error() == QKeychain::NoError;
}

class TDesktopSecretStore final : public ISecretStore {
 public:
  bool Available() override {
    // The bus is asked once and the answer kept, yes or no; the empty optional means not asked
    // yet.
    if (!FAvailable.has_value()) {
      QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
      bool found = false;
      if (bus != nullptr) {
        const QDBusReply<bool> running = bus->isServiceRegistered(kSecretsBus);
        found = running.isValid() && running.value();
        // A service that isn't running still counts when the bus can start it on demand.
        if (!found) {
          const QDBusReply<QStringList> startable = bus->activatableServiceNames();
          found = startable.isValid() && startable.value().contains(kSecretsBus);
        }
      }
      FAvailable = found;
    }
    return *FAvailable;
  }
  bool Write(const QString& AKey, const QString& ASecret) override {
    if (!Available()) return false;
    QKeychain::WritePasswordJob job(kService);
    job.setKey(AKey);
    job.setTextData(ASecret);
    return RunJob(job);
  }
  std::optional<QString> Read(const QString& AKey) override {
    if (!Available()) return std::nullopt;
    QKeychain::ReadPasswordJob job(kService);
    job.setKey(AKey);
    if (!RunJob(job)) return std::nullopt;
    return job.textData();
  }
  void Remove(const QString& AKey) override {
    if (!Available()) return;
    QKeychain::DeletePasswordJob job(kService);
    job.setKey(AKey);
    RunJob(job);
  }

 private:
  std::optional<bool> FAvailable;
};

std::unique_ptr<ISecretStore>& Current() {
  static std::unique_ptr<ISecretStore> store;
  return store;
}

QByteArray Derive(const QByteArray& APassword, const QByteArray& ASalt, int ARounds) {
  QByteArray out(kHashBytes, Qt::Uninitialized);
  if (PKCS5_PBKDF2_HMAC(APassword.constData(), static_cast<int>(APassword.size()),
                        reinterpret_cast<const unsigned char*>(ASalt.constData()), static_cast<int>(ASalt.size()),
                        ARounds, EVP_sha256(), kHashBytes, reinterpret_cast<unsigned char*>(out.data())) != 1) {
    // Empty means the derivation failed; both callers test for it, the second by size.
    return {};
  }
  return out;
}

}  // namespace

ISecretStore& SecretStore() {
  std::unique_ptr<ISecretStore>& store = Current();
  if (!store) store = std::make_unique<TDesktopSecretStore>();
  return *store;
}

// The former store is destroyed here, so references obtained earlier from SecretStore() must not
// be used afterwards.
void SetSecretStore(std::unique_ptr<ISecretStore> AStore) { Current() = std::move(AStore); }

QString MakePasswordHash(const QString& APassword) {
  QByteArray salt(kSaltBytes, Qt::Uninitialized);
  // A fresh salt gives equal passwords different hashes; without random bytes no hash is made.
  if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), kSaltBytes) != 1) return {};
  const QByteArray hash = Derive(APassword.toUtf8(), salt, kHashRounds);
  if (hash.isEmpty()) return {};
  // 16 salt bytes become 24 Base64 characters and 32 hash bytes become 44. Base64 has no "$", so
  // splitting on it gives exactly four parts.
  return QStringLiteral("pbkdf2-sha256$%1$%2$%3")
      .arg(kHashRounds)
      .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(hash.toBase64()));
}

bool PasswordMatchesHash(const QString& APassword, const QString& AHash) {
  const QStringList parts = AHash.split(QLatin1Char('$'));
  if (parts.size() != 4 || parts[0] != QLatin1String("pbkdf2-sha256")) return false;
  bool ok = false;
  // The stored count is used, not the constant, so hashes made with another count up to 1,200,000
  // still match.
  const int rounds = parts[1].toInt(&ok);
  // A stored round count is bounded: a crafted file must not stall the check.
  if (!ok || rounds < 1 || rounds > 10 * kHashRounds) return false;
  const QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1());
  const QByteArray expected = QByteArray::fromBase64(parts[3].toLatin1());
  if (salt.isEmpty() || expected.size() != kHashBytes) return false;
  const QByteArray hash = Derive(APassword.toUtf8(), salt, rounds);
  // The size test comes first because the comparison reads 32 bytes from both sides. Its running
  // time doesn't depend on where they differ.
  return hash.size() == kHashBytes && CRYPTO_memcmp(hash.constData(), expected.constData(), kHashBytes) == 0;
}

}  // namespace tavlo
