/*
 * Drives one view from a presenter: it creates the view, shows it as a modal dialog or a plain
 * widget, and copies presenter properties into its controls. Show, Hide and CloseView do nothing
 * until CreateView has run. A binding copies its value when it is added and again whenever
 * PropertyChanged names its presenter property. Release leaves the deletion to the deferred list,
 * and the destructor takes the view with it.
 */
#include "toolkit/mvp_single_view.h"

#include <QDialog>
#include <QMetaMethod>
#include <QWidget>

#include "foundation/assertions.h"
#include "foundation/errors.h"
#include "toolkit/mvp_property_path.h"
#include "toolkit/mvp_purgatory.h"

namespace tavlo::mvp_single {

TPropertyBinding::~TPropertyBinding() = default;

void TPropertyBinding::SetSource(QObject* value) { source_ = value; }

void TBindingList::Add(QObject* source, const QString& propName, const QString& bindPropName,
                       std::unique_ptr<TConverterValue> converter) {
  AssertTrue(source != nullptr, QStringLiteral("binding source is nil"));
  AssertTrue(!propName.isEmpty(), QStringLiteral("control property name is empty"));
  AssertTrue(!bindPropName.isEmpty(), QStringLiteral("presenter property name is empty"));
  auto binding = std::make_unique<TPropertyBinding>();
  binding->SetSource(source);
  binding->PropName = propName;
  binding->BindPropName = bindPropName;
  binding->Converter = std::move(converter);
  bindings_.push_back(std::move(binding));
  // The first copy fills the control without waiting for a change. The binding is already stored,
  // so it stays in the list even if this copy throws.
  Copy(*bindings_.back());
}

void TBindingList::PropertyChanged(const QString& propName) {
  if (!Enable) return;
  for (const auto& binding : bindings_) {
    if (binding->BindPropName == propName) Copy(*binding);
  }
}

void TBindingList::Copy(TPropertyBinding& binding) {
  // The source is a guarded pointer: once its control is deleted, the binding stays in the list
  // but is skipped.
  if (binding.Source() == nullptr) return;
  QVariant value = mvp::GetPathValue(presenter_, binding.BindPropName);
  if (binding.Converter) value = binding.Converter->Convert(value);
  mvp::SetPathValue(binding.Source(), binding.PropName, value);
}

TMVPPresenter::TMVPPresenter(QObject* owner)
    : QObject(owner), bindingList_(std::make_unique<TBindingList>(this)) {}

TMVPPresenter::~TMVPPresenter() {
  // Set first, so that a Release call made during teardown returns at once and does not queue a
  // half-destroyed object.
  callingFreeNotify_ = true;
  if (auto* purgatory = mvp::SingleViewPurgatory()) purgatory->Remove(this);
  // Bindings go first so no control can reach a destroyed binding.
  bindingList_.reset();
  // The guarded pointer is null if a parent widget has already deleted the view, and the delete
  // then does nothing.
  delete viewObject_.data();
  view_ = nullptr;
}

void TMVPPresenter::CreateView(QWidget* parent) {
  IMVPView* view = DoCreateView(parent);
  AssertTrue(view != nullptr, QStringLiteral("no view created"));
  // A view interface is no widget type, so a cross-cast finds the widget. viewObject_ then tracks
  // its lifetime, and View() hands out the raw view_ only while that widget exists.
  auto* widget = dynamic_cast<QWidget*>(view);
  AssertTrue(widget != nullptr, QStringLiteral("view is no component"));
  view_ = view;
  viewObject_ = widget;
  view_->SetPresenter(this);
  DoAfterCreateView();
}

void TMVPPresenter::DoShow() {
  if (View() == nullptr) return;
  if (auto* form = qobject_cast<QDialog*>(viewObject_.data())) {
    // Blocks in a nested event loop, so Show returns only after the dialog has closed.
    form->exec();
  } else {
    viewObject_->setVisible(true);
  }
}

void TMVPPresenter::Hide() {
  if (View() == nullptr || qobject_cast<QDialog*>(viewObject_.data()) != nullptr) return;
  viewObject_->setVisible(false);
}

void TMVPPresenter::CloseView() {
  if (View() == nullptr) return;
  if (auto* form = qobject_cast<QDialog*>(viewObject_.data())) {
    form->close();
  } else {
    viewObject_->setVisible(false);
  }
}

void TMVPPresenter::Release() {
  if (callingFreeNotify_) return;
  mvp::TPurgatory* purgatory = mvp::SingleViewPurgatory();
  if (purgatory == nullptr) throw Exception(QStringLiteral("Instance of \"TPurgatory\" not created"));
  purgatory->Add(this);
  // Set only after the hand-over, so a Release that throws does not leave Released() true. A
  // repeated call is harmless, as the list ignores an object it already holds.
  callingRelease_ = true;
}

void TMVPPresenter::GoBack() { delete this; }

void TMVPPresenter::Binding(QObject* source, const QString& propName, const QString& bindPropName,
                            std::unique_ptr<TConverterValue> converter) {
  bindingList_->Add(source, propName, bindPropName, std::move(converter));
}

void TMVPPresenter::PropertyChanged(const QString& propName) {
  AssertTrue(!propName.isEmpty(), QStringLiteral("property name is empty"));
  bindingList_->PropertyChanged(propName);
}

TAbstractBindingEvent::~TAbstractBindingEvent() { disconnect(click_); }

void TAbstractBindingEvent::Binding(QObject* control, std::unique_ptr<QObject> parameter) {
  AssertTrue(control != nullptr, QStringLiteral("control is nil"));
  // Binding again to another control must not leave the old one firing this event.
  disconnect(click_);
  control_ = control;
  // Prefers the signal without arguments and falls back to the one with the checked flag. The slot
  // takes no argument, so the flag is dropped in that case.
  const int signal = control->metaObject()->indexOfSignal("clicked()") >= 0
                         ? control->metaObject()->indexOfSignal("clicked()")
                         : control->metaObject()->indexOfSignal("clicked(bool)");
  AssertTrue(signal >= 0, QStringLiteral("control has no click"));
  const int slot = staticMetaObject.indexOfMethod("OnControlClicked()");
  click_ = QObject::connect(control, control->metaObject()->method(signal), this,
                            staticMetaObject.method(slot));
  parameter_ = std::move(parameter);
}

void TBindingEvent::Execute() {
  // The method runs before the closure, both with the same parameter. Either may be empty, and
  // calling an empty std::function would throw.
  if (bindEvent_) bindEvent_(Parameter());
  if (bindFunc_) bindFunc_(Parameter());
}

}  // namespace tavlo::mvp_single
