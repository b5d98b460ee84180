#pragma once

#include <QList>
#include <QWidget>

#include "toolkit/toolkit_types.h"

namespace tavlo {

class TLSSpeedButton;

// A row of checkable speed buttons made by count, with single or multi selection.
// It does not place its buttons; derived groups arrange them (HoriGap, VertGap).
class TLsButtonGroup : public QWidget {
  Q_OBJECT
 public:
  explicit TLsButtonGroup(QWidget* parent = nullptr);
  ~TLsButtonGroup() override;

  const QList<TLSSpeedButton*>& Items() const { return items_; }
  int ItemCount() const { return itemCount_; }
  void SetItemCount(int value);
  bool IsMultiSelect() const { return isMultiSelect_; }
  // The mode can be chosen once; a later different value raises EOlvarError.
  void SetIsMultiSelect(bool value);
  int SelectedIndex() const;
  void SetSelectedIndex(int value);

  int ButtonBitmapSize() const { return buttonBitmapSize_; }
  void SetButtonBitmapSize(int value) { buttonBitmapSize_ = value; }
  float ButtonSize() const { return buttonSize_; }
  void SetButtonSize(float value) { buttonSize_ = value; }
  float HoriGap() const { return horiGap_; }
  void SetHoriGap(float value) { horiGap_ = value; }
  float VertGap() const { return vertGap_; }
  void SetVertGap(float value) { vertGap_ = value; }

  TNotifyEvent OnChange;

 private:
  QList<TLSSpeedButton*> items_;
  bool isMultiSelect_ = false;
  int itemCount_ = 0;
  bool isMultiSelectChanged_ = false;
  int buttonBitmapSize_ = 0;
  float buttonSize_ = 22;
  float horiGap_ = 2;
  float vertGap_ = 2;
};

}  // namespace tavlo
