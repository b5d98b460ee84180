/*
 * Holds objects until a 10 ms timer deletes them, so a caller can give up an object whose own
 * method is still running. Add records the pointer and starts the timer; each tick runs Clear,
 * which keeps the items that report they are not ready. A connection per entry drops an object
 * that dies elsewhere first. The two lists are made on first request as children of the
 * application object.
 */
#include "toolkit/mvp_purgatory.h"

#include <QCoreApplication>

namespace tavlo::mvp {

TPurgatory::TPurgatory() {
  timer_.setInterval(10);
  connect(&timer_, &QTimer::timeout, this, &TPurgatory::Clear);
}

TPurgatory::~TPurgatory() {
  // Keeps an Add made by a destructor during the final Clear from starting the timer again.
  destroying_ = true;
  timer_.stop();
  Clear();
}

void TPurgatory::Add(QObject* instance) {
  if (instance == nullptr || Contains(instance)) return;
  Entry entry{instance, {}};
  entry.destroyed = connect(instance, &QObject::destroyed, this, [this, instance] {
    // Freed by someone else (its owner): forget it.
    for (auto it = items_.begin(); it != items_.end(); ++it) {
      if (it->instance == instance) {
        items_.erase(it);
        break;
      }
    }
    StopTimerWhenEmpty();
  });
  items_.push_back(entry);
  if (!destroying_ && !timer_.isActive()) timer_.start();
}

void TPurgatory::Remove(QObject* instance) {
  if (instance == nullptr) return;
  for (auto it = items_.begin(); it != items_.end(); ++it) {
    if (it->instance == instance) {
      disconnect(it->destroyed);
      items_.erase(it);
      break;
    }
  }
  StopTimerWhenEmpty();
}

bool TPurgatory::Contains(const QObject* instance) const {
  for (const auto& entry : items_) {
    if (entry.instance == instance) return true;
  }
  return false;
}

void TPurgatory::Clear() {
  std::vector<QObject*> ready;
  for (auto it = items_.begin(); it != items_.end();) {
    auto* item = dynamic_cast<IPurgatoryItem*>(it->instance);
    if (item != nullptr && !item->IsReadyToFree()) {
      ++it;
      continue;
    }
    disconnect(it->destroyed);
    // The entry is gone before its object is deleted below, because a destructor may call Add or
    // Remove and change items_ while it runs.
    ready.push_back(it->instance);
    it = items_.erase(it);
  }
  // Checks the timer on scope exit, after the deletes, so objects added by those destructors keep
  // it running.
  struct StopAfter {
    TPurgatory* self;
    ~StopAfter() { self->StopTimerWhenEmpty(); }
  } stop{this};
  for (QObject* instance : ready) delete instance;
}

void TPurgatory::StopTimerWhenEmpty() {
  if (items_.empty()) timer_.stop();
}

namespace {
// Each list lives with the application object, so what still waits is freed
// before the application goes.
TPurgatory* ListNamed(const char* name) {
  QObject* app = QCoreApplication::instance();
  if (app == nullptr) return nullptr;
  auto* list = app->findChild<TPurgatory*>(QLatin1String(name), Qt::FindDirectChildrenOnly);
  if (list == nullptr) {
    list = new TPurgatory();
    list->setObjectName(QLatin1String(name));
    list->setParent(app);
  }
  return list;
}
}  // namespace

TPurgatory* ComponentPurgatory() { return ListNamed("tavlo.mvp.purgatory"); }

TPurgatory* SingleViewPurgatory() { return ListNamed("tavlo.mvp.single-view-purgatory"); }

}  // namespace tavlo::mvp
