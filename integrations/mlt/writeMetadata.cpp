// Writes the MLT metadata of every service, <OUTDIR>/vxfx.<operator>.yml,
// from the library's own descriptions, so the names, words, ranges and
// defaults MLT shows are the ones the operators take.
// Usage: vxmltmetadata OUTDIR
#include <cstdio>
#include <fstream>
#include <string>

#include "include/vxfx.h"
#include "integrations/common/describedText.h"
#include "integrations/mlt/propertyNames.h"

namespace {

using integration::doubleQuoted;
using integration::sentence;

// Writes one parameter's entry. The identifier is the MLT property, so a map answers to
// "resource", and the title is the library's own word. Only the first parameter is written with
// "argument: yes" (see the call below), which matches attachOperator setting parameter 0 from the
// service's argument.
void writeParam(std::ostream& out, const VxfxParamInfo& param, bool argument) {
  out << "  - identifier: " << integration::propertyName(param) << "\n"
      << "    title: " << doubleQuoted(param.name) << "\n"
      << "    description: " << doubleQuoted(param.meaning) << "\n"
      << "    mutable: yes\n";
  if (argument) out << "    argument: yes\n";
  // A map gets no default, since attachOperator leaves it unset. A choice's default is the word at
  // index defaultValue, so defaultValue 2 writes choices[2]. Any other kind is written as an
  // integer with its range.
  if (param.kind == VXFX_PARAM_MAP) {
    out << "    type: string\n    widget: fileurl\n    format: "
        << doubleQuoted(std::string("greyscale map (") + param.fileTypes + ")") << "\n";
  } else if (param.kind == VXFX_PARAM_CHOICE) {
    out << "    type: string\n    default: " << param.choices[param.defaultValue]
        << "\n    widget: combo\n    values:\n";
    for (int i = 0; i < param.choiceCount; ++i) out << "      - " << param.choices[i] << "\n";
  } else {
    out << "    type: integer\n    default: " << param.defaultValue
        << "\n    minimum: " << param.minimum << "\n    maximum: " << param.maximum
        << "\n    widget: spinner\n";
  }
}

// Describes the two properties the module reads on every service. The seed range matches what
// parseSeed accepts. Progressive gets no default, so it stays empty and scanOf falls back to the
// frame's or the profile's scan.
void writeCommonParams(std::ostream& out) {
  out << "  - identifier: seed\n"
      << "    title: seed\n"
      << "    description: \"Seed of the operators that draw random numbers; one seed,"
         " one result.\"\n"
      << "    type: integer\n    default: 1\n    minimum: 0\n    maximum: 2147483647\n"
      << "    mutable: yes\n"
      << "  - identifier: progressive\n"
      << "    title: progressive\n"
      << "    description: \"1 renders whole frames, 0 renders two fields per frame; empty"
         " or unset, the frame's (else the profile's) scan decides.\"\n"
      << "    type: boolean\n    mutable: yes\n    widget: checkbox\n";
}

// The file is named after the service identifier, "vxfx." plus the operator's name.
bool writeService(const std::string& folder, const VxfxOperatorInfo& info) {
  const bool transition = info.kind == VXFX_TRANSITION;
  const std::string id = std::string("vxfx.") + info.name;
  std::ofstream out(folder + "/" + id + ".yml");
  out << "schema_version: 7.0\n"
      << "type: " << (transition ? "transition" : "filter") << "\n"
      << "identifier: " << id << "\n"
      << "title: " << doubleQuoted(std::string("vxfx ") + info.name) << "\n"
      << "version: " << doubleQuoted(vxfx_version()) << "\n"
      << "language: en\n"
      << "tags:\n  - Video\n"
      << "description: "
      << doubleQuoted(
             sentence(info.summary) +
             (transition ? " Input 0 is track a (outgoing), input 1 track b (incoming)." : "") +
             " Interlaced frames are rendered as two fields in temporal order; the use"
             " runs from the in to the out point.")
      << "\n"
      << "parameters:\n";
  for (int i = 0; i < info.paramCount; ++i) writeParam(out, info.params[i], i == 0);
  writeCommonParams(out);
  // The stream is closed before it is tested, so a failure to flush the buffered bytes counts as
  // well. A file that could not be opened leaves the stream failed and also gives false.
  out.close();
  return static_cast<bool>(out);
}

}  // namespace

// Exits with 2 on wrong usage and 1 at the first service that cannot be written; files written
// before that one stay. Otherwise it exits with 0.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: vxmltmetadata OUTDIR\n");
    return 2;
  }
  for (int i = 0; i < vxfx_operator_count(); ++i) {
    if (!writeService(argv[1], *vxfx_operator(i))) {
      std::fprintf(stderr, "vxmltmetadata: cannot write into %s\n", argv[1]);
      return 1;
    }
  }
  return 0;
}
