#pragma once

#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <memory>
#include <vector>

#include "components/base/component_markers.h"
#include "components/base/fesk_text_component.h"
#include "components/base/group_kind_interfaces.h"
#include "core/editor_records.h"
#include "core/editor_types.h"

namespace tavlo {

class TRange;

TAVLO_ENUM(TFeskArrowPointShowMode, maStartArrow, maEndArrow)
using TFeskArrowPointShowModes = TEnumSet<TFeskArrowPointShowMode>;

// The coordinate text of a connector: control, start, end and position,
// "(x,y)" each, joined by "|".
QString ConnectorCoordinateText(QPointF AControl, QPointF AStart, QPointF AEnd, QPointF APos);
// False, and nothing set, unless the text has four parts that all parse.
bool ParseConnectorCoordinateText(const QString& AText, QPointF& AControl, QPointF& AStart,
                                  QPointF& AEnd, QPointF& APos);

// Arrows and lines: a quadratic curve from the start point through the
// control point to the end point, in local coordinates, with optional heads
// and a caption in a rounded box on the curve.
class TFeskArrowBase : public TFeskTextComponent, public IArrowCom {
  Q_OBJECT
  Q_CLASSINFO("ColorProperties", "Color,TextBackgroundColor,TextBorderColor,TextColor")

 public:
  TFeskArrowBase(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
                 int AZOrder);
  ~TFeskArrowBase() override;

  static constexpr int kCurveSampleCount = 300;

  TRange* Thickness() const { return FThickness.get(); }
  void SetThickness(const TRange* Value);
  TFeskStrokeDash DashMode() const { return FDashMode; }
  void SetDashMode(TFeskStrokeDash Value);
  TAlphaColor TextBackgroundColor() const { return FTextBackgroundColor; }
  void SetTextBackgroundColor(TAlphaColor Value);
  TAlphaColor TextBorderColor() const { return FTextBorderColor; }
  void SetTextBorderColor(TAlphaColor Value);
  TFeskArrowPointShowModes ArrowPointShowModes() const { return FArrowPointShowModes; }
  void SetArrowPointShowModes(const TFeskArrowPointShowModes& Value);
  bool IsTextPosCenter() const { return FIsTextPosCenter; }
  void SetIsTextPosCenter(bool Value);
  bool IsDrawTextAllowed() const { return FIsDrawTextAllowed; }
  bool IsChanging() const { return FIsChanging; }

  QPointF ControlPoint() const { return FControlPoint; }
  QPointF StartPoint() const { return FStartPoint; }
  QPointF EndPoint() const { return FEndPoint; }
  void SetControlPoint(QPointF Value);
  // Nothing happens while no adjuster is set.
  void SetStartPoint(QPointF Value);
  void SetEndPoint(QPointF Value);
  // None once the adjuster is gone.
  ICurvedLineAdujster* CurveAdjuster() const { return Adjuster(); }

  QString GetCoordinateContent() const;
  // Undo and redo of point edits come through here; a text without four
  // parseable parts changes nothing.
  void SetCoordinateContent(const QString& Value);

  // Hides SetWidth/SetHeight of the base: the rightmost (lowest) point
  // follows the new edge.
  void SetWidth(float Value);
  void SetHeight(float Value);

  const QRectF& CurveRect() const { return FCurveRect; }
  const QRectF& TextRect() const { return FTextRect; }
  const std::vector<QPointF>& CurvePoints() const { return FCurvePoints; }
  float StartRotationAngle() const { return FStartRotationAngle; }
  float EndRotationAngle() const { return FEndRotationAngle; }
  // Where a head picture of the current size goes for a point.
  QRectF GetArrowHeadRect(QPointF APoint) const;
  // The points a paint uses: shifted onto pixel centres for odd pens when straight.
  void GetDrawPoints(QPointF& AStart, QPointF& AControl, QPointF& AEnd) const;
  bool IsTextModelName() const;
  void InitPoints();
  // Reads the stored values again.
  void Reload(pugi::xml_node ComNode);

  // IArrowCom
  void SetCurveAdjuster(ICurvedLineAdujster* AAdjuster) override;
  bool GetIsCurved() override { return FIsCurved; }
  void SetIsCurved(bool Value) override;
  void WHVisibleOnInspector() override;
  void SetIsDrawTextAllowed(bool Value) override;

  void SetColor(TAlphaColor Value) override;
  void PropertyToXML(pugi::xml_node ComNode) override;
  void XMLToProperty(pugi::xml_node ComNode) override;
  QRectF GetValidBound() override;
  bool IntersectsWith(const QRectF& ARect) override;
  bool GetSelectionPath(QPainterPath& APath) override;
  float GetSelectionStrokeThickness() override;
  void doTextChanged(const QString& Value) override;
  QRectF boundingRect() const override;
  QPainterPath shape() const override;

  // The adjuster's events.
  void AdjusterChanging();
  void AdjusterChanged();

 protected:
  virtual QString InitComTypeID() const = 0;
  void DoConstruct() override;
  void Resize() override;
  QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;
  void doBeforePaint() override;
  void DrawCom() override;
  void DrawSelectionState() override;
  void DoSetSizeLocked(bool) override {}
  bool DoContainSelectionPoint(QPointF APoint) override;
  QPointF GetTextInputPos() override { return FTextRect.topLeft(); }

  void BuildCurve();
  void FitBoundsToCurve();
  void UpdateArrowAngles();
  void UpdateTextRect();
  void PushPointsToAdjuster();
  void PullPointsFromAdjuster();
  bool IsBoundToAdjuster() const;
  ICurvedLineAdujster* Adjuster() const;
  void AdjusterRectFollows();
  void RecordCoordinateChange(const QString& AOldText);
  void LoadArrowBitmap();
  void DropHeadBitmaps();
  float PenWidth() const;
  QPointF ToAbsolute(QPointF ALocal) const;
  QPointF FromAbsolute(QPointF AAbsolute) const;

  TFeskStrokeDash FDashMode = TFeskStrokeDash::SdSolid;
  std::unique_ptr<TRange> FThickness;
  bool FIsCurved = false;
  ICurvedLineAdujster* FCurveAdjuster = nullptr;
  // Tells whether FCurveAdjuster still lives.
  QPointer<QObject> FCurveAdjusterControl;
  QPointF FCurveCenterPoint;
  std::vector<QPointF> FCurvePoints;
  QRectF FCurveRect;
  float FOldPosx = 0;
  float FOldPosY = 0;
  QPointF FMoveOffset;
  QPointF FControlPoint;
  QPointF FStartPoint;
  QPointF FEndPoint;
  bool FIsChanging = false;
  QImage FArrowOriginBmp;
  std::unique_ptr<QImage> Start_bmp_arrow;
  std::unique_ptr<QImage> End_bmp_arrow;
  QRect FStartArrowBmpRect;
  QRect FEndArrowBmpRect;
  float FStartRotationAngle = 0;
  float FEndRotationAngle = 0;
  QRectF FTextRect;
  QRectF FStartArrowRect;
  QRectF FEndArrowRect;
  TAlphaColor FTextBackgroundColor = 0xFFFFFFFFu;
  TAlphaColor FTextBorderColor = 0xFF666666u;
  TFeskArrowPointShowModes FArrowPointShowModes{TFeskArrowPointShowMode::maStartArrow,
                                                TFeskArrowPointShowMode::maEndArrow};
  QString FCoordinateContent;
  bool FIsTextPosCenter = true;
  bool FIsDrawTextAllowed = true;
  // Set while the bounds are being fitted, so the position handler keeps still.
  bool FIsFitting = false;
  bool FIsConstructed = false;
};

// "Arrow": a connector with heads; a comment component.
class TFeskArrow : public TFeskArrowBase, public ICommentCom {
  Q_OBJECT
  Q_PROPERTY(tavlo::TRange* Thickness READ Thickness WRITE SetThickness)
  Q_PROPERTY(tavlo::TFeskStrokeDash DashMode READ DashMode WRITE SetDashMode)
  Q_PROPERTY(quint32 TextBackgroundColor READ TextBackgroundColor WRITE SetTextBackgroundColor)
  Q_PROPERTY(quint32 TextBorderColor READ TextBorderColor WRITE SetTextBorderColor)
  Q_PROPERTY(quint32 TextColor READ TextColor WRITE SetTextColor)
  Q_PROPERTY(quint32 Color READ Color WRITE SetColor)
  Q_PROPERTY(QString CoordinateContent READ GetCoordinateContent WRITE SetCoordinateContent)
  Q_PROPERTY(bool IsCurved READ GetIsCurved WRITE SetIsCurved)
  Q_PROPERTY(tavlo::TFeskArrowPointShowModes ArrowPointShowModes READ ArrowPointShowModes WRITE SetArrowPointShowModes)
  Q_PROPERTY(tavlo::TTextHAlignEnum* TextHAlignEnum READ GetTextHAlignEnum WRITE SetTextHAlignEnum)
  Q_PROPERTY(bool IsTextPosCenter READ IsTextPosCenter WRITE SetIsTextPosCenter)
  Q_PROPERTY(QString MultilineText READ MultilineText WRITE SetMultilineText)
  Q_PROPERTY(float Width READ Width WRITE SetWidth)
  Q_PROPERTY(float Height READ Height WRITE SetHeight)

 public:
  using TFeskArrowBase::TFeskArrowBase;

 protected:
  QString InitComTypeID() const override { return QStringLiteral("Arrow"); }
};

// "Line": a connector without heads.
class TFeskLine : public TFeskArrowBase {
  Q_OBJECT
  Q_PROPERTY(tavlo::TRange* Thickness READ Thickness WRITE SetThickness)
  Q_PROPERTY(tavlo::TFeskStrokeDash DashMode READ DashMode WRITE SetDashMode)
  Q_PROPERTY(quint32 TextBackgroundColor READ TextBackgroundColor WRITE SetTextBackgroundColor)
  Q_PROPERTY(quint32 TextBorderColor READ TextBorderColor WRITE SetTextBorderColor)
  Q_PROPERTY(quint32 TextColor READ TextColor WRITE SetTextColor)
  Q_PROPERTY(quint32 Color READ Color WRITE SetColor)
  Q_PROPERTY(QString CoordinateContent READ GetCoordinateContent WRITE SetCoordinateContent)
  Q_PROPERTY(bool IsCurved READ GetIsCurved WRITE SetIsCurved)
  Q_PROPERTY(tavlo::TFeskArrowPointShowModes ArrowPointShowModes READ ArrowPointShowModes WRITE SetArrowPointShowModes)
  Q_PROPERTY(tavlo::TTextHAlignEnum* TextHAlignEnum READ GetTextHAlignEnum WRITE SetTextHAlignEnum)
  Q_PROPERTY(bool IsTextPosCenter READ IsTextPosCenter WRITE SetIsTextPosCenter)
  Q_PROPERTY(QString MultilineText READ MultilineText WRITE SetMultilineText)
  Q_PROPERTY(float Width READ Width WRITE SetWidth)
  Q_PROPERTY(float Height READ Height WRITE SetHeight)

 public:
  using TFeskArrowBase::TFeskArrowBase;

 protected:
  QString InitComTypeID() const override { return QStringLiteral("Line"); }
  void DoConstruct() override;
};

}  // namespace tavlo
