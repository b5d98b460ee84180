#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

class QWidget;

// The single-view presenter: it creates its one view (a modal form or a control),
// copies its properties one way into view controls, and routes control clicks.
namespace tavlo::mvp_single {

class IMVPPresenter;

class IMVPView {
 public:
  virtual ~IMVPView() = default;
  virtual void SetPresenter(IMVPPresenter* presenter) = 0;
};

class IMVPPresenter {
 public:
  virtual ~IMVPPresenter() = default;
  virtual void CreateView(QWidget* parent) = 0;
};

enum class TMVPKeyType { ktHardwareBack };

class TConverterValue {
 public:
  virtual ~TConverterValue() = default;
  virtual QVariant Convert(const QVariant& value) = 0;
};

class TPropertyBinding {
 public:
  TPropertyBinding() = default;
  ~TPropertyBinding();
  TPropertyBinding(const TPropertyBinding&) = delete;
  TPropertyBinding& operator=(const TPropertyBinding&) = delete;

  QObject* Source() const { return source_; }
  void SetSource(QObject* value);
  QString PropName;
  QString BindPropName;
  std::unique_ptr<TConverterValue> Converter;

 private:
  QPointer<QObject> source_;
};

class TBindingList {
 public:
  explicit TBindingList(QObject* presenter) : presenter_(presenter) {}
  void Add(QObject* source, const QString& propName, const QString& bindPropName,
           std::unique_ptr<TConverterValue> converter = nullptr);
  // Copies every binding of that presenter property; an unbound name is no error.
  void PropertyChanged(const QString& propName);
  bool Enable = true;

 private:
  void Copy(TPropertyBinding& binding);

  QObject* presenter_;
  std::vector<std::unique_ptr<TPropertyBinding>> bindings_;
};

class TMVPPresenter : public QObject, public IMVPPresenter {
  Q_OBJECT
 public:
  explicit TMVPPresenter(QObject* owner);
  ~TMVPPresenter() override;

  void CreateView(QWidget* parent) override;
  void Show() { DoShow(); }
  void Hide();
  void CloseView();
  void Release();
  bool Released() const { return callingFreeNotify_ || callingRelease_; }
  virtual void GoBack();
  virtual bool CanExecuteKeyEvent(TMVPKeyType keyType) { return true; }

  void Binding(QObject* source, const QString& propName, const QString& bindPropName,
               std::unique_ptr<TConverterValue> converter = nullptr);
  IMVPView* View() const { return viewObject_.isNull() ? nullptr : view_; }
  TBindingList& BindingList() { return *bindingList_; }

 protected:
  // The subclass creates its view widget and returns its view interface.
  virtual IMVPView* DoCreateView(QWidget* parent) = 0;
  virtual void DoShow();
  virtual void DoAfterCreateView() {}
  void PropertyChanged(const QString& propName);

 private:
  IMVPView* view_ = nullptr;
  QPointer<QWidget> viewObject_;
  bool callingFreeNotify_ = false;
  bool callingRelease_ = false;
  std::unique_ptr<TBindingList> bindingList_;
};

// Routes a control's click to a method and/or a closure, with a parameter object
// that the binding owns.
class TAbstractBindingEvent : public QObject {
  Q_OBJECT
 public:
  ~TAbstractBindingEvent() override;
  void Binding(QObject* control, std::unique_ptr<QObject> parameter = nullptr);
  QObject* Control() const { return control_; }
  QObject* Parameter() const { return parameter_.get(); }

 protected:
  virtual void Execute() = 0;

 private Q_SLOTS:
  void OnControlClicked() { Execute(); }

 private:
  QPointer<QObject> control_;
  QMetaObject::Connection click_;
  std::unique_ptr<QObject> parameter_;
};

class TBindingEvent : public TAbstractBindingEvent {
  Q_OBJECT
 public:
  using TBindEvent = std::function<void(QObject* parameter)>;  // a method bound to its object
  using TBindFunc = std::function<void(QObject* parameter)>;
  TBindingEvent(TBindEvent bindEvent, TBindFunc bindFunc)
      : bindEvent_(std::move(bindEvent)), bindFunc_(std::move(bindFunc)) {}

 protected:
  void Execute() override;

 private:
  TBindEvent bindEvent_;
  TBindFunc bindFunc_;
};

}  // namespace tavlo::mvp_single
