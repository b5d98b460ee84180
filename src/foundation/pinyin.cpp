// Pinyin initials through the character's GB2312 code. The encoding is done with
// iconv directly, so the result does not depend on the user's locale.
#include <iconv.h>

#include "foundation/sys_utils.h"

namespace tavlo {

namespace {

// An inclusive range of two-byte codes, each read as first byte * 256 + second byte, whose
// characters share one initial.
struct TInitialRange {
  int from;
  int to;
  char letter;
};

// GB2312 sorts its first-level characters by pinyin, which is why a code range can stand for a
// letter. I, U and V are absent because no pinyin syllable starts with them.
constexpr TInitialRange kRanges[] = {
    {45217, 45252, 'A'}, {45253, 45760, 'B'}, {45761, 46317, 'C'}, {46318, 46825, 'D'},
    {46826, 47009, 'E'}, {47010, 47296, 'F'}, {47297, 47613, 'G'}, {47614, 48118, 'H'},
    {48119, 49061, 'J'}, {49062, 49323, 'K'}, {49324, 49895, 'L'}, {49896, 50370, 'M'},
    {50371, 50613, 'N'}, {50614, 50621, 'O'}, {50622, 50905, 'P'}, {50906, 51386, 'Q'},
    {51387, 51445, 'R'}, {51446, 52217, 'S'}, {52218, 52697, 'T'}, {52698, 52979, 'W'},
    {52980, 53640, 'X'}, {53689, 54480, 'Y'}, {54481, 55289, 'Z'},
};

// Owns one iconv descriptor; copying is disabled because two owners would close it twice.
class Gb2312Encoder {
 public:
  Gb2312Encoder() : cd_(iconv_open("GB2312", "UTF-16LE")) {}
  ~Gb2312Encoder() {
    if (valid()) iconv_close(cd_);
  }
  Gb2312Encoder(const Gb2312Encoder&) = delete;
  Gb2312Encoder& operator=(const Gb2312Encoder&) = delete;
  bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // The character's two-byte code, or -1 when it has none.
  int Code(QChar ch) {
    if (!valid() || ch.unicode() < 0x80) return -1;
    // Puts the descriptor back in its initial state, so a character that failed before cannot
    // affect this one.
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    // Low byte first, to match the UTF-16LE named in iconv_open whatever the machine's own byte
    // order.
    char in[2] = {static_cast<char>(ch.unicode() & 0xFF), static_cast<char>(ch.unicode() >> 8)};
    char out[8];
    char* inp = in;
    char* outp = out;
    size_t inLeft = sizeof(in);
    size_t outLeft = sizeof(out);
    if (iconv(cd_, &inp, &inLeft, &outp, &outLeft) == static_cast<size_t>(-1)) return -1;
    if (sizeof(out) - outLeft != 2) return -1;
    // The casts matter where char is signed, as both bytes are above 127. Bytes 0xB0 0xA1 give 176
    // * 256 + 161 = 45217, the start of the range for A.
    return static_cast<unsigned char>(out[0]) * 256 + static_cast<unsigned char>(out[1]);
  }

 private:
  iconv_t cd_;
};

QChar Initial(Gb2312Encoder& encoder, QChar ch) {
  const int code = encoder.Code(ch);
  if (code < 0) return ch;
  for (const TInitialRange& r : kRanges) {
    if (code >= r.from && code <= r.to) return QChar::fromLatin1(r.letter);
  }
  return ch;
}

}  // namespace

QChar ConvertCharToEnChar(QChar Ch) {
  Gb2312Encoder encoder;
  return Initial(encoder, Ch);
}

// One encoder serves the whole string, so iconv is opened once and not per character. Characters
// without an initial stay as they are, which keeps the length unchanged.
QString ConvertStringToEnString(const QString& Text) {
  Gb2312Encoder encoder;
  QString result = Text;
  for (QChar& ch : result) ch = Initial(encoder, ch);
  return result;
}

}  // namespace tavlo
