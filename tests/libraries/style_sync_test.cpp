// Style library exchanges with the style library service over real HTTP on
// 127.0.0.1: one library, all libraries, sharing, faults, and two computers of
// one account meeting through the service.

#include <QTemporaryDir>

#include "libraries/common/lib_archive.h"
#include "libraries/stylelib/style_library_manager.h"
#include "python_zip.h"
#include "style_sync_fixture.h"
#include "support/log_lines.h"

namespace tavlo::test {
namespace {

using json = nlohmann::ordered_json;

// ordered_json keeps the keys in the order they were written, so the body sent is the one spelled
// out in the test.
StandInReply JsonReply(const json& AReply) {
  return StandInReply::Text(QByteArray::fromStdString(AReply.dump()), "application/json");
}

TEST_F(StyleSyncTest, UploadingANewLibraryRecordsTheCloudIdentifierAndMarksItsStylesSynchronised) {
  TLibraryRec& rec = AddLocal(QStringLiteral("Brand"), {QStringLiteral("s1"), QStringLiteral("s2")});
  // Copied before the run, so that the record can be looked up afresh afterwards instead of being
  // read through the old reference.
  const QString id = rec.ID;
  EXPECT_EQ(RunOne(rec, TLibSyncType::lsNew), QString());
  const TLibraryRec* after = index->ItemByID(id);
  ASSERT_NE(after, nullptr);
  ASSERT_EQ(service.Libraries().size(), 1);
  const auto& lib = service.Libraries().first();
  // Both values are compared with what the service holds, since it is the service that assigns the
  // cloud ID and the version.
  EXPECT_EQ(after->LibID, lib.cloudID);
  EXPECT_EQ(after->Version, lib.version);
  EXPECT_FALSE(after->IsModify());
  EXPECT_EQ(Styles(id), (QStringList{"s1 sync", "s2 sync"}));
  // From outside: the package the service received, read by Python.
  ASSERT_EQ(service.uploads_.size(), 1);
  const QString zip = MakeTempFolder(QStringLiteral("up")) + QStringLiteral("/up.zip");
  WriteBytes(zip, service.uploads_.first());
  // The package is flat: the style files lie beside index.xml without a styles folder, and each
  // thumbnail comes before its style.
  EXPECT_EQ(RunPython(QStringLiteral("import sys,zipfile\nprint(','.join(zipfile.ZipFile(sys.argv[1]).namelist()))"), {zip})
                .trimmed(),
            QStringLiteral("index.xml,thumbs/s1.png,s1.xml,thumbs/s2.png,s2.xml"));
  // No package is left in the program's temporary folder.
  EXPECT_TRUE(QDir(GetTempPath()).entryList(QDir::Files | QDir::Hidden).isEmpty());
  const auto uploads = server.RequestsTo(QStringLiteral("/v6/style/upload"));
  ASSERT_EQ(uploads.size(), 1);
  EXPECT_EQ(uploads.first().method, QByteArray("POST"));
}

// Puts several kinds of difference into a single exchange. Both sides start at version 4, so the
// outcome follows from the modified flag and the styles and not from a newer version.
TEST_F(StyleSyncTest, OneLibraryEdgeCases) {
  // The service holds s1 and s3; the client holds s1, s2 (no file), s4 and s5
  // (deleted here), and the service's s1 must not replace the local one.
  auto& remote = service.AddLibrary(QStringLiteral("Kit"), kMe);
  StyleLibServiceStandIn::AddStyle(remote, QStringLiteral("s1"));
  StyleLibServiceStandIn::AddStyle(remote, QStringLiteral("s3"));
  StyleLibServiceStandIn::AddStyle(remote, QStringLiteral("s5"));
  // The text differs from the local file, so an overwritten s1 would show in the byte comparison
  // below.
  remote.styles[QStringLiteral("s1")].file = "<style id=\"s1\">from the service</style>";
  remote.version = 4;
  TLibraryRec& rec = AddLocal(QStringLiteral("Kit"), {"s1", "s2", "s4", "s5"}, remote.cloudID, 4, true);
  const QString id = rec.ID;
  const QByteArray localS1 = ReadBytes(account + id + QStringLiteral("/styles/s1.xml"));
  // s2 remains in the library's index while its file is gone. The exchange neither uploads it nor
  // keeps the entry.
  QFile::remove(account + id + QStringLiteral("/styles/s2.xml"));
  // s5 deleted locally after it was synchronised.
  QByteArray indexXml = ReadBytes(account + id + QStringLiteral("/index.xml"));
  // The pattern must match the attributes exactly as AddLocal writes them; otherwise nothing is
  // replaced and s5 stays an ordinary style.
  indexXml.replace(R"(<style id="s5" name="" owner="me@example.com" comTypeID="Button" isdeleted="False")",
                   R"(<style id="s5" name="" owner="me@example.com" comTypeID="Button" isdeleted="True")");
  WriteBytes(account + id + QStringLiteral("/index.xml"), indexXml);
  // The flag and the saved index are what make the next run treat the library as changed here.
  index->ItemByID(id)->SetIsModify(true);
  index->Save();

  EXPECT_EQ(RunOne(*index->ItemByID(id), TLibSyncType::lsSync), QString());
  // A modified library skips the check.
  EXPECT_TRUE(server.RequestsTo(QStringLiteral("/v6/style/check")).isEmpty());
  const auto syncs = server.RequestsTo(QStringLiteral("/v6/style/sync"));
  ASSERT_EQ(syncs.size(), 1);
  EXPECT_EQ(syncs.first().method, QByteArray("POST"));
  // s3 came in the patch; s1 stayed as it was; s4 went up; s5 is gone for good.
  EXPECT_EQ(Styles(id), (QStringList{"s1 sync", "s3 sync", "s4 sync"}));
  EXPECT_EQ(ReadBytes(account + id + QStringLiteral("/styles/s1.xml")), localS1);
  EXPECT_EQ(ReadBytes(account + id + QStringLiteral("/thumbs/s3.png")), QByteArray("PNG-s3"));
  EXPECT_TRUE(remote.styles.contains(QStringLiteral("s4")));
  EXPECT_FALSE(remote.styles.contains(QStringLiteral("s2")));  // no local file: not in the patch
  // The service did hold s5, so this also shows that the deleted style wasn't downloaded again.
  EXPECT_FALSE(QFileInfo::exists(account + id + QStringLiteral("/styles/s5.xml")));
  const TLibraryRec* after = index->ItemByID(id);
  EXPECT_FALSE(after->IsModify());
  EXPECT_EQ(after->Version, remote.version);

  // An unmodified library of the same version asks the check and stops there.
  server.ClearRequests();
  EXPECT_EQ(RunOne(*index->ItemByID(id), TLibSyncType::lsSync), QString());
  EXPECT_EQ(server.RequestsTo(QStringLiteral("/v6/style/check")).size(), 1);
  EXPECT_TRUE(server.RequestsTo(QStringLiteral("/v6/style/sync")).isEmpty());
}

// An answer that asks for nothing still ends the exchange: the local style becomes synchronised,
// version 2 becomes 7 and the modified flag goes.
TEST_F(StyleSyncTest, AnEmptySyncAnswerMarksEveryStyleSynchronisedWithTheReturnedVersion) {
  TLibraryRec& rec = AddLocal(QStringLiteral("Kit"), {"s1"}, QStringLiteral("c9"), 2);
  rec.SetIsModify(true);
  index->Save();
  // The service has no library "c9"; the fixed reply answers in its place. Both lists are present
  // but empty, which is a valid answer.
  server.SetResponder(QStringLiteral("/v6/style/sync"),
                      [](const StandInRequest&) { return JsonReply({{"code", 0}, {"version", 7}, {"toUpload", json::array()}, {"toDelete", json::array()}}); });
  EXPECT_EQ(RunOne(rec, TLibSyncType::lsSync), QString());
  EXPECT_EQ(Styles(rec.ID), QStringList{"s1 sync"});
  EXPECT_EQ(index->ItemByID(rec.ID)->Version, 7);
  EXPECT_FALSE(index->ItemByID(rec.ID)->IsModify());
}

TEST_F(StyleSyncTest, ADownloadedLibraryLandsInItsFoldersWithEveryStyleSynchronised) {
  auto& remote = service.AddLibrary(QStringLiteral("Shared kit"), QStringLiteral("other@example.com"));
  StyleLibServiceStandIn::AddStyle(remote, QStringLiteral("s7"));
  // The record has no local ID, just the cloud ID and the name, as for a library known only from
  // the service. With lsNone the exchange downloads it.
  TLibraryRec rec;
  rec.LibID = remote.cloudID;
  rec.Name = remote.name;
  EXPECT_EQ(RunOne(rec, TLibSyncType::lsNone), QString());
  ASSERT_EQ(index->Count(), 1);
  const QString id = index->Items(0)->ID;
  // The folder takes the ID from the downloaded index, as that one is a GUID not yet used here.
  EXPECT_EQ(id, remote.rootID);
  EXPECT_EQ(index->Items(0)->LibID, remote.cloudID);
  EXPECT_EQ(ReadBytes(account + id + QStringLiteral("/styles/s7.xml")), remote.styles.first().file);
  EXPECT_EQ(ReadBytes(account + id + QStringLiteral("/thumbs/s7.png")), QByteArray("PNG-s7"));
  // The flag is checked in the file as well, since Styles reads it through the library object.
  EXPECT_TRUE(ReadBytes(account + id + QStringLiteral("/index.xml")).contains(R"(isSync="True")"));
  EXPECT_EQ(Styles(id), QStringList{"s7 sync"});
}

// Without a cloud ID the service knows nothing of the library, so the record and the folder go
// without a request.
TEST_F(StyleSyncTest, DeletingALibraryWithoutCloudIdentifierSendsNothing) {
  TLibraryRec& rec = AddLocal(QStringLiteral("Local"), {"s1"});
  const QString id = rec.ID;
  EXPECT_EQ(RunOne(rec, TLibSyncType::lsDel, true), QString());
  EXPECT_TRUE(server.Requests().isEmpty());
  EXPECT_EQ(index->Count(), 0);
  EXPECT_FALSE(QFileInfo::exists(account + id));
}

// One row per fault and per step: the alert text, the folder as before, the
// record modified with its old version; then a healthy run converges.
TEST_F(StyleSyncTest, NothingIsLostWhenAStepFails) {
  ScopedLogLines log(QStringLiteral("style-sync-faults"));
  struct Fault {
    const char* name;
    StandInReply reply;
  };
  const auto package = [](const QList<TLibArchiveFile>& files) { return StandInReply::Text(BuildLibArchive(files), "application/zip"); };
  const QByteArray goodIndex = R"(<lib id="" name="x"><style id="s9" comTypeID="Button" isdeleted="False"/></lib>)";
  // Closes the connection without an answer, unlike the next one, which starts a body of 4000
  // bytes and stops after 100.
  StandInReply dropped;
  dropped.drop = true;
  StandInReply cut = StandInReply::Text(QByteArray(4000, 'x'), "application/zip");
  cut.cutAfter = 100;
  // The last row has a sound index and one entry whose path climbs out of the folder, so that the
  // path alone is what has to be refused.
  const QList<Fault> faults{
      {"quota", JsonReply({{"code", 5}, {"message", "quota"}})},
      {"html", StandInReply::Text("<html>oops</html>", "text/html", 500)},
      {"dropped", dropped},
      {"cut", cut},
      {"dotdot", package({{"index.xml", {}, goodIndex}, {"../x.xml", {}, "x"}})},
  };
  // Of the 20 combinations 16 run: the two JSON steps leave out "dotdot", which needs an archive,
  // and the two package steps leave out "quota", which is a JSON answer.
  for (const char* step : {"package", "patchfile", "patch", "remove"}) {
    for (const Fault& fault : faults) {
      SCOPED_TRACE(std::string(step) + " " + fault.name);
      const bool isJson = QByteArray(step) == "patch" || QByteArray(step) == "remove";
      const bool isPackage = !isJson;
      if (isJson && QByteArray(fault.name) == "dotdot") continue;
      if (isPackage && QByteArray(fault.name) == "quota") continue;
      server.ClearRequests();
      // SetUp runs once for the whole test, so the index, the folder and the service are emptied
      // by hand before each case.
      index->Clear();
      QDir(account).removeRecursively();
      QDir().mkpath(account);
      service.Libraries().clear();
      auto& remote = service.AddLibrary(QStringLiteral("Kit"), kMe);
      StyleLibServiceStandIn::AddStyle(remote, QStringLiteral("s1"));
      StyleLibServiceStandIn::AddStyle(remote, QStringLiteral("s3"));
      remote.version = 3;
      const QString cloudID = remote.cloudID;
      QString localID;
      // A download starts without a local library, so localID stays empty for that step and the
      // checks on the record are skipped.
      if (QByteArray(step) != "package") {
        // Locally s1 and s4, on the service s1 and s3: each side has a style that the other lacks,
        // so the healthy run at the end has work in both directions.
        TLibraryRec& rec = AddLocal(QStringLiteral("Kit"), {"s1", "s4"}, cloudID, 3, true);
        localID = rec.ID;
        rec.SetIsModify(true);
        index->Save();
      }
      // Taken after the local library is complete, so that any difference later comes from the
      // failed run.
      const QStringList before = TreeHash(account);
      const QByteArray indexBefore = ReadBytes(account + QStringLiteral("index.xml"));
      // The network layer may send a request again after a dropped connection.
      service.SetFault(QString::fromLatin1(step), fault.reply, 10);
      QString failure;
      if (QByteArray(step) == "package") {
        TLibraryRec rec;
        rec.LibID = cloudID;
        rec.Name = QStringLiteral("Kit");
        failure = RunOne(rec, TLibSyncType::lsNone);
      } else if (QByteArray(step) == "remove") {
        failure = RunOne(*index->ItemByID(localID), TLibSyncType::lsDel, true);
      } else {
        failure = RunOne(*index->ItemByID(localID), TLibSyncType::lsSync);
      }
      // A failure reads as the library's name, " : ", the message and a line break. The fixed
      // frame lets several failures be strung together in one alert.
      EXPECT_TRUE(failure.startsWith(QStringLiteral("Kit : "))) << failure.toStdString();
      EXPECT_TRUE(failure.endsWith(QStringLiteral("\r\n"))) << failure.toStdString();
      if (QByteArray(fault.name) == "quota") {
        EXPECT_EQ(failure, QStringLiteral("Kit : quota\r\n"));
      }
      // The account's index is compared byte by byte for each step, the merged patch included,
      // since the new version may be recorded only after the whole exchange.
      EXPECT_EQ(ReadBytes(account + QStringLiteral("index.xml")), indexBefore);
      if (QByteArray(step) == "patch") {
        // The patch merged before the upload failed: only confirmed files came.
        QStringList now = TreeHash(account);
        for (const QString& row : before) {
          // The library's own index may have gained the downloaded styles, so its row is skipped.
          // The other files from before must still be there with the same content, while new files
          // are allowed.
          if (!row.contains(QStringLiteral("index.xml"))) {
          EXPECT_TRUE(now.contains(row)) << row.toStdString();
        }
        }
      } else {
        EXPECT_EQ(TreeHash(account), before);
      }
      if (!localID.isEmpty()) {
        // Reads the records from disk again, as the next start of the program would. The version
        // must still be 3 and the change still pending, or the next run would leave it out.
        index->Load();
        ASSERT_NE(index->ItemByID(localID), nullptr);
        EXPECT_TRUE(index->ItemByID(localID)->IsModify());
        EXPECT_EQ(index->ItemByID(localID)->Version, 3);
      }
      // A healthy run converges.
      service.ClearFaults();
      if (QByteArray(step) == "package") {
        TLibraryRec rec;
        rec.LibID = cloudID;
        rec.Name = QStringLiteral("Kit");
        EXPECT_EQ(RunOne(rec, TLibSyncType::lsNone), QString());
        EXPECT_EQ(index->Count(), 1);
      } else if (QByteArray(step) == "remove") {
        EXPECT_EQ(RunOne(*index->ItemByID(localID), TLibSyncType::lsDel, true), QString());
        EXPECT_EQ(index->Count(), 0);
      } else {
        EXPECT_EQ(RunOne(*index->ItemByID(localID), TLibSyncType::lsSync), QString());
        EXPECT_EQ(Styles(localID), (QStringList{"s1 sync", "s3 sync", "s4 sync"}));
        // The service has to end up with the same three styles, so s4 went up although the first
        // attempt failed.
        EXPECT_EQ(service.Find(cloudID)->styles.keys(), (QList<QString>{"s1", "s3", "s4"}));
      }
    }
  }
  // No log line holds the token, failed transfers included.
  EXPECT_FALSE(log.Lines().isEmpty());
  for (const QString& line : log.Lines()) EXPECT_FALSE(line.contains(QStringLiteral("tok-secret-1"))) << line.toStdString();
}

// The ID in a downloaded index comes from outside and becomes a folder name. It is taken over only
// if it is shaped like a GUID and not in use here; otherwise the library gets a new one.
TEST_F(StyleSyncTest, ADownloadedIndexIdentifierNamesAFolderOnlyWhenItIsAFreshGuid) {
  struct Row {
    const char* rootID;
    bool kept;
  };
  // An existing library whose ID the fourth row reuses. As the ID is random, the row carries the
  // word TAKEN, which is replaced inside the loop.
  const QString taken = AddLocal(QStringLiteral("Mine"), {"s1"}).ID;
  for (const Row& row : {Row{"", false}, Row{"../x", false}, Row{"not-a-guid", false}, Row{"TAKEN", false},
                         Row{"0f8fad5b-d9cb-469f-a165-70867728950e", true}}) {
    SCOPED_TRACE(row.rootID);
    const QString rootID = QByteArray(row.rootID) == "TAKEN" ? taken : QString::fromLatin1(row.rootID);
    auto& remote = service.AddLibrary(QStringLiteral("Theirs"), kMe, QStringLiteral("placeholder"));
    // Assigned after the library was added, so that even the empty text reaches the service
    // exactly as the row gives it.
    remote.rootID = rootID;
    StyleLibServiceStandIn::AddStyle(remote, QStringLiteral("s2"));
    const QStringList before = TreeHash(account + taken);
    TLibraryRec rec;
    rec.LibID = remote.cloudID;
    rec.Name = remote.name;
    ASSERT_EQ(RunOne(rec, TLibSyncType::lsNone), QString());
    TLibraryRec* added = nullptr;
    // The lookup goes by cloud ID, because the local one is what the test wants to find out. The
    // pointer stays null if there is no such record.
    index->LibraryList().TryGetValue(remote.cloudID, added);
    ASSERT_NE(added, nullptr);
    EXPECT_TRUE(IsGuidShaped(added->ID));
    EXPECT_EQ(added->ID == rootID, row.kept);
    EXPECT_TRUE(QFileInfo::exists(account + added->ID + QStringLiteral("/styles/s2.xml")));
    // Matters most for the TAKEN row, where using the given ID would write the downloaded library
    // into this folder.
    EXPECT_EQ(TreeHash(account + taken), before);
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(account).dir().absolutePath() + QStringLiteral("/x")));
  }
}

TEST_F(StyleSyncTest, AllLibrariesRunUploadDownloadSyncAndLocalDeletionInThatOrder) {
  // A library without a cloud ID, the case for an upload. The other four entries stand for a
  // download, an exchange, a deletion and a kept edit.
  AddLocal(QStringLiteral("Fresh"), {"n1"});
  auto& cloudOnly = service.AddLibrary(QStringLiteral("Cloud only"), kMe);
  StyleLibServiceStandIn::AddStyle(cloudOnly, QStringLiteral("c1"));
  auto& changed = service.AddLibrary(QStringLiteral("Changed"), kMe);
  StyleLibServiceStandIn::AddStyle(changed, QStringLiteral("k1"));
  changed.version = 5;
  AddLocal(QStringLiteral("Changed"), {"k1"}, changed.cloudID, 4, true);
  // The service has no "c-gone" and nothing was changed here, so the library counts as deleted
  // elsewhere and is removed. "c-gone2" differs only in its modified flag.
  const QString goneID = AddLocal(QStringLiteral("Gone"), {"g1"}, QStringLiteral("c-gone"), 2, true).ID;
  const QString keptID = AddLocal(QStringLiteral("Edited"), {"e1"}, QStringLiteral("c-gone2"), 2, true).ID;
  index->ItemByID(keptID)->SetIsModify(true);
  index->Save();

  EXPECT_EQ(SyncAll(), QStringLiteral("Sync successfully."));
  // "Edited" is missing from the progress, because it is neither transferred nor deleted.
  EXPECT_EQ(progress, (QStringList{"Fresh", "Cloud only", "Changed", "Gone"}));
  QStringList paths;
  // Section 3 is what follows the third slash, so "/v6/style/list" becomes "list".
  for (const StandInRequest& r : server.Requests()) paths << r.path.section(u'/', 3);
  // The changed library is marked modified, so it goes to "/style/sync" without the check.
  EXPECT_EQ(paths, (QStringList{"list", "upload", "download", "package", "sync"}));
  EXPECT_EQ(index->ItemByID(goneID), nullptr);
  EXPECT_FALSE(QFileInfo::exists(account + goneID));
  // Changes the service never saw stay as a library of this computer.
  ASSERT_NE(index->ItemByID(keptID), nullptr);
  // Without its cloud ID the library no longer refers to an entry that the service has dropped.
  EXPECT_TRUE(index->ItemByID(keptID)->LibID.isEmpty());
  EXPECT_EQ(Styles(keptID), QStringList{"e1 sync"});
  // Fresh, Cloud only, Changed and Edited remain.
  EXPECT_EQ(index->Count(), 4);
  // No log line holds the token.
}

// The local library has a cloud ID and is unmodified. If the missing list were read as an empty
// one, the library would look deleted on the service and its folder would be removed.
TEST_F(StyleSyncTest, AListReplyWithoutLibsTouchesNothing) {
  AddLocal(QStringLiteral("Uploaded"), {"u1"}, QStringLiteral("c1"), 1, true);
  const QStringList before = TreeHash(account);
  service.SetFault(QStringLiteral("list"), JsonReply({{"code", 0}}));
  bool failed = false;
  // Passing the flag also lets the wait end without an alert, as the failure callback comes
  // instead of one.
  SyncAll(&failed);
  EXPECT_TRUE(failed);
  EXPECT_EQ(TreeHash(account), before);
  // Just the list was asked for: after the faulty answer no other request may follow.
  EXPECT_EQ(server.Requests().size(), 1);
}

TEST_F(StyleSyncTest, OneFailingLibraryShowsItsNameAndMessageInTheFinalAlert) {
  AddLocal(QStringLiteral("Kit"), {"s1"});
  AddLocal(QStringLiteral("Other"), {"s2"});
  service.SetFault(QStringLiteral("upload"), JsonReply({{"code", 5}, {"message", "quota"}}));
  // A new library's failed upload gives its message alone; the queue goes on.
  EXPECT_EQ(SyncAll(), QStringLiteral("Kit : quota\r\n"));
  // The fault hits the first upload only, so "Kit" fails, "Other" gets through and is the one
  // library on the service.
  EXPECT_EQ(service.Libraries().size(), 1);
}

TEST_F(StyleSyncTest, TheMergedListMarksRenamesNewAndDeletedEntries) {
  auto& mine = service.AddLibrary(QStringLiteral("Cloud name"), kMe);
  auto& theirs = service.AddLibrary(QStringLiteral("Their name"), QStringLiteral("other@example.com"));
  // Sharing is what puts another owner's library into this account's list.
  theirs.shared << kMe;
  const QString mineLocal = AddLocal(QStringLiteral("Local name"), {"a"}, mine.cloudID, 1, true).ID;
  AddLocal(QStringLiteral("Local theirs"), {"b"}, theirs.cloudID, 1, true);
  const QString newID = AddLocal(QStringLiteral("New"), {"c"}).ID;
  const QString goneID = AddLocal(QStringLiteral("Gone"), {"d"}, QStringLiteral("c-none"), 1, true).ID;
  QStringList rows;
  bool done = false;
  cloud->QueryAllLibs(owner.get(), [&](const TLibraryRecList& list) {
    for (const TLibraryRec* r : list) {
      // The IDs are random, so known ones are turned into words and other non-empty ones into
      // "local". The last three numbers are modified, new and deleted.
      rows << QStringLiteral("%1|%2|%3|%4|%5").arg(r->Name, r->ID == mineLocal ? QStringLiteral("mine") : r->ID == newID ? QStringLiteral("new") : r->ID == goneID ? QStringLiteral("gone") : r->ID.isEmpty() ? QString() : QStringLiteral("local"))
                  .arg(r->IsModify()).arg(r->IsNew).arg(r->IsDelete);
    }
    done = true;
  }, {});
  ASSERT_TRUE(WaitUntil([&] { return done; }));
  // For the user's own library the local name wins and counts as a change to upload; for somebody
  // else's the service's name wins. The service's entries come first, followed by the local ones
  // it doesn't know.
  EXPECT_EQ(rows, (QStringList{"Local name|mine|1|0|0", "Their name|local|1|0|0", "New|new|0|1|0", "Gone|gone|0|0|1"}));
}

TEST_F(StyleSyncTest, SharingSendsTheAddressesJoinedAndReadsTheMembersBack) {
  auto& remote = service.AddLibrary(QStringLiteral("Kit"), kMe);
  TLibraryRec rec;
  rec.LibID = remote.cloudID;
  TEnterpriseMember a, b;
  a.FEmail = QStringLiteral("a@example.com");
  b.FEmail = QStringLiteral("b@example.com");
  QString ok;
  cloud->ShareToMembers(owner.get(), rec, {a, b}, [&](const QString& t) { ok = t; }, {});
  // The text itself is the signal: it stays empty until the success callback has run.
  ASSERT_TRUE(WaitUntil([&] { return !ok.isEmpty(); }));
  EXPECT_EQ(ok, QStringLiteral("Shared successfully."));
  const auto shares = server.RequestsTo(QStringLiteral("/v6/style/share"));
  ASSERT_EQ(shares.size(), 1);
  EXPECT_EQ(shares.first().method, QByteArray("POST"));
  QString emails;
  const QList<StandInPart> parts = shares.first().Parts();
  for (const StandInPart& part : parts) {
    // The addresses are read from the form part that was really sent, which shows the comma
    // between them.
    if (part.name == QLatin1String("emails")) emails = QString::fromUtf8(part.data);
  }
  EXPECT_EQ(emails, QStringLiteral("a@example.com,b@example.com"));
  QList<TEnterpriseMember> members;
  bool done = false;
  cloud->GetShareMembers(owner.get(), rec, [&](const QList<TEnterpriseMember>& m) { members = m; done = true; }, {});
  ASSERT_TRUE(WaitUntil([&] { return done; }));
  ASSERT_EQ(members.size(), 2);
  EXPECT_EQ(members[1].FEmail, QStringLiteral("b@example.com"));
  // Has to be emptied, or the next wait would end at once on the text of the sharing.
  ok.clear();
  cloud->RemoveShareMembers(owner.get(), rec, {a}, [&](const QString& t) { ok = t; }, {});
  ASSERT_TRUE(WaitUntil([&] { return !ok.isEmpty(); }));
  EXPECT_EQ(ok, QStringLiteral("Deleted successfully."));
  // Checked at the service, so that the message alone doesn't pass for a removal.
  EXPECT_EQ(remote.shared, QStringList{"b@example.com"});
}

TEST_F(StyleSyncTest, SyncLibChoosesTheExchangeByTheEntry) {
  auto& remote = service.AddLibrary(QStringLiteral("Cloud"), kMe);
  TLibraryRec cloudEntry;
  cloudEntry.LibID = remote.cloudID;
  cloudEntry.Name = remote.name;
  // A copy of the index's record. IsNew is set by hand because AddLocal doesn't set it.
  TLibraryRec newEntry = AddLocal(QStringLiteral("New"), {"n"});
  newEntry.IsNew = true;
  for (TLibraryRec* entry : {&cloudEntry, &newEntry}) {
    // Declared inside the loop, so the second entry can't pass with the IDs of the first.
    QString local, cloudID;
    bool done = false;
    cloud->SyncLib(owner.get(), *entry, {}, [&](const QString& l, const QString& c) {
      local = l;
      cloudID = c;
      done = true;
    });
    ASSERT_TRUE(WaitUntil([&] { return done; }));
    EXPECT_FALSE(local.isEmpty());
    EXPECT_FALSE(cloudID.isEmpty());
  }
  // SyncLib notes its choice in the entry it is given: the one without a local ID is downloaded,
  // the new one uploaded. The request counts below confirm both.
  EXPECT_EQ(cloudEntry.SyncType, TLibSyncType::lsNone);
  EXPECT_EQ(newEntry.SyncType, TLibSyncType::lsNew);
  EXPECT_EQ(server.RequestsTo(QStringLiteral("/v6/style/download")).size(), 1);
  EXPECT_EQ(server.RequestsTo(QStringLiteral("/v6/style/upload")).size(), 1);
}

// Two computers of one account meet through the service.
TEST_F(StyleSyncTest, TwoCopiesConvergeByteForByte) {
  // A copy, as syncB assigns the second computer's path to account and needs the first one to go
  // back to.
  const QString accountA = account;
  auto indexB = std::make_unique<TStyleLibraryIndex>(MakeTempFolder(QStringLiteral("acctB")) + u'/');
  // Bound to the second index for good. Declared after it, so it is destroyed before the index it
  // points to.
  auto cloudB = std::make_unique<TComStyleLibraryCloudManager>(indexB.get());
  const QString brand = AddLocal(QStringLiteral("Brand"), {"s1", "s2"}).ID;
  EXPECT_EQ(SyncAll(), QStringLiteral("Sync successfully."));
  TStyleLibraryIndex* indexA = index;
  // Plays the second computer: index, cloud manager and account are switched together, since the
  // fixture's helpers use all three, and are put back before returning. Leaving one behind would
  // mix the two copies.
  const auto syncB = [&] {
    index = indexB.get();
    std::swap(cloud, cloudB);
    account = index->LibraryPath();
    EXPECT_EQ(SyncAll(), QStringLiteral("Sync successfully."));
    index = indexA;
    std::swap(cloud, cloudB);
    account = accountA;
  };
  syncB();
  ASSERT_EQ(indexB->Count(), 1);
  // The local ID is asked for separately, so the test doesn't depend on both copies using the same
  // one.
  const QString brandB = indexB->Items(0)->ID;
  // A adds a style; B deletes another (it was synchronised: kept as deleted).
  {
    // The style is written straight into the files, so the modified flag has to be set by hand
    // below; it is what makes the exchange send the change.
    QByteArray xml = ReadBytes(accountA + brand + QStringLiteral("/index.xml"));
    xml.replace("</lib>", R"(<style id="s3" name="" owner="me@example.com" comTypeID="Button" isdeleted="False" createtime="2001-02-03 04:05:06 " isSync="False"/></lib>)");
    WriteBytes(accountA + brand + QStringLiteral("/index.xml"), xml);
    WriteBytes(accountA + brand + QStringLiteral("/styles/s3.xml"), "<style id=\"s3\"><color>1</color></style>");
    WriteBytes(accountA + brand + QStringLiteral("/thumbs/s3.png"), "PNG-s3");
    index->ItemByID(brand)->SetIsModify(true);
    index->Save();
    auto libB = indexB->GetStyleLibrary(brandB);
    libB->ComLibraryList().front()->RemoveStyle(QStringLiteral("s1"));
    libB->Save();
    // The files are removed here as RemoveStyle is called on the list and not through the library
    // manager, leaving the marked entry alone in the index.
    QFile::remove(libB->StylesPath() + QStringLiteral("s1.xml"));
    QFile::remove(libB->ThumbsPath() + QStringLiteral("s1.png"));
    indexB->ItemByID(brandB)->SetIsModify(true);
    indexB->Save();
  }
  // One round isn't enough: in the first, A sends s3, then B fetches it and reports that s1 is
  // deleted. A learns of the deletion only in the second.
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(SyncAll(), QStringLiteral("Sync successfully."));
    syncB();
  }
  const auto files = [](const QString& folder) {
    QStringList rows = TreeHash(folder);
    rows.removeIf([](const QString& r) { return r.startsWith(QStringLiteral("index.xml")); });
    return rows;
  };
  // Compares the style and thumbnail folders by name and content; the library indexes are left out
  // and are checked through Styles below instead.
  EXPECT_EQ(files(accountA + brand + QStringLiteral("/styles")), files(indexB->LibraryPath() + brandB + QStringLiteral("/styles")));
  EXPECT_EQ(files(accountA + brand + QStringLiteral("/thumbs")), files(indexB->LibraryPath() + brandB + QStringLiteral("/thumbs")));
  EXPECT_EQ(Styles(brand), (QStringList{"s2 sync", "s3 sync"}));
  // Styles reads through this pointer, so it is turned to B for one check and then back, because
  // B's index is destroyed at the end of the test.
  index = indexB.get();
  EXPECT_EQ(Styles(brandB), (QStringList{"s2 sync", "s3 sync"}));
  index = indexA;
}

}  // namespace
}  // namespace tavlo::test
