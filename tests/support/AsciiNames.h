#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zenkaru::test {

// `count` names of printable ASCII (no "/"), the same for the same seed: words in both letter cases
// on a few letters so that many names share a beginning, numbers with and without leading zeros
// (some of twenty digits and more), every punctuation mark and the blank, extensions. Among them
// are twins that the lists' order calls equal: the same name in other letter case, and the same
// numbers written with other counts of leading zeros.
std::vector<std::string> GeneratedAsciiNames(std::size_t count, std::uint32_t seed);

} // namespace zenkaru::test
