/*
 * Builds silent error reports and turns caught failures into alert text. FailureAlertText sorts an
 * exception by type and hands unexpected ones to Submit, which copies the recorded stack on the
 * calling thread and queues PostReport on the main thread. PostReport then gathers version, login,
 * screen and system details and starts one form request to the shared endpoint.
 */
#include "foundation/error_report.h"

#include <QGuiApplication>
#include <QScreen>

#include "foundation/conversions.h"
#include "foundation/errors.h"
#include "foundation/http_request.h"
#include "foundation/language_manager.h"
#include "foundation/service_settings.h"
#include "foundation/stack_trace.h"
#include "foundation/sys_utils.h"
#include "foundation/ui_hooks.h"
#include "foundation/user_manager.h"
#include "platform/main_thread.h"

namespace tavlo {

namespace {

QString& Endpoint() {
  static QString url;
  return url;
}

QString ScreenSizeText() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return SizeToStr(screen != nullptr ? screen->size() : QSize(0, 0));
}

QString LanguageText() {
  return GetLanguageManager().CurrentLocale() == TFeskLanguageLocale::mslChinese
             ? QStringLiteral("Chinese")
             : QStringLiteral("English");
}

}  // namespace

void TFeskLogger::SetURL(const QString& url) { Endpoint() = url; }
const QString& TFeskLogger::URL() { return Endpoint(); }

void TFeskLogger::Submit(const QString& module, const QString& dataSource) {
  try {
    // Must be read before queuing: the record belongs to the calling thread, and the lambda runs
    // on the main thread.
    const QString stack = LastExceptionStack();
    // Requests live on the main thread; a report from elsewhere is queued there.
    platform::QueueOnMainThread([stack, module, dataSource] {
      // The lambda may run after Submit has returned, when the outer catch no longer covers it, so
      // it needs its own.
      try {
        PostReport(stack, module, dataSource);
      } catch (...) {
      }
    });
  } catch (...) {
  }
}

void TFeskLogger::PostReport(const QString& stack, const QString& module,
                             const QString& dataSource) {
  // Tested when the queued call runs, so the endpoint in force then decides, not the one at
  // Submit.
  if (Endpoint().isEmpty()) return;
  const QString version = GetServiceSettings().ClientVersion;
  auto* request = new THttpRequest(Endpoint());
  request->SetMethod(THttpMethod::HmPOST);
  const auto text = TFormHeaderType::FhText;
  request->AddFormHeader(QStringLiteral("version"), version, text);
  request->AddFormHeader(QStringLiteral("module"), module, text);
  request->AddFormHeader(QStringLiteral("dataSource"), dataSource, text);
  IUserManager& users = GetUserManager();
  if (users.CheckLogin(false)) {
    request->AddFormHeader(QStringLiteral("Email"), users.CurrentUserEmail(), text);
  }
  request->AddFormHeader(QStringLiteral("version-display"), version, text);
  request->AddFormHeader(QStringLiteral("screenSize"), ScreenSizeText(), text);
  request->AddFormHeader(QStringLiteral("language"), LanguageText(), text);
  request->AddFormHeader(QStringLiteral("error"), stack, text);
  request->AddFormHeader(QStringLiteral("system"), GetOSVersionStr(), text);
  request->AddParameter(QStringLiteral("clientversion"), version);
  request->AddFreeNotifySelf(MainFormObject());
  request->Start();
}

// Rethrows AError, which must not be null, to choose by type. EOlvarError has to be caught before
// std::exception, its own base. Other program errors, such as EInOutError, are reported and show
// the fallback.
QString FailureAlertText(std::exception_ptr AError, const QString& AModule, const QString& AFallback) {
  try {
    std::rethrow_exception(AError);
  } catch (const EOlvarError& e) {
    return e.Message();
  } catch (const std::exception& e) {
    // The exception's text travels in the data source field.
    TFeskLogger::Submit(AModule, QString::fromUtf8(e.what()));
  } catch (...) {
    TFeskLogger::Submit(AModule);
  }
  return AFallback;
}

}  // namespace tavlo
