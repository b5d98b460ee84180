/*
 * Keeps ordered name/value lists for queries, headers and forms, writes them as URL text, and
 * hides credentials in URLs meant for logs. New pairs go through Append, which first drops a pair
 * of the same name, so lookups can stop at the first match. ToURL leaves the values to
 * THttpService::URLEncode, which shares one byte-wise encoder with the form variant. The request
 * settings are a function-local static shared by the whole process.
 */
#include "foundation/http_params.h"

#include <QStringList>

#include "foundation/errors.h"
#include "foundation/int_text.h"

namespace tavlo {

void TParamHeaders::Append(std::unique_ptr<TParamPair> pair) {
  // Removing first keeps names unique. The name passed is the new pair's own string, so erasing
  // the old pair does not touch it.
  Remove(pair->Header);
  list_.push_back(std::move(pair));
}

void TParamHeaders::Add(const QString& header, const QString& value) {
  Append(std::make_unique<TParamPair>(TrimBlanks(header), value));
}

void TParamHeaders::AddFormHeader(const QString& header, const QString& value,
                                  TFormHeaderType type) {
  Append(std::make_unique<TFormHeaderPair>(TrimBlanks(header), value, type));
}

void TParamHeaders::SetValue(const QString& header, const QString& value) {
  // Trimmed as in Add, so that the search sees the name in its stored form. Remove, GetValue and
  // Contains compare their argument as given.
  const QString name = TrimBlanks(header);
  for (auto& pair : list_) {
    if (pair->Header == name) {
      pair->Value = value;
      return;
    }
  }
  Add(name, value);
}

void TParamHeaders::Remove(const QString& name) {
  for (auto it = list_.begin(); it != list_.end(); ++it) {
    if ((*it)->Header == name) {
      list_.erase(it);
      return;
    }
  }
}

void TParamHeaders::Assign(const TParamHeaders& other) {
  // Without this test, assigning a list to itself would clear the pairs before they are copied.
  if (&other == this) return;
  list_.clear();
  for (const auto& pair : other.list_) Add(pair->Header, pair->Value);
}

void TParamHeaders::Clear() { list_.clear(); }

const TParamPair& TParamHeaders::GetPairs(int index) const {
  if (index < 0 || index >= GetCount()) {
    throw EOlvarError(QStringLiteral("List index out of bounds (%1)").arg(index));
  }
  return *list_[static_cast<size_t>(index)];
}

TFormHeaderType TParamHeaders::TypeOf(int index) const {
  // The cast fails for pairs made by Add, and so also for those copied by Assign: a file field
  // becomes text there.
  const auto* form = dynamic_cast<const TFormHeaderPair*>(&GetPairs(index));
  return form != nullptr ? form->HeaderType : TFormHeaderType::FhText;
}

QString TParamHeaders::GetValue(const QString& name) const {
  for (const auto& pair : list_) {
    if (pair->Header == name) return pair->Value;
  }
  return {};
}

bool TParamHeaders::Contains(const QString& name) const {
  for (const auto& pair : list_) {
    if (pair->Header == name) return true;
  }
  return false;
}

QString TParamHeaders::ToURL() const {
  QStringList parts;
  parts.reserve(GetCount());
  for (const auto& pair : list_) {
    parts << pair->Header + QLatin1Char('=') + THttpService::URLEncode(pair->Value);
  }
  return parts.join(QLatin1Char('&'));
}

void THttpRequestSetting::SetProxyParams(const TProxyParams* value) {
  proxy_.reset();
  if (value != nullptr && value->ProxyType != TProxyType::PtNone) {
    proxy_ = std::make_unique<TProxyParams>(*value);
  }
}

THttpRequestSetting& GetHttpRequestSetting() {
  static THttpRequestSetting setting;
  return setting;
}

namespace {

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

bool IsUnreserved(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

QString Encode(const QString& value, bool blankAsPlus) {
  static const char kHex[] = "0123456789ABCDEF";
  const QByteArray bytes = value.toUtf8();
  QByteArray out;
  out.reserve(bytes.size() * 3);
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    const char c = bytes.at(i);
    // Both hex digits must be there: "%2f" is copied unchanged, small letters included, while the
    // lone sign in "100%" becomes "%25".
    if (c == '%' && i + 2 < bytes.size() && IsHexDigit(bytes.at(i + 1)) &&
        IsHexDigit(bytes.at(i + 2))) {
      out.append(bytes.mid(i, 3));
      i += 2;
    } else if (IsUnreserved(c)) {
      out.append(c);
    } else if (c == ' ' && blankAsPlus) {
      out.append('+');
    } else {
      // char may be signed; without the cast a byte above 0x7F could give a negative table index.
      // For 0xC3 the index is 12, then 3, giving "%C3".
      const auto u = static_cast<unsigned char>(c);
      out.append('%');
      out.append(kHex[u >> 4]);
      out.append(kHex[u & 0x0F]);
    }
  }
  return QString::fromLatin1(out);
}

bool IsSecretName(const QString& name) {
  static const QStringList kNames = {
      QStringLiteral("token"),   QStringLiteral("sid"),      QStringLiteral("sign"),
      QStringLiteral("noncestr"), QStringLiteral("password"), QStringLiteral("passwd"),
      QStringLiteral("pwd"),     QStringLiteral("secret"),   QStringLiteral("key")};
  const QString lower = name.toLower();
  // Short names must match whole, so "key" is hidden and "keyword" is not; the looser tests below
  // catch names such as "accessToken" or "app_key".
  if (kNames.contains(lower)) return true;
  return lower.contains(QLatin1String("token")) || lower.contains(QLatin1String("password")) ||
         lower.endsWith(QLatin1String("_key"));
}

}  // namespace

QString THttpService::URLEncode(const QString& value) { return Encode(value, false); }

QString THttpService::URLEncodeForm(const QString& value) { return Encode(value, true); }

QString RedactURL(const QString& url) {
  const qsizetype mark = url.indexOf(QLatin1Char('?'));
  if (mark < 0) return url;
  QString query = url.mid(mark + 1);
  QString fragment;
  // The fragment is cut off before the split, or it would count as part of the last value and
  // could vanish with it. "?SID=7&a=1#top" gives "?SID=***&a=1#top".
  const qsizetype hash = query.indexOf(QLatin1Char('#'));
  if (hash >= 0) {
    fragment = query.mid(hash);
    query.truncate(hash);
  }
  QStringList pieces = query.split(QLatin1Char('&'));
  for (QString& piece : pieces) {
    const qsizetype eq = piece.indexOf(QLatin1Char('='));
    if (eq < 0) continue;
    if (IsSecretName(piece.left(eq))) piece = piece.left(eq + 1) + QStringLiteral("***");
  }
  return url.left(mark + 1) + pieces.join(QLatin1Char('&')) + fragment;
}

}  // namespace tavlo
