#include "export/function_modules.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTimer>
#include <stdexcept>

#include "app/modal_recorder.h"
#include "export_fixture.h"
#include "foundation/app_option.h"
#include "foundation/error_report.h"
#include "foundation/errors.h"
#include "foundation/service_settings.h"
#include "foundation/url_helper.h"
#include "interactions/preview/local_web_server_manager.h"
#include "interactions/preview/local_web_server_presenter.h"
#include "support/fake_multi_instance_service.h"
#include "support/service_stand_in.h"
#include "toolkit/prompt_windows.h"

namespace tavlo::test {
namespace {

// Gives the data of the first part with that name. A missing part yields a visible marker text, so
// a report without a module can be told from one whose module is empty.
QByteArray PartData(const QList<StandInPart>& AParts, const QString& AName) {
  for (const auto& part : AParts) {
    if (part.name == AName) return part.data;
  }
  return "<absent>";
}

// Reports go to a stand-in; a marker report closes each case, so a report the
// case should not send would arrive before it.
class FacadeGuard : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallMessageStrs(BuiltInTable(2));
    GetServiceSettings() = TServiceSettings::Defaults();
    GetServiceSettings().ApiBase = server.ApiBase();
    GetServiceSettings().WebBase = server.BaseURL() + "/web";
    TURLHelper::RefreshURLs();
    server.SetReply("/v6/feedback/error", StandInReply::Json(0));
    TFeskLogger::SetURL(TURLHelper::URLs().FFeedbackError);
  }
  void TearDown() override { TFeskLogger::SetURL(QString()); }
  // AExpected counts the reports before the marker. The wait sets only a lower bound; the full
  // request list is returned, so a surplus report makes it longer than expected. Clearing the
  // requests lets the next table row start from none.
  QStringList ReportedModules(int AExpected) {
    TFeskLogger::Submit("Marker");
    EXPECT_TRUE(server.WaitForRequests(AExpected + 1));
    DrainPostedEvents();
    QStringList modules;
    for (const StandInRequest& request : server.Requests()) modules << PartData(request.Parts(), "module");
    server.ClearRequests();
    return modules;
  }
  ServiceStandIn server;
};

TEST_F(FacadeGuard, InformationIsAlertedOnlyOwnErrorsAreReportedOthersGetTheGenericText) {
  const struct {
    std::function<void()> raise;
    QString alert;
    QStringList reported;
  } cases[] = {
      {[] { throw EIngoreInfoError("Please save the project before exporting."); },
       "Please save the project before exporting.", {"Marker"}},
      {[] { throw EOlvarError("The disk went away."); }, "The disk went away.", {"ExportApp", "Marker"}},
      {[] { throw std::runtime_error("bad"); }, "Export demo project failed.", {"ExportApp", "Marker"}},
  };
  for (const auto& c : cases) {
    ModalRecorder recorder;
    EXPECT_FALSE(TFunctionModules::RunGuarded(TFunctionModules::ExportAppGuard(), c.raise));
    ASSERT_EQ(recorder.shown.size(), 1) << c.alert.toStdString();
    EXPECT_TRUE(recorder.shown.at(0).contains(c.alert)) << recorder.shown.at(0).toStdString();
    // The expected list includes the marker, so its size less one is the number of real reports:
    // two names give 1, the marker alone gives 0.
    EXPECT_EQ(ReportedModules(c.reported.size() - 1), c.reported) << c.alert.toStdString();
  }
  ModalRecorder quiet;
  EXPECT_TRUE(TFunctionModules::RunGuarded(TFunctionModules::ExportAppGuard(), [] {}));
  EXPECT_TRUE(quiet.shown.isEmpty());
}

TEST_F(FacadeGuard, TeamFileCopyNamesTheTargetAndFailsWithTheVeilGone) {
  QWidget window;
  window.resize(400, 300);
  window.show();
  const QString folder = MakeTempFolder("tvlp");
  const QString source = folder + "/team.tvlt";
  WriteFileBytes(source, "project bytes");
  // The ending is added unless it is there in either case: "a" becomes "a.tvlp", while "c.TVLP"
  // stays as typed and must not gain a second ending.
  const struct {
    QString save;
    QString written;
  } names[] = {{"a", "a.tvlp"}, {"b.tvlp", "b.tvlp"}, {"c.TVLP", "c.TVLP"}};
  for (const auto& n : names) {
    FunctionModules().ExportTVLPFile(&window, source, folder + "/" + n.save);
    // A file exists as soon as it is created, perhaps before its bytes are complete, so the
    // contents are compared only after the veil has gone too.
    EXPECT_TRUE(WaitUntil([&] { return QFile::exists(folder + "/" + n.written); })) << n.save.toStdString();
    EXPECT_TRUE(WaitUntil([&] { return window.findChildren<TFullScreenAlertWindow*>().isEmpty(); }));
    EXPECT_EQ(ReadFileBytes(folder + "/" + n.written), "project bytes");
  }
  EXPECT_FALSE(QFile::exists(folder + "/c.TVLP.tvlp"));

  {
    ModalRecorder recorder;
    FunctionModules().ExportTVLPFile(&window, folder + "/gone.tvlt", folder + "/never");
    EXPECT_EQ(recorder.shown.size(), 1);
    EXPECT_TRUE(recorder.shown.value(0).contains("Current project is a new one. Please save and then continue."));
    EXPECT_FALSE(QFile::exists(folder + "/never.tvlp"));
  }

  // A target that cannot be written: the alert comes once the veil is gone.
  bool veilWithAlert = false;
  // A modal dialog runs its own event loop, in which this timer still fires. It samples every 5 ms
  // and the flag stays set once veil and alert have been seen together.
  QTimer watch;
  watch.setInterval(5);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (QApplication::activeModalWidget() != nullptr && !window.findChildren<TFullScreenAlertWindow*>().isEmpty()) {
      veilWithAlert = true;
    }
  });
  watch.start();
  ModalRecorder recorder;
  FunctionModules().ExportTVLPFile(&window, source, folder + "/no/such/folder/x");
  ASSERT_TRUE(WaitUntil([&] { return !recorder.shown.isEmpty(); }));
  EXPECT_TRUE(recorder.shown.at(0).contains("Export failed.")) << recorder.shown.at(0).toStdString();
  EXPECT_FALSE(veilWithAlert);
  EXPECT_EQ(ReportedModules(1), QStringList({"ImportTVLPFile", "Marker"}));
}

class FacadePreview : public PhoneExportTest {
 protected:
  FacadePreview() { previousSource = SetLocalAddressSource([] { return QStringList{"127.0.0.1"}; }); }
  // Runs before the base class lets go of the project, to which the adapter holds a plain pointer.
  // The preview ends with the adapter, while the fixed address source is still installed.
  ~FacadePreview() override {
    FunctionModules().RemoveAdapter();
    FunctionModules().SetDownloadAppPrompt({});
    ResetAppOption();
    SetLocalAddressSource(previousSource);
  }
  FakeMultiInstanceService instances{0};
  TLocalAddressSource previousSource;
};

TEST_F(FacadePreview, ANeverSavedProjectIsAlertedAndThePromptCanAbort) {
  QWidget window;
  window.resize(400, 300);
  window.show();
  int prompts = 0;
  int answer = 3;
  FunctionModules().SetDownloadAppPrompt([&](QWidget*, TProjectManager* AManager, ICloudProjectSyncManager*) {
    EXPECT_EQ(AManager, phone.get());
    ++prompts;
    return answer;
  });
  FunctionModules().StartMobilePreview(&window);
  EXPECT_EQ(FunctionModules().Presenter(), nullptr) << "no adapter: nothing";

  FunctionModules().RegisterAdapter(std::make_shared<TFunctionAdapter>(phone.get(), nullptr, &phoneWorker));
  {
    ModalRecorder recorder;
    FunctionModules().StartMobilePreview(&window);
    ASSERT_EQ(recorder.shown.size(), 1);
    EXPECT_TRUE(recorder.shown.at(0).contains("Please save your file before previewing."));
  }
  // The save check comes before the prompt, so a project without a file does not reach the
  // question.
  EXPECT_EQ(prompts, 0);
  EXPECT_EQ(FunctionModules().Presenter(), nullptr);

  dialogs.saveNames.push_back(MakeTempFolder("saved") + "/p.tvlp");
  ASSERT_TRUE(phone->SaveAs());
  ASSERT_FALSE(phone->CanSaveAs());
  GetAppOption().IsShowDownloadAppForm = true;
  FunctionModules().StartMobilePreview(&window);
  EXPECT_EQ(prompts, 1);
  EXPECT_EQ(FunctionModules().Presenter(), nullptr) << "publishing instead";

  // With the setting off the prompt is not called, so this answer plays no part in the start
  // below; the count staying at 1 shows it.
  answer = 2;
  GetAppOption().IsShowDownloadAppForm = false;
  FunctionModules().StartMobilePreview(&window);
  EXPECT_EQ(prompts, 1) << "the setting is off";
  ASSERT_NE(FunctionModules().Presenter(), nullptr);
  // Kept for comparing addresses only; the presenter is gone once the adapter is removed.
  TLocalWebServerPresenter* first = FunctionModules().Presenter();
  FunctionModules().StartMobilePreview(&window);
  EXPECT_EQ(FunctionModules().Presenter(), first) << "one presenter";
  FunctionModules().RemoveAdapter();
  EXPECT_EQ(FunctionModules().Presenter(), nullptr) << "the preview ends with the adapter";
  DrainPostedEvents();
}

}  // namespace
}  // namespace tavlo::test
