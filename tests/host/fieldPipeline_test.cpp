// The field pipeline in one process: what it writes, in order, against a
// use rendered field after field by one library instance, for every
// operator over random cases with a head and a tail passed through, on
// progressive clips and on interlaced ones of either field order (an odd
// head, an output ending inside a frame); and how it stops on a reading
// error, a failed render and a failing writer.
// Run under ThreadSanitizer by `make test`.
#include "host/vxhost/fieldPipeline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/clips/planar.h"
#include "host/clips/stillClip.h"
#include "host/vxhost/cliError.h"
#include "include/vxfx.h"
#include "tests/support/libraryPictures.h"
#include "tests/support/randomCases.h"

namespace {

using vxhost::Picture;
using Clips = std::vector<std::unique_ptr<vxhost::ClipSource>>;
using Renderers = std::vector<std::unique_ptr<vxhost::FieldRenderer>>;

// Field n of input `input` of a case; a clip of `fields` such fields that,
// like a truncated file, reports an error from field `failAt` on. Its
// frames hold one field, or two in the order `interlace` gives.
class CaseClip : public vxhost::ClipSource {
 public:
  CaseClip(const vxtest::RandomCase& c, int32_t input, int64_t fields, int64_t failAt = -1,
           vxhost::Interlace interlace = vxhost::Interlace::kProgressive)
      : ClipSource("clip" + std::to_string(input), formatOf(c, interlace)),
        case_(c),
        input_(input),
        fields_(fields),
        failAt_(failAt) {}

  const Picture* field(int64_t n) override {
    if (failAt_ >= 0 && n >= failAt_) fail(name() + " is truncated");
    current_ = vxtest::casePicture(case_, input_, static_cast<int32_t>(std::min(n, fields_ - 1)));
    return &current_;
  }
  bool hasField(int64_t n) override { return n < fields_; }
  int64_t fieldCount() override { return fields_; }

 private:
  static vxhost::ClipFormat formatOf(const vxtest::RandomCase& c, vxhost::Interlace interlace) {
    vxhost::ClipFormat format;
    format.interlace = interlace;
    format.frameWidth = c.width;
    format.frameHeight = c.height * format.fieldsPerFrame();
    return format;
  }

  vxtest::RandomCase case_;
  int32_t input_;
  int64_t fields_;
  int64_t failAt_;
  Picture current_;
};

struct Written {
  int32_t useField;
  Picture picture;
};

// Every output field written, in order.
std::vector<Written> runPipeline(Clips& clips, const vxhost::FieldSchedule& schedule,
                                 Renderers& renderers,
                                 uint64_t inFlightBytes = vxhost::kInFlightBytes) {
  std::vector<Written> written;
  vxhost::runFieldPipeline(
      clips, schedule, renderers,
      [&](const vxhost::OutputFrame& frame) {
        for (int32_t slot = 0; slot < frame.fields; ++slot) {
          written.push_back({frame.useFields[slot], {}});
          vxhost::pictureFromPlanes(frame.planes[slot], &written.back().picture);
        }
      },
      inFlightBytes);
  return written;
}

// The case's parameters, seed, last field and area.
vxhost::FieldRendererSettings settingsOf(const VxfxOperatorInfo& info,
                                         const vxtest::RandomCase& c) {
  vxhost::FieldRendererSettings settings;
  settings.name = info.name;
  for (int i = 0; i < info.paramCount; ++i) {
    const VxfxParamInfo& p = info.params[i];
    if (p.kind == VXFX_PARAM_MAP) {
      settings.maps.emplace_back(p.name, VX_SOURCE_DIR "/assets/masks/smoke.pgm");
      continue;
    }
    settings.params.emplace_back(p.name, vxtest::caseParam(c, i, p.minimum, p.maximum));
  }
  settings.seed = c.seed;
  settings.lastField = c.lastField;
  settings.area = c.area;
  return settings;
}

// A picture as a frame's planes carry it: without what its rounding bytes
// held.
Picture asFrameCarriesIt(const Picture& picture) {
  return vxhost::pictureOfPlanar(vxhost::planarOfPicture(picture));
}

// The use rendered in order by one instance, field n from head + n of input 0.
std::vector<Picture> inOrderUse(const vxhost::FieldRendererSettings& s, const vxtest::RandomCase& c,
                                int64_t head) {
  VxfxInstance* fx = nullptr;
  EXPECT_EQ(vxfx_create(s.name.c_str(), &fx), VXFX_OK);
  for (const auto& [name, value] : s.params) vxfx_set_param_int(fx, name.c_str(), value);
  for (const auto& [name, path] : s.maps)
    EXPECT_EQ(vxfx_set_param(fx, name.c_str(), path.c_str()), VXFX_OK);
  vxfx_set_seed(fx, s.seed);
  const VxfxArea area = {c.area.x, c.area.y, c.area.width, c.area.height};
  std::vector<Picture> fields;
  for (int32_t n = 0; n <= c.lastField; ++n) {
    Picture in0 = asFrameCarriesIt(vxtest::casePicture(c, 0, static_cast<int32_t>(head + n)));
    Picture in1 = asFrameCarriesIt(vxtest::casePicture(c, 1, n));
    Picture out(c.width, c.height);
    const VxfxPicture p0 = vxtest::fieldPicture(in0), p1 = vxtest::fieldPicture(in1),
                      po = vxtest::fieldPicture(out);
    EXPECT_EQ(vxfx_render(fx, n, c.lastField, &p0, &p1, &po, &area), VXFX_OK) << vxfx_error(fx);
    fields.push_back(out);
  }
  vxfx_destroy(fx);
  return fields;
}

class FieldPipelineBytes : public testing::TestWithParam<vxhost::Interlace> {};

TEST_P(FieldPipelineBytes, AreTheInOrderBytesOfEveryOperator) {
  constexpr int64_t kHead = 3, kTail = 4;
  const vxhost::Interlace interlace = GetParam();
  // The incoming clip in the other field order: its fields still come in time order.
  const vxhost::Interlace other =
      interlace == vxhost::Interlace::kTopFirst ? vxhost::Interlace::kBottomFirst : interlace;
  for (int op = 0; op < vxfx_operator_count(); ++op) {
    const VxfxOperatorInfo& info = *vxfx_operator(op);
    const bool transition = info.inputs == 2;
    for (int32_t index = 0; index < 4; ++index) {
      vxtest::RandomCase c = vxtest::makeCase(13, static_cast<size_t>(op), index);
      c.lastField = 5 + 7 * index;  // long enough for every worker to take fields
      c.width += c.width % 2;       // frames of 4:2:2 planes
      const vxhost::FieldRendererSettings settings = settingsOf(info, c);
      Renderers renderers;
      std::string error;
      for (int i = 0; i < 3 + index; ++i) {
        renderers.push_back(vxhost::newLibraryFieldRenderer(settings, &error));
        ASSERT_TRUE(renderers.back()) << error;
      }
      // A transition's tail is input 1 after its use; an effect's is input 0.
      const int64_t useEnd = kHead + c.lastField + 1;
      vxhost::FieldSchedule schedule = {kHead, c.lastField, info.inputs, -1, 0};
      schedule.tailInput = transition ? 1 : 0;
      schedule.tailFrom = transition ? c.lastField + 1 : useEnd;
      // Interlaced clips hold whole frames: the tail takes what their last
      // frame adds, and the output may end inside a frame.
      const int64_t perFrame = interlace == vxhost::Interlace::kProgressive ? 1 : 2;
      auto wholeFrames = [perFrame](int64_t fields) { return fields + fields % perFrame; };
      const int64_t tailClipFields = wholeFrames(schedule.tailFrom + kTail);
      const int64_t tail = tailClipFields - schedule.tailFrom;
      Clips clips;
      clips.push_back(std::make_unique<CaseClip>(
          c, 0, transition ? wholeFrames(useEnd) : tailClipFields, -1, interlace));
      if (transition) clips.push_back(std::make_unique<CaseClip>(c, 1, tailClipFields, -1, other));

      // Every other case with the fewest frames in flight the pipeline allows.
      const std::vector<Written> written =
          runPipeline(clips, schedule, renderers, index % 2 == 1 ? 0 : vxhost::kInFlightBytes);
      const std::vector<Picture> use = inOrderUse(settings, c, kHead);
      ASSERT_EQ(written.size(), static_cast<size_t>(useEnd + tail)) << info.name;
      for (size_t i = 0; i < written.size(); ++i) {
        const int64_t at = static_cast<int64_t>(i);
        Picture expected;
        if (at < kHead) {
          expected = vxtest::casePicture(c, 0, static_cast<int32_t>(at));
        } else if (at < useEnd) {
          expected = use[static_cast<size_t>(at - kHead)];
        } else {
          expected = vxtest::casePicture(c, static_cast<int32_t>(schedule.tailInput),
                                         static_cast<int32_t>(schedule.tailFrom + at - useEnd));
        }
        const int32_t useField = at >= kHead && at < useEnd ? static_cast<int32_t>(at - kHead) : -1;
        EXPECT_EQ(written[i].useField, useField) << info.name << " picture " << i;
        expected = asFrameCarriesIt(expected);
        EXPECT_EQ(written[i].picture.bytes, expected.bytes)
            << info.name << " case " << index << " picture " << i;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Clips, FieldPipelineBytes,
                         testing::Values(vxhost::Interlace::kProgressive,
                                         vxhost::Interlace::kTopFirst),
                         [](const testing::TestParamInfo<vxhost::Interlace>& param) {
                           return std::string(param.param == vxhost::Interlace::kProgressive
                                                  ? "progressive"
                                                  : "interlaced");
                         });

// Copies input 0; fails at one field.
class FailingRenderer : public vxhost::FieldRenderer {
 public:
  explicit FailingRenderer(int32_t failAt) : failAt_(failAt) {}
  bool render(int32_t n, const vxhost::PlanarField& input0, const vxhost::PlanarField*,
              const vxhost::PlanarField& output, std::string* error) override {
    if (n == failAt_) {
      *error = "field " + std::to_string(n) + " failed";
      return false;
    }
    vxhost::copyPlanes(input0, output);
    return true;
  }

 private:
  int32_t failAt_;
};

// Copies input 1: the fields a use takes from its incoming clip.
class IncomingRenderer : public vxhost::FieldRenderer {
 public:
  bool render(int32_t, const vxhost::PlanarField&, const vxhost::PlanarField* input1,
              const vxhost::PlanarField& output, std::string*) override {
    vxhost::copyPlanes(*input1, output);
    return true;
  }
};

// A still is one frame whose two fields alternate however long the use
// reads it, as a still gives them field by field.
TEST(FieldPipeline, AStillKeepsAlternatingItsFields) {
  vxtest::RandomCase c = vxtest::makeCase(3, 0, 0);
  c.width = 40;
  c.height = 12;
  vxhost::RgbImage image(c.width, c.height * 2);
  for (size_t i = 0; i < image.rgb.size(); ++i) image.rgb[i] = static_cast<uint8_t>(i * 37 % 251);
  vxhost::ClipFormat format;
  format.interlace = vxhost::Interlace::kBottomFirst;
  Clips clips;
  clips.push_back(std::make_unique<CaseClip>(c, 0, 12, -1, vxhost::Interlace::kTopFirst));
  clips.push_back(vxhost::makeStillClip("still", image, format, vxhost::ColourMatrix::kBt601));
  Renderers renderers;
  for (int i = 0; i < 3; ++i) renderers.push_back(std::make_unique<IncomingRenderer>());
  const std::vector<Written> written = runPipeline(clips, {0, 9, 2, -1, 0}, renderers);
  ASSERT_EQ(written.size(), 10u);
  for (size_t n = 0; n < written.size(); ++n) {
    const Picture& expected = *clips[1]->field(static_cast<int64_t>(n));
    EXPECT_EQ(written[n].picture.bytes, asFrameCarriesIt(expected).bytes) << "field " << n;
  }
}

struct StopCase {
  const char* name;
  int64_t clipFailsAt;    // -1: reads cleanly
  int32_t renderFailsAt;  // -1: renders cleanly
  int64_t writerFailsAt;  // -1: writes cleanly
  int expectedStatus;     // of the CliError, or 0 for the writer's own exception
  size_t writtenBefore;   // pictures the writer took before the stop
};

class FieldPipelineStops : public testing::TestWithParam<StopCase> {};

// Head 2, use 0..39 on progressive clips: the failure at frame k leaves
// exactly k frames written, however far the readers and workers had gone beyond it.
TEST_P(FieldPipelineStops, AtTheFirstFailureInOutputOrder) {
  const StopCase& s = GetParam();
  vxtest::RandomCase c = vxtest::makeCase(5, 0, 0);
  Clips clips;
  clips.push_back(std::make_unique<CaseClip>(c, 0, 42, s.clipFailsAt));
  clips.push_back(std::make_unique<CaseClip>(c, 1, 40));
  Renderers renderers;
  for (int i = 0; i < 4; ++i)
    renderers.push_back(std::make_unique<FailingRenderer>(s.renderFailsAt));
  const vxhost::FieldSchedule schedule = {2, 39, 2, -1, 0};
  size_t written = 0;
  int status = 0;
  try {
    vxhost::runFieldPipeline(clips, schedule, renderers, [&](const vxhost::OutputFrame&) {
      if (static_cast<int64_t>(written) == s.writerFailsAt) throw std::runtime_error("disk full");
      ++written;
    });
  } catch (const vxhost::CliError& e) {
    status = e.status();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "disk full");
  }
  EXPECT_EQ(status, s.expectedStatus);
  EXPECT_EQ(written, s.writtenBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FieldPipelineStops,
    testing::Values(StopCase{"clean", -1, -1, -1, 0, 42},
                    StopCase{"clipTruncatedInTheHead", 1, -1, -1, vxhost::kExitBadInput, 1},
                    StopCase{"clipTruncatedInTheUse", 20, -1, -1, vxhost::kExitBadInput, 20},
                    StopCase{"renderFails", -1, 17, -1, vxhost::kExitOperatorFailed, 19},
                    StopCase{"writerFails", -1, -1, 9, 0, 9}),
    [](const testing::TestParamInfo<StopCase>& param) { return std::string(param.param.name); });

// A worker per thread asked for, with a field for each and a frame more,
// as far as they fit the bytes in flight; one worker at least.
TEST(FieldPipeline, KeepsAFixedNumberOfFramesInFlight) {
  struct Case {
    size_t threads;
    int32_t width, height;
    vxhost::Interlace interlace;
    size_t clips;
    vxhost::PipelineSlots slots;
  };
  constexpr vxhost::Interlace kI = vxhost::Interlace::kTopFirst;
  constexpr vxhost::Interlace kP = vxhost::Interlace::kProgressive;
  const Case cases[] = {
      {8, 720, 576, kI, 2, {8, 5, 5}},   {8, 720, 576, kP, 2, {8, 9, 9}},
      {2, 720, 576, kI, 2, {2, 2, 2}},   {8, 1920, 1080, kI, 2, {3, 3, 3}},
      {4, 1920, 1080, kI, 2, {3, 3, 3}}, {8, 1920, 1080, kI, 1, {5, 4, 4}},
      {8, 4094, 8192, kI, 2, {1, 2, 2}},
  };
  for (const Case& c : cases) {
    vxhost::ClipFormat format;
    format.frameWidth = c.width;
    format.frameHeight = c.height;
    format.interlace = c.interlace;
    const vxhost::PipelineSlots slots =
        vxhost::pipelineSlots(c.threads, format, c.clips, vxhost::kInFlightBytes);
    const std::string what = std::to_string(c.threads) + " threads, " + std::to_string(c.width) +
                             "x" + std::to_string(c.height) + ", " + std::to_string(c.clips) +
                             " clips";
    EXPECT_EQ(slots.workers, c.slots.workers) << what;
    EXPECT_EQ(slots.outputFrames, c.slots.outputFrames) << what;
    EXPECT_EQ(slots.clipFrames, c.slots.clipFrames) << what;
  }
}

}  // namespace
