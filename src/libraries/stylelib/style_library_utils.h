#pragma once

// Between styles and components: the map of property names to style keys,
// taking a style from a component, applying one with an undo record, and
// painting a style's thumbnail. Main thread only.

#include <QHash>
#include <QImage>
#include <QString>
#include <memory>

namespace tavlo {

class TComStyleEntry;
class TFeskComponent;
class TPropertyCmd;

// Fills the map once; later calls do nothing.
void RegistePropMap();
// Adds the pair, or replaces the key of a name registered already.
void DoRegistePropMap(const QString& APropName, const QString& AStyleKey);
// Property name to style key; an empty key takes no part in styles.
const QHash<QString, QString>& ComStylePropMap();
// How many registrations were made (a name may come twice).
// test seam: how many times the property map was filled
int ComStylePropMapRegistrations();
// The key of a name; empty when it has none.
QString ComStyleKey(const QString& APropName);

// Fills AEntry from the component's style-copy properties; a new identifier.
// Raises what reading a property raises (AEntry is then partly filled).
void BuilderComStyleEntry(TFeskComponent* ACom, TComStyleEntry& AEntry);
// Sets the component's properties from the loaded style. With AIsLast the
// page editor hears which properties changed (possibly none).
std::unique_ptr<TPropertyCmd> ApplyStyleToCom(TFeskComponent* AControl, const TComStyleEntry& AEntry, bool AIsLast);
// A picture of a component of the source's type wearing the style, at most
// 300 x 300 unless its minimum size is larger. The temporary component is
// gone and the freeze flag restored on every path.
QImage MakeComshot(TFeskComponent* ACom, const TComStyleEntry& AEntry);
// The size a thumbnail paints a component of that size at.
QSizeF ComshotSize(QSizeF ASize, QSizeF AMinSize);

}  // namespace tavlo
