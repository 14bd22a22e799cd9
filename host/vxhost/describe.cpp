/*
 * Implements two commands: list, which prints one line per operator in the plug-in folder, and
 * info, which describes one operator or image in detail. listCommand builds each line from
 * paramSummary. An operator that cannot be opened is reported on stderr and sets
 * kExitOperatorFailed, and the loop goes on with the rest. infoCommand passes the opened operator
 * to printDescription, which prints its kind, inputs, parameters, identification and origin. With
 * --tags it also prints the raw parameter fields and the tag list, naming known tags and showing
 * the others in hex.
 */
#include "host/vxhost/describe.h"

#include <cstdio>

#include "host/vxhost/args.h"
#include "host/vxhost/cliError.h"
#include "host/vxhost/help.h"
#include "host/vxhost/pluginFolder.h"
#include "modules/operatorList.h"

namespace vxhost {
namespace {

// A null result tells printTags to print the tag's number in hex instead.
const char* tagName(uint32_t tag) {
  switch (tag) {
    case OP_TAG_00:
      return "OP_TAG_00";
    case OP_TAG_SINGLE_INPUT:
      return "OP_TAG_SINGLE_INPUT";
    case OP_TAG_ACTION:
      return "OP_TAG_ACTION";
    case OP_TAG_PARAM1:
      return "OP_TAG_PARAM1";
    case OP_TAG_PARAM2:
      return "OP_TAG_PARAM2";
    case OP_TAG_PARAM3:
      return "OP_TAG_PARAM3";
    case OP_TAG_PARAM4:
      return "OP_TAG_PARAM4";
    case OP_TAG_0D:
      return "OP_TAG_0D";
    case OP_TAG_IDENT:
      return "OP_TAG_IDENT";
    default:
      return nullptr;
  }
}

// Choices are numbered 0..maximum. The number in parentheses is added only when the parameter has
// choice words, giving e.g. "a (0), b (1)" for maximum 1.
std::string choiceList(const ParamInfo& param) {
  std::string list;
  for (int32_t i = 0; i <= param.maximum; ++i) {
    list += (i ? ", " : "") + param.valueText(i) +
            (param.choiceWords.empty() ? "" : " (" + std::to_string(i) + ")");
  }
  return list;
}

void printParameters(const TagListDescription& d) {
  // With no parameters, only "none" is printed and the loop does nothing.
  if (d.params.empty()) std::printf("  parameters: none\n");
  for (const ParamInfo& p : d.params) {
    // Without a meaning, only the name is printed, with no colon after it.
    std::printf("  %s%s%s\n", p.name.c_str(), p.meaning.empty() ? "" : ": ", p.meaning.c_str());
    if (p.isMap()) {
      std::printf("    a greyscale map file (%s: binary PGM or 8-bit greyscale PNG); no default\n",
                  DESCRIPTION_MAP_FILE_TYPES);
    } else if (p.isChoice()) {
      std::printf("    one of %s; default %s\n", choiceList(p).c_str(),
                  p.valueText(p.value()).c_str());
    } else {
      // Range parameters print their bounds and default as plain integers.
      std::printf("    %d to %d; default %d\n", p.minimum, p.maximum, p.value());
    }
  }
}

// What the tag list holds, word by word, for those who write hosts.
void printTags(const TagListDescription& d) {
  // An empty tag list means the operator came from the library, so there are no raw words to show.
  if (d.tags.empty()) {
    std::printf("  no tag list: a library operator (--plugins DIR shows a plug-in's)\n");
    return;
  }
  std::printf("  raw description:\n");
  for (const ParamInfo& p : d.params) {
    // A choice parameter shows its entry codes, while a range parameter shows its infoId instead.
    std::printf("    parameter %d (%s): %s, nameId %u, style %d", p.number, p.name.c_str(),
                p.isChoice() ? "choice" : "range", p.nameId, p.style);
    if (p.isChoice()) {
      std::printf(", entry codes");
      for (int32_t code : p.choices) std::printf(" %d", code);
    } else {
      std::printf(", infoId %d", p.infoId);
    }
    std::printf("\n");
  }
  std::printf("    tag list:");
  for (const OperatorTag& tag : d.tags) {
    const char* name = tagName(tag.tag);
    if (name) {
      std::printf(" %s", name);
    } else {
      // Unknown tags are printed as eight hex digits, e.g. 0x0000001F.
      std::printf(" 0x%08X", tag.tag);
    }
  }
  std::printf(" (end)\n");
}

void printDescription(const LoadedOperator& op, bool tags) {
  const TagListDescription& d = op.description();
  std::printf("%s: %s\n", op.name().c_str(), kindOf(op).c_str());
  std::printf("  inputs: %s\n",
              d.singleInput ? "--from (one clip)" : "--from (outgoing) and --to (incoming)");
  printParameters(d);
  std::printf("  identification: %s\n", d.ident.empty() ? "(none)" : d.ident.c_str());
  std::printf("  loaded from: %s\n", op.origin().c_str());
  if (tags) printTags(d);
}

}  // namespace

// There are three forms: a map shows its file forms, a range shows min..max, and a choice shows
// its words joined by "|". Each form ends with the default in parentheses.
std::string paramSummary(const ParamInfo& param) {
  if (param.isMap()) return param.name + "=FILE.pgm|FILE.png";
  if (!param.isChoice()) {
    return param.name + " " + std::to_string(param.minimum) + ".." + std::to_string(param.maximum) +
           " (" + std::to_string(param.value()) + ")";
  }
  std::string words;
  // Every choice from 0 to maximum is listed, with its word as valueText gives it.
  for (int32_t i = 0; i <= param.maximum; ++i) words += (i ? "|" : "") + param.valueText(i);
  return param.name + " " + words + " (" + param.valueText(param.value()) + ")";
}

std::string kindOf(const LoadedOperator& op) {
  // When no description of the operator is found, only "effect" or "transition" is returned.
  const OperatorDescription* described = findOperatorDescription(op.name().c_str());
  std::string kind = op.description().singleInput ? "effect" : "transition";
  return described ? kind + ", " + described->summary : kind;
}

int listCommand(int argc, char** argv) {
  Args args(argc, argv, 2);
  std::string plugins;
  while (!args.done()) {
    const std::string& arg = args.take();
    if (arg == "--help" || arg == "-h") return printHelp("list");
    if (arg == "--plugins")
      plugins = args.value(arg);
    else
      badInput("list: unexpected argument '" + arg + "'");
  }
  std::string folder = pluginFolder(plugins);
  std::vector<std::string> paths = scanPluginFolder(folder);
  if (paths.empty()) badInput("no operators in " + folder);
  // Stays 0 unless an operator fails to open; the listing still covers all the others.
  int status = 0;
  std::printf("operators from %s\n", operatorSourceName(folder).c_str());
  for (const std::string& path : paths) {
    std::string error;
    auto op = openListed(path, &error);
    if (!op) {
      std::fprintf(stderr, "vxhost: %s\n", error.c_str());
      status = kExitOperatorFailed;
      continue;
    }
    std::string params;
    // Each summary is preceded by two spaces, so an operator's parameters follow one another on
    // one line.
    for (const ParamInfo& p : op->description().params) params += "  " + paramSummary(p);
    std::printf("%-14s %-10s%s\n", op->name().c_str(),
                op->description().singleInput ? "effect" : "transition",
                params.empty() ? "  (no parameters)" : params.c_str());
  }
  return status;
}

int infoCommand(int argc, char** argv) {
  Args args(argc, argv, 2);
  std::string what, plugins, image;
  bool tags = false;
  while (!args.done()) {
    const std::string& arg = args.take();
    if (arg == "--help" || arg == "-h") return printHelp("info");
    if (arg == "--tags")
      tags = true;
    else if (arg == "--plugins")
      plugins = args.value(arg);
    else if (arg == "--image")
      image = args.value(arg);
    else if (what.empty() && arg[0] != '-')
      what = arg;
    else
      badInput("info: unexpected argument '" + arg + "'");
  }
  // The folder, the name and the --image value all go to one opener, which decides what is
  // described.
  printDescription(*openOperatorOrImage(pluginFolder(plugins), what, image, "info"), tags);
  return 0;
}

}  // namespace vxhost
