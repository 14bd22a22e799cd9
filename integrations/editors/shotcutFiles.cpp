/*
 * Generates Shotcut's two QML files for an effect. meta.qml lists the filter under the folder name
 * vxfx_<name> and binds it to the MLT service vxfx.<name>. ui.qml lays out a three-column grid
 * with a label, a control and an undo button for each parameter, plus a seed row when the operator
 * draws random numbers. The grid and the setup block both name the controls control<i> after the
 * parameter's index, so the two must walk the parameters in the same order. On completion, the
 * setup block first writes every default into a new filter, then loads each control from the
 * filter, and only then sets `ready`.
 */
#include "integrations/editors/shotcutFiles.h"

#include <sstream>

#include "integrations/editors/markup.h"

namespace editors {
namespace {

// One row of the grid: a label, the control and a button back to the default.
struct Control {
  // Already a QML string literal with its quotes, so it is pasted into filter.set calls unchanged.
  std::string property;  // quoted
  std::string title;
  // The QML id, used by the undo button here and by the setup block to load the value.
  std::string id;
};

void writeLabel(std::ostream& out, const std::string& title) {
  out << "        Label {\n"
      << "            text: qsTr(" << qmlString(title) << ")\n"
      << "            Layout.alignment: Qt.AlignRight\n"
      << "        }\n";
}

// The `ready` guard stops the setup block's loading of `value` from writing back to the filter.
// Undo only sets `value`, and the change handler then writes the default.
void writeSlider(std::ostream& out, const Control& control, int minimum, int maximum,
                 int defaultValue) {
  writeLabel(out, control.title);
  out << "        Shotcut.SliderSpinner {\n"
      << "            id: " << control.id << "\n"
      << "            minimumValue: " << minimum << "\n"
      << "            maximumValue: " << maximum << "\n"
      << "            stepSize: 1\n"
      << "            onValueChanged: if (ready) filter.set(" << control.property << ", value)\n"
      << "        }\n"
      << "        Shotcut.UndoButton {\n"
      << "            onClicked: " << control.id << ".value = " << defaultValue << "\n"
      << "        }\n";
}

// A choice: the titles shown, the word set.
void writeCombo(std::ostream& out, const Control& control, const VxfxParamInfo& param,
                const VxfxParamTitles& titles) {
  writeLabel(out, control.title);
  out << "        ComboBox {\n"
      << "            id: " << control.id << "\n"
      << "            property var words: [";
  // The words set on the filter, in the same order as the translated titles in `model`, so one
  // currentIndex selects both.
  for (int i = 0; i < param.choiceCount; ++i) out << (i ? ", " : "") << qmlString(param.choices[i]);
  out << "]\n            model: [";
  for (int i = 0; i < param.choiceCount; ++i)
    out << (i ? ", " : "") << "qsTr(" << qmlString(titles.choiceTitles[i]) << ")";
  // onActivated fires only on a user's choice. Undo therefore sets currentIndex and also calls
  // filter.set itself.
  out << "]\n"
      << "            onActivated: filter.set(" << control.property << ", words[currentIndex])\n"
      << "        }\n"
      << "        Shotcut.UndoButton {\n"
      << "            onClicked: { " << control.id << ".currentIndex = " << param.defaultValue
      << "; filter.set(" << control.property << ", " << control.id << ".words["
      << param.defaultValue << "]) }\n"
      << "        }\n";
}

// A choice's default is an index into its words and is written as the quoted word. A range default
// is written as its number.
std::string defaultText(const VxfxParamInfo& param) {
  return param.kind == VXFX_PARAM_CHOICE ? qmlString(param.choices[param.defaultValue])
                                         : std::to_string(param.defaultValue);
}

// Reads the filter's properties into the controls; a new filter first gets
// every default, so that what the controls show is what renders.
void writeSetup(std::ostream& out, const VxfxOperatorInfo& info) {
  out << "    property bool ready: false\n"
      << "    Component.onCompleted: {\n"
      << "        if (filter.isNew) {\n";
  for (int i = 0; i < info.paramCount; ++i)
    out << "            filter.set(" << qmlString(info.params[i].name) << ", "
        << defaultText(info.params[i]) << ")\n";
  // A new filter's seed starts at 1, the same default the seed slider's undo button restores.
  if (info.drawsRandom) out << "            filter.set(\"seed\", 1)\n";
  out << "        }\n";
  for (int i = 0; i < info.paramCount; ++i) {
    const VxfxParamInfo& param = info.params[i];
    const std::string name = qmlString(param.name);
    // indexOf gives -1 for a word that is not in the list, and Math.max turns that into the first
    // choice.
    if (param.kind == VXFX_PARAM_CHOICE)
      out << "        control" << i << ".currentIndex = Math.max(0, control" << i
          << ".words.indexOf(filter.get(" << name << ")))\n";
    else
      out << "        control" << i << ".value = filter.getDouble(" << name << ")\n";
  }
  if (info.drawsRandom) out << "        seed.value = filter.getDouble(\"seed\")\n";
  out << "        ready = true\n"
      << "    }\n";
}

}  // namespace

std::string shotcutFolder(const VxfxOperatorInfo& info) { return std::string("vxfx_") + info.name; }

std::string shotcutMeta(const VxfxOperatorInfo& info) {
  std::ostringstream out;
  out << "// Made from the operator's description when vxfx is built.\n"
      << "import QtQuick 2.0\n"
      << "import org.shotcut.qml 1.0\n\n"
      << "Metadata {\n"
      << "    type: Metadata.Filter\n"
      << "    objectName: " << qmlString(shotcutFolder(info)) << "\n"
      << "    name: qsTr(" << qmlString(menuName(info.title)) << ")\n"
      << "    keywords: " << qmlString(std::string("vxfx ") + info.title + " " + info.summary)
      << "\n"
      << "    mlt_service: " << qmlString(std::string("vxfx.") + info.name) << "\n"
      << "    qml: \"ui.qml\"\n"
      << "}\n";
  return out.str();
}

std::string shotcutUi(const VxfxOperatorInfo& info) {
  std::ostringstream out;
  out << "// Made from the operator's description when vxfx is built.\n"
      << "import QtQuick 2.12\n"
      << "import QtQuick.Controls 2.12\n"
      << "import QtQuick.Layouts 1.12\n"
      << "import Shotcut.Controls 1.0 as Shotcut\n\n"
      << "Item {\n"
      << "    width: 350\n"
      << "    height: " << 20 + 30 * (info.paramCount + info.drawsRandom) << "\n";
  writeSetup(out, info);
  out << "    GridLayout {\n"
      << "        columns: 3\n"
      << "        anchors.fill: parent\n"
      << "        anchors.margins: 8\n";
  for (int i = 0; i < info.paramCount; ++i) {
    const VxfxParamInfo& param = info.params[i];
    // paramTitles runs parallel to params, so index i gives this parameter's titles.
    const Control control{qmlString(param.name), info.paramTitles[i].title,
                          "control" + std::to_string(i)};
    if (param.kind == VXFX_PARAM_CHOICE)
      writeCombo(out, control, param, info.paramTitles[i]);
    else
      writeSlider(out, control, param.minimum, param.maximum, param.defaultValue);
  }
  // The property is quoted by hand to match Control.property's form. The default of 1 matches the
  // seed the setup block gives a new filter.
  if (info.drawsRandom) writeSlider(out, {"\"seed\"", "Seed", "seed"}, 0, kSeedMaximum, 1);
  // A filler item takes the remaining height, so the rows stay at the top.
  out << "        Item {\n"
      << "            Layout.fillHeight: true\n"
      << "        }\n"
      << "    }\n"
      << "}\n";
  return out.str();
}

}  // namespace editors
