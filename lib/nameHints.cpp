/*
 * Finds the known name nearest to a misspelt word. It compares each candidate with the word by
 * edit distance, ignoring ASCII case, and offers the nearest only when that distance is small for
 * the word's length. didYouMean turns the result into the tail of a message.
 */
#include "lib/nameHints.h"

#include <algorithm>

namespace vxtext {
namespace {

// Edits (insert, delete, replace, swap of neighbours) from a to b.
size_t editDistance(const std::string& a, const std::string& b) {
  // d[i][j] is the distance between the first i letters of a and the first j letters of b.
  std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
  for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    for (size_t j = 1; j <= b.size(); ++j) {
      size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
      // A swap of neighbours counts as one edit, so 'fade' to 'fdae' is 1, not 2.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  }
  return d[a.size()][b.size()];
}

}  // namespace

std::string lowerCase(const std::string& text) {
  std::string lower = text;
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

std::string nearestName(const std::string& word, const std::vector<std::string>& candidates) {
  const std::string lower = lowerCase(word);
  std::string best;
  size_t bestDistance = 0;
  for (const std::string& candidate : candidates) {
    size_t distance = editDistance(lower, lowerCase(candidate));
    // Strict less-than keeps the first of several equally near candidates.
    if (best.empty() || distance < bestDistance) best = candidate, bestDistance = distance;
  }
  // A slip changes a few letters, not most of the word.
  size_t allowed = std::max<size_t>(1, std::min<size_t>(3, lower.size() / 3));
  // The limit is a third of the word's length, held within 1..3: 'wpie' (4 letters) allows 1 edit
  // and a 12-letter word allows 3; with no candidates the result is "".
  return !best.empty() && bestDistance <= allowed ? best : "";
}

std::string didYouMean(const std::string& word, const std::vector<std::string>& candidates) {
  std::string nearest = nearestName(word, candidates);
  return nearest.empty() ? "" : "; did you mean " + nearest + "?";
}

}  // namespace vxtext
