#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkProxy>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

class QAbstractSocket;
class QFile;
class QTimer;

namespace tavlo {

// One piece of a request body: bytes, or the whole content of a file.
struct THttpBodyPiece {
  QByteArray Bytes;
  QString FilePath;
};

// One HTTP/1.1 exchange over a connection of its own, driven from the calling
// thread's event loop. Every byte is read here, a bounded amount per event, so a
// peer that never stops sending cannot keep the thread from its other work, and
// closing is immediate: Qt's network thread reads a reply head in a loop that
// never returns while bytes keep coming, and a close posted to it never lands.
class THttpConnection : public QObject {
  Q_OBJECT
 public:
  using THeaders = QList<QPair<QByteArray, QByteArray>>;

  // A reply head (with the interim replies before it) larger than this is refused.
  static constexpr qint64 kMaxHeadBytes = 64LL * 1024;
  // A head that began must end within this many milliseconds.
  static constexpr int kHeadDeadlineMs = 15000;
  // What the socket holds unread, and so what one event handles at most.
  static constexpr qint64 kReadBufferSize = 256LL * 1024;

  struct TSetup {
    QByteArray Method = "GET";
    QUrl Url;
    THeaders Headers;
    QList<THttpBodyPiece> Body;
    // Sends a Content-Length even for an empty body (POST, PUT).
    bool SendsBody = false;
    QNetworkProxy Proxy = QNetworkProxy(QNetworkProxy::NoProxy);
    // No byte either way for this long ends the exchange; 0 or less: no limit.
    int InactivityMs = 0;
    int HeadDeadlineMs = kHeadDeadlineMs;
    qint64 MaxHeadBytes = kMaxHeadBytes;
  };

  explicit THttpConnection(QObject* parent = nullptr);
  ~THttpConnection() override;

  // The final head arrived: Status and the headers can be read.
  std::function<void()> OnHead;
  // Body bytes as they arrive (content codings left as they are); false closes
  // the connection and ends the exchange as refused by the taker.
  std::function<bool(const char* data, qsizetype size)> OnBody;
  std::function<void(qint64 sent, qint64 total)> OnUploadProgress;
  // Runs once, after the connection is closed; never from inside Start.
  std::function<void()> OnFinished;

  void Start(TSetup setup);
  // Closes the connection at once, then reports the exchange failed with reason.
  void Abort(const QString& reason);

  int Status() const { return status_; }
  const THeaders& Headers() const { return headers_; }
  // The named header's values joined by ", "; empty when absent.
  QByteArray Header(const QByteArray& name) const;
  bool HasHeader(const QByteArray& name) const;
  bool Failed() const { return !error_.isEmpty(); }
  const QString& Error() const { return error_; }
  // The peer's reply itself was refused (its head too large or too slow).
  bool Refused() const { return refused_; }
  // The body bytes that came in, before any content coding is undone.
  qint64 BodyReceived() const { return bodyReceived_; }
  // The length the head announced; -1 when none.
  qint64 BodyAnnounced() const { return announced_; }

 private:
  enum class TState { Idle, Connecting, Head, Body, Done };
  enum class TFraming { None, Length, Chunked, UntilClose };
  enum class TChunk { Size, Data, DataEnd, Trailer };

  void Connected();
  void SendHead();
  void Pump();
  void Written(qint64 bytes);
  void Read();
  bool Consume(const char* data, qsizetype size);
  bool TakeHead(const char* data, qsizetype size, qsizetype* used);
  bool ParseHead(const QByteArray& head);
  bool TakeBody(const char* data, qsizetype size);
  bool TakeChunked(const char* data, qsizetype size);
  bool Deliver(const char* data, qsizetype size);
  void Closed();
  void SocketError();
  void Touch();
  void Fail(const QString& reason, bool refused);
  void Complete();
  void Close();
  void Report();

  TSetup setup_;
  QAbstractSocket* socket_ = nullptr;
  QTimer* idleTimer_ = nullptr;
  QTimer* headTimer_ = nullptr;
  TState state_ = TState::Idle;
  TFraming framing_ = TFraming::None;
  TChunk chunk_ = TChunk::Size;
  bool tls_ = false;
  bool forwardThroughProxy_ = false;
  bool starting_ = false;
  bool reported_ = false;
  bool refused_ = false;
  QString error_;
  int status_ = 0;
  THeaders headers_;
  QByteArray head_;
  qint64 headBytes_ = 0;
  QByteArray line_;
  qint64 chunkLeft_ = 0;
  qint64 bodyLeft_ = 0;
  qint64 bodyReceived_ = 0;
  qint64 announced_ = -1;
  qint64 requestHeadSize_ = 0;
  qint64 written_ = 0;
  qint64 bodyTotal_ = 0;
  int piece_ = 0;
  qint64 pieceOffset_ = 0;
  std::unique_ptr<QFile> file_;
};

}  // namespace tavlo
