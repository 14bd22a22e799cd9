// The two entry points every plug-in exports. The first GetOperatorInfo call
// maps the library's embedded image, calls the image's own GetOperatorInfo and
// points the tag list's action entry at OperatorAction, which from then on
// forwards every request to the image's action function. The mapped blocks
// live until the library is unloaded; a failed load holds nothing and the
// next call tries again.
#include "wrapper/embeddedObject.h"
#include "wrapper/loader.h"

#define VX_EXPORT extern "C" __attribute__((visibility("default"), force_align_arg_pointer))

namespace {

LoadedImage mapped;  // textBlock and dataBlock
GetOperatorInfoFn objectEntry = nullptr;
OperatorActionFn savedAction = nullptr;

__attribute__((destructor)) void releaseImage() { loaderRelease(&mapped); }

}  // namespace

VX_EXPORT int32_t OperatorAction(const ActionRequest* request) {
  return savedAction ? savedAction(request) : -1;
}

VX_EXPORT OperatorTag* GetOperatorInfo(void) {
  if (objectEntry) return objectEntry();
  if (loaderMap(embeddedObject, embeddedObjectSize, loaderStandardServices(), loaderSystemMemory(),
                &mapped))
    return nullptr;
  objectEntry = mapped.entry;
  OperatorTag* list = objectEntry();
  for (OperatorTag* tag = list; tag && tag->tag != OP_TAG_END; ++tag) {
    if (tag->tag != OP_TAG_ACTION) continue;
    savedAction = tag->value.action;
    tag->value.action = OperatorAction;
  }
  return list;
}
