#pragma once

// The floating auto-fit panel: a draggable title bar, a tab bar, and the text
// and picture views whose choices build an auto-fit request.

#include <QFrame>
#include <QPoint>
#include <QWidget>
#include <functional>
#include <vector>

#include "core/dispatcher_messages.h"
#include "core/editor_types.h"

class QLabel;
class QListWidget;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace tavlo {

class TAutoFitCategoryItem;
class TLsSpinBox;
class TLsTabButtonBar;

using TAutoFitEvent = std::function<void(const TAutoFitParams& AParams)>;

// The base of both views.
class TFrame_AutoFitCategory : public QWidget {
  Q_OBJECT

 public:
  TFrame_AutoFitCategory(QWidget* AParent, TAutoFitType AFitType);
  TAutoFitType FitType() const { return FFitType; }
  const TAutoFitEvent& OnAutoFit() const { return FOnAutoFit; }
  void SetOnAutoFit(TAutoFitEvent AEvent) { FOnAutoFit = std::move(AEvent); }
  // Closes the view's pop-outs.
  virtual void HideChild() {}

 protected:
  // Stamps the view's fit type on the request and fires it.
  void FireAutoFit(TAutoFitParams AParams);

 private:
  TAutoFitType FFitType;
  TAutoFitEvent FOnAutoFit;
};

class TFrame_AutoFitText : public TFrame_AutoFitCategory {
  Q_OBJECT

 public:
  explicit TFrame_AutoFitText(QWidget* AParent);

  void HideChild() override;
  // Clicking a row: tag 0 names, 3 dates, 2 filler text open their pop-out,
  // 1 fills e-mail addresses at once.
  void RowClick(int ATag);
  QFrame* CallOutText() const { return CallOut_Text; }
  QFrame* CallOutDates() const { return CallOut_Dates; }
  QFrame* CalloutPeople() const { return Callout_People; }
  TAutoFitCategoryItem* Row(int ATag) const;

  std::function<void()> OnChanged;

 protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

 private:
  void BuildRows();
  void LoadTexts();
  void LoadLengths();
  void FireText(TAutoFitTextDataType AKind, const QVariant& AAdditional);
  void SpinChanged(TLsSpinBox* ABox);
  void DatesEnter();
  void MoveShadowInto(QWidget* APopout);
  void Changed();

  bool FIsLoaded = false;
  TAutoFitCategoryItem* FPeopleNameCategory = nullptr;
  TAutoFitCategoryItem* FDateCategory = nullptr;
  TAutoFitCategoryItem* FTextCategory = nullptr;
  TAutoFitCategoryItem* FEmailCategory = nullptr;
  QFrame* CallOut_Text = nullptr;
  QLabel* Lab_MinTextLength = nullptr;
  QLabel* Lab_MaxTextLength = nullptr;
  TLsSpinBox* Sb_Min = nullptr;
  TLsSpinBox* Sb_Max = nullptr;
  QPushButton* Btn_FitText = nullptr;
  QFrame* CallOut_Dates = nullptr;
  QListWidget* Lst_DatesFormat = nullptr;
  QFrame* Callout_People = nullptr;
  QPushButton* Btn_Male = nullptr;
  QPushButton* Btn_Female = nullptr;
  QPushButton* Btn_Both = nullptr;
};

class TFrame_AutoFitImage : public TFrame_AutoFitCategory {
  Q_OBJECT

 public:
  explicit TFrame_AutoFitImage(QWidget* AParent);
  const std::vector<TAutoFitCategoryItem*>& CategoryItems() const { return FCategoryItems; }

 private:
  void BuildRows();

  QFrame* Rect_Category = nullptr;
  QScrollArea* ScrollBox = nullptr;
  QWidget* FRowsHolder = nullptr;
  std::vector<TAutoFitCategoryItem*> FCategoryItems;
};

class TFrame_AutoFitSetting : public QFrame {
  Q_OBJECT

 public:
  // A child of the main form, which owns it.
  explicit TFrame_AutoFitSetting(QWidget* AMainForm);
  ~TFrame_AutoFitSetting() override;

  void SetOnAutoFit(TAutoFitEvent AEvent);
  // Selects the view of that index's fit type and stores it in the options.
  void Bar_CategorySelected(int AIndex);
  void UpdateCategoryEnabledState(TAutoFitTypes ATypes);
  // Closes every pop-out and hides the panel.
  void Hide();
  // Clamps the position into the main form.
  void AdjustPosition();

  TFrame_AutoFitText* TextFrame() const { return FTextFrame; }
  TFrame_AutoFitImage* ImageFrame() const { return FImgFrame; }
  TLsTabButtonBar* TabBar() const { return FTabBar; }
  QWidget* TitleBar() const { return Callout_Title; }
  QToolButton* CloseButton() const { return Btn_Close; }

 protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;
  void paintEvent(QPaintEvent* AEvent) override;

 private:
  void SelectView(TAutoFitType AType);
  void LoadTexts();
  QPoint Clamped(QPoint APosition) const;
  void FormMouseDown(QObject* ASender, Qt::MouseButton AButton, Qt::KeyboardModifiers AShift, float AX, float AY);
  void FormResize(QObject* ASender);

  QWidget* FMainForm;
  QWidget* Callout_Title = nullptr;
  QLabel* Lab_Title = nullptr;
  QToolButton* Btn_Close = nullptr;
  QWidget* Lay_Category = nullptr;
  QWidget* Lay_Content = nullptr;
  bool FEnabledDrag = true;
  bool FIsCanMove = false;
  QPoint FMousePoint;
  std::vector<TFrame_AutoFitCategory*> FAutoFitViews;
  TFrame_AutoFitText* FTextFrame = nullptr;
  TFrame_AutoFitImage* FImgFrame = nullptr;
  TLsTabButtonBar* FTabBar = nullptr;
  TAutoFitEvent FOnAutoFit;
};

}  // namespace tavlo
