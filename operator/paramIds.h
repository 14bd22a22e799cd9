// The text identifiers of every module's parameters and the codes of their
// choice entries, named once: the modules' descriptors, the host's word
// table and the library all use these names.
#ifndef VX_OPERATOR_PARAMIDS_H
#define VX_OPERATOR_PARAMIDS_H

#ifdef __cplusplus
extern "C" {
#endif

// Parameter name identifiers (ParamHeader.nameId) and range info identifiers.
enum ParamNameId {
  PARAM_NAME_ACROSS_DIRECTION = 171,
  PARAM_NAME_SHAKE_X = 181,
  PARAM_NAME_SHAKE_Y = 182,
  PARAM_NAME_SHAKE_ZOOM = 183,
  PARAM_NAME_RAMP_PERCENT = 184,
  PARAM_INFO_SHAKE_X = 185,
  PARAM_INFO_SHAKE_Y = 186,
  PARAM_INFO_SHAKE_ZOOM = 187,
  PARAM_INFO_RAMP_PERCENT = 188,
  PARAM_NAME_FALLDOWN_HINGE = 191,
  PARAM_NAME_STRIPIN_ORIENTATION = 211,
  PARAM_NAME_WHIRL_DIRECTION = 221,
  PARAM_NAME_BLOCK_SIZE = 241,
  PARAM_INFO_BLOCK_SIZE = 242,
  PARAM_NAME_RAIN_DIRECTION = 571,
};

// Choice entry codes: picture codes (style 1) or text identifiers (style 0).
enum ParamChoiceCode {
  CHOICE_ACROSS_BOTTOM_LEFT = 2,
  CHOICE_ACROSS_TOP_LEFT = 4,
  CHOICE_ACROSS_TOP_RIGHT = 6,
  CHOICE_ACROSS_BOTTOM_RIGHT = 8,
  CHOICE_RAIN_NORMAL = 6,
  CHOICE_RAIN_REVERSE = 4,
  CHOICE_STRIPIN_VERTICAL = 3,
  CHOICE_STRIPIN_HORIZONTAL = 5,
  CHOICE_FALLDOWN_LEFT = 8,
  CHOICE_FALLDOWN_RIGHT = 2,
  CHOICE_WHIRL_IN = 222,
  CHOICE_WHIRL_OUT = 223,
};

#ifdef __cplusplus
}  // extern "C"
#endif

#endif  // VX_OPERATOR_PARAMIDS_H
