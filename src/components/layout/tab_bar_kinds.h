/*
 * Declares two tab bars that are edited through Qt properties, one with its tabs in a row and one
 * with them in a column. Both build on the same text component, which supplies what the property
 * lists name but these classes do not declare, such as the selected index, the border and the
 * vertical scroll bar. The horizontal bar has no caption objects among its members, while the
 * vertical one keeps a list of TTabCaption child items beside its own state. Sizes, edges and
 * radii are ranges owned by each bar and handed out as plain pointers.
 */
#pragma once

#include <QList>
#include <QRectF>
#include <QString>
#include <memory>
#include <string_view>

#include "components/base/fesk_multilinks_text_component.h"
#include "core/drag_button_rules.h"
#include "core/editor_types.h"
#include "core/range.h"
#include "foundation/sys_utils.h"
#include "platform/control.h"

class QTimer;

namespace tavlo {

// The stored names of the caption directions.
[[maybe_unused]] inline constexpr std::string_view TavloEnumNameList(TDirection*) { return "SmHori, SmVert"; }
// In both functions the pointer only selects the overload by its type and is not read, so a null
// TDirection* is enough to look the names up.
[[maybe_unused]] inline constexpr std::string_view TavloEnumTypeName(TDirection*) { return "TDirection"; }

// Tabs in a row above or below a body.
class TFeskTabBar : public TFeskMultiLinksTextComponent {
  Q_OBJECT
  Q_CLASSINFO("ColorProperties", "Color,TabColor,BorderColor,SelectedTextColor")
  Q_PROPERTY(quint32 Color READ Color WRITE SetColor)
  Q_PROPERTY(tavlo::THoriAlign TabPosition READ TabPosition WRITE SetTabPosition)
  Q_PROPERTY(tavlo::TVertDirection HTabDirection READ HTabDirection WRITE SetHTabDirection)
  Q_PROPERTY(int SelectedIndex READ SelectedIndex WRITE SetSelectedIndex)
  Q_PROPERTY(quint32 TabColor READ TabColor WRITE SetTabColor)
  Q_PROPERTY(bool ShowVerticalScrollBar READ ShowVerticalScrollBar WRITE SetShowVerticalScrollBar)
  Q_PROPERTY(tavlo::TRange* VScrollProgress READ VScrollProgress WRITE SetVScrollProgress)
  Q_PROPERTY(bool BorderVisible READ BorderVisible WRITE SetBorderVisible)
  Q_PROPERTY(quint32 BorderColor READ BorderColor WRITE SetBorderColor)
  Q_PROPERTY(tavlo::TRange* TabHeight READ TabHeight WRITE SetTabHeight)
  Q_PROPERTY(tavlo::THoriTabBarTabStyle TabStyle READ TabStyle WRITE SetTabStyle)
  Q_PROPERTY(tavlo::TRange* TabEdge READ TabEdge WRITE SetTabEdge)
  Q_PROPERTY(tavlo::TRange* Radius READ Radius WRITE SetRadius)
  Q_PROPERTY(tavlo::TRange* TabWidth READ TabWidth WRITE SetTabWidth)
  Q_PROPERTY(QString Text READ MultilineText WRITE SetMultilineText)
  Q_PROPERTY(quint32 SelectedTextColor READ SelectedTextColor WRITE SetSelectedTextColor)

 public:
  TFeskTabBar(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
              int AZOrder);

  THoriAlign TabPosition() const { return FTabPosition; }
  void SetTabPosition(THoriAlign Value);
  TVertDirection HTabDirection() const { return FHTabDirection; }
  void SetHTabDirection(TVertDirection Value);
  TAlphaColor TabColor() const { return FTabColor; }
  void SetTabColor(TAlphaColor Value);
  // The bar keeps ownership of the range. A caller that changes it through this pointer bypasses
  // SetTabHeight(), and the same goes for the other range getters and their setters.
  TRange* TabHeight() const { return FTabHeight.get(); }
  void SetTabHeight(const TRange* Value);
  THoriTabBarTabStyle TabStyle() const { return FTabStyle; }
  void SetTabStyle(THoriTabBarTabStyle Value);
  TRange* TabEdge() const { return FTabEdge.get(); }
  void SetTabEdge(const TRange* Value);
  TRange* Radius() const { return FRadius.get(); }
  void SetRadius(const TRange* Value);
  TRange* TabWidth() const { return FTabWidth.get(); }
  void SetTabWidth(const TRange* Value);
  TAlphaColor SelectedTextColor() const { return FSelectedTextColor; }
  void SetSelectedTextColor(TAlphaColor Value);

  void SetColor(TAlphaColor Value) override;
  // The whole component area, with nothing taken off for the tab row. The snap and core rectangles
  // are worked out separately, so a change here does not move them by itself.
  QRectF GetSkinInnerRect() override { return LocalRect(); }
  QRectF GetSnapAlignInnerRect() override;
  void GetCoreRect(QRectF& ARect) override;
  void LoadModelDefaults() override;
  void InitDefaultText() override;
  void doTextChanged(const QString& Value) override;
  void doSelectedIndexChanged(int Value) override;
  void PropertyToXML(pugi::xml_node ComNode) override;
  void XMLToProperty(pugi::xml_node ComNode) override;

 protected:
  void DoConstruct() override;
  void DrawCom() override;

 private:
  void DrawTab(TCanvas& ACanvas, int AIndex, const QRectF& ARect, bool ASelected);

  TBrush FFill;
  TStrokeBrush FStroke;
  TVertDirection FHTabDirection = TVertDirection::VdTop;
  THoriAlign FTabPosition = THoriAlign::HaLeft;
  // Holds null until a range is made for it, and TabHeight() would hand that null on. The ranges
  // must therefore exist before anything reads a height, an edge, a radius or a width.
  std::unique_ptr<TRange> FTabHeight;
  THoriTabBarTabStyle FTabStyle = THoriTabBarTabStyle::csSquare;
  std::unique_ptr<TRange> FTabEdge;
  std::unique_ptr<TRange> FRadius;
  // The top byte is alpha, so 0xFF makes the colour opaque, and DD in the three colour bytes gives
  // a light grey.
  TAlphaColor FTabColor = 0xFFDDDDDDu;
  std::unique_ptr<TRange> FTabWidth;
  TAlphaColor FSelectedTextColor = 0xFF000000u;
};

// One caption of a vertical tab bar: a text item without hit testing.
class TTabCaption : public TControl {
  Q_OBJECT
 public:
  explicit TTabCaption(QGraphicsItem* parent);
  // Text, Font and Color are plain members without setters. Assigning one schedules no repaint, so
  // the code that changes them has to ask for an update itself.
  QString Text;
  QFont Font;
  TAlphaColor Color = 0xFF000000u;

 protected:
  void Paint(QPainter* painter) override;
};

// Tabs in a column left or right of a body; the captions are child items so
// that they can be turned a quarter.
class TFeskVerticalTabBar : public TFeskMultiLinksTextComponent,
                            public IInvalidDragButtonOverRightRule {
  Q_OBJECT
  Q_CLASSINFO("ColorProperties", "Color,BorderColor,TabColor,SelectedTextColor")
  Q_PROPERTY(tavlo::THoriDirection VTabDirection READ VTabDirection WRITE SetVTabDirection)
  Q_PROPERTY(bool ShowVerticalScrollBar READ ShowVerticalScrollBar WRITE SetShowVerticalScrollBar)
  Q_PROPERTY(tavlo::TRange* VScrollProgress READ VScrollProgress WRITE SetVScrollProgress)
  Q_PROPERTY(quint32 Color READ Color WRITE SetColor)
  Q_PROPERTY(int SelectedIndex READ SelectedIndex WRITE SetSelectedIndex)
  Q_PROPERTY(bool BorderVisible READ BorderVisible WRITE SetBorderVisible)
  Q_PROPERTY(quint32 BorderColor READ BorderColor WRITE SetBorderColor)
  Q_PROPERTY(tavlo::TRange* TabHeight READ TabHeight WRITE SetTabHeight)
  Q_PROPERTY(tavlo::TRange* TabWidth READ TabWidth WRITE SetTabWidth)
  Q_PROPERTY(tavlo::TDirection TabDirection READ TabDirectionValue WRITE SetTabDirection)
  Q_PROPERTY(tavlo::TRange* TabEdge READ TabEdge WRITE SetTabEdge)
  Q_PROPERTY(tavlo::TRange* Radius READ Radius WRITE SetRadius)
  Q_PROPERTY(quint32 TabColor READ TabColor WRITE SetTabColor)
  Q_PROPERTY(QString Text READ MultilineText WRITE SetMultilineText)
  Q_PROPERTY(quint32 SelectedTextColor READ SelectedTextColor WRITE SetSelectedTextColor)

 public:
  TFeskVerticalTabBar(TFeskGroup* AParentGroup, const QString& AComTypeID,
                      IPageWorkerLayer* APageLayer, int AZOrder);
  // Declared here and defined where QTimer is a complete type. This header only forward declares
  // QTimer, and the unique_ptr that holds the timer cannot delete an incomplete type.
  ~TFeskVerticalTabBar() override;

  // An item's caption: backslash-r is a line break, a doubled backslash before
  // the r keeps one backslash and the r; read in one scan.
  static QString DecodeItemText(const QString& AItem);

  THoriDirection VTabDirection() const { return FVTabDirection; }
  void SetVTabDirection(THoriDirection Value);
  // Qt's property system reaches this getter under the name TabDirection, so code that looks the
  // value up by property name must use that shorter form.
  TDirection TabDirectionValue() const { return FTabDirection; }
  void SetTabDirection(TDirection Value);
  TRange* TabHeight() const { return FTabHeight.get(); }
  void SetTabHeight(const TRange* Value);
  TRange* TabWidth() const { return FTabWidth.get(); }
  void SetTabWidth(const TRange* Value);
  TRange* TabEdge() const { return FTabEdge.get(); }
  void SetTabEdge(const TRange* Value);
  TRange* Radius() const { return FRadius.get(); }
  void SetRadius(const TRange* Value);
  TAlphaColor TabColor() const { return FTabColor; }
  void SetTabColor(TAlphaColor Value);
  TAlphaColor SelectedTextColor() const { return FSelectedTextColor; }
  void SetSelectedTextColor(TAlphaColor Value);
  // Returns the stored width and measures nothing, so it reads 0 until FItemWidth has been set.
  float ItemWidth() const { return FItemWidth; }
  // A reference to the live list, not a copy, so it changes when the bar changes its captions. The
  // const protects the list only: a caller can still alter the captions it points to.
  const QList<TTabCaption*>& TabList() const { return FTabList; }
  // The timer stays owned by the bar, so a caller must not delete it or keep the pointer longer
  // than the bar lives.
  QTimer* ResizeTimer() const { return FTimer.get(); }

  // The answer is fixed and does not depend on the side the tabs are on or on the selected tab.
  // The horizontal bar does not implement this rule at all.
  bool IsInvalidDragButtonOverRight() const override { return true; }

  void SetColor(TAlphaColor Value) override;
  QRectF GetSkinInnerRect() override;
  QRectF GetSnapAlignInnerRect() override;
  void GetCoreRect(QRectF& ARect) override;
  void LoadModelDefaults() override;
  void InitDefaultText() override;
  void doTextChanged(const QString& Value) override;
  void doSelectedIndexChanged(int Value) override;
  void DoAutoSizeByText() override;
  void DoSetIsShowInParent(bool Value) override;
  void PropertyToXML(pugi::xml_node ComNode) override;
  void XMLToProperty(pugi::xml_node ComNode) override;

 protected:
  void DoConstruct() override;
  void doBeforePaint() override;
  void DrawCom() override;
  void Resize() override;

 private:
  void SyncTabTexts();
  void StyleTabTexts();
  // Needs a canvas to work with, unlike ItemWidth(), which can be asked at any time.
  float ColumnWidth(TCanvas& ACanvas);
  void DrawTab(TCanvas& ACanvas, int AIndex, const QRectF& ARect, bool ASelected);
  void ResizeTimerFired();

  THoriDirection FVTabDirection = THoriDirection::HdLeft;
  std::unique_ptr<TRange> FTabHeight;
  std::unique_ptr<TRange> FTabWidth;
  float FItemWidth = 0;
  TDirection FTabDirection = TDirection::SmHori;
  std::unique_ptr<TRange> FTabEdge;
  std::unique_ptr<TRange> FRadius;
  TAlphaColor FTabColor = 0xFFDDDDDDu;
  // The list holds plain pointers. Taking one out does not delete the caption, and deleting a
  // caption does not take it out, so code that drops a tab has to do both.
  QList<TTabCaption*> FTabList;  // child items, owned by the component
  // Members are destroyed in reverse order of declaration, so the timer is gone before the caption
  // list and the ranges above it.
  std::unique_ptr<QTimer> FTimer;
  TAlphaColor FSelectedTextColor = 0xFF000000u;
};

}  // namespace tavlo
