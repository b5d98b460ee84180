#pragma once

// The collaboration service's request for a verification code sent to a
// mobile phone, as the register panel asks it. Until that service is
// registered the request fails at once with a clear text.

#include <QString>
#include <functional>

class QObject;

namespace tavlo {

class IMobilePhoneCode {
 public:
  using TMessageProc = std::function<void(const QString& AMessage)>;
  virtual ~IMobilePhoneCode() = default;
  // Asks for a code for APhone; one of the procedures runs on the main thread,
  // none when AOwner is destroyed first.
  virtual void GetMobilePhoneCode(QObject* AOwner, const QString& APhone, TMessageProc ASuccess,
                                  TMessageProc AFailure) = 0;
};

// The registered request, or the default that fails; never null.
IMobilePhoneCode& GetMobilePhoneCodeRequest();
// Not owned; null restores the default.
void SetMobilePhoneCodeRequest(IMobilePhoneCode* ARequest);

}  // namespace tavlo
