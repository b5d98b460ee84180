/*
 * Turns errors into a single modal report dialog and posts reports to the feedback service. Each
 * Show overload reduces its error to a text and hands it with the stack to Mark, which moves to
 * the main thread, drops the error if a report is already up, and otherwise queues ShowReport.
 * FReportUp spans the time from that decision until the dialog is gone. Sending is separate from
 * the manager: SendFeedbackReport builds a form request and reduces every outcome to one of three
 * answers.
 */
#include "account/error_feedback.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QThread>
#include <QScreen>
#include <nlohmann/json.hpp>

#include "account/dialogs/error_feedback_form.h"
#include "foundation/deferred_call.h"
#include "foundation/errors.h"
#include "foundation/http_request.h"
#include "foundation/language_manager.h"
#include "foundation/logger.h"
#include "foundation/peer_json.h"
#include "foundation/service_settings.h"
#include "foundation/stack_trace.h"
#include "foundation/sys_utils.h"
#include "foundation/url_helper.h"
#include "foundation/user_manager.h"

namespace tavlo {

namespace {

using json = nlohmann::ordered_json;

// A 1920 by 1080 screen gives "(1920,1080)". Without a screen the default QSize applies, which
// gives "(-1,-1)".
QString ScreenSizeText() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const QSize size = screen != nullptr ? screen->size() : QSize();
  return QStringLiteral("(%1,%2)").arg(size.width()).arg(size.height());
}

// Any language other than the two Chinese ones is reported as English.
QString LanguageName() {
  const TFeskLangCode code = GetLanguageManager().CurrentLanguageCode();
  return code == TFeskLangCode::zh_CN || code == TFeskLangCode::zh_TW ? QStringLiteral("Chinese")
                                                                      : QStringLiteral("English");
}

}  // namespace

void TFeskErrorFeedBackManager::ApplicationExecption(QObject*, std::exception_ptr E) {
  // An empty exception pointer carries no error and is ignored.
  if (E) Show(ExceptionMessage(E));
}

void TFeskErrorFeedBackManager::Show(const std::exception& E) {
  // The program's own Exception already holds its message as a QString; for other exceptions
  // what() is decoded as UTF-8.
  if (const auto* own = dynamic_cast<const Exception*>(&E)) {
    Show(own->Message());
  } else {
    Show(QString::fromUtf8(E.what()));
  }
}

// The stack is fetched here, before Mark may change threads, and travels along as a plain string.
void TFeskErrorFeedBackManager::Show(const QString& ErrorStr) { Mark(ErrorStr, LastExceptionStack()); }

void TFeskErrorFeedBackManager::Mark(const QString& AMessage, const QString& AStack) {
  // The mark belongs to the main thread; an error of another thread goes there first.
  if (QCoreApplication::instance() == nullptr) return;
  // Past this check the code runs on the main thread, so Mark can test and set FReportUp without a
  // lock. The lambda holds copies of both strings because the calling thread may move on.
  if (QThread::currentThread() != QCoreApplication::instance()->thread()) {
    CallBySyncThread([AMessage, AStack] { GetErrorFeedBackManager().Mark(AMessage, AStack); });
    return;
  }
  if (FReportUp) {
    TLogger::GetInstance().Error(QStringLiteral("error report already shown; dropped: ") + AMessage);
    return;
  }
  // Marked before anything is built, so an error while building is dropped too.
  FReportUp = true;
  // Never from inside the event delivery that caught the error.
  CallBySyncThread([AMessage, AStack] { GetErrorFeedBackManager().ShowReport(AMessage, AStack); });
}

TFrm_ErrorFeedback* TFeskErrorFeedBackManager::Dialog() const { return FDialog.data(); }

void TFeskErrorFeedBackManager::ShowReport(const QString& AMessage, const QString& AStack) {
  // The destructor runs on every way out, including an exception while the form is built or shown.
  // Otherwise FReportUp would stay true and every later error would be dropped. Being declared
  // before the form, it is destroyed after it, so an error raised while the form is torn down
  // still counts as one during a report.
  struct ClearMark {
    TFeskErrorFeedBackManager* manager;
    ~ClearMark() {
      manager->FDialog.clear();
      manager->FReportUp = false;
    }
  } clearMark{this};
  TFrm_ErrorFeedback form(nullptr);
  form.setWindowFlag(Qt::WindowStaysOnTopHint, true);
  // The form lives on the stack, so this pointer is valid only while ShowReport runs.
  FDialog = &form;
  form.SetErrorStr(AMessage, AStack);
  form.ShowModal();
}

TFeskErrorFeedBackManager& GetErrorFeedBackManager() {
  static TFeskErrorFeedBackManager manager;
  return manager;
}

namespace feedback {

void SendFeedbackReport(const TFeedbackReport& AReport, QObject* AOwner,
                        std::function<void(TFeedbackAnswer, const QString&)> ADone) {
  const TServiceSettings& settings = GetServiceSettings();
  auto* request = new THttpRequest(TURLHelper::URLs().FFeedbackError);
  request->SetMethod(THttpMethod::HmPOST);
  request->SetBodyType(TBodyType::btFormData);
  request->AddParameter(QStringLiteral("clientversion"), settings.ClientVersion);
  const auto text = TFormHeaderType::FhText;
  request->AddFormHeader(QStringLiteral("version"), settings.ClientVersion, text);
  IUserManager& users = GetUserManager();
  // The address is added only when somebody is logged in; otherwise the field is left out.
  if (users.CheckLogin(false)) request->AddFormHeader(QStringLiteral("Email"), users.CurrentUserEmail(), text);
  request->AddFormHeader(QStringLiteral("script"), AReport.Script, text);
  request->AddFormHeader(QStringLiteral("version-display"), settings.ClientVersion, text);
  request->AddFormHeader(QStringLiteral("screenSize"), ScreenSizeText(), text);
  request->AddFormHeader(QStringLiteral("language"), LanguageName(), text);
  request->AddFormHeader(QStringLiteral("error"), AReport.Error, text);
  request->AddFormHeader(QStringLiteral("system"), GetOSVersionStr(), text);
  // Contact and attachment are ignored for automatic error reports, even if the caller filled them
  // in.
  if (AReport.IsUserFeedback) {
    request->AddFormHeader(QStringLiteral("contact"), AReport.Contact, text);
    if (!AReport.AttachmentPath.isEmpty()) {
      request->AddFormHeader(QStringLiteral("file"), AReport.AttachmentPath, TFormHeaderType::FhFile);
    }
  }
  // Tied to the owner before Start, so the link is in place before any answer can arrive.
  request->AddFreeNotifySelf(AOwner);
  request->SuccessProc = [ADone](const QString& AText) {
    const json reply = ParsePeerJsonOrDiscarded<json>(AText);
    // A proxy's error page or any other text is no answer of the service.
    if (!reply.is_object()) {
      ADone(TFeedbackAnswer::NotSent, QString());
      return;
    }
    const auto code = reply.find("code");
    // Only an integer 0 means success: {"code":0} gives Thanks, while {"code":"0"} or a missing
    // code falls through to ServiceMessage. The type is tested first because get would throw on a
    // text.
    if (code != reply.end() && code->is_number_integer() && code->get<qint64>() == 0) {
      ADone(TFeedbackAnswer::Thanks, QString());
      return;
    }
    const auto message = reply.find("message");
    // {"code":5,"message":"busy"} passes on "busy"; a missing message or one that is not text
    // gives an empty string.
    ADone(TFeedbackAnswer::ServiceMessage, message != reply.end() && message->is_string()
                                               ? QString::fromStdString(message->get<std::string>())
                                               : QString());
  };
  request->FailProc = [ADone](THttpError) { ADone(TFeedbackAnswer::NotSent, QString()); };
  request->Start();
}

}  // namespace feedback

}  // namespace tavlo
