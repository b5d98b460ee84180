/*
 * Checks the ini store from three sides: how text is parsed, how reads, writes and deletes change
 * the lines it holds, and how those lines travel to and from bytes on disk. Most tests feed
 * literal bytes through FromText and then query the object by section and key. The file tests save
 * into a temporary folder and compare raw bytes from ReadAll, so encoding marks and line ends are
 * checked apart from the loader. Each test builds its own ini objects, and the last part of a test
 * often depends on the edits made before it.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>

#include "foundation/errors.h"
#include "foundation/ini_file.h"
#include "file_size_limit.h"
#include "support/test_environment.h"

using tavlo::TMemoryIniFile;
using tavlo::TTextEncoding;

namespace {

// Runs the bytes through LoadFromStream, the stream entry point, without touching the disk. The
// buffer has to be open for reading before the load. The ini is default-constructed, so the
// encoding is not fixed beforehand.
TMemoryIniFile FromText(const QByteArray& bytes) {
  TMemoryIniFile ini;
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  ini.LoadFromStream(buffer);
  return ini;
}

// Uses EXPECT rather than ASSERT because gtest's ASSERT macros return without a value and cannot
// be used in a function that returns one. If the file cannot be opened, the failure is recorded
// and an empty array comes back.
QByteArray ReadAll(const QString& path) {
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly));
  return f.readAll();
}

}  // namespace

TEST(IniFile, TypedReadersFollowTheTextRules) {
  TMemoryIniFile ini = FromText(
      "[N]\r\nlower=0x1F\r\nupper=0X1F\r\nbare=0x\r\ndollar=$10\r\nneg=-12\r\nword=True\r\n"
      "one=1\r\nzero=0\r\nf=2.5\r\nbadf=2,5\r\nt=13:45:10\r\n");
  // The default passed below is 7, which no valid entry here produces, so a 7 means the text was
  // rejected. 0x1F is 1*16+15 = 31 and $10 is 16, while a bare 0x has no digits and falls back
  // just as a missing key does.
  struct IntCase {
    const char* key;
    int expected;
  } intCases[] = {{"lower", 31}, {"upper", 31}, {"bare", 7}, {"dollar", 16},
                  {"neg", -12},  {"word", 7},   {"missing", 7}};
  for (const auto& c : intCases) {
    EXPECT_EQ(ini.ReadInteger("N", c.key, 7), c.expected) << c.key;
  }
  // For 1 and 0 the default is the opposite of the expected answer, so a reader that merely
  // returned its default would fail. The word True is not accepted as a boolean: the two calls on
  // it return whichever default they were given.
  EXPECT_TRUE(ini.ReadBool("N", "one", false));
  EXPECT_FALSE(ini.ReadBool("N", "zero", true));
  EXPECT_TRUE(ini.ReadBool("N", "word", true));
  EXPECT_FALSE(ini.ReadBool("N", "word", false));
  EXPECT_DOUBLE_EQ(ini.ReadFloat("N", "f", 0), 2.5);
  // Only a point separates decimals: 2,5 is rejected as a whole and gives -1, not 2.
  EXPECT_DOUBLE_EQ(ini.ReadFloat("N", "badf", -1), -1);
  EXPECT_DOUBLE_EQ(ini.ReadFloat("N", "missing", 9), 9);
  EXPECT_EQ(ini.ReadTime("N", "t", QTime()), QTime(13, 45, 10));
  EXPECT_EQ(ini.ReadTime("N", "word", QTime(1, 2)), QTime(1, 2));
}

TEST(IniFile, WritersAndLookupIgnoreCaseByDefault) {
  TMemoryIniFile ini;
  ini.WriteInteger("Sec", "Count", 42);
  ini.WriteBool("Sec", "Flag", true);
  ini.WriteFloat("Sec", "Ratio", 0.5);
  ini.WriteString("sec", "count", "43");  // replaces the line in place
  // The rewritten line keeps its first position but takes the new spelling, Count becoming count,
  // while the section header keeps the spelling it was created with. Booleans are stored as 1.
  EXPECT_EQ(ini.ReadSectionValues("SEC"), QStringList({"count=43", "Flag=1", "Ratio=0.5"}));
  EXPECT_EQ(ini.ReadSections(), QStringList({"Sec"}));
  EXPECT_TRUE(ini.ValueExists("Sec", "FLAG"));
  ini.DeleteKey("Sec", "flag");
  // Deleting from a section that does not exist must neither fail nor create that section.
  ini.DeleteKey("Nope", "flag");
  EXPECT_EQ(ini.ReadSection("Sec"), QStringList({"count", "Ratio"}));

  // The stored lines stay the same and only the matching changes, so "sec" now misses the section
  // written as "Sec" and the default is returned.
  ini.SetCaseSensitive(true);
  EXPECT_EQ(ini.ReadString("sec", "count", "d"), "d");
  EXPECT_EQ(ini.ReadString("Sec", "count", "d"), "43");
}

TEST(IniFile, ParsingDropsCommentsAndOrphanLinesAndTrims) {
  TMemoryIniFile ini = FromText(
      "orphan=1\n; comment\n[ A ]\n  key  =  spaced value  \n;hidden=1\nnoequals\n"
      "a=b=c\n\n[Empty]\n");
  EXPECT_EQ(ini.ReadSections(), QStringList({"A", "Empty"}));
  EXPECT_EQ(ini.ReadString("A", "key", ""), "spaced value");
  // Only the first equals sign splits a line; later ones belong to the value.
  EXPECT_EQ(ini.ReadString("A", "a", ""), "b=c");
  // A line without an equals sign inside a section is kept as it stands, unlike the orphan line
  // before the first header, which is dropped.
  EXPECT_EQ(ini.ReadSectionValues("A"), QStringList({"key=spaced value", "noequals", "a=b=c"}));
  // A section that has a header but no lines counts as not existing here, yet ReadSections still
  // lists it.
  EXPECT_FALSE(ini.SectionExists("Empty"));
  EXPECT_TRUE(ini.ReadSections().contains("Empty"));
  EXPECT_FALSE(ini.ValueExists("A", "orphan"));
  // The text form puts an empty string after each section, the last one included, so a saved file
  // ends with a blank line.
  EXPECT_EQ(ini.GetStrings(),
            QStringList({"[A]", "key=spaced value", "noequals", "a=b=c", "", "[Empty]", ""}));
}

TEST(IniFile, RepeatedSectionsMergeIntoTheFirstAndTheLastValueOfAKeyWins) {
  // A second header of a name (in any case) continues the first section; a
  // key read again replaces its line where it first stood.
  TMemoryIniFile ini = FromText("[A]\nk=1\nx=1\nx=2\n[B]\nk=b\n[a]\nK=3\nnew=4\n[ A ]\nnew=5\n");
  EXPECT_EQ(ini.ReadSections(), QStringList({"A", "B"}));
  // Traced: x=2 replaces x=1, K=3 from [a] replaces k=1 in first place, new=4 is appended, and
  // new=5 from the trimmed [ A ] replaces it. Three lines remain, in the order their keys first
  // appeared.
  EXPECT_EQ(ini.ReadSectionValues("A"), QStringList({"K=3", "x=2", "new=5"}));
  EXPECT_EQ(ini.ReadString("a", "k", ""), "3");
  EXPECT_EQ(ini.ReadString("B", "k", ""), "b");

  // Lookups stay right after the sections shift.
  ini.EraseSection("a");
  EXPECT_EQ(ini.ReadSections(), QStringList({"B"}));
  EXPECT_EQ(ini.ReadString("B", "K", ""), "b");
  EXPECT_EQ(ini.ReadString("A", "x", "gone"), "gone");
  // Writing to the erased section creates it anew at the end, which is why [B] comes before [A] in
  // the text form checked below.
  ini.WriteString("A", "x", "again");
  ini.WriteString("B", "z", "1");
  ini.DeleteKey("B", "k");
  EXPECT_EQ(ini.ReadString("B", "z", ""), "1");
  EXPECT_EQ(ini.GetStrings(), QStringList({"[B]", "z=1", "", "[A]", "x=again", ""}));

  // Case-sensitive files keep names that differ in case apart; turning the
  // sensitivity off finds the first of them.
  TMemoryIniFile cs;
  cs.SetCaseSensitive(true);
  QBuffer buffer;
  buffer.setData("[S]\nk=1\nK=2\n[s]\nk=3\n");
  buffer.open(QIODevice::ReadOnly);
  cs.LoadFromStream(buffer);
  EXPECT_EQ(cs.ReadSections(), QStringList({"S", "s"}));
  EXPECT_EQ(cs.ReadString("s", "k", ""), "3");
  EXPECT_EQ(cs.ReadString("S", "K", ""), "2");
  cs.SetCaseSensitive(false);
  // With case ignored, "s" now matches [S], the first header, and "K" matches k=1 ahead of K=2, so
  // the answer is 1 and not 2 or 3.
  EXPECT_EQ(cs.ReadString("s", "K", ""), "1");
}

TEST(IniFile, SubSectionListing) {
  TMemoryIniFile ini = FromText("[A]\nk=1\n[A\\B]\n[A\\B\\C]\n[AB]\n[X\\Y]\n");
  // Without recursion only direct children are listed, named relative to the parent. [AB] shares
  // the first letter but has no backslash after it, so it is no child of A.
  EXPECT_EQ(ini.ReadSubSections("A", false), QStringList({"B"}));
  EXPECT_EQ(ini.ReadSubSections("a", true), QStringList({"B", "B\\C"}));
  EXPECT_EQ(ini.ReadSections("A"), QStringList({"A", "A\\B", "A\\B\\C"}));
  // An empty parent means the top level. X\Y has no [X] header of its own, so it is absent here
  // and appears only in the recursive list under its full name.
  EXPECT_EQ(ini.ReadSubSections("", false), QStringList({"A", "AB"}));
  EXPECT_EQ(ini.ReadSubSections("", true), QStringList({"A", "A\\B", "A\\B\\C", "AB", "X\\Y"}));
}

TEST(IniFile, FileRoundTripsInEachEncoding) {
  const QString folder = tavlo::test::MakeTempFolder();
  const struct {
    TTextEncoding encoding;
    QByteArray bom;
  } cases[] = {{TTextEncoding::Utf16LE, QByteArray("\xFF\xFE", 2)},
               {TTextEncoding::Utf16BE, QByteArray("\xFE\xFF", 2)},
               {TTextEncoding::Utf8, QByteArray("\xEF\xBB\xBF", 3)}};
  for (const auto& c : cases) {
    // The path is the same in each pass, so the second and third saves also replace a file written
    // in another encoding.
    const QString path = folder + "/messages.ini";
    TMemoryIniFile out(c.encoding);
    out.WriteString("Messages", "msgOK", QStringLiteral("确定 – OK"));
    out.WriteInteger("Messages", "count", 0x1F);
    out.WriteString("Messages\\Sub", "x", "y");
    out.SaveToFile(path);

    const QByteArray bytes = ReadAll(path);
    EXPECT_TRUE(bytes.startsWith(c.bom));
    // The closing blank line is compared in the file's own encoding: CR LF takes four bytes in
    // UTF-16, in an order that depends on the variant, and two in UTF-8.
    EXPECT_TRUE(bytes.endsWith(tavlo::EncodeText("\r\n", c.encoding, false)));

    // Built without an encoding, so the one reported after loading must have come from the mark in
    // the file.
    TMemoryIniFile in;
    in.LoadFromFile(path);
    EXPECT_EQ(in.Encoding(), c.encoding);
    EXPECT_EQ(in.GetStrings(), out.GetStrings());
    EXPECT_EQ(in.ReadString("Messages", "msgOK", ""), QStringLiteral("确定 – OK"));
    EXPECT_EQ(in.ReadSubSections("Messages", false), QStringList({"Sub"}));
  }
}

TEST(IniFile, TextWithoutMarkReadsAsUtf8AndAFixedEncodingSkipsItsMark) {
  // C3 A9 is é in UTF-8. The letter t is no hexadecimal digit, so it ends the escape before it.
  TMemoryIniFile plain = FromText("[S]\nk=\xC3\xA9t\xC3\xA9\n");
  EXPECT_EQ(plain.ReadString("S", "k", ""), QStringLiteral("été"));
  EXPECT_EQ(plain.Encoding(), TTextEncoding::Utf8);

  // The encoding is given up front here, yet the data still starts with a mark. Left in the text,
  // it would stand before the opening bracket of the first header.
  TMemoryIniFile fixed(TTextEncoding::Utf16LE);
  QBuffer buffer;
  buffer.setData(tavlo::EncodeText("[S]\r\nk=v\r\n", TTextEncoding::Utf16LE, true));
  buffer.open(QIODevice::ReadOnly);
  fixed.LoadFromStream(buffer);
  EXPECT_EQ(fixed.ReadSections(), QStringList({"S"}));
  EXPECT_EQ(fixed.ReadString("S", "k", ""), "v");
}

TEST(IniFile, FileErrorsRaiseAndAFailedSaveKeepsTheOldFile) {
  TMemoryIniFile ini;
  const QString folder = tavlo::test::MakeTempFolder();
  EXPECT_THROW(ini.LoadFromFile(folder + "/missing.ini"), tavlo::EFileNotFoundError);
  EXPECT_THROW(ini.SaveToFile(folder + "/no/such/folder/x.ini"), tavlo::EOlvarError);

  const QString path = folder + "/keep.ini";
  ini.WriteString("S", "k", "v");
  ini.SaveToFile(path);
  const QByteArray before = ReadAll(path);
  // At 4096 characters the new value alone is well past the limit set below, so the save has to
  // break off while writing.
  ini.WriteString("S", "big", QString(4096, u'x'));
  {
    tavlo::test::FileSizeLimit limit(1024);
    // Without a working limit the save would succeed and the checks after it would say nothing
    // about failures.
    ASSERT_TRUE(limit.active());
    EXPECT_THROW(ini.SaveToFile(path), tavlo::EOlvarError);
  }
  // The old bytes must survive in full although the object in memory already holds the larger
  // value, and the folder listing shows that no partly written file stays beside them.
  EXPECT_EQ(ReadAll(path), before);
  EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList({"keep.ini"}));
}
