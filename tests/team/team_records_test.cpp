// The team records and the names of local team copies.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimeZone>
#include <nlohmann/json.hpp>

#include "core/document_params.h"
#include "foundation/errors.h"
#include "support/test_environment.h"
#include "team/enterprise_file_manager.h"
#include "team/team_records.h"

namespace tavlo {
namespace {

using json = nlohmann::ordered_json;

// The two conflict flags follow the messages alone, not the sets inside the conflict. Adds and
// updates on the local side ask for a download, for pages and masters alike, while local removals
// alone ask for nothing. On the remote side a page removal asks for an upload, but a master update
// does not.
TEST(TeamRecordsTest, CheckAnswersReadTheirSetsAndCountOnlyWhatTheRulesName) {
  struct Row {
    const char* name;
    const char* payload;
    bool pageConflict, masterConflict, download, upload;
  };
  // In the last row "add" is a string instead of a list and "conflict" is a number, and neither
  // may throw or count. The download is still expected because "update" holds the string p2 beside
  // the number 1.
  const Row rows[] = {
      {"conflict sets without messages", R"({"page":{"conflict":{"mine":{"remote":{"update":["p1"]}}}}})", false,
       false, false, false},
      {"a message makes the conflict", R"({"page":{"conflict":{"messages":["Home"]}}})", true, false, false, false},
      {"master message", R"({"master":{"conflict":{"messages":["M"]}}})", false, true, false, false},
      {"local removals only", R"({"page":{"local":{"remove":["p1"]}}})", false, false, false, false},
      {"local update", R"({"page":{"local":{"update":["p1"]}}})", false, false, true, false},
      {"master local add", R"({"master":{"local":{"add":["m1"]}}})", false, false, true, false},
      {"master remote only", R"({"master":{"remote":{"update":["m1"]}}})", false, false, false, false},
      {"page remote removal", R"({"page":{"remote":{"remove":["p1"]}}})", false, false, false, true},
      {"wrong kinds read as empty", R"({"page":{"local":{"add":"p1","update":[1,"p2"]},"conflict":7}})", false,
       false, true, false},
  };
  for (const Row& row : rows) {
    // Names the row in the output of a failing check, as the checks below are shared by all rows.
    SCOPED_TRACE(row.name);
    const TSyncCheckInfo info = TSyncCheckInfo::FromPayload(json::parse(row.payload));
    EXPECT_EQ(info.PageHasConflict(), row.pageConflict);
    EXPECT_EQ(info.MasterHasConflict(), row.masterConflict);
    EXPECT_EQ(info.IsNeedDownloadData(), row.download);
    EXPECT_EQ(info.IsNeedUploadData(), row.upload);
  }
  const TSyncCheckInfo full = TSyncCheckInfo::FromPayload(json::parse(
      R"({"base_version":7,"ShareURL":"https://s.example/x","page":{"local":{"add":["a","b"],"update":["c"],"remove":["d"]},
          "conflict":{"theirs":{"local":{"update":["e"]}},"messages":["one","two"]}}})"));
  EXPECT_EQ(full.BaseVersion, 7);
  EXPECT_EQ(full.ShareURL, QStringLiteral("https://s.example/x"));
  EXPECT_EQ(full.PageLocalInfo.AddPages, (QStringList{"a", "b"}));
  EXPECT_EQ(full.PageLocalInfo.RemovePages, QStringList{"d"});
  // The sets inside a conflict are kept apart from the plain ones: "e" shows up here and not among
  // the page's own local updates.
  EXPECT_EQ(full.PageConflictInfo.TheirsSyncInfo.LocalInfo.UpdatePages, QStringList{"e"});
  EXPECT_EQ(full.PageConflictInfo.ServerMessage, (QStringList{"one", "two"}));
  // The payload has no meta entry, which must read as empty rather than fail.
  EXPECT_TRUE(full.Meta.isEmpty());
}

TEST(TeamRecordsTest, AUnionKeepsThePlainEntriesThenAddsTheNewOnes) {
  // The lists initialise in the order add, update, remove. In the add lists "b" is already in the
  // plain one and is skipped, "c" is new and goes to the end, and the doubled "a" of the plain
  // list stays doubled, giving a, b, a, c.
  TSyncInfo plain{{"a", "b", "a"}, {"u"}, {}};
  TSyncInfo extra{{"b", "c"}, {"u", "v"}, {"r"}};
  const TSyncInfo result = TSyncInfo::Union(plain, extra);
  EXPECT_EQ(result.AddPages, (QStringList{"a", "b", "a", "c"}));
  EXPECT_EQ(result.UpdatePages, (QStringList{"u", "v"}));
  EXPECT_EQ(result.RemovePages, QStringList{"r"});
}

TEST(TeamRecordsTest, ProjectEntriesTellChangesOnceAndHandlersRunLastFirst) {
  TProjectInfo info;
  QStringList calls;
  // The receivers are plain integers because only their addresses matter, as the identity under
  // which a handler is added and removed.
  int receiverA = 0;
  int receiverB = 0;
  info.AddEvent(TProjectInfo::kChange, &receiverA, 1, [&](TDispatcher*) { calls << "A"; });
  // Same event, receiver and number as the line before, so this registration is dropped and the
  // first handler stays: "A again" is never heard in the calls below.
  info.AddEvent(TProjectInfo::kChange, &receiverA, 1, [&](TDispatcher*) { calls << "A again"; });
  info.AddEvent(TProjectInfo::kChange, &receiverB, 1, [&](TDispatcher*) { calls << "B"; });
  info.SetKey(QString());
  EXPECT_TRUE(calls.isEmpty()) << "the same value changes nothing";
  info.SetKey(QStringLiteral("k1"));
  EXPECT_EQ(calls, (QStringList{"B", "A"}));
  // Removing B's handler must leave A's in place, and removing from an event nobody registered
  // must do nothing. The next change therefore reaches A alone.
  info.RemoveEvent(TProjectInfo::kChange, &receiverB, 1);
  info.RemoveEvent(QStringLiteral("Unknown"), &receiverB, 1);
  calls.clear();
  info.SetShareURL(QStringLiteral("u"));
  info.FTitle = QStringLiteral("direct fields tell nobody");
  EXPECT_EQ(calls, QStringList{"A"});

  // The payload has no teamID, which reads as 0, and its time ends in Z, so it must come out as a
  // UTC time and not a local one. PageVersion is text and stays text.
  const auto parsed = TProjectInfo::ParseFromJSON(json::parse(
      R"({"ID":"s1","Title":"T","Key":"K","Platform":"MtWeb","Password":"pw","Published":true,"IsMine":true,
          "UpdateTime":"2026-12-01T10:00:00Z","PageVersion":"4"})"));
  EXPECT_EQ(parsed->FID, QStringLiteral("s1"));
  EXPECT_EQ(parsed->FPlatform, TFeskPlatform::MtWeb);
  EXPECT_EQ(parsed->FTeamID, 0);
  EXPECT_TRUE(parsed->IsPublished());
  EXPECT_EQ(parsed->FLastUpdatTime, QDateTime(QDate(2026, 12, 1), QTime(10, 0), QTimeZone::utc()));
  // A platform name that is not known falls back to MtMobile instead of failing the parse.
  EXPECT_EQ(TProjectInfo::ParseFromJSON(json::parse(R"({"Platform":"Nothing","teamID":9})"))->FPlatform,
            TFeskPlatform::MtMobile);
  EXPECT_EQ(TProjectInfo::ParseFromJSON(json::parse(R"({"teamID":9})"))->FTeamID, 9);
  const auto copy = parsed->Clone();
  EXPECT_EQ(copy->Key(), QStringLiteral("K"));
  EXPECT_EQ(copy->Password(), QStringLiteral("pw"));
  EXPECT_EQ(copy->FPageVersion, QStringLiteral("4"));

  const TEnterpriseMemberInfo member = TEnterpriseMemberInfo::CreateFrom(json::parse(R"({"id":5,"name":"Ann"})"));
  EXPECT_EQ(member.FID, 5);
  EXPECT_EQ(member.FName, QStringLiteral("Ann"));
  EXPECT_TRUE(member.FEmail.isEmpty());
  // Three rules in one record: a missing version reads as 0, the JSON key Author fills Owner, and
  // a preview address of "-" is kept as it is rather than turned into an empty one.
  const TProjectHistoryVersionInfo revision = TProjectHistoryVersionInfo::CreateFrom(
      json::parse(R"({"URL":"https://d/1","Author":"Bo","Message":"m","PreviewURL":"-"})"));
  EXPECT_EQ(revision.Version, 0);
  EXPECT_EQ(revision.Owner, QStringLiteral("Bo"));
  EXPECT_EQ(revision.PreviewURL, QStringLiteral("-"));
}

TEST(TeamRecordsTest, MemberTagsFollowTheLengthOfTheName) {
  struct Row {
    QString name;
    TAlphaColor color;
    QString letter;
  };
  // Five Chinese characters get the same colour as the nine letters of "christine". A name of
  // blanks only has no letter and shares the colour of the very long name, so it is not treated as
  // a short name of three characters. Latin first letters are raised to upper case.
  const Row rows[] = {
      {QStringLiteral("ann"), 0xFF9ACB5B, QStringLiteral("A")},
      {QStringLiteral("christine"), 0xFFF4BE48, QStringLiteral("C")},
      {QString::fromUtf8("张三李四王"), 0xFFF4BE48, QString::fromUtf8("张")},
      {QStringLiteral("   "), 0xFFFF7E59, QString()},
      {QStringLiteral("a very long member name indeed"), 0xFFFF7E59, QStringLiteral("A")},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name.toStdString());
    // Starts as "x" so that the blank name proves the function empties the letter, rather than
    // leaving the caller's value alone.
    QString letter = QStringLiteral("x");
    EXPECT_EQ(GetMemberTagColor(row.name, letter), row.color);
    EXPECT_EQ(letter, row.letter);
  }
  EXPECT_FALSE(HasMultiByteChars(QStringLiteral(" abc ")));
  EXPECT_TRUE(HasMultiByteChars(QString::fromUtf8("ab中")));
}

class TeamCopiesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Qt takes the user's data folder on Linux from this variable, so pointing it at a fresh
    // temporary folder keeps the test's copies away from real ones. The old value is put back in
    // TearDown because the environment is shared by all tests in the process.
    oldData_ = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", test::MakeTempFolder(QStringLiteral("copies")).toUtf8());
  }
  void TearDown() override { qputenv("XDG_DATA_HOME", oldData_); }
  // Returns void because ASSERT_TRUE can only leave a void function. A failed open ends this
  // helper, not the test that called it.
  static void Touch(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
  }
  QByteArray oldData_;
  TEnterpriseFileManager files;
};

TEST_F(TeamCopiesTest, NamesEscapeTheTitleAndRefuseUnsafeIdentifiers) {
  const QString folder = files.GetFileFolder();
  EXPECT_TRUE(QFileInfo(folder).isDir());
  struct Row {
    QString title, guid, sync, name;
  };
  // A copy's name has three parts joined by underscores: title, guid and sync ID. An underscore
  // inside the title is therefore written as {-}{-}{-}, so "a_b_c" still counts as one part. A
  // copy that was never uploaded has an empty third part and ends in "_" before the extension.
  const Row rows[] = {
      {QStringLiteral("My App"), QStringLiteral("G-1"), QString(), QStringLiteral("My App_G-1_.tvlt")},
      {QStringLiteral("a_b_c"), QStringLiteral("G"), QStringLiteral("S9"), QStringLiteral("a{-}{-}{-}b{-}{-}{-}c_G_S9.tvlt")},
      {QStringLiteral("a/b:c*"), QStringLiteral("G"), QString(), QStringLiteral("a-b-c-_G_.tvlt")},
      {QStringLiteral("../up"), QStringLiteral("G"), QString(), QStringLiteral("-up_G_.tvlt")},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.title.toStdString());
    const QString path = files.MakeFilePath(row.title, row.guid, row.sync, false);
    // Whatever the title holds, even "../", the path must stay directly inside the copies folder.
    EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(folder).absoluteFilePath());
    EXPECT_EQ(QFileInfo(path).fileName(), row.name);
  }
  // The way back: the title part is cut out and its escapes become underscores again. A name
  // without the three parts, like the next one, yields an empty title.
  EXPECT_EQ(TEnterpriseFileManager::GetFileTitleName(folder + QStringLiteral("/a{-}{-}{-}b{-}{-}{-}c_G_S9.tvlt")),
            QStringLiteral("a_b_c"));
  EXPECT_TRUE(TEnterpriseFileManager::GetFileTitleName(QStringLiteral("/x/plain.tvlt")).isEmpty());
  // Titles are rewritten to fit, but identifiers are refused with an exception. The lookups find a
  // copy by comparing these parts, so a silently changed identifier would no longer match.
  for (const QString& unsafe : {QStringLiteral("../x"), QStringLiteral("a/b"), QStringLiteral("a b")}) {
    EXPECT_THROW(files.MakeFilePath(QStringLiteral("t"), QStringLiteral("G"), unsafe, false), EOlvarError) << unsafe.toStdString();
    EXPECT_THROW(files.MakeFilePath(QStringLiteral("t"), unsafe, QString(), false), EOlvarError) << unsafe.toStdString();
  }
}

TEST_F(TeamCopiesTest, LookupsMatchTheirPartAndListOnlyCopiesNeverUploaded) {
  const QString folder = files.GetFileFolder();
  // The four files are one that is no copy at all, one copy without a sync ID, one with, and one
  // name with a part too many.
  Touch(folder + QStringLiteral("/index.xml"));
  Touch(folder + QStringLiteral("/My{-}{-}{-}App_G1_.tvlt"));
  Touch(folder + QStringLiteral("/Other_G2_S2.tvlt"));
  Touch(folder + QStringLiteral("/Broken_G3_S3_extra.tvlt"));
  EXPECT_EQ(QFileInfo(files.GetFilePathByGuid(QStringLiteral("G2"))).fileName(), QStringLiteral("Other_G2_S2.tvlt"));
  // The lookup by guid is the looser one: it finds the second part even in a name of four parts,
  // which the lookup by sync ID below ignores.
  EXPECT_EQ(QFileInfo(files.GetFilePathByGuid(QStringLiteral("G3"))).fileName(),
            QStringLiteral("Broken_G3_S3_extra.tvlt"));
  EXPECT_TRUE(files.GetFilePathBySyncID(QStringLiteral("S3")).isEmpty()) << "four parts are no copy name";
  // An empty sync ID is a value like any other and matches the copy whose third part is empty.
  EXPECT_EQ(QFileInfo(files.GetFilePathBySyncID(QString())).fileName(), QStringLiteral("My{-}{-}{-}App_G1_.tvlt"));
  EXPECT_TRUE(files.GetFilePathByGuid(QStringLiteral("index")).isEmpty());

  std::vector<std::unique_ptr<TProjectInfo>> list;
  files.GetLocalFileProjects(list);
  // Just one of the four is listed: G2 has a sync ID, the G3 name has four parts, and index.xml
  // has none. The entry's title comes from the name, with its escape turned back into an
  // underscore, and its FID stays empty.
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]->FTitle, QStringLiteral("My_App"));
  EXPECT_TRUE(list[0]->IsMine());
  EXPECT_TRUE(list[0]->FID.isEmpty());
  EXPECT_TRUE(list[0]->FLastUpdatTime.isValid());

  EXPECT_TRUE(files.DeleteFileBySyncID(QStringLiteral("S2")));
  EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/Other_G2_S2.tvlt")));
  // A file that is already gone counts as deleted, so the caller sees true.
  EXPECT_TRUE(files.DeleteFileByFilePath(folder + QStringLiteral("/missing.tvlt")));
  // What cannot be deleted (a folder under the name) says so.
  const QString folderNamed = folder + QStringLiteral("/Dir_G9_S9.tvlt");
  ASSERT_TRUE(QDir().mkpath(folderNamed + QStringLiteral("/inside")));
  EXPECT_FALSE(files.DeleteFileByFilePath(folderNamed));
}

}  // namespace
}  // namespace tavlo
