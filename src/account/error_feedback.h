#pragma once

// Every exception that reaches the application's handler ends here: one
// report dialog at a time, in which the user may send the error, its stack
// and facts about the system to the feedback service.

#include <QPointer>
#include <QString>
#include <exception>
#include <functional>

class QObject;

namespace tavlo {

class TFrm_ErrorFeedback;

class TFeskErrorFeedBackManager {
 public:
  // The application's exception event: the error goes to Show.
  void ApplicationExecption(QObject* Sender, std::exception_ptr E);
  void Show(const std::exception& E);
  void Show(const QString& ErrorStr);

  // True from the moment a report is asked for until its dialog has closed;
  // what is raised meanwhile is logged and dropped.
  bool IsReportUp() const { return FReportUp; }
  // The dialog shown now; null while none is.
  TFrm_ErrorFeedback* Dialog() const;

 private:
  void Mark(const QString& AMessage, const QString& AStack);
  void ShowReport(const QString& AMessage, const QString& AStack);

  bool FReportUp = false;
  QPointer<TFrm_ErrorFeedback> FDialog;
};

// The process-wide manager, made on first use.
TFeskErrorFeedBackManager& GetErrorFeedBackManager();

namespace feedback {

// What a report carries besides the facts the request adds itself.
struct TFeedbackReport {
  QString Script;          // the user's description
  QString Error;           // message, " \r\n", stack
  QString Contact;         // with a user's feedback only
  QString AttachmentPath;  // with a user's feedback only; empty: none
  bool IsUserFeedback = false;
};

// How the service took a report. A reply that is not JSON is no answer.
enum class TFeedbackAnswer { Thanks, ServiceMessage, NotSent };

// Posts the report to the feedback service. AOwner going first cancels it
// without a call back; ADone runs on the main thread with the answer and, for
// ServiceMessage, the service's message.
void SendFeedbackReport(const TFeedbackReport& AReport, QObject* AOwner,
                        std::function<void(TFeedbackAnswer, const QString&)> ADone);

}  // namespace feedback

}  // namespace tavlo
