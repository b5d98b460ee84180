#pragma once

#include <QDateTime>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QVariant>
#include <functional>

namespace tavlo {

enum class TDirection { SmHori, SmVert };
enum class TPosDirection { DtLeft, DtRight, DtUp, DtDown };
enum class TAroundDirection {
  AdLeftTop, AdTop, AdRightTop, AdRight, AdRightBottom, AdBottom, AdLeftBottom, AdLeft
};
enum class TAlign { AlLeft, AlCenter, AlRight, AlTop, AlMiddle, AlBottom };
enum class TPhoneType { PtAllWhite, PtTopOnly, PtTopAndBottom, PtAllBlack };

// A set of directions.
class TDirections {
 public:
  TDirections() = default;
  TDirections(std::initializer_list<TDirection> values) {
    for (TDirection v : values) Include(v);
  }
  void Include(TDirection v) { bits_ |= Bit(v); }
  void Exclude(TDirection v) { bits_ &= ~Bit(v); }
  bool Contains(TDirection v) const { return (bits_ & Bit(v)) != 0; }
  bool IsEmpty() const { return bits_ == 0; }
  bool operator==(const TDirections&) const = default;

 private:
  static unsigned Bit(TDirection v) { return 1u << static_cast<unsigned>(v); }
  unsigned bits_ = 0;
};

// Image type codes of GetImageFileType.
enum TImageFileType : int {
  kImageBMP = 0, kImageJPEG = 1, kImageGIF = 2, kImagePCX = 3, kImagePNG = 4, kImageUnknown = 5
};
// The image type by the file's first two bytes; 5 for anything else or any failure.
int GetImageFileType(const QString& FileName);
int GetImageFileTypeOfBytes(const QByteArray& Head);

// Equal without regard to case: ASCII folding only, or with Lower full
// (linguistic) lower-casing of both texts first.
bool ComparStr(const QString& A, const QString& B, bool Lower);  // test seam: kept for the tests.
// A new GUID: 36 upper-case hexadecimal characters in groups 8-4-4-4-12, no braces.
QString GetGUID();
// Replaces the GUID source (tests); an empty function restores random GUIDs.
// test seam: fixed GUIDs for tests.
void SetGUIDSource(std::function<QUuid()> Source);
// The platform name the services expect from this client.
QString GetSystemPlatform();
// Normalises path separators to "/" (stored data may carry "\").
QString ConvertFilePathSlash(const QString& Path);  // test seam: kept for the tests.
// Starts with "http://" or "https://".
bool IsURL(const QString& Text);
// The text before the first line feed (a carriage return before it stays).
QString GetFirstLineText(const QString& Text);  // test seam: kept for the tests.
bool IsCtrlKeyPress(Qt::KeyboardModifiers Shift);  // test seam: kept for the tests.

// Each Chinese character replaced by the capital initial of its pinyin reading.
QString ConvertStringToEnString(const QString& Text);
// The pinyin initial of a GB2312 character, or Ch unchanged.
QChar ConvertCharToEnChar(QChar Ch);  // test seam: kept for the tests.

// Mode 1: items separated by "," (quotes may enclose a delimiter); a single item
// is split again at the full-width comma. Mode 0: one item per line. Other modes
// raise Exception "Delimite mode error.".
void DelimiteText(QStringList& List, int Mode, const QString& Text);

// The character class of characters a file name may not hold; WithDot adds ".".
QString doCreateVerifyFileNameRegStr(bool WithDot);
// False when Name begins or ends with "." or holds a forbidden character.
bool CheckFileName(const QString& Name, bool WithDot);
// Text without the forbidden characters, the dot included.
QString VerifyFileName(const QString& Text);

// Operating-system description for error reports.
enum class TOSArchitecture { arIntelX86, arIntelX64, arARM32, arARM64 };
enum class TOSPlatform { pfWindows, pfMacOS, pfiOS, pfAndroid, pfWinRT, pfLinux };
QString OSArchitectureToStr(TOSArchitecture Arch);
QString OSPlatformToStr(TOSPlatform Platform);
QString GetOSVersionStr();

// The date in DateFormat and, unless Value is midnight, a blank and the time in
// TimeFormat. Formats use the classic letters ("MM/dd/yyyy", "hh:mm", "nn" or "mm"
// after hours for minutes). Without DateFormat the user's locale formats are used.
QString ParseToLocalDateTime(const QString& DateFormat, const QString& TimeFormat, const QDateTime& Value);
// An ISO 8601 date-time text as UTC; raises EConvertError on other text.
QDateTime ParseUTCToDateTime(const QString& Text);
// Seconds since 1970-01-01 00:00 UTC as decimal text.
QString ParseDateTimeToLocal(const QDateTime& Value);  // test seam: kept for the tests.

// Debug output (not the log files).
void Trace(const QVariant& Value);
void Trace(const QRectF& R);
void Trace(const QVariantList& Values);

}  // namespace tavlo
