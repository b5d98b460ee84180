#include "team/lock_release.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include "foundation/http_call.h"
#include "foundation/url_helper.h"
#include "team/enterprise_sync.h"

namespace tavlo {

namespace {

int& Pending() {
  static int count = 0;
  return count;
}

QEventLoop*& Waiter() {
  static QEventLoop* loop = nullptr;
  return loop;
}

void Answered() {
  --Pending();
  if (Pending() == 0 && Waiter() != nullptr) Waiter()->quit();
}

}  // namespace

void ReleaseUserLocks(const QString& ASyncID) {
  if (ASyncID.isEmpty() || !TFeskEnterpriseSync::IsServiceConfigured()) return;
  // Owned by the application: closing the window must not cancel it.
  auto* call = new THTTP(QCoreApplication::instance(), TURLHelper::EnterpriseURL().FProjectLockFree,
                         {MakeHeaderParam(QStringLiteral("id"), ASyncID)});
  call->ShowIndicator = false;
  call->OnSuccess = [](const auto&) { Answered(); };
  call->OnFail = [](const QString&) { Answered(); };
  ++Pending();
  call->Post();
}

int PendingLockReleases() { return Pending(); }

void WaitForLockReleases(int AMilliseconds) {
  if (Pending() <= 0 || Waiter() != nullptr) return;
  QEventLoop loop;
  Waiter() = &loop;
  QTimer::singleShot(AMilliseconds, &loop, &QEventLoop::quit);
  loop.exec();
  Waiter() = nullptr;
}

}  // namespace tavlo
