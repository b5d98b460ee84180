#pragma once

#include <QObject>
#include <memory>

#include "toolkit/mvp_binding_list.h"

// The view-first presenter: a window creates its presenter with its own view
// interface and frees it when it goes.
namespace tavlo::mvp_new {

using mvp::TBindingMode;

// Markers; each window declares its own view interface with what its presenter calls.
class IMvpView {
 public:
  virtual ~IMvpView() = default;
};
class IMvpModel {
 public:
  virtual ~IMvpModel() = default;
};

class TMvpPresenter : public QObject {
  Q_OBJECT
 public:
  TMvpPresenter() : bindingList_(std::make_unique<mvp::TBindingList>(this)) {}

  mvp::TPropertyBinding* BindingProperty(QObject* source, const QString& sourcePropName,
                                         const QString& bindPropName, TBindingMode mode,
                                         std::unique_ptr<mvp::TConverterValue> converter = nullptr) {
    return bindingList_->AddBinding(source, sourcePropName, bindPropName, mode,
                                    std::move(converter));
  }
  mvp::TBindingList& BindingList() { return *bindingList_; }

 private:
  std::unique_ptr<mvp::TBindingList> bindingList_;
};

}  // namespace tavlo::mvp_new
