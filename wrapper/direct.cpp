// Exported entry points for a module linked directly into its library.
#include "operator/operator.h"

extern "C" OperatorTag* moduleGetOperatorInfo(void);

namespace {
OperatorActionFn savedAction = nullptr;
}

extern "C" __attribute__((visibility("default"))) int32_t OperatorAction(
    const ActionRequest* request) {
  return savedAction ? savedAction(request) : -1;
}

extern "C" __attribute__((visibility("default"))) OperatorTag* GetOperatorInfo(void) {
  OperatorTag* list = moduleGetOperatorInfo();
  // Skipping an action already equal to OperatorAction keeps a repeated call from saving the
  // wrapper as savedAction, which would make OperatorAction call itself; the tag list must end
  // with OP_TAG_END.
  for (OperatorTag* tag = list; tag->tag != OP_TAG_END; ++tag) {
    if (tag->tag == OP_TAG_ACTION && tag->value.action != OperatorAction) {
      savedAction = tag->value.action;
      tag->value.action = OperatorAction;
    }
  }
  return list;
}
