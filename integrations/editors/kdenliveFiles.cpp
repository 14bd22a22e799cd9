/*
 * Builds Kdenlive's XML descriptions of an operator. The visible file has one parameter element
 * per operator parameter, plus a seed when the operator draws random numbers. The hidden file has
 * only the head, under the frei0r id of the same operator. Both go through writeHead, which names
 * the element transition or effect by the operator's kind. Each file-name function pairs with the
 * text function of the same file.
 */
#include "integrations/editors/kdenliveFiles.h"

#include <sstream>

#include "integrations/editors/markup.h"

namespace editors {
namespace {

bool isTransition(const VxfxOperatorInfo& info) { return info.kind == VXFX_TRANSITION; }

const char* element(const VxfxOperatorInfo& info) {
  return isTransition(info) ? "transition" : "effect";
}

// Puts the separator before every item but the first; a count of 0 gives empty text.
std::string joined(const char* const* items, int count, char separator) {
  std::string out;
  for (int i = 0; i < count; ++i) out += (i ? std::string(1, separator) : "") + items[i];
  return out;
}

// ".pgm .png" as "*.pgm *.png".
std::string filePatterns(const char* endings) {
  std::string out;
  // A dot counts as the start of an ending only at the very start or after a space, so "a.b .c"
  // becomes "a.b *.c".
  for (const char* at = endings; *at; ++at) {
    if (*at == '.' && (at == endings || at[-1] == ' ')) out += '*';
    out += *at;
  }
  return out;
}

// Closes the parameter element that the caller opened, so every parameter writer must open one
// before calling this.
void writeNameAndComment(std::ostream& out, const char* title, const char* meaning) {
  out << "    <name>" << xmlText(title) << "</name>\n"
      << "    <comment>" << xmlText(sentence(meaning)) << "</comment>\n"
      << "  </parameter>\n";
}

// A list of choices, shown by their titles, a slider over a range, or a map:
// Kdenlive's own wipe maps to pick from or any file of the map's types, as
// MLT's `resource`, which the module reads a map from. A map has no default.
void writeParam(std::ostream& out, const VxfxParamInfo& param, const VxfxParamTitles& titles) {
  const std::string name = xmlText(param.name);
  if (param.kind == VXFX_PARAM_MAP) {
    out << "  <parameter type=\"urllist\" name=\"resource\" paramlist=\"%lumaPaths\" filter=\"Maps "
           "("
        << xmlText(filePatterns(param.fileTypes)) << ")\" optional=\"1\">\n";
  } else if (param.kind == VXFX_PARAM_CHOICE) {
    // The default is the choice word at defaultValue. Words are joined with ';' and titles with
    // ',', position by position, so both lists must have choiceCount entries.
    out << "  <parameter type=\"list\" name=\"" << name << "\" default=\""
        << xmlText(param.choices[param.defaultValue]) << "\" paramlist=\""
        << xmlText(joined(param.choices, param.choiceCount, ';')) << "\">\n"
        << "    <paramlistdisplay>" << xmlText(joined(titles.choiceTitles, param.choiceCount, ','))
        << "</paramlistdisplay>\n";
  } else {
    // Ranges take their default, min and max as numbers straight from the info, unescaped.
    out << "  <parameter type=\"constant\" name=\"" << name << "\" default=\"" << param.defaultValue
        << "\" min=\"" << param.minimum << "\" max=\"" << param.maximum << "\">\n";
  }
  writeNameAndComment(out, titles.title, param.meaning);
}

// A seed parameter that the operator's info does not list; its default of 1 is the seed a new
// instance starts with.
void writeSeed(std::ostream& out) {
  out << "  <parameter type=\"constant\" name=\"seed\" default=\"1\" min=\"0\" max=\""
      << kSeedMaximum << "\">\n";
  writeNameAndComment(out, "Seed", "one seed, one result; another seed draws other numbers");
}

// Transitions get a sentence saying which track feeds which input; effects get the summary alone.
std::string description(const VxfxOperatorInfo& info) {
  return sentence(info.summary) +
         (isTransition(info) ? " Input 0 is the lower track, input 1 the upper one." : "");
}

// `type` goes raw into the opening tag, so it must be empty or begin with a space; id is written
// unescaped as both tag and id.
void writeHead(std::ostream& out, const VxfxOperatorInfo& info, const std::string& id,
               const char* type, const std::string& name) {
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<!DOCTYPE kpartgui>\n"
      << "<!-- Made from the operator's description when vxfx is built. -->\n"
      << "<" << element(info) << " tag=\"" << id << "\" id=\"" << id << "\"" << type << ">\n"
      << "  <name>" << xmlText(name) << "</name>\n"
      << "  <description>" << xmlText(description(info)) << "</description>\n"
      << "  <author>vxfx</author>\n";
}

}  // namespace

const char* kdenliveFolder(const VxfxOperatorInfo& info) {
  return isTransition(info) ? "transitions" : "effects";
}

std::string kdenliveFileName(const VxfxOperatorInfo& info) {
  return std::string("vxfx_") + info.name + ".xml";
}

std::string kdenliveDescription(const VxfxOperatorInfo& info) {
  std::ostringstream out;
  // The id vxfx.<name> fills both tag and id, and the shown name is menuName of the operator's
  // title.
  writeHead(out, info, std::string("vxfx.") + info.name, "", menuName(info.title));
  // paramTitles is read alongside params by index and must hold paramCount entries.
  for (int i = 0; i < info.paramCount; ++i) writeParam(out, info.params[i], info.paramTitles[i]);
  // Only operators that draw random numbers get a seed, since for the others it changes no output.
  if (info.drawsRandom) writeSeed(out);
  out << "</" << element(info) << ">\n";
  return out.str();
}

std::string kdenliveHiddenFileName(const VxfxOperatorInfo& info) {
  return std::string("frei0r_vxfx_") + info.name + ".xml";
}

// Carries the same head under the frei0r.vxfx_ id, marked hidden, with no parameters.
std::string kdenliveHiddenFrei0r(const VxfxOperatorInfo& info) {
  std::ostringstream out;
  writeHead(out, info, std::string("frei0r.vxfx_") + info.name, " type=\"hidden\"",
            std::string(info.title) + " (vxfx, frei0r)");
  out << "</" << element(info) << ">\n";
  return out.str();
}

}  // namespace editors
