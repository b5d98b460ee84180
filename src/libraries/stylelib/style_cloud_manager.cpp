/*
 * Compares the service's list of libraries with the local index, either to show one merged list or
 * to bring both sides into step. A full synchronisation turns the differences into a queue of
 * TLibrarySyncManager objects and runs them one at a time, each manager's completion or failure
 * handler starting the next. FManagerList is both the queue and the running flag: it exists from
 * BuildQueue until the queue has drained. Calls for a single library build their own manager and
 * bypass the queue, while sharing calls are plain requests whose answers go to the caller's
 * handlers.
 */
#include "libraries/stylelib/style_cloud_manager.h"

#include <QSet>
#include <nlohmann/json.hpp>

#include "foundation/conversions.h"
#include "foundation/http_call.h"
#include "foundation/logger.h"
#include "foundation/message_strs.h"
#include "foundation/service_reply.h"
#include "foundation/url_helper.h"
#include "foundation/user_manager.h"
#include "libraries/stylelib/library_sync_manager.h"
#include "toolkit/alert.h"

namespace tavlo {

namespace {

using json = nlohmann::ordered_json;

const QString kCrLf = QStringLiteral("\r\n");

TURLHelper::TComStyleLibraryURL& StyleURLs() { return TURLHelper::ComStyleLibraryURL(); }

// An integer becomes its decimal text, so an id sent as the number 17 equals one sent as the text
// 17. A missing key, null or other type gives an empty text.
QString Text(const json& AObject, const char* AKey) {
  // This test has to come first: operator[] on a const nlohmann object has no defined result for a
  // missing key.
  if (!AObject.contains(AKey)) return {};
  const json& value = AObject[AKey];
  if (value.is_string()) return QString::fromStdString(value.get<std::string>());
  if (value.is_number_integer()) return QString::number(value.get<qint64>());
  return {};
}

// Takes a number or a numeric text. Whatever is missing, of another type or not convertible counts
// as 0, which is also what toInt() gives on failure.
int Int(const json& AObject, const char* AKey) {
  if (!AObject.contains(AKey)) return 0;
  const json& value = AObject[AKey];
  if (value.is_number_integer()) return CheckedJsonInteger<int>(value).value_or(0);
  if (value.is_string()) return QString::fromStdString(value.get<std::string>()).toInt();
  return 0;
}

}  // namespace

TComStyleLibraryCloudManager::TComStyleLibraryCloudManager(TStyleLibraryIndex* ALibraryIndex)
    : FLibraryIndex(ALibraryIndex) {}

TComStyleLibraryCloudManager::~TComStyleLibraryCloudManager() {
  if (FManagerList) {
    // Queued managers were made without a QObject owner, so this list has to free them. A QPointer
    // whose manager is already gone holds null, and deleting null does nothing.
    for (const auto& manager : *FManagerList) delete manager.data();
  }
}

// OList is emptied before anything can fail, so it is empty whenever the result is false. Entries
// that are not objects are skipped without failing the whole reply.
bool TComStyleLibraryCloudManager::ReadCloudLibs(const json& AReply, std::vector<std::unique_ptr<TLibraryRec>>& OList) {
  OList.clear();
  // A reply without the list would read as "the service holds nothing".
  if (!AReply.is_object() || !AReply.contains("libs") || !AReply["libs"].is_array()) return false;
  for (const json& item : AReply["libs"]) {
    if (!item.is_object()) continue;
    auto rec = std::make_unique<TLibraryRec>();
    rec->LibID = Text(item, "id");
    // Names and descriptions arrive URL-encoded. The index decodes its own on loading, so the two
    // can be compared directly.
    rec->Name = URLDecodeText(Text(item, "name"));
    rec->Version = Int(item, "version");
    rec->OwnerEmail = Text(item, "ownerEmail");
    rec->SharedCount = Int(item, "sharedCount");
    rec->Description = URLDecodeText(Text(item, "description"));
    rec->SyncType = TLibSyncType::lsNone;
    OList.push_back(std::move(rec));
  }
  return true;
}

// Marks only the reply's records and clones of local ones; the index and its records stay as they
// are.
void TComStyleLibraryCloudManager::QueryAllLibs(QObject* AOwner, TLibs ASuccess, TFail AFail) {
  auto* call = new THTTP(AOwner, StyleURLs().FListURL);
  call->ShowIndicator = false;
  call->OnSuccess = [this, ASuccess, AFail](const json& AReply) {
    std::vector<std::unique_ptr<TLibraryRec>> cloud;
    if (!ReadCloudLibs(AReply, cloud)) {
      if (AFail) AFail(Msg(TFeskMessageID::msgRequestUnKownError));
      return;
    }
    std::vector<std::unique_ptr<TLibraryRec>> appended;
    const QString me = GetUserManager().CurrentUserEmail();
    for (TLibraryRec* local : FLibraryIndex->LibraryList()) {
      if (local->LibID.isEmpty()) {
        auto copy = local->Clone();
        // No service id means a library of this computer only. The clone carries the flag, and
        // SyncLib later turns IsNew into an upload.
        copy->IsNew = true;
        appended.push_back(std::move(copy));
        continue;
      }
      TLibraryRec* match = nullptr;
      for (const auto& rec : cloud) {
        if (rec->LibID == local->LibID) match = rec.get();
      }
      if (match == nullptr) {
        // The record has a service id that the reply does not list, so the clone is shown as
        // deleted.
        auto copy = local->Clone();
        copy->IsDelete = true;
        appended.push_back(std::move(copy));
        continue;
      }
      if (match->Name != local->Name) {
        // The local name replaces the service's only in a library the current user owns. Otherwise
        // the service's name is shown, but the record counts as modified either way.
        if (match->OwnerEmail == me) match->Name = local->Name;
        match->SetIsModify(true);
      } else if (match->Description != local->Description) {
        match->Description = local->Description;
        match->SetIsModify(true);
      } else {
        match->SetIsModify(local->IsModify());
      }
      // With the local id filled in, SyncLib sees a library both sides hold. A service record left
      // without one is taken as a download.
      match->ID = local->ID;
    }
    TLibraryRecList list;
    // Service records come first in the order of the reply, then the local ones in index order.
    for (const auto& rec : cloud) list.push_back(rec.get());
    for (const auto& rec : appended) list.push_back(rec.get());
    if (ASuccess) ASuccess(list);
  };
  call->OnFail = AFail;
  call->Get();
}

// The handlers are kept in members because RunQueue still needs them after the list reply has been
// handled. AFail is called only when the list cannot be fetched or read; failures of single
// libraries are collected in FErrorInfo and shown at the end, after ASuccess.
void TComStyleLibraryCloudManager::SyncAllLibs(std::function<void()> ASuccess, TFail AFail, TText AProgress) {
  FSyncComplete = std::move(ASuccess);
  FSyncFail = std::move(AFail);
  FProgress = std::move(AProgress);
  FErrorInfo.clear();
  auto* call = new THTTP(nullptr, StyleURLs().FListURL);
  call->ShowIndicator = false;
  call->OnSuccess = [this](const json& AReply) {
    std::vector<std::unique_ptr<TLibraryRec>> cloud;
    if (!ReadCloudLibs(AReply, cloud)) {
      if (FSyncFail) FSyncFail(Msg(TFeskMessageID::msgRequestUnKownError));
      return;
    }
    BuildQueue(cloud);
    RunQueue();
  };
  call->OnFail = [this](const QString& AText) {
    if (FSyncFail) FSyncFail(AText);
  };
  call->Get();
}

TLibrarySyncManager* TComStyleLibraryCloudManager::MakeManager(QObject* AOwner, const TLibraryRec& ARec,
                                                                TLibSyncType AType) {
  auto* manager = new TLibrarySyncManager(AOwner);
  manager->SetLibraryIndex(FLibraryIndex);
  // The type is set on a copy, so that a record belonging to the index keeps its own SyncType.
  TLibraryRec copy = ARec;
  copy.SyncType = AType;
  manager->SetLibRec(&copy);
  return manager;
}

// Sorts libraries into uploads, downloads, synchronisations and removals by service id. Say A has
// no service id, B has id 5 at version 3, and the service lists 5 at version 4 and 6 at version 1:
// A is uploaded, 6 is downloaded and B is synchronised. A library with equal versions and no local
// change gets no manager.
void TComStyleLibraryCloudManager::BuildQueue(const std::vector<std::unique_ptr<TLibraryRec>>& ACloud) {
  if (!FManagerList) FManagerList = std::make_unique<std::deque<QPointer<TLibrarySyncManager>>>();
  // Managers left over from an earlier queue have no owner, so they are freed before the list
  // forgets them.
  for (const auto& manager : *FManagerList) delete manager.data();
  FManagerList->clear();
  QSet<QString> cloudIDs;
  for (const auto& rec : ACloud) cloudIDs.insert(rec->LibID);
  QSet<QString> localCloudIDs;
  std::vector<TLibraryRec*> added, removed, changed;
  std::vector<const TLibraryRec*> cloudOnly;
  bool kept = false;
  for (TLibraryRec* local : FLibraryIndex->LibraryList()) {
    if (local->LibID.isEmpty()) {
      added.push_back(local);
    } else if (!cloudIDs.contains(local->LibID)) {
      if (local->IsModify()) {
        // Changes the service never saw stay here as a library of this computer.
        TLogger::GetInstance().Info(QStringLiteral("Style library gone from the cloud kept locally: ") + local->ID);
        // Without a service id the record is no longer tied to the service. It is not queued in
        // this run, and the next one takes it up as a new library.
        local->LibID.clear();
        local->Version = 0;
        local->SharedCount = 0;
        local->SetIsModify(false);
        kept = true;
      } else {
        removed.push_back(local);
      }
    } else {
      localCloudIDs.insert(local->LibID);
    }
  }
  if (kept) {
    try {
      FLibraryIndex->Save();
    } catch (const std::exception&) {
      // Logged by the index.
    }
  }
  for (const auto& rec : ACloud) {
    if (!localCloudIDs.contains(rec->LibID)) {
      cloudOnly.push_back(rec.get());
      continue;
    }
    TLibraryRec* local = nullptr;
    FLibraryIndex->LibraryList().TryGetValue(rec->LibID, local);
    // Versions are compared for inequality, not order, and a local change needs an exchange even
    // when they are equal.
    if (local != nullptr && (local->Version != rec->Version || local->IsModify())) {
      // Set on the index record before MakeManager copies it, so both carry the mark.
      local->SetIsModify(true);
      changed.push_back(local);
    }
  }
  for (TLibraryRec* rec : added) FManagerList->push_back(MakeManager(nullptr, *rec, TLibSyncType::lsNew));
  for (const TLibraryRec* rec : cloudOnly) FManagerList->push_back(MakeManager(nullptr, *rec, TLibSyncType::lsNone));
  for (TLibraryRec* rec : changed) FManagerList->push_back(MakeManager(nullptr, *rec, TLibSyncType::lsSync));
  for (TLibraryRec* rec : removed) {
    TLibraryRec copy = *rec;
    // The service no longer holds this library, so the manager's record goes without a service id.
    // Only the copy is cleared, not the index record.
    copy.LibID.clear();
    FManagerList->push_back(MakeManager(nullptr, copy, TLibSyncType::lsDel));
  }
}

// Starts one manager and returns; the loop goes round again only to pass over managers that were
// destroyed in the meantime.
void TComStyleLibraryCloudManager::RunQueue() {
  while (FManagerList && !FManagerList->empty()) {
    QPointer<TLibrarySyncManager> manager = FManagerList->front();
    // Taken off before it starts, so a handler called from within RequestSync already finds the
    // next manager at the front.
    FManagerList->pop_front();
    if (!manager) continue;
    manager->OnComplete = [this](TLibrarySyncManager* ASender) {
      // Deletion is deferred because the manager may still be inside the method that called this
      // handler.
      ASender->deleteLater();
      RunQueue();
    };
    manager->OnFail = [this](TLibrarySyncManager* ASender, const QString& AError) {
      ASender->deleteLater();
      // One failed library does not stop the rest; its text becomes a line of the closing message.
      FErrorInfo += AError + kCrLf;
      RunQueue();
    };
    manager->OnProgress = [this](TLibrarySyncManager* ASender) {
      if (FProgress) FProgress(ASender->LibName());
    };
    manager->RequestSync();
    return;
  }
  // Reset before the handler runs, so IsSyncingAll is already false there. An empty queue comes
  // straight to this point.
  FManagerList.reset();
  if (FSyncComplete) FSyncComplete();
  const QString text = FErrorInfo.isEmpty() ? Msg(TFeskMessageID::msgComStyleLibrarySyncComplete) : FErrorInfo;
  FErrorInfo.clear();
  TAlert::Ok(text);
}

void TComStyleLibraryCloudManager::SyncLib(QObject* AOwner, TLibraryRec& ALibRec, TFail AFail, TIDs ASuccess) {
  // IsNew is tested first because a new library has a local ID too and would otherwise pass for
  // one both sides hold.
  if (ALibRec.IsNew) {
    ALibRec.SyncType = TLibSyncType::lsNew;
  } else if (ALibRec.ID.isEmpty()) {
    ALibRec.SyncType = TLibSyncType::lsNone;
  } else {
    ALibRec.SyncType = TLibSyncType::lsSync;
  }
  // Each call keeps its own handlers, so two dialogs never receive the other's answer.
  TLibrarySyncManager* manager = MakeManager(AOwner, ALibRec, ALibRec.SyncType);
  manager->OnComplete = [ASuccess](TLibrarySyncManager* ASender) {
    // Copies, so the references given to the caller's handler do not point into the manager.
    const QString local = ASender->LocalID();
    const QString cloud = ASender->CloudID();
    ASender->deleteLater();
    if (ASuccess) ASuccess(local, cloud);
  };
  manager->OnFail = [AFail](TLibrarySyncManager* ASender, const QString& AError) {
    ASender->deleteLater();
    if (AFail) AFail(AError);
  };
  manager->RequestSync();
}

void TComStyleLibraryCloudManager::DeleteCloudLib(QObject* AOwner, const TLibraryRec& ALibRec, TFail AFail,
                                                  TIDs ASuccess) {
  // The record keeps its service id here, unlike the removals BuildQueue queues, and the manager
  // is started through RequestDelete.
  TLibrarySyncManager* manager = MakeManager(AOwner, ALibRec, TLibSyncType::lsDel);
  manager->OnComplete = [ASuccess](TLibrarySyncManager* ASender) {
    const QString local = ASender->LocalID();
    const QString cloud = ASender->CloudID();
    ASender->deleteLater();
    if (ASuccess) ASuccess(local, cloud);
  };
  manager->OnFail = [AFail](TLibrarySyncManager* ASender, const QString& AError) {
    ASender->deleteLater();
    if (AFail) AFail(AError);
  };
  manager->RequestDelete();
}

// The reply's content is ignored: on success the caller gets AOkText, which is the text of the
// sharing or unsharing message.
void TComStyleLibraryCloudManager::Post(QObject* AOwner, const QString& AURL, const QString& AID,
                                        const QString& AEmails, const QString& AOkText, TText ASuccess, TFail AFail) {
  auto* call = new THTTP(AOwner, AURL,
                         {MakeHeaderParam(QStringLiteral("id"), AID), MakeHeaderParam(QStringLiteral("emails"), AEmails)});
  call->ShowIndicator = false;
  call->OnSuccess = [ASuccess, AOkText](const json&) {
    if (ASuccess) ASuccess(AOkText);
  };
  call->OnFail = AFail;
  call->Post();
}

void TComStyleLibraryCloudManager::ShareToMembers(QObject* AOwner, const TLibraryRec& ALibRec,
                                                  const QList<TEnterpriseMember>& AMembers, TText ASuccess,
                                                  TFail AFail) {
  Post(AOwner, StyleURLs().FShareURL, ALibRec.LibID, GetMembersEmail(AMembers),
       Msg(TFeskMessageID::msgEnterpriseLibShareSucceedHint), std::move(ASuccess), std::move(AFail));
}

void TComStyleLibraryCloudManager::RemoveShareMembers(QObject* AOwner, const TLibraryRec& ALibRec,
                                                      const QList<TEnterpriseMember>& AMembers, TText ASuccess,
                                                      TFail AFail) {
  Post(AOwner, StyleURLs().FUnShareURL, ALibRec.LibID, GetMembersEmail(AMembers),
       Msg(TFeskMessageID::msgEnterpriseLibUnShareSucceedHint), std::move(ASuccess), std::move(AFail));
}

void TComStyleLibraryCloudManager::GetShareMembers(QObject* AOwner, const TLibraryRec& ALibRec, TMembers ASuccess,
                                                   TFail AFail) {
  auto* call = new THTTP(AOwner, StyleURLs().FShareUserListURL, {MakeHeaderParam(QStringLiteral("id"), ALibRec.LibID)});
  call->ShowIndicator = false;
  call->OnSuccess = [ASuccess, AFail](const json& AReply) {
    // A reply without a list of users counts as nobody sharing, not as a failure. If reading
    // raises part-way, the members found so far are discarded and only AFail is called.
    QList<TEnterpriseMember> members;
    try {
      if (AReply.contains("users") && AReply["users"].is_array()) FindMembers(members, AReply["users"]);
    } catch (const std::exception& error) {
      if (AFail) AFail(QString::fromUtf8(error.what()));
      return;
    }
    if (ASuccess) ASuccess(members);
  };
  call->OnFail = AFail;
  call->Get();
}

}  // namespace tavlo
