#pragma once

#include <QList>
#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <QWidget>
#include <functional>

#include "core/editor_records.h"
#include "platform/message_bus.h"
#include "platform/alpha_color.h"

class QMenu;

namespace tavlo {

class TFeskPageWorker;
class TFeskPageWorkScrollArea;
class TFeskRulerManager;
class TGuideLineBaseButton;
class TGuideLineButton;
class TGuideLineDefaultButton;
class TGuideLineValueShower;

// The page editor's work area: the rulers along its top and left edges with
// the buttons guide lines are dragged from, and the scroll area filling the
// rest. Holds the guide lines of the page shown and the guide value list the
// editor's snapping reads.
class TFeskPageWorkContainer : public QWidget {
  Q_OBJECT
 public:
  explicit TFeskPageWorkContainer(QWidget* AOwner = nullptr);
  ~TFeskPageWorkContainer() override;

  TFeskPageWorker* Worker() const { return FWorker; }
  // Hands the editor the guide list and the scroll area; none detaches.
  void SetWorker(TFeskPageWorker* Value);
  void ShowWorker();
  TFeskPageWorkScrollArea* ScrollArea() const { return FScrollArea; }
  QList<TGuideLineValue>& GuideLineList() { return FGuideLineList; }

  TAlphaColor BackgroundColor() const { return FBackgroundColor; }
  void SetBackgroundColor(TAlphaColor Value);
  TAlphaColor GuideLineColor() const { return FGuideLineColor; }
  bool IsShowGuideLines() const { return FIsShowGuideLines; }
  bool IsShowRuler() const { return FIsShowRuler; }
  float OldWorkerScale() const { return FOldWorkerScale; }
  void SetOldWorkerScale(float Value) { FOldWorkerScale = Value; }

  // Room kept free on the left and right of the scroll area (the preview's
  // side panels lie there).
  void SetPadding(int ALeft, int ARight);
  int PaddingLeft() const { return FPaddingLeft; }
  int PaddingRight() const { return FPaddingRight; }
  QSizeF GetViewAreaSize() const;
  QSizeF GetViewAreaWithRuler() const;
  QSizeF GetWorkerVirtualZoomSize() const;
  QSizeF ContentAreaSize(bool IsIncludeScrollBar) const;

  // -- rulers and guide lines --
  TFeskRulerManager* RulerManager() const { return FRulerManager; }
  void SetIsShowRuler(bool Value);
  // The guide handles in creation order.
  const QList<TGuideLineButton*>& Buttons() const { return FButtons; }
  QList<TGuideLineBaseButton*> DefaultButtons() const;
  TGuideLineDefaultButton* DefaultHoriButton() const { return FDefaultHoriButton; }
  TGuideLineDefaultButton* DefaultVertButton() const { return FDefaultVertButton; }
  // The guide last pressed or released: the one the guide menu acts on.
  TGuideLineButton* CurrentGuidelineButton() const;
  void SetCurrentGuidelineButton(TGuideLineButton* Value);
  TGuideLineValueShower* GuideLineValueShower() const { return FGuideLineValueShower; }
  QMenu* GuideLinePopupMenu() const;
  void SetGuideLinePopupMenu(QMenu* Value);
  QMenu* RulerPopupMenu() const;
  void SetRulerPopupMenu(QMenu* Value);
  void SetIsShowGuideLines(bool Value);
  void SetGuideLineColor(TAlphaColor Value);
  // A guide at a ruler coordinate; guide visibility stays as it is.
  TGuideLineButton* AddGuideLine(const TGuideLineValue& LineValue);
  // Guides from page offsets, as stored in the page.
  void LoadGuideLines(const QList<TGuideLineValue>& AGuideLineValueList);
  // The guides as page offsets, in handle order.
  QList<TGuideLineValue> GuideLineOffsets() const;
  void DeleteGuideLine();
  void LockGuideLine();
  void DeleteAllGuideLines();
  // Places every handle at its stored page offset again.
  void ResetGuideLines(float OldWorkerScale);
  void Close();
  // A guide at ruler coordinate Value.Value; Activate shows hidden guides.
  TGuideLineButton* CreateGuideLine(const TGuideLineValue& Value, bool Activate);
  void RemoveGuideLine(TGuideLineButton* AButton);
  // Rebuilds the editor's guide list, in content coordinates.
  void UpdateGuideLineList();
  // Places the scales, the guide layer and the lines after scrolling, sizing
  // or zooming.
  void UpdateRulersAndGuideLines();
  // A guide dragged out of the content area is not shown until it comes back.
  void SetGuideShownInArea(TGuideLineButton* AButton, bool AShown);
  // Page offset to ruler coordinate and back; exact while scrolled.
  float OffsetToRulerValue(bool IsHori, float Offset) const;
  float RulerValueToOffset(bool IsHori, float Value) const;
  // The page content's origin in the rulers' scale coordinates (which are the
  // guide layer's too); it does not move while scrolling.
  QPointF PageOriginInRuler() const;
  // Where the scales and the guide layer lie in the scroll area: minus the
  // bars' values at the zoom.
  QPointF ScaleOffset() const;
  float Zoom() const;
  std::function<void(QObject* Sender, bool NewIsShowValue)> OnIsShowGuideLineChanged;
  std::function<void(TGuideLineButton* Sender, float Value)> OnGuideLineValueChanged;

  std::function<void(TFeskPageWorkScrollArea* Sender)> OnScrollPosValueChange;
  std::function<void(TFeskPageWorkScrollArea* Sender)> OnScrollResize;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void doScrollerChange(TFeskPageWorkScrollArea* Sender);
  void doScrollResize(TFeskPageWorkScrollArea* Sender);
  void doScrollAreaMouseDown(TFeskPageWorkScrollArea* Sender, Qt::MouseButton Button,
                             Qt::KeyboardModifiers Shift, QPointF Point);
  void LayoutRulers();
  void UpdateLayerMask();

  TFeskRulerManager* FRulerManager = nullptr;
  TGuideLineDefaultButton* FDefaultHoriButton = nullptr;
  TGuideLineDefaultButton* FDefaultVertButton = nullptr;
  TGuideLineValueShower* FGuideLineValueShower = nullptr;
  QList<TGuideLineButton*> FButtons;
  QPointer<TGuideLineButton> FCurrentGuideLineButton;
  QPointer<QMenu> FGuideLinePopupMenu;
  QPointer<QMenu> FRulerPopupMenu;
  // A team page that may not be edited locks the rulers and every guide.
  bool FIsPageLocked = false;
  platform::Subscription FPageLockedSubscription;
  // Zoom and page origin the handles were last placed for.
  float FPlacedZoom = 1.0f;
  QPointF FPlacedOrigin;

  TFeskPageWorker* FWorker = nullptr;
  QList<TGuideLineValue> FGuideLineList;
  TFeskPageWorkScrollArea* FScrollArea = nullptr;
  TAlphaColor FGuideLineColor = 0xFF41C7D6;
  bool FIsShowGuideLines = false;
  bool FIsShowRuler = false;
  float FOldWorkerScale = 1.0f;
  TAlphaColor FBackgroundColor = 0xFFE9E9E9;
  int FPaddingLeft = 0;
  int FPaddingRight = 0;
};

}  // namespace tavlo
