#pragma once

// The shipped catalogue and defaults with the English texts, a fake page
// editor and components made the way the factory makes them.

#include <gtest/gtest.h>

#include <QStringList>
#include <memory>
#include <pugixml.hpp>
#include <sstream>
#include <string>

#include "components/base/com_default_data.h"
#include "components/base/com_model_manager.h"
#include "components/base/fesk_component.h"
#include "foundation/log_appenders.h"
#include "foundation/logger.h"
#include "foundation/message_strs.h"
#include "support/english_texts.h"
#include "support/fake_group_page_worker.h"

namespace tavlo::test {

// An element as text: indented for readable failures, raw for byte comparisons.
inline std::string Text(const pugi::xml_node& node) {
  std::ostringstream out;
  node.print(out, "  ", pugi::format_indent | pugi::format_raw);
  return out.str();
}
inline std::string RawText(const pugi::xml_node& node) {
  std::ostringstream out;
  node.print(out, "", pugi::format_raw);
  return out.str();
}

// The lines the root logger writes while it is installed.
class LogLines final : public TAppender {
 public:
  QStringList lines;

 protected:
  void DoAppend(const TLoggingEvent* event) override { lines << event->Msg(); }
};

class ComponentTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ResetComModelManager();
    ResetComDefaultDataMaps();
    InstallMessageStrs(BuiltInTable(2));
    ComModelManager().SetLocaleSource([] { return TFeskLanguageLocale::mslEnglish; });
    ComModelManager().Init(TFeskComponentSkinType::McWireframe);
    ASSERT_TRUE(ComModelManager().Load());
  }
  static void TearDownTestSuite() {
    ResetComModelManager();
    ResetComDefaultDataMaps();
    ForgetInstalledTexts();
  }

  void SetUp() override {
    log = std::make_shared<LogLines>();
    log->SetName(QStringLiteral("component-test"));
    TLogger::GetInstance().AddAppender(log);
  }
  void TearDown() override { TLogger::GetInstance().RemoveAppender(QStringLiteral("component-test")); }

  // A component of the type on a page of the platform, through both steps of creation.
  template <typename T = TFeskComponent>
  std::unique_ptr<T> Make(const QString& typeID, TFeskPlatform platform = TFeskPlatform::MtWeb) {
    worker.platform = platform;
    auto com = std::make_unique<T>(nullptr, typeID, &worker, -1);
    com->AfterConstruction();
    return com;
  }

  FakeGroupPageWorker worker;
  std::shared_ptr<LogLines> log;
};

}  // namespace tavlo::test
