/*
 * Declares the panel as both a Qt widget and the view that the presenter drives. The frame owns
 * the presenter, while the presenter reaches the frame through IDesignView. The child widgets are
 * plain pointers, created in the constructor and deleted by their Qt parents.
 */
#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>
#include <memory>

#include "libraries/designsystem/design_view.h"
#include "platform/message_bus.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollArea;
class QTimer;

namespace tavlo {

class TDesignPersenter;
class TEntityBar;
class TLSSpeedButton;
class TResPanel;

// The floating design-system panel over the main window: title bar, library
// menu, search, entity bar, the resources and a status line.
class TFrameDesign : public QWidget, public IDesignView {
  Q_OBJECT
 public:
  // Signs in through the presenter before it returns, so view methods have to work from then on.
  explicit TFrameDesign(QWidget* parent);
  ~TFrameDesign() override;

  void SetLibs(const QList<TLibRec>& libs) override;
  void SetCurrentLib(TLibData* lib) override;
  void SelectEntityType(TEntityType type) override;
  void SelectColors(QList<quint32>& colors) override;
  void InputSectionRec(TSectionRec& rec) override;
  void AppendSection(TSectionData* section) override;
  void AppendRes(TResDataBase* res, const QString& sectionID) override;
  void AlertMessage(const QString& text) override;
  void PromptNoSelection(const QString& text) override;
  void ToastMessage(const QString& text) override;
  void ShowStatus(const QString& text, bool isError) override;
  void ClearView() override;
  QObject* GetView() override { return this; }
  void SetLoaded(bool ready) override;

  void SwitchUserLib(bool load);
  void RefreshResources();

  // The pointers returned here and below stay owned by the frame and end with it.
  TDesignPersenter* Presenter() const { return FPersenter.get(); }
  TEntityBar* EntityBar() const { return FEntityBar; }
  TResPanel* ResPanel() const { return FResPanel; }
  QScrollArea* ScrollResource() const { return Scroll_Resource; }
  QLineEdit* SearchEdit() const { return Edt_Search; }
  QMenu* LibMenu() const { return Pop_Libs; }
  QWidget* TitleBar() const { return Rect_TitleBar; }
  TLSSpeedButton* CloseButton() const { return Btn_Close; }
  TLSSpeedButton* MenuButton() const { return Btn_Menu; }
  QLabel* StatusLabel() const { return Lab_ConnectionState; }
  QLabel* NoResLabel() const { return Lab_NoRes; }
  QWidget* Mask() const { return Lay_Mask; }
  int RebuildCount() const { return FRebuilds; }

 protected:
  void resizeEvent(QResizeEvent*) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void OnEntityChanged();
  void ViewportChanged();
  void TitleBarMove(QPointF globalPos);

  QWidget* Rect_TitleBar;
  QLabel* Lab_Title;
  TLSSpeedButton* Btn_Close;
  QWidget* Rect_Title;
  TLSSpeedButton* Btn_Menu;
  QLineEdit* Edt_Search;
  QLabel* Lab_Prompt;
  QWidget* Lay_Middle;
  QScrollArea* Scroll_Resource;
  QWidget* Lay_NoRes;
  QLabel* Lab_NoRes;
  QWidget* Rect_State;
  QLabel* Lab_ConnectionState;
  QPushButton* Btn_Refresh;
  QWidget* Lay_Mask;
  QMenu* Pop_Libs;
  QAction* Mu_Separator;
  QAction* Mu_About;
  // Delays the rebuild until typing in the search field pauses.
  QTimer* Timer_Delay;
  // Delays the loading of pictures until scrolling pauses.
  QTimer* Timer_DelayLoadImage;

  TEntityBar* FEntityBar;
  TResPanel* FResPanel;
  // The library entries of Pop_Libs without the separator and the About entry; SetLibs and
  // ClearView delete them.
  QList<QAction*> FLibMenuList;
  // Borrowed, and null while no library is shown.
  TLibData* FCurrentLib = nullptr;
  std::unique_ptr<TDesignPersenter> FPersenter;
  // Global mouse position at the press on the title bar; together with FFramePosAtDown it is valid
  // only while FCanDrag is true.
  QPointF FMouseDownPos;
  QPoint FFramePosAtDown;
  bool FCanDrag = false;
  // Counts the calls of RefreshResources, including those without a library.
  int FRebuilds = 0;
  // Let go in the destructor before anything else, because its handler captures this.
  platform::Subscription FTopIndex;
};

}  // namespace tavlo
