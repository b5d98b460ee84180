/*
 * Copies values between a presenter's properties and those of its view controls. AddBinding stores
 * a binding and copies the presenter's value to the control once; later presenter changes take the
 * same way through UpdateSource. In a two-way binding the control's notify signal passes through
 * the observer to SourcePropertyChanged, which writes to the presenter. Two guards stop echoes:
 * writingSource_ while a control is written, working_ while the presenter is.
 */
#include "toolkit/mvp_binding_list.h"

#include <QMetaMethod>
#include <QMetaProperty>

#include "foundation/assertions.h"
#include "foundation/errors.h"
#include "toolkit/mvp_property_path.h"

namespace tavlo::mvp {

TPropertyBinding::TPropertyBinding(TBindingList* list) : list_(list) {}

TPropertyBinding::~TPropertyBinding() { DetachObservers(); }

void TPropertyBinding::SetSource(QObject* value) {
  if (value == source_.data()) return;
  // Dropped first, so the end of the former control cannot clear the new source.
  QObject::disconnect(destroyedConnection_);
  source_ = value;
  if (value != nullptr) {
    destroyedConnection_ = connect(value, &QObject::destroyed, this, [this] {
      DetachObservers();
      source_ = nullptr;
    });
  }
}

void TPropertyBinding::Build() {
  // BindMode and the source must be set before this call, as they are read here once.
  if (BindMode != TBindingMode::bmTwoWay) return;
  observer_ = std::make_unique<TBindControlValueLinkObserver>(this);
  AttachObservers();
}

void TPropertyBinding::AttachObservers() {
  if (source_.isNull() || !observer_) return;
  const QMetaProperty user = source_->metaObject()->userProperty();
  // Without a USER property that has a notify signal, the control's edits go unnoticed and no
  // error is raised.
  if (!user.isValid() || !user.hasNotifySignal()) return;
  const QMetaMethod slot = metaObject()->method(metaObject()->indexOfMethod("ControlValueNotified()"));
  if (!slot.isValid()) return;
  valueConnection_ = QObject::connect(source_.data(), user.notifySignal(), this, slot);
}

void TPropertyBinding::ControlValueNotified() {
  if (writingSource_ || !observer_) return;
  // The order matters: ValueUpdate does nothing unless ValueModified has set its flag.
  observer_->ValueModified();
  observer_->ValueUpdate();
}

void TPropertyBinding::DetachObservers() { QObject::disconnect(valueConnection_); }

void TPropertyBinding::ValueChanged() {
  if (BindMode == TBindingMode::bmTwoWay) list_->SourcePropertyChanged(this);
}

TBindingList::TBindingList(QObject* presenter) : presenter_(presenter) {}

TBindingList::~TBindingList() = default;

TPropertyBinding* TBindingList::AddBinding(QObject* source, const QString& sourcePropName,
                                           const QString& bindPropName, TBindingMode mode,
                                           std::unique_ptr<TConverterValue> converter) {
  AssertTrue(source != nullptr, QStringLiteral("binding source is nil"));
  AssertTrue(!sourcePropName.isEmpty(), QStringLiteral("source property name is empty"));
  AssertTrue(!bindPropName.isEmpty(), QStringLiteral("presenter property name is empty"));
  auto binding = std::make_unique<TPropertyBinding>(this);
  binding->SetSource(source);
  binding->SourcePropName = sourcePropName;
  binding->PresenterPropName = bindPropName;
  binding->BindMode = mode;
  binding->SetConverter(std::move(converter));
  binding->Build();
  bindings_.push_back(std::move(binding));
  // The pointer stays valid when the vector grows, because only the owning pointers move.
  TPropertyBinding* added = bindings_.back().get();
  UpdateSource(added);
  return added;
}

void TBindingList::PresenterPropertyChanged(const QString& propName) {
  // While disabled, even an unknown property name passes without the check below.
  if (!Enable) return;
  bool found = false;
  for (const auto& binding : bindings_) {
    if (binding->PresenterPropName != propName) continue;
    found = true;
    // The control being copied back already holds the value; other controls bound to the same
    // property still follow.
    if (binding.get() != working_) UpdateSource(binding.get());
  }
  AssertTrue(found, propName + QStringLiteral(" property not found."));
}

void TBindingList::SourcePropertyChanged(TPropertyBinding* binding) {
  working_ = binding;
  try {
    UpdatePresenter(binding);
  } catch (...) {
    // Cleared on failure too, or this control would keep missing the presenter's changes.
    working_ = nullptr;
    throw;
  }
  working_ = nullptr;
}

void TBindingList::UpdateSource(TPropertyBinding* binding) {
  QObject* source = binding->Source();
  // The control may be gone while its binding is still listed.
  if (source == nullptr) return;
  QVariant value = GetPathValue(presenter_, binding->PresenterPropName);
  if (binding->Converter() != nullptr) value = binding->Converter()->Convert(value);
  // A copy made by the program is no user edit: keep it away from the value channel.
  binding->writingSource_ = true;
  try {
    SetPathValue(source, binding->SourcePropName, value);
  } catch (...) {
    // Left set, the flag would make ControlValueNotified ignore every later edit by the user.
    binding->writingSource_ = false;
    throw;
  }
  binding->writingSource_ = false;
}

void TBindingList::UpdatePresenter(TPropertyBinding* binding) {
  QObject* source = binding->Source();
  if (source == nullptr) return;
  QVariant value = GetPathValue(source, binding->SourcePropName);
  if (binding->Converter() != nullptr) value = binding->Converter()->ConvertBack(value);
  SetPathValue(presenter_, binding->PresenterPropName, value);
}

}  // namespace tavlo::mvp
