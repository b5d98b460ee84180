#pragma once

// The local-network preview server: a phone in the same network asks it
// whether the open project can be previewed and downloads a copy of it.

#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace tavlo {

class Exception;

// The version the server reports; the phone app checks it.
inline constexpr char kLocalWebServerVersion[] = "3.4.1.2";
// The path segment the phone app looks for.
inline constexpr char kMobilePreviewSegment[] = "mobilepreview";

// The machine's local addresses (IPv4 of interfaces that are up and running,
// not loopback). Tests replace the source; an empty function restores the
// system query. Returns the previous source.
using TLocalAddressSource = std::function<QStringList()>;
TLocalAddressSource SetLocalAddressSource(TLocalAddressSource source);  // test seam: fixed addresses
QStringList QueryLocalAddresses();

// Sorts "192." addresses first and keeps the order otherwise.
void SortLocalAddresses(QStringList& addresses);
// Compares dotted numeric versions ("10.0" > "5.3"); nullopt when either is
// empty or holds a part that is not a number.
std::optional<int> CompareDottedVersions(const QString& a, const QString& b);
// The folder under the temporary folder that holds a project's served copy:
// the identifier when it is letters, digits, "-", "{" and "}" only, else a
// hash of it. Empty when the result would not lie under the temporary folder.
QString PreviewFolderOf(const QString& AProjectID);
// The served copy's path in that folder ("mobilepreview.tvlp" or ".tvlt").
QString PreviewFileOf(const QString& AProjectID, bool AIsTeamProject);

// What one request reads: published whole under a mutex, never changed in place.
struct TLocalWebServerSnapshot {
  QString ProjectID;
  QString ProjectName;
  bool IsTeamProject = false;
  QString FilePath;
  QByteArray Token;  // the secret segment of the run address
};

class TLocalWebListener;
struct TLocalWebRequest;
struct TLocalWebResponse;

class TLocalWebServerManager : public QObject {
  Q_OBJECT
 public:
  using TLocalWebErrorEvent = std::function<void(QObject* Sender, const Exception& e)>;

  static constexpr int kMaxConnections = 16;
  // Below the total, so that peers of one address cannot shut the phone out.
  static constexpr int kMaxConnectionsPerPeer = 4;
  // A connection waiting for a request, or a response that makes no progress.
  static constexpr int kIdleTimeoutMs = 30000;
  // From a request's first byte to the end of its head, however it trickles.
  static constexpr int kRequestDeadlineMs = 10000;
  // The request line and headers together; nothing else of a request is read.
  static constexpr int kMaxHeadBytes = 8192;

  explicit TLocalWebServerManager(quint16 APort, bool IsEncryptContent = false, QObject* parent = nullptr);
  ~TLocalWebServerManager() override;

  void SetActive(bool Value);
  bool GetActive() const;
  void SetIP(const QString& AIP) { FIP = AIP; }
  QString GetIP() const { return FIP; }
  // test seam: the port really bound while serving, else the port given.
  quint16 Getport() const;
  // "http://" + IP + ":" + port.
  QString GetRoot() const;
  // The root plus the secret segment of this activation.
  QString GetSecretRoot() const;
  const QStringList& GetIPList() const { return FIPList; }

  // The project served; read by requests as one snapshot.
  void SetProject(const QString& AProjectID, const QString& AProjectName, bool AIsTeamProject);
  TLocalWebServerSnapshot Snapshot() const;
  // A new secret for the running server; the old run address gets 403 from now on.
  void RenewToken();

  TLocalWebErrorEvent FOnError;

  // Help pages in the default browser.
  void HelpError();

  // test seam: connections open now.
  int ConnectionCount() const;
  // test seam: idle connections are closed after this many milliseconds.
  void SetIdleTimeout(int AMs);
  // test seam: a request whose head is not complete this long after its first byte is dropped.
  void SetRequestDeadline(int AMs);

 private:
  friend class TLocalWebConnection;
  void Stop();
  void ActivationFailure();
  TLocalWebResponse Handle(const TLocalWebRequest& request) const;
  void Publish(TLocalWebServerSnapshot ASnapshot);

  quint16 FPort;
  QString FIP;
  QStringList FIPList;
  std::unique_ptr<TLocalWebListener> FServer;
  int FIdleTimeoutMs = kIdleTimeoutMs;
  int FRequestDeadlineMs = kRequestDeadlineMs;
  mutable QMutex FSnapshotLock;
  std::shared_ptr<const TLocalWebServerSnapshot> FSnapshot;
};

}  // namespace tavlo
