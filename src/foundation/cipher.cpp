/*
 * Seals a byte array under a password and opens it again, using OpenSSL. Sealing fills the header
 * with random salt and IV, derives both keys, enciphers, then computes the tag; opening derives
 * the same keys and deciphers only after the tag has matched. The stream functions hold the whole
 * content in memory around those two calls. Failure travels upwards as false, and the byte-array
 * functions assign their output only once every step has succeeded.
 */
#include "foundation/cipher.h"

#include <QIODevice>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <cstring>
#include <limits>
#include <memory>

namespace tavlo {

namespace {

constexpr char kMagic[4] = {'T', 'V', 'A', '1'};
constexpr int kSaltSize = 16;
constexpr int kIvSize = 16;
constexpr int kTagSize = 32;
constexpr int kKeySize = 32;
// The count is not stored in the output, so changing it gives other keys and makes existing data
// fail the tag check.
constexpr int kIterations = 20000;
// 4 + 16 + 16 = 36 bytes, the offset at which the cipher text starts.
constexpr int kHeaderSize = static_cast<int>(sizeof(kMagic)) + kSaltSize + kIvSize;

struct CtxFree {
  void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};

// 32 bytes cipher key, then 32 bytes MAC key.
bool DeriveKeys(const QString& password, const unsigned char* salt, unsigned char* out) {
  const QByteArray pw = password.toUtf8();
  return PKCS5_PBKDF2_HMAC(pw.constData(), static_cast<int>(pw.size()), salt, kSaltSize, kIterations,
                           EVP_sha256(), 2 * kKeySize, out) == 1;
}

bool Mac(const unsigned char* key, const QByteArray& data, unsigned char* tag) {
  unsigned int len = 0;
  return HMAC(EVP_sha256(), key, kKeySize, reinterpret_cast<const unsigned char*>(data.constData()),
              static_cast<size_t>(data.size()), tag, &len) != nullptr &&
         len == static_cast<unsigned int>(kTagSize);
}

bool RunCipher(bool encrypt, const unsigned char* key, const unsigned char* iv, const char* in,
               qsizetype inSize, QByteArray& out) {
  std::unique_ptr<EVP_CIPHER_CTX, CtxFree> ctx(EVP_CIPHER_CTX_new());
  // EVP_CipherUpdate takes an int length; the margin of 64 also keeps the enlarged output size
  // within int.
  if (!ctx || inSize > std::numeric_limits<int>::max() - 64) return false;
  if (EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, key, iv, encrypt ? 1 : 0) != 1) return false;
  // Padding adds 1 to 16 bytes, so 20 bytes encipher to 32 and 32 bytes to 48; the surplus is cut
  // off below.
  out.resize(inSize + 2 * EVP_MAX_BLOCK_LENGTH);
  int written = 0;
  int tail = 0;
  auto* dst = reinterpret_cast<unsigned char*>(out.data());
  // The final call writes the padded last block, or checks and strips the padding when
  // deciphering, so it must continue exactly where the update stopped.
  if (EVP_CipherUpdate(ctx.get(), dst, &written, reinterpret_cast<const unsigned char*>(in),
                       static_cast<int>(inSize)) != 1 ||
      EVP_CipherFinal_ex(ctx.get(), dst + written, &tail) != 1) {
    return false;
  }
  out.resize(written + tail);
  return true;
}

QByteArray ReadWhole(QIODevice& device, bool* ok) {
  *ok = device.isReadable() && (device.isSequential() || device.seek(0));
  return *ok ? device.readAll() : QByteArray();
}

bool WriteWhole(QIODevice& device, const QByteArray& data) {
  if (!device.isWritable() || (!device.isSequential() && !device.seek(0))) return false;
  // A short write counts as failure.
  if (device.write(data) != data.size()) return false;
  return device.isSequential() || device.seek(0);
}

}  // namespace

bool TDesUtil::EncryptBytes(const QByteArray& Plain, const QString& Key, QByteArray& Cipher) {
  unsigned char header[kHeaderSize];
  memcpy(header, kMagic, sizeof(kMagic));
  unsigned char* salt = header + sizeof(kMagic);
  unsigned char* iv = salt + kSaltSize;
  // Salt and IV lie next to each other in the header, so one call fills both; fresh values make
  // equal inputs encipher differently.
  if (RAND_bytes(salt, kSaltSize + kIvSize) != 1) return false;
  unsigned char keys[2 * kKeySize];
  if (!DeriveKeys(Key, salt, keys)) return false;
  QByteArray body;
  const bool ok = RunCipher(true, keys, iv, Plain.constData(), Plain.size(), body);
  if (ok) {
    QByteArray result(reinterpret_cast<const char*>(header), kHeaderSize);
    result += body;
    unsigned char tag[kTagSize];
    // The tag covers the header too, so a changed salt or IV is noticed as well.
    if (Mac(keys + kKeySize, result, tag)) {
      result.append(reinterpret_cast<const char*>(tag), kTagSize);
      Cipher = result;
      OPENSSL_cleanse(keys, sizeof(keys));
      return true;
    }
  }
  OPENSSL_cleanse(keys, sizeof(keys));
  return false;
}

bool TDesUtil::DecryptBytes(const QByteArray& Cipher, const QString& Key, QByteArray& Plain) {
  // At least 36 + 32 = 68 bytes are needed for the offsets below to stay inside the array.
  if (Cipher.size() < kHeaderSize + kTagSize || !Cipher.startsWith(QByteArray(kMagic, sizeof(kMagic)))) {
    return false;
  }
  const auto* bytes = reinterpret_cast<const unsigned char*>(Cipher.constData());
  const unsigned char* salt = bytes + sizeof(kMagic);
  const unsigned char* iv = salt + kSaltSize;
  unsigned char keys[2 * kKeySize];
  if (!DeriveKeys(Key, salt, keys)) return false;
  const QByteArray signedPart = Cipher.left(Cipher.size() - kTagSize);
  unsigned char tag[kTagSize];
  // CRYPTO_memcmp takes the same time wherever the first difference lies, unlike memcmp.
  bool ok = Mac(keys + kKeySize, signedPart, tag) &&
            CRYPTO_memcmp(tag, bytes + signedPart.size(), kTagSize) == 0;
  QByteArray out;
  ok = ok && RunCipher(false, keys, iv, signedPart.constData() + kHeaderSize,
                       signedPart.size() - kHeaderSize, out);
  OPENSSL_cleanse(keys, sizeof(keys));
  if (ok) Plain = out;
  return ok;
}

bool TDesUtil::EntryptStream(QIODevice& PlainText, QIODevice& CipherText, const QString& Key) {
  bool ok = false;
  const QByteArray plain = ReadWhole(PlainText, &ok);
  QByteArray cipher;
  // The short circuit leaves CipherText untouched unless enciphering succeeded.
  return ok && EncryptBytes(plain, Key, cipher) && WriteWhole(CipherText, cipher);
}

// The parameter order is that of EntryptStream, so here the first device is the destination.
bool TDesUtil::DecryptStream(QIODevice& PlainText, QIODevice& CipherText, const QString& Key) {
  bool ok = false;
  const QByteArray cipher = ReadWhole(CipherText, &ok);
  QByteArray plain;
  return ok && DecryptBytes(cipher, Key, plain) && WriteWhole(PlainText, plain);
}

}  // namespace tavlo
