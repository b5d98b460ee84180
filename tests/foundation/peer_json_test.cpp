// The gate every JSON text from outside goes through: decoded by its byte-order
// mark or its named charset, refused when nested too deeply, then parsed.

#include <gtest/gtest.h>

#include <QStringEncoder>
#include <nlohmann/json.hpp>

#include "foundation/errors.h"
#include "foundation/message_strs.h"
#include "foundation/peer_json.h"
#include "foundation/service_reply.h"
#include "support/english_texts.h"

namespace tavlo {
namespace {

// Spells the same text in the given encoding. Without a mark the bytes do not name their own
// encoding, so such a case must pass a charset or be UTF-8.
QByteArray Encoded(const QByteArray& utf8, QStringConverter::Encoding encoding, bool withMark) {
  QStringEncoder encoder(encoding, withMark ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
  return encoder.encode(QString::fromUtf8(utf8));
}

// The message a refusal raised with; empty when nothing was raised.
QString Refusal(const QByteArray& bytes, const QByteArray& charset) {
  // Only EOlvarError counts as a refusal; any other exception escapes and fails the test.
  try {
    (void)ParsePeerJson<nlohmann::ordered_json>(bytes, charset);
  } catch (const EOlvarError& e) {
    return e.Message();
  }
  return {};
}

// The refusal texts are looked up in the installed table, which is empty until something is
// installed. Since Refusal uses an empty string for "nothing was raised", the fixture needs real
// texts in place first.
class PeerJson : public ::testing::Test {
 protected:
  void SetUp() override { InstallMessageStrs(test::BuiltInTable(0)); }
  // Puts the empty table back, because tests that expect no installed strings may run later in the
  // same process.
  void TearDown() override { InstallMessageStrs(TFeskMessageStrs()); }
};

TEST_F(PeerJson, EachEncodingIsDecodedAndADeepTextRefusedInEachBeforeItIsParsed) {
  // ö and ß come out wrong if the encoding is misjudged, and the brackets inside the string must
  // come back as plain text.
  const QByteArray shallow = R"({"name":"Größe","list":[1,[2]],"s":"[[[["})";
  // The brackets are balanced and the text is valid JSON, so a refusal can only be due to its
  // depth of 100001 levels.
  const QByteArray deep = R"({"a":)" + QByteArray(100000, '[') + QByteArray(100000, ']') + "}";
  const struct {
    const char* name;
    QStringConverter::Encoding encoding;
    bool withMark;
    QByteArray charset;
  } cases[] = {
      {"UTF-8", QStringConverter::Utf8, false, ""},
      {"UTF-8 behind its mark", QStringConverter::Utf8, true, ""},
      {"UTF-8 behind its mark, another charset named", QStringConverter::Utf8, true, "iso-8859-1"},
      {"UTF-16LE behind its mark", QStringConverter::Utf16LE, true, ""},
      {"UTF-16BE behind its mark", QStringConverter::Utf16BE, true, ""},
      {"UTF-16LE named", QStringConverter::Utf16LE, false, "utf-16le"},
      {"UTF-16BE named", QStringConverter::Utf16BE, false, "UTF-16BE"},
      {"UTF-32LE behind its mark", QStringConverter::Utf32LE, true, ""},
      {"Latin-1 named", QStringConverter::Latin1, false, "ISO-8859-1"},
  };
  // A byte-order mark wins over the named charset: the UTF-8 case that also names iso-8859-1 must
  // still give Größe. Charset names match in either case.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const nlohmann::ordered_json value =
        ParsePeerJson<nlohmann::ordered_json>(Encoded(shallow, c.encoding, c.withMark), c.charset);
    EXPECT_EQ(value["name"], "Größe");
    EXPECT_EQ(value["list"][1][0], 2);
    EXPECT_EQ(value["s"], "[[[[");

    const QByteArray deepBytes = Encoded(deep, c.encoding, c.withMark);
    EXPECT_EQ(Refusal(deepBytes, c.charset), TooDeepReplyText());
    // The same refusal has two forms: ParsePeerJson raises it, while this variant returns a
    // discarded value.
    EXPECT_TRUE(ParsePeerJsonOrDiscarded<nlohmann::json>(deepBytes, c.charset).is_discarded());
    // PeerJsonTooDeep takes a whole content type, not a bare charset, so the name is wrapped in a
    // header value here.
    const QByteArray contentType = c.charset.isEmpty() ? "application/json" : "application/json; charset=" + c.charset;
    EXPECT_TRUE(PeerJsonTooDeep(deepBytes, contentType));
    EXPECT_FALSE(PeerJsonTooDeep(Encoded(shallow, c.encoding, c.withMark), contentType));
  }
}

TEST_F(PeerJson, DecodedTextBehindAMarkIsReadAndACutOneIsRefusedInTheUsersWords) {
  const QString mark(QChar(QChar::ByteOrderMark));
  // This overload gets text that is already decoded; a leftover mark at its front must be skipped
  // before parsing.
  EXPECT_EQ(ParsePeerJson<nlohmann::json>(mark + QStringLiteral(R"({"code":3})"))["code"], 3);
  EXPECT_TRUE(ParsePeerJsonOrDiscarded<nlohmann::json>(mark + QString(300, u'[') + QString(300, u']')).is_discarded());
  EXPECT_EQ(TooDeepReplyText(), QStringLiteral("The reply is nested deeper than 256 levels."));
  // The text ends inside an open array. The next case is complete but followed by other text, and
  // gets the same message.
  EXPECT_EQ(Refusal(R"({"code":0,"payload":[1,)", {}),
            QStringLiteral("The service's reply could not be read: it is incomplete or damaged."));
  EXPECT_EQ(Refusal(R"({"code":0} trailing)", {}), UnreadableReplyText());
}

TEST_F(PeerJson, TheRefusalsAreReadFromTheLanguageTable) {
  TFeskMessageStrs table = test::BuiltInTable(0);
  table[TFeskMessageID::msgServiceReplyUnreadable] = QStringLiteral("unreadable, translated");
  table[TFeskMessageID::msgServiceReplyTooDeep] = QStringLiteral("deeper than %s, translated");
  table[TFeskMessageID::msgServiceReplyLate] = QStringLiteral("late, translated");
  InstallMessageStrs(table);
  EXPECT_EQ(Refusal(R"({"code":0,)", {}), QStringLiteral("unreadable, translated"));
  // 300 levels exceed the limit of 256, and the limit, not the depth found, takes the place of %s.
  EXPECT_EQ(Refusal(QByteArray(300, '[') + QByteArray(300, ']'), {}), QStringLiteral("deeper than 256, translated"));
  EXPECT_EQ(LateReplyText(), QStringLiteral("late, translated"));
}

}  // namespace
}  // namespace tavlo
