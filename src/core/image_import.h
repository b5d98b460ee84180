#pragma once

#include <QImage>
#include <QSizeF>
#include <QString>

#include "core/fesk_services.h"

namespace tavlo {

// What the user chose in the image import dialog.
struct TImportImageAnswer {
  QImage Bitmap;
  QString FileName;
  // The component is to take the picture's own size.
  bool UseOwnSize = false;
};

// The image import dialog of the resource subsystem; registered through
// TFeskServices by whoever provides it.
class IImageImportDialog : public IServiceBase {
 public:
  // False when the user chose nothing.
  virtual bool ShowImportImage(const QSizeF& APageSize, bool AIsMobileProject, bool AIsCompress,
                               TImportImageAnswer& AAnswer) = 0;
};

// The registered dialog, else the plain picture open dialog, which never
// offers the picture's own size.
IImageImportDialog& ImageImportDialog();

}  // namespace tavlo
