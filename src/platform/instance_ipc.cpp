/*
 * Lets processes of one user find each other, share a short text and pass requests, using locked
 * files, mapped memory and local sockets, and turns SIGTERM into an orderly end of the event loop.
 * InstanceFolder supplies a private folder; each TInstanceServer listens there on a socket named
 * after its ID, and the static senders connect to that name. A request is one line, answered with
 * an acknowledgement before it is acted on. TSharedBlock does no locking, so processes that share
 * one must serialise Read and Write themselves, for example with TNamedLock.
 */
#include "platform/instance_ipc.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <cerrno>
#include <cstring>
#include <limits>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavlo::platform {

namespace {

// An open request carries a path, so the longest request is that of "open ".
constexpr int kMaxRequestBytes = 4096;
// A socket nobody listens on refuses at once; this only bounds a busy listener.
constexpr int kDeadSocketProbeMs = 200;
const QByteArray kActivateRequest = QByteArrayLiteral("activate\n");
const QByteArray kOpenRequestPrefix = QByteArrayLiteral("open ");
const QByteArray kAcknowledge = QByteArrayLiteral("ok\n");

// Opens a file of this user only, never through a symbolic link.
int OpenPrivateFile(const QString& path) {
  // O_CLOEXEC matters for the locks as well: a flock belongs to the open file, so a started
  // program that inherited the descriptor would keep the lock alive.
  const int fd = ::open(QFile::encodeName(path).constData(),
                        O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
    ::close(fd);
    return -1;
  }
  // The mode given to open counts only when the file is created, so an existing file is brought to
  // 0600 here.
  if ((st.st_mode & 0777) != 0600) ::fchmod(fd, 0600);
  return fd;
}

// The pair through which SIGTERM reaches the event loop: a signal handler may
// only write to a descriptor.
int g_signalPipe[2] = {-1, -1};

void OnTerminationSignal(int) {
  // The handler may interrupt code that is about to read errno, so the value is put back. A failed
  // write because the buffer is full loses nothing: bytes already waiting will wake the reader.
  const int saved = errno;
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[1], &byte, 1);
  errno = saved;
}

}  // namespace

TTerminationQuit::TTerminationQuit() {
  // The pair is made once and kept for later objects. If it cannot be made, no handler is
  // installed and SIGTERM keeps its current action.
  if (g_signalPipe[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0) return;
  ::fcntl(g_signalPipe[1], F_SETFL, O_NONBLOCK);
  notifier_ = std::make_unique<QSocketNotifier>(qintptr(g_signalPipe[0]), QSocketNotifier::Read);
  QSocketNotifier* notifier = notifier_.get();
  QObject::connect(notifier, &QSocketNotifier::activated, notifier, [notifier] {
    char byte = 0;
    [[maybe_unused]] const ssize_t read = ::read(g_signalPipe[0], &byte, 1);
    QCoreApplication::exit(0);
    // Seen inside a loop of its own (a dialog at start-up), the loops started
    // after it must end too: asked again until the program ends.
    auto* again = new QTimer(notifier);
    QObject::connect(again, &QTimer::timeout, [] { QCoreApplication::exit(0); });
    again->start(100);
  });
  // Installed last, when the pair and its notifier exist, so that an early signal has somewhere to
  // go. SA_RESTART resumes many system calls the signal interrupts.
  struct sigaction action {};
  action.sa_handler = OnTerminationSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  installed_ = ::sigaction(SIGTERM, &action, nullptr) == 0;
}

TTerminationQuit::~TTerminationQuit() {
  // Nobody reads the pipe any more: the signal ends the process again.
  if (installed_) ::signal(SIGTERM, SIG_DFL);
}

bool EnsurePrivateFolder(const QString& folder) {
  const QByteArray name = QFile::encodeName(folder);
  // EEXIST is not yet success: whatever has that name must still pass the checks below. Other
  // failures get one retry after the parent folders are made.
  if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST) {
    QDir().mkpath(QFileInfo(folder).path());
    if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST) return false;
  }
  struct stat st {};
  // lstat looks at the name itself, so a symbolic link is refused even if it leads to a folder of
  // this user's.
  if (::lstat(name.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) {
    return false;
  }
  if ((st.st_mode & 0777) != 0700 && ::chmod(name.constData(), 0700) != 0) return false;
  return true;
}

// For user 1000 with the runtime folder /run/user/1000 this gives /run/user/1000/Tavlo-1000. The
// number keeps users apart when the shared temporary folder is used instead. An empty result means
// there is no private folder, and Listen and SendRequest refuse it.
QString InstanceFolder() {
  QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (runtime.isEmpty()) runtime = QDir::tempPath();
  const QString folder =
      QDir::cleanPath(runtime + QStringLiteral("/Tavlo-") + QString::number(::geteuid()));
  return EnsurePrivateFolder(folder) ? folder : QString();
}

// ---- shared block ----

TSharedBlock::TSharedBlock(QString path) : path_(std::move(path)) {}

TSharedBlock::~TSharedBlock() { Close(); }

bool TSharedBlock::Open() {
  if (IsOpen()) return true;
  if (path_.isEmpty()) return false;
  fd_ = OpenPrivateFile(path_);
  if (fd_ < 0) return false;
  struct stat st {};
  // Growing only: the added bytes read as zero, so a fresh block is empty.
  if (::fstat(fd_, &st) != 0 || (st.st_size < kSize && ::ftruncate(fd_, kSize) != 0)) {
    Close();
    return false;
  }
  // MAP_SHARED makes writes visible to other processes that map the same file; a private mapping
  // would keep them here.
  void* mapped = ::mmap(nullptr, kSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
  if (mapped == MAP_FAILED) {
    Close();
    return false;
  }
  // Set only after success: MAP_FAILED is not null, and Close would try to unmap it.
  data_ = static_cast<unsigned char*>(mapped);
  return true;
}

void TSharedBlock::Close() {
  if (data_ != nullptr) ::munmap(data_, kSize);
  data_ = nullptr;
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

QByteArray TSharedBlock::Read() const {
  if (!IsOpen()) return {};
  // The text starts at offset 0 and its length follows at kTextCapacity, lowest byte first. A
  // length of 300 is stored as 44, 1, 0, 0 and read back as 44 + 256.
  const unsigned char* n = data_ + kTextCapacity;
  const quint32 length = quint32(n[0]) | (quint32(n[1]) << 8) | (quint32(n[2]) << 16) |
                         (quint32(n[3]) << 24);
  // The length comes from a file other processes can write, so it is checked before it bounds the
  // copy. A bad length reads as an empty text.
  if (length > quint32(kTextCapacity)) return {};
  return QByteArray(reinterpret_cast<const char*>(data_), qsizetype(length));
}

bool TSharedBlock::Write(const QByteArray& text) {
  if (!IsOpen() || text.size() > kTextCapacity) return false;
  // A shorter text leaves old bytes behind it, which the new length hides. Text and length are
  // stored in separate steps, so an unlocked reader can see a mix of old and new.
  std::memcpy(data_, text.constData(), size_t(text.size()));
  const quint32 length = quint32(text.size());
  unsigned char* n = data_ + kTextCapacity;
  n[0] = length & 0xFF;
  n[1] = (length >> 8) & 0xFF;
  n[2] = (length >> 16) & 0xFF;
  n[3] = (length >> 24) & 0xFF;
  return true;
}

// ---- lock ----

TNamedLock::TNamedLock(QString path) : path_(std::move(path)) {}

TNamedLock::~TNamedLock() {
  Unlock();
  if (fd_ >= 0) ::close(fd_);
}

bool TNamedLock::Lock(int timeoutMs) {
  // The lock does not count its holders: repeated calls succeed, and a single Unlock releases it.
  if (held_) return true;
  if (fd_ < 0 && !path_.isEmpty()) fd_ = OpenPrivateFile(path_);
  if (fd_ < 0) return false;
  QElapsedTimer waited;
  waited.start();
  for (;;) {
    // flock has no timeout, so it is polled without blocking. The attempt comes before the time
    // check, so a timeout of 0 still tries once; one of 12 tries at about 0, 5, 10 and 15 ms.
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
      held_ = true;
      return true;
    }
    if (errno != EWOULDBLOCK && errno != EINTR) return false;
    if (waited.elapsed() >= timeoutMs) return false;
    QThread::msleep(5);
  }
}

void TNamedLock::Unlock() {
  if (!held_) return;
  ::flock(fd_, LOCK_UN);
  held_ = false;
}

// ---- presence marker ----

TPresenceMarker::TPresenceMarker(const QString& path) {
  if (path.isEmpty()) return;
  fd_ = OpenPrivateFile(path);
  // A shared lock lets many markers hold the same file at once, while an exclusive attempt by
  // others fails as long as one remains. The kernel drops it when the process ends, even by a
  // crash. If someone holds the file exclusively, the marker gives up at once.
  if (fd_ >= 0 && ::flock(fd_, LOCK_SH | LOCK_NB) != 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

TPresenceMarker::~TPresenceMarker() {
  if (fd_ >= 0) ::close(fd_);
}

// ---- instance server ----

TInstanceServer::TInstanceServer(QString folder, qint64 instanceID, QObject* parent)
    : QObject(parent), folder_(std::move(folder)), instanceID_(instanceID) {}

TInstanceServer::~TInstanceServer() = default;

QString TInstanceServer::SocketPath(const QString& folder, qint64 instanceID) {
  return folder + QStringLiteral("/instance-") + QString::number(instanceID);
}

bool TInstanceServer::Listen() {
  if (folder_.isEmpty()) return false;
  // The server object is made once and reused, so Listen can be called again after a failure.
  if (server_ == nullptr) {
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // Liveness probes queue up while the event loop is busy; each must still connect.
    server_->setListenBacklogSize(256);
    connect(server_, &QLocalServer::newConnection, this, &TInstanceServer::AcceptConnections);
  }
  if (server_->isListening()) return true;
  const QString path = SocketPath(folder_, instanceID_);
  // A socket left by a dead instance that had the same ID.
  QLocalServer::removeServer(path);
  return server_->listen(path);
}

int TInstanceServer::RemoveDeadSockets(const QString& folder) {
  if (folder.isEmpty()) return 0;
  int removed = 0;
  const QString prefix = QStringLiteral("instance-");
  // QDir::System is needed for sockets to be listed at all.
  const QStringList names = QDir(folder).entryList({prefix + QLatin1Char('*')}, QDir::System | QDir::Files | QDir::Hidden);
  for (const QString& name : names) {
    bool ok = false;
    const qint64 id = name.mid(prefix.size()).toLongLong(&ok);
    // The ID is used as a process ID below. Zero and negative values address process groups in
    // kill, and a larger one would not fit pid_t; a name like "instance-12x" fails the conversion.
    if (!ok || id <= 0 || id > std::numeric_limits<pid_t>::max()) continue;
    // Only a process that is gone is sure to have left it; a live one may still
    // be starting. Nobody may listen on it either.
    if (::kill(pid_t(id), 0) == 0 || errno != ESRCH) continue;
    const QString path = folder + QLatin1Char('/') + name;
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISSOCK(st.st_mode)) continue;
    if (IsAlive(folder, id, kDeadSocketProbeMs)) continue;
    if (QFile::remove(path)) ++removed;
  }
  return removed;
}

bool TInstanceServer::IsListening() const { return server_ != nullptr && server_->isListening(); }

void TInstanceServer::AcceptConnections() {
  // Takes every waiting connection, as several may have queued up by the time this runs.
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    struct ucred peer {};
    socklen_t size = sizeof(peer);
    // The kernel supplies the peer's user ID, so the sender cannot choose it. A peer of another
    // user, or one that cannot be identified, is dropped before anything is read.
    if (::getsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 ||
        peer.uid != ::geteuid()) {
      socket->abort();
      socket->deleteLater();
      continue;
    }
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { ReadRequest(socket); });
    // Bytes that arrived before readyRead was connected may cause no further signal, so they are
    // handled now.
    if (socket->bytesAvailable() > 0) ReadRequest(socket);
  }
}

void TInstanceServer::ReadRequest(QLocalSocket* socket) {
  // Peeking leaves an incomplete line in the socket, and the next readyRead looks at it again from
  // its start. Without a newline, 4096 bytes still wait and 4097 are dropped.
  const QByteArray seen = socket->peek(kMaxRequestBytes + 1);
  if (!seen.contains('\n')) {
    if (seen.size() > kMaxRequestBytes) {
      socket->abort();
      if (OnRequestDropped) OnRequestDropped(QStringLiteral("request too long"));
    }
    return;
  }
  const QByteArray request = socket->readLine(kMaxRequestBytes + 1);
  const bool isOpen = request.startsWith(kOpenRequestPrefix);
  if (request != kActivateRequest && !isOpen) {
    socket->abort();
    if (OnRequestDropped) OnRequestDropped(QStringLiteral("unknown request"));
    return;
  }
  if (isOpen && !OnOpenRequest) {
    // Not ready to open anything yet: no acknowledgement, so the sender opens it itself.
    socket->abort();
    return;
  }
  // Acknowledged before the callback runs, so the sender does not wait while a file is opened. The
  // socket is not used afterwards, since it may be deleted if the callback runs an event loop.
  socket->write(kAcknowledge);
  socket->flush();
  socket->disconnectFromServer();
  if (!isOpen) {
    if (OnActivate) OnActivate();
    return;
  }
  // The path is handed over as sent; the receiver decides what it may open.
  const QByteArray path = request.mid(kOpenRequestPrefix.size(), request.size() - kOpenRequestPrefix.size() - 1);
  // For "open /a/b\n", 10 bytes long, the path is the 10 - 5 - 1 = 4 bytes after the prefix.
  if (OnOpenRequest) OnOpenRequest(path);
}

// Blocks the caller. timeoutMs bounds each wait separately, so the whole call can take several
// times as long. False does not prove that nothing happened: the peer may have taken the request
// and answered too late.
bool TInstanceServer::SendRequest(const QString& folder, qint64 instanceID, const QByteArray& request, int timeoutMs) {
  if (folder.isEmpty() || instanceID <= 0) return false;
  QLocalSocket socket;
  socket.connectToServer(SocketPath(folder, instanceID));
  if (!socket.waitForConnected(timeoutMs)) return false;
  socket.write(request);
  if (!socket.waitForBytesWritten(timeoutMs)) return false;
  QByteArray reply;
  // The reply may come in pieces, such as "o" and then "k\n", so reading goes on until its full
  // length has arrived or a wait fails.
  while (reply.size() < kAcknowledge.size() && socket.waitForReadyRead(timeoutMs)) {
    reply += socket.read(kAcknowledge.size() - reply.size());
  }
  return reply == kAcknowledge;
}

bool TInstanceServer::IsAlive(const QString& folder, qint64 instanceID, int timeoutMs) {
  if (folder.isEmpty() || instanceID <= 0) return false;
  QLocalSocket socket;
  socket.connectToServer(SocketPath(folder, instanceID));
  // Connecting is proof enough: the system completes it from the listen queue even while the other
  // event loop is busy. No request is sent, so no callback runs there.
  const bool alive = socket.waitForConnected(timeoutMs);
  socket.abort();
  return alive;
}

bool TInstanceServer::SendActivate(const QString& folder, qint64 instanceID, int timeoutMs) {
  return SendRequest(folder, instanceID, kActivateRequest, timeoutMs);
}

}  // namespace tavlo::platform
