/*
 * Sets up two data roots of one account in a single process, each with its own library group and
 * sync client, talking to one local HTTP server. SetUp points the global service settings at that
 * server and stores one token, so both copies act as the same account. Operations are
 * asynchronous: a helper starts one, waits for its callback and returns the report. PublishKit
 * puts a three-component library into the cloud through copy A, and DownloadInto lists and fetches
 * it into a given copy. TreeHash and IndexAttr read the disk, not memory, so they show what was
 * really saved.
 */
#pragma once

// Two copies of the signed-in account's libraries (two data roots, one
// account) and the library service stand-in on 127.0.0.1.

#include <QCryptographicHash>
#include <QDirIterator>
#include <memory>

#include "foundation/http_call.h"
#include "foundation/http_request.h"
#include "foundation/language_manager.h"
#include "foundation/service_settings.h"
#include "foundation/url_helper.h"
#include "libraries/userlib/user_lib_sync.h"
#include "support/userlib_service_stand_in.h"
#include "user_lib_fixture.h"

namespace tavlo::test {

// Every file below AFolder with the MD5 of its bytes, sorted.
inline QStringList TreeHash(const QString& AFolder) {
  QStringList rows;
  QDirIterator it(AFolder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    // A row is the relative path, a space and the hex digest. Leaving out the root lets the trees
    // of two copies be compared directly.
    rows << QDir(AFolder).relativeFilePath(path) + u' ' +
                QString::fromLatin1(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Md5).toHex());
  }
  rows.sort();
  return rows;
}

// The outcomes one callback received.
struct SyncOutcomes {
  QList<TUserLibSyncCallBackInfo> calls;
  TUserLibSyncCallBack Proc() {
    // The lambda keeps a pointer to this object, so the object must stay in place until the
    // operation has reported.
    return [this](const TUserLibSyncCallBackInfo& AInfo) { calls << AInfo; };
  }
  bool Wait() const { return WaitUntil([this] { return !calls.isEmpty(); }); }
  const TUserLibSyncCallBackInfo& Last() const { return calls.last(); }
};

class UserLibSyncTest : public UserLibTest {
 protected:
  // Members are destroyed in reverse order, so the sync client goes before the group whose raw
  // pointer it was given.
  struct Copy {
    QString root;
    std::unique_ptr<TFeskUserLibGroup> group;
    std::unique_ptr<TFeskUserLibSync> sync;
  };

  void SetUp() override {
    UserLibTest::SetUp();
    ASSERT_TRUE(server.IsListening());
    GetServiceSettings() = TServiceSettings::Defaults();
    // The base address has to be in place before RefreshURLs.
    GetServiceSettings().ApiBase = server.ApiBase();
    TURLHelper::RefreshURLs();
    InstallMessageStrs(BuiltInTable(2));
    SetHttpToken(QStringLiteral("tok-a"));
    libs.AddAccount(QStringLiteral("tok-a"), {QStringLiteral("42"), QStringLiteral("a@b.c"), QStringLiteral("Ann")});
    libs.AddAccount(QStringLiteral("tok-c"), {QStringLiteral("77"), QStringLiteral("c@d.e"), QStringLiteral("Cy")});
    a = MakeCopy(QStringLiteral("copyA"));
    b = MakeCopy(QStringLiteral("copyB"));
  }
  void TearDown() override {
    // The clients go first, then the running requests drain, and the global token and addresses
    // are put back last, so that a late request does not meet settings of the next test.
    a.sync.reset();
    b.sync.reset();
    WaitUntil([] { return GetNetworkServiceGroup().Count() == 0; });
    SetHttpToken(QString());
    GetServiceSettings() = TServiceSettings::Defaults();
    TURLHelper::RefreshURLs();
    UserLibTest::TearDown();
  }

  static Copy MakeCopy(const QString& AHint) {
    Copy copy;
    copy.root = MakeTempFolder(AHint);
    copy.group = std::make_unique<TFeskUserLibGroup>(true);
    copy.group->SetTestModeFeskData(copy.root);
    QDir().mkpath(copy.root);
    pugi::xml_document doc;
    doc.append_child("libs");
    // An empty index has to exist before Load. EXPECT is used because ASSERT cannot return from a
    // function with a result.
    EXPECT_TRUE(SaveUserLibXml(doc, copy.root + QStringLiteral("/index.xml")));
    copy.group->Load();
    copy.sync = std::make_unique<TFeskUserLibSync>();
    copy.sync->SetUserLibGroup(copy.group.get());
    return copy;
  }

  // Runs one operation to its report; the report.
  static TUserLibSyncCallBackInfo Run(const std::function<void(TUserLibSyncCallBack)>& AStart) {
    // The callback writes into this local, so it must not fire after Run has returned.
    SyncOutcomes out;
    AStart(out.Proc());
    EXPECT_TRUE(out.Wait());
    EXPECT_EQ(out.calls.size(), 1);
    return out.calls.isEmpty() ? TUserLibSyncCallBackInfo{} : out.Last();
  }
  static TUserLibSyncCallBackInfo SyncOne(Copy& ACopy, const QString& AGuid) {
    return Run([&](TUserLibSyncCallBack p) { ACopy.sync->SyncOne(AGuid, p); });
  }

  // "Kit" with three components in copy A, published; its local identifier.
  QString PublishKit() {
    TFeskUserLibAsset* kit = a.group->CreateLib(QStringLiteral("Kit"), QStringLiteral("three parts"));
    EXPECT_NE(kit, nullptr);
    for (const QString& name : {QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")})
      EXPECT_NE(kit->Add(Entry(name, {Picture(name + QStringLiteral(".png"))})), nullptr);
    const QString guid = kit->ID();
    const TUserLibSyncCallBackInfo info = Run([&](TUserLibSyncCallBack p) { a.sync->PublishUserLib(guid, p); });
    EXPECT_EQ(info.Code, 0) << info.ServerMessage.toStdString();
    return guid;
  }
  // Lists copy B's cloud libraries and downloads the first; its local identifier.
  QString DownloadInto(Copy& ACopy) {
    const TUserLibSyncCallBackInfo list = Run([&](TUserLibSyncCallBack p) { ACopy.sync->GetAllCloudUserLibInfo(nullptr, p); });
    EXPECT_EQ(list.Code, 0);
    EXPECT_EQ(ACopy.group->UserLibList().size(), 1);
    if (ACopy.group->UserLibList().isEmpty()) return {};
    const QString guid = ACopy.group->UserLibList().first()->ID();
    const TUserLibSyncCallBackInfo down = SyncOne(ACopy, guid);
    EXPECT_EQ(down.Code, 0) << down.ServerMessage.toStdString();
    return guid;
  }
  static QStringList LiveNames(const TFeskUserLibAsset* ALib) {
    QStringList names;
    for (const TFeskUserLibComAsset* com : ALib->AssetList()) names << com->Name();
    names.sort();
    return names;
  }
  static QString IndexAttr(const Copy& ACopy, const QString& AGuid, const char* AName) {
    // Reads the index from disk again on each call. An unknown library and an absent attribute
    // both give an empty string.
    pugi::xml_document doc;
    LoadUserLibXml(doc, ACopy.root + QStringLiteral("/index.xml"));
    for (const pugi::xml_node& node : doc.document_element().children("lib"))
      if (AGuid == QString::fromUtf8(node.attribute("id").value())) return QString::fromUtf8(node.attribute(AName).value());
    return {};
  }

  // Declared before the copies, and therefore destroyed after them.
  ServiceStandIn server;
  UserLibServiceStandIn libs{server};
  Copy a;
  Copy b;
};

}  // namespace tavlo::test
