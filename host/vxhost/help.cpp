#include "host/vxhost/help.h"

#include <cstdio>
#include <map>

namespace vxhost {
namespace {

const char kProgram[] =
    "vxhost: render video transitions and effects with the vxfx operator plug-ins\n"
    "\n"
    "usage: vxhost COMMAND [options]\n"
    "\n"
    "commands:\n"
    "  list     every operator found, with its parameters\n"
    "  info     an operator's description, as read from its tag list\n"
    "  render   render an operator from clips to a Y4M clip (and a contact sheet)\n"
    "  demo     render every operator between built-in clips into a folder\n"
    "\n"
    "Run 'vxhost COMMAND --help' for a command's options and examples.\n"
    "Operators are looked up in the plug-in folder: --plugins DIR, else $VXFX_PLUGIN_DIR,\n"
    "else the build's plug-in folder.\n"
    "Exit status: 0 done, 1 an operator failed, 2 bad input.\n";

const char kList[] =
    "usage: vxhost list [--plugins DIR]\n"
    "\n"
    "Lists every operator in the plug-in folder: name, transition or effect, and its\n"
    "parameters with their ranges or choices and defaults.\n"
    "\n"
    "example:\n"
    "  vxhost list\n";

const char kInfo[] =
    "usage: vxhost info OPERATOR [--plugins DIR]\n"
    "       vxhost info --image FILE\n"
    "\n"
    "Prints the operator's description as its tag list gives it: inputs, every\n"
    "parameter (kind, name, range or choices, current value) and its identification.\n"
    "OPERATOR is a name from 'vxhost list' or a path to a plug-in library; --image FILE\n"
    "maps a bare i386 a.out module image instead, with the loader the plug-ins use.\n"
    "\n"
    "examples:\n"
    "  vxhost info tx_pixels\n"
    "  vxhost info build/plugins/tx_pixels.so\n"
    "  vxhost info --image build/images/tx_pixels.aout\n";

const char kRender[] =
    "usage: vxhost render OPERATOR [--from CLIP] [--to CLIP] [-o OUT.y4m] [--last N]\n"
    "                     [--area X,Y,W,H] [--param NAME=VALUE]... [--seed S]\n"
    "                     [--sheet OUT.png] [--size WxH] [--frames N]\n"
    "                     [--fields | --progressive] [--quiet] [--plugins DIR]\n"
    "       vxhost render --image FILE [the options above]\n"
    "\n"
    "Renders one use of OPERATOR: field n takes field n of each clip (a shorter clip\n"
    "repeats its last field); input 0 is --from, input 1 is --to (effects take --from only).\n"
    "\n"
    "CLIP is one of:\n"
    "  FILE.y4m    YUV4MPEG2, 8-bit 4:2:2, 4:2:0 or 4:4:4 (converted to 4:2:2);\n"
    "              interlaced frames (It, Ib) are split into their two fields\n"
    "  -           YUV4MPEG2 from standard input\n"
    "  FILE.png    a still picture, repeated for every field\n"
    "  bars, gradient, zoneplate, checkerboard\n"
    "              built-in moving clips (default --from bars --to checkerboard)\n"
    "\n"
    "options:\n"
    "  --image FILE      run a bare i386 a.out module image instead of a named operator\n"
    "  -o OUT.y4m        output clip (default OPERATOR.y4m; - for standard output), 4:2:2,\n"
    "                    the size, rate and interlacing of input 0\n"
    "  --last N          last field index (default: the longer clip's last field, at least 1)\n"
    "  --area X,Y,W,H    the area of every field to process (default: the whole field)\n"
    "  --param NAME=VALUE  a parameter by name or number 1-4; choices by word or number\n"
    "  --seed S          seed the C library's random generator once before the first field\n"
    "  --sheet OUT.png   contact sheet: fields at 0, 25, 50, 75, 100 % side by side\n"
    "  --size WxH        frame size of built-in clips without a file clip (default 720x576)\n"
    "  --frames N        frames of built-in clips (default 25)\n"
    "  --fields          split every frame into two fields (top first unless the header\n"
    "                    says bottom first); --progressive takes every frame whole\n"
    "  --quiet           no progress line and no summary\n"
    "\n"
    "examples:\n"
    "  vxhost render tx_pixels -o pixels.y4m --sheet pixels.png\n"
    "  vxhost render --image build/images/tx_pixels.aout --seed 7 -o pixels.y4m\n"
    "  vxhost render tx_across --from a.y4m --to b.y4m --param direction=top-right -o out.y4m\n"
    "  ffmpeg -i in.mov -f yuv4mpegpipe -pix_fmt yuv422p - |\n"
    "    vxhost render fx_earthquake --from - -o - | ffmpeg -i - out.mp4\n";

const char kDemo[] =
    "usage: vxhost demo [--out DIR] [--size WxH] [--frames N] [--quiet] [--plugins DIR]\n"
    "\n"
    "Renders every operator in the plug-in folder between the built-in clips (bars into\n"
    "checkerboard; effects on bars): a Y4M clip and a contact sheet per operator in DIR\n"
    "(default out), an overview.png of all sheets, and a table of fields and time per field.\n"
    "\n"
    "example:\n"
    "  vxhost demo --out out\n";

const std::map<std::string, const char*>& texts() {
  static const std::map<std::string, const char*> t = {
      {"", kProgram}, {"list", kList}, {"info", kInfo}, {"render", kRender}, {"demo", kDemo}};
  return t;
}

}  // namespace

bool isCommand(const std::string& command) { return !command.empty() && texts().count(command); }

int printHelp(const std::string& command) {
  auto found = texts().find(command);
  std::fputs(found == texts().end() ? kProgram : found->second, stdout);
  return 0;
}

}  // namespace vxhost
