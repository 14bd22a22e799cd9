// The action function and render driver every module shares. A module says
// how it renders in a ModuleSpec (its description, whether its effect draws
// over input 0, how the effect is called, what BEGIN and END do, its state
// record) and VX_MODULE_ENTRY_POINTS writes its tag list, descriptors and
// entry points from that.
//
// A render fetches the inputs from the host, renders into a full-size work
// picture, copies the work picture's area back into input 0 and hands input 0
// back as the output; every field fetched is given back exactly once. The
// library renders the same job through driverRenderJob with pictures and a
// state record of its own.
#ifndef VX_OPERATOR_DRIVER_H
#define VX_OPERATOR_DRIVER_H

#include "effects/effectRandom.h"
#include "operator/description.h"
#include "operator/operator.h"
#include "yuv8/yuv8Types.h"

#ifdef __cplusplus
extern "C" {
#endif

enum { DRIVER_MAX_PARAMS = DESCRIPTION_MAX_PARAMS, DRIVER_TAG_CAPACITY = 11 };

// A greyscale map a PARAM_MAP parameter holds: width x height bytes,
// row-major. The job's params[] slot of that parameter holds a number that
// changes whenever another map is set, so that an effect can tell when
// what it made from the map is stale.
typedef struct ParamMap {
  const uint8_t* values;
  int32_t width;
  int32_t height;
} ParamMap;

// What one render hands the module's effect. view1 is unset for
// single-input modules.
typedef struct RenderJob {
  int32_t lastField;  // never below 1
  int32_t fieldIndex;
  ImageView view1;
  ImageView view0;
  ImageView out;
  ImageArea area;
  // Parameter values in the description's order: an effect's render entry
  // reads them by word, through paramSlot.
  int32_t params[DRIVER_MAX_PARAMS];
  // The maps of PARAM_MAP parameters by slot (null elsewhere); only the
  // library has them: such operators build no plug-in.
  const ParamMap* maps[DRIVER_MAX_PARAMS];
  void* state;           // the module's state record
  EffectRandom* random;  // null inside an image: the host's rand draws
} RenderJob;

typedef struct ModuleSpec {
  const struct OperatorDescription* description;
  // For an effect that draws over input 0: copies input 0's area into the
  // work picture before the effect runs. Null for one that writes every byte
  // of the area itself. A pointer rather than a flag, so that modules
  // without the pre-copy need not carry the area copy.
  void (*preCopy)(const ImageView* src, const ImageView* dst, const ImageArea* area);
  // Calls the effect with the job's parameter values; 0 for done.
  int32_t (*renderEffect)(const RenderJob* job);
  void (*begin)(void* state);  // OP_ACTION_BEGIN, or null
  void (*end)(void* state);    // OP_ACTION_END, or null
  // The state record as it starts (null: all zero), and its size.
  const void* initialState;
  uint32_t stateSize;
} ModuleSpec;

// The contract's descriptors of a module, made from its description when the
// module is compiled: static data of the image, whose values the host writes.
typedef struct DriverDescriptors {
  ParamDescriptor params[DRIVER_MAX_PARAMS];
  int32_t choiceCodes[DRIVER_MAX_PARAMS][DESCRIPTION_MAX_CHOICES + 1];  // each ended by 0
} DriverDescriptors;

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
// A render returns -1 on failure, else opPutField's result; it takes the
// parameter values from `descriptors`.
int32_t driverAction(const ActionRequest* request, const ModuleSpec* moduleSpec,
                     const DriverDescriptors* descriptors, void* state);
// Fills `tags` (DRIVER_TAG_CAPACITY entries, zeroed storage) from the
// module's description and its descriptors on the first call and returns it;
// later calls return it unchanged, so a host may patch entries.
OperatorTag* driverTagList(const ModuleSpec* moduleSpec, OperatorActionFn action, OperatorTag* tags,
                           DriverDescriptors* descriptors);

#ifdef __cplusplus
}  // extern "C"

// The descriptors of `description`, each parameter at its default, for the
// record at `self` (whose choice codes they point to): a constant, so that
// a module's descriptors are initialised data.
constexpr DriverDescriptors driverDescriptorsOf(const OperatorDescription& description,
                                                DriverDescriptors* self) {
  DriverDescriptors made{};
  for (int32_t i = 0; i < description.paramCount; ++i) {
    const ParamDescription& param = description.params[i];
    if (param.kind == PARAM_MAP) continue;  // never in a plug-in (descriptionFitsContract)
    if (param.kind == PARAM_RANGE) {
      made.params[i].range = {PARAM_RANGE, param.nameId,  param.style,   param.infoId,
                              0,           param.minimum, param.maximum, param.defaultValue};
      continue;
    }
    for (int32_t c = 0; c < param.choiceCount; ++c) made.choiceCodes[i][c] = param.choices[c].code;
    made.params[i].choice = {PARAM_CHOICE, param.nameId, param.style, self->choiceCodes[i],
                             param.defaultValue};
  }
  return made;
}
#endif

// A module image's entry points and static state, from its description. The
// library compiles the same module sources without them: it keeps a state
// record per instance instead.
// `folder` is the module's namespace, which holds its description and its
// moduleSpec.
#ifdef VX_LIBRARY_BUILD
#define VX_MODULE_ENTRY_POINTS(folder, StateType, initialState)
#else
#define VX_MODULE_ENTRY_POINTS(folder, StateType, initialState)                            \
  namespace {                                                                              \
  /* In bss, set from the read-only initial state at the first call, so that               \
     no pointer of the state is ever data an image carries. */                             \
  StateType moduleState;                                                                   \
  int32_t moduleStateReady;                                                                \
  OperatorTag moduleTags[DRIVER_TAG_CAPACITY];                                             \
  constinit DriverDescriptors moduleDescriptors =                                          \
      driverDescriptorsOf(folder::description, &moduleDescriptors);                        \
  void* readyState() {                                                                     \
    if (!moduleStateReady) {                                                               \
      moduleState = initialState;                                                          \
      moduleStateReady = 1;                                                                \
    }                                                                                      \
    return &moduleState;                                                                   \
  }                                                                                        \
  }                                                                                        \
  int32_t mainAction(const ActionRequest* request) {                                       \
    return driverAction(request, &folder::moduleSpec, &moduleDescriptors, readyState());   \
  }                                                                                        \
  OperatorTag* GetOperatorInfo(void) {                                                     \
    readyState();                                                                          \
    return driverTagList(&folder::moduleSpec, mainAction, moduleTags, &moduleDescriptors); \
  }
#endif

#endif  // VX_OPERATOR_DRIVER_H
