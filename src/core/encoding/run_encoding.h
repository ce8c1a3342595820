// The encodings the documents of a run are in, which settle the ones whose
// bytes read about as well in two (Detection::guessed).

#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "core/encoding/detection.h"
#include "core/encoding/encoding.h"

namespace tovenrak::core {

// Counts the documents of a run whose encoding their bytes or declarations
// decided: a site's short includes and menus, whose few characters read as
// well in another encoding, are in the encoding of its pages; of the pages
// beside them first, as a site may keep one folder of each (gb/, big5/).
class RunEncoding {
 public:
  // Counts `detection`, of a document in `folder`, unless it is guessed or
  // decided by no sign of its own (named, ASCII only, the "big5" rule, the
  // run itself).
  void Count(const Detection& detection, std::string_view folder = {});

  // Of the encodings a guessed `detection` of a document in `folder` reads
  // about as well in, its own included, the one more documents of that
  // folder were counted in than in each other, else of the run (GBK and
  // GB18030 counting as one); std::nullopt when none was counted or two
  // tie.
  std::optional<Encoding> MostOf(const Detection& detection,
                                 std::string_view folder = {}) const;

 private:
  using Counts = std::array<size_t, 3>;  // Big5, GB, UTF-8.
  static std::optional<Encoding> MostIn(const Counts& counts,
                                        const Detection& detection);
  Counts counts_{};
  std::map<std::string, Counts, std::less<>> folders_;
};

// Reads a guessed `detection` of a document in `folder` in the encoding of
// its readings that more documents of `run` are in (RunEncoding::MostOf),
// with reason kRun, what it also reads as keeping the rest; leaves it as it
// is when none is.
void FollowRun(Detection& detection, const RunEncoding& run,
               std::string_view folder = {});

}  // namespace tovenrak::core
