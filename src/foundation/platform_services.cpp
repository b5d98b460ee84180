/*
 * Answers questions about the machine and its desktop through Qt and the /proc file system. The
 * address queries start from Adapters(), which joins Qt's interface list with the gateways parsed
 * from the routing table, and then pass the result to a Join function that decides which adapters
 * count. They turn an exception into an empty text, and GetConnectionState falls back on the IP
 * address query when Qt cannot tell. The screen and font queries give empty results without a GUI
 * application object.
 */
#include "foundation/platform_services.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QRegularExpression>
#include <QHostAddress>
#include <QNetworkInformation>
#include <QNetworkInterface>
#include <QScreen>
#include <QStyle>
#include <QSysInfo>
#include <QVersionNumber>
#include <QWidget>
#include <algorithm>

namespace tavlo {

namespace {

bool IsSet(const QString& address) { return !address.isEmpty() && address != QLatin1String("0.0.0.0"); }

QString FirstOf(const QStringList& list) { return list.isEmpty() ? QString() : list.first(); }

}  // namespace

// Pads single digits and unifies the separators: "0:1b:C" becomes "00-1B-0C". Empty parts are
// skipped, so an empty address stays empty.
QString FormatMacAddress(const QString& HardwareAddress) {
  QStringList bytes = HardwareAddress.split(QRegularExpression(QStringLiteral("[:-]")), Qt::SkipEmptyParts);
  for (QString& b : bytes) b = b.rightJustified(2, u'0').toUpper();
  return bytes.join(u'-');
}

QString JoinMacAddresses(const std::vector<TAdapterInfo>& Adapters) {
  QStringList items;
  for (const TAdapterInfo& a : Adapters) {
    if (!a.Mac.isEmpty()) items.append(a.Mac);
  }
  return items.join(u'|');
}

QString JoinUsingMacAddresses(const std::vector<TAdapterInfo>& Adapters) {
  QStringList items;
  for (const TAdapterInfo& a : Adapters) {
    if (!a.Mac.isEmpty() && IsSet(FirstOf(a.IPAddresses))) items.append(a.Mac);
  }
  return items.join(u'|');
}

QString JoinUsingIPAddresses(const std::vector<TAdapterInfo>& Adapters) {
  QStringList items;
  for (const TAdapterInfo& a : Adapters) {
    // Stricter than the MAC list: a gateway is required too, so an adapter that only reaches its
    // own network is left out. One without a MAC is dropped even when it has both.
    if (!a.Mac.isEmpty() && IsSet(FirstOf(a.IPAddresses)) && IsSet(FirstOf(a.Gateways))) {
      items.append(a.IPAddresses.first());
    }
  }
  return items.join(u'|');
}

QMultiHash<QString, QString> TLinuxPlatform::ParseRouteTable(const QByteArray& Table) {
  // Columns: Iface Destination Gateway Flags ...; addresses are hexadecimal in
  // the kernel's (little-endian) byte order.
  QMultiHash<QString, QString> gateways;
  const QList<QByteArray> lines = Table.split('\n');
  // Starts at 1 because the first line holds the column headings.
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const QList<QByteArray> cols = lines.at(i).simplified().split(' ');
    if (cols.size() < 4) continue;
    bool okDest = false;
    bool okGw = false;
    bool okFlags = false;
    const quint32 dest = cols.at(1).toUInt(&okDest, 16);
    const quint32 gw = cols.at(2).toUInt(&okGw, 16);
    const quint32 flags = cols.at(3).toUInt(&okFlags, 16);
    constexpr quint32 kRouteUp = 0x1;
    constexpr quint32 kRouteGateway = 0x2;
    // Destination 0 marks a default route, and a zero gateway means the network is reached
    // directly, so neither other destinations nor such routes yield an entry.
    if (!okDest || !okGw || !okFlags || dest != 0 || gw == 0) continue;
    if ((flags & (kRouteUp | kRouteGateway)) != (kRouteUp | kRouteGateway)) continue;
    // The lowest byte is the first part of the address: 0101A8C0 has 0xC0 = 192 lowest, then 0xA8
    // = 168, 1 and 1, giving 192.168.1.1.
    const QString text = QStringLiteral("%1.%2.%3.%4")
                             .arg(gw & 0xFF)
                             .arg((gw >> 8) & 0xFF)
                             .arg((gw >> 16) & 0xFF)
                             .arg((gw >> 24) & 0xFF);
    gateways.insert(QString::fromLatin1(cols.at(0)), text);
  }
  return gateways;
}

std::vector<TAdapterInfo> TLinuxPlatform::Adapters() {
  QMultiHash<QString, QString> gateways;
  QFile route(QStringLiteral("/proc/net/route"));
  // When the table cannot be opened the gateways stay empty; the MAC lists are unaffected, but
  // GetUsingIPAddress then finds no adapter to list.
  if (route.open(QIODevice::ReadOnly)) gateways = ParseRouteTable(route.readAll());

  std::vector<TAdapterInfo> adapters;
  for (const QNetworkInterface& nic : QNetworkInterface::allInterfaces()) {
    if (nic.flags().testFlag(QNetworkInterface::IsLoopBack)) continue;
    TAdapterInfo info;
    const QString mac = FormatMacAddress(nic.hardwareAddress());
    // An all-zero address is stored as an empty Mac, which makes the Join functions pass over the
    // adapter.
    if (mac != QLatin1String("00-00-00-00-00-00")) info.Mac = mac;
    for (const QNetworkAddressEntry& entry : nic.addressEntries()) {
      if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol) info.IPAddresses.append(entry.ip().toString());
    }
    QStringList gw = gateways.values(nic.name());
    std::reverse(gw.begin(), gw.end());  // QMultiHash gives the latest insertion first
    info.Gateways = gw;
    adapters.push_back(std::move(info));
  }
  return adapters;
}

QString TLinuxPlatform::GetComputerName() { return QSysInfo::machineHostName(); }

QString TLinuxPlatform::GetMacAddress() {
  try {
    return JoinMacAddresses(Adapters());
  } catch (...) {
    return QString();
  }
}

QString TLinuxPlatform::GetUsingMacAddress() {
  try {
    return JoinUsingMacAddresses(Adapters());
  } catch (...) {
    return QString();
  }
}

QString TLinuxPlatform::GetUsingIPAddress() {
  try {
    return JoinUsingIPAddresses(Adapters());
  } catch (...) {
    return QString();
  }
}

bool TLinuxPlatform::GetConnectionState() {
  // Tries the default backend first, then one that offers reachability. A loaded backend may still
  // report Unknown, and that case also drops to the adapter test below. Of the known states only
  // Online counts, so reaching just the local network or site is offline.
  if (QNetworkInformation::loadDefaultBackend() ||
      QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)) {
    if (QNetworkInformation* info = QNetworkInformation::instance()) {
      if (info->supports(QNetworkInformation::Feature::Reachability) &&
          info->reachability() != QNetworkInformation::Reachability::Unknown) {
        return info->reachability() == QNetworkInformation::Reachability::Online;
      }
    }
  }
  // No reachability backend: online when an adapter has an address and a gateway.
  return !GetUsingIPAddress().isEmpty();
}

void TLinuxPlatform::SetWindowTopMost(QWidget* AForm) {
  if (AForm == nullptr) return;
  // Read before the flag changes, because Qt hides a visible widget when its window flags are set.
  // A window that was hidden must not be shown by this call.
  const bool visible = AForm->isVisible();
  AForm->setWindowFlag(Qt::WindowStaysOnTopHint, true);
  if (visible) AForm->show();
}

QString TLinuxPlatform::GetAppVersionStr() {
  const QVersionNumber v = QVersionNumber::fromString(QStringLiteral(TAVLO_VERSION_TEXT));
  return QStringLiteral("%1.%2.%3.%4").arg(v.segmentAt(0)).arg(v.segmentAt(1)).arg(v.segmentAt(2)).arg(v.segmentAt(3));
}

QString TLinuxPlatform::GetCPUID() { return QString(); }

QPointF TLinuxPlatform::GetAvailableScreenSize() {
  // The cast fails both when there is no application object and when it is a console one; screens
  // exist only with a QGuiApplication.
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return QPointF();
  QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return QPointF();
  const QSize size = screen->availableGeometry().size();
  return QPointF(size.width(), size.height());
}

void TLinuxPlatform::GetSystemFonts(QStringList& FontList) {
  FontList.clear();
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return;
  const QLocale locale = QLocale::system();
  for (const QString& family : QFontDatabase::families()) {
    // Skips a family that differs from the last one kept only in letter case. Just neighbours are
    // compared, so this depends on equal names arriving next to each other.
    if (!FontList.isEmpty() && locale.toLower(FontList.last()) == locale.toLower(family)) continue;
    FontList.append(family);
  }
}

void TLinuxPlatform::GetRuningApplication(QStringList& AList) {
  QDir proc(QStringLiteral("/proc"));
  QList<int> pids;
  for (const QString& entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    bool ok = false;
    // Process folders are the entries of /proc whose names are numbers; the others fail the
    // conversion.
    const int pid = entry.toInt(&ok);
    if (ok) pids.append(pid);
  }
  // Sorted as numbers, since the folder listing is in text order and would put 10 before 9.
  std::sort(pids.begin(), pids.end());
  for (int pid : pids) {
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    // A process may end after the listing was made; its file then does not open and it is left
    // out.
    if (comm.open(QIODevice::ReadOnly)) AList.append(QString::fromUtf8(comm.readAll()).trimmed());
  }
}

// The object is created on the first call and lives until the program exits; callers must not
// delete it.
TCustomPlatform& GetWinPlatform() {
  static TLinuxPlatform platform;
  return platform;
}

}  // namespace tavlo
