/*
 * Tells the user in a toast when no service is configured and returns true then; with a service
 * configured it shows nothing and returns false. The two public calls differ only in their text.
 */
#include "team/service_missing.h"

#include <QString>

#include "team/enterprise_sync.h"
#include "team/project_helper.h"

namespace tavlo {

namespace {

constexpr char kNoServiceLock[] = "No collaboration service is configured, so the page cannot be locked for editing.";
constexpr char kNoServiceUpload[] = "No collaboration service is configured, so the project was not uploaded.";

bool Tell(const char* AText) {
  if (TFeskEnterpriseSync::IsServiceConfigured()) return false;
  GetTeamSyncUi().Toast(QString::fromUtf8(AText));
  return true;
}

}  // namespace

bool TellLockNeedsService() { return Tell(kNoServiceLock); }

bool TellUploadNeedsService() { return Tell(kNoServiceUpload); }

}  // namespace tavlo
