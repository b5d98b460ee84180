#pragma once

// The keeper of the logged-in user's notices: polls the notice service, keeps a
// cache file for offline use, pops up a panel for the newest important unread
// notice and tells its listeners whenever the list changes. Everything runs on
// the main thread.

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <nlohmann/json_fwd.hpp>

#include "account/notice_data.h"
#include "toolkit/toolkit_types.h"

class QWidget;

namespace tavlo {

class TFrame_Notice;

// How long after Start the first request goes out, and the time between the
// later ones. Tests may shorten them before Start.
struct TNoticePollIntervals {
  static constexpr int kFirstMs = 5000;
  static constexpr int kNextMs = 1800000;
  int FirstMs = kFirstMs;
  int NextMs = kNextMs;
};

class TNoticesManager : public QObject {
  Q_OBJECT
 public:
  // The single manager, made on first use and owned by the main form (by the
  // application while there is none).
  static TNoticesManager& I();
  // The single manager, made for AMainForm, or handed to it when it was made before.
  static TNoticesManager& CreateFor(QWidget* AMainForm);
  // The manager when one lives; nullptr otherwise.
  static TNoticesManager* Existing();
  static TNoticePollIntervals& PollIntervals();
  // While set, Start does nothing (the exported viewer program).
  static void SetViewerMode(bool AValue);

  ~TNoticesManager() override;

  // Polling: the first request after PollIntervals().FirstMs, then every NextMs.
  // Nothing in viewer mode or when started already.
  void Start();
  // Stops polling, closes the panels, forgets the notices (a reply still under
  // way is dropped) and calls the listeners.
  void Stop();
  bool IsStart() const { return FIsStart; }

  // A listener is known by its receiver: a second registration of the same
  // receiver is ignored. Listeners run with the manager as sender, in
  // registration order; one whose receiver is destroyed is dropped.
  void RegisterNotifiction(QObject* AReceiver, TNotifyEvent AEvent);
  void UnRegisterNotification(QObject* AReceiver);

  // After notices were marked read elsewhere: writes the cache when asked,
  // closes the panels of read notices and of notices no longer in the list,
  // places the rest and calls the listeners.
  void Refresh(bool IsNeedSave);

  const TCustomNotices& Notices() const { return FNotices; }
  int GetNotReadedCount() const;
  bool HasNotReaded() const { return GetNotReadedCount() > 0; }
  // Unread notices of that level.
  // The first unread Level1 notice, else the first unread Level2 notice, else nullptr.
  TCustomNotice* GetNewImportantAndNotReadedNotice() const;

  // The open pop-up panels, the last one lowest.
  // test seam: the notice panels shown now
  QList<TFrame_Notice*> NoticePanels() const;
  const QString& LocalCacheFile() const { return FLocalCacheFile; }
  const QTimer& Timer() const { return FTimer; }

 private:
  explicit TNoticesManager(QObject* AOwner);

  void TimerEvent();
  void RequestNotices();
  void NoticesReceived(const nlohmann::ordered_json& AReply);
  void ReadLocalCache();
  void SaveLocalCache() const;
  void ShowNoticePanel(TCustomNotice* ANotice);
  void PanelClosed(TFrame_Notice* APanel);
  void PlacePanels();
  void CallNotifictions();
  QWidget* PanelHost() const;
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

  struct TListener {
    QPointer<QObject> Receiver;
    TNotifyEvent Event;
  };

  QString FLocalCacheFile;
  TCustomNotices FNotices;
  QTimer FTimer;
  QList<TListener> FNotifictions;
  QList<QPointer<TFrame_Notice>> FNoticePanels;
  bool FIsStart = false;
  QDateTime FBeforLocalFileUpdateTime;
  // Owns the calls under way; replaced at Stop so that no old reply lands.
  QPointer<QObject> FRequestOwner;
};

}  // namespace tavlo
