#include "team/lock_release.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QTimer>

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
};

TPending& Pending() {
  static TPending pending;
  return pending;
}

QEventLoop*& Waiter() {
  static QEventLoop* loop = nullptr;
  return loop;
}

void Answered(const QString& ASyncID) {
  TPending& pending = Pending();
  --pending.Total;
  if (--pending.Counts[ASyncID] <= 0) {
    pending.Counts.remove(ASyncID);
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
  call->OnSuccess = [ASyncID](const auto&) { Answered(ASyncID); };
  call->OnFail = [ASyncID](const QString&) { Answered(ASyncID); };
  ++Pending().Total;
  ++Pending().Counts[ASyncID];
  call->Post();
}

int PendingLockReleases() { return Pending().Total; }

void AfterLockReleases(const QString& ASyncID, QObject* AContext, std::function<void()> AThen) {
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
