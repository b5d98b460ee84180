#pragma once

// The flow chart's settings dialog: colours, options and the device frame's
// style, applied to the chart as they change.

#include <QPointer>

#include "foundation/message_ids.h"
#include "toolkit/dialog_form.h"

class QCheckBox;
class QFrame;

namespace tavlo {

class TFlowChartPresenter;
class TLsComboColorBox;

class TFrm_FlowChartSetting : public TFrm_Dialog {
  Q_OBJECT
 public:
  explicit TFrm_FlowChartSetting(QWidget* AOwner = nullptr);
  ~TFrm_FlowChartSetting() override;

  void SetPresenter(TFlowChartPresenter* APresenter);
  // The frame style rectangle of the tag (0, 1, 2).
  QFrame* PhoneStyle(int ATag) const { return FStyles[ATag]; }
  // test seam: whether a frame style shows as the chosen one
  static bool IsMarked(const QFrame* AStyle);

 protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

 private:
  TLsComboColorBox* ColorBox(QWidget* AParent, const char* AName);
  QCheckBox* CheckBox(QWidget* AParent, const char* AName, TFeskMessageID AText);
  void MarkStyle(int ATag);
  void ChooseStyle(int ATag);

  QPointer<TFlowChartPresenter> FPresenter;
  QCheckBox* Chk_ShowSelPageLinks = nullptr;
  QCheckBox* Chk_ShowAllPages = nullptr;
  QCheckBox* Chk_ExportShowLinks = nullptr;
  QCheckBox* Chk_ExportTransparentBackground = nullptr;
  QCheckBox* Chk_ShowHideChildPages = nullptr;
  QCheckBox* Chk_ShowScreenBorder = nullptr;
  TLsComboColorBox* Color_AllLinks = nullptr;
  TLsComboColorBox* Color_FlowBackground = nullptr;
  TLsComboColorBox* Color_CurrentLinks = nullptr;
  TLsComboColorBox* Color_ScreenBorder = nullptr;
  TLsComboColorBox* Color_ShellBackground = nullptr;
  TLsComboColorBox* Color_ShellBorder = nullptr;
  TLsComboColorBox* Color_PageIndexTitle = nullptr;
  TLsComboColorBox* Color_PageTitle = nullptr;
  QFrame* FStyles[3] = {nullptr, nullptr, nullptr};
  bool FFilling = false;
};

}  // namespace tavlo
