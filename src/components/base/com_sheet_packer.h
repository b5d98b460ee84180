#pragma once

// The component sheet: the XML elements of copied components wrapped in one
// root element whose name marks the text as a sheet. Written on one opening
// tag line, a CRLF, the elements without separators and the closing tag.

#include <QList>
#include <QString>

namespace tavlo {

class IFeskPageWorker;
class TFeskComponent;

class TComSheetPacker {
 public:
  // The root element of a sheet on the clipboard, and of a user library entry.
  static const QString kCopyTag;
  static const QString kLibraryTag;

  QString PackCopyData(IFeskPageWorker* PageWorker, const QList<TFeskComponent*>& AComList);
  QString PackLibraryData(IFeskPageWorker* PageWorker, const QList<TFeskComponent*>& AComList);
  // A picture's library entry: the library tag with version and platform
  // around the image's element, without page, project or line break.
  QString PackLibraryImageData(IFeskPageWorker* PageWorker, TFeskComponent* AImage);
  // The empty text for an empty list. The tag carries the project's platform,
  // the shown page and the project of the editor; none without an editor.
  QString PackData(IFeskPageWorker* PageWorker, const QList<TFeskComponent*>& AComList,
                   const QString& ATag);
};

TComSheetPacker& GetComSheetPacker();

}  // namespace tavlo
