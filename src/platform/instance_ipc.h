#pragma once

// What running instances of the program share on one machine: a per-user folder
// holding the shared block, its lock, the presence marker and one local socket
// per instance.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QLocalServer;
class QLocalSocket;
class QSocketNotifier;

namespace tavlo::platform {

// "<runtime folder>/Tavlo-<uid>", created with mode 0700. Empty when it cannot be
// made private to this user (then nothing is shared).
QString InstanceFolder();
// Makes folder (mode 0700) or checks an existing one is ours and private; false otherwise.
bool EnsurePrivateFolder(const QString& folder);

// A block of fixed size shared by the instances: up to kTextCapacity bytes of
// text, then the text's length as 32-bit little-endian. Backed by a file of mode
// 0600 mapped into memory; a fresh block is zero-filled. Callers hold the lock.
class TSharedBlock {
 public:
  static constexpr int kTextCapacity = 32768;
  static constexpr int kSize = kTextCapacity + 4;

  explicit TSharedBlock(QString path);
  ~TSharedBlock();
  TSharedBlock(const TSharedBlock&) = delete;
  TSharedBlock& operator=(const TSharedBlock&) = delete;

  // Opens the block, creating it when missing; true when it is mapped.
  bool Open();
  bool IsOpen() const { return data_ != nullptr; }
  void Close();
  // The stored text; empty when the block is not open or its length is out of range.
  QByteArray Read() const;
  // Replaces the text; false (block unchanged) when not open or the text is too long.
  bool Write(const QByteArray& text);

 private:
  QString path_;
  int fd_ = -1;
  unsigned char* data_ = nullptr;
};

// An inter-process lock on a file that the system drops when its holder dies, so
// a killed instance never blocks the others. Waits by polling up to a time-out.
class TNamedLock {
 public:
  explicit TNamedLock(QString path);
  ~TNamedLock();
  TNamedLock(const TNamedLock&) = delete;
  TNamedLock& operator=(const TNamedLock&) = delete;

  // Takes the lock, waiting at most timeoutMs; false on time-out or when the
  // lock file cannot be opened.
  bool Lock(int timeoutMs);
  void Unlock();
  bool IsHeld() const { return held_; }

 private:
  QString path_;
  int fd_ = -1;
  bool held_ = false;
};

// A marker that this program runs: a file in the instance folder held open with
// a shared lock for the life of the object. Never waited on.
class TPresenceMarker {
 public:
  explicit TPresenceMarker(const QString& path);
  ~TPresenceMarker();
  TPresenceMarker(const TPresenceMarker&) = delete;
  TPresenceMarker& operator=(const TPresenceMarker&) = delete;
  bool IsHeld() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// While it lives, SIGTERM ends the event loop with 0, so that the program ends
// as after a close and takes its socket and shared entries with it. One at a time.
class TTerminationQuit {
 public:
  TTerminationQuit();
  ~TTerminationQuit();
  TTerminationQuit(const TTerminationQuit&) = delete;
  TTerminationQuit& operator=(const TTerminationQuit&) = delete;

 private:
  std::unique_ptr<QSocketNotifier> notifier_;
  bool installed_ = false;
};

// The local socket through which one instance answers: a connection that
// succeeds means the instance is alive; "activate" asks it to bring itself to
// the front and "open " + path + "\n" to open a file. Only peers of the same
// user are served; a request over 4,096 bytes or of another form ends the
// connection.
class TInstanceServer : public QObject {
  Q_OBJECT
 public:
  TInstanceServer(QString folder, qint64 instanceID, QObject* parent = nullptr);
  ~TInstanceServer() override;

  bool Listen();
  // test seam: tells tests the listener is up.
  bool IsListening() const;
  // Called on the main thread for each accepted "activate" request.
  std::function<void()> OnActivate;
  // Called on the main thread with the path bytes of each "open" request; while
  // unset, "open" requests are refused unanswered.
  std::function<void(const QByteArray&)> OnOpenRequest;
  // Called with the reason when a request is refused.
  std::function<void(const QString&)> OnRequestDropped;

  static QString SocketPath(const QString& folder, qint64 instanceID);
  // Removes the sockets of instances whose process no longer runs; their number.
  static int RemoveDeadSockets(const QString& folder);
  // True when the instance's socket accepts a connection within timeoutMs.
  static bool IsAlive(const QString& folder, qint64 instanceID, int timeoutMs);
  // Sends "activate" and waits for the instance's acknowledgement.
  static bool SendActivate(const QString& folder, qint64 instanceID, int timeoutMs);
  // Sends one request and waits for the acknowledgement.
  static bool SendRequest(const QString& folder, qint64 instanceID, const QByteArray& request, int timeoutMs);

 private:
  void AcceptConnections();
  void ReadRequest(QLocalSocket* socket);

  QString folder_;
  qint64 instanceID_;
  QLocalServer* server_ = nullptr;
};

}  // namespace tavlo::platform
