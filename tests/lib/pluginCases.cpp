// Renders the random cases of tests/support/randomCases.h through the
// plug-ins, as vxhost drives them, and writes every output field's bytes to
// standard output in order: the native library test compares them with its
// own. Usage: vxplugincases PLUGIN_DIR CASES_PER_OPERATOR SEED
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/runtime/loadedOperator.h"
#include "tests/support/randomCases.h"

namespace {

// Sets every parameter the plug-in describes, in index order, to the value caseParam gives for
// that index between the parameter's minimum and maximum, then renders all fields of the case. On
// the first refused parameter, or a run that does not end in kDone, it prints the reason to
// standard error and returns false, and main exits with status 1.
bool renderCase(vxhost::LoadedOperator& op, const vxtest::RandomCase& c) {
  std::string error;
  const auto& params = op.description().params;
  for (size_t i = 0; i < params.size(); ++i) {
    const int32_t value =
        vxtest::caseParam(c, static_cast<int>(i), params[i].minimum, params[i].maximum);
    // setParam takes one "name=value" string, so the integer is formatted into it.
    if (!op.setParam(params[i].name + "=" + std::to_string(value), &error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return false;
    }
  }
  op.seed(c.seed);
  vxhost::Picture inputs[2];
  vxhost::UsePlan plan;
  plan.lastField = c.lastField;
  plan.area = c.area;
  // Each request overwrites that input's slot, so the returned pointer stays valid only until the
  // same input is asked for again.
  plan.input = [&](int32_t input, int32_t n) -> const vxhost::Picture* {
    inputs[input] = vxtest::casePicture(c, input, n);
    return &inputs[input];
  };
  // Output fields go to standard output raw, in the order run hands them over; a short write
  // returns false.
  plan.output = [](int32_t, vxhost::Picture& output, std::string*) {
    return std::fwrite(output.bytes.data(), 1, output.bytes.size(), stdout) == output.bytes.size();
  };
  const vxhost::UseResult result = op.run(plan);
  if (result.outcome != vxhost::UseOutcome::kDone) {
    std::fprintf(stderr, "%s\n", result.message.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: vxplugincases PLUGIN_DIR CASES_PER_OPERATOR SEED\n");
    return 2;
  }
  const std::string folder = argv[1];
  // atoi gives 0 for a non-number, and then every operator is only opened, with no case rendered.
  const int32_t cases = std::atoi(argv[2]);
  const uint64_t seed = std::strtoull(argv[3], nullptr, 10);
  const auto& names = vxtest::caseOperators();
  for (size_t op = 0; op < names.size(); ++op) {
    std::string error;
    auto loaded = vxhost::LoadedOperator::openLibrary(folder + "/" + names[op] + ".so", &error);
    if (!loaded) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
    for (int32_t i = 0; i < cases; ++i) {
      if (!renderCase(*loaded, vxtest::makeCase(seed, op, i))) return 1;
    }
  }
  // A failed flush gives status 1, so unwritten buffered bytes do not pass as a complete stream.
  return std::fflush(stdout) == 0 ? 0 : 1;
}
