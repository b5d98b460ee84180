#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <algorithm>

#include "core/template_service.h"

namespace tavlo::test {

// A template service with a list the test fills; records uploads and answers them
// with the result the test sets. Page templates and samples the test serves join
// the index when asked for, a turn of the event loop later, as a service's answer
// would. Downloads answer with downloadResult, writing downloadBytes to
// downloadFile on success. Registers itself while it lives.
class FakeTemplateManager final : public ITemplateManager {
 public:
  FakeTemplateManager() { SetTemplateManager(this); }
  ~FakeTemplateManager() override { SetTemplateManager(nullptr); }

  QList<TTemplateCategory> categories;
  // Categories of one kind; kinds without an entry answer with categories.
  QMap<TTemplateCategoryKind, QList<TTemplateCategory>> categoriesByKind;
  QList<TTemplateInfo> templates;
  QList<TTemplateInfo> servedPageTemplates;
  QList<TTemplateInfo> servedSamples;
  int pageRequests = 0;
  int sampleRequests = 0;
  int cleanCalls = 0;
  TTemplateResult downloadResult{1, QStringLiteral("no downloads here")};
  QString downloadFile;
  QByteArray downloadBytes = "template";
  QList<TTemplateInfo> downloaded;
  TTemplateResult uploadResult;
  QString uploadResultText;
  // What the last upload was given; the archive is copied before the caller deletes it.
  QString uploadedArchive;
  QByteArray uploadedBytes;
  TTemplateUploadOptions uploadedOptions;
  int uploads = 0;

  bool IsAvailable() const override { return true; }
  QList<TTemplateCategory> Categories(TTemplateCategoryKind kind) const override {
    return categoriesByKind.contains(kind) ? categoriesByKind.value(kind) : categories;
  }
  QList<TTemplateInfo> Templates() const override { return templates; }
  void RequestProjectTemplates(QObject*, TListProc) override {}
  void RequestPageTemplates(QObject* owner, TListProc onList) override {
    ++pageRequests;
    Serve(owner, servedPageTemplates, std::move(onList));
  }
  void RequestSamples(QObject* owner, TListProc onList) override {
    ++sampleRequests;
    Serve(owner, servedSamples, std::move(onList));
  }
  void CleanPageTemplateInfo() override {
    ++cleanCalls;
    templates.removeIf([](const TTemplateInfo& info) { return info.TemplateType == TTemplateType::ttPageTemplate; });
  }
  void Download(QObject*, const TTemplateInfo& info, TProgressProc onProgress, TDownloadProc onDone) override {
    downloaded.append(info);
    if (downloadResult.Code != 0) {
      if (onDone) onDone(downloadResult, QString());
      return;
    }
    if (onProgress) onProgress(downloadBytes.size(), downloadBytes.size());
    QFile file(downloadFile);
    if (file.open(QIODevice::WriteOnly)) file.write(downloadBytes);
    file.close();
    if (onDone) onDone(downloadResult, downloadFile);
  }
  void Upload(QObject*, const QString& archive, TUploadProc onDone, const TTemplateUploadOptions& options) override {
    ++uploads;
    uploadedArchive = archive;
    uploadedOptions = options;
    QFile file(archive);
    uploadedBytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    if (onDone) onDone(archive, uploadResultText, uploadResult);
  }

 private:
  void Serve(QObject* owner, const QList<TTemplateInfo>& served, TListProc onList) {
    QTimer::singleShot(0, owner, [this, owner = QPointer<QObject>(owner), served, onList] {
      if (owner == nullptr) return;
      for (const TTemplateInfo& info : served) {
        const bool known = std::any_of(templates.begin(), templates.end(),
                                       [&info](const TTemplateInfo& t) { return t.ID == info.ID; });
        if (!known) templates.append(info);
      }
      if (onList) onList();
    });
  }
};

}  // namespace tavlo::test
