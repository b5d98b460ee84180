#pragma once

#include <QImage>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <functional>
#include <memory>

#include "core/editor_types.h"
#include "foundation/option_types.h"
#include "platform/alpha_color.h"
#include "platform/canvas.h"
#include "platform/control.h"

class QTimer;

namespace tavlo {

class TFeskPage;
class TFeskPageDocument;
class TFeskWorkerParams;

// What the page editor lays under the page: the device around the page (a phone
// or pad from pictures or as a wireframe outline, a desktop window with a title
// bar, nothing for web, blank and custom pages), the page's background and the
// editing grid. It owns the geometry the editor relies on: the frame padding,
// the content rectangle and the shell size.
//
// The frame padding holds Left = left frame width L, Top = top frame width T,
// Right = L + R and Bottom = T + B (R, B the right and bottom widths), so its
// width is R and its height B: the shell is the content enlarged by Right and
// Bottom, with the content at (Left, Top).
//
// Style, system, orientation and platform re-lay the geometry at once; the
// device pictures follow 1 ms later, once per burst of changes, and then
// OnShellChange tells the page editor. The control takes no mouse input and has
// its parent's size when created; its owner keeps it at its own size.
class TFeskShellFrame : public TControl {
  Q_OBJECT
 public:
  // AParams is not owned.
  TFeskShellFrame(QGraphicsItem* AOwner, TFeskWorkerParams* AParams);
  ~TFeskShellFrame() override;

  // Re-lays the geometry for the current system, platform and page and
  // schedules the reload of the pictures.
  virtual void RefreshShell();
  // The shell takes ASize; the content what is left inside the frame.
  void RefreshSize(const QSizeF& ASize);
  // Applies a shell face at once, without the deferred reload: the pictures are
  // reloaded here when anything changed, and OnShellChange is raised.
  // test seam: applies a face at once instead of the deferred reload.
  void UpdateShellFace(const QSize& AContentSize, TFeskScreenOrientation APageScreenOrientation,
                       TFeskScreenOrientation AProjectScreenOrientation, TShellOS AShellOS,
                       TShellDrawMode ADrawMode);

  TShellDrawMode ShellDrawModel() const { return FShellDrawModel; }
  void SetShellDrawModel(TShellDrawMode Value);
  TShellOS ShellOS() const { return FShellOS; }
  void SetShellOS(TShellOS Value);
  TFeskScreenOrientation ScreenOrientation() const { return FScreenOrientation; }
  void SetScreenOrientation(TFeskScreenOrientation Value);
  TFeskPlatform ProjectPlatform() const { return FProjectPlatform; }
  void SetProjectPlatform(TFeskPlatform Value);
  TFeskScreenOrientation DefaultScreenOrientation() const { return FDefaultScreenOrientation; }
  void SetDefaultScreenOrientation(TFeskScreenOrientation Value) { FDefaultScreenOrientation = Value; }

  QSizeF ContentSize() const { return FContentSize; }
  void SetContentSize(const QSizeF& Value);
  QSizeF ShellSize() const { return FShellSize; }
  void SetShellSize(const QSizeF& Value) { FShellSize = Value; }
  const QRectF& FramePadding() const { return FFramePadding; }
  const QRectF& ContentRect() const { return FContentRect; }
  TFeskPage* CurrentPage() const { return FCurrentPage; }
  void SetCurrentPage(TFeskPage* Value);

  TAlphaColor Color() const { return FColor; }
  void SetColor(TAlphaColor Value);
  TAlphaColor BorderColor() const { return FBorderColor; }
  void SetBorderColor(TAlphaColor Value);
  TAlphaColor FillColor() const { return FFillColor; }
  void SetFillColor(TAlphaColor Value);
  bool UseDefaultTheme() const { return FUseDefaultTheme; }
  void SetUseDefaultTheme(bool Value);
  bool IsPreview() const { return FIsPreview; }
  void SetIsPreview(bool Value);

  TAlphaColor GridColor() const { return FGridColor; }
  void SetGridColor(TAlphaColor Value);
  int GridSize() const { return FGridSize; }
  void SetGridSize(int Value);
  bool IsShowGrid() const { return FIsShowGrid; }
  void SetIsShowGrid(bool Value);
  float PageworkerScale() const { return FPageworkerScale; }
  void SetPageworkerScale(float Value);
  bool DragIndicatorVisible() const { return FDragIndicatorVisible; }

  // The loaded device pictures (turned for landscape); null when none is loaded.
  const QImage* BorderBmp() const { return FBorderBmp.get(); }
  const QImage* TopCenter() const { return FTopCenter.get(); }
  const QImage* BottomCenter() const { return FBottomCenter.get(); }
  const QRectF& TopCenterRect() const { return FTopCenterRect; }
  const QRectF& BottomCenterRect() const { return FBottomCenterRect; }

  // Raised when the system, style, orientation or platform changed.
  std::function<void(TFeskShellFrame* Sender)> OnShellChange;

 protected:
  void Paint(QPainter* painter) override;

 private:
  template <typename T>
  void SetFaceValue(T& AField, T AValue, bool& AChanged);
  bool IsDevice() const;
  bool IsChanged() const;
  void ClearChangeFlags();
  void InitShellMetrics();
  void UpdateContentSize();
  QSizeF GetDefaultContentSize() const;
  void CalcFramePadding();
  void CalcCenterRects();
  void UpdateContentRect();
  void ApplyShellChange();
  void ApplyPreviewShell();
  void PropertiesChangeTimerTimer();
  // Loads the whole, top and bottom pieces for the current face.
  void LoadShellBitmaps();
  std::unique_ptr<QImage> LoadPiece(const QString& APiece) const;
  void PaintWireframe(TCanvas& canvas, float scale, TAlphaColor outline);
  void PaintDesktop(TCanvas& canvas, float scale, TAlphaColor outline);
  void PaintDragIndicator(TCanvas& canvas);
  void DrawGrid(TCanvas& canvas, float scale);

  std::unique_ptr<QImage> FBorderBmp;
  std::unique_ptr<QImage> FTopCenter;
  std::unique_ptr<QImage> FBottomCenter;
  TShellDrawMode FShellDrawModel = TShellDrawMode::SmWireframe;
  TShellOS FShellOS = TShellOS::SoIOS;
  TFeskScreenOrientation FScreenOrientation = TFeskScreenOrientation::MoPortrait;
  TFeskPlatform FProjectPlatform = TFeskPlatform::MtMobile;
  QTimer* FPropertiesChangeTimer = nullptr;  // child object
  bool FOSChanged = false;
  bool FDrawModelChanged = false;
  bool FPlatformChanged = false;
  bool FScreenOrientationChanged = false;
  QSizeF FContentSize{0, 0};
  TFeskPage* FCurrentPage = nullptr;
  QSizeF FShellSize{0, 0};
  QRectF FContentRect;
  TStrokeBrush FStrokeBrush;
  QRectF FFramePadding;
  float FInterSizeX = 0, FInterSizeY = 0, FSizeX = 0, FSizeY = 0;
  float FBorderTop = 0, FBorderBottom = 0, FBorderLeft = 0, FBorderRight = 0;
  QRectF FTopCenterRect;
  QRectF FBottomCenterRect;
  TAlphaColor FColor = 0xFFFFFFFF;
  bool FIsPreview = false;
  TAlphaColor FBorderColor = 0xFF000000;
  TAlphaColor FFillColor = 0xFF000000;
  bool FUseDefaultTheme = false;
  TFeskPageDocument* FPageDocument = nullptr;
  TStrokeBrush FGridStroke;
  int FGridSize = 10;
  float FPageworkerScale = 0;
  TAlphaColor FGridColor = 0xFFFFFFFF;
  bool FIsShowGrid = false;
  TFeskScreenOrientation FDefaultScreenOrientation = TFeskScreenOrientation::MoPortrait;
  bool FDragIndicatorVisible = true;
  TFeskWorkerParams* FWorkerParams;
};

}  // namespace tavlo
