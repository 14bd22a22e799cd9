// vxhost demo: every operator of the plug-in folder between built-in clips.
#ifndef VX_HOST_VXHOST_DEMO_H
#define VX_HOST_VXHOST_DEMO_H

namespace vxhost {

int demoCommand(int argc, char** argv);

}  // namespace vxhost

#endif  // VX_HOST_VXHOST_DEMO_H
