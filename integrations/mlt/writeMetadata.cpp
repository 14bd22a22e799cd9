// Writes the MLT metadata of every service, <OUTDIR>/vxfx.<operator>.yml,
// from the library's own descriptions, so the names, words, ranges and
// defaults MLT shows are the ones the operators take.
// Usage: vxmltmetadata OUTDIR
#include <cctype>
#include <cstdio>
#include <fstream>
#include <string>

#include "include/vxfx.h"
#include "integrations/mlt/propertyName.h"

namespace {

// A YAML double-quoted scalar.
std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

std::string sentence(std::string text) {
  if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  return text.empty() || text.back() == '.' ? text : text + ".";
}

void writeParam(std::ostream& out, const VxfxParamInfo& param, bool argument) {
  out << "  - identifier: " << integration::propertyName(param) << "\n"
      << "    title: " << quoted(param.name) << "\n"
      << "    description: " << quoted(param.meaning) << "\n"
      << "    mutable: yes\n";
  if (argument) out << "    argument: yes\n";
  if (param.kind == VXFX_PARAM_MAP) {
    out << "    type: string\n    widget: fileurl\n    format: "
        << quoted(std::string("greyscale map (") + param.fileTypes + ")") << "\n";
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

void writeCommonParams(std::ostream& out) {
  out << "  - identifier: seed\n"
      << "    title: seed\n"
      << "    description: \"Seed of the operators that draw random numbers; one seed,"
         " one result.\"\n"
      << "    type: integer\n    default: 1\n    minimum: 0\n    maximum: 2147483647\n"
      << "    mutable: yes\n"
      << "  - identifier: progressive\n"
      << "    title: progressive\n"
      << "    description: \"1 renders whole frames, 0 renders two fields per frame; unset,"
         " the frame's (else the profile's) scan decides.\"\n"
      << "    type: boolean\n    mutable: yes\n    widget: checkbox\n";
}

bool writeService(const std::string& folder, const VxfxOperatorInfo& info) {
  const bool transition = info.kind == VXFX_TRANSITION;
  const std::string id = std::string("vxfx.") + info.name;
  std::ofstream out(folder + "/" + id + ".yml");
  out << "schema_version: 7.0\n"
      << "type: " << (transition ? "transition" : "filter") << "\n"
      << "identifier: " << id << "\n"
      << "title: " << quoted(std::string("vxfx ") + info.name) << "\n"
      << "version: " << quoted(vxfx_version()) << "\n"
      << "language: en\n"
      << "tags:\n  - Video\n"
      << "description: "
      << quoted(sentence(info.summary) +
                (transition ? " Input 0 is track a (outgoing), input 1 track b (incoming)." : "") +
                " Interlaced frames are rendered as two fields in temporal order; the use"
                " runs from the in to the out point.")
      << "\n"
      << "parameters:\n";
  for (int i = 0; i < info.paramCount; ++i) writeParam(out, info.params[i], i == 0);
  writeCommonParams(out);
  out.close();
  return static_cast<bool>(out);
}

}  // namespace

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
