/*
 * Supplies the image import dialog: a registered service when there is one, otherwise a plain file
 * dialog that loads the chosen picture.
 */
#include "core/image_import.h"

#include <QFileDialog>
#include <QImageReader>

namespace tavlo {

namespace {

class TPlainImageOpenDialog : public IImageImportDialog {
 public:
  bool ShowImportImage(const QSizeF&, bool, bool, TImportImageAnswer& AAnswer) override {
    // Builds the filter from the formats Qt can read, for example "Images (*.bmp *.png)".
    QStringList patterns;
    for (const QByteArray& format : QImageReader::supportedImageFormats()) {
      patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    }
    const QString file = QFileDialog::getOpenFileName(
        nullptr, QString(), QString(), QStringLiteral("Images (%1)").arg(patterns.join(QLatin1Char(' '))));
    if (file.isEmpty()) return false;
    QImage picture(file);
    // An unreadable picture is answered like a cancelled dialog, with AAnswer untouched.
    if (picture.isNull()) return false;
    AAnswer.Bitmap = picture;
    AAnswer.FileName = file;
    AAnswer.UseOwnSize = false;
    return true;
  }
};

}  // namespace

IImageImportDialog& ImageImportDialog() {
  IImageImportDialog* registered = nullptr;
  // Looked up on each call, so a later registration takes effect.
  if (TFeskServices::Support(registered)) return *registered;
  static TPlainImageOpenDialog plain;
  return plain;
}

}  // namespace tavlo
