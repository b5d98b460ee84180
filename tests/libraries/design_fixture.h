/*
 * Wires page worker, undo manager, user and service address together before the plug-in manager is
 * given the worker. TearDown runs the other way: the process-wide design objects go first, then
 * the settings are restored, and the base fixture ends last.
 */
#pragma once

// A page with the basic kinds, an undo manager and the plug-in manager pointed at
// it; the design-system service stand-in with its address in the settings; a
// signed-in user.

#include "components/base/fesk_factory.h"
#include "components/basic/basic_kinds.h"
#include "components/factory_test_support.h"
#include "core/undo_manager.h"
#include "foundation/app_option.h"
#include "foundation/service_settings.h"
#include "libraries/designsystem/design_caches.h"
#include "libraries/designsystem/design_plugin_manager.h"
#include "support/design_service_stand_in.h"
#include "support/fake_user_manager.h"

namespace tavlo::test {

class DesignEditorTest : public KindsTest {
 protected:
  static void SetUpTestSuite() {
    KindsTest::SetUpTestSuite();
    RegisterBasicKinds(FeskFactory());
  }

  void SetUp() override {
    KindsTest::SetUp();
    worker.rootGroup = nullptr;
    worker.activeGroup = root;
    worker.undoManager = &undo;
    undo.SetPageID(QStringLiteral("PAGE-1"));
    users.LogIn(service.email);
    users.password = service.password;
    saved = GetServiceSettings();
    GetServiceSettings().DesignApiBase = service.ApiBase();
    GetAppOption().Design().RestoreDefaultOption({});
    // Keeps a token from an earlier test out of this one.
    GetAppOption().Design().LastToken.clear();
    TDesignSystemPluginManager::I().SetPageWorker(&worker);
  }
  void TearDown() override {
    // The manager was handed a pointer to the worker, so it is disposed of while the worker still
    // exists.
    TDesignSystemPluginManager::DisposeOfSelf();
    TDownloadQueue::DisposeOf();
    TDesignImgCache::DisposeOf();
    GetServiceSettings() = saved;
    KindsTest::TearDown();
  }

  TFeskComponent* NewCom(const QString& type, QPointF at = QPointF(10, 10)) {
    TFeskComponent* com = root->CreateNewCom(type, at, false, QString());
    return com;
  }
  // Counts as zero while no page is current.
  int Steps() const { return undo.CurrentPage() ? undo.CurrentPage()->Count() : 0; }

  TUndoManager undo{&worker};
  FakeUserManager users;
  ServiceStandIn server;
  DesignServiceStandIn service{server};
  TServiceSettings saved;
};

}  // namespace tavlo::test
