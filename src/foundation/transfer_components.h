#pragma once

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <nlohmann/json_fwd.hpp>

#include "foundation/http_call.h"

namespace tavlo {

class TDownloader;

// Small one-call wrappers of the streaming requests. Each belongs to its owner
// (the main form when none is given), reports once on the main thread and then
// deletes itself; destroyed with its owner first, it reports nothing. Any
// procedure may be empty.

// Loads a picture from a URL.
class TImageLoader : public QObject {
  Q_OBJECT
 public:
  explicit TImageLoader(QObject* owner);
  ~TImageLoader() override;
  // A failure (also a body that is no readable image) goes to fail, or when fail
  // is empty to a toast.
  void Load(const QString& url, std::function<void(const QImage&)> success,
            std::function<void(const QString&)> fail);

 private:
  QPointer<TDownloader> loader_;
};

// Downloads a URL into a file; success receives the path actually written.
class TFileDownload : public QObject {
  Q_OBJECT
 public:
  explicit TFileDownload(QObject* owner);
  ~TFileDownload() override;
  void Download(const QString& url, const QString& fileName,
                std::function<void(const QString&)> success,
                std::function<void(const QString&)> fail, std::function<void(int)> progress);

  // Off: a target that cannot be replaced fails the download instead of
  // writing "name(n).ext" beside it.
  bool AutoRename = true;
  // The largest file taken; callers name what fits what they fetch.
  qint64 MaxSize = 64LL * 1024 * 1024;
  // When set, a reply refused for passing MaxSize comes here with the reason
  // instead of to fail: fetching it again would bring the same.
  std::function<void(const QString&)> OnPastCap;

 private:
  QPointer<TDownloader> download_;
};

// Downloads a URL into memory; the bytes handed to success live until it returns.
class TMemoryDownloader : public QObject {
  Q_OBJECT
 public:
  explicit TMemoryDownloader(QObject* owner);
  ~TMemoryDownloader() override;
  void Download(const QString& url, std::function<void(const QByteArray&)> success,
                std::function<void(const QString&)> fail, std::function<void(int)> progress);
  // The largest body held; callers name what fits what they fetch.
  qint64 MaxSize = 64LL * 1024 * 1024;

 private:
  QPointer<TDownloader> downloader_;
};

// Uploads fields and files as a multipart form; the reply follows the services'
// JSON convention.
class TFileUpload : public QObject {
  Q_OBJECT
 public:
  explicit TFileUpload(QObject* owner);
  ~TFileUpload() override;
  void Upload(const QString& url, const THeaderParams& params,
              std::function<void(const nlohmann::ordered_json&)> success,
              std::function<void(const QString&)> fail, std::function<void(int)> progress);

  bool ShowIndicator = false;

 private:
  QPointer<TDownloader> uploader_;
};

}  // namespace tavlo
