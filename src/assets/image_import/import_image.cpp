/*
 * Runs the image import dialog and turns its answer into a bitmap plus a file in the temporary
 * folder. ShowImportImage allows one dialog at a time, reads the result while the dialog still
 * exists and then deletes it. A web picture is saved under a random name, a local one is copied
 * under a name made from its contents. The service object at the top offers the same call to
 * components once it is registered.
 */
#include "assets/image_import/import_image.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRandomGenerator>
#include <QUrl>

#include "assets/image_import/import_image_dialog.h"
#include "core/image_import.h"
#include "foundation/app_folders.h"
#include "foundation/app_option.h"
#include "foundation/errors.h"
#include "foundation/file_utils.h"
#include "foundation/logger.h"
#include "foundation/sys_utils.h"
#include "toolkit/alert.h"
#include "toolkit/toolkit_types.h"

namespace tavlo {

namespace {

// The pointer becomes null by itself when the dialog is deleted, which is what lets the next call
// open one.
QPointer<TFrm_ImportImage>& OpenImportDialog() {
  static QPointer<TFrm_ImportImage> dialog;
  return dialog;
}

QString RandomImportFileName() {
  static const QString kChars = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
  QString name;
  // The bound is exclusive, so the index stays within the 62 characters.
  for (int i = 0; i < 10; ++i) name += kChars.at(QRandomGenerator::global()->bounded(kChars.size()));
  return name;
}

class TImportImageService final : public IImageImportDialog {
 public:
  bool ShowImportImage(const QSizeF& APageSize, bool AIsMobileProject, bool AIsCompress,
                       TImportImageAnswer& AAnswer) override {
    QImage bitmap;
    QString fileName;
    bool keepOwnSize = false;
    tavlo::ShowImportImage(AIsMobileProject, bitmap, fileName, keepOwnSize, AIsCompress, APageSize);
    // The call returns nothing, so a null bitmap is the sign of a cancelled or failed import; the
    // answer is then left untouched.
    if (bitmap.isNull()) return false;
    AAnswer.Bitmap = bitmap;
    AAnswer.FileName = fileName;
    AAnswer.UseOwnSize = keepOwnSize;
    return true;
  }
};

TImportImageService& ImportImageService() {
  static TImportImageService service;
  return service;
}

}  // namespace

QString WebImageFileExt(const QString& AURL) {
  // Only the path of the address counts, so a query is ignored: "pic.PNG?w=200" gives ".png", a
  // name without an extension ".jpg".
  const QString suffix = QFileInfo(QUrl(AURL).path()).suffix().toLower();
  return suffix.startsWith(QLatin1String("png")) ? QStringLiteral(".png") : QStringLiteral(".jpg");
}

void ShowImportImage(bool AIsMobileProject, QImage& ABitmap, QString& AFileName, bool& AKeepOwnSize,
                     bool AIsCompress, QSizeF ACompressSize) {
  // Cleared before the early return, so a refused call cannot hand back the caller's old values.
  ABitmap = QImage();
  AFileName.clear();
  if (!OpenImportDialog().isNull()) return;
  auto* dialog = new TFrm_ImportImage(QApplication::activeWindow());
  OpenImportDialog() = dialog;
  dialog->SetIsCompress(AIsCompress);
  dialog->SetCompressSize(ACompressSize);
  dialog->SetIsMoilbeProject(AIsMobileProject);
  if (dialog->ShowModal() == modal::mrOk) {
    ABitmap = dialog->GetImageBitmap();
    const QString address = dialog->GetImageURL();
    AKeepOwnSize = dialog->GetIsOriginSize();
    GetAppOption().Worker().IsImportImageComIsOriginSize = AKeepOwnSize;
    if (!address.isEmpty() && !ABitmap.isNull()) {
      if (IsURL(address)) {
        const QString folder = GetTempPath();
        AFileName = QDir(folder).filePath(RandomImportFileName() + WebImageFileExt(address));
        // The bitmap is encoded anew in the format its extension names. If that fails both results
        // are emptied, so the caller never gets a picture whose file is missing.
        if (!QDir().mkpath(folder) || !ABitmap.save(AFileName)) {
          AFileName.clear();
          ABitmap = QImage();
        }
      } else if (QFileInfo::exists(address)) {
        AFileName = CopyImageFileToTemp(address);
        if (AFileName.isEmpty()) ABitmap = QImage();
      }
    }
  }
  // Requests still bound to the dialog are cancelled with it.
  delete dialog;
}

QString CopyImageFileToTemp(const QString& APath) {
  try {
    QFile source(APath);
    if (!source.open(QIODevice::ReadOnly)) {
      throw EInOutError(QStringLiteral("Cannot open file \"%1\". %2").arg(APath, source.errorString()));
    }
    QCryptographicHash md5(QCryptographicHash::Md5);
    if (!md5.addData(&source)) throw EInOutError(source.errorString());
    source.close();
    const QString suffix = QFileInfo(APath).suffix();
    // The name depends on the contents, so importing the same picture twice reuses one file
    // instead of piling up copies.
    const QString name = QString::fromLatin1(md5.result().toHex().toUpper()) +
                         (suffix.isEmpty() ? QString() : QStringLiteral(".") + suffix);
    const QString target = QDir(GetTempPath()).filePath(name);
    // The folder has to exist and an older file has to be gone before the copy is made.
    ForceFileDirectory(target);
    DeleteFileIfExists(target, true);
    ForceCopyFile(APath, target);
    return target;
  } catch (const EInOutError& e) {
    TAlert::Ok(e.Message());
  } catch (const std::exception& e) {
    TLogger::GetInstance().Error(QStringLiteral("CopyImageFileToTemp: ") + QString::fromUtf8(e.what()));
  }
  return QString();
}

void RegisterImportImageDialog() { TFeskServices::RegisterService(&ImportImageService()); }

void UnRegisterImportImageDialog() { TFeskServices::UnRegisterService(&ImportImageService()); }

}  // namespace tavlo
