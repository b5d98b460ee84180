/*
 * Checks free helper functions one group at a time: image type detection, pinyin initials, text
 * splitting, file names, string comparison, GUIDs, dates and the operating system report. Most
 * cases are tables of input and expected result walked by a loop, with the input streamed into the
 * failure message. The image cases write real files into a temporary folder first, because the
 * detection takes a path. The GUID case swaps a process-wide source and has to put it back.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTimeZone>

#include "foundation/errors.h"
#include "foundation/sys_utils.h"
#include "support/test_environment.h"

using namespace tavlo;

namespace {

// A complete 1x1 GIF (Qt reads GIF but does not write it).
const QByteArray kGif = QByteArray::fromHex(
    "47494638396101000100800000000000ffffff21f90401000000002c00000000010001000002024401003b");

// The buffer writes straight into the byte array, so the encoded image is complete in it once save
// returns.
QByteArray Encoded(const char* format) {
  QImage image(4, 3, QImage::Format_RGB32);
  image.fill(Qt::red);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  EXPECT_TRUE(image.save(&buffer, format));
  return bytes;
}

// The file is closed, and its data flushed, when the QFile leaves scope, so the caller can open
// the returned path at once.
QString WriteFile(const QString& folder, const QString& name, const QByteArray& data) {
  const QString path = folder + "/" + name;
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(data);
  return path;
}

}  // namespace

TEST(SysUtils, ImageSignaturesIgnoreTheExtension) {
  const QString folder = test::MakeTempFolder();
  // Proves that the hand-written GIF is a real image before the table relies on it.
  ASSERT_FALSE(QImage::fromData(kGif).isNull());
  // The extensions contradict the contents, so detection by name would fail. The one-byte file
  // holds just the first byte of the PNG signature, which must not be enough for a match.
  const struct {
    const char* name;
    QByteArray data;
    int expected;
  } cases[] = {
      {"png-named.jpg", Encoded("PNG"), kImagePNG},
      {"jpeg-named.gif", Encoded("JPEG"), kImageJPEG},
      {"gif-named.png", kGif, kImageGIF},
      {"bmp-named.png", Encoded("BMP"), kImageBMP},
      {"pcx.bin", QByteArray("\x0A\x05\x01\x08", 4), kImagePCX},
      {"text.png", "just some text", kImageUnknown},
      {"one-byte.png", "\x89", kImageUnknown},
      {"empty.png", QByteArray(), kImageUnknown},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GetImageFileType(WriteFile(folder, c.name, c.data)), c.expected) << c.name;
  }
  EXPECT_EQ(GetImageFileType(folder + "/missing.png"), kImageUnknown);
}

TEST(SysUtils, PinyinInitialsOfMixedText) {
  // Each Chinese character becomes the capital initial of its reading, here zhong and wen, while
  // the ASCII letters keep their case.
  EXPECT_EQ(ConvertStringToEnString(QStringLiteral("中文abc")), "ZWabc");
  EXPECT_EQ(ConvertStringToEnString(QStringLiteral("Tavlo 原型设计2 版本")), "Tavlo YXSJ2 BB");
  // Characters outside the table's ranges or outside GB2312 stay as they are.
  EXPECT_EQ(ConvertStringToEnString(QStringLiteral("é，あ€")), QStringLiteral("é，あ€"));
  EXPECT_EQ(ConvertCharToEnChar(QChar(0x963F)), QChar(u'A'));  // 阿, the first code of the table
  EXPECT_EQ(ConvertCharToEnChar(QChar(u'x')), QChar(u'x'));
}

TEST(SysUtils, DelimiteTextModes) {
  // Mode 1 splits at ASCII and full-width commas and honours quotes, where a doubled quote stands
  // for one. Mode 0 splits into lines. They differ at the end of the text: "a," gives a last empty
  // field, but "tail\n" gives no extra line. "\r\n" is one break, whereas in "a\n\r" the two
  // characters are separate breaks, so an empty line follows "a".
  const struct {
    int mode;
    QString text;
    QStringList expected;
  } cases[] = {
      {1, "a, b,c", {"a", " b", "c"}},
      {1, "\"x,y\",z", {"x,y", "z"}},
      {1, "\"say \"\"hi\"\"\",2", {"say \"hi\"", "2"}},
      {1, QStringLiteral("甲，乙，丙"), {QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")}},
      {1, "single", {"single"}},
      {1, "a,", {"a", ""}},
      {1, "", {}},
      {0, "one\n\ntwo", {"one", "", "two"}},
      {0, "one\r\ntwo\r\n", {"one", "two"}},
      {0, "tail\n", {"tail"}},
      {0, "a\nb\r", {"a", "b"}},
      {0, "a\n\r", {"a", ""}},
  };
  for (const auto& c : cases) {
    // The old entry must be gone afterwards, even for the empty text, whose expected list is
    // empty.
    QStringList list{"stale"};
    DelimiteText(list, c.mode, c.text);
    EXPECT_EQ(list, c.expected) << c.mode << " " << c.text.toStdString();
  }
  QStringList list;
  try {
    DelimiteText(list, 2, "a");
    // Reached only if the call returns without throwing, which would otherwise let the test pass
    // unnoticed.
    ADD_FAILURE() << "mode 2 accepted";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Delimite mode error.");
  }
}

TEST(SysUtils, FileNameChecks) {
  // With the flag set, a dot anywhere is refused. Without it, an inner dot as in "v1.2" passes,
  // but a leading or trailing one is still refused.
  const struct {
    const char* name;
    bool plain;
    bool withDot;
  } cases[] = {
      {"page 1", true, true},     {"v1.2", true, false}, {".hidden", false, false}, {"end.", false, false},
      {"a:b", false, false},      {"a/b", false, false}, {"a\\b", false, false},    {"why?", false, false},
      {"say\"hi\"", false, false}, {"<x>", false, false}, {"a|b", false, false},     {"*", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CheckFileName(c.name, false), c.plain) << c.name;
    EXPECT_EQ(CheckFileName(c.name, true), c.withDot) << c.name;
  }
  // Refused characters are dropped, not replaced, and the dot goes with them, while the space
  // stays.
  EXPECT_EQ(VerifyFileName("Home: page/1.v2?*"), "Home page1v2");
}

TEST(SysUtils, TextAndIdentityRoutines) {
  EXPECT_TRUE(ComparStr("Hello", "hELLO", false));
  // With false, only ASCII letters are folded: B matches b, but Ä does not match ä. With true,
  // both pairs match.
  EXPECT_FALSE(ComparStr(QStringLiteral("ÄB"), QStringLiteral("äb"), false));
  EXPECT_TRUE(ComparStr(QStringLiteral("ÄB"), QStringLiteral("äb"), true));
  EXPECT_FALSE(ComparStr("ab", "abc", true));

  const QString guid = GetGUID();
  EXPECT_EQ(guid.size(), 36);
  EXPECT_TRUE(QRegularExpression("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$")
                  .match(guid)
                  .hasMatch())
      << guid.toStdString();
  EXPECT_NE(GetGUID(), guid);
  // A fixed source makes the text predictable and shows that the braces are dropped and the
  // letters raised to capitals.
  SetGUIDSource([] { return QUuid("{0a1b2c3d-0000-4000-8000-00000000abcd}"); });
  EXPECT_EQ(GetGUID(), "0A1B2C3D-0000-4000-8000-00000000ABCD");
  // Every digit in its place.
  SetGUIDSource([] { return QUuid("{01234567-89ab-cdef-fedc-ba9876543210}"); });
  EXPECT_EQ(GetGUID(), "01234567-89AB-CDEF-FEDC-BA9876543210");
  // The source outlives this test, so without clearing it later GetGUID calls in the process would
  // keep returning the last fixed value.
  SetGUIDSource({});

  EXPECT_TRUE(IsURL("https://x"));
  EXPECT_TRUE(IsURL("http://x"));
  // The scheme is matched with its case, so capitals are not recognised.
  EXPECT_FALSE(IsURL("HTTP://x"));
  EXPECT_FALSE(IsURL("ftp://x"));
  // The cut is made at the line feed alone, which leaves the carriage return in the result.
  EXPECT_EQ(GetFirstLineText("a\r\nb"), "a\r");
  EXPECT_EQ(GetFirstLineText("only"), "only");
  EXPECT_EQ(ConvertFilePathSlash("a\\b/c"), "a/b/c");
  EXPECT_TRUE(IsCtrlKeyPress(Qt::ControlModifier | Qt::ShiftModifier));
  EXPECT_FALSE(IsCtrlKeyPress(Qt::ShiftModifier));
}

TEST(SysUtils, DateConversions) {
  // The offset is subtracted to reach UTC: 10:20:30 at +08:00 is 02:20:30.
  EXPECT_EQ(ParseUTCToDateTime("2024-03-05T10:20:30+08:00"),
            QDateTime(QDate(2024, 3, 5), QTime(2, 20, 30), Qt::UTC));
  EXPECT_EQ(ParseUTCToDateTime("2024-03-05T10:20:30.250Z"),
            QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30, 250), Qt::UTC));
  EXPECT_THROW(ParseUTCToDateTime("05/03/2024"), EConvertError);
  // The result is the number of seconds since 1970-01-01 UTC as text, and one full day is 24 *
  // 3600 = 86400.
  EXPECT_EQ(ParseDateTimeToLocal(QDateTime(QDate(1970, 1, 2), QTime(0, 0), Qt::UTC)), "86400");

  const QDateTime afternoon(QDate(2024, 3, 5), QTime(14, 7, 9));
  const QDateTime midnight(QDate(2024, 3, 5), QTime(0, 0));
  EXPECT_EQ(ParseToLocalDateTime("MM/dd/yyyy", "hh:mm", afternoon), "03/05/2024 14:07");
  // A time of exactly midnight counts as no time, so the time format is left out together with its
  // separating space.
  EXPECT_EQ(ParseToLocalDateTime("MM/dd/yyyy", "hh:mm", midnight), "03/05/2024");
  EXPECT_EQ(ParseToLocalDateTime("MM/dd/yyyy", "", afternoon), "03/05/2024");
  // The date format may hold time fields too, and they are filled even though the time format is
  // empty.
  EXPECT_EQ(ParseToLocalDateTime("MMddyyyyhhmmss", "", afternoon), "03052024140709");
}

TEST(SysUtils, OperatingSystemDescription) {
  EXPECT_EQ(OSArchitectureToStr(TOSArchitecture::arIntelX86), "IntelX86");
  EXPECT_EQ(OSArchitectureToStr(TOSArchitecture::arIntelX64), "IntelX64");
  // Values without a name of their own fall back to a fixed text instead of raising.
  EXPECT_EQ(OSArchitectureToStr(TOSArchitecture::arARM64), "UNKNOWN OS architecture");
  EXPECT_EQ(OSPlatformToStr(TOSPlatform::pfWindows), "Windows");
  EXPECT_EQ(OSPlatformToStr(TOSPlatform::pfMacOS), "MacOS");
  EXPECT_EQ(OSPlatformToStr(TOSPlatform::pfLinux), "UNKNOWN OS Platform");

  const QString text = GetOSVersionStr();
  ASSERT_TRUE(text.endsWith("\r\n"));
  // The last line break is cut off first, since splitting with it would give a tenth, empty entry.
  const QStringList lines = text.chopped(2).split("\r\n");
  ASSERT_EQ(lines.size(), 9);
  EXPECT_TRUE(lines[0].contains("(Version ")) << lines[0].toStdString();
  const char* prefixes[] = {"Architecture: ", "Platform: ", "Build: ", "Major: ", "Minor: ",
                            "Name: ", "Service Pack - Major: ", "Service Pack - Minor: "};
  for (int i = 0; i < 8; ++i) EXPECT_TRUE(lines[i + 1].startsWith(prefixes[i])) << lines[i + 1].toStdString();
}
