#pragma once

#include <QString>

namespace tavlo {

enum class TLocalWebServerStatus { lwLaunchBefore, lwLaunchSuccess, lwLaunchError };

// What the phone-preview presenter tells its panel.
class ILocalWebServerView {
 public:
  virtual ~ILocalWebServerView() = default;
  virtual void UpdateWebServerStatus(TLocalWebServerStatus AStatus, const QString& AErrorText) = 0;
  virtual void NotifyRefresh() = 0;
};

}  // namespace tavlo
