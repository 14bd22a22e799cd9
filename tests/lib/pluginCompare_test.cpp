// The library against the plug-ins: 50 random uses of every operator (sizes,
// areas, field counts, parameters, seeds) rendered by the i386 plug-ins, as
// vxhost drives them, and by the native library; every output byte compared.
// The plug-ins render the cases once (PluginCases, which CTest runs before
// the comparisons at every SIMD ceiling) into VX_PLUGIN_CASES_FILE; each
// comparison reads them back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "include/vxfx.h"
#include "tests/support/libraryPictures.h"
#include "tests/support/randomCases.h"

namespace {

// These two values go both to vxplugincases on its command line and to makeCase here. Both sides
// then build the same cases, and the two byte streams line up case for case.
constexpr int32_t kCasesPerOperator = 50;
constexpr uint64_t kSeed = 20261214;

// Everything the plug-in program writes for the cases.
std::vector<uint8_t> pluginOutputs() {
  const std::string program = std::string(VX_I386_BIN_DIR) + "/vxplugincases";
  // Without the executable, a failure is recorded and an empty result returned, which the caller's
  // ASSERT_FALSE then stops on.
  if (access(program.c_str(), X_OK) != 0) {
    ADD_FAILURE() << program << " is missing: build the i386 tree (make build)";
    return {};
  }
  const std::string command = std::string(VX_SOURCE_DIR) + "/scripts/run32 " + program + " " +
                              VX_I386_PLUGIN_DIR + " " + std::to_string(kCasesPerOperator) + " " +
                              std::to_string(kSeed);
  std::FILE* pipe = popen(command.c_str(), "r");
  std::vector<uint8_t> bytes;
  uint8_t buffer[65536];
  // Reads 64 KiB at a time until fread returns 0, at end of stream or on a read error.
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
    bytes.insert(bytes.end(), buffer, buffer + n);
  }
  // A nonzero exit status is recorded as a failure, but whatever bytes did arrive are still
  // returned.
  EXPECT_EQ(pclose(pipe), 0) << command;
  return bytes;
}

std::vector<uint8_t> savedPluginOutputs() {
  std::ifstream file(VX_PLUGIN_CASES_FILE, std::ios::binary);
  // A file that cannot be opened yields an empty vector, which the comparison test reports as
  // missing.
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
}

TEST(PluginCases, RenderedOnceThroughThePlugins) {
  const std::vector<uint8_t> bytes = pluginOutputs();
  ASSERT_FALSE(bytes.empty());
  // trunc keeps a shorter new run from leaving bytes of an older, longer run at the file's end.
  std::ofstream file(VX_PLUGIN_CASES_FILE, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(file.good()) << "cannot write " << VX_PLUGIN_CASES_FILE;
}

// Renders one case through the library, appending each field's bytes.
void renderCase(const std::string& name, const vxtest::RandomCase& c, std::vector<uint8_t>* out) {
  VxfxInstance* fx = nullptr;
  ASSERT_EQ(vxfx_create(name.c_str(), &fx), VXFX_OK);
  const VxfxOperatorInfo* info = vxfx_instance_operator(fx);
  for (int i = 0; i < info->paramCount; ++i) {
    const int value = vxtest::caseParam(c, i, info->params[i].minimum, info->params[i].maximum);
    ASSERT_EQ(vxfx_set_param_int(fx, info->params[i].name, value), VXFX_OK);
  }
  vxfx_set_seed(fx, c.seed);
  vxfx_begin(fx);
  const VxfxArea area = {c.area.x, c.area.y, c.area.width, c.area.height};
  // Fields run from 0 through lastField inclusive, with freshly built inputs and a fresh output
  // each time. They are appended in the order the plug-in program writes them.
  for (int32_t n = 0; n <= c.lastField; ++n) {
    vxhost::Picture in0 = vxtest::casePicture(c, 0, n), in1 = vxtest::casePicture(c, 1, n);
    vxhost::Picture result(c.width, c.height);
    const VxfxPicture p0 = vxtest::fieldPicture(in0), p1 = vxtest::fieldPicture(in1),
                      po = vxtest::fieldPicture(result);
    ASSERT_EQ(vxfx_render(fx, n, c.lastField, &p0, &p1, &po, &area), VXFX_OK) << vxfx_error(fx);
    out->insert(out->end(), result.bytes.begin(), result.bytes.end());
  }
  vxfx_end(fx);
  vxfx_destroy(fx);
}

TEST(LibraryAgainstPlugins, EveryByteOfFiftyRandomUsesPerOperator) {
  const std::vector<uint8_t> expected = savedPluginOutputs();
  ASSERT_FALSE(expected.empty()) << VX_PLUGIN_CASES_FILE
                                 << " is missing: run lib_plugin_cases first";
  // offset walks the saved stream in the plug-in program's operator and case order. If one case
  // has a different length, every later case is compared at a shifted position.
  size_t offset = 0;
  const auto& names = vxtest::caseOperators();
  for (size_t op = 0; op < names.size(); ++op) {
    for (int32_t i = 0; i < kCasesPerOperator; ++i) {
      const vxtest::RandomCase c = vxtest::makeCase(kSeed, op, i);
      std::vector<uint8_t> actual;
      renderCase(names[op], c, &actual);
      // Checked before indexing, so a stream that is too short fails here rather than reading past
      // its end.
      ASSERT_LE(offset + actual.size(), expected.size()) << "plug-in output ends early";
      for (size_t k = 0; k < actual.size(); ++k) {
        ASSERT_EQ(actual[k], expected[offset + k])
            << names[op] << " case " << i << ": " << c.width << "x" << c.height << " area "
            << c.area.x << "," << c.area.y << "," << c.area.width << "," << c.area.height
            << " last field " << c.lastField << ", byte " << k;
      }
      offset += actual.size();
    }
  }
  // Only this check catches plug-in bytes left over after every case has been consumed.
  EXPECT_EQ(offset, expected.size()) << "plug-in output is longer than the library's";
}

}  // namespace
