/*
 * Checks the parts of the cloud code that need no service: reading a project from JSON, the file
 * of sync records, and the size limits for an upload. The record tests write or damage a file,
 * then open it with a new TCloudStateManager, so they see what is really on disk and not what an
 * earlier manager still holds in memory.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <nlohmann/json.hpp>

#include "cloud/cloud_data.h"
#include "cloud/cloud_state.h"
#include "cloud/cloud_sync_manager.h"
#include "support/test_environment.h"

namespace tavlo::test {
namespace {

struct ParseCase {
  const char* name;
  const char* json;
  QString id, title, key;
  TFeskPlatform platform;
  bool published;
  QString lastDate;
};

TEST(CloudProjectInfoTest, ParseFromJSONReadsMemberByMember) {
  // Built in local time and expected back in local time, so the dates hold in any time zone.
  const qint64 noon = QDateTime(QDate(2020, 3, 4), QTime(13, 5)).toSecsSinceEpoch();
  const qint64 midnight = QDateTime(QDate(2020, 3, 4), QTime(0, 0)).toSecsSinceEpoch();
  const std::string withTime = "{\"ID\":\"c1\",\"Platform\":\"MtDesktop\",\"LatestVersionTime\":" + std::to_string(noon) + "}";
  const std::string atMidnight = "{\"ID\":\"c1\",\"LatestVersionTime\":" + std::to_string(midnight) + "}";
  // The time cases point into the two strings above, which must therefore outlive this array.
  const ParseCase cases[] = {
      {"every member", R"({"ID":"c1","Title":"Shop app","Key":"k1","Published":true,"Platform":"MtPad"})", "c1",
       "Shop app", "k1", TFeskPlatform::MtPad, true, ""},
      {"missing members", "{}", "", "", "", TFeskPlatform::MtMobile, false, ""},
      {"web clears the view code", R"({"Key":"k1","Platform":"MtWeb"})", "", "", "", TFeskPlatform::MtWeb, false, ""},
      {"an unknown platform reads mobile", R"({"Key":"k1","Platform":"Toaster"})", "", "", "k1",
       TFeskPlatform::MtMobile, false, ""},
      {"members of another type", R"({"ID":5,"Published":"yes","Title":null})", "", "", "", TFeskPlatform::MtMobile,
       false, ""},
      {"a time", withTime.c_str(), "c1", "", "", TFeskPlatform::MtDesktop, false, "03/04/2020 13:05"},
      {"midnight without time", atMidnight.c_str(), "c1", "", "", TFeskPlatform::MtMobile, false, "03/04/2020"},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.name);
    TCloudProjectInfo info;
    info.ParseFromJSON(nlohmann::ordered_json::parse(c.json));
    EXPECT_EQ(info.ID, c.id);
    EXPECT_EQ(info.Name, c.title);
    EXPECT_EQ(info.key, c.key);
    EXPECT_EQ(info.platform, c.platform);
    EXPECT_EQ(info.PublishedState, c.published);
    EXPECT_EQ(info.LastDate, c.lastDate);
    // The stored time is valid exactly in the cases that expect a date.
    EXPECT_EQ(info.FLatestVersionTime.isValid(), !c.lastDate.isEmpty());
  }
}

class CloudStateTest : public ::testing::Test {
 protected:
  QString folder_ = MakeTempFolder(QStringLiteral("syncrecord"));
  // Built from folder_, so it must stay declared after it.
  QString file_ = folder_ + QStringLiteral("/sync/syncRecord.xml");
};

TEST_F(CloudStateTest, RecordsSurviveTheFileWithTitlesAndFlagsAsWritten) {
  const QString title = QStringLiteral("Café plan ü 100%");
  // A record kept from before, its flag off.
  QDir().mkpath(folder_ + QStringLiteral("/sync"));
  // Has no flag attribute, which must read as false, and its title is stored with %20 for the
  // space.
  WriteFileBytes(file_, "<tavlo_sync_record>\n  <project ID=\"A\" cloudID=\"C\">Other%20title</project>\n</tavlo_sync_record>\n");
  {
    // The file is checked while this manager is still alive, which shows that AddRecord writes it
    // and not the destructor.
    TCloudStateManager manager(file_);
    manager.AddRecord(QStringLiteral("A"), title, QStringLiteral("B"));
    // On disk at once, readable by its owner only.
    ASSERT_TRUE(QFileInfo::exists(file_));
    EXPECT_EQ(QFileInfo(file_).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
  }
  const QByteArray text = ReadFileBytes(file_);
  EXPECT_TRUE(text.contains("<tavlo_sync_record>"));
  // The title holds accented letters and a percent sign, none of which may stand in the file
  // unencoded.
  EXPECT_FALSE(text.contains(title.toUtf8())) << "the title is stored URL-encoded";
  EXPECT_EQ(text.count("isNeedPushWhenClosing"), 1) << "a false flag writes no attribute";

  TCloudStateManager again(file_);
  ASSERT_EQ(again.Count(), 2);
  // Both records have the ID A, so a record is found by ID and title together. An unknown title
  // gives an empty string.
  EXPECT_EQ(again.GetCloudIDBy(QStringLiteral("A"), title), QStringLiteral("B"));
  EXPECT_EQ(again.GetCloudIDBy(QStringLiteral("A"), QStringLiteral("Other title")), QStringLiteral("C"));
  EXPECT_TRUE(again.IsNeedPushWhenClosing(QStringLiteral("A"), title));
  EXPECT_FALSE(again.IsNeedPushWhenClosing(QStringLiteral("A"), QStringLiteral("Other title")));
  EXPECT_EQ(again.GetCloudIDBy(QStringLiteral("A"), QStringLiteral("Renamed")), QString());

  again.RemoveRecord(QStringLiteral("A"), title);
  // A new manager reads the file again, so the removal must have been written too.
  EXPECT_EQ(TCloudStateManager(file_).Count(), 1);
}

TEST_F(CloudStateTest, ADamagedFileKeepsTheRecordsBeforeTheDamage) {
  QDir().mkpath(folder_ + QStringLiteral("/sync"));
  // The text breaks off inside the third record. The two complete ones must survive, with the flag
  // read as true for the first and false for the second.
  WriteFileBytes(file_,
                 "<tavlo_sync_record>\n  <project ID=\"p1\" cloudID=\"c1\" isNeedPushWhenClosing=\"True\">One</project>\n"
                 "  <project ID=\"p2\" cloudID=\"c2\">Two</project>\n  <project ID=\"p3\" clou");
  TCloudStateManager manager(file_);
  ASSERT_GE(manager.Count(), 2);
  EXPECT_EQ(manager.GetCloudIDBy(QStringLiteral("p1"), QStringLiteral("One")), QStringLiteral("c1"));
  EXPECT_TRUE(manager.IsNeedPushWhenClosing(QStringLiteral("p1"), QStringLiteral("One")));
  EXPECT_EQ(manager.GetCloudIDBy(QStringLiteral("p2"), QStringLiteral("Two")), QStringLiteral("c2"));
  EXPECT_FALSE(manager.IsNeedPushWhenClosing(QStringLiteral("p2"), QStringLiteral("Two")));
}

TEST(CloudUploadSizeTest, ExactlyTheLimitsGoUpWithoutAQuestion) {
  struct Case {
    qint64 bytes;
    int pages;
    bool asks;
  };
  // 52428800 is 50 * 1024 * 1024. Exactly that many bytes and 200 pages pass; one byte or one page
  // more asks, whatever the other value is.
  for (const Case& c : {Case{52428800, 200, false}, Case{52428801, 1, true}, Case{0, 201, true}, Case{0, 0, false}}) {
    EXPECT_EQ(TCloudProjectSyncManager::IsTooLarge(c.bytes, c.pages), c.asks) << c.bytes << " bytes, " << c.pages << " pages";
  }
}

}  // namespace
}  // namespace tavlo::test
