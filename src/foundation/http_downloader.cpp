#include "foundation/http_downloader.h"

#include <QDir>
#include <QFileInfo>

#include "foundation/download_paths.h"
#include "foundation/errors.h"
#include "foundation/http_transport.h"
#include "foundation/save_file.h"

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
  request_->MakeRequest(*this);
}

void TDownloader::ReleaseClient() {
  if (request_) request_.release()->deleteLater();
}

void TDownloader::EndRequest() { ReleaseClient(); }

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
  try {
    Prepare();
    Send();
  } catch (...) {
    EndRequest();
    FailurePath();
    Finish();
  }
}

void TDownloader::Transferred(const TTransportResult& result) {
  bool failed = !result.Ok;
  if (!failed) {
    try {
      TakeReply(result);
      if (!IsCancel()) SaveResult();
    } catch (...) {
      failed = true;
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
  if (!info.exists() && !info.isSymLink()) return true;
  if (info.isDir()) return false;
  return (info.permissions() & QFileDevice::WriteOwner) != 0;
}

}  // namespace

TFileDownloader::TFileDownloader(const QString& url) : TDownloader(url) {}

void TFileDownloader::SaveResult() {
  if (saveType_ != TDownloaderSaveType::dmMemoryCache) return;
  const QString folder = QFileInfo(savePath_).absolutePath();
  if (!QDir().mkpath(folder)) {
    throw EOlvarError(QStringLiteral("Cannot create the folder \"%1\".").arg(folder));
  }
  if (CanReplace(savePath_) && SaveFileAtomically(savePath_, downloadStream_)) return;
  if (!autoRename_) {
    throw EOlvarError(QStringLiteral("Cannot write the file \"%1\".").arg(savePath_));
  }
  const QString renamed = MakeUniqueFileName(savePath_);
  if (!SaveFileAtomically(renamed, downloadStream_)) {
    throw EOlvarError(QStringLiteral("Cannot write the file \"%1\".").arg(renamed));
  }
  savePath_ = renamed;
}

// ---- TFileUploader ----------------------------------------------------------------

TFileUploader::TFileUploader(const QString& url) : TDownloader(url) {
  workMode_ = TServiceWorkMode::wmWrite;
}

void TFileUploader::TakeReply(const TTransportResult& result) { response_ = result.Text; }

}  // namespace tavlo
