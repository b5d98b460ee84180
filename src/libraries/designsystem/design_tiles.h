#pragma once

#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

#include "libraries/designsystem/design_types.h"

class QLabel;
class QSvgRenderer;

namespace tavlo {

class TResDataBase;

using TApplyResEvent = std::function<void(TResDataBase* data, const QString& propName)>;

// A tile whose decoded picture can be dropped and decoded again.
class IBitmapResource {
 public:
  virtual ~IBitmapResource() = default;
  virtual void ReleaseBitmap() = 0;
  virtual void LoadSource() = 0;
};

// A rectangle with a fill, a stroke and an inner padding; children fill the padded area.
class TResContent : public QWidget {
  Q_OBJECT
 public:
  explicit TResContent(QWidget* parent);
  quint32 Fill = 0xFF000000;
  quint32 Stroke = 0xFFDDDEDB;
  int Padding = 2;
  QRect PaddedRect() const { return rect().adjusted(Padding, Padding, -Padding, -Padding); }
  std::function<void(QMouseEvent*)> OnPress;
  std::function<void()> OnEnter;
  std::function<void()> OnLeave;

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void mousePressEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent*) override;
  void leaveEvent(QEvent*) override;
};

// A decoded picture, scaled to fit or centred at its own size.
class TResImage : public QWidget {
  Q_OBJECT
 public:
  explicit TResImage(QWidget* parent);
  void SetImage(const QImage& image);
  const QImage& Image() const { return FImage; }
  bool FitWrap() const { return FFit; }
  void SetFitWrap(bool fit) { FFit = fit; update(); }
  // Where the picture is drawn, in the control.
  QRectF DrawRect() const;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QImage FImage;
  bool FFit = false;
};

class TCustomResource : public QWidget {
  Q_OBJECT
 public:
  explicit TCustomResource(QWidget* parent);

  void SetData(TResDataBase* value);
  TResDataBase* Data() const { return FData; }
  const QString& ResName() const { return FResName; }
  const QString& ResID() const { return FResID; }
  TApplyResEvent OnAppRes;
  TResDataType ImgComType() const { return FImgComType; }

  virtual QPixmap GetDragBitmap();
  virtual QString GetApplyPropName() const { return {}; }
  virtual void MeasureSize() {}

 protected:
  virtual void DoSetData(TResDataBase*) {}
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

  TResDataBase* FData = nullptr;  // owned by the presenter's cache
  QString FResName;
  QString FResID;
  TResDataType FImgComType = TResDataType::dtPNG;
  bool FIsSupportApplyWhenClick = false;
  bool FIsSupportDrag = false;

 private:
  QPointF FPressPos;
  bool FPressed = false;
  bool FDragged = false;
};

class TTileResourceBase : public TCustomResource {
  Q_OBJECT
 public:
  explicit TTileResourceBase(QWidget* parent);
  void MeasureSize() override { resize(70, 100); }
  QLabel* Title() const { return FTitle; }
  TResContent* Content() const { return FContent; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void DoSetData(TResDataBase* value) override;

  QLabel* FTitle;
  TResContent* FContent;
};

class TColorResource : public TTileResourceBase {
  Q_OBJECT
 public:
  explicit TColorResource(QWidget* parent);
  QString GetApplyPropName() const override { return FApplyProp; }
  QWidget* Mask() const { return FMask; }
  QLabel* FillBtn() const { return FFillBtn; }
  QLabel* TextBtn() const { return FTextBtn; }
  QLabel* BorderBtn() const { return FBorderBtn; }

 protected:
  void DoSetData(TResDataBase* value) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ContentPress(QMouseEvent* event);
  void ContentLeave();

  QWidget* FMask;
  QLabel* FFillBtn;
  QLabel* FTextBtn;
  QLabel* FBorderBtn;
  QString FApplyProp = QStringLiteral("Color");
};

class TFontStyleResource : public TCustomResource {
  Q_OBJECT
 public:
  explicit TFontStyleResource(QWidget* parent);
  void MeasureSize() override;
  QLabel* Text() const { return FText; }

 protected:
  void DoSetData(TResDataBase* value) override;
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  QLabel* FText;
  quint32 FBackgroundColor = 0xFFFFFFFF;
};

class TImageResource : public TTileResourceBase {
  Q_OBJECT
 public:
  explicit TImageResource(QWidget* parent);
  ~TImageResource() override;
  bool IsLoaded() const { return FIsLoaded; }
  QPixmap GetDragBitmap() override;
  virtual void LoadSource();
  const QString& ImageFileName() const { return FImageFileName; }

 protected:
  void DoSetData(TResDataBase* value) override;
  virtual void DownloadSource();
  // The file the tile shows: the thumbnail when there is one.
  QString SourceFile() const { return FThumbFileName.isEmpty() ? FImageFileName : FThumbFileName; }
  void FilesKnown(const QString& file, const QString& thumb);
  // The wrap mode: fit when either side exceeds the tile's width.
  void ShowImage(TResImage* control, const QImage& image);

  QString FThumbURL;
  QString FURL;
  QString FExtesion;
  QString FImageFileName;
  QString FThumbFileName;
  bool FIsDestory = false;
  bool FIsLoaded = false;
  QWidget* FImgControl = nullptr;
};

class TBitmapResource : public TImageResource, public IBitmapResource {
  Q_OBJECT
 public:
  explicit TBitmapResource(QWidget* parent);
  void ReleaseBitmap() override;
  void LoadSource() override;
  TResImage* Img() const { return FImg; }

 protected:
  TResImage* FImg;
};

class TGIFResource : public TBitmapResource {
  Q_OBJECT
 public:
  explicit TGIFResource(QWidget* parent);
  void LoadSource() override;
};

class TComResource : public TBitmapResource {
  Q_OBJECT
 public:
  explicit TComResource(QWidget* parent);
  void LoadSource() override;

 protected:
  void DownloadSource() override;
};

// The SVG drawn through a renderer.
class TResSvg : public QWidget {
  Q_OBJECT
 public:
  explicit TResSvg(QWidget* parent);
  ~TResSvg() override;
  // False when the text is no SVG.
  bool Load(const QByteArray& text);
  bool HasText() const { return !FText.isEmpty(); }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QByteArray FText;
  QSvgRenderer* FRenderer = nullptr;
};

class TSVGResource : public TImageResource {
  Q_OBJECT
 public:
  explicit TSVGResource(QWidget* parent);
  void LoadSource() override;
  TResSvg* Svg() const { return FImg; }
  QLabel* ErrorLabel() const { return FErrorLabel; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void PlaceSvg();
  void ShowError();

  TResSvg* FImg;
  QLabel* FErrorLabel;
};

// The tile for the data's kind, parented to the owner; nullptr for any other kind.
TCustomResource* CreateResourceTile(TResDataBase* data, QWidget* owner);

// Registers the panel's pictures; every user calls it before reading one.
void InitDesignPictures();

// Brings the panel frame that holds the widget to the front.
void RaiseDesignFrame(QWidget* inside);

}  // namespace tavlo
