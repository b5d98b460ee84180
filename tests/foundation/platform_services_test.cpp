/*
 * Checks the adapter list rules and the route table parser on fixed data, then queries the real
 * machine. Fixed cases can name exact results; the live queries are compared with what Qt reports
 * or checked for form only, since they depend on the host. Lists of addresses are joined with a
 * bar and no trailing separator.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QNetworkInterface>
#include <QRegularExpression>

#include "foundation/platform_services.h"

using namespace tavlo;

TEST(PlatformServices, AddressListRules) {
  const TAdapterInfo wired{"00-1A-2B-3C-4D-5E", {"192.168.1.10", "10.0.0.2"}, {"192.168.1.1"}};
  const TAdapterInfo wireless{"00-1A-2B-3C-4D-5F", {"0.0.0.0"}, {"0.0.0.0"}};
  // An address alone makes the MAC count as in use, but the IP list also asks for a gateway.
  const TAdapterInfo noGateway{"AA-BB-CC-DD-EE-01", {"172.16.0.5"}, {}};
  const TAdapterInfo down{"AA-BB-CC-DD-EE-02", {}, {}};
  // Without a MAC the adapter is left out of all three lists, even though it has an address and a
  // gateway.
  const TAdapterInfo noMac{"", {"10.8.0.1"}, {"10.8.0.254"}};
  const struct {
    const char* label;
    std::vector<TAdapterInfo> adapters;
    const char* all;
    const char* using_;
    const char* ips;
  } cases[] = {
      {"wired and disconnected wireless", {wired, wireless}, "00-1A-2B-3C-4D-5E|00-1A-2B-3C-4D-5F",
       "00-1A-2B-3C-4D-5E", "192.168.1.10"},
      {"address without gateway", {noGateway, wired}, "AA-BB-CC-DD-EE-01|00-1A-2B-3C-4D-5E",
       "AA-BB-CC-DD-EE-01|00-1A-2B-3C-4D-5E", "192.168.1.10"},
      {"down and without MAC", {down, noMac}, "AA-BB-CC-DD-EE-02", "", ""},
      {"no adapters", {}, "", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(JoinMacAddresses(c.adapters), c.all) << c.label;
    EXPECT_EQ(JoinUsingMacAddresses(c.adapters), c.using_) << c.label;
    EXPECT_EQ(JoinUsingIPAddresses(c.adapters), c.ips) << c.label;
  }
  EXPECT_EQ(FormatMacAddress("aa:bb:cc:0d:ee:ff"), "AA-BB-CC-0D-EE-FF");
}

TEST(PlatformServices, DefaultGatewaysFromTheRoutingTable) {
  // Addresses are hex in little-endian byte order: 0101A8C0 read from the back is C0 A8 01 01, or
  // 192.168.1.1. The second eth0 row has a destination other than zero and therefore adds no
  // gateway.
  const QByteArray table =
      "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n"
      "eth0\t00000000\t0101A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n"
      "eth0\t0001A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n"
      "wlan0\t00000000\t010010AC\t0002\t0\t0\t600\t00000000\t0\t0\t0\n"
      "tun0\t0000000A\t0100000A\t0003\t0\t0\t0\t000000FF\t0\t0\t0\n";
  const QMultiHash<QString, QString> gateways = TLinuxPlatform::ParseRouteTable(table);
  EXPECT_EQ(gateways.values("eth0"), QStringList({"192.168.1.1"}));
  EXPECT_TRUE(gateways.values("wlan0").isEmpty());  // route not up
  EXPECT_TRUE(gateways.values("tun0").isEmpty());   // not a default route
}

TEST(PlatformServices, QueriesOnThisMachine) {
  TCustomPlatform& platform = GetWinPlatform();
  EXPECT_EQ(&platform, &GetWinPlatform());
  // The expected text is fixed, so it must change together with the application's version.
  EXPECT_EQ(platform.GetAppVersionStr(), "3.4.1.2");
  EXPECT_EQ(platform.GetCPUID(), "");
  EXPECT_FALSE(platform.GetComputerName().isEmpty());

  // The lookahead forbids a bar at the very end, and an empty list matches too.
  const QRegularExpression macList("^([0-9A-F]{2}(-[0-9A-F]{2}){5}(\\|(?!$))?)*$");
  const QString macs = platform.GetMacAddress();
  EXPECT_TRUE(macList.match(macs).hasMatch()) << macs.toStdString();
  // Splitting an empty string gives one empty part, which would be looked up as a MAC if it were
  // not skipped.
  for (const QString& mac : platform.GetUsingMacAddress().split('|', Qt::SkipEmptyParts)) {
    EXPECT_TRUE(macs.split('|').contains(mac)) << mac.toStdString();
  }
  int expected = 0;
  for (const QNetworkInterface& nic : QNetworkInterface::allInterfaces()) {
    const QString hw = nic.hardwareAddress();
    if (!nic.flags().testFlag(QNetworkInterface::IsLoopBack) && !hw.isEmpty() && hw != "00:00:00:00:00:00") {
      ++expected;
    }
  }
  // A list of n entries has n - 1 bars; an empty text would otherwise count as one entry.
  EXPECT_EQ(macs.isEmpty() ? 0 : macs.count('|') + 1, expected);

  const QPointF screen = platform.GetAvailableScreenSize();
  EXPECT_GT(screen.x(), 0);
  EXPECT_GT(screen.y(), 0);

  // The process list is appended to, so the earlier entry stays first, while the font list below
  // is replaced.
  QStringList processes{"kept"};
  platform.GetRuningApplication(processes);
  EXPECT_EQ(processes.first(), "kept");
  // Linux keeps at most 15 characters of a process name, so the test's own file name is cut to
  // match.
  const QString self = QFileInfo(QCoreApplication::applicationFilePath()).fileName().left(15);
  EXPECT_TRUE(processes.contains(self)) << self.toStdString();

  QStringList fonts{"stale"};
  platform.GetSystemFonts(fonts);
  EXPECT_FALSE(fonts.contains("stale"));
  EXPECT_FALSE(fonts.isEmpty());
}
