#pragma once

// Acts on the modal windows the code under test opens, one step after the
// other, as a person would: each step waits for a modal window of its class
// (and, when given, for its condition), then acts on it. A step that opens a
// further modal window is still running while the next steps act on that one.

#include <QApplication>
#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <deque>
#include <functional>

#include "toolkit/alert_forms.h"

namespace tavlo::test {

class ModalSteps {
 public:
  ModalSteps() { Schedule(); }
  ModalSteps(const ModalSteps&) = delete;
  ModalSteps& operator=(const ModalSteps&) = delete;

  template <class T>
  ModalSteps& On(std::function<void(T*)> AAct, std::function<bool(T*)> AReady = {}) {
    steps_.push_back({[AReady](QWidget* w) {
                        auto* dialog = qobject_cast<T*>(w);
                        return dialog != nullptr && (!AReady || AReady(dialog));
                      },
                      [AAct](QWidget* w) { AAct(qobject_cast<T*>(w)); }});
    return *this;
  }
  // Answers the next alert with AResult and keeps its text.
  ModalSteps& Answer(int AResult) {
    return On<TFrm_ConfirmDlg>([this, AResult](TFrm_ConfirmDlg* ADialog) {
      alerts << ADialog->Label1()->text();
      ADialog->done(AResult);
    });
  }
  bool Done() const { return steps_.empty() && running_ == 0; }
  int Left() const { return static_cast<int>(steps_.size()); }
  QStringList alerts;

 private:
  struct Step {
    std::function<bool(QWidget*)> match;
    std::function<void(QWidget*)> act;
  };
  void Schedule() {
    QTimer::singleShot(10, &context_, [this] { Tick(); });
  }
  void Tick() {
    // The next look is due even while this step runs a window of its own.
    Schedule();
    if (steps_.empty()) return;
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible() || !steps_.front().match(modal)) return;
    const Step step = steps_.front();
    steps_.pop_front();
    ++running_;
    step.act(modal);
    --running_;
  }

  QObject context_;
  std::deque<Step> steps_;
  int running_ = 0;
};

}  // namespace tavlo::test
