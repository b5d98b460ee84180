#pragma once

#include <QList>
#include <QWidget>
#include <array>

namespace tavlo {

class TFeskComponent;
class TLSSpeedButton;

namespace app {

class TMain;

// The bar of sixteen buttons above the component properties that aligns,
// spaces, sizes and re-orders the selection through the command facade.
class TLayoutPanel : public QWidget {
  Q_OBJECT
 public:
  explicit TLayoutPanel(QWidget* AOwner);

  // Remembers the selection (an empty one allowed) and enables the buttons for it.
  void Update(const QList<TFeskComponent*>& ASelComs);
  const QList<TFeskComponent*>& SelComs() const { return FSelComs; }

  TLSSpeedButton* Spd_Left = nullptr;
  TLSSpeedButton* Spd_Center = nullptr;
  TLSSpeedButton* Spd_Right = nullptr;
  TLSSpeedButton* Spd_EqualSpaceHori = nullptr;
  TLSSpeedButton* Spd_Top = nullptr;
  TLSSpeedButton* Spd_Bottom = nullptr;
  TLSSpeedButton* Spd_EqualSpaceVert = nullptr;
  TLSSpeedButton* Spd_Middle = nullptr;
  TLSSpeedButton* Spd_BringtoFront = nullptr;
  TLSSpeedButton* Spd_SendToBack = nullptr;
  TLSSpeedButton* Spd_BringForward = nullptr;
  TLSSpeedButton* Spd_BackForward = nullptr;
  TLSSpeedButton* Spd_HoriShrink = nullptr;
  TLSSpeedButton* Spd_HoriGrow = nullptr;
  TLSSpeedButton* Spd_VertShrink = nullptr;
  TLSSpeedButton* Spd_VertGrow = nullptr;

  // All sixteen in form order.
  std::array<TLSSpeedButton*, 16> Buttons() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void InitialHints();
  void SetAllEnabled(bool AValue);
  void ArrangeButtons();
  // The z-order buttons run Update again: the component's place has changed.
  void ZOrderClick(void (TMain::*ACommand)());

  QWidget* Layout1 = nullptr;
  QWidget* Lay_Com_ZOrder = nullptr;
  QList<TFeskComponent*> FSelComs;
};

}  // namespace app
}  // namespace tavlo
