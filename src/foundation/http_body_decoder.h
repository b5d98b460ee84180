#pragma once

#include <QByteArray>
#include <functional>
#include <memory>

namespace tavlo {

// Undoes the content coding of a reply body as it arrives. The transport asks
// only for the codings zlib reads, so the raw bytes can be counted against the
// announced length and a coded stream cut in its middle is seen as cut.
class THttpBodyDecoder {
 public:
  // Takes the decoded bytes; false stops the decoding (the body is refused).
  using TSink = std::function<bool(const char* data, qsizetype size)>;

  THttpBodyDecoder();
  ~THttpBodyDecoder();
  THttpBodyDecoder(const THttpBodyDecoder&) = delete;
  THttpBodyDecoder& operator=(const THttpBodyDecoder&) = delete;

  // The codings asked for: what goes into Accept-Encoding.
  static const QByteArray& AcceptedCodings();
  // Sets the coding from the reply's Content-Encoding; false when it is none
  // the program asked for.
  bool Start(const QByteArray& contentEncoding);
  // Decodes raw bytes into sink; false when they are not a valid stream of the
  // coding or sink refused them.
  bool Feed(const QByteArray& raw, const TSink& sink);
  // True when the body ended where its coding ends (always for an uncoded body,
  // never for an empty coded one).
  bool Complete() const;

 private:
  bool Inflate(const char* data, qsizetype size, const TSink& sink);

  struct TState;
  std::unique_ptr<TState> state_;
};

}  // namespace tavlo
