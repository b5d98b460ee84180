#pragma once

// A stand-in served from a thread of its own with its own event loop, so the
// program meets it as a peer running at full speed while the test waits. The
// server and the service part it carries are made, used and ended on that
// thread: every use goes through Run, which waits until it has run there.

#include <QObject>
#include <QThread>
#include <functional>
#include <memory>

#include "support/service_stand_in.h"

namespace tavlo::test {

template <class TService>
class StandInThread {
 public:
  StandInThread() {
    thread_.setObjectName(QStringLiteral("StandInThread"));
    thread_.start();
    context_->moveToThread(&thread_);
    RunThere([this] {
      server_ = std::make_unique<ServiceStandIn>();
      service_ = std::make_unique<TService>(*server_);
      apiBase_ = server_->ApiBase();
      listening_ = server_->IsListening();
    });
  }
  ~StandInThread() {
    RunThere([this] {
      service_.reset();
      server_.reset();
    });
    thread_.quit();
    thread_.wait();
  }
  StandInThread(const StandInThread&) = delete;
  StandInThread& operator=(const StandInThread&) = delete;

  bool IsListening() const { return listening_; }
  QString ApiBase() const { return apiBase_; }
  // Runs AWork with the server and its service on the stand-in's thread.
  void Run(const std::function<void(ServiceStandIn&, TService&)>& AWork) {
    RunThere([&] { AWork(*server_, *service_); });
  }
  // Requests that reached APath so far.
  int RequestCount(const QString& APath) {
    int count = 0;
    Run([&](ServiceStandIn& AServer, TService&) { count = static_cast<int>(AServer.RequestsTo(APath).size()); });
    return count;
  }

 private:
  void RunThere(const std::function<void()>& AWork) {
    QMetaObject::invokeMethod(context_.get(), AWork, Qt::BlockingQueuedConnection);
  }

  QThread thread_;
  // Deleted after the thread has ended, which is allowed for an object whose thread is gone.
  std::unique_ptr<QObject> context_ = std::make_unique<QObject>();
  std::unique_ptr<ServiceStandIn> server_;
  std::unique_ptr<TService> service_;
  QString apiBase_;
  bool listening_ = false;
};

}  // namespace tavlo::test
