#pragma once

// The real main window with the real template manager talking to the
// loopback stand-in of the web services; the templates folder starts empty
// (an index another test of this process left behind is not ours).
#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QImage>
#include <memory>

#include "assets/templates/template_manager.h"
#include "foundation/app_folders.h"
#include "foundation/service_settings.h"
#include "foundation/url_helper.h"
#include "support/service_stand_in.h"
#include "window_reach_fixture.h"

namespace tavlo::test {

class TemplateServiceWindowFixture : public WindowReachFixture {
 protected:
  void SetUp() override {
    WindowReachFixture::SetUp();
    ASSERT_TRUE(server.IsListening());
    GetServiceSettings().ApiBase = server.ApiBase();
    TURLHelper::RefreshURLs();
    QDir(GetTemplatesPath()).removeRecursively();
    manager = std::make_unique<TTemplateManager>();
    SetTemplateManager(manager.get());
  }
  void TearDown() override {
    WindowReachFixture::TearDown();
    SetTemplateManager(nullptr);
    manager.reset();
    GetServiceSettings() = TServiceSettings::Defaults();
    TURLHelper::RefreshURLs();
  }

  // A PNG of one colour, as the service hands out thumbnails.
  static QByteArray SolidPng(const QColor& AColor) {
    QImage image(60, 40, QImage::Format_ARGB32);
    image.fill(AColor);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
  }

  ServiceStandIn server;
  std::unique_ptr<TTemplateManager> manager;
};

}  // namespace tavlo::test
