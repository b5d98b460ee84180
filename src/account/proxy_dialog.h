#pragma once

// The proxy dialog: edits the proxy of the application options, tests a
// connection to the account service through the proxy typed in, and on OK
// stores it and hands it to the request layer.

#include "foundation/http_params.h"
#include "toolkit/dialog_form.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tavlo {

class TFrmNetworkProxy : public TFrm_Dialog {
  Q_OBJECT
 public:
  // The highest port the port box takes; the lowest is 1.
  static constexpr int kMaxPort = 65535;

  explicit TFrmNetworkProxy(QWidget* AOwner = nullptr);
  ~TFrmNetworkProxy() override;

  // Shows the dialog modally over AOwner and frees it.
  static void ShowProxyDialog(QWidget* AOwner);

  QComboBox* ProxyTypeBox() const { return Cmb_ProxyType; }
  QLineEdit* AddressEdit() const { return Edt_IpAddress; }
  QLineEdit* PortEdit() const { return NbEdt_Prot; }
  QLineEdit* UserNameEdit() const { return Edt_UserName; }
  QLineEdit* PasswordEdit() const { return Edt_Password; }
  QPushButton* TestButton() const { return Btn_Test; }
  bool IsTesting() const { return FTesting; }

  void done(int result) override;

 private:
  void LoadSettings();
  void ProxyTypeChange();
  // Reads the boxes into FProxyParams; false (with the bubble at the port box)
  // when a proxy type is chosen and the port is not 1 to 65,535.
  bool ReadProxyFields();
  void SetFieldsEnabled(bool AValue);
  void TestClick();
  void TestDone(const QString& AReply);
  void ApplySettings();

  TProxyParams FProxyParams;
  bool FIsDestory = false;
  bool FTesting = false;
  QLabel* Txt_ProxyType = nullptr;
  QComboBox* Cmb_ProxyType = nullptr;
  QLabel* Txt_IpAddress = nullptr;
  QLineEdit* Edt_IpAddress = nullptr;
  QLabel* Txt_Port = nullptr;
  QLineEdit* NbEdt_Prot = nullptr;
  QLabel* Txt_UserName = nullptr;
  QLineEdit* Edt_UserName = nullptr;
  QLabel* Txt_Password = nullptr;
  QLineEdit* Edt_Password = nullptr;
  QPushButton* Btn_Test = nullptr;
};

// Whether a proxy test reply says the service was reached: a JSON object whose
// "code" is the number 0.
bool IsProxyTestSuccess(const QString& AReply);

}  // namespace tavlo
