#pragma once

#include <QImage>
#include <QPointer>
#include <QSizeF>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "toolkit/dialog_form.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;

namespace tavlo {

class TFeskImageGird;
class THttpRequest;
class TMemoryDownload;

// The picture box of the local and web sources: a picture far enough inside the
// box is centred at its own size, any other is fitted inside margins of 10.
class TImportImageBox : public QWidget {
  Q_OBJECT
 public:
  explicit TImportImageBox(QWidget* AOwner);
  const QImage& Bitmap() const { return FBitmap; }
  void SetBitmap(const QImage& AValue);
  // Where the picture is drawn in a box of ABox.
  static QRectF ImageRect(QSizeF ABox, QSize ABitmap);
  QRectF ImageRect() const { return ImageRect(size(), FBitmap.size()); }

  std::function<void()> OnClick;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QImage FBitmap;
};

// A turning arc shown while a search runs.
class TImportBusyIndicator : public QWidget {
  Q_OBJECT
 public:
  explicit TImportBusyIndicator(QWidget* AOwner);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  QTimer FTimer;
  int FAngle = 0;
};

// The image import dialog: a picture from a local file, a web address or, when
// one is configured, a photo search, chosen in the list on the left.
class TFrm_ImportImage : public TFrm_Dialog {
  Q_OBJECT
 public:
  explicit TFrm_ImportImage(QWidget* AOwner = nullptr);
  ~TFrm_ImportImage() override;

  void SetIsCompress(bool AValue);
  void SetCompressSize(QSizeF AValue) { FCompressSize = AValue; }
  void SetIsMoilbeProject(bool AValue);
  // A new copy of the chosen picture, shrunk to the compress size when the box
  // says so; null when there is none.
  QImage GetImageBitmap() const;
  QString GetImageURL() const;
  bool GetIsOriginSize() const;

  // The dialog's size on a screen of AScreen: three fifths of its width and
  // 3.2 fifths of its height, at least 600 high.
  static QSize DialogSize(QSize AScreen);
  // The photo search is offered only when its addresses are set.
  static bool PhotoSearchConfigured();

  void OpenImageFile();
  // Reads the picture file into the local box; false (with an alert) when it is no picture.
  bool LoadLocalFile(const QString& APath);
  void ShowImageInBox(TImportImageBox* ABox, const QByteArray& AStream);
  // The web source's download button: checks the content type first.
  void StartWebDownload(bool ACheckContentType);
  void SearchPhotos();

  int PhotoPageIndex() const { return FPhotoPageIndex; }
  bool IsWebLoading() const { return FIsWebLoading; }
  bool IsPhotoSearchLoading() const { return FIsPhotoSearchLoading; }
  TFeskImageGird* PhotoImageGrid() const { return FPhotoImageGrid; }

  // Photos asked for per page.
  static constexpr int kPhotoPerPageSize = 6;

 protected:
  void InitStringResource() override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void done(int result) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* BuildLocal();
  QWidget* BuildWeb();
  QWidget* BuildPhotoSearch();
  void ListBox1Change();
  int CurrentTag() const;
  void UpdatePrompts();
  void DoBeforeDownload(const QString& AURL);
  void DoDownlodWebImage(const QString& AURL);
  void WebDownloadFailed();
  void PhotoSearchDone(const QString& AReply);
  void PhotoSearchFailed();
  void TurnPage(int AStep);
  void EnablePageButtons();
  void Chk_IsCompressChange(bool AChecked);
  void RemoveHints();

  QListWidget* ListBox1 = nullptr;
  QWidget* Lay_Local = nullptr;
  QLineEdit* Edt_Local = nullptr;
  QPushButton* Btn_Local_Folder = nullptr;
  TImportImageBox* Img_Local = nullptr;
  QToolButton* Btn_OpenFile = nullptr;
  QWidget* Lay_Web = nullptr;
  QLineEdit* Edt_Web = nullptr;
  QLabel* Lab_Web_EnterURL = nullptr;
  QPushButton* Btn_Web_Download = nullptr;
  TImportImageBox* Img_Web = nullptr;
  QLabel* Lab_Web_info = nullptr;
  QWidget* Lay_PhotoSearch = nullptr;
  QLineEdit* Edt_PhotoSearch = nullptr;
  QLabel* Lab_PhotoSearch_Search = nullptr;
  QPushButton* LSSpeedButton_PhotoSearch = nullptr;
  QWidget* Rectangle_PhotoSearch_Images = nullptr;
  QPushButton* Btn_PhotoSearch_PrePage = nullptr;
  QPushButton* Btn_PhotoSearch_NextPage = nullptr;
  TImportBusyIndicator* Ani_PhotoSearch_Loading = nullptr;
  QLabel* Lab_PhotoSearch_Info = nullptr;
  QCheckBox* Chk_IsOriginSize = nullptr;
  QCheckBox* Chk_IsCompress = nullptr;

  bool FIsWebLoading = false;
  bool FIsPhotoSearchLoading = false;
  int FPhotoPageIndex = 0;
  QString FPhotoSearchText;
  // The file the local box shows; the path field may hold a path still being typed.
  QString FLocalPath;
  TFeskImageGird* FPhotoImageGrid = nullptr;
  bool FIsCompress = false;
  QSizeF FCompressSize;
  bool FIsMoilbeProject = false;
  bool FHintsSet = false;
};

}  // namespace tavlo
