#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include "core/template_service.h"

namespace tavlo::test {

// A template service with a list the test fills; records uploads and answers them
// with the result the test sets. Registers itself while it lives.
class FakeTemplateManager final : public ITemplateManager {
 public:
  FakeTemplateManager() { SetTemplateManager(this); }
  ~FakeTemplateManager() override { SetTemplateManager(nullptr); }

  QList<TTemplateCategory> categories;
  QList<TTemplateInfo> templates;
  TTemplateResult uploadResult;
  QString uploadResultText;
  // What the last upload was given; the archive is copied before the caller deletes it.
  QString uploadedArchive;
  QByteArray uploadedBytes;
  TTemplateUploadOptions uploadedOptions;
  int uploads = 0;

  bool IsAvailable() const override { return true; }
  QList<TTemplateCategory> Categories(TTemplateCategoryKind) const override { return categories; }
  QList<TTemplateInfo> Templates() const override { return templates; }
  void RequestProjectTemplates(QObject*, TListProc) override {}
  void Download(QObject*, const TTemplateInfo&, TProgressProc, TDownloadProc onDone) override {
    if (onDone) onDone(TTemplateResult{1, QStringLiteral("no downloads here")}, QString());
  }
  void Upload(QObject*, const QString& archive, TUploadProc onDone, const TTemplateUploadOptions& options) override {
    ++uploads;
    uploadedArchive = archive;
    uploadedOptions = options;
    QFile file(archive);
    uploadedBytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    if (onDone) onDone(archive, uploadResultText, uploadResult);
  }
};

}  // namespace tavlo::test
