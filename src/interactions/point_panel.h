/*
 * Lets the user pick one of nine points on a grid of buttons that paint themselves relative to the
 * picked one. State flows down from the panel into the buttons through their setters, and a click
 * flows up through the button's callback into the panel. OnChange is raised for clicks only, not
 * when code sets the point.
 */
#pragma once

// The nine-point anchor picker of the resize, scale and rotate frames.

#include <QWidget>
#include <array>
#include <functional>

namespace tavlo {

// The order is part of the contract: value / 3 is the row, value % 3 the column, and the value
// also indexes the panel's buttons and the hint table.
enum class TPointType { ptTopLeft, ptTop, ptTopRight, ptLeft, ptCenter, ptRight, ptBottomLeft, ptBottom, ptBottomRight };
// plBorder hides the four corners and plCorner the four edge middles; the centre stays in all
// three.
enum class TPointButtonsLayoutMode { plBorder, plCorner, plAll };
// In pbRotate no button shows an arrow, only the selected one its dot.
enum class TPointButtonsMode { pbArrow, pbRotate };

class TPointButton : public QWidget {
  Q_OBJECT
 public:
  TPointButton(QWidget* owner, TPointType APointType);

  TPointType PointType() const { return FPointType; }
  TPointType SelPointType() const { return FSelPointType; }
  void SetSelPointType(TPointType Value);
  TPointButtonsMode ButtonsMode() const { return FButtonsMode; }
  void SetButtonsMode(TPointButtonsMode Value);
  TPointButtonsLayoutMode LayoutMode() const { return FLayoutMode; }
  void SetLayoutMode(TPointButtonsLayoutMode Value);
  const QString& HintText() const { return FHintText; }
  void SetHintText(const QString& Value);
  std::function<void(TPointButton*)> OnClick;

  // The direction (rows down, columns right) of the arrow this button shows;
  // false when it shows none.
  bool ArrowDirection(int& ARows, int& ACols) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  TPointType FPointType;
  TPointType FSelPointType = TPointType::ptCenter;
  TPointButtonsMode FButtonsMode = TPointButtonsMode::pbArrow;
  TPointButtonsLayoutMode FLayoutMode = TPointButtonsLayoutMode::plAll;
  QString FHintText;
};

class TPointPanel : public QWidget {
  Q_OBJECT
 public:
  explicit TPointPanel(QWidget* owner = nullptr);

  TPointType SelPointType() const { return FSelPointType; }
  // Raises "Error SelPointType Params" for a point the layout hides.
  void SetSelPointType(TPointType Value);
  TPointButtonsLayoutMode ButtonsLayoutMode() const { return FButtonsLayoutMode; }
  // Raises the same error when the new layout would hide the selected point, so select a point
  // that stays visible first.
  void SetButtonsLayoutMode(TPointButtonsLayoutMode Value);
  TPointButtonsMode ButtonsMode() const { return FButtonsMode; }
  void SetButtonsMode(TPointButtonsMode Value);
  std::function<void(QObject* Sender)> OnChange;

  TPointButton* Button(TPointType APoint) const { return FButtons[static_cast<size_t>(APoint)]; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void LayoutButtons();
  void ButtonClick(TPointButton* AButton);
  void CheckPoint(TPointType APoint, TPointButtonsLayoutMode AMode) const;

  TPointType FSelPointType = TPointType::ptCenter;
  TPointButtonsLayoutMode FButtonsLayoutMode = TPointButtonsLayoutMode::plAll;
  TPointButtonsMode FButtonsMode = TPointButtonsMode::pbArrow;
  // Indexed by TPointType; the buttons are child widgets and are freed with the panel.
  std::array<TPointButton*, 9> FButtons{};
  // Set while resizeEvent corrects the size, so the nested event does nothing.
  bool FSizing = false;
};

}  // namespace tavlo
