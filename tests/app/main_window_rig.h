#pragma once

// The program's units and settings as a started program has them, a logged-in
// user, and the real main window.

#include <gtest/gtest.h>

#include <QFile>
#include <memory>

#include "app/main_form.h"
#include "app/startup.h"
#include "components/base/fesk_factory.h"
#include "foundation/app_option.h"
#include "foundation/language_manager.h"
#include "support/fake_user_manager.h"
#include "support/test_environment.h"
#include "support/english_texts.h"

namespace tavlo::test {

using app::TFrm_Main;

class MainWindowRig {
 protected:
  void StartUnits() {
    ResetFeskFactory();
    ForgetInstalledTexts();  // a started program has loaded no language yet
    app::InitialiseUnits();
    ASSERT_TRUE(GetLanguageManager().LoadDefaultLanguage());
    QFile::remove(TAppOption::GetFileName());
    ResetAppOption();
    users.LogIn(QStringLiteral("designer@example.org"));
  }
  void EndUnits() {
    TFrm_Main::SetAppInitStepHook({});
    window.reset();
    app::FinaliseUnits();
    ResetAppOption();
  }
  TFrm_Main& NewWindow() {
    window.reset();
    window = std::make_unique<TFrm_Main>();
    return *window;
  }
  // A created, shown window of a usable size.
  TFrm_Main& ShownWindow() {
    TFrm_Main& form = NewWindow();
    EXPECT_TRUE(form.FormCreate());
    form.setWindowState(Qt::WindowNoState);
    form.resize(1200, 700);
    form.show();
    EXPECT_TRUE(WaitUntil([&] { return form.isVisible(); }));
    return form;
  }

  FakeUserManager users;
  std::unique_ptr<TFrm_Main> window;
};

}  // namespace tavlo::test
