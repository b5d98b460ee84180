/*
 * Runs body transfers on top of a transport request and turns their outcome into completion or
 * failure callbacks. DoRequest prepares the client and the destination, then sends; the
 * transport's result comes back to Transferred, which lets the subclass take and save the reply or
 * clean up after a failure. The client is released before the outcome is dispatched, and Finish
 * comes last. The file variant streams into a QSaveFile and commits it at the end, while the
 * upload variant keeps the reply text.
 */
#include "foundation/http_downloader.h"

#include <QDir>
#include <QFileInfo>

#include "foundation/download_paths.h"
#include "foundation/errors.h"
#include "foundation/http_transport.h"
#include "foundation/service_settings.h"

namespace tavlo {

// ---- TDownloader ----------------------------------------------------------------

TDownloader::TDownloader(const QString& url) : TBaseRequest(url) {}

TDownloader::~TDownloader() {
  if (request_) {
    request_->SetCancel(true);
    request_.release()->deleteLater();
  }
}

void TDownloader::Execute() { DoRequest(); }

void TDownloader::PrepareClient() {
  request_ = CreateClientRequest(workMode_, TSignatureMode::smNone, ConnectTimeout(),
                                 GetHttpRequestSetting().ProxyParams(), ReadTimeout());
  request_->SetReceiveDataCallBack([this](int percent) { DispatchProgress(percent); });
  request_->SetMaxBodySize(maxSize_);
  request_->SetDeadline(Deadline());
  request_->MakeRequest(*this);
}

// Transferred runs inside a callback of this very request, so the request is deleted later from
// the event loop. request_ is null afterwards, which makes a second call harmless.
void TDownloader::ReleaseClient() {
  if (request_) request_.release()->deleteLater();
}

void TDownloader::EndRequest() { ReleaseClient(); }

void TDownloader::Unconfigured() {
  LogError(NoServiceConfiguredText());
  FailurePath();
  Finish();
}

// The callbacks are cleared so that nobody is told of an aborted transfer. The client is only
// cancelled here, not released.
void TDownloader::Abort() {
  TBaseRequest::Abort();
  OnProgress = nullptr;
  OnFailed = nullptr;
  OnComplete = nullptr;
  OnProgressProc = nullptr;
  OnFailedProc = nullptr;
  OnCompleteProc = nullptr;
  if (request_) request_->SetCancel(true);
}

void TDownloader::Prepare() {
  isWorking_ = true;
  // The client must exist before the stream: TFileDownloader hands its file to the client in
  // CreateDownloadStream.
  PrepareClient();
  CreateDownloadStream();
}

void TDownloader::Send() {
  auto done = [this](const TTransportResult& result) { Transferred(result); };
  if (workMode_ == TServiceWorkMode::wmWrite) {
    // An upload has no body of its own: the form fields go as a multipart form.
    request_->Post(nullptr, done);
  } else {
    request_->Get(done);
  }
}

void TDownloader::TakeReply(const TTransportResult& result) { downloadStream_ = result.Body; }

void TDownloader::DoRequest() {
  if (GetURL().isEmpty()) {
    FailurePath();
    Finish();
    return;
  }
  // Preparing may throw, for example when the target folder cannot be created. Such an error ends
  // as a failed transfer and does not leave this method.
  try {
    Prepare();
    Send();
  } catch (...) {
    EndRequest();
    FailurePath();
    Finish();
  }
}

namespace {

QString HeaderValue(const TParamHeaders& AHeaders, const QString& AName) {
  for (int i = 0; i < AHeaders.Count(); ++i) {
    if (AHeaders.Pairs(i).Header.compare(AName, Qt::CaseInsensitive) == 0) return AHeaders.Pairs(i).Value;
  }
  return {};
}

// Whether a reply the transport refused was refused for its size: its announced
// length passes the cap, or it announced none (then only the cap refuses a
// plain body; a body cut short is told from its announced length).
bool RefusedForSize(const TParamHeaders& AHeaders, qint64 ACap) {
  // With a content coding, the announced length counts coded bytes and cannot be compared with the
  // size after decoding.
  if (!HeaderValue(AHeaders, QStringLiteral("Content-Encoding")).isEmpty()) return false;
  const QString length = HeaderValue(AHeaders, QStringLiteral("Content-Length")).trimmed();
  if (length.isEmpty()) return true;
  bool ok = false;
  const qint64 announced = length.toLongLong(&ok);
  // With a cap of 4194304, an announced 5000000 was refused for its size; an announced 1000 means
  // the body failed for another reason.
  return ok && announced > ACap;
}

}  // namespace

void TDownloader::Transferred(const TTransportResult& result) {
  bool failed = !result.Ok;
  // Worked out first, because it needs the client's headers and EndRequest drops the client below.
  pastCapText_ = result.Refused && request_ && RefusedForSize(request_->ResponseHeaders(), request_->MaxBodySize())
                     ? result.Error
                     : QString();
  if (failed) {
    if (!IsCancel()) LogError(result.Error);
  } else {
    try {
      TakeReply(result);
      // Saving may throw, which turns a good exchange into a failed one. After a cancel it is
      // skipped, and an uncommitted QSaveFile discards its temporary file when destroyed.
      if (!IsCancel()) SaveResult();
    } catch (const std::exception& e) {
      LogError(QString::fromUtf8(e.what()));
      failed = true;
    } catch (...) {
      failed = true;
    }
  }
  if (failed) {
    // Errors in the cleanup are swallowed so that the failure is still dispatched and Finish still
    // runs.
    try {
      TakeFailure(result);
    } catch (...) {
    }
  }
  EndRequest();
  if (failed) {
    FailurePath();
  } else if (!IsCancel() && isWorking_) {
    isWorking_ = false;
    DispatchComplete();
  }
  Finish();
}

void TDownloader::FailurePath() {
  isWorking_ = false;
  DispatchFailed();
}

void TDownloader::DispatchComplete() {
  if (IsCancel()) return;
  // Both callbacks are copied first, since Abort clears the members and a handler may call it. The
  // second one is skipped if the first led to a cancel.
  const TNotifyEvent event = OnComplete;
  const std::function<void()> proc = OnCompleteProc;
  if (event) RunCallback([&] { event(this); });
  if (proc && !IsCancel()) RunCallback(proc);
}

void TDownloader::DispatchFailed() {
  if (IsCancel()) return;
  const TNotifyEvent event = OnFailed;
  const std::function<void()> proc = OnFailedProc;
  if (event) RunCallback([&] { event(this); });
  if (proc && !IsCancel()) RunCallback(proc);
}

void TDownloader::DispatchProgress(int percent) {
  if (IsCancel() || (!OnProgress && !OnProgressProc)) return;
  const TProgressEvent event = OnProgress;
  const TDownloadProgress proc = OnProgressProc;
  if (event) RunCallback([&] { event(this, percent); });
  if (proc && !IsCancel()) RunCallback([&] { proc(percent); });
}

// ---- TFileDownloader --------------------------------------------------------------

namespace {

// A file the user or another program marked read-only, or a folder, is not replaced.
bool CanReplace(const QString& path) {
  const QFileInfo info(path);
  // QFileInfo says a link with a missing target does not exist, so links are asked for separately
  // and still face the checks below.
  if (!info.exists() && !info.isSymLink()) return true;
  if (info.isDir()) return false;
  return (info.permissions() & QFileDevice::WriteOwner) != 0;
}

}  // namespace

TFileDownloader::TFileDownloader(const QString& url) : TDownloader(url) {}

// Chooses the file to write: savePath_ if it can be replaced and opened, otherwise a free name
// beside it when autoRename_ is on. Throws if neither works, which DoRequest turns into a failure.
void TFileDownloader::CreateDownloadStream() {
  downloadStream_.clear();
  file_.reset();
  const QString folder = QFileInfo(savePath_).absolutePath();
  if (!QDir().mkpath(folder)) {
    throw EOlvarError(QStringLiteral("Cannot create the folder \"%1\".").arg(folder));
  }
  if (CanReplace(savePath_)) {
    file_ = std::make_unique<QSaveFile>(savePath_);
    if (!file_->open(QIODevice::WriteOnly)) file_.reset();
  }
  if (!file_) {
    if (!autoRename_) {
      throw EOlvarError(QStringLiteral("Cannot write the file \"%1\".").arg(savePath_));
    }
    const QString renamed = MakeUniqueFileName(savePath_);
    file_ = std::make_unique<QSaveFile>(renamed);
    if (!file_->open(QIODevice::WriteOnly)) {
      file_.reset();
      throw EOlvarError(QStringLiteral("Cannot write the file \"%1\".").arg(renamed));
    }
  }
  // The temporary file gets the body as it arrives.
  file_->setDirectWriteFallback(false);
  // The client only borrows the file; file_ keeps owning it until SaveResult or TakeFailure.
  Client()->SetBodySink(file_.get());
}

// The body already went into the file through the sink, so there is nothing to copy and
// downloadStream_ stays empty.
void TFileDownloader::TakeReply(const TTransportResult& /*result*/) {}

void TFileDownloader::SaveResult() {
  if (!file_) throw EOlvarError(QStringLiteral("Nothing was downloaded."));
  // fileName gives the target's name, not the temporary one, and must be read before the reset.
  // savePath_ takes it only after the commit worked, so it then names the renamed file if there
  // was one.
  const QString written = file_->fileName();
  const bool committed = file_->commit();
  file_.reset();
  if (!committed) throw EOlvarError(QStringLiteral("Cannot write the file \"%1\".").arg(written));
  savePath_ = written;
}

void TFileDownloader::TakeFailure(const TTransportResult& /*result*/) {
  // Not committed: the temporary file goes, the old target stays.
  if (file_) file_->cancelWriting();
  file_.reset();
}

// ---- TFileUploader ----------------------------------------------------------------

TFileUploader::TFileUploader(const QString& url) : TDownloader(url) {
  workMode_ = TServiceWorkMode::wmWrite;
  SetMaxSize(kMaxUploadReplySize);
}

void TFileUploader::TakeReply(const TTransportResult& result) { response_ = result.Text; }

// An error reply often carries the service's message, so its text is kept just like that of a good
// reply.
void TFileUploader::TakeFailure(const TTransportResult& result) { response_ = result.Text; }

}  // namespace tavlo
