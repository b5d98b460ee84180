/*
 * Adapts the node-based serialiser base to JSON, with pointers into one owned value tree as node
 * handles. LoadDocument replaces the tree and SaveDocument turns it into text; the other overrides
 * walk it, extend it or convert its values.
 */
#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>

#include "foundation/serializer.h"

namespace tavlo {

// The serialiser over a JSON value tree; writes compact ASCII JSON.
class TJsonSerializer : public TAbstractSerializer<nlohmann::ordered_json*> {
 public:
  explicit TJsonSerializer(const TTypeInfo* rootType);
  // Defined in the .cpp file because deleting the tree needs the complete ordered_json type, which
  // is only forward-declared here.
  ~TJsonSerializer() override;

 protected:
  using TNode = nlohmann::ordered_json*;
  TNode GetRootNode(const QString& name) override;
  int GetChildCount(TNode node) override;
  TNode GetChildByIndex(TNode node, int index) override;
  TNode FindChildNode(TNode node, const QString& name) override;
  TNode AddObjectNode(TNode parent, const QString& name) override;
  TNode AddArrayNode(TNode parent, const QString& name) override;
  void WriteInt64(TNode node, const QString& name, bool isAttribute, qint64 value) override;
  void WriteFloat(TNode node, const QString& name, bool isAttribute, double value) override;
  void WriteString(TNode node, const QString& name, bool isAttribute, const QString& value) override;
  std::optional<qint64> ReadInt64(TNode node, const QString& name, int index, bool isAttribute) override;
  std::optional<double> ReadFloat(TNode node, const QString& name, int index, bool isAttribute) override;
  std::optional<QString> ReadString(TNode node, const QString& name, int index, bool isAttribute) override;
  void LoadDocument(const QByteArray& stream) override;
  std::optional<QByteArray> SaveDocument() override;

 private:
  // A parent object receives (name, element) at its end, a parent array the element.
  TNode AddJsonElement(TNode parent, const QString& name, nlohmann::ordered_json element);
  // Shared lookup of the three readers; gives null when the name or index is not there.
  TNode ValueAt(TNode node, const QString& name, int index);

  // Owns every node handed out, so no node may be used after the serialiser is destroyed or a new
  // document is loaded.
  std::unique_ptr<nlohmann::ordered_json> FRootJson;
};

}  // namespace tavlo
