// Many figure sets in one go: ekonomik --batch VARIANTS.csv. Each set is run by a worker, a
// single run of this same program with the set's folder as its output folder, so that its seven
// files are the ones a single run makes and are put in place as a single run puts them.
#pragma once

#include <string>
#include <string_view>

#include "app/batch_rows.h"

namespace app {

// The exit status of a batch in which some sets failed.
inline constexpr int kSomeSetsFailed = 1;

// The name as a link's path segment: every byte but the unreserved ones percent-encoded.
std::string UrlEncoded(std::string_view name);
std::string HtmlEscaped(std::string_view text);

// The files a batch itself puts in place: the summary in the output folder, the resources in its
// workers' folders.
std::vector<std::string_view> BatchFileNames();

// The heading row of the variants' file and one example row, each ending with CR LF.
std::string BatchTemplate();

// Runs every set of the file in the output folder, jobs workers at a time (0: one a processor),
// writes summary.csv and summary.html there and ends the process: 0 when every set was made,
// kSomeSetsFailed otherwise.
[[noreturn]] void RunBatch(const std::string& variants_file, int jobs);

}  // namespace app
