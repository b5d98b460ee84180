#pragma once

#include <QObject>
#include <QTimer>
#include <vector>

namespace tavlo::mvp {

// An object may ask to stay a little longer in the deferred-release list.
class IPurgatoryItem {
 public:
  virtual ~IPurgatoryItem() = default;
  virtual bool IsReadyToFree() const = 0;
};

// Objects closed from inside their own event handlers are freed here on the next
// 10 ms main-thread tick, once the current event is over.
class TPurgatory : public QObject {
  Q_OBJECT
 public:
  TPurgatory();
  ~TPurgatory() override;

  void Add(QObject* instance);
  void Remove(QObject* instance);
  bool Contains(const QObject* instance) const;
  void Clear();
  int Count() const { return static_cast<int>(items_.size()); }
  bool TimerActive() const { return timer_.isActive(); }

 private:
  struct Entry {
    QObject* instance;
    QMetaObject::Connection destroyed;
  };
  void StopTimerWhenEmpty();

  std::vector<Entry> items_;
  QTimer timer_;
  bool destroying_ = false;
};

// The two deferred-release lists: one for the component-based presenters and one
// for the single-view presenters. Null once the process is shutting down.
TPurgatory* ComponentPurgatory();
TPurgatory* SingleViewPurgatory();

}  // namespace tavlo::mvp
