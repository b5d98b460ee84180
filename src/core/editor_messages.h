#pragma once

// Notifications published on platform::MessageBus::Default(); receivers
// subscribe by message type.

#include <functional>

class QObject;

namespace tavlo {

// Asks the main window to open the demo project.
struct TOpenDemoProjectMessage {};

// The lock state of the current page changed.
struct TFeskPageLockedMessage {
  explicit TFeskPageLockedMessage(bool isCanEdit) : FIsCanEdit(isCanEdit) {}
  bool FIsCanEdit;
};

// The selected interaction entry changed.
struct TFeskEntryIndexChangedMessage {
  explicit TFeskEntryIndexChangedMessage(int index) : FEntryIndex(index) {}
  int FEntryIndex;
};

// The page editor is about to empty its page; kinds that play by themselves stop.
struct TClearPageWorkerMessage {
  explicit TClearPageWorkerMessage(QObject* sender) : FSender(sender) {}
  QObject* FSender;
};

// A team project was removed.
struct TFeskTeamProjectRemovedMessage {};

// Asks the visible receiver to report its top index through the callback.
struct TQueryTopIndexMessage {
  explicit TQueryTopIndexMessage(std::function<void(int)> callBack)
      : FCallBack(std::move(callBack)) {}
  std::function<void(int)> FCallBack;
};

}  // namespace tavlo
