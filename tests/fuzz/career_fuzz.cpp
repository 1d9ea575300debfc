// The career file reader on any bytes: it never crashes, and what it keeps survives a save:
// read, written and read again, the record is the same and reads whole. An innings made from
// the input's first bytes (any figures, heights and zones the game could hand over) is added
// first, so that every value the writer can write is read back too.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "desktop/Career.h"

namespace {

// An innings of raw figures out of `data`, 4 bytes a figure, how the wicket fell, then shots
// of 5 bytes each.
career::Innings inningsOf(const uint8_t* data, size_t size) {
    auto take = [&](size_t at) {
        int32_t v = 0;
        if (at + 4 <= size) std::memcpy(&v, data + at, 4);
        return int(v);
    };
    career::Innings in;
    int* figures[] = {&in.runs, &in.balls, &in.outType, &in.ones,
                      &in.twos, &in.fours, &in.sixes,   &in.powerUps};
    size_t at = 0;
    for (int* f : figures) {
        *f = take(at);
        at += 4;
    }
    // Any value the game could hand over, known kinds or not.
    in.how = static_cast<career::Dismissal>(take(at) % 4);
    at += 4;
    for (; at + 5 <= size && in.shots.size() < 64; at += 5) {
        const int zone = int(int8_t(data[at]));
        in.shots.push_back({zone, 0, take(at + 1)});
    }
    return in;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> dropped;
    career::Career loaded = career::Career::parse(text, dropped);
    for (const std::string& line : dropped)
        FUZZ_CHECK(line.size() < 400, "a dropped line is quoted whole in the log");
    const career::Innings innings = inningsOf(data, size);
    loaded.add(innings);
    // And a daily challenge of a day the first bytes name (any month's 1st to 31st).
    if (size >= 3) {
        char date[16];
        std::snprintf(date, sizeof date, "20%02d-%02d-%02d", data[0] % 100, data[1] % 12 + 1,
                      data[2] % 31 + 1);
        loaded.addChallenge(date, innings);
    }

    const std::string saved = loaded.serialize();
    std::vector<std::string> again;
    const career::Career back = career::Career::parse(saved, again);
    FUZZ_CHECK(again.empty(), "a file the career wrote does not read back whole");
    FUZZ_CHECK(career::toJson(back) == career::toJson(loaded),
               "what loaded, saved and loaded again is not the same");
    FUZZ_CHECK(back.serialize() == saved, "a second save writes another file");
    for (long long total : {back.played, back.runs, back.balls, back.boundaries(), back.ducks})
        FUZZ_CHECK(total >= 0 && total <= career::TOTAL_MAX, "a total is out of its range");
    return 0;
}
