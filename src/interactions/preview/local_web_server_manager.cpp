/*
 * Serves one project's preview file over HTTP to devices on the local network, from a single bound
 * address and with a random token in the URL path. While active, the manager owns a listener; the
 * listener admits connections within its limits, and a connection parses one request head at a
 * time, lets the manager's Handle choose the answer and sends any file itself. Project, file path
 * and token sit together in an immutable snapshot, which Publish swaps under a lock and Handle
 * reads. SetProject may come before or after SetActive, but a file is found only once a project is
 * set.
 */
#include "interactions/preview/local_web_server_manager.h"

#include <openssl/crypto.h>
#include <sys/sendfile.h>
#include <sys/socket.h>

#include <cerrno>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QRandomGenerator>
#include <QSocketNotifier>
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

// An empty source, the initial state, means that the machine's real network interfaces are asked.
TLocalAddressSource& LwsAddressSource() {
  static TLocalAddressSource source;
  return source;
}

// Four 32-bit words from the system generator make 16 bytes, or 24 Base64 characters, of which the
// two trailing '=' are dropped, leaving 22. The URL alphabet has no '+' or '/', so the token fits
// into one path segment without escaping.
QByteArray NewLwsToken() {
  quint32 words[4];
  QRandomGenerator::system()->fillRange(words);
  return QByteArray(reinterpret_cast<const char*>(words), sizeof(words))
      .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

// An empty expected token matches nothing, so no request passes once Stop has cleared it.
// CRYPTO_memcmp needs equal lengths, hence the size check first; its running time does not depend
// on where the bytes differ.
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

// A status without an entry goes out with the phrase "Error", so add an entry when a reply starts
// to use a new code.
const char* LwsReason(int status) {
  switch (status) {
    case 200: return "OK";
    case 302: return "Found";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 413: return "Content Too Large";
    case 431: return "Request Header Fields Too Large";
    case 505: return "HTTP Version Not Supported";
  }
  return "Error";
}

// Where a request's head ends: after the first empty line (CRLF or LF);
// -1 while it has not come yet. `bodyAt` gets the offset after it.
qsizetype LwsHeadEnd(const QByteArray& bytes, qsizetype* bodyAt) {
  // For "GET / HTTP/1.1" followed by CRLF CRLF, the first LF is at 15 and the next two bytes are
  // CR LF, so 15 is returned and bodyAt is 18. The head then still ends in a CR, which Answer
  // chops. If the last LF has not arrived, the bounds checks fail and the result is -1.
  for (qsizetype i = bytes.indexOf('\n'); i >= 0; i = bytes.indexOf('\n', i + 1)) {
    if (i + 1 < bytes.size() && bytes[i + 1] == '\n') {
      *bodyAt = i + 2;
      return i;
    }
    if (i + 2 < bytes.size() && bytes[i + 1] == '\r' && bytes[i + 2] == '\n') {
      *bodyAt = i + 3;
      return i;
    }
  }
  return -1;
}

// Compares whole list items, so "keep-alive, Upgrade" contains "upgrade" but not "alive".
bool LwsHasToken(const QByteArray& list, const char* token) {
  for (const QByteArray& item : list.split(',')) {
    if (item.trimmed().compare(token, Qt::CaseInsensitive) == 0) return true;
  }
  return false;
}

}  // namespace

// One parsed request head, filled by Answer and only read by Handle. Headers keep their order and
// their duplicates.
struct TLocalWebRequest {
  QByteArray Method;
  QUrl Url;
  QList<std::pair<QByteArray, QByteArray>> Headers;

  // The first header of that name, names compared without regard to case.
  QByteArray Header(const QByteArray& name) const {
    for (const auto& [key, value] : Headers) {
      if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
    }
    return {};
  }
  // Tells a header sent with an empty value from an absent one; Header returns an empty array for
  // both.
  bool HasHeader(const QByteArray& name) const {
    return std::any_of(Headers.begin(), Headers.end(),
                       [&](const auto& header) { return header.first.compare(name, Qt::CaseInsensitive) == 0; });
  }
};

// The answer that Handle gives to Reply. Set either Body or File, because with a File the
// Content-Length counts the file alone. The File pointer makes the struct move-only, so ownership
// of the open file travels with it.
struct TLocalWebResponse {
  int Status = 200;
  QByteArray ContentType;
  QByteArray Body;
  QList<std::pair<QByteArray, QByteArray>> Headers;
  // Sent after the head instead of Body, straight from the file.
  std::unique_ptr<QFile> File;

  static TLocalWebResponse Text(int status, const QString& text) {
    TLocalWebResponse response;
    response.Status = status;
    response.ContentType = "text/plain; charset=utf-8";
    response.Body = text.toUtf8();
    return response;
  }
};

// Accepts at most kMaxConnections at once and kMaxConnectionsPerPeer of one
// address; binds the one address it is given.
class TLocalWebListener : public QTcpServer {
 public:
  TLocalWebListener(const TLocalWebServerManager* AOwner, int AIdleMs, int ADeadlineMs)
      : FOwner(AOwner), FIdleMs(AIdleMs), FDeadlineMs(ADeadlineMs) {}
  ~TLocalWebListener() override;
  int OpenConnections() const { return FOpen; }
  // A connection gives its slot back.
  void Leave(const QString& APeer) {
    --FOpen;
    // Removing finished entries keeps the table from growing with every address that ever
    // connected.
    if (--FPerPeer[APeer] <= 0) FPerPeer.remove(APeer);
  }

 protected:
  void incomingConnection(qintptr handle) override;

 private:
  friend class TLocalWebConnection;
  // Not owned. The manager holds this listener and destroys it in Stop, before the manager itself
  // is gone.
  const TLocalWebServerManager* FOwner;
  int FIdleMs;
  int FDeadlineMs;
  int FOpen = 0;
  QHash<QString, int> FPerPeer;
};

// One peer's connection: reads one request head at a time (never more than
// kMaxHeadBytes, and nothing while a response is going out), answers it and
// then reads the next. Bodies are refused unread.
class TLocalWebConnection : public QObject {
 public:
  TLocalWebConnection(QTcpSocket* ASocket, QString APeer, TLocalWebListener* AListener)
      : QObject(AListener), FSocket(ASocket), FListener(AListener), FPeer(std::move(APeer)) {
    FSocket->setParent(this);
    // What the socket keeps for us; the rest waits in the system's buffer.
    FSocket->setReadBufferSize(TLocalWebServerManager::kMaxHeadBytes);
    FTimer.setSingleShot(true);
    connect(&FTimer, &QTimer::timeout, this, &TLocalWebConnection::Drop);
    connect(FSocket, &QTcpSocket::readyRead, this, &TLocalWebConnection::Process);
    connect(FSocket, &QTcpSocket::bytesWritten, this, [this] {
      FInBytesWritten = true;
      Pump();
      // Pump can end in Drop, but that defers the deletion, so the member can still be written
      // here.
      FInBytesWritten = false;
    });
    connect(FSocket, &QTcpSocket::disconnected, this, &TLocalWebConnection::Drop);
    connect(FSocket, &QTcpSocket::errorOccurred, this, &TLocalWebConnection::Drop);
    FWritable.setSocket(FSocket->socketDescriptor());
    // A write watch on a socket with free room would fire on every turn of the event loop, so it
    // is on only while SendFile waits for room.
    FWritable.setEnabled(false);
    connect(&FWritable, &QSocketNotifier::activated, this, &TLocalWebConnection::Pump);
    // Drops a peer that connects and then sends nothing.
    FTimer.start(FListener->FIdleMs);
  }
  ~TLocalWebConnection() override { Release(); }

 private:
  // Waiting is the time between requests, under the idle timeout. Head means that a request has
  // begun, under a fixed deadline. In Sending the idle timer restarts whenever Pump runs. In
  // Closed nothing more is read or sent.
  enum class TState { Waiting, Head, Sending, Closed };
  // A file goes out in rounds of this much before other connections get a turn.
  static constexpr qint64 kSendRound = 8 << 20;
  // The system's send buffer asked for while a file goes out: fewer waits for
  // the peer to drain it. Kernel memory, not ours.
  static constexpr int kFileSendBuffer = 4 << 20;

  // Runs on readyRead and again from Pump after a reply. In Sending the loop ends at once, so
  // further requests wait in FHead and in the socket until the current reply is out.
  void Process() {
    while (FState == TState::Waiting || FState == TState::Head) {
      if (FHead.size() < TLocalWebServerManager::kMaxHeadBytes && FSocket->bytesAvailable() > 0) {
        // FHead may still hold bytes from the previous read, so only the remaining room is filled
        // and the limit holds for the sum.
        FHead += FSocket->read(TLocalWebServerManager::kMaxHeadBytes - FHead.size());
      }
      if (FState == TState::Waiting) {
        // Blank lines between requests are allowed.
        qsizetype blank = 0;
        while (blank < FHead.size() && (FHead[blank] == '\r' || FHead[blank] == '\n')) ++blank;
        FHead.remove(0, blank);
        if (FHead.isEmpty()) return;
        // The deadline runs from the first byte and is never pushed back.
        FState = TState::Head;
        FTimer.start(FListener->FDeadlineMs);
      }
      qsizetype bodyAt = 0;
      const qsizetype end = LwsHeadEnd(FHead, &bodyAt);
      if (end < 0) {
        // A full buffer without an empty line can never become a complete head, so it is answered
        // with 431 and the connection closes.
        if (FHead.size() >= TLocalWebServerManager::kMaxHeadBytes) {
          Reply(TLocalWebResponse::Text(431, QStringLiteral("Request header fields too large")), true, false);
        }
        return;
      }
      const QByteArray head = FHead.left(end);
      // What follows the empty line belongs to the next request and stays in the buffer.
      FHead.remove(0, bodyAt);
      Answer(head);
    }
  }

  // Parses the head strictly. Each path ends in exactly one Reply, which sets the state to Sending
  // and so stops the loop in Process.
  void Answer(const QByteArray& head) {
    const auto bad = [this](int status) {
      Reply(TLocalWebResponse::Text(status, QString::fromLatin1(LwsReason(status))), true, false);
    };
    QList<QByteArray> lines = head.split('\n');
    for (QByteArray& line : lines) {
      if (line.endsWith('\r')) line.chop(1);
    }
    const QList<QByteArray> parts = lines.first().split(' ');
    // Two blanks in a row make an empty fourth part, so "GET  / HTTP/1.1" gets a 400, as does a
    // target that is a full URL instead of a path.
    if (parts.size() != 3 || parts[0].isEmpty() || !parts[1].startsWith('/')) return bad(400);
    TLocalWebRequest request;
    request.Method = parts[0];
    const QByteArray& version = parts[2];
    if (version != "HTTP/1.1" && version != "HTTP/1.0") return bad(version.startsWith("HTTP/") ? 505 : 400);
    for (qsizetype i = 1; i < lines.size(); ++i) {
      const QByteArray& line = lines[i];
      const qsizetype colon = line.indexOf(':');
      // No folded lines, no blank before the colon.
      if (colon <= 0 || line[0] == ' ' || line[0] == '\t' || line[colon - 1] == ' ' || line[colon - 1] == '\t') {
        return bad(400);
      }
      request.Headers.append({line.left(colon), line.mid(colon + 1).trimmed()});
    }
    const QByteArray connection = request.Header("Connection");
    // HTTP/1.1 keeps the connection unless told to close; HTTP/1.0 closes it unless told to keep
    // it.
    bool close = version == "HTTP/1.0" ? !LwsHasToken(connection, "keep-alive") : LwsHasToken(connection, "close");
    // No other protocol is spoken here: one answer, then the connection ends.
    if (request.HasHeader("Upgrade")) close = true;
    const QByteArray length = request.Header("Content-Length");
    // Only a length of exactly "0" passes. The connection has to close after a refusal, since the
    // unread body would otherwise be parsed as the next request.
    if (request.HasHeader("Transfer-Encoding") || (request.HasHeader("Content-Length") && length != "0")) {
      return Reply(TLocalWebResponse::Text(413, QStringLiteral("Requests may not carry a body")), true, false);
    }
    const bool headOnly = request.Method == "HEAD";
    if (request.Method != "GET" && !headOnly) {
      TLocalWebResponse response = TLocalWebResponse::Text(405, QStringLiteral("Only GET and HEAD are answered"));
      response.Headers.append(std::pair<QByteArray, QByteArray>("Allow", "GET, HEAD"));
      return Reply(std::move(response), close, false);
    }
    // The host only makes the target a complete URL for QUrl to parse; Handle uses just the path
    // and the query.
    request.Url = QUrl::fromEncoded("http://localhost" + parts[1], QUrl::TolerantMode);
    if (!request.Url.isValid()) return bad(400);
    Reply(FListener->FOwner->Handle(request), close, headOnly);
  }

  // Queues the head and any Body in the socket, and only notes a file, which Pump sends later.
  // HEAD gets the same Content-Length as GET but no content. FFileEnd is fixed here, so bytes
  // appended to the file afterwards are not sent beyond the announced length.
  void Reply(TLocalWebResponse response, bool close, bool headOnly) {
    const qint64 length = response.File != nullptr ? response.File->size() : response.Body.size();
    QByteArray out = "HTTP/1.1 " + QByteArray::number(response.Status) + ' ' + LwsReason(response.Status) + "\r\n";
    if (!response.ContentType.isEmpty()) out += "Content-Type: " + response.ContentType + "\r\n";
    for (const auto& [name, value] : response.Headers) out += name + ": " + value + "\r\n";
    out += "Content-Length: " + QByteArray::number(length) + "\r\n";
    if (close) out += "Connection: close\r\n";
    out += "\r\n";
    if (!headOnly) out += response.Body;
    FSocket->write(out);
    if (!headOnly && response.File != nullptr && length > 0) {
      if (!FBigBuffer) {
        FBigBuffer = true;
        const int size = kFileSendBuffer;
        ::setsockopt(static_cast<int>(FSocket->socketDescriptor()), SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
      }
      FFile = std::move(response.File);
      FFileOffset = 0;
      FFileEnd = length;
    }
    FCloseAfter = close;
    FState = TState::Sending;
    FTimer.start(FListener->FIdleMs);
  }

  // Moves the response on whenever the socket drains; ends it when all is out.
  void Pump() {
    FWritable.setEnabled(false);
    if (FState != TState::Sending) return;
    FTimer.start(FListener->FIdleMs);
    // The head has to leave the socket's own buffer first: sendfile writes straight to the
    // descriptor and would overtake it.
    if (FSocket->bytesToWrite() > 0) return;
    if (FFile != nullptr && !SendFile()) return;
    FFile.reset();
    if (FCloseAfter) {
      // The slot is free as soon as the answer is out.
      Release();
      FState = TState::Closed;
      FTimer.stop();
      FSocket->disconnectFromHost();
      return;
    }
    FState = TState::Waiting;
    // A further request may already be in the buffer, and no new readyRead would announce it.
    Process();
  }

  // Sends the file from the system's cache to the socket without copying it
  // here. True when all of it is out; false while the rest waits for the
  // socket to drain or for the next round.
  bool SendFile() {
    const int socket = static_cast<int>(FSocket->socketDescriptor());
    const int file = FFile->handle();
    qint64 sentThisRound = 0;
    while (FFileOffset < FFileEnd) {
      // A round stops at the first total of 8 MiB or more. If the socket takes 5 MiB and then 8,
      // the round ends at 13, and the queued Pump goes on from there after other events have had a
      // turn.
      if (sentThisRound >= kSendRound) {
        QMetaObject::invokeMethod(this, &TLocalWebConnection::Pump, Qt::QueuedConnection);
        return false;
      }
      // sendfile moves this local offset and leaves the file's own position alone; progress is
      // counted from its return value.
      off_t offset = static_cast<off_t>(FFileOffset);
      const ssize_t sent = ::sendfile(socket, file, &offset, static_cast<size_t>(std::min(FFileEnd - FFileOffset, kSendRound)));
      if (sent > 0) {
        FFileOffset += sent;
        sentThisRound += sent;
        continue;
      }
      if (sent < 0 && errno == EINTR) continue;
      if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        // Wait for room. The socket turns its own write watch off only after
        // bytesWritten returns, and some event dispatchers keep one watch per
        // descriptor: from inside that signal, look again on the next turn.
        if (FInBytesWritten) {
          QMetaObject::invokeMethod(this, &TLocalWebConnection::Pump, Qt::QueuedConnection);
        } else {
          FWritable.setEnabled(true);
        }
        return false;
      }
      // The file shrank or the peer went: the reply cannot be whole.
      break;
    }
    // Content-Length has already promised more, so cutting the connection shows the peer that the
    // reply is incomplete.
    if (FFileOffset < FFileEnd) {
      Drop();
      return false;
    }
    return true;
  }

  // Pump, Drop and the destructor can all come here for one connection. The flag makes sure that
  // its slot is given back once.
  void Release() {
    if (FReleased) return;
    FReleased = true;
    FListener->Leave(FPeer);
  }

  void Drop() {
    // Aborting the socket can emit disconnected, which leads back here, so the flag is set before
    // anything else.
    if (FDropped) return;
    FDropped = true;
    FState = TState::Closed;
    FTimer.stop();
    // Before the descriptor closes, so that nothing watches a reused number.
    FWritable.setEnabled(false);
    FFile.reset();
    Release();
    FSocket->abort();
    // Drop runs inside signals of its own socket and timer, so the object may go only after they
    // have returned.
    deleteLater();
  }

  QTcpSocket* FSocket;
  TLocalWebListener* FListener;
  QString FPeer;
  QByteArray FHead;
  QTimer FTimer;
  QSocketNotifier FWritable{QSocketNotifier::Write};
  TState FState = TState::Waiting;
  std::unique_ptr<QFile> FFile;
  qint64 FFileOffset = 0;
  qint64 FFileEnd = 0;
  bool FCloseAfter = false;
  bool FBigBuffer = false;
  bool FInBytesWritten = false;
  bool FReleased = false;
  bool FDropped = false;
};

TLocalWebListener::~TLocalWebListener() {
  // Before the counts they give back go; the server's own children stay.
  std::vector<TLocalWebConnection*> connections;
  // Collected first, because deleting a child changes the list being walked.
  for (QObject* child : children()) {
    if (auto* connection = dynamic_cast<TLocalWebConnection*>(child)) connections.push_back(connection);
  }
  for (TLocalWebConnection* connection : connections) delete connection;
}

// Takes over each socket itself and queues none as pending, so QTcpServer's nextPendingConnection
// has nothing to return.
void TLocalWebListener::incomingConnection(qintptr handle) {
  auto* socket = new QTcpSocket();
  if (!socket->setSocketDescriptor(handle)) {
    delete socket;
    return;
  }
  const QString peer = socket->peerAddress().toString();
  // A connection over either limit is cut without an HTTP answer and before it is counted, so it
  // has no slot to give back.
  if (FOpen >= TLocalWebServerManager::kMaxConnections ||
      FPerPeer.value(peer) >= TLocalWebServerManager::kMaxConnectionsPerPeer) {
    socket->abort();
    delete socket;
    return;
  }
  ++FOpen;
  ++FPerPeer[peer];
  // Owned by this listener as its QObject parent; the connection in turn becomes the socket's
  // parent.
  new TLocalWebConnection(socket, peer, this);
}

// Returns the former source so that a caller can put it back. Setting an empty one returns to the
// real interfaces.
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
      // GetRoot writes the address into a URL without brackets, which fits IPv4 but not IPv6.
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

// Gives -1, 0 or 1, comparing part by part as numbers, with missing parts as 0: "5.3" is below
// "5.10", and "5" equals "5.0". Text such as "5..3" or "+5", or a part too large for 64 bits,
// gives no result, which callers must tell apart from equal.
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

// An id of letters, digits, '-', '{' and '}' is used as the folder name. Any other, such as
// "../x", is replaced by its SHA-256 in 64 hex digits, so separators and dots never reach the
// path.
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
  // Confirms that the cleaned path is still a direct child of the temporary folder; otherwise the
  // result is empty, and PreviewFileOf passes that on.
  if (!folder.startsWith(temp + u'/') || QFileInfo(folder).fileName() != name) return {};
  return folder;
}

QString PreviewFileOf(const QString& AProjectID, bool AIsTeamProject) {
  const QString folder = PreviewFolderOf(AProjectID);
  if (folder.isEmpty()) return {};
  return QDir(folder).filePath(QLatin1String(kMobilePreviewSegment) + u'.' +
                               QLatin1String(AIsTeamProject ? kLwsTeamExtension : kLwsPersonalExtension));
}

// The unnamed bool is ignored. The snapshot starts out as an empty object, not null, because
// Snapshot dereferences it without a check.
TLocalWebServerManager::TLocalWebServerManager(quint16 APort, bool, QObject* parent)
    : QObject(parent), FPort(APort), FSnapshot(std::make_shared<TLocalWebServerSnapshot>()) {}

TLocalWebServerManager::~TLocalWebServerManager() { Stop(); }

bool TLocalWebServerManager::GetActive() const { return FServer != nullptr; }

// While running this is the port really bound, which differs from FPort if that is 0 and the
// system chose one.
quint16 TLocalWebServerManager::Getport() const {
  return FServer != nullptr ? FServer->serverPort() : FPort;
}

QString TLocalWebServerManager::GetRoot() const {
  return QStringLiteral("http://") + FIP + u':' + QString::number(Getport());
}

// The token changes with each activation and each RenewToken, so do not keep this URL. While
// stopped it ends in a bare slash.
QString TLocalWebServerManager::GetSecretRoot() const {
  return GetRoot() + u'/' + QString::fromLatin1(Snapshot().Token);
}

// Setting the current state again does nothing, so a running server keeps its token and
// connections.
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
    // Keeps the address used before if the machine still has it, so a restart does not move the
    // server needlessly.
    if (FIP.isEmpty() || !FIPList.contains(FIP)) FIP = FIPList.first();
  } else {
    ActivationFailure();
  }
  const QHostAddress address(FIP);
  // Becomes FServer only after listening has succeeded, so GetActive stays false on failure.
  auto listener = std::make_unique<TLocalWebListener>(this, FIdleTimeoutMs, FRequestDeadlineMs);
  if (address.isNull() || !listener->listen(address, FPort)) {
    ActivationFailure();
    return;
  }
  TLocalWebServerSnapshot next = Snapshot();
  // A new token for each activation; links from an earlier run are answered with 403.
  next.Token = NewLwsToken();
  Publish(std::move(next));
  FServer = std::move(listener);
}

// Resetting the server deletes its connections, including replies still going out. The project
// fields stay, so a later activation serves the same project.
void TLocalWebServerManager::Stop() {
  FServer.reset();
  TLocalWebServerSnapshot next = Snapshot();
  next.Token.clear();
  Publish(std::move(next));
}

// Affects later requests only. A file already being sent goes on, since the token is checked just
// once, in Handle.
void TLocalWebServerManager::RenewToken() {
  if (!GetActive()) return;
  TLocalWebServerSnapshot next = Snapshot();
  next.Token = NewLwsToken();
  Publish(std::move(next));
}

// Stops first, so the error handler finds the server inactive.
void TLocalWebServerManager::ActivationFailure() {
  Stop();
  if (FOnError) FOnError(this, Exception(Msg(TFeskMessageID::msgWebServerCannotRun)));
}

// Leaves the token alone, so links already given out lead to the new project. The file need not
// exist yet, as it is looked up at each request.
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
  // Builds the new object before locking, so the lock covers little more than the pointer swap.
  // Published snapshots are const; to change one, copy it, edit the copy and publish that.
  auto next = std::make_shared<const TLocalWebServerSnapshot>(std::move(ASnapshot));
  QMutexLocker lock(&FSnapshotLock);
  FSnapshot = std::move(next);
}

// The listener copies both timeouts when it is made, so a change takes effect at the next
// activation.
void TLocalWebServerManager::SetIdleTimeout(int AMs) { FIdleTimeoutMs = AMs; }

void TLocalWebServerManager::SetRequestDeadline(int AMs) { FRequestDeadlineMs = AMs; }

// Leaves out connections that are closing after their last reply, since those have already given
// back their slot.
int TLocalWebServerManager::ConnectionCount() const {
  return FServer != nullptr ? FServer->OpenConnections() : 0;
}

void TLocalWebServerManager::HelpError() {
  const TServiceSettings& settings = GetServiceSettings();
  const TFeskLangCode code = GetLanguageManager().CurrentLanguageCode();
  const bool chinese = code == TFeskLangCode::zh_CN || code == TFeskLangCode::zh_TW;
  const QString url = chinese ? settings.PhonePreviewHelpZhURL : settings.PhonePreviewHelpURL;
  if (!url.isEmpty()) OpenURL(url);
}

// Holds its own reference to one snapshot, so a Publish in between cannot mix the token of one
// state with the file of another. The order matters: plain probe, token, version query, Referer,
// then the file.
TLocalWebResponse TLocalWebServerManager::Handle(const TLocalWebRequest& request) const {
  std::shared_ptr<const TLocalWebServerSnapshot> snapshot;
  {
    QMutexLocker lock(&FSnapshotLock);
    snapshot = FSnapshot;
  }
  const QString path = request.Url.path();
  nlohmann::ordered_json reply;
  reply["success"] = "ok";
  reply["version"] = kLocalWebServerVersion;
  const auto json = [&] {
    TLocalWebResponse response;
    response.ContentType = "text/json";
    response.Body = QByteArray::fromStdString(reply.dump());
    return response;
  };
  // Without the preview segment the path needs no token, and the reply holds only the success mark
  // and the server version.
  if (!path.contains(QLatin1String(kMobilePreviewSegment))) return json();
  const QStringList segments = path.split(u'/', Qt::SkipEmptyParts);
  if (segments.isEmpty() || !LwsTokenEquals(segments.first().toUtf8(), snapshot->Token)) {
    return TLocalWebResponse::Text(403, QStringLiteral("Forbidden"));
  }
  const QUrlQuery query(request.Url);
  const QString pageVersion = query.queryItemValue(QStringLiteral("pageVersion2"), QUrl::FullyDecoded);
  // A request with a page version is a compatibility question and gets JSON, never the file. Page
  // 5.10 with project 2.9 passes; page 5.2, or a missing project version, gives "fail".
  if (!pageVersion.isEmpty()) {
    const QString projectVersion = query.queryItemValue(QStringLiteral("projectVersion2"), QUrl::FullyDecoded);
    const auto pageOrder = CompareDottedVersions(pageVersion, QStringLiteral("5.3"));
    const auto projectOrder = CompareDottedVersions(projectVersion, QStringLiteral("2.9"));
    if (!pageOrder || *pageOrder < 0 || !projectOrder || *projectOrder < 0) {
      reply["success"] = "fail";
    } else {
      // Percent-encoding leaves only ASCII, so any project name can go into the JSON text.
      reply["projectName"] = QUrl::toPercentEncoding(snapshot->ProjectName).toStdString();
      reply["isTeamProject"] = snapshot->IsTeamProject;
    }
    return json();
  }
  // Without the exact Referer a request is redirected to the configured page, or gets a 403 if
  // none is set.
  if (request.Header("Referer") != "Tavlo") {
    const QString target = GetServiceSettings().PhonePreviewNeedAppURL;
    if (target.isEmpty()) return TLocalWebResponse::Text(403, QStringLiteral("Forbidden"));
    TLocalWebResponse response;
    response.Status = 302;
    response.Headers.append(std::pair<QByteArray, QByteArray>("Location", target.toUtf8()));
    return response;
  }
  auto file = std::make_unique<QFile>(snapshot->FilePath);
  if (snapshot->FilePath.isEmpty() || !file->exists() || !file->open(QIODevice::ReadOnly)) {
    // Repeats the path in the message, cut to 256 characters and without control characters.
    QString document = path.left(kLwsEchoLimit);
    document.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
    return TLocalWebResponse::Text(404, document + QStringLiteral(", ") + Msg(TFeskMessageID::msgWebServerUrlNotFound));
  }
  TLocalWebResponse response;
  response.ContentType = LwsMimeOf(snapshot->FilePath);
  // The open file goes along with the response; Reply takes its size, and for a GET the connection
  // keeps it until sending ends.
  response.File = std::move(file);
  return response;
}

}  // namespace tavlo
