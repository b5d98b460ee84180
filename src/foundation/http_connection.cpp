/*
 * Carries out one HTTP/1.1 exchange on a socket of its own, as a state machine driven by socket
 * signals and timers. Start opens the connection, Connected sends the request head, and Pump feeds
 * the body while Written counts what has left. Incoming bytes go from Read through Consume to
 * TakeHead and ParseHead, then to TakeBody, which strips the framing and hands the content to
 * Deliver. state_ decides what an event may still do; Complete and Fail set it to Done, close the
 * socket and report once. An object serves a single exchange, as its counters are not reset.
 */
#include "foundation/http_connection.h"

#include <QFile>
#include <QFileInfo>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>

namespace tavlo {

namespace {

// Pump queues more only while less than this waits in the socket, so a large file is not read into
// memory whole. The last chunk may overshoot, which leaves just under 256 + 64 = 320 KiB waiting.
constexpr qint64 kWriteAhead = 256LL * 1024;
constexpr qint64 kWriteChunk = 64LL * 1024;
// A chunk-size line is a hex number and perhaps extensions.
constexpr qsizetype kMaxChunkLine = 1024;

QString HeadTooLargeText(qint64 cap) {
  return QStringLiteral("The service's reply head is larger than %1 KiB.").arg(cap / 1024);
}

}  // namespace

THttpConnection::THttpConnection(QObject* parent) : QObject(parent) {}

THttpConnection::~THttpConnection() {
  // With the callback gone, nothing that happens during teardown can call back into the owner.
  OnFinished = nullptr;
  Close();
}

// Repeated headers are joined in order of arrival: "gzip" and "br" give "gzip, br". An empty
// result can also mean a header with an empty value; HasHeader tells the two apart.
QByteArray THttpConnection::Header(const QByteArray& name) const {
  QByteArray value;
  for (const auto& [key, text] : headers_) {
    if (key.compare(name, Qt::CaseInsensitive) != 0) continue;
    if (!value.isEmpty()) value += ", ";
    value += text;
  }
  return value;
}

bool THttpConnection::HasHeader(const QByteArray& name) const {
  return std::any_of(headers_.begin(), headers_.end(),
                     [&](const auto& pair) { return pair.first.compare(name, Qt::CaseInsensitive) == 0; });
}

void THttpConnection::Start(TSetup setup) {
  setup_ = std::move(setup);
  // Connecting can fail before the connect call returns. While this is set, Fail and Complete
  // leave the report to the end of Start.
  starting_ = true;
  tls_ = setup_.Url.scheme().compare(QStringLiteral("https"), Qt::CaseInsensitive) == 0;
  // Plain http through an HTTP proxy is sent to the proxy as an ordinary request with an absolute
  // URL. Https instead leaves the proxy to the socket, which tunnels through it.
  forwardThroughProxy_ = !tls_ && setup_.Proxy.type() == QNetworkProxy::HttpProxy;
  if (tls_) {
    auto* ssl = new QSslSocket(this);
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setProtocol(QSsl::SecureProtocols);
    config.setPeerVerifyMode(QSslSocket::VerifyPeer);
    ssl->setSslConfiguration(config);
    ssl->setPeerVerifyName(setup_.Url.host());
    // The request must wait for the end of the TLS handshake, hence encrypted and not connected.
    connect(ssl, &QSslSocket::encrypted, this, &THttpConnection::Connected);
    socket_ = ssl;
  } else {
    socket_ = new QTcpSocket(this);
    connect(socket_, &QAbstractSocket::connected, this, &THttpConnection::Connected);
  }
  // When forwarding, the socket connects to the proxy as its plain peer; giving it the proxy as
  // well would make it go through the proxy to reach the proxy.
  socket_->setProxy(forwardThroughProxy_ ? QNetworkProxy(QNetworkProxy::NoProxy) : setup_.Proxy);
  // The socket reads no further ahead than this; what it holds is handled per event.
  socket_->setReadBufferSize(kReadBufferSize);
  connect(socket_, &QAbstractSocket::readyRead, this, &THttpConnection::Read);
  connect(socket_, &QAbstractSocket::bytesWritten, this, &THttpConnection::Written);
  connect(socket_, &QAbstractSocket::disconnected, this, &THttpConnection::Closed);
  connect(socket_, &QAbstractSocket::errorOccurred, this, &THttpConnection::SocketError);

  idleTimer_ = new QTimer(this);
  idleTimer_->setSingleShot(true);
  connect(idleTimer_, &QTimer::timeout, this,
          [this] { Abort(QStringLiteral("The connection was idle for too long.")); });
  // This timer is only created here; TakeHead starts it with the first reply byte, so a slow
  // upload or a service that thinks for long falls under the idle limit alone.
  headTimer_ = new QTimer(this);
  headTimer_->setSingleShot(true);
  connect(headTimer_, &QTimer::timeout, this,
          [this] { Fail(QStringLiteral("The service's reply head did not end in time."), true); });

  // File sizes are taken now and become the Content-Length, while Pump reads the files later. A
  // file must keep its size until it has been sent.
  for (const THttpBodyPiece& piece : setup_.Body) {
    bodyTotal_ += piece.FilePath.isEmpty() ? piece.Bytes.size() : QFileInfo(piece.FilePath).size();
  }
  state_ = TState::Connecting;
  // The idle limit covers connecting too, since the timer starts before the first byte.
  Touch();
  const quint16 port = static_cast<quint16>(setup_.Url.port(tls_ ? 443 : 80));
  if (forwardThroughProxy_) {
    socket_->connectToHost(setup_.Proxy.hostName(), setup_.Proxy.port());
  } else if (tls_) {
    static_cast<QSslSocket*>(socket_)->connectToHostEncrypted(setup_.Url.host(), port);
  } else {
    socket_->connectToHost(setup_.Url.host(), port);
  }
  starting_ = false;
  // A failure while starting is told from the event loop, after Start returned.
  if (state_ == TState::Done) {
    // The call is bound to this object, so it is dropped if the owner deletes the connection
    // first.
    QMetaObject::invokeMethod(this, [this] { Report(); }, Qt::QueuedConnection);
  }
}

void THttpConnection::Connected() {
  if (state_ != TState::Connecting) return;
  state_ = TState::Head;
  SendHead();
}

void THttpConnection::SendHead() {
  QUrl target = setup_.Url;
  if (target.path().isEmpty()) target.setPath(QStringLiteral("/"));
  QUrl::FormattingOptions format = QUrl::RemoveFragment | QUrl::RemoveUserInfo | QUrl::FullyEncoded;
  if (!forwardThroughProxy_) format |= QUrl::RemoveScheme | QUrl::RemoveAuthority;
  QByteArray head = setup_.Method + ' ' + target.toEncoded(format) + " HTTP/1.1\r\n";
  head += "Host: " + setup_.Url.authority(QUrl::RemoveUserInfo | QUrl::FullyEncoded).toUtf8() + "\r\n";
  for (const auto& [name, value] : setup_.Headers) head += name + ": " + value + "\r\n";
  if (setup_.SendsBody || bodyTotal_ > 0) head += "Content-Length: " + QByteArray::number(bodyTotal_) + "\r\n";
  // Only a forwarded request is read by the proxy itself. On the other routes the head goes to the
  // service, which must not see these credentials.
  if (forwardThroughProxy_ && !setup_.Proxy.user().isEmpty()) {
    const QByteArray credentials = (setup_.Proxy.user() + QLatin1Char(':') + setup_.Proxy.password()).toUtf8();
    head += "Proxy-Authorization: Basic " + credentials.toBase64() + "\r\n";
  }
  head += "Connection: close\r\n\r\n";
  // bytesWritten counts head and body together; Written subtracts this size to get the body's
  // progress.
  requestHeadSize_ = head.size();
  socket_->write(head);
  Pump();
}

// Called once after the head and again from Written, so the socket's own progress sets the pace. A
// piece of 150 KiB goes out as 64, 64 and 22 KiB; the empty chunk after that moves on to the next
// piece.
void THttpConnection::Pump() {
  while (socket_ != nullptr && piece_ < setup_.Body.size() && socket_->bytesToWrite() < kWriteAhead) {
    const THttpBodyPiece& piece = setup_.Body.at(piece_);
    QByteArray chunk;
    if (piece.FilePath.isEmpty()) {
      chunk = piece.Bytes.mid(pieceOffset_, kWriteChunk);
    } else {
      if (!file_) {
        file_ = std::make_unique<QFile>(piece.FilePath);
        if (!file_->open(QIODevice::ReadOnly)) {
          Fail(QStringLiteral("Cannot open file \"%1\".").arg(piece.FilePath), false);
          return;
        }
      }
      // A file is read on from its own position; pieceOffset_ selects the next part only for
      // pieces held in memory.
      chunk = file_->read(kWriteChunk);
    }
    if (chunk.isEmpty()) {
      file_.reset();
      ++piece_;
      pieceOffset_ = 0;
      continue;
    }
    pieceOffset_ += chunk.size();
    socket_->write(chunk);
  }
}

void THttpConnection::Written(qint64 bytes) {
  Touch();
  written_ += bytes;
  // With a head of 200 bytes, a body of 1000 and 700 written so far, sent is 500. While the head
  // is still leaving, the difference is negative and is clamped to 0.
  const qint64 sent = std::clamp<qint64>(written_ - requestHeadSize_, 0, bodyTotal_);
  if (bodyTotal_ > 0 && OnUploadProgress && written_ > requestHeadSize_) {
    const QPointer<THttpConnection> self(this);
    OnUploadProgress(sent, bodyTotal_);
    // The progress callback may have deleted this object, so no member may be touched before this
    // check.
    if (self.isNull()) return;
  }
  // A service may answer before it has the whole request, so the upload goes on in the Body state
  // too.
  if (state_ == TState::Head || state_ == TState::Body) Pump();
}

void THttpConnection::Read() {
  const QPointer<THttpConnection> self(this);
  while (!self.isNull() && socket_ != nullptr && state_ != TState::Done && socket_->bytesAvailable() > 0) {
    // The bytes are copied out of the socket, so the pointers handed down stay valid even if a
    // callback closes it.
    const QByteArray data = socket_->read(kReadBufferSize);
    if (data.isEmpty()) break;
    Touch();
    if (!Consume(data.constData(), data.size())) return;
  }
}

// Splits one piece of input between heads and body; a single piece may hold interim heads, the
// final head and the start of the body. False tells the caller to stop reading, because the
// exchange is over or the object is gone.
bool THttpConnection::Consume(const char* data, qsizetype size) {
  const QPointer<THttpConnection> self(this);
  while (size > 0) {
    if (self.isNull() || state_ == TState::Done) return false;
    if (state_ == TState::Connecting) return true;  // nothing is read before the request went
    if (state_ == TState::Head) {
      qsizetype used = 0;
      if (!TakeHead(data, size, &used)) return false;
      data += used;
      size -= used;
      continue;
    }
    return TakeBody(data, size);
  }
  return !self.isNull() && state_ != TState::Done;
}

bool THttpConnection::TakeHead(const char* data, qsizetype size, qsizetype* used) {
  // headBytes_ is not reset between interim replies, so the deadline starts once and covers them
  // all together.
  if (headBytes_ == 0 && setup_.HeadDeadlineMs > 0) headTimer_->start(setup_.HeadDeadlineMs);
  // Only what is past the part already searched may end the head.
  const qsizetype searchFrom = std::max<qsizetype>(0, head_.size() - 3);
  // One byte beyond the cap is accepted so that headBytes_ can exceed it and be refused below,
  // while head_ does not grow further.
  const qsizetype room = std::max<qint64>(0, setup_.MaxHeadBytes - headBytes_);
  const qsizetype take = std::min<qsizetype>(size, room + 1);
  head_.append(data, take);
  qsizetype end = -1;
  qsizetype endSize = 0;
  for (qsizetype i = searchFrom; i < head_.size(); ++i) {
    if (head_[i] != '\n') continue;
    // A bare "\n\n" ends the head as well as "\r\n\r\n" does. In both cases end leaves out the
    // final line break, and end + endSize is the index just past the blank line.
    if (i >= 1 && head_[i - 1] == '\n') {
      end = i - 1;
      endSize = 2;
      break;
    }
    if (i >= 2 && head_[i - 1] == '\r' && head_[i - 2] == '\n') {
      end = i - 2;
      endSize = 3;
      break;
    }
  }
  if (end < 0) {
    headBytes_ += take;
    if (headBytes_ > setup_.MaxHeadBytes) {
      Fail(HeadTooLargeText(setup_.MaxHeadBytes), true);
      return false;
    }
    *used = take;
    return true;
  }
  const qsizetype headSize = end + endSize;
  // Only the bytes of this piece that belong to the head count as used. If 100 bytes were held, 50
  // were added and the head ends at 120, then 20 are used and Consume passes on the other 30.
  const qsizetype fromThisPiece = headSize - (head_.size() - take);
  headBytes_ += fromThisPiece;
  if (headBytes_ > setup_.MaxHeadBytes) {
    Fail(HeadTooLargeText(setup_.MaxHeadBytes), true);
    return false;
  }
  const QByteArray head = head_.left(end);
  head_.clear();
  *used = fromThisPiece;
  return ParseHead(head);
}

// Returns true when reading should go on: after an interim reply, with state_ still Head, or when
// a body follows. A reply without a body is completed here and returns false.
bool THttpConnection::ParseHead(const QByteArray& head) {
  QList<QByteArray> lines = head.split('\n');
  for (QByteArray& line : lines) {
    if (line.endsWith('\r')) line.chop(1);
  }
  // Empty lines before a status line are tolerated, as in most clients.
  while (!lines.isEmpty() && lines.first().isEmpty()) lines.removeFirst();
  const QByteArray statusLine = lines.isEmpty() ? QByteArray() : lines.takeFirst();
  const QList<QByteArray> words = statusLine.split(' ');
  bool ok = false;
  const int status = words.size() >= 2 ? words.at(1).toInt(&ok) : 0;
  if (!statusLine.startsWith("HTTP/1.") || !ok || status < 100 || status > 999) {
    Fail(QStringLiteral("The service's reply is no HTTP reply."), true);
    return false;
  }
  if (status >= 100 && status < 200) {
    if (status == 101) {
      Fail(QStringLiteral("The service switched protocols unasked."), true);
      return false;
    }
    // An interim reply: the final head follows, within the same cap and time.
    return true;
  }
  headTimer_->stop();
  status_ = status;
  headers_.clear();
  for (const QByteArray& line : std::as_const(lines)) {
    const qsizetype colon = line.indexOf(':');
    // A line with no colon, or with nothing before it, is skipped without failing the reply.
    if (colon <= 0) continue;
    headers_.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
  }
  // The order of these cases matters: a HEAD reply may name a length that no body follows, and
  // chunked framing overrides Content-Length. announced_ stays -1 in every case but Length.
  if (setup_.Method == "HEAD" || status == 204 || status == 304) {
    framing_ = TFraming::None;
  } else if (Header("Transfer-Encoding").toLower().contains("chunked")) {
    framing_ = TFraming::Chunked;
  } else if (HasHeader("Content-Length")) {
    bool valid = false;
    // Header joins repeated lines, so two lines of 12 arrive as "12, 12" and the first value is
    // read.
    announced_ = Header("Content-Length").split(',').first().trimmed().toLongLong(&valid);
    if (!valid || announced_ < 0) {
      Fail(QStringLiteral("The service's reply announced no valid length."), true);
      return false;
    }
    framing_ = TFraming::Length;
    bodyLeft_ = announced_;
  } else {
    framing_ = TFraming::UntilClose;
  }
  // Set before OnHead runs, so that an Abort from the callback moves state_ to Done and is noticed
  // right after it.
  state_ = TState::Body;
  const QPointer<THttpConnection> self(this);
  if (OnHead) OnHead();
  if (self.isNull() || state_ == TState::Done) return false;
  if (framing_ == TFraming::None || (framing_ == TFraming::Length && bodyLeft_ == 0)) {
    Complete();
    return false;
  }
  return true;
}

// Counts the bytes before offering them, so BodyReceived includes a piece the taker refuses.
// Without an OnBody the content is counted and dropped.
bool THttpConnection::Deliver(const char* data, qsizetype size) {
  if (size <= 0) return true;
  bodyReceived_ += size;
  const QPointer<THttpConnection> self(this);
  const bool taken = !OnBody || OnBody(data, size);
  if (self.isNull() || state_ == TState::Done) return false;
  if (!taken) {
    Fail(QStringLiteral("The reply's body was refused."), false);
    return false;
  }
  return true;
}

bool THttpConnection::TakeBody(const char* data, qsizetype size) {
  switch (framing_) {
    case TFraming::Length: {
      // If 4 bytes are left and 7 arrive, 4 are delivered and the other 3 ignored.
      const qsizetype take = std::min<qint64>(size, bodyLeft_);
      bodyLeft_ -= take;
      if (!Deliver(data, take)) return false;
      // Bytes past the announced length are no part of the reply.
      if (bodyLeft_ == 0) Complete();
      return state_ != TState::Done;
    }
    case TFraming::Chunked:
      return TakeChunked(data, size);
    case TFraming::UntilClose:
      return Deliver(data, size);
    case TFraming::None:
      break;
  }
  Complete();
  return false;
}

// Decodes across any split of the input: chunk_, chunkLeft_ and line_ hold the position between
// calls. The states run Size, Data, DataEnd and back to Size, until a chunk of size 0 leads to
// Trailer.
bool THttpConnection::TakeChunked(const char* data, qsizetype size) {
  while (size > 0) {
    if (chunk_ == TChunk::Data) {
      const qsizetype take = std::min<qint64>(size, chunkLeft_);
      chunkLeft_ -= take;
      if (!Deliver(data, take)) return false;
      data += take;
      size -= take;
      if (chunkLeft_ == 0) chunk_ = TChunk::DataEnd;
      continue;
    }
    // The other states read lines.
    const char* newline = static_cast<const char*>(memchr(data, '\n', static_cast<size_t>(size)));
    const qsizetype take = newline == nullptr ? size : newline - data + 1;
    line_.append(data, take);
    data += take;
    size -= take;
    const qint64 limit = chunk_ == TChunk::Trailer ? setup_.MaxHeadBytes : kMaxChunkLine;
    if (line_.size() > limit) {
      Fail(QStringLiteral("The service's reply has a malformed chunk."), true);
      return false;
    }
    // The line is not complete yet; its start waits in line_ for the next piece.
    if (newline == nullptr) return true;
    const QByteArray line = line_.trimmed();
    line_.clear();
    if (chunk_ == TChunk::DataEnd) {
      if (!line.isEmpty()) {
        Fail(QStringLiteral("The service's reply has a malformed chunk."), true);
        return false;
      }
      chunk_ = TChunk::Size;
    } else if (chunk_ == TChunk::Size) {
      bool ok = false;
      // The size is hexadecimal and ends at the first semicolon: "1a;x=1" announces 26 bytes.
      chunkLeft_ = line.split(';').first().trimmed().toLongLong(&ok, 16);
      if (!ok || chunkLeft_ < 0) {
        Fail(QStringLiteral("The service's reply has a malformed chunk."), true);
        return false;
      }
      chunk_ = chunkLeft_ == 0 ? TChunk::Trailer : TChunk::Data;
    } else if (line.isEmpty()) {
      Complete();
      return false;
    }
  }
  return true;
}

void THttpConnection::Closed() {
  if (state_ == TState::Done || socket_ == nullptr) return;
  // What the socket still holds came before the close.
  Read();
  if (state_ == TState::Done) return;
  // Closing is the regular end of an UntilClose body, but a chunked one must end with its last
  // chunk and trailer.
  if (state_ == TState::Body && framing_ != TFraming::Chunked) {
    // A body short of its announced length is told by BodyReceived.
    Complete();
    return;
  }
  Fail(state_ == TState::Body ? QStringLiteral("The reply ended in the middle of a chunk.")
                              : QStringLiteral("The connection closed before the reply came."),
       false);
}

void THttpConnection::SocketError() {
  if (state_ == TState::Done || socket_ == nullptr) return;
  // Qt reports an ordinary hang-up by the peer as an error, yet it may be the proper end of a
  // reply, so Closed judges it.
  if (socket_->error() == QAbstractSocket::RemoteHostClosedError) {
    Closed();
    return;
  }
  Fail(socket_->errorString(), false);
}

void THttpConnection::Touch() {
  if (idleTimer_ != nullptr && setup_.InactivityMs > 0) idleTimer_->start(setup_.InactivityMs);
}

void THttpConnection::Abort(const QString& reason) { Fail(reason, false); }

// The first outcome stands, and later calls do nothing. An empty reason is replaced because Failed
// tells failure by a non-empty error_.
void THttpConnection::Fail(const QString& reason, bool refused) {
  if (state_ == TState::Done) return;
  error_ = reason.isEmpty() ? QStringLiteral("The exchange failed.") : reason;
  refused_ = refused;
  state_ = TState::Done;
  Close();
  if (!starting_) Report();
}

void THttpConnection::Complete() {
  if (state_ == TState::Done) return;
  state_ = TState::Done;
  Close();
  if (!starting_) Report();
}

void THttpConnection::Close() {
  if (idleTimer_ != nullptr) idleTimer_->stop();
  if (headTimer_ != nullptr) headTimer_->stop();
  file_.reset();
  if (socket_ == nullptr) return;
  QAbstractSocket* socket = socket_;
  // Cleared and disconnected before abort, whose signals would otherwise re-enter this object. The
  // socket is deleted later because one of its own signals may be running now.
  socket_ = nullptr;
  socket->disconnect(this);
  // Closed here and now: the peer sees the hang-up before anyone is told.
  socket->abort();
  socket->deleteLater();
}

void THttpConnection::Report() {
  if (reported_) return;
  reported_ = true;
  // Moved to a local so that the callback may delete this object while it runs; no member is
  // touched after the call.
  const std::function<void()> finished = std::move(OnFinished);
  OnFinished = nullptr;
  if (finished) finished();
}

}  // namespace tavlo
