#pragma once

// The chart kinds: four drawn from data lines in their text (column, bar,
// pie, line) and four older fixed sketches that still load.

#include <QList>
#include <QString>
#include <QStringList>

#include "components/base/fesk_text_component.h"
#include "foundation/message_ids.h"

namespace tavlo {

class TFeskChartBase : public TFeskTextComponent {
  Q_OBJECT
  Q_PROPERTY(QString MultilineText READ MultilineText WRITE SetMultilineText)

 public:
  // One parsed data line.
  struct TNodeData {
    TAlphaColor NodeColor = 0;  // 0: none given
    float NodeValue = 0;
    QList<float> NodePoints;  // a line series; 101 marks a missing value
    bool IsInvalidate() const { return NodeValue != 0; }
  };
  // Value and colour of a column, bar or pie line; numbers read with ".".
  static TNodeData ParseNode(const QString& AText);
  static float ClampPercent(float AValue);
  // Colours for the nodes without one, never equal to a neighbour's.
  static void AssignDefaultColors(QList<TNodeData>& ANodes);

  TFeskChartBase(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
                 int AZOrder);

  bool AxisVisible() const { return FAxisVisible; }
  void SetAxisVisible(bool Value) { FAxisVisible = Value; }
  const QList<TNodeData>& NodeList() const { return FNodeList; }

  void LoadModelDefaults() override;
  void InitDefaultText() override;
  void doTextChanged(const QString& Value) override;
  void UpdatePropsEnabled() override;
  void InitInteractiveCmdsSupported() override;
  void PropertyToXML(pugi::xml_node ComNode) override;
  void XMLToProperty(pugi::xml_node ComNode) override;

 protected:
  void DoConstruct() override;
  virtual TFeskMessageID DefaultTextID() const = 0;
  // The nodes from the items; false when the default text must take over.
  virtual bool ParseNodes(const QStringList& AItems) = 0;
  void ClearNodes() { FNodeList.clear(); }
  void DrawAxis(TCanvas& ACanvas, const QRectF& ARect);

  QList<TNodeData> FNodeList;
  bool FAxisVisible = true;
};

// Column and bar data: one node per line whose clamped value is not 0.
QList<TFeskChartBase::TNodeData> ParseColumnChartNodes(const QStringList& AItems);
// The pie's total: values before the first comma, clamped to 0..10000.
float ComputePieGross(const QStringList& AItems);
QList<TFeskChartBase::TNodeData> ParsePieChartNodes(const QStringList& AItems);
// A line-chart point: "-" is missing (101), else clamped to 0..100.
float ParseChartPointValue(const QString& AText);
QList<TFeskChartBase::TNodeData> ParseLineChartNodes(const QStringList& AItems, float& AMaxLineLength);

class TFeskColumnChartEx : public TFeskChartBase {
  Q_OBJECT
  Q_PROPERTY(bool AxisVisible READ AxisVisible WRITE SetAxisVisible)
  Q_PROPERTY(bool BorderVisible READ BorderVisible WRITE SetBorderVisible)

 public:
  using TFeskChartBase::TFeskChartBase;

 protected:
  TFeskMessageID DefaultTextID() const override;
  bool ParseNodes(const QStringList& AItems) override;
  void DrawCom() override;
};

class TFeskBarChartEx : public TFeskChartBase {
  Q_OBJECT
  Q_PROPERTY(bool BorderVisible READ BorderVisible WRITE SetBorderVisible)
  Q_PROPERTY(bool AxisVisible READ AxisVisible WRITE SetAxisVisible)

 public:
  using TFeskChartBase::TFeskChartBase;

 protected:
  TFeskMessageID DefaultTextID() const override;
  bool ParseNodes(const QStringList& AItems) override;
  void DrawCom() override;
};

class TFeskPieChartEx : public TFeskChartBase {
  Q_OBJECT
  Q_PROPERTY(bool BorderVisible READ BorderVisible WRITE SetBorderVisible)

 public:
  using TFeskChartBase::TFeskChartBase;
  float Gross() const { return FGross; }

 protected:
  TFeskMessageID DefaultTextID() const override;
  bool ParseNodes(const QStringList& AItems) override;
  void DrawCom() override;

 private:
  float FGross = 0;
};

class TFeskLineChartEx : public TFeskChartBase {
  Q_OBJECT
  Q_PROPERTY(bool AxisVisible READ AxisVisible WRITE SetAxisVisible)

 public:
  using TFeskChartBase::TFeskChartBase;
  float MaxLineLength() const { return FMaxLineLength; }

 protected:
  TFeskMessageID DefaultTextID() const override;
  bool ParseNodes(const QStringList& AItems) override;
  void DrawCom() override;

 private:
  float FMaxLineLength = 0;
};

// --- the older sketches --------------------------------------------------------

class TFeskColumnChart : public TFeskComponent {
  Q_OBJECT
  Q_PROPERTY(float Height READ Height WRITE SetHeight)
  Q_PROPERTY(float Width READ Width WRITE SetWidth)

 public:
  TFeskColumnChart(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
                   int AZOrder);

 protected:
  void DrawCom() override;
};

class TFeskBarChart : public TFeskComponent {
  Q_OBJECT
  Q_PROPERTY(float Width READ Width WRITE SetWidth)
  Q_PROPERTY(float Height READ Height WRITE SetHeight)

 public:
  TFeskBarChart(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
                int AZOrder);

 protected:
  void DrawCom() override;
};

class TFeskPieChart : public TFeskComponent {
  Q_OBJECT
  Q_PROPERTY(float Width READ Width WRITE SetWidth)
  Q_PROPERTY(float Height READ Height WRITE SetHeight)

 public:
  TFeskPieChart(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
                int AZOrder);
};

class TFeskLineChart : public TFeskComponent {
  Q_OBJECT
  Q_PROPERTY(float Width READ Width WRITE SetWidth)
  Q_PROPERTY(float Height READ Height WRITE SetHeight)
  Q_PROPERTY(float X READ GetX WRITE SetX)
  Q_PROPERTY(float Y READ GetY WRITE SetY)

 public:
  TFeskLineChart(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
                 int AZOrder);

 protected:
  void DrawCom() override;
};

}  // namespace tavlo
