// The operator contract between a host and a plug-in module: the tag list a
// module publishes, its parameter descriptors, the request of every action
// call and the action codes. Laid out exactly as the i386 host reads them.
#ifndef VX_OPERATOR_OPERATOR_H
#define VX_OPERATOR_OPERATOR_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Tag words: 0x4F504500 + n, i.e. the bytes n, 'E', 'P', 'O' in memory.
enum OperatorTagId {
  OP_TAG_END = 0,
  OP_TAG_00 = 0x4F504500u,
  OP_TAG_SINGLE_INPUT = 0x4F504501u,
  OP_TAG_ACTION = 0x4F504503u,
  OP_TAG_PARAM1 = 0x4F504504u,
  OP_TAG_PARAM2 = 0x4F504505u,
  OP_TAG_PARAM3 = 0x4F504506u,
  OP_TAG_PARAM4 = 0x4F504507u,
  OP_TAG_0D = 0x4F50450Du,
  OP_TAG_IDENT = 0x4F504510u,
};

struct ActionRequest;
typedef int32_t (*OperatorActionFn)(const struct ActionRequest* request);

// A tag's value is a number or an address, depending on the tag; the union
// lets module tag lists be constant-initialised with addresses.
typedef union OperatorTagValue {
  uint32_t number;
  const void* pointer;
  OperatorActionFn action;
} OperatorTagValue;

// One tag list entry; the list ends with a lone 0 tag word.
typedef struct OperatorTag {
  uint32_t tag;
  OperatorTagValue value;
} OperatorTag;

enum ParamKind { PARAM_CHOICE = 0, PARAM_RANGE = 2 };

// Both descriptor layouts start with this header.
typedef struct ParamHeader {
  uint16_t kind;
  uint16_t nameId;
  int32_t style;
} ParamHeader;

typedef struct ParamChoice {
  uint16_t kind;  // PARAM_CHOICE
  uint16_t nameId;
  int32_t style;           // 1: entries are picture codes, 0: text identifiers
  const int32_t* choices;  // entry codes ended by a 0 entry
  int32_t value;           // 0-based position of the chosen entry
} ParamChoice;

typedef struct ParamRange {
  uint16_t kind;  // PARAM_RANGE
  uint16_t nameId;
  int32_t style;  // always 4
  int32_t infoId;
  int32_t reserved;
  int32_t minimum;
  int32_t maximum;
  int32_t value;
} ParamRange;

// A descriptor as the tag list points to it: read `header.kind` first.
typedef union ParamDescriptor {
  ParamHeader header;
  ParamChoice choice;
  ParamRange range;
} ParamDescriptor;

enum OperatorActionCode {
  OP_ACTION_BEGIN = 1,
  OP_ACTION_END = 2,
  OP_ACTION_RENDER = 3,
};

typedef struct ActionRequest {
  uint16_t action;  // OperatorActionCode
  uint8_t unused[6];
  int32_t lastField;
  int32_t fieldIndex;
} ActionRequest;

typedef OperatorTag* (*GetOperatorInfoFn)(void);

#ifdef __cplusplus
}  // extern "C"
#endif

// The host sees the i386 layout. The library, built for the machine's own
// width, uses these records only inside itself, where the address-holding
// fields are wider; the checks hold wherever addresses are 32 bits.
#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(OperatorTag) == 8 && offsetof(OperatorTag, value) == 4, "OperatorTag");
static_assert(sizeof(ParamHeader) == 8, "ParamHeader");
static_assert(offsetof(ParamChoice, kind) == 0 && offsetof(ParamChoice, nameId) == 2 &&
                  offsetof(ParamChoice, style) == 4 && offsetof(ParamChoice, choices) == 8 &&
                  offsetof(ParamChoice, value) == 12 && sizeof(ParamChoice) == 16,
              "ParamChoice");
static_assert(offsetof(ParamRange, infoId) == 8 && offsetof(ParamRange, reserved) == 12 &&
                  offsetof(ParamRange, minimum) == 16 && offsetof(ParamRange, maximum) == 20 &&
                  offsetof(ParamRange, value) == 24 && sizeof(ParamRange) == 28,
              "ParamRange");
static_assert(offsetof(ActionRequest, action) == 0 && offsetof(ActionRequest, lastField) == 8 &&
                  offsetof(ActionRequest, fieldIndex) == 12 && sizeof(ActionRequest) == 16,
              "ActionRequest");
#endif

#endif  // VX_OPERATOR_OPERATOR_H
