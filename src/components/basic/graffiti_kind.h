#pragma once

#include <QImage>
#include <QMetaType>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

#include "components/base/component_markers.h"
#include "components/base/fesk_component.h"

class QPainter;

namespace tavlo {

class TRange;

// One point of a drawing: type 1 starts a stroke, 2 continues it.
struct TGraffitiPoint {
  float X = 0;
  float Y = 0;
  int CoordinateType = 0;

  TGraffitiPoint() = default;
  TGraffitiPoint(float AX, float AY, int ACoordinateType) : X(AX), Y(AY), CoordinateType(ACoordinateType) {}
  TGraffitiPoint Clone(float XIncrement, float YIncrement) const {
    return TGraffitiPoint(X + XIncrement, Y + YIncrement, CoordinateType);
  }
  // "(X,Y,CoordinateType)", X and Y with up to 15 significant digits.
  QString WriteString() const;
  // False on a text that is not a point; the point is then (0, 0) of type 1.
  // Coordinates that are not finite or lie beyond a million are refused too.
  bool ReadString(const QString& AText);
  bool operator==(const TGraffitiPoint&) const = default;
};

using TGraffitiPointList = std::vector<TGraffitiPoint>;

// The point texts joined by "|".
QString GraffitiPointListText(const TGraffitiPointList& AList);
// Unreadable pieces are left out.
TGraffitiPointList ParseGraffitiPointList(const QString& AText);
// Paints the strokes: a type-1 point moves to (X + 0.5, Y + 0.5), other points
// draw a line; a stroke of one point is a line to itself (a dot).
void StrokeGraffitiPoints(QPainter& APainter, const TGraffitiPointList& AList, QRgb AColor, qreal AThickness);

// What a component editor asks of the component it edits.
class IEditorCallback {
 public:
  virtual ~IEditorCallback() = default;
  // The component's point list.
  virtual QVariant GetComponentValue() = 0;
  virtual void SetComponentValue(const QVariant& AValue) = 0;
  virtual void BeforeCloseEditor() = 0;
};

class IGraffitiCallback : public IEditorCallback {
 public:
  virtual float GetStrokeThickness() = 0;
  virtual TAlphaColor GetStrokeColor() = 0;
  // The page editor's zoom (1 = 100 %).
  virtual float GetMasterScaleValue() = 0;
  // How far the editor's coordinates lie left of and above the component's.
  virtual float GetMasterIndentSize() = 0;
};

class TFeskGraffiti;

class TGraffitiCallback : public IGraffitiCallback {
 public:
  explicit TGraffitiCallback(TFeskGraffiti* AGraffiti);
  QVariant GetComponentValue() override;
  void SetComponentValue(const QVariant& AValue) override;
  void BeforeCloseEditor() override;
  float GetStrokeThickness() override;
  TAlphaColor GetStrokeColor() override;
  float GetMasterScaleValue() override;
  float GetMasterIndentSize() override { return 2; }

 private:
  QPointer<TFeskGraffiti> FGraffiti;
};

// "Graffiti": a free-hand drawing, a comment component. A double click on it
// when selected opens the drawing editor.
class TFeskGraffiti : public TFeskComponent, public ICommentCom {
  Q_OBJECT
  Q_CLASSINFO("ColorProperties", "Color")
  Q_PROPERTY(float Height READ Height WRITE SetHeight)
  Q_PROPERTY(float Width READ Width WRITE SetWidth)
  Q_PROPERTY(quint32 Color READ Color WRITE SetColor)
  Q_PROPERTY(tavlo::TRange* StrokeThickness READ StrokeThickness WRITE SetStrokeThickness)
  Q_PROPERTY(QString PointListContent READ PointListContent WRITE SetPointListContent)

 public:
  TFeskGraffiti(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
                int AZOrder);
  ~TFeskGraffiti() override;

  const TGraffitiPointList& PointList() const { return FPointList; }
  // The editor's hand-back: points shifted by (+2, +2), one undo step when
  // the text changed. None leaves the points as they are.
  void SetPointList(const TGraffitiPointList* Value);
  const QString& PointListContent() const { return FPointListContent; }
  // Records no undo step.
  void SetPointListContent(const QString& Value);
  TRange* StrokeThickness() const { return FStrokeThickness.get(); }
  // Copies the value only.
  void SetStrokeThickness(const TRange* Value);
  // Shared with an open editor, which may outlive the component.
  const std::shared_ptr<TGraffitiCallback>& Callback() const { return FCallback; }
  // The cached picture; null until the next paint builds it.
  const QImage* CachedPicture() const { return FBitmap.get(); }

  void SetColor(TAlphaColor Value) override;
  void PropertyToXML(pugi::xml_node ComNode) override;
  void XMLToProperty(pugi::xml_node ComNode) override;
  void DoDoubleClickAfterSelected(float AX, float AY) override;

 protected:
  void DoConstruct() override;
  void doBeforePaint() override;
  void DrawCom() override;

 private:
  void DropPicture() { FBitmap.reset(); }

  TGraffitiPointList FPointList;
  std::unique_ptr<TRange> FStrokeThickness;
  std::unique_ptr<QImage> FBitmap;
  QString FPointListContent;
  std::shared_ptr<TGraffitiCallback> FCallback;
};

}  // namespace tavlo

Q_DECLARE_METATYPE(tavlo::TGraffitiPointList)
