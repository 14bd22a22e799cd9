// Test-only plug-in: a single-input effect that inverts the luma of its
// area. With its choice parameter at 1 it also asks for input 1, which a
// single-input operator must never do.
#include "host/oplib/fieldProvider.h"
#include "operator/operator.h"

namespace {

const int32_t entries[] = {1, 2, 0};
ParamChoice askInput1 = {PARAM_CHOICE, 9003, 1, entries, 0};
const char ident[] = "$Id: single.cpp,v 1.1 test $";

int32_t render(const ActionRequest* request) {
  FieldImage* input0 = opGetField(0, request->fieldIndex);
  if (!input0) return -1;
  if (askInput1.value == 1) {
    FieldImage* input1 = opGetField(1, request->fieldIndex);
    if (input1) opFreeImage(input1);
  }
  for (int32_t y = input0->areaY; y < input0->areaY + input0->areaHeight; ++y) {
    for (int32_t x = input0->areaX; x < input0->areaX + input0->areaWidth; ++x) {
      uint8_t* luma = input0->data + y * input0->width + x;
      *luma = static_cast<uint8_t>(255 - *luma);
    }
  }
  return opPutField(input0);
}

int32_t action(const ActionRequest* request) {
  return request->action == OP_ACTION_RENDER ? render(request) : 0;
}

OperatorTag tags[] = {
    {OP_TAG_00, {.number = 0}},
    {OP_TAG_SINGLE_INPUT, {.number = 1}},
    {OP_TAG_PARAM1, {.pointer = &askInput1}},
    {OP_TAG_ACTION, {.action = action}},
    {OP_TAG_IDENT, {.pointer = ident}},
    {OP_TAG_0D, {.number = 1}},
    {OP_TAG_END, {.number = 0}},
};

}  // namespace

extern "C" __attribute__((visibility("default"))) OperatorTag* GetOperatorInfo(void) {
  return tags;
}
