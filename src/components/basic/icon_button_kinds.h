#pragma once

#include <QPointer>
#include <memory>

#include "components/base/component_markers.h"
#include "components/base/text_enums.h"
#include "components/base/text_interfaces.h"
#include "components/basic/icon_kind.h"
#include "components/basic/shape_kinds.h"
#include "components/basic/text_kinds.h"
#include "components/containers/panel_kinds.h"
#include "core/radius_object.h"
#include "foundation/named_enum.h"

namespace tavlo {

class TFeskFactory;

TAVLO_ENUM(TFeskIconButtonStyle2, ibsNone, ibsCircle, ibsRectangle)
// Where a caption stands relative to its icon.
TAVLO_ENUM(TFeskIconLabelDirection, MiTextBottom, MiTextLeft, MiTextRight)

// An icon on an optional background, with an optional caption beside or below
// it and an optional round badge in the top-right corner, made of four fixed
// children ("shape", "icon", "label", "alarm") that it lays out itself.
class TFeskIconButtonBase : public TFeskCompositeComBase, public IComIconAsset, public IComTextInputer {
  Q_OBJECT
 public:
  TFeskIconButtonBase(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
                      int AZOrder);
  ~TFeskIconButtonBase() override;

  TFeskIconButtonStyle2 Style() const { return FStyle; }
  void SetStyle(TFeskIconButtonStyle2 Value);
  bool ShowAlarm() const { return FShowAlarm; }
  void SetShowAlarm(bool Value);
  bool ShowText() const { return FShowText; }
  void SetShowText(bool Value);
  TFeskIconLabelDirection TextDirection() const { return FTextDirection; }
  void SetTextDirection(TFeskIconLabelDirection Value);
  TRange* IconSize() const { return FIconSize.get(); }
  void SetIconSize(const TRange* Value);
  // The badge's colour and text, forwarded to the badge.
  TAlphaColor AlarmColor() const;
  void SetAlarmColor(TAlphaColor Value);
  QString AlarmText() const;
  void SetAlarmText(const QString& Value);
  // The badge colour and text as the file held them, written back unchanged.
  qint64 StoredAlarmColor() const { return FAlarmColor; }
  const QString& StoredAlarmText() const { return FAlarmText; }

  // Forwarded to the caption; nothing while it is missing.
  QString Text() const;
  void SetText(const QString& Value);
  int TextSize() const;
  void SetTextSize(int Value);
  QString TextFontFamily() const;
  void SetTextFontFamily(const QString& Value);
  TAlphaColor TextColor() const;
  void SetTextColor(TAlphaColor Value);
  TFontStylesEnum* StylesEnum() const;
  void SetStylesEnum(TFontStylesEnum* Value);
  // Forwarded to the background.
  TAlphaColor IconBackgroundColor() const;
  void SetBackgroundColor(TAlphaColor Value);
  TRange* Thickness() const;
  void SetThickness(const TRange* Value);
  TRange* Radius() const;
  void SetRadius(const TRange* Value);
  bool RadiusIsPercent() const;
  void SetRadiusIsPercent(bool Value);
  // Forwarded to the icon.
  QString IconDataText() const;
  void SetIconDataText(const QString& Value);
  QString SvgDataText() const;
  void SetSvgDataText(const QString& Value);
  TRotationAngle RotationAngle() const;
  void SetRotationAngle(TRotationAngle Value);
  bool FlipHorizontal() const;
  void SetFlipHorizontal(bool Value);
  bool FlipVertical() const;
  void SetFlipVertical(bool Value);
  // IComIconAsset
  void SetIconData(IIconAssetData* Value) override;
  void SetSvgData(const ISvgAssetData* Value) override;

  // The children once bound; any may be missing in a damaged file.
  TFeskShape* BackgroundShape() const { return FShape; }
  TFeskIcon* IconChild() const { return FIcon; }
  TFeskLabel* Caption() const { return FLabel; }
  TFeskShape* Badge() const { return FAlarm; }
  bool IsResetLayout() const { return FIsResetLayout; }

  // Lays out now when the component is on a scene, else at the next paint.
  void ResetLayout(bool AIsRepaint);
  void LayoutChildren();

  TAlphaColor GetColor() override;
  void SetColor(TAlphaColor Value) override;
  void SetAlpha(const TRange* Value) override;
  void SetBorderColor(TAlphaColor Value) override;
  void SetBorderVisible(bool Value) override;
  void UpdatePropsEnabled() override;
  void InitInteractiveCmdsSupported() override;
  void DoDoubleClickAfterSelected(float AX, float AY) override;
  bool DoExecuteReturnKey() override;
  void doCreateNewComChildren() override;
  void doAfterNewComCreated() override;
  void PropertyToXML(pugi::xml_node ComNode) override;
  void XMLToProperty(pugi::xml_node ComNode) override;
  void doBeforePaint() override;

  // IComTextInputer: the caption as one line, under the name "Text".
  bool IsMultiLineInput() override { return false; }
  QPointF GetInputerPos() override { return QPointF(0, 0); }
  QString GetInputerText() override { return Text(); }
  void SetInputerText(const QString& Value) override { SetText(Value); }
  QString GetInputPropName() override { return QStringLiteral("Text"); }
  bool GetInputerFlag() override { return false; }
  bool IsInputAtPoint(float X, float Y) override { return IsPointInText(X, Y); }
  bool IsPointInText(float X, float Y) const;

 protected:
  void Resize() override;
  void InitChildMap();
  void InitNewChildren();
  void BindChildren();
  // A kind's own starting values, before any child exists.
  void SetStartingValues(TFeskIconButtonStyle2 AStyle, bool AShowText, bool AShowAlarm);

 private:
  void UpdateTextProps(bool AIsRefresh);
  void UpdateAlarmProps(bool AIsRefresh);
  void UpdateStyleProps(bool AIsRefresh);

  bool FIsResetLayout = false;
  bool FIsFirstDisplay = true;
  bool FIsLayingOut = false;
  TFeskIconButtonStyle2 FStyle = TFeskIconButtonStyle2::ibsNone;
  bool FShowAlarm = false;
  qint64 FAlarmColor = 0;
  QString FAlarmText;
  TFeskIconLabelDirection FTextDirection = TFeskIconLabelDirection::MiTextBottom;
  std::unique_ptr<TRange> FIconSize;
  bool FShowText = true;
  QPointer<TFeskIcon> FIcon;
  QPointer<TFeskShape> FShape;
  QPointer<TFeskShape> FAlarm;
  QPointer<TFeskLabel> FLabel;
};

// "IconButtonCommon": the composite with every property published; the icon
// bar's buttons.
class TFeskIconButtonCommon : public TFeskIconButtonBase {
  Q_OBJECT
  Q_CLASSINFO("ColorProperties", "Color,BackgroundColor,BorderColor,TextColor,AlarmColor")
  Q_PROPERTY(tavlo::TFeskIconButtonStyle2 Style READ Style WRITE SetStyle)
  Q_PROPERTY(quint32 Color READ Color WRITE SetColor)
  Q_PROPERTY(tavlo::TRange* IconSize READ IconSize WRITE SetIconSize)
  Q_PROPERTY(QString IconData READ IconDataText WRITE SetIconDataText)
  Q_PROPERTY(QString SvgData READ SvgDataText WRITE SetSvgDataText)
  Q_PROPERTY(quint32 BackgroundColor READ IconBackgroundColor WRITE SetBackgroundColor)
  Q_PROPERTY(bool BorderVisible READ BorderVisible WRITE SetBorderVisible)
  Q_PROPERTY(quint32 BorderColor READ BorderColor WRITE SetBorderColor)
  Q_PROPERTY(tavlo::TRange* Thickness READ Thickness WRITE SetThickness)
  Q_PROPERTY(tavlo::TRange* Radius READ Radius WRITE SetRadius)
  Q_PROPERTY(bool RadiusIsPercent READ RadiusIsPercent WRITE SetRadiusIsPercent)
  Q_PROPERTY(tavlo::TRotationAngle RotationAngle READ RotationAngle WRITE SetRotationAngle)
  Q_PROPERTY(bool ShowText READ ShowText WRITE SetShowText)
  Q_PROPERTY(tavlo::TFeskIconLabelDirection TextDirection READ TextDirection WRITE SetTextDirection)
  Q_PROPERTY(QString Text READ Text WRITE SetText)
  Q_PROPERTY(QString TextFontFamily READ TextFontFamily WRITE SetTextFontFamily)
  Q_PROPERTY(quint32 TextColor READ TextColor WRITE SetTextColor)
  Q_PROPERTY(int TextSize READ TextSize WRITE SetTextSize)
  Q_PROPERTY(tavlo::TFontStylesEnum* StylesEnum READ StylesEnum WRITE SetStylesEnum)
  Q_PROPERTY(bool ShowAlarm READ ShowAlarm WRITE SetShowAlarm)
  Q_PROPERTY(quint32 AlarmColor READ AlarmColor WRITE SetAlarmColor)
  Q_PROPERTY(QString AlarmText READ AlarmText WRITE SetAlarmText)

 public:
  TFeskIconButtonCommon(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
                        int AZOrder);
};

// "IconLabel2": an icon with a caption.
class TFeskIconLabel2 : public TFeskIconButtonCommon {
  Q_OBJECT
 public:
  TFeskIconLabel2(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
                  int AZOrder);
};

// "IconButton2": an icon in a circle, without caption.
class TFeskIconButton2 : public TFeskIconButtonCommon {
  Q_OBJECT
 public:
  TFeskIconButton2(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
                   int AZOrder);
};

// "AlarmIcon2": an icon with a badge.
class TFeskAlarmIcon2 : public TFeskIconButtonCommon {
  Q_OBJECT
 public:
  TFeskAlarmIcon2(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
                  int AZOrder);
};

}  // namespace tavlo
