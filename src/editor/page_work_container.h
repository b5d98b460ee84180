#pragma once

#include <QList>
#include <QPointer>
#include <QSizeF>
#include <QWidget>
#include <functional>

#include "core/editor_records.h"
#include "platform/alpha_color.h"

namespace tavlo {

class TFeskPageWorker;
class TFeskPageWorkScrollArea;

// The page editor's work area: the scroll area filling it, and the guide value
// list the editor shares. Rulers, guide buttons and the lock layer are not
// part of it yet.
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

  QSizeF GetViewAreaSize() const;
  QSizeF GetViewAreaWithRuler() const;
  QRectF GetViewRect() const;
  QSizeF GetWorkerVirtualZoomSize() const;
  QSizeF ContentAreaSize(bool IsIncludeScrollBar) const;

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

  TFeskPageWorker* FWorker = nullptr;
  QList<TGuideLineValue> FGuideLineList;
  TFeskPageWorkScrollArea* FScrollArea = nullptr;
  TAlphaColor FGuideLineColor = 0xFF41C7D6;
  bool FIsShowGuideLines = false;
  bool FIsShowRuler = false;
  float FOldWorkerScale = 1.0f;
  TAlphaColor FBackgroundColor = 0xFFE9E9E9;
};

}  // namespace tavlo
