#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <functional>

class QWidget;

namespace tavlo {

class IFeskPageWorker;
class TDesignPersenter;
class TFrameDesign;
class TResDataBase;

// The one object through which the design-system panel meets the window: the
// page editor resources go to, the panel's visibility, and the web site.
class TDesignSystemPluginManager : public QObject {
  Q_OBJECT
 public:
  static TDesignSystemPluginManager& I();
  // Frees the process-wide manager (tests, program end).
  // test seam: a fresh manager per test
  static void DisposeOfSelf();

  // The panel frame comes with the panel; until then there is none to show.
  void ShowView(QObject* parent);
  void HideView();
  void Preview(bool isPreview);
  void AdjustPosition();
  void SwitchUserLib(bool load);
  // The panel frame; nil before the first ShowView.
  TFrameDesign* View() const;
  bool IsViewVisible() const { return FVisible; }

  IFeskPageWorker* PageWorker() const { return FPageWorker; }
  // The editor resources go to; its end hides the panel.
  void SetPageWorker(IFeskPageWorker* worker);
  QObject* TriggerControl() const { return FTriggerControl; }
  void SetTriggerControl(QObject* control) { FTriggerControl = control; }
  std::function<void(bool)> OnVisibleChanged;

  // Components made from a resource dropped on the page, with an undo step.
  void CreateComByRes(const TResDataBase& res, QPointF point);
  // Opens the design-system web site, after the hint when asked and not turned off.
  void GoHome(bool prompt);

  // The presenter whose shown library a drop is resolved through.
  void SetPresenter(TDesignPersenter* presenter) { FPresenter = presenter; }
  TDesignPersenter* Presenter() const { return FPresenter; }
  // The resource a drop names, from the shown library; nil when absent.
  TResDataBase* FindResource(const QString& libID, const QString& resID) const;

 private:
  TDesignSystemPluginManager() = default;
  void PageWorkerDestroyed();

  IFeskPageWorker* FPageWorker = nullptr;
  QMetaObject::Connection FWorkerConnection;
  QPointer<QObject> FTriggerControl;
  TDesignPersenter* FPresenter = nullptr;
  QPointer<QWidget> FView;
  bool FOldVisible = false;
  bool FVisible = false;
};

// The drag data that names a resource of the shown library.
QVariant DesignDragData(const QString& libID, const QString& resID);
bool ParseDesignDragData(const QVariant& data, QString& libID, QString& resID);

// Passes a press on an item up to the nearest enclosing widget that takes mouse
// presses, the point moved into that widget's coordinates; nothing at the top.
void BubbleMouseDown(QWidget* item, Qt::MouseButton button, Qt::KeyboardModifiers shift, float x, float y);

}  // namespace tavlo
