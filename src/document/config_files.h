#pragma once

// Readers and writers of the configuration entries of a project container:
// "Config/Preview.xml", "Config/Colors.xml" and "Config/ComLinkSource.xml".

#include <QByteArray>
#include <QList>
#include <QString>

namespace tavlo {

class TFeskPreviewParam;
class TFeskColorParams;
class TFeskAbstractDocument;
class TFeskAbstractPage;

inline constexpr const char* kPreviewConfigEntry = "Config/Preview.xml";
inline constexpr const char* kColorsConfigEntry = "Config/Colors.xml";
inline constexpr const char* kComLinkSourceConfigEntry = "Config/ComLinkSource.xml";
// The link-source file version this program writes; older files are rebuilt.
inline constexpr const char* kComLinkSourceVersion = "1.02";
// More link sources per page than this on average are not stored.
inline constexpr int kMaxLinkSourcesPerPage = 30;

// Every page and master of the tree, the masters and the trash, parents before
// children: the pages that carry link sources, images and stored data.
QList<TFeskAbstractPage*> AllPagesAndMasters(const TFeskAbstractDocument& ADocument);

// Base of the whole-file wrappers.
class TAbstractDocumentReader {
 public:
  virtual ~TAbstractDocumentReader();
  // Parses the whole stream into the model.
  virtual void ReadParams(const QByteArray* AStream) = 0;
  // Replaces the stream's content by the written file.
  virtual void WriteParams(QByteArray& AStream) = 0;
};

// "Config/Preview.xml"; malformed XML raises.
class TFeskPreviewParamWrapper : public TAbstractDocumentReader {
 public:
  // Must be given.
  explicit TFeskPreviewParamWrapper(TFeskPreviewParam* AParam);
  void ReadParams(const QByteArray* AStream) override;
  void WriteParams(QByteArray& AStream) override;

 private:
  TFeskPreviewParam* FParam;
};

// "Config/Colors.xml"; malformed XML or a colour that is no integer raises.
class TFeskColorParamWrapper : public TAbstractDocumentReader {
 public:
  explicit TFeskColorParamWrapper(TFeskColorParams* AParams);
  void ReadParams(const QByteArray* AStream) override;
  void WriteParams(QByteArray& AStream) override;

 private:
  TFeskColorParams* FParams;
};

// "Config/ComLinkSource.xml": which components link to which page.
class TFeskComLinkSourceWrapper : public TAbstractDocumentReader {
 public:
  explicit TFeskComLinkSourceWrapper(TFeskAbstractDocument* ADocument);
  // A null stream, a file older than "1.02" or one that is not well-formed
  // makes the sources be rebuilt from the pages (which loads them).
  void ReadParams(const QByteArray* AStream) override;
  // Raises EIngoreInfoError "trigger raise exception not save com link source."
  // instead of writing when there are more than 30 sources per page on average.
  void WriteParams(QByteArray& AStream) override;

 private:
  // Rebuilds every page's and master's sources from the links on the pages.
  void RebuildFromPages();

  TFeskAbstractDocument* FDocument;
};

}  // namespace tavlo
