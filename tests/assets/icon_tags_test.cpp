/*
 * Checks how icon tags are built from assets and how the recently used icons are kept in an XML
 * file. The tag tests load assets made in memory into TIconTags and compare titles and asset IDs
 * in order. The recent tests save lists through TIconRecentImp to a temporary file, or write that
 * file directly, and load it back.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <pugixml.hpp>

#include "assets/icons/icon_recent.h"
#include "assets/icons/icon_tags.h"
#include "foundation/message_strs.h"
#include "support/english_texts.h"
#include "support/test_environment.h"

namespace tavlo {
namespace {

// Assets without a library: a title and a priority are all tags read.
class TagAsset : public TFeskIconAsset {
 public:
  TagAsset(const QString& id, const QString& title, int priority) : TFeskIconAsset(nullptr) {
    SetID(id);
    SetShowTags(title);
    SetPriority(priority);
  }
};

QStringList Titles(const QList<TIconTagSource*>& tags) {
  QStringList titles;
  for (const TIconTagSource* tag : tags) titles << tag->Title();
  return titles;
}

QStringList Ids(const TIconTagSource* tag) {
  QStringList ids;
  for (const TFeskBaseIconAsset* asset : tag->List()) ids << asset->ID();
  return ids;
}

class IconTagsTest : public testing::Test {
 protected:
  void SetUp() override { InstallMessageStrs(test::BuiltInTable(2)); }
  void TearDown() override { test::ForgetInstalledTexts(); }
};

// Among the three groups of priority 5, character codes decide: D (0x44), E (0x45), then small e
// (0x65), so Emotion and emotion are also two tags. "All" instead keeps the order of the assets
// passed in.
TEST_F(IconTagsTest, GroupTagsComeByPriorityThenByCodeUnits) {
  // Two libraries' "Letter" groups share one tag, in library order; a lower
  // priority of one of them does not lower the tag.
  TagAsset a("a", "Letter", 6), b("b", "Emotion", 5), c("c", "Direction/Arrow", 5), d("d", "Letter", 2),
      e("e", "emotion", 5), f("f", "Symbol", 0);
  TIconTags tags;
  bool hooked = false;
  // The callback runs inside LoadTags while no tags are offered, so code in it cannot count on
  // finding one.
  tags.LoadTags({&a, &b, &c, &d, &e, &f}, [&] {
    hooked = true;
    EXPECT_TRUE(tags.GetTags().isEmpty());
  });
  EXPECT_TRUE(hooked);
  EXPECT_EQ(Titles(tags.GetTags()),
            QStringList({"All", "Recent", "Letter", "Direction/Arrow", "Emotion", "emotion", "Symbol"}));
  EXPECT_EQ(Ids(tags.GetAll()), QStringList({"a", "b", "c", "d", "e", "f"}));
  EXPECT_EQ(Ids(tags.GetTags()[2]), QStringList({"a", "d"}));
  EXPECT_EQ(tags.GetTags()[2]->Priority(), 6);
  EXPECT_EQ(tags.GetCurrent(), tags.GetAll());
}

// Tags are compared as objects: foreign has the title of an offered tag and is still ignored, as
// is null. Recent is chosen first because "All" is the default, so a wrong fall back to it would
// show.
TEST_F(IconTagsTest, OnlyOfferedTagsBecomeCurrent) {
  TagAsset a("a", "Letter", 6);
  TIconTags tags;
  tags.LoadTags({&a});
  TIconTagSource foreign(QStringLiteral("Letter"));
  tags.SetCurrent(tags.GetRecent());
  tags.SetCurrent(&foreign);
  EXPECT_EQ(tags.GetCurrent(), tags.GetRecent());
  tags.SetCurrent(nullptr);
  EXPECT_EQ(tags.GetCurrent(), tags.GetRecent());
  tags.SetCurrent(tags.GetTags()[2]);
  EXPECT_EQ(tags.GetCurrent()->Title(), "Letter");
}

// The list grows from a to b, a and then becomes a, b: the repeated use moves the entry to the
// front.
TEST_F(IconTagsTest, AnIconUsedTwiceStandsOnceAtTheFront) {
  TagAsset a("a", "Letter", 6), b("b", "Letter", 6);
  TIconTags tags;
  tags.LoadTags({&a, &b});
  tags.AddRecent(&a);
  tags.AddRecent(&b);
  tags.AddRecent(&a);
  EXPECT_EQ(Ids(tags.GetRecent()), QStringList({"a", "b"}));
}

// Stops before the upper bound: Numbered(0, 45) gives i0 to i44.
QList<TIconRecentData> Numbered(int from, int to) {
  QList<TIconRecentData> list;
  for (int i = from; i < to; ++i) list.append({QStringLiteral("i%1").arg(i), QStringLiteral("lib")});
  return list;
}

// Of i44 to i0 the first 40 are kept, so i5 is the last. The second save puts i10 and new before
// the 39 other old entries, 41 in all, so i5 falls off.
TEST(IconRecent, SavesTheNewestFortyThenOlderEntriesWithinForty) {
  const QString file = test::MakeTempFolder() + QStringLiteral("/config/svg_icon.xml");
  const TIconRecentImp recent(file);
  QList<TIconRecentData> loaded{{QStringLiteral("kept"), QString()}};
  recent.LoadRecent(loaded);
  EXPECT_EQ(loaded.size(), 1);  // no file: unchanged

  QList<TIconRecentData> used = Numbered(0, 45);
  std::reverse(used.begin(), used.end());  // most recent first
  recent.SaveRecent(used);
  // Only the file is cut to 40; the caller's list stays whole.
  EXPECT_EQ(used.size(), 45);
  recent.LoadRecent(loaded);
  ASSERT_EQ(loaded.size(), 40);
  EXPECT_EQ(loaded.front().ID, "i44");
  EXPECT_EQ(loaded.back().ID, "i5");

  // A later run's entries go first; the file's older ones follow, once each.
  recent.SaveRecent({{QStringLiteral("i10"), QStringLiteral("lib")}, {QStringLiteral("new"), QString()}});
  recent.LoadRecent(loaded);
  ASSERT_EQ(loaded.size(), 40);
  EXPECT_EQ(loaded[0].ID, "i10");
  EXPECT_EQ(loaded[1].ID, "new");
  EXPECT_EQ(loaded[1].LibName, "");
  EXPECT_EQ(loaded[2].ID, "i44");
  EXPECT_EQ(loaded.count({QStringLiteral("i10"), QStringLiteral("lib")}), 1);

  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_file(file.toUtf8().constData()));
  // Saving and loading alone would not notice a changed file layout, so the element name and
  // attribute order are read from the XML itself.
  const pugi::xml_node first = doc.child("Assets").first_child();
  EXPECT_STREQ(first.name(), "Asset");
  EXPECT_STREQ(first.first_attribute().name(), "libName");
  EXPECT_STREQ(first.first_attribute().next_attribute().name(), "ID");
}

// Unlike a missing file, which leaves the list alone, XML that breaks off inside an attribute must
// also remove the entry already there.
TEST(IconRecent, AnUnreadableFileGivesAnEmptyList) {
  const QString file = test::MakeTempFolder() + QStringLiteral("/svg_icon.xml");
  test::WriteFileBytes(file, "<Assets><Asset ID=");
  QList<TIconRecentData> loaded{{QStringLiteral("x"), QString()}};
  TIconRecentImp(file).LoadRecent(loaded);
  EXPECT_TRUE(loaded.isEmpty());
}

TEST(IconRecent, AFailedSaveLeavesNoFile) {
  // A name so long that the save's temporary file beside it cannot be made;
  // the old file itself can stand.
  const QString file = test::MakeTempFolder() + u'/' + QString(250, u'r');
  const TIconRecentImp recent(file);
  test::WriteFileBytes(file, "<Assets><Asset libName=\"\" ID=\"old\"/></Assets>");
  QList<TIconRecentData> loaded;
  recent.LoadRecent(loaded);
  // Proves that the old file was there and readable; otherwise its absence below would say nothing
  // about the save.
  ASSERT_EQ(loaded.size(), 1);
  recent.SaveRecent(Numbered(0, 3));
  EXPECT_FALSE(QFileInfo::exists(file));
}

}  // namespace
}  // namespace tavlo
