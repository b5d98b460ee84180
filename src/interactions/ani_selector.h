#pragma once

// The transition picker: one tile per offered kind; hovering a tile plays the
// kind on two small rectangles, pressing it selects the kind.

#include <QList>
#include <QPixmap>
#include <QWidget>
#include <functional>

#include "foundation/option_types.h"
#include "interactions/ani_control.h"

class QLabel;

namespace tavlo {

class TAniSelector;

class TAniSelectorItem : public TAniControl {
  Q_OBJECT
 public:
  static constexpr TAlphaColor kFill = 0xFF41C7D6u;
  static constexpr TAlphaColor kTargetFill = 0xFFFACF4Eu;
  static constexpr TAlphaColor kSelectedFill = 0xFF1E828Cu;

  TAniSelectorItem(TAniSelector* ASelector, TFeskLinkAnimateType AAniType, const QPixmap& APicture);

  TFeskLinkAnimateType AniType() const { return FAniType; }
  bool Selected() const { return FSelected; }
  void SetSelected(bool AValue);
  TAniControl* CurrentRect() const { return FCurrent; }
  TAniControl* TargetRect() const { return FTarget; }
  // The picture's resource key.
  const QString& PictureKey() const { return FPictureKey; }
  void SetPictureKey(const QString& AValue) { FPictureKey = AValue; }

 protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  TAniControl* FCurrent = nullptr;
  TAniControl* FTarget = nullptr;
  bool FSelected = false;
  TAniSelector* FSelector = nullptr;
  TFeskLinkAnimateType FAniType;
  QLabel* FCurrentImg = nullptr;
  QLabel* FTargetImg = nullptr;
  QLabel* FImg = nullptr;
  QString FPictureKey;
};

class TAniSelector : public QWidget {
  Q_OBJECT
 public:
  // Every kind the picker can offer (bits 0 to 10).
  static constexpr quint16 kAllKinds = 2047;

  explicit TAniSelector(QWidget* AOwner = nullptr);

  // Makes one tile per kind in the set, in the fixed order, "none" last.
  void SetData(quint16 AData);
  quint16 Data() const { return FData; }
  // Selects the first tile of the kind, if any.
  void SetAniType(TFeskLinkAnimateType AValue);
  TFeskLinkAnimateType AniType() const { return FAniType; }
  TAniSelectorItem* SelItem() const { return FSelItem; }
  const QList<TAniSelectorItem*>& Items() const { return FItems; }
  void SetGaps(int AHorizontal, int AVertical);

  std::function<void(TAniSelector* Sender, TAniSelectorItem* AItem)> FOnItemSelectedChange;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  friend class TAniSelectorItem;
  void ItemSelected(TAniSelectorItem* AItem);
  void Arrange();

  TFeskLinkAnimateType FAniType = TFeskLinkAnimateType::AmNone;
  QList<TAniSelectorItem*> FItems;
  quint16 FData = 0;
  TAniSelectorItem* FSelItem = nullptr;
  int FHGap = 10;
  int FVGap = 10;
};

}  // namespace tavlo
