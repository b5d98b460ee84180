#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

namespace tavlo::mvp {

enum class TBindingMode { bmOneWay, bmTwoWay };

// Told when the user changed the value of a bound control.
class IBindControlValue {
 public:
  virtual ~IBindControlValue() = default;
  virtual void ValueChanged() = 0;
};

// Converts between the presenter's and the control's form of a value; one
// converter serves one binding, which owns it.
class TConverterValue {
 public:
  virtual ~TConverterValue() = default;
  virtual QVariant Convert(const QVariant& value) = 0;
  virtual QVariant ConvertBack(const QVariant& value) = 0;
};

// Turns a control's "modified, then committed" report into one ValueChanged.
class TBindControlValueLinkObserver {
 public:
  explicit TBindControlValueLinkObserver(IBindControlValue* binding) : binding_(binding) {}
  bool GetTrack() const { return track_; }
  void SetTrack(bool value) { track_ = value; }
  void ValueModified() {
    modified_ = true;
    track_ = true;
  }
  void ValueUpdate() {
    if (!modified_) return;
    modified_ = false;
    binding_->ValueChanged();
  }

 private:
  IBindControlValue* binding_;
  bool track_ = false;
  bool modified_ = false;
};

class TBindingList;

// Ties a presenter property to a property of one view control. The control's
// value channel is its USER property and that property's notify signal.
class TPropertyBinding : public QObject, public IBindControlValue {
  Q_OBJECT
 public:
  explicit TPropertyBinding(TBindingList* list);
  ~TPropertyBinding() override;

  QObject* Source() const { return source_; }
  void SetSource(QObject* value);
  QString SourcePropName;
  QString PresenterPropName;
  TBindingMode BindMode = TBindingMode::bmOneWay;
  void SetConverter(std::unique_ptr<TConverterValue> converter) { converter_ = std::move(converter); }
  TConverterValue* Converter() const { return converter_.get(); }

  void Build();
  void ValueChanged() override;
  // The observer of a two-way binding (null for one-way ones).
  TBindControlValueLinkObserver* ValueLinkObserver() const { return observer_.get(); }

 private Q_SLOTS:
  // A control reports its value change at once, so the modify/update pair is one step.
  void ControlValueNotified();

 private:
  friend class TBindingList;
  void AttachObservers();
  void DetachObservers();

  TBindingList* list_;
  QPointer<QObject> source_;
  std::unique_ptr<TConverterValue> converter_;
  std::unique_ptr<TBindControlValueLinkObserver> observer_;
  QMetaObject::Connection valueConnection_;
  QMetaObject::Connection destroyedConnection_;
  bool writingSource_ = false;
};

// The bindings of one presenter, in the order they were added.
class TBindingList {
 public:
  explicit TBindingList(QObject* presenter);
  ~TBindingList();
  TBindingList(const TBindingList&) = delete;
  TBindingList& operator=(const TBindingList&) = delete;

  TPropertyBinding* AddBinding(QObject* source, const QString& sourcePropName,
                               const QString& bindPropName, TBindingMode mode,
                               std::unique_ptr<TConverterValue> converter = nullptr);
  // The presenter announces a change of its property; every binding of it but the
  // one being copied back from its control follows.
  void PresenterPropertyChanged(const QString& propName);  // test seam: kept for the tests.
  void SourcePropertyChanged(TPropertyBinding* binding);

  bool Enable = true;
  int Count() const { return static_cast<int>(bindings_.size()); }

 private:
  void UpdateSource(TPropertyBinding* binding);
  void UpdatePresenter(TPropertyBinding* binding);

  QObject* presenter_;
  std::vector<std::unique_ptr<TPropertyBinding>> bindings_;
  TPropertyBinding* working_ = nullptr;
};

}  // namespace tavlo::mvp
