/*
 * Creates a presenter's views, places them in a parent, connects their controls to named actions
 * and deletes them with the presenter. CreateBinding looks up the view class in the shared
 * registry and passes it to BindingView; DoBindingView then records the view and prepares it
 * hidden until DoShow. BindingAction has to come before a view is bound, since the actions are
 * assigned during binding. GoBack deletes the presenter at once, while Release hands it to the
 * purgatory.
 */
#include "toolkit/mvp_presenter.h"

#include <QAction>
#include <QMetaProperty>
#include <functional>

#include "foundation/assertions.h"
#include "foundation/errors.h"
#include "toolkit/mvp_purgatory.h"

namespace tavlo::mvp {

namespace {
// A control takes an action when it has a writable "action" property of a type
// derived from QAction.
bool HasActionProperty(QObject* object) {
  const int index = object->metaObject()->indexOfProperty("action");
  if (index < 0) return false;
  const QMetaProperty property = object->metaObject()->property(index);
  // Null for a property whose type is no QObject pointer, such as an int.
  const QMetaObject* type = property.metaType().metaObject();
  return property.isWritable() && type != nullptr && type->inherits(&QAction::staticMetaObject);
}
}  // namespace

TFrameView::TFrameView(QWidget* parent) : QFrame(parent) {}

// Clearing Qt::Window embeds the frame in its parent instead of leaving it a window of its own. Qt
// hides a widget when its parent changes, so it must be shown again afterwards.
void TFrameView::SetViewParent(QWidget* parent) { setParent(parent, windowFlags() & ~Qt::Window); }

void TFrameView::SetAlignLayout(TAlignLayout align) { platform::SetControlAlign(this, align); }

void TFrameView::ShowView() {
  BeforeShowView();
  setVisible(true);
}

void TFrameView::HideView() {
  BeforeHideView();
  setVisible(false);
}

TMvpPresenter::TMvpPresenter(QObject* owner)
    : QObject(owner), bindingList_(std::make_unique<TBindingList>(this)) {}

TMvpPresenter::~TMvpPresenter() {
  // Set first, so a Release call during the teardown is ignored.
  callingFreeNotify_ = true;
  // Takes back an earlier Release, so the purgatory does not keep a pointer to a deleted
  // presenter.
  if (auto* purgatory = ComponentPurgatory()) purgatory->Remove(this);
  // The view bound last goes first. Each entry leaves the list before its control is deleted, so
  // Views() does not return a view that is being destroyed.
  while (!views_.empty()) {
    BoundView last = views_.back();
    views_.pop_back();
    disconnect(last.destroyed);
    delete last.control;
  }
  // Freed after the views, so bindings to their controls see them destroyed and let go of them.
  bindingList_.reset();
}

IMvpView* TMvpPresenter::BindingView(const QMetaObject* viewClass, QWidget* parent) {
  AssertTrue(viewClass != nullptr, QStringLiteral("view class is nil"));
  AssertTrue(parent != nullptr, QStringLiteral("view parent is nil"));
  AssertTrue(viewClass->inherits(&QWidget::staticMetaObject), QStringLiteral("view class is no widget class"));
  QObject* created = viewClass->newInstance(Q_ARG(QWidget*, nullptr));
  // newInstance returns null when no invokable constructor matches; the cast keeps the null and
  // the same error is raised.
  auto* view = dynamic_cast<IMvpView*>(created);
  if (view == nullptr) {
    delete created;
    throw EAssertionFailed(QStringLiteral("view class does not implement IMvpView"));
  }
  DoBindingView(view, parent);
  return view;
}

void TMvpPresenter::DoBindingView(IMvpView* view, QWidget* parent) {
  AssertTrue(view != nullptr, QStringLiteral("view is nil"));
  AssertTrue(parent != nullptr, QStringLiteral("view parent is nil"));
  QWidget* control = view->GetViewControl();
  bool listed = false;
  // Binding a view again adds no second entry but repeats the steps below with the new parent.
  for (const auto& bound : views_) listed = listed || bound.view == view;
  if (!listed) {
    BoundView bound{view, control, {}};
    // Covers a control deleted by someone else, for example its parent widget; its entry must go
    // or the destructor would delete it twice. Only the address is compared, as the control is
    // already being destroyed.
    bound.destroyed = connect(control, &QObject::destroyed, this, [this, control] {
      if (callingFreeNotify_) return;
      for (auto it = views_.rbegin(); it != views_.rend(); ++it) {
        if (it->control == control) {
          // A reverse iterator's base() lies one past its element. With three entries, rbegin() is
          // entry 2 and its base() is the end, so the next one's base() is entry 2 again.
          views_.erase(std::next(it).base());
          break;
        }
      }
    });
    views_.push_back(bound);
  }
  // Hidden before it moves to the parent, so it does not appear half prepared.
  view->HideView();
  view->SetViewParent(parent);
  BindActions(control);
  view->SetPresenter(this);
  DoAlignView(view);
}

void TMvpPresenter::BindActions(QWidget* control) {
  if (actionList_.isNull()) return;
  const auto actions = actionList_->findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly);
  // Depth first, each child before its own children; the view itself is skipped.
  std::function<void(QObject*)> visit = [&](QObject* parent) {
    for (QObject* child : parent->children()) {
      const QString styleName = child->objectName();
      if (!styleName.isEmpty() && HasActionProperty(child)) {
        for (QAction* action : actions) {
          // With the prefix "act", a control named "Save" takes the action "actSave"; the first
          // match wins.
          if (action->objectName() == actionPrefix_ + styleName) {
            child->setProperty("action", QVariant::fromValue(action));
            break;
          }
        }
      }
      visit(child);
    }
  };
  visit(control);
}

void TMvpPresenter::DoCreateBinding(QWidget* parent) {
  TViewBindingManager& registry = ViewBindingManager();
  // The lookup uses the presenter's exact class, so a subclass needs its own entry. Without one no
  // view is created.
  if (registry.Contain(metaObject())) BindingView(registry.Get(metaObject()), parent);
}

void TMvpPresenter::BindingAction(QObject* actionList, const QString& actionPrefix) {
  actionList_ = actionList;
  actionPrefix_ = actionPrefix;
}

void TMvpPresenter::DoShow() {
  // Views() returns a copy, so a view bound by a hook does not disturb the loop.
  for (IMvpView* view : Views()) view->ShowView();
}

void TMvpPresenter::DoHide() {
  for (IMvpView* view : Views()) view->HideView();
}

std::vector<IMvpView*> TMvpPresenter::Views() const {
  std::vector<IMvpView*> result;
  for (const auto& bound : views_) result.push_back(bound.view);
  return result;
}

void TMvpPresenter::Release() {
  if (callingFreeNotify_) return;
  TPurgatory* purgatory = ComponentPurgatory();
  if (purgatory == nullptr) throw Exception(QStringLiteral("Instance of \"TPurgatory\" not created"));
  // callingRelease_ is set only after this succeeds, so a failed call does not count as released.
  purgatory->Add(this);
  callingRelease_ = true;
}

// Neither the caller nor an override may touch the presenter after this.
void TMvpPresenter::GoBack() { delete this; }

TPropertyBinding* TMvpPresenter::BindingProperty(QObject* source, const QString& sourcePropName,
                                                 const QString& bindPropName, TBindingMode mode,
                                                 std::unique_ptr<TConverterValue> converter) {
  return bindingList_->AddBinding(source, sourcePropName, bindPropName, mode, std::move(converter));
}

void TViewBindingManager::Add(const QMetaObject* viewClass, const QMetaObject* presenterClass) {
  AssertTrue(presenterClass != nullptr, QStringLiteral("presenter class is nil"));
  AssertTrue(viewClass != nullptr, QStringLiteral("view class is nil"));
  // One view class per presenter class: a second registration raises an error instead of replacing
  // the first.
  if (Contain(presenterClass)) {
    RaiseErrorText(
        QStringLiteral("已注册对[%1]的绑定").arg(QString::fromLatin1(presenterClass->className())));
  }
  map_.emplace_back(presenterClass, viewClass);
}

// A class that was not registered is passed over silently, whereas Get throws for it.
void TViewBindingManager::Remove(const QMetaObject* presenterClass) {
  AssertTrue(presenterClass != nullptr, QStringLiteral("presenter class is nil"));
  for (auto it = map_.begin(); it != map_.end(); ++it) {
    if (it->first == presenterClass) {
      map_.erase(it);
      return;
    }
  }
}

const QMetaObject* TViewBindingManager::Get(const QMetaObject* presenterClass) const {
  for (const auto& [presenter, view] : map_) {
    if (presenter == presenterClass) return view;
  }
  throw Exception(QStringLiteral("Item not found"));
}

bool TViewBindingManager::Contain(const QMetaObject* presenterClass) const {
  for (const auto& entry : map_) {
    if (entry.first == presenterClass) return true;
  }
  return false;
}

TViewBindingManager& ViewBindingManager() {
  static TViewBindingManager manager;
  return manager;
}

}  // namespace tavlo::mvp
