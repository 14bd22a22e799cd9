// The action function and render driver every module shares. A module
// describes itself in a ModuleSpec (inputs, parameters, identification,
// pre-copy, how its effect is called, what BEGIN and END do, its state
// record) and VX_MODULE_ENTRY_POINTS writes its tag list and entry points
// from that description.
//
// A render fetches the inputs from the host, renders into a full-size work
// picture, copies the work picture's area back into input 0 and hands input 0
// back as the output; every field fetched is given back exactly once. The
// library renders the same job through driverRenderJob with pictures and a
// state record of its own.
#ifndef VX_OPERATOR_DRIVER_H
#define VX_OPERATOR_DRIVER_H

#include "effects/effectRandom.h"
#include "operator/operator.h"
#include "yuv8/yuv8Types.h"

#ifdef __cplusplus
extern "C" {
#endif

enum { DRIVER_MAX_PARAMS = 4, DRIVER_TAG_CAPACITY = 11 };

// What one render hands the module's effect. view1 is unset for
// single-input modules.
typedef struct RenderJob {
  int32_t lastField;  // never below 1
  int32_t fieldIndex;
  ImageView view1;
  ImageView view0;
  ImageView out;
  ImageArea area;
  int32_t params[DRIVER_MAX_PARAMS];  // parameter values in tag order
  void* state;                        // the module's state record
  EffectRandom* random;               // null inside an image: the host's rand draws
} RenderJob;

typedef struct ModuleSpec {
  int32_t singleInput;  // 1: only input 0 is fetched
  // The descriptors in tag order (PARAM1 first), null after the last.
  ParamDescriptor* params[DRIVER_MAX_PARAMS];
  const char* ident;
  // Copies input 0's area into the work picture before the effect runs, or
  // null. A pointer rather than a flag, so that modules without the pre-copy
  // need not carry the area copy.
  void (*preCopy)(const ImageView* src, const ImageView* dst, const ImageArea* area);
  // Calls the effect with the job's parameter values; 0 for done.
  int32_t (*renderEffect)(const RenderJob* job);
  void (*begin)(void* state);  // OP_ACTION_BEGIN, or null
  void (*end)(void* state);    // OP_ACTION_END, or null
  // The state record as it starts (null: all zero), and its size.
  const void* initialState;
  uint32_t stateSize;
} ModuleSpec;

// Placeholder state of modules that keep nothing between fields.
typedef struct DriverNoState {
  int32_t unused;
} DriverNoState;

// The value a host last wrote into a descriptor.
int32_t driverParamValue(const ParamDescriptor* descriptor);
// Copies job->view0's area into `work` (the module's pre-copy, if any), runs
// the effect into `work` and copies work's area into `target` (whose size and
// area are input 0's). Returns the effect's result.
int32_t driverRenderJob(const ModuleSpec* moduleSpec, RenderJob* job, uint8_t* work,
                        const FieldImage* target);
// Dispatches on request->action: render, begin, end; any other code returns 0.
// A render returns -1 on failure, else opPutField's result.
int32_t driverAction(const ActionRequest* request, const ModuleSpec* moduleSpec, void* state);
// Fills `tags` (DRIVER_TAG_CAPACITY entries, zeroed storage) from the
// module's description on the first call and returns it; later calls return it unchanged, so a host
// may patch entries.
OperatorTag* driverTagList(const ModuleSpec* moduleSpec, OperatorActionFn action,
                           OperatorTag* tags);

#ifdef __cplusplus
}  // extern "C"
#endif

// A module image's entry points and static state, from its description. The
// library compiles the same module sources without them: it keeps a state
// record per instance instead.
#ifdef VX_LIBRARY_BUILD
#define VX_MODULE_ENTRY_POINTS(description, StateType, initialState)
#else
#define VX_MODULE_ENTRY_POINTS(description, StateType, initialState)         \
  namespace {                                                                \
  /* In bss, set from the read-only initial state at the first call, so that \
     no pointer of the state is ever data an image carries. */               \
  StateType moduleState;                                                     \
  int32_t moduleStateReady;                                                  \
  OperatorTag moduleTags[DRIVER_TAG_CAPACITY];                               \
  void* readyState() {                                                       \
    if (!moduleStateReady) {                                                 \
      moduleState = initialState;                                            \
      moduleStateReady = 1;                                                  \
    }                                                                        \
    return &moduleState;                                                     \
  }                                                                          \
  }                                                                          \
  int32_t mainAction(const ActionRequest* request) {                         \
    return driverAction(request, &(description), readyState());              \
  }                                                                          \
  OperatorTag* GetOperatorInfo(void) {                                       \
    readyState();                                                            \
    return driverTagList(&(description), mainAction, moduleTags);            \
  }
#endif

#endif  // VX_OPERATOR_DRIVER_H
