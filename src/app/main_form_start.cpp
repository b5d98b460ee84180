// The window's start page: made at start, shown while no project is open.

#include <QAction>

#include "app/main_actions.h"
#include "app/main_form.h"
#include "app/panels/startup_frame.h"
#include "core/function_modules.h"
#include "document/document_globals.h"
#include "foundation/deferred_call.h"
#include "foundation/user_manager.h"
#include "platform/align_layout.h"

namespace tavlo::app {

namespace {

constexpr int kStartScreenBottomMargin = 30;
constexpr int kOpenDemoDelayMs = 100;

}  // namespace

// Viewer mode rules the page out. Without an account service it is allowed to everyone; with one,
// CheckLogin(false) has to succeed.
bool TFrm_Main::StartScreenAllowed() const {
  if (IsViewerMode()) return false;
  IUserManager& users = GetUserManager();
  return !users.IsAvailable() || users.CheckLogin(false);
}

// Builds the page once; later calls return at the first line. The page is left hidden, and
// ShowStartScreen decides when it appears.
void TFrm_Main::CreateStartScreen() {
  if (FFrameStartup != nullptr || IsViewerMode()) return;
  // On the window itself: the editing layout is hidden while no project is open.
  FFrameStartup = new TFrameStartup(this);
  FFrameStartup->ResfreshDemoLayout();
  platform::SetControlMargins(FFrameStartup, QMargins(0, 0, 0, kStartScreenBottomMargin));
  platform::SetControlAlign(FFrameStartup, platform::TAlignLayout::Client);
  FFrameStartup->OnNewProject = [this](TFeskProjectType AType) { CreateNewProject(AType); };
  FFrameStartup->OnOpenProject = [this] { OpenProjectFromFile(); };
  FFrameStartup->OnOpenRecentProject = [this](const QString& AFileName) { OpenProjectFromFile(AFileName, true); };
  FFrameStartup->OnOpenDemo = [this](const QString& AFileName) { OnUserOpenDemoEvent(AFileName); };
  FFrameStartup->OnOpenExample = [this](const QString& AFileName) { OpenProjectFromExample(AFileName, true); };
  // The action is looked up at each call rather than stored, and a window without actions yields
  // null.
  FFrameStartup->FindAction = [this](const char* AName) -> QAction* {
    return FActions != nullptr ? FActions->Action(AName) : nullptr;
  };
  FFrameStartup->raise();
  FFrameStartup->hide();
}

void TFrm_Main::ShowStartScreen(bool AIsFirst) {
  // A project manager means a project is open, so a request to show the page then hides it
  // instead.
  if (!StartScreenAllowed() || FProjectManager != nullptr) {
    HideStartScreen();
    return;
  }
  // This returns early just for viewer mode, excluded above, or an existing page, so FFrameStartup
  // is set from here on.
  CreateStartScreen();
  FFrameStartup->RefreshHistoryProjectList();
  // RefreshBlogInfo(true) is kept for the first showing, while the recent project list is
  // refreshed each time.
  if (AIsFirst) FFrameStartup->RefreshBlogInfo(true);
  FFrameStartup->show();
  FFrameStartup->raise();
}

void TFrm_Main::HideStartScreen() {
  if (FFrameStartup != nullptr) FFrameStartup->hide();
}

void TFrm_Main::StartScreenAfterProjectOpened() {
  HideStartScreen();
  if (FFrameStartup != nullptr) FFrameStartup->RefreshBlogInfo(false);
}

void TFrm_Main::OnUserOpenDemoEvent(const QString& AFileName) {
  GetFunctionModules().CloseModalForms();
  // Opening waits 100 ms after the modal forms were told to close. The file name is captured by
  // value because the caller's reference may no longer be valid by then.
  CallByTimeOut(kOpenDemoDelayMs, [this, AFileName] { OpenProjectFromFile(AFileName, true); }, this);
}

}  // namespace tavlo::app
