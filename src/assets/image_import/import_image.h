#pragma once

#include <QImage>
#include <QSizeF>
#include <QString>

namespace tavlo {

// Shows the image import dialog, one at a time. On OK the bitmap is the chosen
// picture (the caller's own copy), the file name a copy of it in the temporary
// folder, and AKeepOwnSize whether the component takes the picture's size (also
// remembered in the settings). Otherwise, and while another import dialog is
// open, the bitmap is null and the file name empty.
void ShowImportImage(bool AIsMobileProject, QImage& ABitmap, QString& AFileName, bool& AKeepOwnSize,
                     bool AIsCompress, QSizeF ACompressSize);

// Copies the file into the temporary folder under the upper-case hexadecimal MD5
// of its contents and its own extension, replacing a file of that name. An
// input/output error is shown in an alert; any failure gives an empty path.
QString CopyImageFileToTemp(const QString& APath);

// The name a picture from a web address is saved under: ".png" when the
// address's extension starts with "png" (any case), else ".jpg".
QString WebImageFileExt(const QString& AURL);

// Makes the dialog the image import service of the components (start-up).
void RegisterImportImageDialog();
void UnRegisterImportImageDialog();

}  // namespace tavlo
