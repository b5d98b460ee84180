/*
 * Reads and writes QObject properties by dotted paths, using Qt's meta-object data. Walk follows
 * the segments that hold objects, and GetPathValue or SetPathValue then handles the last segment
 * on the object it reached. A broken path or a value that does not fit raises EConvertError.
 */
#include "toolkit/mvp_property_path.h"

#include <QMetaProperty>
#include <QObject>

#include "foundation/errors.h"

namespace tavlo::mvp {

namespace {

QMetaProperty FindProperty(const QObject* object, const QString& name) {
  if (object == nullptr) throw EConvertError(QStringLiteral("no object for property ") + name);
  const QByteArray key = name.toUtf8();
  const int index = object->metaObject()->indexOfProperty(key.constData());
  if (index < 0) {
    throw EConvertError(QStringLiteral("%1 has no property %2")
                            .arg(QString::fromLatin1(object->metaObject()->className()), name));
  }
  return object->metaObject()->property(index);
}

QObject* Walk(const QObject* object, const QStringList& segments) {
  auto* current = const_cast<QObject*>(object);
  // Stops before the last segment: "A.B.C" reads A and B and leaves C to the caller. A path
  // without a dot returns the object itself.
  for (qsizetype i = 0; i + 1 < segments.size(); ++i) {
    const QVariant value = FindProperty(current, segments[i]).read(current);
    current = value.value<QObject*>();
    if (current == nullptr) {
      throw EConvertError(QStringLiteral("property %1 holds no object").arg(segments[i]));
    }
  }
  return current;
}

}  // namespace

QVariant GetPathValue(const QObject* object, const QString& path) {
  const QStringList segments = path.split(QLatin1Char('.'));
  QObject* target = Walk(object, segments);
  return FindProperty(target, segments.last()).read(target);
}

void SetPathValue(QObject* object, const QString& path, const QVariant& value) {
  const QStringList segments = path.split(QLatin1Char('.'));
  QObject* target = Walk(object, segments);
  const QMetaProperty property = FindProperty(target, segments.last());
  QVariant converted = value;
  // convert changes the variant in place, hence the copy. For an int property the text "12"
  // becomes 12, while "abc" fails and nothing is written.
  if (converted.metaType() != property.metaType() && !converted.convert(property.metaType())) {
    throw EConvertError(QStringLiteral("cannot assign %1 to property %2")
                            .arg(QString::fromLatin1(value.typeName()), segments.last()));
  }
  if (!property.write(target, converted)) {
    throw EConvertError(QStringLiteral("property %1 cannot be written").arg(segments.last()));
  }
}

}  // namespace tavlo::mvp
