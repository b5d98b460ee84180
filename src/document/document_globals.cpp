#include "document/document_globals.h"

namespace tavlo {

namespace {
TFeskProjectType gProjectType = TFeskProjectType::ptPersonalProject;
bool gViewerMode = false;
IDocumentUserInfo* gUserInfo = nullptr;
}  // namespace

TFeskProjectType GetCurrentProjectType() { return gProjectType; }
void SetCurrentProjectType(TFeskProjectType value) { gProjectType = value; }
bool IsTeamProjectType() { return gProjectType == TFeskProjectType::ptTeamProject; }

bool IsViewerMode() { return gViewerMode; }
void SetViewerMode(bool value) { gViewerMode = value; }

void SetDocumentUserInfo(IDocumentUserInfo* info) { gUserInfo = info; }
IDocumentUserInfo* GetDocumentUserInfo() { return gUserInfo; }

int LoggedInUserIDAsInt() {
  if (gUserInfo == nullptr || !gUserInfo->IsLoggedIn()) return 0;
  bool ok = false;
  const int id = gUserInfo->UserID().toInt(&ok);
  return ok ? id : 0;
}

}  // namespace tavlo
