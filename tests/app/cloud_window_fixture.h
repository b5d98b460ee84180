#pragma once

// The real main window against the loopback service stand-in with a token of
// its own: the cloud's record file starts empty, and the token and the service
// settings are put back at the end.

#include <gtest/gtest.h>

#include <QFile>
#include <QString>
#include <utility>

#include "app/main_facade.h"
#include "cloud/cloud_state.h"
#include "foundation/http_call.h"
#include "foundation/http_test_support.h"
#include "foundation/service_settings.h"
#include "foundation/url_helper.h"
#include "main_window_rig.h"
#include "project_tree_fixture.h"
#include "support/service_stand_in.h"

namespace tavlo::app {

class CloudWindowFixture : public test::ProjectTreeFixture, public test::MainWindowRig {
 protected:
  explicit CloudWindowFixture(QString AToken) : token_(std::move(AToken)) {}

  void SetUp() override {
    StartUnits();
    ProjectTreeFixture::SetUp();
    ASSERT_TRUE(services.IsListening());
    test::PointServicesAt(services);
    SetHttpToken(token_);
    TCloudStateManager::ResetInstance();
    QFile::remove(TCloudStateManager::I().ConfigName());
    TCloudStateManager::ResetInstance();
  }
  void TearDown() override {
    window.reset();
    GetMain().SetProjectManager(nullptr);
    ProjectTreeFixture::TearDown();
    EndUnits();
    SetHttpToken(QString());
    TCloudStateManager::ResetInstance();
    GetServiceSettings() = TServiceSettings::Defaults();
    TURLHelper::RefreshURLs();
  }

  test::ServiceStandIn services;

 private:
  QString token_;
};

}  // namespace tavlo::app
