#pragma once

#include <QComboBox>
#include <QStringList>
#include <functional>

#include "toolkit/toolkit_types.h"

namespace tavlo {

// The zoom box: an editable list of percentages. It takes digits and "%" (at
// most four characters), keeps the value between MinValue and MaxValue (-1
// for no limit) and shows it with a percent sign. A change is reported through
// OnChange, or OnChangeProc with the value when OnChange is not set.
class TPercentComboEdit : public QComboBox {
  Q_OBJECT
 public:
  explicit TPercentComboEdit(QWidget* parent = nullptr);

  int MinValue() const { return FMinValue; }
  void SetMinValue(int Value) { FMinValue = Value; }
  int MaxValue() const { return FMaxValue; }
  void SetMaxValue(int Value) { FMaxValue = Value; }
  // The value of the shown text, clamped; 100 when it is no number.
  int GetValue() const;
  // Shows the value, clamped, without reporting a change.
  void SetValue(int Value);
  QStringList Items() const;
  // Replaces the list; its first and last numbers become the limits (0 and
  // 100 for an empty list).
  void SetItems(const QStringList& Value);
  // Shows the text; reports a change when it differs and AllowCauseChange is set.
  void SetText(const QString& Value);
  bool AllowCauseChange() const { return FAllowCauseChange; }
  void SetAllowCauseChange(bool Value) { FAllowCauseChange = Value; }

  // Trims the text, cuts it after the first "%", drops leading zeros and gives
  // an empty text when no digit is left.
  static QString NormaliseText(const QString& text);

  TNotifyEvent OnChange;
  std::function<void(int value)> OnChangeProc;

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  int Clamp(int value) const;
  // Normalises the typed text and reports it when it changed since the last report.
  void Commit();
  void DoChange();
  void SelectAllLater(int delayMs, bool focusFirst);
  // The list row of the next entry above (ADown) or below the shown value; -1
  // when there is none.
  int NeighbourRow(bool ADown) const;

  int FMinValue = 6;
  int FMaxValue = 400;
  int FValue = 100;
  bool FAllowCauseChange = true;
  QString FReportedText;
};

}  // namespace tavlo
