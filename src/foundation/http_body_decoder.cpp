/*
 * Decodes a gzip or deflate body piece by piece with zlib and hands the result to a sink in
 * bounded chunks. Start picks the coding and resets all state, Feed takes the raw bytes in order
 * of arrival, and Complete tells at the end whether the stream was whole. For deflate the zlib
 * stream is opened only in Feed, once two bytes have shown which form it has.
 */
#include "foundation/http_body_decoder.h"

#include <QList>
#include <algorithm>
#include <limits>
#include <zlib.h>

namespace tavlo {

namespace {

// The sink gets at most this many decoded bytes per call, however far a coded body expands.
constexpr qsizetype kOutputChunk = 64 * 1024;

}  // namespace

struct THttpBodyDecoder::TState {
  enum class TCoding { None, Gzip, Deflate };
  TCoding coding = TCoding::None;
  // Zeroed because zlib reads the allocator fields on initialisation, and null there selects its
  // own allocator.
  z_stream z{};
  bool open = false;
  // The current stream reached its end and no further one began.
  bool ended = false;
  // A deflate body's first bytes, until they tell whether a zlib wrapper comes.
  QByteArray head;
  QByteArray output;

  ~TState() {
    // Only a stream that inflateInit2 set up may be ended, which is what open records.
    if (open) inflateEnd(&z);
  }
};

THttpBodyDecoder::THttpBodyDecoder() : state_(std::make_unique<TState>()) {}

THttpBodyDecoder::~THttpBodyDecoder() = default;

const QByteArray& THttpBodyDecoder::AcceptedCodings() {
  static const QByteArray codings("gzip, deflate");
  return codings;
}

bool THttpBodyDecoder::Start(const QByteArray& contentEncoding) {
  using TCoding = TState::TCoding;
  state_ = std::make_unique<TState>();
  QList<QByteArray> codings;
  for (const QByteArray& piece : contentEncoding.split(',')) {
    // Case, blanks and identity do not matter: "identity, GZIP" leaves the single coding "gzip".
    const QByteArray coding = piece.trimmed().toLower();
    if (!coding.isEmpty() && coding != "identity") codings.append(coding);
  }
  if (codings.isEmpty()) return true;
  if (codings.size() > 1) return false;
  if (codings.first() == "gzip" || codings.first() == "x-gzip") {
    state_->coding = TCoding::Gzip;
    // Adding 16 to the window bits makes zlib expect a gzip header and trailer.
    state_->open = inflateInit2(&state_->z, 16 + MAX_WBITS) == Z_OK;
    return state_->open;
  }
  if (codings.first() == "deflate") {
    state_->coding = TCoding::Deflate;
    return true;
  }
  return false;
}

bool THttpBodyDecoder::Feed(const QByteArray& raw, const TSink& sink) {
  using TCoding = TState::TCoding;
  if (raw.isEmpty()) return true;
  TState& s = *state_;
  if (s.coding == TCoding::None) return sink(raw.constData(), raw.size());
  if (s.coding == TCoding::Deflate && !s.open) {
    // Servers send "deflate" with and without the zlib wrapper; its header says which.
    s.head.append(raw);
    // A body of one byte stays in head, so Complete reports it as unfinished.
    if (s.head.size() < 2) return true;
    const auto b0 = static_cast<unsigned char>(s.head[0]);
    const auto b1 = static_cast<unsigned char>(s.head[1]);
    // For the common header 0x78 0x9C the low four bits are 8 and 0x789C is 30876, or 31 * 996, so
    // it is wrapped. Negative window bits below select raw deflate.
    const bool wrapped = (b0 & 0x0f) == Z_DEFLATED && ((b0 << 8) | b1) % 31 == 0;
    if (inflateInit2(&s.z, wrapped ? MAX_WBITS : -MAX_WBITS) != Z_OK) return false;
    s.open = true;
    const QByteArray head = std::move(s.head);
    s.head.clear();
    return Inflate(head.constData(), head.size(), sink);
  }
  return Inflate(raw.constData(), raw.size(), sink);
}

bool THttpBodyDecoder::Inflate(const char* data, qsizetype size, const TSink& sink) {
  using TCoding = TState::TCoding;
  TState& s = *state_;
  if (s.output.size() != kOutputChunk) s.output.resize(kOutputChunk);
  while (size > 0) {
    // avail_in is narrower than qsizetype on 64-bit systems, so a huge buffer is passed in several
    // pieces.
    const auto piece = static_cast<uInt>(std::min<qsizetype>(size, std::numeric_limits<uInt>::max()));
    s.z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    s.z.avail_in = piece;
    data += piece;
    size -= piece;
    for (;;) {
      if (s.ended) {
        if (s.z.avail_in == 0) break;
        // Bytes after a deflate stream are no part of it; a gzip body may hold
        // further members.
        if (s.coding != TCoding::Gzip) {
          s.z.avail_in = 0;
          break;
        }
        if (inflateReset(&s.z) != Z_OK) return false;
        s.ended = false;
      }
      s.z.next_out = reinterpret_cast<Bytef*>(s.output.data());
      s.z.avail_out = static_cast<uInt>(kOutputChunk);
      const int rc = inflate(&s.z, Z_NO_FLUSH);
      if (rc == Z_STREAM_END) {
        // Only noted here, since this same call may have produced the last bytes, which the sink
        // must still receive.
        s.ended = true;
      } else if (rc != Z_OK && rc != Z_BUF_ERROR) {
        return false;
      }
      const qsizetype produced = kOutputChunk - s.z.avail_out;
      if (produced > 0 && !sink(s.output.constData(), produced)) return false;
      if (s.ended) continue;
      // A full output buffer can mean that zlib holds more, so the loop runs again even without
      // input. If nothing was left, that call gives Z_BUF_ERROR with no output and the next test
      // ends the loop.
      if (s.z.avail_in == 0 && s.z.avail_out != 0) break;
      if (rc == Z_BUF_ERROR && produced == 0) break;
    }
  }
  return true;
}

// A further gzip member clears ended when it begins, so a body cut inside its second member is not
// complete.
bool THttpBodyDecoder::Complete() const {
  // An empty body is no stream of its coding: a gzip body always holds one.
  return state_->coding == TState::TCoding::None || state_->ended;
}

}  // namespace tavlo
