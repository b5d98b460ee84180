#pragma once

// The generic serialiser: walks a member map built once from the root type's
// description and writes or reads nodes through fourteen node operations that
// the XML and JSON back ends implement.

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

#include "foundation/reflection.h"

namespace tavlo {

class EXmlSerializationError : public Exception {
 public:
  using Exception::Exception;
};

enum class TMemberNodeType { ntNone, ntElement, ntAttribute };

struct TMemberMap {
  const TMemberInfo* Member = nullptr;  // nil in the root map
  QString NodeName;
  QString ItemNodeName;  // "item" in the map of a collection type
  TMemberNodeType NodeType = TMemberNodeType::ntElement;
  bool isList = false;
  std::vector<TMemberMap> List;

  static TMemberMap CreateMap(const TMemberInfo* member);
};

class TTypeMapping {
 public:
  TMemberMap Map;
  void Populate(const TTypeInfo* type);
  static QString XmlSafeName(QString name);
};

template <class TNode>
class TAbstractSerializer {
 public:
  explicit TAbstractSerializer(const TTypeInfo* rootType);
  virtual ~TAbstractSerializer();
  TAbstractSerializer(const TAbstractSerializer&) = delete;
  TAbstractSerializer& operator=(const TAbstractSerializer&) = delete;

  // The text of an object or record of the root type; nullopt when the
  // document cannot be saved.
  std::optional<QByteArray> Serialize(const TValue& value);
  // A new object (owned by the caller) or record of the root type.
  TValue Deserialize(const QByteArray& stream);

 protected:
  virtual TNode GetRootNode(const QString& name) = 0;
  virtual int GetChildCount(TNode node) = 0;
  virtual TNode GetChildByIndex(TNode node, int index) = 0;
  virtual TNode FindChildNode(TNode node, const QString& name) = 0;
  virtual TNode AddObjectNode(TNode parent, const QString& name) = 0;
  virtual TNode AddArrayNode(TNode parent, const QString& name) = 0;
  virtual void WriteInt64(TNode node, const QString& name, bool isAttribute, qint64 value) = 0;
  virtual void WriteFloat(TNode node, const QString& name, bool isAttribute, double value) = 0;
  virtual void WriteString(TNode node, const QString& name, bool isAttribute, const QString& value) = 0;
  // index -1 reads the named child, any other the list item at that index;
  // nullopt for an absent value.
  virtual std::optional<qint64> ReadInt64(TNode node, const QString& name, int index, bool isAttribute) = 0;
  virtual std::optional<double> ReadFloat(TNode node, const QString& name, int index, bool isAttribute) = 0;
  virtual std::optional<QString> ReadString(TNode node, const QString& name, int index, bool isAttribute) = 0;
  virtual void LoadDocument(const QByteArray& stream) = 0;
  virtual std::optional<QByteArray> SaveDocument() = 0;

 private:
  void WriteMember(const TValue& value, const TMemberMap& map, TNode parent, bool hasParent);
  void WriteScalar(const TValue& value, bool isAttribute, const QString& name, TNode node);
  TValue ReadMember(TNode node, const TMemberMap& map, const TTypeInfo* type, const TValue& instance);
  TValue ReadCollection(TNode node, const TMemberMap& map, const TTypeInfo* type, const TValue& instance);
  TValue ReadObject(TNode node, const TMemberMap& map, const TTypeInfo* type, const TValue& instance);
  TValue ReadScalar(const TTypeInfo* type, TNode node, int index, bool isAttribute, const QString& name);

  TTypeMapping FMemberMap;
  const TTypeInfo* FRootType;
};

}  // namespace tavlo
