/*
 * Keeps one process-wide pointer to the phone code request and answers with a built-in failing
 * request while that pointer is null.
 */
#include "account/dialogs/mobile_phone_code.h"

#include "foundation/message_strs.h"

namespace tavlo {

namespace {

class TNoMobilePhoneCode final : public IMobilePhoneCode {
 public:
  void GetMobilePhoneCode(QObject*, const QString&, TMessageProc, TMessageProc AFailure) override {
    if (AFailure) AFailure(Msg(TFeskMessageID::msgUserRegisterSendPhoneCodeFailedHint));
  }
};

// The static inside the function exists from its first use, so registration also works during
// another file's static initialisation.
IMobilePhoneCode*& RegisteredPhoneCode() {
  static IMobilePhoneCode* request = nullptr;
  return request;
}

}  // namespace

IMobilePhoneCode& GetMobilePhoneCodeRequest() {
  static TNoMobilePhoneCode none;
  return RegisteredPhoneCode() != nullptr ? *RegisteredPhoneCode() : none;
}

void SetMobilePhoneCodeRequest(IMobilePhoneCode* ARequest) { RegisteredPhoneCode() = ARequest; }

}  // namespace tavlo
