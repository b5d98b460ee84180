#include "team/lock_release.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QSaveFile>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QTimer>

#include "foundation/app_folders.h"
#include "foundation/http_call.h"
#include "foundation/url_helper.h"
#include "team/enterprise_sync.h"

namespace tavlo {

namespace {

struct TWaiter {
  QPointer<QObject> Context;
  std::function<void()> Then;
};

// Releases not answered yet, by project, and what waits for them.
struct TPending {
  QHash<QString, int> Counts;
  QHash<QString, QList<TWaiter>> Waiters;
  int Total = 0;
  int Run = 0;  // answers of an earlier "run" (see ForgetLockReleasesInMemory) are not counted
};

TPending& Pending() {
  static TPending pending;
  return pending;
}

QEventLoop*& Waiter() {
  static QEventLoop* loop = nullptr;
  return loop;
}

// Releases sent and not answered are also kept on disk: a process that ends
// before the answer leaves them there, and the next run waits for them again.
QString UnansweredFile() { return GetTavloPath() + QStringLiteral("/teamlockreleases"); }

QStringList UnansweredOnDisk() {
  QFile file(UnansweredFile());
  if (!file.open(QIODevice::ReadOnly)) return {};
  // Sync IDs only; a damaged or oversized file is read as far as it is sane.
  QStringList ids;
  while (!file.atEnd() && ids.size() < 1000) {
    const QString id = QString::fromUtf8(file.readLine(256)).trimmed();
    if (!id.isEmpty() && !ids.contains(id)) ids << id;
  }
  return ids;
}

void WriteUnanswered(const QStringList& AIDs) {
  if (AIDs.isEmpty()) {
    QFile::remove(UnansweredFile());
    return;
  }
  QDir().mkpath(GetTavloPath());
  QSaveFile file(UnansweredFile());
  if (!file.open(QIODevice::WriteOnly)) return;
  file.write(AIDs.join(QLatin1Char('\n')).toUtf8() + '\n');
  file.commit();
}

void Answered(const QString& ASyncID, int ARun) {
  TPending& pending = Pending();
  if (ARun != pending.Run) return;
  --pending.Total;
  if (--pending.Counts[ASyncID] <= 0) {
    pending.Counts.remove(ASyncID);
    QStringList ids = UnansweredOnDisk();
    if (ids.removeAll(ASyncID) > 0) WriteUnanswered(ids);
    const QList<TWaiter> waiters = pending.Waiters.take(ASyncID);
    for (const TWaiter& waiter : waiters)
      if (waiter.Context != nullptr && waiter.Then) waiter.Then();
  }
  if (pending.Total == 0 && Waiter() != nullptr) Waiter()->quit();
}

}  // namespace

void ReleaseUserLocks(const QString& ASyncID) {
  if (ASyncID.isEmpty() || !TFeskEnterpriseSync::IsServiceConfigured()) return;
  // Owned by the application: closing the window must not cancel it.
  auto* call = new THTTP(QCoreApplication::instance(), TURLHelper::EnterpriseURL().FProjectLockFree,
                         {MakeHeaderParam(QStringLiteral("id"), ASyncID)});
  call->ShowIndicator = false;
  const int run = Pending().Run;
  call->OnSuccess = [ASyncID, run](const auto&) { Answered(ASyncID, run); };
  call->OnFail = [ASyncID, run](const QString&) { Answered(ASyncID, run); };
  ++Pending().Total;
  ++Pending().Counts[ASyncID];
  if (QStringList ids = UnansweredOnDisk(); !ids.contains(ASyncID)) WriteUnanswered(ids << ASyncID);
  call->Post();
}

void ForgetLockReleasesInMemory() {
  TPending& pending = Pending();
  pending.Counts.clear();
  pending.Waiters.clear();
  pending.Total = 0;
  ++pending.Run;
}

void AfterLockReleases(const QString& ASyncID, QObject* AContext, std::function<void()> AThen) {
  // A release an earlier run sent may still land: it is sent again, and what
  // follows waits for its answer.
  if (!Pending().Counts.contains(ASyncID) && UnansweredOnDisk().contains(ASyncID)) ReleaseUserLocks(ASyncID);
  if (!Pending().Counts.contains(ASyncID)) {
    if (AThen) AThen();
    return;
  }
  Pending().Waiters[ASyncID].append({AContext, std::move(AThen)});
}

void WaitForLockReleases(int AMilliseconds) {
  if (Pending().Total <= 0 || Waiter() != nullptr) return;
  QEventLoop loop;
  Waiter() = &loop;
  QTimer::singleShot(AMilliseconds, &loop, &QEventLoop::quit);
  loop.exec();
  Waiter() = nullptr;
}

}  // namespace tavlo
