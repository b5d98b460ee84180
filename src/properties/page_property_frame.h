#pragma once

#include <QWidget>
#include <functional>

#include "core/editor_records.h"
#include "core/editor_types.h"
#include "foundation/observer.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;

namespace tavlo {

class TFeskPage;
class TLSSpeedButton;
class TLsCheckBox;
class TLsComboBox;
class TLsComboColorBox;
class TLsRadioButton;
class TLsSpinBox;
class TProjectManager;

// Raised by Apply with the gathered values, the properties that take part and
// whether they go to every page. The handler sets IsSuccess; the frame does not
// read it afterwards.
using TApplyPagePropertiesEvent =
    std::function<void(QObject* Sender, const TPageProperties& AOption, TPageProps AProps, bool IsApplyToAll,
                       bool& IsSuccess)>;

// The properties of the current page, shown when nothing is selected: size,
// background colour, default font size and family, applied with one button to
// this page or to all pages, and the page's remark, saved when it is left.
class TFrame_PageProperty : public QWidget, public IObserver {
  Q_OBJECT
 public:
  explicit TFrame_PageProperty(QWidget* parent = nullptr);
  ~TFrame_PageProperty() override;

  TFeskPage* Page() const { return FPage; }
  void SetPage(TFeskPage* Value);
  // The page was resized elsewhere.
  void RefreshPageSize(TFeskPage* APage);
  TProjectManager* ProjectManager() const { return FProjectManager; }
  void SetProjectManager(TProjectManager* Value);
  TApplyPagePropertiesEvent OnApply;

  TPageProps PageProps() const { return FPageProps; }
  void DoObserverNotify(TMessage* msg) override;

  // The controls, for the container and the tests.
  TLsCheckBox* Chk_Size = nullptr;
  TLsCheckBox* Chk_Color = nullptr;
  TLsCheckBox* Chk_FontSize = nullptr;
  TLsCheckBox* Chk_FontFamily = nullptr;
  TLsSpinBox* Spn_W = nullptr;
  TLsSpinBox* Spn_H = nullptr;
  TLsSpinBox* Sb_FontSize = nullptr;
  TLsComboColorBox* Cob_BgColor = nullptr;
  TLsComboBox* Cmb_FontFamily = nullptr;
  TLSSpeedButton* LSSBtn_BGColor = nullptr;
  TLSSpeedButton* LSSBtn_DefaultFontSize = nullptr;
  TLSSpeedButton* Btn_DefaultFontFamily = nullptr;
  TLsRadioButton* Rbt_All = nullptr;
  TLsRadioButton* Rbt_Current = nullptr;
  QPushButton* Btn_Apply = nullptr;
  QPlainTextEdit* Mem_Remark = nullptr;
  QLabel* Lbl_RemarkPlaceholder = nullptr;
  QWidget* Lay_Size = nullptr;
  QWidget* Lay_Content = nullptr;
  QScrollArea* Scb_Content = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  struct TPageValues {
    QSize PageSize;
    TAlphaColor BackgroundColor = 0;
    int FontSize = 0;
    QString FontFamily;
  };

  void InitStringResource();
  void LayoutRangeRow();
  void LoadPageValues();
  void UpdateApplyEnabled();
  void SetEditorsEnabled(TPageProp AProp, bool AEnabled);
  void CheckBoxChanged(TLsCheckBox* ABox);
  void ValueValidating(TLsSpinBox* ASpin);
  void BackgroundMouseDown(const QPoint& AGlobalPos);
  void Btn_ApplyClick();
  void BeginRemarkEdit();
  void EndRemarkEdit();
  void UpdatePlaceholder();
  void Relayout();
  // Where "Click here to edit" stands in its label.
  QRect PlaceholderTextRect() const;
  void ForgetPage();
  void ForgetProjectManager();

  TFeskPlatform PagePlatform() const;
  bool HasSizeRow() const;
  TPageValues PageValues() const;
  TPageValues ProjectValues() const;
  bool IsAllPages() const;
  bool PageSizeIsChanged() const;
  bool PageColorIsChanged() const;
  bool FontSizeIsChanged() const;
  bool FontFamilyIsChanged() const;
  QString SelectedFamily() const;

  TFeskPage* FPage = nullptr;
  // Forgotten when it is destroyed.
  TProjectManager* FProjectManager = nullptr;
  bool FIsCanResponseChanged = false;
  TPageProps FPageProps;
  bool FIsAllow = true;

  QLabel* Lbl_Style = nullptr;
  QLabel* Lbl_X = nullptr;
  QLabel* Lbl_ApplyTo = nullptr;
  QLabel* Lbl_Remark = nullptr;
  QWidget* Line_Style = nullptr;
  QWidget* Line_Remark = nullptr;
  QWidget* Lay_Color = nullptr;
  QWidget* Lay_FontSize = nullptr;
  QWidget* Lay_FontFamily = nullptr;
  QWidget* Lay_Range = nullptr;
  QWidget* Lay_Apply = nullptr;
  QWidget* Rect_Remark = nullptr;
  bool FRangeTwoLines = false;
};

}  // namespace tavlo
