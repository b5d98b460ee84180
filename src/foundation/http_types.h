#pragma once

#include <QString>

namespace tavlo {

class TParamHeaders;

enum class TRequestMode { dmAsynchronous, dmSynchronize };
enum class THttpMethod { HmPOST, HmGET, HmDelete, HmPut, HmHeader };
enum class TBodyType { btFormData, btFormUrlencoded, btRaw };
enum class THttpError { hEUnKnown, hEConnectionTimeout, hEIdException };
// The direction of interest of a transfer: the reply (wmRead) or the request body.
enum class TServiceWorkMode { wmRead, wmWrite };

// The read-only view of a request a transport works from.
class IRequest {
 public:
  virtual ~IRequest() = default;
  virtual QString GetURL() const = 0;
  // Null when the request has no such list.
  virtual const TParamHeaders* GetParameter() const = 0;
  // The transport may add "Content-Type" to this list.
  virtual TParamHeaders* GetHeader() = 0;
  virtual const TParamHeaders* GetFormHeader() const = 0;
  virtual TBodyType GetBodyType() const = 0;
};

}  // namespace tavlo
