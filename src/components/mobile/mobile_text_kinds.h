#pragma once

#include <QPainterPath>
#include <QRectF>
#include <QString>
#include <memory>

#include "components/base/fesk_text_component.h"
#include "components/mobile/mobile_frame.h"
#include "core/editor_records.h"
#include "core/editor_types.h"

namespace tavlo {

// Where the text field draws its parts.
struct TTextFieldLayout {
  // Empty without the icon.
  QRectF Icon;
  QRectF Text;
  // Stroked on its left, bottom and right sides.
  QRectF Underline;
  QRectF Input;
};

// The Android text field: an underline, a send icon, a placeholder and an
// input model; typed into in preview.
class TFeskTextField : public TFeskTextComponent, public IComEdit {
  Q_OBJECT
  Q_PROPERTY(tavlo::TFeskComStatus2 Status READ Status WRITE SetStatus)
  Q_PROPERTY(float X READ GetX WRITE SetX)
  Q_PROPERTY(float Y READ GetY WRITE SetY)
  Q_PROPERTY(float Width READ Width WRITE SetWidth)
  Q_PROPERTY(bool ShowIcon READ ShowIcon WRITE SetShowIcon)
  Q_PROPERTY(tavlo::TTextHAlignEnum* TextHAlignEnum READ GetTextHAlignEnum WRITE SetTextHAlignEnum)
  Q_PROPERTY(bool CanInput READ CanInput WRITE SetCanInput)
  Q_PROPERTY(QString Text READ MultilineText WRITE SetMultilineText)
  Q_PROPERTY(QString PlaceHolder READ GetPlaceHolder WRITE SetPlaceHolder)
  Q_PROPERTY(tavlo::TEditInputModel InputModel READ GetInputModel WRITE SetInputModel)

 public:
  TFeskTextField(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
                 int AZOrder);

  bool ShowIcon() const { return FShowIcon; }
  void SetShowIcon(bool Value);
  bool CanInput() const { return FCanInput; }
  void SetCanInput(bool Value);
  QString GetPlaceHolder() const override { return FPlaceHolder; }
  void SetPlaceHolder(const QString& Value);
  TEditInputModel GetInputModel() const override { return FInputModel; }
  void SetInputModel(TEditInputModel Value);
  const TRecolouredPicture& SendIcon() const { return FSendIconTmp; }

  void CheckNumberText();
  TTextFieldLayout Layout() const;

  void LoadModelDefaults() override;
  void InitDefaultText() override;
  void doTextChanged(const QString& Value) override;
  void SetStatus(TFeskComStatus2 Value) override;
  void InitInteractiveCmdsSupported() override;
  void PropertyToXML(pugi::xml_node ComNode) override;
  void XMLToProperty(pugi::xml_node ComNode) override;

 protected:
  void DoConstruct() override;
  void doBeforePaint() override;
  void DrawCom() override;

 private:
  TRecolouredPicture FSendIconTmp;
  bool FShowIcon = true;
  bool FCanInput = true;
  QString FPlaceHolder;
  // The stored text of a placeholder that did not decode: written back as it
  // came while the placeholder is unchanged.
  QString FUndecodedPlaceHolder;
  TEditInputModel FInputModel = TEditInputModel::emText;
};

// The Android spinner: an underlined value with a corner triangle.
class TFeskSpinner : public TFeskTextComponent {
  Q_OBJECT
  Q_PROPERTY(tavlo::TFeskComStatus2 Status READ Status WRITE SetStatus)
  Q_PROPERTY(float X READ GetX WRITE SetX)
  Q_PROPERTY(float Y READ GetY WRITE SetY)
  Q_PROPERTY(float Width READ Width WRITE SetWidth)
  Q_PROPERTY(float Height READ Height WRITE SetHeight)
  Q_PROPERTY(tavlo::TTextHAlignEnum* TextHAlignEnum READ GetTextHAlignEnum WRITE SetTextHAlignEnum)
  Q_PROPERTY(QString Text READ MultilineText WRITE SetMultilineText)

 public:
  using TFeskTextComponent::TFeskTextComponent;

  void LoadModelDefaults() override;
  void InitDefaultText() override;
  void doTextChanged(const QString& Value) override;

 protected:
  void DoConstruct() override;
  void DrawCom() override;
};

// The pointed side of a pointy button as the property panel shows it.
class TPointyTypeEnum : public TIconEnum {
  Q_OBJECT
  Q_PROPERTY(tavlo::THoriAlign PointyType MEMBER PointyType)
 public:
  explicit TPointyTypeEnum(QObject* parent = nullptr);
  THoriAlign PointyType = THoriAlign::HaRight;
};

// The iOS bar button with a pointed left or right side, or none.
class TFeskPointyButton : public TFeskTextComponent {
  Q_OBJECT
  Q_CLASSINFO("ColorProperties", "Color,BorderColor")
  Q_PROPERTY(bool IsAutoSize READ IsAutoSize WRITE SetIsAutoSize)
  Q_PROPERTY(tavlo::TFeskComStatus2 Status READ Status WRITE SetStatus)
  Q_PROPERTY(quint32 Color READ Color WRITE SetColor)
  Q_PROPERTY(float Width READ Width WRITE SetWidth)
  Q_PROPERTY(bool ShowMenu READ ShowMenu WRITE SetShowMenu)
  Q_PROPERTY(tavlo::TPointyTypeEnum* PointyDirection READ GetPointyDirection WRITE SetPointyDirection)
  Q_PROPERTY(QString Text READ MultilineText WRITE SetMultilineText)
  Q_PROPERTY(quint32 BorderColor READ BorderColor WRITE SetBorderColor)
  Q_PROPERTY(bool BorderVisible READ BorderVisible WRITE SetBorderVisible)

 public:
  TFeskPointyButton(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
                    int AZOrder);
  ~TFeskPointyButton() override;

  bool ShowMenu() const { return FIsShowMenu; }
  void SetShowMenu(bool Value);
  float ShowMenuSize() const { return FShowMenuSize; }
  THoriAlign PointType() const { return FPointType; }
  TPointyTypeEnum* GetPointyDirection();
  void SetPointyDirection(const TPointyTypeEnum* Value);
  float DefaultHeight() const { return FDefaultHeight; }

  // The outline for the pointed side in ARect.
  static QPainterPath OutlinePath(const QRectF& ARect, THoriAlign APoint);
  // Where a text ATextWidth wide is centred for the alignment.
  static QRectF TextRect(const QRectF& ARect, THoriAlign AAlign, qreal ATextWidth);
  // The menu triangle's square.
  QRectF MenuRect() const;

  void LoadModelDefaults() override;
  void InitDefaultText() override;
  void doTextChanged(const QString& Value) override;
  void DoAutoSizeByText() override;
  void DoSetIsAutoSize(bool Value) override;
  void PropertyToXML(pugi::xml_node ComNode) override;
  void XMLToProperty(pugi::xml_node ComNode) override;

 protected:
  void DoConstruct() override;
  void DrawCom() override;

 private:
  QRectF BodyRect() const;

  float FDefaultHeight = 0;
  std::unique_ptr<TPointyTypeEnum> FPointyEnum;
  bool FIsShowMenu = false;
  THoriAlign FPointType = THoriAlign::HaRight;
  float FShowMenuSize = 0;
};

}  // namespace tavlo
