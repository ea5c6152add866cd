// The command line: the usual conventions of a Unix program, read by a pure function so that every
// form can be tested without running anything.
#pragma once

#include <string>
#include <vector>

#include "whatif/request.h"

namespace app {

struct Options {
  enum Action { kRun, kHelp, kVersion, kUsageError, kBatch, kBatchTemplate, kServeWorker, kWhatIf };
  Action action = kRun;
  std::string output_folder;  // -o DIR; empty: the documents folder's
  std::string figures_file;   // the answers' file; empty: standard input
  bool open_page = false;     // --open
  std::string error;          // for kUsageError: what is wrong, in Russian (UTF-8)
  std::string batch_file;     // for kBatch: the variants' file
  int jobs = 0;               // for kBatch: workers at a time (-j N); 0: one a processor
  whatif::Request what_if;    // for kWhatIf: the question, its figure and numbers checked
  bool operator==(const Options&) const = default;
};

// Reads the arguments after the program's name: -h/--help, --version, -o DIR, -oDIR,
// --output DIR, --output=DIR, --open, "--" (what follows is a file, even with a leading "-"),
// "-" (standard input) and at most one FILE; or --batch FILE (also --batch=FILE) with -o and
// -j N (also -jN), or --batch-template; or one question with -o and its FILE: --sweep KEY FROM TO
// [STEPS], --compare A B, --sensitivity [PERCENT], --seek RESULT=TARGET --by KEY [FROM TO] (a
// STEPS, PERCENT or FROM is told from a FILE by being a number: a FILE named so comes after
// "--"); or, alone, the argument with which a batch starts the process its worker's sets are
// forked from.
Options ParseOptions(const std::vector<std::string>& args);

// The help text (UTF-8, lines of at most 80 columns); it names every file of the output set.
std::string UsageText();

// The lines of a usage error: what is wrong, and where to read more.
std::string UsageErrorText(const std::string& why);

}  // namespace app
