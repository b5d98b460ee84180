#pragma once

#include <QImage>
#include <QList>
#include <QWidget>

#include "foundation/observer.h"
#include "foundation/option_types.h"
#include "platform/alpha_color.h"
#include "toolkit/toolkit_types.h"

namespace tavlo {

// A tab icon holding one bitmap per scale; it draws the one that fits the
// screen's pixel ratio, centred, and lets clicks through to its tab.
class TPropNavImage : public QWidget {
  Q_OBJECT
 public:
  explicit TPropNavImage(QWidget* parent = nullptr);
  const QList<QImage>& Bitmaps() const { return FBitmaps; }
  void SetBitmaps(const QList<QImage>& value);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QList<QImage> FBitmaps;
};

// One of the bar's tabs: a transparent rectangle that, once selected, takes a
// fill and draws its top and bottom border.
class TPropNavTab : public QWidget {
  Q_OBJECT
 public:
  TPropNavTab(int ATag, QWidget* parent);
  int Tag() const { return FTag; }
  TAlphaColor Fill() const { return FFill; }
  void SetFill(TAlphaColor value);
  bool BorderVisible() const { return FBorderVisible; }
  void SetBorderVisible(bool value);
  void SetStrokeColor(TAlphaColor value);

  TNotifyEvent OnClick;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  int FTag;
  TAlphaColor FFill = kAlphaColorNull;
  TAlphaColor FStroke = 0xFFD9D9D9;
  bool FBorderVisible = false;
  bool FPressed = false;
};

// The narrow strip of three icon tabs that switches the side panel between the
// properties, the interactions and the page links of the selection.
class TFrame_PropIconNavigateBar : public QWidget, public IObserver {
  Q_OBJECT
 public:
  static constexpr TAlphaColor kSelectedIconColor = 0xFFF95555;

  explicit TFrame_PropIconNavigateBar(QWidget* parent = nullptr);
  ~TFrame_PropIconNavigateBar() override;

  TFeskComPropPanelType GetPropType() const;
  void SetPropType(TFeskComPropPanelType Value);
  TAlphaColor FillColor() const { return FFillColor; }
  void SetFillColor(TAlphaColor Value);
  TAlphaColor SelColor() const { return FSelColor; }
  void SetSelColor(TAlphaColor Value);
  TAlphaColor StrokeColor() const { return FStrokeColor; }
  void SetStrokeColor(TAlphaColor Value);
  float BitmapSize() const { return FBitmapSize; }
  void SetBitmapSize(float Value);

  TPropNavTab* Rect_Property = nullptr;
  TPropNavTab* Rect_Interactive = nullptr;
  TPropNavTab* Rect_PageLink = nullptr;
  TPropNavImage* Img_Prop = nullptr;
  TPropNavImage* Img_Interactive = nullptr;
  TPropNavImage* Img_PageLink = nullptr;
  TPropNavImage* Img_Prop_Sel = nullptr;
  TPropNavImage* Img_Interactive_Sel = nullptr;
  TPropNavImage* Img_PageLink_Sel = nullptr;
  QWidget* Line_Start = nullptr;
  QWidget* Line_End = nullptr;
  TPropNavTab* SelItem() const { return FSelItem; }

  TNotifyEvent OnChanged;
  TNotifyEvent OnItemClick;

  void DoObserverNotify(TMessage* msg) override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void InitHints();
  void TabClick(TPropNavTab* tab);
  void PlaceLines();
  void PlaceImages();
  TPropNavImage* NormalImage(const TPropNavTab* tab) const;
  TPropNavImage* SelectedImage(const TPropNavTab* tab) const;

  QWidget* Lay_Bar = nullptr;
  TPropNavTab* FSelItem = nullptr;
  TAlphaColor FFillColor = 0xFFF7F7F7;
  TAlphaColor FSelColor = 0xFFFFFFFF;
  TAlphaColor FStrokeColor = 0xFFD9D9D9;
  float FBitmapSize = 16;
};

}  // namespace tavlo
