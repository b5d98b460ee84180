#include "interactions/preview/local_web_server_manager.h"

#include <openssl/crypto.h>

#include <QAbstractHttpServer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QNetworkInterface>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>
#include <algorithm>
#include <nlohmann/json.hpp>

#include "foundation/app_folders.h"
#include "foundation/errors.h"
#include "foundation/language_manager.h"
#include "foundation/message_strs.h"
#include "foundation/service_settings.h"
#include "foundation/shell.h"

namespace tavlo {

namespace {

constexpr int kLwsEchoLimit = 256;
constexpr char kLwsTeamExtension[] = "tvlt";
constexpr char kLwsPersonalExtension[] = "tvlp";

TLocalAddressSource& LwsAddressSource() {
  static TLocalAddressSource source;
  return source;
}

QByteArray NewLwsToken() {
  quint32 words[4];
  QRandomGenerator::system()->fillRange(words);
  return QByteArray(reinterpret_cast<const char*>(words), sizeof(words))
      .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

bool LwsTokenEquals(const QByteArray& given, const QByteArray& expected) {
  if (expected.isEmpty() || given.size() != expected.size()) return false;
  return CRYPTO_memcmp(given.constData(), expected.constData(), static_cast<size_t>(expected.size())) == 0;
}

QByteArray LwsMimeOf(const QString& path) {
  const QString ext = QFileInfo(path).suffix().toLower();
  if (ext == u"js") return "application/javascript";
  if (ext == u"css") return "text/css";
  if (ext == u"png") return "image/png";
  if (ext == u"jpg" || ext == u"jpeg") return "image/jpeg";
  if (ext == u"gif") return "image/gif";
  if (ext == QLatin1String(kLwsPersonalExtension) || ext == QLatin1String(kLwsTeamExtension)) {
    return "application/octet-stream";
  }
  return "text/html;Charset=UTF-8";
}

QByteArray LwsHeader(const QHttpServerRequest& request, const QByteArray& name) {
  for (const auto& [key, value] : request.headers()) {
    if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
  }
  return {};
}

void LwsWriteText(QHttpServerResponder& responder, const QString& text, QHttpServerResponder::StatusCode status) {
  responder.write(text.toUtf8(), "text/plain; charset=utf-8", status);
}

}  // namespace

// Accepts at most kMaxConnections at once and closes connections that stay
// idle; binds the one address it is given.
class TLocalWebTcpServer : public QTcpServer {
 public:
  TLocalWebTcpServer(int AIdleMs, QObject* parent) : QTcpServer(parent), FIdleMs(AIdleMs) {}
  int OpenConnections() const { return FOpen; }

 protected:
  void incomingConnection(qintptr handle) override {
    auto* socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(handle)) {
      delete socket;
      return;
    }
    if (FOpen >= TLocalWebServerManager::kMaxConnections) {
      socket->abort();
      socket->deleteLater();
      return;
    }
    ++FOpen;
    connect(socket, &QObject::destroyed, this, [this] { --FOpen; });
    auto* idle = new QTimer(socket);
    idle->setSingleShot(true);
    idle->setInterval(FIdleMs);
    connect(idle, &QTimer::timeout, socket, [socket] { socket->abort(); });
    connect(socket, &QTcpSocket::readyRead, idle, qOverload<>(&QTimer::start));
    connect(socket, &QTcpSocket::bytesWritten, idle, qOverload<>(&QTimer::start));
    idle->start();
    addPendingConnection(socket);
  }

 private:
  int FIdleMs;
  int FOpen = 0;
};

class TLocalWebHttpServer : public QAbstractHttpServer {
 public:
  explicit TLocalWebHttpServer(const TLocalWebServerManager* AOwner) : FOwner(AOwner) {}

 protected:
  bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override {
    QHttpServerResponder responder = makeResponder(request, socket);
    return FOwner->Handle(request, responder);
  }
  void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override {
    auto responder = makeResponder(request, socket);
    responder.write(QHttpServerResponder::StatusCode::NotFound);
  }

 private:
  const TLocalWebServerManager* FOwner;
};

TLocalAddressSource SetLocalAddressSource(TLocalAddressSource source) {
  TLocalAddressSource previous = std::move(LwsAddressSource());
  LwsAddressSource() = std::move(source);
  return previous;
}

QStringList QueryLocalAddresses() {
  if (LwsAddressSource()) return LwsAddressSource()();
  QStringList result;
  for (const QNetworkInterface& adapter : QNetworkInterface::allInterfaces()) {
    const auto flags = adapter.flags();
    if (!flags.testFlag(QNetworkInterface::IsUp) || !flags.testFlag(QNetworkInterface::IsRunning) ||
        flags.testFlag(QNetworkInterface::IsLoopBack)) {
      continue;
    }
    for (const QNetworkAddressEntry& entry : adapter.addressEntries()) {
      const QHostAddress ip = entry.ip();
      if (ip.protocol() == QAbstractSocket::IPv4Protocol && !ip.isLoopback()) result << ip.toString();
    }
  }
  return result;
}

void SortLocalAddresses(QStringList& addresses) {
  std::stable_sort(addresses.begin(), addresses.end(), [](const QString& a, const QString& b) {
    return a.startsWith(u"192.") && !b.startsWith(u"192.");
  });
}

std::optional<int> CompareDottedVersions(const QString& a, const QString& b) {
  const auto parse = [](const QString& text) -> std::optional<QList<qulonglong>> {
    if (text.isEmpty()) return std::nullopt;
    QList<qulonglong> parts;
    for (const QString& part : text.split(u'.')) {
      bool ok = false;
      const qulonglong value = part.toULongLong(&ok);
      // Only plain digits: no sign, blank or other notation.
      if (!ok || part.isEmpty() || !std::all_of(part.begin(), part.end(), [](QChar c) { return c.isDigit(); })) {
        return std::nullopt;
      }
      parts << value;
    }
    return parts;
  };
  const auto left = parse(a);
  const auto right = parse(b);
  if (!left || !right) return std::nullopt;
  const qsizetype count = std::max(left->size(), right->size());
  for (qsizetype i = 0; i < count; ++i) {
    const qulonglong x = i < left->size() ? left->at(i) : 0;
    const qulonglong y = i < right->size() ? right->at(i) : 0;
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

QString PreviewFolderOf(const QString& AProjectID) {
  const bool plain = !AProjectID.isEmpty() && std::all_of(AProjectID.begin(), AProjectID.end(), [](QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-' ||
           c == u'{' || c == u'}';
  });
  const QString name =
      plain ? AProjectID
            : QString::fromLatin1(QCryptographicHash::hash(AProjectID.toUtf8(), QCryptographicHash::Sha256).toHex());
  const QString temp = QDir::cleanPath(QDir(GetTempPath()).absolutePath());
  const QString folder = QDir::cleanPath(QDir(temp).filePath(name));
  if (!folder.startsWith(temp + u'/') || QFileInfo(folder).fileName() != name) return {};
  return folder;
}

QString PreviewFileOf(const QString& AProjectID, bool AIsTeamProject) {
  const QString folder = PreviewFolderOf(AProjectID);
  if (folder.isEmpty()) return {};
  return QDir(folder).filePath(QLatin1String(kMobilePreviewSegment) + u'.' +
                               QLatin1String(AIsTeamProject ? kLwsTeamExtension : kLwsPersonalExtension));
}

TLocalWebServerManager::TLocalWebServerManager(quint16 APort, bool, QObject* parent)
    : QObject(parent), FPort(APort), FSnapshot(std::make_shared<TLocalWebServerSnapshot>()) {}

TLocalWebServerManager::~TLocalWebServerManager() { Stop(); }

bool TLocalWebServerManager::GetActive() const { return FServer != nullptr; }

quint16 TLocalWebServerManager::Getport() const {
  if (FServer != nullptr) {
    const QList<QTcpServer*> servers = FServer->servers();
    if (!servers.isEmpty()) return servers.first()->serverPort();
  }
  return FPort;
}

QString TLocalWebServerManager::GetRoot() const {
  return QStringLiteral("http://") + FIP + u':' + QString::number(Getport());
}

QString TLocalWebServerManager::GetSecretRoot() const {
  return GetRoot() + u'/' + QString::fromLatin1(Snapshot().Token);
}

void TLocalWebServerManager::SetActive(bool Value) {
  if (GetActive() == Value) return;
  if (!Value) {
    Stop();
    return;
  }
  FIPList.clear();
  try {
    FIPList = QueryLocalAddresses();
  } catch (const std::exception&) {
    ActivationFailure();
    return;
  }
  if (!FIPList.isEmpty()) {
    SortLocalAddresses(FIPList);
    if (FIP.isEmpty() || !FIPList.contains(FIP)) FIP = FIPList.first();
  } else {
    ActivationFailure();
  }
  const QHostAddress address(FIP);
  auto* listener = new TLocalWebTcpServer(FIdleTimeoutMs, nullptr);
  if (address.isNull() || !listener->listen(address, FPort)) {
    delete listener;
    ActivationFailure();
    return;
  }
  TLocalWebServerSnapshot next = Snapshot();
  next.Token = NewLwsToken();
  Publish(std::move(next));
  FServer = std::make_unique<TLocalWebHttpServer>(this);
  FServer->bind(listener);
}

void TLocalWebServerManager::Stop() {
  FServer.reset();
  TLocalWebServerSnapshot next = Snapshot();
  next.Token.clear();
  Publish(std::move(next));
}

void TLocalWebServerManager::RenewToken() {
  if (!GetActive()) return;
  TLocalWebServerSnapshot next = Snapshot();
  next.Token = NewLwsToken();
  Publish(std::move(next));
}

void TLocalWebServerManager::ActivationFailure() {
  Stop();
  if (FOnError) FOnError(this, Exception(Msg(TFeskMessageID::msgWebServerCannotRun)));
}

void TLocalWebServerManager::SetProject(const QString& AProjectID, const QString& AProjectName, bool AIsTeamProject) {
  TLocalWebServerSnapshot next = Snapshot();
  next.ProjectID = AProjectID;
  next.ProjectName = AProjectName;
  next.IsTeamProject = AIsTeamProject;
  next.FilePath = PreviewFileOf(AProjectID, AIsTeamProject);
  Publish(std::move(next));
}

TLocalWebServerSnapshot TLocalWebServerManager::Snapshot() const {
  QMutexLocker lock(&FSnapshotLock);
  return *FSnapshot;
}

void TLocalWebServerManager::Publish(TLocalWebServerSnapshot ASnapshot) {
  auto next = std::make_shared<const TLocalWebServerSnapshot>(std::move(ASnapshot));
  QMutexLocker lock(&FSnapshotLock);
  FSnapshot = std::move(next);
}

void TLocalWebServerManager::SetIdleTimeout(int AMs) { FIdleTimeoutMs = AMs; }

int TLocalWebServerManager::ConnectionCount() const {
  if (FServer == nullptr) return 0;
  const QList<QTcpServer*> servers = FServer->servers();
  const auto* listener = servers.isEmpty() ? nullptr : dynamic_cast<const TLocalWebTcpServer*>(servers.first());
  return listener != nullptr ? listener->OpenConnections() : 0;
}

void TLocalWebServerManager::HelpError() {
  const TServiceSettings& settings = GetServiceSettings();
  const TFeskLangCode code = GetLanguageManager().CurrentLanguageCode();
  const bool chinese = code == TFeskLangCode::zh_CN || code == TFeskLangCode::zh_TW;
  const QString url = chinese ? settings.PhonePreviewHelpZhURL : settings.PhonePreviewHelpURL;
  if (!url.isEmpty()) OpenURL(url);
}

void TLocalWebServerManager::OpenHtml(const QString& AFileName) { OpenURL(GetRoot() + u'/' + AFileName, true); }

bool TLocalWebServerManager::Handle(const QHttpServerRequest& request, QHttpServerResponder& responder) const {
  using Status = QHttpServerResponder::StatusCode;
  std::shared_ptr<const TLocalWebServerSnapshot> snapshot;
  {
    QMutexLocker lock(&FSnapshotLock);
    snapshot = FSnapshot;
  }
  const QString path = request.url().path();
  nlohmann::ordered_json reply;
  reply["success"] = "ok";
  reply["version"] = kLocalWebServerVersion;
  const auto writeJson = [&] {
    responder.write(QByteArray::fromStdString(reply.dump()), "text/json", Status::Ok);
  };
  if (!path.contains(QLatin1String(kMobilePreviewSegment))) {
    writeJson();
    return true;
  }
  const QStringList segments = path.split(u'/', Qt::SkipEmptyParts);
  if (segments.isEmpty() || !LwsTokenEquals(segments.first().toUtf8(), snapshot->Token)) {
    LwsWriteText(responder, QStringLiteral("Forbidden"), Status::Forbidden);
    return true;
  }
  const QUrlQuery query(request.url());
  const QString pageVersion = query.queryItemValue(QStringLiteral("pageVersion2"), QUrl::FullyDecoded);
  if (!pageVersion.isEmpty()) {
    const QString projectVersion = query.queryItemValue(QStringLiteral("projectVersion2"), QUrl::FullyDecoded);
    const auto pageOrder = CompareDottedVersions(pageVersion, QStringLiteral("5.3"));
    const auto projectOrder = CompareDottedVersions(projectVersion, QStringLiteral("2.9"));
    if (!pageOrder || *pageOrder < 0 || !projectOrder || *projectOrder < 0) {
      reply["success"] = "fail";
    } else {
      reply["projectName"] = QUrl::toPercentEncoding(snapshot->ProjectName).toStdString();
      reply["isTeamProject"] = snapshot->IsTeamProject;
    }
    writeJson();
    return true;
  }
  if (LwsHeader(request, "Referer") != "Tavlo") {
    const QString target = GetServiceSettings().PhonePreviewNeedAppURL;
    if (target.isEmpty()) {
      LwsWriteText(responder, QStringLiteral("Forbidden"), Status::Forbidden);
    } else {
      responder.write(QByteArray(), {{"Location", target.toUtf8()}}, Status::Found);
    }
    return true;
  }
  auto file = std::make_unique<QFile>(snapshot->FilePath);
  if (snapshot->FilePath.isEmpty() || !file->exists() || !file->open(QIODevice::ReadOnly)) {
    QString document = path.left(kLwsEchoLimit);
    document.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
    LwsWriteText(responder, document + QStringLiteral(", ") + Msg(TFeskMessageID::msgWebServerUrlNotFound),
                 Status::NotFound);
    return true;
  }
  // The responder sends the file in chunks as the socket drains and frees it.
  responder.write(file.release(), LwsMimeOf(snapshot->FilePath), Status::Ok);
  return true;
}

}  // namespace tavlo
