/*
 * Tests the stream and value ciphers, and the option files built on them, by working on real files
 * in temporary folders. Create builds an option object and loads its file; when the file is
 * missing, damaged or unreadable with the current key, the object holds the default text instead.
 * Edits go straight into the JSON behind Data() and reach the disk only through Save, so tests
 * compare the file, the live object and a second object opened on the same path. The cipher keys
 * are shared by the whole process, and a test that changes them must put them back.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <nlohmann/json.hpp>
#include <sys/stat.h>

#include "file_size_limit.h"
#include "oversized_file.h"
#include "foundation/cipher.h"
#include "foundation/cipher_keys.h"
#include "foundation/option_file.h"
#include "foundation/security_option.h"
#include "support/test_environment.h"

using namespace tavlo;
using nlohmann::ordered_json;

namespace {

const char* kDefault = R"({"name":"default","count":1})";

// The path and default text come from virtual functions, which a base class cannot reach in the
// derived class while its own constructor runs; the tests therefore open options through Create.
class TPlainOption : public TAppOptionBase {
 public:
  explicit TPlainOption(QString path) : path_(std::move(path)) {}
  QString GetFileName() const override { return path_; }
  QString GetDefaultText() const override { return QString::fromLatin1(kDefault); }

 private:
  QString path_;
};

// Differs from TPlainOption only in its base, so the same defaults and checks run against the
// enciphered format.
class TSecretOption : public TSecurityOptionBase {
 public:
  explicit TSecretOption(QString path) : path_(std::move(path)) {}
  QString GetFileName() const override { return path_; }
  QString GetDefaultText() const override { return QString::fromLatin1(kDefault); }

 private:
  QString path_;
};

// A file that cannot be opened reads as empty, so a missing file and an empty one look the same to
// the caller.
QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE returns only from this helper; the calling test goes on after a failure.
void WriteAll(const QString& path, const QByteArray& data) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(data);
}

// Restores the built-in keys after a test changed them.
struct KeysGuard {
  // Running in the destructor puts the keys back even when an ASSERT leaves the test early.
  ~KeysGuard() { GetCipherKeys() = TCipherKeys::Defaults(); }
};

}  // namespace

TEST(Cipher, StreamsRoundTripAndRejectWrongKeysAndDamage) {
  const struct {
    const char* label;
    QByteArray plain;
  } cases[] = {{"empty", QByteArray()}, {"short", "x"}, {"block", QByteArray(16, 'b')},
               {"long", QByteArray(100000, 'z') + "\x00\xFF tail"}};
  for (const auto& c : cases) {
    QBuffer plain;
    plain.setData(c.plain);
    plain.open(QIODevice::ReadOnly);
    QBuffer cipher;
    cipher.open(QIODevice::ReadWrite);
    ASSERT_TRUE(TDesUtil::EntryptStream(plain, cipher, "password")) << c.label;
    // EntryptStream leaves the output at its start, so the buffer can be passed to DecryptStream
    // without a seek.
    EXPECT_EQ(cipher.pos(), 0);
    EXPECT_FALSE(cipher.data().contains("tail"));

    QBuffer back;
    back.open(QIODevice::ReadWrite);
    ASSERT_TRUE(TDesUtil::DecryptStream(back, cipher, "password")) << c.label;
    EXPECT_EQ(back.pos(), 0);
    EXPECT_EQ(back.data(), c.plain) << c.label;

    QBuffer wrong;
    wrong.open(QIODevice::ReadWrite);
    // The password differs only in the case of its first letter, and a refused stream must leave
    // no output behind.
    EXPECT_FALSE(TDesUtil::DecryptStream(wrong, cipher, "Password")) << c.label;
    EXPECT_TRUE(wrong.data().isEmpty());
  }

  QByteArray a;
  QByteArray b;
  ASSERT_TRUE(TDesUtil::EncryptBytes("same", "k", a));
  ASSERT_TRUE(TDesUtil::EncryptBytes("same", "k", b));
  EXPECT_NE(a, b);  // fresh salt and IV every time
  QByteArray out;
  // One bit is flipped at the first byte, at byte 10, in the middle and at the last byte, so
  // damage is noticed in any of these places and not just in the enciphered text.
  for (qsizetype pos : {qsizetype(0), qsizetype(10), a.size() / 2, a.size() - 1}) {
    QByteArray damaged = a;
    damaged[pos] = static_cast<char>(damaged[pos] ^ 0x01);
    EXPECT_FALSE(TDesUtil::DecryptBytes(damaged, "k", out)) << pos;
  }
  EXPECT_FALSE(TDesUtil::DecryptBytes(a.left(a.size() - 1), "k", out));
  EXPECT_FALSE(TDesUtil::DecryptBytes("not enciphered at all, just text", "k", out));
}

TEST(OptionFile, MissingOrBrokenFilesGiveTheDefaultsWrittenAtOnce) {
  // Neither deep nor er exists yet, so the defaults can be on disk only if the folders were
  // created as well.
  const QString path = test::MakeTempFolder() + "/deep/er/recent.json";
  auto option = TAppOptionBase::Create<TPlainOption>(path);
  ASSERT_NE(option->Data(), nullptr);
  EXPECT_EQ(*option->Data(), ordered_json::parse(kDefault));
  EXPECT_EQ(ordered_json::parse(ReadAll(path).toStdString()), ordered_json::parse(kDefault));

  (*option->Data())["name"] = "Zoë 张";
  option->Save();
  const QByteArray text = ReadAll(path);
  EXPECT_TRUE(text.contains("\\u5f20")) << text.constData();  // plain ASCII on disk
  EXPECT_EQ(text.indexOf('\t'), -1);
  EXPECT_TRUE(text.contains("\n  \"name\""));
  auto reopened = TAppOptionBase::Create<TPlainOption>(path);
  EXPECT_EQ((*reopened->Data())["name"], "Zoë 张");

  // Bad syntax, valid JSON whose root is an array, and an empty file all count as broken. Each
  // time the old bytes must be in the .bak file, so a later backup replaces the earlier one.
  for (const QByteArray& broken : {QByteArray("{not json"), QByteArray("[1,2]"), QByteArray()}) {
    WriteAll(path, broken);
    auto fallback = TAppOptionBase::Create<TPlainOption>(path);
    EXPECT_EQ(*fallback->Data(), ordered_json::parse(kDefault)) << broken.constData();
    EXPECT_EQ(ReadAll(path + ".bak"), broken);
    EXPECT_EQ(ordered_json::parse(ReadAll(path).toStdString()), ordered_json::parse(kDefault));
  }

  // Clear leaves an empty object, not the defaults, and a second call changes nothing.
  reopened->Clear();
  EXPECT_TRUE(reopened->Data()->empty());
  reopened->Clear();
  EXPECT_TRUE(reopened->Data()->empty());
}

TEST(OptionFile, FarTooLargeFilesAreDamagedKeptAsideAndGiveTheDefaults) {
  const QString folder = test::MakeTempFolder();
  const QString plain = folder + "/plain.json";
  const QString secret = folder + "/secret.dat";
  // The helper makes each file one byte longer than the limit, the smallest size that must be
  // refused.
  test::MakeOversizedFile(plain);
  test::MakeOversizedFile(secret);
  auto option = TAppOptionBase::Create<TPlainOption>(plain);
  auto secure = TAppOptionBase::Create<TSecretOption>(secret);
  ASSERT_NE(option->Data(), nullptr);
  ASSERT_NE(secure->Data(), nullptr);
  EXPECT_EQ(*option->Data(), ordered_json::parse(kDefault));
  EXPECT_EQ(*secure->Data(), ordered_json::parse(kDefault));
  EXPECT_TRUE(test::KeptAsBackup(plain));
  EXPECT_TRUE(test::KeptAsBackup(secret));
  // The defaults took the old name.
  EXPECT_EQ(ordered_json::parse(ReadAll(plain).toStdString()), ordered_json::parse(kDefault));
  // The new secret file is enciphered, so its content cannot be compared as JSON here; its
  // presence is enough.
  EXPECT_TRUE(QFileInfo::exists(secret));
}

TEST(OptionFile, UnwritableLocationChangesNothingAndRaisesNothing) {
  const QString folder = test::MakeTempFolder();
  WriteAll(folder + "/file", "x");
  const QString path = folder + "/file/sub/options.json";  // a file stands where a folder must be
  auto option = TAppOptionBase::Create<TPlainOption>(path);
  ASSERT_NE(option->Data(), nullptr);
  EXPECT_EQ(*option->Data(), ordered_json::parse(kDefault));
  // Loading and saving both fail quietly: the object keeps usable defaults in memory, and the file
  // standing in the way keeps its single byte.
  EXPECT_NO_THROW(option->Save());
  EXPECT_EQ(ReadAll(folder + "/file"), "x");
}

TEST(SecurityOption, SavedFileReopensAndIsPrivateAndEnciphered) {
  const QString path = test::MakeTempFolder() + "/user/profile.dat";
  auto option = TAppOptionBase::Create<TSecretOption>(path);
  EXPECT_EQ(*option->Data(), ordered_json::parse(kDefault));
  (*option->Data())["mail"] = TSecurityOptionBase::EncryptValue("zoe@example.com").toStdString();
  (*option->Data())["nick"] = "张三";
  option->Save();

  const QByteArray bytes = ReadAll(path);
  // Neither a key name nor a stored value may be readable in the raw bytes.
  EXPECT_FALSE(bytes.contains("nick"));
  EXPECT_FALSE(bytes.contains("default"));
  struct stat st {};
  ASSERT_EQ(stat(QFile::encodeName(path).constData(), &st), 0);
  // Only the owner may read and write the file; group and others get no access.
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  auto reopened = TAppOptionBase::Create<TSecretOption>(path);
  EXPECT_EQ(*reopened->Data(), *option->Data());
  // The mail value was enciphered on its own before the whole file was, so it needs this second
  // step after the file has been opened.
  EXPECT_EQ(TSecurityOptionBase::DecryptValue(
                QString::fromStdString((*reopened->Data())["mail"].get<std::string>())),
            "zoe@example.com");
}

TEST(SecurityOption, WrongKeyOrTamperedFileGivesTheDefaults) {
  KeysGuard guard;
  const QString path = test::MakeTempFolder() + "/profile.dat";
  auto option = TAppOptionBase::Create<TSecretOption>(path);
  (*option->Data())["name"] = "saved";
  option->Save();
  const QByteArray good = ReadAll(path);

  GetCipherKeys().FileKey = QStringLiteral("another key");
  auto wrongKey = TAppOptionBase::Create<TSecretOption>(path);
  EXPECT_EQ(*wrongKey->Data(), ordered_json::parse(kDefault));
  // A file that the current key cannot open is kept byte for byte, so it could still be read once
  // the right key is back.
  EXPECT_EQ(ReadAll(path + ".bak"), good);
  // The right keys must return before the next cases, so that each failure comes from the bytes
  // and not from the key.
  GetCipherKeys() = TCipherKeys::Defaults();

  QByteArray tampered = good;
  tampered[tampered.size() / 2] = static_cast<char>(tampered[tampered.size() / 2] ^ 0x20);
  // One flipped bit in the middle, a file cut to half, and readable JSON that was never
  // enciphered; the last shows that plain text is not accepted as a fallback.
  for (const QByteArray& bad : {tampered, good.left(good.size() / 2), QByteArray("{\"name\":\"plain\"}")}) {
    WriteAll(path, bad);
    auto opened = TAppOptionBase::Create<TSecretOption>(path);
    EXPECT_EQ(*opened->Data(), ordered_json::parse(kDefault));
  }
}

TEST(SecurityOption, SaveFailingMidwayKeepsThePreviousFile) {
  const QString folder = test::MakeTempFolder();
  const QString path = folder + "/profile.dat";
  auto option = TAppOptionBase::Create<TSecretOption>(path);
  (*option->Data())["name"] = "first";
  option->Save();
  const QByteArray before = ReadAll(path);
  // The first file must fit under the 1024-byte limit used below, so that only the larger save can
  // hit it.
  ASSERT_LT(before.size(), 1024);

  (*option->Data())["blob"] = std::string(8192, 'q');
  {
    // With the 8192-byte blob the save cannot fit in 1024 bytes and breaks off partway. The inner
    // block ends the limit before the results are checked.
    test::FileSizeLimit limit(1024);
    ASSERT_TRUE(limit.active());
    option->Save();
  }
  EXPECT_EQ(ReadAll(path), before);
  // Hidden files are listed too, so a leftover temporary file or an unexpected backup would show
  // here.
  EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList({"profile.dat"}));
  auto reopened = TAppOptionBase::Create<TSecretOption>(path);
  EXPECT_EQ((*reopened->Data())["name"], "first");
}

TEST(SecurityOption, ValueCipherGivesHexAndEmptyOnBadInput) {
  KeysGuard guard;
  const QString hex = TSecurityOptionBase::EncryptValue(QStringLiteral("pässword"));
  ASSERT_FALSE(hex.isEmpty());
  // Output is upper-case hex, while reading takes lower case as well.
  EXPECT_EQ(hex, hex.toUpper());
  EXPECT_TRUE(QRegularExpression("^[0-9A-F]+$").match(hex).hasMatch());
  EXPECT_EQ(TSecurityOptionBase::DecryptValue(hex), QStringLiteral("pässword"));
  EXPECT_EQ(TSecurityOptionBase::DecryptValue(hex.toLower()), QStringLiteral("pässword"));
  // Covers empty text, letters that are not hex digits, an odd number of digits, a value one byte
  // short, and valid hex that is no enciphered value. All give an empty string and raise nothing.
  for (const QString& bad : {QString(), QStringLiteral("zz"), QStringLiteral("ABC"), hex.left(hex.size() - 2),
                             QStringLiteral("00112233")}) {
    EXPECT_EQ(TSecurityOptionBase::DecryptValue(bad), QString()) << bad.toStdString();
  }
  GetCipherKeys().ValueKey = QStringLiteral("other");
  EXPECT_EQ(TSecurityOptionBase::DecryptValue(hex), QString());
}
