#pragma once

// Readers and writers of the project index "Main.tvlk": one wrapper per element,
// made for the model objects it fills and the index root, used once and freed.
// The wrappers own nothing.

#include <QString>
#include <functional>
#include <pugixml.hpp>

namespace tavlo {

class TFeskParamBase;
class TFeskPageParam;
class TFeskProjectParam;
class TFeskEnterpriseParam;
class TDocumentImageList;
class TFeskAbstractDocument;
class TFeskAbstractNode;
class TFeskAbstractPage;
class TFeskAbstractModule;
class TFeskMasterPage;

// Called while the page tree is read with each image key a page's "images"
// element names, and that page.
using TImageReadCallback = std::function<void(const QString& AKey, TFeskAbstractPage* APage)>;

// Base of the index wrappers: the parameter object and the index root.
class TAbstractDocumentIndexReader {
 public:
  // Both must be given.
  TAbstractDocumentIndexReader(TFeskParamBase* AParams, pugi::xml_node AXmlNode);
  virtual ~TAbstractDocumentIndexReader();
  TAbstractDocumentIndexReader(const TAbstractDocumentIndexReader&) = delete;
  TAbstractDocumentIndexReader& operator=(const TAbstractDocumentIndexReader&) = delete;

  // Fills the model from the element (added empty when missing).
  virtual void ReadParams() = 0;
  // Empties the element (added when missing) and writes it from the model.
  virtual void WriteParams() = 0;

 protected:
  // Wrappers over objects that are no parameter object.
  explicit TAbstractDocumentIndexReader(pugi::xml_node AXmlNode);

  pugi::xml_node XmlNode() const { return FXmlNode; }
  TFeskParamBase* Params() const { return FParams; }
  // The child of the root named AName, appended when missing.
  pugi::xml_node RootChild(const char* AName) const;
  // The child of "params" named AName; both appended when missing.
  pugi::xml_node ParamsChild(const char* AName) const;

 private:
  TFeskParamBase* FParams = nullptr;
  pugi::xml_node FXmlNode;
};

// "pageParam" in "params": the page format versions, and the page gate.
class TFeskPageParamWrapper : public TAbstractDocumentIndexReader {
 public:
  TFeskPageParamWrapper(TFeskPageParam* AParams, pugi::xml_node AXmlNode);
  void ReadParams() override;
  void WriteParams() override;

 private:
  TFeskPageParam& FPageParam;
};

// The root's "ID" and "name" and "projectParam" in "params", and the project gate.
class TFeskProjectParamWrapper : public TAbstractDocumentIndexReader {
 public:
  TFeskProjectParamWrapper(TFeskProjectParam* AParams, pugi::xml_node AXmlNode);
  void ReadParams() override;
  void WriteParams() override;

 private:
  TFeskProjectParam& FProjectParam;
};

// "images": the keys of the project's pictures.
class TFeskImagesWrapper : public TAbstractDocumentIndexReader {
 public:
  TFeskImagesWrapper(TDocumentImageList* AImageList, pugi::xml_node AXmlNode);
  void ReadParams() override;
  void WriteParams() override;

 private:
  TDocumentImageList* FImageList;
};

// "enterprise": the team data of a team project.
class TFeskEnterpriseInfoWrapper : public TAbstractDocumentIndexReader {
 public:
  TFeskEnterpriseInfoWrapper(TFeskEnterpriseParam* AParams, pugi::xml_node AXmlNode);
  void ReadParams() override;
  void WriteParams() override;

 private:
  TFeskEnterpriseParam& FEnterpriseParam;
};

// "deletes": the records of team nodes deleted locally (team projects only).
class TFeskDeletedDataWrapper : public TAbstractDocumentIndexReader {
 public:
  TFeskDeletedDataWrapper(TFeskAbstractDocument* ADocument, pugi::xml_node AXmlNode);
  void ReadParams() override;
  void WriteParams() override;

 private:
  TFeskAbstractDocument* FDocument;
};

// Base of the page-tree wrappers: the document and the index root.
class TFeskDataWrapperBase : public TAbstractDocumentIndexReader {
 public:
  TFeskDataWrapperBase(TFeskAbstractDocument* ADocument, pugi::xml_node AXmlNode);

  // Reads without image callback.
  void ReadParams() override;
  // AImageProc (may be empty) gets every image key a page names.
  virtual void ReadParams(const TImageReadCallback& AImageProc) = 0;

 protected:
  TFeskAbstractDocument* Document() const { return FDocument; }
  bool IsTeam() const;
  // Passes the non-empty keys of AXmlNode's "images" child to AImageProc.
  static void ReadImageKeys(pugi::xml_node AXmlNode, TFeskAbstractPage* APage, const TImageReadCallback& AImageProc);
  // Appends an "images" child with the page's keys when it has any.
  static void WriteImageKeys(pugi::xml_node AXmlNode, const TFeskAbstractPage* APage);

 private:
  TFeskAbstractDocument* FDocument;
};

// Shared reading and writing of a tree of nested "page" elements.
class TFeskMainDataWrapperBase : public TFeskDataWrapperBase {
 public:
  using TFeskDataWrapperBase::ReadParams;
  using TFeskDataWrapperBase::TFeskDataWrapperBase;

 protected:
  // Reads the "page" children of ASection into AModule (which must be empty).
  // Raises "UnKnown Error." for an element of another name and EOlvarError
  // when pages nest deeper than the container limit.
  void ReadModule(pugi::xml_node ASection, TFeskAbstractNode* AModule, const TImageReadCallback& AImageProc);
  // Empties ASection and writes AModule's children into it.
  void WriteModule(pugi::xml_node ASection, const TFeskAbstractNode* AModule);
};

// "pages": the main page tree.
class TFeskMainDataWrapper : public TFeskMainDataWrapperBase {
 public:
  using TFeskMainDataWrapperBase::ReadParams;
  TFeskMainDataWrapper(TFeskAbstractDocument* ADocument, pugi::xml_node AXmlNode);
  void ReadParams(const TImageReadCallback& AImageProc) override;
  void WriteParams() override;
};

// "trash": the trashed nodes.
class TFeskMainRecoveryDataWrapper : public TFeskMainDataWrapperBase {
 public:
  using TFeskMainDataWrapperBase::ReadParams;
  TFeskMainRecoveryDataWrapper(TFeskAbstractDocument* ADocument, pugi::xml_node AXmlNode);
  void ReadParams(const TImageReadCallback& AImageProc) override;
  void WriteParams() override;
};

// "masters": the master pages with their page references.
class TFeskMasterDataWrapper : public TFeskDataWrapperBase {
 public:
  using TFeskDataWrapperBase::ReadParams;
  TFeskMasterDataWrapper(TFeskAbstractDocument* ADocument, pugi::xml_node AXmlNode);
  void ReadParams(const TImageReadCallback& AImageProc) override;
  void WriteParams() override;
};

}  // namespace tavlo
