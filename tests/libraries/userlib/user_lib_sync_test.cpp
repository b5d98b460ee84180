// The library service client against the stand-in over 127.0.0.1: two copies
// of one account meet, conflicts settle, faults leave nothing half done.
#include <QCoreApplication>
#include <QFile>

#include "foundation/service_reply.h"
#include "libraries/userlib/user_lib_com_asset.h"
#include "libraries/python_zip.h"
#include "support/log_lines.h"
#include "user_lib_sync_fixture.h"

namespace tavlo::test {
namespace {

// Entry names of ZIP bytes as Python's zipfile reads them, sorted.
QStringList PythonZipNames(const QByteArray& AZip) {
  const QString path = MakeTempFolder(QStringLiteral("body")) + QStringLiteral("/body.zip");
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(AZip);
  // Closed before Python starts, so the buffered bytes are in the file by then.
  file.close();
  QStringList names = RunPython(QStringLiteral("import sys, zipfile\n"
                                               "for n in zipfile.ZipFile(sys.argv[1]).namelist(): print(n)"),
                                {path})
                          .split(u'\n', Qt::SkipEmptyParts);
  names.sort();
  return names;
}

// Every name is "index.xml", "thumb.png", "thumbs/<one name>", "images/<one name>" or a source at the root.
void ExpectPackageNames(const QStringList& ANames) {
  EXPECT_TRUE(ANames.contains(QStringLiteral("index.xml")));
  for (const QString& name : ANames) {
    SCOPED_TRACE(name.toStdString());
    // A package inside a package, such as a leftover "templib.zip", would be caught here.
    EXPECT_FALSE(name.endsWith(QLatin1String(".zip")));
    const QStringList parts = name.split(u'/');
    // "thumbs/a.png" has two parts and passes; "images/sub/a.png" has three and fails, as does any
    // other folder name.
    EXPECT_TRUE(parts.size() == 1 || (parts.size() == 2 && (parts[0] == QLatin1String("thumbs") ||
                                                             parts[0] == QLatin1String("images"))));
  }
}

// Leaves out the library's own index and thumbnail, so that two copies are compared by their
// component files. The space in each prefix marks the end of the path in a TreeHash row, so files
// below "thumbs/" stay in.
QStringList ComponentFiles(const QString& AFolder) {
  QStringList rows = TreeHash(AFolder);
  rows.removeIf([](const QString& row) {
    return row.startsWith(QLatin1String("index.xml ")) || row.startsWith(QLatin1String("thumb.png "));
  });
  return rows;
}

// Walks the whole cycle: A publishes, B downloads, both edit, and three syncs bring them together.
// The result is checked in memory, on disk, in the index flags and in the packages that went over
// the wire.
TEST_F(UserLibSyncTest, TwoCopiesMeetAndAConflictSettlesOnBoth) {
  const QString kitA = PublishKit();
  EXPECT_EQ(IndexAttr(a, kitA, "share"), QStringLiteral("True"));
  EXPECT_EQ(IndexAttr(a, kitA, "ismotified"), QStringLiteral("False"));
  // The package is a temporary file and must be gone once the upload is done.
  EXPECT_FALSE(QFileInfo::exists(a.group->FindLib(kitA)->GetPath() + QStringLiteral("/templib.zip")));

  const QString kitB = DownloadInto(b);
  TFeskUserLibAsset* libB = b.group->FindLib(kitB);
  ASSERT_NE(libB, nullptr);
  EXPECT_EQ(libB->Name(), QStringLiteral("Kit"));
  EXPECT_EQ(LiveNames(libB), (QStringList{"One", "Three", "Two"}));
  // Names and digests are compared, so the download has to reproduce the component files byte for
  // byte.
  EXPECT_EQ(ComponentFiles(libB->GetPath()), ComponentFiles(a.group->FindLib(kitA)->GetPath()));
  EXPECT_EQ(IndexAttr(b, kitB, "isneeddownload"), QStringLiteral("False"));
  // From outside: the published package and the package B downloaded.
  const auto published = server.RequestsTo(QStringLiteral("/v6/lib/upload"));
  ASSERT_EQ(published.size(), 1);
  const QStringList publishedNames = PythonZipNames(UserLibServiceStandIn::FilePart(published[0]));
  ExpectPackageNames(publishedNames);
  // Three components with one picture each give three thumbnails and three pictures.
  EXPECT_EQ(publishedNames.filter(QStringLiteral("thumbs/")).size(), 3);
  EXPECT_EQ(publishedNames.filter(QStringLiteral("images/")).size(), 3);
  ASSERT_FALSE(libs.Served().isEmpty());
  ExpectPackageNames(PythonZipNames(libs.Served().last()));

  // A adds X; B renames Two to Two' and adds Z.
  TFeskUserLibAsset* libA = a.group->FindLib(kitA);
  ASSERT_NE(libA->Add(Entry(QStringLiteral("X"))), nullptr);
  TFeskUserLibComAsset* two = nullptr;
  for (TFeskUserLibComAsset* com : libB->AssetList())
    if (com->Name() == QLatin1String("Two")) two = com;
  ASSERT_NE(two, nullptr);
  ASSERT_TRUE(libB->Rename(two, QStringLiteral("Two'")));
  ASSERT_NE(libB->Add(Entry(QStringLiteral("Z"))), nullptr);

  // The order matters. A's sync sends X; B's sync fetches X and sends the rename and Z; A needs a
  // second sync to fetch those. With two syncs, A would still be without Z.
  EXPECT_EQ(SyncOne(a, kitA).Code, 0);
  EXPECT_EQ(SyncOne(b, kitB).Code, 0);
  EXPECT_EQ(SyncOne(a, kitA).Code, 0);
  // Looked up again by identifier instead of relying on pointers from before the syncs.
  libA = a.group->FindLib(kitA);
  libB = b.group->FindLib(kitB);
  // LiveNames sorts, so the expected list is in sorted order as well.
  const QStringList expected{"One", "Three", "Two'", "X", "Z"};
  EXPECT_EQ(LiveNames(libA), expected);
  EXPECT_EQ(LiveNames(libB), expected);
  EXPECT_EQ(ComponentFiles(libA->GetPath()), ComponentFiles(libB->GetPath()));
  EXPECT_EQ(IndexAttr(a, kitA, "ismotified"), QStringLiteral("False"));
  EXPECT_EQ(IndexAttr(b, kitB, "ismotified"), QStringLiteral("False"));
  // The local version must equal the one the service holds, since the next check or sync sends it
  // as its starting point.
  EXPECT_EQ(IndexAttr(a, kitA, "version"), QString::number(libs.Find(libA->UserLibInfo().FLibID)->version));
  EXPECT_FALSE(QFileInfo::exists(libA->GetUploadPatchPath()));
  EXPECT_FALSE(QFileInfo::exists(libB->GetUploadPatchPath()));
  for (const StandInRequest& patch : server.RequestsTo(QStringLiteral("/v6/lib/patch")))
    ExpectPackageNames(PythonZipNames(UserLibServiceStandIn::FilePart(patch)));
}

// Checks the four requests as the server received them: upload, check, sync and patch. The upload
// carries the token in its address, which is why the log is examined too.
TEST_F(UserLibSyncTest, RequestsCarryThePartsFieldsAndNoLogLineHoldsTheToken) {
  // Opened before the first request, so the publish is covered by the log check at the end.
  ScopedLogLines log(QStringLiteral("userlib-sync"));
  const QString kit = PublishKit();
  const QString cloud = a.group->FindLib(kit)->UserLibInfo().FLibID;
  EXPECT_EQ(SyncOne(a, kit).Code, 0);  // a check
  const auto upload = server.RequestsTo(QStringLiteral("/v6/lib/upload"));
  ASSERT_EQ(upload.size(), 1);
  EXPECT_EQ(upload[0].method, "POST");
  EXPECT_EQ(upload[0].QueryValue(QStringLiteral("Token")), QStringLiteral("tok-a"));
  ASSERT_FALSE(upload[0].Parts().isEmpty());
  EXPECT_EQ(upload[0].Parts().first().name, QStringLiteral("file"));
  const auto check = server.RequestsTo(QStringLiteral("/v6/lib/check"));
  ASSERT_EQ(check.size(), 1);
  EXPECT_EQ(check[0].method, "GET");
  EXPECT_EQ(check[0].QueryValue(QStringLiteral("id")), cloud);
  // The first publish leaves the library at version 1, and the check sends that number.
  EXPECT_EQ(check[0].QueryValue(QStringLiteral("version")), QStringLiteral("1"));

  TFeskUserLibAsset* lib = a.group->FindLib(kit);
  ASSERT_NE(lib->Add(Entry(QStringLiteral("New"))), nullptr);
  // Adding a component has marked the library as modified, so the same call now runs a sync and a
  // patch upload instead of a check.
  EXPECT_EQ(SyncOne(a, kit).Code, 0);
  const auto sync = server.RequestsTo(QStringLiteral("/v6/lib/sync"));
  ASSERT_EQ(sync.size(), 1);
  EXPECT_EQ(sync[0].method, "POST");
  EXPECT_EQ(UserLibServiceStandIn::Field(sync[0], "id"), cloud);
  // Still 1: the client sends the version its copy is based on, not the one that results from the
  // sync.
  EXPECT_EQ(UserLibServiceStandIn::Field(sync[0], "version"), QStringLiteral("1"));
  EXPECT_FALSE(UserLibServiceStandIn::FilePart(sync[0]).isEmpty());
  const auto patch = server.RequestsTo(QStringLiteral("/v6/lib/patch"));
  ASSERT_EQ(patch.size(), 1);
  EXPECT_EQ(UserLibServiceStandIn::Field(patch[0], "id"), cloud);
  // The patch holds the index of the new component only, with its files.
  const ZipEntries entries = ReadZipBytes(UserLibServiceStandIn::FilePart(patch[0]));
  QStringList names;
  for (const auto& entry : entries) names << entry.first;
  EXPECT_EQ(names.first(), QStringLiteral("index.xml"));
  // Index, thumbnail and source make three entries. The component was added without a picture, so
  // there is no fourth.
  EXPECT_EQ(names.size(), 3) << names.join(u',').toStdString();
  EXPECT_FALSE(log.Lines().join(u'\n').contains(QLatin1String("tok-a")));
}

// Covers eight operations with an identifier that the group does not know. They return without a
// report, so a caller that waits for the callback would wait in vain.
TEST_F(UserLibSyncTest, AnUnknownLibraryIdentifierSendsNothingAndNeverCallsBack) {
  int calls = 0;
  const auto count = [&calls](const TUserLibSyncCallBackInfo&) { ++calls; };
  a.sync->CheckSyncInfo(QStringLiteral("nope"), count);
  a.sync->SyncUserLib(QStringLiteral("nope"), count);
  a.sync->PublishUserLib(QStringLiteral("nope"), count);
  a.sync->DownloadUserLib(QStringLiteral("nope"), QStringLiteral("lib1"), count);
  a.sync->DownloadPublicLib(QStringLiteral("nope"), QStringLiteral("lib1"), count);
  a.sync->RemovePublicLib(QStringLiteral("nope"), QStringLiteral("lib1"), count);
  a.sync->RemoveUserLib(QStringLiteral("nope"), QStringLiteral("lib1"), count);
  a.sync->RemovePublishUserLib(QStringLiteral("nope"), QStringLiteral("lib1"), count);
  // Gives a queued callback or request the chance to show itself before the counts are read.
  QCoreApplication::processEvents();
  EXPECT_EQ(GetNetworkServiceGroup().Count(), 0);
  EXPECT_TRUE(server.Requests().isEmpty());
  EXPECT_EQ(calls, 0);
}

// An unmodified library is synced by a check. The two answers tested are nothing to do, which must
// not touch a byte, and 404, which changes the flags but not the files.
TEST_F(UserLibSyncTest, CheckAnswers) {
  const QString kit = PublishKit();
  // Nothing to do: code 0 with the service's message, nothing changed.
  const QStringList before = TreeHash(a.root);
  TUserLibSyncCallBackInfo info = SyncOne(a, kit);
  EXPECT_EQ(info.Code, 0);
  EXPECT_EQ(info.ServerMessage, QStringLiteral("checked"));
  EXPECT_EQ(info.LibGuid, kit);
  EXPECT_EQ(TreeHash(a.root), before);
  // Gone from the cloud: files stay, the library is hidden and marked.
  libs.SetFault(QStringLiteral("/v6/lib/check"), StandInReply::Json(404, QStringLiteral("gone")));
  const QStringList files = TreeHash(a.group->FindLib(kit)->GetPath());
  info = SyncOne(a, kit);
  EXPECT_EQ(info.Code, 404);
  EXPECT_EQ(info.ServerMessage, QStringLiteral("gone"));
  // The files remain the user's even though the cloud copy is gone; only the account index records
  // the loss.
  EXPECT_EQ(TreeHash(a.group->FindLib(kit)->GetPath()), files);
  EXPECT_EQ(IndexAttr(a, kit, "isclouddeleted"), QStringLiteral("True"));
  EXPECT_EQ(IndexAttr(a, kit, "share"), QStringLiteral("False"));
  EXPECT_EQ(IndexAttr(a, kit, "sharecount"), QStringLiteral("0"));
  EXPECT_EQ(IndexAttr(a, kit, "show"), QStringLiteral("False"));
  EXPECT_FALSE(a.group->ShowUserLibList().contains(a.group->FindLib(kit)));
}

// Replies a hostile service may send to the check: nested past the bound, a
// code outside an int, a message longer than an alert shows.
TEST_F(UserLibSyncTest, HostileCheckRepliesFailOrAreShortened) {
  const QString kit = PublishKit();
  // 300 arrays inside each other: valid JSON, so a failure here comes from the depth and not from
  // the syntax.
  const QByteArray deep = QByteArray(300, '[') + QByteArray(300, ']');
  const QString failed = QStringLiteral("Failed to sync.");
  const QString longMessage(5000, u'm');
  // The second code is 1000 * 4294967296 + 7. Cut down to 32 bits it would read as 7, a believable
  // service code, so the reply has to fail as a whole. The long message keeps its code 7 and is
  // cut to kMaxShownPeerText characters plus an ellipsis.
  const QList<QPair<QByteArray, QPair<int, QString>>> rows{
      {R"({"code":0,"message":"deep","needSync":)" + deep + "}", {1, failed}},
      {R"({"code":4294967296007,"message":"wide"})", {1, failed}},
      {R"({"code":7,"message":")" + longMessage.toUtf8() + R"("})",
       {7, longMessage.left(kMaxShownPeerText) + QChar(0x2026)}},
  };
  for (const auto& [body, expected] : rows) {
    SCOPED_TRACE(body.left(60).toStdString());
    libs.SetFault(QStringLiteral("/v6/lib/check"), StandInReply::Text(body, "application/json"));
    const TUserLibSyncCallBackInfo info = SyncOne(a, kit);
    EXPECT_EQ(info.Code, expected.first);
    EXPECT_EQ(info.ServerMessage, expected.second);
  }
}

// Packing comes before the request. When it fails, the caller still gets one report, with the
// client's own code 1 and text, and the server sees no upload.
TEST_F(UserLibSyncTest, APublishThatCannotBePackedSendsNothing) {
  TFeskUserLibAsset* kit = a.group->CreateLib(QStringLiteral("Kit"), QString());
  ASSERT_NE(kit, nullptr);
  // "templib.zip" is a folder that cannot be replaced.
  ASSERT_TRUE(QDir().mkpath(kit->GetPath() + QStringLiteral("/templib.zip/x")));
  const TUserLibSyncCallBackInfo info = Run([&](TUserLibSyncCallBack p) { a.sync->PublishUserLib(kit->ID(), p); });
  EXPECT_EQ(info.Code, 1);
  EXPECT_EQ(info.ServerMessage, QStringLiteral("Failed to upload."));
  EXPECT_TRUE(server.RequestsTo(QStringLiteral("/v6/lib/upload")).isEmpty());
}

// A failed upload reports the service's own code and message when its error
// reply brings them, else the client's own text.
TEST_F(UserLibSyncTest, AFailedPublishReportsTheFailureTextAndKeepsNoPackage) {
  TFeskUserLibAsset* kit = a.group->CreateLib(QStringLiteral("Kit"), QString());
  ASSERT_NE(kit, nullptr);
  const QString guid = kit->ID();
  // Both replies have HTTP status 500. The JSON body supplies code 5 and "quota"; the HTML body
  // has neither, so the report falls back to code 1 and the client's text.
  const QList<QPair<StandInReply, QPair<int, QString>>> rows{
      {StandInReply::Text(R"({"code":5,"message":"quota"})", "application/json", 500), {5, QStringLiteral("quota")}},
      {StandInReply::Text("<html>oops</html>", "text/html", 500), {1, QStringLiteral("Failed to upload.")}},
  };
  for (const auto& [reply, expected] : rows) {
    SCOPED_TRACE(expected.second.toStdString());
    libs.SetFault(QStringLiteral("/v6/lib/upload"), reply);
    const TUserLibSyncCallBackInfo info = Run([&](TUserLibSyncCallBack p) { a.sync->PublishUserLib(guid, p); });
    EXPECT_EQ(info.Code, expected.first);
    EXPECT_EQ(info.ServerMessage, expected.second);
    // The package must go after a failure too, and the library must not count as shared.
    EXPECT_FALSE(QFileInfo::exists(kit->GetPath() + QStringLiteral("/templib.zip")));
    EXPECT_EQ(IndexAttr(a, guid, "share"), QStringLiteral("False"));
  }
}

// Tells an absent list from an empty one. Taking the first for the second would mark the user's
// shared libraries as deleted because of one malformed answer.
TEST_F(UserLibSyncTest, AListWithoutLibsMarksNothingAndAnEmptyListMarksSharedLibrariesDeleted) {
  const QString kit = PublishKit();
  // Success code, but no "libs" in the body: this has to be reported as a failure although the
  // service said 0.
  libs.SetFault(QStringLiteral("/v6/lib/list"), StandInReply::Json(0, QStringLiteral("odd")));
  TUserLibSyncCallBackInfo info = Run([&](TUserLibSyncCallBack p) { a.sync->GetAllCloudUserLibInfo(nullptr, p); });
  EXPECT_EQ(info.Code, 1);
  EXPECT_EQ(info.ServerMessage, QStringLiteral("Failed to get cloud libraries."));
  EXPECT_EQ(IndexAttr(a, kit, "isclouddeleted"), QStringLiteral("False"));
  // Here the list is present and empty, which is a valid statement that the account has no cloud
  // libraries.
  libs.SetFault(QStringLiteral("/v6/lib/list"),
                StandInReply::Text(R"({"code":0,"message":"none","libs":[]})", "application/json"));
  info = Run([&](TUserLibSyncCallBack p) { a.sync->GetAllCloudUserLibInfo(nullptr, p); });
  EXPECT_EQ(info.Code, 0);
  EXPECT_EQ(IndexAttr(a, kit, "isclouddeleted"), QStringLiteral("True"));
  EXPECT_EQ(IndexAttr(a, kit, "share"), QStringLiteral("False"));
}

// One row per fault and stage: the report, the folder and the flags as before;
// then a healthy run completes and both copies agree.
TEST_F(UserLibSyncTest, NothingIsLostWhenAStageFails) {
  const QString kitA = PublishKit();
  const QString kitB = DownloadInto(b);
  ASSERT_FALSE(kitB.isEmpty());
  // A harmless index followed by an entry that climbs out of the library folder; the patch has to
  // be refused as a whole.
  QByteArray evilPatch = MakeZipBytes({{QStringLiteral("index.xml"), "<lib/>"}, {QStringLiteral("../x"), "x"}});
  struct Row {
    const char* stage;  // "patch" fetch or "/v6/lib/patch" upload
    StandInReply reply;
    QString message;
  };
  StandInReply dropped;
  dropped.drop = true;
  // The body announces a ZIP of 4000 bytes and the reply is cut after 100, so the client is left
  // with a partial download.
  StandInReply cut = StandInReply::Text(QByteArray(4000, 'z'), "application/zip");
  cut.cutAfter = 100;
  const QString failed = QStringLiteral("Failed to sync.");
  // Rows for "/files/patch" break the fetch, rows for "/v6/lib/patch" the upload, and one row the
  // sync request. Note the upload row with code 0 under HTTP status 500: the status wins, and the
  // report is a failure.
  const QList<Row> rows{
      {"/files/patch", StandInReply::Text("<html>oops</html>", "text/html", 500), failed},
      {"/files/patch", dropped, failed},
      {"/files/patch", cut, failed},
      {"/files/patch", StandInReply::Text(evilPatch, "application/zip"), failed},
      {"/v6/lib/patch", StandInReply::Json(5, QStringLiteral("quota")), QStringLiteral("quota")},
      {"/v6/lib/patch", StandInReply::Text(R"({"code":5,"message":"quota"})", "application/json", 500),
       QStringLiteral("quota")},
      {"/v6/lib/patch", StandInReply::Text(R"({"code":0,"message":"ok"})", "application/json", 500), failed},
      {"/v6/lib/sync", StandInReply::Text(R"({"code":5,"message":"quota"})", "application/json", 500),
       QStringLiteral("quota")},
      {"/v6/lib/patch", StandInReply::Text("<html>oops</html>", "text/html", 500), failed},
      {"/v6/lib/patch", dropped, failed},
  };
  int added = 0;
  // The rows share both copies and build on each other, so the healthy run at the end of one row
  // is the precondition of the next. The counter keeps the component names distinct.
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.stage) + " " + row.message.toStdString());
    // A adds a component and syncs, so B's next sync fetches a patch and uploads its own.
    ASSERT_NE(a.group->FindLib(kitA)->Add(Entry(QStringLiteral("A%1").arg(added))), nullptr);
    ASSERT_EQ(SyncOne(a, kitA).Code, 0);
    ASSERT_NE(b.group->FindLib(kitB)->Add(Entry(QStringLiteral("B%1").arg(added))), nullptr);
    ++added;
    // Version and tree are taken after B's own addition, so that unsent component is part of what
    // must survive.
    const QString version = IndexAttr(b, kitB, "version");
    const QStringList before = TreeHash(b.group->FindLib(kitB)->GetPath());
    libs.SetFault(QString::fromLatin1(row.stage), row.reply);
    const TUserLibSyncCallBackInfo info = SyncOne(b, kitB);
    // Cleared at once, so the healthy run further down reaches the normal answers.
    libs.ClearFaults();
    // The client's own failure text goes with code 1, the service's "quota" with its code 5.
    EXPECT_EQ(info.Code, row.message == failed ? 1 : 5);
    EXPECT_EQ(info.ServerMessage, row.message);
    // The old version and the modified flag belong together: they make the next sync start from
    // the same base and send B's changes again.
    EXPECT_EQ(IndexAttr(b, kitB, "version"), version);
    EXPECT_EQ(IndexAttr(b, kitB, "ismotified"), QStringLiteral("True"));
    const QStringList after = TreeHash(b.group->FindLib(kitB)->GetPath());
    // Files are compared for fetch faults only. When the upload fails, the fetched patch may
    // already be merged, so the folder may rightly differ.
    if (QString::fromLatin1(row.stage) == QLatin1String("/files/patch")) {
      // Takes the old rows out of the new ones; what remains are files that were added or changed.
      QStringList changed = after;
      for (const QString& line : before) changed.removeOne(line);
      // Only the library index may differ (it was never replaced).
      EXPECT_TRUE(changed.isEmpty() || (changed.size() == 1 && changed[0].startsWith(QLatin1String("index.xml"))))
          << changed.join(u',').toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(b.root).path() + QStringLiteral("/x")));
    EXPECT_FALSE(QFileInfo::exists(b.group->FindLib(kitB)->GetUploadPatchPath()));
    // A healthy run completes and both copies agree.
    EXPECT_EQ(SyncOne(b, kitB).Code, 0);
    EXPECT_EQ(SyncOne(a, kitA).Code, 0);
    EXPECT_EQ(LiveNames(a.group->FindLib(kitA)), LiveNames(b.group->FindLib(kitB)));
    EXPECT_EQ(IndexAttr(b, kitB, "ismotified"), QStringLiteral("False"));
  }
}

// Copy B has listed the library but not yet downloaded it. Five faults hit the two steps of the
// download, the request for it and the package itself, and none may leave a trace in the folder.
TEST_F(UserLibSyncTest, AFailedDownloadLeavesTheLibraryFolderAsItWas) {
  PublishKit();
  const TUserLibSyncCallBackInfo list = Run([&](TUserLibSyncCallBack p) { b.sync->GetAllCloudUserLibInfo(nullptr, p); });
  ASSERT_EQ(list.Code, 0);
  ASSERT_EQ(b.group->UserLibList().size(), 1);
  const QString kit = b.group->UserLibList().first()->ID();
  const QString folder = b.group->FindLib(kit)->GetPath();
  StandInReply dropped;
  dropped.drop = true;
  StandInReply cut = StandInReply::Text(QByteArray(4000, 'z'), "application/zip");
  cut.cutAfter = 100;
  // The last package starts with a valid entry, so unpacking it before all names are checked would
  // leave "a.xml" behind.
  const QList<QPair<QString, StandInReply>> rows{
      {QStringLiteral("/v6/lib/download"), StandInReply::Json(5, QStringLiteral("quota"))},
      {QStringLiteral("/files/package"), StandInReply::Text("<html/>", "text/html", 500)},
      {QStringLiteral("/files/package"), dropped},
      {QStringLiteral("/files/package"), cut},
      {QStringLiteral("/files/package"),
       StandInReply::Text(MakeZipBytes({{QStringLiteral("a.xml"), "<a/>"}, {QStringLiteral("../x"), "x"}}),
                          "application/zip")},
  };
  const QStringList before = TreeHash(folder);
  for (const auto& [path, reply] : rows) {
    SCOPED_TRACE(path.toStdString());
    libs.SetFault(path, reply);
    const TUserLibSyncCallBackInfo info = SyncOne(b, kit);
    libs.ClearFaults();
    // Faults of the service call carry its own code and text; faults of the package transfer get
    // the client's.
    if (path.startsWith(QLatin1String("/v6"))) {
      EXPECT_EQ(info.Code, 5);
      EXPECT_EQ(info.ServerMessage, QStringLiteral("quota"));
    } else {
      EXPECT_EQ(info.Code, 1);
      EXPECT_EQ(info.ServerMessage, QStringLiteral("Failed to download."));
    }
    EXPECT_EQ(TreeHash(folder), before);
    // The mark has to stay, because it makes the next SyncOne try the download again; the healthy
    // call after the loop depends on it.
    EXPECT_EQ(IndexAttr(b, kit, "isneeddownload"), QStringLiteral("True"));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(folder).path() + QStringLiteral("/x")));
  }
  EXPECT_EQ(SyncOne(b, kit).Code, 0);
  EXPECT_EQ(LiveNames(b.group->FindLib(kit)), (QStringList{"One", "Three", "Two"}));
}

// The check of "Kit" held, the sync of "Box" started, then the check released:
// each reply acts on its own library and each callback is called once.
TEST_F(UserLibSyncTest, OverlappingOperationsKeepTheirOwnLibraries) {
  const QString kit = PublishKit();
  TFeskUserLibAsset* box = a.group->CreateLib(QStringLiteral("Box"), QString());
  ASSERT_NE(box, nullptr);
  const QString boxID = box->ID();
  // Box is published without components, then gets one, so that its sync has something to send.
  ASSERT_EQ(Run([&](TUserLibSyncCallBack p) { a.sync->PublishUserLib(boxID, p); }).Code, 0);
  ASSERT_NE(a.group->FindLib(boxID)->Add(Entry(QStringLiteral("Lid"))), nullptr);
  // Kit's check answers 404 (held); Box's sync runs meanwhile.
  StandInReply gone = StandInReply::Json(404, QStringLiteral("gone"));
  gone.held = true;
  libs.SetFault(QStringLiteral("/v6/lib/check"), gone);
  // Two separate receivers, so a report delivered to the wrong callback can be seen.
  SyncOutcomes kitOut, boxOut;
  a.sync->CheckSyncInfo(kit, kitOut.Proc());
  // Waits until the check has reached the server and its reply is held back. Without this, the
  // sync of Box could run before the check and nothing would overlap.
  ASSERT_TRUE(WaitUntil([&] { return server.PendingReplies() == 1; }));
  a.sync->SyncUserLib(boxID, boxOut.Proc());
  ASSERT_TRUE(boxOut.Wait());
  server.ReleaseHeldReplies();
  ASSERT_TRUE(kitOut.Wait());
  // Lets a second, unwanted callback arrive before the calls are counted.
  QCoreApplication::processEvents();
  ASSERT_EQ(kitOut.calls.size(), 1);
  ASSERT_EQ(boxOut.calls.size(), 1);
  EXPECT_EQ(kitOut.Last().LibGuid, kit);
  EXPECT_EQ(kitOut.Last().Code, 404);
  EXPECT_EQ(boxOut.Last().LibGuid, boxID);
  EXPECT_EQ(boxOut.Last().Code, 0);
  EXPECT_EQ(IndexAttr(a, kit, "isclouddeleted"), QStringLiteral("True"));
  // If the client kept a single current library, the late 404 would mark Box instead of Kit.
  EXPECT_EQ(IndexAttr(a, boxID, "isclouddeleted"), QStringLiteral("False"));
  EXPECT_EQ(IndexAttr(a, boxID, "ismotified"), QStringLiteral("False"));
}

// Follows one public library through its life: listed, subscribed, unsubscribed and vanished from
// the service. The steps depend on each other and use the same local identifier throughout.
TEST_F(UserLibSyncTest, PublicLibrariesAreListedSubscribedAndUnsubscribed) {
  // C's public library "Icons".
  UserLibServiceStandIn::Library icons;
  icons.cloudID = QStringLiteral("pub1");
  icons.ownerEmail = QStringLiteral("c@d.e");
  icons.rootAttrs = {{QStringLiteral("name"), QStringLiteral("Icons")}};
  icons.isPublic = true;
  icons.files.insert(QStringLiteral("thumb.png"), QByteArray("png-bytes"));
  libs.AddLibrary(icons);
  // A copy of the first library that differs in its cloud identifier, which would climb out of a
  // folder if it were used as a file name.
  UserLibServiceStandIn::Library bad = icons;
  bad.cloudID = QStringLiteral("../evil");
  libs.AddLibrary(bad);
  TUserLibSyncCallBackInfo info = Run([&](TUserLibSyncCallBack p) { a.sync->GetAllPublicLibInfo(nullptr, p); });
  EXPECT_EQ(info.Code, 0);
  ASSERT_EQ(a.group->UserLibList().size(), 2);
  TFeskUserLibAsset* lib = nullptr;
  for (TFeskUserLibAsset* each : a.group->UserLibList())
    if (each->UserLibInfo().FLibID == QLatin1String("pub1")) lib = each;
  ASSERT_NE(lib, nullptr);
  const QString guid = lib->ID();
  // Another account's public library: hidden and marked for download.
  EXPECT_FALSE(lib->UserLibInfo().FIsShow);
  EXPECT_TRUE(lib->UserLibInfo().FIsNeedDownLoad);
  EXPECT_TRUE(lib->UserLibInfo().FIsPublicLib);
  // The name comes from the account registered in SetUp under the owner's e-mail address.
  EXPECT_EQ(lib->UserLibInfo().FOwnerName, QStringLiteral("Cy"));
  // The thumbnail lands under a plain identifier only.
  EXPECT_TRUE(WaitUntil([] { return QFileInfo::exists(PublicLibThumbFile(QStringLiteral("pub1"))); }));
  EXPECT_TRUE(PublicLibThumbFile(QStringLiteral("../evil")).isEmpty());
  // Subscribing downloads it and shows it.
  info = Run([&](TUserLibSyncCallBack p) { a.sync->DownloadPublicLib(guid, QStringLiteral("pub1"), p); });
  EXPECT_EQ(info.Code, 0);
  EXPECT_EQ(info.ServerMessage, QStringLiteral("Download complete."));
  EXPECT_TRUE(a.group->FindLib(guid)->UserLibInfo().FIsShow);
  EXPECT_TRUE(a.group->ShowUserLibList().contains(a.group->FindLib(guid)));
  // Looks at the service's side: the subscription is recorded there for the signed-in account, not
  // just shown locally.
  EXPECT_TRUE(libs.Find(QStringLiteral("pub1"))->subscribers.contains(QStringLiteral("a@b.c")));
  // Unsubscribing deletes the folder and keeps the element hidden and marked.
  const QString folder = a.group->FindLib(guid)->GetPath();
  info = Run([&](TUserLibSyncCallBack p) { a.sync->RemovePublicLib(guid, QStringLiteral("pub1"), p); });
  EXPECT_EQ(info.Code, 0);
  EXPECT_FALSE(QFileInfo::exists(folder));
  // The element stays in the index so that the library can be offered and subscribed again; the
  // download mark says that its files are gone.
  EXPECT_EQ(IndexAttr(a, guid, "show"), QStringLiteral("False"));
  EXPECT_EQ(IndexAttr(a, guid, "isneeddownload"), QStringLiteral("True"));
  // A public library that vanished is removed at once.
  libs.SetFault(QStringLiteral("/v6/lib/publiclibs"),
                StandInReply::Text(R"({"code":0,"message":"","libs":[]})", "application/json"));
  // Makes sure the library survived the unsubscribing, so that its absence below is due to the
  // empty public list.
  ASSERT_NE(a.group->FindLib(guid), nullptr);
  info = Run([&](TUserLibSyncCallBack p) { a.sync->GetAllPublicLibInfo(nullptr, p); });
  EXPECT_EQ(info.Code, 0);
  EXPECT_EQ(a.group->FindLib(guid), nullptr);
  EXPECT_TRUE(IndexAttr(a, guid, "id").isEmpty());
}

// Covers three answers to a sync: nothing to exchange, gone from the cloud, and an answer that
// cannot be applied.
TEST_F(UserLibSyncTest, SyncAnswers) {
  const QString kit = PublishKit();
  // Nothing to exchange: the library is read again and the service's message reported.
  ASSERT_TRUE(a.group->MarkLibModified(kit));
  TUserLibSyncCallBackInfo info = SyncOne(a, kit);
  EXPECT_EQ(info.Code, 0);
  EXPECT_EQ(info.ServerMessage, QStringLiteral("synced"));
  EXPECT_FALSE(QFileInfo::exists(a.group->FindLib(kit)->GetUploadPatchPath()));
  EXPECT_TRUE(server.RequestsTo(QStringLiteral("/v6/lib/patch")).isEmpty());
  EXPECT_EQ(IndexAttr(a, kit, "ismotified"), QStringLiteral("False"));
  // Publishing gave version 1 and this sync gives 2, so the number from the answer is saved even
  // though no patch was sent.
  EXPECT_EQ(IndexAttr(a, kit, "version"), QStringLiteral("2"));
  EXPECT_EQ(LiveNames(a.group->FindLib(kit)), (QStringList{"One", "Three", "Two"}));
  // Gone from the cloud during a sync: marked as for a check.
  ASSERT_TRUE(a.group->MarkLibModified(kit));
  libs.SetFault(QStringLiteral("/v6/lib/sync"), StandInReply::Json(404, QStringLiteral("gone")));
  info = SyncOne(a, kit);
  EXPECT_EQ(info.Code, 404);
  EXPECT_EQ(IndexAttr(a, kit, "isclouddeleted"), QStringLiteral("True"));
  EXPECT_TRUE(QFileInfo::exists(a.group->FindLib(kit)->GetIndexPath()));
  // An answer that cannot be applied reports once, with the failure text.
  libs.SetFault(QStringLiteral("/v6/lib/sync"), StandInReply::Json(0, QStringLiteral("odd")));
  info = SyncOne(a, kit);
  EXPECT_EQ(info.Code, 1);
  EXPECT_EQ(info.ServerMessage, QStringLiteral("Failed to sync."));
}

// The service offers this library without a thumbnail file. The client must then send no request
// for one and create no file, while the library itself is still listed.
TEST_F(UserLibSyncTest, APublicLibraryWithoutThumbnailGetsNoFile) {
  UserLibServiceStandIn::Library bare;
  bare.cloudID = QStringLiteral("bare1");
  bare.ownerEmail = QStringLiteral("c@d.e");
  bare.isPublic = true;
  libs.AddLibrary(bare);
  const TUserLibSyncCallBackInfo info = Run([&](TUserLibSyncCallBack p) { a.sync->GetAllPublicLibInfo(nullptr, p); });
  EXPECT_EQ(info.Code, 0);
  EXPECT_EQ(a.group->UserLibList().size(), 1);
  // Lets a request that was merely queued go out before its absence is checked.
  QCoreApplication::processEvents();
  EXPECT_TRUE(server.RequestsTo(QStringLiteral("/files/thumb/bare1.png")).isEmpty());
  EXPECT_FALSE(QFileInfo::exists(PublicLibThumbFile(QStringLiteral("bare1"))));
}

}  // namespace
}  // namespace tavlo::test
