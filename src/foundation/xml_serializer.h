/*
 * Declares the XML form of the serialiser: the public side comes from the base class, and the
 * protected overrides give it node access, typed reading and writing, and loading and saving on a
 * single pugixml document owned by the object.
 */
#pragma once

#include <pugixml.hpp>

#include "foundation/serializer.h"

namespace tavlo {

// The serialiser over an XML document (declaration 1.0, indented; list items
// are elements named "item").
class TXmlSerializer : public TAbstractSerializer<pugi::xml_node> {
 public:
  explicit TXmlSerializer(const TTypeInfo* rootType);
  ~TXmlSerializer() override;

 protected:
  using TNode = pugi::xml_node;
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
  void NewDocument();

  // Owns the nodes behind each TNode: handles become invalid when LoadDocument resets the document
  // or the object is destroyed.
  pugi::xml_document FXmlDocument;
  // Set anew by each LoadDocument. While it is true GetRootNode gives a null node, so a partly
  // parsed tree is not read.
  bool FLoadFailed = false;
};

}  // namespace tavlo
