#pragma once

#include <QMultiHash>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <vector>

class QWidget;

namespace tavlo {

// One network adapter as the address queries see it. Addresses are dotted IPv4
// texts; Mac is "AA-BB-CC-DD-EE-FF" or empty.
struct TAdapterInfo {
  QString Mac;
  QStringList IPAddresses;
  QStringList Gateways;
};

// The address lists, items joined by "|".
QString JoinMacAddresses(const std::vector<TAdapterInfo>& Adapters);
QString JoinUsingMacAddresses(const std::vector<TAdapterInfo>& Adapters);
QString JoinUsingIPAddresses(const std::vector<TAdapterInfo>& Adapters);
// Bytes as two upper-case hexadecimal digits each, joined by "-"; Qt's "aa:bb" form is accepted.
QString FormatMacAddress(const QString& HardwareAddress);

// Operating-system queries beyond the UI toolkit.
class TCustomPlatform {
 public:
  virtual ~TCustomPlatform() = default;
  virtual QString GetComputerName() = 0;
  // MAC addresses of all adapters, in the system's order.
  virtual QString GetMacAddress() = 0;
  // MAC addresses of the adapters that have an IP address.
  virtual QString GetUsingMacAddress() = 0;
  // First IP addresses of the adapters that have an address and a gateway.
  virtual QString GetUsingIPAddress() = 0;
  virtual bool GetConnectionState() = 0;
  virtual void SetWindowTopMost(QWidget* AForm) = 0;
  virtual QString GetAppVersionStr() = 0;
  virtual QString GetCPUID() = 0;
  // Usable screen area (without panels and docks): width in x, height in y.
  virtual QPointF GetAvailableScreenSize() = 0;
  // Replaces the list's content by the installed font families.
  virtual void GetSystemFonts(QStringList& FontList) = 0;
  // Adds the executable name of every running process.
  virtual void GetRuningApplication(QStringList& AList) = 0;
};

// The platform queries on this system: adapters through QNetworkInterface,
// gateways from the kernel's routing table.
class TLinuxPlatform : public TCustomPlatform {
 public:
  QString GetComputerName() override;
  QString GetMacAddress() override;
  QString GetUsingMacAddress() override;
  QString GetUsingIPAddress() override;
  bool GetConnectionState() override;
  // Keeps the window above others.
  void SetWindowTopMost(QWidget* AForm) override;
  QString GetAppVersionStr() override;
  QString GetCPUID() override;
  QPointF GetAvailableScreenSize() override;
  void GetSystemFonts(QStringList& FontList) override;
  void GetRuningApplication(QStringList& AList) override;

  // The adapters with their addresses; loopback interfaces are left out.
  virtual std::vector<TAdapterInfo> Adapters();
  // Default gateways by interface name, read from a routing table in the kernel's text form.
  static QMultiHash<QString, QString> ParseRouteTable(const QByteArray& Table);
};

// The process-wide platform object.
TCustomPlatform& GetWinPlatform();

}  // namespace tavlo
