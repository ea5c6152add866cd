/*
 * Finds the figure's value for a target by calculating the set again and again. Seek evaluates
 * evenly spaced probes, remembers the nearest result, then halves the first gap whose ends bracket
 * the target. SeekLine words whichever answer came out. Each probe goes through Evaluate and so
 * overwrites the global indicator set.
 */
#include "whatif/seek.h"

#include "platform/text/codepage.h"
#include "whatif/page.h"

namespace whatif {
namespace {

// Points looked at over the range before it is narrowed.
constexpr int kScanPoints = 65;

struct Probe {
  calc::Real value;
  std::optional<calc::Extended> miss;  // result - target; none where the calculation stopped
  calc::Extended result = 0;
};

Probe At(const StartingSet& start, const FigureKey& key, std::size_t result, calc::Extended target,
         calc::Real value) {
  const Point point = Evaluate(start, WithValue(start.typed, key, value));
  Probe probe{value, std::nullopt};
  if (point.stop) return probe;
  probe.result = point.year[result];
  probe.miss = probe.result - target;
  return probe;
}

// Whether the target lies between the two results, either one included.
bool Brackets(const Probe& a, const Probe& b) {
  // A miss of zero is tested apart from the signs, so an exact hit at either end counts whatever
  // the other end's sign is.
  return a.miss && b.miss &&
         (a.miss->IsZero() || b.miss->IsZero() || a.miss->negative() != b.miss->negative());
}

bool Nearer(const Probe& a, const Probe& b) { return calc::Abs(*a.miss) < calc::Abs(*b.miss); }

}  // namespace

std::pair<calc::Real, calc::Real> DefaultRange(const StartingSet& start, const FigureKey& key) {
  calc::Real largest = start.typed[key.first];
  // Compared by size without sign: shares of 2, -7 and 5 give -7, and so a range from -70 to 0.
  for (std::size_t i = key.first; i < key.first + key.count; ++i)
    if (calc::Abs(start.typed[i]) > calc::Abs(largest)) largest = start.typed[i];
  // Ten times a Real may be too large for one: the range then ends at the largest of its sign.
  std::optional<calc::Real> end = calc::RoundToReal(largest * 10);
  if (!end) end = calc::RoundToReal(largest);
  calc::Real zero;
  // A negative end goes first, because Seek expects from to be below to.
  if (*end < 0) return {*end, zero};
  return {zero, *end};
}

SeekAnswer Seek(const StartingSet& start, const FigureKey& key, std::size_t result,
                calc::Extended target, calc::Real from, calc::Real to) {
  std::vector<Probe> probes;
  const calc::Extended span = to - from;
  for (int i = 0; i < kScanPoints; ++i) {
    // The two ends are taken as given, not computed, so rounding cannot shift them. Between 0 and
    // 640 the 65 probes stand 10 apart.
    calc::Real value = i == kScanPoints - 1 ? to : from;
    if (i > 0 && i < kScanPoints - 1)
      if (const std::optional<calc::Real> between =
              calc::RoundToReal(from + span * i / (kScanPoints - 1)))
        value = *between;
    probes.push_back(At(start, key, result, target, value));
  }
  SeekAnswer answer;
  const Probe* nearest = nullptr;
  bool moves = false;
  for (const Probe& probe : probes) {
    if (!probe.miss) continue;
    // Comparing with the nearest alone is enough: until moves is set, the results so far are all
    // the same.
    if (nearest && !calc::SameBits(probe.result, nearest->result)) moves = true;
    if (!nearest || Nearer(probe, *nearest)) nearest = &probe;
  }
  answer.moves = moves;
  answer.calculated = nearest != nullptr;
  if (!nearest) return answer;
  // The answer if no gap brackets the target; a crossing found below replaces it.
  answer.value = nearest->value;
  answer.result = nearest->result;
  // The first crossing of the target, then halved until its ends are neighbouring figures.
  for (std::size_t i = 0; i + 1 < probes.size(); ++i) {
    if (!Brackets(probes[i], probes[i + 1])) continue;
    Probe low = probes[i], high = probes[i + 1];
    for (;;) {
      const std::optional<calc::Real> middle = calc::RoundToReal((low.value + high.value) / 2);
      // When the rounded middle falls on an end, no figure lies between the two, and the halving
      // is over.
      if (!middle || calc::SameBits(*middle, low.value) || calc::SameBits(*middle, high.value))
        break;
      const Probe probe = At(start, key, result, target, *middle);
      if (!probe.miss) break;  // a stop between them: the nearer end stands
      // Low and high bracket the target throughout. With misses of -4 and 6, a middle at 1 becomes
      // the new high; a middle at -1 becomes the new low, since the crossing is then between it
      // and high.
      if (Brackets(low, probe))
        high = probe;
      else
        low = probe;
    }
    // Both ends have a miss here, as Nearer needs; on a tie the low end is taken.
    const Probe& best = Nearer(high, low) ? high : low;
    answer.reached = true;
    answer.value = best.value;
    answer.result = best.result;
    return answer;
  }
  return answer;
}

std::string SeekLine(const SeekAnswer& answer, const FigureKey& key, std::size_t result,
                     calc::Extended target, calc::Real from, calc::Real to) {
  const std::string name(calc::kYearResults[result].key);
  const std::string figure(key.key);
  if (answer.reached)
    return figure + " = " + TypedText(answer.value) + ": " + name + " = " +
           NumberCell(answer.result);
  const std::string line = figure + Utf8(" от "_cp866) + TypedText(from) + Utf8(" до "_cp866) +
                           TypedText(to) + Utf8(" не дает "_cp866) + name + " = " +
                           NumberCell(target);
  // This case has to come before the two below, which print a result that is set only if some
  // point was calculated.
  if (!answer.calculated) return line + Utf8(": расчет везде останавливается"_cp866);
  if (!answer.moves)
    return line + Utf8(": "_cp866) + name + Utf8(" не зависит от "_cp866) + figure +
           Utf8(", везде "_cp866) + NumberCell(answer.result);
  return line + Utf8("; ближе всего "_cp866) + name + " = " + NumberCell(answer.result) +
         Utf8(" при "_cp866) + figure + " = " + TypedText(answer.value);
}

}  // namespace whatif
