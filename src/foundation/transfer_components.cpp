/*
 * Wraps single HTTP transfers in short-lived QObjects that report through callbacks and then
 * delete themselves. A component builds a request, hangs its handlers on it, keeps a guarded
 * pointer to it and starts it. The handler for the outcome calls back at most once and schedules
 * the component's deletion, so a caller must not keep using a component after that. Destroying a
 * component earlier, for instance through its owner, cancels a request that is still alive.
 */
#include "foundation/transfer_components.h"

#include <nlohmann/json.hpp>

#include "foundation/errors.h"
#include "foundation/http_downloader.h"
#include "foundation/message_strs.h"
#include "foundation/service_reply.h"
#include "foundation/service_settings.h"
#include "foundation/ui_hooks.h"

namespace tavlo {

namespace {

// A component made without an owner gets the main form as parent, so it is destroyed with that
// form if its transfer never ends.
QObject* OwnerOrMainForm(QObject* owner) { return owner != nullptr ? owner : MainFormObject(); }

// Deletes the component when a handler ends, also when a procedure raised.
class DeleteAtExit {
 public:
  explicit DeleteAtExit(QObject* object) : object_(object) {}
  ~DeleteAtExit() {
    // The callback may already have destroyed the component, and then the guarded pointer is null.
    // deleteLater waits for the event loop, so the object is not destroyed under the handler that
    // is still running.
    if (!object_.isNull()) object_->deleteLater();
  }

 private:
  QPointer<QObject> object_;
};

void CancelRequest(QPointer<TDownloader>& request) {
  // The pointer is null before a transfer was started and again once the request object is gone;
  // both cases leave nothing to cancel.
  if (!request.isNull()) request->Cancel();
}

}  // namespace

// ---- TImageLoader ---------------------------------------------------------------

TImageLoader::TImageLoader(QObject* owner) : QObject(OwnerOrMainForm(owner)) {}
TImageLoader::~TImageLoader() { CancelRequest(loader_); }

void TImageLoader::Load(const QString& url, std::function<void(const QImage&)> success,
                        std::function<void(const QString&)> fail) {
  auto* request = new TMemoryDownload(url);
  // Serves both ways to fail: a transfer that breaks off, and one that completes with bytes that
  // are no readable image.
  auto failed = [this, fail] {
    DeleteAtExit release(this);
    const QString text = MessageStrs()[TFeskMessageID::msgImportDesignDownloadImageError];
    if (fail) {
      fail(text);
    } else {
      // With no fail callback the user still learns of the failure through a toast.
      ShowToast(text, false, 0);
    }
  };
  request->OnCompleteProc = [this, request, success, failed] {
    QImage image;
    if (!image.loadFromData(request->MemoryStream())) {
      failed();
      return;
    }
    // Made only after the image was decoded, because failed brings its own guard for the other
    // path.
    DeleteAtExit release(this);
    if (success) success(image);
  };
  request->OnFailedProc = failed;
  request->AddFreeNotifySelf(parent());
  loader_ = request;
  // The handlers and loader_ are in place before Start, so even an outcome reported at once would
  // find them.
  request->Start();
}

// ---- TFileDownload ----------------------------------------------------------------

TFileDownload::TFileDownload(QObject* owner) : QObject(OwnerOrMainForm(owner)) {}
TFileDownload::~TFileDownload() { CancelRequest(download_); }

void TFileDownload::Download(const QString& url, const QString& fileName,
                             std::function<void(const QString&)> success,
                             std::function<void(const QString&)> fail,
                             std::function<void(int)> progress) {
  auto* request = new TFileDownloader(url);
  request->SetSavePath(fileName);
  request->SetDownloaderSaveType(TDownloaderSaveType::dmMemoryCache);
  // AutoRename and MaxSize are read here, so they have to be set before Download is called.
  request->SetAutoRename(AutoRename);
  request->SetMaxSize(MaxSize);
  request->AddParameter(QStringLiteral("clientversion"), GetServiceSettings().ClientVersion);
  request->OnCompleteProc = [this, request, success] {
    DeleteAtExit release(this);
    // The path is asked of the request at the end and not taken from fileName, so the callback
    // gets the path the request then holds.
    if (success) success(request->SavePath());
  };
  // OnPastCap is copied when the download starts; a handler assigned later is not seen by this
  // transfer.
  request->OnFailedProc = [this, request, fail, pastCap = OnPastCap] {
    DeleteAtExit release(this);
    // At most one of the two callbacks runs. The text about the cap goes to pastCap when both
    // exist; without that handler the same failure reaches fail with the general message.
    if (pastCap && !request->PastCapText().isEmpty()) {
      pastCap(request->PastCapText());
    } else if (fail) {
      fail(MessageStrs()[TFeskMessageID::msgRequestFileDownloadError]);
    }
  };
  if (progress) request->OnProgressProc = progress;
  request->AddFreeNotifySelf(parent());
  download_ = request;
  request->Start();
}

// ---- TMemoryDownloader --------------------------------------------------------------

TMemoryDownloader::TMemoryDownloader(QObject* owner) : QObject(OwnerOrMainForm(owner)) {}
TMemoryDownloader::~TMemoryDownloader() { CancelRequest(downloader_); }

void TMemoryDownloader::Download(const QString& url,
                                 std::function<void(const QByteArray&)> success,
                                 std::function<void(const QString&)> fail,
                                 std::function<void(int)> progress) {
  auto* request = new TMemoryDownload(url);
  request->SetMaxSize(MaxSize);
  request->AddParameter(QStringLiteral("clientversion"), GetServiceSettings().ClientVersion);
  request->OnCompleteProc = [this, request, success] {
    DeleteAtExit release(this);
    if (success) success(request->MemoryStream());
  };
  request->OnFailedProc = [this, fail] {
    DeleteAtExit release(this);
    // Without a fail callback the failure passes silently, unlike in TImageLoader, which falls
    // back on a toast.
    if (fail) fail(MessageStrs()[TFeskMessageID::msgRequestFileDownloadError]);
  };
  if (progress) request->OnProgressProc = progress;
  request->AddFreeNotifySelf(parent());
  downloader_ = request;
  request->Start();
}

// ---- TFileUpload ------------------------------------------------------------------

TFileUpload::TFileUpload(QObject* owner) : QObject(OwnerOrMainForm(owner)) {}
TFileUpload::~TFileUpload() { CancelRequest(uploader_); }

void TFileUpload::Upload(const QString& url, const THeaderParams& params,
                         std::function<void(const nlohmann::ordered_json&)> success,
                         std::function<void(const QString&)> fail,
                         std::function<void(int)> progress) {
  auto* request = new TFileUploader(url);
  if (!GetHttpToken().isEmpty()) request->AddParameter(QStringLiteral("Token"), GetHttpToken());
  request->AddParameter(QStringLiteral("clientversion"), GetServiceSettings().ClientVersion);
  for (const THeaderParam& param : params) {
    // An entry whose key is empty or blank is left out of the form, and the rest are still sent.
    if (param.Key.trimmed().isEmpty()) continue;
    request->AddFormHeader(param.Key, HeaderParamText(param.Value),
                           param.HeaderType == 1 ? TFormHeaderType::FhFile
                                                 : TFormHeaderType::FhText);
  }
  // Shared by the failure paths of both handlers. The busy indicator is taken down before fail
  // runs, so the callback can show something of its own, and the guard releases the component even
  // if fail throws.
  auto failWith = [this, fail](const QString& text) {
    DeleteAtExit release(this);
    HideBusyIndicator();
    if (fail) fail(text);
  };
  request->OnCompleteProc = [this, request, success, failWith] {
    QString message;
    int code = 0;
    nlohmann::ordered_json reply;
    // Only the reading of the reply stands inside the try. The success callback is called after
    // it, so an exception raised there is not reported as an unreadable reply.
    try {
      reply = ParseReplyJson(request->Response());
      const std::optional<int> number =
          reply.is_object() && reply.contains("code") ? CheckedJsonInteger<int>(reply["code"]) : std::nullopt;
      // A reply that is no object, has no "code", or holds it as text or as 0.0 is refused here;
      // only a JSON integer that fits an int goes on.
      if (!number || !reply["code"].is_number_integer()) {
        throw EOlvarError(QStringLiteral("The service's reply could not be read."));
      }
      code = *number;
      if (reply.contains("message") && reply["message"].is_string()) {
        message = ShortenPeerText(QString::fromStdString(reply["message"].get<std::string>()));
      }
    } catch (const std::exception& e) {
      failWith(QString::fromUtf8(e.what()));
      return;
    }
    // An answer that arrived intact can still be a refusal: any code but 0 goes to fail with the
    // service's message, which is empty when the reply has none.
    if (code != 0) {
      failWith(message);
      return;
    }
    DeleteAtExit release(this);
    if (success) success(reply);
  };
  request->OnFailedProc = [failWith, request] {
    // A service that answers an error status with its envelope says what failed.
    const QString message = EnvelopeMessage(request->Response());
    failWith(message.isEmpty() ? MessageStrs()[TFeskMessageID::msgConnectionNetworkError] : message);
  };
  // Set even when the caller gave no progress callback, because a progress report also takes the
  // busy indicator down.
  request->OnProgressProc = [progress](int percent) {
    HideBusyIndicator();
    if (progress) progress(percent);
  };
  request->AddFreeNotifySelf(parent());
  uploader_ = request;
  // Shown before Start, so that a handler's call to hide it cannot come first and leave the
  // indicator standing.
  if (ShowIndicator) ShowBusyIndicator(parent());
  request->Start();
}

}  // namespace tavlo
