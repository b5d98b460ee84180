/*
 * Builds and registers the descriptions of the built-in types, enumerations and sets. Each
 * built-in accessor does so on its first call, inside a function-local static, so later calls
 * return the same pointer and two threads cannot build it twice. Nothing here deletes a
 * description, so the pointers can be kept and compared for the life of the program. The six
 * geometry records also carry functions that create them and turn them to and from text.
 */
#include "foundation/type_builder.h"

#include "foundation/text_records.h"

namespace tavlo {

namespace {

// Registers the object before returning it; callers that need more, such as IsUnsigned or
// EnumNames, cast the const away and complete that same object, which was created non-const.
const TTypeInfo* Make(const char* name, const char* unit, TTypeKind kind) {
  auto* t = new TTypeInfo;
  t->Name = QString::fromLatin1(name);
  t->QualifiedName = QString::fromLatin1(unit) + QLatin1Char('.') + t->Name;
  t->Kind = kind;
  TSvRttiInfo::RegisterType(t);
  return t;
}

// R is known only inside the lambdas; outside, a record travels as shared_ptr<void>, which still
// destroys it as an R. The data given to RecordToText must therefore really be an R.
template <class R>
const TTypeInfo* MakeTextRecord(const char* name, QString (*toText)(const R&),
                                R (*fromText)(const QString&)) {
  auto* t = new TTypeInfo;
  t->Name = QString::fromLatin1(name);
  t->QualifiedName = QStringLiteral("System.Types.") + t->Name;
  t->Kind = TTypeKind::tkRecord;
  t->NewRecord = [] { return std::shared_ptr<void>(std::make_shared<R>()); };
  t->RecordToText = [toText](const void* data) { return toText(*static_cast<const R*>(data)); };
  t->RecordFromText = [fromText](const QString& text) {
    return std::shared_ptr<void>(std::make_shared<R>(fromText(text)));
  };
  TSvRttiInfo::RegisterType(t);
  return t;
}

}  // namespace

const TTypeInfo* IntegerTypeInfo() {
  static const TTypeInfo* const t = Make("Integer", "System", TTypeKind::tkInteger);
  return t;
}

const TTypeInfo* CardinalTypeInfo() {
  static const TTypeInfo* const t = [] {
    auto* info = const_cast<TTypeInfo*>(Make("Cardinal", "System", TTypeKind::tkInteger));
    info->IsUnsigned = true;
    return static_cast<const TTypeInfo*>(info);
  }();
  return t;
}

const TTypeInfo* Int64TypeInfo() {
  static const TTypeInfo* const t = Make("Int64", "System", TTypeKind::tkInt64);
  return t;
}

const TTypeInfo* BooleanTypeInfo() {
  static const TTypeInfo* const t =
      MakeEnumTypeInfo("Boolean", "System", {QStringLiteral("False"), QStringLiteral("True")});
  return t;
}

const TTypeInfo* SingleTypeInfo() {
  static const TTypeInfo* const t = [] {
    auto* info = const_cast<TTypeInfo*>(Make("Single", "System", TTypeKind::tkFloat));
    info->FloatType = TFloatType::ftSingle;
    return static_cast<const TTypeInfo*>(info);
  }();
  return t;
}

const TTypeInfo* DoubleTypeInfo() {
  static const TTypeInfo* const t = Make("Double", "System", TTypeKind::tkFloat);
  return t;
}

const TTypeInfo* StringTypeInfo() {
  static const TTypeInfo* const t = Make("string", "System", TTypeKind::tkUString);
  return t;
}

const TTypeInfo* CharTypeInfo() {
  static const TTypeInfo* const t = Make("Char", "System", TTypeKind::tkWChar);
  return t;
}

const TTypeInfo* SizeTypeInfo() {
  static const TTypeInfo* const t = MakeTextRecord<QSize>("TSize", TextRecordSize, TextRecordToSize);
  return t;
}

const TTypeInfo* SizeFTypeInfo() {
  static const TTypeInfo* const t = MakeTextRecord<QSizeF>("TSizeF", TextRecordSizeF, TextRecordToSizeF);
  return t;
}

const TTypeInfo* PointTypeInfo() {
  static const TTypeInfo* const t = MakeTextRecord<QPoint>("TPoint", TextRecordPoint, TextRecordToPoint);
  return t;
}

const TTypeInfo* PointFTypeInfo() {
  static const TTypeInfo* const t =
      MakeTextRecord<QPointF>("TPointF", TextRecordPointF, TextRecordToPointF);
  return t;
}

const TTypeInfo* RectTypeInfo() {
  static const TTypeInfo* const t = MakeTextRecord<QRect>("TRect", TextRecordRect, TextRecordToRect);
  return t;
}

const TTypeInfo* RectFTypeInfo() {
  static const TTypeInfo* const t = MakeTextRecord<QRectF>("TRectF", TextRecordRectF, TextRecordToRectF);
  return t;
}

// Each call allocates and registers another description, so a caller keeps the result in a static,
// as BooleanTypeInfo does. A name's index is its ordinal: False is 0 and True is 1.
const TTypeInfo* MakeEnumTypeInfo(const char* name, const char* unit, QStringList names) {
  auto* t = const_cast<TTypeInfo*>(Make(name, unit, TTypeKind::tkEnumeration));
  t->EnumNames = std::move(names);
  return t;
}

// The element is described at once, because its names are needed here: an element "Tavlo.TKind"
// gives "set of TKind" and "Tavlo.TKind.Set". The function itself is kept for later lookups.
const TTypeInfo* MakeSetTypeInfo(TTypeRef element) {
  auto* t = new TTypeInfo;
  t->Kind = TTypeKind::tkSet;
  t->ElementTypeFn = element;
  t->Name = QStringLiteral("set of ") + element()->Name;
  t->QualifiedName = element()->QualifiedName + QStringLiteral(".Set");
  TSvRttiInfo::RegisterType(t);
  return t;
}

}  // namespace tavlo

namespace tavlo {

// Drops whatever follows '=' and skips blank parts, so "A = 1, B," gives "A" and "B".
QStringList SplitEnumNameList(std::string_view list) {
  QStringList names;
  const QString all = QString::fromLatin1(list.data(), static_cast<qsizetype>(list.size()));
  for (const QString& part : all.split(QLatin1Char(','))) {
    const QString name = part.section(QLatin1Char('='), 0, 0).trimmed();
    if (!name.isEmpty()) names.append(name);
  }
  return names;
}

}  // namespace tavlo
