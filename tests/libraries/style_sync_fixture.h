#pragma once

// An account's style libraries in a fresh data root against the style library
// service on the loopback stand-in.

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <memory>

#include "foundation/app_folders.h"
#include "foundation/http_call.h"
#include "foundation/http_request.h"
#include "foundation/language_manager.h"
#include "foundation/service_settings.h"
#include "foundation/url_helper.h"
#include "libraries/stylelib/library_sync_manager.h"
#include "libraries/stylelib/style_cloud_manager.h"
#include "libraries/stylelib/style_library_data.h"
#include "support/fake_user_manager.h"
#include "support/style_lib_service_stand_in.h"
#include "support/test_environment.h"
#include "../app/modal_recorder.h"

// Readable failure messages for texts.
inline void PrintTo(const QString& AText, std::ostream* AOut) { *AOut << '"' << AText.toStdString() << '"'; }
// GoogleTest finds PrintTo through the argument's type, so the overloads stand in the global
// namespace beside the Qt types.
inline void PrintTo(const QStringList& AList, std::ostream* AOut) { *AOut << AList.join(u',').toStdString(); }

namespace tavlo::test {

// Each path below AFolder with the SHA-1 of its bytes, sorted.
inline QStringList TreeHash(const QString& AFolder) {
  QStringList rows;
  // Folders are listed too, with an empty hash, so an empty folder left behind or removed also
  // changes the result.
  QDirIterator it(AFolder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    QFile file(path);
    QByteArray hash;
    if (QFileInfo(path).isFile() && file.open(QIODevice::ReadOnly)) {
      hash = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1).toHex();
    }
    rows << QDir(AFolder).relativeFilePath(path) + u' ' + QString::fromLatin1(hash);
  }
  rows.sort();
  return rows;
}

inline void WriteBytes(const QString& APath, const QByteArray& AData) {
  // QFile creates no folders, so the parents have to exist before the file is opened.
  QDir().mkpath(QFileInfo(APath).absolutePath());
  QFile file(APath);
  // A fatal failure leaves just this function; the calling test goes on.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(AData);
}

// A file that is missing or can't be opened reads as empty, so an empty result doesn't prove that
// the file exists.
inline QByteArray ReadBytes(const QString& APath) {
  QFile file(APath);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class StyleSyncTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.IsListening());
    oldData_ = qgetenv("XDG_DATA_HOME");
    // Has to be set before anything asks for a data path, so that the test works in a new folder
    // and not in the user's data.
    qputenv("XDG_DATA_HOME", MakeTempFolder(QStringLiteral("ssy")).toUtf8());
    GetServiceSettings() = TServiceSettings::Defaults();
    GetServiceSettings().ApiBase = server.ApiBase();
    ASSERT_TRUE(GetLanguageManager().LoadDefaultLanguage());
    // The URLs are derived from the settings, so this must follow the change of ApiBase.
    TURLHelper::RefreshURLs();
    SetHttpToken(QStringLiteral("tok-secret-1"));
    // The service knows the account by its token, so this must be the same text as the token set
    // for the client above.
    service.SetAccount(QStringLiteral("tok-secret-1"), kMe);
    users.LogIn(kMe);
    // Paths are built by appending to this text, which is why it ends in a slash.
    account = MakeTempFolder(QStringLiteral("acct")) + u'/';
    ownIndex = std::make_unique<TStyleLibraryIndex>(account);
    index = ownIndex.get();
    cloud = std::make_unique<TComStyleLibraryCloudManager>(index);
    owner = std::make_unique<QObject>();
  }
  void TearDown() override {
    // Owner goes first and takes the exchanges parented to it along. The cloud manager holds a
    // plain pointer to the index and so has to go before it.
    owner.reset();
    cloud.reset();
    ownIndex.reset();
    // Requests still running have to end before the token and the settings they may use are reset.
    WaitUntil([] { return GetNetworkServiceGroup().Count() == 0; });
    SetHttpToken(QString());
    GetServiceSettings() = TServiceSettings::Defaults();
    TURLHelper::RefreshURLs();
    qputenv("XDG_DATA_HOME", oldData_);
  }

  // A local library with styles (files and thumbnails) written under the account.
  TLibraryRec& AddLocal(const QString& AName, const QStringList& AStyles, const QString& ALibID = QString(),
                        int AVersion = 0, bool ASynced = false) {
    TLibraryRec rec;
    rec.ID = QUuid::createUuid().toString(QUuid::WithoutBraces);
    rec.Name = AName;
    rec.OwnerEmail = kMe;
    rec.LibID = ALibID;
    rec.Version = AVersion;
    index->AppendLibrary(rec);
    // The folder's own index repeats the styles with the synchronised flag that the caller chose,
    // the same for all of them.
    QString xml = QStringLiteral(R"(<lib id="%1" name="%2" description="">)").arg(rec.ID, AName);
    for (const QString& id : AStyles) {
      xml += QStringLiteral(R"(<style id="%1" name="" owner="%2" comTypeID="Button" isdeleted="False" createtime="2001-02-03 04:05:06 " isSync="%3"/>)")
                 .arg(id, kMe, ASynced ? QStringLiteral("True") : QStringLiteral("False"));
      WriteBytes(account + rec.ID + QStringLiteral("/styles/") + id + QStringLiteral(".xml"),
                 QStringLiteral(R"(<style id="%1" name=""><color>4291572531</color></style>)").arg(id).toUtf8());
      WriteBytes(account + rec.ID + QStringLiteral("/thumbs/") + id + QStringLiteral(".png"), "PNG-" + id.toUtf8());
    }
    WriteBytes(account + rec.ID + QStringLiteral("/index.xml"), (xml + QStringLiteral("</lib>")).toUtf8());
    index->Save();
    // Refers to the record inside the index and not to the local one, so a caller's SetIsModify
    // followed by Save reaches the disk.
    return *index->ItemByID(rec.ID);
  }
  // Styles of a library folder's index: identifier, deleted flag, synchronised flag.
  QStringList Styles(const QString& ALocalID) {
    auto lib = index->GetStyleLibrary(ALocalID);
    QStringList rows;
    // An unknown ID gives an empty list, the same as a library without styles.
    if (!lib) return rows;
    for (const auto& list : lib->ComLibraryList()) {
      for (const auto& entry : list->ComStyleEntryList()) {
        rows << entry->StyleID() + (entry->IsDeleted() ? QStringLiteral(" deleted") : QString()) +
                    (entry->IsSync() ? QStringLiteral(" sync") : QString());
      }
    }
    rows.sort();
    return rows;
  }
  // Runs one exchange; returns the failure text, empty on completion.
  QString RunOne(const TLibraryRec& ARec, TLibSyncType AType, bool ADelete = false) {
    // The exchange frees itself through deleteLater in either callback, so it isn't deleted here.
    auto* manager = new TLibrarySyncManager(owner.get());
    manager->SetLibraryIndex(index);
    // The exchange gets a pointer to this copy, which stays valid because the function waits for
    // the end before it returns. The caller's record keeps its own SyncType.
    TLibraryRec copy = ARec;
    copy.SyncType = AType;
    manager->SetLibRec(&copy);
    bool done = false;
    QString failure;
    manager->OnComplete = [&done](TLibrarySyncManager* s) {
      done = true;
      s->deleteLater();
    };
    manager->OnFail = [&done, &failure](TLibrarySyncManager* s, const QString& e) {
      done = true;
      failure = e;
      s->deleteLater();
    };
    if (ADelete) {
      manager->RequestDelete();
    } else {
      manager->RequestSync();
    }
    EXPECT_TRUE(WaitUntil([&done] { return done; }));
    return failure;
  }
  // Synchronises all libraries; returns the final alert's text.
  QString SyncAll(bool* AFailed = nullptr) {
    ModalRecorder recorder;
    bool done = false;
    cloud->SyncAllLibs([&done] { done = true; },
                       [&done, AFailed](const QString&) {
                         done = true;
                         if (AFailed) *AFailed = true;
                       },
                       [this](const QString& AName) { progress << AName; });
    // On success the alert may follow the callback, so both are awaited. A failure ends the wait
    // without an alert only when the caller passed AFailed.
    EXPECT_TRUE(WaitUntil([&] { return done && (!recorder.shown.isEmpty() || (AFailed && *AFailed)); }));
    // The alert's text before its other labels.
    return recorder.shown.value(0).section(u'|', 0, 0);
  }

  const QString kMe = QStringLiteral("me@example.com");
  ServiceStandIn server;
  StyleLibServiceStandIn service{server};
  FakeUserManager users;
  QString account;
  std::unique_ptr<TStyleLibraryIndex> ownIndex;
  // The helpers work through this pointer and not through ownIndex, so a test can point it at a
  // second computer's index.
  TStyleLibraryIndex* index = nullptr;
  std::unique_ptr<TComStyleLibraryCloudManager> cloud;
  std::unique_ptr<QObject> owner;
  QStringList progress;

 private:
  QByteArray oldData_;
};

}  // namespace tavlo::test
