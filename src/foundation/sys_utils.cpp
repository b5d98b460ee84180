/*
 * Gathers small helpers for image signatures, text comparison, GUIDs, list and file-name texts, an
 * operating-system report and date formats. They are largely independent of each other and work
 * from their arguments or from what Qt reports about the system. The replaceable GUID source is
 * the only mutable state kept between calls, and a mutex guards it. Formatting of dates first
 * translates the classic format letters into Qt's and then lets QLocale do the work.
 */
#include "foundation/sys_utils.h"

#include <QDebug>
#include <QFile>
#include <QLocale>
#include <QMutex>
#include <QOperatingSystemVersion>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTimeZone>

#include "foundation/errors.h"

namespace tavlo {

// ---- image signatures ----

int GetImageFileTypeOfBytes(const QByteArray& Head) {
  // An empty or one-byte head has no second byte to look at, so it is settled before the indexing
  // below.
  if (Head.size() < 2) return kImageUnknown;
  const auto b0 = static_cast<unsigned char>(Head.at(0));
  const auto b1 = static_cast<unsigned char>(Head.at(1));
  if (b0 == 0x42 && b1 == 0x4D) return kImageBMP;
  if (b0 == 0xFF && b1 == 0xD8) return kImageJPEG;
  if (b0 == 0x47 && b1 == 0x49) return kImageGIF;
  if (b0 == 0x0A && b1 == 0x05) return kImagePCX;
  if (b0 == 0x89 && b1 == 0x50) return kImagePNG;
  return kImageUnknown;
}

int GetImageFileType(const QString& FileName) {
  QFile file(FileName);
  if (!file.open(QIODevice::ReadOnly)) return kImageUnknown;
  // A failed or short read gives fewer than two bytes, which the length check in
  // GetImageFileTypeOfBytes turns into kImageUnknown.
  return GetImageFileTypeOfBytes(file.read(2));
}

// ---- text and identity ----

bool ComparStr(const QString& A, const QString& B, bool Lower) {
  if (Lower) {
    // The folding follows the user's locale, so the answer can differ between machines: Turkish
    // rules lower "I" to a dotless i, which is not equal to "i".
    const QLocale locale = QLocale::system();
    return locale.toLower(A) == locale.toLower(B);
  }
  // ASCII folding never changes a length, so texts of different size cannot be equal, and the loop
  // may index both with one counter.
  if (A.size() != B.size()) return false;
  for (qsizetype i = 0; i < A.size(); ++i) {
    char16_t a = A.at(i).unicode();
    char16_t b = B.at(i).unicode();
    if (a >= u'A' && a <= u'Z') a = static_cast<char16_t>(a + 32);
    if (b >= u'A' && b <= u'Z') b = static_cast<char16_t>(b + 32);
    if (a != b) return false;
  }
  return true;
}

namespace {

QMutex g_guidLock;
// Built on first use, so a call during static initialisation still finds a constructed function
// object. Callers must hold g_guidLock.
std::function<QUuid()>& GuidSource() {
  static std::function<QUuid()> source;
  return source;
}

}  // namespace

QString GetGUID() {
  QUuid id;
  {
    QMutexLocker lock(&g_guidLock);
    // The source runs while the non-recursive lock is held, so it must not call GetGUID or
    // SetGUIDSource itself.
    id = GuidSource() ? GuidSource()() : QUuid::createUuid();
  }
  // Written digit by digit in upper case: components make several per load.
  static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
  // The characters start out uninitialised, so the writes below must fill exactly 36 places:
  // 8+4+4+4+12 digits and four hyphens.
  QString text(36, Qt::Uninitialized);
  char16_t* out = reinterpret_cast<char16_t*>(text.data());
  // Writes the highest digit first and keeps leading zeros: 0x1A with 4 digits uses shifts 12, 8,
  // 4 and 0 and gives 001A.
  const auto put = [&out](quint64 value, int digits) {
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) *out++ = kDigits[(value >> shift) & 0xF];
  };
  put(id.data1, 8);
  *out++ = u'-';
  put(id.data2, 4);
  *out++ = u'-';
  put(id.data3, 4);
  *out++ = u'-';
  put(static_cast<quint64>(id.data4[0]) << 8 | id.data4[1], 4);
  *out++ = u'-';
  // The last six bytes are joined with the first one highest, so the twelve digits appear in byte
  // order.
  quint64 node = 0;
  for (int i = 2; i < 8; ++i) node = node << 8 | id.data4[i];
  put(node, 12);
  return text;
}

void SetGUIDSource(std::function<QUuid()> Source) {
  QMutexLocker lock(&g_guidLock);
  GuidSource() = std::move(Source);
}

QString GetSystemPlatform() {
#if defined(Q_OS_WIN)
  return QStringLiteral("windows");
#else
  // "linux" here; the services tell clients apart by it.
  return QSysInfo::kernelType();
#endif
}

QString ConvertFilePathSlash(const QString& Path) {
  QString result = Path;
  result.replace(u'\\', u'/');
  return result;
}

bool IsURL(const QString& Text) {
  return Text.startsWith(QStringLiteral("http://")) || Text.startsWith(QStringLiteral("https://"));
}

QString GetFirstLineText(const QString& Text) {
  const qsizetype lf = Text.indexOf(u'\n');
  return lf < 0 ? Text : Text.left(lf);
}

bool IsCtrlKeyPress(Qt::KeyboardModifiers Shift) { return Shift.testFlag(Qt::ControlModifier); }

// ---- list texts ----

namespace {

// Comma-separated items; only the delimiter separates, a leading double quote
// starts a quoted part in which "" stands for one quote and the delimiter is text.
QStringList SplitDelimited(const QString& text, QChar delimiter) {
  QStringList items;
  const qsizetype n = text.size();
  qsizetype p = 0;
  while (p < n) {
    QString item;
    // A quote opens a quoted part only as the first character of an item; in x"y,z it is plain
    // text, and the items are x"y and z.
    if (text.at(p) == u'"') {
      ++p;
      while (p < n) {
        if (text.at(p) == u'"') {
          if (p + 1 < n && text.at(p + 1) == u'"') {
            item += u'"';
            p += 2;
            continue;
          }
          // The closing quote does not end the item: what stands before the next delimiter is
          // still appended, so "ab"cd gives abcd. A quote that is never closed takes in the rest
          // of the text.
          ++p;
          break;
        }
        item += text.at(p++);
      }
    }
    while (p < n && text.at(p) != delimiter) item += text.at(p++);
    items.append(item);
    // A delimiter at the very end announces one more, empty item: "a," gives "a" and "", while an
    // empty text gives no items at all.
    if (p < n) {  // at a delimiter
      ++p;
      if (p == n) items.append(QString());
    }
  }
  return items;
}

}  // namespace

void DelimiteText(QStringList& List, int Mode, const QString& Text) {
  // Cleared before the mode is checked, so a caller that catches the exception finds an empty
  // list.
  List.clear();
  if (Mode == 1) {
    List = SplitDelimited(Text, u',');
    // The second pass starts again from the whole Text, so quotes keep their meaning: a quoted
    // "a,b" is one item after either pass.
    if (List.size() == 1) List = SplitDelimited(Text, QChar(0xFF0C));
    return;
  }
  if (Mode == 0) {
    // Only a line feed closes an item, and carriage returns vanish wherever they stand: "a\r\nb"
    // gives a and b, but "a\rb" gives ab.
    QString item;
    for (QChar c : Text) {
      if (c == u'\n') {
        List.append(item);
        item.clear();
      } else if (c != u'\r') {
        item += c;
      }
    }
    // A carriage return as the very last character ends the last item, even an empty one.
    if (Text.endsWith(u'\r') || !item.isEmpty()) List.append(item);
    return;
  }
  throw Exception(QStringLiteral("Delimite mode error."));
}

// ---- file names ----

QString doCreateVerifyFileNameRegStr(bool WithDot) {
  return WithDot ? QStringLiteral(R"([\\/:?*"<>|.])") : QStringLiteral(R"([\\/:?*"<>|])");
}

bool CheckFileName(const QString& Name, bool WithDot) {
  // A dot at either end is refused whatever WithDot says; WithDot decides only about dots inside,
  // so "a.b" passes without it and fails with it. An empty name passes.
  if (Name.startsWith(u'.') || Name.endsWith(u'.')) return false;
  static const QRegularExpression plain(doCreateVerifyFileNameRegStr(false));
  static const QRegularExpression dotted(doCreateVerifyFileNameRegStr(true));
  return !(WithDot ? dotted : plain).match(Name).hasMatch();
}

QString VerifyFileName(const QString& Text) {
  // The dotted pattern also takes the dot before an extension: "report.pdf" becomes "reportpdf". A
  // text of forbidden characters alone becomes empty, so callers must expect that.
  static const QRegularExpression forbidden(doCreateVerifyFileNameRegStr(true));
  QString result = Text;
  result.remove(forbidden);
  return result;
}

// ---- operating system ----

QString OSArchitectureToStr(TOSArchitecture Arch) {
  switch (Arch) {
    case TOSArchitecture::arIntelX86:
      return QStringLiteral("IntelX86");
    case TOSArchitecture::arIntelX64:
      return QStringLiteral("IntelX64");
    default:
      return QStringLiteral("UNKNOWN OS architecture");
  }
}

QString OSPlatformToStr(TOSPlatform Platform) {
  switch (Platform) {
    case TOSPlatform::pfWindows:
      return QStringLiteral("Windows");
    case TOSPlatform::pfMacOS:
      return QStringLiteral("MacOS");
    default:
      return QStringLiteral("UNKNOWN OS Platform");
  }
}

namespace {

TOSArchitecture CurrentArchitecture() {
  const QString arch = QSysInfo::currentCpuArchitecture();
  if (arch == QLatin1String("x86_64")) return TOSArchitecture::arIntelX64;
  if (arch == QLatin1String("i386")) return TOSArchitecture::arIntelX86;
  if (arch == QLatin1String("arm64")) return TOSArchitecture::arARM64;
  return TOSArchitecture::arARM32;
}

TOSPlatform CurrentPlatform() {
#if defined(Q_OS_WIN)
  return TOSPlatform::pfWindows;
#elif defined(Q_OS_MACOS)
  return TOSPlatform::pfMacOS;
#else
  return TOSPlatform::pfLinux;
#endif
}

}  // namespace

QString GetOSVersionStr() {
  // Kernel version "6.8.0-45-generic" gives major 6, minor 8, build 0.
  const QStringList kernel = QSysInfo::kernelVersion().split(QRegularExpression(QStringLiteral("[.-]")));
  // A piece that is missing or not a number counts as 0, so "6.8-rc1" gives 6, 8 and 0.
  auto part = [&kernel](int i) { return kernel.size() > i ? kernel.at(i).toInt() : 0; };
  const QString edition = QSysInfo::WordSize == 64 ? QStringLiteral("64-bit Edition")
                                                   : QStringLiteral("32-bit Edition");
  const QString crlf = QStringLiteral("\r\n");
  QString s;
  s += QStringLiteral("%1 (Version %2.%3, Build %4, %5)")
           .arg(QSysInfo::prettyProductName())
           .arg(part(0))
           .arg(part(1))
           .arg(part(2))
           .arg(edition) +
       crlf;
  s += QStringLiteral("Architecture: ") + OSArchitectureToStr(CurrentArchitecture()) + crlf;
  s += QStringLiteral("Platform: ") + OSPlatformToStr(CurrentPlatform()) + crlf;
  s += QStringLiteral("Build: ") + QString::number(part(2)) + crlf;
  s += QStringLiteral("Major: ") + QString::number(part(0)) + crlf;
  s += QStringLiteral("Minor: ") + QString::number(part(1)) + crlf;
  s += QStringLiteral("Name: ") + QSysInfo::productType() + crlf;
  s += QStringLiteral("Service Pack - Major: 0") + crlf;
  s += QStringLiteral("Service Pack - Minor: 0") + crlf;
  return s;
}

// ---- dates ----

namespace {

// Classic date-time format letters to Qt's: "m"/"mm" after an hour are minutes,
// otherwise months; "n"/"nn" are minutes; hours are 24-hour unless "am/pm" follows.
QString ToQtFormat(const QString& format) {
  QString out;
  // Separators leave this flag alone, so it carries across the colon in "hh:mm". The next known
  // field letter clears it: in "hh:mm mm" the first pair means minutes and the second months.
  bool afterHour = false;
  const qsizetype n = format.size();
  for (qsizetype i = 0; i < n;) {
    const QChar c = format.at(i);
    const QChar lower = c.toLower();
    qsizetype run = 1;
    while (i + run < n && format.at(i + run).toLower() == lower) ++run;
    // Tested before the letter cases, because a plain "a" would otherwise be quoted as literal
    // text and the "m" behind it read as a month.
    if (lower == u'a' && format.mid(i, 5).compare(QStringLiteral("am/pm"), Qt::CaseInsensitive) == 0) {
      out += QStringLiteral("AP");
      i += 5;
      continue;
    }
    if (lower == u'h') {
      out += QString(qMin<qsizetype>(run, 2), u'H');
      afterHour = true;
    } else if (lower == u'n') {
      out += QString(qMin<qsizetype>(run, 2), u'm');
      afterHour = false;
    } else if (lower == u'm') {
      // Three or more letters stay a month even after an hour, since minutes have at most two
      // digits.
      out += afterHour && run <= 2 ? QString(run, u'm') : QString(run, u'M');
      afterHour = false;
    } else if (lower == u'd' || lower == u'y' || lower == u's' || lower == u'z') {
      out += QString(run, lower);
      afterHour = false;
    } else if (c.isLetter()) {
      // Quoted because Qt gives some other letters a meaning, such as "t" for the time zone; the
      // "T" between date and time has to come out as itself.
      out += u'\'' + format.mid(i, run) + u'\'';
    } else {
      out += format.mid(i, run);
    }
    i += run;
  }
  // The marker usually follows the hours, so the switch to the 12-hour letter waits until the
  // whole format is read: "h:nn am/pm" is first "H:mm AP" and then "h:mm AP".
  if (format.contains(QStringLiteral("am/pm"), Qt::CaseInsensitive)) out.replace(u'H', u'h');
  return out;
}

}  // namespace

QString ParseToLocalDateTime(const QString& DateFormat, const QString& TimeFormat, const QDateTime& Value) {
  const QLocale locale = QLocale::system();
  const QDateTime local = Value.toLocalTime();
  // Judged after the conversion to local time: on a machine at UTC+8 a value of 16:00 UTC is
  // midnight and is shown without a time.
  const bool midnight = local.time() == QTime(0, 0);
  if (DateFormat.isEmpty()) {
    QString text = locale.toString(local.date(), QLocale::ShortFormat);
    if (!midnight) text += u' ' + locale.toString(local.time(), QLocale::LongFormat);
    return text;
  }
  // The C locale keeps month and day names in English on every machine. The whole date-time is
  // passed, so time letters inside DateFormat are filled in too.
  QString text = QLocale::c().toString(local, ToQtFormat(DateFormat));
  if (!midnight && !TimeFormat.isEmpty()) text += u' ' + QLocale::c().toString(local.time(), ToQtFormat(TimeFormat));
  return text;
}

QDateTime ParseUTCToDateTime(const QString& Text) {
  QDateTime value = QDateTime::fromString(Text.trimmed(), Qt::ISODateWithMs);
  if (!value.isValid()) value = QDateTime::fromString(Text.trimmed(), Qt::ISODate);
  if (!value.isValid()) throw EConvertError(QStringLiteral("'%1' is not a valid date and time").arg(Text));
  // An offset in the text is applied here: "2024-05-01T08:00:00+08:00" becomes midnight UTC. Qt
  // reads a text without offset or "Z" as local time.
  return value.toUTC();
}

QString ParseDateTimeToLocal(const QDateTime& Value) { return QString::number(Value.toSecsSinceEpoch()); }

// ---- debug output ----

void Trace(const QVariant& Value) { qDebug().noquote() << Value.toString(); }

void Trace(const QRectF& R) {
  qDebug().noquote() << QString::asprintf("rect: (%f , %f , %f , %f)", R.left(), R.top(), R.width(), R.height());
}

void Trace(const QVariantList& Values) {
  QStringList texts;
  for (const QVariant& v : Values) texts.append(v.toString());
  qDebug().noquote() << texts.join(QStringLiteral(" , "));
}

}  // namespace tavlo
