/*
 * Holds the help texts of the program and of each command in one table, keyed by command name with
 * "" for the program, and prints them on request. printHelp looks a command up in that table and
 * falls back to the program text when it is not found. It passes the text through withExamples,
 * which swaps the tokens @TRANSITION@ and @EFFECT@ for the names of the first transition and the
 * first effect in the operator list, so the examples name operators this build has. isCommand
 * answers from the same table, and printUsage writes a short fixed text to a given stream.
 */
#include "host/vxhost/help.h"

#include <cstdio>
#include <map>
#include <string>

#include "modules/operatorList.h"

namespace vxhost {
namespace {

// Shown for "vxhost --help" and for any command that has no text of its own. The four commands
// listed here have to match the keys of texts() and the names run dispatches on, so a command
// added to one needs adding to the others.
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
    "Exit status: 0 done, 1 an operator failed, 2 bad input.\n"
    "vxhost --version prints the version.\n";

const char kList[] =
    "usage: vxhost list [--plugins DIR]\n"
    "\n"
    "Lists every operator in the plug-in folder: name, transition or effect, and its\n"
    "parameters with their ranges or choices and defaults.\n"
    "\n"
    "example:\n"
    "  vxhost list\n";

// The @TRANSITION@ token is replaced when the help is printed, also inside a path such as
// build/plugins/@TRANSITION@.so, so the example path names the operator found first.
const char kInfo[] =
    "usage: vxhost info OPERATOR [--tags] [--plugins DIR]\n"
    "       vxhost info --image FILE [--tags]\n"
    "\n"
    "Describes the operator as its tag list gives it: what it does, its inputs, every\n"
    "parameter (its meaning, range or choices, default) and its identification.\n"
    "--tags adds the raw description: tag words, name ids, styles and choice codes.\n"
    "OPERATOR is a name from 'vxhost list' or a path to a plug-in library; --image FILE\n"
    "maps a bare i386 a.out module image instead, with the loader the plug-ins use.\n"
    "\n"
    "examples:\n"
    "  vxhost info @TRANSITION@\n"
    "  vxhost info build/plugins/@TRANSITION@.so\n"
    "  vxhost info --image build/images/@TRANSITION@.aout\n";

// The --threads paragraph repeats kInFlightBytes (54 MiB) and the 1080i figure of three transition
// workers from fieldPipeline.h, so changing that constant leaves this text stale.
const char kRender[] =
    "usage: vxhost render OPERATOR --from CLIP [--to CLIP] [-o OUT.y4m]\n"
    "                     [--offset T] [--duration D] [--last N] [--area X,Y,W,H]\n"
    "                     [--param NAME=VALUE]... [--seed S] [--sheet OUT.png]\n"
    "                     [--size WxH] [--frames N] [--rate R] [--matrix M]\n"
    "                     [--fields | --progressive] [--threads N] [--quiet]\n"
    "                     [--plugins DIR]\n"
    "       vxhost render --image FILE [the options above]\n"
    "\n"
    "Renders one use of OPERATOR. A transition takes input 0 (--from, outgoing) and\n"
    "input 1 (--to, incoming); an effect takes --from only. Options may also be written\n"
    "--name=value.\n"
    "\n"
    "Placement: with --offset T and/or --duration D (seconds, e.g. 2.5, or frames, e.g.\n"
    "50f), the output is input 0 up to T, the transition over D, then input 1 from D on\n"
    "to its end; an effect runs over D from T and input 0 passes through around it.\n"
    "The use must lie inside the clips (no frame is repeated to fill it).\n"
    "Defaults: offset 0, duration 1 second. Without them the use covers the whole\n"
    "clips: field n takes field n of each clip and a shorter clip repeats its last one.\n"
    "\n"
    "CLIP is one of:\n"
    "  FILE.y4m    YUV4MPEG2, 8-bit 4:2:2, 4:2:0 or 4:4:4 (converted to 4:2:2);\n"
    "              interlaced frames (It, Ib) are split into their two fields.\n"
    "              Read as the render goes, so clips of any length fit in memory.\n"
    "  -           YUV4MPEG2 from standard input\n"
    "  FILE.png    a still picture, repeated\n"
    "  bars, gradient, zoneplate, checkerboard\n"
    "              built-in moving clips\n"
    "Other videos: convert with ffmpeg -i IN.mov -f yuv4mpegpipe -pix_fmt yuv422p OUT.y4m\n"
    "or pipe them in with --from -.\n"
    "\n"
    "options:\n"
    "  -o OUT.y4m        output (default OPERATOR.y4m; - for standard output): YUV4MPEG2\n"
    "                    4:2:2 with the size, rate and interlacing of input 0. A FIFO or\n"
    "                    device is written in place; a file is replaced only when all\n"
    "                    went well; an output that is an input is refused\n"
    "  --offset T        where the use starts in input 0 (seconds or frames: 50f)\n"
    "  --duration D      how long the use lasts (seconds or frames)\n"
    "  --last N          last field of a use over the whole clips (default: the longer\n"
    "                    clip's last field, at least 1)\n"
    "  --area X,Y,W,H    the part of every frame to process, in frame pixels (Y and H\n"
    "                    even on interlaced clips; default: the whole frame)\n"
    "  --param NAME=VALUE  a parameter by name or number 1-4; choices by word or number;\n"
    "                    a map by its file (--param map=wipe.pgm: binary PGM or 8-bit\n"
    "                    greyscale PNG), read before the first field\n"
    "  --seed S          seed the C library's random generator once before the first field\n"
    "  --sheet OUT.png   contact sheet: the use at 0, 25, 50, 75, 100 %, with its settings\n"
    "  --size WxH        frame size of built-in clips without a file clip (default 720x576)\n"
    "  --frames N        frames of built-in clips (default 25)\n"
    "  --rate R          frame rate of stills and built-in clips without a Y4M clip\n"
    "                    (25, 30000:1001, ...; default 25)\n"
    "  --matrix M        colours of PNG stills: auto (BT.709 above 1024x576, else BT.601),\n"
    "                    601 or 709\n"
    "  --fields          split every frame into two fields (top first unless the header\n"
    "                    says bottom first); --progressive takes every frame whole\n"
    "  --threads N       render up to N fields at once while other threads read the clips\n"
    "                    and write the output; fewer for large frames, so that the frames in\n"
    "                    flight stay within 54 MiB (at 1080i three fields of a transition\n"
    "                    at once). Default 1, every field in order on one thread: on a busy\n"
    "                    8-core machine more threads were slower for every operator at 576i\n"
    "                    and 1080i (see the README). The bytes are the same for every N.\n"
    "                    Plug-ins (--plugins, --image, a plug-in path) ignore it and render\n"
    "                    on one thread\n"
    "  --quiet           no progress line and no summary\n"
    "  --image FILE      run a bare i386 a.out module image instead of a named operator\n"
    "\n"
    "examples:\n"
    "  vxhost render @TRANSITION@ --from bars --to checkerboard -o out.y4m --sheet out.png\n"
    "  vxhost render @TRANSITION@ --from a.y4m --to b.y4m --offset 4 --duration 1.5 -o out.y4m\n"
    "  vxhost render @EFFECT@ --from a.y4m --offset 100f --duration 50f -o out.y4m\n"
    "  ffmpeg -i in.mov -f yuv4mpegpipe -pix_fmt yuv422p - |\n"
    "    vxhost render @EFFECT@ --from - --duration 2 -o - | ffmpeg -i - out.mp4\n";

// Has no tokens, so withExamples returns it unchanged.
const char kDemo[] =
    "usage: vxhost demo [--out DIR] [--size WxH] [--frames N] [--quiet] [--plugins DIR]\n"
    "\n"
    "Renders every operator in the plug-in folder between the built-in clips (bars into\n"
    "checkerboard; effects on bars): a Y4M clip and a contact sheet per operator in DIR\n"
    "(default out), an overview.png of all sheets, and a table of fields and time per field\n"
    "(not with --quiet).\n"
    "\n"
    "example:\n"
    "  vxhost demo --out out\n";

// The function-local static builds the map once, on the first call, and C++11 makes that first
// construction thread-safe. The values point at the literals above and are never copied. The ""
// key lets printHelp treat the program like a command, which is why isCommand has to exclude the
// empty string.
const std::map<std::string, const char*>& texts() {
  static const std::map<std::string, const char*> t = {
      {"", kProgram}, {"list", kList}, {"info", kInfo}, {"render", kRender}, {"demo", kDemo}};
  return t;
}

// The first operator of the list that is an effect (or a transition).
std::string firstOperator(bool effect) {
  // operatorDescriptions reports the length of its array through count. A nonzero singleInput
  // marks an effect and zero marks a transition.
  int count = 0;
  const OperatorDescription* const* all = operatorDescriptions(&count);
  for (int i = 0; i < count; ++i) {
    // The earliest match in list order wins, so the name used in the examples follows the order of
    // that list.
    if ((all[i]->singleInput != 0) == effect) return all[i]->name;
  }
  // With no operator of that kind, the examples show the bare word, e.g. "vxhost render EFFECT
  // ...", rather than an empty name.
  return effect ? "EFFECT" : "TRANSITION";
}

// The examples name real operators, whichever the build has.
std::string withExamples(std::string text) {
  // Both names are looked up again each time help is printed, with one scan of the operator list
  // for each.
  const std::pair<const char*, std::string> names[] = {{"@TRANSITION@", firstOperator(false)},
                                                       {"@EFFECT@", firstOperator(true)}};
  for (const auto& [placeholder, name] : names) {
    // Each search starts again from the beginning of the text after a replacement. kRender holds
    // two @TRANSITION@ tokens, which gives two replacements and then a third find that returns
    // npos.
    for (size_t at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder))
      text.replace(at, std::string(placeholder).size(), name);
  }
  return text;
}

}  // namespace

// The empty key holds the program's own text, so "" does not count as a command even though
// texts() holds it.
bool isCommand(const std::string& command) { return !command.empty() && texts().count(command); }

void printUsage(std::FILE* out) {
  // run prints this on stderr when no command is given, then exits with the bad-input status.
  std::fputs(
      "usage: vxhost COMMAND [options]   (commands: list, info, render, demo)\n"
      "Run 'vxhost --help' for more, 'vxhost COMMAND --help' for a command's options.\n",
      out);
}

int printHelp(const std::string& command) {
  auto found = texts().find(command);
  // An unknown command, e.g. "vxhost help nosuch", prints the program's text instead of failing,
  // and the call still returns 0.
  std::fputs(withExamples(found == texts().end() ? kProgram : found->second).c_str(), stdout);
  return 0;
}

}  // namespace vxhost
