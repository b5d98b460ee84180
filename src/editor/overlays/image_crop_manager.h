#pragma once

// The image crop and break tools: they run modally over the main window with
// a crop layer and a small toolbar, and every change they make is one undo
// step. One manager serves the window; everything runs on the main thread.

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "editor/overlays/crop_frame.h"

class QLabel;

namespace tavlo {

class TFeskComponent;
class TFeskImage;
class TFeskPageWorker;
class TLSSpeedButton;

// The crop tool's four choices.
class TFrmCropToolbar : public QWidget {
  Q_OBJECT
 public:
  explicit TFrmCropToolbar(QWidget* AParent);
  TLSSpeedButton* Btn_Crop = nullptr;
  TLSSpeedButton* Btn_Clone = nullptr;
  TLSSpeedButton* Btn_Copy = nullptr;
  TLSSpeedButton* Btn_Cancel = nullptr;
  std::function<void(TCropMode)> OnChangeCropMode;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// The break tool's three cut modes and its cancel button.
class TFrmBreakToolBar : public QWidget {
  Q_OBJECT
 public:
  explicit TFrmBreakToolBar(QWidget* AParent);
  TLSSpeedButton* Btn_HV = nullptr;
  TLSSpeedButton* Btn_H = nullptr;
  TLSSpeedButton* Btn_V = nullptr;
  TLSSpeedButton* Btn_Cancel = nullptr;
  std::function<void(TBreakMode)> OnChangeBreakMode;
  TBreakMode BreakMode() const { return FBreakMode; }
  // Checks the mode's button and unchecks the other two.
  void SetBreakMode(TBreakMode AMode);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  TBreakMode FBreakMode = TBreakMode::BmVH;
};

class TImageCropManager : public QObject {
  Q_OBJECT
 public:
  // AMainForm holds the layer; the manager lives as long as it.
  explicit TImageCropManager(QWidget* AMainForm);
  ~TImageCropManager() override;

  // An image component starts the tool; anything else only stops a running one.
  void StartCrop(TFeskComponent* ACom);
  void StartBreak(TFeskComponent* ACom);
  // Ends a running tool without changing anything.
  void Stop() { DoStop(); }
  bool IsRuning() const { return FIsRuning; }
  // Called once when a running tool ends.
  std::function<void()> OnFinish;

  TCropFrame* CropLayer() const { return FCropLayer; }
  TFrmCropToolbar* CropBar() const { return FCropBar; }
  TFrmBreakToolBar* BreakBar() const { return FBreakBar; }
  TFeskImage* Master() const;

  // The work, in layer coordinates; public for the window's tests. Cropping
  // and breaking raise EOlvarError on failure.
  void DoCrop(const QRectF& ARect, TCropMode AMode);
  void DoBreak(QPointF APoint, TBreakMode AMode);

 private:
  void Start(TFeskComponent* ACom, TCropType AType);
  void DoStart(TCropType AType);
  void DoStop();
  void LayoutCropLayer(bool AReset);
  TFeskPageWorker* Worker() const;
  // Between the layer and the scene, and the image's own coordinates.
  QPointF SceneToLayer(QPointF APoint) const;
  QPointF LayerToScene(QPointF APoint) const;
  QPointF LayerToImage(QPointF APoint) const;
  QPointF ImageToLayer(QPointF APoint) const;
  QRectF ImageRectOnLayer() const;
  void SelectMasterAgain();
  void OnLayerKeyDown(class QKeyEvent* AEvent);
  void OnLayerKeyUp(class QKeyEvent* AEvent);
  void OnLayerWheel(class QWheelEvent* AEvent);
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

  QPointer<QWidget> FMainForm;
  TCropFrame* FCropLayer = nullptr;
  TFrmCropToolbar* FCropBar = nullptr;
  TFrmBreakToolBar* FBreakBar = nullptr;
  QPointer<QObject> FMaster;
  QPointer<TFeskPageWorker> FWorker;
  bool FIsRuning = false;
  QPointF FOffset;
  float FLayerScale = 1;
};

// The picture as the image shows it (flips applied); flipping the result of a
// cut the same way again gives the stored orientation.
QImage FlippedAsShown(const QImage& ASource, bool AHorizontal, bool AVertical);

}  // namespace tavlo
