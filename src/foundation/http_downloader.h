#pragma once

#include <QByteArray>
#include <QSaveFile>
#include <functional>
#include <memory>

#include "foundation/http_request.h"

namespace tavlo {

// A request whose payload is a body: downloads into memory or a file, and
// multipart uploads. Reports progress, completion and failure on the main thread.
class TDownloader : public TBaseRequest {
  Q_OBJECT
 public:
  using TProgressEvent = std::function<void(TDownloader* sender, int percent)>;
  using TNotifyEvent = std::function<void(TDownloader* sender)>;
  using TDownloadProgress = std::function<void(int percent)>;

  explicit TDownloader(const QString& url = QString());
  ~TDownloader() override;

  TServiceWorkMode WorkMode() const { return workMode_; }
  // A body larger than this many bytes fails the transfer (0 or less stands for
  // the transport's default cap); an upload's reply has a cap of its own.
  qint64 MaxSize() const { return maxSize_; }
  void SetMaxSize(qint64 bytes) { maxSize_ = bytes; }
  // Why the reply was refused for passing MaxSize; empty for other failures
  // (a body cut short among them). Valid while the failure is dispatched.
  const QString& PastCapText() const { return pastCapText_; }

  // The events run first, then the procedures. No reason is given for a failure.
  TProgressEvent OnProgress;
  TNotifyEvent OnFailed;
  TNotifyEvent OnComplete;
  TDownloadProgress OnProgressProc;
  std::function<void()> OnFailedProc;
  std::function<void()> OnCompleteProc;

 protected:
  void Execute() override;
  void ReleaseClient() override;
  void PrepareClient() override;
  void Abort() override;
  void Unconfigured() override;

  virtual void DoRequest();
  virtual void Prepare();
  virtual void Send();
  virtual void EndRequest();
  // What to do with the received body; raises to fail the transfer.
  virtual void SaveResult() {}
  virtual void CreateDownloadStream() { downloadStream_.clear(); }
  // Takes the reply of a successful exchange.
  virtual void TakeReply(const TTransportResult& result);
  // Takes what a failed exchange brought (an error reply's body), and drops
  // whatever the transfer wrote so far.
  virtual void TakeFailure(const TTransportResult& /*result*/) {}
  TAbstractClientRequest* Client() const { return request_.get(); }

  void DispatchComplete();
  void DispatchFailed();
  void DispatchProgress(int percent);

  TServiceWorkMode workMode_ = TServiceWorkMode::wmRead;
  QByteArray downloadStream_;
  qint64 maxSize_ = 0;

 private:
  QString pastCapText_;
  void Transferred(const TTransportResult& result);
  void FailurePath();

  std::unique_ptr<TAbstractClientRequest> request_;
};

enum class TDownloaderSaveType { dmMemoryCache, dmImmediatelySave };

// Downloads into the file SavePath. The body streams to a temporary file beside
// the target as it arrives (memory stays flat) and replaces the target only when
// every byte came, so a failed or short transfer keeps the old file. When the
// target cannot be replaced and AutoRename is on, the body goes to the first free
// "name(n).ext" beside it and SavePath names the file actually written.
class TFileDownloader : public TDownloader {
  Q_OBJECT
 public:
  explicit TFileDownloader(const QString& url = QString());

  const QString& SavePath() const { return savePath_; }
  void SetSavePath(const QString& path) { savePath_ = path; }
  bool AutoRename() const { return autoRename_; }
  void SetAutoRename(bool value) { autoRename_ = value; }
  TDownloaderSaveType DownloaderSaveType() const { return saveType_; }
  void SetDownloaderSaveType(TDownloaderSaveType type) { saveType_ = type; }

 protected:
  void CreateDownloadStream() override;
  void SaveResult() override;
  void TakeReply(const TTransportResult& result) override;
  void TakeFailure(const TTransportResult& result) override;

 private:
  std::unique_ptr<QSaveFile> file_;
  QString savePath_;
  bool autoRename_ = true;
  TDownloaderSaveType saveType_ = TDownloaderSaveType::dmMemoryCache;
};

// Downloads into memory.
class TMemoryDownload : public TDownloader {
  Q_OBJECT
 public:
  // A body held in memory is capped like a service's text reply.
  explicit TMemoryDownload(const QString& url) : TDownloader(url) { SetMaxSize(THttpRequest::kDefaultMaxReplySize); }
  // The received body; valid until the request deletes itself after completion.
  const QByteArray& MemoryStream() const { return downloadStream_; }
};

// Posts the form fields as a multipart body; Response holds the reply text, also
// the body of a reply that failed with an error status (the service's message).
class TFileUploader : public TDownloader {
  Q_OBJECT
 public:
  // The reply to an upload is a service's short envelope.
  static constexpr qint64 kMaxUploadReplySize = 4LL * 1024 * 1024;
  explicit TFileUploader(const QString& url = QString());
  const QString& Response() const { return response_; }

 protected:
  void TakeReply(const TTransportResult& result) override;
  void TakeFailure(const TTransportResult& result) override;

 private:
  QString response_;
};

}  // namespace tavlo
