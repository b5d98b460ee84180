#pragma once

#include <QImage>
#include <QWidget>
#include <vector>

#include "properties/color_edits.h"
#include "properties/colors_manager.h"

class QMenu;

namespace tavlo {

class TColorSelectorBase;
class TFavColorSelector;
class TLsColorBox;
class TLSSpeedButton;

// Swatch colours are RGB (0x00RRGGBB, the alpha byte ignored) with a separate
// alpha from 0 to 1, or -1 for a swatch without alpha of its own.

// One clickable swatch.
class TColorBlock : public QWidget {
  Q_OBJECT
 public:
  explicit TColorBlock(TColorSelectorBase* selector, QWidget* parent = nullptr);
  TColorSelectorBase* ColorSelector() const { return FColorSelector; }
  TAlphaColor Color() const { return FColor; }
  void SetColor(TAlphaColor value);
  float Alpha() const { return FAlpha; }
  void SetAlpha(float value);
  bool Selected() const { return FSelected; }
  // Selects with notification, not caused by the mouse.
  void SetSelected(bool value);
  // Selects with or without notification.
  void DoSelect(bool value, bool notify, bool isCauseByMouse);
  bool Hovered() const { return FHovered; }
  QImage MakeScreenshotWithNotScenceScale() const;
  QImage MakeScreenshotScaleSize(QSizeF scale) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  TColorSelectorBase* FColorSelector;
  TAlphaColor FColor = 0;
  float FAlpha = -1;
  bool FSelected = false;
  bool FHovered = false;
};

// A swatch of a favourites row; a right click offers to remove it.
class TFavColorBlock : public TColorBlock {
  Q_OBJECT
 public:
  TFavColorBlock(TFavColorSelector* row, QWidget* parent);
  TFavColorSelector* FavColorSelector() const { return FFavColorSelector; }

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  TFavColorSelector* FFavColorSelector;
};

class TColorSelectorBase : public QWidget {
  Q_OBJECT
 public:
  explicit TColorSelectorBase(QWidget* parent = nullptr);
  ~TColorSelectorBase() override;

  const std::vector<TColorBlock*>& Items() const { return FItems; }
  TAlphaColor Color() const { return FColor; }
  // Selects the first swatch of that RGB without events; no match keeps the selection.
  void SetColor(TAlphaColor value);
  TAlphaColor HoveredColor() const { return FHoveredColor; }
  virtual void SetHoveredColor(TAlphaColor value);

  TColorChangeEvent OnChanged;
  TColorChangeEvent OnHovered;

 protected:
  virtual void CreateBlocks() {}
  // Frees the swatches from index on.
  void RemoveBlocks(size_t from);

  std::vector<TColorBlock*> FItems;
  TAlphaColor FColor = 0;
  TAlphaColor FHoveredColor = 0;
};

// The fixed grid of 248 colours.
class TColorSelector : public TColorSelectorBase {
  Q_OBJECT
 public:
  explicit TColorSelector(QWidget* parent = nullptr);

 protected:
  void CreateBlocks() override;
};

// A row showing and editing a list of colour values it does not own.
class TUsefulColorSelector : public TColorSelectorBase {
  Q_OBJECT
 public:
  explicit TUsefulColorSelector(QWidget* parent = nullptr);
  void SetHoveredColor(TAlphaColor value) override;
  TColorValueList* Colors() const { return FColors; }
  void SetColors(TColorValueList* value);
  void AddColor(std::unique_ptr<TColorValue> value);
  void DeleteColor(TColorBlock* block);
  void SetComboColorBox(TLsColorBox* box) { FComboColorBox = box; }
  TLsColorBox* ComboColorBox() const { return FComboColorBox; }

  virtual void UpdateBlocks() {}

  // After the user's add or remove changed the list.
  std::function<void(TUsefulColorSelector* sender)> OnColorsEdited;

 protected:
  int FColorBlockSize = 20;
  int FColorsColMaxlCount = 12;
  TColorValueList* FColors = nullptr;
  TLsColorBox* FComboColorBox = nullptr;
};

// The recently used colours, newest first, each RGB once, at most 20.
class TRecentColorSelector : public TUsefulColorSelector {
  Q_OBJECT
 public:
  explicit TRecentColorSelector(QWidget* parent = nullptr);
  void AddRecentColor(TAlphaColor color);
  void UpdateBlocks() override;
};

// Up to two rows of 12 favourite colours with an add button.
class TFavColorSelector : public TUsefulColorSelector {
  Q_OBJECT
 public:
  explicit TFavColorSelector(QWidget* parent = nullptr);
  void UpdateBlocks() override;
  TLSSpeedButton* AddButton() const { return FAddButton; }
  TColorBlock* CurrentBlock() const { return FCurrentBlock; }
  QMenu* PopupMenu() const { return FPopupMenu; }

 private:
  friend class TFavColorBlock;
  void ShowBlockMenu(TFavColorBlock* block, const QPoint& globalPos);
  TLSSpeedButton* FAddButton;
  QMenu* FPopupMenu;
  TColorBlock* FCurrentBlock = nullptr;
};

}  // namespace tavlo
