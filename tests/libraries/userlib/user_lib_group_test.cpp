/*
 * Checks how a library group turns the account index and the library folders into a list of
 * libraries, and how its changes go back to disk. Most tests write the XML by hand with the
 * helpers below, call Load, and then compare the list and the files; others create libraries
 * through the group and load again to prove that the disk holds the same state. Load has to run
 * after the files are written, since later edits to them are not seen until the next Load.
 */
#include "libraries/userlib/user_lib_group.h"

#include "foundation/message_strs.h"
#include "libraries/userlib/user_lib_fixture.h"

namespace tavlo::test {
namespace {

using UserLibGroup = UserLibTest;

// An account index with the given "lib" elements (attribute texts as written).
void WriteAccountIndex(const QString& libs) {
  WriteFileBytes(UserLibTest::AccountIndex(), ("<libs>" + libs + "</libs>").toUtf8());
}
// A library folder with its own index holding the given components.
void WriteLibFolder(const QString& id, const QString& components = {}, const QString& name = QStringLiteral("L")) {
  // The name goes in as it would stand in the file, so a name outside plain letters must be given
  // percent-encoded. The three texts are filled in by one call, so a percent sign inside a name
  // such as "%C3%9Cber" is not taken for a place marker.
  WriteFileBytes(UserLibTest::Account() + u'/' + id + QStringLiteral("/index.xml"),
                 QStringLiteral("<lib id=\"%1\" name=\"%2\" description=\"d\" version=\"1\">%3</lib>")
                     .arg(id, name, components)
                     .toUtf8());
}
// Passing a text for the last parameter replaces the default, so a caller that adds another flag
// has to repeat the show attribute if the library is to be shown.
QString Lib(const QString& id, const QString& name, const QString& more = QStringLiteral("show=\"True\"")) {
  return QStringLiteral("<lib id=\"%1\" name=\"%2\" %3/>").arg(id, name, more);
}
// Keeps the list's order, so comparing the result checks sorting as well as membership.
QStringList Ids(const QList<TFeskUserLibAsset*>& libs) {
  QStringList ids;
  for (const TFeskUserLibAsset* lib : libs) ids << lib->ID();
  return ids;
}

// The text mixes a non-ASCII letter, blanks, an ampersand and a percent sign, because each is
// written differently: the letter becomes the two UTF-8 bytes %C3%9C, a blank becomes +, & becomes
// %26 and % becomes %25. The first group lives in an inner block, so the second one can learn the
// values from disk alone.
TEST_F(UserLibGroup, ANewLibraryWritesBothIndexesInTheFormatsOrderAndReadsBack) {
  const QString text = QStringLiteral("\u00dcber & Co 50%");
  {
    TFeskUserLibGroup group;
    TFeskUserLibAsset* lib = group.CreateLib(text, text);
    ASSERT_NE(lib, nullptr);
    const pugi::xml_document account = Xml(AccountIndex());
    const pugi::xml_node node = account.child("libs").child("lib");
    EXPECT_EQ(AttributeNames(node),
              (QStringList{"id", "name", "description", "libid", "version", "ownerid", "owneremail", "ownername",
                           "share", "sharecount", "ismotified", "show", "isdeleted", "isneeddownload",
                           "isclouddeleted", "ispubliclib", "isaddpubliclib", "previewurl", "isthumbmotified"}));
    // These pair by position with the attribute names above: version is "1", share "False",
    // sharecount "0", ismotified and show "True". The address keeps its @ while the owner's name
    // is encoded.
    const QStringList values{lib->ID(), "%C3%9Cber+%26+Co+50%25", "%C3%9Cber+%26+Co+50%25", "", "1", "42", "a@b.c",
                             "Ann+%26+Co", "False", "0", "True", "True", "False", "False", "False", "False", "False",
                             "", "False"};
    QStringList written;
    for (const pugi::xml_attribute& a : node.attributes()) written << QString::fromUtf8(a.value());
    EXPECT_EQ(written, values);
    const pugi::xml_document own = Xml(lib->GetIndexPath());
    // The library's own index carries four attributes; owner, sharing and state flags are found in
    // the account index alone.
    EXPECT_EQ(AttributeNames(own.child("lib")), (QStringList{"id", "name", "description", "version"}));
    EXPECT_EQ(Attr(own.child("lib"), "name"), values[1]);
    EXPECT_EQ(Files(lib->GetPath()), (QStringList{"index.xml", "thumb.png"}));
    EXPECT_TRUE(QImage(lib->GetThumbFile()).width() > 0);
    EXPECT_TRUE(QDir(lib->GetPath() + QStringLiteral("/thumbs")).exists());
    EXPECT_TRUE(QDir(lib->GetPath() + QStringLiteral("/images")).exists());
    // Indented, one element per line.
    EXPECT_TRUE(ReadFileBytes(AccountIndex()).contains("\n  <lib "));
  }
  // A new group starts without knowledge of the first, so the decoded name here proves that
  // writing and reading are inverse to each other.
  TFeskUserLibGroup group;
  group.Load();
  ASSERT_EQ(group.UserLibList().size(), 1);
  const TFeskUserLibInfo& info = group.UserLibList().first()->UserLibInfo();
  EXPECT_EQ(info.Name(), text);
  EXPECT_EQ(info.Description(), text);
  EXPECT_EQ(info.OwnerName(), QStringLiteral("Ann & Co"));
  EXPECT_TRUE(info.IsMotified() && info.IsShow());
}

// A flag counts as set for "true" in either letter case tried here and for "1"; "0", an unknown
// word and a missing attribute count as not set.
TEST_F(UserLibGroup, FlagsReadLenientlyAndTheTimeTextKeepsItsBlank) {
  struct Row {
    const char* show;  // nullptr: absent
    bool shown;
  } rows[] = {{"TRUE", true}, {"1", true}, {"true", true}, {"0", false}, {"x", false}, {nullptr, false}};
  QString libs;
  int n = 0;
  for (const Row& row : rows) {
    // Both loops number the rows from zero, so row 0 is library L-0 in writing and in checking.
    const QString id = QStringLiteral("L-%1").arg(n++);
    WriteLibFolder(id);
    libs += Lib(id, id, row.show ? QStringLiteral("show=\"%1\"").arg(QLatin1String(row.show)) : QString());
  }
  WriteAccountIndex(libs);
  TFeskUserLibGroup group;
  group.Load();
  ASSERT_EQ(group.UserLibList().size(), 6);
  n = 0;
  for (const Row& row : rows) {
    const QString id = QStringLiteral("L-%1").arg(n++);
    EXPECT_EQ(group.GetLibShowState(id), row.shown) << row.show;
    EXPECT_EQ(group.ShowUserLibList().contains(group.FindLib(id)), row.shown) << row.show;
  }

  // The text ends in a blank when there is a time of day, and has none at midnight. Both forms
  // occur in files, so the reader below must take both.
  EXPECT_EQ(FormatUserLibTime(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9))), QStringLiteral("2024-03-05 14:07:09 "));
  EXPECT_EQ(FormatUserLibTime(QDateTime(QDate(2024, 3, 5), QTime(0, 0))), QStringLiteral("2024-03-05 00:00:00"));
  struct TimeRow {
    const char* text;
    QDateTime read;
  } times[] = {
      {"2024-03-05 14:07:09 ", QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9))},
      {"2024-03-05 00:00:00", QDateTime(QDate(2024, 3, 5), QTime(0, 0))},
      {"garbage", now},
      {"", now},
  };
  // A text that can't be read yields the current time of the installed clock instead of an invalid
  // date.
  for (const TimeRow& row : times) EXPECT_EQ(ParseUserLibTime(QString::fromLatin1(row.text)), row.read) << row.text;
}

TEST_F(UserLibGroup, DeletedOrMissingLibrariesAreSkippedAndTheirElementsKept) {
  WriteLibFolder(QStringLiteral("A-1"));
  WriteLibFolder(QStringLiteral("D-1"));
  // Four elements, one usable: D-1 has a folder but is marked deleted, M-1 has no folder, and the
  // last identifier would lead out of the account folder.
  WriteAccountIndex(Lib("A-1", "A") + Lib("D-1", "D", "show=\"True\" isdeleted=\"True\"") + Lib("M-1", "M") +
                    Lib("../escape", "E"));
  const QByteArray before = ReadFileBytes(AccountIndex());
  TFeskUserLibGroup group;
  group.Load();
  EXPECT_EQ(Ids(group.UserLibList()), QStringList{"A-1"});
  // Loading must not drop the skipped elements by writing the index anew, so the file is compared
  // byte for byte.
  EXPECT_EQ(ReadFileBytes(AccountIndex()), before);
}

TEST_F(UserLibGroup, ADamagedAccountIndexIsKeptAndRebuiltFromTheLibraryFolders) {
  WriteLibFolder(QStringLiteral("A-1"), {}, QStringLiteral("%C3%9Cber"));
  WriteLibFolder(QStringLiteral("B-1"), {}, QStringLiteral("Beta"));
  // A folder without an index.xml is not taken for a library during the rebuild.
  QDir().mkpath(Account() + QStringLiteral("/not-a-library"));
  WriteFileBytes(AccountIndex(), "<libs><lib id=");
  TFeskUserLibGroup group;
  group.Load();

  // The unreadable file survives under a name made from the clock's time, here 14:07:09 as
  // 14-07-09.
  EXPECT_EQ(ReadFileBytes(Account() + QStringLiteral("/Index_2024-03-05_14-07-09.xml")), QByteArray("<libs><lib id="));
  ASSERT_EQ(group.UserLibList().size(), 2);
  EXPECT_EQ(group.UserLibList()[0]->Name(), QStringLiteral("Beta"));
  EXPECT_EQ(group.UserLibList()[1]->Name(), QStringLiteral("\u00dcber"));
  // A library folder's index names no owner, so a rebuilt entry falls to the signed-in account,
  // and it is marked as changed.
  for (const TFeskUserLibAsset* lib : group.UserLibList()) {
    EXPECT_TRUE(lib->UserLibInfo().IsMotified());
    EXPECT_EQ(lib->UserLibInfo().OwnerEmail(), QStringLiteral("a@b.c"));
  }
  EXPECT_EQ(alerts, QStringList{Msg(TFeskMessageID::msgUserLibIndexRebuiltHint)});
  // The first load left a readable index behind, so loading again raises no second alert.
  group.Load();
  EXPECT_EQ(alerts.size(), 1);
}

// Code units put A (0x41) before B (0x42) and both before a (0x61), where a locale's order would
// place a next to A. B-2 stands after B-1 in the index and therefore comes first.
TEST_F(UserLibGroup, LibrariesSortByNameInCodeUnitsLaterFirstAmongEquals) {
  for (const char* id : {"B-1", "A-1", "B-2", "a-1"}) WriteLibFolder(QString::fromLatin1(id));
  WriteAccountIndex(Lib("B-1", "B") + Lib("A-1", "A") + Lib("B-2", "B") + Lib("a-1", "a"));
  TFeskUserLibGroup group;
  group.Load();
  EXPECT_EQ(Ids(group.UserLibList()), (QStringList{"A-1", "B-2", "B-1", "a-1"}));
  EXPECT_EQ(Ids(group.ShowUserLibList()), (QStringList{"A-1", "B-2", "B-1", "a-1"}));
}

TEST_F(UserLibGroup, HidingKeepsComponentsAndShowingAgainReadsNothingTwice) {
  TFeskUserLibGroup group;
  group.Load();
  TFeskUserLibAsset* lib = group.CreateLib(QStringLiteral("Kit"), QString());
  ASSERT_NE(lib->Add(Entry(QStringLiteral("Btn"))), nullptr);
  const QString source = lib->AssetList().first()->SourcePath();

  // Hiding takes the library out of the shown list and records the flag, while the object and its
  // components stay in memory.
  ASSERT_TRUE(group.ShowLib(lib->ID(), false));
  EXPECT_TRUE(group.ShowUserLibList().isEmpty());
  EXPECT_EQ(lib->AssetList().size(), 1);
  EXPECT_EQ(Attr(Xml(AccountIndex()).child("libs").child("lib"), "show"), QStringLiteral("False"));
  // Were the library read again, the component whose source is gone would vanish.
  ASSERT_TRUE(QFile::remove(source));
  ASSERT_TRUE(group.ShowLib(lib->ID(), true));
  EXPECT_EQ(group.ShowUserLibList(), QList<TFeskUserLibAsset*>{lib});
  EXPECT_EQ(lib->AssetList().size(), 1);

  // A library hidden at loading is read when first shown.
  const QString id = lib->ID();
  group.ShowLib(id, false);
  group.Load();
  lib = group.FindLib(id);
  EXPECT_FALSE(lib->IsLoaded());
  group.ShowLib(lib->ID(), true);
  EXPECT_TRUE(lib->IsLoaded());
  // This time the folder really is read, and the component whose source file was removed above is
  // left out.
  EXPECT_TRUE(lib->AssetList().isEmpty());
}

// The index already ties cloud7 to C-1, so Add returns that identifier instead of making a second
// library. The account index stays as it was, so the new name isn't written there, but the
// folder's index loses its component and the old thumbnail gives way to the given file.
TEST_F(UserLibGroup, ACloudIdentifierAlreadyKnownIsReusedWithAnEmptyIndexAndANewThumbnail) {
  WriteLibFolder(QStringLiteral("C-1"), QStringLiteral("<component id=\"X-1\" name=\"x\"/>"));
  WriteFileBytes(Account() + QStringLiteral("/C-1/thumb.png"), "old");
  WriteAccountIndex(Lib("C-1", "Cloud", "libid=\"cloud7\" show=\"True\""));
  const QByteArray before = ReadFileBytes(AccountIndex());
  const QString thumb = Picture(QStringLiteral("t.png"), Qt::green);
  TFeskUserLibGroup group;
  group.Load();

  EXPECT_EQ(group.Add({QStringLiteral("New"), QString(), thumb}, QStringLiteral("cloud7")), QStringLiteral("C-1"));
  EXPECT_EQ(ReadFileBytes(AccountIndex()), before);
  EXPECT_FALSE(Xml(Account() + QStringLiteral("/C-1/index.xml")).child("lib").child("component"));
  EXPECT_EQ(ReadFileBytes(Account() + QStringLiteral("/C-1/thumb.png")), ReadFileBytes(thumb));
  EXPECT_EQ(group.UserLibList().size(), 1);
}

// Without an account the calls fail quietly: an empty path, an empty list, an empty identifier
// from Add, and no folder made on disk.
TEST_F(UserLibGroup, NobodySignedInMeansNoPathAndNoLibraries) {
  users.LogOut();
  TFeskUserLibGroup group;
  EXPECT_TRUE(group.GetPath().isEmpty());
  group.Load();
  EXPECT_TRUE(group.UserLibList().isEmpty());
  EXPECT_TRUE(group.Add({QStringLiteral("X"), QString(), QString()}, QString()).isEmpty());
  EXPECT_FALSE(QDir(GetMyLibsPath()).exists());

  // A group in test mode works in the folder it is given, so it can create a library although
  // nobody is signed in.
  TFeskUserLibGroup test(true);
  test.SetTestModeFeskData(MakeTempFolder());
  test.Load();
  EXPECT_NE(test.CreateLib(QStringLiteral("T"), QString()), nullptr);
}

TEST_F(UserLibGroup, RemovingAndEditingALibraryChangesTheIndexFirst) {
  TFeskUserLibGroup group;
  group.Load();
  TFeskUserLibAsset* keep = group.CreateLib(QStringLiteral("Keep"), QString());
  TFeskUserLibAsset* gone = group.CreateLib(QStringLiteral("Gone"), QString());
  // Identifier and path are copied before the removal, as the pointer must not be used after it.
  const QString goneID = gone->ID();
  const QString gonePath = gone->GetPath();
  ASSERT_TRUE(group.RemoveLib(gone, false));
  EXPECT_FALSE(QDir(gonePath).exists());
  EXPECT_EQ(group.FindLib(goneID), nullptr);
  const pugi::xml_document index = Xml(AccountIndex());
  // The element outlives the folder: it stays in the index with isdeleted set and show cleared,
  // and a later Load skips it by that mark.
  pugi::xml_node node = index.child("libs").find_child_by_attribute("lib", "id", goneID.toUtf8().constData());
  EXPECT_EQ(Attr(node, "isdeleted"), QStringLiteral("True"));
  EXPECT_EQ(Attr(node, "show"), QStringLiteral("False"));
  EXPECT_EQ(Attr(node, "isneeddownload"), QStringLiteral("True"));

  // The true passed here reports a new thumbnail, and it is what sets the thumbnail flag checked
  // below; a freshly created library has it cleared.
  ASSERT_TRUE(group.EditLibInfo(keep->ID(), QStringLiteral("Kept"), true, QStringLiteral("d")));
  EXPECT_EQ(keep->Name(), QStringLiteral("Kept"));
  EXPECT_TRUE(keep->UserLibInfo().IsThumbMotified());
  EXPECT_EQ(Attr(Xml(keep->GetIndexPath()).child("lib"), "name"), QStringLiteral("Kept"));
  const QString keptID = keep->ID();
  group.Load();
  EXPECT_EQ(Ids(group.UserLibList()), QStringList{keptID});
}

}  // namespace
}  // namespace tavlo::test
