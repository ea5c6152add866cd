// A set's figures read in the batch's own process, through the dialogue a single run asks them
// with: the batch knows their count, names and order only from there.
#pragma once

#include <string>
#include <vector>

namespace batch {

// Runs the dialogue on the figures given, in this process, with nothing shown: the indicator set
// then holds them as a worker's run reads them.
void ReadFigures(const std::vector<std::string>& figures);

// The Russian names of the figures, in the dialogue's order (UTF-8).
std::vector<std::string> FigureNames();

}  // namespace batch
