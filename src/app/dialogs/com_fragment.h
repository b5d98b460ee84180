#pragma once

// Component fragment files (".cx"): a set of components copied from one page,
// with the images they use, packed to be pasted into a page of another project.

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QString>

namespace tavlo {

class TFeskPageWorker;

namespace app {

// Entry folders of a ".cx" archive: the project container's image and picture
// folders.
inline constexpr const char* kFragmentImageFolder = "0EDCD3EB-42DB-412B-9411-E5DD751EB4BA";
inline constexpr const char* kFragmentPictureFolder = "9A5BF20F-8912-4F74-9E2A-3A99ECE6F33E";

// The questions a fragment asks; tests replace them so nothing blocks.
class IComFragmentDialogs {
 public:
  virtual ~IComFragmentDialogs() = default;
  // An empty result means cancelled.
  virtual QString AskSaveFileName(const QString& AProposedName) = 0;
  virtual QString AskOpenFileName() = 0;
  virtual void Alert(const QString& AText) = 0;
};

// The save and open dialogs of the platform and the toolkit's alert.
IComFragmentDialogs& DesktopComFragmentDialogs();

class IComFragment {
 public:
  virtual ~IComFragment() = default;
  // APos: where the component menu was opened, in screen coordinates.
  virtual void ImportFragment(QPoint APos) = 0;
  virtual void ExportFragment() = 0;
  virtual void SetPageWorker(TFeskPageWorker* APageWorker) = 0;
};

class TComFragment final : public IComFragment {
 public:
  explicit TComFragment(IComFragmentDialogs& ADialogs = DesktopComFragmentDialogs()) : FDialogs(ADialogs) {}

  // Both never raise: a failure ends in one alert.
  void ImportFragment(QPoint APos) override;
  void ExportFragment() override;
  void SetPageWorker(TFeskPageWorker* APageWorker) override { FPageWorker = APageWorker; }

 private:
  void DoExport();
  void DoImport(QPoint APos);

  IComFragmentDialogs& FDialogs;
  TFeskPageWorker* FPageWorker = nullptr;
};

// The archive of a copy sheet: each image a "URL" element names is packed
// under a new GUID name, which replaces the element's text; the picture, when
// there is one, is added as PNG. Raises on a damaged sheet or a missing image.
QByteArray PackComFragment(const QString& ASheet, const QImage& APicture);

// The copy sheet of a ".cx" archive, its images written into a new folder
// below AFolder and its "URL" texts naming them there, upgraded to the current
// page version. Raises EOlvarError for a fragment of a newer version, and
// another error for a damaged or oversized archive or an image name that is not
// a plain GUID file name.
QString UnpackComFragment(const QByteArray& AArchive, const QString& AFolder);

}  // namespace app
}  // namespace tavlo
