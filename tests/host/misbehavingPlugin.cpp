// Test-only plug-in: a transition whose `mode` parameter picks how it
// treats the fields it fetches, to exercise the host's ownership checks.
//   0 well behaved   1 keeps input 1     2 gives input 1 back twice
//   3 gives back a pointer never handed out   4 fails the render (-1)
#include "host/oplib/fieldProvider.h"
#include "operator/operator.h"

namespace {

ParamRange mode = {PARAM_RANGE, 9001, 4, 9002, 0, 0, 4, 0};
const char ident[] = "$Id: misbehaving.cpp,v 1.1 test $";

int32_t render(const ActionRequest* request) {
  FieldImage* input0 = opGetField(0, request->fieldIndex);
  FieldImage* input1 = opGetField(1, request->fieldIndex);
  if (!input0 || !input1) return -1;
  FieldImage stranger = *input1;
  switch (mode.value) {
    case 1:
      break;
    case 2:
      opFreeImage(input1);
      opFreeImage(input1);
      break;
    case 3:
      opFreeImage(&stranger);
      opFreeImage(input1);
      break;
    case 4:
      opFreeImage(input1);
      opFreeImage(input0);
      return -1;
    default:
      opFreeImage(input1);
      break;
  }
  return opPutField(input0);
}

int32_t action(const ActionRequest* request) {
  return request->action == OP_ACTION_RENDER ? render(request) : 0;
}

OperatorTag tags[] = {
    {OP_TAG_00, {.number = 0}},          {OP_TAG_SINGLE_INPUT, {.number = 0}},
    {OP_TAG_PARAM1, {.pointer = &mode}}, {OP_TAG_ACTION, {.action = action}},
    {OP_TAG_IDENT, {.pointer = ident}},  {OP_TAG_0D, {.number = 1}},
    {OP_TAG_END, {.number = 0}},
};

}  // namespace

extern "C" __attribute__((visibility("default"))) OperatorTag* GetOperatorInfo(void) {
  return tags;
}
