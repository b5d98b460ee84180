#pragma once

#include <QImage>
#include <QRectF>
#include <QStringList>

#include "components/base/fesk_text_component.h"
#include "components/base/mobile_fixed_placement.h"
#include "components/mobile/mobile_frame.h"

namespace tavlo {

// A coloured bar showing a catalogue picture recoloured to a foreground colour,
// which can follow the bar's colour (black on light, white on dark).
class TFeskForegroundBar : public TFeskComponent {
  Q_OBJECT
  Q_CLASSINFO("ColorProperties", "Color,ForegroundColor")
  Q_PROPERTY(float Width READ Width WRITE SetWidth)
  Q_PROPERTY(quint32 Color READ Color WRITE SetColor)
  Q_PROPERTY(bool IsAutoTextColor READ IsAutoTextColor WRITE SetIsAutoTextColor)
  Q_PROPERTY(quint32 ForegroundColor READ ForegroundColor WRITE SetForegroundColor)

 public:
  using TFeskComponent::TFeskComponent;

  TAlphaColor ForegroundColor() const { return FForegColor; }
  void SetForegroundColor(TAlphaColor Value);
  bool IsAutoTextColor() const { return FAutoForegColor; }
  void SetIsAutoTextColor(bool Value);
  // The recoloured picture; none until the next paint after a change.
  const TRecolouredPicture& DrawingBmp() const { return FDrawingBmp; }
  // The colour automatic colouring gives on the bar's colour, else the foreground.
  TAlphaColor ShownForeground();

  void SetColor(TAlphaColor Value) override;
  void UpdatePropsEnabled() override;
  void PropertyToXML(pugi::xml_node ComNode) override;
  void XMLToProperty(pugi::xml_node ComNode) override;

 protected:
  void DoConstruct() override;
  void doBeforePaint() override;
  // The catalogue picture the bar shows.
  virtual QImage BgBmp() const = 0;
  // The picture placed at the vertical centre, no higher than the bar.
  QRectF PictureRect() const;

  TRecolouredPicture FDrawingBmp;
  TAlphaColor FForegColor = 0xFFFFFFFFu;
  bool FAutoForegColor = true;
};

// Status bars: the picture in three slices (fixed ends, stretched middle).
class TFeskStatusBarBase : public TFeskForegroundBar {
  Q_OBJECT
 public:
  using TFeskForegroundBar::TFeskForegroundBar;

 protected:
  void DoConstruct() override;
  void DrawCom() override;
  QImage BgBmp() const override;
};

// The clock "4:20 PM" centred over the picture.
class TFeskIosStatusBar : public TFeskStatusBarBase {
  Q_OBJECT
 public:
  using TFeskStatusBarBase::TFeskStatusBarBase;
  // The clock's pixel size for the bar's height.
  int ClockSize() const;

 protected:
  void DrawCom() override;
};

// The time is part of the picture.
class TFeskAndroidStatusBar : public TFeskStatusBarBase {
  Q_OBJECT
 public:
  using TFeskStatusBarBase::TFeskStatusBarBase;
};

// The back, home and overview buttons at the bottom of a phone screen.
class TFeskNavigationBar : public TFeskForegroundBar, public IRatioHeightCom {
  Q_OBJECT
  Q_PROPERTY(float Height READ Height WRITE SetHeight)
 public:
  using TFeskForegroundBar::TFeskForegroundBar;
  float CalRatioHeightBySpecifiedWidth(float AWidth) override;

 protected:
  void DoConstruct() override;
  void DrawCom() override;
  QImage BgBmp() const override;
};

// A title between a back chevron and an overflow menu, each with its own link.
class TFeskTopActionBar : public TFeskTextComponent {
  Q_OBJECT
  Q_CLASSINFO("ColorProperties", "Color,IconColor")
  Q_PROPERTY(float Width READ Width WRITE SetWidth)
  Q_PROPERTY(quint32 Color READ Color WRITE SetColor)
  Q_PROPERTY(bool ShowBack READ ShowBack WRITE SetShowBack)
  Q_PROPERTY(bool ShowMenu READ ShowMenu WRITE SetShowMenu)
  Q_PROPERTY(quint32 IconColor READ IconColor WRITE SetIconColor)
  Q_PROPERTY(QStringList Items READ GetItems)
  Q_PROPERTY(QString Text READ MultilineText WRITE SetMultilineText)

 public:
  static constexpr float IconSize = 24;

  TFeskTopActionBar(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
                    int AZOrder);

  bool ShowBack() const { return FShowBack; }
  void SetShowBack(bool Value);
  bool ShowMenu() const { return FShowMenu; }
  void SetShowMenu(bool Value);
  TAlphaColor IconColor() const { return FIconColor; }
  void SetIconColor(TAlphaColor Value);
  // Always the two fixed items, "Back" and "Menu".
  QStringList GetItems();
  // The icon square grown to a centred touch square: 40 on a bar at least 40
  // high, else as high as the bar.
  QRectF ExpandToTouchArea(const QRectF& AIcon) const;

  void LoadModelDefaults() override;
  void InitDefaultText() override;
  void doTextChanged(const QString& Value) override;
  // The two links keep the areas the drawing gave them.
  void UpdateDefaultLinkArea() override {}
  void PropertyToXML(pugi::xml_node ComNode) override;
  void XMLToProperty(pugi::xml_node ComNode) override;

 protected:
  void DoConstruct() override;
  void DrawCom() override;

 private:
  bool FShowBack = true;
  bool FShowMenu = true;
  TAlphaColor FIconColor = 0xFF000000u;
};

// Where the contextual bar puts its parts; an empty rectangle is not drawn.
struct TContextBarLayout {
  QRectF Check, Separator, SelectAll, Cut, Paste, Text;
};

// A check mark and a selection text, then select-all, cut and paste icons.
class TFeskContextBar : public TFeskTextComponent {
  Q_OBJECT
  Q_CLASSINFO("ColorProperties", "Color")
  Q_PROPERTY(float Width READ Width WRITE SetWidth)
  Q_PROPERTY(float Height READ Height WRITE SetHeight)
  Q_PROPERTY(quint32 Color READ Color WRITE SetColor)
  Q_PROPERTY(QString Text READ MultilineText WRITE SetMultilineText)

 public:
  using TFeskTextComponent::TFeskTextComponent;

  TContextBarLayout Layout() const;
  void LoadModelDefaults() override;
  void InitDefaultText() override;

 protected:
  void DoConstruct() override;
  void DrawCom() override;
};

}  // namespace tavlo
