/*
 * Polls the service by timer, adds unknown notices to the list and turns to the XML cache when a
 * request fails. A reply with something new calls the listeners, may open a panel and rewrites the
 * cache. Closing a panel reports its notice as read, and the service's confirmation saves and
 * notifies again. Requests belong to a separate owner object, which Stop deletes to cut off their
 * replies. Panels, receivers and the manager itself are held through QPointer, since each can be
 * destroyed from elsewhere.
 */
#include "account/notices_manager.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QWidget>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>
#include <sstream>

#include "account/dialogs/notice_frames.h"
#include "account/notice_requests.h"
#include "foundation/app_folders.h"
#include "foundation/app_option.h"
#include "foundation/save_file.h"
#include "toolkit/main_form.h"

namespace tavlo {

namespace {

constexpr int kNoticePanelMargin = 20;

QPointer<TNoticesManager>& NoticesInstance() {
  static QPointer<TNoticesManager> manager;
  return manager;
}

bool& NoticesViewerMode() {
  static bool viewer = false;
  return viewer;
}

}  // namespace

TNoticesManager& TNoticesManager::I() {
  if (NoticesInstance().isNull()) {
    QObject* owner = MainForm();
    NoticesInstance() = new TNoticesManager(owner != nullptr ? owner : QCoreApplication::instance());
  }
  return *NoticesInstance();
}

TNoticesManager& TNoticesManager::CreateFor(QWidget* AMainForm) {
  if (NoticesInstance().isNull()) {
    NoticesInstance() = new TNoticesManager(AMainForm);
  } else if (NoticesInstance()->parent() != AMainForm) {
    // Changing the parent instead of making a new manager keeps the notices, the listeners and the
    // running timer.
    NoticesInstance()->setParent(AMainForm);
  }
  return *NoticesInstance();
}

TNoticesManager* TNoticesManager::Existing() { return NoticesInstance().data(); }

TNoticePollIntervals& TNoticesManager::PollIntervals() {
  static TNoticePollIntervals intervals;
  return intervals;
}

void TNoticesManager::SetViewerMode(bool AValue) { NoticesViewerMode() = AValue; }

TNoticesManager::TNoticesManager(QObject* AOwner) : QObject(AOwner) {
  FLocalCacheFile = GetTavloPath() + QStringLiteral("/notice/notices.xml");
  QDir().mkpath(QFileInfo(FLocalCacheFile).absolutePath());
  connect(&FTimer, &QTimer::timeout, this, [this] { TimerEvent(); });
  FRequestOwner = new QObject(this);
}

TNoticesManager::~TNoticesManager() {
  // The panels are made for the host widget and may outlive the manager; their OnClose captures
  // this and has to go first.
  for (const QPointer<TFrame_Notice>& panel : FNoticePanels) {
    if (!panel.isNull()) panel->OnClose = nullptr;
  }
}

void TNoticesManager::Start() {
  if (NoticesViewerMode() || FIsStart) return;
  FTimer.setInterval(PollIntervals().FirstMs);
  FTimer.start();
  FIsStart = true;
}

void TNoticesManager::Stop() {
  FTimer.stop();
  FIsStart = false;
  for (qsizetype i = FNoticePanels.size() - 1; i >= 0; --i) {
    TFrame_Notice* panel = FNoticePanels[i];
    if (panel == nullptr) continue;
    // Without its handler the panel cannot reach PanelClosed, which would report the notice as
    // read although the user never closed it.
    panel->OnClose = nullptr;
    panel->hide();
    panel->deleteLater();
  }
  // The calls of the user who is leaving must not land on the next one.
  delete FRequestOwner.data();
  // A fresh owner lets a later Start send requests again.
  FRequestOwner = new QObject(this);
  FNotices.ClearNotices();
  FNoticePanels.clear();
  // Called after both lists are empty, so the listeners see the cleared state.
  CallNotifictions();
}

// Each tick sets the longer interval, so only the first wait after Start is short: with the
// default values 5 seconds, then 30 minutes. The timer runs on before the request is sent, which
// keeps the pace independent of the reply.
void TNoticesManager::TimerEvent() {
  FTimer.stop();
  FTimer.setInterval(PollIntervals().NextMs);
  FTimer.start();
  RequestNotices();
}

void TNoticesManager::RequestNotices() {
  // The callbacks may capture this because FRequestOwner is a child of the manager: it is
  // destroyed along with the manager, and its calls then report nothing.
  GetNewNotices(
      FRequestOwner, [this](const nlohmann::ordered_json& AReply) { NoticesReceived(AReply); },
      [this] { ReadLocalCache(); });
}

void TNoticesManager::NoticesReceived(const nlohmann::ordered_json& AReply) {
  const auto payload = AReply.find("payload");
  // A reply without a payload array leaves the list and the cache as they are.
  if (payload == AReply.end() || !payload->is_array()) return;
  bool added = false;
  for (const auto& item : *payload) {
    if (!item.is_object()) continue;
    auto notice = std::make_unique<TCustomNotice>();
    // Parsed before the lookup, since the identifier is known only afterwards. The check also
    // covers repeats within one payload, and a second notice without an identifier matches the
    // first such one and is dropped.
    notice->ParseFromJSON(item);
    // Known notices are never updated from the service.
    if (FNotices.HasNoticeByID(notice->ID())) continue;
    FNotices.Add(std::move(notice));
    added = true;
  }
  // Without a new notice there is no listener call, no panel and no file write.
  if (!added) return;
  CallNotifictions();
  ShowNoticePanel(GetNewImportantAndNotReadedNotice());
  SaveLocalCache();
}

void TNoticesManager::ReadLocalCache() {
  const QFileInfo info(FLocalCacheFile);
  if (!info.exists()) return;
  const QDateTime written = info.lastModified();
  // An unchanged file is not read twice, which keeps the list in memory. SaveLocalCache does not
  // record its own write time, so a file saved by this manager is read back at the next failed
  // request.
  if (written == FBeforLocalFileUpdateTime) return;
  FBeforLocalFileUpdateTime = written;
  // Destroys every notice object, so pointers from GetNoticeByID must not be kept across a
  // request; identifiers may be.
  FNotices.ClearNotices();
  pugi::xml_document doc;
  if (doc.load_file(QFile::encodeName(FLocalCacheFile).constData())) {
    for (const pugi::xml_node& node : doc.child("notices").children("notice")) {
      auto notice = std::make_unique<TCustomNotice>();
      notice->ParseFromXML(node);
      FNotices.Add(std::move(notice));
    }
  }
  CallNotifictions();
}

void TNoticesManager::SaveLocalCache() const {
  pugi::xml_document doc;
  // With a declaration node in the document pugixml writes this one and adds no default of its
  // own.
  pugi::xml_node declaration = doc.append_child(pugi::node_declaration);
  declaration.append_attribute("version") = "1.0";
  declaration.append_attribute("encoding") = "UTF-8";
  pugi::xml_node root = doc.append_child("notices");
  for (const auto& notice : FNotices) {
    pugi::xml_node node = root.append_child("notice");
    notice->SaveToXML(node);
  }
  std::ostringstream text;
  doc.save(text, "  ", pugi::format_indent, pugi::encoding_utf8);
  // The cache is only a copy of the service's list: a failed write is let go.
  QDir().mkpath(QFileInfo(FLocalCacheFile).absolutePath());
  SaveFileAtomically(FLocalCacheFile, QByteArray::fromStdString(text.str()));
}

QWidget* TNoticesManager::PanelHost() const {
  // The cast fails when the parent is the application object; the main form may exist by now and
  // is asked for afresh.
  if (auto* form = qobject_cast<QWidget*>(parent())) return form;
  return MainForm();
}

void TNoticesManager::ShowNoticePanel(TCustomNotice* ANotice) {
  if (ANotice == nullptr) return;
  // A notice has at most one open panel.
  for (const QPointer<TFrame_Notice>& panel : FNoticePanels) {
    if (!panel.isNull() && panel->NoticeID() == ANotice->ID()) return;
  }
  // The option silences Level2 alone; Level1 is shown regardless of it.
  if (ANotice->Level() == TNoticeLevel::Level2 && !GetAppOption().IsPromptNotices) return;
  QWidget* host = PanelHost();
  if (host == nullptr) return;
  auto* panel = new TFrame_Notice(host);
  panel->SetNotice(ANotice);
  FNoticePanels.append(panel);
  panel->OnClose = [this](QObject* ASender) { PanelClosed(static_cast<TFrame_Notice*>(ASender)); };
  panel->show();
  PlacePanels();
}

void TNoticesManager::PanelClosed(TFrame_Notice* APanel) {
  // The notice may have left the list while its panel was open; then only the panel is dropped.
  if (const TCustomNotice* notice = FNotices.GetNoticeByID(APanel->NoticeID())) {
    TagReaded(
        FRequestOwner, *notice,
        [this](TCustomNotice*) {
          SaveLocalCache();
          CallNotifictions();
        },
        nullptr);
  }
  // The panel goes at once, without waiting for the answer. If the call fails, the notice simply
  // stays unread in the list.
  FNoticePanels.removeAll(APanel);
  PlacePanels();
}

void TNoticesManager::PlacePanels() {
  // Destroyed panels leave null entries, and the loop below uses its entries unchecked.
  FNoticePanels.removeIf([](const QPointer<TFrame_Notice>& APanel) { return APanel.isNull(); });
  QWidget* host = PanelHost();
  if (host == nullptr) return;
  // Panels follow the window's corner when it is resized.
  host->removeEventFilter(this);
  // Repeated at each placing because CreateFor can give the manager another host.
  host->installEventFilter(this);
  int y = host->height();
  // Stacks upwards from the lower right corner, newest panel lowest. In a host 600 high with two
  // panels of height 100, the last gets y = 600 - 120 = 480 and the one before it 360.
  for (qsizetype i = FNoticePanels.size() - 1; i >= 0; --i) {
    TFrame_Notice* panel = FNoticePanels[i];
    y -= panel->height() + kNoticePanelMargin;
    panel->move(host->width() - panel->width() - kNoticePanelMargin, y);
    panel->raise();
  }
}

bool TNoticesManager::eventFilter(QObject* AWatched, QEvent* AEvent) {
  // The comparison ignores a former host that still carries the filter.
  if (AEvent->type() == QEvent::Resize && AWatched == PanelHost() && !FNoticePanels.isEmpty()) PlacePanels();
  return QObject::eventFilter(AWatched, AEvent);
}

void TNoticesManager::Refresh(bool IsNeedSave) {
  if (IsNeedSave) SaveLocalCache();
  // Runs backwards so that removeAt does not shift entries still to be visited.
  for (qsizetype i = FNoticePanels.size() - 1; i >= 0; --i) {
    TFrame_Notice* panel = FNoticePanels[i];
    if (panel == nullptr) continue;
    // A notice gone from the list (a cache reading replaced it) closes its panel too.
    const TCustomNotice* notice = FNotices.GetNoticeByID(panel->NoticeID());
    if (notice != nullptr && !notice->IsReaded()) continue;
    panel->OnClose = nullptr;
    panel->hide();
    panel->deleteLater();
    FNoticePanels.removeAt(i);
  }
  PlacePanels();
  CallNotifictions();
}

void TNoticesManager::RegisterNotifiction(QObject* AReceiver, TNotifyEvent AEvent) {
  for (const TListener& listener : FNotifictions) {
    if (listener.Receiver == AReceiver) return;
  }
  FNotifictions.append({AReceiver, std::move(AEvent)});
}

void TNoticesManager::UnRegisterNotification(QObject* AReceiver) {
  FNotifictions.removeIf([AReceiver](const TListener& AListener) { return AListener.Receiver == AReceiver; });
}

void TNoticesManager::CallNotifictions() {
  FNotifictions.removeIf([](const TListener& AListener) { return AListener.Receiver.isNull(); });
  // A listener may register or unregister others while it runs.
  const QList<TListener> listeners = FNotifictions;
  // A listener may cause the manager's destruction; the loop then stops before it passes a dead
  // sender.
  const QPointer<TNoticesManager> self(this);
  for (const TListener& listener : listeners) {
    if (self.isNull()) return;
    // Skips a receiver destroyed by an earlier listener of this round. One merely unregistered
    // during the round is still called, because the copy holds it.
    if (!listener.Receiver.isNull() && listener.Event) listener.Event(this);
  }
}

// Counted afresh at each call, so marking a notice read needs no counter kept in step.
int TNoticesManager::GetNotReadedCount() const {
  int count = 0;
  for (const auto& notice : FNotices) {
    if (!notice->IsReaded()) ++count;
  }
  return count;
}

TCustomNotice* TNoticesManager::GetNewImportantAndNotReadedNotice() const {
  // The level is the outer loop: an unread Level1 notice wins even when an unread Level2 one
  // stands before it in the list.
  for (const TNoticeLevel level : {TNoticeLevel::Level1, TNoticeLevel::Level2}) {
    for (const auto& notice : FNotices) {
      if (!notice->IsReaded() && notice->Level() == level) return notice.get();
    }
  }
  return nullptr;
}

QList<TFrame_Notice*> TNoticesManager::NoticePanels() const {
  QList<TFrame_Notice*> panels;
  for (const QPointer<TFrame_Notice>& panel : FNoticePanels) {
    if (!panel.isNull()) panels.append(panel.data());
  }
  return panels;
}

}  // namespace tavlo
