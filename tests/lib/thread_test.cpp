// Instances share nothing: several instances of one operator with different
// sizes and areas, rendered at once from several threads, give the bytes
// each gives alone. Run under ThreadSanitizer by `make test`.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "include/vxfx.h"
#include "tests/support/libraryPictures.h"
#include "tests/support/randomCases.h"

namespace {

struct Job {
  std::string name;
  vxtest::RandomCase c;
};

// Every field of the job's use, one after the other.
std::vector<uint8_t> renderUse(const Job& job) {
  std::vector<uint8_t> bytes;
  VxfxInstance* fx = nullptr;
  if (vxfx_create(job.name.c_str(), &fx) != VXFX_OK) return bytes;
  vxfx_set_seed(fx, job.c.seed);
  const VxfxArea area = {job.c.area.x, job.c.area.y, job.c.area.width, job.c.area.height};
  for (int32_t n = 0; n <= job.c.lastField; ++n) {
    vxhost::Picture in0 = vxtest::casePicture(job.c, 0, n), in1 = vxtest::casePicture(job.c, 1, n);
    vxhost::Picture out(job.c.width, job.c.height);
    const VxfxPicture p0 = vxtest::fieldPicture(in0), p1 = vxtest::fieldPicture(in1),
                      po = vxtest::fieldPicture(out);
    if (vxfx_render(fx, n, job.c.lastField, &p0, &p1, &po, &area) != VXFX_OK) break;
    bytes.insert(bytes.end(), out.bytes.begin(), out.bytes.end());
  }
  vxfx_destroy(fx);
  return bytes;
}

TEST(LibraryThreads, InstancesRenderedAtOnceGiveTheirBytesAlone) {
  // Operators with kept state (masks, stretch tables, random draws).
  for (const std::string name :
       {"tx_rain", "tx_kleckse", "tx_pixels", "tx_across", "fx_earthquake"}) {
    std::vector<Job> jobs;
    for (int32_t i = 0; i < 8; ++i) jobs.push_back({name, vxtest::makeCase(99, 0, i)});
    std::vector<std::vector<uint8_t>> alone;
    for (const Job& job : jobs) alone.push_back(renderUse(job));
    std::vector<std::vector<uint8_t>> together(jobs.size());
    std::vector<std::thread> threads;
    for (size_t i = 0; i < jobs.size(); ++i) {
      threads.emplace_back([&, i] {
        for (int repeat = 0; repeat < 3; ++repeat) together[i] = renderUse(jobs[i]);
      });
    }
    for (std::thread& t : threads) t.join();
    for (size_t i = 0; i < jobs.size(); ++i) {
      ASSERT_FALSE(alone[i].empty());
      EXPECT_EQ(together[i], alone[i]) << name << " job " << i;
    }
  }
}

}  // namespace
