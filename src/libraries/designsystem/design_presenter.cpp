/*
 * Runs the panel's work between the view, the disk cache and the web service. Sign-in shows the
 * cached libraries first, then asks the service for the list and, where needed, for the selected
 * library. Additions are sent to the service first and enter the held library from its reply. The
 * cache owns that library while the view works with plain pointers into it, so the order of
 * replacing and showing matters. Requests are tied to FRequests, and replacing that object drops
 * the replies still awaited.
 */
#include "libraries/designsystem/design_presenter.h"

#include <QFileInfo>
#include <QPointer>

#include "account/enterprise_types.h"
#include "components/base/component_commands.h"
#include "components/base/fesk_group.h"
#include "core/page_worker_interfaces.h"
#include "core/undo_manager.h"
#include "foundation/app_option.h"
#include "foundation/message_strs.h"
#include "foundation/security_option.h"
#include "foundation/user_manager.h"
#include "libraries/designsystem/design_caches.h"
#include "libraries/designsystem/design_plugin_manager.h"
#include "libraries/designsystem/design_resources.h"
#include "libraries/designsystem/design_utils.h"
#include "libraries/designsystem/design_view.h"
#include "libraries/designsystem/lib_data.h"

namespace tavlo {

namespace {

// Empty text stands for nobody signed in; SwitchUser relies on that to tell users apart.
QString SignedInEmail() {
  IUserManager& users = GetUserManager();
  return users.CheckLogin(false) ? users.CurrentUserEmail() : QString();
}

std::unique_ptr<TResDataBase> NewResource(TEntityType type) {
  switch (type) {
    case TEntityType::rtColor: return std::make_unique<TColorResData>();
    case TEntityType::rtFontStyle: return std::make_unique<TFontStyleResData>();
    case TEntityType::rtComponent: return std::make_unique<TComResData>();
    // Every type without a class of its own is held as a bitmap resource.
    default: return std::make_unique<TBitmapResData>();
  }
}

}  // namespace

TDesignPersenter::TDesignPersenter(IDesignView* view)
    : FView(view), FCache(std::make_unique<TDesignResourceCache>()), FRequests(std::make_unique<QObject>()) {
  // Records the user without signing in, so SwitchUser(true) for this same user does nothing; the
  // first load needs SignInDesign.
  FCurrentUser = SignedInEmail();
  TDesignImgCache::I().SetUserName(FCurrentUser);
  FSubscription = platform::Subscription(platform::MessageBus::Default().Subscribe<TDesignMessage>(
      [this](const TDesignMessage& m) { OnDesignMessage(m); }));
  TDesignSystemPluginManager::I().SetPresenter(this);
}

TDesignPersenter::~TDesignPersenter() {
  // A newer presenter may have registered itself meanwhile, and its registration must stay.
  if (TDesignSystemPluginManager::I().Presenter() == this) TDesignSystemPluginManager::I().SetPresenter(nullptr);
  FRequests.reset();  // cancels what is in flight: nothing calls back
  FCache->SaveLibs();
}

void TDesignPersenter::OnDesignMessage(const TDesignMessage& message) { FView->ToastMessage(message.MessageText); }

void TDesignPersenter::KeepToken(const QString& token) {
  // Requests use this plain copy in memory; the stored one is read back at the next SignInDesign.
  FToken = token;
  // Kept enciphered only.
  GetAppOption().Design().LastToken = TSecurityOptionBase::EncryptValue(token);
}

void TDesignPersenter::SignInDesign() {
  // Restored before the password is asked for, so that requests made after the offline path still
  // carry a token. A successful sign-in replaces it.
  FToken = TSecurityOptionBase::DecryptValue(GetAppOption().Design().LastToken);
  FView->ShowStatus(Msg(TFeskMessageID::msgDesignSystemLoading), false);
  FView->SetLoaded(false);
  // The password is asked for when it is not held; the panel may be gone by
  // the time the dialog closes.
  const QPointer<QObject> alive = FRequests.get();
  GetUserManager().AskPasswordForSignIn([this, alive](const QString& APassword) {
    if (alive == nullptr) return;
    const auto offline = [this] {
      // The cache and the kept token.
      LoadLibsFromLocalCache();
      FView->SetLoaded(true);
    };
    // None given (the dialog closed without a login): a sign-in could only fail.
    if (APassword.isEmpty()) return offline();
    TDesignUtils::Sigin(
        FRequests.get(), SignedInEmail(), APassword,
        [this](const TDesignJson& payload) {
          // The token comes first because LoadLibsFromServer sends it. The cache is loaded before
          // the list is requested, since the reply handler compares against the selected id and
          // the library held there.
          KeepToken(JsonText(payload, "token"));
          LoadLibsFromLocalCache();
          LoadLibsFromServer(false);
          FView->SetLoaded(true);
        },
        [offline](const QString&) { offline(); });
  });
}

void TDesignPersenter::LoadLibsFromLocalCache() {
  FCache->Load();
  // The edit flag is stored in the library object, so it is set before the view receives that
  // object. A null library is accepted.
  SetCanEdit(FCache->SelectedLib());
  FView->SelectEntityType(FCache->SelectedType());
  FView->SetLibs(FCache->Libs());
  if (TLibData* lib = FCache->SelectedLib()) {
    ResetNeedUpdate(lib);
    TDesignImgCache::I().SetLibID(lib->FID);
    FView->SetCurrentLib(lib);
  }
  FView->ShowStatus(Msg(TFeskMessageID::msgDesignSystemLoaded), false);
}

void TDesignPersenter::LoadLibsFromServer(bool force) {
  FView->ShowStatus(Msg(TFeskMessageID::msgDesignSystemUpdating), false);
  TDesignUtils::RequestMyLibs(
      FRequests.get(), FToken,
      [this, force](const TDesignJson& reply) {
        // Read before SetLibs and SetSelectedLibID change the cache; it decides which entry of the
        // new list stays checked.
        const QString before = FCache->SelectedLibID();
        QList<TLibRec> libs;
        bool found = false;
        if (const TDesignJson* payload = FindKey(reply, "payload"); payload && payload->is_array()) {
          for (const TDesignJson& item : *payload) {
            TLibRec rec;
            rec.ID = JsonText(item, "_id");
            rec.Name = JsonText(item, "name");
            rec.UpdateAt = ParseDesignDate(JsonText(item, "updateAt"));
            rec.IsChecked = !rec.ID.isEmpty() && rec.ID == before;
            found = found || rec.IsChecked;
            libs.append(rec);
          }
        }
        // The former choice survives if the service still lists it. With "b" selected, a reply of
        // a, b, c keeps b, while a reply of a, c checks a and selects it.
        QString selected = found ? before : QString();
        if (!found && !libs.isEmpty()) {
          libs.first().IsChecked = true;
          selected = libs.first().ID;
        }
        FView->SetLibs(libs);
        FCache->SetLibs(libs);
        FCache->SetSelectedLibID(selected);
        // Without force, a library already held is enough and its data is not requested; Refresh
        // passes true to fetch it anyway. An empty selection leaves nothing to request.
        if (selected.isEmpty() || (FCache->SelectedLib() && !force)) {
          FView->ShowStatus(Msg(TFeskMessageID::msgDesignSystemUpdateResSuccessful), false);
          FView->SetLoaded(true);
        } else {
          LoadLibDataFromServer(selected);
        }
        // Stores the list and the selected id without waiting for the library data, which its own
        // reply handler saves.
        FCache->SaveLibs();
      },
      [this](const QString&) {
        FView->ShowStatus(Msg(TFeskMessageID::msgDesignSystemUpdateResFailure), true);
        FView->SetLoaded(true);
      });
}

void TDesignPersenter::LoadLibDataFromServer(const QString& libID) {
  TDesignImgCache::I().SetLibID(libID);
  TDesignUtils::RequestLibInfoByID(
      FRequests.get(), FToken, libID,
      [this](const TDesignJson& payload) {
        bool ok = payload.is_object();
        if (ok) {
          // Parsing goes into a new object, so a payload that throws leaves the held library in
          // place and ends in the failure status.
          try {
            auto lib = std::make_unique<TLibData>();
            lib->Parse(payload);
            QStringList ids;
            // Needs both versions, so it must run while the cache still holds the old library. The
            // collected ids then tell the image cache which files to drop.
            CompareLibData(FCache->SelectedLib(), lib.get(), ids);
            TDesignImgCache::I().ClearCacheByDelIDs(ids);
            SetCanEdit(lib.get());
            // The view moves to the new library before SetSelectedLib frees the old one; the other
            // way round it would briefly point at freed data. Moving the unique_ptr does not
            // change the object's address.
            FView->SetCurrentLib(lib.get());
            FCache->SetSelectedLib(std::move(lib));
            FCache->SaveLib();
          } catch (const std::exception&) {
            ok = false;
          }
        }
        FView->ShowStatus(Msg(ok ? TFeskMessageID::msgDesignSystemUpdateResSuccessful
                                 : TFeskMessageID::msgDesignSystemUpdateResFailure),
                          !ok);
        FView->SetLoaded(true);
      },
      [this](const QString&) {
        FView->ShowStatus(Msg(TFeskMessageID::msgDesignSystemUpdateResFailure), true);
        FView->SetLoaded(true);
      });
}

void TDesignPersenter::LoadLibDataFromLocalCache(const QString& libID) {
  TDesignImgCache::I().SetLibID(libID);
  // False covers a missing folder, a missing index.json and an unreadable one; in all three cases
  // the service is asked instead.
  if (FCache->LoadLib(libID)) {
    TLibData* lib = FCache->SelectedLib();
    ResetNeedUpdate(lib);
    SetCanEdit(lib);
    FView->SetCurrentLib(lib);
  } else {
    LoadLibDataFromServer(libID);
  }
}

void TDesignPersenter::Refresh() {
  FView->SetLoaded(false);
  FCache->SaveLibs();
  FCache->SaveLib();
  // Both outcomes of the requests started here set the view to loaded again, which undoes the
  // SetLoaded(false) above.
  LoadLibsFromServer(true);
}

void TDesignPersenter::SetSelectedEntity(TEntityType type) { FCache->SetSelectedType(type); }

void TDesignPersenter::SetCanEdit(TLibData* lib) {
  // Each newly loaded library needs this call, as the flag is not carried over from the one it
  // replaces.
  if (!lib) return;
  lib->FCanEdit = GetUserManager().CurrentUserTeamRole() != static_cast<int>(TEnterpriseRole::erGuest);
}

void TDesignPersenter::ShowSending() { FView->ShowStatus(Msg(TFeskMessageID::msgDesignSystemDataSending), false); }
void TDesignPersenter::ShowSendSuccess() {
  FView->ShowStatus(Msg(TFeskMessageID::msgDesignSystemDataSendSuccessful), false);
}
void TDesignPersenter::ShowSendFailure() {
  FView->ShowStatus(Msg(TFeskMessageID::msgDesignSystemDataSendFailure), true);
}

void TDesignPersenter::EndFailure(const QString& text) {
  FView->AlertMessage(text);
  ShowSendFailure();
  // Callers switch the view to not loaded before sending, so a failed request has to switch it
  // back.
  FView->SetLoaded(true);
}

void TDesignPersenter::AddNewSection(const QString& libID, TEntityType type) {
  TSectionRec rec;
  FView->InputSectionRec(rec);
  // Set after the input step, so the caller's library and type hold whatever the view wrote into
  // the record.
  rec.LibID = libID;
  rec.EntityType = type;
  // An empty name ends the action before the view is marked as not loaded, so nothing needs
  // undoing.
  if (rec.SectionName.isEmpty()) return;
  ShowSending();
  FView->SetLoaded(false);
  TDesignUtils::ResponseNewSection(
      FRequests.get(), FToken, rec,
      [this, type, libID](const TDesignJson& payload) {
        // Fetched again when the reply arrives, because a refresh may have replaced the library
        // since the request was sent.
        TLibData* lib = FCache->SelectedLib();
        TEntity* entity = lib ? lib->GetEntity(type) : nullptr;
        if (entity) {
          auto section = std::make_unique<TSectionData>(lib, type, libID);
          section->Parse(payload);
          TSectionData* added = entity->AppendSection(std::move(section));
          FView->AppendSection(added);
          FCache->SaveLib();
        }
        ShowSendSuccess();
        FView->SetLoaded(true);
      },
      [this](const QString& text) { EndFailure(text); });
}

TFeskComponent* TDesignPersenter::SingleSelected() const {
  IFeskPageWorker* worker = TDesignSystemPluginManager::I().PageWorker();
  TFeskGroup* group = worker ? worker->GetActiveGroup() : nullptr;
  // None selected and several selected give the same null result.
  if (!group || group->SelItems().size() != 1) return nullptr;
  return group->SelItems().first();
}

void TDesignPersenter::AddNewResourceFromCom(const QString& sectionID, const QString& libID, TEntityType type) {
  if (!SingleSelected()) {
    if (GetAppOption().Design().IsPropmtAddResWhenNoSelCom) {
      FView->PromptNoSelection(Msg(TFeskMessageID::msgDesignSystemNoSelectionCom));
    }
    return;
  }
  // Colours are left out because DoAddColorRes first lets the user choose and may return with
  // nothing sent.
  if (type != TEntityType::rtColor) FView->SetLoaded(false);
  switch (type) {
    case TEntityType::rtColor: DoAddColorRes(sectionID, libID); break;
    case TEntityType::rtFontStyle: DoAddFontStyleRes(sectionID, libID); break;
    case TEntityType::rtComponent: DoAddComponentRes(sectionID, libID); break;
    default: DoAddImageRes(sectionID, libID, type); break;
  }
}

bool TDesignPersenter::AppendAdded(const TDesignJson& payload, const QString& sectionID, TEntityType type, bool tile) {
  TLibData* lib = FCache->SelectedLib();
  std::unique_ptr<TResDataBase> res = NewResource(type);
  res->FLib = lib;
  try {
    res->AssignedFromJSON(payload);
  } catch (const std::exception&) {
    return false;
  }
  TEntity* entity = lib ? lib->GetEntity(type) : nullptr;
  TSectionData* section = entity ? entity->GetSection(sectionID) : nullptr;
  // Counts as success: the service has the resource, but the held library has no such section. The
  // new object is freed here.
  if (!section) return true;  // nothing to show it in
  // Taken before the move, which leaves res empty. The entity owns the resource from then on, and
  // the view gets this plain pointer.
  TResDataBase* shown = res.get();
  entity->AppendRes(sectionID, std::move(res));
  FCache->SaveLib();
  if (tile) FView->AppendRes(shown, sectionID);
  return true;
}

void TDesignPersenter::SendRes(const QString& sectionID, const QString& libID, TEntityType type, const QString& data,
                               bool report) {
  TDesignUtils::ResponseRes(
      FRequests.get(), FToken, {libID, sectionID, type, data},
      [this, sectionID, type, report](const TDesignJson& payload) {
        AppendAdded(payload, sectionID, type, true);
        // With report false, the caller is left to set the success status and the loaded state; a
        // failure is reported either way.
        if (!report) return;
        ShowSendSuccess();
        FView->SetLoaded(true);
      },
      [this](const QString& text) { EndFailure(text); });
}

void TDesignPersenter::DoAddColorRes(const QString& sectionID, const QString& libID) {
  QList<quint32> colors;
  FView->SelectColors(colors);
  if (colors.isEmpty()) return;
  FView->SetLoaded(false);
  ShowSending();
  FView->SetLoaded(true);
  struct TCount {
    int Total = 0;
    int Done = 0;
    int Errors = 0;
    QString LastError;
  };
  // One request goes out per colour, and their handlers run after this function has returned, so
  // they share the counter through a shared_ptr. The handler that brings Done up to Total finishes
  // the batch.
  auto count = std::make_shared<TCount>();
  count->Total = static_cast<int>(colors.size());
  for (quint32 color : colors) {
    TDesignJson data = TDesignJson::object();
    data["name"] = ToUtf8(ColorToHexText(color, QString()));
    data["value"] = ToUtf8(ColorToRGBAText(color));
    TDesignUtils::ResponseRes(
        FRequests.get(), FToken, {libID, sectionID, TEntityType::rtColor, QString::fromStdString(data.dump())},
        [this, count, sectionID](const TDesignJson& payload) {
          ++count->Done;
          TLibData* lib = FCache->SelectedLib();
          auto res = std::make_unique<TColorResData>();
          res->FLib = lib;
          bool read = true;
          try {
            res->AssignedFromJSON(payload);
          } catch (const std::exception&) {
            // An unreadable reply still counts as done but not as an error; otherwise Done would
            // never reach Total and the batch would not end.
            read = false;
          }
          TEntity* entity = lib ? lib->GetEntity(TEntityType::rtColor) : nullptr;
          TResDataBase* shown = nullptr;
          if (read && entity && entity->GetSection(sectionID)) {
            shown = res.get();
            entity->AppendRes(sectionID, std::move(res));
          }
          // The library is saved once, after the last reply, instead of once per colour. A success
          // arriving last still shows the last error text of the batch, if there was one.
          if (count->Done == count->Total) {
            FCache->SaveLib();
            ShowSendSuccess();
            FView->SetLoaded(true);
            if (count->Errors > 0) FView->AlertMessage(count->LastError);
          }
          if (shown) FView->AppendRes(shown, sectionID);
        },
        [this, count](const QString& text) {
          ++count->Done;
          ++count->Errors;
          count->LastError = text;
          if (count->Done == count->Total) {
            FCache->SaveLib();
            FView->AlertMessage(count->LastError);
            // With 3 colours and a single failure that arrives last, the text reports 3 - 1 = 2
            // sent.
            FView->ShowStatus(QString(Msg(TFeskMessageID::msgDesignSystemDataSendSuccessfulCount))
                                  .replace(QStringLiteral("%d"), QString::number(count->Total - count->Errors)),
                              false);
            FView->SetLoaded(true);
          }
        });
  }
}

void TDesignPersenter::DoAddFontStyleRes(const QString& sectionID, const QString& libID) {
  QString text;
  if (!GetFontStyleJSONFromCom(SingleSelected(), text)) {
    FView->AlertMessage(Msg(TFeskMessageID::msgDesignSystemComNoSupportFontStyle));
    // AddNewResourceFromCom has already marked the view as not loaded, so this early exit must
    // reverse it.
    FView->SetLoaded(true);
    return;
  }
  ShowSending();
  SendRes(sectionID, libID, TEntityType::rtFontStyle, text, true);
}

void TDesignPersenter::DoAddImageRes(const QString& sectionID, const QString& libID, TEntityType type) {
  ShowSending();
  TDesignUtils::UploadComImage(
      FRequests.get(), FToken, SingleSelected(),
      [this, sectionID, libID, type](const TDesignJson& picture) {
        TDesignJson payload = picture;
        // Keeps the last path part: "a/b/logo.png" becomes "logo.png". The remaining fields of the
        // upload reply go on unchanged as the resource data.
        payload["fileName"] = ToUtf8(QFileInfo(JsonText(picture, "fileName")).fileName());
        SendRes(sectionID, libID, type, QString::fromStdString(payload.dump()), true);
      },
      [this](const QString& text) {
        FView->SetLoaded(true);
        FView->AlertMessage(text);
        ShowSendFailure();
      });
}

void TDesignPersenter::DoAddComponentRes(const QString& sectionID, const QString& libID) {
  TDesignUtils::UploadComSource(
      FRequests.get(), FToken, SingleSelected(),
      [this, sectionID, libID](const TDesignJson& payload) {
        ShowSending();
        // Two requests in a row: the upload's reply becomes the data of the new resource, so a
        // failed upload adds none.
        SendRes(sectionID, libID, TEntityType::rtComponent, QString::fromStdString(payload.dump()), true);
      },
      [this](const QString& text) { EndFailure(text); });
}

void TDesignPersenter::ApplyResToComponent(const TResDataBase& res, const QString& propName) {
  IFeskPageWorker* worker = TDesignSystemPluginManager::I().PageWorker();
  TFeskGroup* group = worker ? worker->GetActiveGroup() : nullptr;
  if (!group) return;
  auto cmd = std::make_unique<TPropertyCmd>();
  // The command is handed in to be filled while the resource is applied, so it must exist
  // beforehand and join the undo list afterwards.
  ApplyResToComponents(res, group->SelItems(), propName, cmd.get());
  if (TUndoManager* undo = worker->GetUndoManager()) undo->AddCommand(std::move(cmd));
  if (auto* editor = dynamic_cast<IWorkerEditor*>(worker)) editor->UpdateSelection(true);
}

void TDesignPersenter::GotoWeb() { TDesignSystemPluginManager::I().GoHome(true); }

void TDesignPersenter::Clear() {
  FRequests = std::make_unique<QObject>();  // what is in flight belongs to the user who leaves
  // Both saves read what FCache->Clear() drops, so they have to come first.
  FCache->SaveLibs();
  FCache->SaveLib();
  FCache->Clear();
  FView->ClearView();
  TDesignImgCache::I().Clear();
  FCurrentUser.clear();
  FToken.clear();
}

void TDesignPersenter::SwitchUser(bool load) {
  if (!load) {
    Clear();
    return;
  }
  // The same signed-in user causes no second sign-in. Clear empties FCurrentUser, so the next load
  // after a sign-out signs in again.
  if (SignedInEmail() != FCurrentUser || FCurrentUser.isEmpty()) {
    FCurrentUser = SignedInEmail();
    TDesignImgCache::I().SetUserName(FCurrentUser);
    SignInDesign();
  }
}

TResDataBase* TDesignPersenter::FindResource(const QString& libID, const QString& resID) const {
  TLibData* lib = FCache->SelectedLib();
  // A drag that names another library than the one shown finds nothing. The returned pointer
  // belongs to the shown library and ends with it.
  if (!lib || lib->FID != libID) return nullptr;
  for (int t = 0; t < kEntityTypeCount; ++t) {
    for (const auto& section : lib->GetEntity(static_cast<TEntityType>(t))->Sections()) {
      if (TResDataBase* res = section->GetResource(resID)) return res;
    }
  }
  return nullptr;
}

}  // namespace tavlo
