#pragma once

#include <QObject>
#include <QString>
#include <memory>

#include "libraries/designsystem/design_types.h"
#include "platform/message_bus.h"

namespace tavlo {

class IDesignView;
class TDesignResourceCache;
class TLibData;
class TResDataBase;
class TFeskComponent;

// Drives the design-system panel: signs in, shows the cache at once and then the
// service's state, keeps the cache files, adds sections and resources made from
// the selected component and applies resources to the selection.
class TDesignPersenter {
 public:
  // The view is not owned and must outlive the presenter.
  explicit TDesignPersenter(IDesignView* view);
  ~TDesignPersenter();
  TDesignPersenter(const TDesignPersenter&) = delete;
  TDesignPersenter& operator=(const TDesignPersenter&) = delete;

  void SignInDesign();
  void LoadLibsFromLocalCache();
  void LoadLibsFromServer(bool force);
  void LoadLibDataFromServer(const QString& libID);
  void LoadLibDataFromLocalCache(const QString& libID);
  void Refresh();
  void SetSelectedEntity(TEntityType type);
  void AddNewSection(const QString& libID, TEntityType type);
  void AddNewResourceFromCom(const QString& sectionID, const QString& libID, TEntityType type);
  void ApplyResToComponent(const TResDataBase& res, const QString& propName);
  void GotoWeb();
  void Clear();
  void SwitchUser(bool load);
  void SetCanEdit(TLibData* lib);

  // The resource of the shown library, for a drop on the page; nil when absent.
  TResDataBase* FindResource(const QString& libID, const QString& resID) const;
  TDesignResourceCache* Cache() const { return FCache.get(); }
  const QString& CurrentUser() const { return FCurrentUser; }
  bool HasToken() const { return !FToken.isEmpty(); }

 private:
  void OnDesignMessage(const TDesignMessage& message);
  void ShowSending();
  void ShowSendSuccess();
  void ShowSendFailure();
  TFeskComponent* SingleSelected() const;
  void DoAddColorRes(const QString& sectionID, const QString& libID);
  void DoAddFontStyleRes(const QString& sectionID, const QString& libID);
  void DoAddImageRes(const QString& sectionID, const QString& libID, TEntityType type);
  void DoAddComponentRes(const QString& sectionID, const QString& libID);
  void SendRes(const QString& sectionID, const QString& libID, TEntityType type, const QString& data, bool report);
  // Reads an added resource and shows it; false when it could not be read.
  bool AppendAdded(const TDesignJson& payload, const QString& sectionID, TEntityType type, bool tile);
  void EndFailure(const QString& text);
  void KeepToken(const QString& token);

  IDesignView* FView;
  QString FToken;
  std::unique_ptr<TDesignResourceCache> FCache;
  QString FCurrentUser;
  // Requests belong to this object: they end, silent, with the presenter.
  std::unique_ptr<QObject> FRequests;
  platform::Subscription FSubscription;
};

}  // namespace tavlo
