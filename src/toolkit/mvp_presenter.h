#pragma once

#include <QFrame>
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>
#include <vector>

#include "platform/align_layout.h"
#include "toolkit/mvp_binding_list.h"

namespace tavlo::mvp {

class TMvpPresenter;

using platform::TAlignLayout;
enum class TMVPKeyType { ktHardwareBack };

class IMvpView {
 public:
  virtual ~IMvpView() = default;
  virtual QWidget* GetViewControl() = 0;
  virtual void SetViewParent(QWidget* parent) = 0;
  virtual QWidget* GetViewParent() = 0;
  virtual void SetPresenter(TMvpPresenter* presenter) = 0;
  virtual void SetAlignLayout(TAlignLayout align) = 0;
  virtual void BeforeShowView() = 0;
  virtual void BeforeHideView() = 0;
  virtual void ShowView() = 0;
  virtual void HideView() = 0;
  virtual bool GetViewVisible() = 0;
};

// Base of the views: a frame that fills its parent by default. Subclasses need
// Q_OBJECT and a Q_INVOKABLE constructor taking the parent widget.
class TFrameView : public QFrame, public IMvpView {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TFrameView(QWidget* parent = nullptr);

  QWidget* GetViewControl() override { return this; }
  void SetViewParent(QWidget* parent) override;
  QWidget* GetViewParent() override { return parentWidget(); }
  void SetPresenter(TMvpPresenter* presenter) override {}
  void SetAlignLayout(TAlignLayout align) override;
  void BeforeShowView() override {}
  void BeforeHideView() override {}
  void ShowView() override;
  void HideView() override;
  bool GetViewVisible() override { return !isHidden(); }
};

// A presenter owned by the window that opens it. It creates its views, shows and
// hides them, wires their controls to named actions, and is freed either at once
// (GoBack) or after the current event (Release).
class TMvpPresenter : public QObject {
  Q_OBJECT
 public:
  explicit TMvpPresenter(QObject* owner);
  ~TMvpPresenter() override;

  void CreateBinding(QWidget* parent) { DoCreateBinding(parent); }
  // Creates a view of the class (a QWidget class with a Q_INVOKABLE constructor
  // taking its parent widget) and binds it.
  IMvpView* BindingView(const QMetaObject* viewClass, QWidget* parent);
  // Actions are the QAction children of actionList, matched by object name.
  void BindingAction(QObject* actionList, const QString& actionPrefix);  // test seam: kept for the tests.
  void Show() { DoShow(); }
  void Hide() { DoHide(); }
  void Release();
  bool Released() const { return callingFreeNotify_ || callingRelease_; }
  virtual void GoBack();
  virtual bool CanExecuteKeyEvent(TMVPKeyType keyType) { return true; }

  TPropertyBinding* BindingProperty(QObject* source, const QString& sourcePropName,
                                    const QString& bindPropName, TBindingMode mode,
                                    std::unique_ptr<TConverterValue> converter = nullptr);
  TBindingList& BindingList() { return *bindingList_; }
  std::vector<IMvpView*> Views() const;

 protected:
  virtual void DoShow();
  virtual void DoHide();
  virtual void DoBindingView(IMvpView* view, QWidget* parent);
  virtual void DoCreateBinding(QWidget* parent);
  virtual void DoAlignView(IMvpView* view) { view->SetAlignLayout(TAlignLayout::Client); }

 private:
  struct BoundView {
    IMvpView* view;
    QWidget* control;
    QMetaObject::Connection destroyed;
  };
  void BindActions(QWidget* control);

  bool callingFreeNotify_ = false;
  bool callingRelease_ = false;
  std::unique_ptr<TBindingList> bindingList_;
  std::vector<BoundView> views_;
  QPointer<QObject> actionList_;
  QString actionPrefix_;
};

// Which view class a presenter class shows when it does not choose one itself.
class TViewBindingManager {
 public:
  void Add(const QMetaObject* viewClass, const QMetaObject* presenterClass);
  void Remove(const QMetaObject* presenterClass);
  const QMetaObject* Get(const QMetaObject* presenterClass) const;
  bool Contain(const QMetaObject* presenterClass) const;
  int Count() const { return static_cast<int>(map_.size()); }

 private:
  std::vector<std::pair<const QMetaObject*, const QMetaObject*>> map_;  // presenter, view
};

TViewBindingManager& ViewBindingManager();

}  // namespace tavlo::mvp
