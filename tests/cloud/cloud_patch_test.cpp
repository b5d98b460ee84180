/*
 * Tests the three operations on zipped project files: building an MD5 index, extracting a patch
 * and merging one. Each test writes a real project archive into a temporary folder, runs the
 * operation on its path and compares the outcome with expected entries, or with the bytes read
 * beforehand when the operation must fail. Entry order counts in these comparisons. Patches to be
 * merged sit in a second folder, so the project folder can be checked for leftovers.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <csignal>
#include <nlohmann/json.hpp>

#include "cloud/cloud_patch.h"
#include "cloud/cloud_test_support.h"
#include "foundation/errors.h"
#include "foundation/zip_reader.h"
#include "foundation/message_strs.h"
#include "support/english_texts.h"
#include "support/zip_crafting.h"
#include "support/test_environment.h"
#include "foundation/file_size_limit.h"

namespace tavlo::test {
namespace {

using json = nlohmann::ordered_json;

// The name and ID attributes are what the index reports as MainName and MainID.
const QByteArray kMain = "<project name=\"Shop\" ID=\"P-1\"></project>";
// The long identifier marks a thumbnail. The index test also puts it into a file name under
// another folder, so it has to be recognised there as well as in the leading folder.
const QString kThumb = QStringLiteral("9A5BF20F-8912-4F74-9E2A-3A99ECE6F33E/p1.png");

// Upper case matters, because the index is compared as text.
QString Md5(const QByteArray& ABytes) {
  return QString::fromLatin1(QCryptographicHash::hash(ABytes, QCryptographicHash::Md5).toHex().toUpper());
}

// Builds the list of removed entries in the shape MergePatch takes: one name "a" gives
// [{"name":"a"}]. Starting from json::array() makes an empty list come out as [] and not as null.
json Removed(const QStringList& ANames) {
  json list = json::array();
  for (const QString& name : ANames) list.push_back({{"name", name.toStdString()}});
  return list;
}

class CloudPatchTest : public ::testing::Test {
 protected:
  void SetUp() override { InstallMessageStrs(BuiltInTable(2)); }
  void TearDown() override { ForgetInstalledTexts(); }
  // Writes to the same path on each call, so a later call replaces the project of an earlier one.
  QString Project(const ZipEntries& AEntries) {
    const QString path = folder_ + QStringLiteral("/project.tvlp");
    WriteZip(path, AEntries);
    return path;
  }
  // A pulled patch as the download leaves it: a file beside nothing of the project's.
  QString PatchFile(const QByteArray& AZip) {
    // The counter gives each patch its own name, patch1.zip, patch2.zip and so on, so one test can
    // merge several.
    const QString path = pulled_ + QStringLiteral("/patch%1.zip").arg(++patches_);
    WriteFileBytes(path, AZip);
    return path;
  }
  QString folder_ = MakeTempFolder(QStringLiteral("patch"));
  QString pulled_ = MakeTempFolder(QStringLiteral("pulled"));
  int patches_ = 0;
};

TEST_F(CloudPatchTest, TheIndexListsFileEntriesInOrderWithoutFoldersOrThumbnails) {
  const QString path = Project({{QStringLiteral("Main.tvlk"), kMain},
                                {QStringLiteral("pages/"), {}},
                                {QStringLiteral("pages/p1.xml"), "<page/>"},
                                {kThumb, "png"},
                                {QStringLiteral("x/9A5BF20F-8912-4F74-9E2A-3A99ECE6F33E.bin"), "y"},
                                {QStringLiteral("images/a.png"), "a"}});
  const TFileIndexResult result = RetrievalMD5(path);
  // The folder, the thumbnail and the file with the identifier in its name are missing here; the
  // rest keep their archive order.
  const json expected = json::array({{{"name", "Main.tvlk"}, {"MD5", Md5(kMain).toStdString()}},
                                     {{"name", "pages/p1.xml"}, {"MD5", Md5("<page/>").toStdString()}},
                                     {{"name", "images/a.png"}, {"MD5", Md5("a").toStdString()}}});
  // Compares the serialized text, so the order of the keys counts too: name before MD5. The
  // ordered JSON type keeps them as inserted.
  EXPECT_EQ(result.IndexJson.toStdString(), expected.dump());
  EXPECT_EQ(result.MainName, QStringLiteral("Shop"));
  EXPECT_EQ(result.MainID, QStringLiteral("P-1"));

  for (const ZipEntries& bad : {ZipEntries{{QStringLiteral("Main.tvlk"), "<project"}}}) {
    const QString damaged = Project(bad);
    // A plain try block is used because the message is checked as well; the ADD_FAILURE after the
    // call catches the case where nothing is thrown.
    try {
      RetrievalMD5(damaged);
      ADD_FAILURE() << "a Main.tvlk that is no XML fails the index";
    } catch (const EOlvarError& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("Errors in file index."));
    }
  }
  WriteFileBytes(path, "not a zip");
  EXPECT_THROW(RetrievalMD5(path), EOlvarError);
}

TEST_F(CloudPatchTest, APatchHoldsExactlyTheAskedEntriesThatExist) {
  const QString path = Project({{QStringLiteral("Main.tvlk"), kMain},
                                {QStringLiteral("pages/p1.xml"), "<page/>"},
                                {QStringLiteral("images/a.png"), "a"}});
  // The names are asked for in another order than the archive has them, and the patch follows the
  // request: images/a.png comes before Main.tvlk. The unknown gone.xml is left out without an
  // error.
  const QString patch = ExtractPatch(path, {QStringLiteral("images/a.png"), QStringLiteral("gone.xml"),
                                            QStringLiteral("Main.tvlk")});
  EXPECT_TRUE(QFileInfo(patch).fileName().startsWith(QStringLiteral("tmp")));
  const ZipEntries entries = ReadZip(patch);
  EXPECT_EQ(ZipNames(entries), QStringList({QStringLiteral("images/a.png"), QStringLiteral("Main.tvlk")}));
  EXPECT_EQ(entries.value(1).second, kMain);
  // The extracted patch is a file that stays behind for the caller, so the test deletes it.
  QFile::remove(patch);
}

struct MergeCase {
  const char* name;
  ZipEntries patch;
  QStringList removed;
  ZipEntries expected;
};

TEST_F(CloudPatchTest, AMergeTakesThePatchThenTheLocalEntriesLeftStanding) {
  const ZipEntries local{{QStringLiteral("Main.tvlk"), kMain},
                         {kThumb, "old thumb"},
                         {QStringLiteral("pages/p1.xml"), "<page id=\"1\"/>"},
                         {QStringLiteral("images/a.png"), "a"}};
  const QByteArray newMain = "<project name=\"Shop\" ID=\"P-1\" v=\"2\"></project>";
  // Expected entries list the patch first, then the local ones that are neither replaced, removed
  // nor thumbnails. In the first row Main.tvlk is replaced, the thumbnail dropped and images/a.png
  // removed, which leaves the new Main.tvlk and pages/p1.xml.
  const MergeCase cases[] = {
      {"the patch's Main.tvlk wins, a removed entry goes, thumbnails go",
       {{QStringLiteral("Main.tvlk"), newMain}},
       {QStringLiteral("images/a.png")},
       {{QStringLiteral("Main.tvlk"), newMain}, {QStringLiteral("pages/p1.xml"), "<page id=\"1\"/>"}}},
      {"a thumbnail inside the patch stays",
       {{kThumb, "new thumb"}},
       {},
       {{kThumb, "new thumb"},
        {QStringLiteral("Main.tvlk"), kMain},
        {QStringLiteral("pages/p1.xml"), "<page id=\"1\"/>"},
        {QStringLiteral("images/a.png"), "a"}}},
      {"an empty patch gives the file without thumbnails",
       {},
       {},
       {{QStringLiteral("Main.tvlk"), kMain},
        {QStringLiteral("pages/p1.xml"), "<page id=\"1\"/>"},
        {QStringLiteral("images/a.png"), "a"}}},
  };
  for (const MergeCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Written anew for each case, because MergePatch changes the project in place.
    const QString path = Project(local);
    ASSERT_TRUE(MergePatch(path, PatchFile(MakeZipBytes(c.patch)), Removed(c.removed)));
    EXPECT_EQ(ReadZip(path), c.expected);
  }
}

TEST_F(CloudPatchTest, ARefusedOrFailedMergeLeavesTheProjectByteForByte) {
  const QString path = Project({{QStringLiteral("Main.tvlk"), kMain}, {QStringLiteral("pages/p1.xml"), "<page/>"}});
  const QByteArray before = ReadFileBytes(path);
  // The names climb out of the folder (a/../../b resolves to ../b), start at the root or contain a
  // backslash. The last row holds two names that differ only in case and would collide on a file
  // system that ignores case.
  const ZipEntries unsafe[] = {
      {{QStringLiteral("../x"), "x"}},
      {{QStringLiteral("a/../../b"), "b"}},
      {{QStringLiteral("/etc/x"), "x"}},
      {{QStringLiteral("a\\b"), "x"}},
      {{QStringLiteral("Images/A.png"), "1"}, {QStringLiteral("images/a.PNG"), "2"}},
  };
  for (const ZipEntries& patch : unsafe) {
    SCOPED_TRACE(patch.first().first.toStdString());
    try {
      MergePatch(path, PatchFile(MakeZipBytes(patch)), Removed({}));
      ADD_FAILURE() << "the patch was taken";
    } catch (const EOlvarError& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("Errors in merging patch packages into the current project."));
    }
    // Comparing raw bytes is stricter than comparing entries: an archive rewritten with the same
    // content could still differ.
    EXPECT_EQ(ReadFileBytes(path), before);
    EXPECT_FALSE(QFileInfo::exists(folder_ + QStringLiteral("/x")));
  }
  // A replace that cannot be completed (the disk full part-way) keeps the old file.
  const ZipEntries big{{QStringLiteral("images/big.bin"), QByteArray(64 * 1024, 'z') + QByteArray::number(qHash(path))},
                       {QStringLiteral("images/noise.bin"), QCryptographicHash::hash("seed", QCryptographicHash::Sha512).repeated(2000)}};
  // Written before the limit below exists, so that the limit hits the merge and not the
  // preparation of the patch.
  const QString bigPatch = PatchFile(MakeZipBytes(big));
  {
    // Allows 512 bytes more than the old project has, so writing can begin but not finish. The
    // inner block ends the limit before the checks that follow.
    FileSizeLimit limit(static_cast<rlim_t>(before.size() + 512));
    EXPECT_THROW(MergePatch(path, bigPatch, Removed({})), EOlvarError);
  }
  EXPECT_EQ(ReadFileBytes(path), before);
  // Works as a check for leftovers because the patches are kept in the other folder, which leaves
  // the project as the one expected file.
  const QStringList left = QDir(folder_).entryList(QDir::Files);
  EXPECT_EQ(left, QStringList({QStringLiteral("project.tvlp")})) << "no partial file stays beside the project";
}

TEST_F(CloudPatchTest, APatchPastTheEntryCountOrAPageDeclaredPastThePageLimitIsRefusedWithNothingMerged) {
  const QString path = Project({{QStringLiteral("Main.tvlk"), kMain}, {QStringLiteral("TVLB/p1.tvlb"), "<page/>"}});
  const QByteArray before = ReadFileBytes(path);

  // A hundred thousand tiny entries: every later open would pay for each.
  ZipEntries many;
  many.reserve(100000);
  // The names are all different and the entries empty, so neither duplicates nor content size can
  // be the reason for the refusal, just the count.
  for (int i = 0; i < 100000; ++i) many.append({QStringLiteral("images/%1.png").arg(i), QByteArray()});
  try {
    MergePatch(path, PatchFile(MakeZipBytes(many)), Removed({}));
    ADD_FAILURE() << "the patch was taken";
  } catch (const EOlvarError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Errors in merging patch packages into the current project."));
  }
  EXPECT_EQ(ReadFileBytes(path), before);

  // A small page whose directory record says it is past the page limit:
  // refused by what it declares, as a page, before any of it is inflated.
  const QString page = QStringLiteral("TVLB/p2.tvlb");
  QByteArray lying = MakeZipBytes({{page, "<page version=\"5.0\"><controls/></page>"}});
  // Changes the declared size to 100 * 1024 * 1024 = 104857600 bytes while the real page stays a
  // few dozen bytes long. Asserted, because with the true size in place the rest would test
  // nothing.
  ASSERT_TRUE(SetDeclaredZipSize(lying, page, 100u * 1024 * 1024));
  // Handlers are tried in order, so an EZipError ends in the first one and fails the test: it
  // would mean the entry had been unpacked before its declared size was judged.
  try {
    MergePatch(path, PatchFile(lying), Removed({}));
    ADD_FAILURE() << "the patch was taken";
  } catch (const EZipError& e) {
    ADD_FAILURE() << "inflated and found short: " << e.Message().toStdString();
  } catch (const EOlvarError& e) {
    // Compares just the start of the message, which leaves the limit it goes on to name open.
    EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Page \"TVLB/p2.tvlb\" cannot be loaded: it is larger than")))
        << e.Message().toStdString();
  }
  EXPECT_EQ(ReadFileBytes(path), before);
}

}  // namespace
}  // namespace tavlo::test
